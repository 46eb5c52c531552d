// The extraction into a branch's exchange file, without a screen.
#include "exchange/queries/branch_exchange.h"
#include "exchange/queries/dues_import.h"
#include "exchange/rules/lzh_archive.h"
#include "exchange/queries/exchange_fixture.h"
#include "support/connection_state.h"
#include "support/crash_child.h"
#include "support/other_workstation.h"
#include "support/testdb.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>
#include <thread>

using namespace kr;
using namespace kr::exchange;
using kr::test::TempDb;

namespace {

const QDate kExtractDay(2026, 6, 1);

class ExtractTest : public ::testing::Test {
public:
    void SetUp() override { kr::test::SeedTwoBranches(tdb.db()); }

    ExtractRequest request(int code = 3, const QString &pw = QStringLiteral("42")) const
    {
        ExtractRequest r;
        r.workDir = tdb.dir();
        r.sibuCode = code;
        r.password = pw;
        r.stampDate = kExtractDay;
        return r;
    }
    QString file(int code = 3) const { return ExchangeFilePath(tdb.dir(), code); }
    QString archive(int code = 3) const { return ExchangeArchivePath(tdb.dir(), code); }
    int count(Database &db, const QString &sql) { return int(db.scalar(sql).toInt()); }
    // Rows stamped with the day at home, by table.
    int stampedHome(const QString &t)
    {
        return count(tdb.db(), QStringLiteral("SELECT count(*) FROM %1 WHERE SousinBi = '2026-06-01'").arg(t));
    }
    int stampsAtHome()
    {
        int n = 0;
        for (const QString &t : ExchangeTables())
            if (t != QLatin1String("Sibu") && t != QLatin1String("Chiku"))
                n += count(tdb.db(), QStringLiteral("SELECT count(*) FROM %1 WHERE SousinBi IS NOT NULL").arg(t));
        return n;
    }
    std::unique_ptr<Database> openFile(int code = 3, const QString &pw = QStringLiteral("42"))
    {
        return Database::open(file(code), pw.toUtf8());
    }
    // A file no connection of this process has open.
    static QByteArray bytes(const QString &path)
    {
        EXPECT_FALSE(Database::isOpenInThisProcess(path)) << "read beside a connection: " << path.toStdString();
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }
    static void write(const QString &path, const QByteArray &b)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b);
    }
    ExtractResult run(const ExtractRequest &r, const ExtractHooks &h = {})
    {
        return ExtractBranch(tdb.db(), TempDb::key(), r, h);
    }
    // What 送信 holds, hidden entries (a work folder) included.
    QStringList left() const
    {
        return QDir(ExchangeFolder(tdb.dir())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    // The earlier pairs kept by the time they were written.
    QStringList kept() const { return left().filter(keptName()); }
    static QRegularExpression keptName()
    {
        return QRegularExpression(QStringLiteral("^kr3_\\d{8}_\\d{6}(_\\d+)?\\.(mdb|lzh)$"));
    }
    // 送信 holds the pair and earlier pairs kept, nothing else (no work folder).
    void expectPairAndKeptOnly() const
    {
        QStringList other = left();
        other.removeOne(QStringLiteral("kr3.mdb"));
        other.removeOne(QStringLiteral("kr3.lzh"));
        EXPECT_EQ(other, kept());
        EXPECT_TRUE(left().contains(QStringLiteral("kr3.mdb")) && left().contains(QStringLiteral("kr3.lzh")))
            << left().join(QLatin1Char(' ')).toStdString();
    }

    TempDb tdb;
};

struct TableCase {
    const char *label;
    PaymentKinds kinds;
    // table -> {rows in the file, rows stamped at home}
    QMap<QString, QPair<int, int>> expected;
};

const QMap<QString, QPair<int, int>> kMemberSide = {
    {"Sibu", {1, 0}},
    {"Chiku", {1, 0}},
    {"Kaiin", {4, 3}},              // 101-103 and 201 of the roster; 201 not stamped
    {"KaiinHaigyouData", {1, 1}},   // 103's; 201's belongs to branch 5
    {"KaiinHenkouData", {1, 1}},
    {"KaiinKosinData", {0, 0}},
    {"Hojo", {1, 1}},               // not the assistant under another KanriNo
    {"HojoSechiData", {1, 1}},
    {"HojoHaisiData", {0, 0}},
    {"KaiinKaihi", {3, 3}},         // the deleted roster row included
};

QMap<QString, QPair<int, int>> with(QMap<QString, QPair<int, int>> m, const QMap<QString, QPair<int, int>> &more)
{
    for (auto it = more.begin(); it != more.end(); ++it)
        m[it.key()] = it.value();
    return m;
}

} // namespace

