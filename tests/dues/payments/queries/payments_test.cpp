#include "dues/payments/queries/payments.h"
#include "dues/month_cells.h"
#include "dues/payments/queries/year_data.h"
#include "dues/register/queries/calendar.h"

#include "support/testdb.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kr;
using namespace kr::dues;

namespace {

class Payments : public test::DbTest {
protected:
    Database &d() { return tdb.db(); }
    void SetUp() override
    {
        exec(QStringLiteral("INSERT INTO Sibu (Code, Namae) VALUES (1, '中央'), (2, '北')"));
        exec(QStringLiteral("INSERT INTO Kaihi (Nendo, Kaihi, Renmei) VALUES (2006, 3000, 500), (2007, 3500, 600)"));
    }
    void member(int no, int sibu, const QString &name = QStringLiteral("会員"))
    {
        exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, SibuCode, Namae) VALUES (?, ?, ?)"),
             {Value(no), Value(sibu), Value(name)});
    }
    void roster(int no, int sibu, const Value &start, const Value &end, int del = 0, int einen = 0, int renmei = 1,
                const QString &addr = QString())
    {
        exec(QStringLiteral("INSERT INTO KaiinKaihi (KaiinNo, SibuCode, NyukaiBi, TaikaiBi, DelFlag, EinenFlag, Renmei,"
                            " Addr1) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
             {Value(no), Value(sibu), start, end, Value(del), Value(einen), Value(renmei), Value(addr)});
    }
    void payment(Calendar c, int code, int no, int sibu, int nenGetu, QDate date, int gaku, QDate refund = {})
    {
        exec(QStringLiteral("INSERT INTO ") + PaymentTable(c)
                 + QStringLiteral(" (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku, HHizuke) VALUES (?, ?, ?, ?, ?, ?, ?)"),
             {Value(code), Value(no), Value(sibu), Value(nenGetu), Value(date), Value(Currency::fromInt(gaku)),
              refund.isValid() ? Value(refund) : Value()});
    }
    MonthCells read(Calendar c, int no, int nendo, int sibu)
    {
        return ReadYearRow(d(), c, no, nendo, sibu).value_or(AllMonths(9));
    }
    int64_t count(const QString &sql) { return d().scalar(sql).toInt64(); }
};

CollectionPeriod period(int y1, int m1, int y2, int m2)
{
    return *ReadCollectionPeriod(QString::number(y1), QString::number(m1), QString::number(y2), QString::number(m2))
                .period;
}

} // namespace

TEST_F(Payments, DueMonthsOfAPeriodCrossingTheFiscalYear)
{
    member(123, 1, QStringLiteral("山田"));
    roster(123, 2, Value(QDate(2000, 1, 1)), Value());
    SeedCalendarRow(d(), Calendar::Association, 123, 2006, 2, {-1, 1, 0, 0, 0, 0, -1, 0, -1, -1, 0, -1});
    SeedCalendarRow(d(), Calendar::Association, 123, 2007, 2, {-1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    const auto rows = ListDueMonths(d(), Calendar::Association, {}, period(2006, 10, 2007, 5), QStringLiteral("2007/6/1"));
    std::vector<QString> months;
    for (const auto &r : rows)
        months.push_back(r.yearMonth);
    EXPECT_EQ(months, (std::vector<QString>{QStringLiteral("2006/10"), QStringLiteral("2006/12"),
                                            QStringLiteral("2007/01"), QStringLiteral("2007/03"),
                                            QStringLiteral("2007/04"), QStringLiteral("2007/05")}));
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0].mark, QStringLiteral("○"));
    EXPECT_EQ(rows[0].date, QStringLiteral("2007/6/1"));
    EXPECT_EQ(rows[0].sibuName, QStringLiteral("北"));
    EXPECT_EQ(rows[0].namae, QStringLiteral("山田"));
    EXPECT_EQ(rows[3].gaku, Currency::fromInt(3000));   // 2007/03 is fiscal 2006
    EXPECT_EQ(rows[4].gaku, Currency::fromInt(3500));
    EXPECT_EQ(rows[0].code, 0);
    // The federation listing reads its own calendar and rate.
    SeedCalendarRow(d(), Calendar::Federation, 123, 2006, 2, {0, 0, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0});
    const auto fed = ListDueMonths(d(), Calendar::Federation, {}, period(2006, 10, 2007, 5), QStringLiteral("2007/6/1"));
    ASSERT_EQ(fed.size(), 1u);
    EXPECT_EQ(fed[0].gaku, Currency::fromInt(500));
    // A district text is matched as itself: "%" finds nothing.
    EXPECT_TRUE(ListDueMonths(d(), Calendar::Association, {.kaiinNo = 0, .sibuCode = 0, .district = QStringLiteral("%")}, period(2006, 4, 2007, 3),
                              QStringLiteral("2007/6/1"))
                    .empty());
}

