/*
 * Turns the report screens' box texts into months and periods, and turns meetings into grid rows
 * and into the printed lines of both reports, with no widgets. Grid rows blank repeated values
 * through Repeats. The affairs printout is built by AffairsLines and sized by AffairsLineHeight.
 * The held printout is laid out by HeldSheets through HeldWriter, which turns sheet, column and
 * line into cell addresses.
 */
#include "association_report_rules.h"

#include "report_templates.h"

#include "shared/dates/dates.h"
#include "shared/text/convert.h"
#include "shared/text/number_text.h"


#include <algorithm>
#include <cmath>

namespace kr::budget {

namespace {

// The full-width blank, U+3000, that pads and indents the report texts.
const QChar kWideBlank(0x3000);

bool digitsOnly(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// The era and its year of a date, to tell whether two dates share them.
std::pair<QString, int> eraYear(const QDate &d)
{
    const auto e = EraOf(d);
    // A date that EraOf places in no era keeps an empty era name and its western year.
    if (!e)
        return {QString(), d.year()};
    return {e->era->name, e->year};
}

} // namespace

// ---- the boxes -------------------------------------------------------------

std::optional<int> ReadReportMonth(const QString &text)
{
    // Blanks are trimmed first, so a box of blanks reads as 0, meaning the month is not given.
    const QString t = TrimBlanks(text);
    if (t.isEmpty())
        return 0;
    // At most two digits: "05" reads as 5, while "005" and "13" are refused.
    if (!digitsOnly(t) || t.size() > 2)
        return std::nullopt;
    const int m = t.toInt();
    if (m < 1 || m > 12)
        return std::nullopt;
    return m;
}

// ---- periods ---------------------------------------------------------------

ReportPeriod FiscalYearPeriod(int nendo)
{
    // Fiscal year 2006 runs from 2006-04-01 to 2007-03-31, with no months given.
    return {nendo, 0, 0, QDate(nendo, 4, 1), QDate(nendo + 1, 3, 31)};
}

ReportPeriod MonthSpanPeriod(int nendo, int firstMonth, int lastMonth)
{
    ReportPeriod p = FiscalYearPeriod(nendo);
    p.firstMonth = firstMonth;
    p.lastMonth = lastMonth;
    // For nendo 2006, month 2 lies in 2007 and month 9 in 2006.
    const auto yearOf = [nendo](int month) { return month >= 1 && month <= 3 ? nendo + 1 : nendo; };
    // A month of 0 keeps the fiscal year's bound on that side: MonthSpanPeriod(2006, 10, 0) runs
    // from 2006-10-01 to 2007-03-31.
    if (firstMonth != 0)
        p.from = QDate(yearOf(firstMonth), firstMonth, 1);
    if (lastMonth != 0)
        p.to = MonthEndDate(yearOf(lastMonth), lastMonth);
    return p;
}

// ---- grid rows -------------------------------------------------------------

namespace {

// Cells that repeat the meeting above stay empty.
struct Repeats {
    // The last value seen per slot; a slot is a position in the call order, not a grid column.
    QStringList previous;
    QString operator()(int i, const QString &value)
    {
        if (previous.size() <= i)
            previous.resize(i + 1);
        // The value is stored even when hidden, so each meeting is compared with the one before:
        // places "A", "A", "B" show as "A", "", "B".
        const QString shown = value != previous[i] ? value : QString();
        previous[i] = value;
        return shown;
    }
};

} // namespace

QList<QStringList> AffairsGridRows(const QList<MeetingRecord> &meetings)
{
    using namespace affairs;
    QList<QStringList> rows;
    Repeats repeat;
    for (const MeetingRecord &m : meetings) {
        QStringList r(Count);
        const QString code = QString::number(m.code);
        // Code and Key never pass through Repeats, so every row, agenda rows included, carries its
        // meeting's code.
        r[Code] = code;
        r[Start] = repeat(0, m.startText);
        r[End] = repeat(1, m.endText);
        r[Gidai1] = repeat(2, m.gidai1);
        r[Gidai2] = repeat(3, m.gidai2);
        r[Basyo] = repeat(4, m.basyo);
        r[Tekiyo] = repeat(5, m.tekiyo);
        r[Attendees] = repeat(6, m.attendees);
        r[Key] = code;
        // The first agenda item shares the meeting's row; a meeting with three items gives three
        // rows, and one with none gives one.
        if (!m.agenda.isEmpty())
            r[Agenda] = m.agenda.first();
        rows << r;
        // Continuation rows never touch Repeats, so the comparison still runs from meeting to
        // meeting.
        for (qsizetype i = 1; i < m.agenda.size(); ++i) {
            QStringList item(Count);
            item[Code] = code;
            item[Agenda] = m.agenda[i];
            item[Key] = code;
            rows << item;
        }
    }
    return rows;
}

QList<QStringList> HeldGridRows(const QList<MeetingRecord> &meetings)
{
    using namespace held;
    QList<QStringList> rows;
    Repeats repeat;
    const auto codeText = [](int16_t c) { return c != 0 ? QString::number(c) : QString(); };
    for (const MeetingRecord &m : meetings) {
        QStringList r(Count);
        const QString code = QString::number(m.code);
        r[Names] = m.classNames;
        r[Start] = repeat(0, m.startText);
        r[End] = repeat(1, m.endText);
        r[Time] = repeat(2, m.timeText());
        r[Gidai1] = repeat(3, m.gidai1);
        r[Gidai2] = repeat(4, m.gidai2);
        r[Basyo] = repeat(5, m.basyo);
        r[Tekiyo] = repeat(6, m.tekiyo);
        r[Attendees] = repeat(7, m.attendees);
        if (!m.agenda.isEmpty())
            r[Agenda] = m.agenda.first();
        r[Kaigi] = codeText(m.kaigi);
        r[Bu1] = codeText(m.bu1);
        r[Bu2] = codeText(m.bu2);
        r[Bukai1] = codeText(m.bukai1);
        r[Bukai2] = codeText(m.bukai2);
        r[Code] = code;
        r[Iin] = codeText(m.iin);
        rows << r;
        for (qsizetype i = 1; i < m.agenda.size(); ++i) {
            QStringList item(Count);
            item[Agenda] = m.agenda[i];
            item[Code] = code;
            rows << item;
        }
    }
    return rows;
}

// ---- 会務報告 ----------------------------------------------------------------

QString AffairsTitle(int nendo)
{
    // The fiscal year is named by the era of its April 1, even when the era changes later in the
    // year.
    return FormatEraDate(QDate(nendo, 4, 1), QStringLiteral("ggge年")) + QStringLiteral("度　会務報告");
}

QString AffairsFromText(int nendo)
{
    return QStringLiteral("自  ") + FormatEraDate(QDate(nendo, 4, 1), QStringLiteral("ggge年")) + QStringLiteral("  ４月　１日");
}

QString AffairsToText(int nendo)
{
    // The end text takes the era of March 31 of the next calendar year, which can differ from the
    // start's era.
    return QStringLiteral("至  ") + FormatEraDate(QDate(nendo + 1, 3, 31), QStringLiteral("ggge年"))
        + QStringLiteral("  ３月３１日");
}

MovementCells AffairsMovementCells(int nendo, const MemberMovement &m)
{
    const QString gap = QString(kWideBlank);
    const QString mei = QStringLiteral("名");
    const QString pattern = QStringLiteral("ggge年m月d日");
    // In MovementCells order: the head count at April 1 (s) and at March 31 (e), then those who
    // joined, moved out, moved in, withdrew and died; each count goes through FormatYen.
    return {
        gap + FormatEraDate(QDate(nendo, 4, 1), pattern) + FormatYen(m.s) + mei,
        gap + FormatEraDate(QDate(nendo + 1, 3, 31), pattern) + FormatYen(m.e) + mei,
        gap + QStringLiteral("入　会　者　　") + FormatYen(m.a) + mei,
        gap + QStringLiteral("転　出　者　　") + FormatYen(m.o) + mei,
        gap + QStringLiteral("転　入　者　　") + FormatYen(m.t) + mei,
        gap + QStringLiteral("退　会　者　　") + FormatYen(m.w) + mei,
        gap + QStringLiteral("死　亡　者　　") + FormatYen(m.d) + mei,
    };
}

QString AffairsOutline(const MeetingRecord &m)
{
    if (m.tekiyo.isEmpty())
        return m.attendees;
    if (m.attendees.isEmpty())
        return m.tekiyo;
    return m.tekiyo + QLatin1Char(' ') + m.attendees;
}

QList<AffairsLine> AffairsLines(const QList<MeetingRecord> &meetings)
{
    QList<AffairsLine> lines;
    std::optional<QDate> above;      // the start day of the meeting above
    std::optional<QDate> printed;    // the last date printed
    for (const MeetingRecord &m : meetings) {
        AffairsLine line;
        line.title = m.gidai1;
        line.place = m.basyo;
        line.outline = AffairsOutline(m);
        // A date is written only for a meeting with a start day that differs from the one above; a
        // meeting without a start day clears above, so the next dated meeting writes its date.
        if (m.start && !(above && *above == *m.start)) {
            const QDate d = *m.start;
            // A new era year adds a heading line and gives month and day. The same month gives the
            // day alone. After 2006-05-10, the date 2006-05-20 writes "20日" and 2006-06-01 writes
            // "6月1日".
            if (!printed || eraYear(*printed) != eraYear(d)) {
                lines << AffairsLine{true, FormatEraDate(d, QStringLiteral("ggge年")), {}, {}, {}};
                line.date = FormatEraDate(d, QStringLiteral("m月d日"));
            } else if (printed->year() == d.year() && printed->month() == d.month()) {
                line.date = FormatEraDate(d, QStringLiteral("d日"));
            } else {
                line.date = FormatEraDate(d, QStringLiteral("m月d日"));
            }
            printed = d;
        }
        above = m.start;
        lines << line;
    }
    return lines;
}

int WrappedLineCount(const QString &text, double wideChars)
{
    // The capacity is rounded down to whole half places and is at least half a place: 7.3 wide
    // characters hold 7.
    const double capacity = std::max(1.0, std::floor(wideChars * 2)) / 2;
    int lines = 1;
    double used = 0;
    for (const uint c : text.toUcs4()) {
        const bool half = c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F);
        const double w = half ? 0.5 : 1;
        // A character that would overflow starts a new line, so "abc" at capacity 1 takes two
        // lines; line breaks count as characters.
        if (used + w > capacity) {
            ++lines;
            used = 0;
        }
        used += w;
    }
    return lines;
}

double AffairsLineHeight(const AffairsLine &line)
{
    // One point of the default font's character width is some 0.7 of a
    // full-width character of the meetings' 10 points.
    const auto wide = [](int col) { return kAffairsColumnWidths[col] * 7.0 / kAffairsDetailPoints - 0.5; };
    // Each column holds its width × 7 / kAffairsDetailPoints − 0.5 places (width 20 at 10 points
    // gives 13.5); the cell with the most wrapped lines decides the row.
    const int lines = std::max({WrappedLineCount(line.date, wide(0)), WrappedLineCount(line.title, wide(1)),
                                WrappedLineCount(line.place, wide(2)), WrappedLineCount(line.outline, wide(3))});
    // Two points are added to the lines, so a three-line row is 3 × kAffairsLinePoints + 2.
    return lines * kAffairsLinePoints + 2;
}

// ---- 会議開催報告 --------------------------------------------------------------

QString HeldPeriodText(const ReportPeriod &p)
{
    const auto yearOf = [&](int month) { return month >= 1 && month <= 3 ? p.nendo + 1 : p.nendo; };
    const QString ym = QStringLiteral("ggge年m月");
    const QString wave = QStringLiteral("～");
    if (p.firstMonth == 0 && p.lastMonth == 0)
        return FormatEraDate(QDate(p.nendo, 4, 1), QStringLiteral("ggge年度"));
    const QDate first = p.firstMonth ? QDate(yearOf(p.firstMonth), p.firstMonth, 1) : QDate();
    const QDate last = p.lastMonth ? QDate(yearOf(p.lastMonth), p.lastMonth, 1) : QDate();
    if (p.lastMonth == 0)
        return FormatEraDate(first, ym) + wave;
    if (p.firstMonth == 0)
        return wave + FormatEraDate(last, ym);
    // When both months share an era year, the second shows only its month number; otherwise both
    // show era, year and month.
    if (eraYear(first) == eraYear(last))
        return FormatEraDate(first, ym) + wave + QString::number(p.lastMonth) + QStringLiteral("月");
    return FormatEraDate(first, ym) + wave + FormatEraDate(last, ym);
}

QString HeldHeading(const ReportPeriod &p)
{
    return QStringLiteral("●会議開催報告 (") + HeldPeriodText(p) + QLatin1Char(')');
}

QStringList WrapColumnText(const QString &text, int width)
{
    QStringList parts;
    const QList<uint> chars = text.toUcs4();
    for (qsizetype at = 0; at < chars.size(); at += width) {
        const qsizetype n = std::min<qsizetype>(width, chars.size() - at);
        QString part = QString::fromUcs4(reinterpret_cast<const char32_t *>(chars.constData() + at), n);
        // Only the last part can be short: 25 characters at width 21 give 21 characters, then 4
        // followed by 17 blanks.
        part += QString(width - n, kWideBlank);
        parts << part;
    }
    return parts;
}

namespace {

// Writing position of the meeting-held report: sheets of two columns.
class HeldWriter {
public:
    QList<HeldSheet> sheets;

