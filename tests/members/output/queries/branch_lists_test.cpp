/*
 * Checks the branch count queries and the roster behind each count row, using the shared output
 * fixture plus a few rows seeded here. Each test first calls a Count function to get a list of
 * CountRow, then passes one row together with the whole list to RosterOf. RosterOf must list
 * exactly the members that row counted. summary and numbers flatten the results into name=count
 * strings and member-number columns, so a whole list is checked in one expectation.
 */
#include "members/output/queries/branch_lists.h"

#include "../fixture.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace kr;
using namespace kr::output;

namespace {

class BranchLists : public test::DbTest {
protected:
    void SetUp() override
    {
        test::SeedOutputFixture(tdb.db());
        // A branch whose name lacks "支部", a second district row of 中区 for
        // the same postal code, and 中区 rows of branch 2 as well.
        exec(QStringLiteral("INSERT INTO Sibu (Code, Namae) VALUES (0, '本会'), (3, '北ブロック')"));
        exec(QStringLiteral("INSERT INTO Chiku (Code, SibuCode, yubin, KuSiGun) VALUES"
                            " (5, 1, '460-0001', '中区'), (6, 2, '460-0001', '中区'), (7, 1, '460-0003', '中区ア')"));
        // The doubled apostrophe in the SQL literal stores a single one, so member 13's address
        // holds both a % and a ' for the filter cases at the end. Member 14 sits in branch 0 with
        // NULL address fields and both kind flags 0.
        exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, KanriNo, Namae, Kana, SibuCode, oYubin, oAddr1, DelFlag, Kojin, Hojin)"
                            " VALUES (13, 'K13', '北野', 'ｷﾀﾉ', 3, '460-0003', '北市50%引''通り', 0, 1, 1),"
                            " (14, 'K14', '本会員', 'ﾎﾝｶｲ', 0, NULL, NULL, NULL, 0, 0)"));
    }
    // Keeps list order, so a row {中央支部, 5} becomes 中央支部=5 and the order of branches and the total
    // are checked along with the counts.
    static QStringList summary(const QList<CountRow> &rows)
    {
        QStringList out;
        for (const CountRow &r : rows)
            out.append(r.name + QLatin1Char('=') + QString::number(r.count));
        return out;
    }
    // Column 2 of a roster row is the member number, as the full ten-column row checked below
    // shows ("3" for K3).
    static QStringList numbers(const QList<QStringList> &rows)
    {
        QStringList out;
        for (const QStringList &r : rows)
            out.append(r[2]);
        return out;
    }
};

} // namespace

TEST_F(BranchLists, CountsOfAllBranchesOneBranchAndOneDistrict)
{
    const auto all = CountAllBranches(tdb.db());
    // The total 11 is 5 + 5 + 1. Member 14 of branch 0 is left out when all branches are counted.
    EXPECT_EQ(summary(all), (QStringList{"中央支部=5", "東部支部=5", "北ブロック=1", "総合計=11"}));
    EXPECT_EQ(all[2].kind, CountKind::Branch) << "a branch is a branch whatever its name";
    EXPECT_EQ(all[3].kind, CountKind::Total);

    EXPECT_EQ(summary(CountOneBranch(tdb.db(), 1, QStringLiteral("中央支部"))), (QStringList{"中央支部=5", "合計=5"}));
    // Branch 0 is counted when it is asked for by itself.
    EXPECT_EQ(summary(CountOneBranch(tdb.db(), 0, QStringLiteral("本会"))), (QStringList{"本会=1", "合計=1"}));
    EXPECT_TRUE(CountOneBranch(tdb.db(), 9, QStringLiteral("x")).isEmpty()) << "no member, no total row";

    // 中区 of branch 1: 1, 7, 9 and 11 (5 deleted, 6 closed), each once
    // although their postal code stands in two district rows; the 中区 rows
    // of branch 2 give a second row of the same members.
    const auto ward = CountDistrict(tdb.db(), 1, QStringLiteral("中区"));
    // The total adds the row counts, 4 + 4 = 8, even though both rows hold the same members.
    EXPECT_EQ(summary(ward), (QStringList{"中区=4", "中区=4", "合計=8"}));
    EXPECT_TRUE(CountDistrict(tdb.db(), 1, QStringLiteral("西")).isEmpty()) << "the exact name, no part of it";
    // Although a 中区 district row is seeded for branch 2, counting that district of branch 2
    // returns no rows at all.
    EXPECT_TRUE(CountDistrict(tdb.db(), 2, QStringLiteral("中区")).isEmpty());
}

TEST_F(BranchLists, RosterBehindARowListsExactlyWhatItCounted)
{
    const auto all = CountAllBranches(tdb.db());
    // Branch row 0 lists the five members it counted, in member-number order.
    EXPECT_EQ(numbers(RosterOf(tdb.db(), all[0], all)), (QStringList{"1", "2", "7", "9", "11"}));
    EXPECT_EQ(numbers(RosterOf(tdb.db(), all[2], all)), QStringList{"13"});
    EXPECT_EQ(numbers(RosterOf(tdb.db(), all[3], all)),
              (QStringList{"1", "2", "7", "9", "11", "3", "4", "8", "10", "12", "13"}))
        << "the total lists the counted branches, not branch 0";

    const auto one = CountOneBranch(tdb.db(), 0, QStringLiteral("本会"));
    // In a one-branch list the total sits at index 1, and it lists branch 0's member 14.
    EXPECT_EQ(numbers(RosterOf(tdb.db(), one[1], one)), QStringList{"14"});

    const auto ward = CountDistrict(tdb.db(), 1, QStringLiteral("中区"));
    EXPECT_EQ(numbers(RosterOf(tdb.db(), ward[0], ward)), (QStringList{"1", "7", "9", "11"}));
    // The total row of a district list (index 2) lists the four members once, not the eight it
    // counts.
    EXPECT_EQ(numbers(RosterOf(tdb.db(), ward[2], ward)), (QStringList{"1", "7", "9", "11"}));

    // The ten columns; a member with both flags shows 個人, mail at home shows the home address.
    const auto east = CountOneBranch(tdb.db(), 2, QStringLiteral("東部支部"));
    const auto roster = RosterOf(tdb.db(), east[0], east);
    // Member 3's row pins all ten cells, so any shift of a column in RosterOf fails here.
    EXPECT_EQ(roster[0], (QStringList{"", "K3", "3", "佐藤一郎", "個人", "豊橋市駅前3-3", "", "", "2", "ｻﾄｳ ｲﾁﾛｳ"}));
    EXPECT_EQ(roster[1][4], "");
    EXPECT_EQ(roster[2][5], "静岡県浜松市自宅町8");
}

TEST_F(BranchLists, AddressFilterSearchesTheTextAsItself)
{
    const auto all = CountAllBranches(tdb.db());
    // row indexes the all-branch list: 0 is 中央支部, 1 is 東部支部, 3 is 総合計.
    struct Case { int row; QString text; QStringList expected; };
    const QList<Case> cases = {
        {0, "名古屋市", {"1", "2", "9", "11"}},
        {1, "豊橋市", {"3", "4", "10", "12"}},
        {3, "50%引'", {"13"}},
        {3, "%", {"13"}},
        {3, "_", {}},
        {3, "市駅", {"3"}},
    };
    // % matches only the address that holds a real % sign, and _ matches nothing, so neither acts
    // as a LIKE wildcard.
    for (const Case &c : cases)
        EXPECT_EQ(numbers(RosterOf(tdb.db(), all[c.row], all, c.text)), c.expected) << c.text.toStdString();
}
