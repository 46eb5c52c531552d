#pragma once
// Deposits (money a member hands in ahead of dues) without a database: which
// table holds a kind, the state a row is in, the month under which a deposit
// is booked, the narrowing of what is typed on the federation screens, and
// the refund marks of the refund screen's grid.
//
// A deposit month is stored in fiscal form like a payment month
// (NenGetuOfYearMonth / YearMonthOfNenGetu of the payment rules):
// "2007/01" <-> 200601.

#include "dues/payments/rules/payment_rules.h"

#include "shared/db/value.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <optional>

namespace kr::dues {

// KaihiAzukari holds deposits for association dues, Azukari for federation dues.
enum class DepositKind { Association, Federation };
QString DepositTable(DepositKind kind);
// The dues calendar whose months a deposit of the kind pays.
Calendar CalendarOfDeposit(DepositKind kind);

// The state of a stored deposit, from its transfer date (FHizuke), refund
// date (HHizuke) and the amount before its latest partial transfer (orgGaku).
enum class DepositState { Open, PartlyTransferred, Transferred, Refunded };
DepositState StateOfDeposit(bool hasTransferDate, bool hasRefundDate, bool hasOrgGaku);

// The cases StateOfDeposit decides by, tried in order: the first that fits
// gives the state. The deposit queries write their SQL from the same cases
// (DepositStateSql), so that a list and a screen never disagree about a row.
enum class Presence { Set, Unset, Any };   // what a case wants of a column: a value, Null, either
struct DepositStateCase {
    Presence transferDate, refundDate, orgGaku;
    DepositState state;
};
inline constexpr DepositStateCase kDepositStateCases[] = {
    {Presence::Any, Presence::Set, Presence::Any, DepositState::Refunded},
    {Presence::Set, Presence::Any, Presence::Any, DepositState::Transferred},
    {Presence::Any, Presence::Any, Presence::Set, DepositState::PartlyTransferred},
    {Presence::Any, Presence::Any, Presence::Any, DepositState::Open},
};
// Open and partly transferred deposits are open: listed for changes, offered
// for transfers.
bool IsOpenDeposit(DepositState state);

// What a transfer that uses `used` yen of a deposit holding `gaku` leaves:
// used up (the transfer date is set, the amounts stay) or reduced (orgGaku
// takes the old amount, Gaku what is left).
struct DepositUse {
    bool usedUp = false;
    Currency gaku;                   // Gaku afterwards
    std::optional<Currency> orgGaku; // orgGaku afterwards when it changes
};
DepositUse UseOfDeposit(const Currency &gaku, const Currency &used);

// The month column of a deposit row added on the entry screen from the
// deposit date boxes: Format(year, "0000") & "/" & Format(month, "00") of the
// digits typed ("2007", "1" -> "2007/01").
QString DepositYearMonthOfBoxes(const QString &year, const QString &month);

// ---------------------------------------------------------------- refund marks

// The first column of the refund grid: "" not refunded, "返金" refunded or to
// be refunded, "消" a refund to be cancelled.
QString RefundMark();
QString CancelMark();

// A click on the mark of a row. storedDate is the refund date the row had
// when it was listed or last posted ("" = not refunded); typedDate the date
// text of the refund date boxes.
struct RefundCycleStep {
    QString mark;
    QString shownDate;   // the row's refund date column afterwards
    int countDelta = 0;  // +1 / -1: the row's amount joins or leaves the totals
};
// Nothing for a mark that takes no part in the cycle.
std::optional<RefundCycleStep> CycleRefundMark(const QString &mark, const QString &shownDate,
                                               const QString &storedDate, const QString &typedDate);

// What a posting does with a row: only what changes the stored state.
enum class RefundAction { None, Refund, Cancel };
RefundAction RefundActionOf(const QString &mark, const QString &storedDate);

} // namespace kr::dues
