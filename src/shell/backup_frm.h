#pragma once
// The full backup: every table of KR.MDB copied into a new file
// BackUp/KR<stamp>.MDB, encrypted with the database key like KR.MDB; then
// the program ends (without the menu's closing work).

#include "shared/db/database.h"
#include "shared/db/progress.h"
#include "shared/ui/form.h"

#include <QDateTime>

class QPushButton;

namespace kr {

// "KR" + year, month, day, hour, minute and second without separators and
// without leading zeros + ".MDB": 2006-11-10 09:05:07 gives KR20061110957.MDB.
QString FullBackupFileName(const QDateTime &at);

// Copies every table of the database (the work tables of this connection
// included) with all its rows into a new file in the folder BackUp of the
// working folder, as one moment, encrypted with the key: the file's pages
// as stored, then the work tables. A name already taken gets "_2", "_3", ...
// before ".MDB": no earlier backup is replaced. Reports the bytes copied of
// the file's size. Returns the path written. Throws DbError when the folder
// or the key is missing or the copy fails (a full disk or a read-only folder
// told as such, naming the backup), WorkCancelled when progress asks to
// stop; no file is left then. The copy is made under a work name
// (BackupWorkPath) and renamed when complete and closed: no file ever has a
// backup's name before it is one. The backup holds KR.MDB's write lock (on a
// connection of its own, waiting for another workstation's write as a save
// does) while its work file exists, and first removes the work files that
// killed backups left in BackUp (RemoveLeftoverWork).
QString FullBackup(Database &db, const QString &workDir, const QDateTime &at, const QByteArray &key,
                   const Progress &progress = {});

class Backup_frm : public Form {
    Q_OBJECT
public:
    Backup_frm();

    QLabel *Label1;
    QPushButton *Command;
    QLabel *Image1;

protected:
    bool keyDown(int key, Qt::KeyboardModifiers mods) override;

private:
    void start();
};

} // namespace kr
