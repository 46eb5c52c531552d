/*
 * Tests of the data layer: exact Currency arithmetic and its overflow errors, declared column
 * types, Recordset reading and writing, errors turned into numbered Japanese notices,
 * transactions, attached files, work tables, waiting on another process, opening the work database
 * and preparing a first work folder. Most tests take a fresh database from TempDb, whose db() is
 * the connection under test. openAnother() gives a second connection to the same file, and a
 * forked child opens that file with OpenWorkDatabase and TempDb::key(). A Recordset is driven as
 * edit() or addNew(), then setField(), then update(). Failures arrive as DbError, checked by
 * number() and description(). Tests that fork hold a WaitBound that kills the child if the wait
 * runs past its limit.
 */
#include "support/program_state.h"
#include "support/testdb.h"
#include "support/wait_bound.h"

#include "shared/db/database.h"
#include "shared/db/passwords.h"
#include "shared/db/workfolder.h"
#include "shared/dbaccess.h"
#include "shared/settings.h"
#include "shared/text/sjis.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <limits>

using namespace kr;
using kr::test::TempDb;

TEST(Currency, ParsesAndPrintsExactly)
{
    // Each case is typed text, the ticks it must parse to, and the text it must print back; "1234"
    // gives 12340000, so one unit is 10000 ticks and four decimals are kept.
    struct Case { const char *in; int64_t ticks; const char *out; };
    // "1.00005" is 10000.5 ticks and rounds to 10001, printed "1.0001"; thousands commas,
    // surrounding spaces and a missing leading zero are accepted.
    const Case cases[] = {
        {"1234", 12340000, "1234"}, {"-3.5", -35000, "-3.5"}, {"1,234.5", 12345000, "1234.5"},
        {" 0.25 ", 2500, "0.25"}, {"1.00005", 10001, "1.0001"}, {".5", 5000, "0.5"},
    };
    for (const auto &c : cases) {
        auto v = Currency::parse(QString::fromUtf8(c.in));
        ASSERT_TRUE(v.has_value()) << c.in;
        EXPECT_EQ(v->ticks(), c.ticks) << c.in;
        EXPECT_EQ(v->toString(), QString::fromUtf8(c.out)) << c.in;
    }
    // Each malformed input gives no value rather than zero, so a caller can tell bad typing from a
    // typed zero.
    for (const char *bad : {"", "-", "abc", "1.2.3", "12a"})
        EXPECT_FALSE(Currency::parse(QString::fromUtf8(bad)).has_value()) << bad;
    // Sums of many small amounts stay exact.
    Currency total;
    // 0.1 is exactly 1000 ticks, so 1000 additions give exactly 1,000,000 ticks, equal to
    // fromInt(100), with no drift as with doubles.
    for (int i = 0; i < 1000; ++i)
        total += *Currency::parse(QStringLiteral("0.1"));
    EXPECT_EQ(total, Currency::fromInt(100));
    // Halves round to the even neighbour: 25000 ticks is 2.5 and gives 2, while 35000 ticks is 3.5
    // and gives 4.
    EXPECT_EQ(Currency::fromTicks(25000).toInt64Rounded(), 2);   // 2.5 -> 2
    EXPECT_EQ(Currency::fromTicks(35000).toInt64Rounded(), 4);   // 3.5 -> 4
}

