#include "xlsx.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

#include <pugixml.hpp>
#include <zip.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace kr::xlsx {

namespace {

const char *const kRelDrawing = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing";
const char *const kRelWorksheet = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
const char *const kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char *const kCtDrawing = "application/vnd.openxmlformats-officedocument.drawing+xml";
const char *const kCtWorksheet = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";

// The declaration is not kept: every part is written with one of its own.
constexpr unsigned kParse = pugi::parse_default | pugi::parse_ws_pcdata_single;

std::string u8(const QString &s) { return s.toStdString(); }
QString qs(const char *s) { return QString::fromUtf8(s); }

const char *localName(const char *name)
{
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

// The relationship id attribute ("r:id" with whatever prefix the file uses).
pugi::xml_attribute relIdAttr(pugi::xml_node n)
{
    for (pugi::xml_attribute a : n.attributes()) {
        const char *name = a.name();
        const char *colon = std::strchr(name, ':');
        if (colon && std::strcmp(colon + 1, "id") == 0)
            return a;
    }
    return {};
}

struct StringWriter : pugi::xml_writer {
    QByteArray out;
    void write(const void *data, size_t size) override { out.append(static_cast<const char *>(data), qsizetype(size)); }
};

QByteArray serialize(const pugi::xml_document &doc)
{
    StringWriter w;
    doc.save(w, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return w.out;
}

QByteArray serializeNode(pugi::xml_node n)
{
    StringWriter w;
    n.print(w, "", pugi::format_raw, pugi::encoding_utf8);
    return w.out;
}

void parseInto(pugi::xml_document &doc, const QByteArray &bytes, const QString &what)
{
    pugi::xml_parse_result r = doc.load_buffer(bytes.constData(), size_t(bytes.size()), kParse, pugi::encoding_utf8);
    if (!r || !doc.document_element())
        throw Error(QStringLiteral("ブック内の「%1」を読めません。").arg(what));
}

// "AB12" -> column 28 (row part ignored); 0 when there is no letter.
int columnOf(const char *ref)
{
    int col = 0;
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
    return int(std::size(kSheetOrder));
}

// A child in a sequence, made at its place when absent.
pugi::xml_node orderedChild(pugi::xml_node parent, const char *name, int (*orderOf)(const char *))
{
    if (pugi::xml_node c = childLocal(parent, name))
        return c;
    int want = orderOf(name);
    for (pugi::xml_node c : parent.children()) {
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
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    return QString::number(v, 'g', 15);
}

// Removes characters that XML cannot carry; line breaks become LF.
QString cleanText(const QString &text)
{
    QString s = text;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QChar('\r'), QChar('\n'));
    s.removeIf([](QChar ch) { return ch.unicode() < 0x20 && ch != QChar('\t') && ch != QChar('\n'); });
    return s;
}

// What a typed text becomes in a cell.
struct Typed {
    enum Kind { Text, Number, Date } kind = Text;
    double value = 0;
    QString autoFormat;   // format given to a cell still in the General format
};

Typed typeOf(const QString &text, bool date1904)
{
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(?:\\d{1,3}(?:,\\d{3})+|\\d+)?(?:\\.\\d+)?$"));
    static const QRegularExpression date(QStringLiteral(
        "^(\\d{4})([/-])(\\d{1,2})\\2(\\d{1,2})(?: +(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    Typed t;
    if (text.isEmpty())
        return t;
    const auto digits = std::count_if(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
    // More digits than a number keeps (15) would be changed: such a text stays text.
    if (digits > 0 && digits <= 15 && number.match(text).hasMatch()) {
        QString plain = text;
        bool grouped = plain.contains(QChar(','));
        plain.remove(QChar(','));
        bool ok = false;
        double v = plain.toDouble(&ok);
        if (ok) {
            t.kind = Typed::Number;
            t.value = v;
            if (grouped)
                t.autoFormat = plain.contains(QChar('.')) ? QStringLiteral("#,##0.00") : QStringLiteral("#,##0");
        }
        return t;
    }
    QRegularExpressionMatch m = date.match(text);
    if (m.hasMatch()) {
        QDate d(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
        if (!d.isValid() || d.year() < (date1904 ? 1904 : 1900))
            return t;
        double serial = double(QDate(date1904 ? 1904 : 1899, date1904 ? 1 : 12, date1904 ? 1 : 30).daysTo(d));
        QString fmt = QStringLiteral("yyyy/m/d");
        if (!m.captured(5).isEmpty()) {
            int h = m.captured(5).toInt(), mi = m.captured(6).toInt(), s = m.captured(7).toInt();
            if (h > 23 || mi > 59 || s > 59)
                return t;
            serial += (h * 3600 + mi * 60 + s) / 86400.0;
            fmt += m.captured(7).isEmpty() ? QStringLiteral(" h:mm") : QStringLiteral(" h:mm:ss");
        }
        t.kind = Typed::Date;
        t.value = serial;
        t.autoFormat = fmt;
    }
    return t;
}

struct Rel {
    QString id, type, target;
    bool external = false;
};

QList<Rel> readRels(const QByteArray &bytes)
{
    QList<Rel> rels;
    if (bytes.isEmpty())
        return rels;
    pugi::xml_document doc;
    if (!doc.load_buffer(bytes.constData(), size_t(bytes.size()), kParse, pugi::encoding_utf8))
        return rels;
    for (pugi::xml_node r : doc.document_element().children()) {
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
    return slash < 0 ? QString() : part.left(slash);
}

QString relsPath(const QString &part)
{
    int slash = part.lastIndexOf(QChar('/'));
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

QString resolve(const QString &fromPart, const QString &target)
{
    if (target.startsWith(QChar('/')))
        return target.mid(1);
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

// The text of a string item: its plain text or its runs, without the
// phonetic readings that Japanese workbooks keep beside the text.
QString richText(pugi::xml_node item)
{
    QString s = qs(item.child("t").text().get());
    for (pugi::xml_node r : item.children("r"))
        s += qs(r.child("t").text().get());
    return s;
}

// The shape element of a drawing anchor and its name holder (cNvPr).
pugi::xml_node shapeProps(pugi::xml_node anchor)
{
    for (pugi::xml_node s : anchor.children()) {
        const char *n = localName(s.name());
        if (std::strcmp(n, "sp") && std::strcmp(n, "pic") && std::strcmp(n, "grpSp") && std::strcmp(n, "cxnSp")
            && std::strcmp(n, "graphicFrame"))
            continue;
        pugi::xml_node nv = s.first_child();   // nvSpPr, nvPicPr, nvGrpSpPr, ...
        return childLocal(nv, "cNvPr");
    }
    return {};
}

QString quoteSheet(const QString &name)
{
    QString q = name;
    q.replace(QChar('\''), QStringLiteral("''"));
    return QChar('\'') + q + QStringLiteral("'");
}

// Replaces references to sheet `from` ("Sheet1!A1", "'Sheet 1'!A1") by references to `to`.
QString renameSheetRefs(const QString &formula, const QString &from, const QString &to)
{
    QString out = formula;
    out.replace(quoteSheet(from) + QChar('!'), quoteSheet(to) + QChar('!'));
    const QString plain = from + QChar('!');
    int pos = 0;
    while ((pos = out.indexOf(plain, pos)) >= 0) {
        QChar before = pos > 0 ? out.at(pos - 1) : QChar();
        if (pos > 0 && (before.isLetterOrNumber() || before == QChar('_') || before == QChar('.') || before == QChar('\''))) {
            pos += int(plain.size());
            continue;
        }
        out.replace(pos, plain.size(), quoteSheet(to) + QChar('!'));
        pos += int(quoteSheet(to).size()) + 1;
    }
    return out;
}

} // namespace

// ---------------------------------------------------------------- Error, Range

Error::Error(const QString &message) : std::runtime_error(message.toStdString()), message_(message) {}

Range Range::parse(const QString &address)
{
    static const QRegularExpression re(
        QStringLiteral("^\\$?([A-Za-z]{1,3})\\$?([0-9]{1,7})(?::\\$?([A-Za-z]{1,3})\\$?([0-9]{1,7}))?$"));
    QRegularExpressionMatch m = re.match(address.trimmed());
    auto bad = [&] { return Error(QStringLiteral("セル番地「%1」が正しくありません。").arg(address)); };
    if (!m.hasMatch())
        throw bad();
    Range r;
    r.left = columnOf(m.captured(1).toUpper().toLatin1().constData());
    r.top = m.captured(2).toInt();
    r.right = m.captured(3).isEmpty() ? r.left : columnOf(m.captured(3).toUpper().toLatin1().constData());
    r.bottom = m.captured(4).isEmpty() ? r.top : m.captured(4).toInt();
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    if (r.top < 1 || r.bottom > 1048576 || r.left < 1 || r.right > 16384)
        throw bad();
    return r;
}

bool Range::intersects(const Range &o) const
{
    return top <= o.bottom && o.top <= bottom && left <= o.right && o.left <= right;
}

QString Range::toString() const
{
    return isSingleCell() ? cellName(top, left) : cellName(top, left) + QChar(':') + cellName(bottom, right);
}

QString columnName(int col)
{
    QString s;
    while (col > 0) {
        int rem = (col - 1) % 26;
        s.prepend(QChar('A' + rem));
        col = (col - 1) / 26;
    }
    return s;
}

QString cellName(int row, int col) { return columnName(col) + QString::number(row); }

// ---------------------------------------------------------------- Package

Package Package::fromFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("ファイル「%1」を開けません。").arg(path));
    return fromBytes(f.readAll());
}

Package Package::fromBytes(const QByteArray &bytes)
{
    Package pkg;
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t *src = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &ze);
    zip_t *za = src ? zip_open_from_source(src, ZIP_RDONLY, &ze) : nullptr;
    if (!za) {
        if (src)
            zip_source_free(src);
        zip_error_fini(&ze);
        throw Error(QStringLiteral("ブックの形式が正しくありません（.xlsx ではありません）。"));
    }
    zip_int64_t n = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        if (zip_stat_index(za, zip_uint64_t(i), 0, &st) != 0)
            continue;
        QString name = QString::fromUtf8(st.name);
        if (name.endsWith(QChar('/')))
            continue;
        QByteArray data(qsizetype(st.size), Qt::Uninitialized);
        zip_file_t *zf = zip_fopen_index(za, zip_uint64_t(i), 0);
        bool ok = zf && zip_fread(zf, data.data(), st.size) == zip_int64_t(st.size);
        if (zf)
            zip_fclose(zf);
        if (!ok) {
            zip_close(za);
            throw Error(QStringLiteral("ブックの「%1」を読めません。").arg(name));
        }
        pkg.parts_.append({name, data});
    }
    zip_close(za);
    zip_error_fini(&ze);
    pkg.reindex();
    return pkg;
}

void Package::reindex()
{
    index_.clear();
    for (int i = 0; i < parts_.size(); ++i)
        index_.insert(parts_[i].first, i);
}

QByteArray Package::part(const QString &name) const
{
    auto it = index_.constFind(name);
    return it == index_.constEnd() ? QByteArray() : parts_[*it].second;
}

void Package::setPart(const QString &name, const QByteArray &data)
{
    auto it = index_.constFind(name);
    if (it != index_.constEnd()) {
        parts_[*it].second = data;
        return;
    }
    parts_.append({name, data});
    index_.insert(name, int(parts_.size() - 1));
}

void Package::removePart(const QString &name)
{
    auto it = index_.constFind(name);
    if (it == index_.constEnd())
        return;
    parts_.removeAt(*it);
    reindex();
}

QStringList Package::names() const
{
    QStringList out;
    for (const auto &p : parts_)
        out.append(p.first);
    return out;
}

QByteArray Package::toBytes() const
{
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t *src = zip_source_buffer_create(nullptr, 0, 0, &ze);
    zip_t *za = src ? zip_open_from_source(src, ZIP_TRUNCATE, &ze) : nullptr;
    if (!za) {
        if (src)
            zip_source_free(src);
        zip_error_fini(&ze);
        throw Error(QStringLiteral("ブックを書き出せません。"));
    }
    zip_source_keep(src);   // the archive's bytes are read from it after closing
    bool ok = true;
    for (int i = 0; ok && i < parts_.size(); ++i) {
        const QByteArray &data = parts_[i].second;
        zip_source_t *s = zip_source_buffer(za, data.constData(), zip_uint64_t(data.size()), 0);
        zip_int64_t idx = s ? zip_file_add(za, parts_[i].first.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8) : -1;
        if (idx < 0) {
            if (s)
                zip_source_free(s);
            ok = false;
            break;
        }
        // Fast compression: a report of many pages is written often. A fixed
        // time stamp makes equal workbooks equal files.
        zip_set_file_compression(za, zip_uint64_t(idx), ZIP_CM_DEFLATE, 1);
        zip_file_set_dostime(za, zip_uint64_t(idx), 0, (1 << 5) | 1, 0);   // 1980-01-01 00:00
    }
    if (!ok)
        zip_discard(za);
    else if (zip_close(za) != 0) {
        ok = false;
        zip_discard(za);
    }
    QByteArray out;
    if (ok && zip_source_open(src) == 0) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_source_stat(src, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
            out.resize(qsizetype(st.size));
            ok = st.size == 0 || zip_source_read(src, out.data(), st.size) == zip_int64_t(st.size);
        } else {
            ok = false;
        }
        zip_source_close(src);
    } else {
        ok = false;
    }
    zip_source_free(src);
    zip_error_fini(&ze);
    if (!ok)
        throw Error(QStringLiteral("ブックを書き出せません。"));
    return out;
}

void Package::save(const QString &path) const
{
    const QByteArray out = toBytes();
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(out) != out.size() || !f.commit())
        throw Error(QStringLiteral("ファイル「%1」に書き込めません。").arg(path));
}

// ---------------------------------------------------------------- Styles

struct Styles::Impl {
    pugi::xml_document doc;
    pugi::xml_node numFmts, fonts, borders, cellXfs;
    std::vector<pugi::xml_node> fontList, borderList, xfList;
    QHash<QByteArray, int> fontKeys, borderKeys, xfKeys;
    QHash<QString, int> memo;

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
        for (pugi::xml_node n : parent.children(child)) {
            keys.insert(serializeNode(n), int(list.size()));
            list.push_back(n);
        }
    }

    // Index of an element equal to `candidate`, appended when new.
    static int findOrAdd(pugi::xml_node parent, pugi::xml_node candidate, std::vector<pugi::xml_node> &list,
                         QHash<QByteArray, int> &keys)
    {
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
        if (i < 0 || i >= int(xfList.size()))
            return xfList.empty() ? pugi::xml_node() : xfList[0];
        return xfList[size_t(i)];
    }

    template <typename F> int deriveXf(int base, F &&change)
    {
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
            if (!x.attribute(applyAttr))
                x.append_attribute(applyAttr) = 1;
        });
    }