TEST_F(Payments, StoredPaymentsLeaveRefundsOutAndSortByCalendarMonth)
{
    member(5, 1);
    payment(Calendar::Association, 1, 5, 1, 200603, QDate(2007, 3, 1), 3000);
    payment(Calendar::Association, 2, 5, 1, 200604, QDate(2006, 4, 1), 3000);
    payment(Calendar::Association, 3, 5, 1, 200605, QDate(2006, 5, 1), 3000, QDate(2006, 6, 1));
    const auto rows = ListPayments(d(), Calendar::Association, {}, {}, true);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].yearMonth, QStringLiteral("2006/04"));
    EXPECT_EQ(rows[1].yearMonth, QStringLiteral("2007/03"));
    EXPECT_EQ(rows[1].mark, QStringLiteral("済"));
    EXPECT_EQ(rows[1].code, 1);
    // A NenGetu bound of April 2006 leaves January to March 2007 (200601-200603) in, as numbers they are smaller.
    const auto from = ListPayments(d(), Calendar::Association, {}, {.from = {}, .to = {}, .nenGetuFrom = 200604, .nenGetuTo = {}}, false);
    ASSERT_EQ(from.size(), 1u);
    EXPECT_EQ(from[0].code, 2);
    const auto byDate = ListPayments(d(), Calendar::Association, {}, {.from = {}, .to = QDate(2006, 4, 1), .nenGetuFrom = {}, .nenGetuTo = {}}, false);
    ASSERT_EQ(byDate.size(), 1u);
    EXPECT_EQ(byDate[0].code, 2);
}

