// Unpacking a branch's dues archive, its preview and its import with the backup.
#include "exchange/queries/dues_import.h"
#include "exchange/queries/branch_exchange.h"
#include "dues/month_cells.h"
#include "exchange/queries/exchange_fixture.h"
#include "exchange/lzh_craft.h"
#include "exchange/rules/lzh_archive.h"
#include "shared/db/workfolder.h"
#include "support/connection_state.h"
#include "support/crash_child.h"
#include "support/qstring.h"
#include "support/testdb.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/resource.h>
#endif

#include <gtest/gtest.h>

using namespace kr;
using namespace kr::exchange;
using kr::test::TempDb;

namespace {

// Import day: every row taken is stamped with JusinBi = 2026-07-20. The tests find their imported
// rows by that value and delete them by it to undo an import.
const QDate kImportDay(2026, 7, 20);
// Moment of the import. The backup's name is built from it as yyyyMMddhhmmss followed by KR.MDB,
// so this gives 20260720090807KR.MDB, as the first test checks.
const QDateTime kAt(QDate(2026, 7, 20), QTime(9, 8, 7));

// The branch 3 file: payments new, held, refunded, doubled, of branch 5 and
// with months 00 and 13; deposits differing in amount and one equal to a
// working row; calendar rows held, new and of branch 5.
const char *kFileRows = R"(
INSERT INTO Sibu (Code, Namae, Log) VALUES (%1, '港支部', 42);
INSERT INTO Nyukin (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku, HHizuke, SousinBi) VALUES
  (11, 101, 3, 202607, '2026-07-01', 50000000, NULL, '2026-06-01'),
  (12, 101, 3, 202604, '2026-07-01', 70000000, NULL, NULL),
  (13, 101, 3, 202608, '2026-07-01', 50000000, '2026-07-05', NULL),
  (14, 103, 3, 202609, '2026-07-02', 50000000, NULL, NULL),
  (15, 103, 3, 202609, '2026-07-03', 50000000, NULL, NULL),
  (16, 202, 5, 202605, '2026-07-01', 50000000, NULL, NULL),
  (17, 101, 3, 202600, '2026-07-01', 50000000, NULL, NULL),
  (18, 101, 3, 202613, '2026-07-01', 50000000, NULL, NULL);
INSERT INTO KaihiAzukari (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku) VALUES
  (21, 101, 3, 202604, '2026-07-01', 10000000),
  (22, 101, 3, 202604, '2026-07-01', 20000000),
  (23, 101, 3, 202604, '2026-05-01', 30000000);
INSERT INTO Renmei (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku) VALUES (31, 101, 3, 202605, '2026-07-01', 10000000);
INSERT INTO Azukari (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku, orgGaku) VALUES (41, 101, 3, 202604, '2026-07-01', 10000000, NULL);
)";