TEST_F(ExtractTest, RowsInTheFileAndStampsAtHome)
{
    const QList<TableCase> cases = {
        {"all four kinds", {true, true, true, true},
         with(kMemberSide, {{"Nyukin", {2, 2}}, {"NyukinData", {1, 1}}, {"KaihiAzukari", {1, 1}},
                            {"Renmei", {1, 1}}, {"RenmeiData", {1, 1}}, {"Azukari", {1, 1}}})},
        {"no kind", {false, false, false, false},
         with(kMemberSide, {{"Nyukin", {0, 0}}, {"NyukinData", {0, 0}}, {"KaihiAzukari", {0, 0}},
                            {"Renmei", {0, 0}}, {"RenmeiData", {0, 0}}, {"Azukari", {0, 0}}})},
        {"dues only", {true, false, false, false},
         with(kMemberSide, {{"Nyukin", {2, 2}}, {"NyukinData", {1, 1}}, {"KaihiAzukari", {0, 0}},
                            {"Renmei", {0, 0}}, {"RenmeiData", {0, 0}}, {"Azukari", {0, 0}}})},
        {"dues deposits only", {false, true, false, false},
         with(kMemberSide, {{"Nyukin", {0, 0}}, {"KaihiAzukari", {1, 1}}, {"Renmei", {0, 0}}, {"Azukari", {0, 0}}})},
        {"federation only", {false, false, true, false},
         with(kMemberSide, {{"Nyukin", {0, 0}}, {"Renmei", {1, 1}}, {"RenmeiData", {1, 1}}, {"Azukari", {0, 0}}})},
        {"federation deposits only", {false, false, false, true},
         with(kMemberSide, {{"Nyukin", {0, 0}}, {"Renmei", {0, 0}}, {"Azukari", {1, 1}}})},
    };
    for (const TableCase &c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts from the fixture as seeded.
        TempDb fresh;
        kr::test::SeedTwoBranches(fresh.db());
        ExtractRequest r = request();
        r.workDir = fresh.dir();
        r.kinds = c.kinds;
        const ExtractResult res = ExtractBranch(fresh.db(), TempDb::key(), r);
        ASSERT_TRUE(res.ok) << res.message.toStdString();
        EXPECT_EQ(res.message, QStringLiteral("終了\n") + QDir::toNativeSeparators(ExchangeFolder(fresh.dir()))
                                   + QStringLiteral(" に kr3.mdb と kr3.lzh を作りました。"));
        auto f = Database::open(ExchangeFilePath(fresh.dir(), 3), "42");
        for (auto it = c.expected.begin(); it != c.expected.end(); ++it) {
            SCOPED_TRACE(it.key().toStdString());
            EXPECT_EQ(count(*f, QStringLiteral("SELECT count(*) FROM %1").arg(it.key())), it.value().first);
            if (it.key() != QLatin1String("Sibu") && it.key() != QLatin1String("Chiku")) {
                EXPECT_EQ(count(fresh.db(), QStringLiteral("SELECT count(*) FROM %1 WHERE SousinBi = '2026-06-01'")
                                                .arg(it.key())),
                          it.value().second);
            }
        }
        // Payment rows carry the stamp in the file, member rows their earlier value.
        EXPECT_EQ(count(*f, QStringLiteral("SELECT count(*) FROM Nyukin WHERE SousinBi IS NOT '2026-06-01'")), 0);
        EXPECT_EQ(count(*f, QStringLiteral("SELECT count(*) FROM Kaiin WHERE SousinBi IS NOT NULL")), 0);
        EXPECT_EQ(f->scalar(QStringLiteral("SELECT SousinBi FROM KaiinHenkouData")).toString(), QStringLiteral("2025/01/10"));
        EXPECT_EQ(f->scalar(QStringLiteral("SELECT Log FROM Sibu")).toString(), QStringLiteral("0042"));
        EXPECT_EQ(f->scalar(QStringLiteral("SELECT contents FROM UserOP WHERE Code = 999")).toString(), QStringLiteral("3"));
        f.reset();
        // The archive holds the file under its plain name.
        const QList<lzh::Member> m = lzh::ReadArchive(ExchangeArchivePath(fresh.dir(), 3));
        ASSERT_EQ(m.size(), 1);
        EXPECT_EQ(m[0].name, QStringLiteral("kr3.mdb"));
        EXPECT_TRUE(m[0].data == bytes(ExchangeFilePath(fresh.dir(), 3)));
    }
}

TEST_F(ExtractTest, TheOtherBranchGetsItsOwnShare)
{
    const ExtractResult res = run(request(5, QStringLiteral("0")));
    ASSERT_TRUE(res.ok) << res.message.toStdString();
    auto f = openFile(5, QStringLiteral("0"));
    EXPECT_EQ(count(*f, QStringLiteral("SELECT count(*) FROM Kaiin")), 2);
    EXPECT_EQ(count(*f, QStringLiteral("SELECT count(*) FROM KaiinHaigyouData WHERE KaiinNo = 201")), 1);
    EXPECT_EQ(count(*f, QStringLiteral("SELECT count(*) FROM Hojo")), 1);
    EXPECT_EQ(count(*f, QStringLiteral("SELECT count(*) FROM Nyukin")), 1);
    EXPECT_EQ(count(tdb.db(), QStringLiteral("SELECT count(*) FROM Kaiin WHERE SousinBi IS NOT NULL")), 2);
}

