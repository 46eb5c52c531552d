/*
 * Runs a second copy of the test program as another workstation and talks to it one line at a
 * time. WorkstationRole objects fill a shared map of role names to factories;
 * ServeAsOtherWorkstation looks up the role named on the command line, opens the database with the
 * key from the environment, and answers each stdin line with one stdout line. On the parent side,
 * OtherWorkstation starts that process, writes lines and reads answers. The built-in "sql" role
 * can run a background thread of numbered saves that records each outcome under a mutex until
 * "stop", whose report stopLoop parses.
 */
#include "other_workstation.h"

#include "testdb.h"

#include "shared/db/workfolder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMap>
#include <QProcessEnvironment>
#include <QStringList>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

namespace kr::test {

namespace {

constexpr char kRoleArgument[] = "--kr-other-workstation";
constexpr char kKeyVariable[] = "KR_OTHER_WORKSTATION_KEY";

// A function-local static, so a WorkstationRole built during static initialization in any source
// file finds the map already constructed.
QMap<QString, std::function<WorkstationServe(Database &)>> &roles()
{
    static QMap<QString, std::function<WorkstationServe(Database &)>> r;
    return r;
}

// One save: what it reported, as a line.
QString saveReport(const std::function<void()> &save)
{
    // Lock errors read "busy", other DbErrors "refused <number> <description>", and any other
    // std::exception "refused 0 <what>".
    try {
        save();
        return QStringLiteral("stored");
    } catch (const DbError &e) {
        if (e.isLock())
            return QStringLiteral("busy");
        return QStringLiteral("refused %1 %2").arg(e.number()).arg(e.description());
    } catch (const std::exception &e) {
        return QStringLiteral("refused 0 %1").arg(QString::fromLocal8Bit(e.what()));
    }
}

// The role "sql" (see the header).
class SqlRole {
public:
    explicit SqlRole(Database &db) : db_(db) {}
    ~SqlRole() { endLoop(); }

    QString serve(const QString &line)
    {
        // Splits at the first blank: "write INSERT INTO T VALUES (1)" gives verb "write" and the
        // rest as sql. A line with no blank is all verb, with empty sql.
        const qsizetype blank = line.indexOf(QLatin1Char(' '));
        const QString verb = blank < 0 ? line : line.left(blank);
        const QString sql = blank < 0 ? QString() : line.mid(blank + 1);
        if (verb == QLatin1String("timeout")) {
            db_.setBusyTimeout(sql.toInt());
            return QStringLiteral("ok");
        }
        if (verb == QLatin1String("write"))
            return saveReport([&] { InTransaction(db_, [&] { db_.exec(sql); }); });
        if (verb == QLatin1String("begin"))
            return step([&] { db_.begin(); });
        if (verb == QLatin1String("commit"))
            return step([&] { db_.commit(); });
        if (verb == QLatin1String("rollback"))
            return step([&] { db_.rollback(); });
        if (verb == QLatin1String("exec"))
            return step([&] { db_.exec(sql); });
        if (verb == QLatin1String("value")) {
            QString v;
            const QString r = step([&] { v = db_.scalar(sql).toString(); });
            return r == QLatin1String("ok") ? QStringLiteral("value ") + v : r;
        }
        if (verb == QLatin1String("loop")) {
            // Joins any earlier loop thread first; assigning to a std::thread that is still
            // joinable would call std::terminate.
            endLoop();
            loopSql_ = sql;
            // Save 1 runs on this thread before the answer, so "looping" arrives only once it has
            // ended; the thread continues from 2.
            saveNumbered(1);
            stopping_ = false;
            loop_ = std::thread([this] {
                // A moment between saves, as a clerk types the next one: a
                // workstation that waits for the lock gets its turn.
                for (int n = 2; !stopping_; ++n) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    saveNumbered(n);
                }
            });
            return QStringLiteral("looping");
        }
        if (verb == QLatin1String("stop")) {
            // Joining first means the thread adds nothing more, so the report is complete. Without
            // a loop, the answer is "stored= refused=".
            endLoop();
            std::lock_guard<std::mutex> lock(m_);
            // For example "stored=1,2,4 refused=3:5".
            return QStringLiteral("stored=%1 refused=%2").arg(stored_.join(QLatin1Char(',')), refused_.join(QLatin1Char(',')));
        }
        return QStringLiteral("unknown ") + verb;
    }

private:
    Database &db_;
    QString loopSql_;
    std::thread loop_;
    std::atomic<bool> stopping_{false};
    std::mutex m_;
    QStringList stored_, refused_;