// A file no connection of this process has open.
QByteArray fileBytes(const QString &path)
{
    // The bytes read here are checked only when no connection of this process has the file open,
    // so they are what is on disk. A file that can't be opened yields "(missing)" rather than an
    // empty array, so a comparison with real bytes fails visibly.
    EXPECT_FALSE(Database::isOpenInThisProcess(path)) << "read beside a connection: " << path.toStdString();
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// Each test gets its own TempDb in a new folder, seeded with two branches. It also holds the
// BackUp and receive folders that ImportDues and the fixtures write into.
class DuesImportTest : public ::testing::Test {
public:
    void SetUp() override
    {
        kr::test::SeedTwoBranches(tdb.db());
        // Working row 9 has the same member, branch, month, date and amount as row 23 of kFileRows
        // (101, 3, 202604, 2026-05-01, 30000000). The preview therefore takes only two of the
        // file's three KaihiAzukari rows.
        tdb.db().exec(QStringLiteral("INSERT INTO KaihiAzukari (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku)"
                                     " VALUES (9, 101, 3, 202604, '2026-05-01', 30000000)"));
        // ImportDues writes its backup into BackUp under the work folder.
        // AFailureMidwayLeavesTheTablesAsTheBackupHoldsThem removes this folder to show that the
        // import then fails, naming it.
        QDir().mkpath(QDir(tdb.dir()).filePath(QStringLiteral("BackUp")));
        QDir().mkpath(ReceiveFolder(tdb.dir()));
    }
    // Builds a dues file protected by password "42" in the receive folder. sibu fills only the
    // Sibu row's Code. The payment rows keep SibuCode 3, so makeFile(5) is a file claiming branch
    // 5 that holds branch 3 rows. withSibu false leaves the file with no Sibu row at all. name
    // lets several files sit side by side.
    QString makeFile(int sibu = 3, bool withSibu = true, const QString &name = QStringLiteral("kr3.mdb"))
    {
        const QString path = QDir(ReceiveFolder(tdb.dir())).filePath(name);
        // Removes any earlier file of this name, so each call starts from a file holding only the
        // rows below.
        QFile::remove(path);
        CreateExchangeFile(path, QStringLiteral("42"));
        auto f = Database::open(path, "42");
        // %1 appears once in kFileRows, in the Sibu INSERT, so arg() changes only the branch the
        // file claims to be.
        f->execScript(QString::fromUtf8(kFileRows).arg(sibu));
        // Calendar rows of members 101 and 103 carry this SousinBi. Member 202's row, of branch 5,
        // carries none.
        const Value sent(QStringLiteral("2026-06-01"));
        SeedCalendarRow(*f, dues::Calendar::Association, 101, 2026, 3, {0, 0}, sent);
        SeedCalendarRow(*f, dues::Calendar::Association, 103, 2026, 3, {-1, 1}, sent);
        SeedCalendarRow(*f, dues::Calendar::Association, 202, 2026, 5, {1, 1});
        // A file with no Sibu row is refused like another branch's file (the "no Sibu row" case).
        if (!withSibu)
            f->exec(QStringLiteral("DELETE FROM Sibu"));
        return path;
    }
    // The request every import uses: branch 3, password "42" (the file's), rows stamped with
    // kImportDay, backup named from kAt. Tests change single fields, such as the password in
    // FilesThatAreNotTheBranchsWriteNothing.
    DuesImportRequest request(const QString &path)
    {
        DuesImportRequest r;
        r.workDir = tdb.dir();
        r.path = path;
        r.password = QStringLiteral("42");
        r.sibuCode = 3;
        r.stampDate = kImportDay;
        r.at = kAt;
        return r;
    }
    // Every row of the six tables, for comparing states.
    QString tables(Database &db, const QString &schema = QStringLiteral("main"))
    {
        // Builds one line per payment table: "Table:" followed by its rows joined with ';'. Each
        // row is every column passed through quote() and joined with ','. Because of quote(),
        // NULL, text and numbers stay distinct. The subquery's only column is the row string, so
        // ORDER BY 1 sorts whole rows and the result does not depend on insertion order. An empty
        // table gives a NULL group_concat, which prints as nothing after the colon.
        QString out;
        for (const QString &t : PaymentTables()) {
            QStringList cols;
            // Columns come from the database itself, in its order. A backup whose columns differ
            // in name or order gives a different string even when its values agree.
            for (const QString &c : db.columnNames(t))
                cols << QStringLiteral("quote(\"%1\")").arg(c);
            // schema selects the database the tables are read from. The default "main" is the
            // connection's own.
            out += t + QLatin1Char(':')
                   + db.scalar(QStringLiteral("SELECT group_concat(r, ';') FROM (SELECT %1 AS r FROM %2.%3 ORDER BY 1)")
                                   .arg(cols.join(QStringLiteral("||','||")), schema, t))
                         .toString()
                   + QLatin1Char('\n');
        }
        return out;
    }
    QString scalar(const QString &sql) { return tdb.db().scalar(sql).toString(); }

    TempDb tdb;
};

TEST_F(DuesImportTest, PreviewMarksAgreeWithTheImport)
{
    const QString path = makeFile();
    // Reads the file for branch 3 with password "42" without writing anything. The results are
    // later set against ImportDues's counts table by table.
    const DuesPreview p = PreviewDuesFile(tdb.db(), path, QStringLiteral("42"), 3);
    ASSERT_TRUE(p.ok) << p.message.toStdString();
    ASSERT_EQ(p.listings.size(), 4);
    QStringList marks;
    for (const DuesFileEntry &e : p.listings[0].rows)
        marks << QStringLiteral("%1:%2").arg(e.code).arg(DuesRowMark(e.fate));
    // Rows are listed by member, not by code: 101's five, then 103's two, then 202's one. 13 is
    // refunded because HHizuke is set. 17 and 18 have months 00 and 13. 15 repeats 14's member and
    // month 202609, so it is "既存". 16 belongs to branch 5.
    EXPECT_EQ(marks.join(QLatin1Char(' ')),
              QStringLiteral("11:済 12:既存 13:返金 17:不正 18:不正 14:済 15:既存 16:他支部"));
    // Two "済" rows, 11 and 14, at 50000000 each give the total 100000000. taken (3) also counts
    // refunded row 13, which is brought in with its refund date.
    EXPECT_EQ(p.listings[0].count, 2);   // the "済" rows
    EXPECT_EQ(p.listings[0].total, Currency::fromInt(100000000));
    EXPECT_EQ(p.listings[0].taken, 3);   // and the refunded one
    // The member's name comes from the working database and the branch's name from the file's Sibu
    // row.
    EXPECT_EQ(p.listings[0].rows[0].kaiinName, QStringLiteral("青木一郎"));
    EXPECT_EQ(p.listings[0].rows[0].sibuName, QStringLiteral("港支部"));
    EXPECT_EQ(p.listings[3].table, QStringLiteral("KaihiAzukari"));
    EXPECT_EQ(p.listings[3].taken, 2);   // 23 equals working row 9
    EXPECT_EQ(p.notTaken, 3);

    const QString before = tables(tdb.db());
    const QByteArray fileBefore = fileBytes(path);
    const DuesImportResult r = ImportDues(tdb.db(), TempDb::key(), request(path));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // The import must leave the file byte for byte as it was: it is attached only to be read.
    EXPECT_EQ(fileBytes(path), fileBefore);   // attached read-only
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("終了\n")));
    EXPECT_TRUE(r.message.contains(QStringLiteral("3 件")));
    // Agreement between preview and import: each table gains exactly the number of rows the
    // preview marked as taken.
    EXPECT_EQ(r.added.value("Nyukin"), p.listings[0].taken);
    EXPECT_EQ(r.added.value("Renmei"), p.listings[1].taken);
    EXPECT_EQ(r.added.value("Azukari"), p.listings[2].taken);
    EXPECT_EQ(r.added.value("KaihiAzukari"), p.listings[3].taken);
    // Only one calendar row is added. Member 101 already has a row here, so the file's is held.
    // Member 202's row belongs to branch 5.
    EXPECT_EQ(r.added.value("NyukinData"), 1);   // 103's; 101's held, 202's another branch

    // New codes after the largest, the refund kept, stamps, the months.
    EXPECT_EQ(scalar("SELECT group_concat(Code || '/' || KaiinNo || '/' || NenGetu || '/' || ifnull(HHizuke, '-') || '/' || JusinBi || '/' || ifnull(SousinBi, '-'), ' ')"
                     " FROM (SELECT * FROM Nyukin WHERE JusinBi = '2026-07-20' ORDER BY Code)"),
              QStringLiteral("6/101/202607/-/2026-07-20/- 7/101/202608/2026-07-05/2026-07-20/- 8/103/202609/-/2026-07-20/-"));
    // Member 101's 2026 row for branch 3: month 7 is paid (1) by row 11. Month 8 is 0 because its
    // only payment, row 13, was refunded.
    EXPECT_EQ(scalar("SELECT \"7\" || ',' || ifnull(\"8\", 'n') FROM NyukinData WHERE KaiinNo = 101 AND Nendo = 2026 AND SibuCode = 3"),
              QStringLiteral("1,0"));   // 8 refunded: not paid
    // The new calendar row came with its cells and stamps, then month 9 paid.
    EXPECT_EQ(scalar("SELECT \"4\" || ',' || \"5\" || ',' || \"9\" || ',' || SousinBi FROM NyukinData WHERE KaiinNo = 103 AND SibuCode = 3"),
              QStringLiteral("-1,1,1,2026-06-01"));
    // A branch 3 file sets no month of a branch 5 calendar row.
    EXPECT_EQ(scalar("SELECT count(*) FROM NyukinData WHERE KaiinNo = 202 AND SibuCode = 5 AND \"5\" = 1"), QStringLiteral("0"));
    // Renmei row 31 marks month 5 of member 101's federation calendar row.
    EXPECT_EQ(scalar("SELECT \"5\" FROM RenmeiData WHERE KaiinNo = 101 AND SibuCode = 3 AND Nendo = 2026"), QStringLiteral("1"));

    // The backup holds the tables as they were.
    ASSERT_FALSE(r.backupPath.isEmpty());
    // Name derived from kAt: 2026-07-20 09:08:07 gives 20260720090807KR.MDB.
    EXPECT_EQ(QFileInfo(r.backupPath).fileName(), QStringLiteral("20260720090807KR.MDB"));
    // The backup opens with the working database's key. It holds the six tables exactly as they
    // were before the import.
    auto bk = Database::open(r.backupPath, TempDb::key());
    EXPECT_EQ(tables(*bk), before);
    // The backup keeps the declared column type (CURRENCY), not only the values.
    EXPECT_EQ(bk->scalar("SELECT type FROM pragma_table_info('Nyukin') WHERE name = 'Gaku'").toString(), QStringLiteral("CURRENCY"));
    EXPECT_THROW(Database::open(r.backupPath, "42"), DbError);

    // The same file again: nothing added, no month changed; a second backup.
    const QString after = tables(tdb.db());
    const DuesImportResult again = ImportDues(tdb.db(), TempDb::key(), request(path));
    ASSERT_TRUE(again.ok) << again.message.toStdString();
    EXPECT_EQ(tables(tdb.db()), after);
    EXPECT_EQ(QFileInfo(again.backupPath).fileName(), QStringLiteral("20260720090807KR_2.MDB"));
    // The dues file was only read.
    EXPECT_EQ(Database::open(path, "42")->scalar("SELECT count(*) FROM Nyukin WHERE JusinBi IS NOT NULL").toInt(), 0);
}

