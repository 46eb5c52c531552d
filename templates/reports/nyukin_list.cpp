// The yearly payment status list (会費入金状況一覧): 48 lines a page in rows
// 8 to 55, columns A (branch) to O (March). The program writes O1 (page), O2
// (date the screen was opened), C5 (year), E5 (branch), H5 (会費 or 連盟)
// and A8:O55.

#include "registry.h"

#include "shared/ui/fonts.h"

KR_REPORT_TEMPLATE(nyukin_list, "会費入金状況一覧")
{
    using kr::xlsx::AllEdges;
    using kr::xlsx::EdgeBottom;
    kr::report::TemplateBuilder::Page page;
    page.landscape = true;
    page.left = 1.0;
    page.right = 1.0;
    page.top = 1.2;
    page.bottom = 1.0;
    page.centerHorizontally = true;
    page.fitToWidth = 1;
    page.fitToHeight = 1;
    b.page(page);
    b.columnWidth("A", 12).columnWidth("B", 9).columnWidth("C", 16).columnWidth("D:O", 7.2);

    b.text("A1", "会費入金状況一覧表").font("A1", kr::ui::kMincho, 16, true).merge("A1:H2").align("A1:H2", "left", "center");
    b.font("N1:O2", kr::ui::kPGothic, 10).align("N1:O2", "right");
    b.numberFormat("O1:O2", "@");
    b.font("A4:O6", kr::ui::kPGothic, 10);
    b.text("B5", "年度").align("B5", "right", "center");
    b.text("D5", "支部").align("D5", "right", "center");
    b.text("G5", "区分").align("G5", "right", "center");
    b.numberFormat("C5:H5", "@").align("C5", "right", "center").border("C5", EdgeBottom).border("E5:F5", EdgeBottom);
    b.border("H5", EdgeBottom);

    const char *headings[] = {"支部名", "会員番号", "名　前", "４月", "５月", "６月", "７月", "８月", "９月",
                              "１０月", "１１月", "１２月", "１月", "２月", "３月"};
    for (int c = 0; c < 15; ++c)
        b.text(QString(QChar('A' + c)) + "7", QString::fromUtf8(headings[c]));
    b.font("A7:O7", kr::ui::kPGothic, 9, true).align("A7:O7", "center", "center").border("A7:O7", AllEdges);
    b.rowHeight(7, 15);

    b.rowHeights(8, 55, 12);
    b.font("A8:O55", kr::ui::kPGothic, 9).border("A8:O55", AllEdges);
    b.align("A8:A55", "left", "center").align("B8:B55", "right", "center").align("C8:C55", "left", "center");
    b.align("D8:O55", "right", "center");
    // Cells the program fills are text, so that numbers keep their digits.
    b.numberFormat("A8:O55", "@");
    b.printArea("A1:O55");
}
