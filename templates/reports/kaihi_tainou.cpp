// The arrears sheets 会費滞納一覧 (association dues) and 連盟会費滞納一覧
// (federation dues): one branch per page run, 46 detail lines from row 9 and
// the closing subtotal lines below them, so rows 9 to 57 are the line area.
// The program writes H1 (page), A5 (collection period), B6 (branch) and
// A9:E57 with a bottom border A:H under each line it writes.

#include "registry.h"

#include "shared/ui/fonts.h"

namespace {

void arrearsSheet(kr::report::TemplateBuilder &b, const char *title)
{
    using kr::xlsx::AllEdges;
    kr::report::TemplateBuilder::Page page;
    page.left = 1.5;
    page.right = 1.2;
    page.top = 1.2;
    page.bottom = 1.0;
    page.centerHorizontally = true;
    page.fitToWidth = 1;
    page.fitToHeight = 1;
    b.page(page);
    b.columnWidth("A", 12).columnWidth("B", 10).columnWidth("C", 18).columnWidth("D", 12).columnWidth("E", 18);
    b.columnWidth("F", 8).columnWidth("G", 8).columnWidth("H", 10);

    b.text("A2", QString::fromUtf8(title)).font("A2", kr::ui::kMincho, 16, true).merge("A2:H3");
    b.align("A2:H3", "center", "center");
    b.font("H1", kr::ui::kPGothic, 10).align("H1", "right");
    b.text("A4", "徴収期間").font("A4:H6", kr::ui::kPGothic, 10);
    b.merge("A5:E5").align("A5:E5", "left", "center");
    b.text("A6", "支部名");

    const char *headings[] = {"地　区", "会員番号", "氏　名", "未入金額", "未入期間", "備　考", "", "ﾁｪｯｸ"};
    for (int c = 0; c < 8; ++c)
        b.text(QString(QChar('A' + c)) + "8", QString::fromUtf8(headings[c]));
    b.merge("F8:G8");
    b.font("A8:H8", kr::ui::kPGothic, 10, true).align("A8:H8", "center", "center").border("A8:H8", AllEdges);
    b.rowHeight(8, 18);

    b.rowHeights(9, 57, 13.5);
    b.font("A9:H57", kr::ui::kPGothic, 9);
    b.align("A9:A57", "left", "center").align("B9:B57", "right", "center").align("C9:C57", "left", "center");
    b.align("D9:D57", "right", "center").align("E9:E57", "center", "center");
    b.numberFormat("A9:H57", "@").numberFormat("H1", "@");
    b.printArea("A1:H57");
}

} // namespace

KR_REPORT_TEMPLATE(kaihi_tainou, "会費滞納一覧")
{
    arrearsSheet(b, "会費滞納一覧表");
}

KR_REPORT_TEMPLATE(renmei_kaihi_tainou, "連盟会費滞納一覧")
{
    arrearsSheet(b, "連盟会費滞納一覧表");
}
