// KR.MDB that cannot be opened: each cause is named in Japanese, and the file
// is left exactly as it was.

#include "support/other_workstation.h"
#include "support/program_state.h"
#include "support/testdb.h"

#include "shared/db/database.h"
#include "shared/db/workfolder.h"
#include "shared/dbaccess.h"
#include "shared/settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <tuple>

using namespace kr;
using kr::test::TempDb;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

TEST(OpenDb, EachUnopenableFileNamesItsCauseAndStaysUnchanged)
{
    struct Case {
        const char *what;
        std::function<void(const QString &dir)> prepare;
        int number;
        QString cause;
    };
    auto mdb = [](const QString &dir) { return QDir(dir).filePath(QStringLiteral("KR.MDB")); };
    auto key = [](const QString &dir) { return QDir(dir).filePath(QStringLiteral("KR.key")); };
    auto truncateTo = [&](const QString &dir, qint64 size) {
        QFile f(mdb(dir));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_GT(f.size(), size);
        ASSERT_TRUE(f.resize(size));
    };
    const Case cases[] = {
        {"empty", [&](const QString &d) { writeFile(mdb(d), QByteArray()); },
         dberr::UnrecognizedFormat, QStringLiteral("空です")},
        {"cut inside a page", [&](const QString &d) { truncateTo(d, 4096 * 3 + 100); },
         dberr::UnrecognizedFormat, QStringLiteral("壊れています")},
        {"cut at a page boundary", [&](const QString &d) { truncateTo(d, 4096 * 2); },
         dberr::UnrecognizedFormat, QStringLiteral("壊れています")},
        {"plain database",
         [&](const QString &d) {
             QFile::remove(mdb(d));
             Database::open(mdb(d), QByteArray(), true)->execScript(QStringLiteral("CREATE TABLE a (b);"));
         },
         dberr::UnrecognizedFormat, QStringLiteral("暗号化されていない")},
        {"random bytes", [&](const QString &d) { writeFile(mdb(d), QByteArray(8192, '\x5a')); },
         dberr::BadPassword, QStringLiteral("鍵が合いません")},
        {"key file missing", [&](const QString &d) { QFile::remove(key(d)); },
         dberr::BadPassword, QStringLiteral("KR.key' がありません")},
        {"wrong key", [&](const QString &d) { writeFile(key(d), QByteArray(64, 'f') + '\n'); },
         dberr::BadPassword, QStringLiteral("鍵が合いません")},
        {"no database", [&](const QString &d) { QFile::remove(mdb(d)); },
         dberr::FileNotFound, QStringLiteral("見つかりません")},
    };
    const kr::test::ScopedEnv noPassword("KR_DB_PASSWORD", std::nullopt);
    auto keep = ShowFatalMessage;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        CreateWorkDatabase(mdb(dir.path()), TempDb::key()).reset();
        writeFile(key(dir.path()), TempDb::key() + '\n');
        c.prepare(dir.path());
        const QByteArray before = readAll(mdb(dir.path()));

        kr::test::ScopedCurrentDir cd(dir.path());
        QStringList shown;
        ShowFatalMessage = [&](const QString &title, const QString &text) { shown << title + QLatin1Char('|') + text; };
        EXPECT_FALSE(OpenDb());
        EXPECT_EQ(Db, nullptr);
        ASSERT_EQ(shown.size(), 1);
        const QString head = QStringLiteral("エラー|エラー番号  %1KR.Database でエラーが発生しました。 \r").arg(c.number);
        EXPECT_TRUE(shown[0].startsWith(head)) << shown[0].toStdString();
        EXPECT_TRUE(shown[0].contains(c.cause)) << shown[0].toStdString();
        // Nothing written: the same bytes (or still no file) and no journal left.
        EXPECT_EQ(QFile::exists(mdb(dir.path())), c.number != dberr::FileNotFound);
        EXPECT_EQ(readAll(mdb(dir.path())), before);
        EXPECT_FALSE(QFile::exists(mdb(dir.path()) + QStringLiteral("-journal")));
    }
    ShowFatalMessage = keep;
}

