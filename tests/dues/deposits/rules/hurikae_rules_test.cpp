/*
 * Checks the transfer rules on in-memory deposits and month rows. AllocateMonths marks the months
 * a member's checked deposits can pay, and DepositRests gives what each deposit keeps.
 * ExcludeMonths drops × months and unchecks that member's money, and NextMonthMark cycles a
 * clicked mark. PlanTransfer validates the inputs and turns the marked months into payments and
 * deposit draws. The helpers build one member's deposits and months from April on, so each case
 * reads as amounts and rates; marks from AllocateMonths or set by hand are then fed to
 * PlanTransfer.
 */
#include "dues/deposits/rules/hurikae_rules.h"

#include <gtest/gtest.h>

using namespace kr;
using namespace kr::dues;

namespace {

Currency yen(int v) { return Currency::fromInt(v); }

// One checked deposit per amount for one member, in the order given, with codes counting up from
// firstCode so that two members' deposits never share a code.
std::vector<TransferDeposit> deposits(int32_t member, std::initializer_list<int> amounts, int firstCode = 1)
{
    std::vector<TransferDeposit> out;
    int code = firstCode;
    for (int a : amounts)
        out.push_back({true, member, code++, yen(a)});
    return out;
}

// One unmarked month row per rate for one member, from April 2006 onwards, all dated 2006/4/1 and
// under branch sibu.
std::vector<TransferMonth> months(int32_t member, std::initializer_list<int> rates, int16_t sibu = 1)
{
    std::vector<TransferMonth> out;
    int m = 4;
    for (int r : rates)
        out.push_back({QString(), MonthRowText(2006, m++), QStringLiteral("2006/4/1"), member, sibu, yen(r)});
    return out;
}

QStringList marks(const std::vector<TransferMonth> &ms)
{
    QStringList out;
    for (const auto &m : ms)
        out << m.mark;
    return out;
}

// A deposit that DepositRests gives no rest for shows as "-", so duplicated and unchecked deposits
// stand out in the expected lists.
QStringList rests(const std::vector<std::optional<Currency>> &rs)
{
    QStringList out;
    for (const auto &r : rs)
        out << (r ? r->toString() : QStringLiteral("-"));
    return out;
}

const QString O = QStringLiteral("○");

} // namespace

// The worked examples: one member, rate 3,000 unless given.
TEST(HurikaeRules, AllocationAndWriteOffKeepTheWorkedExamples)
{
    struct Case {
        std::initializer_list<int> held;
        std::initializer_list<int> rates;
        QStringList marked;
        QStringList rest;
    };
    // Traced: 5,000 and 4,000 cover three 3,000 months exactly. 2,000 and 2,000 pay one month from
    // the first deposit plus 1,000 of the second, leaving 0 and 1,000. 10,000 pays three months
    // and keeps 1,000. 7,000 pays the first 4,000 month, skips the second it can no longer cover,
    // and still pays the 3,000 month.
    const Case cases[] = {
        {{5000, 4000}, {3000, 3000, 3000}, {O, O, O}, {"0", "0"}},
        {{2000, 2000}, {3000, 3000}, {O, ""}, {"0", "1000"}},
        {{10000}, {3000, 3000, 3000, 3000, 3000}, {O, O, O, "", ""}, {"1000"}},
        {{7000}, {4000, 4000, 3000}, {O, "", O}, {"0"}},
    };
    for (const auto &c : cases) {
        auto ds = deposits(10, c.held);
        auto ms = months(10, c.rates);
        AllocateMonths(ds, ms);
        EXPECT_EQ(marks(ms), c.marked);
        EXPECT_EQ(rests(DepositRests(ds, ms)), c.rest);
    }
}

TEST(HurikaeRules, ASecondAllocationSpendsNothingTwice)
{
    auto ds = deposits(10, {10000});
    auto ms = months(10, {3000, 3000, 3000, 3000, 3000});
    // The first call returns three entries, one per month it marks. The second call finds 1,000
    // left, short of any 3,000 month, and returns none.
    EXPECT_EQ(AllocateMonths(ds, ms).size(), 3u);
    EXPECT_TRUE(AllocateMonths(ds, ms).empty());
    EXPECT_EQ(marks(ms), (QStringList{O, O, O, "", ""}));
    EXPECT_EQ(rests(DepositRests(ds, ms)), QStringList{"1000"});
}