// A month is paid once: a branch's payment of a month the member holds a
// live payment of here, under its branch or another, is "既存" and not
// taken; the month keeps its one live payment, also when the file is read
// again.
TEST_F(DuesImportTest, AMonthPaidHereTakesNoSecondPayment)
{
    // One case per payment table. The working database gets a live payment (HHizuke NULL) for the
    // same member and month as a file row, under branch 3 in one case and branch 5 in the other.
    struct Case {
        const char *table;
        int64_t nenGetu;   // the file's row of member 101 for this month
        int sibu;          // the branch of the payment here
    };
    // 202607 is file row 11's month in Nyukin, and 202605 is row 31's month in Renmei.
    const Case cases[] = {{"Nyukin", 202607, 3}, {"Renmei", 202605, 5}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        const QString t = QString::fromUtf8(c.table);
        // Clears code 90 and whatever the previous case imported (rows stamped with kImportDay)
        // from both tables, so each case starts from the fixture's rows.
        for (const char *table : {"Nyukin", "Renmei"})
            tdb.db().exec(QStringLiteral("DELETE FROM %1 WHERE Code = 90 OR JusinBi = ?").arg(QLatin1String(table)),
                          {Value(kImportDay)});
        tdb.db().exec(QStringLiteral("INSERT INTO %1 (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku)"
                                     " VALUES (90, 101, ?, ?, '2026-06-30', 1000000)")
                          .arg(t),
                      {Value(c.sibu), Value(c.nenGetu)});
        // makeFile recreates the file, so each case reads fresh rows.
        const QString path = makeFile();
        const DuesPreview p = PreviewDuesFile(tdb.db(), path, QStringLiteral("42"), 3);
        ASSERT_TRUE(p.ok) << p.message.toStdString();
        // The file's row for that member and month must be held in the preview: a live payment
        // already exists here, whatever its branch.
        for (const DuesListing &l : p.listings)
            for (const DuesFileEntry &e : l.rows)
                if (l.table == t && e.kaiinNo == 101 && e.nenGetu == c.nenGetu)
                    EXPECT_EQ(e.fate, DuesRowFate::Held);
        // Two imports of the same file: neither the first nor the repeat adds a second live
        // payment. Code 90 stays the only one.
        for (int run = 0; run < 2; ++run) {
            const DuesImportResult r = ImportDues(tdb.db(), TempDb::key(), request(path));
            ASSERT_TRUE(r.ok) << r.message.toStdString();
            EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(Code) FROM %1 WHERE KaiinNo = 101 AND NenGetu = %2"
                                            " AND HHizuke IS NULL")
                                 .arg(t)
                                 .arg(c.nenGetu)),
                      QStringLiteral("90"));
        }
    }
}

// A calendar row the branch sends that the file here lacks still asks for a
// month the member paid here (at the head office, under the branch or
// another): the month stays paid under the branch, not due under another;
// the months without a payment come as sent.
TEST_F(DuesImportTest, ACalendarRowTheBranchSentKeepsTheMonthsPaidHere)
{
    // Member 103 has month 4 paid here twice: Nyukin under branch 3 (code 90) and Renmei under
    // branch 5 (code 91).
    tdb.db().exec(QStringLiteral("INSERT INTO Nyukin (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku)"
                                 " VALUES (90, 103, 3, 202604, '2026-06-30', 1000000)"));
    tdb.db().exec(QStringLiteral("INSERT INTO Renmei (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku)"
                                 " VALUES (91, 103, 5, 202604, '2026-06-30', 1000000)"));
    const QString path = makeFile();
    // Adds to the file a federation calendar row of 103 for branch 3, with months 4 and 5 at -1.
    // The working database lacks it, so it comes in new.
    SeedCalendarRow(*Database::open(path, "42"), dues::Calendar::Federation, 103, 2026, 3, {-1, -1});
    const DuesImportResult r = ImportDues(tdb.db(), TempDb::key(), request(path));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // Association row: month 4 becomes 1 because payment 90 is under branch 3. Month 5 has no
    // payment and keeps the sent 1.
    EXPECT_EQ(scalar("SELECT \"4\" || ',' || \"5\" FROM NyukinData WHERE KaiinNo = 103 AND Nendo = 2026 AND SibuCode = 3"),
              QStringLiteral("1,1"));
    // Federation row: month 4 becomes 0 because payment 91 is under branch 5. Month 5 keeps the
    // sent -1.
    EXPECT_EQ(scalar("SELECT \"4\" || ',' || \"5\" FROM RenmeiData WHERE KaiinNo = 103 AND Nendo = 2026 AND SibuCode = 3"),
              QStringLiteral("0,-1"));
    // The import adds no payment of its own for that month. Code 90 remains the only Nyukin row.
    EXPECT_EQ(scalar("SELECT count(*) FROM Nyukin WHERE KaiinNo = 103 AND NenGetu = 202604"), QStringLiteral("1"));
}

// A branch that refunded a month and was paid for it again sends both rows:
// the live one is taken, whatever their order in the file, and the month
// counts as paid.
TEST_F(DuesImportTest, TheBranchsLivePaymentOfAMonthItRefundedIsTaken)
{
    for (const char *table : {"Nyukin", "Renmei"}) {
        SCOPED_TRACE(table);
        const QString t = QString::fromUtf8(table);
        const QString path = makeFile();
        {
            auto f = Database::open(path, "42");
            // The file gets a refunded payment (51) and a live one (52) of the same member and
            // month, the refunded one first by code.
            f->exec(QStringLiteral("INSERT INTO %1 (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku, HHizuke) VALUES"
                                   " (51, 101, 3, 202610, '2026-06-01', 50000000, '2026-06-10'),"
                                   " (52, 101, 3, 202610, '2026-06-20', 50000000, NULL)")
                        .arg(t));
        }
        const DuesImportResult r = ImportDues(tdb.db(), TempDb::key(), request(path));
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        // One live row of the month comes in: the later one, 52, dated 2026-06-20.
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) || ',' || max(Hizuke) FROM %1 WHERE KaiinNo = 101"
                                        " AND NenGetu = 202610 AND HHizuke IS NULL").arg(t)),
                  QStringLiteral("1,2026-06-20"));
        // Only one row of the month exists in all. Refunded row 51 is not taken when a live
        // payment of the month comes with it, unlike row 13 in the first test.
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE KaiinNo = 101 AND NenGetu = 202610").arg(t)),
                  QStringLiteral("1"));
        // Removes this table's imported rows from both tables before the next iteration builds the
        // file again.
        for (const char *tbl : {"Nyukin", "Renmei"})
            tdb.db().exec(QStringLiteral("DELETE FROM %1 WHERE JusinBi = ?").arg(QLatin1String(tbl)), {Value(kImportDay)});
    }
}

