/*
 * Builds the text rows of the yearly payment status grid and the yearly totals grid, with their
 * subtotal and total rows, and the heading cells of the totals report. StatusListGridRows turns
 * each member's twelve month codes into cell texts through StatusCellText and sums the rate of the
 * paid months per branch and overall. TotalsGridRows groups the totals rows by kind through the
 * local Sums accumulator. ThousandsText and MakeTotalsReportHeading serve the printed report,
 * which reads the totals grid's texts back.
 */
#include "yearly_lists_rules.h"

#include "dues/register/rules/roster_rules.h"

#include "shared/dates/dates.h"
#include "shared/text/convert.h"
#include "shared/text/number_text.h"

#include <array>

namespace kr::dues {

QString StatusCellText(int code, int64_t rate)
{
    switch (code) {
    case -1:
        return QStringLiteral("未入");
    case 0:
        return QStringLiteral("対象外");
    case 1:
        // A paid month shows the rate passed in, whatever the member's own row holds.
        return QString::number(rate);
    default:
        return QString();
    }
}

QList<QStringList> StatusListGridRows(const std::vector<StatusListRow> &rows, int64_t rate)
{
    QList<QStringList> out;
    // No rows give no lines at all, not even 総合計.
    if (rows.empty())
        return out;
    // One sum per month, indexed like cells.
    std::array<int64_t, 12> branch{}, grand{};
    const auto sumRow = [](const QString &label, const std::array<int64_t, 12> &sums) {
        // Label, two blanks, twelve sums and three blanks make 18 cells, kStatusCols.
        QStringList t{label, QString(), QString()};
        for (int64_t s : sums)
            t << QString::number(s);
        t << QString() << QString() << QString();
        return t;
    };
    int current = rows.front().sibuCode;
    QString currentName = rows.front().sibuNamae;
    for (const auto &r : rows) {
        // A subtotal is written only where neighbouring branch codes differ, labelled with the
        // name of the branch just ended.
        if (r.sibuCode != current) {
            out << sumRow(currentName + QStringLiteral("小計"), branch);
            branch.fill(0);
            current = r.sibuCode;
            currentName = r.sibuNamae;
        }
        QStringList t{r.sibuNamae, QString::number(r.kaiinNo), r.namae};
        for (size_t i = 0; i < 12; ++i) {
            t << StatusCellText(r.cells[i], rate);
            // Only code 1 adds: two members paid in the same month at rate 1000 put 2000 in that
            // month's subtotal.
            if (r.cells[i] == 1) {
                branch[i] += rate;
                grand[i] += rate;
            }
        }
        // The branch code lands in column 15, kStatusSibuCol.
        t << QString::number(r.sibuCode) << r.nyukaiBi << r.taikaiBi;
        out << t;
    }
    out << sumRow(currentName + QStringLiteral("小計"), branch);
    out << sumRow(QStringLiteral("総合計"), grand);
    return out;
}

QString ThousandsText(const QString &gridText)
{
    const double v = ValDigits(gridText);
    // Tenths of thousands, rounded half away from zero.
    const int64_t tenths = int64_t(v >= 0 ? v / 100.0 + 0.5 : v / 100.0 - 0.5);
    const bool neg = tenths < 0;
    const int64_t a = neg ? -tenths : tenths;
    // 12345 tenths print as FormatYen(1234), '.', and '5'.
    const QString text = FormatYen(a / 10) + QLatin1Char('.') + QString::number(a % 10);
    return neg ? QLatin1Char('-') + text : text;
}

namespace {

// Accumulates one line of the totals grid; total is minyu plus kurikosi, the last column.
struct Sums {
    int64_t kaiin = 0, einen = 0, gokei = 0, nyukin = 0, minyu = 0, kurikosi = 0, total = 0;
    void add(const YearlyTotalsRow &r)
    {
        kaiin += r.kaiinSuu;
        einen += r.einenSuu;
        gokei += r.gokeiKaihi;
        nyukin += r.nyukin;
        minyu += r.minyu;
        kurikosi += r.kurikosi;
        total += r.minyu + r.kurikosi;
    }
    void add(const Sums &o)
    {
        kaiin += o.kaiin;
        einen += o.einen;
        gokei += o.gokei;
        nyukin += o.nyukin;
        minyu += o.minyu;
        kurikosi += o.kurikosi;
        total += o.total;
    }
    // Ten cells, kTotalsCols; the rate comes from nyukin over gokei through FormatRate.
    QStringList row(const QString &kind, const QString &label) const
    {
        return {kind,           label,           QString::number(kaiin),   QString::number(einen),
                FormatYen(gokei), FormatYen(nyukin), FormatYen(minyu),       FormatRate(nyukin, gokei),
                FormatYen(kurikosi), FormatYen(total)};
    }
};

} // namespace

QList<QStringList> TotalsGridRows(const std::vector<YearlyTotalsRow> &rows)
{
    QList<QStringList> out;
    Sums grand;
    // The table fixes the order, individuals (kubun 1) before corporations (kubun 2); rows of any
    // other kubun appear in no line.
    const struct {
        int kubun;
        const char *kind, *subtotal;
    } kinds[] = {{1, "個人", "個人小計"}, {2, "法人", "法人小計"}};
    for (const auto &k : kinds) {
        Sums sums;
        bool any = false;
        for (const auto &r : rows) {
            if (r.kubun != k.kubun)
                continue;
            any = true;
            // Each row is summed alone, so its own line gets its total the same way the subtotals
            // do.
            Sums one;
            one.add(r);
            out << one.row(QString::fromUtf8(k.kind), r.sibuNamae);
            sums.add(r);
        }
        // The subtotal needs rows of that kind, but grand takes the zero sums anyway, so 総合計
        // always appears, even for no rows.
        if (any)
            out << sums.row(QString(), QString::fromUtf8(k.subtotal));
        grand.add(sums);
    }
    out << grand.row(QString(), QStringLiteral("総合計"));
    return out;
}

namespace {

// Month and day of `today` in fiscal year `year`: January to March lie in
// the next calendar year; a 29 February that year lacks is the 28th.
QDate dayInFiscalYear(int year, QDate today)
{
    // Year 2006 on 15 February gives 2007-02-15; 29 February with year 2006 steps down to
    // 2007-02-28.
    const int y = today.month() <= 3 ? year + 1 : year;
    int d = today.day();
    while (d > 28 && !QDate(y, today.month(), d).isValid())
        --d;
    return QDate(y, today.month(), d);
}

} // namespace

TotalsReportHeading MakeTotalsReportHeading(int year, QDate today)
{
    TotalsReportHeading h;
    // April 1 of the fiscal year anchors the era-year texts.
    const QDate april(year, 4, 1);
    h.a1 = FormatEraDate(dayInFiscalYear(year, today), QStringLiteral("ggge年mm月dd日"));
    h.a3 = FormatEraDate(april, QStringLiteral("ggge")) + QStringLiteral("年度　会費納入状況現在");
    h.c52 = QStringLiteral("　　※　") + FormatEraDate(april, QStringLiteral("e")) + QStringLiteral("年度収納率　（Ｂ／Ａ）");
    // The span covers the five fiscal years before: year 2010 runs from 2005 to 2009.
    h.c54 = QStringLiteral("　　※　過年度会費　（") + FormatEraDate(QDate(year - 5, 4, 1), QStringLiteral("ggge年度")) +
            QStringLiteral("～") + FormatEraDate(QDate(year - 1, 4, 1), QStringLiteral("ggge年度")) + QStringLiteral("）");
    // Today's month and day, unpadded; not the fiscal-year day used in a1.
    h.c56 = QStringLiteral("　　※　会員数は%1月%2日現在").arg(today.month()).arg(today.day());
    return h;
}

} // namespace kr::dues
