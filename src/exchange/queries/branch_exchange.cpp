#include "branch_exchange.h"

#include "exchange/rules/lzh_archive.h"
#include "shared/db/workfolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <atomic>
#include <exception>
#include <optional>

namespace kr::exchange {

namespace {

const QString kAlias = QStringLiteral("xch");

// Which rows of a table go to the branch c (?1); t is the table's alias.
// The branch's members and their assistants are gathered once per
// connection (markBranch) rather than looked up again for every table.
QString selection(const QString &table)
{
    if (table == QLatin1String("Sibu"))
        return QStringLiteral("t.Code = ?1");
    if (table == QLatin1String("Chiku") || table == QLatin1String("KaiinKaihi"))
        return QStringLiteral("t.SibuCode = ?1");
    if (table == QLatin1String("Kaiin"))
        return QStringLiteral("t.KaiinNo IN (SELECT KaiinNo FROM temp.TempNukidasiKaiin"
                              " UNION SELECT KaiinNo FROM main.KaiinKaihi WHERE SibuCode = ?1)");
    if (MemberHistoryTables().contains(table))
        return QStringLiteral("t.KaiinNo IN (SELECT KaiinNo FROM temp.TempNukidasiKaiin)");
    if (table == QLatin1String("Hojo") || AssistantHistoryTables().contains(table))
        return QStringLiteral("t.Code IN (SELECT Code FROM temp.TempNukidasiHojo)");
    return QStringLiteral("t.SibuCode = ?1 AND t.SousinBi IS NULL AND t.JusinBi IS NULL");
}

// The members of branch c and the assistants that go with them: an
// assistant only while both his employer's number and management number match.
void markBranch(Database &c, int sibuCode)
{
    c.execScript(QStringLiteral(
        "DROP TABLE IF EXISTS temp.TempNukidasiKaiin; DROP TABLE IF EXISTS temp.TempNukidasiHojo;"
        "CREATE TEMP TABLE TempNukidasiKaiin (KaiinNo INTEGER PRIMARY KEY, KanriNo TEXT COLLATE NOCASE);"
        "CREATE TEMP TABLE TempNukidasiHojo (Code INTEGER PRIMARY KEY);"));
    c.exec(QStringLiteral("INSERT OR IGNORE INTO temp.TempNukidasiKaiin (KaiinNo, KanriNo)"
                          " SELECT KaiinNo, KanriNo FROM main.Kaiin WHERE SibuCode = ?"),
           {Value::lng(sibuCode)});
    c.exec(QStringLiteral("INSERT OR IGNORE INTO temp.TempNukidasiHojo (Code) SELECT h.Code FROM main.Hojo h"
                          " JOIN temp.TempNukidasiKaiin k ON k.KaiinNo = h.KaiinNo AND k.KanriNo = h.KanriNo"));
}

void unmarkBranch(Database &c)
{
    c.execScript(QStringLiteral("DROP TABLE IF EXISTS temp.TempNukidasiKaiin; DROP TABLE IF EXISTS temp.TempNukidasiHojo;"));
}

// Rows whose SousinBi is set at home: the rows copied, except the members of
// other branches on the roster (and nothing of Sibu or Chiku).
QString stampSelection(const QString &table)
{
    if (table == QLatin1String("Kaiin"))
        return QStringLiteral("t.SibuCode = ?1");
    return selection(table);
}

bool hasSousinBi(const QString &table)
{
    return table != QLatin1String("Sibu") && table != QLatin1String("Chiku");
}

QStringList columnsOf(Database &db, const QString &schema, const QString &table)
{
    QStringList out;
    Statement st(db, QStringLiteral("SELECT name FROM pragma_table_info(?, ?)"), {Value::text(table), Value::text(schema)});
    while (st.next())
        out << st.value(0).toString();
    return out;
}

// Makes the tables of db/schema.sql in the (new, empty) file attached as
// alias, on the connection that attached it: the file's key is derived once.
void createTablesIn(Database &c, const QString &alias)
{
    static const QRegularExpression head(
        QStringLiteral("^(CREATE\\s+(?:UNIQUE\\s+)?(?:TABLE|INDEX)\\s+IF\\s+NOT\\s+EXISTS\\s+)(?!temp\\.)"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList statements;
    for (QString st : SchemaStatements(false)) {
        if (!head.match(st).hasMatch())
            continue;   // the work tables belong to each connection
        st.replace(head, QStringLiteral("\\1") + alias + QLatin1Char('.'));
        statements << st;
    }
    c.execScript(QStringLiteral("BEGIN;") + statements.join(QLatin1Char('\n')) + QStringLiteral("\nCOMMIT;"));
}

} // namespace

QString ExchangeFolder(const QString &workDir)
{
    return QDir(workDir).filePath(QStringLiteral("送信"));
}

QString ExchangeFileName(int sibuCode)
{
    return QStringLiteral("kr%1.mdb").arg(sibuCode);
}

QString ExchangeFilePath(const QString &workDir, int sibuCode)
{
    return QDir(ExchangeFolder(workDir)).filePath(ExchangeFileName(sibuCode));
}

QString ExchangeArchivePath(const QString &workDir, int sibuCode)
{
    return QDir(ExchangeFolder(workDir)).filePath(QStringLiteral("kr%1.lzh").arg(sibuCode));
}

BranchPassword BranchPasswordFromLog(const Value &log)
{
    if (log.isNull())
        return {BranchPasswordState::Ok, QStringLiteral("0")};
    const QString t = log.toString().trimmed();
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    if (!ok)
        return {BranchPasswordState::NotANumber, QString()};
    return {BranchPasswordState::Ok, QString::number(n)};
}

BranchPassword ReadBranchPassword(Database &db, int sibuCode)
{
    Statement st(db, QStringLiteral("SELECT Log FROM Sibu WHERE Code = ?"), {Value(sibuCode)});
    if (!st.next())
        return {};
    return BranchPasswordFromLog(st.value(0));
}

const QStringList &MemberHistoryTables()
{
    static const QStringList t = {
        QStringLiteral("KaiinHaigyouData"), QStringLiteral("KaiinHenkouData"), QStringLiteral("KaiinKosinData"),
        QStringLiteral("KaiinSaihakouData"), QStringLiteral("KaiinSyobunData"), QStringLiteral("KaiinTorikesiData")};
    return t;
}

const QStringList &AssistantHistoryTables()
{
    static const QStringList t = {QStringLiteral("HojoKosinData"), QStringLiteral("HojoHaisiData"),
                                  QStringLiteral("HojoHenkouData"), QStringLiteral("HojoSechiData")};
    return t;
}

const QStringList &PaymentTables()
{
    static const QStringList t = {QStringLiteral("Nyukin"), QStringLiteral("NyukinData"), QStringLiteral("Azukari"),
                                  QStringLiteral("KaihiAzukari"), QStringLiteral("Renmei"), QStringLiteral("RenmeiData")};
    return t;
}

const QStringList &ExchangeTables()
{
    static const QStringList t = [] {
        QStringList l = {QStringLiteral("Sibu"), QStringLiteral("Chiku"), QStringLiteral("Kaiin")};
        l += MemberHistoryTables();
        l << QStringLiteral("Hojo");
        l += AssistantHistoryTables();
        l << QStringLiteral("KaiinKaihi");
        l += PaymentTables();
        return l;
    }();
    return t;
}

void CreateExchangeFile(const QString &path, const QString &password)
{
    CreateWorkDatabase(path, password.toUtf8());
}

void AttachExchangeFile(Database &db, const QString &path, const QString &password, const QString &alias)
{
    if (!QFileInfo::exists(path))
        throw DbError(dberr::FileNotFound, QStringLiteral("ファイルがありません。"));
    db.attach(path, alias, password.toUtf8());
    try {
        db.scalar(QStringLiteral("SELECT count(*) FROM %1.sqlite_master").arg(alias));
    } catch (const DbError &e) {
        try {
            db.detach(alias);
        } catch (...) {
        }
        if (e.number() == dberr::BadPassword || e.number() == dberr::UnrecognizedFormat)
            throw DbError(dberr::BadPassword, QStringLiteral("パスワードが違うか、データベースではありません。"));
        throw;
    }
}

namespace {


bool paymentTicked(const QString &table, const PaymentKinds &k)
{
    if (table == QLatin1String("Nyukin") || table == QLatin1String("NyukinData"))
        return k.kaihi;
    if (table == QLatin1String("KaihiAzukari"))
        return k.kaihiAzukari;
    if (table == QLatin1String("Renmei") || table == QLatin1String("RenmeiData"))
        return k.renmei;
    if (table == QLatin1String("Azukari"))
        return k.renmeiAzukari;
    return true;
}

// Every listed table must be in the file with every column KR.MDB has.
void checkLayout(Database &w)
{
    QStringList tables = ExchangeTables();
    tables.prepend(QStringLiteral("UserOP"));
    for (const QString &t : tables) {
        const QStringList have = columnsOf(w, kAlias, t);
        if (have.isEmpty())
            throw DbError(dberr::TableNotFound, QStringLiteral("テーブル '%1' がありません。").arg(t));
        for (const QString &c : columnsOf(w, QStringLiteral("main"), t))
            if (!have.contains(c, Qt::CaseInsensitive))
                throw DbError(dberr::FieldNotFound, QStringLiteral("テーブル '%1' に列 '%2' がありません。").arg(t, c));
    }
}

// Attaches the copy of the earlier file under the alias when the branch's
// password opens it and it holds every table and column the extraction
// writes; otherwise leaves nothing attached and answers false. Any other
// failure (the disk, the engine) is thrown.
bool usableEarlierFile(Database &w, const QString &copy, const QString &password)
{
    try {
        AttachExchangeFile(w, copy, password, kAlias);
    } catch (const DbError &e) {
        if (e.number() == dberr::BadPassword)
            return false;
        throw;
    }
    try {
        checkLayout(w);
    } catch (const DbError &e) {
        if (e.number() != dberr::TableNotFound && e.number() != dberr::FieldNotFound)
            throw;
        w.detach(kAlias);
        return false;
    }
    return true;
}

// Fills the attached file from KR.MDB on the reading connection w; between
// tables it stops when asked to, and counts the tables done.
void writeFile(Database &w, const ExtractRequest &r, QMap<QString, int> &copied, const AlongsideWork &work,
               std::atomic<int> &tablesDone)
{
    const Value code = Value::lng(r.sibuCode);
    const Value stamp = Value::text(r.stampDate.toString(Qt::ISODate));
    w.exec(QStringLiteral("UPDATE xch.UserOP SET contents = ? WHERE Code = 999"), {Value::text(QString::number(r.sibuCode))});
    if (w.changes() == 0)
        w.exec(QStringLiteral("INSERT INTO xch.UserOP (Code, contents) VALUES (999, ?)"),
               {Value::text(QString::number(r.sibuCode))});
    markBranch(w, r.sibuCode);
    for (const QString &t : ExchangeTables())
        w.exec(QStringLiteral("DELETE FROM xch.%1").arg(QuoteIdentifier(t)));
    for (const QString &t : ExchangeTables()) {
        work.stopPoint();
        ++tablesDone;
        const bool payment = PaymentTables().contains(t);
        if (payment && !paymentTicked(t, r.kinds)) {
            copied[t] = 0;
            continue;
        }
        QStringList cols, sel;
        for (const QString &c : columnsOf(w, QStringLiteral("main"), t)) {
            cols << QuoteIdentifier(c);
            sel << QStringLiteral("t.") + QuoteIdentifier(c);
        }
        // A row the file's keys refuse is skipped (a member both of the
        // branch and on its roster is written once).
        const QString where = selection(t);
        w.exec(QStringLiteral("INSERT OR IGNORE INTO xch.%1 (%2) SELECT %3 FROM main.%1 AS t WHERE %4")
                   .arg(QuoteIdentifier(t), cols.join(QLatin1Char(',')), sel.join(QLatin1Char(',')), where),
               where.contains(QLatin1String("?1")) ? Params{code} : Params{});
        copied[t] = w.changes();
        if (payment)
            w.exec(QStringLiteral("UPDATE xch.%1 SET SousinBi = ?").arg(QuoteIdentifier(t)), {stamp});
    }
    work.stopPoint();
}

// Stamps at home the rows written, on the connection that holds the lock;
// tick() runs between tables.
void stampHome(Database &db, const ExtractRequest &r, QMap<QString, int> &stamped, const std::function<void()> &tick)
{
    const Value code = Value::lng(r.sibuCode);
    const Value stamp = Value::text(r.stampDate.toString(Qt::ISODate));
    markBranch(db, r.sibuCode);
    for (const QString &t : ExchangeTables()) {
        tick();
        if (!hasSousinBi(t))
            continue;
        if (PaymentTables().contains(t) && !paymentTicked(t, r.kinds)) {
            stamped[t] = 0;
            continue;
        }
        db.exec(QStringLiteral("UPDATE main.%1 AS t SET SousinBi = ?2 WHERE %2").arg(QuoteIdentifier(t), stampSelection(t)),
                {code, stamp});
        stamped[t] = db.changes();
    }
    unmarkBranch(db);
}

// Where an extraction of the branch builds its pair: ".kr<code>-" and six
// letters in 送信.
QString workFolderPrefix(int sibuCode)
{
    return QStringLiteral(".kr%1-").arg(sibuCode);
}

// The name an earlier pair is kept under: its name with the time it was
// written ("kr3_20261214_093015"), and "_2", "_3", ... when a pair of that
// second is already kept.
QString keptStem(const QString &folder, int sibuCode, const QDateTime &written)
{
    const QString stem = QStringLiteral("kr%1_").arg(sibuCode) + written.toString(QStringLiteral("yyyyMMdd_HHmmss"));
    const QDir dir(folder);
    QString name = stem;
    for (int n = 2; QFileInfo::exists(dir.filePath(name + QStringLiteral(".mdb")))
                    || QFileInfo::exists(dir.filePath(name + QStringLiteral(".lzh")));
         ++n)
        name = stem + QLatin1Char('_') + QString::number(n);
    return dir.filePath(name);
}

// An extraction that was killed leaves its work folder behind: a half-built
// pair whose rows KR.MDB never marked sent. Every extraction makes and
// removes its own folder while it holds KR.MDB's write lock, so one found
// by the next (which holds the lock) is no running extraction's. A finished
// file found there besides (old.mdb, old.lzh: the previous pair, which
// extractions once moved aside there until their commit) goes back to its
// name, or is kept by its time when the name is taken.
void clearLeftWork(const QString &folder, int sibuCode, const QString &filePath, const QString &archivePath)
{
    const QDir dir(folder);
    const QStringList left = dir.entryList({workFolderPrefix(sibuCode) + QLatin1Char('*')},
                                           QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : left) {
        QDir work(dir.filePath(name));
        bool emptied = true;
        for (const auto &[old, target] : {std::pair{QStringLiteral("old.mdb"), filePath}, {QStringLiteral("old.lzh"), archivePath}}) {
            const QFileInfo waiting(work.filePath(old));
            if (!waiting.exists())
                continue;
            const QString to = QFileInfo::exists(target)
                                   ? keptStem(folder, sibuCode, waiting.lastModified()) + QLatin1Char('.') + waiting.suffix()
                                   : target;
            emptied = QFile::rename(waiting.filePath(), to) && emptied;
        }
        // A folder whose earlier file could not be moved out stays as it is
        // rather than take the file with it.
        if (emptied)
            work.removeRecursively();
    }
}

// What the office is told of the pair made, and of the earlier one kept.
QString ExtractionMadeNotice(const QString &filePath, const QString &archivePath, const QString &keptFile,
                             const QString &keptArchive)
{
    const auto names = [](const QString &file, const QString &archive) {
        QStringList n;
        for (const QString &p : {file, archive})
            if (!p.isEmpty())
                n << QFileInfo(p).fileName();
        return n.join(QStringLiteral(" と "));
    };
    QString notice = QDir::toNativeSeparators(QFileInfo(filePath).path()) + QStringLiteral(" に ")
                     + names(filePath, archivePath) + QStringLiteral(" を作りました。");
    if (!keptFile.isEmpty() || !keptArchive.isEmpty())
        notice += QStringLiteral("\n前にあった %1 は %2 として残しました。")
                      .arg(names(keptFile.isEmpty() ? QString() : filePath, keptArchive.isEmpty() ? QString() : archivePath),
                           names(keptFile, keptArchive));
    return notice;
}

} // namespace

ExtractResult ExtractBranch(Database &db, const QByteArray &dbKey, const ExtractRequest &r, const ExtractHooks &hooks)
{
    ExtractResult result;
    const QString filePath = ExchangeFilePath(r.workDir, r.sibuCode);
    const QString archivePath = ExchangeArchivePath(r.workDir, r.sibuCode);
    const QString folder = ExchangeFolder(r.workDir);
    const QString fileName = ExchangeFileName(r.sibuCode);
    QString current = db.path();   // the file the step at hand works on
    bool archiveStep = false;

    // The earlier pair, kept beside the new one under the time it was
    // written: empty while nothing was moved.
    QString keptFile, keptArchive;
    bool placedFile = false, placedArchive = false;
    auto putBack = [&] {
        if (placedFile)
            QFile::remove(filePath);
        if (placedArchive)
            QFile::remove(archivePath);
        if (!keptFile.isEmpty())
            QFile::rename(keptFile, filePath);
        if (!keptArchive.isEmpty())
            QFile::rename(keptArchive, archivePath);
        placedFile = placedArchive = false;
        keptFile.clear();
        keptArchive.clear();
    };
    auto fail = [&](const QString &cause) {
        putBack();
        result.ok = false;
        result.copied.clear();
        result.stamped.clear();
        result.message = (archiveStep ? QStringLiteral("圧縮に失敗しました。") : QStringLiteral("抜き出しできませんでした。"))
                         + QLatin1Char('\n') + QDir::toNativeSeparators(current) + QStringLiteral(": ") + cause;
        return result;
    };

    // The order keeps every row: the pair is put in place only when both are
    // complete, and KR.MDB marks the rows sent only after that. A crash
    // between the two leaves rows in the file that KR.MDB still holds
    // unsent; the next extraction sends them again, and the import on the
    // other side holds a payment it already has ("既存") and skips it. The
    // other order would lose them: marked sent, in no file.
    //
    // A pair already in 送信 holds the payments an earlier extraction marked
    // sent, and nothing says the office has taken it away: it is kept under
    // the time it was written, never replaced, and the new pair takes the
    // name the branch expects. Moving it, placing the new pair and marking
    // the rows all happen under KR.MDB's write lock, so a second extraction
    // (another workstation, or this one again) finds the first one's pair
    // in place and keeps it in turn.
    try {
        if (r.sibuCode == 0)
            return fail(QStringLiteral("支部が選ばれていません。"));
        const BranchPassword pw = ReadBranchPassword(db, r.sibuCode);
        if (pw.state != BranchPasswordState::Ok || pw.text != r.password)
            return fail(QStringLiteral("支部のパスワードが確認できません。"));
        if (!QDir().mkpath(folder))
            return fail(QStringLiteral("フォルダ '%1' を作れません。").arg(QDir::toNativeSeparators(folder)));

        // From the first read to the commit nobody else writes KR.MDB, and
        // what this connection writes stays in memory until the commit.
        KeepChangesInMemory keep(db);
        Transaction tx(db);

        // The new pair is built in a folder of its own in 送信. The folder is
        // made and removed under the lock (declared after tx, it goes before
        // the lock does on every way out), so a work folder found here is
        // one that no running extraction uses.
        clearLeftWork(folder, r.sibuCode, filePath, archivePath);
        std::optional<QTemporaryDir> work;
        work.emplace(QDir(folder).filePath(workFolderPrefix(r.sibuCode) + QStringLiteral("XXXXXX")));
        try {
            if (!work->isValid())
                return fail(QStringLiteral("作業フォルダを作れません: %1").arg(work->errorString()));
            const QString newFile = QDir(work->path()).filePath(fileName);
            const QString newArchive = QDir(work->path()).filePath(QFileInfo(archivePath).fileName());

            current = filePath;
            bool fresh = !QFileInfo::exists(filePath);
            if (!fresh) {
                QFile src(filePath);
                if (!src.copy(newFile))
                    return fail(src.errorString());
            }
            {
                // A second connection reads KR.MDB (the lock lets it read) and
                // writes the file in a transaction of the file alone, so the file
                // is complete on disk before KR.MDB commits. Meanwhile this
                // connection stamps the same rows at home; its changes stay in
                // memory until the commit, so the reader sees KR.MDB as it was.
                QString writing = db.path();   // where the file's connection is at
                std::exception_ptr stampFailure;
                AlongsideWork along;
                std::atomic<int> written{0};
                const int tables = int(ExchangeTables().size());
                // While the file is written, this thread tells how far it has come.
                auto writingGoesOn = [&] {
                    if (hooks.steps && !hooks.steps(QStringLiteral("書き出し中"), written, tables)) {
                        along.requestStop();
                        return false;
                    }
                    return true;
                };
                try {
                    along.run(
                        [&] {
                            auto w = Database::open(db.path(), dbKey);
                            writing = filePath;
                            // The earlier file is built on when the branch's password
                            // opens it and it holds every table and column written. One
                            // it does not open (keyed before the password was changed,
                            // or no database) or that lacks a table is no file the office
                            // chose: it is set aside with its archive, as any earlier
                            // pair is, and a new file is made.
                            if (!fresh && !usableEarlierFile(*w, newFile, r.password)) {
                                fresh = true;
                                if (!QFile::remove(newFile))
                                    throw DbError(dberr::General, QStringLiteral("書き込めません。"));
                            }
                            if (fresh) {
                                // No file for the branch yet: one is made with every table
                                // (an empty file is an empty database to the engine).
                                QFile empty(newFile);
                                if (!empty.open(QIODevice::WriteOnly))
                                    throw DbError(dberr::General, empty.errorString());
                                empty.close();
                                w->attach(newFile, kAlias, r.password.toUtf8());
                                createTablesIn(*w, kAlias);
                            }
                            checkLayout(*w);
                            InDeferredTransaction(*w, [&] { writeFile(*w, r, result.copied, along, written); });
                        },
                        [&] {
                            try {
                                stampHome(db, r, result.stamped, [&] {
                                    if (!writingGoesOn())
                                        throw WorkCancelled();
                                });
                            } catch (...) {
                                stampFailure = std::current_exception();
                            }
                        },
                        [&] { writingGoesOn(); });
                } catch (...) {
                    current = writing;
                    throw;
                }
                current = db.path();
                if (stampFailure)
                    std::rethrow_exception(stampFailure);
            }
            if (hooks.afterCopy)
                hooks.afterCopy();

            current = archivePath;
            archiveStep = true;
            ReportProgress(hooks.steps, QStringLiteral("圧縮中"), 0, 0);
            if (hooks.writeArchive)
                hooks.writeArchive(newArchive, newFile);
            else
                lzh::WriteArchive(newArchive, newFile);
            archiveStep = false;
            ReportProgress(hooks.steps, QStringLiteral("圧縮中"), 1, 1);
            if (hooks.committing)
                hooks.committing();

            // Keep the earlier pair, then put the new one in its place.
            const bool earlierFile = QFileInfo::exists(filePath), earlierArchive = QFileInfo::exists(archivePath);
            if (earlierFile || earlierArchive) {
                // Named by the time the file was written, else the archive.
                const QString stem = keptStem(folder, r.sibuCode,
                                              QFileInfo(earlierFile ? filePath : archivePath).lastModified());
                if (earlierFile) {
                    current = filePath;
                    if (!QFile::rename(filePath, stem + QStringLiteral(".mdb")))
                        return fail(QStringLiteral("使用中のため別の名前で残せません。"));
                    keptFile = stem + QStringLiteral(".mdb");
                }
                if (earlierArchive) {
                    current = archivePath;
                    if (!QFile::rename(archivePath, stem + QStringLiteral(".lzh")))
                        return fail(QStringLiteral("使用中のため別の名前で残せません。"));
                    keptArchive = stem + QStringLiteral(".lzh");
                }
            }
            current = filePath;
            if (!QFile::rename(newFile, filePath))
                return fail(QStringLiteral("書き込めません。"));
            placedFile = true;
            current = archivePath;
            if (!QFile::rename(newArchive, archivePath))
                return fail(QStringLiteral("書き込めません。"));
            placedArchive = true;
            if (hooks.placed)
                hooks.placed();

            // Emptied, the work folder goes while the lock is still held.
            work.reset();
            current = db.path();
            tx.commit();
        } catch (...) {
            // The earlier pair goes back to its name while the lock is held.
            putBack();
            throw;
        }
        result.ok = true;
        result.message = QStringLiteral("終了\n") + ExtractionMadeNotice(filePath, archivePath, keptFile, keptArchive);
        return result;
    } catch (const WorkCancelled &) {
        putBack();
        result.ok = false;
        result.cancelled = true;
        result.copied.clear();
        result.stamped.clear();
        result.message = QStringLiteral("抜き出しを中止しました。何も書き出していません。");
        return result;
    } catch (const lzh::LzhError &e) {
        return fail(e.text());
    } catch (const DbError &e) {
        return fail(e.description());
    } catch (const std::exception &e) {
        return fail(QString::fromLocal8Bit(e.what()));
    }
}

} // namespace kr::exchange