TEST_F(ExtractTest, TwoRunsOnOneDaySendPaymentsOnce)
{
    ASSERT_TRUE(run(request()).ok);
    const QByteArray firstFile = bytes(file()), firstArchive = bytes(archive());
    const ExtractResult second = run(request());
    ASSERT_TRUE(second.ok) << second.message.toStdString();
    // The first pair, still in 送信, is kept as it was, and the notice says where.
    const QStringList keptFiles = kept();
    ASSERT_EQ(keptFiles.size(), 2);
    const QDir out(ExchangeFolder(tdb.dir()));
    EXPECT_TRUE(bytes(out.filePath(keptFiles.filter(QStringLiteral(".mdb")).value(0))) == firstFile);
    EXPECT_TRUE(bytes(out.filePath(keptFiles.filter(QStringLiteral(".lzh")).value(0))) == firstArchive);
    EXPECT_EQ(second.message.split(QLatin1Char('\n')).value(2),
              QStringLiteral("前にあった kr3.mdb と kr3.lzh は %1 と %2 として残しました。")
                  .arg(keptFiles.filter(QStringLiteral(".mdb")).value(0), keptFiles.filter(QStringLiteral(".lzh")).value(0)));
    auto f = openFile();
    for (const QString &t : PaymentTables())
        EXPECT_EQ(count(*f, QStringLiteral("SELECT count(*) FROM %1").arg(t)), 0) << t.toStdString();
    EXPECT_EQ(count(*f, QStringLiteral("SELECT count(*) FROM Kaiin")), 4);
    EXPECT_EQ(count(*f, QStringLiteral("SELECT count(*) FROM KaiinKaihi")), 3);
    // The member copies now carry the first run's stamp.
    EXPECT_EQ(count(*f, QStringLiteral("SELECT count(*) FROM Kaiin WHERE SousinBi = '2026-06-01'")), 3);
    EXPECT_EQ(stampedHome(QStringLiteral("Nyukin")), 2);
}

namespace {

// Another workstation that extracts branch 3: "extract <work folder>"
// answers "ok " or "failed " and the notice (its lines joined by blanks).
const kr::test::WorkstationRole kExtractingWorkstation("extract-branch", [](Database &db) -> kr::test::WorkstationServe {
    return [&db](const QString &line) {
        ExtractRequest r;
        r.workDir = line.mid(QStringLiteral("extract ").size());
        r.sibuCode = 3;
        r.password = QStringLiteral("42");
        r.stampDate = kExtractDay;
        const ExtractResult res = ExtractBranch(db, TempDb::key(), r);
        return (res.ok ? QStringLiteral("ok ") : QStringLiteral("failed ")) + res.message;
    };
});

} // namespace

// Two workstations extract branch 3 at once, round after round, with new
// payments between the rounds: the one that waited for the other's lock
// keeps the other's pair. Every payment marked sent is in a file in 送信,
// each notice names the pair it made, and no work folder is left.
TEST_F(ExtractTest, TwoWorkstationsExtractingAtOnceLeaveEverySentPaymentInAFile)
{
    kr::test::OtherWorkstation first(tdb.path(), QByteArray(), QStringLiteral("extract-branch"));
    kr::test::OtherWorkstation second(tdb.path(), QByteArray(), QStringLiteral("extract-branch"));
    const QString made = QDir::toNativeSeparators(ExchangeFolder(tdb.dir())) + QStringLiteral(" に kr3.mdb と kr3.lzh を作りました。");
    QStringList notices;
    for (int round = 1; round <= 5; ++round) {
        SCOPED_TRACE(round);
        tdb.db().exec(QStringLiteral("INSERT INTO Nyukin (Code, KaiinNo, SibuCode, NenGetu, Gaku) VALUES (?, 101, 3, 202607, 1000)"),
                      {Value(100 + round)});
        tdb.db().exec(QStringLiteral("INSERT INTO Azukari (Code, KaiinNo, SibuCode, Gaku) VALUES (?, 101, 3, 1000)"),
                      {Value(100 + round)});
        first.send(QStringLiteral("extract ") + tdb.dir());
        second.send(QStringLiteral("extract ") + tdb.dir());
        for (kr::test::OtherWorkstation *w : {&first, &second}) {
            const QString told = w->answer();
            EXPECT_TRUE(told.startsWith(QStringLiteral("ok 終了 ") + made)) << told.toStdString();
            notices << told;
        }
        EXPECT_EQ(left().filter(QRegularExpression(QStringLiteral("^\\."))), QStringList());
    }
    expectPairAndKeptOnly();
    // Each kept pair is named by the notice of the extraction that kept it.
    for (const QString &name : kept())
        EXPECT_EQ(notices.filter(QStringLiteral(" ") + name).size(), 1) << name.toStdString();
    // The payments marked sent by the two, and those in the files.
    const QDir out(ExchangeFolder(tdb.dir()));
    QStringList files = kept().filter(QStringLiteral(".mdb"));
    files << QStringLiteral("kr3.mdb");
    for (const QString &t : PaymentTables()) {
        SCOPED_TRACE(t.toStdString());
        // A row by its content.
        QStringList content;
        Statement cols(tdb.db(), QStringLiteral("SELECT name FROM pragma_table_info(?)"), {Value::text(t)});
        while (cols.next())
            content << QStringLiteral("quote(%1)").arg(QuoteIdentifier(cols.value(0).toString()));
        const QString select = QStringLiteral("SELECT %1 FROM %2").arg(content.join(QStringLiteral(" || '|' || ")), t);
        std::set<QString> sent, inFiles;
        Statement st(tdb.db(), select + QStringLiteral(" WHERE SousinBi = '2026-06-01'"));
        while (st.next())
            sent.insert(st.value(0).toString());
        for (const QString &f : files) {
            auto db = Database::open(out.filePath(f), "42");
            Statement rows(*db, select);
            while (rows.next())
                inFiles.insert(rows.value(0).toString());
        }
        EXPECT_EQ(inFiles, sent);
    }
    EXPECT_EQ(stampedHome(QStringLiteral("Nyukin")), 7);
}

