// The yearly totals (納入状況): fourteen blocks of three rows a page in rows
// 9 to 50 (values in the third row of a block, the exempt-member mark in the
// first), amounts in thousands of yen. The program writes A1 (date), A3
// (title with the fiscal year), the footnotes C52, C54, C56 and A9:H50.

#include "registry.h"

#include "shared/ui/fonts.h"

KR_REPORT_TEMPLATE(syukei, "納入状況")
{
    using kr::xlsx::AllEdges;
    using kr::xlsx::EdgeBottom;
    using kr::xlsx::EdgeLeft;
    using kr::xlsx::EdgeRight;
    using kr::xlsx::EdgeTop;
    kr::report::TemplateBuilder::Page page;
    page.left = 1.5;
    page.right = 1.5;
    page.top = 1.5;
    page.bottom = 1.2;
    page.centerHorizontally = true;
    page.fitToWidth = 1;
    page.fitToHeight = 1;
    b.page(page);
    b.columnWidth("A", 14).columnWidth("B", 9).columnWidth("C:E", 13).columnWidth("F", 9).columnWidth("G:H", 13);

    b.font("A1:H1", kr::ui::kPGothic, 10).merge("A1:H1").align("A1:H1", "right", "center");
    b.font("A3:H3", kr::ui::kMincho, 16, true).merge("A3:H3").align("A3:H3", "center", "center");
    b.rowHeight(3, 24);
    b.text("H5", "（単位：千円）").font("H5", kr::ui::kPGothic, 9).align("H5", "right", "center");

    const char *top[] = {"支部名", "会員数", "納入決済額", "収入済額", "未収入額", "収納率", "過年度会費", "未収合計"};
    const char *sub[] = {"", "△永年会員", "Ａ", "Ｂ", "Ａ－Ｂ", "（％）", "", "未収入額＋過年度"};
    for (int c = 0; c < 8; ++c) {
        const QString col(QChar('A' + c));
        b.text(col + "6", QString::fromUtf8(top[c])).text(col + "7", QString::fromUtf8(sub[c]));
    }
    b.font("A6:H8", kr::ui::kPGothic, 9, true).align("A6:H8", "center", "center");
    b.border("A6:H8", EdgeLeft | EdgeRight | EdgeTop | EdgeBottom | 16);

    b.rowHeights(9, 50, 11);
    b.font("A9:H50", kr::ui::kPGothic, 10).numberFormat("A9:H50", "@");
    b.align("A9:A50", "left", "center").align("B9:H50", "right", "center");
    b.border("A9:H50", EdgeLeft | EdgeRight | EdgeBottom | 16);
    // A line under each block of three rows.
    for (int r = 11; r <= 50; r += 3)
        b.border(QStringLiteral("A%1:H%1").arg(r), EdgeBottom);
    b.font("B9:B50", kr::ui::kPGothic, 9);

    b.font("A52:H56", kr::ui::kPGothic, 9);
    b.printArea("A1:H56");
}
