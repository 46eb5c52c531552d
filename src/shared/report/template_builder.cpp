/*
 * Builds a report template workbook in memory, starting from a minimal one-sheet package, through
 * chained calls that each return the builder. Cell values, borders and merges go straight to the
 * held workbook, while style changes go cell by cell, turning each cell's current style index into
 * a new one. Column widths are the one state kept on the side: columns_ holds spans keyed by first
 * column, and every width call rewrites the sheet's cols element from it. Page setup, print area
 * and titles, row breaks, footer and shapes edit the sheet, workbook and drawing XML directly, and
 * save or toBytes write the result out.
 */
#include "template_builder.h"

#include <QRegularExpression>

#include <pugixml.hpp>

namespace kr::report {

namespace {

// QString::toStdString yields UTF-8, the encoding the pugixml char strings below carry, so
// Japanese names and texts pass through unchanged.
std::string u8(const QString &s) { return s.toStdString(); }

QByteArray blankWorkbook()
{
    // The smallest workbook that office suites open: one sheet "Sheet1", the
    // default font of Japanese offices and the two fills every file carries.
    xlsx::Package pkg;
    // Each part is given as complete XML text; the content types list the three parts by path and
    // cover the rels, xml and png extensions by default.
    pkg.setPart(QStringLiteral("[Content_Types].xml"),
                R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
                R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
                R"(<Default Extension="xml" ContentType="application/xml"/>)"
                R"(<Default Extension="png" ContentType="image/png"/>)"
                R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
                R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
                R"(<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)"
                R"(</Types>)");
    pkg.setPart(QStringLiteral("_rels/.rels"),
                R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
                R"(</Relationships>)");
    // The sheet's r:id rId1 must match the worksheet relationship in workbook.xml.rels below;
    // styles.xml is tied to the workbook only through rId2 there.
    pkg.setPart(QStringLiteral("xl/workbook.xml"),
                R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
                R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
                R"(<bookViews><workbookView/></bookViews>)"
                R"(<sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>)");
    pkg.setPart(QStringLiteral("xl/_rels/workbook.xml.rels"),
                R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
                R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
                R"(</Relationships>)");
    // Index 0 of cellXfs is the style of every cell without its own, and it points at entry 0 of
    // fonts, fills and borders.
    pkg.setPart(QStringLiteral("xl/styles.xml"),
                R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
                R"(<fonts count="1"><font><sz val="11"/><name val="ＭＳ Ｐゴシック"/><family val="3"/><charset val="128"/></font></fonts>)"
                R"(<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>)"
                R"(<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>)"
                R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)"
                R"(<cellXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/></cellXfs>)"
                R"(<cellStyles count="1"><cellStyle name="標準" xfId="0" builtinId="0"/></cellStyles>)"
                R"(</styleSheet>)");
    // The sheet starts with empty sheetData and already holds pageMargins and pageSetup, in schema
    // order after sheetData, for page() to rewrite.
    pkg.setPart(QStringLiteral("xl/worksheets/sheet1.xml"),
                R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
                R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
                R"(<dimension ref="A1"/><sheetViews><sheetView tabSelected="1" workbookViewId="0"/></sheetViews>)"
                R"(<sheetFormatPr defaultRowHeight="13.5"/><sheetData/>)"
                R"(<pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/>)"
                R"(<pageSetup paperSize="9" orientation="portrait"/></worksheet>)");
    return pkg.toBytes();
}

// Removing first means a second call replaces the value instead of adding a duplicate attribute;
// the attribute ends up last in the element's list.
void setAttr(pugi::xml_node n, const char *name, const std::string &value)
{
    n.remove_attribute(name);
    n.append_attribute(name) = value.c_str();
}

// Up to ten significant digits with no trailing zeros: 15 gives "15" and 2 / 2.54 gives
// "0.7874015748".
std::string num(double v) { return u8(QString::number(v, 'g', 10)); }

// Drawing anchor point at the top-left corner of a cell (0-based).
void anchorPoint(pugi::xml_node p, int col0, int row0)
{
    // Offsets are zero, so the point lies exactly on the cell corner; a shape is placed by two
    // such points.
    p.append_child("xdr:col").text().set(col0);
    p.append_child("xdr:colOff").text().set(0);
    p.append_child("xdr:row").text().set(row0);
    p.append_child("xdr:rowOff").text().set(0);
}

} // namespace

// Every builder starts from a fresh blank package made by blankWorkbook.
TemplateBuilder::TemplateBuilder() : wb_(xlsx::Workbook::fromBytes(blankWorkbook())) {}

