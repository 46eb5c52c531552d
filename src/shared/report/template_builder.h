#pragma once
// Building report templates in code, so that a template's design is a source
// file and every change to it shows in a diff. The generator in templates/
// and the tests make their workbooks with it.
//
//   TemplateBuilder b;                       // Sheet1, A4 portrait, ＭＳ Ｐゴシック 11 pt
//   b.columnWidth("A:C", 12);
//   b.text("A1", "会員名簿").font("A1", kr::ui::kMincho, 16, true).align("A1:F1", "center").merge("A1:F1");
//   b.numberFormat("F2", kr::report::kEraDateFormat);
//   b.border("A3:F20", kr::xlsx::AllEdges);
//   b.printArea("A1:F40");
//   b.shape("済印", "ellipse", "E2:F3", "済", /*hidden*/ true);
//   b.save(path);

#include "xlsx.h"

#include <map>

namespace kr::report {

// The era date of the Japanese calendar: 令和6年4月1日.
inline const QString kEraDateFormat = QStringLiteral("[$-411]ggge\"年\"m\"月\"d\"日\"");

class TemplateBuilder {
public:
    TemplateBuilder();
    xlsx::Workbook &workbook() { return *wb_; }

    // Column widths in characters of the default font; "B" or "B:D".
    TemplateBuilder &columnWidth(const QString &columns, double chars);
    TemplateBuilder &rowHeight(int row, double points);
    TemplateBuilder &rowHeights(int first, int last, double points);

    TemplateBuilder &text(const QString &address, const QString &text);
    TemplateBuilder &number(const QString &address, double value);
    TemplateBuilder &formula(const QString &address, const QString &formula);
    TemplateBuilder &font(const QString &address, const QString &family, double points, bool bold = false);
    // horizontal: "", "left", "center", "right", "distributed"...; vertical: "", "top", "center", "bottom".
    TemplateBuilder &align(const QString &address, const QString &horizontal, const QString &vertical = QString());
    TemplateBuilder &wrap(const QString &address);
    TemplateBuilder &numberFormat(const QString &address, const QString &code);
    TemplateBuilder &border(const QString &address, int edges, const QString &style = QStringLiteral("thin"));
    TemplateBuilder &merge(const QString &address);

    // Page: paper by its printer code (9 = A4, 13 = B5, 11 = A5, 43 = はがき),
    // margins in centimetres.
    struct Page {
        int paper = 9;
        bool landscape = false;
        double left = 1.8, right = 1.8, top = 1.9, bottom = 1.9, header = 0.8, footer = 0.8;
        bool centerHorizontally = false;
        int fitToWidth = 0;    // pages across; 0: print at 100 %
        int fitToHeight = 0;
    };
    TemplateBuilder &page(const Page &page);
    TemplateBuilder &printArea(const QString &range);
    // Rows printed again at the top of every page (first to last).
    TemplateBuilder &printTitleRows(int first, int last);
    TemplateBuilder &rowBreakAfter(int row);
    TemplateBuilder &footer(const QString &text);   // the spreadsheet's header/footer codes (&P, &N)

    // A named drawing object over the range: kind "rect", "ellipse",
    // "roundRect" or "textbox" (no line); text centred in it.
    TemplateBuilder &shape(const QString &name, const QString &kind, const QString &range, const QString &text,
                           bool hidden = false, double textPoints = 11);

    void save(const QString &path) const;
    QByteArray toBytes() const;

private:
    std::unique_ptr<xlsx::Workbook> wb_;
    std::map<int, std::pair<int, double>> columns_;   // first column -> (last column, width)
    int nextShapeId_ = 2;
    void setDefinedName(const QString &name, const QString &ref);
    template <typename F> TemplateBuilder &eachCell(const QString &address, F &&f);
    void writeColumns();
};

} // namespace kr::report
