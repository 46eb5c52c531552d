// The style table of a workbook: the fonts, borders, alignments and number
// formats a report changes, each change a cell format of its own.

#include "xlsx_internal.h"

#include <algorithm>

namespace kr::xlsx {

using namespace detail;

// ---------------------------------------------------------------- Styles

struct Styles::Impl {
    // doc owns the style XML; all the stored nodes point into it.
    pugi::xml_document doc;
    pugi::xml_node numFmts, fonts, borders, cellXfs;
    // Position in each list equals the id that xf records and cells use (fontId, borderId, style
    // index).
    std::vector<pugi::xml_node> fontList, borderList, xfList;
    // Serialized XML of each record mapped to its index, used to reuse an equal record instead of
    // adding one.
    QHash<QByteArray, int> fontKeys, borderKeys, xfKeys;
    // Results of earlier derivations, keyed by a tag, the base xf and the arguments, such as
    // "sz|0|11".
    QHash<QString, int> memo;

    // Finds a section by local name, or creates it before the first later section that exists, so
    // that schema order is kept.
    pugi::xml_node section(const char *name, const char *before[])
    {
        pugi::xml_node root = doc.document_element();
        if (pugi::xml_node n = childLocal(root, name))
            return n;
        for (int i = 0; before[i]; ++i)
            if (pugi::xml_node b = childLocal(root, before[i]))
                return root.insert_child_before(name, b);
        return root.append_child(name);
    }

    static void index(pugi::xml_node parent, const char *child, std::vector<pugi::xml_node> &list,
                      QHash<QByteArray, int> &keys)
    {
        // When two records serialize equally, the later insert replaces the key, so lookups return
        // the later index.
        for (pugi::xml_node n : parent.children(child)) {
            keys.insert(serializeNode(n), int(list.size()));
            list.push_back(n);
        }
    }

    // Index of an element equal to `candidate`, appended when new.
    static int findOrAdd(pugi::xml_node parent, pugi::xml_node candidate, std::vector<pugi::xml_node> &list,
                         QHash<QByteArray, int> &keys)
    {
        // Equality is textual, so attribute order matters; setInPlace exists to keep it stable.
        QByteArray key = serializeNode(candidate);
        auto it = keys.constFind(key);
        if (it != keys.constEnd())
            return *it;
        pugi::xml_node added = parent.append_copy(candidate);
        int idx = int(list.size());
        list.push_back(added);
        keys.insert(key, idx);
        return idx;
    }

    pugi::xml_node xf(int i) const
    {
        // An out-of-range index falls back to format 0. The constructor ensures the list is not
        // empty.
        if (i < 0 || i >= int(xfList.size()))
            return xfList.empty() ? pugi::xml_node() : xfList[0];
        return xfList[size_t(i)];
    }

    template <typename F> int deriveXf(int base, F &&change)
    {
        // The base is copied into a scratch document, so it stays unchanged and only a new,
        // distinct result is appended.
        pugi::xml_document scratch;
        pugi::xml_node c = scratch.append_copy(xf(base));
        change(c);
        return findOrAdd(cellXfs, c, xfList, xfKeys);
    }

    // A copy of the base format that uses another font, border or number
    // format record, marked as applying it.
    int deriveXfUsing(int base, const char *idAttr, int id, const char *applyAttr)
    {
        return deriveXf(base, [&](pugi::xml_node x) {
            setInPlace(x, idAttr, id);
            // The apply attribute is added only when absent; an existing one keeps its value.
            if (!x.attribute(applyAttr))
                x.append_attribute(applyAttr) = 1;
        });
    }

    // Each derived format is made once per base and change.
    template <typename F> int memoized(const QString &key, F &&make)
    {
        // The memo stays valid because the lists only grow and never reorder in this class.
        if (auto it = memo.constFind(key); it != memo.constEnd())
            return *it;
        const int r = make();
        memo.insert(key, r);
        return r;
    }

    template <typename F> int deriveFont(int base, F &&change)
    {
        // A missing fontId reads as 0.
        int fontId = xf(base).attribute("fontId").as_int();
        pugi::xml_document scratch;
        // A fontId outside the list starts from an empty font element.
        pugi::xml_node f = fontId >= 0 && fontId < int(fontList.size()) ? scratch.append_copy(fontList[size_t(fontId)])
                                                                         : scratch.append_child("font");
        change(f);
        return deriveXfUsing(base, "fontId", findOrAdd(fonts, f, fontList, fontKeys), "applyFont");
    }

