/*
 * Exercises the member search. BuildSelection turns the screen's SearchInput into either a
 * selection or a refusal message. SelectMembers writes the matching members into the TempJoken
 * work table, and MemberRows or AssistantRows read the listing back. The search helper runs that
 * chain in order and returns either the refusal text or the listed numbers joined by commas.
 * Further tests cover the officer and committee lists, MailRowOf over edited grids, and a search
 * that reads while another connection holds an uncommitted write.
 */
#include "members/output/queries/member_search.h"

#include "../fixture.h"
#include "support/testdb.h"
#include "support/list_items.h"

#include <gtest/gtest.h>

using namespace kr;
using namespace kr::output;

namespace {

class MemberSearch : public test::DbTest {
protected:
    void SetUp() override { test::SeedOutputFixture(tdb.db()); }

    // Member numbers the search lists, or the refusal.
    QString search(const SearchInput &in, bool assistants = false)
    {
        // Today is passed in and fixed at 2006/4/1; the case where a post is given with a bad base
        // date expects the same members as with the base date 2006/4/1.
        const SelectionResult r = BuildSelection(in, QDate(2006, 4, 1));
        // A null selection means the input was refused, and SelectMembers must not run with it.
        if (!r.selection)
            return r.refusal;
        SelectMembers(tdb.db(), in, *r.selection);
        QStringList numbers;
        // Member rows hold the member number in column 3, while assistant rows hold their own
        // number (such as 9-05) in column 2.
        for (const QStringList &row : assistants ? AssistantRows(tdb.db(), in) : MemberRows(tdb.db(), in))
            numbers.append(row[assistants ? 2 : 3]);
        return numbers.join(QLatin1Char(','));
    }
};

// Valid base dates of 2006/4/1 for both age and years, plus eight empty single-number slots, so a
// case may set singleNumbers[7] and needs to change only what it tests.
SearchInput base()
{
    SearchInput in;
    in.ageYear = in.yearsYear = QStringLiteral("2006");
    in.ageMonth = in.yearsMonth = QStringLiteral("4");
    in.ageDay = in.yearsDay = QStringLiteral("1");
    in.singleNumbers = QStringList(8, QString());
    return in;
}

} // namespace