template <typename F> TemplateBuilder &TemplateBuilder::eachCell(const QString &address, F &&f)
{
    // Ranges are 1-based and inclusive; B2:C3 visits B2, C2, B3, C3, row by row. f receives the
    // cell's current style index and returns the one to store, so changes can be chained as align
    // does.
    xlsx::Range r = xlsx::Range::parse(address);
    for (int row = r.top; row <= r.bottom; ++row)
        for (int col = r.left; col <= r.right; ++col) {
            pugi::xml_node c = wb_->cellNode(row, col, true);
            wb_->setCellStyle(c, f(wb_->cellStyle(c)));
        }
    return *this;
}

TemplateBuilder &TemplateBuilder::columnWidth(const QString &columns, double chars)
{
    // A single column such as C becomes C:C, and row 1 is added to both ends so the letters can go
    // through the A1 range parser: C:E parses as C1:E1, left 3, right 5.
    QString span = columns.contains(QChar(':')) ? columns : columns + QChar(':') + columns;
    QStringList ends = span.split(QChar(':'));
    xlsx::Range r = xlsx::Range::parse(ends.value(0) + QStringLiteral("1:") + ends.value(1) + QStringLiteral("1"));
    // Columns keep one width each; a new span replaces what it covers.
    std::map<int, double> single;
    // Spans are expanded to one entry per column so an overlap is settled column by column: with
    // A:C at 10, setting B to 8 leaves A 10, B 8, C 10.
    for (const auto &[first, span] : columns_)
        for (int c = first; c <= span.first; ++c)
            single[c] = span.second;
    for (int c = r.left; c <= r.right; ++c)
        single[c] = chars;
    columns_.clear();
    // Adjacent columns of equal width are joined again into one span; the map visits columns in
    // ascending order, so only the last span can grow. A 10, B 10, C 8 becomes {1: (2, 10), 3: (3,
    // 8)}.
    for (const auto &[c, w] : single) {
        if (!columns_.empty()) {
            auto &last = std::prev(columns_.end())->second;
            if (last.first == c - 1 && last.second == w) {
                last.first = c;
                continue;
            }
        }
        columns_[c] = {c, w};
    }
    // The cols element is rebuilt after every call, so it mirrors columns_.
    writeColumns();
    return *this;
}

void TemplateBuilder::writeColumns()
{
    pugi::xml_node cols = wb_->sheetChild("cols");
    // Old col elements go first; columns_ already holds their spans, so keeping them would write
    // each span twice.
    while (pugi::xml_node c = cols.first_child())
        cols.remove_child(c);
    for (const auto &[first, span] : columns_) {
        pugi::xml_node c = cols.append_child("col");
        // min and max are the 1-based first and last column of the span; customWidth marks the
        // width as set by hand.
        c.append_attribute("min") = first;
        c.append_attribute("max") = span.first;
        c.append_attribute("width") = num(span.second).c_str();
        c.append_attribute("customWidth") = 1;
    }
}

TemplateBuilder &TemplateBuilder::rowHeight(int row, double points) { return rowHeights(row, row, points); }

TemplateBuilder &TemplateBuilder::rowHeights(int first, int last, double points)
{
    // Every row from first to last gets the height and customHeight 1; first greater than last
    // changes nothing.
    for (int row = first; row <= last; ++row) {
        pugi::xml_node r = wb_->rowNode(row, true);
        setAttr(r, "ht", num(points));
        setAttr(r, "customHeight", "1");
    }
    return *this;
}

TemplateBuilder &TemplateBuilder::text(const QString &address, const QString &text)
{
    // These three hand the whole parsed range to the workbook instead of going cell by cell
    // through eachCell.
    wb_->setText(xlsx::Range::parse(address), text);
    return *this;
}

TemplateBuilder &TemplateBuilder::number(const QString &address, double value)
{
    wb_->setNumber(xlsx::Range::parse(address), value);
    return *this;
}

TemplateBuilder &TemplateBuilder::formula(const QString &address, const QString &formula)
{
    wb_->setFormula(xlsx::Range::parse(address), formula);
    return *this;
}

TemplateBuilder &TemplateBuilder::font(const QString &address, const QString &family, double points, bool bold)
{
    // The lambda captures by reference, which holds because eachCell calls it before returning.
    return eachCell(address, [&](int xf) { return wb_->styles().withFont(xf, family, points, bold); });
}

TemplateBuilder &TemplateBuilder::align(const QString &address, const QString &horizontal, const QString &vertical)
{
    return eachCell(address, [&](int xf) {
        // Horizontal is applied first and its result is the base for vertical, so both land on one
        // style index per cell.
        return wb_->styles().withVAlign(wb_->styles().withHAlign(xf, horizontal), vertical);
    });
}

TemplateBuilder &TemplateBuilder::wrap(const QString &address)
{
    return eachCell(address, [&](int xf) { return wb_->styles().withWrap(xf, true); });
}

TemplateBuilder &TemplateBuilder::numberFormat(const QString &address, const QString &code)
{
    return eachCell(address, [&](int xf) { return wb_->styles().withNumberFormat(xf, code); });
}

