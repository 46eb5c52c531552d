/*
 * Tests the queries that pay due months out of held deposits. They list the months a member owes
 * from the calendar rows that have a rate, list the deposits to draw on, and post a plan from
 * PlanTransfer that writes payments, marks cells paid and reduces or closes deposits. SetUp seeds
 * branches 1 and 3 and the rates for 2005 (zero) and 2006. It also registers member 10 under both
 * branches, where only branch 1 is a federation registration, and member 20 under branch 3. The
 * plan helper marks each given month as chosen with the date 2007/1/20 and passes the months with
 * the deposits to PlanTransfer.
 */
#include "dues/deposits/queries/hurikae.h"
#include "dues/month_cells.h"
#include "dues/query_plans.h"
#include "dues/register/queries/calendar.h"

#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace kr;
using namespace kr::dues;

namespace {

Currency yen(int v) { return Currency::fromInt(v); }

class Hurikae : public test::DbTest {
protected:
    Database &d() { return tdb.db(); }
    int64_t count(const QString &sql) { return d().scalar(sql).toInt64(); }
    void SetUp() override
    {
        exec(QStringLiteral("INSERT INTO Sibu (Code, Namae) VALUES (1, '名古屋'), (3, '岡崎')"));
        exec(QStringLiteral("INSERT INTO Kaihi (Nendo, Kaihi, Renmei) VALUES (2005, 0, 0), (2006, 3000, 500)"));
        exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, SibuCode, Namae) VALUES (10, 1, '山田'), (20, 3, '鈴木')"));
        // Member 10 is registered under two branches; 20 has no federation registration.
        exec(QStringLiteral("INSERT INTO KaiinKaihi (KaiinNo, SibuCode, NyukaiBi, DelFlag, Renmei) VALUES"
                            " (10, 1, '2000-01-01', 0, 1), (10, 3, '2000-01-01', 0, 0), (20, 3, '2000-01-01', 0, 0)"));
    }
    // Every deposit is stored for branch 1, month 200604, dated 2006-04-10, with the three state
    // columns left empty, so it is open.
    void deposit(const QString &t, int code, int no, int gaku)
    {
        exec(QStringLiteral("INSERT INTO ") + t
                 + QStringLiteral(" (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku) VALUES (?, ?, 1, 200604, ?, ?)"),
             {Value(code), Value(no), Value(QDate(2006, 4, 10)), Value(yen(gaku))});
    }
    // Returns 9 when no year row exists, so a missing row fails any check against a real cell
    // code.
    int16_t cell(Calendar c, int no, int nendo, int sibu, int index)
    {
        const auto row = ReadYearRow(d(), c, no, nendo, int16_t(sibu));
        return row ? (*row)[size_t(index)] : int16_t(9);
    }
    TransferPlan plan(int32_t no, int16_t sibu, std::initializer_list<const char *> yms,
                      std::vector<TransferDeposit> ds, int rate = 3000)
    {
        std::vector<TransferMonth> ms;
        for (const char *ym : yms)
            ms.push_back({ChosenMonthMark(), QString::fromUtf8(ym), QStringLiteral("2007/1/20"), no, sibu, yen(rate)});
        return PlanTransfer({.comboBranch = 1, .year = "2007", .month = "1", .day = "20"}, ds, ms);
    }
};

} // namespace