TEST_F(MemberSearch, EachConditionAloneAndCombined)
{
    // Each case names itself, edits a fresh base() input, and gives either the expected comma list
    // or the expected refusal text.
    struct Case {
        const char *what;
        std::function<void(SearchInput &)> set;
        const char *expected;
    };
    // The first case fixes the default order, branch 1 then branch 2, each by member number, and
    // members 5 and 6 appear in no case. An admission date may be given as year alone, year and
    // month, month and day, or a full date. Full-width digits read as digits. A year with a day
    // but no month is refused, and so is any impossible date. The age case traces as follows:
    // member 1, born 1966/5/10, is exactly 40 on 2006/5/10. Base dates are checked only when an
    // age or a number of years is given.
    const QList<Case> cases = {
        {"none: live, practising members by branch then number", [](SearchInput &) {}, "1,2,7,9,11,3,4,8,10,12"},
        {"branch", [](SearchInput &in) { in.branchGiven = true; in.branch = 2; }, "3,4,8,10,12"},
        {"sex 女", [](SearchInput &in) { in.sexItem = 3; }, "2,7,4,10"},
        {"range from only", [](SearchInput &in) { in.numberFrom = QStringLiteral("9"); }, "9,11,10,12"},
        {"range both", [](SearchInput &in) { in.numberFrom = "2"; in.numberTo = "4"; }, "2,3,4"},
        {"range of letters is no bound", [](SearchInput &in) { in.numberFrom = "abc"; in.numberTo = "2"; }, "1,2"},
        {"single numbers override the range",
         [](SearchInput &in) { in.numberFrom = "1"; in.numberTo = "2"; in.singleNumbers[2] = "4"; in.singleNumbers[7] = "12"; },
         "4,12"},
        {"admission full date", [](SearchInput &in) { in.admYear = "2005"; in.admMonth = "6"; in.admDay = "15"; }, "3"},
        {"admission impossible date is refused", [](SearchInput &in) { in.admYear = "2005"; in.admMonth = "2"; in.admDay = "30"; },
         "入会年月日を正しく入れて下さい。"},
        {"admission month 13 is refused", [](SearchInput &in) { in.admYear = "1966"; in.admMonth = "13"; in.admDay = "1"; },
         "入会年月日を正しく入れて下さい。"},
        {"admission year and month 13 is refused", [](SearchInput &in) { in.admYear = "1966"; in.admMonth = "13"; },
         "入会年月日を正しく入れて下さい。"},
        {"admission year of letters is refused", [](SearchInput &in) { in.admYear = "あ"; }, "入会年月日を正しく入れて下さい。"},
        {"admission month and day of no year is refused", [](SearchInput &in) { in.admMonth = "2"; in.admDay = "30"; },
         "入会年月日を正しく入れて下さい。"},
        {"admission year and month", [](SearchInput &in) { in.admYear = "2005"; in.admMonth = "6"; }, "3,4"},
        {"admission typed full-width", [](SearchInput &in) { in.admYear = "２００５"; in.admMonth = "６"; in.admDay = "１５"; }, "3"},
        {"admission year and month typed full-width", [](SearchInput &in) { in.admYear = "２００５"; in.admMonth = "６"; }, "3,4"},
        {"admission year and day without month is refused", [](SearchInput &in) { in.admYear = "2005"; in.admDay = "1"; },
         "入会年月日を正しく入れて下さい。"},
        {"admission month and day", [](SearchInput &in) { in.admMonth = "4"; in.admDay = "1"; }, "1,2"},
        {"age 40 on 2006/5/10: exactly 40, not who turns 41 that day",
         [](SearchInput &in) { in.age = "40"; in.ageYear = "2006"; in.ageMonth = "5"; in.ageDay = "10"; }, "1"},
        {"age 39 on 2006/5/10", [](SearchInput &in) { in.age = "39"; in.ageMonth = "5"; in.ageDay = "10"; }, "2"},
        {"age on 29 February: born 2000/2/29 is 6 on 2006/3/1 only",
         [](SearchInput &in) { in.age = "6"; in.ageMonth = "2"; in.ageDay = "28"; }, ""},
        {"10 years on 2006/4/1: admitted 1996/4/1, not 1995/4/1", [](SearchInput &in) { in.years = "10"; }, "2"},
        {"branch, sex and years combined",
         [](SearchInput &in) { in.branchGiven = true; in.branch = 1; in.sexItem = 2; in.years = "11"; }, "1"},
        {"post held on the years base date 2005/3/31",
         [](SearchInput &in) { in.postGiven = true; in.post = 1; in.yearsYear = "2005"; in.yearsMonth = "3"; in.yearsDay = "31"; }, "1"},
        {"post held on 2006/4/1", [](SearchInput &in) { in.postGiven = true; in.post = 1; }, "2"},
        {"post on a bad base date falls back to today",
         [](SearchInput &in) { in.postGiven = true; in.post = 1; in.yearsMonth = "13"; }, "2"},
        {"committee", [](SearchInput &in) { in.committeeGiven = true; in.committee = 3; }, "1,3"},
        {"post and committee", [](SearchInput &in) { in.postGiven = true; in.post = 1; in.committeeGiven = true; in.committee = 3; }, ""},
        {"district with an apostrophe and _ as itself",
         [](SearchInput &in) { in.branchGiven = true; in.branch = 1; in.district = QStringLiteral("西'_区"); }, "2"},
        {"district with % as itself",
         [](SearchInput &in) { in.branchGiven = true; in.branch = 1; in.district = QStringLiteral("西%区"); }, ""},
        {"district without a branch looks in branch 0", [](SearchInput &in) { in.district = QStringLiteral("中区"); }, ""},
        {"bad age base date is refused",
         [](SearchInput &in) { in.age = "40"; in.ageMonth = "2"; in.ageDay = "30"; }, "年齢の基準日を正しく入れて下さい。"},
        {"bad years base date is refused", [](SearchInput &in) { in.years = "5"; in.yearsYear = ""; },
         "年数の基準年月日を正しく入れて下さい。"},
        {"bad base dates without a number are ignored", [](SearchInput &in) { in.ageDay = "99"; in.yearsDay = "x"; in.branchGiven = true; in.branch = 2; },
         "3,4,8,10,12"},
    };
    // All cases share one EXPECT, so SCOPED_TRACE names the failing case.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh input for each case keeps one case's edits out of the next.
        SearchInput in = base();
        c.set(in);
        EXPECT_EQ(search(in), QString::fromUtf8(c.expected));
    }
}

