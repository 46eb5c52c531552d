// The consumption-rate list (消化率一覧): department lines, their subtotal,
// section lines and their subtotal, 43 lines a page in rows 6 to 48. The
// program writes E1 (page), E2 (date), A3 (fiscal year) and A6:F48.

#include "registry.h"

#include "shared/ui/fonts.h"

KR_REPORT_TEMPLATE(shokaritsu_ichiran, "消化率一覧")
{
    using kr::xlsx::AllEdges;
    kr::report::TemplateBuilder::Page page;
    page.left = 1.5;
    page.right = 1.5;
    page.top = 1.5;
    page.bottom = 1.5;
    page.centerHorizontally = true;
    page.fitToWidth = 1;
    page.fitToHeight = 1;
    b.page(page);
    b.columnWidth("A", 18).columnWidth("B", 18).columnWidth("C", 13).columnWidth("D", 13).columnWidth("E", 13);
    b.columnWidth("F", 9);

    b.text("A1", "経費消化率一覧表").font("A1", kr::ui::kMincho, 16, true).merge("A1:C2").align("A1:C2", "left", "center");
    b.font("E1:F2", kr::ui::kPGothic, 10).align("E1:F2", "right");
    b.merge("E1:F1").merge("E2:F2");
    b.font("A3:F3", kr::ui::kPGothic, 11).merge("A3:B3").align("A3:B3", "left", "center");
    b.rowHeight(4, 6);

    const char *headings[] = {"部 名", "専門部会名", "予　算", "経　費", "予算残", "消化率"};
    for (int c = 0; c < 6; ++c)
        b.text(QString(QChar('A' + c)) + "5", QString::fromUtf8(headings[c]));
    b.font("A5:F5", kr::ui::kPGothic, 10, true).align("A5:F5", "center", "center").border("A5:F5", AllEdges);
    b.rowHeight(5, 16);

    b.rowHeights(6, 48, 15);
    b.font("A6:F48", kr::ui::kPGothic, 10).border("A6:F48", AllEdges);
    b.align("A6:B48", "left", "center").align("C6:F48", "right", "center");
    // The program writes the texts the screen shows; they stay as written.
    b.numberFormat("A6:F48", "@").numberFormat("E1:E2", "@").numberFormat("A3", "@");
    b.printArea("A1:F48");
}
