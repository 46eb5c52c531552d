// Templates of the non-member selection screen: the counts by class and
// division and the list of non-members. Envelopes and labels use the member
// outputs' templates 封筒大, 封筒小 and DM.

#include "registry.h"

#include "shared/ui/fonts.h"

using kr::report::TemplateBuilder;
using kr::ui::kMincho;
using kr::ui::kPGothic;

namespace {

void a4Page(TemplateBuilder &b)
{
    TemplateBuilder::Page p;
    p.left = p.right = 1.5;
    p.top = p.bottom = 1.5;
    p.centerHorizontally = true;
    p.fitToWidth = 1;
    p.fitToHeight = 1;
    b.page(p);
}

} // namespace

KR_REPORT_TEMPLATE(kaiingai_ninsuu, "会員外分類別人数")
{
    // The program writes I1 (page), I2 (date) and C6:G55: C the class, F the
    // division, G the count; 50 rows a page.
    a4Page(b);
    b.columnWidth("A:B", 3).columnWidth("C:E", 10).columnWidth("F", 20).columnWidth("G", 12);
    b.columnWidth("H", 3).columnWidth("I", 16);
    b.text("C1", QStringLiteral("会員外分類別人数表")).font("C1", kMincho, 16, true).merge("C1:F2");
    b.align("C1:F2", "left", "center");
    b.font("I1:I2", kPGothic, 10).align("I1:I2", "right").numberFormat("I1:I2", "@");
    b.text("C5", QStringLiteral("分　類")).text("F5", QStringLiteral("区　分")).text("G5", QStringLiteral("人　数"));
    // The class takes C to E of each row.
    for (int r = 5; r <= 55; ++r)
        b.merge(QStringLiteral("C%1:E%1").arg(r));
    b.font("C5:G5", kPGothic, 10, true).align("C5:G5", "center", "center");
    b.border("C5:G55", kr::xlsx::AllEdges, "thin");
    b.font("C6:G55", kPGothic, 10).rowHeights(6, 55, 14);
    b.align("G6:G55", "right", "center").numberFormat("C6:G55", "@");
    b.printArea("A1:I55");
}

KR_REPORT_TEMPLATE(kaiingai_joken_list, "会員外条件別一覧")
{
    // The program writes F1 (page), F2 (date), B5 (class), B6 (division, A6
    // its caption), D5 (name filter), D6 (address filter) and A9:F45: code,
    // name, postcode, address, telephone, fax; 37 rows a page.
    a4Page(b);
    b.columnWidth("A", 7).columnWidth("B", 22).columnWidth("C", 9).columnWidth("D", 42).columnWidth("E", 13);
    b.columnWidth("F", 13);
    b.text("A1", QStringLiteral("会員外条件別一覧表")).font("A1", kMincho, 16, true).merge("A1:D2");
    b.align("A1:D2", "left", "center");
    b.font("F1:F2", kPGothic, 10).align("F1:F2", "right").numberFormat("F1:F2", "@");
    b.text("A5", QStringLiteral("分類")).text("A6", QStringLiteral("区分"));
    b.text("C5", QStringLiteral("名称")).text("C6", QStringLiteral("住所"));
    b.font("A5:D6", kPGothic, 10).numberFormat("B5:D6", "@");
    const char *headings[] = {"コード", "名　　前", "〒", "住　　所", "Tel", "Fax"};
    for (int c = 0; c < 6; ++c)
        b.text(QString(QChar('A' + c)) + "8", QString::fromUtf8(headings[c]));
    b.font("A8:F8", kPGothic, 9, true).align("A8:F8", "center", "center");
    b.border("A8:F45", kr::xlsx::AllEdges, "thin");
    b.font("A9:F45", kPGothic, 9).rowHeights(9, 45, 15);
    b.align("A9:A45", "right", "center").numberFormat("A9:F45", "@");
    b.printArea("A1:F45");
}
