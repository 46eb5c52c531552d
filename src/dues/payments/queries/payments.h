#pragma once
// Payments of dues (Nyukin for the association, Renmei for the federation):
// the listings of due months and of stored payments, the completion of the
// month calendars before a listing, and the save and reversal of payments.
// Every write runs in one transaction together with the calendar marks it
// makes (queries in dues/register/queries/calendar.h).

#include "dues/payments/rules/payment_rules.h"
#include "dues/register/rules/roster_rules.h"

#include "shared/db/value.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace kr {
class Database;
}

namespace kr::dues {

// The roster filter of the payment screens; 0 and "" leave a condition out.
// The district matches any of the roster's three address lines as plain text.
struct PaymentFilter {
    int32_t kaiinNo = 0;
    int16_t sibuCode = 0;
    QString district;
};

// One row of the payment grid.
struct PaymentRow {
    QString mark;         // "○" due month, "済" stored payment
    QString yearMonth;    // "yyyy/mm"
    QString date;         // payment date text
    QString sibuName;
    int32_t kaiinNo = 0;
    QString namae;
    Currency gaku;
    int16_t sibuCode = 0;
    int32_t code = 0;     // the stored payment; 0 for a month not paid
};

// Branches of the member's live registrations, in branch order; with
// federationOnly only those of the federation (Renmei 1).
QList<int16_t> LivePaymentRegistrations(Database &db, int32_t kaiinNo, bool federationOnly);

// Whether a member holds the number as the lists of members show him: a
// member card holds it (deleted or not, on the dues roster or not), or a
// payment names it (the payment list shows a number without a card).
bool MemberNumberHeld(Database &db, int32_t kaiinNo);

// The wards, cities and counties of a branch's postal codes, once each, sorted.
QStringList BranchDistricts(Database &db, int16_t sibuCode);

// The monthly rate of the month's fiscal year (Kaihi.Kaihi or Kaihi.Renmei); 0 without rates.
Currency MonthlyRate(Database &db, Calendar calendar, const QString &yearMonth);

// Due months of the calendar rows of every live (not deleted) roster
// registration that matches, inside the period, each priced at its month's
// rate and carrying the payment date text; by member, fiscal year and month.
// Due is the rule of the dues code (DueMonthSql): cell -1 and no live
// payment of the month under any branch. A deleted registration owes nothing.
struct DueListingOptions {
    bool aprilOnly = false;   // only the April month of each fiscal year
};
std::vector<PaymentRow> ListDueMonths(Database &db, Calendar calendar, const PaymentFilter &filter,
                                      const CollectionPeriod &period, const QString &paymentDate,
                                      DueListingOptions options = {});

// Stored payments without a refund date. A date bound counts whole days; a
// NenGetu bound compares the fiscal month. A district keeps the payments of
// members with a registration whose address holds it (each payment once).
// A payment of a member without a member card shows the name " ".
struct PaymentRange {
    std::optional<QDate> from, to;
    std::optional<int32_t> nenGetuFrom, nenGetuTo;
};
// By branch and member, and with calendarOrder by calendar month within them.
std::vector<PaymentRow> ListPayments(Database &db, Calendar calendar, const PaymentFilter &filter,
                                     const PaymentRange &range, bool calendarOrder);

// Creates the missing year rows of every fiscal year of the range for the
// registrations that owe this calendar and match the filter (association:
// live, not exempt; federation: live, Renmei 1): months inside the window
// due, the others 0. Rows that exist are never changed. One transaction.
// progress(i, n) is called for each registration. Returns the rows created.
// With EveryLiveRegistration every live registration gets its rows, and one
// that does not owe this calendar gets every month 0. A registration of a
// member deleted on the card owes nothing: its rows get every month 0.
enum class CompletionScope { Owing, EveryLiveRegistration };
int CompleteCalendars(Database &db, Calendar calendar, const PaymentFilter &filter, int firstNendo, int lastNendo,
                      const std::function<void(int, int)> &progress = {},
                      CompletionScope scope = CompletionScope::Owing);


// The date ("yyyy/m/d") and month ("yyyy/mm") of every row a save is handed,
// read before anything is written. must(row) says which of the two the save
// needs of a row (a row it adds needs both, a stored row it leaves as listed
// neither); the first row where a needed one does not read stops the
// reading. What a row need not hold and does not read is an invalid date or
// month 0, whatever the row holds (a stored Null included).
struct RowDatesAndMonths {
    std::vector<QDate> dates;
    std::vector<int32_t> months;
    int badRow = -1;         // the row that did not read; -1 when every row did
    bool badDate = false;    // its date did not read (else its month)
};
struct RowReads {
    bool date = true;
    bool month = true;
};
template <class Row, class Must>
RowDatesAndMonths ReadRowDatesAndMonths(const std::vector<Row> &rows, Must must)
{
    RowDatesAndMonths read;
    read.dates.resize(rows.size());
    read.months.resize(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const RowReads needs = must(rows[i]);
        const auto d = ReadDateText(rows[i].date);
        const auto m = NenGetuOfYearMonth(rows[i].yearMonth);
        if ((needs.date && !d) || (needs.month && !m)) {
            read.badRow = int(i);
            read.badDate = needs.date && !d;
            return read;
        }
        read.dates[i] = d.value_or(QDate());
        read.months[i] = m.value_or(0);
    }
    return read;
}

// A grid row handed to the save.
struct PaymentSaveRow {
    bool isNew = false;          // "○": add; otherwise "済": rewrite the stored row
    int32_t code = 0;            // the stored row of a "済" row
    int32_t kaiinNo = 0;
    int16_t sibuCode = 0;
    QString yearMonth;
    QString date;
    Currency gaku;
};
struct PaymentSaveResult {
    enum class Outcome {
        Saved,
        BadDate,
        BadMonth,
        AlreadyPaid,     // badRow: a "○" row whose month the member has paid (a live payment, or its cell 1)
        NotDue,          // badRow: a "○" row whose month is no longer due for another reason
        SameMonthTwice,  // otherRow, badRow: two "○" rows of the same member and month (two registrations)
    } outcome = Outcome::Saved;
    int badRow = -1;             // the row refused (index into the rows)
    int otherRow = -1;           // SameMonthTwice: the earlier row of the same month
    int32_t kaiinNo = 0;         // AlreadyPaid, NotDue, SameMonthTwice: the member and month (NenGetu) refused
    int32_t nenGetu = 0;
    std::vector<int32_t> codes;  // per row: the code of the row added, or 0
    int added = 0;
    int remarked = 0;            // "済" rows found unchanged and unrefunded: month marked paid again
    int skipped = 0;             // "済" rows changed, refunded or removed meanwhile: nothing written
    int withoutMonth = 0;        // "済" rows whose stored month is empty: nothing to mark again
};
// Adds one payment row per "○" row (Code = the largest + 1) and marks its
// month paid; re-marks the month of a "済" row only while the stored row still
// holds what the grid shows and is not refunded. Every "○" row's date and
// month is read before anything is written; a "済" row's are never refused
// (one without a month that reads, a stored Null, is skipped); one transaction.
// A month is paid once: each "○" row's month is checked inside the
// transaction, just before its row is added, so that two workstations that
// both listed it, or a month marked due again after it was paid, take one
// payment. Two "○" rows of one member and month, under any branches, are
// SameMonthTwice before anything is read. A month the member holds a live
// payment of in this calendar's table, under any branch and whatever its
// cell says, or whose cell holds 1, is AlreadyPaid; otherwise it must be due (-1 in its year row, or inside
// the registration's window when the row is missing), else NotDue. The
// first row refused refuses the whole save, naming it in badRow: nothing of
// the save is written. A "済" row is a payment already stored, never refused
// for its month being paid.
PaymentSaveResult SavePayments(Database &db, Calendar calendar, const std::vector<PaymentSaveRow> &rows);

// Deletes a stored, unrefunded payment. Its month becomes due again only when
// no other unrefunded payment of the same member, branch and month remains,
// and not due (0) where one under another branch remains.
// False when the row is gone or refunded; nothing is changed then.
bool DeletePayment(Database &db, Calendar calendar, int32_t code);

} // namespace kr::dues
