// SQL functions: the text and number functions that the program's SQL is
// written with and SQLite lacks (Val, InStr, Left, Right, Mid, Len), on every
// connection; and the registration of the program's own rules (sql_functions.h).

#include "sql_functions.h"

#include "database_internal.h"

#include <QRegularExpression>
#include <QVariant>

#include <cmath>
#include <exception>

namespace kr {

// Null becomes a null QString; any other value is read as UTF-8 of its exact byte length.
static QString argText(sqlite3_value *v)
{
    if (sqlite3_value_type(v) == SQLITE_NULL)
        return QString();
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

static void resultText(sqlite3_context *ctx, const QString &s)
{
    const QByteArray u = s.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, because u is gone once this returns.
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
    // Spaces and tabs are removed anywhere in the text, so "1 2" reads as 12.
    s.remove(QLatin1Char(' '));
    s.remove(QLatin1Char('\t'));
    // Matches an optional sign, then digits with an optional fraction, or a fraction alone, with
    // no exponent. "-3.5kg" gives -3.5 and "abc" gives 0.
    static const QRegularExpression re(QStringLiteral("^[-+]?(\\d+\\.?\\d*|\\.\\d+)"));
    const auto m = re.match(s);
    const double d = m.hasMatch() ? m.captured(0).toDouble() : 0.0;
    // Whole results are returned as integers, so Val('12') is the integer 12. The 9e15 bound stays
    // below 2^53, and below that every whole number is exact as a double.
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
    // With three arguments the start comes first, and the text and search move one place on.
    if (argc == 3) {
        start = int(sqlite3_value_int64(argv[0]));
        a = 1;
    }
    // A Null text or search gives Null. A Null start reads as 0 and is raised to 1 below.
    if (sqlite3_value_type(argv[a]) == SQLITE_NULL || sqlite3_value_type(argv[a + 1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString text = argText(argv[a]);
    const QString search = argText(argv[a + 1]);
    if (start < 1) start = 1;
    // Qt counts positions in UTF-16 units. InStr(3, 'abcabc', 'A') searches from index 2 and
    // returns 4.
    const qsizetype pos = text.indexOf(search, start - 1, Qt::CaseInsensitive);
    sqlite3_result_int64(ctx, pos < 0 ? 0 : pos + 1);
}

static void fnLeft(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    // A negative or Null count gives an empty text; a count past the end gives the whole text.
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
    // A start below 1 is taken as 1 and made 0-based. Without a count, n is -1, which means the
    // rest of the text. Mid('abcdef', 2, 3) gives 'bcd'.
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

void detail::registerBuiltinFunctions(sqlite3 *db)
{
    // SQLITE_DETERMINISTIC tells SQLite that a call's result depends only on its arguments, which
    // SQLite requires of functions used in indexes and CHECK constraints.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(db, "Val", 1, flags, nullptr, fnVal, nullptr, nullptr, nullptr);
    // InStr and Mid are registered once for each argument count, and SQLite picks the one that
    // matches the count in the call.
    sqlite3_create_function_v2(db, "InStr", 2, flags, nullptr, fnInStr, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "InStr", 3, flags, nullptr, fnInStr, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "Left", 2, flags, nullptr, fnLeft, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "Right", 2, flags, nullptr, fnRight, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "Mid", 2, flags, nullptr, fnMid, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "Mid", 3, flags, nullptr, fnMid, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "Len", 1, flags, nullptr, fnLen, nullptr, nullptr, nullptr);
}

// ---------------------------------------------------------------------------
// The program's rules

namespace {

// What a rule needs at call time: its arguments' column types, and either a row rule or a group
// rule.
struct RuleRegistration {
    QList<ColumnType> arguments;
    SqlRowRule row = nullptr;
    SqlGroupRule group = nullptr;
};

QList<Value> ruleArguments(const RuleRegistration &r, sqlite3_value **argv)
{
    QList<Value> values;
    values.reserve(r.arguments.size());
    // Each argument is converted by its declared type, as a read column value would be. argv has
    // arguments.size() entries, the count the function was registered with.
    for (qsizetype i = 0; i < r.arguments.size(); ++i)
        values.append(detail::valueFromRaw(detail::rawFromValue(argv[i]), r.arguments[i]));
    return values;
}

// The rule's result in its stored form, as a bound value would be stored.
void resultValue(sqlite3_context *ctx, const Value &v)
{
    // Only LongLong, Double and QString have a stored SQL form here; anything else becomes Null.
    const QVariant stored = v.toStorage();
    switch (stored.typeId()) {
    case QMetaType::LongLong:
        sqlite3_result_int64(ctx, stored.toLongLong());
        break;
    case QMetaType::Double:
        sqlite3_result_double(ctx, stored.toDouble());
        break;
    case QMetaType::QString:
        resultText(ctx, stored.toString());
        break;
    default:
        sqlite3_result_null(ctx);
        break;
    }
}

void resultFailure(sqlite3_context *ctx, const std::exception &e)
{
    // With a length of -1, SQLite reads the message up to its terminating zero.
    sqlite3_result_error(ctx, e.what(), -1);
}

void callRowRule(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const auto *r = static_cast<const RuleRegistration *>(sqlite3_user_data(ctx));
    // Exceptions are turned into SQL errors so that none crosses into SQLite's C code.
    try {
        resultValue(ctx, r->row(ruleArguments(*r, argv)));
    } catch (const std::exception &e) {
        resultFailure(ctx, e);
    }
}

// A group's rows are gathered in a list that the engine's aggregate context
// points to; the last call of the group hands them to the rule and frees them.
using GroupRows = QList<QList<Value>>;

void gatherGroupRow(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // The context holds only a pointer. SQLite zeroes the context when it is first allocated, so
    // the group's first row finds the pointer null and creates the list.
    auto **rows = static_cast<GroupRows **>(sqlite3_aggregate_context(ctx, sizeof(GroupRows *)));
    if (!rows) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    try {
        if (!*rows)
            *rows = new GroupRows;
        (*rows)->append(ruleArguments(*static_cast<const RuleRegistration *>(sqlite3_user_data(ctx)), argv));
    } catch (const std::exception &e) {
        resultFailure(ctx, e);
    }
}

void callGroupRule(sqlite3_context *ctx)
{
    // Size 0 asks for the context without allocating it. It is null when no row was stepped, and
    // the rule then gets an empty list. rows frees the list on return, also after an exception.
    auto **slot = static_cast<GroupRows **>(sqlite3_aggregate_context(ctx, 0));
    const std::unique_ptr<GroupRows> rows(slot ? *slot : nullptr);
    const auto *r = static_cast<const RuleRegistration *>(sqlite3_user_data(ctx));
    try {
        resultValue(ctx, r->group(rows ? *rows : GroupRows()));
    } catch (const std::exception &e) {
        resultFailure(ctx, e);
    }
}

// SQLite calls this when the function is replaced or the connection closes.
void dropRegistration(void *r)
{
    delete static_cast<RuleRegistration *>(r);
}

// Asks SQLite whether a function of that name and argument count exists by preparing, without
// running, a call with Nulls. Name F with 2 arguments gives SELECT F(NULL,NULL).
bool hasFunction(Database &db, const char *name, qsizetype arguments)
{
    QStringList nulls;
    for (qsizetype i = 0; i < arguments; ++i)
        nulls << QStringLiteral("NULL");
    const QByteArray probe =
        QStringLiteral("SELECT %1(%2)").arg(QString::fromUtf8(name), nulls.join(QLatin1Char(','))).toUtf8();
    sqlite3_stmt *stmt = nullptr;
    const int rc = sqlite3_prepare_v2(db.handle(), probe.constData(), int(probe.size()), &stmt, nullptr);
    sqlite3_finalize(stmt);
    return rc == SQLITE_OK;
}

void ensureRule(Database &db, const char *name, RuleRegistration registration)
{
    const qsizetype count = registration.arguments.size();
    // If a function of that name and count is already present, including a built-in one, it is
    // kept and no registration is made.
    if (hasFunction(db, name, count))
        return;
    const bool group = registration.group != nullptr;
    auto *r = new RuleRegistration(std::move(registration));
    // The engine owns the registration from here on, also when this fails.
    const int rc = sqlite3_create_function_v2(db.handle(), name, int(count), SQLITE_UTF8 | SQLITE_DETERMINISTIC, r,
                                              group ? nullptr : callRowRule, group ? gatherGroupRow : nullptr,
                                              group ? callGroupRule : nullptr, dropRegistration);
    if (rc != SQLITE_OK)
        db.raise(rc, QString::fromUtf8(name));
}

} // namespace

// For a row rule, the registration carries the rule and no group rule, so ensureRule registers it
// as a plain function.
void EnsureSqlFunction(Database &db, const char *name, const QList<ColumnType> &arguments, SqlRowRule rule)
{
    ensureRule(db, name, {arguments, rule, nullptr});
}

void EnsureSqlAggregate(Database &db, const char *name, const QList<ColumnType> &arguments, SqlGroupRule rule)
{
    ensureRule(db, name, {arguments, nullptr, rule});
}

} // namespace kr
