#pragma once
// The branch exchange file and its archive, and the extraction that writes
// them. The dues import reads files of the same kind back.
//
// BranchExchangeFile
//   <work folder>/送信/kr<code>.mdb (ExchangeFilePath): a SQLCipher file with
//   the tables of db/schema.sql, keyed with the branch password. It is opened
//   only by attaching it to a connection of KR.MDB (AttachExchangeFile: bound
//   ATTACH ? AS <alias> KEY ?, then a first read proves the key). A missing
//   file is made by CreateExchangeFile; one that exists is reused, and the
//   extraction touches only the tables listed in ExchangeTables() and the
//   UserOP row 999 (the branch code as decimal text): the file's other tables
//   and rows stay as they are. A file the branch password does not open (one
//   keyed before the password was changed, or no database) or that lacks a
//   table or column written is not built on: a new file is made in its
//   stead. The file that was there is not replaced: it
//   holds payments an earlier extraction marked sent, and may not have gone
//   to the branch yet, so it is kept beside the new one under its name and
//   the time it was written ("kr3_20261214_093015.mdb", its archive likewise).
//
// Branch password
//   The text of Sibu.Log: a whole number written in decimal without blanks or
//   leading zeros; Null gives "0". A Log that is not a whole number (an empty
//   text included) gives no password (BranchPasswordState::NotANumber).
//
// Stamps
//   SousinBi (sent on) marks rows sent in an exchange file, JusinBi (received
//   on) rows that came in from a branch file. A payment row (PaymentTables())
//   goes out only while both are Null, and carries the stamp date in KR.MDB
//   and in the file afterwards. Member-side rows go out in full each time;
//   their copies in the file keep the SousinBi they had before, KR.MDB records
//   the stamp date. Dates are ISO text ("yyyy-MM-dd").
//
// BranchExchangeArchive
//   <work folder>/送信/kr<code>.lzh (ExchangeArchivePath): an LHA archive
//   (exchange/rules/lzh_archive.h) with one member, the file under its plain
//   name "kr<code>.mdb". lzh::ReadArchive reads it back.

#include "shared/db/database.h"
#include "shared/db/progress.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

namespace kr::exchange {

// Places and names.
QString ExchangeFolder(const QString &workDir);                    // <workDir>/送信
QString ExchangeFileName(int sibuCode);                             // "kr3.mdb"
QString ExchangeFilePath(const QString &workDir, int sibuCode);     // <workDir>/送信/kr3.mdb
QString ExchangeArchivePath(const QString &workDir, int sibuCode);  // <workDir>/送信/kr3.lzh

enum class BranchPasswordState { Ok, NoBranch, NotANumber };
struct BranchPassword {
    BranchPasswordState state = BranchPasswordState::NoBranch;
    QString text;   // the password when state is Ok, else empty
};
// The password rule applied to a stored Log value.
BranchPassword BranchPasswordFromLog(const Value &log);
// The branch's password from its Sibu row (NoBranch: no such row).
BranchPassword ReadBranchPassword(Database &db, int sibuCode);

// Every table the extraction writes, in the order it writes them (UserOP
// aside); the member-side ones and the payment ones.
const QStringList &ExchangeTables();
const QStringList &MemberHistoryTables();     // KaiinHaigyouData, ...
const QStringList &AssistantHistoryTables();  // HojoKosinData, ...
const QStringList &PaymentTables();           // Nyukin, NyukinData, Azukari, KaihiAzukari, Renmei, RenmeiData

// Makes a new exchange file with every table of db/schema.sql (no rows),
// keyed with the password. Throws DbError.
void CreateExchangeFile(const QString &path, const QString &password);
// Attaches the file under alias and proves the key with a first read.
// Throws DbError (BadPassword for a wrong key or a file that is none).
void AttachExchangeFile(Database &db, const QString &path, const QString &password, const QString &alias);

// Which kinds of unsent payment rows go out.
struct PaymentKinds {
    bool kaihi = true;          // Nyukin, NyukinData
    bool kaihiAzukari = true;   // KaihiAzukari
    bool renmei = true;         // Renmei, RenmeiData
    bool renmeiAzukari = true;  // Azukari
};

struct ExtractRequest {
    QString workDir;        // the folder holding 送信
    int sibuCode = 0;
    QString password;       // as typed; checked against the branch's own
    QDate stampDate;        // SousinBi of the rows sent
    PaymentKinds kinds;
};

// Seams for tests; empty members do the ordinary thing.
struct ExtractHooks {
    // Packs filePath into archivePath (default lzh::WriteArchive).
    std::function<void(const QString &archivePath, const QString &filePath)> writeArchive;
    // Runs after the file was written, while KR.MDB's write lock is held.
    std::function<void()> afterCopy;
    // How far the extraction has come: the tables written, the archive.
    // False asks it to stop, which it does before its commit: KR.MDB, the
    // file and the archive stay as they were.
    StepProgress steps;
    // Called just before the new file and archive are put in place and
    // KR.MDB commits: from here on the extraction cannot stop.
    std::function<void()> committing;
    // Called when the new pair is in place, just before KR.MDB commits
    // (tests end the process here to see what a crash leaves).
    std::function<void()> placed;
};

struct ExtractResult {
    bool ok = false;
    // "終了" and a line naming the pair made (and one naming the earlier
    // pair kept, when there was one); "圧縮に失敗しました。" when the archive
    // could not be written; else "抜き出しできませんでした。"; failures add a
    // line naming the file and the cause.
    QString message;
    bool cancelled = false;       // stopped on request: nothing written
    QMap<QString, int> copied;    // rows written to the file, by table
    QMap<QString, int> stamped;   // rows stamped in KR.MDB, by table
};

// Writes the branch's exchange file and archive and stamps the rows sent, all
// or nothing: KR.MDB's write lock is held from the first read to the commit;
// file and archive are built in a work folder in 送信 and put in place just
// before the commit, the previous pair kept under its time (and put back
// when anything fails). Rows are marked sent only after the pair is in
// place: a crash between the two sends them again next time, never loses
// them. The work folder is made and removed under the lock; one left in 送信
// by a killed extraction of the branch is cleared by the next one. db is KR.MDB; dbKey its key, for the second connection that reads
// KR.MDB into the file while db holds the lock.
ExtractResult ExtractBranch(Database &db, const QByteArray &dbKey, const ExtractRequest &request,
                            const ExtractHooks &hooks = {});

} // namespace kr::exchange