TemplateBuilder &TemplateBuilder::border(const QString &address, int edges, const QString &style)
{
    wb_->setBorder(xlsx::Range::parse(address), edges, style);
    return *this;
}

TemplateBuilder &TemplateBuilder::merge(const QString &address)
{
    wb_->merge(xlsx::Range::parse(address));
    return *this;
}

TemplateBuilder &TemplateBuilder::page(const Page &p)
{
    // Margins come in centimetres and are stored in inches: a 2 cm margin is written as
    // 0.7874015748.
    constexpr double cmPerInch = 2.54;
    // A false flag leaves printOptions as it is rather than clearing it.
    if (p.centerHorizontally)
        setAttr(wb_->sheetChild("printOptions"), "horizontalCentered", "1");
    pugi::xml_node m = wb_->sheetChild("pageMargins");
    setAttr(m, "left", num(p.left / cmPerInch));
    setAttr(m, "right", num(p.right / cmPerInch));
    setAttr(m, "top", num(p.top / cmPerInch));
    setAttr(m, "bottom", num(p.bottom / cmPerInch));
    setAttr(m, "header", num(p.header / cmPerInch));
    setAttr(m, "footer", num(p.footer / cmPerInch));
    pugi::xml_node s = wb_->sheetChild("pageSetup");
    setAttr(s, "paperSize", std::to_string(p.paper));
    setAttr(s, "orientation", p.landscape ? "landscape" : "portrait");
    // Fit values are written only when at least one is non-zero, keeping a 0 in the other, e.g.
    // width 1 and height 0; fitToPage in sheetPr's pageSetUpPr turns them on, and an existing
    // pageSetUpPr is reused so repeated calls add no second one.
    if (p.fitToWidth || p.fitToHeight) {
        setAttr(s, "fitToWidth", std::to_string(p.fitToWidth));
        setAttr(s, "fitToHeight", std::to_string(p.fitToHeight));
        pugi::xml_node pr = wb_->sheetChild("sheetPr");
        pugi::xml_node fit = pr.child("pageSetUpPr");
        if (!fit)
            fit = pr.append_child("pageSetUpPr");
        setAttr(fit, "fitToPage", "1");
    }
    return *this;
}

TemplateBuilder &TemplateBuilder::printArea(const QString &range)
{
    xlsx::Range r = xlsx::Range::parse(range);
    // The area becomes the workbook name _xlnm.Print_Area with absolute references: A1:H40 on a
    // sheet named Sheet1 gives 'Sheet1'!$A$1:$H$40.
    setDefinedName(QStringLiteral("_xlnm.Print_Area"),
                   QStringLiteral("'%1'!$%2$%3:$%4$%5")
                       .arg(wb_->sheetName(), xlsx::columnName(r.left)).arg(r.top)
                       .arg(xlsx::columnName(r.right)).arg(r.bottom));
    return *this;
}

TemplateBuilder &TemplateBuilder::printTitleRows(int first, int last)
{
    // Rows repeated on every printed page: first 1 and last 3 give 'Sheet1'!$1:$3 for a sheet
    // named Sheet1.
    setDefinedName(QStringLiteral("_xlnm.Print_Titles"),
                   QStringLiteral("'%1'!$%2:$%3").arg(wb_->sheetName()).arg(first).arg(last));
    return *this;
}

void TemplateBuilder::setDefinedName(const QString &name, const QString &ref)
{
    pugi::xml_node wbRoot = wb_->workbookRoot();
    pugi::xml_node names = wbRoot.child("definedNames");
    // When the workbook has no definedNames yet, it is placed right after sheets, where the
    // workbook schema expects it.
    if (!names)
        names = wbRoot.insert_child_after("definedNames", wbRoot.child("sheets"));
    // A name already defined is removed first, so calling again replaces its reference;
    // localSheetId 0 ties the name to the first sheet.
    for (pugi::xml_node n : names.children("definedName"))
        if (QString::fromUtf8(n.attribute("name").value()) == name) {
            names.remove_child(n);
            break;
        }
    pugi::xml_node n = names.append_child("definedName");
    n.append_attribute("name") = u8(name).c_str();
    n.append_attribute("localSheetId") = 0;
    n.text().set(u8(ref).c_str());
}

TemplateBuilder &TemplateBuilder::rowBreakAfter(int row)
{
    pugi::xml_node breaks = wb_->sheetChild("rowBreaks");
    // Each call appends one manual break below the given row, spanning every column.
    pugi::xml_node b = breaks.append_child("brk");
    b.append_attribute("id") = row;
    b.append_attribute("max") = 16383;
    b.append_attribute("man") = 1;
    int n = 0;
    // count and manualBreakCount are recounted from all brk children after each append, so they
    // match however many calls came before.
    for (pugi::xml_node c : breaks.children("brk")) {
        (void)c;
        ++n;
    }
    setAttr(breaks, "count", std::to_string(n));
    setAttr(breaks, "manualBreakCount", std::to_string(n));
    return *this;
}