// Past what a Currency holds, arithmetic raises the overflow error the
// screens say as a notice; it never wraps into another amount. A sum worked
// out (or a number held past the range) is a SumOverflow, a number made an
// amount from typing or a conversion is not: the screens tell them apart.
TEST(Currency, ArithmeticPastItsRangeIsAnOverflowNotAWrap)
{
    // The int64 tick limits: one tick past either of them, or any doubling of them, must overflow.
    const Currency largest = Currency::fromTicks(std::numeric_limits<int64_t>::max());
    const Currency smallest = Currency::fromTicks(std::numeric_limits<int64_t>::min());
    struct Case {
        const char *what;
        std::function<Currency()> compute;
        // True when the error must also be a SumOverflow, false when it must be a plain overflow
        // DbError.
        bool sum;
    };
    // Whole numbers become ticks times 10000, so 1.8e15 from a Value, or 1e15 from an int or a
    // double, is 1e19 or more ticks, beyond the int64 maximum of about 9.22e18.
    const Case cases[] = {
        {"a sum", [&] { return largest + Currency::fromTicks(1); }, true},
        {"a sum added in place", [&] { Currency c = largest; return c += largest; }, true},
        {"a difference", [&] { return smallest - Currency::fromTicks(1); }, true},
        {"a negation", [&] { return -smallest; }, true},
        {"a product", [&] { return Currency::fromInt(2) * std::numeric_limits<int64_t>::max(); }, true},
        {"a number held (a SUM read) past the range", [] { return Value(int64_t(1'800'000'000'000'000)).toCurrency(); },
         true},
        {"a double held past the range", [] { return Value(1e15).toCurrency(); }, true},
        {"whole yen past the range", [] { return Currency::fromInt(1'000'000'000'000'000); }, false},
        {"a double past the range", [] { return Currency::fromDouble(1e15); }, false},
    };
    // Returning normally from compute is itself a failure; every case must throw.
    for (const Case &c : cases) {
        try {
            c.compute();
            ADD_FAILURE() << c.what << ": no overflow";
        } catch (const DbError &e) {
            EXPECT_EQ(e.number(), dberr::Overflow) << c.what;
            EXPECT_EQ(e.description(), QStringLiteral("オーバーフローしました。")) << c.what;
            // SumOverflow derives from DbError, so the dynamic_cast tells the two kinds apart on
            // the same caught object.
            EXPECT_EQ(dynamic_cast<const SumOverflow *>(&e) != nullptr, c.sum) << c.what;
        }
    }
    // Only a result out of range overflows: largest minus largest is zero, and adding 5 then gives
    // exactly 5.
    EXPECT_EQ(largest - largest + Currency::fromInt(5), Currency::fromInt(5));
}

// columnTypeFromDecl maps a declared column type to an ftype; a number in parentheses after TEXT
// becomes the size.
TEST(ColumnTypes, DeclaredTypesReadBack)
{
    EXPECT_EQ(columnTypeFromDecl(QStringLiteral("TEXT(40)")).type, ftype::Text);
    EXPECT_EQ(columnTypeFromDecl(QStringLiteral("TEXT(40)")).size, 40);
    EXPECT_EQ(columnTypeFromDecl(QStringLiteral("SHORT")).type, ftype::Integer);
    EXPECT_EQ(columnTypeFromDecl(QStringLiteral("LONG")).type, ftype::Long);
    EXPECT_EQ(columnTypeFromDecl(QStringLiteral("CURRENCY")).type, ftype::Currency);
    EXPECT_EQ(columnTypeFromDecl(QStringLiteral("DATETIME")).type, ftype::Date);
    EXPECT_EQ(columnTypeFromDecl(QStringLiteral("MEMO")).type, ftype::Memo);
    EXPECT_EQ(columnTypeFromDecl(QStringLiteral("BIT")).type, ftype::Boolean);
    EXPECT_EQ(columnTypeFromDecl(QStringLiteral("DOUBLE")).type, ftype::Double);
}

// Each test gets a new temporary database and table T; Namae compares without letter case because
// of COLLATE NOCASE.
class DbTest : public ::testing::Test {
protected:
    TempDb t;
    Database &db = t.db();
    void SetUp() override
    {
        db.execScript(QStringLiteral(
            "CREATE TABLE T (Code LONG PRIMARY KEY, Namae TEXT(10) COLLATE NOCASE, Gaku CURRENCY,"
            " Hi DATETIME, Flag BIT, Kazu SHORT, Memo MEMO);"));
    }
};

// The engine's sums past what can be computed are SumOverflow too: its own
// integer overflow, and a sum that fits the engine but no amount, read into
// a CURRENCY column's value or made an amount.
TEST_F(DbTest, AnEngineSumPastWhatCanBeComputedIsASumOverflow)
{
    // Each amount, 9e14, is 9e18 ticks and fits, but their sum, 1.8e15, would be 1.8e19 ticks and
    // fits no Currency.
    db.exec(QStringLiteral("INSERT INTO T (Code, Gaku) VALUES (1, 900000000000000), (2, 900000000000000)"));
    // The first case overflows inside SQLite's sum(); the second fits the engine as an integer but
    // not as an amount; the third overflows only in Currency's own +=.
    const std::pair<const char *, std::function<void()>> cases[] = {
        {"the engine's integer overflow",
         [&] { db.scalar(QStringLiteral("SELECT sum(x) FROM (SELECT 9223372036854775807 AS x UNION ALL SELECT 1)")); }},
        {"a sum of amounts made an amount",
         [&] { db.scalar(QStringLiteral("SELECT sum(Gaku) FROM T")).toCurrency(); }},
        {"stored amounts added up", [&] {
             Currency total;
             Statement st(db, QStringLiteral("SELECT Gaku FROM T"));
             while (st.next())
                 total += st.value(0).toCurrency();
         }},
    };
    // SumOverflow is caught before DbError, so a plain DbError lands in the second clause and
    // counts as a failure.
    for (const auto &[what, run] : cases) {
        try {
            run();
            ADD_FAILURE() << what << ": no overflow";
        } catch (const SumOverflow &e) {
            EXPECT_EQ(e.number(), dberr::Overflow) << what;
        } catch (const DbError &e) {
            ADD_FAILURE() << what << ": " << e.what();
        }
    }
    // The connection goes on.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM T")).toInt(), 2);
}

TEST_F(DbTest, RecordsetWritesAndReadsTypedValues)
{
    // The bound 1 matches no row yet, so the set starts at eof, yet it is updatable because it
    // reads one table.
    Recordset rs(db, QStringLiteral("SELECT * FROM T WHERE Code = ?"), {1});
    ASSERT_TRUE(rs.updatable());
    EXPECT_TRUE(rs.eof());
    rs.addNew();
    rs.setField(QStringLiteral("Code"), 1);
    rs.setField(QStringLiteral("Namae"), QStringLiteral("山田"));
    // setField converts text to the column's type: the comma-grouped amount becomes a Currency,
    // the slash date a date and "12" a SHORT number.
    rs.setField(QStringLiteral("Gaku"), QStringLiteral("1,234.5"));
    rs.setField(QStringLiteral("Hi"), QStringLiteral("2006/11/10"));
    rs.setField(QStringLiteral("Flag"), true);
    rs.setField(QStringLiteral("Kazu"), QStringLiteral("12"));
    rs.update();
    EXPECT_FALSE(rs.eof());                      // the new row is current
    EXPECT_EQ(rs["Namae"].toString(), QStringLiteral("山田"));

    Recordset back(db, QStringLiteral("SELECT * FROM T"));
    ASSERT_EQ(back.recordCount(), 1);
    // Value types follow the declared column types (LONG, CURRENCY, BIT, SHORT), not how SQLite
    // stored the value.
    EXPECT_EQ(back["Code"].type(), Value::Type::Long);
    EXPECT_EQ(back["Gaku"].type(), Value::Type::Currency);
    EXPECT_EQ(back["Gaku"].toCurrency(), *Currency::parse(QStringLiteral("1234.5")));
    EXPECT_EQ(back["Hi"].toDate(), QDate(2006, 11, 10));
    EXPECT_EQ(back["Flag"].type(), Value::Type::Boolean);
    EXPECT_TRUE(back["Flag"].toBool());
    EXPECT_EQ(back["Kazu"].type(), Value::Type::Integer);
    EXPECT_TRUE(back["Memo"].isNull());
    EXPECT_EQ(back.fieldType(QStringLiteral("Namae")).size, 10);
    // Dates are stored as ISO text so they order and compare as text.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Hi FROM T")).toString(), QStringLiteral("2006/11/10"));
    // Concatenation drops the column's declared type, so this shows the raw storage: SQLite text
    // with hyphens, while scalar over the bare column reads a date and prints it with slashes.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT typeof(Hi) || Hi FROM T")).toString(), QStringLiteral("text2006-11-10"));

    // Text comparison ignores letter case: a code or name typed in either case
    // finds the stored row.
    db.exec(QStringLiteral("INSERT INTO T (Code, Namae) VALUES (2, 'abc')"));
    // The bound "ABC" matches the stored "abc" through the column's NOCASE collation.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Code FROM T WHERE Namae = ?"), {QStringLiteral("ABC")}).toInt(), 2);
}

// A full disk is said in Japanese, naming the files, and nothing of the
// statement is stored (the engine's page limit stands in for the disk).
TEST_F(DbTest, AFullDiskIsSaidInJapaneseNamingTheFile)
{
    // A limit of the current page count plus one leaves room for a single page, and a
    // 1,000,000-byte blob needs far more, so the insert fails as a full disk.
    db.exec(QStringLiteral("CREATE TABLE Big (b BLOB)"));
    const int64_t pages = db.scalar(QStringLiteral("PRAGMA page_count")).toInt64();
    db.execScript(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 1));
    try {
        db.exec(QStringLiteral("INSERT INTO Big VALUES (zeroblob(1000000))"));
        FAIL() << "no error";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isDiskFault());
        EXPECT_EQ(e.number(), dberr::DiskFull);
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("ディスクの空き容量が足りないため、"))) << e.what();
        EXPECT_TRUE(e.description().contains(QDir::toNativeSeparators(t.path()))) << e.what();
    }
    // The failed statement left nothing behind: Big is still empty.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Big")).toInt64(), 0);
}

// A file the engine may only read: the write is refused in Japanese, as a
// read-only place.
TEST_F(DbTest, AReadOnlyFileIsSaidInJapanese)
{
    const QString other = QDir(t.dir()).filePath(QStringLiteral("branch.mdb"));
    // The branch file is made with its own key, then attached under the name ro for reading only.
    Database::open(other, "branch-key", true)->execScript(QStringLiteral("CREATE TABLE X (A LONG);"));
    db.attachReadOnly(other, QStringLiteral("ro"), "branch-key");
    try {
        db.exec(QStringLiteral("INSERT INTO ro.X VALUES (1)"));
        FAIL() << "no error";
    } catch (const DbError &e) {
        EXPECT_EQ(e.number(), dberr::NotUpdatable);
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("読み取り専用のため、"))) << e.what();
        EXPECT_TRUE(e.description().contains(QDir::toNativeSeparators(other))) << e.what();
    }
}

