#pragma once
// Refunds of payments (Nyukin, Renmei) and deposits (KaihiAzukari, Azukari):
// the listing of the refund screen and the posting of its marks. A refund
// sets the row's HHizuke; for payments the month follows in the member's
// dues calendar (not due after a refund, paid after a cancelled one).

#include "dues/deposits/rules/deposit_rules.h"

#include "shared/db/value.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace kr {
class Database;
}

namespace kr::dues {

enum class RefundSource { Nyukin, Renmei, KaihiAzukari, Azukari };
QString RefundTable(RefundSource source);
bool IsDepositSource(RefundSource source);

// 0, "" and no date leave a condition out. The branch and district test the
// member's registration that the row belongs to; the district matches any of
// its three address lines anywhere, as plain text.
struct RefundFilter {
    int32_t kaiinNo = 0;
    int16_t sibuCode = 0;
    QString district;
    std::optional<QDate> from, to;   // payment or deposit date, whole days
};

struct RefundRow {
    int32_t code = 0;
    int32_t kaiinNo = 0;
    int16_t sibuCode = 0;
    QString sibuName;        // " " for a code without a branch row
    QString namae;
    int32_t nenGetu = 0;
    QString hizuke;          // payment or deposit date, yyyy/mm/dd
    Currency gaku;
    QString refundDate;      // yyyy/mm/dd, "" when not refunded
};

// Every payment (refunded or not), or every deposit not used up by a
// transfer, of a member with a Kaiin row and a matching registration: same
// member and branch, or for a row without a branch (SibuCode 0) any
// registration of the member; federation payments only registrations with
// Renmei 1. Each row once, by branch, member, month and date.
std::vector<RefundRow> ListRefundRows(Database &db, RefundSource source, const RefundFilter &filter);

// A row handed to the posting, as listed.
struct RefundPostRow {
    RefundAction action = RefundAction::None;
    int32_t code = 0;
    Currency gaku;           // deposits: the amount listed
    QDate listedRefund;      // a cancel: the refund date listed (or last posted); none: any
};
struct RefundPostResult {
    std::vector<bool> written;   // per row: its refund or cancel was stored
    // The first row with an action whose stored row was changed (refunded,
    // cancelled, transferred, another amount or refund date) or deleted
    // since it was listed: nothing of the posting was written.
    int refused = -1;
    bool refusedGone = false;
    // The first cancel of a payment whose month the member holds another
    // live payment of (the month was paid again after the refund): nothing
    // of the posting was written; refused names the row.
    bool refusedPaid = false;
    int32_t kaiinNo = 0, nenGetu = 0;
};
// One transaction. A refund writes a payment only while it is not refunded,
// a deposit only while it is open and holds the listed amount; a cancel only
// a row still refunded on the listed date (a deposit also not transferred);
// every row with an action is compared before anything is written, and one
// no longer as listed refuses the whole posting. A refunded payment's
// month becomes not due only when no other unrefunded payment of the same
// member, branch and month remains; a cancel marks it paid. A month is paid
// once: the posting's refunds are written before its cancels, and a cancel
// of a payment whose month then still holds a live payment of the member
// (under any branch) refuses the whole posting (refusedPaid). Deposits
// touch no calendar.
RefundPostResult PostRefunds(Database &db, RefundSource source, const std::vector<RefundPostRow> &rows,
                             QDate refundDate);

} // namespace kr::dues
