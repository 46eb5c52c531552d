#pragma once
// Another workstation as a process of its own: the test program starts
// itself again in a role, on the same database file, and tells it what to do
// one line at a time; each line gets one line back. Two processes lock a
// file as two machines do, which two connections of one process cannot show:
// the engine shares one process's locks among its connections.
//
//   OtherWorkstation other(tdb.path());
//   EXPECT_EQ(other.ask("write INSERT INTO T VALUES (1)"), "busy");
//
// The role "sql" is always there; a test file adds roles of its own with
// WorkstationRole (a name and what serves the lines on the opened database).
// The test program's entry hands the process to ServeAsOtherWorkstation
// before anything else.

#include "shared/db/database.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>

#include <functional>

namespace kr::test {

// Serves one line of the parent and returns the one line of the answer.
using WorkstationServe = std::function<QString(const QString &line)>;

// Registers a role at start-up: make() gets the role's connection and
// returns what serves its lines.
class WorkstationRole {
public:
    WorkstationRole(const char *name, std::function<WorkstationServe(Database &db)> make);
};

// In the started process: serves the lines of the role named on the command
// line until the parent closes them, and returns the exit code; -1 when the
// process was not started as another workstation.
int ServeAsOtherWorkstation(int argc, char **argv);

// The role "sql", line by line (a statement is one line; ?1 in a loop's
// statement is the number of the save):
//   timeout <ms>    the busy timeout of its connection          -> ok
//   write <sql>     one save: BEGIN IMMEDIATE, the statement, COMMIT
//                   -> stored | busy | refused <number> <description>
//   begin | commit | rollback | exec <sql>   the same steps one by one
//   value <sql>     -> value <first column of the first row>
//   loop <sql>      saves numbered 1, 2, ... one after the other until stop;
//                   answers once the first has ended             -> looping
//   stop            -> stored=<numbers> refused=<number>:<error>,...
class OtherWorkstation {
public:
    explicit OtherWorkstation(const QString &dbPath, const QByteArray &key = QByteArray(),
                              const QString &role = QStringLiteral("sql"));
    ~OtherWorkstation();
    OtherWorkstation(const OtherWorkstation &) = delete;
    OtherWorkstation &operator=(const OtherWorkstation &) = delete;

    // Sends a line and returns the answer ("(no answer)" and a failure when
    // the process ends or stays silent far past any wait of the program).
    QString ask(const QString &line);
    // The same in two halves, for work of this process between them.
    void send(const QString &line);
    QString answer();

    // What a loop of saves reported, once stopped.
    struct LoopReport {
        QList<int> stored;
        QList<QPair<int, int>> refused;   // save, error number
    };
    LoopReport stopLoop();

private:
    QProcess process_;
};

} // namespace kr::test
