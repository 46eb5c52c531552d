// Stored values and field values: the declared column types, the reading of
// what the engine holds into a field value of its column's type, the binding
// of a value in its stored form, and the conversion a save makes before it.

#include "database_internal.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>

namespace kr {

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
    // The type word starts after leading spaces and takes only ASCII letters, so "text(50)" yields
    // the word TEXT and leaves p at the parenthesis.
    const QChar *w = p;
    while (p < end && p->unicode() < 128 && std::isalpha(p->unicode()))
        ++p;
    const QString t = QString(w, p - w).toUpper();
    if (t.isEmpty())
        return {};
    // Reads the digits of a "(n)" after the word: for "TEXT ( 50 )" it gives 50, and for "TEXT" or
    // "TEXT()" it gives -1. Digits are read only after the opening parenthesis, and the closing
    // one is not required.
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
        // A TEXT column with no size reads as 255 wide.
        return {ftype::Text, n < 0 ? 255 : n};
    }
    if (t == QLatin1String("MEMO")) return {ftype::Memo, 0};
    if (t == QLatin1String("BIT")) return {ftype::Boolean, 1};
    // INTEGER is read the same as LONG, a 32-bit Long.
    if (t == QLatin1String("INTEGER")) return {ftype::Long, 4};
    // An unknown word, or an empty declaration such as an expression column has, yields the
    // default ColumnType, which valueFromRaw treats by the stored class alone.
    return {};
}

