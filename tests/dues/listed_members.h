#pragma once
// The member numbers a dues listing shows, each once, in the order listed:
// read from every column headed 会員番号.

#include "shared/ui/flexgrid.h"

#include <QStringList>

namespace kr::test {

inline QStringList ListedMemberNumbers(const FlexGrid &list)
{
    QStringList out;
    for (int c = 0; c < list.cols(); ++c) {
        if (list.textMatrix(0, c).trimmed() != QStringLiteral("会員番号"))
            continue;
        for (int r = 1; r < list.rows(); ++r) {
            const QString no = list.textMatrix(r, c).trimmed();
            if (!no.isEmpty() && !out.contains(no))
                out << no;
        }
    }
    return out;
}

} // namespace kr::test
