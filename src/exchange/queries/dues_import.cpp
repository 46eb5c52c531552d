#include "dues_import.h"

#include "dues/register/queries/calendar.h"
#include "exchange/queries/branch_exchange.h"
#include "exchange/rules/lzh_archive.h"
#include "shared/db/attached_file.h"
#include "shared/db/workfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <atomic>
#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#endif

namespace kr::exchange {

namespace {

const QString kDuesAlias = QStringLiteral("xdues");
const QString kBackupAlias = QStringLiteral("duesbk");

bool isDeposit(const QString &table)
{
    return table == QLatin1String("Azukari") || table == QLatin1String("KaihiAzukari");
}

QList<QPair<QString, QString>> typedColumnsOf(Database &db, const QString &schema, const QString &table)
{
    QList<QPair<QString, QString>> out;
    Statement st(db, QStringLiteral("SELECT name, type FROM pragma_table_info(?, ?)"),
                 {Value::text(table), Value::text(schema)});
    while (st.next())
        out.append({st.value(0).toString(), st.value(1).toString()});
    return out;
}

// The tables the import reads, with every column KR.MDB has.
QStringList readTables()
{
    QStringList t = {QStringLiteral("Sibu")};
    t += PaymentTables();
    return t;
}

// The dues file attached read-only for the life of this object. A file
// refused here is detached by the member that holds it, as the constructor
// that throws runs no destructor of its own.
class AttachedDuesFile {
public:
    AttachedDuesFile(Database &db, const QString &path, const QString &password, const QString &shownName = {})
        : db_(db)
    {
        AttachExchangeFileReadOnly(path, password, shownName);
        for (const QString &t : readTables()) {
            QStringList have;
            for (const auto &c : typedColumnsOf(db_, kDuesAlias, t))
                have << c.first;
            if (have.isEmpty())
                throw DbError(dberr::TableNotFound, QStringLiteral("テーブル '%1' がありません。").arg(t));
            for (const auto &c : typedColumnsOf(db_, QStringLiteral("main"), t))
                if (!have.contains(c.first, Qt::CaseInsensitive))
                    throw DbError(dberr::FieldNotFound,
                                  QStringLiteral("テーブル '%1' に列 '%2' がありません。").arg(t, c.first));
        }
    }
    AttachedDuesFile(const AttachedDuesFile &) = delete;
    AttachedDuesFile &operator=(const AttachedDuesFile &) = delete;

    // The file's branch: Code of its first Sibu row, 0 without one.
    int64_t branch()
    {
        const Value v = db_.scalar(QStringLiteral("SELECT Code FROM %1.Sibu ORDER BY rowid LIMIT 1").arg(kDuesAlias));
        return v.isNull() ? 0 : v.toInt64();
    }

private:
    void AttachExchangeFileReadOnly(const QString &path, const QString &password, const QString &shownName)
    {
        if (!QFileInfo(path).isFile())
            throw DbError(dberr::FileNotFound, QStringLiteral("ファイルがありません。"));
        Database::checkFile(path, shownName);
        try {
            attached_.emplace(db_, path, kDuesAlias, password.toUtf8(), true);
            db_.scalar(QStringLiteral("SELECT count(*) FROM %1.sqlite_master").arg(kDuesAlias));
        } catch (const DbError &e) {
            attached_.reset();
            // Named as the office knows it: the file inside the archive it
            // chose, never the archive, nor the work file read.
            if (e.number() == dberr::BadPassword || e.number() == dberr::UnrecognizedFormat)
                throw DbError(dberr::BadPassword,
                              QStringLiteral("'%1' はパスワードが違うか、データベースではありません。")
                                  .arg(shownName.isEmpty() ? QFileInfo(path).fileName() : shownName));
            throw;
        }
    }