TEST(HurikaeRules, AMonthMarkedByAClickIsPaidFromTheRest)
{
    auto ds = deposits(10, {10000});
    auto ms = months(10, {3000, 3000, 3000, 3000});
    // The clicked fourth month draws its 3,000 first, leaving 7,000 for the first two months; the
    // third stays unmarked.
    ms[3].mark = NextMonthMark(ms[3].mark, true);     // clicked: "○"
    AllocateMonths(ds, ms);                            // 7,000 left: two more months
    EXPECT_EQ(marks(ms), (QStringList{O, O, "", O}));
    EXPECT_EQ(rests(DepositRests(ds, ms)), QStringList{"1000"});
    // Unchecked money pays nothing: the posting refuses the member.
    ds[0].checked = false;
    EXPECT_EQ(rests(DepositRests(ds, ms)), QStringList{"-"});
    const auto plan = PlanTransfer({.comboBranch = 1, .year = "2006", .month = "4", .day = "1"}, ds, ms);
    EXPECT_EQ(plan.outcome, TransferPlan::Outcome::Shortfall);
    EXPECT_EQ(plan.kaiinNo, 10);
}

// A deposit that covers its months to the yen is no shortfall, and is used whole.
TEST(HurikaeRules, ADepositThatExactlyCoversItsMonthsIsPlannedWhole)
{
    // Both one 6,000 deposit and 2,000 plus 4,000 must reach Ready, with 6,000 drawn in all over
    // two payments.
    for (int split : {0, 1}) {
        auto ds = split ? deposits(10, {2000, 4000}) : deposits(10, {6000});
        auto ms = months(10, {3000, 3000});
        AllocateMonths(ds, ms);
        EXPECT_EQ(marks(ms), (QStringList{O, O}));
        const auto plan = PlanTransfer({.comboBranch = 1, .year = "2006", .month = "4", .day = "1"}, ds, ms);
        ASSERT_EQ(plan.outcome, TransferPlan::Outcome::Ready);
        Currency used;
        for (const auto &u : plan.uses)
            used = used + u.used;
        EXPECT_EQ(used, yen(6000));
        EXPECT_EQ(plan.payments.size(), 2u);
    }
}

TEST(HurikaeRules, ADepositListedTwiceCountsOnce)
{
    auto ds = deposits(10, {5000});
    ds.push_back(ds.front());   // the same Code on a second row
    auto ms = months(10, {3000, 3000, 3000});
    AllocateMonths(ds, ms);
    EXPECT_EQ(marks(ms), (QStringList{O, "", ""}));
    // The second row with the same Code gets no rest of its own, and the plan draws the 3,000 from
    // one use only.
    EXPECT_EQ(rests(DepositRests(ds, ms)), (QStringList{"2000", "-"}));
    const auto plan = PlanTransfer({.comboBranch = 1, .year = "2006", .month = "4", .day = "1"}, ds, ms);
    ASSERT_EQ(plan.outcome, TransferPlan::Outcome::Ready);
    ASSERT_EQ(plan.uses.size(), 1u);
    EXPECT_EQ(plan.uses[0].used, yen(3000));
}

TEST(HurikaeRules, EachMemberIsPaidFromOwnDeposits)
{
    auto ds = deposits(10, {3000}, 1);
    for (auto d : deposits(20, {9000}, 2))
        ds.push_back(d);
    auto ms = months(10, {3000, 3000});
    for (auto m : months(20, {3000, 3000}))
        ms.push_back(m);
    // Member 10's 3,000 pays only his first month. Member 20's 9,000 pays both of his and keeps
    // 3,000, which never goes to 10.
    AllocateMonths(ds, ms);
    EXPECT_EQ(marks(ms), (QStringList{O, "", O, O}));
    EXPECT_EQ(rests(DepositRests(ds, ms)), (QStringList{"0", "3000"}));
    // A click adds member 10's second month: 10 is short although 20 has money left.
    ms[1].mark = O;
    const auto plan = PlanTransfer({.needsBranch = false, .year = "2006", .month = "4", .day = "1"}, ds, ms);
    EXPECT_EQ(plan.outcome, TransferPlan::Outcome::Shortfall);
    EXPECT_EQ(plan.kaiinNo, 10);
}

