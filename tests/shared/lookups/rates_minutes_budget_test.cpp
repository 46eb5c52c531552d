// Dues rates, minutes titles and attendees, budgets and the marked-row count.

#include "shared/lookups/rates_minutes_budget.h"
#include "support/qstring.h"
#include "shared/settings.h"
#include "shared/ui/grid_interface.h"
#include "support/errors.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace kr;

namespace {

using RatesMinutesBudgetTest = test::DbTest;

Value yen(int n) { return Value::currency(Currency::fromInt(n)); }

} // namespace

TEST_F(RatesMinutesBudgetTest, MonthlyRatesOfTheFiscalYear)
{
    exec("INSERT INTO Kaihi (Nendo, Kaihi, Renmei) VALUES (2005, 3000, 500), (2006, 3500, 600), (2008, NULL, NULL)");
    struct Case { const char *ym; Value kaihi; Value renmei; } cases[] = {
        {"2006/04", yen(3500), yen(600)},   // April: the same year
        {"200604", yen(3500), yen(600)},    // with or without "/"
        {"2006/12", yen(3500), yen(600)},
        {"2007/01", yen(3500), yen(600)},   // January to March: the year before
        {"2007/03", yen(3500), yen(600)},
        {"2006/03", yen(3000), yen(500)},
        {"2006-01", yen(3000), yen(500)},   // whatever stands between plays no part
        {"2005/01", Value::integer(0), Value::integer(0)},   // no rates for that year
        {"2008/05", Value::integer(0), Value::integer(0)},   // Null rates
        {"2010/13", yen(100), yen(10)},                       // outside 4..12 counts to the year before
        {"2010/00", yen(100), yen(10)},
    };
    exec("INSERT INTO Kaihi (Nendo, Kaihi, Renmei) VALUES (2009, 100, 10)");
    for (const auto &c : cases) {
        EXPECT_EQ(GetKaihiOfMonth(u(c.ym)), c.kaihi) << c.ym;
        EXPECT_EQ(GetRenmeiOfMonth(u(c.ym)), c.renmei) << c.ym;
    }
    EXPECT_EQ(GetKaihiOfNendo(2006), GetKaihiOfMonth(u("2006/04")));
    EXPECT_EQ(GetRenmeiOfNendo(2005), yen(500));
    EXPECT_EQ(GetKaihiOfNendo(2007), Value::integer(0));
    EXPECT_EQ(GetRenmeiOfNendo(2008), Value::integer(0));
}

// The year and month parts must be whole numbers; quotes and wildcards are a
// conversion error before any query runs.
TEST_F(RatesMinutesBudgetTest, YearMonthTextThatIsNoNumberIsATypeMismatch)
{
    exec("INSERT INTO Kaihi (Nendo, Kaihi, Renmei) VALUES (2006, 3500, 600)");
    for (const char *t : {"", "abcd/04", "2006/4", "'2006/04", "2006/04'", "%%%%/04", "2006/%%", "____/04",
                          "2006/_4", "****/**", "2006--", "--/04", "2006' OR '1'='1"}) {
        EXPECT_EQ(test::DbErrorNumberOf([&] { GetKaihiOfMonth(u(t)); }), dberr::TypeMismatch) << t;
        EXPECT_EQ(test::DbErrorNumberOf([&] { GetRenmeiOfMonth(u(t)); }), dberr::TypeMismatch) << t;
    }
    EXPECT_EQ(GetKaihiOfMonth(u("2006/ 4")), yen(3500));     // a blank before the month is allowed
    EXPECT_EQ(GetKaihiOfMonth(u("2006")), yen(3500));        // first four and last two characters: June 2006
}

TEST_F(RatesMinutesBudgetTest, TitleAndFiscalYearOfAMinutesRecord)
{
    exec("INSERT INTO Gijiroku (Code, Gidai1, Hizuke, DelFlag) VALUES"
         " (1, ' 理事会 ', '2007-02-10', 0),"    // settled in February: the year before
         " (2, '総会', '2007-04-01', 0),"
         " (3, '未決', NULL, 0),"                // not settled
         " (4, '削除', '2007-05-01', 1),"        // deleted
         " (5, 'フラグなし', '2007-05-01', NULL),"
         " (6, NULL, '2006-03-31', 0)");
    struct Case { int code; QString title; QString nendo; } cases[] = {
        {1, u("理事会"), u("2006")}, {2, u("総会"), u("2007")}, {3, u("未決"), QString()},
        {4, QString(), QString()}, {5, QString(), QString()}, {6, QString(), u("2005")}, {7, QString(), QString()},
    };
    for (const auto &c : cases) {
        QString nendo = u("stale");
        EXPECT_EQ(GetGijirokuTitle(c.code, nendo), c.title) << c.code;
        EXPECT_EQ(nendo, c.nendo) << c.code;
    }
}

