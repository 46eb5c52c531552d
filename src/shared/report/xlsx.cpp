// An open workbook: loading its package and the worksheet a report fills,
// finding and making rows and cells, reading cells back, its drawing, and
// writing the whole out again. The setters are in xlsx_setters.cpp, the
// style table in xlsx_styles.cpp, the gathering of pages in xlsx_gather.cpp.

#include "xlsx_internal.h"

#include <QRegularExpression>

#include <algorithm>

namespace kr::xlsx {

using namespace detail;

// All state lives in Impl; open and fromBytes fill its package and then call load before anyone
// can use it.
Workbook::Workbook() : d(std::make_unique<Impl>()) {}
Workbook::~Workbook() = default;

std::unique_ptr<Workbook> Workbook::open(const QString &path, const QString &sheetName)
{
    std::unique_ptr<Workbook> wb(new Workbook);
    wb->d->pkg = Package::fromFile(path);
    wb->load(sheetName);
    return wb;
}

std::unique_ptr<Workbook> Workbook::fromBytes(const QByteArray &bytes, const QString &sheetName)
{
    std::unique_ptr<Workbook> wb(new Workbook);
    wb->d->pkg = Package::fromBytes(bytes);
    wb->load(sheetName);
    return wb;
}

// Walks the package in order: content types, the workbook part, the sheet found by name, styles,
// then rows and cells, then the drawing, and last the dropping of cached results. Throws Error
// with a user-facing message when the package has no content types, no workbook part or no such
// sheet.
void Workbook::load(const QString &sheetName)
{
    Impl &w = *d;
    if (!w.pkg.has(QStringLiteral("[Content_Types].xml")))
        throw Error(QStringLiteral("ブックの形式が正しくありません（.xlsx ではありません）。"));
    parseInto(w.contentTypes, w.pkg.part(QStringLiteral("[Content_Types].xml")), QStringLiteral("[Content_Types].xml"));

    w.workbookPart = QStringLiteral("xl/workbook.xml");
    // The package relation of type officeDocument names the workbook part; without one,
    // xl/workbook.xml is assumed.
    for (const Rel &r : readRels(w.pkg.part(QStringLiteral("_rels/.rels"))))
        if (r.type.endsWith(QLatin1String("/officeDocument")))
            w.workbookPart = resolve(QString(), r.target);
    if (!w.pkg.has(w.workbookPart))
        throw Error(QStringLiteral("ブックの形式が正しくありません（.xlsx ではありません）。"));
    parseInto(w.workbook, w.pkg.part(w.workbookPart), w.workbookPart);
    w.workbookRels = readRels(w.pkg.part(relsPath(w.workbookPart)));

    // The worksheet by its name (names of sheets ignore letter case).
    QString rid;
    for (pugi::xml_node s : w.workbook.document_element().child("sheets").children("sheet")) {
        // Compared ignoring case, but the sheet's own spelling is kept for sheetName().
        if (qs(s.attribute("name").value()).compare(sheetName, Qt::CaseInsensitive) == 0) {
            rid = qs(relIdAttr(s).value());
            w.sheetName = qs(s.attribute("name").value());
            break;
        }
    }
    for (const Rel &r : w.workbookRels) {
        // rid stays empty when no sheet matched, so sheetPart stays empty and the check below
        // throws.
        if (r.id == rid && !rid.isEmpty())
            w.sheetPart = resolve(w.workbookPart, r.target);
        if (r.type.endsWith(QLatin1String("/styles")))
            w.stylesPart = resolve(w.workbookPart, r.target);
    }
    if (w.sheetPart.isEmpty() || !w.pkg.has(w.sheetPart))
        throw Error(QStringLiteral("ブックにシート「%1」がありません。").arg(sheetName));
    parseInto(w.sheet, w.pkg.part(w.sheetPart), w.sheetPart);
    w.sheetRels = readRels(w.pkg.part(relsPath(w.sheetPart)));

    // A workbook with no styles part gets a minimal one: one font, the two fills the format
    // requires first, one border and one cell format. A relation and a content-type override are
    // added so that it is written out and found again.
    if (w.stylesPart.isEmpty()) {
        w.stylesPart = QStringLiteral("xl/styles.xml");
        w.pkg.setPart(w.stylesPart, R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                                    R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
                                    R"(<fonts count="1"><font><sz val="11"/><name val="ＭＳ Ｐゴシック"/><charset val="128"/></font></fonts>)"
                                    R"(<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>)"
                                    R"(<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>)"
                                    R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)"
                                    R"(<cellXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/></cellXfs>)"
                                    R"(</styleSheet>)");
        w.workbookRels.append({QStringLiteral("rIdKrStyles"),
                               QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles"),
                               QStringLiteral("styles.xml"), false});
        w.addOverride(w.stylesPart, "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml");
    }
    w.styles = std::make_unique<Styles>(w.pkg.part(w.stylesPart));

