// What a report writes into the worksheet: values, formats, row heights,
// merges, borders and the visibility of drawing objects.

#include "xlsx_internal.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace kr::xlsx {

using namespace detail;

namespace {


// Removes characters that XML cannot carry; line breaks become LF.
QString cleanText(const QString &text)
{
    QString s = text;
    // The CR LF pair is replaced before any lone CR, so a Windows line break becomes one LF and
    // not two.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QChar('\r'), QChar('\n'));
    // Every other character below 0x20 is dropped; tab and LF are the only control characters
    // kept.
    s.removeIf([](QChar ch) { return ch.unicode() < 0x20 && ch != QChar('\t') && ch != QChar('\n'); });
    return s;
}

// What a typed text becomes in a cell.
struct Typed {
    // Kind chooses how setText writes the cell. value holds the number or the day serial, and is
    // unused for Text.
    enum Kind { Text, Number, Date } kind = Text;
    double value = 0;
    QString autoFormat;   // format given to a cell still in the General format
};

// Tries the number pattern first and then the date pattern. Anything that fails both, or passes a
// pattern but not the range checks, comes back as Text.
Typed typeOf(const QString &text, bool date1904)
{
    // Optional sign, then either comma groups of exactly three digits or plain digits, then an
    // optional fraction. "1,234.5" and ".5" match; "12,34" does not.
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(?:\\d{1,3}(?:,\\d{3})+|\\d+)?(?:\\.\\d+)?$"));
    // A four-digit year, then month and day joined by the same separator (slash with slash, hyphen
    // with hyphen), then an optional h:mm or h:mm:ss after spaces.
    static const QRegularExpression date(QStringLiteral(
        "^(\\d{4})([/-])(\\d{1,2})\\2(\\d{1,2})(?: +(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    Typed t;
    // Empty text stays Text with value 0.
    if (text.isEmpty())
        return t;
    // Digits are counted over the whole text, fraction included, so "1,234.5" counts 5. A lone
    // sign counts 0 and is rejected.
    const auto digits = std::count_if(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
    // More digits than a number keeps (15) would be changed: such a text stays text.
    if (digits > 0 && digits <= 15 && number.match(text).hasMatch()) {
        QString plain = text;
        // The comma check comes before the commas are removed, because it decides the automatic
        // format.
        bool grouped = plain.contains(QChar(','));
        plain.remove(QChar(','));
        bool ok = false;
        double v = plain.toDouble(&ok);
        if (ok) {
            t.kind = Typed::Number;
            t.value = v;
            // "1,234" gets "#,##0" and "1,234.50" gets "#,##0.00". A plain "1234" gets no format
            // and keeps whatever the cell has.
            if (grouped)
                t.autoFormat = plain.contains(QChar('.')) ? QStringLiteral("#,##0.00") : QStringLiteral("#,##0");
        }
        // A text shaped like a number returns here even when conversion fails, so it is never
        // tried as a date.
        return t;
    }
    QRegularExpressionMatch m = date.match(text);
    if (m.hasMatch()) {
        // QDate is invalid for a month of 13 or a day past the month's end, and such text stays
        // text.
        QDate d(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
        // Years before the base year of the workbook's date system stay text.
        if (!d.isValid() || d.year() < (date1904 ? 1904 : 1900))
            return t;
        // The serial is the count of days from the base day built here. Both the year and the base
        // day depend on date1904.
        double serial = double(QDate(date1904 ? 1904 : 1899, date1904 ? 1 : 12, date1904 ? 1 : 30).daysTo(d));
        QString fmt = QStringLiteral("yyyy/m/d");
        if (!m.captured(5).isEmpty()) {
            int h = m.captured(5).toInt(), mi = m.captured(6).toInt(), s = m.captured(7).toInt();
            // An hour above 23, or minutes or seconds above 59, make the whole text stay text
            // rather than drop the time.
            if (h > 23 || mi > 59 || s > 59)
                return t;
            // The time adds a fraction of a day: 12:00 adds 0.5, and 6:30 adds 23400/86400, about
            // 0.271.
            serial += (h * 3600 + mi * 60 + s) / 86400.0;
            // Seconds appear in the format only when the text wrote them.
            fmt += m.captured(7).isEmpty() ? QStringLiteral(" h:mm") : QStringLiteral(" h:mm:ss");
        }
        t.kind = Typed::Date;
        t.value = serial;
        t.autoFormat = fmt;
    }
    return t;
}

} // namespace

// Visits rows top to bottom and, within a row, columns left to right, with inclusive bounds. Each
// position is fetched with cellNode's create flag set.
template <typename F> void Workbook::forEachCell(const Range &range, F &&f)
{
    for (int row = range.top; row <= range.bottom; ++row)
        for (int col = range.left; col <= range.right; ++col)
            f(cellNode(row, col, true), row, col);
}

// Removes the value, formula and inline string and the type attribute, so the next write never
// leaves two kinds of content behind. Other attributes, such as the style, stay.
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
    // clearValue has just removed any old t attribute, so appending here cannot duplicate it.
    c.append_attribute("t") = "inlineStr";
    pugi::xml_node t = c.append_child("is").append_child("t");
    QString clean = cleanText(text);
    // Leading or trailing whitespace needs xml:space="preserve" to survive in the XML.
    if (!clean.isEmpty() && (clean.front().isSpace() || clean.back().isSpace()))
        t.append_attribute("xml:space") = "preserve";
    t.text().set(u8(clean).c_str());
}

// "@" is the text number format.
bool Workbook::textFormatted(int xf) const { return d->styles->numberFormat(xf) == QLatin1String("@"); }

bool Workbook::date1904() const
{
    // A missing workbookPr or attribute reads as false.
    return d->workbook.document_element().child("workbookPr").attribute("date1904").as_bool();
}

void Workbook::setText(const Range &range, const QString &text)
{
    // Empty text clears values only in cells that are already found, looking them up without the
    // create flag. Styles stay.
    if (text.isEmpty()) {
        for (int row = range.top; row <= range.bottom; ++row)
            for (int col = range.left; col <= range.right; ++col)
                if (pugi::xml_node c = cellNode(row, col, false))
                    clearValue(c);
        return;
    }
    // The text is typed once for the whole range. Each cell then decides between number and string
    // by its own format.
    const Typed typed = typeOf(text, date1904());
    const QString value = formatNumber(typed.value);
    forEachCell(range, [&](pugi::xml_node c, int, int) {
        int xf = cellStyle(c);
        // A cell formatted as "@" keeps the text as typed: "00123" stays "00123" there but becomes
        // 123 elsewhere.
        if (typed.kind == Typed::Text || textFormatted(xf)) {
            setInlineString(c, text);
            return;
        }
        clearValue(c);
        c.append_child("v").text().set(u8(value).c_str());
        // The automatic format replaces only General, so a cell that already has, say, "0.00"
        // keeps it.
        if (!typed.autoFormat.isEmpty() && d->styles->numberFormat(xf) == QLatin1String("General"))
            setCellStyle(c, d->styles->withNumberFormat(xf, typed.autoFormat));
    });
}

void Workbook::setNumber(const Range &range, double value)
{
    // The value is formatted once, outside the loop.
    const std::string v = u8(formatNumber(value));
    forEachCell(range, [&](pugi::xml_node c, int, int) {
        clearValue(c);
        c.append_child("v").text().set(v.c_str());
    });
}

void Workbook::setFormula(const Range &range, const QString &formula)
{
    // One leading '=' is stripped, so "=SUM(A1:A3)" is stored as "SUM(A1:A3)".
    const std::string f = u8(formula.startsWith(QChar('=')) ? formula.mid(1) : formula);
    forEachCell(range, [&](pugi::xml_node c, int, int) {
        clearValue(c);
        c.append_child("f").text().set(f.c_str());
    });
}

void Workbook::setFontSize(const Range &range, double points)
{
    // The check is a negation so that NaN, which fails every comparison, also throws.
    if (!(points > 0 && points <= 409))
        throw Error(QStringLiteral("文字の大きさ「%1」が正しくありません。").arg(points));
    forEachCell(range, [&](pugi::xml_node c, int, int) { setCellStyle(c, d->styles->withFontSize(cellStyle(c), points)); });
}

void Workbook::setRowHeight(int first, int last, double points)
{
    if (!(points > 0 && points <= 409))
        throw Error(QStringLiteral("行の高さ「%1」が正しくありません。").arg(points));
    // Row nodes are fetched with the create flag. An existing ht or customHeight is overwritten in
    // place, not appended a second time.
    for (int row = first; row <= last; ++row) {
        pugi::xml_node r = rowNode(row, true);
        // Ten significant digits: 13.5 is written "13.5".
        const std::string ht = QString::number(points, 'g', 10).toStdString();
        (r.attribute("ht") ? r.attribute("ht") : r.append_attribute("ht")).set_value(ht.c_str());
        (r.attribute("customHeight") ? r.attribute("customHeight") : r.append_attribute("customHeight")).set_value("1");
    }
}


void Workbook::setHAlign(const Range &range, int code)
{
    QString h;
    // Each pair of codes on one case maps to the same alignment. Code 1 gives an empty string,
    // which withHAlign turns into removing the horizontal attribute; any unlisted code throws.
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
    // The existing merge list is fetched here; it is removed below if it ends up empty.
    pugi::xml_node mc = sheetChild("mergeCells");
    Range area = range;
    // Grow the area over every merged area it touches, until none is left over.
    for (bool grown = true; grown;) {
        grown = false;
        // next is read before m can be removed, so removal does not break the walk.
        for (pugi::xml_node m = mc.child("mergeCell"); m;) {
            pugi::xml_node next = m.next_sibling("mergeCell");
            Range other;
            // A ref that fails to parse is skipped and left in the list.
            try {
                other = Range::parse(qs(m.attribute("ref").value()));
            } catch (const Error &) {
                m = next;
                continue;
            }
            // Merging B2:C2 next to existing A1:B2 and C2:D3 grows to A1:D3 and removes both old
            // entries. Each growth may touch more areas, hence the outer loop.
            if (other.intersects(area)) {
                area = {std::min(area.top, other.top), std::min(area.left, other.left),
                        std::max(area.bottom, other.bottom), std::max(area.right, other.right)};
                mc.remove_child(m);
                grown = true;
            }
            m = next;
        }
    }
    // A single cell touching nothing adds no merge entry.
    if (!area.isSingleCell())
        mc.append_child("mergeCell").append_attribute("ref") = u8(area.toString()).c_str();
    // The count attribute is recounted from the children that remain.
    size_t n = 0;
    for (pugi::xml_node m : mc.children("mergeCell")) {
        (void)m;
        ++n;
    }
    // With no merge left, the whole mergeCells element is dropped.
    if (n == 0) {
        sheetRoot().remove_child(mc);
    } else {
        mc.remove_attribute("count");
        mc.append_attribute("count") = unsigned(n);
    }
    // Every cell of the final area except its top-left loses its value. Only cells that already
    // exist are touched.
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
        // Cells on the outer edge take the Edge flags; inner cells take the Inside flags. In a 2×2
        // range with EdgeLeft|InsideVertical, the left column gets left and right sides and the
        // right column gets only left. A one-column range uses EdgeLeft and EdgeRight for both.
        if (col == range.left ? (edges & EdgeLeft) : (edges & InsideVertical))
            sides |= EdgeLeft;
        if (col == range.right ? (edges & EdgeRight) : (edges & InsideVertical))
            sides |= EdgeRight;
        if (row == range.top ? (edges & EdgeTop) : (edges & InsideHorizontal))
            sides |= EdgeTop;
        if (row == range.bottom ? (edges & EdgeBottom) : (edges & InsideHorizontal))
            sides |= EdgeBottom;
        // A cell with no side selected keeps its style untouched.
        if (sides)
            setCellStyle(c, d->styles->withBorderSides(cellStyle(c), sides, style));
    });
}

bool Workbook::setShapeVisible(const QString &name, bool visible)
{
    bool found = false;
    forEachShape(d->drawing.document_element(), [&](pugi::xml_node props) {
        // Names are compared without case. The callback returns true to pass over a shape and
        // false once it has handled a match.
        if (qs(props.attribute("name").value()).compare(name, Qt::CaseInsensitive) != 0)
            return true;
        // hidden is removed first and re-added only when hiding, so a shown shape carries no
        // hidden attribute.
        props.remove_attribute("hidden");
        if (!visible)
            props.append_attribute("hidden") = 1;
        found = true;
        return false;
    });
    // False when no shape had the name.
    return found;
}

} // namespace kr::xlsx