TEST_F(MemberSearch, ReadingOrderAndTheWorkTableKeepsWhatTheDistrictHides)
{
    SearchInput in = base();
    in.byKana = true;
    in.branchGiven = true;
    in.branch = 1;
    EXPECT_EQ(search(in), "2,9,11,1,7");   // ｽｽﾞｷ ﾍｲｾｲ ﾎｳｼﾞﾝ ﾔﾏﾀﾞ ﾖｸｼ
    in.district = QStringLiteral("中区");
    EXPECT_EQ(search(in), "9,11,1,7");
    // The district narrows only the listing. Member 2, postal code 460-0002, drops out of the list
    // but stays in TempJoken with the other four of branch 1.
    EXPECT_EQ(tdb.db().scalar("SELECT COUNT(*) FROM TempJoken").toInt(), 5);
    EXPECT_EQ(tdb.db().scalar("SELECT Yubin FROM TempJoken WHERE KaiinNo = 2").toString(), "460-0002");
}

TEST_F(MemberSearch, MemberRowColumns)
{
    SearchInput in = base();
    in.singleNumbers[0] = "1";
    in.singleNumbers[1] = "2";
    in.singleNumbers[2] = "3";
    // Three single numbers pick members 1, 2 and 3, which come back in that order.
    const SelectionResult r = BuildSelection(in, QDate(2006, 4, 1));
    SelectMembers(tdb.db(), in, *r.selection);
    const auto rows = MemberRows(tdb.db(), in);
    ASSERT_EQ(rows.size(), 3);
    // All 24 cells of member 1 in the member layout, from the mark through to the main office
    // address.
    EXPECT_EQ(rows[0], (QStringList{"○", "中央支部", "K1", "1", "山田太郎", "個人", "1995/04/01", "2006/04/01", "",
                                    "460-0001", "愛知県名古屋市中区栄1-1山田ビル2F", "052-111-1111", "052-111-1112", "1",
                                    "1966/05/10", "愛知県名古屋市中区", "栄1-1", "山田ビル2F", "山田事務所", "ﾔﾏﾀﾞ ﾀﾛｳ",
                                    "yamada@example.jp", "http://yamada.example.jp", "山田事務所", "本店住所1"}));
    EXPECT_EQ(rows[1][5], "法人");
    EXPECT_EQ(rows[1][21], "") << "a mobile number in the URL field";
    EXPECT_EQ(rows[2][5], "個人") << "Kojin and Hojin both 1";
    EXPECT_EQ(rows[2][21], "");
}

TEST_F(MemberSearch, AssistantsOfTheSelection)
{
    SearchInput in = base();
    // The assistant order is fixed, and setting byKana below must not change it.
    EXPECT_EQ(search(in, true), "9-05,18-05,31-02,31-01");
    const auto rows = AssistantRows(tdb.db(), in);
    // 22 cells. Column 3 joins the member number and the member's name, while column 19 holds the
    // bare member number that MailRowOf reads.
    EXPECT_EQ(rows[0], (QStringList{"○", "中央支部", "9-05", "1 (山田太郎)", "補助一号", "個人", "2017/04/01", "2017/05/01",
                                    "2022/04/01", "460-0100", "愛知県名古屋市東区補1-1", "", "", "1", "1970/07/07",
                                    "愛知県名古屋市東区", "補1-1", "", "山田事務所", "1", "山田太郎", "本店住所1"}));
    in.byKana = true;
    EXPECT_EQ(search(in, true), "9-05,18-05,31-02,31-01") << "the reading order does not apply";
    in.branchGiven = true;
    in.branch = 2;
    // Restricting the selection to branch 2 leaves no assistants.
    EXPECT_EQ(search(in, true), "");
}

TEST_F(MemberSearch, OfficerAndCommitteeLists)
{
    // Officer rows need no selection; they are grouped by member, with the latest term first
    // within each member. In each entry r[3] is the member, r[2] the post, and r[6] to r[7] the
    // term.
    const auto officers = OfficerRows(tdb.db());
    QStringList got;
    for (const auto &r : officers)
        got.append(r[3] + ":" + r[2] + ":" + r[6] + "-" + r[7]);
    EXPECT_EQ(got, (QStringList{"1:会長:2004/04/01-2006/03/31", "1:理事:2000/04/01-2002/03/31", "2:会長:2006/04/01-"}));
    // The 19 cells of the officer layout, where cell 8 is the hidden 有効期限 column and stays empty.
    EXPECT_EQ(officers[0].size(), 19);
    EXPECT_EQ(officers[0][8], "");

    const auto seats = CommitteeRows(tdb.db());
    got.clear();
    // r[2] is the section, r[3] the member, and r[8] the date that CommitteeValidUntil gives.
    for (const auto &r : seats)
        got.append(r[2] + ":" + r[3] + ":" + r[8]);
    // Member 1: latest change 2005/10/01 after the registration 1995/04/01;
    // member 4: KosinBi; member 5 (deleted) is listed like any other.
    EXPECT_EQ(got, (QStringList{"広報部会:1:2010/10/01", "広報部会:4:2011/03/31", "研修部会:5:"}));
}

