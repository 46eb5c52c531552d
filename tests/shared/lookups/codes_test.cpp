// Code names, codes of names and the numbering of new rows.

#include "shared/lookups/codes.h"
#include "shared/settings.h"
#include "support/errors.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#include <limits>

using namespace kr;

namespace {

using CodesTest = test::DbTest;

} // namespace

TEST_F(CodesTest, NameOfCodeTrimmedBlankWhenNoRowEmptyWhenNull)
{
    exec("INSERT INTO Sibu (Code, Namae) VALUES (1, ?), (2, NULL), (3, ' ')", {QStringLiteral("　名古屋 ")});
    exec("INSERT INTO Bu (Code, Namae) VALUES (1, '総務部')");
    struct Case { const char *table; int code; QString expected; } cases[] = {
        {"Sibu", 1, QStringLiteral("名古屋")},   // blanks of both widths trimmed
        {"Sibu", 2, QString()},                  // Null name: the empty text
        {"Sibu", 3, QString()},                  // a stored blank: the empty text
        {"Sibu", 4, QStringLiteral(" ")},        // no row: one blank
        {"Sibu", -1, QStringLiteral(" ")},
        {"sibu", 1, QStringLiteral("名古屋")},   // table names ignore letter case
        {"Bu", 1, QStringLiteral("総務部")},
        {"Bu", 2, QStringLiteral(" ")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetNamaeByCode(QString::fromUtf8(c.table), c.code), c.expected) << c.table << " " << c.code;
}

TEST_F(CodesTest, CodeOfNameAsStoredOrIntegerZero)
{
    exec("INSERT INTO Bu (Code, Namae) VALUES (3, '総務部'), (7, 'IT部'), (8, NULL)");
    const Value found = GetCodeByName("Bu", QStringLiteral("総務部"));
    EXPECT_EQ(found.type(), Value::Type::Integer);
    EXPECT_EQ(found.toInt(), 3);
    EXPECT_EQ(GetCodeByName("Bu", QStringLiteral("it部")).toInt(), 7);   // letter case ignored, as the engine did
    EXPECT_EQ(GetCodeByName("Bu", QStringLiteral("人事部")), Value::integer(0));
    EXPECT_EQ(GetCodeByName("Bu", QString()), Value::integer(0));        // the empty text is no Null name
    EXPECT_EQ(GetCodeByName("Bu", QStringLiteral("総務")), Value::integer(0));   // whole name only
}

TEST_F(CodesTest, NextCodeIsLargestPlusOneGapsStayDeletedLastComesBack)
{
    EXPECT_EQ(NextCode("Gijiroku"), 1);
    exec("INSERT INTO Gijiroku (Code, DelFlag) VALUES (1, 0), (2, 0), (5, 1)");
    EXPECT_EQ(NextCode("Gijiroku"), 6);      // a record marked deleted still holds its number
    exec("DELETE FROM Gijiroku WHERE Code = 2");
    EXPECT_EQ(NextCode("Gijiroku"), 6);      // gaps are not filled
    exec("DELETE FROM Gijiroku WHERE Code = 5");
    EXPECT_EQ(NextCode("Gijiroku"), 2);      // a deleted last row gives its number again
    EXPECT_EQ(NextCode("KaiinGai"), 1);
}

TEST_F(CodesTest, NextCodePastTheLargestLongOverflows)
{
    exec("INSERT INTO Gijiroku (Code, DelFlag) VALUES (?, 0)", {Value::lng(std::numeric_limits<int32_t>::max())});
    EXPECT_EQ(test::DbErrorNumberOf([] { NextCode("Gijiroku"); }), dberr::Overflow);
}

// The code offered where the office sees and types codes: the largest + 1
// while that fits the bound, else the lowest code no row holds, else none.
TEST_F(CodesTest, FreeCodeIsLargestPlusOneWithinTheBoundElseTheLowestGap)
{
    struct Case {
        const char *what;
        const char *codes;   // the Code values stored in Yakuin, "" for none
        int64_t largest;
        int32_t expected;
    } cases[] = {
        {"empty table", "", 999, 1},
        {"largest + 1 fits", "1, 2, 5", 999, 6},
        {"gaps stay gaps below a top that fits", "2, 3", 999, 4},
        {"the top at the bound: the lowest gap", "1, 999", 999, 2},
        {"the lowest gap past a run", "1, 2, 3, 7, 999", 999, 4},
        {"1 free below the top", "2, 3, 999", 999, 1},
        {"a top past the bound (a box narrower than a code stored)", "1, 2, 4000", 999, 3},
        {"every code taken", "1, 2, 3", 3, 0},
        {"codes below 1 are none to follow", "-5, 0", 999, 1},
        {"no code within a bound below 1", "", 0, 0},
        {"a 16-bit column's last code", "1, 32767", 32767, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        exec("DELETE FROM Yakuin");
        if (*c.codes)
            for (const QString &code : QString::fromLatin1(c.codes).split(QStringLiteral(", ")))
                exec("INSERT INTO Yakuin (Code, Namae) VALUES (?, 'x')", {Value::integer(int16_t(code.toInt()))});
        EXPECT_EQ(FreeCode(*Db, QStringLiteral("Yakuin"), c.largest), c.expected);
    }
    // A 32-bit column's last code: the bound is the largest Long.
    exec("INSERT INTO Gijiroku (Code, DelFlag) VALUES (1, 0), (?, 0)", {Value::lng(std::numeric_limits<int32_t>::max())});
    EXPECT_EQ(LargestColumnCode(*Db, QStringLiteral("Gijiroku")), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(LargestColumnCode(*Db, QStringLiteral("Yakuin")), 32767);
    EXPECT_EQ(FreeCode(*Db, QStringLiteral("Gijiroku"), LargestColumnCode(*Db, QStringLiteral("Gijiroku"))), 2);
    EXPECT_EQ(test::DbErrorNumberOf([] { FreeCode(*Db, QStringLiteral("NoSuchTable"), 9); }), dberr::TableNotFound);
}

TEST_F(CodesTest, NextEdaPerOwnerNullEdaCountsAsNone)
{
    exec("INSERT INTO KaiinHenkouData (KaiinNo, Eda) VALUES (10, 1), (10, 3), (11, 7), (12, NULL)");
    exec("INSERT INTO HojoHenkouData (Code, Eda) VALUES (500, 2), (500, NULL), (501, 9)");
    struct Case { const char *what; int16_t got; int16_t expected; } cases[] = {
        {"member without rows", NextEdaByKaiinNo("KaiinHenkouData", 9), 1},
        {"member with 1 and 3", NextEdaByKaiinNo("KaiinHenkouData", 10), 4},
        {"other member's rows", NextEdaByKaiinNo("KaiinHenkouData", 11), 8},
        {"only a Null Eda", NextEdaByKaiinNo("KaiinHenkouData", 12), 1},
        {"other history table", NextEdaByKaiinNo("KaiinHaigyouData", 10), 1},
        {"assistant 2 and Null", NextEdaByCode("HojoHenkouData", 500), 3},
        {"assistant 9", NextEdaByCode("HojoHenkouData", 501), 10},
        {"assistant without rows", NextEdaByCode("HojoSechiData", 500), 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST_F(CodesTest, NextEdaPastTheLargestIntegerOverflows)
{
    exec("INSERT INTO KaiinHenkouData (KaiinNo, Eda) VALUES (1, 32767)");
    EXPECT_EQ(test::DbErrorNumberOf([] { NextEdaByKaiinNo("KaiinHenkouData", 1); }), dberr::Overflow);
}

// A table name is checked against the database before it goes into SQL: a
// hostile or mistyped name is the engine's "table not found", and nothing runs.
TEST_F(CodesTest, TableNamesMustNameATableHostileOnesRunNothing)
{
    exec("INSERT INTO Sibu (Code, Namae) VALUES (1, 'a')");
    exec("INSERT INTO Kaiin (KaiinNo, Namae) VALUES (1, 'x')");
    const char *names[] = {
        "NoSuchTable", "", " ", "Sibu'", "Si%", "Sib_", "Sibu*", "*", "Sibu--", "Sibu -- x",
        "\"Sibu\"", "[Sibu]", "Sibu WHERE 1=1 --", "Sibu; DELETE FROM Kaiin", "Kaiin; DROP TABLE Kaiin",
        "Sibu UNION SELECT KaiinNo, Namae FROM Kaiin",
    };
    for (const char *n : names) {
        const QString t = QString::fromUtf8(n);
        EXPECT_EQ(test::DbErrorNumberOf([&] { GetNamaeByCode(t, 1); }), dberr::TableNotFound) << n;
        EXPECT_EQ(test::DbErrorNumberOf([&] { GetCodeByName(t, QStringLiteral("a")); }), dberr::TableNotFound) << n;
        EXPECT_EQ(test::DbErrorNumberOf([&] { NextCode(t); }), dberr::TableNotFound) << n;
        EXPECT_EQ(test::DbErrorNumberOf([&] { NextEdaByCode(t, 1); }), dberr::TableNotFound) << n;
        EXPECT_EQ(test::DbErrorNumberOf([&] { NextEdaByKaiinNo(t, 1); }), dberr::TableNotFound) << n;
    }
    EXPECT_EQ(Db->scalar("SELECT COUNT(*) FROM Kaiin").toInt(), 1);
    EXPECT_EQ(GetNamaeByCode("Sibu", 1), QStringLiteral("a"));
}

// A name is compared as a whole value: quotes, wildcards and comment marks are
// ordinary characters.
TEST_F(CodesTest, NamesWithQuotesAndWildcardsMatchExactly)
{
    exec("INSERT INTO Bu (Code, Namae) VALUES (1, ?), (2, ?), (3, ?), (4, ?), (5, ?), (6, 'abc'), (7, 'axb'), (8, 'xyz')",
         {QStringLiteral("O'Brien"), QStringLiteral("100%"), QStringLiteral("a_b"), QStringLiteral("x*"),
          QStringLiteral("--")});
    struct Case { const char *name; int expected; } cases[] = {
        {"O'Brien", 1}, {"100%", 2}, {"a_b", 3}, {"x*", 4}, {"--", 5},
        {"O''Brien", 0}, {"100", 0}, {"%", 0}, {"a%", 0}, {"a_c", 0}, {"_", 0}, {"x", 0}, {"*", 0},
        {"' OR '1'='1", 0}, {"abc' --", 0}, {"'; DELETE FROM Bu; --", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetCodeByName("Bu", QString::fromUtf8(c.name)).toInt(), c.expected) << c.name;
    EXPECT_EQ(Db->scalar("SELECT COUNT(*) FROM Bu").toInt(), 8);
}
