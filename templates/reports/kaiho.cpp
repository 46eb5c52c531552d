// The association-affairs report (会務報告) and the meeting-held report
// (会議開催報告).
//
// 会務報告: A4 portrait, four columns (date, title, place, outline). Title in
// A1, period in A2:A3, the member movement in rows 5 to 10 (the screen merges
// A:B and C:D of each row), the headings in row 11, printed again at the top
// of every page, and the meetings from row 12 down as far as they go.
//
// 会議開催報告: A4 portrait, one sheet a page; the heading in A1 and two text
// columns (A and B) of lines 21 characters wide after their prefix, rows 2
// to 49.

#include "registry.h"

#include "minutes/budget/rules/report_templates.h"
#include "shared/ui/fonts.h"

KR_REPORT_TEMPLATE(kaiho, "会務報告")
{
    using namespace kr::budget;
    for (int c = 0; c < 4; ++c)
        b.columnWidth(QString(QChar(u'A' + c)), kAffairsColumnWidths[c]);
    b.page({.paper = 9, .landscape = false, .left = 1.5, .right = 1.5, .top = 1.5, .bottom = 1.5, .header = 0.6,
            .footer = 0.6, .centerHorizontally = true});
    b.footer(QStringLiteral("&C&P / &N"));

    b.font("A1:D1", kr::ui::kMincho, 16, true).align("A1:D1", "center", "center").merge("A1:D1");
    b.rowHeight(1, 30);
    b.font("A2:D3", kr::ui::kMincho, 11).align("A2:D3", "left");
    b.font("A5:D10", kr::ui::kMincho, 11);
    b.rowHeights(5, 10, 18);
    b.font("A11:D11", kr::ui::kMincho, 11, true).align("A11:D11", "center", "center");
    b.rowHeight(kAffairsHeadingRow, 20);
    // The meetings run past the cleared area as far as they go: their font
    // reaches well below it.
    const QString detail = QStringLiteral("A%1:D%2").arg(kAffairsFirstLine).arg(kAffairsFormattedLast);
    b.font(detail, kr::ui::kMincho, kAffairsDetailPoints).align(detail, "", "top").wrap(detail);
    b.printTitleRows(kAffairsHeadingRow, kAffairsHeadingRow);
}

KR_REPORT_TEMPLATE(kaiho_list, "会議開催報告")
{
    using namespace kr::budget;
    b.columnWidth("A:B", 39);
    b.page({.paper = 9, .landscape = false, .left = 1.0, .right = 1.0, .top = 1.2, .bottom = 1.2, .header = 0.5,
            .footer = 0.5, .centerHorizontally = true, .fitToWidth = 1, .fitToHeight = 1});
    b.font("A1", kr::ui::kMincho, 14, true).align("A1", "left", "center");
    b.rowHeight(1, 26);
    b.font(HeldDetailArea(), kr::ui::kMincho, kHeldDetailPoints).align(HeldDetailArea(), "", "center");
    b.rowHeights(2, 49, 15);
    b.printArea(QStringLiteral("A1:B49"));
}
