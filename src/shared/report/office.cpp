#include "office.h"

#include "warm_office.h"
#include "xlsx.h"

#include "shared/ui/progress_window.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QCursor>
#include <QGuiApplication>
#include <QLockFile>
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

// The office's user profile, kept in the user's cache folder and used by every
// conversion of this run and of the runs after it: a new profile costs the
// office's first start each time. A second program running at the same time
// takes the next free one, so that two offices never share a profile. Empty
// when none can be had.
struct KeptProfile {
    std::unique_ptr<QLockFile> lock;          // held while this program runs
    std::unique_ptr<QTemporaryDir> fallback;  // when the cache folder cannot be used
};

QString takeProfile(KeptProfile &kept)
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (!cache.isEmpty() && QDir().mkpath(cache)) {
        for (int slot = 0; slot < 16; ++slot) {
            const QString path = QDir(cache).filePath(slot == 0 ? QStringLiteral("office-profile")
                                                                : QStringLiteral("office-profile-%1").arg(slot + 1));
            auto lock = std::make_unique<QLockFile>(path + QStringLiteral(".lock"));
            lock->setStaleLockTime(0);   // held for the whole run: only a dead owner frees it
            if (lock->tryLock(0) && QDir().mkpath(path)) {
                kept.lock = std::move(lock);
                return path;
            }
        }
    }
    kept.fallback = std::make_unique<QTemporaryDir>(QDir(QDir::tempPath()).filePath(QStringLiteral("kr-office-XXXXXX")));
    return kept.fallback->isValid() ? kept.fallback->path() : QString();
}

const QString &profileDir()
{
    static KeptProfile kept;
    static const QString path = [] {
        const QString p = takeProfile(kept);
        if (!p.isEmpty()) {
            // Written anew each run: it names the system's configuration of this run.
            QFile conf(QDir(p).filePath(QStringLiteral("fonts.conf")));
            if (conf.open(QIODevice::WriteOnly | QIODevice::Truncate))
                conf.write(FontAliasConfig());
        }
        return p;
    }();
    return path;
}

OfficeRun &lastRun()
{
    static OfficeRun run = OfficeRun::None;
    return run;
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

void SetOfficeProgram(const QString &path)
{
    // The office kept running belongs to the program it was started from.
    if (path != programOverride())
        warm::Stop();
    programOverride() = path;
}

OfficeRun LastOfficeRun() { return lastRun(); }

qint64 WarmOfficeProcessId() { return warm::ProcessId(); }

void StartOffice()
{
    const QString program = OfficeProgram();
    const QString &profile = profileDir();
    if (!program.isEmpty() && !profile.isEmpty())
        warm::Start(QFileInfo(program).canonicalPath(), profile, QDir(profile).filePath(QStringLiteral("fonts.conf")));
}

void StopWarmOffice() { warm::Stop(); }

void SetOfficeWorkerProgram(const QString &path) { warm::SetWorkerProgram(path); }

QString OfficeProfileFolder() { return profileDir(); }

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

namespace {

// Converts the workbooks in one run of an office started for them alone.
void convertCold(const QString &program, const QString &profile, const QStringList &workbooks,
                 const QString &outDir, const QStringList &pdfs, ui::ProgressWindow &window)
{
    QStringList args = {
        QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
        QStringLiteral("--headless"), QStringLiteral("--invisible"), QStringLiteral("--nologo"),
        QStringLiteral("--norestore"), QStringLiteral("--nolockcheck"), QStringLiteral("--nodefault"),
        QStringLiteral("--convert-to"), QStringLiteral("pdf:calc_pdf_Export"),
        QStringLiteral("--outdir"), QDir::toNativeSeparators(outDir)};
    for (const QString &w : workbooks)
        args.append(QDir::toNativeSeparators(w));

    // Made before the process, so that it goes only once the office has ended.
    QTemporaryDir officeTemp(QDir(QDir::tempPath()).filePath(QStringLiteral("kr-office-tmp-XXXXXX")));
    QProcess proc;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
#ifndef Q_OS_WIN
    env.insert(QStringLiteral("FONTCONFIG_FILE"), QDir(profile).filePath(QStringLiteral("fonts.conf")));
#endif
    if (officeTemp.isValid())
        warm::UseTempFolder(env, officeTemp.path());
    proc.setProcessEnvironment(env);
    proc.setProgram(program);
    proc.setArguments(args);
    proc.setProcessChannelMode(QProcess::MergedChannels);

    proc.start();
    if (!proc.waitForStarted(30000))
        throw xlsx::Error(QStringLiteral("LibreOffice（%1）を起動できません。").arg(QDir::toNativeSeparators(program)));
    // A first start makes the profile; a long report takes its time per page.
    const int timeoutMs = 120000 + 30000 * int(workbooks.size());
    QElapsedTimer running;
    running.start();
    auto converted = [&] {
        qint64 n = 0;
        for (const QString &pdf : pdfs)
            if (QFileInfo::exists(pdf))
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
    for (const QString &pdf : pdfs) {
        if (QFileInfo(pdf).size() <= 0) {
            qWarning("LibreOffice: %s", proc.readAll().constData());
            throw NotConverted(QStringLiteral("LibreOffice で PDF に変換できませんでした。"));
        }
    }
}

} // namespace

QStringList ConvertToPdf(const QStringList &workbooks, const QString &outDir)
{
    const QString program = OfficeProgram();
    if (program.isEmpty())
        throw xlsx::Error(QStringLiteral("LibreOffice がインストールされていないため、帳票を出力できません。"));
    const QString &profile = profileDir();
    if (profile.isEmpty())
        throw xlsx::Error(QStringLiteral("一時フォルダを作れないため、帳票を出力できません。"));
    QStringList pdfs;
    for (const QString &w : workbooks)
        pdfs.append(pdfOf(w, outDir));
    if (workbooks.isEmpty())
        return pdfs;

    BusyCursor busy;
    // Stopping leaves nothing behind: the PDF files go with the caller's
    // temporary folder.
    ui::ProgressWindow window(QStringLiteral("帳票の作成"), ui::ProgressWindow::Cancel::Yes);
    window.setUnit(QStringLiteral("ファイル"));
    window.step(QStringLiteral("帳票を PDF に変換しています･････"));

    // The office kept running first; what it cannot do an office of its own
    // does, as a report never fails for the want of the warm one.
    int done = 0;
    const QString folder = QFileInfo(program).canonicalPath();
    switch (warm::Convert(folder, profile, QDir(profile).filePath(QStringLiteral("fonts.conf")), workbooks, pdfs,
                          window, &done)) {
    case warm::Outcome::Converted:
        lastRun() = OfficeRun::Warm;
        window.close();
        return pdfs;
    case warm::Outcome::Cancelled:
        throw xlsx::Error(QStringLiteral("帳票の出力を中止しました。"));
    case warm::Outcome::NotConverted:
        break;
    }
    lastRun() = OfficeRun::Cold;
    convertCold(program, profile, workbooks.mid(done), outDir, pdfs.mid(done), window);
    window.close();
    return pdfs;
}

} // namespace kr::report
