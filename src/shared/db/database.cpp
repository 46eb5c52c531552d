// The connection: opening the encrypted file, running statements and
// scripts, transactions, attached files and what is known of the tables.
// Statements, record sets, the reading of stored values and the mapping of
// engine errors live beside it (statement.cpp, recordset.cpp, column_values.cpp,
// error_mapping.cpp).

#include "attached_file.h"
#include "database_internal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace kr {

// ---------------------------------------------------------------------------
// The database files this process holds open on its connections
//
// On POSIX systems closing any descriptor of a file drops every lock the
// process holds on it: a file opened and closed beside the engine (to read
// its header) would hand the write lock of a connection to another
// workstation mid-transaction. The engine shares its own descriptors and
// locks among the connections of the process, so a second connection is
// safe; nothing else may open a file while a connection has it.

namespace {

std::mutex openFilesMutex;
QHash<QString, int> openFiles;   // identity -> connections (a main or an attached file each)

// One file however its path is spelled: its device and inode where there
// are such, else its canonical path.
QString fileIdentity(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0)
        return QStringLiteral("%1:%2").arg(qulonglong(st.st_dev)).arg(qulonglong(st.st_ino));
#endif
    const QFileInfo fi(path);
    const QString canonical = fi.canonicalFilePath();
#ifdef Q_OS_WIN
    return (canonical.isEmpty() ? fi.absoluteFilePath() : canonical).toLower();
#else
    return canonical.isEmpty() ? fi.absoluteFilePath() : canonical;
#endif
}

} // namespace

void Database::holdFile(const QString &schema)
{
    const char *file = sqlite3_db_filename(db_, schema.toUtf8().constData());
    if (!file || !*file)
        return;
    const QString id = fileIdentity(QString::fromUtf8(file));
    std::lock_guard<std::mutex> lock(openFilesMutex);
    ++openFiles[id];
    heldFiles_.insert(schema.toLower(), id);
}

void Database::releaseFile(const QString &schema)
{
    const auto it = heldFiles_.find(schema.toLower());
    if (it == heldFiles_.end())
        return;
    std::lock_guard<std::mutex> lock(openFilesMutex);
    if (--openFiles[*it] <= 0)
        openFiles.remove(*it);
    heldFiles_.erase(it);
}

bool Database::isOpenInThisProcess(const QString &path)
{
    const QString id = fileIdentity(path);
    std::lock_guard<std::mutex> lock(openFilesMutex);
    return openFiles.contains(id);
}

// ---------------------------------------------------------------------------
// Database

static const char *kCipherPragmas =
    // Fixed SQLCipher 4 settings: a file keeps opening whatever the library's defaults become.
    "PRAGMA cipher_page_size = 4096;"
    "PRAGMA kdf_iter = 256000;"
    "PRAGMA cipher_hmac_algorithm = HMAC_SHA512;"
    "PRAGMA cipher_kdf_algorithm = PBKDF2_HMAC_SHA512;";

// A random key of 64 hex digits (KR.key) is used as the raw 256-bit key: it
// needs no slow derivation. A typed password goes through the key derivation.
static QByteArray cipherKeyForm(const QByteArray &key)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    if (hex.match(QString::fromLatin1(key)).hasMatch())
        return "x'" + key + "'";
    return key;
}