    // Rows and cells: give every element its reference so that lookups by
    // reference work; the optional span hints would go stale.
    pugi::xml_node root = w.sheet.document_element();
    w.sheetData = sheetChild("sheetData");
    int rowNo = 0;
    for (pugi::xml_node r : w.sheetData.children("row")) {
        // A row without r is numbered one past the row before it; for rows r="3" then an
        // unnumbered one, the second becomes 4 and gets r="4" written.
        rowNo = r.attribute("r") ? r.attribute("r").as_int() : rowNo + 1;
        if (!r.attribute("r"))
            r.append_attribute("r") = rowNo;
        // Spans would be wrong as soon as cells are added, so they are removed.
        r.remove_attribute("spans");
        w.rows[rowNo] = r;
        int colNo = 0;
        for (pugi::xml_node c : r.children("c")) {
            if (c.attribute("r")) {
                // Likewise a cell without r follows the one before it: after B4, an unnumbered
                // cell becomes C4, its r prepended.
                colNo = columnOf(c.attribute("r").value());
            } else {
                ++colNo;
                c.prepend_attribute("r") = u8(cellName(rowNo, colNo)).c_str();
            }
        }
    }
    // The drawing of the sheet, if any.
    if (pugi::xml_node dr = childLocal(root, "drawing")) {
        QString id = qs(relIdAttr(dr).value());
        for (const Rel &r : w.sheetRels)
            if (r.id == id && !r.external)
                w.drawingPart = resolve(w.sheetPart, r.target);
        // A drawing element whose part is missing is treated as no drawing at all.
        if (!w.drawingPart.isEmpty() && w.pkg.has(w.drawingPart))
            parseInto(w.drawing, w.pkg.part(w.drawingPart), w.drawingPart);
        else
            w.drawingPart.clear();
    }

    dropCachedResults();
}

// Formula cells lose their cached value and type, so no reader shows a result from before the
// fill. The calculation chain goes, and fullCalcOnLoad=1 asks the reader to recalculate on
// opening.
void Workbook::dropCachedResults()
{
    Impl &w = *d;
    for (auto &[no, r] : w.rows) {
        for (pugi::xml_node c : r.children("c")) {
            if (!c.child("f"))
                continue;
            c.remove_child("v");
            c.remove_attribute("t");
        }
    }
    // The calculation chain lists the formula cells; a filled cell may no
    // longer hold one, so the chain is dropped and rebuilt by the reader.
    for (int i = 0; i < w.workbookRels.size(); ++i) {
        if (w.workbookRels[i].type.endsWith(QLatin1String("/calcChain"))) {
            QString part = resolve(w.workbookPart, w.workbookRels[i].target);
            w.pkg.removePart(part);
            w.removeOverride(part);
            // i is stepped back so the relation that moves into this slot is checked too.
            w.workbookRels.removeAt(i--);
        }
    }
    pugi::xml_node calc = orderedChild(w.workbook.document_element(), "calcPr", workbookOrderOf);
    // Removed first so that the attribute is never doubled when calcPr already had one.
    calc.remove_attribute("fullCalcOnLoad");
    calc.append_attribute("fullCalcOnLoad") = 1;
}

QString Workbook::sheetName() const { return d->sheetName; }
Styles &Workbook::styles() { return *d->styles; }

pugi::xml_node Workbook::sheetRoot() const { return d->sheet.document_element(); }
pugi::xml_node Workbook::workbookRoot() const { return d->workbook.document_element(); }

pugi::xml_node Workbook::sheetChild(const char *name)
{
    return orderedChild(d->sheet.document_element(), name, sheetOrderOf);
}

// rows maps row numbers to elements in order. A new row goes before the first higher-numbered one,
// so document order keeps matching the numbers: with rows 2 and 5, row 3 goes before 5.
pugi::xml_node Workbook::rowNode(int row, bool create)
{
    auto it = d->rows.find(row);
    if (it != d->rows.end())
        return it->second;
    if (!create)
        return {};
    auto next = d->rows.upper_bound(row);
    pugi::xml_node r = next == d->rows.end() ? d->sheetData.append_child("row")
                                             : d->sheetData.insert_child_before("row", next->second);
    r.append_attribute("r") = row;
    d->rows[row] = r;
    return r;
}

