#pragma once
// Opening KR.MDB for the run and the facts about the machine the program keeps.

#include "shared/db/database.h"

#include <QString>

#include <functional>
#include <memory>

namespace kr {

// Shows a fatal message (title, text) before the program ends; the start-up
// screen installs a window for it, otherwise the text goes to stderr.
extern std::function<void(const QString &title, const QString &text)> ShowFatalMessage;

// The text shown when KR.MDB cannot be opened.
QString OpenErrorText(const DbError &e);

// Opens KR.MDB of the current folder into Db. Returns false after showing the
// open-error message (the caller ends the program).
bool OpenDb();
// Closes Db at the end of the run.
void CloseDb();
// Lets a test or a caller own the connection and make it the program's.
void SetDb(std::unique_ptr<Database> db);

// "Win", "WinXP", "WinNT", "Windows Whistlar later" or "" where the system is no Windows.
QString GetOsName();
// "Win" or "WinNT" from the name above.
QString OsKindFromName(const QString &osName);
// The log-on name in upper case without blanks around it; empty when the
// system gives none or one of 128 bytes or more: such a name is left out
// rather than cut to the size of LogIn.UserName (TEXT(128)).
QString LogonUserName();
QString NormalizeUserName(const QString &raw);

// Empties the member export work table at start-up; errors pass silently.
void ResetTempKaiin();

} // namespace kr
