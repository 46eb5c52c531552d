// The write lock between two workstations that are two processes: while this
// one holds it, whatever it does meanwhile with the file — a second
// connection opened and closed, the file checked, its size read, the file
// attached again, its pages copied — keeps the other workstation's write
// waiting until the commit. (On this platform closing any descriptor of a
// file drops every lock the process holds on it.)

#include "support/other_workstation.h"
#include "support/qstring.h"
#include "support/testdb.h"

#include "shared/db/database.h"
#include "shared/db/page_copy.h"

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <chrono>
#include <atomic>
#include <functional>
#include <thread>

using namespace kr;
using kr::test::OtherWorkstation;
using kr::test::TempDb;

TEST(OtherProcess, WritesWaitForTheLockWhateverThisProcessDoesWithTheFile)
{
    struct Case {
        const char *what;
        std::function<void(TempDb &)> touch;
    };
    const Case cases[] = {
        {"nothing", [](TempDb &) {}},
        {"a second connection opened and closed", [](TempDb &t) { Database::open(t.path(), TempDb::key()).reset(); }},
        {"the file checked", [](TempDb &t) { Database::checkFile(t.path()); }},
        {"its size read", [](TempDb &t) { EXPECT_GT(QFileInfo(t.path()).size(), 0); }},
        {"attached read-only on a second connection",
         [](TempDb &t) {
             auto second = Database::open(t.path(), TempDb::key());
             second->attachReadOnly(t.path(), QStringLiteral("again"), TempDb::key());
             EXPECT_EQ(second->scalar(QStringLiteral("SELECT count(*) FROM again.T")).toInt(), 0);
             second->detach(QStringLiteral("again"));
         }},
        {"its pages copied by a second connection",
         [](TempDb &t) {
             auto second = Database::open(t.path(), TempDb::key());
             CopyDatabasePages(*second, QDir(t.dir()).filePath(QStringLiteral("BackUp/copy.mdb")));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempDb t;
        Database &db = t.db();
        db.execScript(QStringLiteral("CREATE TABLE T (A LONG)"));
        OtherWorkstation other(t.path());
        ASSERT_EQ(other.ask(QStringLiteral("timeout 0")), QStringLiteral("ok"));
        const QString write = QStringLiteral("write INSERT INTO T VALUES (2)");
        {
            Transaction tx(db);
            db.exec(QStringLiteral("INSERT INTO T VALUES (1)"));
            EXPECT_EQ(other.ask(write), QStringLiteral("busy"));
            c.touch(t);
            EXPECT_EQ(other.ask(write), QStringLiteral("busy"));
            EXPECT_EQ(other.ask(QStringLiteral("value SELECT count(*) FROM T")), QStringLiteral("value 0"));
            tx.commit();
        }
        EXPECT_EQ(other.ask(write), QStringLiteral("stored"));
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT group_concat(A) FROM (SELECT A FROM T ORDER BY rowid)")).toString(),
                  QStringLiteral("1,2"));
    }
}

namespace {

// Gives the holder's lock up at the first step of the wait: the save was
// waiting before the lock came free.
class ReleaseWhenWaiting : public LockWaiter {
public:
    explicit ReleaseWhenWaiting(std::function<void()> release) : release_(std::move(release)) {}
    bool wait(qint64, qint64) override
    {
        if (!steps_++)
            release_();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return true;
    }
    void ended() override {}
    int steps() const { return steps_; }

private:
    std::function<void()> release_;
    int steps_ = 0;
};

} // namespace

// Another workstation holds the write lock: a save that may not wait is
// refused for the lock and stores nothing; one that waits is stored once the
// lock comes free. The other workstation is a second connection of this
// process, or a process of its own.
TEST(OtherProcess, ASaveMeetingTheLockIsRefusedWholeOrWaitsForIt)
{
    for (const bool inAnotherProcess : {false, true}) {
        SCOPED_TRACE(inAnotherProcess ? "held by another process" : "held by a second connection");
        TempDb t;
        Database &db = t.db();
        db.execScript(QStringLiteral("CREATE TABLE T (A LONG)"));
        std::unique_ptr<Database> connection;
        std::unique_ptr<OtherWorkstation> process;
        std::function<void()> release;
        if (inAnotherProcess) {
            process = std::make_unique<OtherWorkstation>(t.path());
            ASSERT_EQ(process->ask(QStringLiteral("begin")), QStringLiteral("ok"));
            ASSERT_EQ(process->ask(QStringLiteral("exec INSERT INTO T VALUES (10)")), QStringLiteral("ok"));
            release = [&] { process->send(QStringLiteral("commit")); };
        } else {
            connection = t.openAnother();
            connection->begin();
            connection->exec(QStringLiteral("INSERT INTO T VALUES (10)"));
            release = [&] { connection->commit(); };
        }
        auto save = [&](int a) { InTransaction(db, [&] { db.exec(QStringLiteral("INSERT INTO T VALUES (?)"), {Value(a)}); }); };

        db.setBusyTimeout(0);
        try {
            save(1);
            ADD_FAILURE() << "a save went through while another workstation held the lock";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.isLock()) << e.what();
        }
        EXPECT_FALSE(db.inTransaction());

        db.setBusyTimeout(Database::kBusyTimeoutMs);
        ReleaseWhenWaiting waiter(release);
        LockWaiter *before = SetLockWaiter(&waiter);
        try {
            save(2);
        } catch (const DbError &e) {
            ADD_FAILURE() << "the save did not wait for the lock: " << e.what();
        }
        SetLockWaiter(before);
        EXPECT_GT(waiter.steps(), 0);
        if (process)
            EXPECT_EQ(process->answer(), QStringLiteral("ok"));
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT group_concat(A) FROM (SELECT A FROM T ORDER BY rowid)")).toString(),
                  QStringLiteral("10,2"));
    }
}

