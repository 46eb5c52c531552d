// The generated association must obey the rules the screens rely on, and can
// be used for everything the office does with it, the branch exchange
// included: its branch passwords are whole numbers as the exchange reads
// them, and a postal directory loads as in a new working folder.

#include "association.h"
#include "support/test_association.h"
#include "support/testdb.h"

#include "exchange/queries/branch_exchange.h"
#include "exchange/queries/dues_import.h"
#include "shared/db/workfolder.h"
#include "shared/text/sjis.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

using namespace kr;
using namespace kr::bench;
using namespace kr::exchange;

namespace {

// The reference date handed to the generator; the calendar test below checks that no payment row
// is dated after it.
const QDate kToday(2026, 12, 12);

// Every association in this file starts from these options: 200 members (the count FolderIsSound
// checks), the 2 years whose two rate rows it lists, and seed 7 unless a test passes another.
// Tests that need less cut members and years on the returned options before generating.
AssociationOptions smallOptions(const QString &folder, uint64_t seed = 7)
{
    return test::TestAssociationOptions(folder, 200, 2, seed, kToday);
}

// Each test reaches a generated folder through this: the working file KR.MDB opened with the key
// derived from the folder's own path, so a folder opened with another path's key would not match.
std::unique_ptr<Database> openFolder(const QString &folder)
{
    return OpenWorkDatabase(QDir(folder).filePath(QStringLiteral("KR.MDB")), DatabaseKey(folder));
}

// A text of the rows a query returns, to compare two generated files.
QString dump(Database &db, const QString &sql)
{
    // Rows are appended in the order the statement returns them, so queries compared as text carry
    // their own ORDER BY.
    QString out;
    Statement st(db, sql);
    while (st.next()) {
        // Every value is followed by a bar, the last one too, so two one-column rows 2025 and 2026
        // read "2025|\n2026|\n", as the Nendo check expects.
        for (int i = 0; i < st.columnCount(); ++i)
            out += st.value(i).toString() + QLatin1Char('|');
        out += QLatin1Char('\n');
    }
    return out;
}

// First column of the first row as a 64-bit integer; used for COUNT, max and single-code lookups
// alike.
int64_t count(Database &db, const QString &sql, const Params &params = {})
{
    return db.scalar(sql, params).toInt64();
}

// One association is generated for the whole suite and shared by its tests, which only query it;
// each test opens its own connection in SetUp.
class GeneratedAssociation : public ::testing::Test {
protected:
    // Generation runs once before the first test; the temporary folder must outlive every test, so
    // it and the report are held by static pointers and freed in TearDownTestSuite.
    static void SetUpTestSuite()
    {
        dir_ = new QTemporaryDir;
        report_ = new AssociationReport(GenerateAssociation(smallOptions(dir_->path())));
    }
    static void TearDownTestSuite()
    {
        delete report_;
        delete dir_;
    }
    // A fresh connection per test; the unique_ptr closes it when the test object goes, before
    // TearDownTestSuite removes the folder.
    void SetUp() override { db_ = openFolder(dir_->path()); }

    static QTemporaryDir *dir_;
    static AssociationReport *report_;
    std::unique_ptr<Database> db_;
};

// Null until SetUpTestSuite fills them.
QTemporaryDir *GeneratedAssociation::dir_ = nullptr;
AssociationReport *GeneratedAssociation::report_ = nullptr;

TEST_F(GeneratedAssociation, FolderIsSoundAndCountsAreReported)
{
    EXPECT_EQ(report_->integrity, QStringLiteral("ok"));
    for (const QString &name : WorkFolderNames())
        EXPECT_TRUE(QDir(dir_->path()).exists(name)) << name.toStdString();
    // The report must give one count per generated table, and each count must equal the rows
    // actually in the file.
    ASSERT_EQ(report_->counts.size(), GeneratedTables().size());
    for (const auto &[table, n] : report_->counts)
        EXPECT_EQ(n, count(*db_, QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table))) << table.toStdString();
    EXPECT_EQ(count(*db_, QStringLiteral("SELECT COUNT(*) FROM Kaiin")), 200);
    // One rate row for each of the two generated years.
    EXPECT_EQ(dump(*db_, QStringLiteral("SELECT Nendo FROM Kaihi ORDER BY Nendo")), QStringLiteral("2025|\n2026|\n"));
    // Members with assistants, posts, sections, histories, moves, exemptions
    // and the federation are all there.
    for (const char *sql : {"SELECT COUNT(*) FROM Hojo", "SELECT COUNT(*) FROM YakuinData", "SELECT COUNT(*) FROM BukaiData",
                            "SELECT COUNT(*) FROM KaiinHaigyouData", "SELECT COUNT(*) FROM KaiinKaihi WHERE OldSibuCode>0",
                            "SELECT COUNT(*) FROM KaiinKaihi WHERE EinenFlag=1", "SELECT COUNT(*) FROM KaiinKaihi WHERE Renmei=1",
                            "SELECT COUNT(*) FROM NyukinData WHERE \"4\"=-1 OR \"3\"=-1"})
        EXPECT_GT(count(*db_, QString::fromLatin1(sql)), 0) << sql;
}