TEST_F(ExtractTest, UserOp999IsAddedOrOverwrittenAndOtherTablesStay)
{
    ASSERT_TRUE(QDir().mkpath(ExchangeFolder(tdb.dir())));
    CreateExchangeFile(file(), QStringLiteral("42"));
    {
        auto f = openFile();
        f->execScript(QStringLiteral("INSERT INTO UserOP (Code, contents) VALUES (999, '7'), (5, 'keep');"
                                     "CREATE TABLE Extra (a TEXT); INSERT INTO Extra VALUES ('mine');"
                                     "INSERT INTO Zip (Yubin, Ken) VALUES ('2310001', '神奈川県');"));
    }
    ASSERT_TRUE(run(request()).ok);
    auto f = openFile();
    EXPECT_EQ(f->scalar(QStringLiteral("SELECT contents FROM UserOP WHERE Code = 999")).toString(), QStringLiteral("3"));
    EXPECT_EQ(f->scalar(QStringLiteral("SELECT contents FROM UserOP WHERE Code = 5")).toString(), QStringLiteral("keep"));
    EXPECT_EQ(f->scalar(QStringLiteral("SELECT a FROM Extra")).toString(), QStringLiteral("mine"));
    EXPECT_EQ(count(*f, QStringLiteral("SELECT count(*) FROM Zip")), 1);
}

TEST_F(ExtractTest, AMissingFileIsMadeAndOpensWithTheBranchPasswordOnly)
{
    ASSERT_FALSE(QFileInfo::exists(file()));
    ASSERT_TRUE(run(request()).ok);
    EXPECT_NO_THROW(openFile());
    EXPECT_THROW(openFile(3, QStringLiteral("43")), DbError);
    EXPECT_THROW(Database::open(file(), TempDb::key()), DbError);
    // Only the pair is left in 送信: no temporary file or folder.
    EXPECT_EQ(QDir(ExchangeFolder(tdb.dir())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({QStringLiteral("kr3.lzh"), QStringLiteral("kr3.mdb")}));
}

TEST_F(ExtractTest, AFailureLeavesNoStampAndThePreviousPair)
{
    struct FailCase {
        const char *label;
        std::function<void(ExtractTest &)> prepare;
        ExtractHooks hooks;
        QString password;
        QString message;
    };
    const QList<FailCase> cases = {
        {"the archive writer failing",
         [](ExtractTest &t) { CreateExchangeFile(t.file(), QStringLiteral("42")); },
         {[](const QString &, const QString &) { throw lzh::LzhError(QStringLiteral("ディスクがいっぱいです。")); }, {}},
         QStringLiteral("42"), QStringLiteral("圧縮に失敗しました。")},
        {"a wrong branch password",
         [](ExtractTest &t) { CreateExchangeFile(t.file(), QStringLiteral("42")); }, {}, QStringLiteral("0042"),
         QStringLiteral("抜き出しできませんでした。")},
    };
    for (const FailCase &c : cases) {
        SCOPED_TRACE(c.label);
        QDir(ExchangeFolder(tdb.dir())).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(ExchangeFolder(tdb.dir())));
        c.prepare(*this);
        write(archive(), "OLD ARCHIVE");
        const QByteArray oldFile = bytes(file());
        const int stampsBefore = stampsAtHome();
        const ExtractResult res = run(request(3, c.password), c.hooks);
        EXPECT_FALSE(res.ok);
        EXPECT_TRUE(res.message.startsWith(c.message + QLatin1Char('\n'))) << res.message.toStdString();
        EXPECT_GT(res.message.split(QLatin1Char('\n')).value(1).size(), 5);
        EXPECT_EQ(stampsAtHome(), stampsBefore);
        EXPECT_TRUE(bytes(file()) == oldFile);
        EXPECT_EQ(bytes(archive()), QByteArray("OLD ARCHIVE"));
        EXPECT_EQ(QDir(ExchangeFolder(tdb.dir())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList({QStringLiteral("kr3.lzh"), QStringLiteral("kr3.mdb")}));
        EXPECT_FALSE(tdb.db().inTransaction());
    }
}

// An earlier file in 送信 that the branch's password does not open (keyed
// before the password was changed, or no database at all) or that lacks a
// table or column is no file the office chose: the extraction sets it aside
// with its archive under the time it was written, names them, and makes a
// new pair keyed with the password, every payment it marks sent in it. The
// connection is left as it was found.
TEST_F(ExtractTest, AnEarlierFileThePasswordDoesNotOpenIsSetAsideAndANewPairMade)
{
    const auto changed = [](const QString &sql) {
        return [sql](ExtractTest &t) {
            CreateExchangeFile(t.file(), QStringLiteral("42"));
            t.openFile()->execScript(sql);
        };
    };
    const struct {
        const char *label;
        std::function<void(ExtractTest &)> prepare;
    } cases[] = {
        {"another password", [](ExtractTest &t) { CreateExchangeFile(t.file(), QStringLiteral("99")); }},
        {"not a database", [](ExtractTest &t) { write(t.file(), QByteArray(8192, 'x')); }},
        {"a missing table", changed(QStringLiteral("DROP TABLE KaiinKaihi;"))},
        {"a missing column", changed(QStringLiteral("ALTER TABLE Hojo DROP COLUMN Fax;"))},
    };
    const QString state = kr::test::ConnectionState(tdb.db());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        tdb.db().exec(QStringLiteral("UPDATE Nyukin SET SousinBi = NULL WHERE Code IN (1, 5)"));
        QDir(ExchangeFolder(tdb.dir())).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(ExchangeFolder(tdb.dir())));
        c.prepare(*this);
        write(archive(), "OLD ARCHIVE");
        const QByteArray earlier = bytes(file());
        const ExtractResult res = run(request());
        ASSERT_TRUE(res.ok) << res.message.toStdString();
        expectPairAndKeptOnly();
        const QStringList keptFiles = kept();
        ASSERT_EQ(keptFiles.size(), 2) << keptFiles.join(QLatin1Char(' ')).toStdString();
        const QString stem = QFileInfo(keptFiles.filter(QStringLiteral(".mdb")).value(0)).completeBaseName();
        EXPECT_TRUE(res.message.endsWith(
            QStringLiteral("前にあった kr3.mdb と kr3.lzh は %1.mdb と %1.lzh として残しました。").arg(stem)))
            << res.message.toStdString();
        const QDir out(ExchangeFolder(tdb.dir()));
        EXPECT_TRUE(bytes(out.filePath(stem + QStringLiteral(".mdb"))) == earlier);
        EXPECT_EQ(bytes(out.filePath(stem + QStringLiteral(".lzh"))), QByteArray("OLD ARCHIVE"));
        auto f = openFile();
        EXPECT_EQ(count(*f, QStringLiteral("SELECT count(*) FROM Kaiin")), 4);
        EXPECT_EQ(stampedHome(QStringLiteral("Nyukin")), 2);
        EXPECT_EQ(count(*f, QStringLiteral("SELECT count(*) FROM Nyukin WHERE Code IN (1, 5) AND SousinBi = '2026-06-01'")), 2);
        EXPECT_EQ(kr::test::ConnectionState(tdb.db()), state);
    }
}