TEST(HurikaeRules, ExclusionRemovesMonthsAndTheirMembersChecks)
{
    auto ds = deposits(10, {5000, 1000});
    for (auto d : deposits(20, {9000}, 3))
        ds.push_back(d);
    auto ms = months(10, {3000, 3000, 3000});
    for (auto m : months(20, {3000}))
        ms.push_back(m);
    ms[0].mark = O;
    ms[1].mark = QStringLiteral("×");
    ms[2].mark = QStringLiteral("済");
    // Only the × month is removed and its index 1 returned. The 済 month stays, and member 10's
    // deposits lose their check while member 20's keep theirs.
    EXPECT_EQ(ExcludeMonths(ds, ms), std::vector<int>{1});
    EXPECT_EQ(marks(ms), (QStringList{O, "済", ""}));
    EXPECT_FALSE(ds[0].checked);
    EXPECT_FALSE(ds[1].checked);
    EXPECT_TRUE(ds[2].checked);
    // The "○" month left has no checked money now.
    EXPECT_EQ(PlanTransfer({.comboBranch = 1, .year = "2006", .month = "4", .day = "1"}, ds, ms).outcome,
              TransferPlan::Outcome::Shortfall);
}

TEST(HurikaeRules, MarkCycleLeavesPostedMonthsAlone)
{
    // With true, an empty month becomes ○ and ○ and × swap. With false, ○ and empty swap. 済 never
    // changes either way.
    EXPECT_EQ(NextMonthMark("", true), O);
    EXPECT_EQ(NextMonthMark(O, true), "×");
    EXPECT_EQ(NextMonthMark("×", true), O);
    EXPECT_EQ(NextMonthMark(O, false), "");
    EXPECT_EQ(NextMonthMark("", false), O);
    EXPECT_EQ(NextMonthMark("済", true), "済");
    EXPECT_EQ(NextMonthMark("済", false), "済");
}

TEST(HurikaeRules, PlanRefusesBadInputNamingTheRow)
{
    using O_ = TransferPlan::Outcome;
    struct Case {
        const char *what;
        TransferInput in;
        int row;              // the month row changed
        QString yearMonth, date;
        int gaku;
        O_ outcome;
    };
    const TransferInput ok{.comboBranch = 1, .year = "2006", .month = "4", .day = "1"};
    // Each case breaks one input: the first three break the branch or transfer date, the rest
    // break row 1. A row refusal must name that row. "2006/4" on row 1 collides with row 0's
    // April.
    const Case cases[] = {
        {"blank branch", {.comboBranch = 0, .year = "2006", .month = "4", .day = "1"}, -1, "", "", 0, O_::NoBranch},
        {"transfer date", {.comboBranch = 1, .year = "2006", .month = "2", .day = "30"}, -1, "", "", 0,
         O_::BadTransferDate},
        {"two-digit year", {.comboBranch = 1, .year = "06", .month = "4", .day = "1"}, -1, "", "", 0,
         O_::BadTransferDate},
        {"payment date", ok, 1, "2006/5", "2006/13/1", 3000, O_::BadDate},
        {"month 00", ok, 1, "2006/0", "2006/4/1", 3000, O_::BadMonth},
        {"letters", ok, 1, "2006/ab", "2006/4/1", 3000, O_::BadMonth},
        {"amount 0", ok, 1, "2006/5", "2006/4/1", 0, O_::BadAmount},
        {"same month twice", ok, 1, "2006/4", "2006/4/1", 3000, O_::Duplicate},
        {"fine", ok, 1, "2006/5", "2006/4/1", 3000, O_::Ready},
    };
    for (const auto &c : cases) {
        const auto ds = deposits(10, {9000});
        auto ms = months(10, {3000, 3000});
        ms[0].mark = ms[1].mark = O;
        if (c.row >= 0) {
            ms[size_t(c.row)].yearMonth = c.yearMonth;
            ms[size_t(c.row)].date = c.date;
            ms[size_t(c.row)].gaku = yen(c.gaku);
        }
        const auto plan = PlanTransfer(c.in, ds, ms);
        EXPECT_EQ(plan.outcome, c.outcome) << c.what;
        if (c.row >= 0 && c.outcome != O_::Ready) {
            EXPECT_EQ(plan.row, c.row) << c.what;
        }
    }
    // With its only month unmarked, the plan has nothing to pay.
    const auto none = PlanTransfer(ok, deposits(10, {9000}), months(10, {3000}));
    EXPECT_EQ(none.outcome, O_::NothingChosen);
}