    // Each derived format is made once per base and change.
    template <typename F> int memoized(const QString &key, F &&make)
    {
        if (auto it = memo.constFind(key); it != memo.constEnd())
            return *it;
        const int r = make();
        memo.insert(key, r);
        return r;
    }

    template <typename F> int deriveFont(int base, F &&change)
    {
        int fontId = xf(base).attribute("fontId").as_int();
        pugi::xml_document scratch;
        pugi::xml_node f = fontId >= 0 && fontId < int(fontList.size()) ? scratch.append_copy(fontList[size_t(fontId)])
                                                                         : scratch.append_child("font");
        change(f);
        return deriveXfUsing(base, "fontId", findOrAdd(fonts, f, fontList, fontKeys), "applyFont");
    }

    template <typename F> int deriveAlignment(int base, F &&change)
    {
        return deriveXf(base, [&](pugi::xml_node x) {
            pugi::xml_node a = x.child("alignment");
            if (!a)
                a = x.prepend_child("alignment");
            change(a);
            if (!a.first_attribute())
                x.remove_child(a);
            if (!x.attribute("applyAlignment"))
                x.append_attribute("applyAlignment") = 1;
        });
    }

    // Changes an attribute where it stands, so that equal formats print equal.
    static void setInPlace(pugi::xml_node n, const char *name, int value)
    {
        pugi::xml_attribute a = n.attribute(name);
        if (!a)
            a = n.append_attribute(name);
        a = value;
    }

