#pragma once
// Dues calendar rows in tests: a row of twelve equal cells for seeding and
// comparing, and the one way a test writes a calendar row into a database.

#include "dues/register/queries/calendar.h"
#include "dues/register/rules/calendar_rules.h"
#include "shared/db/database.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <source_location>
#include <vector>

inline kr::dues::MonthCells AllMonths(int v)
{
    kr::dues::MonthCells c;
    c.fill(int16_t(v));
    return c;
}

// A row of the cells given from April on; the months after the last one given 0.
inline kr::dues::MonthCells MonthCellsOf(std::initializer_list<int> fromApril)
{
    kr::dues::MonthCells c{};
    size_t i = 0;
    for (const int x : fromApril)
        c[i++] = int16_t(x);
    return c;
}

// The stored year row of the registration, or, where there is none, a
// failure at the caller naming it and a row of 9 in every cell (a code no
// month holds): a row a screen should have made and did not fails the test
// instead of being read where nothing is.
inline kr::dues::MonthCells StoredYearRow(kr::Database &db, kr::dues::Calendar calendar, int32_t kaiinNo, int nendo,
                                          int16_t sibuCode,
                                          std::source_location where = std::source_location::current())
{
    const std::optional<kr::dues::MonthCells> row = kr::dues::ReadYearRow(db, calendar, kaiinNo, nendo, sibuCode);
    if (!row)
        ADD_FAILURE_AT(where.file_name(), int(where.line()))
            << "no " << kr::dues::CalendarTable(calendar).toStdString() << " row of member " << kaiinNo << ", year "
            << nendo << ", branch " << sibuCode;
    return row.value_or(AllMonths(9));
}

// The office marks a month due (-1) on the year-data screen: the cell
// written into the row as it is stored (WriteChangedMonths).
inline kr::dues::MonthsWrite::Outcome MarkMonthDue(kr::Database &db, kr::dues::Calendar calendar, int32_t kaiinNo,
                                                   int nendo, int16_t sibuCode, int cellIndex)
{
    const kr::dues::MonthCells shown = kr::dues::ReadYearRow(db, calendar, kaiinNo, nendo, sibuCode).value_or(AllMonths(0));
    kr::dues::MonthCells due = shown;
    due[size_t(cellIndex)] = kr::dues::kDue;
    return kr::dues::WriteChangedMonths(db, calendar, kaiinNo, nendo, sibuCode, shown, due).outcome;
}

// A cell as an older file may hold it, written by SQL past every rule: a
// month marked due (-1) over its live payment, as 年度データ once stored it
// and now refuses (MonthsWrite::Outcome::HoldsPayment).
inline void SetCellAsOlderFilesHoldIt(kr::Database &db, kr::dues::Calendar calendar, int32_t kaiinNo, int nendo,
                                      int16_t sibuCode, int cellIndex, int code)
{
    db.exec(QStringLiteral("UPDATE %1 SET \"%2\" = ? WHERE KaiinNo = ? AND Nendo = ? AND SibuCode = ?")
                .arg(kr::dues::CalendarTable(calendar), kr::dues::CellColumn(cellIndex)),
            {kr::Value(code), kr::Value(kaiinNo), kr::Value(nendo), kr::Value(int(sibuCode))});
}

// Writes one row of NyukinData (Association) or RenmeiData (Federation):
// the cells from April on, as many as given; a cell given as std::nullopt,
// and every month after the last one given, stays Null. sousinBi fills the
// sent-date column when it is not Null.
inline void SeedCalendarRow(kr::Database &db, kr::dues::Calendar calendar, int32_t kaiinNo, int nendo,
                            int sibuCode, const std::vector<std::optional<int>> &cellsFromApril,
                            const kr::Value &sousinBi = kr::Value::null())
{
    QString columns = QStringLiteral("KaiinNo, Nendo, SibuCode"), marks = QStringLiteral("?, ?, ?");
    kr::Params p{kr::Value(kaiinNo), kr::Value(nendo), kr::Value(sibuCode)};
    for (size_t i = 0; i < cellsFromApril.size(); ++i) {
        columns += QStringLiteral(", \"") + kr::dues::CellColumn(int(i)) + QLatin1Char('"');
        marks += QStringLiteral(", ?");
        p.append(cellsFromApril[i] ? kr::Value(*cellsFromApril[i]) : kr::Value::null());
    }
    if (!sousinBi.isNull()) {
        columns += QStringLiteral(", SousinBi");
        marks += QStringLiteral(", ?");
        p.append(sousinBi);
    }
    db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(kr::dues::CalendarTable(calendar), columns, marks), p);
}

// The cells of a MonthCells row as SeedCalendarRow takes them.
inline std::vector<std::optional<int>> CellsOf(const kr::dues::MonthCells &cells)
{
    return {cells.begin(), cells.end()};
}
