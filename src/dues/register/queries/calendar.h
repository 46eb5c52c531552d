#pragma once
// The procedures through which every dues screen keeps the month calendars
// NyukinData (association) and RenmeiData (federation): payments and their
// reversal, deposit transfers, refunds, the branch import, the roster save
// and the calendar windows all mark months here, one implementation for both
// calendars (rules in rules/calendar_rules.h).
//
// The membership window of a row comes from the roster row of the same
// member and branch, deleted or not (NyukaiBi to TaikaiBi); no roster row
// gives the full window.
//
// Each call runs as one unit: it joins the caller's transaction when there
// is one (so a payment row and its mark are stored together), otherwise it
// takes the write lock itself before it looks the row up. A row that exists
// by the time of the look-up is edited, never added twice. Errors pass to
// the caller; an invalid NendoMonth or mark is refused with TypeMismatch
// before anything is read or written.

#include "dues/register/rules/calendar_rules.h"

#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>

namespace kr {
class Database;
class Value;
}

namespace kr::dues {

// NyukaiBi / TaikaiBi of the registration as text (yyyy/mm/dd), whatever its
// DelFlag; "" when the field is Null or there is no such registration.
QString GetNyukaiBi(Database &db, int32_t kaiinNo, int16_t sibuCode);
QString GetTaikaiBi(Database &db, int32_t kaiinNo, int16_t sibuCode);

// The window of a registration (see WindowOf).
MembershipWindow RegistrationWindow(Database &db, int32_t kaiinNo, int16_t sibuCode);

// Whether the member's registration under the branch is live and owes this
// calendar: association, not exempt (EinenFlag 0 or Null); federation,
// Renmei 1. False without a live registration.
bool RegistrationOwes(Database &db, Calendar calendar, int32_t kaiinNo, int16_t sibuCode);

// ---- What "paid" is, for every reader of the calendars -------------------
//
// A month is paid where its cell holds 1 or the member holds a live (not
// refunded) payment of the month (NenGetu) in the calendar's payment table
// (Nyukin, Renmei), under any branch; it is due where its cell holds -1 and
// it is not paid. A payment counts once, in the year row of the branch it
// was stored under: there its month is paid whatever the cell holds (-1 or
// 0 over a payment, as older files may hold it), in another branch's row a
// due month is not due (KeepPaidMonths). A calendar row whose own
// registration (same member and branch) is deleted owes nothing; a row
// without a registration counts as it stands.
//
// The SQL pieces below state the rule for a calendar row of a query (an
// alias with KaiinNo, Nendo, SibuCode and the twelve cells). They read only
// the payments of that row's member and month, through the by-member index
// (Nyukin_Member, Renmei_Member: member, month, branch and refund date, so no
// table row is read), and only for a cell whose own value does not decide: a
// listing costs one index look-up per -1 cell, never a pass over the
// payments.

// 1 where month `index` (0 = April) of calendar row `row` is due, else 0.
QString DueMonthSql(Calendar calendar, const QString &row, int index);
// 1 where the month counts as paid in this row (cell 1, or a live payment
// under the row's branch), else 0.
QString PaidMonthSql(Calendar calendar, const QString &row, int index);
// The code the readers take for the month: 1 paid in this row, -1 due, 0
// not due (a due month paid under another branch), a cell without a payment
// as stored (Null stays Null).
QString MonthCodeSql(Calendar calendar, const QString &row, int index);
// The same rule for a listing of many cells, at one look-up per row rather
// than per cell: PaidBitsSql gives, once per calendar row (in a MATERIALIZED
// table expression, so that it is not worked out again for each cell), the
// number of live payments the member holds of each month of the row's fiscal
// year, under any branch (hereOnly: under the row's branch), four bits a
// month (month index i in bits 4i to 4i + 3; a month is counted paid up to
// fifteen payments of it), read by one range of the by-member index
// (Nyukin_Member, Renmei_Member). It is worked out only for a
// row with a cell its own value does not decide: one holding -1 (dueOnly),
// or not holding 1; otherwise 0. DueMonthOfBitsSql then reads month `index`
// as DueMonthSql does, from the cell and `bits` (PaidBitsSql, any branch);
// PaidMonthOfBitsSql as PaidMonthSql does, from the cell and `hereBits`
// (PaidBitsSql, hereOnly).
QString PaidBitsSql(Calendar calendar, const QString &row, bool dueOnly, bool hereOnly = false);
QString DueMonthOfBitsSql(const QString &row, int index, const QString &bits);
QString PaidMonthOfBitsSql(const QString &row, int index, const QString &hereBits);
// The condition that calendar row `row` belongs to no deleted registration.
QString RowNotDeletedSql(const QString &row);
// Calendar year × 100 + month of month `index` of calendar row `row` (CellYearMonth in SQL).
QString CellYearMonthSql(const QString &row, int index);

// The live payments of a calendar's payment table, by member and month with
// the branches they were stored under, for the C++ callers of the rule
// (KeepPaidMonths). Each member's payments of the fiscal years firstNendo to
// lastNendo are read once, through the by-member index: those of the
// members given at once, any other's when first asked about. Payments
// without a month (NenGetu month 00) are left out.
class PaidMonths {
public:
    PaidMonths(Database &db, Calendar calendar, int firstNendo, int lastNendo, const QList<int32_t> &members = {});
    // Whether the member holds a payment of the month (NenGetu), under any branch.
    bool paid(int32_t kaiinNo, int32_t nenGetu) const;
    // The branches his payments of the month were stored under, in code order.
    QList<int16_t> branchesOf(int32_t kaiinNo, int32_t nenGetu) const;
    // The months of the member's year row under the branch.
    MonthPayments ofYear(int32_t kaiinNo, int nendo, int16_t sibuCode) const;

private:
    struct Payment {
        int32_t nenGetu = 0;
        int16_t sibuCode = 0;
    };
    const QList<Payment> &of(int32_t kaiinNo) const;
    Database &db_;
    Calendar calendar_;
    int firstNenGetu_, lastNenGetu_;
    mutable QHash<int32_t, QList<Payment>> byMember_;
};

// What a year row made (or reset) for a registration keeps
// (KeepPaidMonths): the months the member holds a live payment of
// (PaidMonths), and the months another branch's row of his for the year
// holds paid (1) without one, as the office marks a month settled outside
// the program: paid there before a branch move, so not asked for again in
// the new branch. The payments and the other rows of the members given, for
// the fiscal years firstNendo to lastNendo, are read once (as PaidMonths);
// another member's when first asked about.
class KeptMonths {
public:
    KeptMonths(Database &db, Calendar calendar, int firstNendo, int lastNendo, const QList<int32_t> &members = {});
    MonthPayments ofYear(int32_t kaiinNo, int nendo, int16_t sibuCode) const;

private:
    struct PaidRow {
        int nendo = 0;
        int16_t sibuCode = 0;
        MonthCells cells{};
    };
    const QList<PaidRow> &rowsOf(int32_t kaiinNo) const;
    void readRows(const QString &sql, const QList<Value> &params) const;
    Database &db_;
    Calendar calendar_;
    int firstNendo_, lastNendo_;
    PaidMonths paid_;
    mutable QHash<int32_t, QList<PaidRow>> byMember_;   // the year rows holding a 1
};

// Whether the member holds a live payment of the month (NenGetu) in the
// calendar's payment table, under any branch.
bool MonthHoldsPayment(Database &db, Calendar calendar, int32_t kaiinNo, int32_t nenGetu);

// Marks months of the member's year row under the branch.
//   nendoMonth: fiscal year × 100 + month (01-12), or × 100 + 00 for the year.
//   mark: -1 due, 1 paid, 0 not due; a month outside the window gets 0.
// A missing row is added first: for the whole year with the mark inside the
// window and 0 outside; for one month with every month of the window due
// when the registration owes this calendar (else 0), and then the month
// marked as on an existing row. Either way the months the member has paid
// are kept (KeepPaidMonths) before the mark: a month he holds a live payment
// of, and a month another branch's row of his holds paid (1) without one,
// which counts as paid there (a month marked paid by hand before a branch
// move is not asked for again in the new branch).
// Set changes the named months whatever they hold; UpdateDue only months
// that hold -1.
// A deleted registration owes nothing, nor does a member deleted on the
// card: on their rows a due mark (a payment deleted, a year made) makes the
// month not due, and a row made for them has no due month. What the deletion
// ended stays ended, whoever writes the calendar.
void MarkCalendar(Database &db, Calendar calendar, MarkRule rule, int32_t kaiinNo, int32_t nendoMonth, int16_t mark,
                  int16_t sibuCode);

// Many marks on one branch's calendar, with the result of MarkCalendar
// called for each in the order given: the registrations and year rows
// concerned are read once, the marks applied in memory and each changed or
// new row written once, in one unit as MarkCalendar. afterEach runs after
// each mark is applied (before anything is written). Every NendoMonth and
// mark is checked first; one invalid refuses them all with TypeMismatch.
struct MonthMark {
    int32_t kaiinNo = 0;
    int32_t nendoMonth = 0;
    int16_t mark = kPaid;
};
void MarkCalendarMany(Database &db, Calendar calendar, MarkRule rule, int16_t sibuCode, const QList<MonthMark> &marks,
                      const std::function<void(int index)> &afterEach = {});

void SetNyukinMonth(Database &db, int32_t kaiinNo, int32_t nendoMonth, int16_t mark, int16_t sibuCode);
void UpdateDueNyukinMonths(Database &db, int32_t kaiinNo, int32_t nendoMonth, int16_t mark, int16_t sibuCode);
void SetRenmeiMonth(Database &db, int32_t kaiinNo, int32_t nendoMonth, int16_t mark, int16_t sibuCode);
void UpdateDueRenmeiMonths(Database &db, int32_t kaiinNo, int32_t nendoMonth, int16_t mark, int16_t sibuCode);

// The UpdateDue rule with mark -1 on every existing year row of the
// registration: due months outside its window become 0; nothing else
// changes and no row is added. A due month the member holds a live payment
// of under the branch becomes paid (1) instead: a paid month is never made
// not due.
void ApplyWindowToDueMonths(Database &db, Calendar calendar, int32_t kaiinNo, int16_t sibuCode);

// A deleted registration owes nothing: every due month of its existing year
// rows becomes 0, as a leaving date makes the months after it; paid months
// stay paid, and a due month the member holds a live payment of under the
// branch becomes paid (1).
void ReleaseDueMonths(Database &db, Calendar calendar, int32_t kaiinNo, int16_t sibuCode);

// The registration's existing year rows from fiscal year fromNendo on keep
// what the member paid (KeepPaidMonths, with the months another branch's row
// holds paid as in MarkCalendar): a month paid elsewhere is not due here.
void KeepPaidMonthsOfRegistration(Database &db, Calendar calendar, int32_t kaiinNo, int16_t sibuCode, int fromNendo);

// The year rows added after the row with rowid `lastRowid` (a copy from
// another file) keep the months their members hold a live payment of
// (KeepPaidMonths): a row copied in never bills a month paid here. A row of
// a registration deleted here, or of a member deleted here, asks for no
// month: its due months become not due (paid where the payment is here).
void KeepPaidMonthsOfRowsAfter(Database &db, Calendar calendar, int64_t lastRowid);

// The twelve cells of a year row; nothing when the row is missing.
std::optional<MonthCells> ReadYearRow(Database &db, Calendar calendar, int32_t kaiinNo, int nendo, int16_t sibuCode);

// Writes into an existing row the months whose cell differs from `shown`,
// each only while the stored cell still holds its shown value; the other
// months keep what is stored, also a change made elsewhere (compared and
// written in one transaction). Nothing is written when the row is gone or
// one of those months was changed elsewhere, or would become due (-1) or
// not due (0) while the member holds a live payment of it under the row's
// branch (HoldsPayment: a payment is undone by a refund, never by its cell),
// or due while he holds one only under another branch (PaidElsewhere: paid
// there, the month is not due in this row, and 0 is written), or due in the
// row of a deleted registration or of a member deleted on the card
// (OwesNothing); the month is named by its index.
// The row as stored once the months are written (or found unchanged) is
// given back, so that the screen shows a month another workstation set
// meanwhile and compares the next save with it.
struct MonthsWrite {
    enum class Outcome {
        Written,
        Unchanged,
        Gone,
        ChangedElsewhere,
        HoldsPayment,
        PaidElsewhere,
        OwesNothing,
    } outcome = Outcome::Written;
    int month = -1;              // ChangedElsewhere, HoldsPayment, PaidElsewhere, OwesNothing: the cell index (0 = April)
    int16_t paidUnder = 0;       // HoldsPayment, PaidElsewhere: the branch of the payment (the lowest code of several)
    bool memberDeleted = false;  // OwesNothing: the member is deleted (else his registration)
    MonthCells stored{};         // Written, Unchanged: the twelve cells as now stored
};
MonthsWrite WriteChangedMonths(Database &db, Calendar calendar, int32_t kaiinNo, int nendo, int16_t sibuCode,
                               const MonthCells &shown, const MonthCells &cells);

// The old branch's calendars after a move on changeDate, in the caller's
// transaction and after its TaikaiBi was set to changeDate: every month
// after the change month (later fiscal years included) becomes 0 unless it
// is paid: a paid month (1, or a live payment under the old branch) stays
// paid there, so that it counts once and the new branch's rows (made with
// KeepPaidMonths) do not ask for it again. The row of the change year, when
// missing and the registration owes the calendar, is made by the window
// (due up to the change month, paid months paid).
void CloseBranchCalendar(Database &db, Calendar calendar, int32_t kaiinNo, int16_t oldSibuCode, QDate changeDate);

} // namespace kr::dues