    static void setAttr(pugi::xml_node n, const char *name, const QString &value)
    {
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
    static const char *beforeFonts[] = {"fills", "borders", "cellStyleXfs", "cellXfs", nullptr};
    static const char *beforeBorders[] = {"cellStyleXfs", "cellXfs", "cellStyles", nullptr};
    static const char *beforeXfs[] = {"cellStyles", "dxfs", "tableStyles", "colors", "extLst", nullptr};
    d->numFmts = childLocal(d->doc.document_element(), "numFmts");
    d->fonts = d->section("fonts", beforeFonts);
    d->borders = d->section("borders", beforeBorders);
    d->cellXfs = d->section("cellXfs", beforeXfs);
    Impl::index(d->fonts, "font", d->fontList, d->fontKeys);
    Impl::index(d->borders, "border", d->borderList, d->borderKeys);
    Impl::index(d->cellXfs, "xf", d->xfList, d->xfKeys);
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
    auto count = [](pugi::xml_node n, size_t c) {
        n.remove_attribute("count");
        n.prepend_attribute("count") = unsigned(c);
    };
    count(d->fonts, d->fontList.size());
    count(d->borders, d->borderList.size());
    count(d->cellXfs, d->xfList.size());
    if (d->numFmts) {
        size_t fmts = 0;
        for (pugi::xml_node n : d->numFmts.children("numFmt")) {
            (void)n;
            ++fmts;
        }
        count(d->numFmts, fmts);
    }
    return QByteArray(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)") + serialize(d->doc);
}

int Styles::xfCount() const { return int(d->xfList.size()); }

int Styles::withFontSize(int xf, double points)
{
    return d->memoized(QStringLiteral("sz|%1|%2").arg(xf).arg(points), [&] {
        return d->deriveFont(xf, [&](pugi::xml_node f) {
            pugi::xml_node sz = f.child("sz");
            if (!sz)
                sz = f.append_child("sz");
            Impl::setAttr(sz, "val", formatNumber(points));
        });
    });
}

int Styles::withFont(int xf, const QString &name, double points, bool bold)
{
    return d->deriveFont(xf, [&](pugi::xml_node f) {
        while (pugi::xml_node c = f.first_child())
            f.remove_child(c);
        if (bold)
            f.append_child("b");
        f.append_child("sz").append_attribute("val") = u8(formatNumber(points)).c_str();
        f.append_child("name").append_attribute("val") = u8(name).c_str();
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
            Impl::setAttr(a, "vertical", vertical == QLatin1String("bottom") ? QString() : vertical);
        });
    });
}