    // Turns "stored" into "ok" for single steps, while busy and refused answers pass through
    // unchanged.
    static QString step(const std::function<void()> &f)
    {
        const QString r = saveReport(f);
        return r == QLatin1String("stored") ? QStringLiteral("ok") : r;
    }
    void saveNumbered(int n)
    {
        // 0 marks a stored save; otherwise it holds the DbError number, or -1 for any other
        // exception.
        int refusedWith = 0;
        try {
            InTransaction(db_, [&] { db_.exec(loopSql_, {Value(n)}); });
        } catch (const DbError &e) {
            refusedWith = e.number();
        } catch (const std::exception &) {
            refusedWith = -1;
        }
        // Needed because the lists are written from both the loop thread and the serving thread.
        std::lock_guard<std::mutex> lock(m_);
        if (refusedWith == 0)
            stored_ << QString::number(n);
        else
            refused_ << QStringLiteral("%1:%2").arg(n).arg(refusedWith);
    }
    void endLoop()
    {
        // The loop thread checks the flag only between saves, so the join waits for the save in
        // progress.
        stopping_ = true;
        if (loop_.joinable())
            loop_.join();
    }
};

// Registers "sql" at start-up. The shared_ptr keeps the SqlRole alive for as long as the returned
// serve function exists.
const WorkstationRole sqlRole("sql", [](Database &db) -> WorkstationServe {
    auto role = std::make_shared<SqlRole>(db);
    return [role](const QString &line) { return role->serve(line); };
});

} // namespace

WorkstationRole::WorkstationRole(const char *name, std::function<WorkstationServe(Database &)> make)
{
    roles().insert(QString::fromUtf8(name), std::move(make));
}

int ServeAsOtherWorkstation(int argc, char **argv)
{
    // Expects argv[1] to be the role flag, argv[2] the role name and argv[3] the database path. -1
    // tells the entry to run the tests normally.
    if (argc < 4 || std::string(argv[1]) != kRoleArgument)
        return -1;
    const auto make = roles().value(QString::fromUtf8(argv[2]));
    if (!make) {
        std::cerr << "no such role: " << argv[2] << std::endl;
        return 2;
    }
    try {
        auto db = OpenWorkDatabase(QString::fromLocal8Bit(argv[3]), qgetenv(kKeyVariable));
        WorkstationServe serve = make(*db);
        std::string line;
        while (std::getline(std::cin, line)) {
            const QString answer = serve(QString::fromUtf8(line));
            // Newlines become spaces so every answer is exactly one line for the parent's
            // readLine.
            std::cout << answer.toUtf8().replace('\n', ' ').constData() << std::endl;
        }
        // Destroys the role, joining any loop thread, while the connection is still open.
        serve = {};
        return 0;
    } catch (const std::exception &e) {
        std::cerr << "other workstation: " << e.what() << std::endl;
        return 1;
    }
}

OtherWorkstation::OtherWorkstation(const QString &dbPath, const QByteArray &key, const QString &role)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // An empty key falls back to TempDb::key().
    env.insert(QString::fromLatin1(kKeyVariable), QString::fromLatin1(key.isEmpty() ? TempDb::key() : key));
    process_.setProcessEnvironment(env);
    // The child's stderr goes to the test's own log; stdout stays reserved for answers.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kRoleArgument), role, dbPath});
    if (!process_.waitForStarted())
        ADD_FAILURE() << "the other workstation's process did not start: " << process_.errorString().toStdString();
}

OtherWorkstation::~OtherWorkstation()
{
    // Closing stdin ends the child's getline loop, so it exits on its own. It is killed only after
    // 60 seconds.
    process_.closeWriteChannel();
    if (!process_.waitForFinished(60000)) {
        ADD_FAILURE() << "the other workstation's process did not end";
        process_.kill();
        process_.waitForFinished();
    }
}

void OtherWorkstation::send(const QString &line)
{
    process_.write(line.toUtf8() + '\n');
    process_.waitForBytesWritten();
}

QString OtherWorkstation::answer()
{
    // A bound of the test's own, far past any wait of the program for a lock.
    const QDeadlineTimer bound(120000);
    // Waits for a whole line in one-second slices, so a dead process or the 120-second bound is
    // noticed.
    while (!process_.canReadLine()) {
        if (process_.state() == QProcess::NotRunning || bound.hasExpired()) {
            ADD_FAILURE() << "the other workstation's process gave no answer";
            return QStringLiteral("(no answer)");
        }
        process_.waitForReadyRead(1000);
    }
    return QString::fromUtf8(process_.readLine()).trimmed();
}

QString OtherWorkstation::ask(const QString &line)
{
    send(line);
    return answer();
}

OtherWorkstation::LoopReport OtherWorkstation::stopLoop()
{
    LoopReport out;
    const QString a = ask(QStringLiteral("stop"));
    // For "stored=1,2 refused=3:5", stored becomes {1,2} and refused {(3,5)}. The offsets 7 and 8
    // are the lengths of the "stored=" and "refused=" prefixes.
    for (const QString &part : a.split(QLatin1Char(' '))) {
        if (part.startsWith(QLatin1String("stored="))) {
            for (const QString &n : part.mid(7).split(QLatin1Char(','), Qt::SkipEmptyParts))
                out.stored << n.toInt();
        } else if (part.startsWith(QLatin1String("refused="))) {
            for (const QString &r : part.mid(8).split(QLatin1Char(','), Qt::SkipEmptyParts))
                out.refused.append({r.section(QLatin1Char(':'), 0, 0).toInt(), r.section(QLatin1Char(':'), 1).toInt()});
        }
    }
    return out;
}

} // namespace kr::test
