// The page copy of the database file: the file as stored, one moment under
// the read lock, reported as it goes, and nothing left when it stops or fails.

#include "shared/db/page_copy.h"
#include "support/testdb.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using namespace kr;
using kr::test::TempDb;

namespace {

class PageCopyTest : public ::testing::Test {
public:
    PageCopyTest()
    {
        // Some megabytes: the copy goes in several pieces.
        tdb.db().exec(QStringLiteral("WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < 12000)"
                                     " INSERT INTO Zip (Yubin, Ken, KuSiGun, Machi)"
                                     " SELECT printf('%07d', i), '東京都', hex(randomblob(60)), hex(randomblob(60)) FROM r"));
    }
    QString target() const { return QDir(tdb.dir()).filePath(QStringLiteral("copy.MDB")); }
    // A file no connection of this process has open.
    static QByteArray bytes(const QString &path)
    {
        EXPECT_FALSE(Database::isOpenInThisProcess(path)) << "read beside a connection: " << path.toStdString();
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }
    // The connection's file as stored, read through the engine's own
    // descriptor: one opened and closed beside it would drop its locks.
    static QByteArray storedBytes(Database &db)
    {
        sqlite3_file *file = nullptr;
        sqlite3_file_control(db.handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file);
        sqlite3_int64 size = 0;
        if (!file || file->pMethods->xFileSize(file, &size) != SQLITE_OK)
            return QByteArray("(unreadable)");
        QByteArray out(qsizetype(size), Qt::Uninitialized);
        if (file->pMethods->xRead(file, out.data(), int(size), 0) != SQLITE_OK)
            return QByteArray("(unreadable)");
        return out;
    }
    int kaiin(Database &d) { return int(d.scalar(QStringLiteral("SELECT count(*) FROM Kaiin")).toInt64()); }

    TempDb tdb;
};

} // namespace

TEST_F(PageCopyTest, TheFileAsStoredAtOneMomentUnderTheSameKey)
{
    // Committed by another workstation just before: in the file, not in this
    // connection's memory.
    auto other = tdb.openAnother();
    other->exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, Namae) VALUES (7, '他端末 一郎')"));
    other->setBusyTimeout(0);

    QList<QPair<qint64, qint64>> reports;
    bool refused = false;
    const qint64 copied = CopyDatabasePages(tdb.db(), target(), [&](qint64 done, qint64 total) {
        reports.append({done, total});
        if (reports.size() == 2) {
            // Midway nobody commits: the copy stays one moment.
            try {
                other->exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, Namae) VALUES (8, '他端末 二郎')"));
            } catch (const DbError &e) {
                refused = e.isLock();
            }
        }
        return true;
    });
    EXPECT_TRUE(refused);
    const qint64 size = QFileInfo(tdb.path()).size();
    EXPECT_EQ(copied, size);
    ASSERT_GE(reports.size(), 3);
    EXPECT_EQ(reports.first(), qMakePair(qint64(0), size));
    EXPECT_EQ(reports.last(), qMakePair(size, size));
    for (int i = 1; i < reports.size(); ++i)
        EXPECT_LT(reports[i - 1].first, reports[i].first);
    EXPECT_TRUE(bytes(target()) == storedBytes(tdb.db()));

    auto copy = Database::open(target(), TempDb::key());
    EXPECT_EQ(copy->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_EQ(copy->scalar(QStringLiteral("SELECT Namae FROM Kaiin WHERE KaiinNo = 7")).toString(), QStringLiteral("他端末 一郎"));
    EXPECT_EQ(copy->scalar(QStringLiteral("SELECT count(*) FROM Zip")).toInt64(), 12000);
    // The lock went with the copy.
    other->exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, Namae) VALUES (8, '他端末 二郎')"));
    EXPECT_EQ(kaiin(tdb.db()), kaiin(*copy) + 1);
}

TEST_F(PageCopyTest, AStopOrAFailureLeavesNoCopyAndNoLock)
{
    struct Case {
        const char *label;
        std::function<void(PageCopyTest &)> prepare;
        int stopAtReport;   // 0: never
        bool cancelled;     // else DbError
        QByteArray leftAtTarget;
    };
    const QList<Case> cases = {
        {"stopped at once", {}, 1, true, "(missing)"},
        {"stopped midway", {}, 3, true, "(missing)"},
        {"a file already there", [](PageCopyTest &t) {
             QFile f(t.target());
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("an earlier file");
         }, 0, false, "an earlier file"},
        {"inside a transaction of this connection",
         [](PageCopyTest &t) {
             t.tdb.db().begin();
             t.tdb.db().exec(QStringLiteral("DELETE FROM Zip"));
         },
         0, false, "(missing)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        QFile::remove(target());
        if (c.prepare)
            c.prepare(*this);
        int n = 0;
        const Progress progress = [&](qint64, qint64) { return ++n != c.stopAtReport; };
        if (c.cancelled)
            EXPECT_THROW(CopyDatabasePages(tdb.db(), target(), progress), WorkCancelled);
        else
            EXPECT_THROW(CopyDatabasePages(tdb.db(), target(), progress), DbError);
        EXPECT_EQ(bytes(target()), c.leftAtTarget);
        if (tdb.db().inTransaction())
            tdb.db().rollback();
        // Nothing holds the file: another workstation writes at once.
        auto other = tdb.openAnother();
        other->setBusyTimeout(0);
        EXPECT_NO_THROW(other->exec(QStringLiteral("UPDATE Zip SET Ken = '東京都' WHERE Yubin = '0000001'")));
    }
    EXPECT_EQ(tdb.db().scalar(QStringLiteral("SELECT count(*) FROM Zip")).toInt64(), 12000);
}

TEST(AlongsideWork, AStopRequestReachesTheOtherThread)
{
    const struct {
        const char *label;
        bool hereFails;        // here throws: the other side stops
        bool stopWhileWaiting; // the waiting side asks to stop
    } cases[] = {
        {"here fails", true, false},
        {"stopped while waiting", false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        AlongsideWork work;
        std::atomic<bool> asideStopped{false};
        int waits = 0;
        EXPECT_ANY_THROW(work.run(
            [&] {
                // Works until asked to stop, at its own stop points.
                for (;;) {
                    try {
                        work.stopPoint();
                    } catch (const WorkCancelled &) {
                        asideStopped = true;
                        throw;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
            },
            [&] {
                if (c.hereFails)
                    throw DbError(dberr::General, QStringLiteral("injected"));
            },
            [&] {
                ++waits;
                if (c.stopWhileWaiting)
                    work.requestStop();
            }));
        EXPECT_TRUE(asideStopped);
        EXPECT_EQ(waits > 0, c.stopWhileWaiting);
    }
}