int Styles::withWrap(int xf, bool wrap)
{
    return d->memoized(QStringLiteral("w|%1|%2").arg(xf).arg(wrap), [&] {
        return d->deriveAlignment(xf, [&](pugi::xml_node a) {
            Impl::setAttr(a, "wrapText", wrap ? QStringLiteral("1") : QString());
        });
    });
}

int Styles::withBorderSides(int xf, int sides, const QString &style)
{
    QString key = QStringLiteral("b|%1|%2|%3").arg(xf).arg(sides).arg(style);
    if (auto it = d->memo.constFind(key); it != d->memo.constEnd())
        return *it;
    int borderId = d->xf(xf).attribute("borderId").as_int();
    pugi::xml_document scratch;
    pugi::xml_node b = scratch.append_child("border");
    pugi::xml_node old = borderId >= 0 && borderId < int(d->borderList.size()) ? d->borderList[size_t(borderId)]
                                                                              : pugi::xml_node();
    for (pugi::xml_attribute a : old.attributes())
        b.append_attribute(a.name()) = a.value();
    // The sides in the schema's order; "start"/"end" are the other names of left/right.
    struct Side { const char *name; const char *alias; int flag; };
    const Side order[] = {{"left", "start", EdgeLeft}, {"right", "end", EdgeRight}, {"top", nullptr, EdgeTop},
                          {"bottom", nullptr, EdgeBottom}, {"diagonal", nullptr, 0}, {"vertical", nullptr, 0},
                          {"horizontal", nullptr, 0}};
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
        if (!dst || !(sides & s.flag))
            continue;
        while (pugi::xml_node c = dst.first_child())
            dst.remove_child(c);
        dst.remove_attribute("style");
        if (!style.isEmpty()) {
            dst.append_attribute("style") = u8(style).c_str();
            dst.append_child("color").append_attribute("indexed") = 64;
        }
    }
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
    for (const auto &[bid, bcode] : kBuiltinFormats)
        if (code == QLatin1String(bcode))
            id = bid;
    if (id < 0) {
        int maxId = 175;
        for (pugi::xml_node n : d->numFmts.children("numFmt")) {
            if (qs(n.attribute("formatCode").value()) == code)
                id = n.attribute("numFmtId").as_int();
            maxId = std::max(maxId, n.attribute("numFmtId").as_int());
        }
        if (id < 0) {
            id = maxId + 1;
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
    pugi::xml_node x = d->xf(xf);
    int fontId = x.attribute("fontId").as_int();
    if (fontId >= 0 && fontId < int(d->fontList.size())) {
        pugi::xml_node f = d->fontList[size_t(fontId)];
        info.fontName = qs(f.child("name").attribute("val").value());
        info.fontSize = f.child("sz").attribute("val").as_double();
        pugi::xml_node b = f.child("b");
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
        info.borders = {side("left", "start"), side("right", "end"), side("top", nullptr), side("bottom", nullptr)};
    }
    info.numberFormat = numberFormat(xf);
}

// ---------------------------------------------------------------- Workbook

struct Workbook::Impl {
    Package pkg;
    QString sheetName, sheetPart, workbookPart, stylesPart, drawingPart;
    pugi::xml_document workbook, sheet, contentTypes, drawing;
    QList<Rel> workbookRels, sheetRels;
    std::unique_ptr<Styles> styles;
    pugi::xml_node sheetData;
    std::map<int, pugi::xml_node> rows;
    mutable std::optional<QStringList> shared;

    void addOverride(const QString &part, const char *type)
    {
        pugi::xml_node root = contentTypes.document_element();
        QString name = QChar('/') + part;
        for (pugi::xml_node o : root.children("Override"))
            if (qs(o.attribute("PartName").value()) == name)
                return;
        pugi::xml_node o = root.append_child("Override");
        o.append_attribute("PartName") = u8(name).c_str();
        o.append_attribute("ContentType") = type;
    }
    void removeOverride(const QString &part)
    {
        pugi::xml_node root = contentTypes.document_element();
        QString name = QChar('/') + part;
        for (pugi::xml_node o : root.children("Override"))
            if (qs(o.attribute("PartName").value()) == name) {
                root.remove_child(o);
                return;
            }
    }
};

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

void Workbook::load(const QString &sheetName)
{
    Impl &w = *d;
    if (!w.pkg.has(QStringLiteral("[Content_Types].xml")))
        throw Error(QStringLiteral("ブックの形式が正しくありません（.xlsx ではありません）。"));
    parseInto(w.contentTypes, w.pkg.part(QStringLiteral("[Content_Types].xml")), QStringLiteral("[Content_Types].xml"));

    w.workbookPart = QStringLiteral("xl/workbook.xml");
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
        if (qs(s.attribute("name").value()).compare(sheetName, Qt::CaseInsensitive) == 0) {
            rid = qs(relIdAttr(s).value());
            w.sheetName = qs(s.attribute("name").value());
            break;
        }
    }
    for (const Rel &r : w.workbookRels) {
        if (r.id == rid && !rid.isEmpty())
            w.sheetPart = resolve(w.workbookPart, r.target);
        if (r.type.endsWith(QLatin1String("/styles")))
            w.stylesPart = resolve(w.workbookPart, r.target);
    }
    if (w.sheetPart.isEmpty() || !w.pkg.has(w.sheetPart))
        throw Error(QStringLiteral("ブックにシート「%1」がありません。").arg(sheetName));
    parseInto(w.sheet, w.pkg.part(w.sheetPart), w.sheetPart);
    w.sheetRels = readRels(w.pkg.part(relsPath(w.sheetPart)));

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
        rowNo = r.attribute("r") ? r.attribute("r").as_int() : rowNo + 1;
        if (!r.attribute("r"))
            r.append_attribute("r") = rowNo;
        r.remove_attribute("spans");
        w.rows[rowNo] = r;
        int colNo = 0;
        for (pugi::xml_node c : r.children("c")) {
            if (c.attribute("r")) {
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
        if (!w.drawingPart.isEmpty() && w.pkg.has(w.drawingPart))
            parseInto(w.drawing, w.pkg.part(w.drawingPart), w.drawingPart);
        else
            w.drawingPart.clear();
    }

    dropCachedResults();
}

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
            w.workbookRels.removeAt(i--);
        }
    }
    pugi::xml_node calc = orderedChild(w.workbook.document_element(), "calcPr", workbookOrderOf);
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