// The same folder with its key opens (the cases above fail for their cause only).
TEST(OpenDb, WholeFileWithItsKeyOpens)
{
    const kr::test::ScopedEnv noPassword("KR_DB_PASSWORD", std::nullopt);
    QTemporaryDir dir;
    CreateWorkDatabase(QDir(dir.path()).filePath(QStringLiteral("KR.MDB")), TempDb::key()).reset();
    writeFile(QDir(dir.path()).filePath(QStringLiteral("KR.key")), TempDb::key() + '\n');
    kr::test::ScopedCurrentDir cd(dir.path());
    ASSERT_TRUE(OpenDb());
    EXPECT_NE(Db, nullptr);
    CloseDb();
}

// The payment tables' indexes of a file made by each earlier build, and
// what the schema holds now.
const char *const kBeforeThePaidRule = "DROP INDEX Nyukin_Member; DROP INDEX Renmei_Member;"
                                       " CREATE INDEX Nyukin_KaiinNo ON Nyukin (KaiinNo, NenGetu);"
                                       " CREATE INDEX Renmei_KaiinNo ON Renmei (KaiinNo, NenGetu);";
const char *const kWithLiveIndexes =
    "DROP INDEX Nyukin_Member; DROP INDEX Renmei_Member;"
    " CREATE INDEX Nyukin_KaiinNo ON Nyukin (KaiinNo, NenGetu);"
    " CREATE INDEX Renmei_KaiinNo ON Renmei (KaiinNo, NenGetu);"
    " CREATE INDEX Nyukin_Live ON Nyukin (NenGetu, KaiinNo, SibuCode, HHizuke) WHERE HHizuke IS NULL;"
    " CREATE INDEX Nyukin_LiveMember ON Nyukin (KaiinNo, NenGetu, SibuCode, HHizuke) WHERE HHizuke IS NULL;"
    " CREATE INDEX Renmei_Live ON Renmei (NenGetu, KaiinNo, SibuCode, HHizuke) WHERE HHizuke IS NULL;"
    " CREATE INDEX Renmei_LiveMember ON Renmei (KaiinNo, NenGetu, SibuCode, HHizuke) WHERE HHizuke IS NULL;";
const QStringList kPaymentIndexesNow = {QStringLiteral("Nyukin_Hizuke"), QStringLiteral("Nyukin_Member"),
                                        QStringLiteral("Nyukin_Unsent"), QStringLiteral("Renmei_Hizuke"),
                                        QStringLiteral("Renmei_Member"), QStringLiteral("Renmei_Unsent")};

QStringList paymentIndexes(Database &db)
{
    QStringList names;
    Statement st(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'"
                                    " AND tbl_name IN ('Nyukin', 'Renmei') AND sql IS NOT NULL ORDER BY name"));
    while (st.next())
        names << st.value(0).toString();
    return names;
}

// Records what an opening shows: each begin and end, the ticks between, and
// what the file held when the sign began.
struct RecordingSign : IndexUpdateSign {
    Database *watch = nullptr;
    QStringList heldAtBegin;
    int begun = 0, ended = 0, ticks = 0, ticksOutside = 0;
    void begin() override
    {
        ++begun;
        if (watch)
            heldAtBegin = paymentIndexes(*watch);
    }
    void tick() override
    {
        ++ticks;
        if (begun == ended)
            ++ticksOutside;
    }
    void end() override { ++ended; }
};

struct SignInstalled {
    explicit SignInstalled(IndexUpdateSign *s) : earlier(SetIndexUpdateSign(s)) {}
    ~SignInstalled() { SetIndexUpdateSign(earlier); }
    IndexUpdateSign *earlier;
};

