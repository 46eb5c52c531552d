#pragma once
// What the code-table screens and the district screen share beyond their
// form: the bounded wait for a lock, the deletion question and the notice of
// a code in use.

#include <QString>

namespace kr::codes {

// Attempts of a save that meets a lock. Each attempt already waits the
// engine's busy timeout (Database::kBusyTimeoutMs) before the lock is
// reported, so a lock that does not clear ends after a bounded wait.
constexpr int kLockAttempts = 3;

// Shown when a lock outlasted every attempt; nothing was saved.
QString LockedMessage();

// Called each time a save meets a lock. Lets pending events run and returns
// true while attempts remain; after the last one shows LockedMessage() and
// returns false.
bool RetryAfterLock(int &attempts);

// The deletion question in the system message box (OK and Cancel, stop icon,
// title "削除"): "コード : " + code + CR LF + name + CR LF + "を削除してよろしいですか？".
// True for OK.
bool AskDelete(const QString &codeText, const QString &nameText);

// "このコードは使用されています。" in the system message box, OK only, under the
// program's title.
void ShowCodeInUse();

} // namespace kr::codes