TemplateBuilder &TemplateBuilder::footer(const QString &text)
{
    pugi::xml_node hf = wb_->sheetChild("headerFooter");
    // One oddFooter is kept and later calls overwrite its text; the text goes in as it stands, so
    // footer codes in it are left to the spreadsheet.
    pugi::xml_node f = hf.child("oddFooter");
    if (!f)
        f = hf.append_child("oddFooter");
    f.text().set(u8(text).c_str());
    return *this;
}

TemplateBuilder &TemplateBuilder::shape(const QString &name, const QString &kind, const QString &range,
                                        const QString &text, bool hidden, double textPoints)
{
    xlsx::Range r = xlsx::Range::parse(range);
    pugi::xml_node root = wb_->drawingRoot(true);
    pugi::xml_node anchor = root.append_child("xdr:twoCellAnchor");
    anchor.append_attribute("editAs") = "oneCell";
    // B2:D4 gives from (col 1, row 1), the top-left of B2, and to (col 4, row 4), the top-left of
    // E5, which is the bottom-right corner of D4, so the shape covers the range exactly.
    anchorPoint(anchor.append_child("xdr:from"), r.left - 1, r.top - 1);
    anchorPoint(anchor.append_child("xdr:to"), r.right, r.bottom);
    pugi::xml_node sp = anchor.append_child("xdr:sp");
    sp.append_attribute("macro") = "";
    sp.append_attribute("textlink") = "";
    pugi::xml_node nv = sp.append_child("xdr:nvSpPr");
    pugi::xml_node c = nv.append_child("xdr:cNvPr");
    // Ids come from a counter in the builder, so each shape of one builder gets its own.
    c.append_attribute("id") = nextShapeId_++;
    c.append_attribute("name") = u8(name).c_str();
    if (hidden)
        c.append_attribute("hidden") = 1;
    pugi::xml_node cnv = nv.append_child("xdr:cNvSpPr");
    // Kind "textbox" draws a rectangle marked as a text box with no outline; any other kind is
    // used as the preset geometry name and gets a black outline 9525 EMU, 0.75 point, wide.
    const bool textbox = kind == QLatin1String("textbox");
    if (textbox)
        cnv.append_attribute("txBox") = 1;
    pugi::xml_node pr = sp.append_child("xdr:spPr");
    pugi::xml_node geom = pr.append_child("a:prstGeom");
    geom.append_attribute("prst") = textbox ? "rect" : u8(kind).c_str();
    geom.append_child("a:avLst");
    pr.append_child("a:noFill");
    pugi::xml_node ln = pr.append_child("a:ln");
    if (textbox) {
        ln.append_child("a:noFill");
    } else {
        ln.append_attribute("w") = 9525;
        ln.append_child("a:solidFill").append_child("a:srgbClr").append_attribute("val") = "000000";
    }
    pugi::xml_node body = sp.append_child("xdr:txBody");
    pugi::xml_node bp = body.append_child("a:bodyPr");
    bp.append_attribute("vertOverflow") = "clip";
    bp.append_attribute("anchor") = "ctr";
    body.append_child("a:lstStyle");
    // Each line becomes one centred paragraph; an empty line keeps its paragraph but gets no run.
    for (const QString &line : text.split(QChar('\n'))) {
        pugi::xml_node p = body.append_child("a:p");
        p.append_child("a:pPr").append_attribute("algn") = "ctr";
        if (line.isEmpty())
            continue;
        pugi::xml_node run = p.append_child("a:r");
        pugi::xml_node rpr = run.append_child("a:rPr");
        rpr.append_attribute("lang") = "ja-JP";
        // Run size is in hundredths of a point, truncated to an int: 10.5 gives 1050, 9 gives 900.
        rpr.append_attribute("sz") = int(textPoints * 100);
        rpr.append_child("a:solidFill").append_child("a:srgbClr").append_attribute("val") = "000000";
        rpr.append_child("a:latin").append_attribute("typeface") = "ＭＳ Ｐゴシック";
        rpr.append_child("a:ea").append_attribute("typeface") = "ＭＳ Ｐゴシック";
        run.append_child("a:t").text().set(u8(line).c_str());
    }
    // clientData closes the anchor, as the drawing format requires of every anchor.
    anchor.append_child("xdr:clientData");
    return *this;
}

// Both are const and write the workbook as it stands, so the builder can be changed and saved
// again.
void TemplateBuilder::save(const QString &path) const { wb_->save(path); }

QByteArray TemplateBuilder::toBytes() const { return wb_->toBytes(); }

} // namespace kr::report