TEST_F(RatesMinutesBudgetTest, AttendeeTextMembersWithPostsThenOthers)
{
    exec("INSERT INTO Kaiin (KaiinNo, Namae) VALUES (1, '山田　太郎'), (2, ' 鈴木　次郎 '), (3, 'ABC'), (4, 'Smith John'),"
         " (5, '欠席　者'), (6, 'ｶﾞｯﾂ ﾀﾛｳ'), (7, NULL)");
    exec("INSERT INTO YakuinKaiin (Code, KaiinNo, Kubun, Yakusyoku) VALUES (1, 1, 0, '会長'), (2, 4, 2, ' 部長 ')");
    // Minutes 1: the example of the association-affairs report.
    exec("INSERT INTO GijirokuKaiin (Code, Eda, KaiinNo, Kubun) VALUES (1, 1, 1, 1), (1, 2, 2, 1), (1, 3, 5, 0)");
    exec("INSERT INTO GijirokuSyuseki (Code, Eda, KaiinNo, Namae, Kubun, Yaku) VALUES (1, 4, 0, '佐藤花子', 1, 9)");
    // Minutes 2: names without a full-width space, half-width names, typed names in Yaku order.
    exec("INSERT INTO GijirokuKaiin (Code, Eda, KaiinNo, Kubun) VALUES (2, 1, 3, 1), (2, 2, 4, 1), (2, 3, 6, 1),"
         " (2, 4, 99, 1)");   // no register row: left out by the join
    exec("INSERT INTO GijirokuSyuseki (Code, Eda, KaiinNo, Namae, Kubun, Yaku) VALUES"
         " (2, 5, 0, 'b さん', 1, 9), (2, 6, 0, ' a ', 1, 1), (2, 7, 0, '欠席', 0, 0)");
    // Minutes 3: only others attended.  Minutes 4: nobody.
    exec("INSERT INTO GijirokuSyuseki (Code, Eda, KaiinNo, Namae, Kubun, Yaku) VALUES (3, 1, 0, '来賓A', 1, 9), (3, 2, 0, '来賓B', 1, 9)");
    exec("INSERT INTO GijirokuKaiin (Code, Eda, KaiinNo, Kubun) VALUES (4, 1, 1, 0)");
    struct Case { int code; const char *expected; } cases[] = {
        {1, "山田会長・鈴木、佐藤花子"},
        {2, "ＡＢＣ・Ｓｍｉｔｈ部長・ガッツ、a、b さん"},
        {3, "来賓A、来賓B"},
        {4, ""},
        {5, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetAttendeeText(c.code), u(c.expected)) << c.code;
    EXPECT_EQ(GetYakuinKaiinRole(1), u("会長"));
    EXPECT_EQ(GetYakuinKaiinRole(4), u("部長"));
    EXPECT_EQ(GetYakuinKaiinRole(2), QString());
}

TEST_F(RatesMinutesBudgetTest, BudgetsOfDepartmentsAndSections)
{
    exec("INSERT INTO Yosan (Nendo, Eda, BuCode, BukaiCode, Yosan) VALUES"
         " (2006, 1, 1, 0, 120000), (2006, 2, 0, 3, 45000), (2007, 1, 1, 0, 130000), (2007, 2, 2, 0, NULL)");
    struct Case { const char *what; Value got; Value expected; } cases[] = {
        {"department 2006", GetYosanByBu(2006, 1), yen(120000)},
        {"department 2007", GetYosanByBu(2007, 1), yen(130000)},
        {"section 2006", GetYosanByBukai(2006, 3), yen(45000)},
        {"section without a budget row that year", GetYosanByBukai(2007, 3), Value::integer(0)},
        {"department without a row", GetYosanByBu(2006, 9), Value::integer(0)},
        {"Null budget", GetYosanByBu(2007, 2), Value::integer(0)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST(CountMarkedGridRows, CountsMarksOfOneMemberUntilTheNextMember)
{
    const TextGrid grid({
        {"ﾁｪｯｸ", "年月", "金額", "会員番号"},
        {"○", "2006/04", "3000", "5"},
        {"", "2006/05", "3000", "5"},
        {"○", "2006/06", "3000", "005"},
        {"○", "2006/04", "3000", "7"},
        {"", "", "", "会員"},          // never reached while counting member 5 or 7
    });
    struct Case { int member, from, to, expected; } cases[] = {
        {5, 1, 4, 2},     // stops at member 7
        {5, 1, 3, 2},
        {5, 2, 3, 1},
        {5, 4, 4, 0},     // starts on another member's row
        {7, 4, 4, 1},
        {5, 3, 1, 0},     // from beyond to
        {5, 1, 0, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CountMarkedGridRows(grid, c.member, c.from, c.to), c.expected)
            << c.member << " " << c.from << "-" << c.to;
    // A row whose member column holds no number cannot be compared.
    EXPECT_EQ(test::DbErrorNumberOf([&] { CountMarkedGridRows(grid, 7, 4, 5); }), dberr::TypeMismatch);
    EXPECT_EQ(test::DbErrorNumberOf([&] { CountMarkedGridRows(grid, 5, 0, 1); }), dberr::TypeMismatch);
}
