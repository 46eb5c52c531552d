/*
 * Turns the typed conditions of the condition lists into month bounds and texts, orders arrears
 * rows, and lays them out as grid lines and printed sheet pages. ReadPeriodEnd yields the two
 * PeriodEnd values that BoundsFor turns into month bounds and ConditionLine echoes. SortArrears
 * orders the rows before DuesGridLines or ArrearsSheetPages walk them. Both walkers emit a
 * subtotal only where neighbouring rows differ, so a branch or district split in two gets two
 * subtotals. Months are kept throughout as calendar year × 100 + month.
 */
#include "minyukin_rules.h"

#include "dues/register/rules/roster_rules.h"
#include "shared/dates/dates.h"
#include "shared/text/convert.h"
#include "shared/text/number_text.h"
#include "shared/text/typed_number.h"


#include <algorithm>
#include <tuple>

namespace kr::dues {

std::optional<PeriodEnd> ReadPeriodEnd(const QString &yearText, const QString &monthText)
{
    // Each box goes through NarrowNumberText and TrimAroundNumber before it is read, and the
    // emptiness test looks at that result, so a box holding only blanks counts as empty.
    const QString y = TrimAroundNumber(NarrowNumberText(yearText)), m = TrimAroundNumber(NarrowNumberText(monthText));
    // One empty box empties the whole end, even when the other box holds text; an empty end is
    // accepted, not refused.
    if (y.isEmpty() || m.isEmpty())
        return PeriodEnd{};
    const auto year = ReadFourDigitYear(y);
    bool ok = false;
    const int month = m.toInt(&ok);
    // toInt alone accepts a sign such as "+4", so '+' and '-' are refused separately; "0" or "13"
    // fail the range test.
    if (!year || !ok || month < 1 || month > 12 || m.contains(QLatin1Char('+')) || m.contains(QLatin1Char('-')))
        return std::nullopt;
    return PeriodEnd{false, *year, month};
}

int FiscalYearOfYm(int ym)
{
    // January to March belong to the fiscal year before: 200712 gives 2007 and 200801 also gives
    // 2007.
    return ym % 100 < 4 ? ym / 100 - 1 : ym / 100;
}

MonthBounds BoundsFor(ListKind kind, const PeriodEnd &start, const PeriodEnd &end, QDate kaikeiStart,
                      QDate kaikeiEnd)
{
    // The fall-backs are the fiscal period's first and last months: 2006-04-01 to 2007-03-31 gives
    // 200604 and 200703.
    const int fallStart = kaikeiStart.year() * 100 + kaikeiStart.month();
    const int fallEnd = kaikeiEnd.year() * 100 + kaikeiEnd.month();
    MonthBounds b;
    switch (kind) {
    case ListKind::Renmei:
        // Here an empty end is 0, not a fall-back month.
        b.startYm = start.empty ? 0 : start.ym();
        b.endYm = end.empty ? 0 : end.ym();
        break;
    case ListKind::RenmeiMinyu:
        // Only the typed year is kept: a start of 2006 with month 9 gives 200604.
        b.startYm = start.empty ? fallStart : start.year * 100 + 4;
        b.endYm = end.empty ? fallEnd : end.ym();
        break;
    default:
        // Every other kind lands here, Menjo included.
        b.startYm = start.empty ? fallStart : start.ym();
        b.endYm = end.empty ? fallEnd : end.ym();
        break;
    }
    return b;
}

QString ConditionLine(const ListConditions &c)
{
    QString s;
    const QString gap = QStringLiteral("   ");
    // The name is added only when one member was chosen.
    if (c.kaiinNo != 0)
        s += QLatin1Char(' ') + c.namae + gap;
    if (!c.sibuName.isEmpty())
        s += QLatin1Char(' ') + c.sibuName + gap;
    // Neither part is padded, so 2006 and 4 read "2006/4".
    auto typed = [](const PeriodEnd &e) { return QStringLiteral("%1/%2").arg(e.year).arg(e.month); };
    if (!c.start.empty && !c.end.empty)
        s += QLatin1Char(' ') + typed(c.start) + QStringLiteral("～") + typed(c.end);
    else if (!c.start.empty)
        s += QLatin1Char(' ') + typed(c.start) + QStringLiteral("～");
    else if (!c.end.empty)
        s += QStringLiteral(" ～") + typed(c.end);
    return s;
}

QString DuesMonthText(int ym)
{
    // The month is not padded: 200701 gives "2007/1".
    return QStringLiteral("%1/%2").arg(ym / 100).arg(ym % 100);
}

QString FederationMonthText(int ym)
{
    // The first four digits are the fiscal year and the month is padded to two digits: 200604
    // gives "200604", 200702 gives "200602".
    return QStringLiteral("%1%2").arg(FiscalYearOfYm(ym)).arg(ym % 100, 2, 10, QLatin1Char('0'));
}

void SortArrears(std::vector<ArrearsRow> &rows, ArrearsOrder order)
{
    // The branch closes every key, so that a member's rows of two branches
    // keep one order whatever order the list had before.
    auto key = [order](const ArrearsRow &r) {
        const int sibu = r.sibuCode;
        // Every case builds a tuple of the same six types, compared element by element; places a
        // case does not use hold 0 or an empty string, so they never separate rows.
        switch (order) {
        case ArrearsOrder::Member:
            // Member order ignores the branch until the last place, so it decides only between
            // rows of one member and year.
            return std::make_tuple(int64_t(0), 0, QString(), r.kaiinNo, r.nendo, sibu);
        case ArrearsOrder::Months:
            // Negating the count sorts larger counts first: 5 months gives -5, which is less than
            // the -3 of 3 months.
            return std::make_tuple(-int64_t(r.tukiSuu), sibu, QString(), r.kaiinNo, r.nendo, sibu);
        case ArrearsOrder::Amount:
            // The amount is negated in the same way, through its tick count.
            return std::make_tuple(-r.gaku.ticks(), sibu, QString(), r.kaiinNo, r.nendo, sibu);
        case ArrearsOrder::Branch:
        default:
            // The branch code comes before the district text here.
            return std::make_tuple(int64_t(0), sibu, r.siKuGun, r.kaiinNo, r.nendo, sibu);
        }
    };
    // The key is rebuilt for each comparison; rows whose six places all tie keep their incoming
    // order under stable_sort.
    std::stable_sort(rows.begin(), rows.end(), [&](const ArrearsRow &a, const ArrearsRow &b) { return key(a) < key(b); });
}

std::vector<DuesGridLine> DuesGridLines(const std::vector<ArrearsRow> &rows)
{
    std::vector<DuesGridLine> out;
    // An empty list gives no lines at all, not even the closing totals.
    if (rows.empty())
        return out;
    // Room for each row, about one subtotal per eight rows, and the three closing lines; this only
    // sizes the vector's capacity.
    out.reserve(rows.size() + rows.size() / 8 + 3);
    QString district = rows.front().siKuGun;
    int16_t sibu = rows.front().sibuCode;
    int64_t dSum = 0, bSum = 0, total = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const ArrearsRow &r = rows[i];
        // The district total comes before the branch total when both change on one row. For one
        // branch with districts A, A, B and months 2, 3, 4, the lines are row 0, row 1, 地区合計 5,
        // row 2, then 地区合計 4, 支部合計 9 and 総合計 9.
        if (r.siKuGun != district) {
            out.push_back({-1, QStringLiteral("地区合計"), dSum});
            district = r.siKuGun;
            dSum = 0;
        }
        if (r.sibuCode != sibu) {
            out.push_back({-1, QStringLiteral("支部合計"), bSum});
            sibu = r.sibuCode;
            bSum = 0;
        }
        // rowIndex is the row's position in rows, so the grid can find the member row again.
        out.push_back({int(i), QString(), r.tukiSuu});
        dSum += r.tukiSuu;
        bSum += r.tukiSuu;
        total += r.tukiSuu;
    }
    out.push_back({-1, QStringLiteral("地区合計"), dSum});
    out.push_back({-1, QStringLiteral("支部合計"), bSum});
    out.push_back({-1, QStringLiteral("総合計"), total});
    return out;
}

