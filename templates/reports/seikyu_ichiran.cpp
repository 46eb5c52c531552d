// The booklet list (職務請求用紙一覧表): 57 booklets a page in rows 8 to 64.
// The program writes F1 (page), F2 (date of the list) and A8:I64; C5 and E5
// are kept empty.

#include "registry.h"

#include "shared/ui/fonts.h"

KR_REPORT_TEMPLATE(seikyu_ichiran, "請求一覧")
{
    using kr::xlsx::AllEdges;
    kr::report::TemplateBuilder::Page page;
    page.left = 1.2;
    page.right = 1.2;
    page.top = 1.2;
    page.bottom = 1.2;
    page.centerHorizontally = true;
    page.fitToWidth = 1;
    page.fitToHeight = 1;
    b.page(page);
    b.columnWidth("A", 10.5).columnWidth("B", 10).columnWidth("C", 8).columnWidth("D", 15).columnWidth("E", 7);
    b.columnWidth("F", 11).columnWidth("G", 11).columnWidth("H", 5).columnWidth("I", 10.5);

    b.text("A1", "職務請求用紙一覧表").font("A1", kr::ui::kMincho, 16, true).merge("A1:D2").align("A1:D2", "left", "center");
    b.font("F1:I2", kr::ui::kPGothic, 10).align("F1:I2", "right");
    b.merge("F1:I1").merge("F2:I2");
    b.font("A3:I6", kr::ui::kPGothic, 10);

    const char *headings[] = {"年月日", "支部", "会員番号", "名　前", "綴りNo", "開始用紙No", "終了用紙No", "ﾁｪｯｸ", "ﾁｪｯｸ日付"};
    for (int c = 0; c < 9; ++c)
        b.text(QString(QChar('A' + c)) + "7", QString::fromUtf8(headings[c]));
    b.font("A7:I7", kr::ui::kPGothic, 9, true).align("A7:I7", "center", "center").border("A7:I7", AllEdges);
    b.rowHeight(7, 15);

    b.rowHeights(8, 64, 11.25);
    b.font("A8:I64", kr::ui::kPGothic, 9).border("A8:I64", AllEdges);
    b.align("A8:A64", "center", "center").align("I8:I64", "center", "center").align("H8:H64", "center", "center");
    b.align("C8:C64", "right", "center").align("E8:E64", "right", "center");
    b.align("B8:B64", "left", "center").align("D8:D64", "left", "center").align("F8:G64", "left", "center");
    // Cells the program fills are text, so that numbers keep their digits.
    b.numberFormat("A8:I64", "@").numberFormat("F1:F2", "@");
    b.printArea("A1:I64");
}
