#include "office.h"

#include "xlsx.h"

#include "shared/ui/progress_window.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QCursor>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

namespace kr::report {

namespace {

QString &programOverride()
{
    static QString path;
    return path;
}

// One profile for every conversion of this run, removed when the program ends.
// Conversions run one at a time, so they never share it at once.
const QTemporaryDir &profileDir()
{
    static const std::unique_ptr<QTemporaryDir> dir = [] {
        auto d = std::make_unique<QTemporaryDir>(QDir(QDir::tempPath()).filePath(QStringLiteral("kr-office-XXXXXX")));
        if (d->isValid()) {
            QFile conf(QDir(d->path()).filePath(QStringLiteral("fonts.conf")));
            if (conf.open(QIODevice::WriteOnly))
                conf.write(FontAliasConfig());
        }
        return d;
    }();
    return *dir;
}

// Shows the wait cursor while the conversion blocks the screen.
class BusyCursor {
public:
    BusyCursor()
    {
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
            active_ = true;
        }
    }
    ~BusyCursor()
    {
        if (active_)
            QGuiApplication::restoreOverrideCursor();
    }

private:
    bool active_ = false;
};

// Where LibreOffice puts the PDF of a workbook.
QString pdfOf(const QString &workbook, const QString &outDir)
{
    return QDir(outDir).filePath(QFileInfo(workbook).completeBaseName() + QStringLiteral(".pdf"));
}

} // namespace

QString OfficeProgram()
{
    if (!programOverride().isEmpty())
        return QFileInfo(programOverride()).isExecutable() ? programOverride() : QString();
    for (const char *name : {"soffice", "libreoffice"}) {
        QString p = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!p.isEmpty())
            return p;
    }
    const QStringList places = {
#ifdef Q_OS_WIN
        QStringLiteral("C:/Program Files/LibreOffice/program/soffice.exe"),
        QStringLiteral("C:/Program Files (x86)/LibreOffice/program/soffice.exe"),
#else
        QStringLiteral("/usr/lib/libreoffice/program/soffice"),
        QStringLiteral("/opt/libreoffice/program/soffice"),
        QStringLiteral("/Applications/LibreOffice.app/Contents/MacOS/soffice"),
#endif
    };
    for (const QString &p : places)
        if (QFileInfo(p).isExecutable())
            return p;
    return QString();
}

void SetOfficeProgram(const QString &path) { programOverride() = path; }

QByteArray FontAliasConfig()
{
    QByteArray system = qgetenv("FONTCONFIG_FILE");
    if (system.isEmpty())
        system = "/etc/fonts/fonts.conf";
    QByteArray out =
        "<?xml version=\"1.0\"?>\n"
        "<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
        "<fontconfig>\n"
        "  <include ignore_missing=\"yes\">" + system + "</include>\n";
    const std::pair<const char *, const char *> aliases[] = {
        {"ＭＳ ゴシック", "IPAGothic"}, {"ＭＳ Ｐゴシック", "IPAPGothic"}, {"ＭＳ 明朝", "IPAMincho"}};
    for (const auto &[from, to] : aliases) {
        out += "  <match target=\"pattern\">\n"
               "    <test name=\"family\" qual=\"any\"><string>";
        out += from;
        out += "</string></test>\n"
               "    <edit name=\"family\" mode=\"assign\" binding=\"strong\"><string>";
        out += to;
        out += "</string></edit>\n"
               "  </match>\n";
    }
    out += "</fontconfig>\n";
    return out;
}

QStringList ConvertToPdf(const QStringList &workbooks, const QString &outDir)
{
    const QString program = OfficeProgram();
    if (program.isEmpty())
        throw xlsx::Error(QStringLiteral("LibreOffice がインストールされていないため、帳票を出力できません。"));
    const QTemporaryDir &profile = profileDir();
    if (!profile.isValid())
        throw xlsx::Error(QStringLiteral("一時フォルダを作れないため、帳票を出力できません。"));

    QStringList args = {
        QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
        QStringLiteral("--headless"), QStringLiteral("--invisible"), QStringLiteral("--nologo"),
        QStringLiteral("--norestore"), QStringLiteral("--nolockcheck"), QStringLiteral("--nodefault"),
        QStringLiteral("--convert-to"), QStringLiteral("pdf:calc_pdf_Export"),
        QStringLiteral("--outdir"), QDir::toNativeSeparators(outDir)};
    for (const QString &w : workbooks)
        args.append(QDir::toNativeSeparators(w));

    QProcess proc;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
#ifndef Q_OS_WIN
    env.insert(QStringLiteral("FONTCONFIG_FILE"), QDir(profile.path()).filePath(QStringLiteral("fonts.conf")));
#endif
    proc.setProcessEnvironment(env);
    proc.setProgram(program);
    proc.setArguments(args);
    proc.setProcessChannelMode(QProcess::MergedChannels);

    BusyCursor busy;
    // Stopping leaves nothing behind: the PDF files go with the caller's
    // temporary folder.
    ui::ProgressWindow window(QStringLiteral("帳票の作成"), ui::ProgressWindow::Cancel::Yes);
    window.setUnit(QStringLiteral("ファイル"));
    window.step(QStringLiteral("帳票を PDF に変換しています･････"));
    proc.start();
    if (!proc.waitForStarted(30000))
        throw xlsx::Error(QStringLiteral("LibreOffice（%1）を起動できません。").arg(QDir::toNativeSeparators(program)));
    // A first start makes the profile; a long report takes its time per page.
    const int timeoutMs = 120000 + 30000 * int(workbooks.size());
    QElapsedTimer running;
    running.start();
    auto converted = [&] {
        qint64 n = 0;
        for (const QString &w : workbooks)
            if (QFileInfo::exists(pdfOf(w, outDir)))
                ++n;
        return n;
    };
    while (!proc.waitForFinished(50)) {
        if (proc.state() == QProcess::NotRunning)
            break;
        const bool goOn = window.report(workbooks.size() > 1 ? converted() : 0, workbooks.size() > 1 ? workbooks.size() : 0);
        if (!goOn || running.elapsed() > timeoutMs) {
            proc.kill();
            proc.waitForFinished(5000);
            if (!goOn)
                throw xlsx::Error(QStringLiteral("帳票の出力を中止しました。"));
            throw xlsx::Error(QStringLiteral("LibreOffice が応答しないため、帳票を PDF に変換できませんでした。"));
        }
    }
    window.close();

    QStringList pdfs;
    for (const QString &w : workbooks) {
        const QString pdf = pdfOf(w, outDir);
        if (QFileInfo(pdf).size() <= 0) {
            qWarning("LibreOffice: %s", proc.readAll().constData());
            throw xlsx::Error(QStringLiteral("LibreOffice で PDF に変換できませんでした。"));
        }
        pdfs.append(pdf);
    }
    return pdfs;
}

} // namespace kr::report
