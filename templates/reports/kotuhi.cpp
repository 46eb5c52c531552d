// The travel-cost sheet (領収証) of a meeting's attendees: A4 portrait. The
// program writes D2 (meeting), D4 (first day in its era), G4 (start time),
// G9 (the heading of the fee column), 16 lines on rows 10 to 25 (A No., B
// name, D travel cost, F daily allowance, G fees or 懇談会, H total) and the
// page sums in row 26. I is left for the receipt seal.

#include "registry.h"

#include "shared/ui/fonts.h"

KR_REPORT_TEMPLATE(kotuhi, "交通費")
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
    b.columnWidth("A", 5).columnWidth("B", 16).columnWidth("C", 2).columnWidth("D", 10).columnWidth("E", 2);
    b.columnWidth("F", 10).columnWidth("G", 14).columnWidth("H", 11).columnWidth("I", 10);

    b.text("A1", "領　収　証").font("A1", kr::ui::kMincho, 18, true).merge("A1:I1").align("A1:I1", "center", "center");
    b.rowHeight(1, 30);
    b.font("A2:I8", kr::ui::kPGothic, 11);
    b.text("B2", "会議名").align("B2", "right", "center");
    b.merge("D2:I2").align("D2:I2", "left", "center");
    b.text("B4", "開催日").align("B4", "right", "center");
    b.merge("D4:E4").align("D4:E4", "left", "center").numberFormat("D4", "@");
    b.text("F4", "時間").align("F4", "right", "center");
    b.align("G4", "left", "center").numberFormat("G4", "@");

    const struct {
        const char *cell, *text;
    } headings[] = {{"A9", "No."}, {"B9", "氏名"}, {"D9", "交通費"}, {"F9", "日当"}, {"H9", "合計"}, {"I9", "受領印"}};
    for (const auto &h : headings)
        b.text(h.cell, h.text);
    b.font("A9:I9", kr::ui::kPGothic, 10, true).align("A9:I9", "center", "center");
    b.rowHeight(9, 18);

    b.rowHeights(10, 25, 26);
    b.font("A10:I26", kr::ui::kPGothic, 10);
    b.align("A10:A25", "center", "center").align("B10:B25", "left", "center");
    b.align("D10:H26", "right", "center").numberFormat("D10:H26", "#,##0");
    b.text("A26", "計").font("A26", kr::ui::kPGothic, 10, true).align("A26:B26", "center", "center");
    b.rowHeight(26, 22);
    b.border("A9:I26", AllEdges);
    b.printArea("A1:I26");
}