template <typename F> void Workbook::forEachCell(const Range &range, F &&f)
{
    for (int row = range.top; row <= range.bottom; ++row)
        for (int col = range.left; col <= range.right; ++col)
            f(cellNode(row, col, true), row, col);
}

void Workbook::clearValue(pugi::xml_node c)
{
    c.remove_child("v");
    c.remove_child("f");
    c.remove_child("is");
    c.remove_attribute("t");
}

void Workbook::setInlineString(pugi::xml_node c, const QString &text)
{
    clearValue(c);
    c.append_attribute("t") = "inlineStr";
    pugi::xml_node t = c.append_child("is").append_child("t");
    QString clean = cleanText(text);
    if (!clean.isEmpty() && (clean.front().isSpace() || clean.back().isSpace()))
        t.append_attribute("xml:space") = "preserve";
    t.text().set(u8(clean).c_str());
}

bool Workbook::textFormatted(int xf) const { return d->styles->numberFormat(xf) == QLatin1String("@"); }

bool Workbook::date1904() const
{
    return d->workbook.document_element().child("workbookPr").attribute("date1904").as_bool();
}

void Workbook::setText(const Range &range, const QString &text)
{
    if (text.isEmpty()) {
        for (int row = range.top; row <= range.bottom; ++row)
            for (int col = range.left; col <= range.right; ++col)
                if (pugi::xml_node c = cellNode(row, col, false))
                    clearValue(c);
        return;
    }
    const Typed typed = typeOf(text, date1904());
    const QString value = formatNumber(typed.value);
    forEachCell(range, [&](pugi::xml_node c, int, int) {
        int xf = cellStyle(c);
        if (typed.kind == Typed::Text || textFormatted(xf)) {
            setInlineString(c, text);
            return;
        }
        clearValue(c);
        c.append_child("v").text().set(u8(value).c_str());
        if (!typed.autoFormat.isEmpty() && d->styles->numberFormat(xf) == QLatin1String("General"))
            setCellStyle(c, d->styles->withNumberFormat(xf, typed.autoFormat));
    });
}

