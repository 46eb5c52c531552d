#pragma once
// The working folder: KR.MDB, its key, the report and exchange folders, and
// the first-run setup that makes them.

#include "database.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace kr {

// Folders every working folder has.
QStringList WorkFolderNames();   // Prt, Excel, Csv, BackUp, 送信, 受信

// The database password: KR_DB_PASSWORD, else the first line of KR.key in the
// folder. Empty when neither is there.
QByteArray DatabaseKey(const QString &workDir);

// The schema script, split into statements. Permanent tables come first; the
// work tables (CREATE TEMP TABLE) are made on every connection.
QStringList SchemaStatements(bool tempOnly);

// Opens a database file and makes the work tables of this connection; a
// file that lacks an index of the schema gets it, and one that holds an
// index the schema retired loses it, when it can take the change now.
std::unique_ptr<Database> OpenWorkDatabase(const QString &path, const QByteArray &key);

// What shows while an opening builds or drops indexes (seconds on a large
// file): begin() before the work starts, tick() every few thousand steps of
// the engine while it runs, end() however it ended. The program with
// screens installs a window; without one the work is done unseen.
class IndexUpdateSign {
public:
    virtual ~IndexUpdateSign() = default;
    virtual void begin() = 0;
    virtual void tick() = 0;
    virtual void end() = 0;
};
// Installs the sign of the whole program (null: none); returns the earlier one.
IndexUpdateSign *SetIndexUpdateSign(IndexUpdateSign *sign);
// A backup's path in folder: name itself, or, when that is taken, name with
// "_2", "_3", ... before its extension; no earlier backup is replaced.
QString UnusedBackupPath(const QString &folder, const QString &name);

// A backup is written under a work name and takes its name only once it is
// complete and closed: a crash midway leaves no cut file that looks like a
// backup, only a "<name>.<random>.part" that no backup is called.
// The work name for a backup named name in folder; no file has it yet.
QString BackupWorkPath(const QString &folder, const QString &name);
// Puts the complete, closed file at workPath on disk and renames it to its
// backup name (UnusedBackupPath: never over another file). Returns the path.
// Throws DbError; the work file is left to the caller's clean-up then.
QString PlaceBackup(const QString &workPath, const QString &folder, const QString &name);
// Removes a database file that was not finished together with the engine's
// journal files beside it.
void RemoveUnfinishedDatabase(const QString &path);
// Removes the work files (BackupWorkPath's names, with the engine's journal
// files beside them) that work killed midway left in folder; returns how
// many. With writtenBefore, only those last written before it: older than
// any work could take. Without it, every one: only for a backup, which holds
// KR.MDB's write lock from before it makes its work file until that file
// has its name or is removed; every backup of every workstation does, so
// under that lock no work file in BackUp is being written.
int RemoveLeftoverWork(const QString &folder, const std::optional<QDateTime> &writtenBefore = std::nullopt);

// The mark of the work writing a work file: a lock the system holds on the
// file for as long as this lives and drops when the process ends, however it
// ends (a kill, a power cut). RemoveAbandonedWork leaves a file so held,
// whichever process or workstation holds it. Take it at once after the file
// is made, and let it go before the file is removed.
class WorkFileHold {
public:
    explicit WorkFileHold(const QString &path);
    ~WorkFileHold();
    WorkFileHold(const WorkFileHold &) = delete;
    WorkFileHold &operator=(const WorkFileHold &) = delete;

private:
    QString path_;
    qintptr handle_ = -1;
};
// Removes from folder the work files (BackupWorkPath's names for a file
// whose name ends with ofName, and the engine's journal files beside them)
// that no work holds (WorkFileHold) any longer: those that work ended midway
// left, at once, while a file still being written stays. Where the system
// cannot tell (no lock on this system or this share), only those older than
// any work could take (a day). Returns how many files were removed.
int RemoveAbandonedWork(const QString &folder, const QString &ofName);
// What dues imports that did not finish left in 受信 (receiveFolder):
// RemoveAbandonedWork of the unpacked branch files (.mdb).
int RemoveAbandonedUnpacking(const QString &receiveFolder);
// Makes a new database file with every table (no rows).
std::unique_ptr<Database> CreateWorkDatabase(const QString &path, const QByteArray &key);

// First day of the fiscal year that holds the date (April 1).
QDate FiscalYearStart(const QDate &d);

struct FirstRunInput {
    QString loginPassword;          // UserOP row 10
    QString duesPassword;           // UserOP row 12
    QString zipCsvPath;             // KEN_ALL layout (CP932); empty: Zip stays empty
    QDate today = QDate::currentDate();
};

// Creates what a new working folder lacks: the folders, KR.key (random, owner
// only; skipped when KR_DB_PASSWORD is set) and KR.MDB with its delivered rows.
// Returns a text describing what was made. Throws DbError or std::runtime_error.
QString PrepareWorkFolder(const QString &workDir, const FirstRunInput &input);

struct ZipImport {
    int rows = 0;     // rows stored
    int mended = 0;   // rows with bytes that are no CP932 character or a control character, stored as "?"
    int cut = 0;      // rows with a text longer than its column, cut to it
};

// Fills Zip from a file in Japan Post's KEN_ALL layout (CP932), in one
// transaction. Every row is stored, mended where it must be and counted as
// such. Throws std::runtime_error (nothing stored) for a file that cannot be
// read or is not a postal directory: a non-empty line that is not 15 fields
// with a five-digit local code and a seven-digit postal code, or no row.
ZipImport ImportZipCsv(Database &db, const QString &csvPath);

// The lines the first-run report gives the import: the rows stored, and the
// rows mended and cut when there are any.
QString ZipImportReport(const ZipImport &zip);

} // namespace kr
