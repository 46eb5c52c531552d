#pragma once
// Settings of the running program: filled at start-up, changed by the settings
// screens, read everywhere. One thread, so plain globals.

#include "shared/db/database.h"
#include "shared/db/value.h"

#include <QDate>
#include <QString>

namespace kr {

extern Database *Db;               // KR.MDB, open for the whole run
extern QString OsKind;             // "Win" or "WinNT"
extern QString UserName;           // log-on name in upper case, or empty
extern QDate KaikeiStart;          // current fiscal period
extern QDate KaikeiEnd;
extern int16_t KaikeiYear;         // calendar year of KaikeiStart
extern int16_t KaikeiHeiseiYear;   // KaikeiYear - 1988: numbering base of assistants
extern QString LoginPassword;      // typed at log-in, trimmed
extern QString KaihiPassword;      // dues password: only a marker that the dues password was typed
extern int16_t PreviewBeforePrint; // 0 false, -1 true
extern int16_t ExcelSave;          // 1: also save a copy of the report
extern Currency ScreenScale;       // 0 treated as 1
extern int16_t DateInputMode;      // 1: typed years are Heisei years

// Convenience: the open database, throwing when none is open.
Database &db();

} // namespace kr