TEST_F(GeneratedAssociation, EveryCalendarRowHasItsRosterRegistration)
{
    // For both calendar tables the NOT EXISTS query counts rows with no registration of the same
    // member and branch; any such orphan fails the test.
    for (const char *table : {"NyukinData", "RenmeiData"})
        EXPECT_EQ(count(*db_, QStringLiteral("SELECT COUNT(*) FROM %1 c WHERE NOT EXISTS (SELECT 1 FROM KaiinKaihi k "
                                             "WHERE k.KaiinNo=c.KaiinNo AND k.SibuCode=c.SibuCode)")
                                  .arg(QLatin1String(table))),
                  0)
            << table;
    // Exempt registrations owe no association dues; federation rows belong to federation members.
    EXPECT_EQ(count(*db_, QStringLiteral("SELECT COUNT(*) FROM NyukinData c JOIN KaiinKaihi k ON k.KaiinNo=c.KaiinNo "
                                         "AND k.SibuCode=c.SibuCode WHERE k.EinenFlag=1")),
              0);
    EXPECT_EQ(count(*db_, QStringLiteral("SELECT COUNT(*) FROM RenmeiData c JOIN KaiinKaihi k ON k.KaiinNo=c.KaiinNo "
                                         "AND k.SibuCode=c.SibuCode WHERE k.Renmei<>1")),
              0);
}

