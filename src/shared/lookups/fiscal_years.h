#pragma once
// The years and dates the office can mean: the fiscal years for which the
// program makes rows (calendars, year data, budgets, rates), and the bounds of
// a typed date by what it records.

#include "shared/dates/dates.h"
#include "shared/db/database.h"

#include <QDate>
#include <QString>

namespace kr {

// The fiscal year the date lies in (April to March).
int FiscalYearOf(QDate date);

// The fiscal years for which rows are made: from the first the office holds
// (its oldest rates of a year the program reads, or fiscal period) to the one
// after the current fiscal period. An office with neither starts at the first
// year the program reads (the first era); one without a period ends after the
// fiscal year of today.
struct YearsThatMakeRows {
    int first = 0;
    int last = 0;
};
YearsThatMakeRows YearsForRows(Database &db, QDate today = QDate::currentDate());
// The fiscal years a new period may start in: those the office holds
// periods or rows (rates, calendars, budgets) for without a gap from the
// current period, its oldest period included, up to the one after the latest
// of them (the stored period included). A period moved back by a slip goes
// back where it was in one save, one moved on by another workstation moves
// on from there, and a row of a year apart from the others (Nendo 18, 1939)
// widens nothing.
YearsThatMakeRows YearsForNewPeriod(Database &db, QDate today = QDate::currentDate());
// "年度は%1年度までにして下さい。" or "年度は%1年度からにして下さい。" for a year
// outside them, the box named by its caption where it is another than 年度
// ("新年度は…"); empty for a year inside.
QString YearForRowsNotice(const YearsThatMakeRows &years, int year, const QString &caption = QStringLiteral("年度"));

// The fiscal years a list or report can be asked for: from the first year
// the program reads (the first era) to the one after the working fiscal year
// (WorkingFiscalYear), the year of the latest date of what happens. Refused
// with the same notice (YearForRowsNotice).
YearsThatMakeRows YearsForLists(QDate today = QDate::currentDate());

// The fiscal year typed dates are measured from: the office's current period
// (as this copy of the program works in it, or as stored, where another copy
// turned the year since) or the fiscal year of today, whichever is later (an
// office that has not yet turned its year still records what happens today).
int WorkingFiscalYear(QDate today = QDate::currentDate());
// The latest date of a kind: a date of what happens in the office up to the
// end of the fiscal year after the working one; a date that looks ahead up
// to the end of 2100.
QDate LatestDateOf(DateKind kind, QDate today = QDate::currentDate());
// The first date the program reads: the first day of the first era.
QDate EarliestTypedDate();
// The refusal of a typed date of the kind outside its bounds, naming the box
// ("入金日は2028/03/31までの日付にして下さい。"); empty for a date inside. A
// date of a year and month alone (or a year alone) is given as its first day
// and counts as inside up to the month's (the year's) last. A box whose save
// reads dates from a later day on (`earliest`) is bounded by that day.
enum class DatePrecision { Day, Month, Year };
QString TypedDateNotice(const QString &caption, DateKind kind, QDate date, DatePrecision precision = DatePrecision::Day,
                        QDate today = QDate::currentDate(), QDate earliest = QDate());

} // namespace kr
