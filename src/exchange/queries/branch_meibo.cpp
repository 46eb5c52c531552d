/*
 * Lists a branch's members from Kaiin, one row each in postal code then member number order,
 * marking each as closed, deleted or current and counting each kind in the result.
 */
#include "branch_meibo.h"

#include "shared/text/convert.h"

namespace kr::exchange {

BranchMeibo ReadBranchMeibo(Database &db, int sibuCode)
{
    BranchMeibo out;
    Statement q(db,
                QStringLiteral("SELECT k.KanriNo, k.KaiinNo, k.Namae, k.oYubin, k.oAddr1, k.oAddr2, k.oAddr3, k.oTel,"
                               " k.oFax, k.Kana, k.DelFlag,"
                               " EXISTS (SELECT 1 FROM KaiinHaigyouData h WHERE h.KaiinNo = k.KaiinNo"
                               "         AND h.HaigyouBi IS NOT NULL) AS Closed"
                               " FROM Kaiin k WHERE k.SibuCode = ? ORDER BY k.oYubin, k.KaiinNo"),
                {Value::lng(sibuCode)});
    while (q.next()) {
        QString mark;
        // The Closed flag (column 11) is checked first, so a member with a dated KaiinHaigyouData
        // row and DelFlag 1 is counted only as closed.
        if (q.value(11).toInt() != 0) {
            mark = QStringLiteral("廃業");
            ++out.closed;
        } else if (q.value(10).isNull() ? false : q.value(10).toInt() == 1) {
            mark = QStringLiteral("削除");
            ++out.deleted;
        } else {
            ++out.current;
        }
        // The three address parts are joined with no separator, and the ninth field is always left
        // empty.
        out.rows.append({mark, NullToStr(q.value(0)), NullToStr(q.value(1)), NullToStr(q.value(2)),
                         NullToStr(q.value(3)),
                         NullToStr(q.value(4)) + NullToStr(q.value(5)) + NullToStr(q.value(6)),
                         NullToStr(q.value(7)), NullToStr(q.value(8)), QString(), NullToStr(q.value(9))});
    }
    return out;
}

} // namespace kr::exchange
