#pragma once
// For tests: the "Excel保存" copies of the reports in the order they were
// saved. Neither the files' times (two pages may be saved within one
// millisecond) nor their names (a second copy of one second is named
// 「…(2).xlsx」, which sorts before the first) tell that order.

#include <QStringList>

namespace kr::report {

// The path of every copy saved from now on is appended to the list, in the
// order the pages were put out; null stops it.
void RecordSavedCopies(QStringList *list);

} // namespace kr::report