// Accepts "YYYY-MM-DD" after trimming spaces and tabs, optionally followed by " HH:MM:SS" or
// "THH:MM:SS". Returns false when the date is malformed or does not exist, such as a thirtieth of
// February. A missing or invalid time still returns true, with time left null.
bool detail::parseIsoDate(const char *s, int n, QDate &date, QTime &time)
{
    while (n > 0 && (s[0] == ' ' || s[0] == '\t')) { ++s; --n; }
    while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\t')) --n;
    // Reads count digits starting at at, failing on any non-digit or on running past n, so short
    // input never reads beyond the trimmed text.
    auto digits = [&](int at, int count, int &out) {
        out = 0;
        for (int i = at; i < at + count; ++i) {
            if (i >= n || s[i] < '0' || s[i] > '9') return false;
            out = out * 10 + (s[i] - '0');
        }
        return true;
    };
    int y, m, d;
    // The n < 10 test comes first, so the separator checks at 4 and 7 stay inside the text.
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

// Converts a double to int64 by truncating toward zero, so 2.9 gives 2 and -2.9 gives -2. NaN, the
// only value for which d == d is false, gives 0. Values at or beyond ±2^63 clamp to the int64
// limits instead of overflowing the cast.
int64_t detail::truncatedDouble(double d)
{
    if (!(d == d)) return 0;
    if (d >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
    if (d <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
    return int64_t(d);
}

// Numbers fill both i and d, so a reader can take either form. Text and blobs point into the
// engine's buffer, which stays valid only while the statement stays on this row.
detail::RawValue detail::rawFromValue(sqlite3_value *v)
{
    RawValue r;
    r.st = sqlite3_value_type(v);
    switch (r.st) {
    case SQLITE_INTEGER:
        r.i = sqlite3_value_int64(v);
        r.d = double(r.i);
        break;
    case SQLITE_FLOAT:
        r.d = sqlite3_value_double(v);
        r.i = truncatedDouble(r.d);
        break;
    case SQLITE_TEXT:
        r.text = reinterpret_cast<const char *>(sqlite3_value_text(v));
        r.bytes = sqlite3_value_bytes(v);
        break;
    case SQLITE_BLOB:
        r.text = static_cast<const char *>(sqlite3_value_blob(v));
        r.bytes = sqlite3_value_bytes(v);
        break;
    default:
        break;
    }
    return r;
}

detail::RawValue detail::rawFromColumn(sqlite3_stmt *stmt, int i)
{
    // The column's value read through its own accessors: one call into the
    // connection, the statement being stepped on this thread only.
    return rawFromValue(sqlite3_column_value(stmt, i));
}

static QString numberText(const detail::RawValue &r)
{
    // As the engine writes a number as text.
    if (r.st == SQLITE_INTEGER)
        return QString::number(r.i);
    char buf[40];
    sqlite3_snprintf(sizeof buf, buf, "%!.15g", r.d);
    return QString::fromLatin1(buf);
}

// A null stays null for every type. Otherwise the declared type chooses the form, and the stored
// class then decides whether that form applies.
Value detail::valueFromRaw(const RawValue &r, const ColumnType &type)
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
            // For example, a stored 3000000000 lies outside the 32-bit range and comes back as a
            // Double, not a Long.
            if (r.i >= std::numeric_limits<int32_t>::min() && r.i <= std::numeric_limits<int32_t>::max())
                return Value::lng(int32_t(r.i));
            return Value::dbl(double(r.i));
        }
        break;
    case ftype::Currency:
        if (st == SQLITE_INTEGER)
            return Value::currency(Currency::fromHeldInt(r.i));
        if (st == SQLITE_FLOAT)
            return Value::currency(Currency::fromHeldDouble(r.d));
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
            // Text that is not an ISO date stays readable as text instead of failing.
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
    // Blobs and text fall to the default case and are read as UTF-8 text.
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
    return detail::valueFromRaw(detail::rawFromColumn(stmt, i), type);
}

static int bindText(sqlite3_stmt *stmt, int idx, const QString &s)
{
    const QByteArray u = s.toUtf8();
    // SQLITE_TRANSIENT makes the engine copy the bytes, because u is destroyed when this returns.
    return sqlite3_bind_text(stmt, idx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

int detail::bindValue(sqlite3_stmt *stmt, int idx, const Value &v)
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
        // A whole amount binds as an integer, and one with a fractional part binds as a double.
        // For example, ticks equal to 3 × kScale bind as the integer 3.
        if (c.ticks() % Currency::kScale == 0)
            return sqlite3_bind_int64(stmt, idx, c.ticks() / Currency::kScale);
        return sqlite3_bind_double(stmt, idx, c.toDouble());
    }
    case Value::Type::Date: {
        const DateTimeValue *dt = v.dateTimeValue();
        const QDate d = dt->date;
        // A date whose year falls outside 1 to 9999 is stored as text from toStorage, since the
        // four-digit form below could not hold it.
        if (!d.isValid() || d.year() < 1 || d.year() > 9999)
            return bindText(stmt, idx, v.toStorage().toString());
        char buf[32];
        int n;
        if (dt->time.isValid())
            n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", d.year(), d.month(), d.day(),
                              dt->time.hour(), dt->time.minute(), dt->time.second());
        else
            n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year(), d.month(), d.day());
        // Writes the same layout that parseIsoDate reads back.
        return sqlite3_bind_text(stmt, idx, buf, n, SQLITE_TRANSIENT);
    }
    case Value::Type::Text:
        return bindText(stmt, idx, v.toString());
    }
    // Reached only for a type the switch does not name.
    return sqlite3_bind_null(stmt, idx);
}

// Converts a value to the column's declared type before it is saved. It throws DbError as
// TypeMismatch or Overflow, and a Null or Empty value becomes null.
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
            // Thousands separators are dropped, so " 1,234.5 " becomes 1234.5, while an empty or
            // blank string is a mismatch.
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
        // nearbyint rounds in the current rounding mode, which by default sends 2.5 to 2. The
        // range is checked after rounding, so 40000 overflows while 32767.4 fits.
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
        // Text is parsed as currency, and any other value goes through its number.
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
            // The words true and false are taken in any case. Other text must read as a number,
            // nonzero meaning true, so "yes" is a mismatch.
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
            // Text at exactly midnight is kept as a date alone, and any other time keeps the full
            // date-time.
            return dt.time() == QTime(0, 0) ? Value::date(d) : Value::dateTime(dt);
        }
        throw mismatch();
    }
    case ftype::Text:
    case ftype::Memo:
        return Value::text(v.toString());
    default:
        // A column with no known type takes the value unchanged.
        return v;
    }
}

QString QuoteIdentifier(const QString &name)
{
    // Wraps the name in double quotes and doubles each quote inside it, so a"b becomes "a""b".
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

} // namespace kr