TEST_F(MemberSearch, MailRowsApplyTheMembersFlags)
{
    // Each grid is a heading row plus three rows of empty cells. put writes by column name through
    // ColumnOf, so no cell position is hard-coded.
    TextGrid members({QStringList(24), QStringList(24), QStringList(24), QStringList(24)});
    auto put = [&](TextGrid &g, Layout l, int row, const QString &name, const QString &text) {
        g.cells[row][ColumnOf(l, name)] = text;
    };
    // Members 1, 7 and 8 are looked up in the database for their print and mail flags; the grid
    // gives only the number, a name and a placeholder address.
    for (auto [row, no] : {std::pair{1, "1"}, {2, "7"}, {3, "8"}}) {
        put(members, Layout::Member, row, col::KaiinNo, no);
        put(members, Layout::Member, row, col::Name, QStringLiteral("名前 "));
        put(members, Layout::Member, row, col::Yubin, "000-0000");
        put(members, Layout::Member, row, col::Ad1, "grid1");
    }
    LayoutRows m(members, Layout::Member);
    EXPECT_EQ(MailRowOf(m, 1)->addr1, "grid1");
    // The trailing space of the name is trimmed.
    EXPECT_EQ(MailRowOf(m, 1)->name, "名前");
    EXPECT_FALSE(MailRowOf(m, 2).has_value()) << "print suppression";
    const auto home = MailRowOf(m, 3);
    // Member 8's mail goes home, so the database's home address replaces the grid's 000-0000 and
    // grid1, split between addr1 and addr2.
    EXPECT_EQ(home->yubin, "441-8888");
    EXPECT_EQ(home->addr1, "静岡県浜松市");
    EXPECT_EQ(home->addr2, "自宅町8");
    EXPECT_EQ(home->addr3, "");

    // Assistant rows: the member number from the hidden column, never from
    // digits in the member's name; the assistant's own address.
    TextGrid assistants({QStringList(22), QStringList(22), QStringList(22), QStringList(22)});
    put(assistants, Layout::Assistant, 1, col::KaiinNo, "11 (法人12号)");
    put(assistants, Layout::Assistant, 1, col::Kaiin, "11");
    put(assistants, Layout::Assistant, 1, col::Ad1, "補助者住所");
    put(assistants, Layout::Assistant, 2, col::KaiinNo, "7 (抑止者)");
    put(assistants, Layout::Assistant, 2, col::Kaiin, "7");
    put(assistants, Layout::Assistant, 3, col::KaiinNo, "8 (自宅送付)");
    put(assistants, Layout::Assistant, 3, col::Kaiin, "8");
    put(assistants, Layout::Assistant, 3, col::Ad1, "補助者住所3");
    LayoutRows a(assistants, Layout::Assistant);
    EXPECT_EQ(MailRowOf(a, 1)->addr1, "補助者住所");
    EXPECT_FALSE(MailRowOf(a, 2).has_value()) << "the employing member's suppression";
    EXPECT_EQ(MailRowOf(a, 3)->addr1, "補助者住所3") << "the member's SendFlag is not applied";
}

TEST_F(MemberSearch, ASearchRunsWhileAnotherWorkstationHoldsTheWriteLock)
{
    // A second connection to the same file, with an open transaction holding an uncommitted change
    // to member 4.
    auto other = tdb.openAnother();
    other->begin();
    other->exec(QStringLiteral("UPDATE Kaiin SET Namae = '書き換え中' WHERE KaiinNo = 4"));
    // The 200 ms timeout bounds any wait for the lock, and the search must still return its
    // members.
    tdb.db().setBusyTimeout(200);
    SearchInput in = base();
    in.branchGiven = true;
    in.branch = 2;
    EXPECT_EQ(search(in), "3,4,8,10,12");
    // Row 1 of branch 2 is member 4, and its name column still shows the committed 田中.
    EXPECT_EQ(test::ItemAt(test::ItemAt(MemberRows(tdb.db(), in), 1), 4), "田中") << "the other workstation's change is not seen before its commit";
    // Rolling back ends the other connection's transaction before the fixture is torn down.
    other->rollback();
}
