#include "warm_office.h"

#include "shared/ui/progress_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include <memory>

namespace kr::report::warm {

namespace {

// The worker says "busy" every half second while its office loads or
// converts: one silent for this long has stopped answering (it hangs, or was
// stopped) and is given up, however long a live one may take.
constexpr int kSilenceMs = 5000;
// The first start in a new profile makes the profile, which on a busy
// machine takes tens of seconds; later starts take about a second. A start
// that goes on beyond this is not coming to an end.
constexpr int kWorkerStartMs = 180000;
// The heartbeat comes from a thread of the worker's own, so an office that
// hangs inside a conversion may go on saying "busy": a workbook that takes
// longer than this is given up all the same.
constexpr int kWorkbookMs = 120000;
// A clean end writes the profile's settings; a worker that takes longer is killed.
constexpr int kWorkerEndMs = 3000;

const QString kWorkerName = QStringLiteral("kr_office_worker");

QString &workerOverride()
{
    static QString path;
    return path;
}

QString workerProgram()
{
    if (!workerOverride().isEmpty())
        return QFileInfo(workerOverride()).isExecutable() ? workerOverride() : QString();
    if (QCoreApplication::instance()) {
        const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(kWorkerName);
        if (QFileInfo(beside).isExecutable())
            return beside;
    }
#ifdef KR_OFFICE_WORKER_BUILT
    // The test programs and benchmarks run from the build folder.
    const QString built = QStringLiteral(KR_OFFICE_WORKER_BUILT);
    if (QFileInfo(built).isExecutable())
        return built;
#endif
    return QString();
}

struct WorkerState {
    std::unique_ptr<QProcess> process;
    QString folder;    // the office it runs
    QString profile;   // and the profile it uses
    bool ready = false;   // it said so
};

WorkerState &workerState()
{
    static WorkerState state;
    return state;
}

// The office's temporary folder, in its profile (which this program holds
// alone): what an office killed part way leaves there goes when its worker
// ends, or at the latest when the next one starts.
QString workerTempFolder(const QString &profile) { return QDir(profile).filePath(QStringLiteral("tmp")); }

bool workerRunning()
{
    const WorkerState &w = workerState();
    return w.process && w.process->state() != QProcess::NotRunning;
}

// Ends the worker: gently (its input closed, so that it ends the office
// cleanly) or at once (it is busy or hangs).
void endWorker(bool gently)
{
    WorkerState &w = workerState();
    if (!w.process)
        return;
    if (w.process->state() != QProcess::NotRunning) {
        if (gently) {
            w.process->closeWriteChannel();
            w.process->waitForFinished(kWorkerEndMs);
        }
        if (w.process->state() != QProcess::NotRunning) {
            w.process->kill();
            w.process->waitForFinished(kWorkerEndMs);
        }
    }
    w.process.reset();
    if (!w.profile.isEmpty())
        QDir(workerTempFolder(w.profile)).removeRecursively();
    w.folder.clear();
    w.profile.clear();
    w.ready = false;
}

// The office ends with the program.
void endWorkerAtExit() { endWorker(true); }

enum class Answer { Line, Gone, Silent, TimedOut, Cancelled };

// Waits for the worker's answer, keeping the progress window alive: its
// "busy" lines show that it is at work; silence for kSilenceMs gives it up,
// and so does a wait beyond limitMs (none when 0).
Answer waitForAnswer(QProcess &p, int limitMs, ui::ProgressWindow &window, qint64 done, qint64 total,
                     QByteArray *line)
{
    QElapsedTimer quiet;   // since its last line
    QElapsedTimer waiting;
    quiet.start();
    waiting.start();
    for (;;) {
        while (p.canReadLine()) {
            *line = p.readLine().trimmed();
            if (*line != "busy")
                return Answer::Line;
            quiet.restart();
        }
        if (p.state() == QProcess::NotRunning) {
            p.waitForReadyRead(0);   // what it wrote before it ended
            if (p.canReadLine())
                continue;
            return Answer::Gone;
        }
        if (!window.report(done, total))
            return Answer::Cancelled;
        if (quiet.elapsed() > kSilenceMs || (limitMs > 0 && waiting.elapsed() > limitMs)) {
            // What came while this program itself was held up counts.
            p.waitForReadyRead(0);
            if (p.canReadLine())
                continue;
            return quiet.elapsed() > kSilenceMs ? Answer::Silent : Answer::TimedOut;
        }
        p.waitForReadyRead(50);
    }
}

const char *whatWentWrong(Answer a)
{
    switch (a) {
    case Answer::Silent: return "stopped answering";
    case Answer::TimedOut: return "took too long";
    case Answer::Gone: return "ended";
    case Answer::Line:
    case Answer::Cancelled: break;
    }
    return "failed";
}

void complain(const char *what, const QByteArray &detail = QByteArray())
{
    qWarning("The office kept running %s%s%s; this report is converted by an office of its own.", what,
             detail.isEmpty() ? "" : ": ", detail.constData());
}

// Starts a worker for the office of the folder in the profile; it says
// "ready" once the office is loaded (and, ahead of the reports, warmed up).
// False when it cannot be started.
bool startWorker(const QString &folder, const QString &profile, const QString &fontsConf, bool ahead)
{
    endWorker(false);   // died, or started for another office
    const QString program = workerProgram();
    if (program.isEmpty())
        return false;
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FONTCONFIG_FILE"), fontsConf);
    const QString tmp = workerTempFolder(profile);
    QDir(tmp).removeRecursively();
    if (QDir().mkpath(tmp))
        UseTempFolder(env, tmp);
    process->setProcessEnvironment(env);
    // What the office says about itself is kept for a look after a failure.
    process->setStandardErrorFile(QDir(profile).filePath(QStringLiteral("worker.log")));
    process->setProgram(program);
    QStringList args = {QDir::toNativeSeparators(folder), QString::fromLatin1(QUrl::fromLocalFile(profile).toEncoded())};
    if (ahead)
        args.append(QStringLiteral("warm-up"));
    process->setArguments(args);
    process->start();
    if (!process->waitForStarted(30000)) {
        complain("could not be started");
        QDir(tmp).removeRecursively();
        return false;
    }
    static const bool endsWithProgram = [] {
        qAddPostRoutine(endWorkerAtExit);
        return true;
    }();
    Q_UNUSED(endsWithProgram);
    WorkerState &w = workerState();
    w.process = std::move(process);
    w.folder = folder;
    w.profile = profile;
    w.ready = false;
    return true;
}

// A worker with the office of the folder in the profile loaded, started when
// none runs. False when it cannot be had; *cancelled when キャンセル was
// pressed, *reused when it was running already.
bool haveWorker(const QString &folder, const QString &profile, const QString &fontsConf,
                ui::ProgressWindow &window, bool *cancelled, bool *reused)
{
    WorkerState &w = workerState();
    *reused = workerRunning() && w.folder == folder && w.profile == profile;
    if (*reused && w.ready)
        return true;
    if (!*reused && !startWorker(folder, profile, fontsConf, false))
        return false;
    QByteArray line;
    const Answer a = waitForAnswer(*w.process, kWorkerStartMs, window, 0, 0, &line);
    if (a == Answer::Line && line == "ready") {
        w.ready = true;
        return true;
    }
    *cancelled = a == Answer::Cancelled;
    if (!*cancelled)
        complain(a == Answer::Line ? "could not load the office" : whatWentWrong(a), line);
    endWorker(false);
    return false;
}

} // namespace

void UseTempFolder(QProcessEnvironment &env, const QString &folder)
{
    const QString native = QDir::toNativeSeparators(folder);
    for (const char *name : {"TMPDIR", "TMP", "TEMP"})
        env.insert(QString::fromLatin1(name), native);
}

bool Available(const QString &programFolder)
{
    const QDir dir(programFolder);
    const bool kit = QFileInfo::exists(dir.filePath(QStringLiteral("libsofficeapp.so"))) ||
                     QFileInfo::exists(dir.filePath(QStringLiteral("libmergedlo.so")));
    return kit && !workerProgram().isEmpty();
}

Outcome Convert(const QString &programFolder, const QString &profile, const QString &fontsConf,
                const QStringList &workbooks, const QStringList &pdfs, ui::ProgressWindow &window, int *done)
{
    *done = 0;
    if (!Available(programFolder)) {
        endWorker(true);   // one of another office would share the profile with the cold one
        return Outcome::NotConverted;
    }
    bool cancelled = false;
    bool reused = false;
    if (!haveWorker(programFolder, profile, fontsConf, window, &cancelled, &reused))
        return cancelled ? Outcome::Cancelled : Outcome::NotConverted;

    const qint64 total = workbooks.size() > 1 ? workbooks.size() : 0;
    for (int i = 0; i < workbooks.size(); ++i) {
        QFile::remove(pdfs[i]);
        const QByteArray request = "convert " + QUrl::fromLocalFile(QFileInfo(workbooks[i]).absoluteFilePath()).toEncoded() +
                                   ' ' + QUrl::fromLocalFile(QFileInfo(pdfs[i]).absoluteFilePath()).toEncoded() + '\n';
        QProcess &p = *workerState().process;
        QByteArray line;
        Answer a = Answer::Gone;
        // A long report takes its time: no limit while the worker is at work.
        if (p.write(request) == request.size())
            a = waitForAnswer(p, kWorkbookMs, window, total ? i : 0, total, &line);
        if (a == Answer::Cancelled) {
            endWorker(false);
            return Outcome::Cancelled;
        }
        if (a == Answer::Gone && reused && i == 0) {
            // It ended while the program waited for the next report (it was
            // killed, or the machine ran short of memory): a new one for this report.
            endWorker(false);
            if (!haveWorker(programFolder, profile, fontsConf, window, &cancelled, &reused))
                return cancelled ? Outcome::Cancelled : Outcome::NotConverted;
            --i;
            continue;
        }
        if (a != Answer::Line || line != "ok" || QFileInfo(pdfs[i]).size() <= 0) {
            complain(whatWentWrong(a), a == Answer::Line ? line : QByteArray());
            endWorker(false);
            return Outcome::NotConverted;
        }
        *done = i + 1;
    }
    return Outcome::Converted;
}

void Start(const QString &programFolder, const QString &profile, const QString &fontsConf)
{
    const WorkerState &w = workerState();
    if (Available(programFolder) && !(workerRunning() && w.folder == programFolder && w.profile == profile))
        startWorker(programFolder, profile, fontsConf, true);
}

void Stop() { endWorker(true); }

void SetWorkerProgram(const QString &path)
{
    if (path != workerOverride())
        endWorker(true);
    workerOverride() = path;
}

qint64 ProcessId() { return workerRunning() ? workerState().process->processId() : 0; }

} // namespace kr::report::warm
