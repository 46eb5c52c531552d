/*
 * Unit tests for the output rules and the grid layouts, run without a database. They cover the
 * exact-age window, era and card texts, address and number texts, the committee validity date, and
 * looking up columns by name.
 */
#include "members/output/rules/grid_layouts.h"
#include "members/output/rules/output_rules.h"

#include <gtest/gtest.h>

using namespace kr;
using namespace kr::output;

TEST(OutputRules, ExactYearsWindowAtTheBoundaries)
{
    // after is exclusive and upTo inclusive. For base 2006/5/10 and n = 40 the window is
    // (1965/5/10, 1966/5/10], so a person born 1966/5/10 is 40 that day, while one born 1965/5/10
    // is already 41.
    struct Case { QDate base; int n; QDate after, upTo; };
    const QList<Case> cases = {
        {{2006, 5, 10}, 40, {1965, 5, 10}, {1966, 5, 10}},
        {{2024, 2, 29}, 1, {2022, 2, 28}, {2023, 2, 28}},
        {{2021, 2, 28}, 21, {1999, 2, 28}, {2000, 2, 28}},   // born 2000/2/29 is 21 from 3/1
        {{2020, 2, 29}, 20, {1999, 2, 28}, {2000, 2, 29}},
    };
    for (const Case &c : cases) {
        const YearWindow w = ExactYearsWindow(c.base, c.n);
        EXPECT_EQ(w.after, c.after) << c.base.toString().toStdString();
        EXPECT_EQ(w.upTo, c.upTo) << c.base.toString().toStdString();
    }
}

TEST(OutputRules, TextsOfTheGridAndTheCards)
{
    // The code splits into hundreds and a two-digit remainder: 905 becomes 9 and 05.
    EXPECT_EQ(AssistantNumberText(1805), "18-05");
    EXPECT_EQ(AssistantNumberText(905), "9-05");
    EXPECT_EQ(AssistantNumberText(3112), "31-12");

    // Year, month and day are padded to fixed widths. 1970 is 昭和 45, and 2019/05/01 is the first
    // day of 令和, so its year is 1.
    EXPECT_EQ(MemberCardDateLine("1970/03/07", " 日生"), "昭和 45 年   3 月   7 日生");
    EXPECT_EQ(MemberCardDateLine("2006/04/01", " 日交付"), "平成 18 年   4 月   1 日交付");
    EXPECT_EQ(MemberCardDateLine("2019/05/01", " 日交付"), "令和  1 年   5 月   1 日交付");
    EXPECT_EQ(MemberCardDateLine("", " 日生"), "");
    // Month and day are padded to two digits, the era year is not, and text that is not a date
    // gives "".
    EXPECT_EQ(EraFormText("2006/04/01"), "平成18年04月01日");
    EXPECT_EQ(EraFormText("2020/12/24"), "令和2年12月24日");
    EXPECT_EQ(EraFormText("x"), "");
    EXPECT_EQ(BirthLineText("1970/03/07"), "45年3月7日生");
    EXPECT_EQ(EraNameOf("1925/01/01"), "大正");

    // With true, the part of the first line that runs through 県 is cut from the full address; with
    // false the address stays whole.
    EXPECT_EQ(CardAddress("X県Y市Z町1-2", "X県Y市", true), "Y市Z町1-2");
    EXPECT_EQ(CardAddress("X県Y市Z町1-2", "X県Y市", false), "X県Y市Z町1-2");
    EXPECT_EQ(CardAddress("Y市Z県町", "Y市", true), "Y市Z県町") << "only a 県 in the first line counts";

    // The number part keeps the blank before the parenthesis.
    EXPECT_EQ(MemberNumberPart("123 (山田事務所)"), "123 ");
    EXPECT_EQ(MemberNamePart("123 (山田事務所)"), "山田事務所");
    EXPECT_EQ(MemberNamePart("123"), "");

    EXPECT_EQ(NumberRangeText("100", "200"), "100～200");
    EXPECT_EQ(NumberRangeText("100", ""), "100～");
    // A missing lower bound prints as nine blanks, so the ～ stays in line.
    EXPECT_EQ(NumberRangeText("", "200"), "         ～200");
    EXPECT_EQ(NumberRangeText("", ""), "");
    EXPECT_EQ(AdmissionText("2006", "4", "1"), "2006/4/1");
    EXPECT_EQ(AdmissionText("2006", "", ""), "");

    EXPECT_EQ(UrlColumnText("090-1111"), "");
    EXPECT_EQ(UrlColumnText("http://x.jp/携帯"), "");
    EXPECT_EQ(UrlColumnText("http://x.jp"), "http://x.jp");
}

TEST(OutputRules, CommitteeValidityDate)
{
    struct Case { Value kosin; QString registered; Value change; QString expected; };
    // Results in order: KosinBi wins when set. Otherwise the later of the registration date and
    // the change date, plus five years, is used, so 2006/01/01 beats a 2005 change. 2004/02/29
    // plus five years falls on 2009/02/28, and with neither date the result is empty.
    const QList<Case> cases = {
        {Value::date({2012, 1, 1}), "2003/04/01", Value::text("2005-10-01"), "2012/01/01"},
        {Value(), "2003/04/01", Value::text("2005-10-01"), "2010/10/01"},
        {Value(), "2003/04/01", Value(), "2008/04/01"},
        {Value(), "2004/02/29", Value(), "2009/02/28"},
        {Value(), "2005/10/01", Value::text("2005-10-01"), "2010/10/01"},
        {Value(), "2006/01/01", Value::text("2005-10-01"), "2011/01/01"},
        {Value(), "", Value::text("2005-10-01"), "2010/10/01"},
        {Value(), "", Value(), ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CommitteeValidUntil(c.kosin, c.registered, c.change), c.expected) << c.registered.toStdString();
}

TEST(GridLayouts, ColumnsByNameInEachLayout)
{
    EXPECT_EQ(LayoutColumns(Layout::Member).size(), 24u);
    EXPECT_EQ(LayoutColumns(Layout::Assistant).size(), 22u);
    EXPECT_EQ(LayoutColumns(Layout::Officer).size(), 19u);
    EXPECT_EQ(LayoutColumns(Layout::Committee).size(), 19u);
    EXPECT_EQ(ColumnOf(Layout::Member, col::MainAdd), 23);
    EXPECT_EQ(ColumnOf(Layout::Assistant, col::MainAdd), 21);
    EXPECT_EQ(ColumnOf(Layout::Assistant, col::Kaiin), 19);
    // -1 means the layout has no such column.
    EXPECT_EQ(ColumnOf(Layout::Officer, col::Jimusyo), -1);
    EXPECT_EQ(LayoutColumns(Layout::Officer)[8].width, 1) << "有効期限 hidden in the officer layout";

    // Read by name, a layout without the column gives "" rather than what
    // stands at that position.
    TextGrid g({QStringList{"ﾁｪｯｸ"}, {"○", "", "", "12"}, {"", "", "", "13"}});
    LayoutRows officer(g, Layout::Officer);
    EXPECT_EQ(officer.cell(1, col::KaiinNo), "12");
    EXPECT_EQ(officer.cell(1, col::Jimusyo), "");
    EXPECT_EQ(officer.markedRows(), QList<int>{1});
    EXPECT_EQ(officer.count(), 2);
}