TEST_F(Payments, SaveNumbersRowsMarksMonthsAndRemarksOnlyUnchangedRows)
{
    member(123, 2);
    roster(123, 2, Value(QDate(2000, 1, 1)), Value());
    SeedCalendarRow(d(), Calendar::Association, 123, 2006, 2, CellsOf(AllMonths(-1)));
    payment(Calendar::Association, 41, 123, 2, 200604, QDate(2006, 4, 10), 3000);
    payment(Calendar::Association, 30, 123, 2, 200605, QDate(2006, 5, 10), 3000, QDate(2006, 6, 1));
    const std::vector<PaymentSaveRow> rows{
        {.isNew = true, .kaiinNo = 123, .sibuCode = 2, .yearMonth = QStringLiteral("2007/01"),
         .date = QStringLiteral("2006/11/5"), .gaku = Currency::fromInt(3000)},
        {.isNew = true, .kaiinNo = 123, .sibuCode = 2, .yearMonth = QStringLiteral("2006/12"),
         .date = QStringLiteral("2006/11/5"), .gaku = Currency::fromInt(3000)},
        {.code = 41, .kaiinNo = 123, .sibuCode = 2, .yearMonth = QStringLiteral("2006/04"),
         .date = QStringLiteral("2006/04/10"), .gaku = Currency::fromInt(3000)},
        {.code = 30, .kaiinNo = 123, .sibuCode = 2, .yearMonth = QStringLiteral("2006/05"),
         .date = QStringLiteral("2006/05/10"), .gaku = Currency::fromInt(3000)},
    };
    const auto res = SavePayments(d(), Calendar::Association, rows);
    EXPECT_EQ(res.outcome, PaymentSaveResult::Outcome::Saved);
    EXPECT_EQ(res.codes, (std::vector<int32_t>{42, 43, 0, 0}));
    EXPECT_EQ(res.added, 2);
    EXPECT_EQ(res.remarked, 1);
    EXPECT_EQ(res.skipped, 1);   // refunded meanwhile
    EXPECT_EQ(count(QStringLiteral("SELECT NenGetu FROM Nyukin WHERE Code = 42")), 200601);
    EXPECT_EQ(d().scalar(QStringLiteral("SELECT Hizuke FROM Nyukin WHERE Code = 43")).toDate(), QDate(2006, 11, 5));
    // April (re-marked), December and January paid; May (refunded row skipped) stays due.
    EXPECT_EQ(read(Calendar::Association, 123, 2006, 2), MonthCellsOf({1, -1, -1, -1, -1, -1, -1, -1, 1, 1, -1, -1}));

    // A date that is not a date refuses the whole save.
    auto bad = rows;
    bad[1].date = QStringLiteral("2007/2/30");
    const auto refused = SavePayments(d(), Calendar::Association, bad);
    EXPECT_EQ(refused.outcome, PaymentSaveResult::Outcome::BadDate);
    EXPECT_EQ(refused.badRow, 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Nyukin")), 4);
}

// A stored payment holding Null in every column but its code, member and
// branch is listed 済 with a blank month, date and amount: the save beside it
// stores the new rows and leaves it as it is, unread and unwritten.
TEST_F(Payments, ANewPaymentIsStoredBesideAStoredRowOfNulls)
{
    member(123, 2);
    roster(123, 2, Value(QDate(2000, 1, 1)), Value());
    SeedCalendarRow(d(), Calendar::Association, 123, 2006, 2, CellsOf(AllMonths(-1)));
    exec(QStringLiteral("INSERT INTO Nyukin (Code, KaiinNo, SibuCode) VALUES (41, 123, 2)"));
    const std::vector<PaymentSaveRow> rows{
        {.code = 41, .kaiinNo = 123, .sibuCode = 2},
        {.isNew = true, .kaiinNo = 123, .sibuCode = 2, .yearMonth = QStringLiteral("2006/04"),
         .date = QStringLiteral("2006/11/5"), .gaku = Currency::fromInt(3000)},
    };
    const auto res = SavePayments(d(), Calendar::Association, rows);
    EXPECT_EQ(res.outcome, PaymentSaveResult::Outcome::Saved);
    EXPECT_EQ(res.codes, (std::vector<int32_t>{0, 42}));
    // Left alone for its empty month, not as changed by another workstation.
    EXPECT_EQ(res.withoutMonth, 1);
    EXPECT_EQ(res.skipped, 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Nyukin WHERE Code = 41 AND NenGetu IS NULL AND Hizuke IS NULL"
                                   " AND Gaku IS NULL AND HHizuke IS NULL")),
              1);
    EXPECT_EQ(read(Calendar::Association, 123, 2006, 2)[0], 1);
}