namespace {

QDate firstDay(int ym)
{
    // A bound of 0, or a month outside 1 to 12, gives an invalid QDate.
    return QDate(ym / 100, ym % 100, 1);
}

} // namespace

std::vector<SheetPage> ArrearsSheetPages(const std::vector<ArrearsRow> &markedRows, bool federation)
{
    (void)federation;   // both lists carry calendar months; the grid texts differ only
    std::vector<SheetPage> pages;
    // A sibu of 0 means no printed row has been seen yet; the first one sets both branch and
    // district.
    int16_t sibu = 0;
    QString district;
    Currency dSum, bSum, total;
    int used = 0;
    auto begin = [&](const QString &name) {
        pages.push_back({int(pages.size()) + 1, name, {}});
        used = 0;
    };
    auto sumLine = [&](const QString &label, const Currency &sum) {
        // A sum line takes a sheet row and counts toward the page's lines just as a member row
        // does; only column D is filled.
        pages.back().lines.push_back({used + kSheetFirstRow, label, {}, {}, PlainYen(sum), {}});
        ++used;
    };
    for (const ArrearsRow &r : markedRows) {
        // Branch-0 rows are skipped entirely and add nothing to any sum.
        if (r.sibuCode == 0)
            continue;
        if (sibu == 0) {
            sibu = r.sibuCode;
            district = r.siKuGun;
        }
        if (pages.empty())
            begin(r.sibuName);
        if (r.siKuGun != district) {
            sumLine(QStringLiteral("地区合計"), dSum);
            district = r.siKuGun;
            dSum = Currency();
        }
        // The branch total closes the old page before the new branch opens its own page. Sums are
        // not reset at a page break caused by length alone.
        if (r.sibuCode != sibu) {
            sumLine(QStringLiteral("支部合計"), bSum);
            sibu = r.sibuCode;
            bSum = Currency();
            begin(r.sibuName);
        }
        // A full page sends the row to a fresh page of the same branch.
        if (used >= kSheetLinesPerPage)
            begin(r.sibuName);
        const QString period = FormatEraDate(firstDay(r.firstYm), QStringLiteral("ge/mm")) + QStringLiteral("～")
                               + FormatEraDate(firstDay(r.lastYm), QStringLiteral("ge/mm"));
        pages.back().lines.push_back(
            {used + kSheetFirstRow, r.siKuGun, QString::number(r.kaiinNo), r.namae, FormatYen(r.gaku, HalfYen::ToEven), period});
        ++used;
        dSum += r.gaku;
        bSum += r.gaku;
        total += r.gaku;
    }
    // The closing lines follow the last row on its page and may pass the 46th line: at most rows 9
    // + 46 + 3 - 1 = 57, which is kSheetLastRow.
    if (!pages.empty() && used >= 1) {
        sumLine(QStringLiteral("地区合計"), dSum);
        sumLine(QStringLiteral("支部合計"), bSum);
        sumLine(QStringLiteral("総合計"), total);
    }
    return pages;
}

QString SheetPeriodText(const MonthBounds &b)
{
    const QDate s = firstDay(b.startYm), e = firstDay(b.endYm);
    // A bound of 0, which BoundsFor gives federation payments for an empty end, makes the whole
    // text empty.
    if (!s.isValid() || !e.isValid())
        return QString();
    return FormatEraDate(s, QStringLiteral("ggge年mm月dd日")) + QStringLiteral("～")
           + FormatEraDate(e, QStringLiteral("ggge年mm月末"));
}

} // namespace kr::dues
