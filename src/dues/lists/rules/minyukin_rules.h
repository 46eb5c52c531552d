#pragma once
// The condition lists of 条件別一覧表 without a database: which list is shown,
// the collection period read from its four boxes, the record of a list shown
// (kind, rows, conditions) that marks, re-sorts, exports and every printed
// output read, the orders of the two arrears lists, the subtotal rows of the
// dues arrears grid and the lines and pages of the arrears sheets.

#include "shared/db/value.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace kr::dues {

// The seven lists, in the order of the option buttons.
enum class ListKind { Minyu, Nyukin, Azukari, Henkin, Renmei, RenmeiMinyu, Menjo };

// The two lists whose rows are marked and printed as letters and sheets.
inline bool IsArrearsList(ListKind k) { return k == ListKind::Minyu || k == ListKind::RenmeiMinyu; }

// One end of the collection period as typed in its year and month boxes.
struct PeriodEnd {
    bool empty = true;   // a box of the pair left empty: the list's fall-back applies
    int year = 0, month = 0;
    int ym() const { return year * 100 + month; }
};
// A year read as Enter reads it ("h18" is 2006) with four digits, and a month
// 1-12; either box empty (after trimming) gives an empty end. Nothing for any
// other text: the period is refused.
std::optional<PeriodEnd> ReadPeriodEnd(const QString &yearText, const QString &monthText);

// The month bounds a list runs with (calendar year × 100 + month).
struct MonthBounds {
    int startYm = 0, endYm = 0;
};
// Fiscal year of a month bound: 200603 is 2005, 200604 is 2006.
int FiscalYearOfYm(int ym);
// The bounds of each list from the two ends and the fiscal period:
//  dues arrears, payments, deposits, refunds: an empty end is the month of the
//    fiscal period's start or end;
//  federation arrears: a typed start is April of its year;
//  federation payments: an empty end counts as 0;
//  exempt members: the period is not used (the fall-back is recorded).
MonthBounds BoundsFor(ListKind kind, const PeriodEnd &start, const PeriodEnd &end, QDate kaikeiStart,
                      QDate kaikeiEnd);

// The conditions a list ran with, as recorded at 表示.
struct ListConditions {
    int32_t kaiinNo = 0;      // 0: every member
    QString namae;            // the member's name looked up at 表示
    int16_t sibuCode = 0;     // 0: every branch
    QString sibuName;         // the branch entry's text
    PeriodEnd start, end;     // the ends as typed
    MonthBounds bounds;       // the months the list ran with
};

// "条件 : " line of the export: " name   ", " branch   ", then the period as
// typed (" 2006/4～2007/3", " 2006/4～", " ～2007/3" or nothing).
QString ConditionLine(const ListConditions &c);

// One row of an arrears list: a member's unpaid months of one fiscal year.
struct ArrearsRow {
    int16_t sibuCode = 0;
    QString sibuName;       // " " for a branch without a Sibu row
    QString siKuGun;        // dues: the branch name; federation: the municipality of the roster address
    int32_t kaiinNo = 0;
    QString namae;
    int32_t nendo = 0;
    int32_t tukiSuu = 0;    // counted months
    Currency gaku;          // months × the monthly rate of the fiscal year
    int firstYm = 0, lastYm = 0;   // earliest and latest counted month, calendar year × 100 + month
};

// Month texts of the grids: dues "2007/1", federation six digits in fiscal
// form ("200601" for January 2007).
QString DuesMonthText(int ym);
QString FederationMonthText(int ym);

// The re-sort keys of the arrears lists (2 is shown as 1).
enum class ArrearsOrder { Branch = 1, Member = 3, Months = 5, Amount = 6 };
// Branch: branch, district, member, year; Member: member, year; Months and
// Amount: descending, then branch, member, year. Ties keep their order.
void SortArrears(std::vector<ArrearsRow> &rows, ArrearsOrder order);

// A row of the dues arrears grid: a member row (its index in the list) or a
// subtotal row "地区合計", "支部合計", "総合計" of unpaid months.
struct DuesGridLine {
    int rowIndex = -1;       // -1 for a subtotal row
    QString label;
    int64_t months = 0;
};
// The grid lines in the list's order with a subtotal wherever neighbouring
// rows differ in district or branch and three closing rows.
std::vector<DuesGridLine> DuesGridLines(const std::vector<ArrearsRow> &rows);

// ---- Arrears sheets

// One printed line of an arrears sheet.
struct SheetLine {
    int sheetRow = 0;          // 9 onwards
    QString a, b, c, d, e;     // columns A to E
};
struct SheetPage {
    int number = 0;
    QString sibuName;          // B6
    std::vector<SheetLine> lines;
};
// The pages of the marked rows (in the order given): a new page at every
// change of branch and after 46 lines, a "地区合計" line at every change of
// district text and a "支部合計" line at every change of branch, the three
// closing lines after the last row. Rows with branch code 0 are not printed.
// federation picks the month form of column E.
std::vector<SheetPage> ArrearsSheetPages(const std::vector<ArrearsRow> &markedRows, bool federation);
// Period of A5: "平成18年04月01日～平成19年03月末".
QString SheetPeriodText(const MonthBounds &b);
// Sheet rows each page empties before it is written: the detail area and the
// room of the closing lines below it.
constexpr int kSheetFirstRow = 9;
constexpr int kSheetLastRow = 57;
constexpr int kSheetLinesPerPage = 46;

} // namespace kr::dues