// After the branch's password is changed the pair made with the earlier one
// is set aside and named, and a new pair is made with the new password:
// every payment marked sent lies in a file in 送信 that opens with the
// password it was made with (the earlier ones in the pair set aside, the
// later in the new pair).
TEST_F(ExtractTest, AfterAPasswordChangeEveryPaymentMarkedSentIsInAFileOf送信)
{
    tdb.db().exec(QStringLiteral("UPDATE Sibu SET Log = '7' WHERE Code = 3"));
    ExtractRequest first = request(3, QStringLiteral("7"));
    first.stampDate = QDate(2026, 5, 1);
    ASSERT_TRUE(run(first).ok);
    tdb.db().exec(QStringLiteral("INSERT INTO Nyukin (Code, KaiinNo, SibuCode, NenGetu, Gaku) VALUES (6, 101, 3, 202607, 50000000)"));
    tdb.db().exec(QStringLiteral("INSERT INTO Renmei (Code, KaiinNo, SibuCode, NenGetu) VALUES (3, 101, 3, 202607)"));
    tdb.db().exec(QStringLiteral("UPDATE Sibu SET Log = '42' WHERE Code = 3"));

    const ExtractResult res = run(request());
    ASSERT_TRUE(res.ok) << res.message.toStdString();
    expectPairAndKeptOnly();
    const QString keptFile = kept().filter(QStringLiteral(".mdb")).value(0);
    ASSERT_FALSE(keptFile.isEmpty());
    const QString stem = QFileInfo(keptFile).completeBaseName();
    EXPECT_TRUE(res.message.endsWith(
        QStringLiteral("前にあった kr3.mdb と kr3.lzh は %1.mdb と %1.lzh として残しました。").arg(stem)))
        << res.message.toStdString();
    // The pair set aside opens with the earlier password, the new one with the new.
    auto f = openFile();
    f->attach(QDir(ExchangeFolder(tdb.dir())).filePath(keptFile), QStringLiteral("earlier"), QByteArrayLiteral("7"));
    f->attach(tdb.db().path(), QStringLiteral("home"), TempDb::key());
    int sent = 0;
    for (const QString &t : {QStringLiteral("Nyukin"), QStringLiteral("KaihiAzukari"), QStringLiteral("Renmei"),
                             QStringLiteral("Azukari")}) {
        SCOPED_TRACE(t.toStdString());
        for (const auto &[stamp, in] : {std::pair{QStringLiteral("2026-05-01"), QStringLiteral("earlier")},
                                       std::pair{QStringLiteral("2026-06-01"), QStringLiteral("main")}}) {
            sent += int(f->scalar(QStringLiteral("SELECT count(*) FROM home.%1 WHERE SousinBi = ?").arg(t), {Value(stamp)}).toInt());
            EXPECT_EQ(f->scalar(QStringLiteral("SELECT count(*) FROM home.%1 h WHERE h.SousinBi = ?"
                                               " AND NOT EXISTS (SELECT 1 FROM %2.%1 x WHERE x.Code = h.Code"
                                               " AND x.KaiinNo IS h.KaiinNo AND x.SousinBi = h.SousinBi)").arg(t, in),
                                {Value(stamp)}).toInt(),
                      0) << stamp.toStdString();
        }
    }
    EXPECT_GE(sent, 4);
    EXPECT_EQ(count(*f, QStringLiteral("SELECT count(*) FROM home.Nyukin WHERE Code = 6 AND SousinBi = '2026-06-01'")), 1);
    f->detach(QStringLiteral("home"));
    f->detach(QStringLiteral("earlier"));
}

