#include "database.h"

#include <QDir>
#include <QUrl>

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <bit>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>
#include <thread>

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
    // A word of letters, then an optional "(n)"; read by hand, as every
    // statement's columns go through here.
    const QChar *p = declared.constData();
    const QChar *end = p + declared.size();
    while (p < end && p->isSpace())
        ++p;
    const QChar *w = p;
    while (p < end && p->unicode() < 128 && std::isalpha(p->unicode()))
        ++p;
    const QString t = QString(w, p - w).toUpper();
    if (t.isEmpty())
        return {};
    auto sizeInParens = [&]() -> int {
        const QChar *q = p;
        while (q < end && q->isSpace()) ++q;
        if (q >= end || *q != QLatin1Char('(')) return -1;
        ++q;
        while (q < end && q->isSpace()) ++q;
        int n = 0;
        bool any = false;
        while (q < end && q->unicode() >= '0' && q->unicode() <= '9') { n = n * 10 + (q->unicode() - '0'); any = true; ++q; }
        return any ? n : -1;
    };
    if (t == QLatin1String("SHORT")) return {ftype::Integer, 2};
    if (t == QLatin1String("LONG")) return {ftype::Long, 4};
    if (t == QLatin1String("CURRENCY")) return {ftype::Currency, 8};
    if (t == QLatin1String("DOUBLE")) return {ftype::Double, 8};
    if (t == QLatin1String("DATETIME")) return {ftype::Date, 8};
    if (t == QLatin1String("TEXT")) {
        const int n = sizeInParens();
        return {ftype::Text, n < 0 ? 255 : n};
    }
    if (t == QLatin1String("MEMO")) return {ftype::Memo, 0};
    if (t == QLatin1String("BIT")) return {ftype::Boolean, 1};
    if (t == QLatin1String("INTEGER")) return {ftype::Long, 4};
    return {};
}

// Reads "yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss" or "yyyy-MM-ddTHH:mm:ss" (blanks
// around allowed) from stored UTF-8.
static bool parseIsoDate(const char *s, int n, QDate &date, QTime &time)
{
    while (n > 0 && (s[0] == ' ' || s[0] == '\t')) { ++s; --n; }
    while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\t')) --n;
    auto digits = [&](int at, int count, int &out) {
        out = 0;
        for (int i = at; i < at + count; ++i) {
            if (i >= n || s[i] < '0' || s[i] > '9') return false;
            out = out * 10 + (s[i] - '0');
        }
        return true;
    };
    int y, m, d;
    if (n < 10 || !digits(0, 4, y) || s[4] != '-' || !digits(5, 2, m) || s[7] != '-' || !digits(8, 2, d))
        return false;
    date = QDate(y, m, d);
    if (!date.isValid())
        return false;
    time = QTime();
    int hh, mm, ss;
    if (n >= 19 && (s[10] == ' ' || s[10] == 'T') && digits(11, 2, hh) && s[13] == ':' && digits(14, 2, mm)
        && s[16] == ':' && digits(17, 2, ss)) {
        const QTime t(hh, mm, ss);
        if (t.isValid())
            time = t;
    }
    return true;
}

// One stored value as the engine gives it: its storage class and its content.
struct RawValue {
    int st = SQLITE_NULL;
    int64_t i = 0;          // INTEGER, and a FLOAT cut to a whole number
    double d = 0;           // FLOAT, and an INTEGER as a double
    const char *text = nullptr;   // TEXT or BLOB bytes, UTF-8
    int bytes = 0;
};

