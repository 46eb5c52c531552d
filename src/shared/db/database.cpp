#include "database.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace kr {

DbError::DbError(int number, QString description, QString source, int engineCode)
    : std::runtime_error(QStringLiteral("%1: %2").arg(number).arg(description).toStdString()),
      number_(number), description_(std::move(description)), source_(std::move(source)), engineCode_(engineCode)
{
}

// ---------------------------------------------------------------------------
// Declared types

ColumnType columnTypeFromDecl(const QString &declared)
{
    static const QRegularExpression re(QStringLiteral("^\\s*([A-Za-z]+)\\s*(?:\\(\\s*(\\d+)\\s*\\))?"));
    const auto m = re.match(declared);
    if (!m.hasMatch())
        return {};
    const QString t = m.captured(1).toUpper();
    if (t == QLatin1String("SHORT")) return {ftype::Integer, 2};
    if (t == QLatin1String("LONG")) return {ftype::Long, 4};
    if (t == QLatin1String("CURRENCY")) return {ftype::Currency, 8};
    if (t == QLatin1String("DOUBLE")) return {ftype::Double, 8};
    if (t == QLatin1String("DATETIME")) return {ftype::Date, 8};
    if (t == QLatin1String("TEXT")) return {ftype::Text, m.captured(2).isEmpty() ? 255 : m.captured(2).toInt()};
    if (t == QLatin1String("MEMO")) return {ftype::Memo, 0};
    if (t == QLatin1String("BIT")) return {ftype::Boolean, 1};
    if (t == QLatin1String("INTEGER")) return {ftype::Long, 4};
    return {};
}

static Value parseStoredDate(const QString &s)
{
    const QString t = s.trimmed();
    if (t.size() >= 19) {
        QDateTime dt = QDateTime::fromString(t.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!dt.isValid())
            dt = QDateTime::fromString(t.left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        if (dt.isValid())
            return Value::date(dt.date(), dt.time());
    }
    QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    if (d.isValid())
        return Value::date(d);
    return Value::text(s);
}

Value valueFromColumn(sqlite3_stmt *stmt, int i, const ColumnType &type)
{
    const int st = sqlite3_column_type(stmt, i);
    if (st == SQLITE_NULL)
        return Value::null();
    auto text = [&] {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)),
                                 sqlite3_column_bytes(stmt, i));
    };
    switch (type.type) {
    case ftype::Integer:
        if (st == SQLITE_INTEGER || st == SQLITE_FLOAT)
            return Value::integer(int16_t(sqlite3_column_int64(stmt, i)));
        break;
    case ftype::Long:
        if (st == SQLITE_INTEGER || st == SQLITE_FLOAT) {
            const int64_t v = sqlite3_column_int64(stmt, i);
            if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
                return Value::lng(int32_t(v));
            return Value::dbl(double(v));
        }
        break;
    case ftype::Currency:
        if (st == SQLITE_INTEGER)
            return Value::currency(Currency::fromInt(sqlite3_column_int64(stmt, i)));
        if (st == SQLITE_FLOAT)
            return Value::currency(Currency::fromDouble(sqlite3_column_double(stmt, i)));
        break;
    case ftype::Double:
        if (st == SQLITE_INTEGER || st == SQLITE_FLOAT)
            return Value::dbl(sqlite3_column_double(stmt, i));
        break;
    case ftype::Boolean:
        if (st == SQLITE_INTEGER || st == SQLITE_FLOAT)
            return Value::boolean(sqlite3_column_int64(stmt, i) != 0);
        break;
    case ftype::Date:
        if (st == SQLITE_TEXT)
            return parseStoredDate(text());
        break;
    case ftype::Text:
    case ftype::Memo:
        return Value::text(text());
    default:
        break;
    }
    // No declared type (an expression) or a stored value of another class.
    switch (st) {
    case SQLITE_INTEGER: {
        const int64_t v = sqlite3_column_int64(stmt, i);
        if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
            return Value::lng(int32_t(v));
        return Value::dbl(double(v));
    }
    case SQLITE_FLOAT:
        return Value::dbl(sqlite3_column_double(stmt, i));
    case SQLITE_TEXT:
        return Value::text(text());
    default:
        return Value::text(QString::fromUtf8(static_cast<const char *>(sqlite3_column_blob(stmt, i)),
                                             sqlite3_column_bytes(stmt, i)));
    }
}