// Cells inside the membership window are due or paid, outside it 0; a paid
// cell has its payment row and a payment row its paid cell, at the year's rate.
TEST_F(GeneratedAssociation, CalendarsFollowTheWindowAndThePayments)
{
    // Calendar columns are named by month in fiscal order from April, so months 1 to 3 fall in the
    // calendar year after the row's Nendo.
    static const char *const months[12] = {"4", "5", "6", "7", "8", "9", "10", "11", "12", "1", "2", "3"};
    // Each triple names a calendar table, the payment table its paid cells must match, and the
    // Kaihi column holding that kind's yearly rate.
    for (const auto &[calendar, payments, rate] : {std::tuple{"NyukinData", "Nyukin", "Kaihi"},
                                                   std::tuple{"RenmeiData", "Renmei", "Renmei"}}) {
        int64_t paidCells = 0;
        // Each calendar row comes with its registration's membership window and the rate of its
        // year; a row whose year has no Kaihi row drops out of the inner join.
        Statement st(*db_, QStringLiteral("SELECT c.*, k.NyukaiBi AS WinFrom, k.TaikaiBi AS WinTo, r.%2 AS Rate "
                                          "FROM %1 c JOIN KaiinKaihi k ON k.KaiinNo=c.KaiinNo AND k.SibuCode=c.SibuCode "
                                          "JOIN Kaihi r ON r.Nendo=c.Nendo")
                               .arg(QLatin1String(calendar), QLatin1String(rate)));
        while (st.next()) {
            const int nendo = st.value(QStringLiteral("Nendo")).toInt();
            const QDate from = st.value(QStringLiteral("WinFrom")).toDate();
            const QDate to = st.value(QStringLiteral("WinTo")).toDate();
            // Year and month are packed as year*100+month so windows compare as plain integers; a
            // missing join or leave date opens that side with a sentinel below or above any real
            // month.
            const int fromYm = from.isValid() ? from.year() * 100 + from.month() : 190001;
            const int toYm = to.isValid() ? to.year() * 100 + to.month() : 999912;
            for (int k = 0; k < 12; ++k) {
                const int month = QString::fromLatin1(months[k]).toInt();
                // April to December belong to the Nendo's own calendar year, January to March to
                // the next: for year N, month 4 packs to N*100+4 and month 2 to (N+1)*100+2.
                const int ym = (month >= 4 ? nendo : nendo + 1) * 100 + month;
                const Value cell = st.value(QString::fromLatin1(months[k]));
                const QString where = QStringLiteral("%1 %2 %3/%4").arg(QLatin1String(calendar)).arg(st.value(0).toInt()).arg(nendo).arg(month);
                ASSERT_FALSE(cell.isNull()) << where.toStdString();
                // Outside the window a cell must be 0; inside it only 1 (paid) or -1 (due) is
                // allowed.
                if (ym < fromYm || ym > toYm) {
                    EXPECT_EQ(cell.toInt(), 0) << where.toStdString();
                    continue;
                }
                ASSERT_TRUE(cell.toInt() == 1 || cell.toInt() == -1) << where.toStdString();
                // Payment rows are keyed by NenGetu built from the fiscal year, nendo*100+month,
                // not by the calendar month packed above, so for January to March the two numbers
                // differ by one year.
                Recordset pay(*db_, QStringLiteral("SELECT Hizuke, Gaku FROM %1 WHERE KaiinNo=? AND SibuCode=? AND NenGetu=?")
                                        .arg(QLatin1String(payments)),
                              {st.value(QStringLiteral("KaiinNo")), st.value(QStringLiteral("SibuCode")), Value(nendo * 100 + month)});
                // A paid cell needs exactly one payment row, dated no later than the reference
                // date and of the year's rate; a due cell needs none.
                if (cell.toInt() == 1) {
                    ++paidCells;
                    ASSERT_EQ(pay.recordCount(), 1) << where.toStdString();
                    EXPECT_LE(pay[QStringLiteral("Hizuke")].toDate(), kToday) << where.toStdString();
                    EXPECT_EQ(pay[QStringLiteral("Gaku")].toCurrency(), st.value(QStringLiteral("Rate")).toCurrency());
                } else {
                    EXPECT_EQ(pay.recordCount(), 0) << where.toStdString();
                }
            }
        }
        EXPECT_GT(paidCells, 0);
        // With exactly one payment per paid cell shown above, equal totals leave no payment row
        // without its paid cell.
        EXPECT_EQ(count(*db_, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(payments))), paidCells) << payments;
        // Months may be paid ahead, but no payment lies after the reference date.
        EXPECT_EQ(count(*db_, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Hizuke > ?").arg(QLatin1String(payments)),
                  {Value(kToday)}),
                  0);
    }
}

TEST_F(GeneratedAssociation, NoNumberOrCodeRepeats)
{
    const char *const unique[][2] = {
        {"Kaiin", "KaiinNo"}, {"Kaiin", "KanriNo"}, {"Sibu", "Code"}, {"Sibu", "Namae"}, {"Chiku", "Code"},
        {"Chiku", "yubin"}, {"Zip", "Yubin"}, {"Hojo", "Code"}, {"Nyukin", "Code"}, {"Renmei", "Code"},
        {"Yakuin", "Code"}, {"Bukai", "Code"}, {"Sikaku", "Code"}, {"EtcSikaku", "Code"}, {"Kaihi", "Nendo"},
    };
    // COUNT(*) minus COUNT(DISTINCT column) is the number of repeats; COUNT(DISTINCT) leaves NULLs
    // out while COUNT(*) keeps them, so a NULL in one of these columns shows as a repeat too.
    for (const auto &[table, column] : unique)
        EXPECT_EQ(count(*db_, QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT \"%2\") FROM %1").arg(QLatin1String(table), QLatin1String(column))),
                  0)
            << table << "." << column;
    // Calendar rows are keyed by member, year and branch; the subquery yields one row per key used
    // more than once.
    EXPECT_EQ(count(*db_, QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM %1 GROUP BY KaiinNo, Nendo, SibuCode HAVING COUNT(*)>1)")
                              .arg(QStringLiteral("NyukinData"))),
              0);
}

