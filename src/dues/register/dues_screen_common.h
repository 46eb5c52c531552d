#pragma once
// What the dues register's screens share: a save that meets another
// workstation's lock, and the deletion question.

#include "shared/db/database.h"

#include <QString>

#include <functional>

namespace kr::dues {

// "他の端末が使用中のため保存できませんでした。"
QString BusyNotice();

// Runs the save (one transaction) and tries again while another workstation
// holds the lock, a bounded number of times, each attempt waiting the
// engine's busy timeout. A lock that does not clear, or a duplicate key,
// ends with a notice and false, and so does any other error of the engine
// ("保存できませんでした。" and what failed); the save's transaction is rolled
// back, so nothing of it is stored. Errors that are no engine error pass on.
bool SaveWithLockRetry(const std::function<void()> &save);

// "コード : " + code + "を削除してよろしいですか？" in the system message box
// (OK, Cancel, the stop icon, title "削除"); true for OK.
bool AskDelete(const QString &codeText);

} // namespace kr::dues
