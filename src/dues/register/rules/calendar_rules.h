#pragma once
// The month calendars of the association (NyukinData) and of the federation
// (RenmeiData) without a database: where a month sits in a year row, the
// membership window of a registration, and what a mark does to the twelve
// cells of a row. The procedures in queries/calendar.h apply these rules to
// the stored rows; everything here is tested on plain values.
//
// A year row carries the fiscal year Nendo (April of Nendo to March of
// Nendo + 1) and twelve cells in fiscal order, April first. Cell codes:
// -1 due and unpaid, 1 paid, 0 not due (Null reads as 0).

#include "shared/db/value.h"
#include "shared/text/typed_number.h"

#include <QDate>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace kr::dues {

enum class Calendar { Association, Federation };
// "NyukinData" or "RenmeiData".
QString CalendarTable(Calendar calendar);
// "Nyukin" or "Renmei": the payment table of a calendar.
QString PaymentTable(Calendar calendar);

// Cell codes.
constexpr int16_t kDue = -1;
constexpr int16_t kNotDue = 0;
constexpr int16_t kPaid = 1;

// Field positions of the twelve cells in a year row: 3 ([4]) to 14 ([3]).
constexpr int kFirstCellField = 3;
constexpr int kCellCount = 12;

// Cell index 0..11 (April .. March) of a calendar month 1..12; -1 for another month.
int CellIndexOfMonth(int month);
// Calendar month of a cell index: 0 -> 4, 8 -> 12, 9 -> 1, 11 -> 3.
int MonthOfCellIndex(int index);
// The column name of a cell ("4", "12", "1"); in SQL it is written in brackets or quotes.
QString CellColumn(int index);
// Calendar year × 100 + month of a cell of the row of that fiscal year:
// (2006, 0) is 200604, (2006, 9) is 200701.
int CellYearMonth(int nendo, int index);
// Fiscal year of a calendar date (January to March belong to the year before).
int FiscalYearOf(QDate date);

// A fiscal year as the calendars keep it: four digits.
bool IsFourDigitYear(int year);

// A NendoMonth (NenGetu) split into its fiscal year and month; month 0 names
// the whole year. Nothing for a value that is not a four-digit year followed
// by 00 to 12.
struct NendoMonth {
    int nendo = 0;
    int month = 0;   // 0: every month of the year
};
std::optional<NendoMonth> SplitNendoMonth(int32_t nendoMonth);

// The months of a registration, as year × 100 + month, both ends included;
// the day of the month plays no part.
struct MembershipWindow {
    int startYm = 190001;
    int endYm = 999912;
    bool contains(int yearMonth) const { return yearMonth >= startYm && yearMonth <= endYm; }
};
// From the roster's NyukaiBi and TaikaiBi (dates, date texts, Null): a start
// that is no date counts as 1900/01, an end that is no date as 9999/12.
MembershipWindow WindowOf(const Value &nyukaiBi, const Value &taikaiBi);

using MonthCells = std::array<int16_t, kCellCount>;

// Which cells a mark may change: Set changes the named months whatever they
// hold; UpdateDue changes only months that hold -1.
enum class MarkRule { Set, UpdateDue };

// A year row made for a whole year (month 0): the mark inside the window, 0 outside.
MonthCells WholeYearRow(int nendo, const MembershipWindow &window, int16_t mark);

// A year row made for one month of a registration, before that month is
// marked: every month inside the window due when the registration is liable
// for this calendar (so the listing of due months sees them), otherwise 0.
// A single payment or refund thus never turns a whole year paid or not due.
MonthCells SingleMonthBaseRow(int nendo, const MembershipWindow &window, bool liable);

// Marks an existing row: the named month (or every month for month 0) gets
// the mark when it lies inside the window and 0 outside it; under UpdateDue
// only cells holding -1 change. One month marked paid is paid wherever it
// lies: money taken for a month outside the window still counts as paid.
void MarkCells(MonthCells &cells, const NendoMonth &at, int16_t mark, const MembershipWindow &window, MarkRule rule);

// Where the member holds a live (not refunded) payment of each month of a
// year row: under the row's own branch, only under another branch, or none.
enum class MonthPayment : int8_t { None, Here, Elsewhere };
using MonthPayments = std::array<MonthPayment, kCellCount>;
// A row made or reset from the window keeps what was paid: a month paid
// under the row's branch is paid (1), a month paid under another branch
// (before a branch move) is not due here (0) rather than asked for again.
void KeepPaidMonths(MonthCells &cells, const MonthPayments &payments);

// Why a calendar window or 年度データ stores nothing of a row that would
// make a month the member holds a live payment of due or not due (cell
// index of the row's fiscal year). In the row of the branch the payment was
// stored under: "2026年4月分には入金があります。未入金・対象外にするには、
// 先に返金で入金を取り消して下さい。保存しませんでした。". In another branch's
// row (`paidBranch` names the branch of the payment), where only due is
// refused: "2026年4月分は浜松支部の入金で納入済みのため、未入金(-1)には
// できません。対象外(0)にはできます。保存しませんでした。"
QString MonthHoldsPaymentNotice(int nendo, int index, const QString &paidBranch = QString());
// Why they store nothing of a row that would make a month due where the
// registration (or the member, memberDeleted) was deleted:
// "2026年4月分は、登録が削除されているため未入金(-1)にはできません。保存しませんでした。"
QString DeletedOwesNothingNotice(int nendo, int index, bool memberDeleted);

// The status text a calendar window shows for a code: "未入", "入金",
// "対象外"; empty for any other value.
QString CellStatusText(int code);
// A month code typed into a cell of a calendar (the calendar windows of the
// roster, 年度データ): a whole number from -1 to 1, read as every typed number
// is read (typed_number.h).
NumberRule CellCodeRule();
// The code a typed text holds: full-width narrowed, without the blanks and
// line break around it, a sign and leading zeros taken ("01", "+1", "１"
// are 1); nothing for an empty text and for one that is no code ("2",
// "ab"), which the cell refuses.
std::optional<int> ReadCellCode(const QString &text);

} // namespace kr::dues