TEST_F(Hurikae, DueMonthsComeFromEveryCalendarRowWithARate)
{
    // Every month of 2005 is marked -1, but the rate for 2005 is 0, so none of them is listed.
    SeedCalendarRow(d(), Calendar::Association, 10, 2005, 1, CellsOf(AllMonths(-1)));   // rate 0
    // With cell 0 as April, cells 8 and 9 are December 2006 and January 2007 of fiscal 2006.
    SeedCalendarRow(d(), Calendar::Association, 10, 2006, 1, {1, 1, 1, 1, 1, 1, 1, 1, -1, -1, 1, 1});   // December, January
    SeedCalendarRow(d(), Calendar::Association, 10, 2006, 3, {-1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    // Member 20 has no federation registration, so this row's due April is not listed.
    SeedCalendarRow(d(), Calendar::Federation, 20, 2006, 3, {-1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    const auto months = ListTransferMonths(d(), DepositKind::Association, {10}, false);
    ASSERT_EQ(months.size(), 3u);
    // The test expects branch 1's two months before branch 3's April, although April is the
    // earlier month.
    EXPECT_EQ(MonthRowText(months[0].year, months[0].month), "2006/12");
    EXPECT_EQ(MonthRowText(months[1].year, months[1].month), "2007/1");
    EXPECT_EQ(months[1].rate, yen(3000));
    EXPECT_EQ(months[1].sibuCode, 1);
    EXPECT_EQ(months[2].sibuCode, 3);
    EXPECT_EQ(MonthRowText(months[2].year, months[2].month), "2006/4");
    EXPECT_EQ(ListTransferMonths(d(), DepositKind::Association, {10}, true).size(), 1u);
    // The federation lists members with a federation registration only.
    EXPECT_TRUE(ListTransferMonths(d(), DepositKind::Federation, {20}, false).empty());
}

namespace {

// Due is the rule of the dues code: a -1 over a live payment (of any
// branch) is paid, over a refunded one due; a deleted registration owes nothing.
TEST_F(Hurikae, PaidMonthsAndDeletedRegistrationsAreNotListed)
{
    // Deleting member 10's branch 3 registration makes that branch's all-due row owe nothing.
    exec(QStringLiteral("UPDATE KaiinKaihi SET DelFlag = 1 WHERE KaiinNo = 10 AND SibuCode = 3"));
    SeedCalendarRow(d(), Calendar::Association, 10, 2006, 1, {1, 1, 1, 1, 1, 1, 1, 1, -1, -1, -1, 1});
    SeedCalendarRow(d(), Calendar::Association, 10, 2006, 3, CellsOf(AllMonths(-1)));
    // Only April is -1 on the branch 1 federation row, and the Renmei payment inserted below
    // covers it.
    SeedCalendarRow(d(), Calendar::Federation, 10, 2006, 1, {-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    const auto pay = [&](const char *table, int code, int sibu, int nenGetu, const Value &refunded) {
        exec(QStringLiteral("INSERT INTO %1 (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku, HHizuke)"
                            " VALUES (?, 10, ?, ?, '2006-12-01', 3000, ?)")
                 .arg(QLatin1String(table)),
             {Value(code), Value(sibu), Value(nenGetu), refunded});
    };
    // December's -1 is under branch 1, yet a live payment of the month under branch 3 counts, so
    // December is not listed.
    pay("Nyukin", 1, 3, 200612, Value());                          // December, paid under the other branch
    // NenGetu 200601 is January 2007; its payment has a refund date, so the month stays due.
    pay("Nyukin", 2, 1, 200601, Value(QStringLiteral("2007-01-05")));   // January, refunded
    pay("Renmei", 1, 1, 200604, Value());
    QStringList listed;
    for (const DueMonth &m : ListTransferMonths(d(), DepositKind::Association, {10}, false))
        listed << QStringLiteral("%1 %2").arg(m.sibuCode).arg(MonthRowText(m.year, m.month));
    // Only January (its payment refunded) and February (no payment) of branch 1 remain.
    EXPECT_EQ(listed, (QStringList{QStringLiteral("1 2007/1"), QStringLiteral("1 2007/2")}));
    EXPECT_TRUE(ListTransferMonths(d(), DepositKind::Association, {10}, true).empty());
    EXPECT_TRUE(ListTransferMonths(d(), DepositKind::Federation, {10}, false).empty());
    // The payments are looked up by member and month, never read whole.
    QStringList scans;
    // Every statement run by the listing is captured, and any that reads a payment table without a
    // member condition is reported; the expected list is empty.
    for (const QString &sql : test::StatementsRunBy(d(), [&] { ListTransferMonths(d(), DepositKind::Federation, {10, 20}, false); }))
        scans << test::PaymentReadsWithoutMember(d(), sql);
    EXPECT_EQ(scans, QStringList());
}

} // namespace

TEST_F(Hurikae, DepositsAreListedOnceWithoutEmptyOnes)
{
    deposit("KaihiAzukari", 1, 10, 5000);
    deposit("KaihiAzukari", 2, 10, 0);
    DepositFilter member;
    member.kaiinNo = 10;   // registered under two branches
    // Member 10 is registered under two branches yet gets one deposit, and the zero deposit is
    // listed only when the last argument is true.
    EXPECT_EQ(ListTransferDeposits(d(), DepositKind::Association, member, false).size(), 1u);
    EXPECT_EQ(ListTransferDeposits(d(), DepositKind::Association, member, true).size(), 2u);
}

TEST_F(Hurikae, PostingPaysEachMonthInItsBranchAndDrawsTheDeposits)
{
    SeedCalendarRow(d(), Calendar::Association, 10, 2006, 3, {1, 1, 1, 1, 1, 1, 1, 1, 1, -1, 1, 1});
    deposit("KaihiAzukari", 1, 10, 2000);
    deposit("KaihiAzukari", 2, 10, 2000);
    // This unrelated payment makes 7 the highest code, so the posted payment is expected to get 8.
    exec(QStringLiteral("INSERT INTO Nyukin (Code, KaiinNo, NenGetu, Gaku) VALUES (7, 99, 200604, 1)"));
    // Two deposits of 2000 cover one 3000 month: the first is used up and the second keeps 1000,
    // with orgGaku 2000.
    const auto p = plan(10, 3, {"2007/1"}, {{true, 10, 1, yen(2000)}, {true, 10, 2, yen(2000)}});
    ASSERT_EQ(p.outcome, TransferPlan::Outcome::Ready);
    const auto res = PostTransfer(d(), DepositKind::Association, p);
    ASSERT_EQ(res.outcome, TransferPostResult::Outcome::Posted);
    EXPECT_EQ(res.codes, std::vector<int32_t>{8});
    // The payment goes to branch 3, where the month is due, not to comboBranch 1, and is stored as
    // NenGetu 200601 with the plan's date.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Nyukin WHERE Code = 8 AND KaiinNo = 10 AND NenGetu = 200601"
                    " AND SibuCode = 3 AND Gaku = 3000 AND Hizuke = '2007-01-20'"),
              1);
    EXPECT_EQ(cell(Calendar::Association, 10, 2006, 3, 9), kPaid);
    // No calendar row is created or changed for any other branch.
    EXPECT_EQ(count("SELECT COUNT(*) FROM NyukinData WHERE SibuCode <> 3"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM KaihiAzukari WHERE Code = 1 AND FHizuke = '2007-01-20' AND Gaku = 2000"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM KaihiAzukari WHERE Code = 2 AND FHizuke IS NULL AND Gaku = 1000"
                    " AND orgGaku = 2000"),
              1);
}

TEST_F(Hurikae, ADepositReducedTwiceThenUsedUpKeepsItsLastAmounts)
{
    SeedCalendarRow(d(), Calendar::Federation, 10, 2006, 1, CellsOf(AllMonths(-1)));
    deposit("Azukari", 1, 10, 10000);
    const struct {
        const char *ym;
        int held, rate;
    } steps[] = {{"2006/4", 10000, 6000}, {"2006/5", 4000, 3000}, {"2006/6", 1000, 1000}};
    for (const auto &s : steps) {
        const auto p = plan(10, 1, {s.ym}, {{true, 10, 1, yen(s.held)}}, s.rate);
        ASSERT_EQ(p.outcome, TransferPlan::Outcome::Ready) << s.ym;
        ASSERT_EQ(PostTransfer(d(), DepositKind::Federation, p).outcome, TransferPostResult::Outcome::Posted) << s.ym;
    }
    // Using it up keeps the amounts from the second step: Gaku 1000 and orgGaku 4000.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Azukari WHERE Code = 1 AND FHizuke IS NOT NULL AND Gaku = 1000"
                    " AND orgGaku = 4000"),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Renmei WHERE KaiinNo = 10"), 3);
}

TEST_F(Hurikae, AChangedDepositOrAMonthPaidMeanwhileWritesNothing)
{
    SeedCalendarRow(d(), Calendar::Association, 10, 2006, 1, {-1, -1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    deposit("KaihiAzukari", 1, 10, 6000);
    struct Case {
        const char *what;
        const char *change;
        TransferPostResult::Outcome outcome;
        int row;
    };
    // Each change is made after the plan is built and before posting, so the post finds the data
    // different from what was listed.
    const Case cases[] = {
        {"deposit reduced elsewhere", "UPDATE KaihiAzukari SET Gaku = 5000", TransferPostResult::Outcome::DepositChanged,
         0},
        {"deposit transferred elsewhere", "UPDATE KaihiAzukari SET FHizuke = '2006-05-01'",
         TransferPostResult::Outcome::DepositChanged, 0},
        {"month paid meanwhile", "UPDATE NyukinData SET \"5\" = 1", TransferPostResult::Outcome::AlreadyPaid, 1},
        {"month made not due meanwhile", "UPDATE NyukinData SET \"5\" = 0", TransferPostResult::Outcome::NotDue, 1},
        {"month outside the window", "UPDATE KaiinKaihi SET NyukaiBi = '2007-01-01' WHERE SibuCode = 1",
         TransferPostResult::Outcome::NotDue, 0},
    };
    for (const auto &c : cases) {
        // Each case runs inside a transaction that is rolled back, so the next case starts from
        // the seeded deposit and calendar.
        d().begin();
        const auto p = plan(10, 1, {"2006/4", "2006/5"}, {{true, 10, 1, yen(6000)}});
        exec(QString::fromUtf8(c.change));
        // For the window case the calendar rows are removed too, so no cell still marks the month
        // due.
        if (QString::fromUtf8(c.what).contains(QStringLiteral("window")))
            exec(QStringLiteral("DELETE FROM NyukinData"));
        const auto res = PostTransfer(d(), DepositKind::Association, p);
        EXPECT_EQ(res.outcome, c.outcome) << c.what;
        EXPECT_EQ(res.row, c.row) << c.what;
        // Whatever the refusal, no payment row is written.
        EXPECT_EQ(count("SELECT COUNT(*) FROM Nyukin"), 0) << c.what;
        d().rollback();
    }
    // After every rollback the deposit is back to 6000, open and never reduced.
    EXPECT_EQ(count("SELECT COUNT(*) FROM KaihiAzukari WHERE Gaku = 6000 AND FHizuke IS NULL AND orgGaku IS NULL"), 1);
}