    Database &db_;
    std::optional<AttachedFile> attached_;
};

QString orderOf(const QString &table)
{
    if (table == QLatin1String("Nyukin"))
        return QStringLiteral("f.SibuCode, f.KaiinNo, f.Code, f.rowid");
    return QStringLiteral("f.SibuCode, f.KaiinNo, f.NenGetu, f.Code, f.rowid");
}

// One query per listing, with the names and whether KR.MDB holds the row.
// tick is told the rows read so far, every few hundred rows.
DuesListing planListing(Database &db, const DuesListingKind &kind, int sibuCode,
                        const std::function<void(qint64 rows)> &tick)
{
    const QString t = QuoteIdentifier(kind.table);
    QString held, key;
    if (isDeposit(kind.table)) {
        QStringList eq, q;
        for (const char *c : {"KaiinNo", "SibuCode", "NenGetu", "Hizuke", "Gaku", "HHizuke", "FHizuke", "orgGaku"}) {
            eq << QStringLiteral("w.%1 IS f.%1").arg(QLatin1String(c));
            q << QStringLiteral("quote(f.%1)").arg(QLatin1String(c));
        }
        held = QStringLiteral("EXISTS (SELECT 1 FROM main.%1 w WHERE %2)").arg(t, eq.join(QStringLiteral(" AND ")));
        key = q.join(QStringLiteral(" || ',' || "));
    } else {
        held = QStringLiteral("EXISTS (SELECT 1 FROM main.%1 w WHERE w.NenGetu = f.NenGetu AND w.KaiinNo = f.KaiinNo)")
                   .arg(t);
        key = QStringLiteral("quote(f.NenGetu) || ',' || quote(f.KaiinNo)");
    }
    const QString sql =
        QStringLiteral("SELECT f.rowid, f.Code, f.SibuCode, f.KaiinNo, f.NenGetu, f.Hizuke, f.Gaku, f.HHizuke,"
                       " s.Namae,"
                       " CASE WHEN EXISTS (SELECT 1 FROM main.KaiinKaihi r WHERE r.KaiinNo = f.KaiinNo"
                       "   AND (r.DelFlag = 0 OR r.DelFlag IS NULL))"
                       "  THEN (SELECT k.Namae FROM main.Kaiin k WHERE k.KaiinNo = f.KaiinNo) END,"
                       " %3, %4"
                       " FROM %1.%2 f LEFT JOIN main.Sibu s ON s.Code = f.SibuCode ORDER BY %5")
            .arg(kDuesAlias, t, held, key, orderOf(kind.table));
    DuesListing out;
    out.table = kind.table;
    out.totalLabel = kind.totalLabel;
    QSet<QString> taken;
    // The months the file pays live: a refunded row of such a month is held,
    // wherever it stands in the file, so that it never holds back the live
    // payment the branch took after the refund.
    QSet<QString> paidLive;
    if (!isDeposit(kind.table)) {
        Statement live(db, QStringLiteral("SELECT DISTINCT %1 FROM %2.%3 f WHERE f.HHizuke IS NULL").arg(key, kDuesAlias, t));
        while (live.next())
            paidLive.insert(live.value(0).toString());
    }
    Statement st(db, sql);
    while (st.next()) {
        if (tick && (out.rows.size() & 511) == 0)
            tick(out.rows.size());
        DuesFileEntry e;
        e.fileRowId = st.value(0).toInt64();
        e.code = st.value(1).isNull() ? 0 : st.value(1).toInt64();
        e.sibuCode = st.value(2).isNull() ? 0 : st.value(2).toInt64();
        e.kaiinNo = st.value(3).isNull() ? 0 : st.value(3).toInt64();
        e.nenGetu = st.value(4).isNull() ? 0 : st.value(4).toInt64();
        e.hizuke = st.value(5);
        e.gaku = st.value(6).isNull() ? Currency() : st.value(6).toCurrency();
        e.hhizuke = st.value(7);
        const QString sibuName = st.value(8).isNull() ? QString() : st.value(8).toString();
        const QString kaiinName = st.value(9).isNull() ? QString() : st.value(9).toString();
        e.sibuName = sibuName.isEmpty() ? QStringLiteral(" ") : sibuName;
        e.kaiinName = kaiinName.isEmpty() ? QStringLiteral(" ") : kaiinName;
        const QString k = st.value(11).toString();
        const bool held = st.value(10).toInt64() != 0 || taken.contains(k)
                          || (!e.hhizuke.isNull() && paidLive.contains(k));
        DuesFileRow row{e.kaiinNo, e.sibuCode, e.nenGetu, !e.hhizuke.isNull()};
        e.fate = DuesRowFateOf(row, sibuCode, held);
        if (DuesRowTaken(e.fate)) {
            taken.insert(k);
            ++out.taken;
        }
        if (e.fate == DuesRowFate::Added) {
            ++out.count;
            out.total += e.gaku;
        }
        out.rows.append(e);
    }
    return out;
}

// tick is told the rows of the file read so far, every few hundred rows.
QList<DuesListing> planAll(Database &db, int sibuCode, int &notTaken,
                           const std::function<void(qint64 rows)> &tick = {})
{
    QList<DuesListing> out;
    notTaken = 0;
    qint64 before = 0;
    for (const DuesListingKind &k : DuesListingKinds()) {
        if (tick)
            tick(before);
        out.append(planListing(db, k, sibuCode, tick ? [&](qint64 rows) { tick(before + rows); } : std::function<void(qint64)>()));
        before += out.last().rows.size();
        for (const DuesFileEntry &e : out.last().rows)
            if (e.fate == DuesRowFate::OtherBranch || e.fate == DuesRowFate::Invalid)
                ++notTaken;
    }
    return out;
}

const DuesListing &listingOf(const QList<DuesListing> &all, const QString &table)
{
    for (const DuesListing &l : all)
        if (l.table == table)
            return l;
    throw DbError(dberr::TableNotFound, table);
}

// Starts writing the file's changed pages to disk without waiting for them,
// so that the disk works while the copy goes on and the commit's flush finds
// little left to write. The descriptor is one the backup keeps open from
// before its connection opens the file until after it has closed it: one
// opened and closed meanwhile would drop the connection's locks.
void startWriteBack(const QFile &file)
{
#ifdef Q_OS_LINUX
    ::sync_file_range(file.handle(), 0, 0, SYNC_FILE_RANGE_WRITE);
#else
    Q_UNUSED(file);
#endif
}

// The six dues tables with their columns, declared types and every row, in a
// new file keyed like KR.MDB, written and closed on a connection of its own.
// Between tables it stops when asked to, and counts the tables done.
QString writeBackup(const QString &dbPath, const QByteArray &key, const QString &workDir, const QDateTime &at,
                    const AlongsideWork &work, std::atomic<int> &tablesDone)
{
    if (key.isEmpty())
        throw DbError(dberr::BadPassword, QStringLiteral("データベースのパスワードがありません。"));
    const QString folder = QDir(workDir).filePath(QStringLiteral("BackUp"));
    if (!QFileInfo(folder).isDir())
        throw DbError(dberr::FileNotFound, QStringLiteral("フォルダー 'BackUp' がありません。"));
    // Written under a work name and renamed when complete and closed: a
    // crash midway leaves nothing under a backup's name. A failure is told
    // as the backup's, not as its work name's or KR.MDB's.
    const QString name = DuesImportBackupFileName(at);
    const QString backup = QDir(folder).filePath(name);
    // The import holds KR.MDB's write lock from before the backup, as every
    // backup does while its work file exists: a work file found now is one
    // a killed backup left.
    RemoveLeftoverWork(folder);
    const QString path = BackupWorkPath(folder, name);
    QFile made(path);
    if (!made.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw AsWriteErrorOf(FileWriteError(path, made), backup);
    try {
        auto w = Database::open(dbPath, key);
        w->attach(path, kBackupAlias, key);
        // A new file that is deleted when anything fails needs no journal.
        w->execScript(QStringLiteral("PRAGMA %1.journal_mode = OFF;").arg(kBackupAlias));
        InDeferredTransaction(*w, [&] {
            for (const QString &t : PaymentTables()) {
                work.stopPoint();
                QStringList defs;
                for (const auto &c : typedColumnsOf(*w, QStringLiteral("main"), t))
                    defs << QuoteIdentifier(c.first) + (c.second.isEmpty() ? QString() : QLatin1Char(' ') + c.second);
                w->exec(QStringLiteral("CREATE TABLE %1.%2 (%3)").arg(kBackupAlias, QuoteIdentifier(t), defs.join(QStringLiteral(", "))));
                // The same columns in the same order: whole rows are copied
                // as stored, without being taken apart.
                w->exec(QStringLiteral("INSERT INTO %1.%2 SELECT * FROM main.%2").arg(kBackupAlias, QuoteIdentifier(t)));
                startWriteBack(made);
                ++tablesDone;
            }
            work.stopPoint();
        });
        w->detach(kBackupAlias);
        w.reset();
        made.close();
        return PlaceBackup(path, folder, name);
    } catch (const DbError &e) {
        made.close();
        RemoveUnfinishedDatabase(path);
        throw AsWriteErrorOf(e, backup);
    } catch (...) {
        made.close();
        RemoveUnfinishedDatabase(path);
        throw;
    }
}

} // namespace

QString ReceiveFolder(const QString &workDir)
{
    return QDir(workDir).filePath(QStringLiteral("受信"));
}

UnpackedDuesFile::UnpackedDuesFile(const QString &archivePath, const QString &receiveFolder, const Progress &progress)
{
    try {
        // Every name and size is checked before anything is written; only
        // the .mdb member is unpacked, the others are skipped unread.
        const QList<lzh::Entry> members = lzh::ListArchive(archivePath);
        int mdb = -1, count = 0;
        quint64 total = 0;
        for (int i = 0; i < members.size(); ++i) {
            total += members[i].length;
            if (members[i].name.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive)) {
                mdb = i;
                ++count;
            }
        }
        if (members.isEmpty())
            throw lzh::LzhError(QStringLiteral("書庫が空です。ファイルが1つも入っていません。"));
        if (count == 0)
            throw lzh::LzhError(QStringLiteral("書庫に .mdb ファイルが入っていません。"));
        if (count != 1)
            throw lzh::LzhError(QStringLiteral("書庫に .mdb ファイルが %1 個あります (1 個のはずです)。").arg(count));
        member_ = members[mdb].name;
        if (total > lzh::kMaxUnpackedBytes)
            throw lzh::LzhError(QStringLiteral("書庫を展開すると %1 バイトになり、上限の %2 バイトを超えます。")
                                    .arg(total).arg(lzh::kMaxUnpackedBytes));
        if (!QDir().mkpath(receiveFolder))
            throw lzh::LzhError(QStringLiteral("フォルダ '%1' を作れません。").arg(QDir::toNativeSeparators(receiveFolder)));
        target_ = QDir(receiveFolder).filePath(QFileInfo(archivePath).completeBaseName() + QStringLiteral(".mdb"));
        // What an import killed midway left (up to the size of a branch's
        // file) goes now; a file another import is still unpacking or
        // reading is held by it and stays.
        RemoveAbandonedUnpacking(receiveFolder);
        const QString work = BackupWorkPath(receiveFolder, QFileInfo(target_).fileName());
        QFile out(work);
        // Unbuffered: a write that fails says so at once, with its cause.
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            throw lzh::LzhError(lzh::WriteFailure(out, QDir::toNativeSeparators(target_)));
        work_ = work;
        hold_ = std::make_unique<WorkFileHold>(work);
        lzh::UnpackMember(archivePath, mdb, out, lzh::kMaxUnpackedBytes, progress);
        out.close();
    } catch (const std::bad_alloc &) {
        removeWork();
        throw lzh::LzhError(QStringLiteral("メモリが足りません。"));
    } catch (...) {
        removeWork();
        throw;
    }
}

UnpackedDuesFile::~UnpackedDuesFile()
{
    // Read or not, a file that did not take its name leaves 受信 as it was.
    if (!placed_)
        removeWork();
}

void UnpackedDuesFile::removeWork()
{
    hold_.reset();
    if (!work_.isEmpty())
        RemoveUnfinishedDatabase(work_);
}

QString UnpackedDuesFile::place()
{
    if (placed_)
        return target_;
    // One rename that replaces the earlier copy: there is never a moment
    // without one or the other under the name.
    std::error_code failure;
    std::filesystem::rename(QFileInfo(work_).filesystemFilePath(), QFileInfo(target_).filesystemFilePath(), failure);
    if (failure)
        throw lzh::LzhError(FileWriteError(target_, failure.value()).description());
    placed_ = true;
    hold_.reset();
    return target_;
}

QString UnpackDuesArchive(const QString &archivePath, const QString &receiveFolder)
{
    UnpackedDuesFile unpacked(archivePath, receiveFolder);
    return unpacked.place();
}

const QList<DuesListingKind> &DuesListingKinds()
{
    static const QList<DuesListingKind> k = {
        {QStringLiteral("Nyukin"), QStringLiteral("会費合計")},
        {QStringLiteral("Renmei"), QStringLiteral("連盟会費合計")},
        {QStringLiteral("Azukari"), QStringLiteral("連盟預り金合計")},
        {QStringLiteral("KaihiAzukari"), QStringLiteral("会費預り金合計")},
    };
    return k;
}

DuesPreview PreviewDuesFile(Database &db, const QString &path, const QString &password, int sibuCode,
                            const QString &shownAs, const Progress &progress, const QString &shownName)
{
    DuesPreview out;
    if (sibuCode <= 0)
        return out;
    const QString shown = QDir::toNativeSeparators(shownAs.isEmpty() ? path : shownAs);
    std::optional<AttachedDuesFile> file;
    try {
        file.emplace(db, path, password, shownName.isEmpty() ? QFileInfo(shown).fileName() : shownName);
    } catch (const DbError &e) {
        out.message = QStringLiteral("会費ファイルを開けません。\n") + shown + QStringLiteral(": ") + e.description();
        return out;
    }
    try {
        if (file->branch() != sibuCode) {
            out.message = QStringLiteral("選択した支部の会費ファイルではありません。");
            return out;
        }
        qint64 rows = 0;
        if (progress) {
            for (const DuesListingKind &k : DuesListingKinds())
                rows += db.scalar(QStringLiteral("SELECT count(*) FROM %1.%2").arg(kDuesAlias, QuoteIdentifier(k.table))).toInt64();
        }
        ReportProgress(progress, 0, rows);
        out.listings = planAll(db, sibuCode, out.notTaken, [&](qint64 done) { ReportProgress(progress, done, rows); });
        ReportProgress(progress, rows, rows);
        out.ok = true;
    } catch (const DbError &e) {
        out.listings.clear();
        out.message = QStringLiteral("会費ファイルを開けません。\n") + shown + QStringLiteral(": ") + e.description();
    }
    return out;
}

QString DuesImportBackupFileName(const QDateTime &at)
{
    return at.toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral("KR.MDB");
}

DuesImportResult ImportDues(Database &db, const QByteArray &dbKey, const DuesImportRequest &r,
                            const DuesImportHooks &hooks)
{
    DuesImportResult result;
    auto progress = [&](const QString &text) {
        if (hooks.progress)
            hooks.progress(text);
    };
    auto fail = [&](const QString &text) {
        result.ok = false;
        result.added.clear();
        result.message = text;
        return result;
    };
    if (r.sibuCode <= 0)
        return fail(QStringLiteral("支部が選ばれていません。"));
    const BranchPassword pw = ReadBranchPassword(db, r.sibuCode);
    if (pw.state != BranchPasswordState::Ok || pw.text != r.password)
        return fail(QStringLiteral("支部のパスワードが確認できません。"));

    std::optional<AttachedDuesFile> file;
    try {
        file.emplace(db, r.path, r.password);
        if (file->branch() != r.sibuCode)
            return fail(QStringLiteral("選択した支部の会費ファイルではありません。"));
    } catch (const DbError &e) {
        return fail(QStringLiteral("会費ファイルを開けません。\n") + QDir::toNativeSeparators(r.path) + QStringLiteral(": ") + e.description());
    }

    QString step = QStringLiteral("書き込みの準備");
    try {
        // Nobody else writes the six tables from the backup to the commit.
        // The rows taken go into the indexes of the payment tables in member
        // order, touching their pages again and again: they stay in memory.
        LargerPageCache cache(db, 128 * 1024);
        Transaction tx(db);
        step = QStringLiteral("バックアップ");
        progress(QStringLiteral("バックアップ中"));
        // The backup is written on a connection of its own while this one
        // only reads, planning what to take; nothing is written here before
        // the backup is complete.
        QList<DuesListing> plan;
        std::exception_ptr planFailure;
        AlongsideWork along;
        std::atomic<int> backedUp{0};
        const int backupTables = int(PaymentTables().size());
        // While the backup is written, this thread tells how far it has come.
        auto backupGoesOn = [&] {
            if (hooks.steps && !hooks.steps(QStringLiteral("バックアップ中"), backedUp, backupTables)) {
                along.requestStop();
                return false;
            }
            return true;
        };
        along.run([&] { result.backupPath = writeBackup(db.path(), dbKey, r.workDir, r.at, along, backedUp); },
                  [&] {
                      try {
                          plan = planAll(db, r.sibuCode, result.notTaken, [&](qint64) {
                              if (!backupGoesOn())
                                  throw WorkCancelled();
                          });
                      } catch (...) {
                          planFailure = std::current_exception();
                      }
                  },
                  [&] { backupGoesOn(); });
        progress(QStringLiteral("バックアップ終了"));

        step = QStringLiteral("取り込み");
        if (planFailure)
            std::rethrow_exception(planFailure);
        const Value stamp = Value::text(r.stampDate.toString(Qt::ISODate));

        auto copyCalendar = [&](const QString &table) {
            QStringList names;
            for (const auto &c : typedColumnsOf(db, QStringLiteral("main"), table))
                names << QuoteIdentifier(c.first);
            const QString cols = names.join(QStringLiteral(", "));
            const int64_t lastRowid =
                db.scalar(QStringLiteral("SELECT coalesce(max(rowid), 0) FROM main.%1").arg(QuoteIdentifier(table))).toInt64();
            db.exec(QStringLiteral("INSERT OR IGNORE INTO main.%1 (%2) SELECT %2 FROM %3.%1"
                                   " WHERE SibuCode = ? AND KaiinNo > 0")
                        .arg(QuoteIdentifier(table), cols, kDuesAlias),
                    {Value::lng(r.sibuCode)});
            result.added[table] = db.changes();
            // A row the branch sent may still ask for a month paid here
            // (at the head office, or under another branch): it stays paid.
            dues::KeepPaidMonthsOfRowsAfter(db,
                                            table == QLatin1String("NyukinData") ? dues::Calendar::Association
                                                                                 : dues::Calendar::Federation,
                                            lastRowid);
        };
        auto take = [&](const QString &table, const QString &heading) {
            const DuesListing &l = listingOf(plan, table);
            const bool deposit = isDeposit(table);
            const QString fields = deposit ? QStringLiteral("KaiinNo, SibuCode, NenGetu, Hizuke, Gaku, HHizuke, FHizuke, orgGaku")
                                           : QStringLiteral("KaiinNo, SibuCode, NenGetu, Hizuke, Gaku, HHizuke");
            int64_t next = db.scalar(QStringLiteral("SELECT coalesce(max(Code), 0) + 1 FROM main.%1").arg(QuoteIdentifier(table)))
                               .toInt64();
            // The rows taken and their new codes, then one statement copies
            // them whole from the file.
            db.execScript(QStringLiteral("DROP TABLE IF EXISTS temp.DuesTake;"
                                         "CREATE TEMP TABLE DuesTake (Code INTEGER PRIMARY KEY, FileRow INTEGER NOT NULL);"));
            int added = 0;
            {
                for (const DuesFileEntry &e : l.rows) {
                    if (!DuesRowTaken(e.fate))
                        continue;
                    db.exec(QStringLiteral("INSERT INTO temp.DuesTake (Code, FileRow) VALUES (?, ?)"),
                            {Value::lng(int32_t(next + added)), Value::lng(int32_t(e.fileRowId))});
                    ++added;
                }
            }
            db.exec(QStringLiteral("INSERT INTO main.%1 (Code, %2, SousinBi, JusinBi)"
                                   " SELECT t.Code, %3, NULL, ? FROM temp.DuesTake t JOIN %4.%1 f ON f.rowid = t.FileRow"
                                   " ORDER BY t.Code")
                        .arg(QuoteIdentifier(table), fields,
                             QStringLiteral("f.") + QString(fields).replace(QStringLiteral(", "), QStringLiteral(", f.")), kDuesAlias),
                    {stamp});
            if (db.changes() != added)
                throw DbError(dberr::General, QStringLiteral("%1: %2 行のうち %3 行しか書けませんでした。")
                                                  .arg(table).arg(added).arg(db.changes()));
            db.execScript(QStringLiteral("DROP TABLE temp.DuesTake;"));
            // The months paid, in file order, as the payment screens mark
            // them one by one; read and written once for the whole file.
            const int n = int(l.rows.size());
            int done = 0;
            QList<dues::MonthMark> paid;
            for (int i = 0; i < n; ++i) {
                const DuesFileEntry &e = l.rows.at(i);
                progress(heading + QStringLiteral(" %1/%2").arg(i + 1).arg(n));
                ReportProgress(hooks.steps, heading, i + 1, n);
                if (!DuesRowTaken(e.fate))
                    continue;
                ++done;
                if (!deposit && e.fate == DuesRowFate::Added)
                    paid.append({int32_t(e.kaiinNo), int32_t(e.nenGetu), dues::kPaid});
                if (hooks.afterRow)
                    hooks.afterRow(table, done);
            }
            if (!deposit)
                dues::MarkCalendarMany(db,
                                       table == QLatin1String("Nyukin") ? dues::Calendar::Association
                                                                        : dues::Calendar::Federation,
                                       dues::MarkRule::Set, int16_t(r.sibuCode), paid);
            result.added[table] = added;
        };

        auto heading = [&](const QString &text) {
            progress(text);
            ReportProgress(hooks.steps, text, 0, 0);
        };
        heading(QStringLiteral("会費データ取り込み中"));
        copyCalendar(QStringLiteral("NyukinData"));
        take(QStringLiteral("Nyukin"), QStringLiteral("会費データ取り込み中"));
        heading(QStringLiteral("会費預かり金データ取り込み中"));
        take(QStringLiteral("KaihiAzukari"), QStringLiteral("会費預かり金データ取り込み中"));
        heading(QStringLiteral("連盟会費データ取り込み中"));
        copyCalendar(QStringLiteral("RenmeiData"));
        take(QStringLiteral("Renmei"), QStringLiteral("連盟会費データ取り込み中"));
        heading(QStringLiteral("連盟会費預かり金データ取り込み中"));
        take(QStringLiteral("Azukari"), QStringLiteral("連盟会費預かり金データ取り込み中"));

        if (hooks.committing)
            hooks.committing();
        tx.commit();
        progress(QStringLiteral("データ取り込み終了"));
    } catch (const WorkCancelled &) {
        // Nothing was imported; the backup made for this import goes with it.
        if (!result.backupPath.isEmpty())
            QFile::remove(result.backupPath);
        result.ok = false;
        result.cancelled = true;
        result.added.clear();
        result.backupPath.clear();
        result.message = QStringLiteral("会費データの取り込みを中止しました。何も取り込んでいません。");
        return result;
    } catch (const DbError &e) {
        result.ok = false;
        result.added.clear();
        result.message = QStringLiteral("会費データを取り込めませんでした (%1)。\n").arg(step) + e.description();
        return result;
    } catch (const std::exception &e) {
        result.ok = false;
        result.added.clear();
        result.message = QStringLiteral("会費データを取り込めませんでした (%1)。\n").arg(step) + QString::fromLocal8Bit(e.what());
        return result;
    }
    result.ok = true;
    result.message = QStringLiteral("終了");
    if (result.notTaken > 0)
        result.message += QStringLiteral("\n取り込まなかった行 (他支部・不正): %1 件").arg(result.notTaken);
    return result;
}

} // namespace kr::exchange
