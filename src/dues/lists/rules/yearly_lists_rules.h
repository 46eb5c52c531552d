#pragma once
// Texts of the yearly payment status list and of the yearly totals, without
// widgets: the year box, the grid rows with their subtotals, the number
// formats and the headings of the totals report.

#include "dues/lists/queries/nyukin_list_rows.h"
#include "dues/lists/queries/yearly_totals.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace kr::dues {

// The year box of the two yearly screens, as 表示 and 一覧表 read it, is
// ReadYearBox (shared/dates/dates.h).
inline const QString kBadYearNotice = QStringLiteral("年度が正しくありません。");

// ---- Yearly payment status list -----------------------------------------

constexpr int kStatusCols = 18;
constexpr int kStatusSibuCol = 15;   // hidden branch code

// A month cell: -1 "未入", 0 "対象外", 1 the monthly rate in digits, other codes "".
QString StatusCellText(int code, int64_t rate);

// The grid rows below the heading: the members of each branch, that
// branch's subtotal row ("<name>小計") and at the end "総合計"; nothing when
// there are no rows. Paid cells add the rate to their month's sums.
QList<QStringList> StatusListGridRows(const std::vector<StatusListRow> &rows, int64_t rate);

// ---- Yearly totals ------------------------------------------------------

constexpr int kTotalsCols = 10;

// The number a grid text forms, divided by 1000, as "###,##0.0"
// ("1,234,500" is "1,234.5", "0" is "0.0", "-2,500" is "-2.5").
QString ThousandsText(const QString &gridText);

// The grid rows below the heading: individual rows and "個人小計" (when
// there are any), corporate rows and "法人小計" (likewise), then "総合計".
QList<QStringList> TotalsGridRows(const std::vector<YearlyTotalsRow> &rows);

// The heading cells of the totals report for fiscal year `year` printed on `today`.
struct TotalsReportHeading {
    QString a1, a3, c52, c54, c56;
};
TotalsReportHeading MakeTotalsReportHeading(int year, QDate today);

} // namespace kr::dues