// The preview tells the rows it has read of the file's four tables, and
// stops when asked, leaving the file detached.
TEST_F(DuesImportTest, ThePreviewTellsTheRowsReadAndStopsWhenAsked)
{
    const QString path = makeFile();
    qint64 lastDone = -1, total = -1;
    // The callback gets rows done and rows in all, and returns true to go on. The fifth argument
    // is left at its default.
    const DuesPreview p = PreviewDuesFile(tdb.db(), path, "42", 3, {}, [&](qint64 done, qint64 of) {
        EXPECT_GE(done, lastDone);
        lastDone = done;
        total = of;
        return true;
    });
    ASSERT_TRUE(p.ok) << p.message.toStdString();
    // 13 rows: Nyukin 8, Renmei 1, Azukari 1, KaihiAzukari 3.
    EXPECT_EQ(total, 13);
    EXPECT_EQ(lastDone, 13);
    // Returning false at the first report makes the preview throw WorkCancelled instead of
    // returning a result.
    EXPECT_THROW(PreviewDuesFile(tdb.db(), path, "42", 3, {}, [](qint64, qint64) { return false; }), WorkCancelled);
    // Even after a stop, no database named xdues remains attached to the connection.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM pragma_database_list WHERE name = 'xdues'")), QStringLiteral("0"));
}

TEST_F(DuesImportTest, FilesThatAreNotTheBranchsWriteNothing)
{
    struct Case {
        const char *label;
        int sibu;
        bool withSibu;
        // Password the request carries. Every file here is made with "42".
        QString password;
        const char *message;
    } cases[] = {
        {"another branch", 5, true, "42", "選択した支部の会費ファイルではありません。"},
        {"no Sibu row", 3, false, "42", "選択した支部の会費ファイルではありません。"},
        {"wrong password", 3, true, "41", "支部のパスワードが確認できません。"},
    };
    // One snapshot for all three cases: none of them may change a table.
    const QString before = tables(tdb.db());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = makeFile(c.sibu, c.withSibu);
        DuesImportRequest rq = request(path);
        rq.password = c.password;
        const DuesImportResult r = ImportDues(tdb.db(), TempDb::key(), rq);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
        EXPECT_TRUE(r.backupPath.isEmpty());
        // The preview is run only for cases where the password is the file's. It must refuse with
        // the same message and no listings.
        if (c.password == QLatin1String("42")) {
            const DuesPreview p = PreviewDuesFile(tdb.db(), path, c.password, 3);
            EXPECT_FALSE(p.ok);
            EXPECT_EQ(p.message, QString::fromUtf8(c.message));
            EXPECT_TRUE(p.listings.isEmpty());
        }
    }
    EXPECT_EQ(tables(tdb.db()), before);
    // BackUp stays empty, so the refusals happen before any backup is written.
    EXPECT_TRUE(QDir(QDir(tdb.dir()).filePath("BackUp")).entryList(QDir::Files).isEmpty());

    // Not a database, a missing table: the cause is named.
    const QString junk = QDir(ReceiveFolder(tdb.dir())).filePath("junk.mdb");
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    const QString noTable = makeFile(3, true, QStringLiteral("kr3b.mdb"));
    Database::open(noTable, "42")->exec("DROP TABLE Azukari");
    const QString otherKey = QDir(ReceiveFolder(tdb.dir())).filePath("kr3c.mdb");
    CreateExchangeFile(otherKey, QStringLiteral("99"));
    for (const QString &p : {junk, noTable, otherKey}) {
        const DuesImportResult r = ImportDues(tdb.db(), TempDb::key(), request(p));
        EXPECT_TRUE(r.message.startsWith(QStringLiteral("会費ファイルを開けません。\n"))) << r.message.toStdString();
        const DuesPreview pv = PreviewDuesFile(tdb.db(), p, "42", 3);
        EXPECT_TRUE(pv.message.startsWith(QStringLiteral("会費ファイルを開けません。\n")));
    }
    EXPECT_EQ(tables(tdb.db()), before);
}

// Whatever refuses a file or ends the import before its commit leaves the
// connection as it found it: no file attached, no transaction, the work
// tables and the page cache as they were. The branch's good file is then
// previewed and imported as if the refused one had never been chosen.
TEST_F(DuesImportTest, ARefusalOrAFailureLeavesTheConnectionForTheGoodFile)
{
    const QString good = makeFile();
    // Makes a branch 3 file under the given name and runs sql on it, so one part of its structure
    // differs from a good file.
    auto changed = [&](const char *name, const QString &sql) {
        const QString p = makeFile(3, true, QString::fromLatin1(name));
        Database::open(p, "42")->execScript(sql);
        return p;
    };
    const QString junk = QDir(ReceiveFolder(tdb.dir())).filePath("junk.mdb");
    {
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    const QString otherKey = QDir(ReceiveFolder(tdb.dir())).filePath("key.mdb");
    CreateExchangeFile(otherKey, QStringLiteral("99"));
    // The progress hook throws a DbError when the Renmei step's text is reported, failing the
    // import midway among the rows.
    DuesImportHooks failing;
    failing.progress = [](const QString &text) {
        if (text == QStringLiteral("連盟会費データ取り込み中"))
            throw DbError(dberr::General, QStringLiteral("injected"));
    };
    // The steps hook answers false at the Renmei step, which stops the import there.
    DuesImportHooks stopped;
    stopped.steps = [](const QString &step, qint64, qint64) { return step != QStringLiteral("連盟会費データ取り込み中"); };
    // The committing hook throws a disk error just before the commit, the last point where the
    // import can still fail.
    DuesImportHooks failingCommit;
    failingCommit.committing = [] { throw DbError(dberr::DiskIo, QStringLiteral("injected")); };
    // The "a missing column" case first drops the index Renmei_Member, since SQLite won't drop a
    // column an index uses.
    const struct {
        const char *label;
        QString path;
        DuesImportHooks hooks;   // none: the file itself is refused, by the preview too
    } cases[] = {
        {"not a database", junk, {}},
        {"another password", otherKey, {}},
        {"a missing table", changed("table.mdb", "DROP TABLE Azukari;"), {}},
        {"a missing column", changed("column.mdb", "DROP INDEX Renmei_Member; ALTER TABLE Renmei DROP COLUMN HHizuke;"), {}},
        {"another branch", makeFile(5, true, QStringLiteral("branch.mdb")), {}},
        {"a failure among the rows", good, failing},
        {"a stop among the rows", good, stopped},
        {"a failure at the commit", good, failingCommit},
    };
    // Connection state taken once before the loop. Every refusal or failure, and every good import
    // afterwards, must leave it equal.
    const QString state = kr::test::ConnectionState(tdb.db());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const QString before = tables(tdb.db());
        // Only cases without hooks refuse the file itself, so only those are also previewed and
        // expected to fail.
        if (!c.hooks.progress && !c.hooks.steps && !c.hooks.committing) {
            const DuesPreview p = PreviewDuesFile(tdb.db(), c.path, "42", 3);
            EXPECT_FALSE(p.ok);
            EXPECT_EQ(kr::test::ConnectionState(tdb.db()), state);
        }
        const DuesImportResult r = ImportDues(tdb.db(), TempDb::key(), request(c.path), c.hooks);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(tables(tdb.db()), before);
        EXPECT_EQ(kr::test::ConnectionState(tdb.db()), state);

        // After each refusal the good file must preview and import normally. Repeated imports of
        // it then find its rows held.
        const DuesPreview p = PreviewDuesFile(tdb.db(), good, "42", 3);
        EXPECT_TRUE(p.ok) << p.message.toStdString();
        const DuesImportResult next = ImportDues(tdb.db(), TempDb::key(), request(good));
        EXPECT_TRUE(next.ok) << next.message.toStdString();
        EXPECT_EQ(kr::test::ConnectionState(tdb.db()), state);
    }
    // Across all eight good imports only rows 11, 13 and 14 came in, once. The failed and stopped
    // runs on the good file added nothing.
    EXPECT_EQ(scalar("SELECT count(*) FROM Nyukin WHERE JusinBi = '2026-07-20'"), QStringLiteral("3"));
}

