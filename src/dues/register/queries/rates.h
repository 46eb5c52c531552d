#pragma once
// The yearly rates Kaihi (entrance fee, monthly association and federation
// dues per fiscal year) and the fiscal period that saving a year's rates
// moves forward.

#include "dues/register/rules/calendar_rules.h"

#include "shared/db/shown_row.h"
#include "shared/db/value.h"

#include <QDate>
#include <QStringList>

#include <optional>

namespace kr {
class Database;
}

namespace kr::dues {

struct Rates {
    Currency nyukaikin, kaihi, renmei;
};

// The year after the newest year of Kaihi; the given year (that of the
// current period) when the table is empty.
int NextRateYear(Database &db, int periodStartYear);
// The rates of a year; Null amounts read as 0. Nothing when the year has no row.
std::optional<Rates> ReadRates(Database &db, int nendo);
// What a month of a calendar is billed at, as an SQL expression over the
// fiscal year `nendo` (an expression of the query): that year's monthly rate
// (Kaihi.Kaihi for the association, Kaihi.Renmei for the federation), 0
// without a rate. The arrears lists price their months by it, and so does
// whatever says what they bill.
QString MonthlyRateSql(Calendar calendar, const QString &nendo);
// The nearest year with rates below (previous) or above (next) the given one.
std::optional<int> NeighbourRateYear(Database &db, int from, bool next);

// The calendar year in which the current fiscal period (the newest com row) starts.
std::optional<int> CurrentPeriodYear(Database &db);

enum class RateSaveOutcome {
    Saved,
    Exists,             // a new year whose row is there already
    Gone,               // an edit whose row is not there
    ChangedElsewhere,   // an edit of the row as shown: a rate the user changed was changed elsewhere meanwhile
};
// What the rates screen showed of a stored year: the row as read and the
// columns (Nyukaikin, Kaihi, Renmei) whose boxes the user changed since.
struct ShownRates {
    ShownRow row;
    QStringList changed;
    QString changedElsewhere;   // the column refused (RateSaveOutcome::ChangedElsewhere)
};
struct RateSaveResult {
    RateSaveOutcome outcome = RateSaveOutcome::Saved;
    bool periodMoved = false;   // the fiscal period now starts in the saved year
    QDate start, end;           // the new period when moved
};
// Stores the rates of the year (added when newEntry, else edited) and, in
// the same transaction, moves the fiscal period forward to that year when
// it is later than the current one: the newest com row keeps its month and
// day with the year N and N + 1; an empty com gets April 1 of N to March 31
// of N + 1. A move of more than one year only when allowJump; an earlier or
// the same year leaves the period as it is.
// An edit with the row as shown writes only the rates the user changed, and
// nothing (the period not moved either) while one of them was changed
// elsewhere since it was shown. A new year shown blank (`shown` holding the
// rates as defaults 0) whose row another workstation stored meanwhile is
// such an edit: a rate stored there as 0 is as shown, another is a change
// made elsewhere. Without `shown` that row gives Exists.
RateSaveResult SaveRates(Database &db, int nendo, bool newEntry, const Rates &rates, bool allowJump,
                         ShownRates *shown = nullptr);

// Deletes the year's rates; false when it has none.
bool DeleteRates(Database &db, int nendo);

} // namespace kr::dues
