#pragma once
// Rules of the program that SQL calls. A rule that a query applies to each row
// (or to each group of rows) is registered on the connection under the rule's
// name, so that the query calls the very C++ function the screens call and the
// two cannot come apart. The queries of a subsystem register their rules
// before their SQL runs; the data layer knows no subsystem.
//
// Each argument reaches the rule as the data layer reads a column of the
// declared type given for it: a DATETIME text becomes a date as in a record
// set field (a text that is no date stays text), a TEXT number becomes its
// text. The rule's result goes back in its stored form (Value::toStorage):
// a whole number, a double, a text or Null. A rule that throws makes the
// statement fail with the rule's message.

#include "database.h"

#include <QList>

namespace kr {

// The result for the arguments of one row.
using SqlRowRule = Value (*)(const QList<Value> &arguments);
// The result for a group: the arguments of each of its rows, in the order
// the engine reads them.
using SqlGroupRule = Value (*)(const QList<QList<Value>> &rows);

// Registers the rule as an SQL function (or an aggregate) of as many
// arguments as types are given, unless the connection has a function of
// that name and count already: a query may ask every time it runs.
void EnsureSqlFunction(Database &db, const char *name, const QList<ColumnType> &arguments, SqlRowRule rule);
void EnsureSqlAggregate(Database &db, const char *name, const QList<ColumnType> &arguments, SqlGroupRule rule);

} // namespace kr
