/*
 * Maps a clicked column of the member list to the column it sorts by, then stable-sorts the rows
 * on it: through ValDigits for the member number, by plain character comparison for the others.
 */
#include "meibo_sort.h"

#include "shared/text/convert.h"

#include <algorithm>

namespace kr::exchange {

int MeiboSortColumn(int col)
{
    switch (col) {
    case 3: return 9;
    case 2: return 2;
    case 5: return 5;
    default: return -1;
    }
}

int SortMeiboRows(QList<QStringList> &rows, int col)
{
    const int key = MeiboSortColumn(col);
    if (key < 0)
        return -1;
    if (key == 2) {
        std::stable_sort(rows.begin(), rows.end(), [](const QStringList &a, const QStringList &b) {
            // A row with fewer than three cells reads as an empty string here, as value() does
            // past the end.
            return ValDigits(a.value(2)) < ValDigits(b.value(2));
        });
    } else {
        std::stable_sort(rows.begin(), rows.end(), [key](const QStringList &a, const QStringList &b) {
            return QString::compare(a.value(key), b.value(key), Qt::CaseSensitive) < 0;
        });
    }
    return key;
}

} // namespace kr::exchange