TEST_F(DuesImportTest, AFailureMidwayLeavesTheTablesAsTheBackupHoldsThem)
{
    const QString path = makeFile();
    const QString before = tables(tdb.db());
    DuesImportHooks h;
    QStringList lines;
    h.progress = [&](const QString &t) { lines << t; };
    // Throws right after the first KaihiAzukari row has been written, once the Nyukin rows are
    // already in.
    h.afterRow = [](const QString &table, int n) {
        if (table == QLatin1String("KaihiAzukari") && n == 1)
            throw DbError(dberr::General, QStringLiteral("injected"));
    };
    const DuesImportResult r = ImportDues(tdb.db(), TempDb::key(), request(path), h);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.message.contains(QStringLiteral("終了")));
    EXPECT_TRUE(r.message.contains(QStringLiteral("injected")));
    // The rows written before the failure are rolled back: the tables match the snapshot.
    EXPECT_EQ(tables(tdb.db()), before);
    // The backup was written before the rows and stays, holding the tables as they were.
    auto bk = Database::open(r.backupPath, TempDb::key());
    EXPECT_EQ(tables(*bk), before);
    EXPECT_FALSE(lines.contains(QStringLiteral("データ取り込み終了")));
    // Progress reports "done/total" per row. Nyukin has 8 rows, and its third report was made
    // before the KaihiAzukari failure.
    EXPECT_TRUE(lines.contains(QStringLiteral("会費データ取り込み中 3/8")));

    // No BackUp folder: a failure before anything is written.
    QDir(QDir(tdb.dir()).filePath("BackUp")).removeRecursively();
    const DuesImportResult nf = ImportDues(tdb.db(), TempDb::key(), request(path));
    EXPECT_FALSE(nf.ok);
    EXPECT_TRUE(nf.message.contains(QStringLiteral("BackUp")));
    EXPECT_EQ(tables(tdb.db()), before);
}

// The import tells how far it has come: the tables of the backup, then the
// rows of each table taken. Asked to stop anywhere before its commit it
// imports nothing and leaves no backup.
TEST_F(DuesImportTest, StepsAreReportedAndAStopBeforeTheCommitLeavesNothing)
{
    const QString path = makeFile();
    const QString before = tables(tdb.db());
    const struct {
        const char *label;
        // Each step is reported under its own text. The hook answers false on the first report of
        // the named step.
        QString stopAt;   // the step whose first report answers false; empty: never
    } cases[] = {
        {"stopped during the backup", QStringLiteral("バックアップ中")},
        {"stopped among the payments", QStringLiteral("会費データ取り込み中")},
        {"stopped at the last table", QStringLiteral("連盟会費預かり金データ取り込み中")},
        {"not stopped", QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        QStringList steps;
        qint64 lastBackupDone = -1, backupTotal = 0;
        bool committing = false;
        DuesImportHooks h;
        // Records each step name once, in the order first seen. During the backup it checks that
        // done never goes down and keeps the total.
        h.steps = [&](const QString &step, qint64 done, qint64 total) {
            if (!steps.contains(step))
                steps << step;
            if (step == QStringLiteral("バックアップ中")) {
                EXPECT_GE(done, lastBackupDone);
                lastBackupDone = done;
                backupTotal = total;
            }
            return step != c.stopAt;
        };
        h.committing = [&] { committing = true; };
        const DuesImportResult r = ImportDues(tdb.db(), TempDb::key(), request(path), h);
        const QStringList backups = QDir(QDir(tdb.dir()).filePath("BackUp")).entryList(QDir::Files);
        if (c.stopAt.isEmpty()) {
            ASSERT_TRUE(r.ok) << r.message.toStdString();
            EXPECT_FALSE(r.cancelled);
            EXPECT_TRUE(committing);
            // Backup first, then one step per imported table, in this order.
            EXPECT_EQ(steps, QStringList({QStringLiteral("バックアップ中"), QStringLiteral("会費データ取り込み中"),
                                          QStringLiteral("会費預かり金データ取り込み中"), QStringLiteral("連盟会費データ取り込み中"),
                                          QStringLiteral("連盟会費預かり金データ取り込み中")}));
            // The backup reports one unit per payment table.
            EXPECT_EQ(backupTotal, PaymentTables().size());
            EXPECT_NE(tables(tdb.db()), before);
            EXPECT_EQ(backups.size(), 1);
            continue;
        }
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.cancelled);
        EXPECT_FALSE(committing);
        EXPECT_EQ(r.message, QStringLiteral("会費データの取り込みを中止しました。何も取り込んでいません。"));
        EXPECT_TRUE(r.added.isEmpty());
        // A stop anywhere before the commit removes the backup too, even one stopped after the
        // backup step ended.
        EXPECT_TRUE(r.backupPath.isEmpty());
        EXPECT_TRUE(backups.isEmpty()) << backups.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(tables(tdb.db()), before);
        // A stop also leaves no open transaction on the connection.
        EXPECT_FALSE(tdb.db().inTransaction());
    }
}

#ifdef Q_OS_LINUX
// The import killed while it writes its backup, or failing there on a full
// disk: nothing under a backup's name, no journal, nothing imported. The
// killed one leaves its work file, which the next import removes; the full
// disk is said in Japanese, naming the backup (not KR.MDB); with room again
// the import's backup has its name and is all BackUp holds.
TEST_F(DuesImportTest, ACrashOrAFullDiskDuringTheBackupLeavesNothingUnderABackupsName)
{
    const QString path = makeFile();
    const QString before = tables(tdb.db());
    const QDir backupDir(QDir(tdb.dir()).filePath(QStringLiteral("BackUp")));
    // Any file ending in KR.MDB or KR_n.MDB counts as a backup's name.
    const QRegularExpression backupName(QStringLiteral("KR(_\\d+)?\\.MDB$"));
    // The six tables take more pages than this.
    const rlim_t limit = 8192;

    // The child writing past the file size limit receives SIGXFSZ, which ends it with that signal.
    EXPECT_EQ(test::RunUntilKilled([&] { ImportDues(tdb.db(), TempDb::key(), request(path)); }, limit), SIGXFSZ);
    // The killed backup left no file under a backup name and no journal, only one .part work file.
    // The backup is written under a work name and renamed only when complete.
    const QStringList killed = backupDir.entryList(QDir::Files | QDir::Hidden);
    EXPECT_TRUE(killed.filter(backupName).isEmpty()) << killed.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(killed.filter(QStringLiteral("journal")).isEmpty()) << killed.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(killed.filter(QStringLiteral(".part")).size(), 1) << killed.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(tables(tdb.db()), before);

    // The same limit is set in this process with SIGXFSZ ignored, so an over-limit write fails
    // with an error instead of ending the process.
    rlimit kept{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &kept), 0);
    rlimit small = kept;
    small.rlim_cur = limit;
    const auto keptSignal = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const DuesImportResult full = ImportDues(tdb.db(), TempDb::key(), request(path));
    // Limit and signal are restored straight after the call, before the test writes or checks
    // anything.
    setrlimit(RLIMIT_FSIZE, &kept);
    std::signal(SIGXFSZ, keptSignal);
    EXPECT_FALSE(full.ok);
    // The message names the backup's final path in native separators, not the work file it was
    // writing.
    EXPECT_EQ(full.message, QStringLiteral("会費データを取り込めませんでした (バックアップ)。\n"
                                           "ディスクの空き容量が足りないため、'%1' に書き込めませんでした。")
                                .arg(QDir::toNativeSeparators(backupDir.filePath(DuesImportBackupFileName(kAt)))));
    EXPECT_TRUE(full.backupPath.isEmpty());
    // BackUp is entirely empty: the failed import removed its own work file and the one the killed
    // child left.
    EXPECT_EQ(backupDir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    EXPECT_EQ(tables(tdb.db()), before);

    const DuesImportResult r = ImportDues(tdb.db(), TempDb::key(), request(path));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // With room again the backup gets the plain name from kAt, since nothing holds it.
    EXPECT_EQ(QFileInfo(r.backupPath).fileName(), DuesImportBackupFileName(kAt));
    EXPECT_EQ(backupDir.entryList(QDir::Files | QDir::Hidden), QStringList{DuesImportBackupFileName(kAt)});
    EXPECT_EQ(tables(*Database::open(r.backupPath, TempDb::key())), before);
}

