/*
 * Opens an .xlsx file as a zip archive with libzip and pulls out three parts: the shared strings,
 * the first worksheet and the style sheet. Each is parsed with pugixml into lookup tables. A
 * cell's style index picks a cellXfs entry, and that entry's number-format, font and border
 * indices pick from the tables read out of styles.xml. Shared strings are read before the sheet,
 * because cells of type "s" hold only an index into them. Queries take a reference such as "B3"; a
 * reference not in the sheet yields a default cell with style 0 and empty type and text.
 */
#pragma once
// Reads a workbook's first sheet back cell by cell (libzip + pugixml), with
// each cell's number format, font size and borders, so that tests check what
// a spreadsheet program would show.

#include <QByteArray>
#include <QHash>
#include <QString>

#include <pugixml.hpp>
#include <zip.h>

#include <optional>

namespace kr::test {

struct XlsxCell {
    QString type;        // "s" shared string, "n" number, "inlineStr", "str", "b", "" (blank)
    QString text;        // the string, or the number as written
    // Index into the cellXfs list; 0 when the cell carries no "s" attribute, since as_int defaults
    // to 0.
    int style = 0;
};

class XlsxSheet {
public:
    explicit XlsxSheet(const QString &path)
    {
        int err = 0;
        zip_t *z = zip_open(path.toLocal8Bit().constData(), ZIP_RDONLY, &err);
        // An archive that cannot be opened leaves ok() false and every table empty.
        if (!z)
            return;
        const QByteArray strings = entry(z, "xl/sharedStrings.xml");
        const QByteArray sheet = entry(z, "xl/worksheets/sheet1.xml");
        const QByteArray styles = entry(z, "xl/styles.xml");
        zip_close(z);
        // Only the worksheet decides ok(). A missing sharedStrings or styles part comes back empty
        // from entry(), which leaves its table empty, so lookups fall back to their defaults.
        ok_ = !sheet.isEmpty();
        readStrings(strings);
        readStyles(styles);
        readSheet(sheet);
    }

    bool ok() const { return ok_; }
    int cellCount() const { return int(cells_.size()); }
    bool has(const QString &ref) const { return cells_.contains(ref); }
    XlsxCell cell(const QString &ref) const { return cells_.value(ref); }
    QString text(const QString &ref) const { return cells_.value(ref).text; }
    QString type(const QString &ref) const { return cells_.value(ref).type; }
    // "@" for text, "General", or the format code.
    QString numberFormat(const QString &ref) const
    {
        // A style index outside the cellXfs list, as when styles.xml was absent, reports General.
        const int xf = cells_.value(ref).style;
        if (xf < 0 || xf >= xfs_.size())
            return QStringLiteral("General");
        const int id = xfs_[xf].numFmt;
        // Formats declared in the workbook override the built-in ids. An id known to neither comes
        // back as "#" plus the id, so id 14 gives "#14".
        if (numFmts_.contains(id))
            return numFmts_[id];
        switch (id) {
        case 0: return QStringLiteral("General");
        case 3: return QStringLiteral("#,##0");
        case 4: return QStringLiteral("#,##0.00");
        case 9: return QStringLiteral("0%");
        case 49: return QStringLiteral("@");
        default: return QStringLiteral("#%1").arg(id);
        }
    }
    double fontSize(const QString &ref) const
    {
        const int xf = cells_.value(ref).style;
        // An unknown style index uses font 0; if no fonts were read at all, the size is 0.
        const int f = (xf >= 0 && xf < xfs_.size()) ? xfs_[xf].font : 0;
        return f < fontSizes_.size() ? fontSizes_[f] : 0;
    }
    // Whether all four edges of the cell have a continuous line.
    bool boxed(const QString &ref) const
    {
        // A reference absent from the sheet is never boxed, even when the default style 0 would
        // point at a boxed border.
        if (!has(ref))
            return false;
        const int xf = cells_.value(ref).style;
        const int b = (xf >= 0 && xf < xfs_.size()) ? xfs_[xf].border : 0;
        return b < boxedBorders_.size() && boxedBorders_[b];
    }

private:
    struct Xf { int numFmt = 0, font = 0, border = 0; };
    bool ok_ = false;
    QList<QString> strings_;
    QHash<int, QString> numFmts_;
    QList<double> fontSizes_;
    QList<bool> boxedBorders_;
    QList<Xf> xfs_;
    QHash<QString, XlsxCell> cells_;

