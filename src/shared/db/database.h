#pragma once
// The encrypted database file and the thin layer the screens use on it.
// Every value goes into SQL as a bound parameter; nothing is pasted into text.

#include "value.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <unordered_map>
#include <vector>

class QFileDevice;
struct sqlite3;
struct sqlite3_stmt;

namespace kr {

// Error numbers where screens test them (a lock to retry, a duplicate key).
// The run-time message shows them too (実行時エラー '3022'), and the office
// quotes them when it reports a fault (error 3343: a damaged KR.MDB).
namespace dberr {
constexpr int Overflow = 6;
constexpr int TypeMismatch = 13;
constexpr int InvalidUseOfNull = 94;
constexpr int General = 3000;
constexpr int NoCurrentRecord = 3021;
constexpr int DuplicateKey = 3022;          // unique or primary key violated
constexpr int DiskFull = 3026;              // no space left where a file is written
constexpr int DiskIo = 3043;                // the disk or the network failed a read or write
constexpr int FileNotFound = 3024;
constexpr int BadPassword = 3031;
constexpr int TableNotFound = 3078;
constexpr int RecordDeleted = 3167;         // edited row vanished meanwhile
constexpr int RecordLocked = 3197;          // changed by another user
constexpr int Locked = 3260;                // locked by another user (busy)
constexpr int DuplicateIndex = 3146;
constexpr int FieldNotFound = 3265;
constexpr int UnrecognizedFormat = 3343;
constexpr int NotUpdatable = 3027;
} // namespace dberr

class DbError : public std::runtime_error {
public:
    DbError(int number, QString description, QString source = QStringLiteral("KR.Database"), int engineCode = 0);
    int number() const { return number_; }
    const QString &description() const { return description_; }
    const QString &source() const { return source_; }
    int engineCode() const { return engineCode_; }
    bool isLock() const { return number_ == dberr::Locked || number_ == dberr::RecordLocked; }
    bool isDuplicate() const { return number_ == dberr::DuplicateKey || number_ == dberr::DuplicateIndex; }
    // The disk is full or failed: nothing of the statement is stored, and the
    // program goes on once the office has made room or mended the link.
    bool isDiskFault() const { return number_ == dberr::DiskFull || number_ == dberr::DiskIo; }

private:
    int number_;
    QString description_;
    QString source_;
    int engineCode_;
};

// A sum, difference or product past what can be computed: the amounts'
// arithmetic (Currency), a number held past an amount's range (read from the
// file, a SUM of the engine's) or the engine's own "integer overflow". Its
// number is Overflow, as a value that cannot be converted; the boundary tells
// it apart from a value typed that cannot be stored.
class SumOverflow : public DbError {
public:
    explicit SumOverflow(int engineCode = 0);
};

// The system's code of the call that failed last on this thread (errno; on
// Windows GetLastError()). Read it at once after the failed call.
int LastSystemError();
// The notice of a file the program could not write, by the system's code of
// the failure: no room for it (a full disk, DiskFull), a read-only or
// protected place (NotUpdatable), else a fault of the disk or the network
// (DiskIo). It names path, in the words the engine's own failures use.
DbError FileWriteError(const QString &path, int systemError);
// The same for a write into file that failed just now (the system's code is
// read at once).
DbError FileWriteError(const QString &path, const QFileDevice &file);
// A failure met while a file of the program's own (a backup) was written on
// a connection that writes nothing else, told as that file's: a write
// refused for want of room, for a read-only place or by the disk names path
// instead of the files of the connection (KR.MDB, the file's work name).
// Any other error, a failed read included, is returned as it is.
DbError AsWriteErrorOf(const DbError &e, const QString &path);

// Field types, read back from the declared column types of db/schema.sql
// (SHORT, LONG, CURRENCY, ...): a save converts a value by its column's type.
namespace ftype {
constexpr int Boolean = 1;
constexpr int Integer = 3;
constexpr int Long = 4;
constexpr int Currency = 5;
constexpr int Double = 7;
constexpr int Date = 8;
constexpr int Text = 10;
constexpr int Memo = 12;
} // namespace ftype

struct ColumnType {
    int type = 0;   // one of ftype, 0 when unknown (an expression)
    int size = 0;   // bytes; for Text the Shift-JIS byte limit
};
// "TEXT(40)" -> {Text, 40}, "LONG" -> {Long, 4}, ...
ColumnType columnTypeFromDecl(const QString &declared);
// Converts an engine value to the field value of the declared type.
Value valueFromColumn(sqlite3_stmt *stmt, int column, const ColumnType &type);
// A table or column name written into SQL text: in double quotes, a double
// quote inside it doubled. Only for names the program knows, never for values.
QString QuoteIdentifier(const QString &name);

class Database;
struct CachedStatement;
struct WriteShape;

// A prepared statement stepped row by row; for large reads that should not be
// held in memory at once. The compiled statement comes from the connection's
// cache and goes back to it (reset, bindings cleared) when this ends.
class Statement {
public:
    Statement(Database &db, const QString &sql, const Params &params = {});
    // Parameters are bound one by one with bind() before the first next().
    struct BindLater {};
    Statement(Database &db, const QString &sql, BindLater);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Binds one parameter (1-based) before the first next(); for callers that
    // bind straight from their own values instead of building a Params list.
    void bind(int index, const Value &value);
    int parameterCount() const;
    bool next();                    // steps; false at the end
    int columnCount() const;
    QString columnName(int i) const;
    int columnIndex(const QString &name) const;   // -1 when absent (case-insensitive)
    ColumnType columnType(int i) const;
    Value value(int i) const;
    Value value(const QString &name) const;
    sqlite3_stmt *handle() const { return stmt_; }

private:
    Database &db_;
    QString sql_;
    sqlite3_stmt *stmt_ = nullptr;
    CachedStatement *cached_ = nullptr;   // null: a private copy, finalized at the end
    QList<ColumnType> types_;
    int reprepares_ = 0;
    void acquire();
    void release();
    void readTypes();
};

// How a statement waits while another workstation holds the lock it needs.
// The connection calls wait() every few milliseconds of one wait, which lasts
// the connection's busy timeout at the most; without a waiter it sleeps. A
// program with screens installs one that shows the wait, keeps the windows
// painted and lets the user give up.
class LockWaiter {
public:
    virtual ~LockWaiter() = default;
    // One step of the wait; waitedMs since it began, limitMs the most it may
    // last. False gives the wait up: the statement fails with the lock error.
    virtual bool wait(qint64 waitedMs, qint64 limitMs) = 0;
    // The wait is over: the lock came free, was given up or timed out.
    virtual void ended() = 0;
};
// Installs the waiter of the whole program (null: sleep); returns the earlier one.
LockWaiter *SetLockWaiter(LockWaiter *waiter);

class Database {
public:
    // Cipher settings are fixed so that a file made on one machine opens on another.
    static constexpr int kBusyTimeoutMs = 10000;

