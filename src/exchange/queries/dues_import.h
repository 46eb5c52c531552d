#pragma once
// Taking a branch's dues file in: unpacking its archive into 受信, the
// preview of its payments and deposits, and the import with its backup.
//
// The dues file is an exchange file (branch_exchange.h) sent back by a
// branch. It is attached read-only under the branch password and never
// written. Every row of Nyukin, Renmei, Azukari and KaihiAzukari gets a fate
// by DuesRowFateOf (rules/dues_row.h): the preview lists the fates, the
// import writes exactly the rows taken ("済", "返金").
//
// Matching: a payment is held when KR.MDB has one of the same NenGetu and
// KaiinNo; a deposit when KR.MDB has one equal in KaiinNo, SibuCode,
// NenGetu, Hizuke, Gaku, HHizuke, FHizuke and orgGaku (Null equals Null).
// A row matching an earlier row taken from the same file is held as well.
//
// The import: KR.MDB's write lock is taken, the work files that killed
// backups left in BackUp are removed (under that lock none is being written),
// the six dues tables are copied into BackUp/<yyyymmddhhmmss>KR.MDB (keyed
// with the database key, written under a work name and renamed only when
// complete and closed, on disk before anything is imported; a failure leaves
// neither file nor journal, and a full disk or a read-only folder is told as
// such, naming the backup), then the calendar rows new to KR.MDB
// and the rows taken are written and months marked paid, all in one
// transaction that is committed last.

#include "exchange/rules/dues_row.h"
#include "shared/db/database.h"
#include "shared/db/progress.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace kr {
class WorkFileHold;
}

namespace kr::exchange {

QString ReceiveFolder(const QString &workDir);   // <workDir>/受信

// The archive's one .mdb member, unpacked into 受信 under a work name
// (BackupWorkPath's), so that 受信 keeps what it held until the file has
// been read as the branch's dues file: place() then gives it its name
// <受信>/<archive's name>.mdb, replacing an earlier copy at once. Unless it
// was placed, the work file is removed when this ends.
class UnpackedDuesFile {
public:
    // Only that member is unpacked, streamed, and the members may unpack to
    // lzh::kMaxUnpackedBytes together at most. Reports the bytes written of
    // the member's size. Throws lzh::LzhError naming the cause (not an
    // archive, a damaged header, CRC, a name with a folder or "..", a size
    // beyond the archive or the limit, not exactly one .mdb member, the disk
    // full, memory running out), WorkCancelled when progress asks to stop;
    // nothing is left in 受信 then. Work files that an unpacking killed
    // midway left are removed first (RemoveAbandonedUnpacking); this one's
    // is held (WorkFileHold) until it has its name or is removed.
    UnpackedDuesFile(const QString &archivePath, const QString &receiveFolder, const Progress &progress = {});
    ~UnpackedDuesFile();
    UnpackedDuesFile(const UnpackedDuesFile &) = delete;
    UnpackedDuesFile &operator=(const UnpackedDuesFile &) = delete;

    // The unpacked file, to be read; its work name until placed.
    const QString &path() const { return placed_ ? target_ : work_; }
    // The name it takes: <受信>/<archive's name>.mdb.
    const QString &target() const { return target_; }
    // The name of the .mdb member inside the archive.
    const QString &memberName() const { return member_; }
    // Gives the file its name; returns it. Throws lzh::LzhError (the work
    // file is removed when this ends then, and 受信 is as it was).
    QString place();

private:
    QString work_;
    QString target_;
    QString member_;
    bool placed_ = false;
    std::unique_ptr<WorkFileHold> hold_;
    void removeWork();
};

// Unpacks and places at once: for a file that needs no reading first.
// Returns the path; throws as UnpackedDuesFile.
QString UnpackDuesArchive(const QString &archivePath, const QString &receiveFolder);

// The tables of the preview, in its order, with the label of each total row.
struct DuesListingKind {
    QString table;
    QString totalLabel;
};
const QList<DuesListingKind> &DuesListingKinds();

struct DuesFileEntry {
    DuesRowFate fate = DuesRowFate::Added;
    int64_t fileRowId = 0;
    int64_t code = 0;
    int64_t sibuCode = 0;
    int64_t kaiinNo = 0;
    int64_t nenGetu = 0;
    Value hizuke;
    Currency gaku;
    Value hhizuke;
    QString sibuName;    // " " when KR.MDB has no such branch
    QString kaiinName;   // " " when the member has no live dues-roster row
};

struct DuesListing {
    QString table;
    QString totalLabel;
    QList<DuesFileEntry> rows;
    int count = 0;        // "済" rows (the preview's totals)
    Currency total;       // their amounts
    int taken = 0;        // rows written by the import ("済" and "返金")
};

struct DuesPreview {
    bool ok = false;
    QString message;              // why nothing is shown
    QList<DuesListing> listings;  // in DuesListingKinds() order
    int notTaken = 0;             // "他支部" and "不正" rows
};

// The preview of the file for the selected branch. Never writes. The
// password is the branch's own (ReadBranchPassword), checked by the caller.
// The notice of a file that cannot be read names shownAs (when given): the
// file the office chose (an archive) rather than a work file that is gone
// when the notice shows; the file inside it is named shownName (the
// archive's member), else by shownAs's name. Reports the rows of the file
// read of its four tables' rows; throws WorkCancelled when progress asks to
// stop.
DuesPreview PreviewDuesFile(Database &db, const QString &path, const QString &password, int sibuCode,
                            const QString &shownAs = {}, const Progress &progress = {},
                            const QString &shownName = {});

// "20070105090807KR.MDB" for 5 January 2007 09:08:07.
QString DuesImportBackupFileName(const QDateTime &at);

struct DuesImportRequest {
    QString workDir;     // holds BackUp
    QString path;        // the dues file
    QString password;    // the branch password
    int sibuCode = 0;
    QDate stampDate;     // JusinBi of the rows added
    QDateTime at;        // names the backup
};

struct DuesImportHooks {
    std::function<void(const QString &)> progress;
    // How far the import has come: the tables of the backup, then the rows
    // of each table taken. False asks it to stop, which it does before its
    // commit: nothing is imported and no backup is left.
    StepProgress steps;
    // Called just before the commit: from here on the import cannot stop.
    std::function<void()> committing;
    // Runs after each row written, inside the transaction (tests fail here).
    std::function<void(const QString &table, int row)> afterRow;
};

struct DuesImportResult {
    bool ok = false;
    QString message;        // "終了" (and a line on rows not taken) or what failed
    bool cancelled = false; // stopped on request: nothing imported
    QString backupPath;     // empty when no backup was made
    QMap<QString, int> added;
    int notTaken = 0;
};

// db is KR.MDB; dbKey its key (the backup is keyed with it and written on a
// second connection while db holds the write lock).
DuesImportResult ImportDues(Database &db, const QByteArray &dbKey, const DuesImportRequest &request,
                            const DuesImportHooks &hooks = {});

} // namespace kr::exchange
