#include "dues/register/queries/calendar.h"
#include "dues/month_cells.h"

#include "support/testdb.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

using namespace kr;
using namespace kr::dues;

namespace {

class CalendarProcedures : public test::DbTest {
protected:
    Database &d() { return tdb.db(); }
    void roster(int no, int sibu, const Value &start, const Value &end, int delFlag = 0, int einen = 0, int renmei = 1)
    {
        exec(QStringLiteral("INSERT INTO KaiinKaihi (KaiinNo, SibuCode, NyukaiBi, TaikaiBi, DelFlag, EinenFlag, Renmei) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?)"),
             {Value(no), Value(sibu), start, end, Value(delFlag), Value(einen), Value(renmei)});
    }
    void row(Calendar c, int no, int nendo, int sibu, const MonthCells &m)
    {
        SeedCalendarRow(d(), c, no, nendo, sibu, CellsOf(m));
    }
    MonthCells read(Calendar c, int no, int nendo, int sibu)
    {
        const auto r = ReadYearRow(d(), c, no, nendo, sibu);
        EXPECT_TRUE(r.has_value());
        return r.value_or(AllMonths(9));
    }
    int rowCount(Calendar c)
    {
        return int(d().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + CalendarTable(c)).toInt64());
    }
};

} // namespace

TEST_F(CalendarProcedures, RosterDatesAsTextWhateverTheDeletionMark)
{
    roster(1, 2, Value(QDate(2006, 4, 1)), Value(), 1);
    EXPECT_EQ(GetNyukaiBi(d(), 1, 2), QStringLiteral("2006/04/01"));
    EXPECT_EQ(GetTaikaiBi(d(), 1, 2), QString());
    EXPECT_EQ(GetNyukaiBi(d(), 1, 3), QString());
}