// A write the system refused is told by its cause in the data layer's words,
// naming the file; told again as another file's (a backup's rather than its
// work name's) only when it is a failed write.
TEST(FileWriteErrors, TheCauseDecidesTheNotice)
{
    // The notices quote the path in its native separators between single quotes, as named is built
    // here.
    const QString backup = QStringLiteral("/office/BackUp/KR2026720988.MDB");
    const QString named = QLatin1Char('\'') + QDir::toNativeSeparators(backup) + QLatin1Char('\'');
    const QString full = QStringLiteral("ディスクの空き容量が足りないため、%1 に書き込めませんでした。");
    const QString readOnly = QStringLiteral("読み取り専用のため、%1 に書き込めませんでした。");
    const QString fault = QStringLiteral("ディスクまたはネットワークのエラーのため、%1 を読み書きできませんでした。");
    const struct {
        const char *label;
        int systemError;
        int number;
        QString text;
    } cases[] = {
        {"no space left", ENOSPC, dberr::DiskFull, full},
        {"beyond the largest file the place allows", EFBIG, dberr::DiskFull, full},
        {"a read-only drive", EROFS, dberr::NotUpdatable, readOnly},
        {"a folder the user may not write", EACCES, dberr::NotUpdatable, readOnly},
        {"the disk failed", EIO, dberr::DiskIo, fault},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // FileWriteError maps errno: ENOSPC and EFBIG to DiskFull, EROFS and EACCES to
        // NotUpdatable, EIO to DiskIo.
        const DbError e = FileWriteError(backup, c.systemError);
        EXPECT_EQ(e.number(), c.number);
        EXPECT_EQ(e.description(), c.text.arg(named));
        // The error is raised for a temporary ".part" file beside the backup; AsWriteErrorOf
        // retells it under the backup's name, so it reads exactly like the direct one.
        const DbError retold = AsWriteErrorOf(FileWriteError(backup + QStringLiteral(".0123abcd.part"), c.systemError), backup);
        EXPECT_EQ(retold.number(), c.number);
        EXPECT_EQ(retold.description(), c.text.arg(named));
    }
    // A lock, a failed read and a refusal of the program's own stay as they are.
    const DbError kept[] = {
        DbError(dberr::Locked, QStringLiteral("他のユーザーがデータを使用中のため、更新できません。")),
        DbError(dberr::DiskIo, fault.arg(QStringLiteral("'KR.MDB'")), QStringLiteral("KR.Database"), SQLITE_IOERR_READ),
        DbError(dberr::NotUpdatable, QStringLiteral("更新できないレコードセットです。")),
    };
    for (const DbError &e : kept) {
        const DbError retold = AsWriteErrorOf(e, backup);
        EXPECT_EQ(retold.number(), e.number());
        EXPECT_EQ(retold.description(), e.description());
    }
}