void Workbook::setNumber(const Range &range, double value)
{
    const std::string v = u8(formatNumber(value));
    forEachCell(range, [&](pugi::xml_node c, int, int) {
        clearValue(c);
        c.append_child("v").text().set(v.c_str());
    });
}

void Workbook::setFormula(const Range &range, const QString &formula)
{
    const std::string f = u8(formula.startsWith(QChar('=')) ? formula.mid(1) : formula);
    forEachCell(range, [&](pugi::xml_node c, int, int) {
        clearValue(c);
        c.append_child("f").text().set(f.c_str());
    });
}

void Workbook::setFontSize(const Range &range, double points)
{
    if (!(points > 0 && points <= 409))
        throw Error(QStringLiteral("文字の大きさ「%1」が正しくありません。").arg(points));
    forEachCell(range, [&](pugi::xml_node c, int, int) { setCellStyle(c, d->styles->withFontSize(cellStyle(c), points)); });
}

void Workbook::setRowHeight(int first, int last, double points)
{
    if (!(points > 0 && points <= 409))
        throw Error(QStringLiteral("行の高さ「%1」が正しくありません。").arg(points));
    for (int row = first; row <= last; ++row) {
        pugi::xml_node r = rowNode(row, true);
        const std::string ht = QString::number(points, 'g', 10).toStdString();
        (r.attribute("ht") ? r.attribute("ht") : r.append_attribute("ht")).set_value(ht.c_str());
        (r.attribute("customHeight") ? r.attribute("customHeight") : r.append_attribute("customHeight")).set_value("1");
    }
}

