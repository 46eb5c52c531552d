#pragma once
// The yearly rates Kaihi (entrance fee, monthly association and federation
// dues per fiscal year) and the fiscal period that saving a year's rates
// moves forward.

#include "shared/db/value.h"

#include <QDate>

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
// The nearest year with rates below (previous) or above (next) the given one.
std::optional<int> NeighbourRateYear(Database &db, int from, bool next);

// The calendar year in which the current fiscal period (the newest com row) starts.
std::optional<int> CurrentPeriodYear(Database &db);

enum class RateSaveOutcome {
    Saved,
    Exists,   // a new year whose row is there already
    Gone,     // an edit whose row is not there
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
RateSaveResult SaveRates(Database &db, int nendo, bool newEntry, const Rates &rates, bool allowJump);

// Deletes the year's rates; false when it has none.
bool DeleteRates(Database &db, int nendo);

} // namespace kr::dues