    void start()
    {
        sheets << HeldSheet();
        odd_ = true;
        line_ = 0;
        col_ = QLatin1Char('A');
    }
    int line() const { return line_; }
    bool rightColumn() const { return !odd_; }
    void skip() { ++line_; }
    void write(const QString &text, bool large = false)
    {
        sheets.last() << SheetLine{col_ + QString::number(line_ + 2), text, large};
    }
    void advance()
    {
        // Unlike skip, advance leaves the column once its 42 lines are used.
        ++line_;
        if (line_ >= kHeldLinesPerColumn)
            columnChange();
    }
    void columnChange()
    {
        if (odd_) {
            odd_ = false;
            col_ = QLatin1Char('B');
            line_ = 1;
        } else {
            start();
        }
    }
    void newSheet() { start(); }
    void finish()
    {
        // A sheet opened by the last advance and never written to is dropped.
        if (line_ < 1 && !sheets.isEmpty() && sheets.last().isEmpty())
            sheets.removeLast();
    }

private:
    bool odd_ = true;
    int line_ = 0;
    QChar col_ = QLatin1Char('A');
};

} // namespace

QList<HeldSheet> HeldSheets(const QList<MeetingRecord> &meetings)
{
    HeldWriter w;
    if (meetings.isEmpty())
        return {};
    w.start();
    const QString indent3(3, kWideBlank);
    const QString indent6(6, kWideBlank);
    for (const MeetingRecord &m : meetings) {
        // The meeting's first row.
        if (w.line() >= kHeldLinesPerColumn)
            w.columnChange();
        // A meeting does not start in the last four lines of a right-hand column.
        if (w.rightColumn() && w.line() >= kHeldLinesPerColumn - 4)
            w.newSheet();
        // A blank line, the heading in large type, then the date line with its start time, each
        // taking one line.
        w.skip();
        w.write(QStringLiteral("■") + m.classNames, true);
        w.skip();
        if (m.start) {
            w.write(FormatEraDate(*m.start, QStringLiteral("ggge年mm月dd日")) + QStringLiteral("   ") + m.timeText()
                    + QStringLiteral("～"));
            w.skip();
        }
        const QStringList who = WrapColumnText(m.attendees);
        for (qsizetype j = 0; j < who.size(); ++j) {
            w.write((j == 0 ? QStringLiteral("出席者　") : indent6) + who[j]);
            w.advance();
        }
        // Its agenda items, one grid row each; a meeting without any has one
        // empty row.
        const QStringList items = m.agenda.isEmpty() ? QStringList{QString()} : m.agenda;
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (i > 0 && w.line() >= kHeldLinesPerColumn)
                w.columnChange();
            const QStringList parts = WrapColumnText(items[i]);
            if (w.line() >= kHeldLinesPerColumn - 1)
                w.columnChange();
            for (qsizetype j = 0; j < parts.size(); ++j) {
                if (j == 0 && i == 0) {
                    w.write(QStringLiteral("協議事項"));
                    w.skip();
                }
                // Each item line is indented three blanks and advances, so a long item can
                // continue into the next column or sheet.
                w.write(indent3 + parts[j]);
                w.advance();
            }
        }
    }
    w.finish();
    return w.sheets;
}

} // namespace kr::budget