// A failure or a stop midway leaves the connection as it found it (no
// transaction, no work rows, the page cache as set); the next extraction
// writes the branch's file.
TEST_F(ExtractTest, AFailureLeavesTheConnectionForTheNextExtraction)
{
    const auto good = [](ExtractTest &t) { CreateExchangeFile(t.file(), QStringLiteral("42")); };
    ExtractHooks failingArchive;
    failingArchive.writeArchive = [](const QString &, const QString &) { throw lzh::LzhError(QStringLiteral("injected")); };
    ExtractHooks stopped;
    stopped.steps = [](const QString &step, qint64, qint64) { return step != QStringLiteral("書き出し中"); };
    ExtractHooks failingCommit;
    failingCommit.committing = [] { throw DbError(dberr::DiskIo, QStringLiteral("injected")); };
    const struct {
        const char *label;
        std::function<void(ExtractTest &)> prepare;
        ExtractHooks hooks;
    } cases[] = {
        {"a failing archive", good, failingArchive},
        {"a stop among the tables", good, stopped},
        {"a failure at the commit", good, failingCommit},
    };
    ASSERT_TRUE(QDir().mkpath(ExchangeFolder(tdb.dir())));
    const QString state = kr::test::ConnectionState(tdb.db());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        QFile::remove(file());
        c.prepare(*this);
        const int stampsBefore = stampsAtHome();
        const ExtractResult refused = run(request(), c.hooks);
        EXPECT_FALSE(refused.ok);
        EXPECT_EQ(stampsAtHome(), stampsBefore);
        EXPECT_EQ(kr::test::ConnectionState(tdb.db()), state);

        QFile::remove(file());
        good(*this);
        const ExtractResult next = run(request());
        EXPECT_TRUE(next.ok) << next.message.toStdString();
        EXPECT_EQ(kr::test::ConnectionState(tdb.db()), state);
        EXPECT_EQ(openFile()->scalar(QStringLiteral("SELECT count(*) FROM Kaiin")).toInt(), 4);
        expectPairAndKeptOnly();
    }
}