void Database::checkFile(const QString &path, const QString &shownName)
{
    const QFileInfo fi(path);
    const QString name = shownName.isEmpty() ? fi.fileName() : shownName;
    if (!fi.exists() || !fi.isFile())
        throw DbError(dberr::FileNotFound,
                      QStringLiteral("データベース ファイル '%1' が見つかりません。").arg(name));
    // SQLite would turn an empty file into a new, empty database; it is
    // refused before the engine sees it.
    if (fi.size() == 0)
        throw DbError(dberr::UnrecognizedFormat,
                      QStringLiteral("データベース ファイル '%1' が空です (0 バイト)。データベースがありません。").arg(name));
    {
        // The header is read only while no connection of this process has
        // the file (a file a connection holds was checked when it opened);
        // a connection that opens meanwhile waits for the read to end.
        std::lock_guard<std::mutex> lock(openFilesMutex);
        if (!openFiles.contains(fileIdentity(path))) {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                throw DbError(dberr::FileNotFound, QStringLiteral("データベース ファイル '%1' を読めません。").arg(name));
            if (f.read(16) == QByteArray("SQLite format 3\0", 16))
                throw DbError(dberr::UnrecognizedFormat,
                              QStringLiteral("'%1' は暗号化されていないデータベースです。このプログラムのデータベースではありません。").arg(name));
        }
    }
    // An encrypted file is whole pages; anything else was cut off.
    if (fi.size() % 4096 != 0)
        throw DbError(dberr::UnrecognizedFormat,
                      QStringLiteral("データベース ファイル '%1' が壊れています (途中で切れています)。").arg(name));
}

std::unique_ptr<Database> Database::open(const QString &path, const QByteArray &key, bool create)
{
    const QFileInfo fi(path);
    if (!create || fi.exists())
        checkFile(path);
    std::unique_ptr<Database> d(new Database);
    d->path_ = fi.absoluteFilePath();
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_URI;
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &d->db_, flags, nullptr);
    if (rc != SQLITE_OK)
        d->raise(rc);
    // Before the first read takes a lock.
    d->holdFile(QStringLiteral("main"));
    // Everything from here on, the first read included, waits for another
    // workstation's lock like any other statement.
    sqlite3_busy_handler(d->db_, &Database::onBusy, d.get());
    sqlite3_extended_result_codes(d->db_, 1);
    sqlite3_exec(d->db_, "PRAGMA cipher_log_level = NONE;", nullptr, nullptr, nullptr);
    if (!key.isEmpty()) {
        const QByteArray k = cipherKeyForm(key);
        rc = sqlite3_key(d->db_, k.constData(), int(k.size()));
        if (rc != SQLITE_OK)
            d->raise(rc);
        d->execScript(QString::fromLatin1(kCipherPragmas));
    }
    // The first read proves the key.
    rc = sqlite3_exec(d->db_, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        const int primary = rc & 0xff;
        const QString name = fi.fileName();
        if (primary == SQLITE_NOTADB)
            throw DbError(dberr::BadPassword,
                          QStringLiteral("データベース ファイル '%1' を開けません。鍵が合いません "
                                         "(KR.key が別のデータベースのものか、ファイルが壊れています)。").arg(name),
                          QStringLiteral("KR.Database"), sqlite3_extended_errcode(d->db_));
        if (primary == SQLITE_CORRUPT)
            throw DbError(dberr::UnrecognizedFormat,
                          QStringLiteral("データベース ファイル '%1' が壊れています。").arg(name),
                          QStringLiteral("KR.Database"), sqlite3_extended_errcode(d->db_));
        d->raise(rc);
    }
    // DELETE journal: WAL fails on the network folders where offices share the file.
    d->execScript(QStringLiteral("PRAGMA journal_mode = DELETE; PRAGMA foreign_keys = OFF;"));
    detail::registerBuiltinFunctions(d->db_);
    return d;
}

Database::~Database()
{
    for (auto &e : stmtCache_)
        sqlite3_finalize(e.second->stmt);
    stmtCache_.clear();
    if (db_)
        sqlite3_close_v2(db_);
    for (const QString &schema : heldFiles_.keys())
        releaseFile(schema);
}

void Database::exec(const QString &sql, const Params &params)
{
    Statement st(*this, sql, params);
    while (st.next()) {
    }
}

void Database::execScript(const QString &sql)
{
    char *err = nullptr;
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err);
    busyOver();
    if (err)
        sqlite3_free(err);
    if (rc != SQLITE_OK)
        raise(rc);
    // A script may change tables: what was read of them is read again.
    tableInfo_.clear();
    shapes_.clear();
}