static int bindValue(sqlite3_stmt *stmt, int idx, const Value &v)
{
    const QVariant s = v.toStorage();
    if (!s.isValid())
        return sqlite3_bind_null(stmt, idx);
    switch (s.typeId()) {
    case QMetaType::LongLong:
        return sqlite3_bind_int64(stmt, idx, s.toLongLong());
    case QMetaType::Double:
        return sqlite3_bind_double(stmt, idx, s.toDouble());
    default: {
        const QByteArray u = s.toString().toUtf8();
        return sqlite3_bind_text(stmt, idx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    }
    }
}

Value coerceToColumn(const Value &v, const ColumnType &type)
{
    if (v.isNull() || v.isEmpty())
        return Value::null();
    auto mismatch = [] { return DbError(dberr::TypeMismatch, QStringLiteral("型が一致しません。")); };
    auto overflow = [] { return DbError(dberr::Overflow, QStringLiteral("オーバーフローしました。")); };
    auto number = [&]() -> double {
        if (v.isNumeric())
            return v.toDouble();
        if (v.isText()) {
            QString t = v.toString().trimmed();
            t.remove(QLatin1Char(','));
            if (t.isEmpty())
                throw mismatch();
            bool ok = false;
            const double d = t.toDouble(&ok);
            if (!ok)
                throw mismatch();
            return d;
        }
        throw mismatch();
    };
    switch (type.type) {
    case ftype::Integer: {
        const double d = std::nearbyint(number());
        if (d < -32768 || d > 32767) throw overflow();
        return Value::integer(int16_t(d));
    }
    case ftype::Long: {
        const double d = std::nearbyint(number());
        if (d < -2147483648.0 || d > 2147483647.0) throw overflow();
        return Value::lng(int32_t(d));
    }
    case ftype::Currency:
        if (v.type() == Value::Type::Currency) return v;
        if (v.isText()) {
            auto c = Currency::parse(v.toString());
            if (!c) throw mismatch();
            return Value::currency(*c);
        }
        return Value::currency(Currency::fromDouble(number()));
    case ftype::Double:
        return Value::dbl(number());
    case ftype::Boolean:
        if (v.isText()) {
            const QString t = v.toString().trimmed();
            if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return Value::boolean(true);
            if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return Value::boolean(false);
        }
        return Value::boolean(number() != 0.0);
    case ftype::Date: {
        if (v.isDate()) return v;
        if (v.isText()) {
            const QDate d = v.toDate();
            if (!d.isValid()) throw mismatch();
            const QDateTime dt = v.toDateTime();
            return dt.time() == QTime(0, 0) ? Value::date(d) : Value::dateTime(dt);
        }
        throw mismatch();
    }
    case ftype::Text:
    case ftype::Memo:
        return Value::text(v.toString());
    default:
        return v;
    }
}

// ---------------------------------------------------------------------------
// SQL functions of the original engine that SQLite lacks

static QString argText(sqlite3_value *v)
{
    if (sqlite3_value_type(v) == SQLITE_NULL)
        return QString();
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

static void resultText(sqlite3_context *ctx, const QString &s)
{
    const QByteArray u = s.toUtf8();
    sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

// Val(text): the number at the start of the text, blanks ignored; 0 when none.
static void fnVal(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER) {
        sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]));
        return;
    }
    if (sqlite3_value_type(argv[0]) == SQLITE_FLOAT) {
        sqlite3_result_double(ctx, sqlite3_value_double(argv[0]));
        return;
    }
    QString s = argText(argv[0]);
    s.remove(QLatin1Char(' '));
    s.remove(QLatin1Char('\t'));
    static const QRegularExpression re(QStringLiteral("^[-+]?(\\d+\\.?\\d*|\\.\\d+)"));
    const auto m = re.match(s);
    const double d = m.hasMatch() ? m.captured(0).toDouble() : 0.0;
    if (d == std::floor(d) && std::fabs(d) < 9e15)
        sqlite3_result_int64(ctx, int64_t(d));
    else
        sqlite3_result_double(ctx, d);
}

