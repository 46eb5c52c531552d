// Two workstations on one file: an edit of a row the other one changed or
// deleted meanwhile is refused, and nothing either of them wrote is lost.

#include "support/other_workstation.h"
#include "support/testdb.h"
#include "support/wait_bound.h"

#include "shared/db/database.h"
#include "shared/db/workfolder.h"

#include <gtest/gtest.h>

#include <QDate>

#include <chrono>
#include <csignal>
#include <functional>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

using namespace kr;
using kr::test::TempDb;

namespace {

class RowConflict : public ::testing::Test {
protected:
    TempDb t;
    Database &db = t.db();
    std::unique_ptr<Database> other;

    void SetUp() override
    {
        db.execScript(QStringLiteral(
            "CREATE TABLE R (Code LONG PRIMARY KEY, Namae TEXT(20) COLLATE NOCASE, Gaku CURRENCY, Ritu DOUBLE,"
            " Hi DATETIME, Flag BIT, Biko MEMO);"
            "INSERT INTO R VALUES (1, 'abc', 1200.5, 0.1, '2006-04-01', 1, 'memo');"));
        other = t.openAnother();
    }

    // The other workstation writes, on the second connection or as a
    // process of its own (started the first time it is asked to).
    void writeElsewhere(bool inAnotherProcess, const QString &sql)
    {
        if (!inAnotherProcess) {
            other->exec(sql);
            return;
        }
        if (!process)
            process = std::make_unique<kr::test::OtherWorkstation>(t.path());
        ASSERT_EQ(process->ask(QStringLiteral("exec ") + sql), QStringLiteral("ok"));
    }
    std::unique_ptr<kr::test::OtherWorkstation> process;

