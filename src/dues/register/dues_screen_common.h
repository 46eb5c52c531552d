#pragma once
// What the dues register's screens share: a save that meets another
// workstation's lock, and the deletion question.

#include "shared/db/database.h"

#include <QString>

#include <functional>

namespace kr::dues {

// "他の端末が使用中のため保存できませんでした。"
QString BusyNotice();

// Runs the save (one transaction), which waits while another workstation
// holds the lock (the shown, bounded wait of the database layer). A lock that
// does not clear or is given up, or a duplicate key, ends with a notice and
// false, and so does any other error of the engine
// ("保存できませんでした。" and what failed); the save's transaction is rolled
// back, so nothing of it is stored. Errors that are no engine error pass on.
bool SaveWithNotice(const std::function<void()> &save);

// "コード : " + code + "を削除してよろしいですか？" in the system message box
// (OK, Cancel, the stop icon, title "削除"); true for OK.
bool AskDelete(const QString &codeText);

} // namespace kr::dues