// InStr([start,] text, search): 1-based position, 0 when absent; letter case ignored.
static void fnInStr(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    int start = 1;
    int a = 0;
    if (argc == 3) {
        start = int(sqlite3_value_int64(argv[0]));
        a = 1;
    }
    if (sqlite3_value_type(argv[a]) == SQLITE_NULL || sqlite3_value_type(argv[a + 1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString text = argText(argv[a]);
    const QString search = argText(argv[a + 1]);
    if (start < 1) start = 1;
    const qsizetype pos = text.indexOf(search, start - 1, Qt::CaseInsensitive);
    sqlite3_result_int64(ctx, pos < 0 ? 0 : pos + 1);
}

static void fnLeft(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    resultText(ctx, argText(argv[0]).left(qMax<qsizetype>(0, sqlite3_value_int64(argv[1]))));
}

static void fnRight(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    resultText(ctx, argText(argv[0]).right(qMax<qsizetype>(0, sqlite3_value_int64(argv[1]))));
}

static void fnMid(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    const QString s = argText(argv[0]);
    const qsizetype start = qMax<qsizetype>(1, sqlite3_value_int64(argv[1])) - 1;
    const qsizetype n = argc > 2 ? qMax<qsizetype>(0, sqlite3_value_int64(argv[2])) : -1;
    resultText(ctx, s.mid(start, n));
}

// Length in characters (SQLite's length() counts characters too, but Len of Null is Null).
static void fnLen(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    sqlite3_result_int64(ctx, argText(argv[0]).size());
}

static void registerFunctions(sqlite3 *db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(db, "Val", 1, flags, nullptr, fnVal, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "InStr", 2, flags, nullptr, fnInStr, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "InStr", 3, flags, nullptr, fnInStr, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "Left", 2, flags, nullptr, fnLeft, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "Right", 2, flags, nullptr, fnRight, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "Mid", 2, flags, nullptr, fnMid, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "Mid", 3, flags, nullptr, fnMid, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "Len", 1, flags, nullptr, fnLen, nullptr, nullptr, nullptr);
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

[[noreturn]] void Database::raise(int rc, const QString &context) const
{
    const int ext = db_ ? sqlite3_extended_errcode(db_) : rc;
    const QString msg = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(rc));
    const int primary = rc & 0xff;
    int number = dberr::General;
    QString text = msg;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
        number = dberr::Locked;
        text = QStringLiteral("他のユーザーがデータを使用中のため、更新できません。");
    } else if (ext == SQLITE_CONSTRAINT_UNIQUE || ext == SQLITE_CONSTRAINT_PRIMARYKEY) {
        number = dberr::DuplicateKey;
        text = QStringLiteral("既に存在します。");
    } else if (primary == SQLITE_NOTADB) {
        number = dberr::BadPassword;
        text = QStringLiteral("データベースを開けません。パスワードが違うか、データベースではありません。");
    } else if (primary == SQLITE_CANTOPEN) {
        number = dberr::FileNotFound;
        text = QStringLiteral("ファイルを開けません。");
    } else if (msg.startsWith(QLatin1String("no such table"))) {
        number = dberr::TableNotFound;
    } else if (msg.startsWith(QLatin1String("no such column"))) {
        number = dberr::FieldNotFound;
    }
    if (!context.isEmpty() && number == dberr::General)
        text += QStringLiteral(" (") + context + QLatin1Char(')');
    throw DbError(number, text, QStringLiteral("KR.Database"), ext);
}

std::unique_ptr<Database> Database::open(const QString &path, const QByteArray &key, bool create)
{
    const QFileInfo fi(path);
    if (!create && !fi.exists())
        throw DbError(dberr::FileNotFound,
                      QStringLiteral("ファイル '%1' が見つかりません。").arg(fi.fileName()));
    if (!create) {
        // A plain, unencrypted database file is not ours.
        QFile f(path);
        if (f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3\0", 16))
            throw DbError(dberr::UnrecognizedFormat,
                          QStringLiteral("データベースの形式を認識できません。"));
    }
    std::unique_ptr<Database> d(new Database);
    d->path_ = fi.absoluteFilePath();
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_FULLMUTEX;
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &d->db_, flags, nullptr);
    if (rc != SQLITE_OK)
        d->raise(rc);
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
    if (rc != SQLITE_OK)
        d->raise(rc);
    sqlite3_busy_timeout(d->db_, kBusyTimeoutMs);
    // DELETE journal: WAL fails on the network folders where offices share the file.
    d->execScript(QStringLiteral("PRAGMA journal_mode = DELETE; PRAGMA foreign_keys = OFF;"));
    registerFunctions(d->db_);
    return d;
}

Database::~Database()
{
    if (db_)
        sqlite3_close_v2(db_);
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
    if (err)
        sqlite3_free(err);
    if (rc != SQLITE_OK)
        raise(rc);
    tableInfo_.clear();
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

void Database::begin()
{
    if (depth_ == 0)
        execScript(QStringLiteral("BEGIN IMMEDIATE"));
    else
        execScript(QStringLiteral("SAVEPOINT kr_%1").arg(depth_));
    ++depth_;
}

void Database::commit()
{
    if (depth_ <= 0)
        return;
    if (depth_ == 1)
        execScript(QStringLiteral("COMMIT"));
    else
        execScript(QStringLiteral("RELEASE kr_%1").arg(depth_ - 1));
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
}

void Database::detach(const QString &alias)
{
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!ident.match(alias).hasMatch())
        throw DbError(dberr::General, QStringLiteral("別名が不正です。"));
    execScript(QStringLiteral("DETACH DATABASE %1").arg(alias));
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

// ---------------------------------------------------------------------------
// Statement

Statement::Statement(Database &db, const QString &sql, const Params &params) : db_(db)
{
    const QByteArray u = sql.toUtf8();
    int rc = sqlite3_prepare_v2(db.handle(), u.constData(), int(u.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK) {
        stmt_ = nullptr;
        db.raise(rc, sql);
    }
    if (sqlite3_bind_parameter_count(stmt_) != params.size()) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        throw DbError(dberr::General, QStringLiteral("パラメーターの数が一致しません。 (%1)").arg(sql));
    }
    for (int i = 0; i < params.size(); ++i) {
        rc = bindValue(stmt_, i + 1, params[i]);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(stmt_);
            stmt_ = nullptr;
            db.raise(rc, sql);
        }
    }
    const int n = sqlite3_column_count(stmt_);
    types_.reserve(n);
    for (int i = 0; i < n; ++i) {
        const char *decl = sqlite3_column_decltype(stmt_, i);
        types_.append(decl ? columnTypeFromDecl(QString::fromUtf8(decl)) : ColumnType{});
    }
}

Statement::~Statement()
{
    if (stmt_)
        sqlite3_finalize(stmt_);
}

bool Statement::next()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    sqlite3_reset(stmt_);
    db_.raise(rc);
}

int Statement::columnCount() const { return int(types_.size()); }
QString Statement::columnName(int i) const { return QString::fromUtf8(sqlite3_column_name(stmt_, i)); }
ColumnType Statement::columnType(int i) const { return types_.value(i); }

int Statement::columnIndex(const QString &name) const
{
    for (int i = 0; i < types_.size(); ++i)
        if (columnName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

Value Statement::value(int i) const
{
    return valueFromColumn(stmt_, i, types_.value(i));
}

Value Statement::value(const QString &name) const
{
    const int i = columnIndex(name);
    if (i < 0)
        throw DbError(dberr::FieldNotFound, QStringLiteral("項目 '%1' がありません。").arg(name));
    return value(i);
}

// ---------------------------------------------------------------------------
// Recordset

namespace {
const QString kRowidAlias = QStringLiteral("kr_rowid__");

// A one-table query that can be written back selects the row id too. When the
// query has joins, grouping or a sub-select, the extended form does not prepare
// and the record set is read-only.
std::unique_ptr<Statement> prepareWithRowid(Database &db, const QString &sql, const Params &params, QString &table,
                                            QString &schema)
{
    static const QRegularExpression head(QStringLiteral("^\\s*SELECT\\s+(?!DISTINCT\\b)"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression multi(QStringLiteral("\\b(GROUP\\s+BY|UNION|JOIN|DISTINCT)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    const auto m = head.match(sql);
    if (m.hasMatch() && !sql.contains(multi)) {
        const QString ext = sql.left(m.capturedEnd()) + QStringLiteral("_rowid_ AS ") + kRowidAlias + QStringLiteral(", ")
                            + sql.mid(m.capturedEnd());
        try {
            auto st = std::make_unique<Statement>(db, ext, params);
            // Every column must come from one table for the row to be written back.
            // The table's file (main, temp or an attached one) is kept with it:
            // an attached file may hold a table of the same name as KR.MDB.
            QString t, d;
            bool one = true;
            for (int i = 1; i < st->columnCount(); ++i) {
                const char *tn = sqlite3_column_table_name(st->handle(), i);
                const char *dn = sqlite3_column_database_name(st->handle(), i);
                if (!tn || !dn) { one = false; break; }
                const QString name = QString::fromUtf8(tn), dbName = QString::fromUtf8(dn);
                if (t.isEmpty()) { t = name; d = dbName; }
                else if (t.compare(name, Qt::CaseInsensitive) != 0 || d.compare(dbName, Qt::CaseInsensitive) != 0) { one = false; break; }
            }
            if (one && !t.isEmpty()) {
                table = t;
                schema = d;
                return st;
            }
        } catch (const DbError &) {
        }
    }
    table.clear();
    schema.clear();
    return std::make_unique<Statement>(db, sql, params);
}
} // namespace

Recordset::Recordset(Database &db, const QString &sql, const Params &params) : db_(db)
{
    auto st = prepareWithRowid(db, sql, params, table_, schema_);
    const int first = table_.isEmpty() ? 0 : 1;
    for (int i = first; i < st->columnCount(); ++i) {
        names_ << st->columnName(i);
        types_ << st->columnType(i);
    }
    while (st->next()) {
        QList<Value> row;
        row.reserve(names_.size());
        for (int i = first; i < st->columnCount(); ++i)
            row.append(st->value(i));
        rows_.append(std::move(row));
        rowids_.append(first ? sqlite3_column_int64(st->handle(), 0) : 0);
    }
    pos_ = rows_.isEmpty() ? -1 : 0;
}

void Recordset::moveFirst()
{
    cancelUpdate();
    deletedCurrent_ = false;
    pos_ = rows_.isEmpty() ? -1 : 0;
}

void Recordset::moveNext()
{
    cancelUpdate();
    // After a delete the row that followed already stands at this position.
    if (deletedCurrent_)
        deletedCurrent_ = false;
    else if (pos_ < rows_.size())
        ++pos_;
}

void Recordset::movePrevious()
{
    cancelUpdate();
    deletedCurrent_ = false;
    if (pos_ >= 0)
        --pos_;
}

void Recordset::moveLast()
{
    cancelUpdate();
    deletedCurrent_ = false;
    pos_ = rows_.isEmpty() ? -1 : int(rows_.size()) - 1;
}

void Recordset::setAbsolutePosition(int pos)
{
    cancelUpdate();
    deletedCurrent_ = false;
    pos_ = pos;
}

bool Recordset::findFirst(const std::function<bool(const Recordset &)> &match)
{
    const int keep = pos_;
    for (int i = 0; i < rows_.size(); ++i) {
        pos_ = i;
        if (match(*this)) {
            noMatch_ = false;
            return true;
        }
    }
    pos_ = keep;
    noMatch_ = true;
    return false;
}

bool Recordset::findFirst(const QString &field, const Value &value)
{
    const int idx = fieldIndex(field);
    if (idx < 0)
        throw DbError(dberr::FieldNotFound, QStringLiteral("項目 '%1' がありません。").arg(field));
    return findFirst([&](const Recordset &rs) {
        const Value v = rs.rows_[rs.pos_][idx];
        if (v.isNull() || value.isNull())
            return false;
        if (v.isNumeric() && value.isNumeric())
            return v.toDouble() == value.toDouble();
        return v.toString().compare(value.toString(), Qt::CaseInsensitive) == 0;
    });
}

int Recordset::fieldIndex(const QString &name) const
{
    for (int i = 0; i < names_.size(); ++i)
        if (names_[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

ColumnType Recordset::fieldType(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i >= 0 && types_[i].type)
        return types_[i];
    if (!table_.isEmpty())
        return db_.columnType(table_, name);
    return i >= 0 ? types_[i] : ColumnType{};
}

void Recordset::requireCurrent() const
{
    if (eof() || deletedCurrent_)
        throw DbError(dberr::NoCurrentRecord, QStringLiteral("カレント レコードがありません。"));
}

Value Recordset::field(int i) const
{
    if (i < 0 || i >= names_.size())
        throw DbError(dberr::FieldNotFound, QStringLiteral("項目がありません。"));
    if (mode_ != Mode::None)
        return buffer_[i];
    requireCurrent();
    return rows_[pos_][i];
}

Value Recordset::field(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(dberr::FieldNotFound, QStringLiteral("項目 '%1' がありません。").arg(name));
    return field(i);
}

void Recordset::addNew()
{
    if (!updatable())
        throw DbError(dberr::NotUpdatable, QStringLiteral("更新できないレコードセットです。"));
    buffer_ = QList<Value>(names_.size());
    dirty_ = QList<bool>(names_.size(), false);
    mode_ = Mode::AddNew;
}

void Recordset::edit()
{
    if (!updatable())
        throw DbError(dberr::NotUpdatable, QStringLiteral("更新できないレコードセットです。"));
    requireCurrent();
    buffer_ = rows_[pos_];
    dirty_ = QList<bool>(names_.size(), false);
    mode_ = Mode::Edit;
}

void Recordset::setField(const QString &name, const Value &value)
{
    if (mode_ == Mode::None)
        throw DbError(dberr::General, QStringLiteral("AddNew または Edit がありません。"));
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(dberr::FieldNotFound, QStringLiteral("項目 '%1' がありません。").arg(name));
    buffer_[i] = coerceToColumn(value, fieldType(i).type ? fieldType(i) : fieldType(name));
    dirty_[i] = true;
}

static QString quoteIdent(const QString &name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString Recordset::qualifiedTable() const
{
    return schema_.isEmpty() ? quoteIdent(table_) : quoteIdent(schema_) + QLatin1Char('.') + quoteIdent(table_);
}

void Recordset::update()
{
    if (mode_ == Mode::None)
        throw DbError(dberr::General, QStringLiteral("AddNew または Edit がありません。"));
    QStringList cols;
    Params params;
    for (int i = 0; i < names_.size(); ++i) {
        if (!dirty_[i])
            continue;
        cols << quoteIdent(names_[i]);
        params << buffer_[i];
    }
    if (mode_ == Mode::AddNew) {
        QString sql;
        if (cols.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(qualifiedTable());
        } else {
            QStringList marks;
            for (int i = 0; i < cols.size(); ++i)
                marks << QStringLiteral("?");
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(qualifiedTable(), cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        }
        db_.exec(sql, params);
        const int64_t rowid = db_.lastInsertRowid();
        // Read the stored row back so defaults and conversions show as stored.
        QStringList sel;
        for (const auto &n : names_)
            sel << quoteIdent(n);
        Statement st(db_, QStringLiteral("SELECT %1 FROM %2 WHERE _rowid_ = ?")
                              .arg(sel.join(QLatin1Char(',')), qualifiedTable()), {Value(rowid)});
        QList<Value> row = buffer_;
        if (st.next())
            for (int i = 0; i < names_.size(); ++i)
                row[i] = st.value(i);
        rows_.append(row);
        rowids_.append(rowid);
        pos_ = int(rows_.size()) - 1;
    } else {
        if (!cols.isEmpty()) {
            QStringList sets;
            for (const auto &c : cols)
                sets << c + QStringLiteral("=?");
            params << Value(rowids_[pos_]);
            db_.exec(QStringLiteral("UPDATE %1 SET %2 WHERE _rowid_ = ?").arg(qualifiedTable(), sets.join(QLatin1Char(','))),
                     params);
            if (db_.changes() == 0) {
                mode_ = Mode::None;
                throw DbError(dberr::RecordDeleted, QStringLiteral("レコードは削除されています。"));
            }
        }
        rows_[pos_] = buffer_;
    }
    mode_ = Mode::None;
}

void Recordset::cancelUpdate()
{
    mode_ = Mode::None;
}

void Recordset::close()
{
    cancelUpdate();
    rows_.clear();
    rowids_.clear();
    pos_ = -1;
}

void Recordset::deleteCurrent()
{
    if (!updatable())
        throw DbError(dberr::NotUpdatable, QStringLiteral("更新できないレコードセットです。"));
    requireCurrent();
    db_.exec(QStringLiteral("DELETE FROM %1 WHERE _rowid_ = ?").arg(qualifiedTable()), {Value(rowids_[pos_])});
    rows_.removeAt(pos_);
    rowids_.removeAt(pos_);
    // As in the original engine the deleted row stays current (with no data)
    // until the next move, so "delete, then MoveNext" visits every row.
    deletedCurrent_ = true;
}

void Database::setBusyTimeout(int ms)
{
    sqlite3_busy_timeout(db_, ms);
}

} // namespace kr
