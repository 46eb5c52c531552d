/*
 * Converts between calendar year-months and the fiscal NenGetu form, in which January to March
 * belong to the previous fiscal year, and builds the notices that name such a month. It also reads
 * the collection period and the year range typed into the screens' boxes. The readers return
 * nothing or an error value for text that does not read; they do not throw.
 */
#include "payment_rules.h"

#include "dues/register/rules/roster_rules.h"
#include "shared/text/number_text.h"
#include "shared/text/typed_number.h"


namespace kr::dues {

int32_t NenGetuOf(int year, int month)
{
    // A fiscal year starts in April: (2006, 3) gives 2005 × 100 + 3 = 200503, while (2006, 12)
    // gives 200612.
    return (month < 4 ? year - 1 : year) * 100 + month;
}

namespace {
// "2026年11月分" of a NenGetu (January to March lie in the next year).
QString monthOfNenGetu(int32_t nenGetu)
{
    const int month = nenGetu % 100;
    // Reverses NenGetuOf: 202511 gives "2025年11月分", 202602 gives "2027年2月分".
    const int year = month >= 4 ? nenGetu / 100 : nenGetu / 100 + 1;
    return QStringLiteral("%1年%2月分").arg(year).arg(month);
}
} // namespace

QString AlreadyPaidNotice(int row, int32_t kaiinNo, int32_t nenGetu)
{
    return QStringLiteral("%1行目の会員番号%2の%3は入金済みです。").arg(row).arg(kaiinNo).arg(monthOfNenGetu(nenGetu));
}

QString SameMonthTwiceNotice(int firstRow, int secondRow, int32_t kaiinNo, int32_t nenGetu)
{
    return QStringLiteral("%1行目と%2行目は会員番号%3の同じ%4です。")
        .arg(firstRow)
        .arg(secondRow)
        .arg(kaiinNo)
        .arg(monthOfNenGetu(nenGetu));
}

std::optional<int32_t> NenGetuOfYearMonth(const QString &yearMonth)
{
    const QString t = NarrowNumberText(yearMonth).trimmed();
    const int slash = t.indexOf(QLatin1Char('/'));
    // The slash must be the fifth character, so "2007/1" and "2007/01" read but "07/01" does not;
    // everything after it must read as the month.
    if (slash != 4)
        return std::nullopt;
    bool okY = false, okM = false;
    const int y = t.left(4).toInt(&okY);
    const int m = t.mid(5).toInt(&okM);
    if (!okY || !okM || !IsFourDigitYear(y) || m < 1 || m > 12)
        return std::nullopt;
    return NenGetuOf(y, m);
}

QString YearMonthOfNenGetu(int32_t nenGetu)
{
    const auto at = SplitNendoMonth(nenGetu);
    // A value SplitNendoMonth cannot split, or one whose month is 0, gives empty text.
    if (!at || at->month == 0)
        return {};
    const int year = at->month > 3 ? at->nendo : at->nendo + 1;
    return QStringLiteral("%1/%2").arg(year).arg(at->month, 2, 10, QLatin1Char('0'));
}

namespace {

std::optional<int> readMonth(const QString &text)
{
    bool ok = false;
    const int m = NarrowNumberText(text).trimmed().toInt(&ok);
    if (!ok || m < 1 || m > 12)
        return std::nullopt;
    return m;
}

} // namespace

PeriodReading ReadCollectionPeriod(const QString &startYear, const QString &startMonth, const QString &endYear,
                                   const QString &endMonth)
{
    PeriodReading r;
    const auto y1 = ReadFourDigitYear(startYear);
    const auto m1 = readMonth(startMonth);
    const auto y2 = ReadFourDigitYear(endYear);
    const auto m2 = readMonth(endMonth);
    if (!y1 || !m1 || !y2 || !m2) {
        r.error = PeriodError::BadValue;
        // Reports the first bad part in box order, e.g. a bad start month together with a bad end
        // year gives 1.
        r.badPart = !y1 ? 0 : !m1 ? 1 : !y2 ? 2 : 3;
        return r;
    }
    CollectionPeriod p;
    // startYm and endYm are calendar year-months, not NenGetu, so their plain order is the
    // period's order: 2007/01 against 2006/12 is 200701 > 200612, not reversed.
    p.startYm = *y1 * 100 + *m1;
    p.endYm = *y2 * 100 + *m2;
    if (p.startYm > p.endYm) {
        r.error = PeriodError::Reversed;
        return r;
    }
    // A start of 2007/02 lies in fiscal year 2006; an end of 2007/04 lies in 2007.
    p.firstNendo = *m1 < 4 ? *y1 - 1 : *y1;
    p.lastNendo = *m2 < 4 ? *y2 - 1 : *y2;
    r.period = p;
    return r;
}

std::optional<YearRange> ReadYearRange(const QString &first, const QString &last)
{
    const auto a = ReadFourDigitYear(first);
    const auto b = ReadFourDigitYear(last);
    if (!a || !b || *a > *b)
        return std::nullopt;
    return YearRange{*a, *b};
}

} // namespace kr::dues
