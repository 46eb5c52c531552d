#pragma once
// Sorting the extraction screen's member list by a clicked column.

#include <QList>
#include <QStringList>

namespace kr::exchange {

// The column a click on column col sorts by: 9 (the reading) for the name
// column 3, 2 (member number) and 5 (office address) themselves; -1 for any
// other column, which does not sort.
int MeiboSortColumn(int col);

// Sorts the rows ascending by the column a click on col sorts by: the member
// number as a number (9 before 10), the texts by their characters, case
// counting. Equal keys keep their order. Returns the sort column, or -1 when
// nothing was sorted.
int SortMeiboRows(QList<QStringList> &rows, int col);

} // namespace kr::exchange
