// Many pages of one report in one workbook: each page's filled sheet (and
// its drawing) copied after the others, so that one conversion prints them all.

#include "xlsx_internal.h"

#include <QSet>

#include <algorithm>

namespace kr::xlsx {

using namespace detail;

namespace {

// Always wraps the name in single quotes and doubles any quote inside it, so "Bob's" becomes
// "'Bob''s'". The result is a valid reference prefix whether or not the name needs quoting.
QString quoteSheet(const QString &name)
{
    QString q = name;
    q.replace(QChar('\''), QStringLiteral("''"));
    return QChar('\'') + q + QStringLiteral("'");
}

// Replaces references to sheet `from` ("Sheet1!A1", "'Sheet 1'!A1") by references to `to`.
QString renameSheetRefs(const QString &formula, const QString &from, const QString &to)
{
    // The quoted form of `from` is replaced first. The plain form is then replaced only where it
    // starts a reference of its own.
    QString out = formula;
    out.replace(quoteSheet(from) + QChar('!'), quoteSheet(to) + QChar('!'));
    const QString plain = from + QChar('!');
    int pos = 0;
    while ((pos = out.indexOf(plain, pos)) >= 0) {
        QChar before = pos > 0 ? out.at(pos - 1) : QChar();
        // A letter, digit, underscore, dot or quote before the match means `from` is only the tail
        // of another sheet's name, or sits inside a quoted name. For example, from "Sheet1" leaves
        // "XSheet1!B2" as it is.
        if (pos > 0 && (before.isLetterOrNumber() || before == QChar('_') || before == QChar('.') || before == QChar('\''))) {
            pos += int(plain.size());
            continue;
        }
        out.replace(pos, plain.size(), quoteSheet(to) + QChar('!'));
        // Steps past the inserted text so that the new name is never matched again, e.g. from
        // "Sheet1" with to "Sheet1 (2)".
        pos += int(quoteSheet(to).size()) + 1;
    }
    return out;
}

} // namespace

// Checks every sheet of the workbook, not only the filled one, because saveGathered copies all of
// them for each page.
bool Workbook::canGather() const
{
    for (pugi::xml_node s : workbookRoot().child("sheets").children("sheet")) {
        QString id = qs(relIdAttr(s).value());
        for (const Rel &r : d->workbookRels) {
            if (r.id != id)
                continue;
            QString part = resolve(d->workbookPart, r.target);
            // The count of all pages (&N) in a header or footer would count
            // the pages of every output together.
            const QByteArray xml = part == d->sheetPart ? serialize(d->sheet) : d->pkg.part(part);
            const int hf = int(xml.indexOf("headerFooter"));
            if (hf >= 0 && (xml.indexOf("&amp;N", hf) >= 0 || xml.indexOf("&amp;n", hf) >= 0))
                return false;
            // Printer settings, hyperlinks and external targets can be shared by every copy. A
            // drawing can be duplicated only when its own relationships are images, hyperlinks or
            // external. Any other relationship makes gathering impossible.
            for (const Rel &sr : readRels(d->pkg.part(relsPath(part)))) {
                if (sr.external || sr.type.endsWith(QLatin1String("/printerSettings"))
                    || sr.type.endsWith(QLatin1String("/hyperlink")))
                    continue;
                if (!sr.type.endsWith(QLatin1String("/drawing")))
                    return false;
                QString dpart = resolve(part, sr.target);
                for (const Rel &dr : readRels(d->pkg.part(relsPath(dpart))))
                    if (!dr.external && !dr.type.endsWith(QLatin1String("/image"))
                        && !dr.type.endsWith(QLatin1String("/hyperlink")))
                        return false;
            }
        }
    }
    return true;
}

void Workbook::saveGathered(const QList<PageSnapshot> &pages, const QString &path) const
{
    if (pages.isEmpty())
        throw Error(QStringLiteral("出力するページがありません。"));
    // Works on a copy of the package, so this workbook's own parts are left as they are.
    Package pkg = d->pkg;
    syncParts(pkg);

    // The workbook and content-type parts are parsed afresh from the copy, so the new sheets never
    // enter this workbook's parsed documents.
    pugi::xml_document wb, ct;
    parseInto(wb, pkg.part(d->workbookPart), d->workbookPart);
    parseInto(ct, pkg.part(QStringLiteral("[Content_Types].xml")), QStringLiteral("[Content_Types].xml"));
    QList<Rel> wbRels = d->workbookRels;

    struct SheetEntry { QString name; QString part; pugi::xml_node node; };
    pugi::xml_node sheets = wb.document_element().child("sheets");
    QList<SheetEntry> entries;
    QSet<QString> names;
    int maxSheetId = 0;
    // Collects the sheets in tab order, their lowercased names (new names must differ without
    // regard to case) and the highest sheetId.
    for (pugi::xml_node s : sheets.children("sheet")) {
        QString id = qs(relIdAttr(s).value());
        QString part;
        for (const Rel &r : wbRels)
            if (r.id == id)
                part = resolve(d->workbookPart, r.target);
        entries.append({qs(s.attribute("name").value()), part, s});
        names.insert(qs(s.attribute("name").value()).toLower());
        maxSheetId = std::max(maxSheetId, s.attribute("sheetId").as_int());
    }
    const int perPage = int(entries.size());
    // The attribute name of the first sheet's relationship id is reused so that the new entries
    // use the file's own prefix. It falls back to "r:id" when no name is found.
    const char *ridName = relIdAttr(entries.value(0).node).name();
    QByteArray ridAttr = ridName && *ridName ? QByteArray(ridName) : QByteArray("r:id");

    auto addOverride = [&](const QString &part, const char *type) {
        pugi::xml_node o = ct.document_element().append_child("Override");
        o.append_attribute("PartName") = u8(QChar('/') + part).c_str();
        o.append_attribute("ContentType") = type;
    };

    // The first page fills the worksheet in place.
    // Page numbers (&P) start again with each output, as when every output
    // was a print job of its own; only the first copy is the selected tab.
    auto pageOf = [](const QByteArray &xml, bool first, bool restart) {
        // XML that does not parse is returned unchanged.
        pugi::xml_document doc;
        if (!doc.load_buffer(xml.constData(), size_t(xml.size()), kParse, pugi::encoding_utf8))
            return xml;
        pugi::xml_node root = doc.document_element();
        if (!first)
            for (pugi::xml_node v : childLocal(root, "sheetViews").children("sheetView"))
                v.remove_attribute("tabSelected");
        pugi::xml_node setup = orderedChild(root, "pageSetup", sheetOrderOf);
        // The numbering is restarted only on the first sheet of each page, and only when that
        // sheet does not already set its own first page number. The attributes are removed first
        // because append_attribute would otherwise add a duplicate.
        if (restart && !setup.attribute("useFirstPageNumber").as_bool()) {
            setup.remove_attribute("firstPageNumber");
            setup.remove_attribute("useFirstPageNumber");
            setup.append_attribute("firstPageNumber") = 1;
            setup.append_attribute("useFirstPageNumber") = 1;
        }
        return withDeclaration(serialize(doc));
    };
    // Page 0 keeps the original parts. The filled sheet takes the first snapshot, and the first
    // tab gets the page-number restart.
    for (int i = 0; i < entries.size(); ++i) {
        const bool filled = entries[i].part == d->sheetPart;
        if (filled || i == 0)
            pkg.setPart(entries[i].part, pageOf(filled ? pages[0].sheet : pkg.part(entries[i].part), true, i == 0));
    }
    if (!d->drawingPart.isEmpty())
        pkg.setPart(d->drawingPart, pages[0].drawing);

    // Sheet-local names are collected before any copies are appended, so the loop below sees only
    // the originals.
    pugi::xml_node definedNames = wb.document_element().child("definedNames");
    QList<pugi::xml_node> localNames;
    for (pugi::xml_node n : definedNames.children("definedName"))
        if (n.attribute("localSheetId"))
            localNames.append(n);

    // Counts every copied sheet over all pages. It gives each copy unique part names and
    // relationship ids ("krpage1", "krpage2", ...).
    int serial = 0;
    pugi::xml_node lastSheet = sheets.last_child();
    for (int p = 1; p < pages.size(); ++p) {
        for (int i = 0; i < perPage; ++i) {
            const SheetEntry &e = entries[i];
            const bool filled = e.part == d->sheetPart;
            ++serial;
            QString name;
            // The name is the first 22 characters plus the page number, e.g. "Sheet1 (2)". When
            // that is taken, k adds thousands: "Sheet1 (1002)", then "Sheet1 (2002)".
            for (int k = 0;; ++k) {
                name = QStringLiteral("%1 (%2)").arg(e.name.left(22)).arg(p + 1 + k * 1000);
                if (!names.contains(name.toLower()))
                    break;
            }
            names.insert(name.toLower());
            const QString part = QStringLiteral("xl/worksheets/krpage%1.xml").arg(serial);
            const QString rid = QStringLiteral("rIdKrPage%1").arg(serial);

            // Sheets other than the filled one are copied from the package. A first sheet that is
            // not the filled one was already rewritten for page 0; since useFirstPageNumber is now
            // set, its restart is not repeated.
            pkg.setPart(part, pageOf(filled ? pages[p].sheet : pkg.part(e.part), false, i == 0));
            addOverride(part, kCtWorksheet);

            // The copy keeps the source's relationships. Only drawings are duplicated and
            // re-pointed, and their own relationships are copied verbatim, so images are shared
            // between copies. The relative target "../drawings/..." holds because every copy lives
            // in xl/worksheets.
            QList<Rel> rels = readRels(pkg.part(relsPath(e.part)));
            for (Rel &r : rels) {
                if (r.external || !r.type.endsWith(QLatin1String("/drawing")))
                    continue;
                QString src = resolve(e.part, r.target);
                QString dst = QStringLiteral("xl/drawings/krpage%1.xml").arg(serial);
                pkg.setPart(dst, filled && src == d->drawingPart ? pages[p].drawing : pkg.part(src));
                if (pkg.has(relsPath(src)))
                    pkg.setPart(relsPath(dst), pkg.part(relsPath(src)));
                addOverride(dst, kCtDrawing);
                r.target = QStringLiteral("../drawings/krpage%1.xml").arg(serial);
            }
            if (!rels.isEmpty())
                pkg.setPart(relsPath(part), writeRels(rels));

            // Copying the original entry keeps its other attributes. Inserting after the previous
            // copy keeps the tabs in page order.
            pugi::xml_node s = sheets.insert_copy_after(e.node, lastSheet);
            lastSheet = s;
            s.attribute("name") = u8(name).c_str();
            s.attribute("sheetId") = ++maxSheetId;
            pugi::xml_attribute ra = s.attribute(ridAttr.constData());
            if (!ra)
                ra = s.append_attribute(ridAttr.constData());
            ra = u8(rid).c_str();
            // The target is relative to the workbook's folder when possible: with
            // "xl/workbook.xml" it becomes "worksheets/krpage3.xml", otherwise an absolute
            // "/xl/...".
            const QString wbDir = dirOf(d->workbookPart) + QChar('/');
            wbRels.append({rid, qs(kRelWorksheet), part.startsWith(wbDir) ? part.mid(wbDir.size()) : QChar('/') + part,
                           false});

            // localSheetId is a tab position, and copy i of page p sits at p * perPage + i. For
            // example, with 2 sheets per page, the second sheet of the third page (p = 2, i = 1)
            // is 5. References to the original sheet are renamed to the copy.
            for (pugi::xml_node n : localNames) {
                if (n.attribute("localSheetId").as_int() != i)
                    continue;
                pugi::xml_node copy = definedNames.append_copy(n);
                copy.attribute("localSheetId") = p * perPage + i;
                copy.text().set(u8(renameSheetRefs(qs(n.text().get()), e.name, name)).c_str());
            }
        }
    }
    // Only now are the extended workbook, its relationships and the content types written into the
    // copy and saved.
    pkg.setPart(d->workbookPart, withDeclaration(serialize(wb)));
    pkg.setPart(relsPath(d->workbookPart), writeRels(wbRels));
    pkg.setPart(QStringLiteral("[Content_Types].xml"), withDeclaration(serialize(ct)));
    pkg.save(path);
}

} // namespace kr::xlsx
