#pragma once
// What the source files of the workbook layer share among themselves and no
// caller uses: the XML and package plumbing (xlsx_xml.cpp) and the state of
// an open workbook.

#include "xlsx.h"

#include <pugixml.hpp>

#include <QByteArray>
#include <QList>
#include <QString>

#include <map>
#include <string>

namespace kr::xlsx::detail {

inline constexpr const char *kRelDrawing = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing";
inline constexpr const char *kRelWorksheet =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
inline constexpr const char *kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr const char *kCtDrawing = "application/vnd.openxmlformats-officedocument.drawing+xml";
inline constexpr const char *kCtWorksheet =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";

// The declaration is not kept: every part is written with one of its own.
inline constexpr unsigned kParse = pugi::parse_default | pugi::parse_ws_pcdata_single;

inline std::string u8(const QString &s) { return s.toStdString(); }
inline QString qs(const char *s) { return QString::fromUtf8(s); }

// An element's name without its namespace prefix.
const char *localName(const char *name);
bool isLocal(pugi::xml_node n, const char *name);
pugi::xml_node childLocal(pugi::xml_node n, const char *name);
// The relationship id attribute ("r:id" with whatever prefix the file uses).
pugi::xml_attribute relIdAttr(pugi::xml_node n);

QByteArray serialize(const pugi::xml_document &doc);
QByteArray serializeNode(pugi::xml_node n);
QByteArray withDeclaration(const QByteArray &body);
// Throws Error naming `what` when the bytes are no XML document.
void parseInto(pugi::xml_document &doc, const QByteArray &bytes, const QString &what);

// "AB12" -> column 28 (row part ignored); 0 when there is no letter.
int columnOf(const char *ref);

// Order of the children of <worksheet> and <workbook> in the schema.
int sheetOrderOf(const char *name);
int workbookOrderOf(const char *name);
// A child in a sequence, made at its place when absent.
pugi::xml_node orderedChild(pugi::xml_node parent, const char *name, int (*orderOf)(const char *));

// A number as a cell stores it: whole numbers without a point, else 15 digits.
QString formatNumber(double v);

// One relationship of a part.
struct Rel {
    QString id, type, target;
    bool external = false;
};
QList<Rel> readRels(const QByteArray &bytes);
QByteArray writeRels(const QList<Rel> &rels);

QString dirOf(const QString &part);
// The relationships part of a part ("xl/_rels/workbook.xml.rels").
QString relsPath(const QString &part);
// A relationship's target as a part name, from the part that holds it.
QString resolve(const QString &fromPart, const QString &target);

// The text of a string item: its plain text or its runs, without the
// phonetic readings that Japanese workbooks keep beside the text.
QString richText(pugi::xml_node item);

// The shape element of a drawing anchor and its name holder (cNvPr).
pugi::xml_node shapeProps(pugi::xml_node anchor);

// f(name holder) for each object of a drawing until f returns false.
template <typename F> void forEachShape(pugi::xml_node root, F &&f)
{
    for (pugi::xml_node anchor : root.children()) {
        if (!QByteArray(localName(anchor.name())).endsWith("Anchor"))
            continue;
        pugi::xml_node props = shapeProps(anchor);
        if (props && !f(props))
            return;
    }
}

} // namespace kr::xlsx::detail

namespace kr::xlsx {

struct Workbook::Impl {
    Package pkg;
    QString sheetName, sheetPart, workbookPart, stylesPart, drawingPart;
    pugi::xml_document workbook, sheet, contentTypes, drawing;
    QList<detail::Rel> workbookRels, sheetRels;
    std::unique_ptr<Styles> styles;
    pugi::xml_node sheetData;
    std::map<int, pugi::xml_node> rows;
    mutable std::optional<QStringList> shared;

    void addOverride(const QString &part, const char *type)
    {
        pugi::xml_node root = contentTypes.document_element();
        QString name = QChar('/') + part;
        for (pugi::xml_node o : root.children("Override"))
            if (detail::qs(o.attribute("PartName").value()) == name)
                return;
        pugi::xml_node o = root.append_child("Override");
        o.append_attribute("PartName") = detail::u8(name).c_str();
        o.append_attribute("ContentType") = type;
    }
    void removeOverride(const QString &part)
    {
        pugi::xml_node root = contentTypes.document_element();
        QString name = QChar('/') + part;
        for (pugi::xml_node o : root.children("Override"))
            if (detail::qs(o.attribute("PartName").value()) == name) {
                root.remove_child(o);
                return;
            }
    }
};

} // namespace kr::xlsx
