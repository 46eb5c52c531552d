#pragma once
// Code tables and numbering: the name of a code, the code of a name, and the
// next free key of a table. Plain reads of the open database kr::Db (or of
// the one handed in); nothing is written and nothing is kept between calls.
//
// Table names are identifiers, not values: they must name a table of the open
// database (letter case ignored), otherwise DbError TableNotFound (3078) is
// raised before any query runs. Every value goes in as a bound parameter.
// Engine errors pass to the caller unchanged.

#include "shared/db/value.h"

#include <QString>

#include <cstdint>

namespace kr {

class Database;

// Namae of the row with that Code in a code table ("Sibu", "Bu", ...),
// trimmed; the empty text when Namae is Null; " " (one blank) when no row.
QString GetNamaeByCode(const QString &table, int32_t code);

// Code of the first row whose Namae equals the name (an exact comparison that
// ignores letter case only); the code as stored, Integer 0 when Null or when
// no row matches.
Value GetCodeByName(const QString &table, const QString &name);

// Largest Code of the table + 1; 1 for an empty table. Read, not reserved:
// the caller's insert meets the duplicate-key error if another workstation
// took the number first. Overflow (6) past the largest Long.
int32_t NextCode(const QString &table);

// The largest code the table's Code column holds: 32767 for a 16-bit column,
// 2147483647 for a 32-bit one.
int64_t LargestColumnCode(Database &db, const QString &table);

// The code offered to a new row of a table whose code the office sees and
// types (the code tables, districts, non-members, minutes, ...): the largest
// Code + 1 while that is at most `largest` (what the code box shows whole and
// the column holds), otherwise the lowest code from 1 that no row holds; 0
// when every code from 1 to `largest` is taken. One query, however many rows.
// Read, not reserved, as NextCode.
int32_t FreeCode(Database &db, const QString &table, int64_t largest);

// Largest Eda of the owner's history rows + 1 (rows with a Null Eda count as
// none); 1 for an owner without rows. Overflow (6) past the largest Integer.
int16_t NextEdaByCode(const QString &table, int32_t code);          // owner: assistant Code
int16_t NextEdaByKaiinNo(const QString &table, int32_t kaiinNo);    // owner: member KaiinNo

} // namespace kr