namespace {

// The engine's files, failing once where a test says: the lock given back
// after the rows went through, or the removal of the journal (the moment
// the rows count as stored).
struct FailingFiles {
    static inline sqlite3_vfs *real = nullptr;
    static inline sqlite3_vfs vfs{};
    static inline sqlite3_io_methods methods{};
    static inline const sqlite3_io_methods *realMethods = nullptr;
    static inline std::atomic<bool> failUnlock{false}, failJournalRemoval{false};

    static int open(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *f, int flags, int *out)
    {
        const int rc = real->xOpen(real, name, f, flags, out);
        if (rc == SQLITE_OK && f->pMethods && (flags & SQLITE_OPEN_MAIN_DB)) {
            realMethods = f->pMethods;
            methods = *f->pMethods;
            methods.xUnlock = unlock;
            f->pMethods = &methods;
        }
        return rc;
    }
    static int unlock(sqlite3_file *f, int level)
    {
        const int rc = realMethods->xUnlock(f, level);
        if (rc == SQLITE_OK && level == SQLITE_LOCK_SHARED && failUnlock.exchange(false))
            return SQLITE_IOERR_RDLOCK;
        return rc;
    }
    static int remove(sqlite3_vfs *, const char *name, int syncDir)
    {
        if (QByteArray(name).endsWith("-journal") && failJournalRemoval.exchange(false))
            return SQLITE_IOERR_DELETE;
        return real->xDelete(real, name, syncDir);
    }
    FailingFiles()
    {
        real = sqlite3_vfs_find(nullptr);
        vfs = *real;
        vfs.zName = "kr_failing_files";
        vfs.pNext = nullptr;
        vfs.xOpen = open;
        vfs.xDelete = remove;
        sqlite3_vfs_register(&vfs, 1);
    }
    ~FailingFiles() { sqlite3_vfs_unregister(&vfs); }
};

} // namespace

// A save told it failed has stored nothing; a save whose rows went through
// is not told it failed, though the engine reports a failure after them. The
// rows are read back by this process and by another one.
TEST(CommitReport, ASaveIsToldAsItEnded)
{
    struct Failure {
        const char *what;
        std::atomic<bool> *arm;
        bool stored;
    };
    const Failure failures[] = {
        {"the lock given back after the commit", &FailingFiles::failUnlock, true},
        {"the journal not removed", &FailingFiles::failJournalRemoval, false},
    };
    using Save = std::function<void(Database &, int)>;
    const std::pair<const char *, Save> saves[] = {
        {"a transaction", [](Database &db, int a) { InTransaction(db, [&] { db.exec(QStringLiteral("INSERT INTO T VALUES (?)"), {Value(a)}); }); }},
        {"a statement alone", [](Database &db, int a) { db.exec(QStringLiteral("INSERT INTO T VALUES (?)"), {Value(a)}); }},
        {"a deferred transaction",
         [](Database &db, int a) { InDeferredTransaction(db, [&] { db.exec(QStringLiteral("INSERT INTO T VALUES (?)"), {Value(a)}); }); }},
    };
    const FailingFiles files;
    for (const Failure &f : failures) {
        for (const auto &[how, save] : saves) {
            SCOPED_TRACE(std::string(f.what) + ", " + how);
            TempDb t;
            Database &db = t.db();
            db.execScript(QStringLiteral("CREATE TABLE T (A LONG)"));
            *f.arm = true;
            bool toldFailed = false;
            try {
                save(db, 1);
            } catch (const DbError &e) {
                toldFailed = true;
                EXPECT_EQ(e.number(), dberr::DiskIo) << e.what();
            }
            EXPECT_FALSE(*f.arm) << "the failure was not met";
            EXPECT_EQ(toldFailed, !f.stored);
            EXPECT_FALSE(db.inTransaction());
            const QString held = f.stored ? QStringLiteral("1") : QStringLiteral("0");
            EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM T")).toString(), held);
            OtherWorkstation other(t.path());
            EXPECT_EQ(other.ask(QStringLiteral("value SELECT count(*) FROM T")), QStringLiteral("value ") + held);
            // The next save goes through.
            save(db, 2);
            EXPECT_EQ(other.ask(QStringLiteral("value SELECT count(*) FROM T WHERE A = 2")), QStringLiteral("value 1"));
        }
    }
}