TEST_F(Payments, ReversalMarksTheMonthDueOnlyWhenNoPaymentRemains)
{
    member(7, 1);
    roster(7, 1, Value(QDate(2000, 1, 1)), Value());
    SeedCalendarRow(d(), Calendar::Federation, 7, 2006, 1, {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    payment(Calendar::Federation, 1, 7, 1, 200604, QDate(2006, 4, 1), 500);
    payment(Calendar::Federation, 2, 7, 1, 200604, QDate(2006, 4, 2), 500);   // April paid twice
    payment(Calendar::Federation, 3, 7, 1, 200605, QDate(2006, 5, 1), 500);
    EXPECT_TRUE(DeletePayment(d(), Calendar::Federation, 1));
    EXPECT_EQ(read(Calendar::Federation, 7, 2006, 1)[0], 1);    // the second April payment still counts
    EXPECT_TRUE(DeletePayment(d(), Calendar::Federation, 2));
    EXPECT_EQ(read(Calendar::Federation, 7, 2006, 1)[0], -1);
    EXPECT_FALSE(DeletePayment(d(), Calendar::Federation, 2));   // gone meanwhile: nothing changes
    exec(QStringLiteral("UPDATE Renmei SET HHizuke = '2006-06-01' WHERE Code = 3"));
    EXPECT_FALSE(DeletePayment(d(), Calendar::Federation, 3));   // refunded
    EXPECT_EQ(read(Calendar::Federation, 7, 2006, 1)[1], 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Renmei")), 1);
}

// A payment deleted after its registration was deleted, or after its member
// was deleted on the card, leaves its month not due: the deletion ended what
// was due. The live registration's month is due again, in either calendar.
TEST_F(Payments, APaymentDeletedAfterADeletionLeavesItsMonthNotDue)
{
    enum Owner { Live, DeletedRegistration, DeletedMember };
    struct Case {
        const char *what;
        Owner owner;
        Calendar calendar;
        int16_t may;   // May 2006 once its payment is deleted
    };
    const Case cases[] = {
        {"live", Live, Calendar::Association, kDue},
        {"live, federation", Live, Calendar::Federation, kDue},
        {"registration deleted", DeletedRegistration, Calendar::Association, kNotDue},
        {"registration deleted, federation", DeletedRegistration, Calendar::Federation, kNotDue},
        {"member deleted", DeletedMember, Calendar::Association, kNotDue},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const char *t : {"Kaiin", "KaiinKaihi", "NyukinData", "RenmeiData", "Nyukin", "Renmei"})
            exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        member(7, 1);
        exec(QStringLiteral("UPDATE Kaiin SET DelFlag = ?"), {Value(c.owner == DeletedMember ? 1 : 0)});
        roster(7, 1, Value(QDate(2000, 1, 1)), Value(), c.owner == DeletedRegistration ? 1 : 0);
        // As the deletion left it: April and May paid, the rest not due, July Null.
        SeedCalendarRow(d(), c.calendar, 7, 2006, 1, {1, 1, 0, std::nullopt, 0, 0, 0, 0, 0, 0, 0, 0});
        payment(c.calendar, 1, 7, 1, 200604, QDate(2006, 4, 1), 500);
        payment(c.calendar, 2, 7, 1, 200605, QDate(2006, 5, 1), 500);
        EXPECT_TRUE(DeletePayment(d(), c.calendar, 2));
        EXPECT_EQ(read(c.calendar, 7, 2006, 1), MonthCellsOf({1, c.may}));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") + PaymentTable(c.calendar)), 1);
    }
}

// The rows made in bulk for a member deleted on the card (his registration
// left live) ask for no month: the year data (due or paid) and the payment
// screens' display pass make them with every month 0, a month he paid kept
// paid; a live member's rows take the mark.
TEST_F(Payments, RowsMadeForADeletedMemberAskForNoMonth)
{
    struct Case {
        const char *what;
        std::function<void()> make;
        MonthCells live;
    };
    const MonthCells dueButMay = MonthCellsOf({-1, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1});
    const Case cases[] = {
        {"year data, due", [&] { CreateYearData(d(), {.calendar = Calendar::Association, .years = {2006, 2006}}, kDue, false); },
         dueButMay},
        {"year data, paid", [&] { CreateYearData(d(), {.calendar = Calendar::Association, .years = {2006, 2006}}, kPaid, false); },
         AllMonths(kPaid)},
        {"display pass", [&] { CompleteCalendars(d(), Calendar::Association, {}, 2006, 2006); }, dueButMay},
        {"display pass, every live registration",
         [&] { CompleteCalendars(d(), Calendar::Association, {}, 2006, 2006, {}, CompletionScope::EveryLiveRegistration); },
         dueButMay},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const char *t : {"Kaiin", "KaiinKaihi", "NyukinData", "Nyukin"})
            exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        member(7, 1);
        member(8, 1);
        exec(QStringLiteral("UPDATE Kaiin SET DelFlag = 1 WHERE KaiinNo = 8"));
        for (const int no : {7, 8}) {
            roster(no, 1, Value(QDate(2000, 1, 1)), Value());
            payment(Calendar::Association, no, no, 1, 200605, QDate(2006, 5, 1), 3000);
        }
        c.make();
        EXPECT_EQ(read(Calendar::Association, 7, 2006, 1), c.live);
        EXPECT_EQ(read(Calendar::Association, 8, 2006, 1), MonthCellsOf({0, 1}));
    }
}

TEST_F(Payments, DisplayPassCreatesMissingRowsByTheWindowOnce)
{
    for (int no : {1, 2, 3, 4, 5})
        member(no, 1);
    roster(1, 1, Value(QDate(2006, 6, 15)), Value());                        // June on
    roster(2, 1, Value(QDate(2006, 6, 15)), Value(QDate(2007, 1, 20)));      // June to January
    roster(3, 1, Value(), Value(), 0, 1, 1);                                 // exempt, federation member
    roster(4, 1, Value(), Value(), 1);                                       // deleted
    roster(5, 1, Value(QDate(2000, 1, 1)), Value(QDate(2005, 1, 1)), 0, 0, 0);   // ended before
    SeedCalendarRow(d(), Calendar::Association, 5, 2007, 1, CellsOf(AllMonths(0)));
    const auto p = period(2006, 10, 2007, 5);
    EXPECT_EQ(CompleteCalendars(d(), Calendar::Association, {}, p.firstNendo, p.lastNendo), 5);
    EXPECT_EQ(read(Calendar::Association, 1, 2006, 1), MonthCellsOf({0, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(read(Calendar::Association, 2, 2006, 1), MonthCellsOf({0, 0, -1, -1, -1, -1, -1, -1, -1, -1, 0, 0}));
    EXPECT_EQ(read(Calendar::Association, 5, 2006, 1), AllMonths(0));
    EXPECT_FALSE(ReadYearRow(d(), Calendar::Association, 3, 2006, 1).has_value());
    EXPECT_FALSE(ReadYearRow(d(), Calendar::Association, 4, 2006, 1).has_value());
    EXPECT_EQ(CompleteCalendars(d(), Calendar::Association, {}, p.firstNendo, p.lastNendo), 0);
    // The federation pass takes federation members, exempt or not; member 5 is none.
    EXPECT_EQ(CompleteCalendars(d(), Calendar::Federation, {.kaiinNo = 3, .sibuCode = 0, .district = {}}, p.firstNendo, p.lastNendo), 2);
    EXPECT_EQ(read(Calendar::Federation, 3, 2007, 1), AllMonths(-1));
    EXPECT_EQ(CompleteCalendars(d(), Calendar::Federation, {.kaiinNo = 5, .sibuCode = 0, .district = {}}, p.firstNendo, p.lastNendo), 0);
}

TEST_F(Payments, YearDataCreationOverTwoYearsWithBothAnswers)
{
    member(1, 1);
    member(2, 2);
    member(3, 1);
    roster(1, 1, Value(QDate(2006, 10, 1)), Value());
    roster(2, 3, Value(), Value(QDate(2006, 8, 31)));   // registered in branch 3, register branch 2
    roster(3, 1, Value(), Value(), 0, 1, 1);            // exempt
    SeedCalendarRow(d(), Calendar::Association, 1, 2006, 1, CellsOf(AllMonths(1)));
    YearDataSelection sel{.calendar = Calendar::Association, .years = {2006, 2007}};

    const auto existing = CountExistingYearRows(d(), sel);
    EXPECT_EQ(existing.rows, 1);
    EXPECT_EQ(existing.paidMonths, 12);

    // いいえ: only the missing rows.
    auto res = CreateYearData(d(), sel, kDue, false);
    EXPECT_EQ(res.registrations, 2);
    EXPECT_EQ(res.created, 3);
    EXPECT_EQ(res.reset, 0);
    EXPECT_EQ(read(Calendar::Association, 1, 2006, 1), AllMonths(1));
    EXPECT_EQ(read(Calendar::Association, 1, 2007, 1), AllMonths(-1));
    EXPECT_EQ(read(Calendar::Association, 2, 2006, 3), MonthCellsOf({-1, -1, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(ReadYearRow(d(), Calendar::Association, 3, 2006, 1).has_value());

    // はい: every row of the range reset by the window.
    res = CreateYearData(d(), sel, kPaid, true);
    EXPECT_EQ(res.created, 0);
    EXPECT_EQ(res.reset, 4);
    EXPECT_EQ(read(Calendar::Association, 1, 2006, 1), MonthCellsOf({0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1}));

    // The branch filter is the register branch: member 2 is selected by branch 2, its rows stay under 3.
    sel.years = {2008, 2008};
    sel.sibuCode = 2;
    res = CreateYearData(d(), sel, kDue, false);
    EXPECT_EQ(res.created, 1);
    EXPECT_TRUE(ReadYearRow(d(), Calendar::Association, 2, 2008, 3).has_value());

    // The federation: Renmei 1 registrations, exempt ones included.
    YearDataSelection fed{.calendar = Calendar::Federation, .years = {2006, 2006}};
    res = CreateYearData(d(), fed, kDue, false);
    EXPECT_EQ(res.registrations, 3);
    EXPECT_EQ(res.created, 3);
    EXPECT_EQ(ListYearData(d(), fed).size(), 3u);
    EXPECT_EQ(ListYearData(d(), YearDataSelection{.calendar = Calendar::Association, .years = {2006, 2008}}).size(),
              5u);
}

// A row the year data makes for a registration asks for no month another
// branch's row of the member holds paid by hand (1, no payment, as before a
// branch move), nor one paid under that branch; a month paid under its own
// branch is paid. The other branch's row is left as it is.
TEST_F(Payments, YearDataKeepsMonthsPaidInAnotherBranch)
{
    member(6, 2);
    roster(6, 1, Value(QDate(2005, 4, 1)), Value(QDate(2006, 5, 20)));
    roster(6, 2, Value(QDate(2006, 6, 20)), Value());
    const MonthCells byHand = MonthCellsOf({1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0});
    for (const Calendar c : {Calendar::Association, Calendar::Federation}) {
        SCOPED_TRACE(c == Calendar::Association ? "association" : "federation");
        SeedCalendarRow(d(), c, 6, 2006, 1, CellsOf(byHand));
        payment(c, 1, 6, 1, 200608, QDate(2006, 8, 1), 3000);   // paid under 1, its cell 0
        payment(c, 2, 6, 2, 200609, QDate(2006, 9, 1), 3000);   // paid under 2 before its row was made
        const auto res = CreateYearData(d(), {.calendar = c, .years = {2006, 2006}}, kDue, false);
        EXPECT_EQ(res.created, 1);
        EXPECT_EQ(read(c, 6, 2006, 2), MonthCellsOf({0, 0, 0, 0, 0, 1, -1, -1, -1, -1, -1, -1}));
        EXPECT_EQ(read(c, 6, 2006, 1), byHand);
        const auto due = ListDueMonths(d(), c, {}, period(2006, 4, 2007, 3), QStringLiteral("2007/3/31"));
        EXPECT_EQ(due.size(), 6u);   // October to March under branch 2
    }
}

// The earlier federation screen: every live registration gets its rows, months
// outside the federation 0; April only; a payment is listed once.
TEST_F(Payments, EveryLiveRegistrationAprilOnlyAndEachPaymentOnce)
{
    member(1, 1);
    member(2, 1);
    roster(1, 1, Value(), Value(), 0, 0, 1, QStringLiteral("札幌市中央区"));
    roster(1, 2, Value(), Value(QDate(2005, 3, 31)), 1, 0, 1, QStringLiteral("札幌市中央区"));   // deleted, old branch
    roster(2, 1, Value(), Value(), 0, 0, 0);   // outside the federation
    const auto created = CompleteCalendars(d(), Calendar::Federation, {}, 2006, 2007, {},
                                           CompletionScope::EveryLiveRegistration);
    EXPECT_EQ(created, 4);
    EXPECT_EQ(read(Calendar::Federation, 2, 2006, 1), AllMonths(0));
    EXPECT_EQ(read(Calendar::Federation, 1, 2007, 1), AllMonths(-1));
    const auto p = *ReadCollectionPeriod(QStringLiteral("2006"), QStringLiteral("4"), QStringLiteral("2007"),
                                         QStringLiteral("4"))
                        .period;
    const auto due = ListDueMonths(d(), Calendar::Federation, {}, p, QStringLiteral("2007/4/1"),
                                   {.aprilOnly = true});
    ASSERT_EQ(due.size(), 2u);
    EXPECT_EQ(due[0].yearMonth, QStringLiteral("2006/04"));
    EXPECT_EQ(due[1].yearMonth, QStringLiteral("2007/04"));
    payment(Calendar::Federation, 1, 1, 1, 200604, QDate(2006, 4, 1), 500);
    const auto paid = ListPayments(d(), Calendar::Federation,
                                   {.kaiinNo = 0, .sibuCode = 0, .district = QStringLiteral("中央")}, {}, false);
    EXPECT_EQ(paid.size(), 1u);
}