    // The whole stored row, as the engine holds it.
    QString storedRow()
    {
        return db.scalar(QStringLiteral("SELECT quote(Code)||quote(Namae)||quote(Gaku)||quote(Ritu)||quote(Hi)"
                                        "||quote(Flag)||quote(Biko) FROM R WHERE Code = 1")).toString();
    }
};

int updateError(Recordset &rs)
{
    try {
        rs.update();
    } catch (const DbError &e) {
        return e.number();
    }
    return 0;
}

// Whatever the other workstation changed, this one's edit is refused, with or
// without a transaction, and the other's row stays as it wrote it. Letter case
// alone, a tiny amount and a value emptied count as changes too.
TEST_F(RowConflict, EditOfARowChangedMeanwhileIsRefused)
{
    struct Case { const char *what; const char *sql; const char *column; };
    const Case cases[] = {
        {"letter case only", "UPDATE R SET Namae = 'ABC'", "Namae"},
        {"amount", "UPDATE R SET Gaku = 1200.5001", "Gaku"},
        {"double", "UPDATE R SET Ritu = 0.1 + 1e-15", "Ritu"},
        {"date", "UPDATE R SET Hi = '2006-04-02'", "Hi"},
        {"emptied", "UPDATE R SET Biko = NULL", "Biko"},
        {"flag", "UPDATE R SET Flag = 0", "Flag"},
    };
    for (const Case &c : cases) {
        for (const auto &[inTransaction, inAnotherProcess] : {std::pair(false, false), std::pair(true, false),
                                                              std::pair(false, true), std::pair(true, true)}) {
            SCOPED_TRACE(std::string(c.what) + (inTransaction ? " in a transaction" : "")
                         + (inAnotherProcess ? ", changed by another process" : ""));
            db.exec(QStringLiteral("UPDATE R SET Namae='abc', Gaku=1200.5, Ritu=0.1, Hi='2006-04-01', Flag=1, Biko='memo'"));
            Recordset rs(db, QStringLiteral("SELECT * FROM R WHERE Code = 1"));
            writeElsewhere(inAnotherProcess, QString::fromUtf8(c.sql));
            const QString theirs = storedRow();

            rs.edit();
            rs.setField(QStringLiteral("Namae"), QStringLiteral("mine"));
            if (inTransaction) {
                // Read before the transaction, written inside it: still refused.
                Transaction tx(db);
                EXPECT_EQ(updateError(rs), dberr::RecordLocked);
                tx.commit();
            } else {
                EXPECT_EQ(updateError(rs), dberr::RecordLocked);
            }
            EXPECT_EQ(storedRow(), theirs);

            // The refusal shows the stored row: an edit made now goes through.
            Recordset fresh(db, QStringLiteral("SELECT * FROM R WHERE Code = 1"));
            const QString col = QString::fromUtf8(c.column);
            EXPECT_EQ(rs[col], fresh[col]);
            rs.edit();
            rs.setField(QStringLiteral("Namae"), QStringLiteral("mine"));
            EXPECT_EQ(updateError(rs), 0);
            EXPECT_EQ(db.scalar(QStringLiteral("SELECT Namae FROM R")).toString(), QStringLiteral("mine"));
        }
    }
}

TEST_F(RowConflict, EditOfARowDeletedMeanwhileIsRefused)
{
    for (const auto &[inTransaction, inAnotherProcess] : {std::pair(false, false), std::pair(true, false),
                                                          std::pair(false, true), std::pair(true, true)}) {
        SCOPED_TRACE(std::string(inTransaction ? "in a transaction" : "alone")
                     + (inAnotherProcess ? ", deleted by another process" : ""));
        db.exec(QStringLiteral("INSERT OR IGNORE INTO R (Code, Namae) VALUES (1, 'abc')"));
        Recordset rs(db, QStringLiteral("SELECT * FROM R WHERE Code = 1"));
        writeElsewhere(inAnotherProcess, QStringLiteral("DELETE FROM R WHERE Code = 1"));
        rs.edit();
        rs.setField(QStringLiteral("Namae"), QStringLiteral("x"));
        if (inTransaction) {
            Transaction tx(db);
            EXPECT_EQ(updateError(rs), dberr::RecordDeleted);
            tx.commit();
        } else {
            EXPECT_EQ(updateError(rs), dberr::RecordDeleted);
        }
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM R")).toInt(), 0);
    }
}

// A record set's own writes are no change by another user, also where the
// column keeps a value in another form than it was set.
TEST_F(RowConflict, OwnWritesAreNoConflict)
{
    Recordset rs(db, QStringLiteral("SELECT Code AS No, Namae, Gaku, Hi, Biko FROM R WHERE Code = 1"));
    for (const char *memo : {"1.50", "007", "text"}) {
        SCOPED_TRACE(memo);
        rs.edit();
        rs.setField(QStringLiteral("Biko"), QString::fromUtf8(memo));
        rs.setField(QStringLiteral("Hi"), QStringLiteral("2007-05-06"));
        EXPECT_EQ(updateError(rs), 0);
    }
    rs.addNew();
    rs.setField(QStringLiteral("No"), 2);
    rs.setField(QStringLiteral("Biko"), QStringLiteral("2.50"));
    rs.setField(QStringLiteral("Gaku"), QStringLiteral("3.25"));
    EXPECT_EQ(updateError(rs), 0);
    EXPECT_EQ(rs.lastModifiedRowid(), 2);
    rs.edit();
    rs.setField(QStringLiteral("Namae"), QStringLiteral("added"));
    EXPECT_EQ(updateError(rs), 0);
    // An aliased field writes into its own column.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Namae FROM R WHERE Code = 2")).toString(), QStringLiteral("added"));
}

// A row added without reading back shows the values set and the table's own
// number; a default the engine filled in is read back.
TEST_F(RowConflict, AddedRowShowsWhatTheTableHolds)
{
    db.execScript(QStringLiteral("CREATE TABLE N (Id INTEGER PRIMARY KEY, Kazu SHORT DEFAULT 7, Namae TEXT(10));"));
    Recordset rs(db, QStringLiteral("SELECT * FROM N WHERE 0"));
    rs.addNew();
    rs.setField(QStringLiteral("Kazu"), 3);
    rs.setField(QStringLiteral("Namae"), QStringLiteral("a"));
    rs.update();
    EXPECT_EQ(rs["Id"].toInt(), 1);
    EXPECT_EQ(rs["Kazu"].toInt(), 3);
    rs.addNew();
    rs.setField(QStringLiteral("Namae"), QStringLiteral("b"));
    rs.update();
    EXPECT_EQ(rs["Id"].toInt(), 2);
    EXPECT_EQ(rs["Kazu"].toInt(), 7);
}

// Two processes each add 1 to one row many times, reading it before their
// transaction; a refused write is read again and retried. None is lost.
TEST(DbConcurrency, TwoProcessesAddingToOneRowLoseNothing)
{
    TempDb t;
    t.db().execScript(QStringLiteral("CREATE TABLE C (Id LONG PRIMARY KEY, N LONG); INSERT INTO C VALUES (1, 0);"));
    constexpr int kTimes = 150;
    auto addOnes = [&](Database &d) {
        int refused = 0;
        for (int i = 0; i < kTimes;) {
            Recordset rs(d, QStringLiteral("SELECT * FROM C WHERE Id = 1"));
            Transaction tx(d);
            rs.edit();
            rs.setField(QStringLiteral("N"), rs["N"].toInt() + 1);
            try {
                rs.update();
            } catch (const DbError &e) {
                if (e.number() != dberr::RecordLocked)
                    throw;
                ++refused;
                continue;
            }
            tx.commit();
            ++i;
        }
        return refused;
    };
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        int rc = 1;
        try {
            auto d = OpenWorkDatabase(t.path(), TempDb::key());
            addOnes(*d);
            rc = 0;
        } catch (...) {
        }
        _exit(rc);
    }
    // Both retry a refused write without end: a fault that refuses them for
    // ever, or a child that hangs, meets the bound (the child killed).
    kr::test::WaitBound bound("the two processes adding", std::chrono::seconds(60), [pid] { ::kill(pid, SIGKILL); });
    addOnes(t.db());
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(t.db().scalar(QStringLiteral("SELECT N FROM C")).toInt(), 2 * kTimes);
}