TEST_F(DbTest, EditFindAndErrors)
{
    for (int i = 1; i <= 3; ++i)
        db.exec(QStringLiteral("INSERT INTO T (Code, Namae) VALUES (?, ?)"), {i, QStringLiteral("n%1").arg(i)});
    Recordset rs(db, QStringLiteral("SELECT * FROM T ORDER BY Code"));
    rs.moveLast();
    EXPECT_EQ(rs.recordCount(), 3);
    EXPECT_TRUE(rs.findFirst(QStringLiteral("Code"), 2));
    EXPECT_EQ(rs["Namae"].toString(), QStringLiteral("n2"));
    // A failed find sets noMatch and leaves the current row where it was.
    EXPECT_FALSE(rs.findFirst(QStringLiteral("Code"), 9));
    EXPECT_TRUE(rs.noMatch());
    EXPECT_EQ(rs["Code"].toInt(), 2);            // stays where it was

    rs.edit();
    rs.setField(QStringLiteral("Namae"), QStringLiteral("二"));
    rs.update();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Namae FROM T WHERE Code=2")).toString(), QStringLiteral("二"));

    // A row deleted by another workstation meanwhile is reported, not silently lost.
    auto other = t.openAnother();
    // The second connection deletes the row that rs already holds, so the next update must see it
    // gone.
    other->exec(QStringLiteral("DELETE FROM T WHERE Code=2"));
    rs.edit();
    rs.setField(QStringLiteral("Namae"), QStringLiteral("x"));
    try {
        rs.update();
        FAIL() << "update of a vanished row succeeded";
    } catch (const DbError &e) {
        EXPECT_EQ(e.number(), dberr::RecordDeleted);
    }

    // A duplicate key maps to the number the screens test ("既に存在します。").
    try {
        // Code 1 already exists, so the primary key refuses the insert and the error maps to
        // DuplicateKey.
        db.exec(QStringLiteral("INSERT INTO T (Code) VALUES (1)"));
        FAIL();
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isDuplicate());
        EXPECT_EQ(e.number(), dberr::DuplicateKey);
    }
    // Type conversion errors on assignment.
    rs.moveFirst();
    rs.edit();
    // Kazu is a SHORT, and 40000 is above 32767, so the assignment throws; text that is no date
    // throws for Hi. cancelUpdate then drops the edit.
    EXPECT_THROW(rs.setField(QStringLiteral("Kazu"), QStringLiteral("40000")), DbError);
    EXPECT_THROW(rs.setField(QStringLiteral("Hi"), QStringLiteral("not a date")), DbError);
    rs.cancelUpdate();

    // Joins and aggregates read, but do not write.
    Recordset agg(db, QStringLiteral("SELECT MAX(Code) AS m FROM T"));
    // A MAX over the table is read-only, so addNew throws; over no rows it still gives one row
    // holding null.
    EXPECT_FALSE(agg.updatable());
    EXPECT_EQ(agg["m"].toInt(), 3);
    Recordset none(db, QStringLiteral("SELECT MAX(Code) AS m FROM T WHERE Code > 100"));
    EXPECT_TRUE(none["m"].isNull());
    EXPECT_THROW(agg.addNew(), DbError);
}

