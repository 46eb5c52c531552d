/*
 * Reads and writes the yearly rate rows of Kaihi and keeps the fiscal period in com in step with
 * them. NextRateYear, ReadRates, NeighbourRateYear and CurrentPeriodYear each run a single query,
 * and DeleteRates a single statement. MonthlyRateSql only builds SQL text, which other queries
 * embed. SaveRates does its work in one transaction. It refuses the save when the row differs from
 * what the screen showed, then writes the rates, then may move the newest com row's period forward
 * to the saved year.
 */
#include "rates.h"

#include "shared/db/database.h"
#include "shared/text/convert.h"

namespace kr::dues {

int NextRateYear(Database &db, int periodStartYear)
{
    Statement st(db, QStringLiteral("SELECT Nendo FROM Kaihi ORDER BY Nendo DESC LIMIT 1"));
    if (!st.next())
        return periodStartYear;
    // The newest year plus one: a newest row of 2023 gives 2024. A Null Nendo reads as 0 and gives
    // 1.
    return int(NullToZero(st.value(0)).toInt64()) + 1;
}

std::optional<Rates> ReadRates(Database &db, int nendo)
{
    Statement st(db, QStringLiteral("SELECT Nyukaikin, Kaihi, Renmei FROM Kaihi WHERE Nendo = ?"), {Value(nendo)});
    if (!st.next())
        return std::nullopt;
    return Rates{st.value(0).toCurrency(), st.value(1).toCurrency(), st.value(2).toCurrency()};
}

QString MonthlyRateSql(Calendar calendar, const QString &nendo)
{
    // nendo is pasted in as SQL text, not bound, so it must be a column or expression of the
    // enclosing query, such as "d.Nendo". COALESCE turns a year with no Kaihi row into 0.
    return QStringLiteral("COALESCE((SELECT Kaihi.%1 FROM Kaihi WHERE Kaihi.Nendo = %2), 0)")
        .arg(calendar == Calendar::Association ? QStringLiteral("Kaihi") : QStringLiteral("Renmei"), nendo);
}

std::optional<int> NeighbourRateYear(Database &db, int from, bool next)
{
    // MIN or MAX over no matching rows gives Null, which becomes nothing. With rows for 2022 and
    // 2025, from 2024 gives 2025 as next and 2022 as previous.
    const Value v = db.scalar(next ? QStringLiteral("SELECT MIN(Nendo) FROM Kaihi WHERE Nendo > ?")
                                   : QStringLiteral("SELECT MAX(Nendo) FROM Kaihi WHERE Nendo < ?"),
                              {Value(from)});
    if (v.isNull())
        return std::nullopt;
    return int(v.toInt64());
}

std::optional<int> CurrentPeriodYear(Database &db)
{
    Statement st(db, QStringLiteral("SELECT stKaikei FROM com ORDER BY Ki DESC LIMIT 1"));
    // An empty com or a stKaikei that is not a date both give nothing.
    if (!st.next() || !st.value(0).isDate())
        return std::nullopt;
    return st.value(0).toDate().year();
}

// Year, month and day with the calendar's roll-over: February 29 in a year
// without one is March 1.
static QDate rolledDate(int year, QDate like)
{
    // Adding day - 1 days to the first of the month lets a day past the month's end spill into the
    // next month: February 29 in 2023 is February 1 plus 28 days, which is March 1.
    return QDate(year, like.month(), 1).addDays(like.day() - 1);
}

RateSaveResult SaveRates(Database &db, int nendo, bool newEntry, const Rates &rates, bool allowJump,
                         ShownRates *shown)
{
    return InTransaction(db, [&] {
        RateSaveResult r;
        Recordset rs(db, QStringLiteral("SELECT * FROM Kaihi WHERE Nendo = ?"), {Value(nendo)});
        // A new year shown blank: a row stored for it since is compared
        // with the blanks (0) as with a row shown.
        const bool shownBlank = newEntry && shown && !shown->row.empty() && !shown->row.stored();
        // A row found for a new year that was shown blank is not refused here; it goes on to the
        // changed-column check below like an edit.
        if (newEntry && !rs.eof() && !shownBlank) {
            r.outcome = RateSaveOutcome::Exists;
            return r;
        }
        if (!newEntry && rs.eof()) {
            r.outcome = RateSaveOutcome::Gone;
            return r;
        }
        QList<std::pair<QString, Value>> values{{QStringLiteral("Nyukaikin"), Value(rates.nyukaikin)},
                                                {QStringLiteral("Kaihi"), Value(rates.kaihi)},
                                                {QStringLiteral("Renmei"), Value(rates.renmei)}};
        if (!rs.eof() && shown && !shown->row.empty()) {
            // A column the user changed whose stored value no longer matches what was shown is
            // returned, and nothing is written, not even the period.
            if (const auto column = KeepChangedColumns(rs, shown->row, shown->changed, values)) {
                shown->changedElsewhere = *column;
                r.outcome = RateSaveOutcome::ChangedElsewhere;
                return r;
            }
        }
        const bool adding = rs.eof();
        if (adding) {
            rs.addNew();
            rs.setField(QStringLiteral("Nendo"), Value::integer(int16_t(nendo)));
        } else {
            rs.edit();
        }
        for (const auto &[column, value] : values)
            rs.setField(column, value);
        // An existing row left with no columns to write has its edit cancelled; a new row is
        // always written.
        if (adding || !values.isEmpty())
            rs.update();
        else
            rs.cancelUpdate();
        rs.close();

        // Ordered newest Ki first, so the recordset's current row is the newest period.
        Recordset com(db, QStringLiteral("SELECT * FROM com ORDER BY Ki DESC"));
        if (com.eof()) {
            // The first period gets Ki 1 on an empty table, since COALESCE turns the Null MAX into
            // 0.
            const Value ki = db.scalar(QStringLiteral("SELECT COALESCE(MAX(Ki), 0) + 1 FROM com"));
            r.start = QDate(nendo, 4, 1);
            r.end = QDate(nendo + 1, 3, 31);
            com.addNew();
            com.setField(QStringLiteral("Ki"), ki);
        } else {
            const QDate st = com[QStringLiteral("stKaikei")].toDate();
            const QDate ed = com[QStringLiteral("edKaikei")].toDate();
            const int current = st.isValid() ? st.year() : 0;
            // This returns Saved with periodMoved false, and the rates stay written. With current
            // 2023, a save for 2023 or earlier leaves the period, 2024 moves it, and 2025 moves it
            // only with allowJump. An invalid start reads as year 0, so it needs allowJump for any
            // year above 1.
            if (nendo <= current || (nendo - current > 1 && !allowJump) || !ed.isValid())
                return r;
            // The stored month and day are kept: 2023-04-01 to 2024-03-31, saved for 2024, becomes
            // 2024-04-01 to 2025-03-31.
            r.start = rolledDate(nendo, st);
            r.end = rolledDate(nendo + 1, ed);
            com.edit();
        }
        com.setField(QStringLiteral("stKaikei"), Value(r.start));
        com.setField(QStringLiteral("edKaikei"), Value(r.end));
        com.update();
        r.periodMoved = true;
        return r;
    });
}

bool DeleteRates(Database &db, int nendo)
{
    db.exec(QStringLiteral("DELETE FROM Kaihi WHERE Nendo = ?"), {Value(nendo)});
    // changes() counts the rows this DELETE removed, so a year without a row gives false.
    return db.changes() > 0;
}

} // namespace kr::dues