    // Opens an existing file (create = false) or makes a new one. Throws DbError:
    // FileNotFound, BadPassword (wrong key or not our file), UnrecognizedFormat
    // (an empty, cut-off or plain, unencrypted file). A file that is refused is
    // left exactly as it was.
    static std::unique_ptr<Database> open(const QString &path, const QByteArray &key, bool create = false);
    // The checks open() makes before it touches an existing file: present,
    // not empty, whole pages, not a plain database. Throws DbError. The
    // header is read only while no connection of this process has the file.
    // The notices name the file shownName when given (a file read under a
    // work name is told by the name the office knows), else its own name.
    static void checkFile(const QString &path, const QString &shownName = {});
    // Whether a connection of this process has the file open (as its main
    // file or attached). Such a file is read and written only through the
    // engine: on POSIX systems closing any other descriptor of it would drop
    // the locks the connection holds.
    static bool isOpenInThisProcess(const QString &path);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    sqlite3 *handle() const { return db_; }
    // How long a statement waits for another workstation's lock before the
    // lock is reported (kBusyTimeoutMs from the start; tests shorten it).
    void setBusyTimeout(int ms);
    int busyTimeout() const { return busyTimeoutMs_; }
    const QString &path() const { return path_; }

    void exec(const QString &sql, const Params &params = {});
    void execScript(const QString &sql);               // several statements, no parameters
    Value scalar(const QString &sql, const Params &params = {});   // first column of first row, Null if none
    int changes() const;
    int64_t lastInsertRowid() const;