    template <typename F> int deriveAlignment(int base, F &&change)
    {
        return deriveXf(base, [&](pugi::xml_node x) {
            pugi::xml_node a = x.child("alignment");
            // A new alignment is prepended so that it is the xf's first child.
            if (!a)
                a = x.prepend_child("alignment");
            change(a);
            // An alignment left without attributes is removed; for example, resetting the last one
            // with withHAlign(xf, "") drops the element.
            if (!a.first_attribute())
                x.remove_child(a);
            if (!x.attribute("applyAlignment"))
                x.append_attribute("applyAlignment") = 1;
        });
    }

    // Changes an attribute where it stands, so that equal formats print equal.
    static void setInPlace(pugi::xml_node n, const char *name, int value)
    {
        // An existing attribute is overwritten where it stands; only a missing one is appended at
        // the end.
        pugi::xml_attribute a = n.attribute(name);
        if (!a)
            a = n.append_attribute(name);
        a = value;
    }

    static void setAttr(pugi::xml_node n, const char *name, const QString &value)
    {
        // An empty value removes the attribute, and this is how defaults are restored.
        if (value.isEmpty()) {
            n.remove_attribute(name);
            return;
        }
        pugi::xml_attribute a = n.attribute(name);
        if (!a)
            a = n.append_attribute(name);
        a = u8(value).c_str();
    }
};

Styles::Styles(const QByteArray &xml) : d(std::make_unique<Impl>())
{
    parseInto(d->doc, xml, QStringLiteral("styles.xml"));
    // Where each section goes if it must be created, listed in schema order and ending with
    // nullptr.
    static const char *beforeFonts[] = {"fills", "borders", "cellStyleXfs", "cellXfs", nullptr};
    static const char *beforeBorders[] = {"cellStyleXfs", "cellXfs", "cellStyles", nullptr};
    static const char *beforeXfs[] = {"cellStyles", "dxfs", "tableStyles", "colors", "extLst", nullptr};
    // numFmts is only looked up here; withNumberFormat creates it when first needed.
    d->numFmts = childLocal(d->doc.document_element(), "numFmts");
    d->fonts = d->section("fonts", beforeFonts);
    d->borders = d->section("borders", beforeBorders);
    d->cellXfs = d->section("cellXfs", beforeXfs);
    // Records are indexed in document order, so indices match the ids already used in the file.
    Impl::index(d->fonts, "font", d->fontList, d->fontKeys);
    Impl::index(d->borders, "border", d->borderList, d->borderKeys);
    Impl::index(d->cellXfs, "xf", d->xfList, d->xfKeys);
    // With no xf at all, a format with all ids 0 is added so that index 0 always exists.
    if (d->xfList.empty()) {
        pugi::xml_node x = d->cellXfs.append_child("xf");
        x.append_attribute("numFmtId") = 0;
        x.append_attribute("fontId") = 0;
        x.append_attribute("fillId") = 0;
        x.append_attribute("borderId") = 0;
        d->xfKeys.insert(serializeNode(x), 0);
        d->xfList.push_back(x);
    }
}

Styles::~Styles() = default;

QByteArray Styles::toXml() const
{
    // The count is removed and prepended again on each save, so it always matches the list size.
    auto count = [](pugi::xml_node n, size_t c) {
        n.remove_attribute("count");
        n.prepend_attribute("count") = unsigned(c);
    };
    count(d->fonts, d->fontList.size());
    count(d->borders, d->borderList.size());
    count(d->cellXfs, d->xfList.size());
    // numFmts is counted from its children, as this class keeps no list for it.
    if (d->numFmts) {
        size_t fmts = 0;
        for (pugi::xml_node n : d->numFmts.children("numFmt")) {
            (void)n;
            ++fmts;
        }
        count(d->numFmts, fmts);
    }
    // serialize omits the declaration, so it is added here.
    return QByteArray(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)") + serialize(d->doc);
}

int Styles::xfCount() const { return int(d->xfList.size()); }

int Styles::withFontSize(int xf, double points)
{
    // The point size is part of the key, so 11 and 11.5 on the same base give separate entries.
    return d->memoized(QStringLiteral("sz|%1|%2").arg(xf).arg(points), [&] {
        return d->deriveFont(xf, [&](pugi::xml_node f) {
            pugi::xml_node sz = f.child("sz");
            if (!sz)
                sz = f.append_child("sz");
            // formatNumber writes 11.0 as "11".
            Impl::setAttr(sz, "val", formatNumber(points));
        });
    });
}

int Styles::withFont(int xf, const QString &name, double points, bool bold)
{
    // Not memoized, but findOrAdd still reuses an equal font and an equal xf.
    return d->deriveFont(xf, [&](pugi::xml_node f) {
        // Every child of the base font is removed, so its color, italic and other settings are not
        // carried over.
        while (pugi::xml_node c = f.first_child())
            f.remove_child(c);
        if (bold)
            f.append_child("b");
        f.append_child("sz").append_attribute("val") = u8(formatNumber(points)).c_str();
        f.append_child("name").append_attribute("val") = u8(name).c_str();
        // charset 128 is added when any character of the name is at or above 0x80.
        bool latin = std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x80; });
        if (!latin)
            f.append_child("charset").append_attribute("val") = 128;
    });
}

