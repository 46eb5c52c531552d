// Prepared statements: the connection's cache of compiled statements and the
// stepping, binding and reading of one statement.

#include "database_internal.h"

namespace kr {

// ---------------------------------------------------------------------------
// Statement cache

// Statements with texts made up per call (lists of codes and the like) would
// fill the cache without end; past this many it starts over.
static constexpr size_t kStatementCacheLimit = 400;

// Returns the cache's entry for this exact text, preparing it once as a persistent statement. The
// entry stays owned by stmtCache_, and the returned pointer holds until dropUnusedStatements
// erases that entry, which it does only while no Statement has it in use.
CachedStatement *Database::cachedStatement(const QString &sql)
{
    auto it = stmtCache_.find(sql);
    if (it != stmtCache_.end())
        return it->second.get();
    // Only entries with inUse false are finalized, so while many statements are held the cache can
    // stay above the limit.
    if (stmtCache_.size() >= kStatementCacheLimit)
        dropUnusedStatements();
    const QByteArray u = sql.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    const int rc = sqlite3_prepare_v3(db_, u.constData(), int(u.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    // The half-made handle is finalized before raise reports the engine's code together with the
    // text.
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        raise(rc, sql);
    }
    auto entry = std::make_unique<CachedStatement>();
    entry->stmt = stmt;
    auto *p = entry.get();
    stmtCache_.emplace(sql, std::move(entry));
    return p;
}

void Database::dropUnusedStatements()
{
    // erase hands back the following entry, so the loop keeps a valid iterator while it removes.
    for (auto it = stmtCache_.begin(); it != stmtCache_.end();) {
        if (!it->second->inUse) {
            sqlite3_finalize(it->second->stmt);
            it = stmtCache_.erase(it);
        } else {
            ++it;
        }
    }
}

// ---------------------------------------------------------------------------
// Statement

Statement::Statement(Database &db, const QString &sql, const Params &params) : db_(db), sql_(sql)
{
    // Any failure while counting or binding gives the statement back. Otherwise the cached entry
    // would stay marked in use, and every later use of the text would prepare a copy of its own.
    acquire();
    try {
        // A count that differs throws before anything is bound, so a short or long parameter list
        // never runs.
        if (sqlite3_bind_parameter_count(stmt_) != params.size())
            throw DbError(dberr::General, QStringLiteral("パラメーターの数が一致しません。 (%1)").arg(sql));
        for (int i = 0; i < params.size(); ++i)
            bind(i + 1, params[i]);
    } catch (...) {
        release();
        throw;
    }
}

// Parameters are left for the caller to set through bind().
Statement::Statement(Database &db, const QString &sql, BindLater) : db_(db), sql_(sql)
{
    acquire();
}

// A private copy leaves cached_ null, so release finalizes it. Such a copy always reads its own
// column types.
void Statement::acquire()
{
    CachedStatement *c = db_.cachedStatement(sql_);
    if (!c->inUse) {
        cached_ = c;
        cached_->inUse = true;
        stmt_ = c->stmt;
    } else {
        // The same text is being stepped further out (a nested read): a copy of its own.
        const QByteArray u = sql_.toUtf8();
        const int rc = sqlite3_prepare_v2(db_.handle(), u.constData(), int(u.size()), &stmt_, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(stmt_);
            stmt_ = nullptr;
            db_.raise(rc, sql_);
        }
    }
    // The cached types are reused only while the engine's reprepare count still matches the one
    // stored with them. For example, a count stored as 0 and still 0 reuses them; after a schema
    // change makes it 1, readTypes reads them again and stores them back.
    if (cached_ && cached_->reprepares == sqlite3_stmt_status(stmt_, SQLITE_STMTSTATUS_REPREPARE, 0)) {
        types_ = cached_->types;
        reprepares_ = cached_->reprepares;
    } else {
        readTypes();
    }
}

// The null check makes a second call harmless. A cached statement is reset and its bindings
// cleared, so its next user starts with no row and no old parameters.
void Statement::release()
{
    if (!stmt_)
        return;
    if (cached_) {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        cached_->inUse = false;
    } else {
        sqlite3_finalize(stmt_);
    }
    stmt_ = nullptr;
}

// Columns with no declared type, such as expressions, get a default ColumnType. The reprepare
// count is recorded so acquire and next can tell when these types go stale.
void Statement::readTypes()
{
    const int n = sqlite3_column_count(stmt_);
    types_.clear();
    types_.reserve(n);
    for (int i = 0; i < n; ++i) {
        const char *decl = sqlite3_column_decltype(stmt_, i);
        types_.append(decl ? columnTypeFromDecl(QString::fromUtf8(decl)) : ColumnType{});
    }
    reprepares_ = sqlite3_stmt_status(stmt_, SQLITE_STMTSTATUS_REPREPARE, 0);
    if (cached_) {
        cached_->types = types_;
        cached_->reprepares = reprepares_;
    }
}

Statement::~Statement()
{
    release();
}

void Statement::bind(int index, const Value &value)
{
    const int rc = detail::bindValue(stmt_, index, value);
    if (rc != SQLITE_OK)
        db_.raise(rc, sql_);
}

int Statement::parameterCount() const { return sqlite3_bind_parameter_count(stmt_); }

bool Statement::next()
{
    // This is read before the step: a write in autocommit mode opens and commits its own
    // transaction during the step.
    const bool ownCommit = sqlite3_get_autocommit(db_.db_) && !sqlite3_stmt_readonly(stmt_);
    const int rc = sqlite3_step(stmt_);
    db_.busyOver();
    // A table changed since the types were read (the engine prepared the text anew).
    if (reprepares_ != sqlite3_stmt_status(stmt_, SQLITE_STMTSTATUS_REPREPARE, 0))
        readTypes();
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // A write outside a transaction commits by itself: stored is stored.
    const bool stored = ownCommit && db_.failedAfterCommit(rc);
    // The statement is reset before the outcome is decided, so it is not left holding the failed
    // step.
    sqlite3_reset(stmt_);
    if (stored)
        return false;
    db_.raise(rc);
}

// The count comes from types_, which readTypes keeps in step with the prepared statement.
int Statement::columnCount() const { return int(types_.size()); }
QString Statement::columnName(int i) const { return QString::fromUtf8(sqlite3_column_name(stmt_, i)); }
ColumnType Statement::columnType(int i) const { return types_.value(i); }

// The search ignores case, and with duplicate names the first column wins. It returns -1 when no
// column matches.
int Statement::columnIndex(const QString &name) const
{
    for (int i = 0; i < types_.size(); ++i)
        if (columnName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// An index outside types_ reads with a default ColumnType.
Value Statement::value(int i) const
{
    return valueFromColumn(stmt_, i, types_.value(i));
}

// An unknown name throws FieldNotFound rather than giving Null.
Value Statement::value(const QString &name) const
{
    const int i = columnIndex(name);
    if (i < 0)
        throw DbError(dberr::FieldNotFound, QStringLiteral("項目 '%1' がありません。").arg(name));
    return value(i);
}

} // namespace kr