std::optional<double> Workbook::rowHeight(int row) const
{
    auto it = d->rows.find(row);
    if (it == d->rows.end() || !it->second.attribute("ht"))
        return std::nullopt;
    return it->second.attribute("ht").as_double();
}

void Workbook::setHAlign(const Range &range, int code)
{
    QString h;
    switch (code) {
    case 1: h = QString(); break;                          // general
    case 2: case -4131: h = QStringLiteral("left"); break;
    case 3: case -4108: h = QStringLiteral("center"); break;
    case 4: case -4152: h = QStringLiteral("right"); break;
    case 5: h = QStringLiteral("fill"); break;
    case 6: case -4130: h = QStringLiteral("justify"); break;
    case 7: h = QStringLiteral("centerContinuous"); break;
    case -4117: h = QStringLiteral("distributed"); break;
    default: throw Error(QStringLiteral("横位置の指定「%1」が正しくありません。").arg(code));
    }
    forEachCell(range, [&](pugi::xml_node c, int, int) { setCellStyle(c, d->styles->withHAlign(cellStyle(c), h)); });
}

void Workbook::setWrapText(const Range &range, bool wrap)
{
    forEachCell(range, [&](pugi::xml_node c, int, int) { setCellStyle(c, d->styles->withWrap(cellStyle(c), wrap)); });
}

void Workbook::setVAlign(const Range &range, const QString &vertical)
{
    forEachCell(range, [&](pugi::xml_node c, int, int) { setCellStyle(c, d->styles->withVAlign(cellStyle(c), vertical)); });
}

void Workbook::merge(const Range &range)
{
    pugi::xml_node mc = sheetChild("mergeCells");
    Range area = range;
    // Grow the area over every merged area it touches, until none is left over.
    for (bool grown = true; grown;) {
        grown = false;
        for (pugi::xml_node m = mc.child("mergeCell"); m;) {
            pugi::xml_node next = m.next_sibling("mergeCell");
            Range other;
            try {
                other = Range::parse(qs(m.attribute("ref").value()));
            } catch (const Error &) {
                m = next;
                continue;
            }
            if (other.intersects(area)) {
                area = {std::min(area.top, other.top), std::min(area.left, other.left),
                        std::max(area.bottom, other.bottom), std::max(area.right, other.right)};
                mc.remove_child(m);
                grown = true;
            }
            m = next;
        }
    }
    if (!area.isSingleCell())
        mc.append_child("mergeCell").append_attribute("ref") = u8(area.toString()).c_str();
    size_t n = 0;
    for (pugi::xml_node m : mc.children("mergeCell")) {
        (void)m;
        ++n;
    }
    if (n == 0) {
        sheetRoot().remove_child(mc);
    } else {
        mc.remove_attribute("count");
        mc.append_attribute("count") = unsigned(n);
    }
    for (int row = area.top; row <= area.bottom; ++row)
        for (int col = area.left; col <= area.right; ++col)
            if (row != area.top || col != area.left)
                if (pugi::xml_node c = cellNode(row, col, false))
                    clearValue(c);
}

void Workbook::setBorder(const Range &range, int edges, const QString &style)
{
    forEachCell(range, [&](pugi::xml_node c, int row, int col) {
        int sides = 0;
        if (col == range.left ? (edges & EdgeLeft) : (edges & InsideVertical))
            sides |= EdgeLeft;
        if (col == range.right ? (edges & EdgeRight) : (edges & InsideVertical))
            sides |= EdgeRight;
        if (row == range.top ? (edges & EdgeTop) : (edges & InsideHorizontal))
            sides |= EdgeTop;
        if (row == range.bottom ? (edges & EdgeBottom) : (edges & InsideHorizontal))
            sides |= EdgeBottom;
        if (sides)
            setCellStyle(c, d->styles->withBorderSides(cellStyle(c), sides, style));
    });
}

namespace {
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
} // namespace

bool Workbook::setShapeVisible(const QString &name, bool visible)
{
    bool found = false;
    forEachShape(d->drawing.document_element(), [&](pugi::xml_node props) {
        if (qs(props.attribute("name").value()).compare(name, Qt::CaseInsensitive) != 0)
            return true;
        props.remove_attribute("hidden");
        if (!visible)
            props.append_attribute("hidden") = 1;
        found = true;
        return false;
    });
    return found;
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
            out.append(Range::parse(qs(m.attribute("ref").value())));
        } catch (const Error &) {
        }
    }
    return out;
}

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