int Styles::withHAlign(int xf, const QString &horizontal)
{
    return d->memoized(QStringLiteral("h|%1|%2").arg(xf).arg(horizontal), [&] {
        return d->deriveAlignment(xf, [&](pugi::xml_node a) { Impl::setAttr(a, "horizontal", horizontal); });
    });
}

int Styles::withVAlign(int xf, const QString &vertical)
{
    return d->memoized(QStringLiteral("v|%1|%2").arg(xf).arg(vertical), [&] {
        return d->deriveAlignment(xf, [&](pugi::xml_node a) {
            // "bottom" is written as no attribute, matching what describe reads for a cell without
            // a vertical alignment.
            Impl::setAttr(a, "vertical", vertical == QLatin1String("bottom") ? QString() : vertical);
        });
    });
}

int Styles::withWrap(int xf, bool wrap)
{
    return d->memoized(QStringLiteral("w|%1|%2").arg(xf).arg(wrap), [&] {
        return d->deriveAlignment(xf, [&](pugi::xml_node a) {
            // Turning wrap off removes wrapText instead of writing 0.
            Impl::setAttr(a, "wrapText", wrap ? QStringLiteral("1") : QString());
        });
    });
}

int Styles::withBorderSides(int xf, int sides, const QString &style)
{
    QString key = QStringLiteral("b|%1|%2|%3").arg(xf).arg(sides).arg(style);
    if (auto it = d->memo.constFind(key); it != d->memo.constEnd())
        return *it;
    // A missing borderId reads as 0.
    int borderId = d->xf(xf).attribute("borderId").as_int();
    pugi::xml_document scratch;
    pugi::xml_node b = scratch.append_child("border");
    pugi::xml_node old = borderId >= 0 && borderId < int(d->borderList.size()) ? d->borderList[size_t(borderId)]
                                                                              : pugi::xml_node();
    // The old border's attributes are copied first, then its sides are rebuilt in order.
    for (pugi::xml_attribute a : old.attributes())
        b.append_attribute(a.name()) = a.value();
    // The sides in the schema's order; "start"/"end" are the other names of left/right.
    struct Side { const char *name; const char *alias; int flag; };
    const Side order[] = {{"left", "start", EdgeLeft}, {"right", "end", EdgeRight}, {"top", nullptr, EdgeTop},
                          {"bottom", nullptr, EdgeBottom}, {"diagonal", nullptr, 0}, {"vertical", nullptr, 0},
                          {"horizontal", nullptr, 0}};
    // A side found under "start" or "end" is renamed to left or right. Left, right, top, bottom
    // and diagonal are always written; vertical and horizontal only when the old border had them.
    for (const Side &s : order) {
        pugi::xml_node src = old.child(s.name);
        if (!src && s.alias)
            src = old.child(s.alias);
        pugi::xml_node dst;
        if (src) {
            dst = b.append_copy(src);
            dst.set_name(s.name);
        } else if (s.flag || std::strcmp(s.name, "diagonal") == 0) {
            dst = b.append_child(s.name);
        }
        // Sides not in `sides` keep the content copied from the old border.
        if (!dst || !(sides & s.flag))
            continue;
        while (pugi::xml_node c = dst.first_child())
            dst.remove_child(c);
        dst.remove_attribute("style");
        // An empty style leaves the side as an empty element with no style, which clears that
        // line.
        if (!style.isEmpty()) {
            dst.append_attribute("style") = u8(style).c_str();
            dst.append_child("color").append_attribute("indexed") = 64;
        }
    }
    // An equal border already in the table is reused.
    int newBorder = Impl::findOrAdd(d->borders, b, d->borderList, d->borderKeys);
    int r = d->deriveXfUsing(xf, "borderId", newBorder, "applyBorder");
    d->memo.insert(key, r);
    return r;
}

