#pragma once
// Transfers without a database: which due months the checked deposits pay
// ("←"), what each checked deposit keeps (預金残), the exclusion of months
// ("→"), the cycle of a month's mark, and the plan that the posting writes
// after every input has been read and the money has been found sufficient.
//
// The grids are handed over as plain rows in grid order. Money is taken
// member by member: a member's "○" months are paid from that member's
// checked deposits, first deposit first; a deposit counts once by its Code
// however often it appears.

#include "shared/db/value.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace kr::dues {

// Month marks of the due-month grid.
QString OpenMonthMark();       // ""  open
QString ChosenMonthMark();     // "○" to be paid
QString ExcludedMonthMark();   // "×" left out
QString PostedMonthMark();     // "済" paid by this screen

// A row of the deposit grid.
struct TransferDeposit {
    bool checked = false;
    int32_t kaiinNo = 0;
    int32_t code = 0;
    Currency gaku;                  // 預金額: what the deposit holds
};

// A row of the due-month grid.
struct TransferMonth {
    QString mark;
    QString yearMonth;              // 年月 as shown ("2007/1")
    QString date;                   // 入金日 as shown ("2006/4/1")
    int32_t kaiinNo = 0;
    int16_t sibuCode = 0;           // the branch of the calendar row the month came from
    Currency gaku;                  // the month's amount
};

// 預金残 of each deposit row: nothing for a row not drawn on (unchecked, a
// repeated Code, or beyond the money the member's "○" months take), 0 for a
// deposit used up, otherwise what it keeps. A member whose "○" months cost
// more than the checked deposits hold has every checked deposit at 0.
std::vector<std::optional<Currency>> DepositRests(const std::vector<TransferDeposit> &deposits,
                                                  const std::vector<TransferMonth> &months);

// The allocation "←": for each member with checked deposits, walks the open
// months in grid order with the money those deposits hold less what the
// member's months already marked "○" take, and marks each month whose
// amount (above 0) the rest still covers; a month that does not fit does not
// end the walk. Returns the rows it marked.
std::vector<int> AllocateMonths(const std::vector<TransferDeposit> &deposits, std::vector<TransferMonth> &months);

// The exclusion "→" of the association screen: the months marked "×" leave
// the grid and their members' deposits lose their checks. Returns the grid
// rows (indexes into months) removed, first row first; `months` and the
// deposit checks are changed in place.
std::vector<int> ExcludeMonths(std::vector<TransferDeposit> &deposits, std::vector<TransferMonth> &months);

// The mark after a click on a month's check cell: with withExclusion "○" -> "×",
// "" or "×" -> "○"; without, "○" -> "" and "" -> "○". A posted month ("済")
// keeps its mark.
QString NextMonthMark(const QString &mark, bool withExclusion);

// What the posting writes, read and checked before any write.
struct PlannedPayment {
    int row = 0;                    // index into the months
    int32_t kaiinNo = 0;
    int16_t sibuCode = 0;
    int32_t nenGetu = 0;            // fiscal form
    QDate date;
    Currency gaku;
};
struct PlannedDepositUse {
    int row = 0;                    // index into the deposits
    int32_t code = 0;
    Currency gaku;                  // what the deposit held when listed
    Currency used;
};
struct TransferPlan {
    enum class Outcome {
        Ready,
        NoBranch,         // the branch combo is blank
        BadTransferDate,  // the transfer date boxes form no date
        NothingChosen,    // no month marked "○"
        BadDate,          // row: 入金日 is no date
        BadMonth,         // row: 年月 is no month
        BadAmount,        // row: amount not above 0
        Duplicate,        // otherRow, row: two "○" rows of the same member and month (kaiinNo, nenGetu), any branches
        Shortfall,        // kaiinNo: the member's "○" months cost more than the checked deposits
    } outcome = Outcome::Ready;
    int row = -1;
    int otherRow = -1;            // Duplicate: the earlier row of the same month
    int32_t kaiinNo = 0;
    int32_t nenGetu = 0;          // Duplicate: the month
    QDate transferDate;
    std::vector<PlannedPayment> payments;
    std::vector<PlannedDepositUse> uses;
};
struct TransferInput {
    bool needsBranch = true;        // the screens with a branch combo
    int16_t comboBranch = 0;
    QString year, month, day;       // the transfer date boxes
    bool aprilOnly = false;         // 年月 names the fiscal year; the April month is posted
};
TransferPlan PlanTransfer(const TransferInput &input, const std::vector<TransferDeposit> &deposits,
                          const std::vector<TransferMonth> &months);

// The text of a month row's 年月: year and month without leading zeros.
QString MonthRowText(int year, int month);
// The deposit grid's 年月 of a NenGetu (200601 -> "2007/01"); empty when it is none.
QString DepositRowMonthText(int32_t nenGetu);

} // namespace kr::dues