// A file made by an earlier build gets the schema's indexes and loses the
// retired ones at its first opening, under a sign shown before the work
// starts; the next opening has nothing to do and shows nothing.
TEST(OpenDb, AnEarlierFileGetsTheSchemasIndexesOnceUnderASign)
{
    for (const char *earlier : {kBeforeThePaidRule, kWithLiveIndexes}) {
        SCOPED_TRACE(earlier);
        TempDb t;
        {
            Transaction tx(t.db());
            for (int i = 1; i <= 3000; ++i)
                t.db().exec(QStringLiteral("INSERT INTO Nyukin (Code, KaiinNo, SibuCode, NenGetu) VALUES (?, ?, 1, ?)"),
                            {Value(i), Value(1000 + i % 300), Value(202604 + i % 9)});
            tx.commit();
        }
        t.db().execScript(QString::fromLatin1(earlier));
        const QStringList before = paymentIndexes(t.db());
        ASSERT_NE(before, kPaymentIndexesNow);

        RecordingSign sign;
        sign.watch = &t.db();
        {
            const SignInstalled installed(&sign);
            auto first = t.openAnother();
            EXPECT_EQ(paymentIndexes(*first), kPaymentIndexesNow);
            EXPECT_EQ(std::tuple(sign.begun, sign.ended), std::tuple(1, 1));
            EXPECT_EQ(sign.heldAtBegin, before);   // shown before anything was built or dropped
            EXPECT_GT(sign.ticks, 0);              // kept painting while the index was built
            EXPECT_EQ(sign.ticksOutside, 0);
            // The index serves what the dropped ones served.
            EXPECT_EQ(first->scalar(QStringLiteral("SELECT COUNT(*) FROM Nyukin WHERE KaiinNo = 1001 AND HHizuke IS NULL"))
                          .toInt(),
                      10);
        }
        RecordingSign again;
        const SignInstalled installed(&again);
        auto second = t.openAnother();
        EXPECT_EQ(paymentIndexes(*second), kPaymentIndexesNow);
        EXPECT_EQ(std::tuple(again.begun, again.ticks), std::tuple(0, 0));
    }
}

// A lock wait that answers the way the test says, telling the other
// workstation to end its transaction when the wait begins.
struct ScriptedWait : LockWaiter {
    std::function<bool()> onWait;
    int waits = 0;
    bool wait(qint64, qint64) override
    {
        ++waits;
        return onWait();
    }
    void ended() override {}
};

// An opening that needs the write lock for its indexes while another
// workstation writes waits for it (its lock wait shown), then does the work;
// given up, the file opens as it is, its rows readable, and gets the indexes
// at its next opening.
TEST(OpenDb, AnOpeningWaitsForAnotherWorkstationsWriteBeforeItsIndexes)
{
    for (const bool givenUp : {false, true}) {
        SCOPED_TRACE(givenUp ? "given up" : "waited");
        TempDb t;
        kr::test::OtherWorkstation writer(t.path());   // opened first: it would update them itself
        EXPECT_EQ(writer.ask(QStringLiteral("value SELECT 1")), QStringLiteral("value 1"));
        t.db().execScript(QString::fromLatin1(kWithLiveIndexes));
        EXPECT_EQ(writer.ask(QStringLiteral("begin")), QStringLiteral("ok"));
        EXPECT_EQ(writer.ask(QStringLiteral("exec INSERT INTO Sibu (Code, Namae) VALUES (1, '中央')")), QStringLiteral("ok"));

        ScriptedWait waiter;
        bool committed = false;
        waiter.onWait = [&] {
            if (givenUp)
                return false;
            if (!committed) {
                EXPECT_EQ(writer.ask(QStringLiteral("commit")), QStringLiteral("ok"));
                committed = true;
            }
            return true;
        };
        RecordingSign sign;
        {
            LockWaiter *const earlier = SetLockWaiter(&waiter);
            const SignInstalled installed(&sign);
            auto meanwhile = t.openAnother();
            SetLockWaiter(earlier);
            EXPECT_GT(waiter.waits, 0);
            EXPECT_EQ(std::tuple(sign.begun, sign.ended), std::tuple(1, 1));
            EXPECT_EQ(paymentIndexes(*meanwhile) == kPaymentIndexesNow, !givenUp);
        }
        if (givenUp)
            EXPECT_EQ(writer.ask(QStringLiteral("commit")), QStringLiteral("ok"));
        auto later = t.openAnother();
        EXPECT_EQ(paymentIndexes(*later), kPaymentIndexesNow);
        EXPECT_EQ(later->scalar(QStringLiteral("SELECT Namae FROM Sibu WHERE Code = 1")).toString(), QStringLiteral("中央"));
    }
}

} // namespace