// Values of a date column are kept as day and time when read; each must be
// the value a single read gives, or an Edit would see a change that is none.
TEST_F(DbTest, DateColumnReadsAsAStatementReadsIt)
{
    // Real dates, with or without a time and at both extremes, read as Date; an impossible day,
    // other text and the empty string stay Text; SQL NULL reads as Null.
    const struct {
        const char *stored;
        Value::Type type;
    } cases[] = {
        {"2006-11-10", Value::Type::Date},
        {"2006-11-10 13:45:07", Value::Type::Date},
        {"2006-11-10 00:00:00", Value::Type::Date},
        {"0001-01-01", Value::Type::Date},
        {"9999-12-31 23:59:59", Value::Type::Date},
        {"2006-02-30", Value::Type::Text},
        {"not a date", Value::Type::Text},
        {"", Value::Type::Text},
        {nullptr, Value::Type::Null},
    };
    // Codes run 1, 2, 3 in case order, so the walk ordered by Code meets the cases in this same
    // order.
    int code = 0;
    for (const auto &c : cases)
        db.exec(QStringLiteral("INSERT INTO T (Code, Hi) VALUES (?, ?)"),
                {++code, c.stored ? Value(QString::fromLatin1(c.stored)) : Value::null()});
    Recordset rs(db, QStringLiteral("SELECT * FROM T ORDER BY Code"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "NULL");
        ASSERT_FALSE(rs.eof());
        // The single-row Statement is the reference the record set's value must equal, both before
        // and after its own update.
        Statement one(db, QStringLiteral("SELECT Hi FROM T WHERE Code = ?"), {rs["Code"]});
        ASSERT_TRUE(one.next());
        EXPECT_EQ(rs["Hi"].type(), c.type);
        EXPECT_EQ(rs["Hi"], one.value(0));
        rs.edit();
        rs.setField(QStringLiteral("Namae"), QStringLiteral("x"));
        // Only Namae changes, so update compares the stored Hi with the one read; a differing
        // conversion would look like another user's change.
        EXPECT_NO_THROW(rs.update());            // its own unchanged row is no conflict
        EXPECT_EQ(rs["Hi"], one.value(0));
        rs.moveNext();
    }
    EXPECT_TRUE(rs.eof());
}

// Texts of every length around the boundaries of how they are kept, written
// through a record set and read back through another.
TEST_F(DbTest, TextsOfAnyLengthKeepTheirLength)
{
    // Lengths straddle 85 and 86 kana and 255 and 256 characters, and go well past 65535.
    const int lengths[] = {0, 1, 84, 85, 86, 254, 255, 256, 30000, 70000};   // 85 kana: 255 bytes
    Recordset rs(db, QStringLiteral("SELECT Code, Memo FROM T"));
    int code = 0;
    for (int n : lengths) {
        rs.addNew();
        rs.setField(QStringLiteral("Code"), ++code);
        rs.setField(QStringLiteral("Memo"), QString(n, QChar(u'あ')));
        rs.update();
        // After update the record set already holds the whole text it wrote.
        EXPECT_EQ(rs["Memo"].toString().size(), n);
    }
    Recordset back(db, QStringLiteral("SELECT Code, Memo FROM T ORDER BY Code"));
    for (int n : lengths) {
        SCOPED_TRACE(n);
        ASSERT_FALSE(back.eof());
        EXPECT_EQ(back["Memo"].toString(), QString(n, QChar(u'あ')));
        // SQLite's length() counts characters of text, not bytes, so it must equal n.
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT length(Memo) FROM T WHERE Code = ?"), {back["Code"]}).toInt(), n);
        back.moveNext();
    }
}

TEST_F(DbTest, FieldNamesAreFoundByTheirTextWhateverStringHoldsThem)
{
    db.exec(QStringLiteral("INSERT INTO T (Code, Namae, Kazu) VALUES (1, 'a', 7)"));
    Recordset rs(db, QStringLiteral("SELECT Code, Namae, Kazu FROM T"));
    const QString code = QStringLiteral("Code");
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(rs[code].toInt(), 1);
    // Characters the caller owns and changes in place between lookups.
    char16_t chars[] = u"Code";
    // fromRawData shares the caller's buffer, so rewriting chars changes raw's text without making
    // a new QString; the lookup must go by the current text every time.
    const QString raw = QString::fromRawData(reinterpret_cast<const QChar *>(chars), 4);
    EXPECT_EQ(rs.fieldIndex(raw), 0);
    std::copy_n(u"Kazu", 4, chars);
    EXPECT_EQ(rs.fieldIndex(raw), 2);
    // A name held in a string that is then changed.
    QString name = QStringLiteral("namae").toUpper();
    EXPECT_EQ(rs.fieldIndex(name), 1);
    // "NAMAE" with its first four letters replaced is "KAZUE", and chop(1) leaves "KAZU", found at
    // index 2.
    name[0] = QLatin1Char('K');
    name[1] = QLatin1Char('A');
    name[2] = QLatin1Char('Z');
    name[3] = QLatin1Char('U');
    name.chop(1);
    EXPECT_EQ(rs.fieldIndex(name), 2);
    // Lookup ignores letter case; an unknown name gives -1.
    EXPECT_EQ(rs.fieldIndex(QStringLiteral("kazu")), 2);
    EXPECT_EQ(rs.fieldIndex(QStringLiteral("Nothing")), -1);
}

