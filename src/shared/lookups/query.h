#pragma once
// Small pieces the lookups share: checked table names and first-row reads.
// Values always go in as bound parameters; only checked table names are
// written into SQL text.

#include "shared/db/database.h"

#include <QString>

#include <optional>

namespace kr::lookup {

// The name as a quoted SQL identifier when it names a table of the open
// database (letter case ignored); DbError TableNotFound (3078) otherwise.
QString QuotedTableName(const QString &table);
QString QuotedTableName(Database &db, const QString &table);

// First column of the query's first row; nullopt when it gives no row (a
// Null field is a row, unlike Database::scalar).
std::optional<Value> FirstValue(const QString &sql, const Params &params);

// NullToZero of the first row's first column; Integer 0 when there is no row.
Value NumberOrZero(const QString &sql, const Params &params);

// NullToStr of the first row's first column; the empty text when there is no row.
QString TextOrEmpty(const QString &sql, const Params &params);

} // namespace kr::lookup