// One member's month is taken once whatever the branch it is listed under (a
// member with two registrations): the second row is refused naming the
// first; two members' same month are two payments.
TEST(HurikaeRules, OneMembersMonthUnderTwoBranchesIsRefusedNamingBothRows)
{
    using O_ = TransferPlan::Outcome;
    struct Case {
        const char *what;
        int32_t secondMember;
        int16_t secondBranch;
        O_ outcome;
    };
    const Case cases[] = {
        {"same member, same branch", 10, 1, O_::Duplicate},
        {"same member, another branch", 10, 2, O_::Duplicate},
        {"another member", 11, 1, O_::Ready},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto ms = months(10, {3000, 3000, 3000});
        // months() starts at April, so row 2 becomes a second April row for the member and branch
        // under test.
        ms[2] = months(c.secondMember, {3000}, c.secondBranch)[0];   // April again
        for (auto &m : ms)
            m.mark = O;
        // Member 11 gets a 3,000 deposit so that another member's April can be paid and the plan
        // can reach Ready.
        auto ds = deposits(10, {9000});
        const auto more = deposits(11, {3000}, 5);
        ds.insert(ds.end(), more.begin(), more.end());
        const auto plan = PlanTransfer({.comboBranch = 1, .year = "2006", .month = "4", .day = "1"}, ds, ms);
        EXPECT_EQ(plan.outcome, c.outcome);
        if (c.outcome == O_::Duplicate) {
            // The refusal names row 0 as the first claim on the month and row 2 as the one
            // refused.
            EXPECT_EQ(plan.otherRow, 0);
            EXPECT_EQ(plan.row, 2);
            EXPECT_EQ(plan.kaiinNo, 10);
            EXPECT_EQ(plan.nenGetu, 200604);
            EXPECT_TRUE(plan.payments.empty());
        }
    }
}

TEST(HurikaeRules, PlanPostsFiscalMonthsAndDrawsDeposits)
{
    auto ds = deposits(10, {2000, 2000});
    // The fields are mark, month text, payment date, member, branch and rate; only the first row
    // is marked, so the 2006/12 row posts nothing.
    std::vector<TransferMonth> ms{{O, "2007/1", "2007/1/20", 10, 3, yen(3000)},
                                  {"", "2006/12", "2007/1/20", 10, 3, yen(3000)}};
    auto plan = PlanTransfer({.comboBranch = 1, .year = "2007", .month = "1", .day = "20"}, ds, ms);
    ASSERT_EQ(plan.outcome, TransferPlan::Outcome::Ready);
    ASSERT_EQ(plan.payments.size(), 1u);
    // January 2007 posts as 200601, in the fiscal year starting April 2006. Its 3,000 draws all
    // 2,000 of the first deposit and then 1,000 of the second.
    EXPECT_EQ(plan.payments[0].nenGetu, 200601);
    EXPECT_EQ(plan.payments[0].sibuCode, 3);
    EXPECT_EQ(plan.payments[0].date, QDate(2007, 1, 20));
    EXPECT_EQ(plan.transferDate, QDate(2007, 1, 20));
    ASSERT_EQ(plan.uses.size(), 2u);
    EXPECT_EQ(plan.uses[0].used, yen(2000));
    EXPECT_EQ(plan.uses[1].used, yen(1000));
    // The older screen posts the April month of the fiscal year named.
    ms[0].yearMonth = "2006/4";
    // With aprilOnly and the transfer dated January 2007, the one payment posts as 200604.
    plan = PlanTransfer({.needsBranch = false, .year = "2007", .month = "1", .day = "20", .aprilOnly = true}, ds, ms);
    ASSERT_EQ(plan.outcome, TransferPlan::Outcome::Ready);
    EXPECT_EQ(plan.payments[0].nenGetu, 200604);
    // DepositRowMonthText turns 200601 back into 2007/01 and gives an empty text for 0.
    EXPECT_EQ(DepositRowMonthText(200601), "2007/01");
    EXPECT_EQ(DepositRowMonthText(0), "");
}
