#pragma once
// The statements a piece of dues code runs, caught as the engine starts
// them, and the query plan of each: for the tests that hold the readers of
// the calendars to reading the payments (Nyukin, Renmei) by member, through
// an index, never by a pass over the whole table nor by month or branch.
// Without statistics (the program never gathers any) a plan does not depend
// on how many rows a table holds, so a small fixture shows the plan of a
// full association.

#include "shared/db/database.h"

#include <sqlite3.h>

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <functional>

namespace kr::test {

// The SQL texts of the statements `run` starts on the connection, each once,
// in the order first started.
inline QStringList StatementsRunBy(Database &db, const std::function<void()> &run)
{
    QStringList seen;
    const auto onStatement = [](unsigned, void *context, void *stmt, void *) -> int {
        auto *out = static_cast<QStringList *>(context);
        const char *sql = sqlite3_sql(static_cast<sqlite3_stmt *>(stmt));
        const QString text = QString::fromUtf8(sql ? sql : "");
        if (!text.isEmpty() && !out->contains(text))
            out->append(text);
        return 0;
    };
    sqlite3_trace_v2(db.handle(), SQLITE_TRACE_STMT, onStatement, &seen);
    try {
        run();
    } catch (...) {
        sqlite3_trace_v2(db.handle(), 0, nullptr, nullptr);
        throw;
    }
    sqlite3_trace_v2(db.handle(), 0, nullptr, nullptr);
    return seen;
}

// The lines of the statement's plan that read a payment table (Nyukin,
// Renmei, by name or by the alias the statement gives it) other than by the
// member: a SCAN of it, or a SEARCH whose index range does not begin with
// the member (KaiinNo=?), each with the statement. A payment by its key
// (Code) is read by the member too. Empty when every read of them looks the
// member up: the payments of one member are a handful, those of a month or a
// branch the whole association's.
inline QStringList PaymentReadsWithoutMember(Database &db, const QString &sql)
{
    QSet<QString> names{QStringLiteral("Nyukin"), QStringLiteral("Renmei")};
    // "Nyukin AS p", "Renmei r": the names the plan shows for them. A column
    // of that name (KaiinKaihi.Renmei) follows a dot and names nothing.
    static const QRegularExpression alias(
        QStringLiteral("(?<![.\\w\"])(?:Nyukin|Renmei)\\s+(?:AS\\s+)?(\\w+)"), QRegularExpression::CaseInsensitiveOption);
    for (auto m = alias.globalMatch(sql); m.hasNext();)
        names.insert(m.next().captured(1));
    QStringList reads;
    const QByteArray text = (QStringLiteral("EXPLAIN QUERY PLAN ") + sql).toUtf8();
    sqlite3_stmt *plan = nullptr;
    if (sqlite3_prepare_v2(db.handle(), text.constData(), -1, &plan, nullptr) != SQLITE_OK) {
        reads << QStringLiteral("no plan (%1) for: ").arg(QString::fromUtf8(sqlite3_errmsg(db.handle()))) + sql;
        return reads;
    }
    static const QRegularExpression read(QStringLiteral("^(?:SCAN|SEARCH) (\\w+)"));
    static const QRegularExpression byMember(
        QStringLiteral("^SEARCH \\w+ USING (?:COVERING )?INDEX \\w+ \\((?:KaiinNo=\\?|Code=\\?\\))"));
    while (sqlite3_step(plan) == SQLITE_ROW) {
        const QString detail = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(plan, 3)));
        const auto m = read.match(detail);
        if (m.hasMatch() && names.contains(m.captured(1)) && !byMember.match(detail).hasMatch())
            reads << detail + QStringLiteral(" in: ") + sql;
    }
    sqlite3_finalize(plan);
    return reads;
}

} // namespace kr::test
