#pragma once
// The members of one branch as the extraction screen lists them, with their
// status, and the three counts.

#include "shared/db/database.h"

#include <QList>
#include <QStringList>

namespace kr::exchange {

// Grid columns of the list: 0 status, 1 KanriNo, 2 KaiinNo, 3 Namae,
// 4 oYubin, 5 office address, 6 oTel, 7 oFax, 8 (never filled), 9 Kana.
struct BranchMeibo {
    QList<QStringList> rows;
    int current = 0;   // neither closed nor deleted
    int closed = 0;    // a closure record ("廃業"), deleted or not
    int deleted = 0;   // DelFlag 1 ("削除")
};

// Every member with Kaiin.SibuCode = code, deleted and closed ones included,
// by office postcode then member number; one query, the closure status with it.
BranchMeibo ReadBranchMeibo(Database &db, int sibuCode);

} // namespace kr::exchange