TEST_F(DbTest, DeletingInALoopVisitsEveryRow)
{
    for (int i = 1; i <= 4; ++i)
        db.exec(QStringLiteral("INSERT INTO T (Code) VALUES (?)"), {i});
    Recordset rs(db, QStringLiteral("SELECT * FROM T ORDER BY Code"));
    int seen = 0;
    while (!rs.eof()) {
        ++seen;
        // After deleteCurrent there is no current row, so field throws; moveNext then reaches the
        // row after the deleted one, so all four are visited.
        rs.deleteCurrent();
        EXPECT_THROW(rs.field(QStringLiteral("Code")), DbError);   // no current row until the next move
        rs.moveNext();
    }
    EXPECT_EQ(seen, 4);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM T")).toInt(), 0);
}

TEST_F(DbTest, RegisteredTextFunctionsAndBoundText)
{
    // Val reads leading digits and skips spaces between them: ' 1 2' gives 12, and text with no
    // leading digit gives 0.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Val('12ab')")).toInt(), 12);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Val(' 1 2')")).toInt(), 12);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Val('abc')")).toInt(), 0);
    // InStr gives 1-based positions and matches without letter case: 'C' is found at 3 as 'c';
    // starting at 4, 'c' is found at 6 as 'C'.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT InStr('abcABC', 'C')")).toInt(), 3);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT InStr(4, 'abcABC', 'c')")).toInt(), 6);
    // Left and Right count characters, not bytes.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Left('東京都港区', 3)")).toString(), QStringLiteral("東京都"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Right('東京都港区', 2)")).toString(), QStringLiteral("港区"));
    // Text with quote characters is a value, never SQL.
    const QString nasty = QStringLiteral("O'Neil -- %_*");
    // Bound as a parameter, the quote, the comment marker and the wildcards stay plain characters,
    // and the = match finds the text as stored.
    db.exec(QStringLiteral("INSERT INTO T (Code, Namae) VALUES (7, ?)"), {nasty});
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Namae FROM T WHERE Namae = ?"), {nasty}).toString(), nasty);
}

