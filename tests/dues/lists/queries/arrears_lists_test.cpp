#include "dues/lists/queries/arrears_lists.h"
#include "dues/lists/queries/condition_lists.h"
#include "dues/payments/queries/payments.h"

#include "support/testdb.h"
#include "dues/month_cells.h"

#include <gtest/gtest.h>

#include <array>

using namespace kr;
using namespace kr::dues;

namespace {

// Cells in stored order April .. March; 9 stands for Null.
using Cells = std::array<int, 12>;
// Every month is -1, the value these tests count as owed; 0 and 1 are never counted, as the cases
// below show.
constexpr Cells kAllDue = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

class ArrearsLists : public test::DbTest {
protected:
    Database &d() { return tdb.db(); }
    void SetUp() override
    {
        // Three branches; the association rows show the branch name in the fourth field of
        // describe, e.g. 中央 for branch 1.
        exec(QStringLiteral("INSERT INTO Sibu (Code, Namae) VALUES (1, '中央'), (2, '北'), (3, '南')"));
        // No rate row for 2007: its months are listed at 0.
        exec(QStringLiteral("INSERT INTO Kaihi (Nendo, Kaihi, Renmei) VALUES (2005, 2500, 400), (2006, 3000, 500)"));
        // Member 2 is marked deleted, members 3 and 4 share the name 鈴木, and member 5 gets two
        // registrations below, in branches 3 and 1, with different addresses.
        member(1, 1, QStringLiteral("山田"));
        member(2, 1, QStringLiteral("削除"), 1);
        member(3, 2, QStringLiteral("鈴木"));
        member(4, 2, QStringLiteral("鈴木"));
        member(5, 1, QStringLiteral("二重"));
        roster(1, 1, QStringLiteral("愛知県豊橋市駅前大通"));
        roster(5, 3, QStringLiteral("愛知県名古屋市中区栄"));
        roster(5, 1, QStringLiteral("三重県桑名郡木曽岬町"));
    }
    // Adds a member card to Kaiin; del goes to DelFlag, 1 for a deleted member.
    void member(int no, int sibu, const QString &name, int del = 0)
    {
        exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, SibuCode, Namae, DelFlag) VALUES (?, ?, ?, ?)"),
             {Value(no), Value(sibu), Value(name), Value(del)});
    }
    // Adds a registration (KaiinKaihi) that carries only an address.
    void roster(int no, int sibu, const QString &addr)
    {
        exec(QStringLiteral("INSERT INTO KaiinKaihi (KaiinNo, SibuCode, Addr1) VALUES (?, ?, ?)"),
             {Value(no), Value(sibu), Value(addr)});
    }
    // Turns 9 into an empty cell, then seeds one calendar year row of the given calendar for the
    // member and branch.
    void row(Calendar calendar, int no, int nendo, int sibu, const Cells &c)
    {
        std::vector<std::optional<int>> cells;
        for (int v : c)
            cells.push_back(v == 9 ? std::nullopt : std::optional<int>(v));
        SeedCalendarRow(d(), calendar, no, nendo, sibu, cells);
    }
    // Member 0 and branch 0 put no condition on the list; setting kaiinNo or sibuCode narrows it,
    // as the member and branch checks below show.
    static ArrearsFilter period(int s, int e) { return {0, 0, {s, e}}; }
};

// Member/branch/year/district:months owed:first-last month:amount rounded to whole yen, e.g.
// 1/1/2006/中央:5:200610-200703:15000.
QString describe(const ArrearsRow &r)
{
    return QStringLiteral("%1/%2/%3/%4:%5:%6-%7:%8")
        .arg(r.kaiinNo)
        .arg(r.sibuCode)
        .arg(r.nendo)
        .arg(r.siKuGun)
        .arg(r.tukiSuu)
        .arg(r.firstYm)
        .arg(r.lastYm)
        .arg(r.gaku.toInt64Rounded());
}

QStringList describe(const ArrearsList &l)
{
    QStringList out;
    for (const auto &r : l.rows)
        out << describe(r);
    return out;
}

