#pragma once
// The floor a listing is measured against: one bare prepared statement that
// reads the rows the listing reads, stepped straight through the engine
// (every column of every row fetched), with none of the program's checks,
// record handling or grid. A figure divided by its floor is what the program
// adds to the reading itself.

#include "shared/db/database.h"

#include <sqlite3.h>

#include <QElapsedTimer>

#include <algorithm>
#include <vector>

namespace kr::bench {

// One run of the statement, bound with the whole numbers given (?1, ?2, ...):
// the time in ms and the rows it gave.
struct BareRun {
    double ms = 0;
    long long rows = 0;
};
inline BareRun RunBareSql(Database &db, const QString &sql, const std::vector<long long> &params)
{
    const QByteArray text = sql.toUtf8();
    QElapsedTimer t;
    t.start();
    sqlite3_stmt *st = nullptr;
    BareRun run;
    if (sqlite3_prepare_v2(db.handle(), text.constData(), -1, &st, nullptr) != SQLITE_OK)
        return run;
    for (size_t i = 0; i < params.size(); ++i)
        sqlite3_bind_int64(st, int(i) + 1, params[i]);
    const int columns = sqlite3_column_count(st);
    static volatile long long sink = 0;   // the values are read, not thrown away unread
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++run.rows;
        for (int c = 0; c < columns; ++c)
            sink = sink + sqlite3_column_int64(st, c);
    }
    sqlite3_finalize(st);
    run.ms = t.nsecsElapsed() / 1e6;
    return run;
}

// One warm run, then the median of 5.
inline BareRun BareSqlFloor(Database &db, const QString &sql, const std::vector<long long> &params)
{
    RunBareSql(db, sql, params);
    std::vector<BareRun> runs;
    for (int i = 0; i < 5; ++i)
        runs.push_back(RunBareSql(db, sql, params));
    std::sort(runs.begin(), runs.end(), [](const BareRun &a, const BareRun &b) { return a.ms < b.ms; });
    return runs[runs.size() / 2];
}

} // namespace kr::bench