// A read-only BackUp: said in Japanese, naming the backup; nothing imported.
TEST_F(DuesImportTest, AReadOnlyBackupFolderIsNamedInJapanese)
{
    const QString path = makeFile();
    const QString before = tables(tdb.db());
    const QDir backupDir(QDir(tdb.dir()).filePath(QStringLiteral("BackUp")));
    // Owner may read and enter BackUp but not write in it.
    ASSERT_TRUE(QFile::setPermissions(backupDir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const QByteArray said = test::RunObeyingPermissions([&] { return ImportDues(tdb.db(), TempDb::key(), request(path)).message.toUtf8(); });
    // Write permission is given back so the temporary folder can be removed afterwards.
    QFile::setPermissions(backupDir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(QString::fromUtf8(said), QStringLiteral("会費データを取り込めませんでした (バックアップ)。\n"
                                                      "読み取り専用のため、'%1' に書き込めませんでした。")
                                           .arg(QDir::toNativeSeparators(backupDir.filePath(DuesImportBackupFileName(kAt)))));
    EXPECT_TRUE(backupDir.entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(tables(tdb.db()), before);
}
#endif

TEST(DuesImportBackup, Names)
{
    // Fields are zero-padded: 2007-01-05 09:08:07 gives 20070105090807KR.MDB.
    EXPECT_EQ(DuesImportBackupFileName(QDateTime(QDate(2007, 1, 5), QTime(9, 8, 7))), QStringLiteral("20070105090807KR.MDB"));
    EXPECT_EQ(DuesImportBackupFileName(QDateTime(QDate(2007, 11, 15), QTime(10, 0, 0))), QStringLiteral("20071115100000KR.MDB"));
    EXPECT_EQ(DuesImportBackupFileName(QDateTime(QDate(2007, 1, 15), QTime(9, 8, 7))), QStringLiteral("20070115090807KR.MDB"));
    QTemporaryDir dir;
    // A name not yet in the folder comes back unchanged.
    EXPECT_EQ(QFileInfo(UnusedBackupPath(dir.path(), "20070105090807KR.MDB")).fileName(), QStringLiteral("20070105090807KR.MDB"));
    for (const char *n : {"20070105090807KR.MDB", "20070105090807KR_2.MDB"}) {
        QFile f(QDir(dir.path()).filePath(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // With the base name and _2 both taken, the next free one is _3.
    EXPECT_EQ(QFileInfo(UnusedBackupPath(dir.path(), "20070105090807KR.MDB")).fileName(), QStringLiteral("20070105090807KR_3.MDB"));
}

// The notice of the archive error unpacking throws; empty when it unpacked.
QString unpackError(const QString &archive, const QString &recv)
{
    // Only lzh::LzhError is caught. Any other exception escapes and fails the test.
    try {
        UnpackDuesArchive(archive, recv);
    } catch (const lzh::LzhError &e) {
        return e.text();
    }
    return QString();
}

TEST(DuesUnpack, ArchivesGoodAndBad)
{
    namespace craft = kr::test::craft;
    constexpr quint64 kMiB = 1024 * 1024;
    QTemporaryDir dir;
    const QString recv = QDir(dir.path()).filePath(QStringLiteral("受信"));
    // An archive kept outside 受信, in folders whose names contain "lzh". The .mdb must still be
    // unpacked into 受信.
    const QString outside = QDir(dir.path()).filePath(QStringLiteral("lzh_mail/lzh"));
    QDir().mkpath(recv);
    QDir().mkpath(outside);
    // 6000 bytes: "SQLite data " is 12 bytes, repeated 500 times.
    const QByteArray data = QByteArray("SQLite data ").repeated(500);
    const QDateTime t(QDate(2026, 7, 1), QTime(10, 0));
    auto put = [](const QString &path, const QByteArray &b) {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(b);
    };
    auto member = [&](const QByteArray &name, const QByteArray &folder = {}) {
        craft::Member m;
        m.name = name;
        m.folder = folder;
        m.data = data;
        return m;
    };
    const QByteArray good = lzh::BuildArchive(data, QStringLiteral("kr3.mdb"), t);
    // A name changed after the header's CRC was worked out.
    QByteArray patched = lzh::BuildArchive(data, QStringLiteral("xxxkr3.mdb"), t);
    patched.replace(QByteArray("xxxkr3.mdb"), QByteArray("../kr3.mdb"));
    QByteArray crc = good;
    // Flips a byte near the end of the member's data, ahead of the end mark, so unpacking gives
    // bytes whose CRC fails.
    crc[crc.size() - 10] = char(crc[crc.size() - 10] ^ 0x55);
    // good without its last byte, the end mark, followed by a second archive: one archive with two
    // .mdb members.
    QByteArray two = good.left(good.size() - 1) + lzh::BuildArchive(data, QStringLiteral("kr4.mdb"), t);
    // The level-2 header: its size first, the packed size at byte 7.
    const int goodHeader = uint8_t(good[0]) | uint8_t(good[1]) << 8;
    const quint32 goodPacked = uint8_t(good[7]) | uint8_t(good[8]) << 8 | uint8_t(good[9]) << 16 | quint32(uint8_t(good[10])) << 24;
    craft::Member longer = member("kr3.mdb");
    // Declares 100000 bytes stored where 6000 follow. The refusal counts 6001 left: the data plus
    // the end mark.
    longer.packedLength = 100000;
    // A few kilobytes holding 3 GiB: half in the .mdb, half beside it.
    const QByteArray bomb = craft::Archive({craft::Spaces("kr3.mdb", 1536 * kMiB, false), craft::Spaces("other.dat", 1536 * kMiB, false)});
    // %1 is the sum of every member's declared unpacked size, not only the .mdb's. For the bomb it
    // is 3072 MiB.
    const QString over = u("書庫を展開すると %1 バイトになり、上限の 1073741824 バイトを超えます。");
    // In "another member is skipped unread" the readme carries CRC 0, so it would fail if it were
    // read. Its 512 MiB plus the .mdb stay under the limit. A member that isn't unpacked is still
    // refused for ".." in its folder. The folder field's 0xff bytes show as '/' in the message.
    struct Case {
        const char *label;
        QString archive;
        QByteArray bytes;
        QString refusal;   // empty: unpacked
    } cases[] = {
        {"in 受信", QDir(recv).filePath("kr3.lzh"), good, {}},
        {"outside, lzh in the folder names", QDir(outside).filePath("kr3.lzh"), good, {}},
        {"another member is skipped unread", QDir(recv).filePath("kr3.lzh"),
         craft::Archive({craft::Spaces("readme.txt", 512 * kMiB, false), member("kr3.mdb")}), {}},
        {"a folder in the name", QDir(recv).filePath("kr3.lzh"), craft::Archive({member("ab/kr3.mdb")}),
         u("フォルダ付きの名前は受け付けません: ab/kr3.mdb")},
        {"..", QDir(recv).filePath("kr3.lzh"), craft::Archive({member("../kr3.mdb")}), u("フォルダ付きの名前は受け付けません: ../kr3.mdb")},
        {"a header changed after its CRC", QDir(recv).filePath("kr3.lzh"), patched, u("書庫の見出しが壊れています。")},
        {".. as the folder", QDir(recv).filePath("kr3.lzh"), craft::Archive({member("kr3.mdb", "..\xff")}),
         u("フォルダ付きの名前は受け付けません: ../kr3.mdb")},
        {".. on a member that is not unpacked", QDir(recv).filePath("kr3.lzh"),
         craft::Archive({member("kr3.mdb"), member("readme.txt", "..\xff..\xff")}),
         u("フォルダ付きの名前は受け付けません: ../../readme.txt")},
        {"an absolute name", QDir(recv).filePath("kr3.lzh"), craft::Archive({member("/kr3.mdb")}),
         u("フォルダ付きの名前は受け付けません: /kr3.mdb")},
        {"truncated", QDir(recv).filePath("kr3.lzh"), good.left(good.size() / 2),
         u("kr3.mdb の大きさ (%1 バイト) が書庫の残り (%2 バイト) を超えています。書庫が壊れているか途中で切れています。")
             .arg(goodPacked)
             .arg(good.size() / 2 - goodHeader)},
        {"a declared size beyond the archive", QDir(recv).filePath("kr3.lzh"), craft::Archive({longer}),
         u("kr3.mdb の大きさ (100000 バイト) が書庫の残り (6001 バイト) を超えています。書庫が壊れているか途中で切れています。")},
        {"crc", QDir(recv).filePath("kr3.lzh"), crc, u("kr3.mdb のCRCが合いません。")},
        {"two .mdb members", QDir(recv).filePath("kr3.lzh"), two, u("書庫に .mdb ファイルが 2 個あります (1 個のはずです)。")},
        {"3 GiB from a few kilobytes", QDir(recv).filePath("kr3.lzh"), bomb, over.arg(3072 * kMiB)},
        {"an .mdb over the limit alone", QDir(recv).filePath("kr3.lzh"),
         craft::Archive({craft::Spaces("kr3.mdb", 1025 * kMiB, false)}), over.arg(1025 * kMiB)},
    };
    // The bomb must stay small while declaring 3 GiB, so the refusal can't come from reading
    // gigabytes.
    ASSERT_LT(bomb.size(), 15000);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const QString target = QDir(recv).filePath("kr3.mdb");
        // An earlier copy is in place before each case: a refusal must leave it, and a good
        // archive replaces it.
        put(target, "earlier copy");
        put(c.archive, c.bytes);
        const QStringList besideBefore = QFileInfo(c.archive).dir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        const QString refusal = unpackError(c.archive, recv);
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(refusal, QString());
            EXPECT_EQ(fileBytes(target), data);
        } else {
            EXPECT_EQ(refusal, c.refusal);
            EXPECT_EQ(fileBytes(target), QByteArray("earlier copy"));
        }
        // For an archive outside 受信, its own folder gains nothing, not even a work file.
        if (!c.archive.startsWith(recv))
            EXPECT_EQ(QFileInfo(c.archive).dir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot), besideBefore);
        // 受信 holds just kr3.mdb, plus kr3.lzh when the archive lives there. An empty filter keeps
        // both names, and "mdb" keeps only kr3.mdb.
        EXPECT_EQ(QDir(recv).entryList(QDir::Files), (QStringList{"kr3.lzh", "kr3.mdb"}).filter(
            c.archive.startsWith(recv) ? QString() : QStringLiteral("mdb")));
        // Nothing is written beside 受信, so no name with ".." or '/' escaped the folder.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  (QStringList{"lzh_mail", u("受信")}));
        QFile::remove(c.archive);
    }
}

// The .mdb is unpacked beside its place under a work name and takes its
// name, replacing the earlier copy, only when placed; not placed or stopped
// midway, it leaves 受信 as it was. The bytes are reported as they are
// written. A work file that an unpacking killed left goes; one another
// unpacking still holds stays.
TEST(DuesUnpack, TheFileTakesItsNameOnlyWhenPlaced)
{
    QTemporaryDir dir;
    const QString recv = QDir(dir.path()).filePath(QStringLiteral("受信"));
    QDir().mkpath(recv);
    // 600000 bytes, large enough for several progress reports.
    const QByteArray data = QByteArray("SQLite data ").repeated(50000);
    const QString archive = QDir(recv).filePath(QStringLiteral("kr3.lzh"));
    const QString target = QDir(recv).filePath(QStringLiteral("kr3.mdb"));
    auto put = [](const QString &path, const QByteArray &b, const QDateTime &written = {}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b);
        f.flush();
        if (written.isValid())
            ASSERT_TRUE(f.setFileTime(written, QFileDevice::FileModificationTime));
    };
    put(archive, lzh::BuildArchive(data, QStringLiteral("kr3.mdb"), QDateTime::currentDateTime()));
    put(target, "earlier copy");
    // Two work files with no hold, one two days old and one just written, and one held by goingOn.
    // Both unheld files go whatever their age, and the held one stays.
    put(QDir(recv).filePath(QStringLiteral("kr3.mdb.0badc0de.part")), "killed", QDateTime::currentDateTime().addDays(-2));
    put(QDir(recv).filePath(QStringLiteral("kr3.mdb.0badf00d.part")), "killed just now");
    put(QDir(recv).filePath(QStringLiteral("kr3.mdb.12345678.part")), "going on");
    const WorkFileHold goingOn(QDir(recv).filePath(QStringLiteral("kr3.mdb.12345678.part")));
    const QStringList kept = {"kr3.lzh", "kr3.mdb", "kr3.mdb.12345678.part"};
    {
        QList<qint64> done;
        qint64 total = 0;
        // The unpacking is complete when the constructor returns. The data sits under a work name
        // beside the target while the earlier copy keeps the target name.
        UnpackedDuesFile unpacked(archive, recv, [&](qint64 d, qint64 t) {
            done << d;
            total = t;
            return true;
        });
        EXPECT_EQ(unpacked.target(), target);
        EXPECT_NE(unpacked.path(), target);
        EXPECT_EQ(fileBytes(unpacked.path()), data);
        EXPECT_EQ(fileBytes(target), QByteArray("earlier copy"));
        EXPECT_EQ(total, data.size());
        EXPECT_GT(done.size(), 2);
        // Reports start at 0 and end at the member's size, with at least one report between.
        EXPECT_EQ(done.value(0), 0);
        EXPECT_EQ(done.last(), data.size());
    }
    EXPECT_EQ(QDir(recv).entryList(QDir::Files | QDir::Hidden), kept);
    EXPECT_EQ(fileBytes(target), QByteArray("earlier copy"));

    // Answers true only to the first report (0 bytes), so the unpacking stops after it began
    // writing and leaves nothing.
    EXPECT_THROW(UnpackedDuesFile(archive, recv, [](qint64 d, qint64) { return d == 0; }), WorkCancelled);
    EXPECT_EQ(QDir(recv).entryList(QDir::Files | QDir::Hidden), kept);
    EXPECT_EQ(fileBytes(target), QByteArray("earlier copy"));

    {
        UnpackedDuesFile unpacked(archive, recv);
        // place() renames the work file to the target, replacing the earlier copy. The file then
        // stays when the object is destroyed.
        EXPECT_EQ(unpacked.place(), target);
        EXPECT_EQ(unpacked.path(), target);
    }
    EXPECT_EQ(QDir(recv).entryList(QDir::Files | QDir::Hidden), kept);
    EXPECT_EQ(fileBytes(target), data);
}

#ifdef Q_OS_LINUX
// An import killed while it unpacks leaves its partial file; the next
// unpacking removes it, and nothing else of 受信: not the file another
// workstation's import is still unpacking (removed once that one is killed
// too, by the next start), nor files of other names.
TEST(DuesUnpack, WhatAKilledUnpackingLeftGoesWithTheNextOne)
{
    QTemporaryDir dir;
    const QString recv = QDir(dir.path()).filePath(QStringLiteral("受信"));
    QDir().mkpath(recv);
    const QString archive = QDir(recv).filePath(QStringLiteral("kr3.lzh"));
    const QByteArray data = QByteArray("SQLite data ").repeated(200000);
    const auto put = [&](const char *name, const QByteArray &bytes) {
        QFile f(QDir(recv).filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    put("kr3.lzh", lzh::BuildArchive(data, QStringLiteral("kr3.mdb"), QDateTime::currentDateTime()));
    // The first name is the archive, written above. The rest resemble work files but are the
    // office's. The test shows that even memo.txt.0badc0de.part stays, while a .mdb work file
    // without a hold goes.
    const QStringList others = {"kr3.lzh", "kr3.mdb.part", "memo.txt.0badc0de.part", "notes.part", "受信メモ.txt"};
    for (const QString &name : others.mid(1))
        put(name.toUtf8().constData(), "the office's");
    const auto files = [&] { return QDir(recv).entryList(QDir::Files | QDir::Hidden); };

    // Killed halfway through the member.
    EXPECT_EQ(test::RunUntilKilled([&] {
                  // Raises SIGKILL once more than half of the member is written, so the partial
                  // work file stays.
                  UnpackedDuesFile unpacked(archive, recv, [](qint64 done, qint64 total) {
                      if (done > total / 2)
                          test::RaiseKill();
                      return true;
                  });
              }),
              SIGKILL);
    // Work name: the member's name, eight lowercase hex digits, then .part.
    const QStringList partial = files().filter(QRegularExpression(QStringLiteral("^kr3\\.mdb\\.[0-9a-f]{8}\\.part$")));
    ASSERT_EQ(partial.size(), 1) << files().join(u' ').toStdString();
    EXPECT_GT(QFileInfo(QDir(recv).filePath(partial[0])).size(), 0);

    // Another workstation's import, still at work on its file.
    const QString atWork = QDir(recv).filePath(QStringLiteral("kr4.mdb.89abcdef.part"));
    put("kr4.mdb.89abcdef.part", "being unpacked");
    // A child process holds the work file of another import. The hold is created with new and
    // never freed, so it lasts until the child dies.
    test::ChildAtWork other([&] { new WorkFileHold(atWork); });
    ASSERT_TRUE(other.started());

    {
        // This unpacking removes the killed one's partial file, leaves the held kr4 file and the
        // other names, and places kr3.mdb.
        UnpackedDuesFile next(archive, recv);
        EXPECT_EQ(next.place(), QDir(recv).filePath(QStringLiteral("kr3.mdb")));
    }
    QStringList expected = others + QStringList{"kr3.mdb", "kr4.mdb.89abcdef.part"};
    expected.sort();
    EXPECT_EQ(files(), expected);
    EXPECT_EQ(fileBytes(QDir(recv).filePath(QStringLiteral("kr3.mdb"))), data);

    other.kill();
    // With the child dead its hold is gone, and the abandoned-file sweep removes exactly that one
    // file.
    EXPECT_EQ(RemoveAbandonedUnpacking(recv), 1);
    expected.removeOne(QStringLiteral("kr4.mdb.89abcdef.part"));
    EXPECT_EQ(files(), expected);
}

// The disk fills up while the .mdb is written: the cause is named, and
// neither the temporary file nor a part of the .mdb stays in 受信.
TEST(DuesUnpack, AFullDiskLeavesNothingBehind)
{
    namespace craft = kr::test::craft;
    QTemporaryDir dir;
    const QString recv = QDir(dir.path()).filePath(QStringLiteral("受信"));
    QDir().mkpath(recv);
    const QString archive = QDir(recv).filePath(QStringLiteral("kr3.lzh"));
    {
        QFile f(archive);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 8 MiB of spaces with a real CRC, so the only failure left is the write.
        f.write(craft::Archive({craft::Spaces("kr3.mdb", 8 * 1024 * 1024)}));
    }
    // A limit on the size of the files this process writes makes the writes
    // past 1 MiB fail as they do on a full disk.
    rlimit kept{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &kept), 0);
    rlimit small = kept;
    // Writes past 1 MiB fail. With SIGXFSZ ignored they return an error instead of ending the
    // process.
    small.rlim_cur = 1024 * 1024;
    const auto keptSignal = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const QString refusal = unpackError(archive, recv);
    setrlimit(RLIMIT_FSIZE, &kept);
    std::signal(SIGXFSZ, keptSignal);
    // The message names the target, kr3.mdb, not the work file being written.
    EXPECT_EQ(refusal, u("ディスクの空き容量が足りないため、'kr3.mdb' に書き込めませんでした。"));
    // Only the archive is left in 受信: the work file is gone and no part of kr3.mdb was placed.
    EXPECT_EQ(QDir(recv).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"kr3.lzh"});
    // With room again the same archive unpacks.
    EXPECT_EQ(unpackError(archive, recv), QString());
    EXPECT_EQ(QFileInfo(QDir(recv).filePath("kr3.mdb")).size(), 8 * 1024 * 1024);
}
#endif

} // namespace
