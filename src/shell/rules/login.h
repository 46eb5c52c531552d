#pragma once
// The passwords of the program and the log-in records.
//
// The log-in and dues passwords (UserOP rows 10 and 12) are stored as hashes
// and compared exactly. The menu's dues tab works while the text typed at
// log-in is the dues password; since the dues password cannot be read back,
// that comparison is kept as a flag, set whenever LoginPassword or the dues
// password changes. KaihiPassword holds the dues password only when it was
// typed (then it equals LoginPassword), else it is empty.

#include <QString>

#include <cstdint>

namespace kr {

// UserOP rows of the passwords: mode m of the password screen edits row 10 + m.
constexpr int kLoginPasswordRow = 10;
constexpr int kDuesPasswordRow = 12;

// The length of a password typed in CP932 bytes: the boxes that take one
// hold to it (its hash, not the password, is stored).
constexpr int kPasswordBytes = 255;

// True when the text is the password stored as `stored`: a hash, or nothing
// (an empty field) for the empty text only.
bool PasswordMatches(const QString &stored, const QString &text);
// True when the text matches the password stored in that UserOP row: a hash,
// or nothing (a missing row or an empty field) for the empty text only.
bool PasswordRowMatches(int code, const QString &text);
// True when the typed text, trimmed, is the log-in or the dues password.
bool IsLogInPassword(const QString &typed);

// Whether LoginPassword is the dues password.
bool DuesPasswordGiven();
// Reads the dues password (row 12) and sets KaihiPassword and the flag for
// the current LoginPassword.
void LoadDuesPassword();
// After the password screen saved a password: LoginPassword becomes the new
// password; a new dues password (dues = true) also becomes KaihiPassword and
// opens the dues tab; a new log-in password opens it only when it is the
// stored dues password.
void PasswordChanged(const QString &newPassword, bool dues);
// Clears LoginPassword, KaihiPassword and the flag (a new run, a test).
void ResetPasswordState();

// Adds the row of this start to LogIn (Code = largest + 1, UserName, In =
// now) and remembers its Code. Errors are passed over: no row then.
void WriteLogIn(const QString &userName);
// Fills Out of the row WriteLogIn added in this run (not the newest row of
// the name, which another workstation may have written). Nothing when no row
// was added. Errors are passed over.
void WriteLogOut(const QString &userName);
// The Code of the row this run added; 0 when none.
int32_t CurrentLogInCode();
void ForgetLogIn();

} // namespace kr