Value Database::scalar(const QString &sql, const Params &params)
{
    Statement st(*this, sql, params);
    if (st.next())
        return st.value(0);
    return Value::null();
}

int Database::changes() const { return sqlite3_changes(db_); }
int64_t Database::lastInsertRowid() const { return sqlite3_last_insert_rowid(db_); }

void Database::execControl(const QString &sql)
{
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    busyOver();
    if (rc != SQLITE_OK)
        raise(rc);
}

void Database::begin()
{
    if (depth_ == 0)
        execControl(QStringLiteral("BEGIN IMMEDIATE"));
    else
        execControl(QStringLiteral("SAVEPOINT kr_%1").arg(depth_));
    ++depth_;
}

bool Database::failedAfterCommit(int rc) const
{
    // Having written a commit through, the engine gives its lock back; a
    // failure to do so (the lock already lost) is told by the statement all
    // the same, though the rows are stored and the transaction is over.
    if ((rc & 0xff) != SQLITE_IOERR || !sqlite3_get_autocommit(db_))
        return false;
    const int ext = sqlite3_extended_errcode(db_);
    return ext == SQLITE_IOERR_UNLOCK || ext == SQLITE_IOERR_RDLOCK;
}

void Database::commitWork()
{
    const int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    busyOver();
    // A save that stored its rows is not told it failed.
    if (rc != SQLITE_OK && !failedAfterCommit(rc))
        raise(rc);
}

void Database::commitDeferred()
{
    commitWork();
}

void Database::commit()
{
    if (depth_ <= 0)
        return;
    if (depth_ == 1)
        commitWork();
    else
        execControl(QStringLiteral("RELEASE kr_%1").arg(depth_ - 1));
    --depth_;
}

void Database::rollback()
{
    if (depth_ <= 0)
        return;
    --depth_;
    if (depth_ == 0) {
        if (!sqlite3_get_autocommit(db_))
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    } else {
        const QByteArray sp = QStringLiteral("ROLLBACK TO kr_%1; RELEASE kr_%1;").arg(depth_).toUtf8();
        sqlite3_exec(db_, sp.constData(), nullptr, nullptr, nullptr);
    }
}

void Database::attach(const QString &path, const QString &alias, const QByteArray &key)
{
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!ident.match(alias).hasMatch())
        throw DbError(dberr::General, QStringLiteral("別名が不正です。"));
    exec(QStringLiteral("ATTACH DATABASE ? AS %1 KEY ?").arg(alias),
         {Value::text(path), Value::text(QString::fromUtf8(cipherKeyForm(key)))});
    holdFile(alias);
    tableInfo_.clear();
    shapes_.clear();
}

void Database::attachReadOnly(const QString &path, const QString &alias, const QByteArray &key)
{
    // A URI names the file with mode=ro; the path itself is only percent-encoded.
    const QString abs = QFileInfo(path).absoluteFilePath();
    QByteArray uri = QByteArrayLiteral("file:");
    if (!abs.startsWith(QLatin1Char('/')))
        uri += '/';
    uri += QUrl::toPercentEncoding(QDir::fromNativeSeparators(abs), "/:");
    uri += QByteArrayLiteral("?mode=ro");
    attach(QString::fromLatin1(uri), alias, key);
}

void Database::detach(const QString &alias)
{
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!ident.match(alias).hasMatch())
        throw DbError(dberr::General, QStringLiteral("別名が不正です。"));
    // Kept statements on the file's tables would hold it open.
    dropUnusedStatements();
    execScript(QStringLiteral("DETACH DATABASE %1").arg(alias));
    releaseFile(alias);
}

AttachedFile::AttachedFile(Database &db, const QString &path, const QString &alias, const QByteArray &key, bool readOnly)
    : db_(db), alias_(alias)
{
    if (readOnly)
        db_.attachReadOnly(path, alias, key);
    else
        db_.attach(path, alias, key);
    attached_ = true;
}