static int64_t truncatedDouble(double d)
{
    if (!(d == d)) return 0;
    if (d >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
    if (d <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
    return int64_t(d);
}

static RawValue rawFromColumn(sqlite3_stmt *stmt, int i)
{
    RawValue r;
    r.st = sqlite3_column_type(stmt, i);
    switch (r.st) {
    case SQLITE_INTEGER:
        r.i = sqlite3_column_int64(stmt, i);
        r.d = double(r.i);
        break;
    case SQLITE_FLOAT:
        r.d = sqlite3_column_double(stmt, i);
        r.i = truncatedDouble(r.d);
        break;
    case SQLITE_TEXT:
        r.text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
        r.bytes = sqlite3_column_bytes(stmt, i);
        break;
    case SQLITE_BLOB:
        r.text = static_cast<const char *>(sqlite3_column_blob(stmt, i));
        r.bytes = sqlite3_column_bytes(stmt, i);
        break;
    default:
        break;
    }
    return r;
}

static QString numberText(const RawValue &r)
{
    // As the engine writes a number as text.
    if (r.st == SQLITE_INTEGER)
        return QString::number(r.i);
    char buf[40];
    sqlite3_snprintf(sizeof buf, buf, "%!.15g", r.d);
    return QString::fromLatin1(buf);
}

static Value valueFromRaw(const RawValue &r, const ColumnType &type)
{
    const int st = r.st;
    if (st == SQLITE_NULL)
        return Value::null();
    auto text = [&] { return QString::fromUtf8(r.text, r.bytes); };
    switch (type.type) {
    case ftype::Integer:
        if (st == SQLITE_INTEGER || st == SQLITE_FLOAT)
            return Value::integer(int16_t(r.i));
        break;
    case ftype::Long:
        if (st == SQLITE_INTEGER || st == SQLITE_FLOAT) {
            if (r.i >= std::numeric_limits<int32_t>::min() && r.i <= std::numeric_limits<int32_t>::max())
                return Value::lng(int32_t(r.i));
            return Value::dbl(double(r.i));
        }
        break;
    case ftype::Currency:
        if (st == SQLITE_INTEGER)
            return Value::currency(Currency::fromInt(r.i));
        if (st == SQLITE_FLOAT)
            return Value::currency(Currency::fromDouble(r.d));
        break;
    case ftype::Double:
        if (st == SQLITE_INTEGER || st == SQLITE_FLOAT)
            return Value::dbl(r.d);
        break;
    case ftype::Boolean:
        if (st == SQLITE_INTEGER || st == SQLITE_FLOAT)
            return Value::boolean(r.i != 0);
        break;
    case ftype::Date:
        if (st == SQLITE_TEXT) {
            QDate d;
            QTime t;
            if (parseIsoDate(r.text, r.bytes, d, t))
                return Value::date(d, t);
            return Value::text(text());
        }
        break;
    case ftype::Text:
    case ftype::Memo:
        if (st == SQLITE_INTEGER || st == SQLITE_FLOAT)
            return Value::text(numberText(r));
        return Value::text(text());
    default:
        break;
    }
    // No declared type (an expression) or a stored value of another class.
    switch (st) {
    case SQLITE_INTEGER:
        if (r.i >= std::numeric_limits<int32_t>::min() && r.i <= std::numeric_limits<int32_t>::max())
            return Value::lng(int32_t(r.i));
        return Value::dbl(double(r.i));
    case SQLITE_FLOAT:
        return Value::dbl(r.d);
    default:
        return Value::text(text());
    }
}

Value valueFromColumn(sqlite3_stmt *stmt, int i, const ColumnType &type)
{
    return valueFromRaw(rawFromColumn(stmt, i), type);
}

static int bindText(sqlite3_stmt *stmt, int idx, const QString &s)
{
    const QByteArray u = s.toUtf8();
    return sqlite3_bind_text(stmt, idx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

// Binds the stored form of Value::toStorage, without going through QVariant.
static int bindValue(sqlite3_stmt *stmt, int idx, const Value &v)
{
    switch (v.type()) {
    case Value::Type::Null:
    case Value::Type::Empty:
        return sqlite3_bind_null(stmt, idx);
    case Value::Type::Integer:
    case Value::Type::Long:
        return sqlite3_bind_int64(stmt, idx, v.toInt64());
    case Value::Type::Boolean:
        return sqlite3_bind_int64(stmt, idx, v.toBool() ? 1 : 0);
    case Value::Type::Double:
        return sqlite3_bind_double(stmt, idx, v.toDouble());
    case Value::Type::Currency: {
        const Currency c = v.toCurrency();
        if (c.ticks() % Currency::kScale == 0)
            return sqlite3_bind_int64(stmt, idx, c.ticks() / Currency::kScale);
        return sqlite3_bind_double(stmt, idx, c.toDouble());
    }
    case Value::Type::Date: {
        const DateTimeValue *dt = v.dateTimeValue();
        const QDate d = dt->date;
        if (!d.isValid() || d.year() < 1 || d.year() > 9999)
            return bindText(stmt, idx, v.toStorage().toString());
        char buf[32];
        int n;
        if (dt->time.isValid())
            n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", d.year(), d.month(), d.day(),
                              dt->time.hour(), dt->time.minute(), dt->time.second());
        else
            n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year(), d.month(), d.day());
        return sqlite3_bind_text(stmt, idx, buf, n, SQLITE_TRANSIENT);
    }
    case Value::Type::Text:
        return bindText(stmt, idx, v.toString());
    }
    return sqlite3_bind_null(stmt, idx);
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
    } else if (primary == SQLITE_CORRUPT) {
        number = dberr::UnrecognizedFormat;
        text = QStringLiteral("データベース ファイルが壊れています。");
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

void Database::checkFile(const QString &path)
{
    const QFileInfo fi(path);
    const QString name = fi.fileName();
    if (!fi.exists() || !fi.isFile())
        throw DbError(dberr::FileNotFound,
                      QStringLiteral("データベース ファイル '%1' が見つかりません。").arg(name));
    // SQLite would turn an empty file into a new, empty database; it is
    // refused before the engine sees it.
    if (fi.size() == 0)
        throw DbError(dberr::UnrecognizedFormat,
                      QStringLiteral("データベース ファイル '%1' が空です (0 バイト)。データベースがありません。").arg(name));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(dberr::FileNotFound, QStringLiteral("データベース ファイル '%1' を読めません。").arg(name));
    if (f.read(16) == QByteArray("SQLite format 3\0", 16))
        throw DbError(dberr::UnrecognizedFormat,
                      QStringLiteral("'%1' は暗号化されていないデータベースです。このプログラムのデータベースではありません。").arg(name));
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
    // Everything from here on, the first read included, waits for another
    // workstation's lock like any other statement.
    sqlite3_busy_timeout(d->db_, kBusyTimeoutMs);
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
    registerFunctions(d->db_);
    return d;
}

// ---------------------------------------------------------------------------
// Statement cache

struct CachedStatement {
    sqlite3_stmt *stmt = nullptr;
    bool inUse = false;
    QList<ColumnType> types;
    int reprepares = -1;    // the engine's re-prepare count the types were read at
};

// Statements with texts made up per call (lists of codes and the like) would
// fill the cache without end; past this many it starts over.
static constexpr size_t kStatementCacheLimit = 400;

CachedStatement *Database::cachedStatement(const QString &sql)
{
    auto it = stmtCache_.find(sql);
    if (it != stmtCache_.end())
        return it->second.get();
    if (stmtCache_.size() >= kStatementCacheLimit)
        dropUnusedStatements();
    const QByteArray u = sql.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    const int rc = sqlite3_prepare_v3(db_, u.constData(), int(u.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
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
    for (auto it = stmtCache_.begin(); it != stmtCache_.end();) {
        if (!it->second->inUse) {
            sqlite3_finalize(it->second->stmt);
            it = stmtCache_.erase(it);
        } else {
            ++it;
        }
    }
}

Database::~Database()
{
    for (auto &e : stmtCache_)
        sqlite3_finalize(e.second->stmt);
    stmtCache_.clear();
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

void Database::commit()
{
    if (depth_ <= 0)
        return;
    if (depth_ == 1)
        execControl(QStringLiteral("COMMIT"));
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

Statement::Statement(Database &db, const QString &sql, const Params &params) : db_(db), sql_(sql)
{
    acquire();
    try {
        if (sqlite3_bind_parameter_count(stmt_) != params.size())
            throw DbError(dberr::General, QStringLiteral("パラメーターの数が一致しません。 (%1)").arg(sql));
        for (int i = 0; i < params.size(); ++i)
            bind(i + 1, params[i]);
    } catch (...) {
        release();
        throw;
    }
}

Statement::Statement(Database &db, const QString &sql, BindLater) : db_(db), sql_(sql)
{
    acquire();
}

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
    if (cached_ && cached_->reprepares == sqlite3_stmt_status(stmt_, SQLITE_STMTSTATUS_REPREPARE, 0)) {
        types_ = cached_->types;
        reprepares_ = cached_->reprepares;
    } else {
        readTypes();
    }
}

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
    const int rc = bindValue(stmt_, index, value);
    if (rc != SQLITE_OK)
        db_.raise(rc, sql_);
}

int Statement::parameterCount() const { return sqlite3_bind_parameter_count(stmt_); }

bool Statement::next()
{
    const int rc = sqlite3_step(stmt_);
    // A table changed since the types were read (the engine prepared the text anew).
    if (reprepares_ != sqlite3_stmt_status(stmt_, SQLITE_STMTSTATUS_REPREPARE, 0))
        readTypes();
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
// How a record set writes into its table

static QString quoteIdent(const QString &name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// The statements of one table and field list, made once per connection. The
// INSERT and UPDATE texts depend on which fields were set; each such set is
// made once and then found by its mask.
struct WriteShape {
    QString qualified;          // "schema"."table"
    QStringList quoted;         // the table's column behind each field, quoted
    QList<ColumnType> types;
    QList<bool> hasDefault;     // a column the engine fills when it is not set
    int rowidAlias = -1;        // the field that is the table's INTEGER PRIMARY KEY
    QString selectSql;          // the fields of one row by row id
    QString returning;          // " RETURNING" the fields
    QHash<QByteArray, QString> insertSql;
    QHash<QByteArray, QString> updateSql;

    const QString &insert(const QByteArray &mask)
    {
        auto it = insertSql.find(mask);
        if (it != insertSql.end())
            return *it;
        QStringList cols, marks;
        for (int i = 0; i < mask.size(); ++i)
            if (mask[i]) {
                cols << quoted[i];
                marks << QStringLiteral("?");
            }
        const QString sql = cols.isEmpty()
                                ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(qualified)
                                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(qualified, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        return *insertSql.insert(mask, sql);
    }

    const QString &update(const QByteArray &mask)
    {
        auto it = updateSql.find(mask);
        if (it != updateSql.end())
            return *it;
        QStringList sets;
        for (int i = 0; i < mask.size(); ++i)
            if (mask[i])
                sets << quoted[i] + QStringLiteral("=?");
        const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE _rowid_ = ?%3")
                                .arg(qualified, sets.join(QLatin1Char(',')), returning);
        return *updateSql.insert(mask, sql);
    }
};

std::shared_ptr<WriteShape> Database::writeShape(const QString &schema, const QString &table,
                                                 const QStringList &columns, const QList<ColumnType> &types)
{
    const QString key = schema.toLower() + QLatin1Char('.') + table.toLower() + QLatin1Char('|')
                        + columns.join(QLatin1Char('|')).toLower();
    auto it = shapes_.find(key);
    if (it != shapes_.end())
        return *it;
    auto s = std::make_shared<WriteShape>();
    s->qualified = schema.isEmpty() ? quoteIdent(table) : quoteIdent(schema) + QLatin1Char('.') + quoteIdent(table);
    s->types = types;
    QHash<QString, QPair<bool, bool>> info;   // column -> (has default, is the row id)
    {
        Statement st(*this, QStringLiteral("SELECT name, dflt_value IS NOT NULL, pk, upper(type), "
                                           "(SELECT count(*) FROM pragma_table_info(?1, ?2) WHERE pk > 0) "
                                           "FROM pragma_table_info(?1, ?2)"),
                     {Value::text(table), Value::text(schema.isEmpty() ? QStringLiteral("main") : schema)});
        while (st.next()) {
            const bool rowid = st.value(2).toInt() == 1 && st.value(3).toString() == QLatin1String("INTEGER")
                               && st.value(4).toInt() == 1;
            info.insert(st.value(0).toString().toLower(), {st.value(1).toBool(), rowid});
        }
    }
    QStringList sel;
    for (int i = 0; i < columns.size(); ++i) {
        const auto c = info.value(columns[i].toLower());
        s->quoted << quoteIdent(columns[i]);
        s->hasDefault << c.first;
        if (c.second && s->rowidAlias < 0)
            s->rowidAlias = i;
    }
    s->selectSql = QStringLiteral("SELECT %1 FROM %2 WHERE _rowid_ = ?").arg(s->quoted.join(QLatin1Char(',')), s->qualified);
    s->returning = QStringLiteral(" RETURNING ") + s->quoted.join(QLatin1Char(','));
    shapes_.insert(key, s);
    return s;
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
    const int n = st->columnCount();
    for (int i = first; i < n; ++i) {
        names_ << st->columnName(i);
        types_ << st->columnType(i);
        // A field under another name ("Code AS c") writes into its own column.
        const char *origin = first ? sqlite3_column_origin_name(st->handle(), i) : nullptr;
        columns_ << (origin ? QString::fromUtf8(origin) : names_.last());
        if (!index_.contains(names_.last()))
            index_.insert(names_.last(), i - first);
        dateColumn_.push_back(types_.last().type == ftype::Date);
    }
    sqlite3_stmt *h = st->handle();
    while (st->next()) {
        rows_.append(storeRow(h, first));
        rowids_.append(first ? sqlite3_column_int64(h, 0) : 0);
        asWritten_.append(false);
    }
    pos_ = rows_.isEmpty() ? -1 : 0;
}

void Recordset::addCellBlock()
{
    cellBlocks_.push_back(std::make_unique_for_overwrite<Cell[]>(size_t(1) << kCellBlockBits));
    cellBlock_ = cellBlocks_.back().get();
}

// A text's length goes in front of it: one byte when under 255, else 255
// and four bytes. Most texts are short names and numbers.
void Recordset::storeText(Cell &c, const char *data, int bytes)
{
    const uint32_t length = uint32_t(bytes);
    const qsizetype head = length < 255 ? 1 : 1 + qsizetype(sizeof length);
    const qsizetype need = head + bytes;
    if (textBlocks_.empty() || textBlocks_.back().size + need > textBlocks_.back().capacity) {
        TextBlock block;
        block.capacity = std::max<qsizetype>(kTextBlock, need);
        block.data.reset(new char[size_t(block.capacity)]);
        textBlocks_.push_back(std::move(block));
    }
    TextBlock &block = textBlocks_.back();
    c.kind = kText;
    c.n = (int64_t(textBlocks_.size() - 1) << 32) | int64_t(block.size);
    char *at = block.data.get() + block.size;
    if (length < 255) {
        *at = char(uint8_t(length));
    } else {
        *at = char(uint8_t(255));
        std::memcpy(at + 1, &length, sizeof length);
    }
    if (bytes > 0)
        std::memcpy(at + head, data, size_t(bytes));
    block.size += need;
}

const char *Recordset::cellText(const Cell &c, int &bytes) const
{
    const int64_t n = c.n;
    const char *at = textBlocks_[size_t(n >> 32)].data.get() + (n & 0xffffffff);
    const uint8_t shortLength = uint8_t(*at);
    if (shortLength < 255) {
        bytes = shortLength;
        return at + 1;
    }
    uint32_t length;
    std::memcpy(&length, at + 1, sizeof length);
    bytes = int(length);
    return at + 1 + sizeof length;
}

// A date as a cell keeps it: the day number above, the time of day (0: none,
// else milliseconds + 1) below.
static int64_t packDate(QDate d, QTime t)
{
    return (d.toJulianDay() << 32) | int64_t(uint32_t(t.isValid() ? t.msecsSinceStartOfDay() + 1 : 0));
}

static Value unpackDate(int64_t n)
{
    const uint32_t time = uint32_t(n & 0xffffffff);
    return Value::date(QDate::fromJulianDay(n >> 32), time ? QTime::fromMSecsSinceStartOfDay(int(time - 1)) : QTime());
}

qsizetype Recordset::storeRow(sqlite3_stmt *stmt, int first)
{
    const qsizetype at = cellCount_;
    const int n = int(names_.size());
    for (int i = 0; i < n; ++i) {
        Cell &c = newCell();
        // One call into the connection per value; the value's own accessors
        // need no lock, the connection being used from this thread only.
        sqlite3_value *v = sqlite3_column_value(stmt, i + first);
        switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
            c.kind = kWhole;
            c.n = sqlite3_value_int64(v);
            break;
        case SQLITE_FLOAT:
            c.kind = kReal;
            c.n = std::bit_cast<int64_t>(sqlite3_value_double(v));
            break;
        case SQLITE_NULL:
            break;
        case SQLITE_TEXT: {
            const char *t = reinterpret_cast<const char *>(sqlite3_value_text(v));
            const int bytes = sqlite3_value_bytes(v);
            QDate d;
            QTime tm;
            if (dateColumn_[size_t(i)] && parseIsoDate(t, bytes, d, tm)) {
                c.kind = kDate;
                c.n = packDate(d, tm);
            } else {
                storeText(c, t, bytes);
            }
            break;
        }
        default: {
            const char *t = static_cast<const char *>(sqlite3_value_blob(v));
            storeText(c, t, sqlite3_value_bytes(v));
            break;
        }
        }
    }
    return at;
}

qsizetype Recordset::storeRow(const QList<Value> &values)
{
    // The stored form of each value, as Value::toStorage gives it.
    const qsizetype at = cellCount_;
    for (const Value &v : values) {
        Cell &c = newCell();
        switch (v.type()) {
        case Value::Type::Null:
        case Value::Type::Empty:
            break;
        case Value::Type::Integer:
        case Value::Type::Long:
            c.kind = kWhole;
            c.n = v.toInt64();
            break;
        case Value::Type::Boolean:
            c.kind = kWhole;
            c.n = v.toBool() ? 1 : 0;
            break;
        case Value::Type::Currency:
            if (v.toCurrency().ticks() % Currency::kScale == 0) {
                c.kind = kWhole;
                c.n = v.toCurrency().ticks() / Currency::kScale;
                break;
            }
            [[fallthrough]];
        case Value::Type::Double:
            c.kind = kReal;
            c.n = std::bit_cast<int64_t>(v.toDouble());
            break;
        case Value::Type::Date: {
            const DateTimeValue *dt = v.dateTimeValue();
            const QDate d = dt->date;
            if (!d.isValid() || d.year() < 1 || d.year() > 9999) {
                const QByteArray u = v.toStorage().toString().toUtf8();
                storeText(c, u.constData(), int(u.size()));
                break;
            }
            char buf[32];
            const int n = dt->time.isValid()
                              ? std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", d.year(), d.month(), d.day(),
                                              dt->time.hour(), dt->time.minute(), dt->time.second())
                              : std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year(), d.month(), d.day());
            storeText(c, buf, n);
            break;
        }
        case Value::Type::Text: {
            const QByteArray u = v.toString().toUtf8();
            storeText(c, u.constData(), int(u.size()));
            break;
        }
        }
    }
    return at;
}

// Binds a stored cell; text is bound where it lies, which stays put.
static int bindCell(sqlite3_stmt *stmt, int idx, int kind, int64_t n, const char *text, int bytes)
{
    switch (kind) {
    case 1:
        return sqlite3_bind_int64(stmt, idx, n);
    case 2: {
        double d;
        std::memcpy(&d, &n, sizeof d);
        return sqlite3_bind_double(stmt, idx, d);
    }
    case 3:
        return sqlite3_bind_text(stmt, idx, text, bytes, SQLITE_STATIC);
    case 4:   // a date as read; added rows keep theirs as text, so this is for safety
        return bindValue(stmt, idx, unpackDate(n));
    default:
        return sqlite3_bind_null(stmt, idx);
    }
}

Value Recordset::cellValue(qsizetype row, int i) const
{
    const Cell &c = cellAt(row + i);
    RawValue r;
    switch (c.kind) {
    case kWhole:
        r.st = SQLITE_INTEGER;
        r.i = c.n;
        r.d = double(r.i);
        break;
    case kReal:
        r.st = SQLITE_FLOAT;
        r.d = std::bit_cast<double>(int64_t(c.n));
        r.i = truncatedDouble(r.d);
        break;
    case kText:
        r.st = SQLITE_TEXT;
        r.text = cellText(c, r.bytes);
        break;
    case kDate:
        return unpackDate(c.n);
    default:
        break;
    }
    return valueFromRaw(r, types_[i]);
}

QList<Value> Recordset::rowValues(int pos) const
{
    QList<Value> out;
    out.reserve(names_.size());
    for (int i = 0; i < names_.size(); ++i)
        out.append(cellValue(rows_[pos], i));
    return out;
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
        const Value v = rs.cellValue(rs.rows_[rs.pos_], idx);
        if (v.isNull() || value.isNull())
            return false;
        if (v.isNumeric() && value.isNumeric())
            return v.toDouble() == value.toDouble();
        return v.toString().compare(value.toString(), Qt::CaseInsensitive) == 0;
    });
}

int Recordset::fieldIndex(const QString &name) const
{
    const QChar *at = name.constData();
    // An allocated name held here cannot have changed (a change would detach
    // it); characters of any other kind are compared.
    const bool allocated = name.data_ptr().isMutable();
    constexpr int kSlots = kNameSlots, kProbes = 4;
    const int home = int((uint64_t(reinterpret_cast<uintptr_t>(at)) * 0x9E3779B97F4A7C15ull) >> 59) % kSlots;
    NameSlot *free = nullptr;
    for (int k = 0; k < kProbes; ++k) {
        NameSlot &slot = nameCache_[(home + k) % kSlots];
        if (slot.index < 0) {
            if (!free)
                free = &slot;
            continue;
        }
        if (slot.at == at && slot.name.size() == name.size()
            && (allocated ? name.data_ptr().isSharedWith(slot.name.data_ptr())
                          : std::memcmp(at, slot.name.constData(), size_t(name.size()) * sizeof(QChar)) == 0))
            return slot.index;
    }
    // Names are nearly always written as the query has them; the hash finds
    // those, other letter cases are looked for one by one.
    int found = -1;
    const auto it = index_.constFind(name);
    if (it != index_.constEnd()) {
        found = *it;
    } else {
        for (int i = 0; i < names_.size(); ++i)
            if (names_[i].compare(name, Qt::CaseInsensitive) == 0) {
                found = i;
                break;
            }
    }
    if (found >= 0) {
        NameSlot &slot = free ? *free : nameCache_[home];
        slot.at = at;
        slot.name = allocated ? name : QString(at, name.size());
        slot.index = found;
    }
    return found;
}

ColumnType Recordset::fieldType(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i >= 0 && types_[i].type)
        return types_[i];
    if (!table_.isEmpty())
        return db_.columnType(table_, i >= 0 ? columns_[i] : name);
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
    return cellValue(rows_[pos_], i);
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
    // The buffers are used again row after row: adding many rows allocates little.
    buffer_.fill(Value::null(), names_.size());
    dirty_.fill(false, names_.size());
    mode_ = Mode::AddNew;
}

void Recordset::edit()
{
    if (!updatable())
        throw DbError(dberr::NotUpdatable, QStringLiteral("更新できないレコードセットです。"));
    requireCurrent();
    buffer_ = rowValues(pos_);
    dirty_.fill(false, names_.size());
    mode_ = Mode::Edit;
}

void Recordset::setField(const QString &name, const Value &value)
{
    if (mode_ == Mode::None)
        throw DbError(dberr::General, QStringLiteral("AddNew または Edit がありません。"));
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(dberr::FieldNotFound, QStringLiteral("項目 '%1' がありません。").arg(name));
    buffer_[i] = coerceToColumn(value, types_[i].type ? types_[i] : fieldType(name));
    dirty_[i] = true;
}

// Whether the stored row is still the one this record set holds. A row it
// added without reading back holds the values as they were set, which the
// column may keep in another form ("1.50" in a MEMO column comes back "1.5"):
// such a row matches when each value means the same.
static bool sameRow(const QList<Value> &stored, const QList<Value> &held, bool asWritten)
{
    if (stored == held)
        return true;
    if (!asWritten || stored.size() != held.size())
        return false;
    for (int i = 0; i < stored.size(); ++i) {
        const Value &a = stored[i], &b = held[i];
        if (a == b)
            continue;
        if (a.isNull() != b.isNull())
            return false;
        if (a.toString() == b.toString())
            continue;
        bool okA = false, okB = false;
        const double da = a.isNumeric() ? a.toDouble() : a.toString().toDouble(&okA);
        const double db = b.isNumeric() ? b.toDouble() : b.toString().toDouble(&okB);
        if ((a.isNumeric() || okA) && (b.isNumeric() || okB) && da == db)
            continue;
        return false;
    }
    return true;
}

WriteShape &Recordset::shape()
{
    if (!shape_)
        shape_ = db_.writeShape(schema_, table_, columns_, types_);
    return *shape_;
}

void Recordset::update()
{
    if (mode_ == Mode::None)
        throw DbError(dberr::General, QStringLiteral("AddNew または Edit がありません。"));
    WriteShape &s = shape();
    QByteArray mask(names_.size(), 0);
    bool any = false;
    for (int i = 0; i < names_.size(); ++i)
        if (dirty_[i]) {
            mask[i] = 1;
            any = true;
        }
    const int n = int(names_.size());
    if (mode_ == Mode::AddNew) {
        // The row goes into the kept rows in its stored form first and is
        // bound from there: each text is converted once.
        qsizetype at = storeRow(buffer_);
        {
            Statement st(db_, s.insert(mask), Statement::BindLater{});
            int p = 1;
            for (int i = 0; i < n; ++i) {
                if (!mask[i])
                    continue;
                const Cell &c = cellAt(at + i);
                int bytes = 0;
                const char *text = c.kind == kText ? cellText(c, bytes) : nullptr;
                const int rc = bindCell(st.handle(), p++, c.kind, c.n, text, bytes);
                if (rc != SQLITE_OK)
                    db_.raise(rc);
            }
            st.next();
        }
        const int64_t rowid = db_.lastInsertRowid();
        // Only what the engine filled in itself needs reading back.
        bool readBack = readBack_;
        for (int i = 0; i < n && !readBack; ++i)
            if (!mask[i] && s.hasDefault[i])
                readBack = true;
        if (readBack) {
            Statement st(db_, s.selectSql, {Value(rowid)});
            if (st.next())
                at = storeRow(st.handle(), 0);
        } else if (s.rowidAlias >= 0 && !mask[s.rowidAlias]) {
            Cell &c = cellBlocks_[size_t((at + s.rowidAlias) >> kCellBlockBits)][(at + s.rowidAlias) & ((1 << kCellBlockBits) - 1)];
            c.n = rowid;
            c.kind = kWhole;
        }
        rows_.append(at);
        rowids_.append(rowid);
        asWritten_.append(!readBack);
        pos_ = int(rows_.size()) - 1;
        lastModified_ = rowid;
        mode_ = Mode::None;
        return;
    }

    // Edit. Nothing set: nothing to write.
    if (!any) {
        mode_ = Mode::None;
        return;
    }
    const int64_t rowid = rowids_[pos_];
    // The row is compared with what was read under the write lock, so that no
    // other workstation can write between the look and the write.
    Transaction tx(db_);
    {
        Statement cur(db_, s.selectSql, {Value(rowid)});
        if (!cur.next()) {
            mode_ = Mode::None;
            throw DbError(dberr::RecordDeleted, QStringLiteral("レコードは他のユーザーによって削除されています。"));
        }
        // Both sides went through the same conversion, so a stored form that
        // does not read back as written is no false alarm; text is compared
        // exactly, letter case included.
        QList<Value> stored;
        stored.reserve(n);
        for (int i = 0; i < n; ++i)
            stored.append(valueFromColumn(cur.handle(), i, types_[i]));
        if (!sameRow(stored, rowValues(pos_), asWritten_[pos_])) {
            rows_[pos_] = storeRow(cur.handle(), 0);
            asWritten_[pos_] = false;
            mode_ = Mode::None;
            throw DbError(dberr::RecordLocked,
                          QStringLiteral("他のユーザーがこのレコードを変更したため、更新できません。"));
        }
    }
    qsizetype at = -1;
    {
        Statement st(db_, s.update(mask), Statement::BindLater{});
        int p = 1;
        for (int i = 0; i < n; ++i)
            if (mask[i])
                st.bind(p++, buffer_[i]);
        st.bind(p, Value(rowid));
        // The row as stored, for the next comparison.
        if (st.next())
            at = storeRow(st.handle(), 0);
        while (st.next()) {
        }
    }
    tx.commit();
    if (at >= 0)
        rows_[pos_] = at;
    asWritten_[pos_] = false;
    lastModified_ = rowid;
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
    asWritten_.clear();
    cellBlocks_.clear();
    cellCount_ = 0;
    textBlocks_.clear();
    cellBlock_ = nullptr;
    pos_ = -1;
}

void Recordset::deleteCurrent()
{
    if (!updatable())
        throw DbError(dberr::NotUpdatable, QStringLiteral("更新できないレコードセットです。"));
    requireCurrent();
    db_.exec(QStringLiteral("DELETE FROM %1 WHERE _rowid_ = ?").arg(shape().qualified), {Value(rowids_[pos_])});
    rows_.removeAt(pos_);
    rowids_.removeAt(pos_);
    asWritten_.removeAt(pos_);
    // As in the original engine the deleted row stays current (with no data)
    // until the next move, so "delete, then MoveNext" visits every row.
    deletedCurrent_ = true;
}

void Database::setBusyTimeout(int ms)
{
    sqlite3_busy_timeout(db_, ms);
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

QString QuoteIdentifier(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

} // namespace kr