// Branch and district lists join the office postal code to the districts;
// the postal lookup finds every district's code.
TEST_F(GeneratedAssociation, AddressesMatchDistrictsAndPostalDirectory)
{
    // Each member's office postal code must belong to a district of the member's own branch.
    EXPECT_EQ(count(*db_, QStringLiteral("SELECT COUNT(*) FROM Kaiin m WHERE NOT EXISTS (SELECT 1 FROM Chiku c "
                                         "WHERE c.yubin=m.oYubin AND c.SibuCode=m.SibuCode)")),
              0);
    // District codes carry a hyphen and directory codes none, so the hyphen is stripped before
    // matching; ward and town must match as well.
    EXPECT_EQ(count(*db_, QStringLiteral("SELECT COUNT(*) FROM Chiku c WHERE NOT EXISTS (SELECT 1 FROM Zip z "
                                         "WHERE z.Yubin=replace(c.yubin,'-','') AND z.KuSiGun=c.KuSiGun AND z.Machi=c.Machi)")),
              0);
    // Roster codes are written with a hyphen after three digits, directory codes as seven bare
    // digits.
    EXPECT_EQ(count(*db_, QStringLiteral("SELECT COUNT(*) FROM Kaiin WHERE yubin NOT GLOB '[0-9][0-9][0-9]-[0-9][0-9][0-9][0-9]'")), 0);
    EXPECT_EQ(count(*db_, QStringLiteral("SELECT COUNT(*) FROM Zip WHERE Yubin NOT GLOB '[0-9][0-9][0-9][0-9][0-9][0-9][0-9]'")), 0);
}

TEST_F(GeneratedAssociation, ReadingsAreHalfWidthKatakana)
{
    Statement st(*db_, QStringLiteral("SELECT Kana FROM Kaiin UNION ALL SELECT Kana FROM Hojo"));
    int rows = 0;
    while (st.next()) {
        ++rows;
        const QString kana = st.value(0).toString();
        EXPECT_FALSE(kana.trimmed().isEmpty());
        // Only the ASCII space and the half-width katakana block U+FF61 to U+FF9F pass, which
        // takes in the half-width voicing marks and punctuation.
        for (const QChar c : kana)
            EXPECT_TRUE(c == QLatin1Char(' ') || (c.unicode() >= 0xFF61 && c.unicode() <= 0xFF9F)) << kana.toStdString();
    }
    // More than the 200 members means readings from Hojo were checked too, through the UNION ALL.
    EXPECT_GT(rows, 200);
}

// A move closes the old registration at the change date, the new one starts
// a month later and names the old branch; the member card shows the new branch.
TEST_F(GeneratedAssociation, BranchMovesFollowTheRosterRules)
{
    // Joins each moved registration n to the one it left (o, by member and old branch) and to the
    // member card m; by index, 1 is the new branch, 2 the old, 3 the change date, 4 the new join
    // date, 5 the old leave date, 6 the card's branch.
    Statement st(*db_, QStringLiteral("SELECT n.KaiinNo, n.SibuCode, n.OldSibuCode, n.Hizuke, n.NyukaiBi, o.TaikaiBi, m.SibuCode "
                                      "FROM KaiinKaihi n JOIN KaiinKaihi o ON o.KaiinNo=n.KaiinNo AND o.SibuCode=n.OldSibuCode "
                                      "JOIN Kaiin m ON m.KaiinNo=n.KaiinNo WHERE n.OldSibuCode>0"));
    int moves = 0;
    while (st.next()) {
        ++moves;
        EXPECT_NE(st.value(1).toInt(), st.value(2).toInt());
        EXPECT_EQ(st.value(5).toDate(), st.value(3).toDate());
        EXPECT_EQ(st.value(4).toDate(), st.value(3).toDate().addMonths(1));
        EXPECT_EQ(st.value(6).toInt(), st.value(1).toInt());
    }
    EXPECT_GT(moves, 0);
    // A moved registration whose old one is missing drops out of the join, so equal counts show
    // every move found its old registration.
    EXPECT_EQ(moves, count(*db_, QStringLiteral("SELECT COUNT(*) FROM KaiinKaihi WHERE OldSibuCode>0")));
}