AttachedFile::~AttachedFile()
{
    try {
        detach();
    } catch (...) {
    }
}

void AttachedFile::detach()
{
    if (!attached_)
        return;
    db_.detach(alias_);
    attached_ = false;
}

const QList<QPair<QString, ColumnType>> &Database::tableInfo(const QString &table)
{
    const QString k = table.toLower();
    auto it = tableInfo_.find(k);
    if (it != tableInfo_.end())
        return *it;
    QList<QPair<QString, ColumnType>> cols;
    Statement st(*this, QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {Value::text(table)});
    while (st.next())
        cols.append({st.value(0).toString(), columnTypeFromDecl(st.value(1).toString())});
    // A table that is not there yet may be made later on this connection.
    if (cols.isEmpty()) {
        static const QList<QPair<QString, ColumnType>> none;
        return none;
    }
    return *tableInfo_.insert(k, cols);
}

ColumnType Database::columnType(const QString &table, const QString &column)
{
    for (const auto &c : tableInfo(table))
        if (c.first.compare(column, Qt::CaseInsensitive) == 0)
            return c.second;
    return {};
}

QStringList Database::columnNames(const QString &table)
{
    QStringList out;
    for (const auto &c : tableInfo(table))
        out << c.first;
    return out;
}

bool Database::tableExists(const QString &table)
{
    return !tableInfo(table).isEmpty();
}

namespace {
std::atomic<LockWaiter *> installedWaiter{nullptr};
}

LockWaiter *SetLockWaiter(LockWaiter *waiter)
{
    return installedWaiter.exchange(waiter);
}

void Database::setBusyTimeout(int ms)
{
    busyTimeoutMs_ = ms;
}

int Database::onBusy(void *self, int count)
{
    auto *d = static_cast<Database *>(self);
    const auto now = std::chrono::steady_clock::now();
    if (count == 0)
        d->busySince_ = now;
    const qint64 waited = std::chrono::duration_cast<std::chrono::milliseconds>(now - d->busySince_).count();
    if (waited >= d->busyTimeoutMs_) {
        d->busyOver();
        return 0;
    }
    if (LockWaiter *w = installedWaiter.load()) {
        d->busyWaiter_ = w;
        if (!w->wait(waited, d->busyTimeoutMs_)) {
            d->busyOver();
            return 0;
        }
        return 1;
    }
    sqlite3_sleep(int(std::min<qint64>(10, d->busyTimeoutMs_ - waited)));
    return 1;
}

void Database::busyOver()
{
    if (LockWaiter *w = std::exchange(busyWaiter_, nullptr))
        w->ended();
}

void RunAlongside(const std::function<void()> &aside, const std::function<void()> &here)
{
    std::exception_ptr asideFailure, hereFailure;
    std::thread worker([&] {
        try {
            aside();
        } catch (...) {
            asideFailure = std::current_exception();
        }
    });
    try {
        here();
    } catch (...) {
        hereFailure = std::current_exception();
    }
    worker.join();
    if (asideFailure)
        std::rethrow_exception(asideFailure);
    if (hereFailure)
        std::rethrow_exception(hereFailure);
}

KeepChangesInMemory::KeepChangesInMemory(Database &db) : db_(db)
{
    db_.execScript(QStringLiteral("PRAGMA cache_spill = OFF"));
}

LargerPageCache::LargerPageCache(Database &db, int kib) : db_(db)
{
    before_ = db_.scalar(QStringLiteral("PRAGMA cache_size")).toInt64();
    db_.execScript(QStringLiteral("PRAGMA cache_size = %1").arg(-int64_t(kib)));
}

LargerPageCache::~LargerPageCache()
{
    try {
        db_.execScript(QStringLiteral("PRAGMA cache_size = %1").arg(before_));
    } catch (...) {
    }
}

KeepChangesInMemory::~KeepChangesInMemory()
{
    try {
        db_.execScript(QStringLiteral("PRAGMA cache_spill = ON"));
    } catch (...) {
    }
}

} // namespace kr
