#pragma once
// Transfers of deposits onto due months: the months the transfer screens
// list beside a member's open deposits, and the posting of a checked plan
// (dues/deposits/rules/hurikae_rules.h) in one transaction.

#include "dues/deposits/queries/deposits.h"
#include "dues/deposits/rules/hurikae_rules.h"

#include <cstdint>
#include <vector>

namespace kr {
class Database;
}

namespace kr::dues {

// One due month of a member's calendar row.
struct DueMonth {
    int32_t kaiinNo = 0;
    int nendo = 0;
    int16_t sibuCode = 0;        // the calendar row's branch
    int year = 0, month = 0;     // calendar year and month
    Currency rate;               // the month's rate (its fiscal year's)
};

// The due months of the members, member by member in the order given, then
// fiscal year, branch and April to March, over every calendar row of the
// member (every year, every branch) but those of a deleted registration.
// Years without a rate (0) add nothing. The federation lists members with a
// federation registration (Renmei 1) only. With aprilOnly only each row's
// April month is looked at. Due is the rule of the dues code (DueMonthSql):
// cell -1 and no live payment of the month under any branch.
std::vector<DueMonth> ListTransferMonths(Database &db, DepositKind kind, const std::vector<int32_t> &members,
                                         bool aprilOnly);

// The open deposits the transfer screens list: those of ListOpenDeposits,
// without the ones holding 0 unless withZero.
std::vector<Deposit> ListTransferDeposits(Database &db, DepositKind kind, const DepositFilter &filter, bool withZero);

// The work table TempAzukari (the connection's own): emptied, then one row
// per checked deposit, each Code once, with its member and amount.
void FillTransferWorkTable(Database &db, const std::vector<TransferDeposit> &deposits);

struct TransferPostResult {
    enum class Outcome {
        Posted,
        AlreadyPaid,      // row (into the months): the member has paid the month (SavePayments)
        NotDue,           // row (into the months): the month is not due in its calendar for another reason
        DepositChanged,   // row (into the deposits): no longer open with the amount listed
    } outcome = Outcome::Posted;
    int row = -1;
    int32_t kaiinNo = 0;         // AlreadyPaid, NotDue: the member and month (NenGetu) refused
    int32_t nenGetu = 0;
    std::vector<int32_t> codes;  // per planned payment: the new payment's Code
};
// One transaction: adds the payments and marks their months paid
// (SavePayments, which refuses a month the member has paid and checks each
// other month still due under the write lock), then closes or reduces each
// deposit used. Any failed check rolls everything back.
TransferPostResult PostTransfer(Database &db, DepositKind kind, const TransferPlan &plan);

} // namespace kr::dues