namespace {
// Built-in number formats that mean the same in every locale.
const std::pair<int, const char *> kBuiltinFormats[] = {
    {0, "General"}, {1, "0"}, {2, "0.00"}, {3, "#,##0"}, {4, "#,##0.00"}, {9, "0%"}, {10, "0.00%"},
    {11, "0.00E+00"}, {49, "@"}};
} // namespace

int Styles::withNumberFormat(int xf, const QString &code)
{
    QString key = QStringLiteral("n|%1|%2").arg(xf).arg(code);
    if (auto it = d->memo.constFind(key); it != d->memo.constEnd())
        return *it;
    int id = -1;
    // A built-in code maps to its fixed id: "0.00" gives 2.
    for (const auto &[bid, bcode] : kBuiltinFormats)
        if (code == QLatin1String(bcode))
            id = bid;
    if (id < 0) {
        // Custom ids start at 176, or one past the highest id in use: with custom ids 176 and 180,
        // a new code gets 181.
        int maxId = 175;
        for (pugi::xml_node n : d->numFmts.children("numFmt")) {
            // If several entries share the code, the last one's id is used.
            if (qs(n.attribute("formatCode").value()) == code)
                id = n.attribute("numFmtId").as_int();
            maxId = std::max(maxId, n.attribute("numFmtId").as_int());
        }
        if (id < 0) {
            id = maxId + 1;
            // numFmts is created only when the first custom code is added, in its place before
            // fonts.
            if (!d->numFmts) {
                static const char *beforeNumFmts[] = {"fonts", "fills", "borders", "cellStyleXfs", "cellXfs", nullptr};
                d->numFmts = d->section("numFmts", beforeNumFmts);
            }
            pugi::xml_node n = d->numFmts.append_child("numFmt");
            n.append_attribute("numFmtId") = id;
            n.append_attribute("formatCode") = u8(code).c_str();
        }
    }
    int r = d->deriveXfUsing(xf, "numFmtId", id, "applyNumberFormat");
    d->memo.insert(key, r);
    return r;
}

QString Styles::numberFormat(int xf) const
{
    // Custom entries are searched before the built-in table. An id in neither, such as 5, gives
    // "builtin:5".
    int id = d->xf(xf).attribute("numFmtId").as_int();
    for (pugi::xml_node n : d->numFmts.children("numFmt"))
        if (n.attribute("numFmtId").as_int() == id)
            return qs(n.attribute("formatCode").value());
    for (const auto &[bid, bcode] : kBuiltinFormats)
        if (bid == id)
            return QLatin1String(bcode);
    return QStringLiteral("builtin:%1").arg(id);
}

void Styles::describe(int xf, CellInfo &info) const
{
    // Out-of-range font or border ids leave those fields of info as they were.
    pugi::xml_node x = d->xf(xf);
    int fontId = x.attribute("fontId").as_int();
    if (fontId >= 0 && fontId < int(d->fontList.size())) {
        pugi::xml_node f = d->fontList[size_t(fontId)];
        info.fontName = qs(f.child("name").attribute("val").value());
        info.fontSize = f.child("sz").attribute("val").as_double();
        pugi::xml_node b = f.child("b");
        // A <b> without val counts as bold; val="0" does not.
        info.bold = b && b.attribute("val").as_bool(true);
    }
    pugi::xml_node a = x.child("alignment");
    info.hAlign = qs(a.attribute("horizontal").value());
    info.vAlign = qs(a.attribute("vertical").value());
    info.wrap = a.attribute("wrapText").as_bool();
    int borderId = x.attribute("borderId").as_int();
    if (borderId >= 0 && borderId < int(d->borderList.size())) {
        pugi::xml_node b = d->borderList[size_t(borderId)];
        auto side = [&](const char *name, const char *alias) {
            pugi::xml_node s = b.child(name);
            if (!s && alias)
                s = b.child(alias);
            return qs(s.attribute("style").value());
        };
        // Order is left, right, top, bottom, with start and end read when left or right is
        // missing.
        info.borders = {side("left", "start"), side("right", "end"), side("top", nullptr), side("bottom", nullptr)};
    }
    info.numberFormat = numberFormat(xf);
}

} // namespace kr::xlsx