pugi::xml_node Workbook::cellNode(int row, int col, bool create)
{
    pugi::xml_node r = rowNode(row, create);
    if (!r)
        return {};
    pugi::xml_node before;
    // Cells are in column order, so the scan stops at the first cell past col, which is where a
    // new one belongs.
    for (pugi::xml_node c : r.children("c")) {
        int cc = columnOf(c.attribute("r").value());
        if (cc == col)
            return c;
        if (cc > col) {
            before = c;
            break;
        }
    }
    if (!create)
        return {};
    pugi::xml_node c = before ? r.insert_child_before("c", before) : r.append_child("c");
    c.append_attribute("r") = u8(cellName(row, col)).c_str();
    // A new cell takes the format of its row, else of its column.
    int style = 0;
    // A row with customFormat gives its style. Otherwise every col range holding the column is
    // checked, and the last match wins. Style 0 writes no s.
    if (r.attribute("customFormat").as_bool())
        style = r.attribute("s").as_int();
    else
        for (pugi::xml_node k : childLocal(sheetRoot(), "cols").children("col"))
            if (col >= k.attribute("min").as_int() && col <= k.attribute("max").as_int())
                style = k.attribute("style").as_int();
    if (style)
        c.append_attribute("s") = style;
    return c;
}

int Workbook::cellStyle(pugi::xml_node c) const { return c.attribute("s").as_int(); }

// xf 0 is the default format, so the attribute is removed instead of written. A new s goes
// straight after r, keeping r first.
void Workbook::setCellStyle(pugi::xml_node c, int xf)
{
    pugi::xml_attribute s = c.attribute("s");
    if (xf == 0) {
        c.remove_attribute(s);
        return;
    }
    if (!s) {
        pugi::xml_attribute r = c.attribute("r");
        s = r ? c.insert_attribute_after("s", r) : c.prepend_attribute("s");
    }
    s = xf;
}

// nullopt when the row does not exist or has no explicit height.
std::optional<double> Workbook::rowHeight(int row) const
{
    auto it = d->rows.find(row);
    if (it == d->rows.end() || !it->second.attribute("ht"))
        return std::nullopt;
    return it->second.attribute("ht").as_double();
}

QStringList Workbook::shapeNames() const
{
    QStringList names;
    forEachShape(d->drawing.document_element(), [&](pugi::xml_node props) {
        names.append(qs(props.attribute("name").value()));
        return true;
    });
    return names;
}

// nullopt when no shape has the name. The first match, ignoring case, decides, and a shape is
// visible unless hidden is true.
std::optional<bool> Workbook::shapeVisible(const QString &name) const
{
    std::optional<bool> out;
    forEachShape(d->drawing.document_element(), [&](pugi::xml_node props) {
        if (qs(props.attribute("name").value()).compare(name, Qt::CaseInsensitive) != 0)
            return true;
        out = !props.attribute("hidden").as_bool();
        return false;
    });
    return out;
}

// The shared strings are read once, on first use, and cached in d->shared. A part that fails to
// parse stops the reading, leaving what was read so far. An index out of range gives an empty
// string.
QString Workbook::sharedString(int index) const
{
    if (!d->shared) {
        d->shared = QStringList();
        for (const Rel &r : d->workbookRels) {
            if (!r.type.endsWith(QLatin1String("/sharedStrings")))
                continue;
            pugi::xml_document doc;
            QByteArray bytes = d->pkg.part(resolve(d->workbookPart, r.target));
            if (!doc.load_buffer(bytes.constData(), size_t(bytes.size()), kParse, pugi::encoding_utf8))
                break;
            for (pugi::xml_node si : doc.document_element().children("si"))
                d->shared->append(richText(si));
        }
    }
    return index >= 0 && index < d->shared->size() ? d->shared->at(index) : QString();
}

// Inline and shared strings are read as text. t="str" is a formula's string result. Any other
// value that parses as a double also fills number. A missing cell in a row with customFormat
// reports the row's format. describe adds the format details for xf.
CellInfo Workbook::cell(int row, int col) const
{
    CellInfo info;
    pugi::xml_node c = const_cast<Workbook *>(this)->cellNode(row, col, false);
    int xf = 0;
    if (c) {
        info.exists = true;
        xf = cellStyle(c);
        QByteArray t = c.attribute("t").value();
        info.formula = qs(c.child("f").text().get());
        if (t == "inlineStr") {
            info.isString = true;
            info.text = richText(c.child("is"));
        } else if (t == "s") {
            info.isString = true;
            info.text = sharedString(c.child("v").text().as_int());
        } else {
            info.text = qs(c.child("v").text().get());
            info.isString = t == "str";
            if (!info.isString && c.child("v")) {
                bool ok = false;
                double v = info.text.toDouble(&ok);
                if (ok)
                    info.number = v;
            }
        }
    } else if (pugi::xml_node r = const_cast<Workbook *>(this)->rowNode(row, false);
               r && r.attribute("customFormat").as_bool()) {
        xf = r.attribute("s").as_int();
    }
    d->styles->describe(xf, info);
    return info;
}