TEST_F(DbTest, WorkTablesBelongToTheirConnection)
{
    // TempJoken is not created by this test; the connection has it already as a temporary table,
    // so other's copy starts empty.
    db.exec(QStringLiteral("INSERT INTO TempJoken (KaiinNo) VALUES (1)"));
    auto other = t.openAnother();
    EXPECT_EQ(other->scalar(QStringLiteral("SELECT count(*) FROM TempJoken")).toInt(), 0);
    // Their indexes are made on every connection too.
    EXPECT_EQ(other->scalar(QStringLiteral("SELECT count(*) FROM sqlite_temp_master WHERE type='index' AND name=?"),
                            {QStringLiteral("TempJoken_KaiinNo")}).toInt(), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM TempJoken")).toInt(), 1);
}

TEST_F(DbTest, TransactionRollsBackUnlessCommitted)
{
    {
        // The inner Transaction ends without commit, which undoes only its own insert; the outer
        // one still commits row 1.
        Transaction tx(db);
        db.exec(QStringLiteral("INSERT INTO T (Code) VALUES (1)"));
        {
            Transaction inner(db);
            db.exec(QStringLiteral("INSERT INTO T (Code) VALUES (2)"));
        }   // inner rolled back
        tx.commit();
    }
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT group_concat(Code) FROM T")).toString(), QStringLiteral("1"));
    {
        Transaction tx(db);
        // An uncommitted Transaction undoes its insert when it goes out of scope, and no
        // transaction stays open.
        db.exec(QStringLiteral("INSERT INTO T (Code) VALUES (3)"));
    }
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM T")).toInt(), 1);
    EXPECT_FALSE(db.inTransaction());
}

TEST_F(DbTest, AttachedFileWithItsOwnKey)
{
    const QString other = QDir(t.dir()).filePath(QStringLiteral("branch.mdb"));
    {
        auto b = Database::open(other, "branch-key", true);
        b->execScript(QStringLiteral("CREATE TABLE X (A LONG); INSERT INTO X VALUES (42);"));
    }
    // The branch file is read with its own key while attached; a wrong key and a schema name
    // carrying SQL are each refused with a DbError.
    db.attach(other, QStringLiteral("br"), "branch-key");
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT A FROM br.X")).toInt(), 42);
    db.detach(QStringLiteral("br"));
    EXPECT_THROW(db.attach(other, QStringLiteral("br"), "wrong"), DbError);
    EXPECT_THROW(db.attach(other, QStringLiteral("x; DROP TABLE T"), "branch-key"), DbError);
}

// A record set over a table of an attached file writes back into that file,
// not into the table of the same name in KR.MDB.
TEST_F(DbTest, RecordsetOfAnAttachedTableWritesIntoThatFile)
{
    const QString other = QDir(t.dir()).filePath(QStringLiteral("branch.mdb"));
    {
        auto b = Database::open(other, "branch-key", true);
        b->execScript(QStringLiteral("CREATE TABLE T (Code LONG, Namae TEXT(10)); INSERT INTO T VALUES (1, 'br');"));
    }
    db.exec(QStringLiteral("INSERT INTO T (Code, Namae) VALUES (1, 'main')"));
    db.attach(other, QStringLiteral("br"), "branch-key");

    // Both files hold a table T, and this set names br.T, so its edits and additions must go to
    // the attached file.
    Recordset rs(db, QStringLiteral("SELECT * FROM br.T"));
    ASSERT_TRUE(rs.updatable());
    rs.edit();
    rs.setField(QStringLiteral("Namae"), QStringLiteral("edited"));
    rs.update();
    rs.addNew();
    rs.setField(QStringLiteral("Code"), 2);
    rs.setField(QStringLiteral("Namae"), QStringLiteral("added"));
    rs.update();
    EXPECT_EQ(rs["Namae"].toString(), QStringLiteral("added"));

    EXPECT_EQ(db.scalar(QStringLiteral("SELECT group_concat(Namae, ',') FROM (SELECT Namae FROM br.T ORDER BY Code)")).toString(),
              QStringLiteral("edited,added"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT group_concat(Namae, ',') FROM main.T")).toString(), QStringLiteral("main"));
}

// A writer on another workstation holds its transaction for a while; ours waits
// for it instead of failing.
TEST(DbConcurrency, WriterWaitsForAnotherProcess)
{
    TempDb t;
    t.db().execScript(QStringLiteral("CREATE TABLE C (A LONG);"));
    // The child writes one byte once its insert is inside an open transaction, so reading it tells
    // the parent the child holds the write lock.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        int rc = 1;
        try {
            auto d = OpenWorkDatabase(t.path(), TempDb::key());
            d->begin();
            d->exec(QStringLiteral("INSERT INTO C VALUES (1)"));
            (void)!write(ready[1], "x", 1);
            // The child holds the lock for 800 ms before committing, so our write below has to
            // wait for it.
            usleep(800 * 1000);
            d->commit();
            rc = 0;
        } catch (...) {
        }
        _exit(rc);
    }
    // A child that dies before it holds the lock ends the read (no writer is
    // left); one that hangs is killed at the bound.
    close(ready[1]);
    kr::test::WaitBound bound("the other workstation's process", std::chrono::seconds(30),
                              [pid] { ::kill(pid, SIGKILL); });
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    // The other process holds the write lock now.
    Transaction tx(t.db());
    // This insert waits for the child's commit, so by rowid the child's 1 comes before our 2.
    t.db().exec(QStringLiteral("INSERT INTO C VALUES (2)"));
    tx.commit();
    int status = 0;
    waitpid(pid, &status, 0);
    // The child exits with 0 only if it opened, wrote and committed without a throw.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(t.db().scalar(QStringLiteral("SELECT group_concat(A) FROM (SELECT A FROM C ORDER BY rowid)")).toString(),
              QStringLiteral("1,2"));
}

TEST(OpenDb, FailuresGiveTheErrorMessageOnce)
{
    QTemporaryDir dir;
    // OpenDb opens KR.MDB in the current folder, which here is an empty temporary one.
    kr::test::ScopedCurrentDir cd(dir.path());
    QStringList shown;
    auto keep = ShowFatalMessage;
    // ShowFatalMessage is a replaceable hook; it collects "title|text" here so each failure can be
    // counted, and is put back at the end.
    ShowFatalMessage = [&](const QString &title, const QString &text) { shown << title + QLatin1Char('|') + text; };

    // OpenDb takes its key from KR_DB_PASSWORD.
    kr::test::ScopedEnv password("KR_DB_PASSWORD", "right-key");
    EXPECT_FALSE(OpenDb());                                      // missing file
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("エラー|エラー番号  3024KR.Database でエラーが発生しました。 \r")))
        << shown[0].toStdString();

    // reset closes the new file at once, so OpenDb opens it on its own.
    CreateWorkDatabase(QDir(dir.path()).filePath(QStringLiteral("KR.MDB")), "right-key").reset();
    password.set("wrong-key");
    EXPECT_FALSE(OpenDb());
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[1].contains(QStringLiteral(" 3031")));

    password.set("right-key");
    // On success the global Db is set; CloseDb releases it before the file is replaced.
    EXPECT_TRUE(OpenDb());
    EXPECT_NE(Db, nullptr);
    CloseDb();

    // A plain, unencrypted file is not ours.
    QFile::remove(QDir(dir.path()).filePath(QStringLiteral("KR.MDB")));
    // An empty key makes a plain SQLite file, which OpenDb must refuse with a number of its own.
    Database::open(QDir(dir.path()).filePath(QStringLiteral("KR.MDB")), QByteArray(), true)
        ->execScript(QStringLiteral("CREATE TABLE a (b);"));
    EXPECT_FALSE(OpenDb());
    ASSERT_EQ(shown.size(), 3);
    EXPECT_TRUE(shown[2].contains(QStringLiteral(" 3343")));
    ShowFatalMessage = keep;
}