    static QByteArray entry(zip_t *z, const char *name)
    {
        zip_stat_t st;
        if (zip_stat(z, name, 0, &st) != 0)
            return {};
        zip_file_t *f = zip_fopen(z, name, 0);
        if (!f)
            return {};
        // The buffer is sized to the uncompressed size that zip_stat reports for the entry.
        QByteArray data(qsizetype(st.size), '\0');
        zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        return data;
    }
    static QString str(const char *s) { return QString::fromUtf8(s); }

    void readStrings(const QByteArray &xml)
    {
        pugi::xml_document doc;
        // Keep texts of blanks only: a cell may hold nothing but blanks.
        if (!doc.load_buffer(xml.constData(), size_t(xml.size()), pugi::parse_default | pugi::parse_ws_pcdata))
            return;
        for (auto si : doc.child("sst").children("si")) {
            QString t;
            // A rich-text string is split into runs, each with its own t element; joining every
            // descendant t gives the whole string.
            for (auto node : si.select_nodes(".//t"))
                t += str(node.node().text().get());
            strings_.append(t);
        }
    }

    void readStyles(const QByteArray &xml)
    {
        pugi::xml_document doc;
        if (!doc.load_buffer(xml.constData(), size_t(xml.size())))
            return;
        auto ss = doc.child("styleSheet");
        for (auto f : ss.child("numFmts").children("numFmt"))
            numFmts_.insert(f.attribute("numFmtId").as_int(), str(f.attribute("formatCode").value()));
        for (auto f : ss.child("fonts").children("font"))
            fontSizes_.append(f.child("sz").attribute("val").as_double());
        for (auto b : ss.child("borders").children("border")) {
            bool all = true;
            // An edge element that is absent, or has no style attribute, reads as an empty value,
            // so that border is not boxed.
            for (const char *edge : {"left", "right", "top", "bottom"})
                all = all && !QByteArray(b.child(edge).attribute("style").value()).isEmpty();
            boxedBorders_.append(all);
        }
        for (auto x : ss.child("cellXfs").children("xf"))
            xfs_.append({x.attribute("numFmtId").as_int(), x.attribute("fontId").as_int(), x.attribute("borderId").as_int()});
    }

    void readSheet(const QByteArray &xml)
    {
        pugi::xml_document doc;
        // Whitespace-only text is kept here too, so a cell of blanks keeps its blanks.
        if (!doc.load_buffer(xml.constData(), size_t(xml.size()), pugi::parse_default | pugi::parse_ws_pcdata))
            return;
        for (auto row : doc.child("worksheet").child("sheetData").children("row")) {
            for (auto c : row.children("c")) {
                XlsxCell cell;
                cell.type = str(c.attribute("t").value());
                cell.style = c.attribute("s").as_int();
                const QString v = str(c.child("v").text().get());
                // A shared-string index past the list reads as an empty text through QList::value.
                if (cell.type == QStringLiteral("s"))
                    cell.text = strings_.value(v.toInt());
                else if (cell.type == QStringLiteral("inlineStr"))
                    cell.text = str(c.child("is").child("t").text().get());
                else
                    cell.text = v;
                // A cell with no t attribute but with a value is a number; one with neither stays
                // "" and counts as blank.
                if (cell.type.isEmpty() && !c.child("v").empty())
                    cell.type = QStringLiteral("n");
                // A repeated reference replaces the earlier cell, and a cell without an r
                // attribute is stored under the empty key.
                cells_.insert(str(c.attribute("r").value()), cell);
            }
        }
    }
};

} // namespace kr::test
