// The XML and package plumbing that the workbook's source files share:
// names with or without their prefix, serializing, the schema's order of
// children, relationships and part paths.

#include "xlsx_internal.h"

#include <cmath>
#include <cstring>

namespace kr::xlsx::detail {

namespace {

struct StringWriter : pugi::xml_writer {
    QByteArray out;
    // Each call from pugixml appends its chunk, so out holds the whole output.
    void write(const void *data, size_t size) override { out.append(static_cast<const char *>(data), qsizetype(size)); }
};

} // namespace

const char *localName(const char *name)
{
    // The text after the last colon: "x:sheetData" gives "sheetData"; a name without a colon is
    // returned whole.
    const char *colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}
bool isLocal(pugi::xml_node n, const char *name) { return std::strcmp(localName(n.name()), name) == 0; }

pugi::xml_node childLocal(pugi::xml_node n, const char *name)
{
    for (pugi::xml_node c : n.children())
        if (isLocal(c, name))
            return c;
    return {};
}

pugi::xml_attribute relIdAttr(pugi::xml_node n)
{
    // Matches any prefixed attribute whose local name is "id", such as r:id. An unprefixed "id"
    // has no colon and never matches.
    for (pugi::xml_attribute a : n.attributes()) {
        const char *name = a.name();
        const char *colon = std::strchr(name, ':');
        if (colon && std::strcmp(colon + 1, "id") == 0)
            return a;
    }
    return {};
}

QByteArray serialize(const pugi::xml_document &doc)
{
    StringWriter w;
    // Raw, with no indenting and no declaration; callers add the declaration where needed.
    doc.save(w, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return w.out;
}

QByteArray serializeNode(pugi::xml_node n)
{
    StringWriter w;
    // These bytes serve as the equality keys in the style tables, so they must not vary with
    // formatting.
    n.print(w, "", pugi::format_raw, pugi::encoding_utf8);
    return w.out;
}

void parseInto(pugi::xml_document &doc, const QByteArray &bytes, const QString &what)
{
    pugi::xml_parse_result r = doc.load_buffer(bytes.constData(), size_t(bytes.size()), kParse, pugi::encoding_utf8);
    // Bytes that parse but give no root element are rejected as well.
    if (!r || !doc.document_element())
        throw Error(QStringLiteral("ブック内の「%1」を読めません。").arg(what));
}

int columnOf(const char *ref)
{
    int col = 0;
    // Reads letters up to the first non-letter, lower case included: "AB12" gives 28, and a ref
    // starting with a digit gives 0.
    for (const char *p = ref; *p; ++p) {
        char ch = *p;
        if (ch >= 'a' && ch <= 'z')
            ch = char(ch - 'a' + 'A');
        if (ch < 'A' || ch > 'Z')
            break;
        col = col * 26 + (ch - 'A' + 1);
    }
    return col;
}

// Order of the children of <worksheet> in the schema.
const char *const kSheetOrder[] = {
    "sheetPr", "dimension", "sheetViews", "sheetFormatPr", "cols", "sheetData", "sheetCalcPr",
    "sheetProtection", "protectedRanges", "scenarios", "autoFilter", "sortState", "dataConsolidate",
    "customSheetViews", "mergeCells", "phoneticPr", "conditionalFormatting", "dataValidations",
    "hyperlinks", "printOptions", "pageMargins", "pageSetup", "headerFooter", "rowBreaks", "colBreaks",
    "customProperties", "cellWatches", "ignoredErrors", "smartTags", "drawing", "legacyDrawing",
    "legacyDrawingHF", "drawingHF", "picture", "oleObjects", "controls", "webPublishItems", "tableParts",
    "extLst"};

int sheetOrderOf(const char *name)
{
    for (size_t i = 0; i < std::size(kSheetOrder); ++i)
        if (std::strcmp(kSheetOrder[i], name) == 0)
            return int(i);
    // An unknown name gets one past the last index, so it sorts after every known child.
    return int(std::size(kSheetOrder));
}

pugi::xml_node orderedChild(pugi::xml_node parent, const char *name, int (*orderOf)(const char *))
{
    // An existing child is returned as it is, whatever its position.
    if (pugi::xml_node c = childLocal(parent, name))
        return c;
    int want = orderOf(name);
    for (pugi::xml_node c : parent.children()) {
        // The new child goes before the first element that comes later in the order, so unknown
        // existing children stay after it.
        if (c.type() == pugi::node_element && orderOf(localName(c.name())) > want)
            return parent.insert_child_before(name, c);
    }
    return parent.append_child(name);
}

const char *const kWorkbookOrder[] = {
    "fileVersion", "fileSharing", "workbookPr", "workbookProtection", "bookViews", "sheets", "functionGroups",
    "externalReferences", "definedNames", "calcPr", "oleSize", "customWorkbookViews", "pivotCaches",
    "smartTagPr", "smartTagTypes", "webPublishing", "fileRecoveryPr", "webPublishObjects", "extLst"};

int workbookOrderOf(const char *name)
{
    for (size_t i = 0; i < std::size(kWorkbookOrder); ++i)
        if (std::strcmp(kWorkbookOrder[i], name) == 0)
            return int(i);
    return int(std::size(kWorkbookOrder));
}

QString formatNumber(double v)
{
    // Whole numbers below 1e15 print without a fraction: 3.0 gives "3". Others print with 15
    // significant digits, so 0.1 gives "0.1".
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    return QString::number(v, 'g', 15);
}

QList<Rel> readRels(const QByteArray &bytes)
{
    QList<Rel> rels;
    // Empty or unparsable bytes give an empty list, not an error.
    if (bytes.isEmpty())
        return rels;
    pugi::xml_document doc;
    if (!doc.load_buffer(bytes.constData(), size_t(bytes.size()), kParse, pugi::encoding_utf8))
        return rels;
    for (pugi::xml_node r : doc.document_element().children()) {
        // Children other than Relationship are skipped.
        if (!isLocal(r, "Relationship"))
            continue;
        rels.append({qs(r.attribute("Id").value()), qs(r.attribute("Type").value()), qs(r.attribute("Target").value()),
                     QString::fromUtf8(r.attribute("TargetMode").value()) == QLatin1String("External")});
    }
    return rels;
}

QByteArray writeRels(const QList<Rel> &rels)
{
    pugi::xml_document doc;
    // Unlike serialize, the declaration is written here as a document node.
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    decl.append_attribute("standalone") = "yes";
    pugi::xml_node root = doc.append_child("Relationships");
    root.append_attribute("xmlns") = "http://schemas.openxmlformats.org/package/2006/relationships";
    for (const Rel &r : rels) {
        pugi::xml_node n = root.append_child("Relationship");
        n.append_attribute("Id") = u8(r.id).c_str();
        n.append_attribute("Type") = u8(r.type).c_str();
        n.append_attribute("Target") = u8(r.target).c_str();
        if (r.external)
            n.append_attribute("TargetMode") = "External";
    }
    StringWriter w;
    doc.save(w, "", pugi::format_raw, pugi::encoding_utf8);
    return w.out;
}

QString dirOf(const QString &part)
{
    int slash = part.lastIndexOf(QChar('/'));
    // "xl/worksheets/sheet1.xml" gives "xl/worksheets"; a name without a slash gives an empty
    // string.
    return slash < 0 ? QString() : part.left(slash);
}

QString relsPath(const QString &part)
{
    int slash = part.lastIndexOf(QChar('/'));
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; with no slash the result is
    // "_rels/<name>.rels".
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

QString resolve(const QString &fromPart, const QString &target)
{
    // A leading slash means a path from the package root; only the slash is removed.
    if (target.startsWith(QChar('/')))
        return target.mid(1);
    // "../drawings/drawing1.xml" from "xl/worksheets/sheet1.xml" resolves to
    // "xl/drawings/drawing1.xml". A ".." above the root is ignored, and "." is skipped.
    QStringList parts = dirOf(fromPart).split(QChar('/'), Qt::SkipEmptyParts);
    for (const QString &seg : target.split(QChar('/'), Qt::SkipEmptyParts)) {
        if (seg == QLatin1String(".."))
        {
            if (!parts.isEmpty())
                parts.removeLast();
        } else if (seg != QLatin1String(".")) {
            parts.append(seg);
        }
    }
    return parts.join(QChar('/'));
}

QString richText(pugi::xml_node item)
{
    // The direct t comes first, followed by the text of each run in order.
    QString s = qs(item.child("t").text().get());
    for (pugi::xml_node r : item.children("r"))
        s += qs(r.child("t").text().get());
    return s;
}

pugi::xml_node shapeProps(pugi::xml_node anchor)
{
    for (pugi::xml_node s : anchor.children()) {
        const char *n = localName(s.name());
        // Only the first child that is a shape, picture, group, connector or graphic frame is
        // used; others are passed over.
        if (std::strcmp(n, "sp") && std::strcmp(n, "pic") && std::strcmp(n, "grpSp") && std::strcmp(n, "cxnSp")
            && std::strcmp(n, "graphicFrame"))
            continue;
        // The first child of the shape is taken as its non-visual properties and searched for
        // cNvPr.
        pugi::xml_node nv = s.first_child();   // nvSpPr, nvPicPr, nvGrpSpPr, ...
        return childLocal(nv, "cNvPr");
    }
    return {};
}

QByteArray withDeclaration(const QByteArray &body)
{
    return QByteArray(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)") + body;
}

} // namespace kr::xlsx::detail
