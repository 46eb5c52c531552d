#pragma once
// The error number a database or conversion call raises, for tables of cases.

#include <functional>

namespace kr::test {

// The number of the kr::DbError that fn throws, or 0 when it throws none.
int DbErrorNumberOf(const std::function<void()> &fn);

} // namespace kr::test