TEST(WorkFolder, FirstRunMakesAnEncryptedDatabaseWithItsRows)
{
    QTemporaryDir dir;
    // With KR_DB_PASSWORD unset, the key comes from the folder's KR.key, read back below through
    // DatabaseKey.
    const kr::test::ScopedEnv noPassword("KR_DB_PASSWORD", std::nullopt);
    const QString csv = test::WriteSampleKenAll(dir.path());
    FirstRunInput in;
    in.loginPassword = QStringLiteral(" login ");
    in.duesPassword = QStringLiteral("dues");
    in.zipCsvPath = csv;
    // The accounting period stored in com is worked out from in.today, so the test fixes the day.
    in.today = QDate(2027, 2, 10);
    const QString report = PrepareWorkFolder(dir.path(), in);
    EXPECT_TRUE(report.contains(QStringLiteral("KR.MDB")));
    for (const QString &name : WorkFolderNames())
        EXPECT_TRUE(QDir(dir.path()).exists(name)) << name.toStdString();

    QFile key(QDir(dir.path()).filePath(QStringLiteral("KR.key")));
    ASSERT_TRUE(key.exists());
    // Only the owner may read KR.key: no read for group or others, and no write for others.
    EXPECT_EQ(key.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther), 0);

    QFile mdb(QDir(dir.path()).filePath(QStringLiteral("KR.MDB")));
    ASSERT_TRUE(mdb.open(QIODevice::ReadOnly));
    // A plain SQLite file begins with this 16-byte header; an encrypted one differs from its first
    // byte.
    EXPECT_NE(mdb.read(16), QByteArray("SQLite format 3\0", 16));   // encrypted from the first byte
    mdb.close();

    auto db = OpenWorkDatabase(mdb.fileName(), DatabaseKey(dir.path()));
    Recordset com(*db, QStringLiteral("SELECT * FROM com ORDER BY Ki DESC"));
    ASSERT_FALSE(com.eof());
    EXPECT_EQ(com["stKaikei"].toDate(), QDate(2026, 4, 1));
    EXPECT_EQ(com["edKaikei"].toDate(), QDate(2027, 3, 31));
    const QString login = db->scalar(QStringLiteral("SELECT contents FROM UserOP WHERE Code=10")).toString();
    EXPECT_FALSE(login.contains(QStringLiteral("login")));           // never in the clear
    // The login password is stored hashed; the spaces around it are dropped, and the check keeps
    // letter case.
    EXPECT_TRUE(VerifyPassword(login, QStringLiteral("login")));
    EXPECT_FALSE(VerifyPassword(login, QStringLiteral("LOGIN")));
    EXPECT_TRUE(VerifyPassword(db->scalar(QStringLiteral("SELECT contents FROM UserOP WHERE Code=12")).toString(),
                               QStringLiteral("dues")));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT KuSiGun FROM Zip WHERE Yubin='1000001'")).toString(), QStringLiteral("千代田区"));
    // The sample CSV written above holds two rows.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM Zip")).toInt(), 2);

    // A second run leaves everything as it is.
    EXPECT_TRUE(PrepareWorkFolder(dir.path(), {}).isEmpty());
    EXPECT_THROW(PrepareWorkFolder(QDir(dir.path()).filePath(QStringLiteral("sub")), {}), std::runtime_error);
}

TEST(Machine, OsKindAndUserName)
{
    // Names of the WinNT family (WinNT, WinXP) give WinNT; any other name, empty included, gives
    // Win.
    EXPECT_EQ(OsKindFromName(QStringLiteral("Win")), QStringLiteral("Win"));
    EXPECT_EQ(OsKindFromName(QStringLiteral("WinNT")), QStringLiteral("WinNT"));
    EXPECT_EQ(OsKindFromName(QStringLiteral("WinXP")), QStringLiteral("WinNT"));
    EXPECT_EQ(OsKindFromName(QStringLiteral("Windows Whistlar later")), QStringLiteral("Win"));
    EXPECT_EQ(OsKindFromName(QString()), QStringLiteral("Win"));
    // User names are trimmed and uppercased; a 130-character name gives an empty string.
    EXPECT_EQ(NormalizeUserName(QStringLiteral("  yamada ")), QStringLiteral("YAMADA"));
    EXPECT_EQ(NormalizeUserName(QString(130, QLatin1Char('a'))), QString());
}
