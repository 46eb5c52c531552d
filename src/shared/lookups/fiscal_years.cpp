#include "shared/lookups/fiscal_years.h"

#include "shared/settings.h"
#include "shared/text/convert.h"

#include <QStringList>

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

// A period's start as stored, whatever its form; invalid when it holds none.
QDate periodStartOf(const Value &v)
{
    return v.isDate() ? v.toDate() : TextToDate(NullToStr(v)).value_or(QDate());
}

// The fiscal year of the current period as stored (the com row with the
// largest Ki): another running copy's rollover moves it on for this copy
// too, ahead of the period this copy read at start-up. 0 without an open
// file or a stored period, and while another workstation's lock keeps it
// from being read: a bound is then this copy's own, and the work the bound
// was asked for meets the lock itself and says so.
int storedPeriodYear()
{
    if (!Db)
        return 0;
    try {
        Statement period(*Db, QStringLiteral("SELECT stKaikei FROM com ORDER BY Ki DESC LIMIT 1"));
        if (!period.next())
            return 0;
        const QDate start = periodStartOf(period.value(0));
        return start.isValid() ? FiscalYearOf(start) : 0;
    } catch (const DbError &e) {
        if (!e.isLock())
            throw;
        return 0;
    }
}

// The fiscal years the office holds: those of its periods, and those it holds
// rows for. A row's year counts only where the years held reach it from the
// current period without a gap: a row of a year no one worked in (Nendo 18
// or 1939, from old or imported data) would otherwise let a new period's
// "39/4/1" pass for a year the office means.
class HeldYears {
public:
    HeldYears(Database &db, QDate today) : db_(db), current_(currentPeriodYear(today))
    {
        // A handful of periods: their dates are read as stored, whatever their form.
        Statement periods(db, QStringLiteral("SELECT stKaikei FROM com"));
        while (periods.next()) {
            const QDate start = periodStartOf(periods.value(0));
            if (start.isValid() && start >= EarliestTypedDate())
                periods_.append(FiscalYearOf(start));
        }
    }
    const QList<int> &periods() const { return periods_; }
    bool any()
    {
        return !periods_.isEmpty()
                || rowsHeld(QStringLiteral(">="), EarliestTypedDate().year());
    }
    // The first year of the run of years held that reaches the current
    // period, or the first period held where that is earlier.
    int first()
    {
        int year = current_;
        while (held(year - 1))
            --year;
        for (int p : periods_)
            year = std::min(year, p);
        return year;
    }
    // The last year of that run, or the latest period held where that is later.
    int latest()
    {
        int year = current_;
        while (held(year + 1))
            ++year;
        for (int p : periods_)
            year = std::max(year, p);
        return year;
    }

private:
    Database &db_;
    int current_;
    QList<int> periods_;

    bool held(int year)
    {
        if (year < EarliestTypedDate().year() || year > 9999)
            return false;
        if (periods_.contains(year))
            return true;
        return rowsHeld(QStringLiteral("="), year);
    }
    // Whether rates, calendars of either kind or budgets are held of a year
    // that compares so with `year`.
    bool rowsHeld(const QString &comparison, int year)
    {
        QStringList held;
        for (const char *table : {"Kaihi", "NyukinData", "RenmeiData", "Yosan"})
            held << QStringLiteral("EXISTS(SELECT 1 FROM %1 WHERE Nendo %2 ?1)").arg(QLatin1String(table), comparison);
        return db_.scalar(QStringLiteral("SELECT ") + held.join(QStringLiteral(" OR ")), {Value::lng(year)}).toInt() != 0;
    }
};

} // namespace

YearsThatMakeRows YearsForRows(Database &db, QDate today)
{
    // The oldest rates of a year the program reads, or the oldest period.
    int first = 0;
    {
        Statement rates(db, QStringLiteral("SELECT MIN(Nendo) FROM Kaihi WHERE Nendo >= ?"),
                        {Value::lng(EarliestTypedDate().year())});
        if (rates.next() && !rates.value(0).isNull())
            first = rates.value(0).toInt();
    }
    const HeldYears held(db, today);
    for (int p : held.periods())
        if (first == 0 || p < first)
            first = p;
    if (first == 0)
        first = EarliestTypedDate().year();
    const int last = currentPeriodYear(today) + 1;
    return {std::min(first, last), last};
}

YearsThatMakeRows YearsForNewPeriod(Database &db, QDate today)
{
    HeldYears held(db, today);
    const int last = std::max(currentPeriodYear(today), held.latest()) + 1;
    const int first = held.any() ? held.first() : EarliestTypedDate().year();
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
    return std::max({currentPeriodYear(today), storedPeriodYear(), FiscalYearOf(today)});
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