// Each caller's single-month mark on a missing and on an existing row, in both calendars.
TEST_F(CalendarProcedures, SingleMonthMarkPerCaller)
{
    roster(1, 1, Value(QDate(2006, 4, 1)), Value());             // liable in both calendars
    roster(2, 1, Value(QDate(2006, 4, 1)), Value(), 0, 1, 0);   // exempt, no federation
    roster(3, 1, Value(QDate(2006, 4, 1)), Value(), 1);          // deleted
    const MonthCells mayPaidRestDue = MonthCellsOf({-1, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1});
    const MonthCells mayPaidRestNot = MonthCellsOf({0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    struct Case {
        const char *what;
        Calendar cal;
        int member;   // 9: no roster row at all
        int16_t mark;
        MonthCells expected;
    };
    const Case cases[] = {
        {"payment, liable (assoc)", Calendar::Association, 1, kPaid, mayPaidRestDue},
        {"payment, liable (fed)", Calendar::Federation, 1, kPaid, mayPaidRestDue},
        {"payment, exempt (assoc)", Calendar::Association, 2, kPaid, mayPaidRestNot},
        {"payment, not in the federation", Calendar::Federation, 2, kPaid, mayPaidRestNot},
        {"payment, deleted registration", Calendar::Association, 3, kPaid, mayPaidRestNot},
        {"payment, no roster row", Calendar::Association, 9, kPaid, mayPaidRestNot},
        {"refund, liable", Calendar::Association, 1, kNotDue, MonthCellsOf({-1, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1})},
        {"reversal, liable", Calendar::Federation, 1, kDue, AllMonths(-1)},
    };
    for (const Case &c : cases) {
        exec(QStringLiteral("DELETE FROM ") + CalendarTable(c.cal));
        MarkCalendar(d(), c.cal, MarkRule::Set, c.member, 200605, c.mark, 1);
        EXPECT_EQ(read(c.cal, c.member, 2006, 1), c.expected) << c.what;
        EXPECT_EQ(rowCount(c.cal), 1) << c.what;
    }

    // On an existing row a refund (0) and its cancellation (1) touch only their month.
    row(Calendar::Association, 1, 2007, 1, MonthCellsOf({1, 1, -1, -1, 0, -1, -1, -1, -1, -1, -1, -1}));
    SetNyukinMonth(d(), 1, 200705, 0, 1);
    EXPECT_EQ(read(Calendar::Association, 1, 2007, 1), MonthCellsOf({1, 0, -1, -1, 0, -1, -1, -1, -1, -1, -1, -1}));
    SetNyukinMonth(d(), 1, 200705, 1, 1);
    EXPECT_EQ(read(Calendar::Association, 1, 2007, 1), MonthCellsOf({1, 1, -1, -1, 0, -1, -1, -1, -1, -1, -1, -1}));
    // January lies in row 2007, cell [1], of calendar year 2008.
    SetNyukinMonth(d(), 1, 200701, 1, 1);
    EXPECT_EQ(read(Calendar::Association, 1, 2007, 1)[9], 1);
    EXPECT_EQ(rowCount(Calendar::Association), 2);
}

TEST_F(CalendarProcedures, WholeYearAndWindowEnds)
{
    roster(1, 1, Value(QDate(2007, 3, 5)), Value());
    roster(2, 1, Value(QDate(2006, 4, 1)), Value(QDate(2006, 9, 30)), 1);   // deleted still gives its window
    UpdateDueNyukinMonths(d(), 1, 200600, kDue, 1);
    EXPECT_EQ(read(Calendar::Association, 1, 2006, 1), MonthCellsOf({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1}));
    SetRenmeiMonth(d(), 2, 200600, kPaid, 1);
    EXPECT_EQ(read(Calendar::Federation, 2, 2006, 1), MonthCellsOf({1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0}));
    UpdateDueRenmeiMonths(d(), 5, 200600, kDue, 1);   // no roster row: the full window
    EXPECT_EQ(read(Calendar::Federation, 5, 2006, 1), AllMonths(-1));
    // The whole year overwrites paid months inside the window.
    row(Calendar::Association, 1, 2007, 1, MonthCellsOf({1, 1, 1, 0, 0, -1, -1, -1, -1, -1, -1, -1}));
    SetNyukinMonth(d(), 1, 200700, kDue, 1);
    EXPECT_EQ(read(Calendar::Association, 1, 2007, 1), AllMonths(-1));
}

TEST_F(CalendarProcedures, UpdateDueAfterTheLeaveDateMoved)
{
    roster(1, 1, Value(QDate(2005, 4, 1)), Value());
    const MonthCells stored = MonthCellsOf({1, 1, -1, -1, -1, -1, -1, 1, -1, -1, -1, -1});
    row(Calendar::Association, 1, 2006, 1, stored);
    row(Calendar::Association, 1, 2007, 1, AllMonths(-1));
    row(Calendar::Association, 1, 2005, 1, AllMonths(-1));
    exec(QStringLiteral("UPDATE KaiinKaihi SET TaikaiBi = '2006-09-30'"));
    UpdateDueNyukinMonths(d(), 1, 200600, kDue, 1);
    EXPECT_EQ(read(Calendar::Association, 1, 2006, 1), MonthCellsOf({1, 1, -1, -1, -1, -1, 0, 1, 0, 0, 0, 0}));
    ApplyWindowToDueMonths(d(), Calendar::Association, 1, 1);
    EXPECT_EQ(read(Calendar::Association, 1, 2007, 1), AllMonths(0));
    EXPECT_EQ(read(Calendar::Association, 1, 2005, 1), AllMonths(-1));
    EXPECT_EQ(rowCount(Calendar::Association), 3);
}

TEST_F(CalendarProcedures, RefusesWhatNoCallerMayPass)
{
    for (int32_t nm : {200613, 20061, 0, 99999999})
        EXPECT_THROW(SetNyukinMonth(d(), 1, nm, kPaid, 1), DbError) << nm;
    EXPECT_THROW(SetNyukinMonth(d(), 1, 200604, 2, 1), DbError);
    EXPECT_EQ(rowCount(Calendar::Association), 0);
}

TEST_F(CalendarProcedures, JoinsTheCallersTransaction)
{
    roster(1, 1, Value(QDate(2006, 4, 1)), Value());
    {
        Transaction tx(d());
        SetNyukinMonth(d(), 1, 200605, kPaid, 1);
        // The caller's own work fails: the mark goes with it.
    }
    EXPECT_EQ(rowCount(Calendar::Association), 0);
    InTransaction(d(), [&] {
        SetNyukinMonth(d(), 1, 200605, kPaid, 1);
        SetNyukinMonth(d(), 1, 200606, kPaid, 1);   // the row made a moment ago is edited
    });
    EXPECT_EQ(rowCount(Calendar::Association), 1);
    EXPECT_EQ(read(Calendar::Association, 1, 2006, 1), MonthCellsOf({-1, 1, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
}

TEST_F(CalendarProcedures, WritingTheMonthsChangedWhileTheyStillHoldWhatWasShown)
{
    const MonthCells shown = AllMonths(-1);
    row(Calendar::Federation, 1, 2006, 1, shown);
    MonthCells edited = shown;
    edited[0] = 1;
    // A payment of another month meanwhile stays beside the month written.
    SetRenmeiMonth(d(), 1, 200605, kPaid, 1);
    EXPECT_EQ(WriteChangedMonths(d(), Calendar::Federation, 1, 2006, 1, shown, edited).outcome,
              MonthsWrite::Outcome::Written);
    EXPECT_EQ(read(Calendar::Federation, 1, 2006, 1)[0], 1);
    EXPECT_EQ(read(Calendar::Federation, 1, 2006, 1)[1], 1);
    // The same month changed meanwhile: refused, named, nothing written.
    const MonthCells again = read(Calendar::Federation, 1, 2006, 1);
    SetRenmeiMonth(d(), 1, 200606, kPaid, 1);
    edited = again;
    edited[2] = 0;
    edited[3] = 0;
    const auto w = WriteChangedMonths(d(), Calendar::Federation, 1, 2006, 1, again, edited);
    EXPECT_EQ(w.outcome, MonthsWrite::Outcome::ChangedElsewhere);
    EXPECT_EQ(w.month, 2);
    EXPECT_EQ(read(Calendar::Federation, 1, 2006, 1)[3], -1);
    // Nothing changed here: nothing written; no row: gone.
    const MonthCells now = read(Calendar::Federation, 1, 2006, 1);
    EXPECT_EQ(WriteChangedMonths(d(), Calendar::Federation, 1, 2006, 1, now, now).outcome,
              MonthsWrite::Outcome::Unchanged);
    EXPECT_EQ(WriteChangedMonths(d(), Calendar::Federation, 1, 2009, 1, now, edited).outcome,
              MonthsWrite::Outcome::Gone);
}

// The old branch stops after the change month; a month paid there stays paid.
TEST_F(CalendarProcedures, ClosingTheOldBranch)
{
    struct Case { const char *what; QDate change; int owesRenmei; int rowYear; MonthCells expectedAssoc; };
    const Case cases[] = {
        {"mid-May, row there", QDate(2006, 5, 20), 1, 2006, MonthCellsOf({1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0})},
        {"February, row there", QDate(2007, 2, 10), 1, 2006, MonthCellsOf({1, 1, -1, -1, -1, -1, -1, 1, -1, -1, -1, 0})},
        {"mid-May, row missing", QDate(2006, 5, 20), 0, 0, MonthCellsOf({-1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
    };
    for (const Case &c : cases) {
        exec(QStringLiteral("DELETE FROM KaiinKaihi"));
        exec(QStringLiteral("DELETE FROM NyukinData"));
        exec(QStringLiteral("DELETE FROM RenmeiData"));
        roster(1, 1, Value(QDate(2006, 4, 1)), Value(c.change), 0, 0, c.owesRenmei);
        if (c.rowYear) {
            row(Calendar::Association, 1, c.rowYear, 1, MonthCellsOf({1, 1, -1, -1, -1, -1, -1, 1, -1, -1, -1, -1}));
            row(Calendar::Federation, 1, c.rowYear, 1, AllMonths(-1));
        }
        row(Calendar::Association, 1, 2008, 1, MonthCellsOf({1, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
        CloseBranchCalendar(d(), Calendar::Association, 1, 1, c.change);
        CloseBranchCalendar(d(), Calendar::Federation, 1, 1, c.change);
        EXPECT_EQ(read(Calendar::Association, 1, FiscalYearOf(c.change), 1), c.expectedAssoc) << c.what;
        // Paid months stay paid after the change, later years included.
        EXPECT_EQ(read(Calendar::Association, 1, 2008, 1), MonthCellsOf({1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})) << c.what;
        // A federation row is made only for a registration that owes it.
        EXPECT_EQ(ReadYearRow(d(), Calendar::Federation, 1, FiscalYearOf(c.change), 1).has_value(),
                  c.rowYear != 0 || c.owesRenmei == 1)
            << c.what;
    }
}

// Many marks at once leave both calendars exactly as the same marks one by
// one: new and existing rows, a row made and marked again, whole years,
// windows, registrations of every kind, and rows of another branch untouched.
TEST_F(CalendarProcedures, ManyMarksAtOnceEqualTheSameMarksOneByOne)
{
    roster(1, 1, Value(QDate(2006, 4, 1)), Value());
    roster(2, 1, Value(QDate(2006, 4, 1)), Value(), 0, 1, 0);               // exempt, no federation
    roster(3, 1, Value(QDate(2006, 7, 10)), Value(QDate(2007, 1, 31)), 1);  // deleted, a window
    roster(4, 2, Value(QDate(2006, 4, 1)), Value());                        // only another branch
    const QList<MonthMark> marks = {
        {1, 200605, kPaid}, {1, 200606, kPaid}, {1, 200605, kNotDue}, {2, 200604, kPaid}, {3, 200604, kPaid},
        {3, 200609, kPaid}, {3, 200702, kPaid}, {4, 200604, kPaid}, {9, 200612, kPaid}, {1, 200700, kDue},
        {5, 200701, kPaid}, {1, 200704, kPaid}, {3, 200600, kPaid}, {2, 200703, kDue},
    };
    auto fixture = [&] {
        for (Calendar c : {Calendar::Association, Calendar::Federation}) {
            exec(QStringLiteral("DELETE FROM ") + CalendarTable(c));
            row(c, 1, 2006, 1, MonthCellsOf({1, -1, -1, 0, -1, -1, -1, -1, -1, -1, -1, -1}));
            row(c, 1, 2006, 2, AllMonths(-1));   // the same member and year under another branch
            row(c, 5, 2006, 1, AllMonths(0));
            row(c, 2, 2007, 1, AllMonths(1));
        }
    };
    auto dump = [&](Calendar c) {
        QStringList out;
        Statement st(d(), QStringLiteral("SELECT * FROM ") + CalendarTable(c) + QStringLiteral(" ORDER BY KaiinNo, Nendo, SibuCode"));
        while (st.next()) {
            QStringList r;
            for (int i = 0; i < st.columnCount(); ++i)
                r << (st.value(i).isNull() ? QStringLiteral("Null") : st.value(i).toString());
            out << r.join(QLatin1Char(','));
        }
        return out;
    };
    for (MarkRule rule : {MarkRule::Set, MarkRule::UpdateDue})
        for (Calendar c : {Calendar::Association, Calendar::Federation}) {
            fixture();
            for (const MonthMark &m : marks)
                MarkCalendar(d(), c, rule, m.kaiinNo, m.nendoMonth, m.mark, 1);
            const QStringList oneByOne = dump(c);
            fixture();
            int seen = 0;
            MarkCalendarMany(d(), c, rule, 1, marks, [&](int i) { EXPECT_EQ(i, seen++); });
            EXPECT_EQ(seen, marks.size());
            EXPECT_EQ(dump(c), oneByOne) << CalendarTable(c).toStdString() << " rule " << int(rule);
        }

    // One invalid month, or a failure while marking, writes nothing.
    fixture();
    const QStringList before = dump(Calendar::Association);
    EXPECT_THROW(MarkCalendarMany(d(), Calendar::Association, MarkRule::Set, 1, {{1, 200605, kPaid}, {1, 200613, kPaid}}),
                 DbError);
    EXPECT_THROW(MarkCalendarMany(d(), Calendar::Association, MarkRule::Set, 1, {{1, 200605, kPaid}, {7, 200600, kPaid}},
                                  [](int i) {
                                      if (i == 1)
                                          throw DbError(dberr::General, QStringLiteral("injected"));
                                  }),
                 DbError);
    EXPECT_EQ(dump(Calendar::Association), before);
}

namespace {

// A payment of the month (NenGetu) under the branch, refunded or live.
void Pay(Database &db, Calendar c, int no, int sibu, int nenGetu, bool refunded = false)
{
    db.exec(QStringLiteral("INSERT INTO %1 (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku, HHizuke)"
                           " VALUES ((SELECT COALESCE(MAX(Code), 0) + 1 FROM %1), ?, ?, ?, '2006-04-03', 6500, ?)")
                .arg(PaymentTable(c)),
            {Value(no), Value(sibu), Value(nenGetu), refunded ? Value(QDate(2006, 5, 1)) : Value()});
}

} // namespace

// A month typed due (-1) or not due (0) over a live payment of its member and
// month under the row's branch is refused naming it, nothing of the row
// written; one paid only under another branch is not due in this row by the
// rule: typed not due it is written, typed due it is refused naming the
// branch of the payment. Made paid, or over a refunded payment or one of the
// other calendar, it is written.
TEST_F(CalendarProcedures, AMonthHoldingAPaymentIsNeverWrittenDueOrNotDue)
{
    struct Case {
        const char *what;
        Calendar paidIn;      // the calendar of the payment
        int paidUnder;        // its branch; 0: no payment
        bool refunded;
        int16_t shown, typed;
        MonthsWrite::Outcome outcome;
        int alsoUnder = 0;    // a second live payment of the month under this branch
    };
    using O = MonthsWrite::Outcome;
    const Calendar a = Calendar::Association, f = Calendar::Federation;
    const Case cases[] = {
        {"no payment, due made not due", a, 0, false, -1, 0, O::Written},
        {"paid here, typed due", a, 1, false, 1, -1, O::HoldsPayment},
        {"paid here, typed not due", a, 1, false, 1, 0, O::HoldsPayment},
        {"paid under another branch, typed due", a, 2, false, 0, -1, O::PaidElsewhere},
        {"paid under another branch, left due there, typed not due", a, 2, false, -1, 0, O::Written},
        {"paid under another branch, shown Null, typed due", a, 3, false, 0, -1, O::PaidElsewhere},
        {"paid here and under another branch, typed not due", a, 2, false, -1, 0, O::HoldsPayment, 1},
        {"due over its payment (older file), typed not due", a, 1, false, -1, 0, O::HoldsPayment},
        {"due over its payment (older file), typed paid", a, 1, false, -1, 1, O::Written},
        {"refunded payment, typed due", a, 1, true, 1, -1, O::Written},
        {"refunded under another branch, typed due", a, 2, true, 0, -1, O::Written},
        {"paid in the other calendar, typed due", f, 1, false, 1, -1, O::Written},
        {"paid in the other calendar under another branch, typed due", f, 2, false, 0, -1, O::Written},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const char *t : {"NyukinData", "Nyukin", "Renmei"})
            exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        if (c.paidUnder)
            Pay(d(), c.paidIn, 1, c.paidUnder, 200606, c.refunded);
        if (c.alsoUnder)
            Pay(d(), c.paidIn, 1, c.alsoUnder, 200606);
        MonthCells shown = AllMonths(-1);
        shown[2] = c.shown;   // June
        row(Calendar::Association, 1, 2006, 1, shown);
        if (c.paidUnder == 3)   // the cell as an older file holds it: Null, shown as 0
            exec(QStringLiteral("UPDATE NyukinData SET \"6\" = NULL"));
        MonthCells typed = shown;
        typed[1] = 0;         // May made not due beside it
        typed[2] = c.typed;
        const MonthsWrite w = WriteChangedMonths(d(), Calendar::Association, 1, 2006, 1, shown, typed);
        EXPECT_EQ(w.outcome, c.outcome);
        EXPECT_EQ(read(Calendar::Association, 1, 2006, 1), c.outcome == O::Written ? typed : shown);
        if (c.outcome == O::HoldsPayment || c.outcome == O::PaidElsewhere) {
            EXPECT_EQ(w.month, 2);
            // The branch named: the row's own where it holds a payment, else the other's.
            EXPECT_EQ(w.paidUnder, c.outcome == O::HoldsPayment ? 1 : c.paidUnder);
        }
    }
}

// What a deletion ended stays ended: on the calendars of a deleted
// registration, and of a member deleted on the card (his registration left
// live), no writer makes a month due again. A payment deleted (its month
// marked -1), the import's many marks, a year made by the window, a payment
// of a year not made yet (its base row), a row copied in from a branch's
// file: each leaves the month not due (0) where the live registration gets
// -1. A month typed due on 年度データ or in a window is refused naming the
// deletion, nothing of the row written; typed not due it is written.
TEST_F(CalendarProcedures, NoWriteMakesAMonthOfADeletionDueAgain)
{
    enum Owner { Live, DeletedRegistration, DeletedMember };
    using O = MonthsWrite::Outcome;
    // The 2006 row as the deletion left it: April to June paid, the rest ended.
    const MonthCells left = MonthCellsOf({1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    struct Writer {
        const char *what;
        int nendo;   // the row read back
        std::function<std::optional<O>()> write;
        MonthCells live, ended;
        std::optional<O> liveOutcome = std::nullopt, endedOutcome = std::nullopt;
    };
    const auto with = [&](int index, int16_t code) {
        MonthCells c = left;
        c[size_t(index)] = code;
        return c;
    };
    const auto typed = [&](int index, int16_t code) {
        return [=, this]() -> std::optional<O> {
            MonthCells cells = left;
            cells[size_t(index)] = code;
            return WriteChangedMonths(d(), Calendar::Association, 1, 2006, 1, left, cells).outcome;
        };
    };
    const Writer writers[] = {
        {"the June payment deleted", 2006,
         [&] {
             MarkCalendar(d(), Calendar::Association, MarkRule::Set, 1, 200606, kDue, 1);
             return std::optional<O>();
         },
         with(2, kDue), with(2, kNotDue)},
        {"the import's many marks", 2006,
         [&] {
             MarkCalendarMany(d(), Calendar::Association, MarkRule::Set, 1, {{1, 200605, kDue}});
             return std::optional<O>();
         },
         with(1, kDue), with(1, kNotDue)},
        {"2007 made by a window", 2007,
         [&] {
             UpdateDueNyukinMonths(d(), 1, 200700, kDue, 1);
             return std::optional<O>();
         },
         AllMonths(kDue), AllMonths(kNotDue)},
        {"a payment of May 2007, its year not made", 2007,
         [&] {
             SetNyukinMonth(d(), 1, 200705, kPaid, 1);
             return std::optional<O>();
         },
         MonthCellsOf({-1, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}), MonthCellsOf({0, 1})},
        {"a row of 2008 copied in from a branch's file", 2008,
         [&] {
             const int64_t last = d().scalar(QStringLiteral("SELECT MAX(rowid) FROM NyukinData")).toInt64();
             SeedCalendarRow(d(), Calendar::Association, 1, 2008, 1, {-1, -1, std::nullopt, -1});
             KeepPaidMonthsOfRowsAfter(d(), Calendar::Association, last);
             return std::optional<O>();
         },
         MonthCellsOf({-1, -1, 0, -1}), AllMonths(kNotDue)},
        {"July typed due", 2006, typed(3, kDue), with(3, kDue), left, O::Written, O::OwesNothing},
        {"April typed not due", 2006, typed(0, kNotDue), with(0, kNotDue), with(0, kNotDue), O::Written, O::Written},
    };
    for (const Owner owner : {Live, DeletedRegistration, DeletedMember}) {
        for (const Writer &w : writers) {
            SCOPED_TRACE(std::string(owner == Live ? "live: " : owner == DeletedRegistration ? "registration deleted: "
                                                                                               : "member deleted: ")
                         + w.what);
            for (const char *t : {"Kaiin", "KaiinKaihi", "NyukinData"})
                exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
            exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, Namae, DelFlag) VALUES (1, '会員', ?)"),
                 {Value(owner == DeletedMember ? 1 : 0)});
            roster(1, 1, Value(QDate(2005, 4, 1)), Value(), owner == DeletedRegistration ? 1 : 0);
            row(Calendar::Association, 1, 2006, 1, left);
            const std::optional<O> outcome = w.write();
            const bool ended = owner != Live;
            EXPECT_EQ(read(Calendar::Association, 1, w.nendo, 1), ended ? w.ended : w.live);
            EXPECT_EQ(outcome, ended ? w.endedOutcome : w.liveOutcome);
        }
    }
    // The refusal says which deletion ended the month.
    for (const Owner owner : {DeletedRegistration, DeletedMember}) {
        exec(QStringLiteral("UPDATE Kaiin SET DelFlag = ?"), {Value(owner == DeletedMember ? 1 : 0)});
        exec(QStringLiteral("UPDATE KaiinKaihi SET DelFlag = ?"), {Value(owner == DeletedRegistration ? 1 : 0)});
        MonthCells cells = left;
        cells[11] = kDue;
        const MonthsWrite w = WriteChangedMonths(d(), Calendar::Association, 1, 2006, 1, left, cells);
        EXPECT_EQ(w.outcome, O::OwesNothing);
        EXPECT_EQ(w.month, 11);
        EXPECT_EQ(w.memberDeleted, owner == DeletedMember);
    }
}

// A deleted registration owes nothing: its due months become 0 in every year,
// paid months stay, a due month over its payment here becomes paid, one over
// a payment under another branch 0; the other branch's rows stay. A leaving
// date ends the due months after it alike, those before it left due, and so
// does the roster save's mark of a year.
TEST_F(CalendarProcedures, DueMonthsEndedKeepPaidMonthsPaid)
{
    roster(1, 1, Value(QDate(2005, 4, 1)), Value(QDate(2006, 8, 15)));
    Pay(d(), Calendar::Association, 1, 1, 200605);   // due over it (older file)
    Pay(d(), Calendar::Association, 1, 1, 200610);   // after the leaving date, due over it
    Pay(d(), Calendar::Association, 1, 2, 200611);   // under the other branch
    const MonthCells cells = MonthCellsOf({1, -1, -1, 1, -1, -1, -1, -1, -1, -1, -1, -1});
    struct Case {
        const char *what;
        std::function<void()> end;
        MonthCells year2006, year2007;
    };
    const Case cases[] = {
        {"deleted", [&] { ReleaseDueMonths(d(), Calendar::Association, 1, 1); },
         MonthCellsOf({1, 1, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0}), AllMonths(0)},
        {"left on 2006/8/15", [&] { ApplyWindowToDueMonths(d(), Calendar::Association, 1, 1); },
         MonthCellsOf({1, -1, -1, 1, -1, 0, 1, 0, 0, 0, 0, 0}), AllMonths(0)},
        {"the roster save's mark of 2006", [&] { UpdateDueNyukinMonths(d(), 1, 200600, kDue, 1); },
         MonthCellsOf({1, -1, -1, 1, -1, 0, 1, 0, 0, 0, 0, 0}), AllMonths(-1)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("DELETE FROM NyukinData"));
        row(Calendar::Association, 1, 2006, 1, cells);
        row(Calendar::Association, 1, 2007, 1, AllMonths(-1));
        row(Calendar::Association, 1, 2006, 2, AllMonths(-1));
        c.end();
        EXPECT_EQ(read(Calendar::Association, 1, 2006, 1), c.year2006);
        EXPECT_EQ(read(Calendar::Association, 1, 2007, 1), c.year2007);
        EXPECT_EQ(read(Calendar::Association, 1, 2006, 2), AllMonths(-1));
    }
}

// A row made for a registration (a whole year, or for one month) asks for no
// month another branch's row of the member holds paid, by hand or by its
// payment, nor for one paid there: those are not due here; a month paid
// under its own branch is paid. An existing row brought up to date from a
// year on alike, the years before left.
TEST_F(CalendarProcedures, ARowMadeKeepsMonthsPaidInAnotherBranch)
{
    roster(6, 1, Value(QDate(2005, 4, 1)), Value(QDate(2006, 5, 20)));
    roster(6, 2, Value(QDate(2006, 6, 20)), Value());
    row(Calendar::Association, 6, 2006, 1, MonthCellsOf({1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}));   // by hand
    Pay(d(), Calendar::Association, 6, 1, 200608);   // paid under 1, its cell 0
    Pay(d(), Calendar::Association, 6, 2, 200609);   // paid under 2 before its row was made
    const MonthCells expected = MonthCellsOf({0, 0, 0, 0, 0, 1, -1, -1, -1, -1, -1, -1});
    struct Case {
        const char *what;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"whole year", [&] { UpdateDueNyukinMonths(d(), 6, 200600, kDue, 2); }},
        {"one month", [&] { MarkCalendar(d(), Calendar::Association, MarkRule::Set, 6, 200610, kDue, 2); }},
        {"many marks", [&] { MarkCalendarMany(d(), Calendar::Association, MarkRule::UpdateDue, 2, {{6, 200600, kDue}}); }},
        {"existing row from 2006 on", [&] {
             row(Calendar::Association, 6, 2005, 2, AllMonths(-1));
             row(Calendar::Association, 6, 2006, 2, MonthCellsOf({0, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
             KeepPaidMonthsOfRegistration(d(), Calendar::Association, 6, 2, 2006);
             EXPECT_EQ(read(Calendar::Association, 6, 2005, 2), AllMonths(-1));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("DELETE FROM NyukinData WHERE SibuCode = 2"));
        c.make();
        EXPECT_EQ(read(Calendar::Association, 6, 2006, 2), expected);
        EXPECT_EQ(read(Calendar::Association, 6, 2006, 1), MonthCellsOf({1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
    }
}

// Rows copied in from another file keep the months their members hold a
// payment of; the rows there before are left as they are.
TEST_F(CalendarProcedures, RowsCopiedInKeepTheMonthsPaidHere)
{
    Pay(d(), Calendar::Federation, 1, 3, 200604);
    Pay(d(), Calendar::Federation, 1, 1, 200605);
    Pay(d(), Calendar::Federation, 2, 3, 200604);
    row(Calendar::Federation, 2, 2006, 3, AllMonths(-1));   // there before
    const int64_t last = d().scalar(QStringLiteral("SELECT MAX(rowid) FROM RenmeiData")).toInt64();
    row(Calendar::Federation, 1, 2006, 3, AllMonths(-1));
    row(Calendar::Federation, 1, 2007, 3, AllMonths(-1));
    KeepPaidMonthsOfRowsAfter(d(), Calendar::Federation, last);
    EXPECT_EQ(read(Calendar::Federation, 1, 2006, 3), MonthCellsOf({1, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(read(Calendar::Federation, 1, 2007, 3), AllMonths(-1));
    EXPECT_EQ(read(Calendar::Federation, 2, 2006, 3), AllMonths(-1));
}