// The extraction tells how far it has come (the tables written, the
// archive); asked to stop before its commit it leaves KR.MDB, the file and
// the archive as they were.
#ifdef Q_OS_LINUX
// Killed after the new pair is in place and before KR.MDB marks the rows
// sent: the pair holds rows KR.MDB still holds unsent. The next extraction
// clears the work folder, sends them again and marks them; the branch that
// imported the first pair already holds them and skips them in the second.
TEST_F(ExtractTest, ACrashBeforeTheRowsAreMarkedSendsThemAgainAndTheImportSkipsThem)
{
    const int stampsBefore = stampsAtHome();
    ExtractHooks crash;
    crash.placed = [] { kr::test::RaiseKill(); };
    ASSERT_EQ(kr::test::RunUntilKilled([&] { run(request(), crash); }), SIGKILL);

    const QDir out(ExchangeFolder(tdb.dir()));
    const QStringList crashed = out.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    ASSERT_EQ(crashed.size(), 3) << crashed.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(crashed.contains(QStringLiteral("kr3.mdb")) && crashed.contains(QStringLiteral("kr3.lzh")));
    EXPECT_EQ(crashed.filter(QRegularExpression(QStringLiteral("^\\.kr3-"))).size(), 1);
    EXPECT_EQ(stampsAtHome(), stampsBefore);
    // The pair as the office mailed it to the branch.
    QTemporaryDir mailed;
    const QString first = QDir(mailed.path()).filePath(QStringLiteral("kr3.mdb"));
    ASSERT_TRUE(QFile::copy(file(), first));

    const ExtractResult again = run(request());
    ASSERT_TRUE(again.ok) << again.message.toStdString();
    // The crashed pair, which the office may have mailed, is kept as it was.
    expectPairAndKeptOnly();
    const QStringList keptFiles = kept().filter(QStringLiteral(".mdb"));
    ASSERT_EQ(keptFiles.size(), 1);
    EXPECT_TRUE(bytes(out.filePath(keptFiles[0])) == bytes(first));
    EXPECT_EQ(stampedHome(QStringLiteral("Nyukin")), 2);
    // Nothing lost: every payment of the first file is in the second.
    {
        auto f = openFile();
        f->attach(first, QStringLiteral("crashed"), QByteArrayLiteral("42"));
        for (const QString &t : {QStringLiteral("Nyukin"), QStringLiteral("KaihiAzukari"), QStringLiteral("Renmei"),
                                 QStringLiteral("Azukari")}) {
            SCOPED_TRACE(t.toStdString());
            EXPECT_GT(count(*f, QStringLiteral("SELECT count(*) FROM crashed.%1").arg(t)), 0);
            EXPECT_EQ(count(*f, QStringLiteral("SELECT count(*) FROM crashed.%1 c WHERE NOT EXISTS"
                                               " (SELECT 1 FROM main.%1 m WHERE m.Code = c.Code AND m.KaiinNo IS c.KaiinNo"
                                               " AND m.NenGetu IS c.NenGetu AND m.Gaku IS c.Gaku)").arg(t)),
                      0);
        }
        f->detach(QStringLiteral("crashed"));
    }

    // The branch's side: its database takes the first file, then the second.
    TempDb branch;
    branch.db().exec(QStringLiteral("INSERT INTO Sibu (Code, Namae, Log) VALUES (3, '港支部', '0042')"));
    auto import = [&](const QString &path, int minute) {
        DuesImportRequest r;
        r.workDir = branch.dir();
        r.path = path;
        r.password = QStringLiteral("42");
        r.sibuCode = 3;
        r.stampDate = QDate(2026, 6, 2);
        r.at = QDateTime(QDate(2026, 6, 2), QTime(9, minute, 0));
        return ImportDues(branch.db(), TempDb::key(), r);
    };
    auto rows = [&] {
        QMap<QString, int> n;
        for (const QString &t : PaymentTables())
            n[t] = count(branch.db(), QStringLiteral("SELECT count(*) FROM %1").arg(t));
        return n;
    };
    const DuesImportResult once = import(first, 1);
    ASSERT_TRUE(once.ok) << once.message.toStdString();
    EXPECT_EQ(once.added.value(QStringLiteral("Nyukin")), 2);
    const QMap<QString, int> afterFirst = rows();
    const DuesPreview preview = PreviewDuesFile(branch.db(), file(), QStringLiteral("42"), 3);
    ASSERT_TRUE(preview.ok) << preview.message.toStdString();
    for (const DuesListing &l : preview.listings)
        for (const DuesFileEntry &e : l.rows) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(l.table).arg(e.code).toStdString());
            EXPECT_FALSE(DuesRowTaken(e.fate));
        }
    const DuesImportResult twice = import(file(), 2);
    ASSERT_TRUE(twice.ok) << twice.message.toStdString();
    for (const QString &t : {QStringLiteral("Nyukin"), QStringLiteral("KaihiAzukari"), QStringLiteral("Renmei"),
                             QStringLiteral("Azukari")})
        EXPECT_EQ(twice.added.value(t), 0) << t.toStdString();
    EXPECT_EQ(rows(), afterFirst);
}
#endif