TEST(GenerateAssociation, SameSeedSameDataOtherSeedOtherData)
{
    QTemporaryDir a, b, c;
    // Folders a and b get the same options, c differs only in seed; 40 members keep the three
    // generations small.
    auto o = smallOptions(a.path());
    o.members = 40;
    GenerateAssociation(o);
    o.folder = b.path();
    GenerateAssociation(o);
    o.folder = c.path();
    o.seed = 8;
    GenerateAssociation(o);
    // One string per folder covers members, payments, federation calendars and districts, so any
    // difference in those columns between two folders shows up.
    const QString sql = QStringLiteral(
        "SELECT (SELECT group_concat(KaiinNo||KanriNo||Kana||Namae||NyukaiBi||BirthDay||oYubin||oAddr1||oAddr2, ';') FROM Kaiin), "
        "(SELECT group_concat(KaiinNo||SibuCode||NenGetu||Hizuke||Gaku, ';') FROM Nyukin), "
        "(SELECT group_concat(KaiinNo||Nendo||SibuCode||\"4\"||\"9\"||\"3\", ';') FROM RenmeiData), "
        "(SELECT group_concat(yubin||KuSiGun||Machi, ';') FROM Chiku)");
    const QString first = dump(*openFolder(a.path()), sql);
    EXPECT_EQ(first, dump(*openFolder(b.path()), sql));
    EXPECT_NE(first, dump(*openFolder(c.path()), sql));
}

