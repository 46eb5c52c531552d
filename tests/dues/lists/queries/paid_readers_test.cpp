// Every reader of the month calendars takes "paid" by one rule: a month is
// paid where its cell holds 1 or the member holds a live payment of it
// (any branch), and a deleted registration owes nothing. One fixture, read
// by the arrears lists, the due-month listing of the payment screens, the
// yearly status list and the yearly totals; and the plans of their queries,
// which read the payments by index only.

#include "dues/lists/queries/arrears_lists.h"
#include "dues/lists/queries/nyukin_list_rows.h"
#include "dues/lists/queries/yearly_totals.h"
#include "dues/payments/queries/payments.h"
#include "dues/payments/queries/year_data.h"

#include "dues/month_cells.h"
#include "dues/query_plans.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <tuple>

using namespace kr;
using namespace kr::dues;

namespace {

constexpr int kYear = 2026;

// Member numbers of the fixture.
enum : int {
    kRekeyed = 1012,   // July -1 over a live payment; August -1 over a refunded one
    kByHand = 6,       // April to July marked 1 by hand, no payment rows
    kDeleted = 20902,  // a live registration in branch 1, a deleted one in branch 2, both with due months
    kMoved = 2085,     // April paid under branch 2 and -1 in branch 1; October 0 over a payment in branch 1
};

class PaidReaders : public test::DbTest {
protected:
    Database &d() { return tdb.db(); }
    void SetUp() override
    {
        Transaction tx(d());
        exec(QStringLiteral("INSERT INTO Sibu (Code, Namae) VALUES (1, '静岡'), (2, '清水')"));
        exec(QStringLiteral("INSERT INTO Kaihi (Nendo, Kaihi, Renmei) VALUES (?, 6000, 900), (?, 6500, 1000)"),
             {Value(kYear - 1), Value(kYear)});
        for (const int no : {kRekeyed, kByHand, kDeleted, kMoved})
            exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, SibuCode, Namae, Kojin, NyukaiBi, DelFlag)"
                                " VALUES (?, 1, ?, 1, '2000-04-01', 0)"),
                 {Value(no), Value(QStringLiteral("会員%1").arg(no))});
        roster(kRekeyed, 1);
        roster(kByHand, 1);
        roster(kDeleted, 1);
        roster(kDeleted, 2, 1);
        roster(kMoved, 1);
        roster(kMoved, 2);

        const auto A = Calendar::Association, F = Calendar::Federation;
        SeedCalendarRow(d(), A, kRekeyed, kYear, 1, {1, 1, 1, -1, -1, -1, 0, 0, 0, 0, 0, 0});
        for (int m = 4; m <= 7; ++m)
            pay(A, kRekeyed, 1, kYear * 100 + m);
        pay(A, kRekeyed, 1, kYear * 100 + 8, true);
        SeedCalendarRow(d(), F, kRekeyed, kYear, 1, {-1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        pay(F, kRekeyed, 1, kYear * 100 + 4);
        // The year before: March -1 over a live payment, and a March owed by the member marked by hand.
        SeedCalendarRow(d(), A, kRekeyed, kYear - 1, 1, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1});
        pay(A, kRekeyed, 1, (kYear - 1) * 100 + 3);
        SeedCalendarRow(d(), A, kByHand, kYear - 1, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1});

        SeedCalendarRow(d(), A, kByHand, kYear, 1, {1, 1, 1, 1, -1, 0, 0, 0, 0, 0, 0, 0});

        SeedCalendarRow(d(), A, kDeleted, kYear, 1, {-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        SeedCalendarRow(d(), A, kDeleted, kYear, 2, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, 0});
        SeedCalendarRow(d(), F, kDeleted, kYear, 2, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, 0});

        SeedCalendarRow(d(), A, kMoved, kYear, 1, {-1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        SeedCalendarRow(d(), A, kMoved, kYear, 2, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        pay(A, kMoved, 2, kYear * 100 + 4);
        pay(A, kMoved, 1, kYear * 100 + 5);
        pay(A, kMoved, 1, kYear * 100 + 10);
        tx.commit();
    }
    void roster(int no, int sibu, int deleted = 0)
    {
        exec(QStringLiteral("INSERT INTO KaiinKaihi (KaiinNo, SibuCode, NyukaiBi, Renmei, EinenFlag, DelFlag)"
                            " VALUES (?, ?, '2000-04-01', 1, 0, ?)"),
             {Value(no), Value(sibu), Value(deleted)});
    }
    // A payment stored for the month (NenGetu), refunded or not.
    void pay(Calendar c, int no, int sibu, int nenGetu, bool refunded = false)
    {
        static int code = 0;
        exec(QStringLiteral("INSERT INTO ") + PaymentTable(c)
                 + QStringLiteral(" (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku, HHizuke) VALUES (?, ?, ?, ?, ?, ?, ?)"),
             {Value(++code), Value(no), Value(sibu), Value(nenGetu), Value(QDate(kYear, 5, 1)),
              Value(Currency::fromInt(c == Calendar::Association ? 6500 : 1000)),
              refunded ? Value(QDate(kYear, 6, 1)) : Value()});
    }
};

// (member, branch, calendar month yyyymm) listed as due.
using Due = std::set<std::tuple<int, int, int>>;

// The months every reader takes as due in fiscal 2026, association and federation.
const Due kDueAssociation = {{kRekeyed, 1, 202608}, {kRekeyed, 1, 202609}, {kByHand, 1, 202608}, {kDeleted, 1, 202604}};
const Due kDueFederation = {{kRekeyed, 1, 202605}};

Due dueOfArrears(const ArrearsList &l)
{
    Due out;
    for (const ArrearsRow &r : l.rows)
        for (int ym = r.firstYm; ym <= r.lastYm; ym = ym % 100 == 12 ? ym + 89 : ym + 1)
            out.insert({r.kaiinNo, r.sibuCode, ym});
    return out;
}

Due dueOfListing(const std::vector<PaymentRow> &rows)
{
    Due out;
    for (const PaymentRow &r : rows)
        out.insert({r.kaiinNo, r.sibuCode, r.yearMonth.left(4).toInt() * 100 + r.yearMonth.mid(5).toInt()});
    return out;
}

CollectionPeriod fiscalYear()
{
    return *ReadCollectionPeriod(QString::number(kYear), QStringLiteral("4"), QString::number(kYear + 1), QStringLiteral("3"))
                .period;
}

TEST_F(PaidReaders, EveryListTakesTheSameMonthsAsDue)
{
    const ArrearsFilter year{0, 0, {kYear * 100 + 4, (kYear + 1) * 100 + 3}};
    const ArrearsList dues = ListDuesArrears(d(), year);
    const ArrearsList federation = ListFederationArrears(d(), year);
    // The months owed are consecutive in each row here: first to last lists them.
    int64_t months = 0;
    for (const ArrearsRow &r : dues.rows)
        months += r.tukiSuu;
    EXPECT_EQ(months, int64_t(kDueAssociation.size()));
    EXPECT_EQ(dueOfArrears(dues), kDueAssociation);
    EXPECT_EQ(dues.total.toInt64Rounded(), 6500 * int64_t(kDueAssociation.size()));
    EXPECT_EQ(dues.memberCount, 3);
    EXPECT_EQ(dueOfArrears(federation), kDueFederation);
    EXPECT_EQ(federation.total.toInt64Rounded(), 1000);

    // 会費入金処理 and its federation screen with an empty member box, and with the member typed.
    EXPECT_EQ(dueOfListing(ListDueMonths(d(), Calendar::Association, {}, fiscalYear(), QStringLiteral("2027/3/1"))),
              kDueAssociation);
    EXPECT_EQ(dueOfListing(ListDueMonths(d(), Calendar::Federation, {}, fiscalYear(), QStringLiteral("2027/3/1"))),
              kDueFederation);
    EXPECT_EQ(dueOfListing(ListDueMonths(d(), Calendar::Association, {.kaiinNo = kDeleted, .sibuCode = 0, .district = {}},
                                         fiscalYear(), QStringLiteral("2027/3/1"))),
              (Due{{kDeleted, 1, 202604}}));
    EXPECT_TRUE(ListDueMonths(d(), Calendar::Federation, {.kaiinNo = kDeleted, .sibuCode = 0, .district = {}},
                              fiscalYear(), QStringLiteral("2027/3/1"))
                    .empty());
    EXPECT_TRUE(ListDueMonths(d(), Calendar::Association, {.kaiinNo = 0, .sibuCode = 2, .district = {}}, fiscalYear(),
                              QStringLiteral("2027/3/1"))
                    .empty());
}

TEST_F(PaidReaders, TheStatusListShowsEachMonthAsTheRuleTakesIt)
{
    // 1 paid in this row, -1 due, 0 not due: a -1 over a payment of this
    // branch is paid, over one of another branch not due; a 0 over a payment
    // of this branch is paid. The deleted registration is not listed.
    using Cells = std::array<int, 12>;
    struct Row {
        int sibu, kaiinNo;
        Cells cells;
    };
    const std::vector<Row> association = {
        {1, kByHand, {1, 1, 1, 1, -1, 0, 0, 0, 0, 0, 0, 0}},
        {1, kRekeyed, {1, 1, 1, 1, -1, -1, 0, 0, 0, 0, 0, 0}},
        {1, kMoved, {0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}},
        {1, kDeleted, {-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {2, kMoved, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    const std::vector<Row> federation = {{1, kRekeyed, {1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}};
    for (const auto &[calendar, want] : {std::pair{StatusCalendar::Association, association},
                                         std::pair{StatusCalendar::Federation, federation}}) {
        std::vector<Row> got;
        for (const StatusListRow &r : ListPaymentStatus(d(), {.nendo = kYear, .sibuCode = {}, .kaiinNo = {}, .calendar = calendar}))
            got.push_back({r.sibuCode, r.kaiinNo, r.cells});
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(want[i].kaiinNo);
            EXPECT_EQ(got[i].sibu, want[i].sibu);
            EXPECT_EQ(got[i].kaiinNo, want[i].kaiinNo);
            EXPECT_EQ(got[i].cells, want[i].cells);
        }
    }
}

TEST_F(PaidReaders, TheYearlyTotalsCountEveryPaymentOnceAndNoPaidMonthUnpaid)
{
    // Branch 1: paid 4 (1012: three cells, July's payment) + 4 (6, by hand)
    // + 2 (2085: May, October's payment over 0); unpaid 2 + 1 + 1 (20902's
    // live registration). Branch 2: 2085's April; 20902's deleted row counts
    // nowhere. The year before: 6's March, 1012's March being paid.
    const auto rows = ComputeYearlyTotals(d(), kYear);
    ASSERT_EQ(rows.size(), 2u);
    const YearlyTotalsRow &one = rows[0], &two = rows[1];
    EXPECT_EQ(std::tuple(one.sibuCode, one.kaiinSuu, one.nyukinSuu, one.tyutoSuu), std::tuple(1, 4, 10, 4));
    EXPECT_EQ(std::tuple(one.nyukin, one.minyu, one.gokeiKaihi, one.kurikosi), std::tuple(65000, 26000, 91000, 6000));
    EXPECT_EQ(std::tuple(two.sibuCode, two.kaiinSuu, two.nyukinSuu, two.tyutoSuu), std::tuple(2, 0, 1, 0));
    EXPECT_EQ(std::tuple(two.nyukin, two.minyu, two.kurikosi), std::tuple(6500, 0, 0));
    // Every live payment of the year is in 収入済額.
    const int64_t live = d().scalar(QStringLiteral("SELECT COUNT(*) FROM Nyukin WHERE HHizuke IS NULL AND NenGetu / 100 = ?"),
                                    {Value(kYear)})
                             .toInt64();
    EXPECT_EQ(one.nyukin + two.nyukin, 6500 * (live + 4));   // and 6's four months marked by hand
}

TEST_F(PaidReaders, TheExistingRowsOfTheYearDataCountTheirPaidMonthsByTheRule)
{
    const ExistingYearRows rows = CountExistingYearRows(d(), {.calendar = Calendar::Association, .years = {kYear, kYear}});
    // The live registrations' rows: 1012 (4), 6 (4), 20902 in branch 1 (0), 2085 in both (2 + 1).
    EXPECT_EQ(rows.rows, 5);
    EXPECT_EQ(rows.paidMonths, 11);
}

// No listing reads a whole payment table, nor the payments of a month or a
// branch: each looks up the payments of its rows' members and months by the
// member's index, the member bound.
TEST_F(PaidReaders, EveryListingLooksThePaymentsUpByMember)
{
    const ArrearsFilter tenYears{0, 0, {(kYear - 9) * 100 + 4, (kYear + 1) * 100 + 3}};
    const std::pair<const char *, std::function<void()>> listings[] = {
        {"未入金", [&] { ListDuesArrears(d(), tenYears); }},
        {"連盟未入", [&] { ListFederationArrears(d(), tenYears); }},
        {"会費入金処理", [&] { ListDueMonths(d(), Calendar::Association, {}, fiscalYear(), QStringLiteral("2027/3/1")); }},
        {"連盟会費入金処理",
         [&] {
             ListDueMonths(d(), Calendar::Federation, {.kaiinNo = kRekeyed, .sibuCode = 1, .district = {}}, fiscalYear(),
                           QStringLiteral("2027/3/1"), {.aprilOnly = true});
         }},
        {"年間入金状況", [&] {
             ListPaymentStatus(d(), {.nendo = kYear, .sibuCode = {}, .kaiinNo = {}, .calendar = StatusCalendar::Association});
             ListPaymentStatus(d(), {.nendo = kYear, .sibuCode = {}, .kaiinNo = {}, .calendar = StatusCalendar::Federation});
         }},
        {"会費納入状況", [&] { ComputeYearlyTotals(d(), kYear); }},
        {"年度データ作成", [&] {
             CountExistingYearRows(d(), {.calendar = Calendar::Association, .years = {kYear + 1, kYear + 1}});
             for (const auto calendar : {Calendar::Association, Calendar::Federation})
                 CreateYearData(d(), {.calendar = calendar, .years = {kYear + 1, kYear + 1}}, kDue, true);
         }},
    };
    for (const auto &[what, run] : listings) {
        SCOPED_TRACE(what);
        const QStringList statements = test::StatementsRunBy(d(), run);
        // It does read payments (their live rows).
        EXPECT_TRUE(std::any_of(statements.begin(), statements.end(),
                                [](const QString &s) { return s.contains(QStringLiteral("HHizuke IS NULL")); }));
        QStringList reads;
        for (const QString &sql : statements)
            reads << test::PaymentReadsWithoutMember(d(), sql);
        EXPECT_EQ(reads, QStringList());
    }
    // The check itself: a pass over the payments, and a look-up that lost
    // the member from its key (by month alone, or by the member's month
    // without him), are caught; the member's own range is not.
    const std::pair<const char *, int> checks[] = {
        {"SELECT KaiinNo FROM Nyukin AS p WHERE p.NenGetu = ?", 1},
        {"SELECT 1 FROM RenmeiData AS r WHERE EXISTS (SELECT 1 FROM Renmei AS livepay"
         " WHERE livepay.NenGetu BETWEEN r.Nendo * 100 + 1 AND r.Nendo * 100 + 12 AND livepay.HHizuke IS NULL)", 1},
        {"SELECT 1 FROM Nyukin WHERE SibuCode = ? AND SousinBi IS NULL AND JusinBi IS NULL", 1},
        {"SELECT 1 FROM NyukinData AS r WHERE EXISTS (SELECT 1 FROM Nyukin AS livepay WHERE livepay.KaiinNo = r.KaiinNo"
         " AND livepay.NenGetu BETWEEN r.Nendo * 100 + 1 AND r.Nendo * 100 + 12 AND livepay.HHizuke IS NULL)", 0},
        {"SELECT NenGetu FROM Nyukin WHERE Code = ?", 0},
    };
    for (const auto &[sql, caught] : checks)
        EXPECT_EQ(test::PaymentReadsWithoutMember(d(), QString::fromUtf8(sql)).size(), caught) << sql;
}

} // namespace