// Another workstation holds the file locked while it writes; opening waits
// for it instead of failing at the first read.
TEST(DbConcurrency, OpeningWaitsForAWriterToFinish)
{
    TempDb t;
    auto writer = t.openAnother();
    writer->execScript(QStringLiteral("BEGIN EXCLUSIVE"));
    writer->exec(QStringLiteral("INSERT INTO com (Ki) VALUES (99)"));
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        writer->execScript(QStringLiteral("COMMIT"));
    });
    std::unique_ptr<Database> opened;
    try {
        opened = OpenWorkDatabase(t.path(), TempDb::key());
    } catch (const DbError &e) {
        ADD_FAILURE() << e.what();
    }
    release.join();
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->scalar(QStringLiteral("SELECT count(*) FROM com WHERE Ki = 99")).toInt(), 1);
}

} // namespace

// A reader on a second connection beside a large uncommitted write: it reads
// what is committed, never waits on the writer, and sees the write after the
// commit. The write is far larger than the page cache.
TEST(DbConcurrency, AReaderBesideALargeWriteKeptInMemory)
{
    TempDb t;
    Database &db = t.db();
    db.execScript(QStringLiteral("CREATE TABLE Big (Code LONG PRIMARY KEY, Biko MEMO, SousinBi DATETIME)"));
    InTransaction(db, [&] {
        for (int i = 1; i <= 20000; ++i)
            db.exec(QStringLiteral("INSERT INTO Big (Code, Biko) VALUES (?, ?)"), {Value(i), Value(QString(200, QLatin1Char('x')))});
    });
    auto reader = t.openAnother();
    reader->setBusyTimeout(0);
    int unstampedSeen = -1;
    {
        KeepChangesInMemory keep(db);
        Transaction tx(db);
        RunAlongside(
            [&] {
                unstampedSeen = int(reader->scalar(QStringLiteral("SELECT count(*) FROM Big WHERE SousinBi IS NULL")).toInt64());
            },
            [&] { db.exec(QStringLiteral("UPDATE Big SET SousinBi = '2026-12-12'")); });
        // Once the write is done the reader still reads, the old rows.
        EXPECT_EQ(reader->scalar(QStringLiteral("SELECT count(*) FROM Big WHERE SousinBi IS NULL")).toInt64(), 20000);
        tx.commit();
    }
    EXPECT_EQ(unstampedSeen, 20000);
    EXPECT_EQ(reader->scalar(QStringLiteral("SELECT count(*) FROM Big WHERE SousinBi IS NULL")).toInt64(), 0);
}

TEST(DbConcurrency, RunAlongsideEndsBothAndNamesTheFailure)
{
    struct Case {
        bool asideFails, hereFails;
        const char *thrown;   // nullptr: nothing
    } cases[] = {{false, false, nullptr}, {true, false, "aside"}, {false, true, "here"}, {true, true, "aside"}};
    for (const Case &c : cases) {
        bool asideEnded = false, hereEnded = false;
        QString thrown;
        try {
            RunAlongside(
                [&] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(30));
                    asideEnded = true;
                    if (c.asideFails)
                        throw DbError(dberr::General, QStringLiteral("aside"));
                },
                [&] {
                    hereEnded = true;
                    if (c.hereFails)
                        throw DbError(dberr::General, QStringLiteral("here"));
                });
        } catch (const DbError &e) {
            thrown = e.description();
        }
        EXPECT_TRUE(asideEnded && hereEnded);
        EXPECT_EQ(thrown, c.thrown ? QString::fromLatin1(c.thrown) : QString());
    }
}
