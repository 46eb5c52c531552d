#pragma once
// A copy of the whole database file at the speed of the disk.

#include "database.h"
#include "progress.h"

#include <QString>

namespace kr {

// Writes the pages of the connection's database file, as stored (encrypted
// under the same key), into a new file at target, which must not exist yet.
// The connection holds its read lock for the whole copy, so no workstation
// commits meanwhile and the copy shows one moment; it must hold no
// transaction of its own when called. Reports bytes copied of the file's
// size. Throws DbError when the file cannot be read or the target written
// (FileWriteError: a full disk or a read-only place as such, naming target),
// WorkCancelled when progress asks to stop; the target is removed then.
// Returns the bytes copied.
qint64 CopyDatabasePages(Database &db, const QString &target, const Progress &progress = {});

} // namespace kr