// A work folder that a killed extraction left is cleared by the next one; a
// previous file that waited there while its name stood empty comes back and
// is kept, and the new file has what the extraction does not touch.
TEST_F(ExtractTest, ALaterExtractionClearsWhatAKilledOneLeft)
{
    const struct {
        const char *label;
        bool nameEmpty;   // the previous file waits in the work folder
    } cases[] = {
        {"a half-built pair", false},
        {"the previous file moved aside", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        QDir out(ExchangeFolder(tdb.dir()));
        out.removeRecursively();
        ASSERT_TRUE(QDir().mkpath(out.path()));
        CreateExchangeFile(file(), QStringLiteral("42"));
        openFile()->execScript(QStringLiteral("CREATE TABLE Extra (a TEXT); INSERT INTO Extra VALUES ('mine');"));
        ASSERT_TRUE(out.mkpath(QStringLiteral(".kr3-Ab12Cd")));
        const QDir work(out.filePath(QStringLiteral(".kr3-Ab12Cd")));
        write(work.filePath(QStringLiteral("kr3.mdb")), "HALF WRITTEN");
        write(work.filePath(QStringLiteral("kr3.lzh")), "HALF WRITTEN");
        if (c.nameEmpty) {
            ASSERT_TRUE(QFile::rename(file(), work.filePath(QStringLiteral("old.mdb"))));
        }
        // Another branch's work folder is not this extraction's to clear.
        ASSERT_TRUE(out.mkpath(QStringLiteral(".kr33-Ab12Cd")));

        const ExtractResult res = run(request());
        ASSERT_TRUE(res.ok) << res.message.toStdString();
        // The previous file is back, then kept by its time beside the new pair.
        QStringList rest = left();
        EXPECT_TRUE(rest.removeOne(QStringLiteral(".kr33-Ab12Cd")));
        EXPECT_TRUE(rest.removeOne(QStringLiteral("kr3.mdb")) && rest.removeOne(QStringLiteral("kr3.lzh")));
        ASSERT_EQ(rest, kept());
        ASSERT_EQ(rest.size(), 1);
        EXPECT_EQ(Database::open(out.filePath(rest[0]), "42")->scalar(QStringLiteral("SELECT a FROM Extra")).toString(),
                  QStringLiteral("mine"));
        EXPECT_EQ(openFile()->scalar(QStringLiteral("SELECT a FROM Extra")).toString(), QStringLiteral("mine"));
        EXPECT_EQ(count(*openFile(), QStringLiteral("SELECT count(*) FROM Nyukin")), 2);
        // Back to unsent for the next case.
        tdb.db().exec(QStringLiteral("UPDATE Nyukin SET SousinBi = NULL WHERE SousinBi = '2026-06-01'"));
    }
}

TEST_F(ExtractTest, StepsAreReportedAndAStopBeforeTheCommitLeavesThePreviousPair)
{
    const struct {
        const char *label;
        QString stopAt;   // the step whose first report answers false; empty: never
    } cases[] = {
        {"stopped while the file is written", QStringLiteral("書き出し中")},
        {"stopped while compressing", QStringLiteral("圧縮中")},
        {"not stopped", QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        QDir(ExchangeFolder(tdb.dir())).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(ExchangeFolder(tdb.dir())));
        CreateExchangeFile(file(), QStringLiteral("42"));
        write(archive(), "OLD ARCHIVE");
        const QByteArray oldFile = bytes(file());
        const int stampsBefore = stampsAtHome();
        QStringList steps;
        qint64 tables = 0;
        bool committing = false;
        ExtractHooks h;
        h.steps = [&](const QString &step, qint64 done, qint64 total) {
            if (!steps.contains(step))
                steps << step;
            if (step == QStringLiteral("書き出し中")) {
                EXPECT_LE(done, total);
                tables = total;
            }
            return step != c.stopAt;
        };
        h.committing = [&] { committing = true; };
        const ExtractResult res = run(request(), h);
        if (c.stopAt.isEmpty()) {
            ASSERT_TRUE(res.ok) << res.message.toStdString();
            EXPECT_TRUE(committing);
            EXPECT_EQ(steps, QStringList({QStringLiteral("書き出し中"), QStringLiteral("圧縮中")}));
            EXPECT_EQ(tables, ExchangeTables().size());
            EXPECT_GT(stampsAtHome(), stampsBefore);
            EXPECT_NE(bytes(archive()), QByteArray("OLD ARCHIVE"));
            continue;
        }
        EXPECT_FALSE(res.ok);
        EXPECT_TRUE(res.cancelled);
        EXPECT_FALSE(committing);
        EXPECT_EQ(res.message, QStringLiteral("抜き出しを中止しました。何も書き出していません。"));
        EXPECT_EQ(stampsAtHome(), stampsBefore);
        EXPECT_TRUE(bytes(file()) == oldFile);
        EXPECT_EQ(bytes(archive()), QByteArray("OLD ARCHIVE"));
        EXPECT_EQ(QDir(ExchangeFolder(tdb.dir())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList({QStringLiteral("kr3.lzh"), QStringLiteral("kr3.mdb")}));
        EXPECT_FALSE(tdb.db().inTransaction());
    }
}

TEST_F(ExtractTest, AWriteDuringTheRunWaitsAndStaysUnstamped)
{
    auto other = tdb.openAnother();
    std::thread writer;
    ExtractHooks hooks;
    hooks.afterCopy = [&] {
        writer = std::thread([&] {
            other->exec(QStringLiteral("INSERT INTO Nyukin (Code, KaiinNo, SibuCode, NenGetu) VALUES (99, 101, 3, 202607)"));
        });
        // Give the writer time to meet the lock.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(count(tdb.db(), QStringLiteral("SELECT count(*) FROM Nyukin WHERE Code = 99")), 0);
    };
    const ExtractResult res = run(request(), hooks);
    writer.join();
    ASSERT_TRUE(res.ok) << res.message.toStdString();
    EXPECT_EQ(count(tdb.db(), QStringLiteral("SELECT count(*) FROM Nyukin WHERE Code = 99 AND SousinBi IS NULL")), 1);
    EXPECT_EQ(count(*openFile(), QStringLiteral("SELECT count(*) FROM Nyukin WHERE Code = 99")), 0);
}

TEST(BranchPassword, FromLog)
{
    const struct {
        Value log;
        BranchPasswordState state;
        const char *text;
    } cases[] = {
        {Value(), BranchPasswordState::Ok, "0"},
        {Value::text(QStringLiteral("0042")), BranchPasswordState::Ok, "42"},
        {Value::text(QStringLiteral(" 7 ")), BranchPasswordState::Ok, "7"},
        {Value(15), BranchPasswordState::Ok, "15"},
        {Value::text(QString()), BranchPasswordState::NotANumber, ""},
        {Value::text(QStringLiteral("abc")), BranchPasswordState::NotANumber, ""},
        {Value::text(QStringLiteral("4.5")), BranchPasswordState::NotANumber, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.log.toString().toStdString());
        const BranchPassword p = BranchPasswordFromLog(c.log);
        EXPECT_EQ(p.state, c.state);
        EXPECT_EQ(p.text, QString::fromUtf8(c.text));
    }
}

TEST(ExchangePaths, NamesFollowTheBranchCode)
{
    EXPECT_EQ(ExchangeFilePath(QStringLiteral("/w"), 7), QStringLiteral("/w/送信/kr7.mdb"));
    EXPECT_EQ(ExchangeArchivePath(QStringLiteral("/w"), 15), QStringLiteral("/w/送信/kr15.lzh"));
}