// A second generation into a folder that already holds KR.MDB must throw runtime_error and leave
// the file byte for byte as it was.
TEST(GenerateAssociation, LeavesAnExistingDatabaseAlone)
{
    QTemporaryDir a;
    auto o = smallOptions(a.path());
    o.members = 5;
    o.years = 1;
    GenerateAssociation(o);
    const QByteArray before = [&] {
        QFile f(QDir(a.path()).filePath(QStringLiteral("KR.MDB")));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    EXPECT_THROW(GenerateAssociation(o), std::runtime_error);
    QFile f(QDir(a.path()).filePath(QStringLiteral("KR.MDB")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

// Extraction of the branch with the most members, then the import of its
// archive, as the two exchange screens make them: the password read from the
// branch row, the archive unpacked from 受信, previewed and imported. The
// working file lacks the branch's rows of the newest year before the import,
// so the import must bring back exactly what the extraction sent.
TEST(GeneratedExchange, ExtractionAndDuesImportRoundTrip)
{
    QTemporaryDir dir;
    const auto report = GenerateAssociation(smallOptions(dir.path(), 3));
    auto db = openFolder(dir.path());
    const QByteArray key = DatabaseKey(dir.path());

    // One password per branch; each must come back unchanged when parsed as the exchange parses a
    // branch row's value, and be eight characters long.
    ASSERT_EQ(report.branchPasswords.size(), count(*db, QStringLiteral("SELECT COUNT(*) FROM Sibu")));
    for (const auto &[name, password] : report.branchPasswords) {
        EXPECT_EQ(BranchPasswordFromLog(Value::text(password)).text, password) << name.toStdString();
        EXPECT_EQ(password.size(), 8) << name.toStdString();
    }

    // The branch with the most members, so the round trip carries the most rows; the newest
    // calendar year is the one removed and restored.
    const int branch = int(count(*db, QStringLiteral("SELECT SibuCode FROM Kaiin GROUP BY SibuCode ORDER BY count(*) DESC LIMIT 1")));
    const int nendo = int(count(*db, QStringLiteral("SELECT max(Nendo) FROM NyukinData")));
    // Read from the branch row as the exchange screens read it; a state other than Ok would stop
    // the extraction.
    const BranchPassword pw = ReadBranchPassword(*db, branch);
    ASSERT_EQ(pw.state, BranchPasswordState::Ok);

    ExtractRequest x;
    x.workDir = dir.path();
    x.sibuCode = branch;
    x.password = pw.text;
    x.stampDate = QDate(2026, 12, 12);
    const ExtractResult xr = ExtractBranch(*db, key, x);
    ASSERT_TRUE(xr.ok) << xr.message.toStdString();
    ASSERT_TRUE(QFile::exists(ExchangeArchivePath(dir.path(), branch)));

    // What the file carries of the newest year, then the working copy without it.
    const Params year = {Value(branch), Value(nendo * 100 + 4)};
    // A year's payments are those from April of that Nendo on (NenGetu >= nendo*100+4); calendars
    // are picked by Nendo.
    const QString paidSql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SibuCode = ? AND NenGetu >= ?");
    const QString calendarSql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SibuCode = ? AND Nendo = ?");
    const int64_t nyukin = count(*db, paidSql.arg(QStringLiteral("Nyukin")), year);
    const int64_t renmei = count(*db, paidSql.arg(QStringLiteral("Renmei")), year);
    const int64_t calendar = count(*db, calendarSql.arg(QStringLiteral("NyukinData")), {Value(branch), Value(nendo)});
    // Both counts must be positive, or the restore check after the import would hold trivially.
    ASSERT_GT(nyukin, 0);
    ASSERT_GT(calendar, 0);
    // The four deletes run as one transaction, so the working file loses this branch's whole year
    // or nothing.
    InTransaction(*db, [&] {
        for (const char *t : {"Nyukin", "Renmei"})
            db->exec(QStringLiteral("DELETE FROM %1 WHERE SibuCode = ? AND NenGetu >= ?").arg(QLatin1String(t)), year);
        for (const char *t : {"NyukinData", "RenmeiData"})
            db->exec(QStringLiteral("DELETE FROM %1 WHERE SibuCode = ? AND Nendo = ?").arg(QLatin1String(t)),
                     {Value(branch), Value(nendo)});
    });

    // The extracted archive is copied into the receive folder under the name kr plus branch code
    // and .lzh, then unpacked there, as the import screen does.
    const QString received = QDir(ReceiveFolder(dir.path())).filePath(QStringLiteral("kr%1.lzh").arg(branch));
    ASSERT_TRUE(QFile::copy(ExchangeArchivePath(dir.path(), branch), received));
    DuesImportRequest r;
    r.workDir = dir.path();
    r.path = UnpackDuesArchive(received, ReceiveFolder(dir.path()));
    r.password = pw.text;
    r.sibuCode = branch;
    r.stampDate = QDate(2026, 12, 13);
    r.at = QDateTime(QDate(2026, 12, 13), QTime(9, 0));
    // Preview first, as the screen does; its listings summed must cover at least the payments that
    // were taken out.
    const DuesPreview preview = PreviewDuesFile(*db, r.path, r.password, branch);
    ASSERT_TRUE(preview.ok) << preview.message.toStdString();
    int listed = 0;
    for (const DuesListing &l : preview.listings)
        listed += l.count;
    EXPECT_GE(listed, nyukin);

    // After the import the counts must equal those before the deletes, so nothing is lost and
    // nothing doubled.
    const DuesImportResult imported = ImportDues(*db, key, r);
    ASSERT_TRUE(imported.ok) << imported.message.toStdString();
    EXPECT_EQ(count(*db, paidSql.arg(QStringLiteral("Nyukin")), year), nyukin);
    EXPECT_EQ(count(*db, paidSql.arg(QStringLiteral("Renmei")), year), renmei);
    EXPECT_EQ(count(*db, calendarSql.arg(QStringLiteral("NyukinData")), {Value(branch), Value(nendo)}), calendar);
    EXPECT_EQ(db->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

// One given branch password for every branch; a postal directory loaded as a
// new working folder loads it, the generated towns added where it has no row.
TEST(GeneratedExchange, GivenBranchPasswordAndPostalDirectory)
{
    QTemporaryDir dir;
    // The sample directory file is written in the temporary dir and the association into a
    // subfolder, so the working folder is new.
    const QString csv = test::WriteSampleKenAll(dir.path());
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("assoc"));
    auto o = smallOptions(folder);
    o.members = 10;
    o.years = 1;
    o.branchPassword = QStringLiteral("4321");
    o.zipCsvPath = csv;
    const auto report = GenerateAssociation(o);
    auto db = openFolder(folder);

    // The given password must reach both the report and every Sibu row's Log column.
    for (const auto &[name, password] : report.branchPasswords)
        EXPECT_EQ(password, QStringLiteral("4321")) << name.toStdString();
    EXPECT_EQ(count(*db, QStringLiteral("SELECT COUNT(*) FROM Sibu WHERE Log <> '4321'")), 0);
    // Two postal codes expected from the sample directory file must be loaded.
    EXPECT_EQ(count(*db, QStringLiteral("SELECT COUNT(*) FROM Zip WHERE Yubin IN ('0600000', '1000001')")), 2);
    // Every district's code, hyphen removed, must find a directory row, whether from the file or
    // added by the generator.
    EXPECT_EQ(count(*db, QStringLiteral("SELECT COUNT(*) FROM Chiku c WHERE NOT EXISTS (SELECT 1 FROM Zip z "
                                        "WHERE z.Yubin = replace(c.yubin, '-', ''))")),
              0);
}

} // namespace
