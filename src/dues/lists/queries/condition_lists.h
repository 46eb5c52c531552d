#pragma once
// The five other lists of 条件別一覧表, each one query with the branch name
// and the member's name in it: unrefunded association payments by paid month,
// federation deposits by deposit date, refunds (association payments and
// federation deposits) by refund date, unrefunded federation payments by paid
// month, and the members exempt as long-standing members. Deposits held for
// association dues (KaihiAzukari) are in none of them. Dates compare by month
// on the stored ISO text.

#include "dues/lists/rules/minyukin_rules.h"

#include <vector>

namespace kr {
class Database;
}

namespace kr::dues {

struct ListFilter {
    int32_t kaiinNo = 0;   // 0: every member
    int16_t sibuCode = 0;  // 0: every branch
    MonthBounds bounds;
};

// One row of the five lists; which fields a list fills is said at each list.
// Dates are display texts (yyyy/mm/dd), empty when missing.
struct ListRow {
    int16_t sibuCode = 0;
    QString sibuName;            // " " for a branch without a Sibu row
    int32_t kaiinNo = 0;
    QString namae;
    int32_t month = 0;           // payments: calendar year × 100 + month; federation: NenGetu as stored
    QString date;                // payment or deposit date (Hizuke)
    Currency amount;             // the payment's or deposit's Gaku
    QString refundDate;          // HHizuke
    QString transferDate;        // deposits: FHizuke
    QString depositDate;         // refunds of deposits: the deposit date
    Currency depositAmount;      // refunds of deposits: the deposit's Gaku
    QString depositRefundDate;   // refunds of deposits: its refund date
    int16_t rosterSibuCode = 0;  // exempt members: the branch of the exempt registration
};

struct ConditionList {
    std::vector<ListRow> rows;
    int64_t memberCount = 0;   // payments only: a new member number after another counts once more
    Currency total;            // payments only
};

// 入金: Nyukin without a refund date whose calendar month lies between the two
// bounds (taken in either order); deleted members too, the name " " without a
// member card. By branch, member and calendar month. Fills month, date, amount.
ConditionList ListPaymentsByMonth(Database &db, const ListFilter &filter);
// 預り金: Azukari of live members whose deposit date lies in the bounds,
// whatever their state. Fills date, amount, transferDate, refundDate.
ConditionList ListDeposits(Database &db, const ListFilter &filter);
// 返金: refunded Nyukin (date, amount, refundDate) and refunded Azukari
// (depositDate, depositAmount, depositRefundDate) of live members whose
// refund date lies in the bounds, each its own row, by branch and member.
ConditionList ListRefunds(Database &db, const ListFilter &filter);
// 連盟会費: unrefunded Renmei of live members whose calendar month lies in the
// bounds (not reordered). Fills month (NenGetu), date, amount.
ConditionList ListFederationPayments(Database &db, const ListFilter &filter);
// 永年免除会員: exempt roster registrations (EinenFlag 1) of live members, the
// branch condition on the registration, the branch shown the member's register
// branch; deleted registrations too. The period is not used.
ConditionList ListExemptMembers(Database &db, const ListFilter &filter);

} // namespace kr::dues