    // Transactions. begin() takes the write lock at once (BEGIN IMMEDIATE) and
    // waits out another writer for the busy timeout; nested calls use savepoints.
    void begin();
    // A commit that failed has stored nothing; one whose rows are stored
    // returns, even where the engine reports a failure after the rows went
    // through (giving its lock back).
    void commit();
    void rollback();
    bool inTransaction() const { return depth_ > 0; }
    // The COMMIT of a transaction begun by the script "BEGIN"
    // (InDeferredTransaction), reported as commit() reports it.
    void commitDeferred();

    // Another encrypted file under an alias, with its own key (empty key: plain file).
    void attach(const QString &path, const QString &alias, const QByteArray &key);
    // The same, for reading only: nothing on this connection can write the file.
    void attachReadOnly(const QString &path, const QString &alias, const QByteArray &key);
    void detach(const QString &alias);

    // Declared type of a table's column; {0,0} when unknown.
    ColumnType columnType(const QString &table, const QString &column);
    QStringList columnNames(const QString &table);
    bool tableExists(const QString &table);

    // Translates the engine's last error into the numbers of dberr that
    // screens test and the run-time message shows.
    [[noreturn]] void raise(int rc, const QString &context = QString()) const;

private:
    friend class Statement;
    friend class Recordset;
    Database() = default;
    sqlite3 *db_ = nullptr;
    QString path_;
    int depth_ = 0;
    // The files this connection has open, by schema (main and the attached
    // ones), known to the whole process while they are.
    QHash<QString, QString> heldFiles_;
    void holdFile(const QString &schema);
    void releaseFile(const QString &schema);
    // The wait for another connection's lock (the engine's busy handler).
    int busyTimeoutMs_ = kBusyTimeoutMs;
    std::chrono::steady_clock::time_point busySince_{};
    LockWaiter *busyWaiter_ = nullptr;   // the waiter told of the wait under way
    static int onBusy(void *self, int count);
    // Tells the waiter that the statement's wait is over.
    void busyOver();
    QHash<QString, QList<QPair<QString, ColumnType>>> tableInfo_;
    const QList<QPair<QString, ColumnType>> &tableInfo(const QString &table);
    // Compiled statements by SQL text, kept for the life of the connection.
    std::unordered_map<QString, std::unique_ptr<CachedStatement>> stmtCache_;
    CachedStatement *cachedStatement(const QString &sql);
    void dropUnusedStatements();
    void execControl(const QString &sql);   // transaction control: tables stay as read
    void commitWork();
    // The engine's failure rc came after the transaction had committed.
    bool failedAfterCommit(int rc) const;
    // How record sets write into a table, by table and field list.
    QHash<QString, std::shared_ptr<WriteShape>> shapes_;
    std::shared_ptr<WriteShape> writeShape(const QString &schema, const QString &table, const QStringList &columns,
                                           const QList<ColumnType> &types);
};

// All-or-nothing scope: commits on commit(), rolls back otherwise.
class Transaction {
public:
    explicit Transaction(Database &db) : db_(db) { db_.begin(); }
    ~Transaction() { if (!done_) { try { db_.rollback(); } catch (...) {} } }
    void commit() { db_.commit(); done_ = true; }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

private:
    Database &db_;
    bool done_ = false;
};

// Runs f as one batch: everything it writes is committed together, or nothing
// when it throws. Loops of writes belong in here: outside a transaction every
// statement is a commit of its own, slow on a network folder.
template <class F>
decltype(auto) InTransaction(Database &db, F &&f)
{
    Transaction tx(db);
    if constexpr (std::is_void_v<std::invoke_result_t<F &>>) {
        f();
        tx.commit();
    } else {
        decltype(auto) result = f();
        tx.commit();
        return result;
    }
}

// As InTransaction, but the transaction begins deferred: for a second
// connection that reads a database another connection holds the write lock
// of, and writes only a file attached to it.
template <class F>
void InDeferredTransaction(Database &db, F &&f)
{
    db.execScript(QStringLiteral("BEGIN"));
    try {
        f();
        db.commitDeferred();
    } catch (...) {
        try {
            db.execScript(QStringLiteral("ROLLBACK"));
        } catch (...) {
        }
        throw;
    }
}

// Runs `aside` on a thread of its own while `here` runs on the caller's, and
// returns when both have ended; then the failure of `aside`, else that of
// `here`, is thrown. Each uses connections of its own: a second connection
// reads what is committed while the caller's holds the write lock. A caller
// that writes under its lock meanwhile keeps its changes in memory
// (KeepChangesInMemory) so that the reader is never locked out.
void RunAlongside(const std::function<void()> &aside, const std::function<void()> &here);

// While it lives, the connection's uncommitted changes stay in its page cache
// instead of spilling into the file mid-transaction (which would need the
// exclusive lock and so wait for every reader). Made before the transaction
// begins: the engine takes the setting at the start of a transaction.
class KeepChangesInMemory {
public:
    explicit KeepChangesInMemory(Database &db);
    ~KeepChangesInMemory();
    KeepChangesInMemory(const KeepChangesInMemory &) = delete;
    KeepChangesInMemory &operator=(const KeepChangesInMemory &) = delete;

private:
    Database &db_;
};

// While it lives, the connection keeps up to `kib` KiB of pages in memory
// (for one large batch of writes that touches the same index pages again and
// again); the earlier size comes back after.
class LargerPageCache {
public:
    LargerPageCache(Database &db, int kib);
    ~LargerPageCache();
    LargerPageCache(const LargerPageCache &) = delete;
    LargerPageCache &operator=(const LargerPageCache &) = delete;

private:
    Database &db_;
    int64_t before_ = 0;
};

// The rows of a query, read at once, with a current row. A query on one table
// can write back: AddNew / Edit, setField, Update become bound INSERT / UPDATE
// statements on that row.
class Recordset {
public:
    Recordset(Database &db, const QString &sql, const Params &params = {});