namespace {
QByteArray withDeclaration(const QByteArray &body)
{
    return QByteArray(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)") + body;
}
} // namespace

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

PageSnapshot Workbook::snapshot() const
{
    updateDimension();
    PageSnapshot s;
    s.sheet = withDeclaration(serialize(d->sheet));
    if (!d->drawingPart.isEmpty())
        s.drawing = withDeclaration(serialize(d->drawing));
    return s;
}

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
    Package pkg = d->pkg;
    syncParts(pkg);

    pugi::xml_document wb, ct;
    parseInto(wb, pkg.part(d->workbookPart), d->workbookPart);
    parseInto(ct, pkg.part(QStringLiteral("[Content_Types].xml")), QStringLiteral("[Content_Types].xml"));
    QList<Rel> wbRels = d->workbookRels;

    struct SheetEntry { QString name; QString part; pugi::xml_node node; };
    pugi::xml_node sheets = wb.document_element().child("sheets");
    QList<SheetEntry> entries;
    QSet<QString> names;
    int maxSheetId = 0;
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
        pugi::xml_document doc;
        if (!doc.load_buffer(xml.constData(), size_t(xml.size()), kParse, pugi::encoding_utf8))
            return xml;
        pugi::xml_node root = doc.document_element();
        if (!first)
            for (pugi::xml_node v : childLocal(root, "sheetViews").children("sheetView"))
                v.remove_attribute("tabSelected");
        pugi::xml_node setup = orderedChild(root, "pageSetup", sheetOrderOf);
        if (restart && !setup.attribute("useFirstPageNumber").as_bool()) {
            setup.remove_attribute("firstPageNumber");
            setup.remove_attribute("useFirstPageNumber");
            setup.append_attribute("firstPageNumber") = 1;
            setup.append_attribute("useFirstPageNumber") = 1;
        }
        return withDeclaration(serialize(doc));
    };
    for (int i = 0; i < entries.size(); ++i) {
        const bool filled = entries[i].part == d->sheetPart;
        if (filled || i == 0)
            pkg.setPart(entries[i].part, pageOf(filled ? pages[0].sheet : pkg.part(entries[i].part), true, i == 0));
    }
    if (!d->drawingPart.isEmpty())
        pkg.setPart(d->drawingPart, pages[0].drawing);

    pugi::xml_node definedNames = wb.document_element().child("definedNames");
    QList<pugi::xml_node> localNames;
    for (pugi::xml_node n : definedNames.children("definedName"))
        if (n.attribute("localSheetId"))
            localNames.append(n);

    int serial = 0;
    pugi::xml_node lastSheet = sheets.last_child();
    for (int p = 1; p < pages.size(); ++p) {
        for (int i = 0; i < perPage; ++i) {
            const SheetEntry &e = entries[i];
            const bool filled = e.part == d->sheetPart;
            ++serial;
            QString name;
            for (int k = 0;; ++k) {
                name = QStringLiteral("%1 (%2)").arg(e.name.left(22)).arg(p + 1 + k * 1000);
                if (!names.contains(name.toLower()))
                    break;
            }
            names.insert(name.toLower());
            const QString part = QStringLiteral("xl/worksheets/krpage%1.xml").arg(serial);
            const QString rid = QStringLiteral("rIdKrPage%1").arg(serial);

            pkg.setPart(part, pageOf(filled ? pages[p].sheet : pkg.part(e.part), false, i == 0));
            addOverride(part, kCtWorksheet);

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

            pugi::xml_node s = sheets.insert_copy_after(e.node, lastSheet);
            lastSheet = s;
            s.attribute("name") = u8(name).c_str();
            s.attribute("sheetId") = ++maxSheetId;
            pugi::xml_attribute ra = s.attribute(ridAttr.constData());
            if (!ra)
                ra = s.append_attribute(ridAttr.constData());
            ra = u8(rid).c_str();
            const QString wbDir = dirOf(d->workbookPart) + QChar('/');
            wbRels.append({rid, qs(kRelWorksheet), part.startsWith(wbDir) ? part.mid(wbDir.size()) : QChar('/') + part,
                           false});

            for (pugi::xml_node n : localNames) {
                if (n.attribute("localSheetId").as_int() != i)
                    continue;
                pugi::xml_node copy = definedNames.append_copy(n);
                copy.attribute("localSheetId") = p * perPage + i;
                copy.text().set(u8(renameSheetRefs(qs(n.text().get()), e.name, name)).c_str());
            }
        }
    }
    pkg.setPart(d->workbookPart, withDeclaration(serialize(wb)));
    pkg.setPart(relsPath(d->workbookPart), writeRels(wbRels));
    pkg.setPart(QStringLiteral("[Content_Types].xml"), withDeclaration(serialize(ct)));
    pkg.save(path);
}

} // namespace kr::xlsx