TEST_F(ArrearsLists, DuesArrearsCountCellsInsideThePeriod)
{
    // Member 1 owes all of fiscal 2005 and has rows for 2006 and 2007; member 5 has 2006 rows in
    // branches 3 and 1.
    row(Calendar::Association, 1, 2005, 1, kAllDue);
    row(Calendar::Association, 1, 2006, 1, {-1, 1, 0, 9, -1, -1, -1, -1, -1, -1, 1, -1});
    row(Calendar::Association, 1, 2007, 1, {-1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    row(Calendar::Association, 2, 2006, 1, kAllDue);    // deleted member
    row(Calendar::Association, 5, 2006, 3, {-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    row(Calendar::Association, 5, 2006, 1, {0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});

    struct Case {
        const char *what;
        int start, end;
        QStringList rows;
        int64_t members, total;
    };
    // Worked case, 200602-200605: February and March 2006 fall in fiscal 2005 at 2500 each (5000);
    // member 1 owes April 2006, member 5 owes May (branch 1) and April (branch 3) at 3000 each;
    // total 14000 over members 1 and 5, and deleted member 2 is left out. Rows come by member,
    // then branch.
    const Case cases[] = {
        {"inside one fiscal year", 200610, 200703,
         {QStringLiteral("1/1/2006/中央:5:200610-200703:15000")}, 1, 15000},
        {"across two fiscal years", 200602, 200605,
         {QStringLiteral("1/1/2005/中央:2:200602-200603:5000"), QStringLiteral("1/1/2006/中央:1:200604-200604:3000"),
          QStringLiteral("5/1/2006/中央:1:200605-200605:3000"), QStringLiteral("5/3/2006/南:1:200604-200604:3000")},
         2, 14000},
        {"no rate row", 200704, 200705, {QStringLiteral("1/1/2007/中央:2:200704-200705:0")}, 1, 0},
        // July of member 1's 2006 row is empty: it counts as 0, the row stays.
        {"an empty cell inside the period", 200604, 200609,
         {QStringLiteral("1/1/2006/中央:3:200604-200609:9000"), QStringLiteral("5/1/2006/中央:1:200605-200605:3000"),
          QStringLiteral("5/3/2006/南:1:200604-200604:3000")},
         2, 15000},
        {"start after end across years", 200704, 200604, {}, 0, 0},
        {"start after end in one year", 200606, 200605, {}, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // First case: member 1's 2006 cells from October to March are -1,-1,-1,-1,1,-1, so 5
        // months at 3000 make 15000.
        const ArrearsList l = ListDuesArrears(d(), period(c.start, c.end));
        EXPECT_EQ(describe(l), c.rows);
        EXPECT_EQ(l.memberCount, c.members);
        EXPECT_EQ(l.total.toInt64Rounded(), c.total);
    }

    // Member and branch conditions.
    ArrearsFilter f = period(200604, 200703);
    // Member 5 alone gives his two branch rows.
    f.kaiinNo = 5;
    EXPECT_EQ(ListDuesArrears(d(), f).rows.size(), 2u);
    f.sibuCode = 3;
    EXPECT_EQ(describe(ListDuesArrears(d(), f)), QStringList{QStringLiteral("5/3/2006/南:1:200604-200604:3000")});

    // A member whose deletion mark was never set is a live member.
    exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, SibuCode, Namae, DelFlag) VALUES (6, 2, '未設定', NULL)"));
    // Only April is owed; every other month is empty.
    row(Calendar::Association, 6, 2006, 2, {-1, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
    f = period(200604, 200703);
    f.kaiinNo = 6;
    EXPECT_EQ(describe(ListDuesArrears(d(), f)), QStringList{QStringLiteral("6/2/2006/北:1:200604-200604:3000")});
    // Member 6 has no federation row, so the federation list has nothing for him.
    EXPECT_EQ(describe(ListFederationArrears(d(), f)), QStringList{});
}

TEST_F(ArrearsLists, FederationArrearsOneRowPerMemberAndYear)
{
    // Member 3 owes January and February 2007: 2 months at 500 make 1000.
    row(Calendar::Federation, 3, 2006, 2, {0, 0, 0, 0, 0, 0, 0, 0, 0, -1, -1, 0});
    row(Calendar::Federation, 4, 2006, 2, {-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // Two branches in one year: one row, under the lower branch with a counted month.
    row(Calendar::Federation, 5, 2006, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // Branch 1 owes nothing, branch 2 owes March and branch 3 owes May and June; the expected row
    // falls under branch 2 with 3 months, 200605-200703, and 1500.
    row(Calendar::Federation, 5, 2006, 2, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1});
    row(Calendar::Federation, 5, 2006, 3, {0, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // A 2005 row owing March 2006 makes its own row at the 2005 rate, 400.
    row(Calendar::Federation, 5, 2005, 3, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1});
    // Deleted member 2 does not appear in the expected list.
    row(Calendar::Federation, 2, 2006, 1, kAllDue);

    // The district field shows 桑名郡 for member 5 on both branch rows, and stays empty for members 3
    // and 4, who have no registration.
    const ArrearsList l = ListFederationArrears(d(), period(200504, 200703));
    EXPECT_EQ(describe(l), (QStringList{QStringLiteral("3/2/2006/:2:200701-200702:1000"),
                                        QStringLiteral("4/2/2006/:1:200604-200604:500"),
                                        QStringLiteral("5/2/2006/桑名郡:3:200605-200703:1500"),
                                        QStringLiteral("5/3/2005/桑名郡:1:200603-200603:400")}));
    // 人数計: member 5, owing two years, is one member.
    EXPECT_EQ(l.memberCount, 3);
    // 1000 + 500 + 1500 + 400 = 3400.
    EXPECT_EQ(l.total.toInt64Rounded(), 3400);
    // A firstYm of 200701 prints as 200601, the form in which the Nyukin rows below store January
    // 2007.
    EXPECT_EQ(FederationMonthText(l.rows[0].firstYm), QStringLiteral("200601"));
    // Members 3 and 4 share a name but stay separate rows.
    EXPECT_EQ(l.rows[0].namae, QStringLiteral("鈴木"));
    EXPECT_EQ(l.rows[1].namae, QStringLiteral("鈴木"));
}

TEST_F(ArrearsLists, PaymentSaveOnMissingYearRowAddsNoArrears)
{
    // The calendar marks other months due only for a registration that owes them:
    // a member whose rows carry only 0 and 1 owes nothing.
    row(Calendar::Association, 3, 2006, 2, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // Member 4 owes May and June: 2 × 3000 = 6000. Member 3 paid April and owes nothing.
    row(Calendar::Association, 4, 2006, 2, {1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    const ArrearsList l = ListDuesArrears(d(), period(200604, 200703));
    EXPECT_EQ(describe(l), QStringList{QStringLiteral("4/2/2006/北:2:200605-200606:6000")});
}

TEST_F(ArrearsLists, PaymentsSavedOnMissingYearRows)
{
    // Member 3 owes dues in branch 2 from April 2006; member 4 has no registration in branch 3.
    exec(QStringLiteral("INSERT INTO KaiinKaihi (KaiinNo, SibuCode, NyukaiBi, Renmei) VALUES (3, 2, '2006-04-01', 1)"));
    // Saves one new April 2006 payment of 3000 for the given member and branch, and expects the
    // save to succeed.
    auto save = [&](int no, int sibu) {
        PaymentSaveRow r;
        r.isNew = true;
        r.kaiinNo = no;
        r.sibuCode = int16_t(sibu);
        r.yearMonth = QStringLiteral("2006/04");
        r.date = QStringLiteral("2006/4/10");
        r.gaku = Currency::fromInt(3000);
        EXPECT_EQ(SavePayments(d(), Calendar::Association, {r}).outcome, PaymentSaveResult::Outcome::Saved);
    };
    // Member 4 has no registration in branch 3; the save succeeds, yet no arrears are expected for
    // him.
    save(4, 3);
    save(3, 2);
    const ArrearsList l = ListDuesArrears(d(), period(200604, 200703));
    // Member 3, having paid April, owes May 2006 through March 2007: 11 × 3000 = 33000.
    EXPECT_EQ(describe(l), QStringList{QStringLiteral("3/2/2006/北:11:200605-200703:33000")});
}

// ---- the five lists

class OtherLists : public ArrearsLists {};

TEST_F(OtherLists, PaymentsDepositsRefundsFederationExempt)
{
    // Inserts a payment into the table named by t; h is the refund date, left empty by none.
    auto pay = [&](const char *t, int code, int no, int sibu, int nenGetu, const char *date, int gaku, const Value &h) {
        exec(QStringLiteral("INSERT INTO %1 (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku, HHizuke)"
                            " VALUES (?, ?, ?, ?, ?, ?, ?)")
                 .arg(QLatin1String(t)),
             {Value(code), Value(no), Value(sibu), Value(nenGetu), Value(QString::fromLatin1(date)), Value(gaku), h});
    };
    const Value none;
    pay("Nyukin", 1, 1, 1, 200601, "2007-01-10", 3000, none);    // January 2007
    pay("Nyukin", 2, 1, 1, 200604, "2006-04-10", 3000, none);
    // Member 2 is deleted but is expected in the list.
    pay("Nyukin", 3, 2, 1, 200605, "2006-05-10", 3000, none);    // deleted member: listed
    pay("Nyukin", 4, 1, 1, 200606, "2006-06-10", 3000, Value(QStringLiteral("2006-07-02")));
    pay("Nyukin", 5, 9, 2, 200607, "2006-07-10", 2000, none);    // no member card
    pay("Renmei", 1, 1, 1, 200601, "2007-01-10", 500, none);
    pay("Renmei", 2, 2, 1, 200601, "2007-01-10", 500, none);
    // Deposits dated May and June 2006, the second transferred in July, and a March 2006 deposit
    // refunded in June.
    exec(QStringLiteral("INSERT INTO Azukari (Code, KaiinNo, SibuCode, Hizuke, Gaku, FHizuke, HHizuke) VALUES"
                        " (1, 1, 1, '2006-05-01', 1000, NULL, NULL), (2, 3, 2, '2006-06-01', 400, '2006-07-01', NULL),"
                        " (3, 1, 1, '2006-03-01', 900, NULL, '2006-06-15')"));
    exec(QStringLiteral("INSERT INTO KaihiAzukari (Code, KaiinNo, SibuCode, Hizuke, Gaku, HHizuke) VALUES"
                        " (1, 1, 1, '2006-05-01', 7777, '2006-06-20')"));

    const ListFilter year{0, 0, {200604, 200703}};
    // Payments: bounds in either order, January after December, deleted members and missing cards.
    for (const MonthBounds b : {MonthBounds{200604, 200703}, MonthBounds{200703, 200604}}) {
        // The four rows come by member, then month: member 1 in April 2006 and January 2007,
        // member 2, then member 9, who has no card and gets the name " ". Payment 4, which has a
        // refund date, is not among them and shows up in the refund list below. 3 × 3000 + 2000 =
        // 11000 over members 1, 2 and 9.
        const ConditionList l = ListPaymentsByMonth(d(), {0, 0, b});
        ASSERT_EQ(l.rows.size(), 4u);
        EXPECT_EQ(l.rows[0].month, 200604);
        EXPECT_EQ(l.rows[1].month, 200701);
        EXPECT_EQ(l.rows[1].date, QStringLiteral("2007/01/10"));
        EXPECT_EQ(l.rows[2].kaiinNo, 2);
        EXPECT_EQ(l.rows[3].namae, QStringLiteral(" "));
        EXPECT_EQ(l.memberCount, 3);
        EXPECT_EQ(l.total.toInt64Rounded(), 11000);
    }
    // Only the January 2007 payment, stored as 200601, falls in the single month 200701.
    EXPECT_EQ(ListPaymentsByMonth(d(), {0, 0, {200701, 200701}}).rows.size(), 1u);

    // Deposits by deposit date, whatever their state; KaihiAzukari is not read.
    const ConditionList dep = ListDeposits(d(), year);
    // The March 2006 deposit lies outside the year, so two rows remain.
    ASSERT_EQ(dep.rows.size(), 2u);
    EXPECT_EQ(dep.rows[0].amount.toInt64Rounded(), 1000);
    EXPECT_EQ(dep.rows[1].transferDate, QStringLiteral("2006/07/01"));
    // Unlike payments, deposits with their bounds reversed list nothing.
    EXPECT_TRUE(ListDeposits(d(), {0, 0, {200703, 200604}}).rows.empty());

    // Refunds of both kinds by refund date, each its own row; KaihiAzukari is not read.
    const ConditionList ref = ListRefunds(d(), year);
    // Payment 4, refunded 2006-07-02, and the deposit refunded 2006-06-15; the KaihiAzukari refund
    // of 2006-06-20 is not listed.
    ASSERT_EQ(ref.rows.size(), 2u);
    EXPECT_EQ(ref.rows[0].refundDate, QStringLiteral("2006/07/02"));
    EXPECT_EQ(ref.rows[0].amount.toInt64Rounded(), 3000);
    EXPECT_EQ(ref.rows[1].depositRefundDate, QStringLiteral("2006/06/15"));
    EXPECT_EQ(ref.rows[1].depositAmount.toInt64Rounded(), 900);
    EXPECT_TRUE(ref.rows[1].date.isEmpty());
    // The refund list's total is expected to be 0, even though its rows carry amounts.
    EXPECT_EQ(ref.total.toInt64Rounded(), 0);

    // Federation payments: stored NenGetu, deleted members left out, bounds of 0 for empty boxes.
    const ConditionList fed = ListFederationPayments(d(), year);
    // Both Renmei rows store 200601, but member 2's is dropped because he is deleted.
    ASSERT_EQ(fed.rows.size(), 1u);
    EXPECT_EQ(fed.rows[0].month, 200601);
    EXPECT_EQ(ListFederationPayments(d(), {0, 0, {0, 200703}}).rows.size(), 1u);
    EXPECT_TRUE(ListFederationPayments(d(), {0, 0, {0, 0}}).rows.empty());
}

TEST_F(OtherLists, ExemptMembers)
{
    // Every registration is made exempt, then member 5's branch 3 registration is marked deleted.
    exec(QStringLiteral("UPDATE KaiinKaihi SET EinenFlag = 1"));
    exec(QStringLiteral("UPDATE KaiinKaihi SET DelFlag = 1 WHERE KaiinNo = 5 AND SibuCode = 3"));
    roster(2, 1, QString());   // deleted member with a live registration
    exec(QStringLiteral("UPDATE KaiinKaihi SET EinenFlag = 1 WHERE KaiinNo = 2"));
    const ConditionList l = ListExemptMembers(d(), {0, 0, {}});
    // Deleted member 2 is not among the rows, though his registration is exempt.
    ASSERT_EQ(l.rows.size(), 3u);   // 1, and 5 twice (the deleted registration too)
    EXPECT_EQ(l.rows[0].kaiinNo, 1);
    EXPECT_EQ(l.rows[1].kaiinNo, 5);
    EXPECT_EQ(l.rows[1].rosterSibuCode, 1);
    EXPECT_EQ(l.rows[2].rosterSibuCode, 3);
    // The branch name is 中央, member 5's card branch, while the registration's branch is 3.
    EXPECT_EQ(l.rows[2].sibuName, QStringLiteral("中央"));
    // The branch condition tests the registration.
    EXPECT_EQ(ListExemptMembers(d(), {0, 3, {}}).rows.size(), 1u);
}

} // namespace