    bool eof() const { return pos_ < 0 || pos_ >= rows_.size(); }
    bool bof() const { return pos_ < 0 || rows_.isEmpty(); }
    void moveFirst();
    void moveNext();
    void movePrevious();
    void moveLast();
    int recordCount() const { return int(rows_.size()); }
    int absolutePosition() const { return pos_; }
    void setAbsolutePosition(int pos);

    // Moves to the first row that matches; noMatch() tells whether none did
    // (the current row then stays where it was).
    bool findFirst(const std::function<bool(const Recordset &)> &match);
    bool findFirst(const QString &field, const Value &value);   // equality; text ignores letter case
    bool noMatch() const { return noMatch_; }

    int fieldCount() const { return int(names_.size()); }
    QString fieldName(int i) const { return names_.at(i); }
    int fieldIndex(const QString &name) const;     // -1 when absent
    ColumnType fieldType(const QString &name) const;
    ColumnType fieldType(int i) const { return types_.at(i); }
    Value field(const QString &name) const;        // throws FieldNotFound / NoCurrentRecord
    Value field(int i) const;
    Value operator[](const QString &name) const { return field(name); }

    bool updatable() const { return !table_.isEmpty(); }
    const QString &table() const { return table_; }
    void addNew();
    void edit();
    bool editing() const { return mode_ == Mode::Edit; }
    // Converts to the declared type of the column (type mismatch / overflow raise DbError).
    void setField(const QString &name, const Value &value);
    // Writes the pending AddNew or Edit. An Edit of a row that another
    // connection changed since it was read raises RecordLocked (3197), of one
    // it deleted RecordDeleted (3167); nothing is written then, and after a
    // change the current row shows the stored values.
    void update();
    // The row id of the row the last Update wrote.
    int64_t lastModifiedRowid() const { return lastModified_; }
    // After AddNew the new row normally shows what was set, in its stored form (and the row id for
    // an INTEGER PRIMARY KEY); read back makes it show the row as stored.
    // Columns with a default that were not set are always read back.
    void setReadBack(bool on) { readBack_ = on; }
    void cancelUpdate();
    void close();
    // Deletes the current row from the table.
    void deleteCurrent();

private:
    enum class Mode { None, AddNew, Edit };
    Database &db_;
    QString table_;
    QString schema_;    // main, temp or the alias of an attached file
    QStringList names_;
    QStringList columns_;   // the table's column behind each field
    QHash<QString, int> index_;
    // Screens ask for fields by the same few name strings row after row: a
    // name seen before is known by where its characters lie, without hashing.
    struct NameSlot {
        const QChar *at = nullptr;
        QString name;   // holds an allocated name's characters in place; a copy of any other
        int index = -1;
    };
    static constexpr int kNameSlots = 32;
    mutable NameSlot nameCache_[kNameSlots];
    QList<ColumnType> types_;
    // The rows as stored, kept compactly: a cell per field in blocks of cells
    // and the text bytes in blocks of bytes, so that a large read neither
    // allocates per value nor copies what it has read when it grows; a field
    // becomes a Value when it is read. rows_ holds each row's first cell.
    // Plain data: a block of cells is not cleared when it is made, each cell
    // is written as it is taken. Reading a large table is bound by first
    // touches of fresh memory, so a cell is nine bytes and a text keeps its
    // length in front of its bytes; a date column's value is kept as its
    // day and time rather than as its text.
#pragma pack(push, 1)
    struct Cell {
        int64_t n;          // whole number, the bits of a double, where the text is, or a day and time
        uint8_t kind;       // kNull, kWhole, kReal, kText, kDate
    };
#pragma pack(pop)
    static_assert(sizeof(Cell) == 9);
    enum : uint8_t { kNull = 0, kWhole = 1, kReal = 2, kText = 3, kDate = 4 };
    static constexpr int kCellBlockBits = 12;
    static constexpr qsizetype kTextBlock = 64 * 1024;
    std::vector<std::unique_ptr<Cell[]>> cellBlocks_;
    qsizetype cellCount_ = 0;
    struct TextBlock {
        std::unique_ptr<char[]> data;   // never moves: texts are bound from here
        qsizetype size = 0, capacity = 0;
    };
    std::vector<TextBlock> textBlocks_;
    Cell *cellBlock_ = nullptr;   // the block being filled
    Cell &newCell()
    {
        const qsizetype k = cellCount_++;
        const qsizetype at = k & ((1 << kCellBlockBits) - 1);
        if (at == 0)
            addCellBlock();
        Cell &c = cellBlock_[at];
        c.n = 0;
        c.kind = kNull;
        return c;
    }
    void addCellBlock();
    const Cell &cellAt(qsizetype k) const { return cellBlocks_[size_t(k >> kCellBlockBits)][k & ((1 << kCellBlockBits) - 1)]; }
    // The bytes of a text cell and their count.
    const char *cellText(const Cell &c, int &bytes) const;
    std::vector<uint8_t> dateColumn_;   // per field: values parse as dates when read
    void storeText(Cell &c, const char *data, int bytes);
    QList<qsizetype> rows_;
    QList<int64_t> rowids_;
    QList<bool> asWritten_;   // a row added here and not read back: values as set, not as stored
    int pos_ = -1;
    bool deletedCurrent_ = false;
    bool noMatch_ = false;
    Mode mode_ = Mode::None;
    QList<Value> buffer_;
    QList<bool> dirty_;
    int64_t lastModified_ = 0;
    bool readBack_ = false;
    std::shared_ptr<WriteShape> shape_;
    void requireCurrent() const;
    WriteShape &shape();
    Value cellValue(qsizetype row, int i) const;
    QList<Value> rowValues(int pos) const;
    qsizetype storeRow(sqlite3_stmt *stmt, int first);
    qsizetype storeRow(const QList<Value> &values);
};

// Converts a value to what a column of the given type stores; throws DbError
// (TypeMismatch, Overflow) when it cannot.
Value coerceToColumn(const Value &v, const ColumnType &type);

} // namespace kr
