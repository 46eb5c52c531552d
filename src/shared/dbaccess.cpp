#include "dbaccess.h"

#include "shared/db/workfolder.h"
#include "shared/settings.h"

#include <QDir>
#include <QOperatingSystemVersion>

#include <cstdio>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

namespace kr {

std::function<void(const QString &, const QString &)> ShowFatalMessage = [](const QString &title, const QString &text) {
    std::fprintf(stderr, "%s\n%s\n", title.toLocal8Bit().constData(), QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')).toLocal8Bit().constData());
};

static std::unique_ptr<Database> g_db;

QString OpenErrorText(const DbError &e)
{
    // A positive number gets a blank where a minus sign would stand, so the
    // number sits in the same place whatever its sign.
    const QString num = e.number() >= 0 ? QLatin1Char(' ') + QString::number(e.number()) : QString::number(e.number());
    return QStringLiteral("エラー番号 ") + num + e.source() + QStringLiteral(" でエラーが発生しました。 ") + QLatin1Char('\r')
           + e.description();
}

bool OpenDb()
{
    const QString dir = QDir::currentPath();
    const QString path = QDir(dir).filePath(QStringLiteral("KR.MDB"));
    try {
        // The file is looked at first: with no database a missing key is not the news.
        Database::checkFile(path);
        const QByteArray key = DatabaseKey(dir);
        if (key.isEmpty())
            throw DbError(dberr::BadPassword,
                          QStringLiteral("鍵ファイル 'KR.key' がありません。データベースの鍵がないため開けません。"));
        SetDb(OpenWorkDatabase(path, key));
        return true;
    } catch (const DbError &e) {
        // Reported once: a file that stays unreadable is not retried.
        ShowFatalMessage(QStringLiteral("エラー"), OpenErrorText(e));
        return false;
    }
}

void CloseDb()
{
    Db = nullptr;
    g_db.reset();
}

void SetDb(std::unique_ptr<Database> db)
{
    g_db = std::move(db);
    Db = g_db.get();
}

QString GetOsName()
{
    const auto v = QOperatingSystemVersion::current();
    if (v.type() != QOperatingSystemVersion::Windows)
        return QString();
    if (v.majorVersion() >= 6)
        return QStringLiteral("Windows Whistlar later");
    if (v.majorVersion() == 5 && v.minorVersion() == 1)
        return QStringLiteral("WinXP");
    return QStringLiteral("WinNT");
}

QString OsKindFromName(const QString &osName)
{
    if (osName == QLatin1String("WinNT") || osName == QLatin1String("WinXP"))
        return QStringLiteral("WinNT");
    return QStringLiteral("Win");
}

QString NormalizeUserName(const QString &raw)
{
    QString s = raw;
    const int nul = int(s.indexOf(QChar(0)));
    if (nul >= 0)
        s.truncate(nul);
    // Left out rather than cut: a cut name could record the session as
    // another user's.
    if (s.toLocal8Bit().size() >= 128)
        return QString();
    return s.trimmed().toUpper();
}

QString LogonUserName()
{
    QString name = qEnvironmentVariable("USERNAME");
#ifdef Q_OS_UNIX
    if (name.isEmpty()) {
        if (const passwd *pw = getpwuid(geteuid()))
            name = QString::fromLocal8Bit(pw->pw_name);
    }
#endif
    if (name.isEmpty())
        name = qEnvironmentVariable("USER");
    return NormalizeUserName(name);
}

void ResetTempKaiin()
{
    if (!Db)
        return;
    try {
        Db->exec(QStringLiteral("DELETE FROM TempKaiin"));
    } catch (const DbError &) {
    }
}

} // namespace kr