CellInfo Workbook::cell(const QString &address) const
{
    Range r = Range::parse(address);
    return cell(r.top, r.left);
}

QList<Range> Workbook::merges() const
{
    QList<Range> out;
    for (pugi::xml_node m : childLocal(sheetRoot(), "mergeCells").children("mergeCell")) {
        try {
            // A mergeCell whose ref does not parse is skipped instead of failing the whole list.
            out.append(Range::parse(qs(m.attribute("ref").value())));
        } catch (const Error &) {
        }
    }
    return out;
}

// Unless create is set, returns the existing drawing's root, or a null node when there is none. A
// new drawing takes the first free number: with drawing1.xml present it becomes drawing2.xml. It
// is linked through a sheet relation, a drawing element and a content-type override.
pugi::xml_node Workbook::drawingRoot(bool create)
{
    if (!d->drawingPart.isEmpty() || !create)
        return d->drawing.document_element();
    int n = 1;
    while (d->pkg.has(QStringLiteral("xl/drawings/drawing%1.xml").arg(n)))
        ++n;
    d->drawingPart = QStringLiteral("xl/drawings/drawing%1.xml").arg(n);
    parseInto(d->drawing,
              R"(<xdr:wsDr xmlns:xdr="http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing" )"
              R"(xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"/>)",
              d->drawingPart);
    QString id = QStringLiteral("rIdKrDrawing");
    d->sheetRels.append({id, qs(kRelDrawing), QStringLiteral("../drawings/drawing%1.xml").arg(n), false});
    pugi::xml_node dr = sheetChild("drawing");
    // The r:id attribute below needs the relationships namespace declared on the sheet root.
    if (!sheetRoot().attribute("xmlns:r"))
        sheetRoot().append_attribute("xmlns:r") = kRelNs;
    dr.append_attribute("r:id") = u8(id).c_str();
    d->addOverride(d->drawingPart, kCtDrawing);
    return d->drawing.document_element();
}

void Workbook::addPart(const QString &name, const QByteArray &data, const QString &contentType)
{
    d->pkg.setPart(name, data);
    d->addOverride(name, u8(contentType).c_str());
}

// Rows are visited in number order, so the first row with a cell is top and the last is bottom.
// Cells only at B2 and D5 give B2:D5; a sheet with no cells gives A1.
void Workbook::updateDimension() const
{
    // The used range hint follows the cells.
    if (pugi::xml_node dim = childLocal(sheetRoot(), "dimension")) {
        int top = 0, bottom = 0, left = 0, right = 0;
        for (const auto &[no, r] : d->rows) {
            for (pugi::xml_node c : r.children("c")) {
                int col = columnOf(c.attribute("r").value());
                if (!top)
                    top = no;
                bottom = no;
                left = left ? std::min(left, col) : col;
                right = std::max(right, col);
            }
        }
        dim.remove_attribute("ref");
        dim.append_attribute("ref") = top ? u8(Range{top, left, bottom, right}.toString()).c_str() : "A1";
    }
}

// Writes every parsed part back into pkg. The sheet's relations are written only when there are
// any, and the drawing only when one exists.
void Workbook::syncParts(Package &pkg) const
{
    updateDimension();
    pkg.setPart(QStringLiteral("[Content_Types].xml"), withDeclaration(serialize(d->contentTypes)));
    pkg.setPart(d->workbookPart, withDeclaration(serialize(d->workbook)));
    pkg.setPart(relsPath(d->workbookPart), writeRels(d->workbookRels));
    pkg.setPart(d->sheetPart, withDeclaration(serialize(d->sheet)));
    if (!d->sheetRels.isEmpty())
        pkg.setPart(relsPath(d->sheetPart), writeRels(d->sheetRels));
    pkg.setPart(d->stylesPart, d->styles->toXml());
    if (!d->drawingPart.isEmpty())
        pkg.setPart(d->drawingPart, withDeclaration(serialize(d->drawing)));
}

void Workbook::save(const QString &path) const
{
    // Works on a copy of the package, so saving leaves this workbook open for more changes.
    Package pkg = d->pkg;
    syncParts(pkg);
    pkg.save(path);
}

QByteArray Workbook::toBytes() const
{
    Package pkg = d->pkg;
    syncParts(pkg);
    return pkg.toBytes();
}

// Holds only the serialized sheet and drawing, with the dimension brought up to date first.
PageSnapshot Workbook::snapshot() const
{
    updateDimension();
    PageSnapshot s;
    s.sheet = withDeclaration(serialize(d->sheet));
    if (!d->drawingPart.isEmpty())
        s.drawing = withDeclaration(serialize(d->drawing));
    return s;
}

} // namespace kr::xlsx
