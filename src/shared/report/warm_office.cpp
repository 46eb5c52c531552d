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

// The first start in a new profile makes the profile, which on a busy
// machine takes tens of seconds; later starts take about a second.
constexpr int kWorkerStartMs = 180000;
// One workbook of a long report takes its time per page.
constexpr int kWorkbookMs = 120000;
// A clean end writes the profile's settings; a worker that takes longer is killed.
constexpr int kWorkerEndMs = 3000;

const QString kWorkerName = QStringLiteral("kr_office_worker");

QString workerProgram()
{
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
    w.folder.clear();
    w.profile.clear();
    w.ready = false;
}

// The office ends with the program.
void endWorkerAtExit() { endWorker(true); }

enum class Answer { Line, Gone, TimedOut, Cancelled };

// Waits for the worker's next line, keeping the progress window alive.
Answer waitForAnswer(QProcess &p, int timeoutMs, ui::ProgressWindow &window, qint64 done, qint64 total,
                     QByteArray *line)
{
    QElapsedTimer clock;
    clock.start();
    while (!p.canReadLine()) {
        if (p.state() == QProcess::NotRunning) {
            p.waitForReadyRead(0);   // what it wrote before it ended
            if (p.canReadLine())
                break;
            return Answer::Gone;
        }
        if (!window.report(done, total))
            return Answer::Cancelled;
        if (clock.elapsed() > timeoutMs)
            return Answer::TimedOut;
        p.waitForReadyRead(50);
    }
    *line = p.readLine().trimmed();
    return Answer::Line;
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
        complain(a == Answer::TimedOut ? "did not start in time" : "could not load the office", line);
    endWorker(false);
    return false;
}

} // namespace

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
            complain(a == Answer::TimedOut ? "did not answer in time"
                     : a == Answer::Line  ? "failed"
                                          : "ended",
                     line);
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

qint64 ProcessId() { return workerRunning() ? workerState().process->processId() : 0; }

} // namespace kr::report::warm
