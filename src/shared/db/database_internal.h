#pragma once
// What the source files of the data layer share among themselves and no
// caller uses: how a stored value is read from the engine and bound to it,
// the statement cache's entries, the built-in SQL functions and the binding
// of a record set's kept cells.

#include "database.h"

#include <QDate>
#include <QTime>

#include <sqlite3.h>

#include <cstdint>

namespace kr::detail {

// Reads "yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss" or "yyyy-MM-ddTHH:mm:ss" (blanks
// around allowed) from stored UTF-8.
bool parseIsoDate(const char *s, int n, QDate &date, QTime &time);

// One stored value as the engine gives it: its storage class and its content.
struct RawValue {
    int st = SQLITE_NULL;
    int64_t i = 0;          // INTEGER, and a FLOAT cut to a whole number
    double d = 0;           // FLOAT, and an INTEGER as a double
    const char *text = nullptr;   // TEXT or BLOB bytes, UTF-8
    int bytes = 0;
};

int64_t truncatedDouble(double d);
RawValue rawFromColumn(sqlite3_stmt *stmt, int i);
// An argument of an SQL function, or any other value the engine hands over.
RawValue rawFromValue(sqlite3_value *v);
// The field value of the declared type, as valueFromColumn gives it.
Value valueFromRaw(const RawValue &r, const ColumnType &type);

// Binds the stored form of Value::toStorage, without going through QVariant.
int bindValue(sqlite3_stmt *stmt, int idx, const Value &v);

// Val, InStr, Left, Right, Mid and Len, on every connection that opens.
void registerBuiltinFunctions(sqlite3 *db);

// Binds a cell a record set keeps; text is bound where it lies, which stays put.
int bindCell(sqlite3_stmt *stmt, int idx, int kind, int64_t n, const char *text, int bytes);

} // namespace kr::detail

namespace kr {

// One compiled statement of a connection's cache.
struct CachedStatement {
    sqlite3_stmt *stmt = nullptr;
    bool inUse = false;
    QList<ColumnType> types;
    int reprepares = -1;    // the engine's re-prepare count the types were read at
};

} // namespace kr
