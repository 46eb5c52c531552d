// The branch list screen's two reports. "支部別会員人数": the counts, 50 rows a
// page in C6:F55 (name in C, count in F), page number in I1 and the date in
// I2. "支部別会員一覧": the roster, 33 members a page in A8:H40, page number in
// H1, date in H2, the chosen branch in B5 and district in D5.

#include "registry.h"

#include "shared/ui/fonts.h"

namespace {

kr::report::TemplateBuilder::Page a4Page(bool landscape)
{
    kr::report::TemplateBuilder::Page page;
    page.left = 1.5;
    page.right = 1.2;
    page.top = 1.2;
    page.bottom = 1.2;
    page.landscape = landscape;
    page.centerHorizontally = true;
    page.fitToWidth = 1;
    page.fitToHeight = 1;
    return page;
}

} // namespace

KR_REPORT_TEMPLATE(sibubetu_ninzu, "支部別会員人数")
{
    using kr::xlsx::AllEdges;
    b.page(a4Page(false));
    b.columnWidth("A", 3).columnWidth("B", 3).columnWidth("C", 12).columnWidth("D", 12).columnWidth("E", 6);
    b.columnWidth("F", 12).columnWidth("G", 3).columnWidth("H", 6).columnWidth("I", 12);

    b.text("C1", "支部別会員人数").font("C1", kr::ui::kMincho, 16, true).merge("C1:F2").align("C1:F2", "center", "center");
    b.font("I1:I2", kr::ui::kPGothic, 10).align("I1:I2", "right");

    b.text("C5", "支部・地区").text("F5", "人数");
    b.merge("C5:E5");
    b.font("C5:F5", kr::ui::kPGothic, 10, true).align("C5:F5", "center", "center").border("C5:F5", AllEdges);

    b.rowHeights(6, 55, 14);
    b.font("C6:F55", kr::ui::kPGothic, 10).border("C6:F55", AllEdges);
    for (int r = 6; r <= 55; ++r)
        b.merge(QStringLiteral("C%1:E%1").arg(r));
    b.align("C6:E55", "left", "center").align("F6:F55", "right", "center");
    b.numberFormat("C6:F55", "@").numberFormat("I1:I2", "@");
    b.printArea("A1:I55");
}

KR_REPORT_TEMPLATE(sibubetu_meibo, "支部別会員一覧")
{
    using kr::xlsx::AllEdges;
    b.page(a4Page(true));
    b.columnWidth("A", 12).columnWidth("B", 11).columnWidth("C", 9).columnWidth("D", 18).columnWidth("E", 9);
    b.columnWidth("F", 44).columnWidth("G", 14).columnWidth("H", 14);

    b.text("A1", "支部別会員一覧表").font("A1", kr::ui::kMincho, 16, true).merge("A1:D2").align("A1:D2", "left", "center");
    b.font("H1:H2", kr::ui::kPGothic, 10).align("H1:H2", "right");

    b.text("A5", "支部").text("C5", "地区");
    b.font("A5:E5", kr::ui::kPGothic, 10).align("A5:A5", "right").align("C5:C5", "right");

    const char *headings[] = {"支部・地区", "管理番号", "会員番号", "名　　前", "個人･法人", "事務所住所", "Tel", "Fax"};
    for (int c = 0; c < 8; ++c)
        b.text(QString(QChar('A' + c)) + "7", QString::fromUtf8(headings[c]));
    b.font("A7:H7", kr::ui::kPGothic, 9, true).align("A7:H7", "center", "center").border("A7:H7", AllEdges);

    b.rowHeights(8, 40, 13.5);
    b.font("A8:H40", kr::ui::kPGothic, 9).border("A8:H40", AllEdges);
    b.align("A8:B40", "left", "center").align("C8:C40", "right", "center").align("D8:H40", "left", "center");
    b.align("E8:E40", "center", "center");
    b.numberFormat("A8:H44", "@").numberFormat("H1:H2", "@").numberFormat("B5:D5", "@");
    b.printArea("A1:H40");
}
