/*
 * Loads Qt's own Japanese translation file from the Qt library's translations folder and installs
 * it in the running application once; later calls return true without loading it again.
 */
#include "qt_texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace kr {

QString QtJapaneseTranslationFile()
{
    return QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath)).filePath(QStringLiteral("qtbase_ja.qm"));
}

bool InstallQtJapanese()
{
    // A QPointer empties itself when the application deletes the translator it owns, so a later
    // call installs a new one.
    static QPointer<QTranslator> installed;
    if (installed)
        return true;
    auto *app = QCoreApplication::instance();
    if (!app)
        return false;
    auto *t = new QTranslator(app);
    if (!t->load(QtJapaneseTranslationFile()) || !QCoreApplication::installTranslator(t)) {
        delete t;
        return false;
    }
    installed = t;
    return true;
}

} // namespace kr
