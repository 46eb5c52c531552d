#include "shared/lookups/fiscal_years.h"

#include "shared/settings.h"
#include "shared/text/convert.h"

#include <algorithm>

namespace kr {

int FiscalYearOf(QDate date)
{
    return date.month() >= 4 ? date.year() : date.year() - 1;
}

namespace {

// The fiscal year of the office's current period; that of today when none is set.
int currentPeriodYear(QDate today)
{
    return KaikeiStart.isValid() ? KaikeiStart.year() : FiscalYearOf(today);
}

} // namespace

YearsThatMakeRows YearsForRows(Database &db, QDate today)
{
    int first = 0;
    {
        Statement rates(db, QStringLiteral("SELECT MIN(Nendo) FROM Kaihi WHERE Nendo > 0"));
        if (rates.next() && !rates.value(0).isNull())
            first = rates.value(0).toInt();
    }
    {
        // A handful of periods: their dates are read as stored, whatever their form.
        Statement periods(db, QStringLiteral("SELECT stKaikei FROM com"));
        while (periods.next()) {
            const Value v = periods.value(0);
            const QDate start = v.isDate() ? v.toDate() : TextToDate(NullToStr(v)).value_or(QDate());
            if (start.isValid() && start >= EarliestTypedDate() && (first == 0 || FiscalYearOf(start) < first))
                first = FiscalYearOf(start);
        }
    }
    if (first == 0)
        first = EarliestTypedDate().year();
    const int last = currentPeriodYear(today) + 1;
    return {std::min(first, last), last};
}

QString YearForRowsNotice(const YearsThatMakeRows &years, int year, const QString &caption)
{
    if (year > years.last)
        return QStringLiteral("%1は%2年度までにして下さい。").arg(caption).arg(years.last);
    if (year < years.first)
        return QStringLiteral("%1は%2年度からにして下さい。").arg(caption).arg(years.first);
    return {};
}

int WorkingFiscalYear(QDate today)
{
    return std::max(currentPeriodYear(today), FiscalYearOf(today));
}

YearsThatMakeRows YearsForLists(QDate today)
{
    return {EarliestTypedDate().year(), WorkingFiscalYear(today) + 1};
}

QDate LatestDateOf(DateKind kind, QDate today)
{
    if (kind == DateKind::Happening)
        return QDate(WorkingFiscalYear(today) + 2, 3, 31);
    return QDate(2100, 12, 31);
}

QDate EarliestTypedDate()
{
    return Eras().front().start;
}

QString TypedDateNotice(const QString &caption, DateKind kind, QDate date, DatePrecision precision, QDate today,
                        QDate earliest)
{
    if (!date.isValid())
        return {};
    const QDate latest = LatestDateOf(kind, today);
    if (!earliest.isValid())
        earliest = EarliestTypedDate();
    QDate last = date;
    if (precision == DatePrecision::Month)
        last = QDate(date.year(), date.month(), date.daysInMonth());
    else if (precision == DatePrecision::Year)
        last = QDate(date.year(), 12, 31);
    if (date > latest)
        return QStringLiteral("%1は%2までの日付にして下さい。").arg(caption, latest.toString(QStringLiteral("yyyy/MM/dd")));
    if (last < earliest)
        return QStringLiteral("%1は%2からの日付にして下さい。").arg(caption, earliest.toString(QStringLiteral("yyyy/MM/dd")));
    return {};
}

} // namespace kr
