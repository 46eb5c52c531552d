// Speed of the record set against bare SQLite.
//
// The same rows (15 fields of mixed types) go into two encrypted files: once
// through a record set (AddNew, a field at a time by name, Update), once with
// one prepared INSERT bound straight from the values; both inside one
// transaction. Then every row is read back: through a record set, each field
// by name, and by bare stepping that reads each column into the C++ value a
// screen would hold (numbers as numbers, text as QString).

#include "shared/db/database.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

using namespace kr;

namespace {

const QByteArray kKey = QByteArrayLiteral("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");

const char *kTable =
    "CREATE TABLE B (Code LONG PRIMARY KEY, Namae TEXT(40) COLLATE NOCASE, Kana TEXT(40) COLLATE NOCASE,"
    " Yubin TEXT(8), Jusyo TEXT(80) COLLATE NOCASE, Tel TEXT(20), Gaku CURRENCY, Zan CURRENCY, Ritu DOUBLE,"
    " Hi DATETIME, Kosin DATETIME, Flag BIT, Kazu SHORT, Sibu LONG, Biko MEMO);";

const char *kNames[15] = {"Code", "Namae", "Kana", "Yubin", "Jusyo", "Tel", "Gaku", "Zan",
                          "Ritu", "Hi", "Kosin", "Flag", "Kazu", "Sibu", "Biko"};

// The values of one row as a screen would hold them; the update moment is split into a date and a
// time, and both halves are written into the single Kosin column.
struct Row {
    int code;
    QString namae, kana, yubin, jusyo, tel;
    Currency gaku, zan;
    double ritu;
    QDate hi;
    QDate kosinDate;    // a moment of updating, kept as date and time
    QTime kosinTime;
    bool flag;
    int16_t kazu;
    int sibu;
    QString biko;
};

// Each value is derived from the index alone, so every run writes the same rows. For i = 12: Code
// 13, Yubin "112-0012", Tel "03-1012-0012", Ritu 0.512, Hi 1990-01-13, Kosin time 12:12:12, Flag
// true, and Biko a null QString because 12 % 5 == 0.
std::vector<Row> makeRows(int n)
{
    std::vector<Row> rows;
    rows.reserve(n);
    for (int i = 0; i < n; ++i) {
        Row r;
        r.code = i + 1;
        r.namae = QStringLiteral("会員 %1 太郎").arg(i);
        r.kana = QStringLiteral("カイイン %1").arg(i);
        r.yubin = QStringLiteral("%1-%2").arg(100 + i % 900).arg(i % 10000, 4, 10, QLatin1Char('0'));
        r.jusyo = QStringLiteral("東京都千代田区丸の内%1丁目%2番").arg(i % 9 + 1).arg(i % 30 + 1);
        r.tel = QStringLiteral("03-%1-%2").arg(1000 + i % 9000).arg(i % 10000, 4, 10, QLatin1Char('0'));
        r.gaku = Currency::fromInt(12000 + i % 5000);
        r.zan = Currency::fromTicks(int64_t(i) * 2500);
        r.ritu = 0.5 + (i % 100) / 1000.0;
        r.hi = QDate(1990, 1, 1).addDays(i % 10000);
        r.kosinDate = QDate(2006, 4, 1).addDays(i % 365);
        r.kosinTime = QTime(i % 24, i % 60, i % 60);
        r.flag = i % 3 == 0;
        r.kazu = int16_t(i % 300);
        r.sibu = i % 40;
        r.biko = i % 5 == 0 ? QString() : QStringLiteral("備考 %1").arg(i);
        rows.push_back(std::move(r));
    }
    return rows;
}

// Any file already at the path is removed first, so CREATE TABLE always starts from an empty file.
std::unique_ptr<Database> makeFile(const QString &path)
{
    QFile::remove(path);
    auto db = Database::open(path, kKey, true);
    db->execScript(QString::fromLatin1(kTable));
    return db;
}

// OK, DONE and ROW all count as success because sqlite3_step reports DONE or ROW. Any other code
// prints the connection's last message and ends the whole process with 1.
void check(int rc, sqlite3 *db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

// A null QString binds SQL NULL, matching the Value::null the record set writes for Biko. An empty
// but non-null string binds empty text. SQLITE_TRANSIENT makes SQLite copy the bytes, which is
// needed because u is destroyed on return.
void bindText(sqlite3_stmt *st, int i, const QString &s)
{
    if (s.isNull()) {
        sqlite3_bind_null(st, i);
        return;
    }
    const QByteArray u = s.toUtf8();
    sqlite3_bind_text(st, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

// Whole amounts bind as integers and others as doubles. For example, Currency::fromInt(12012) has
// ticks divisible by kScale and binds the integer 12012.
void bindAmount(sqlite3_stmt *st, int i, Currency c)
{
    if (c.ticks() % Currency::kScale == 0)
        sqlite3_bind_int64(st, i, c.ticks() / Currency::kScale);
    else
        sqlite3_bind_double(st, i, c.toDouble());
}

// The timer covers BEGIN, prepare, every row and COMMIT. BEGIN IMMEDIATE takes the write lock
// before the first row, so all rows share one commit.
qint64 bareInsert(Database &d, const std::vector<Row> &rows)
{
    sqlite3 *db = d.handle();
    QElapsedTimer t;
    t.start();
    check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db);
    sqlite3_stmt *st = nullptr;
    check(sqlite3_prepare_v2(db, "INSERT INTO B VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1, &st, nullptr), db);
    char buf[32];
    for (const Row &r : rows) {
        sqlite3_bind_int64(st, 1, r.code);
        bindText(st, 2, r.namae);
        bindText(st, 3, r.kana);
        bindText(st, 4, r.yubin);
        bindText(st, 5, r.jusyo);
        bindText(st, 6, r.tel);
        bindAmount(st, 7, r.gaku);
        bindAmount(st, 8, r.zan);
        sqlite3_bind_double(st, 9, r.ritu);
        // snprintf returns the length it wrote, and that is passed as the byte count. The copying
        // flag is needed because buf is overwritten for the Kosin column just below.
        int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", r.hi.year(), r.hi.month(), r.hi.day());
        sqlite3_bind_text(st, 10, buf, n, SQLITE_TRANSIENT);
        const QDate &kd = r.kosinDate;
        const QTime &kt = r.kosinTime;
        n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", kd.year(), kd.month(), kd.day(), kt.hour(),
                          kt.minute(), kt.second());
        sqlite3_bind_text(st, 11, buf, n, SQLITE_TRANSIENT);
        // The bool is stored as 0 or 1.
        sqlite3_bind_int64(st, 12, r.flag ? 1 : 0);
        sqlite3_bind_int64(st, 13, r.kazu);
        sqlite3_bind_int64(st, 14, r.sibu);
        bindText(st, 15, r.biko);
        check(sqlite3_step(st), db);
        // Reset lets the same prepared statement run again for the next row. Every parameter is
        // bound afresh each time, so no value from the previous row leaks through.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    return t.nsecsElapsed();
}

// The whole loop runs inside one InTransaction, which gives one commit like the bare insert.
// "WHERE 0" opens the record set with its columns but no rows, ready for AddNew.
qint64 recordsetInsert(Database &db, const std::vector<Row> &rows)
{
    QElapsedTimer t;
    t.start();
    InTransaction(db, [&] {
        Recordset rs(db, QStringLiteral("SELECT * FROM B WHERE 0"));
        // The field names are converted once per call, outside the row loop, so the per-row cost
        // is only the lookup by name.
        const QString n[15] = {QString::fromLatin1(kNames[0]), QString::fromLatin1(kNames[1]), QString::fromLatin1(kNames[2]),
                               QString::fromLatin1(kNames[3]), QString::fromLatin1(kNames[4]), QString::fromLatin1(kNames[5]),
                               QString::fromLatin1(kNames[6]), QString::fromLatin1(kNames[7]), QString::fromLatin1(kNames[8]),
                               QString::fromLatin1(kNames[9]), QString::fromLatin1(kNames[10]), QString::fromLatin1(kNames[11]),
                               QString::fromLatin1(kNames[12]), QString::fromLatin1(kNames[13]), QString::fromLatin1(kNames[14])};
        for (const Row &r : rows) {
            rs.addNew();
            rs.setField(n[0], r.code);
            rs.setField(n[1], r.namae);
            rs.setField(n[2], r.kana);
            rs.setField(n[3], r.yubin);
            rs.setField(n[4], r.jusyo);
            rs.setField(n[5], r.tel);
            rs.setField(n[6], r.gaku);
            rs.setField(n[7], r.zan);
            rs.setField(n[8], r.ritu);
            rs.setField(n[9], r.hi);
            // Value::date joins the date and time into one value for the DATETIME field.
            rs.setField(n[10], Value::date(r.kosinDate, r.kosinTime));
            rs.setField(n[11], r.flag);
            rs.setField(n[12], Value::integer(r.kazu));
            rs.setField(n[13], r.sibu);
            // A null QString becomes Value::null, so both files hold NULL in the same rows.
            rs.setField(n[14], r.biko.isNull() ? Value::null() : Value(r.biko));
            rs.update();
        }
    });
    return t.nsecsElapsed();
}

// A sum over every value read, so that nothing is left unread.
struct Sink {
    int64_t n = 0;
    void add(int64_t v) { n += v; }
    // Doubles are truncated toward zero, so 0.512 adds 0. The sink only has to consume the value.
    void add(double v) { n += int64_t(v); }
    void add(const QString &s) { n += s.size(); }
};

// Columns are read by position in table order. The amounts and Ritu are read as doubles, whether
// stored as integer or real. Both dates stay text, and Flag, Kazu and Sibu are read as integers.
qint64 bareRead(Database &d, Sink &sink)
{
    sqlite3 *db = d.handle();
    QElapsedTimer t;
    t.start();
    sqlite3_stmt *st = nullptr;
    check(sqlite3_prepare_v2(db, "SELECT * FROM B", -1, &st, nullptr), db);
    // column_text is called before column_bytes, so the byte count is that of the UTF-8 text. A
    // NULL Biko yields a null pointer and zero bytes, which adds nothing to the sink.
    auto text = [&](int i) {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i));
    };
    while (sqlite3_step(st) == SQLITE_ROW) {
        sink.add(int64_t(sqlite3_column_int64(st, 0)));
        for (int i = 1; i <= 5; ++i)
            sink.add(text(i));
        sink.add(sqlite3_column_double(st, 6));
        sink.add(sqlite3_column_double(st, 7));
        sink.add(sqlite3_column_double(st, 8));
        sink.add(text(9));
        sink.add(text(10));
        for (int i = 11; i <= 13; ++i)
            sink.add(int64_t(sqlite3_column_int64(st, i)));
        sink.add(text(14));
    }
    sqlite3_finalize(st);
    return t.nsecsElapsed();
}

// This is a global because recordsetRead's return value already carries the total time, which
// includes this opening time.
qint64 g_openNs = 0;   // of the record set read: the part spent opening it

// The name strings are built before the timer starts. Dates are reduced to Julian day numbers so
// the sink receives integers; the bare read adds the date texts' lengths instead.
qint64 recordsetRead(Database &db, Sink &sink)
{
    const QString n[15] = {QString::fromLatin1(kNames[0]), QString::fromLatin1(kNames[1]), QString::fromLatin1(kNames[2]),
                           QString::fromLatin1(kNames[3]), QString::fromLatin1(kNames[4]), QString::fromLatin1(kNames[5]),
                           QString::fromLatin1(kNames[6]), QString::fromLatin1(kNames[7]), QString::fromLatin1(kNames[8]),
                           QString::fromLatin1(kNames[9]), QString::fromLatin1(kNames[10]), QString::fromLatin1(kNames[11]),
                           QString::fromLatin1(kNames[12]), QString::fromLatin1(kNames[13]), QString::fromLatin1(kNames[14])};
    QElapsedTimer t;
    t.start();
    Recordset rs(db, QStringLiteral("SELECT * FROM B"));
    g_openNs = t.nsecsElapsed();
    while (!rs.eof()) {
        sink.add(rs[n[0]].toInt64());
        for (int i = 1; i <= 5; ++i)
            sink.add(rs[n[i]].toString());
        sink.add(rs[n[6]].toDouble());
        sink.add(rs[n[7]].toDouble());
        sink.add(rs[n[8]].toDouble());
        sink.add(int64_t(rs[n[9]].toDate().toJulianDay()));
        sink.add(int64_t(rs[n[10]].toDate().toJulianDay()));
        for (int i = 11; i <= 13; ++i)
            sink.add(rs[n[i]].toInt64());
        sink.add(rs[n[14]].toString());
        rs.moveNext();
    }
    return t.nsecsElapsed();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A non-numeric argument makes atoi return 0, which is then raised to 1. Without an argument,
    // 100000 rows are used.
    const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
    QTemporaryDir dir;
    const std::vector<Row> rows = makeRows(n);

    auto bare = makeFile(QDir(dir.path()).filePath(QStringLiteral("bare.mdb")));
    auto layer = makeFile(QDir(dir.path()).filePath(QStringLiteral("layer.mdb")));

    // Each insert path writes its own file, so neither sees the other's rows. The counts below
    // confirm both hold exactly n.
    const qint64 bareIns = bareInsert(*bare, rows);
    const qint64 rsIns = recordsetInsert(*layer, rows);
    if (bare->scalar(QStringLiteral("SELECT count(*) FROM B")).toInt() != n
        || layer->scalar(QStringLiteral("SELECT count(*) FROM B")).toInt() != n) {
        std::fprintf(stderr, "row counts differ\n");
        return 1;
    }
    Sink s1, s2;
    // Both reads step through the record-set-written file, so they read identical rows.
    const qint64 bareRd = bareRead(*layer, s1);
    const qint64 rsRd = recordsetRead(*layer, s2);

    std::printf("%d rows, 15 fields, encrypted files\n", n);
    std::printf("insert  bare prepared INSERT   %8.1f ms\n", bareIns / 1e6);
    // The ratio is record set time over bare time. For example, 900 ms against 300 ms prints 3.00.
    std::printf("insert  record set AddNew/Update %6.1f ms   ratio %.2f\n", rsIns / 1e6, double(rsIns) / bareIns);
    std::printf("read    bare stepping          %8.1f ms\n", bareRd / 1e6);
    std::printf("read    record set by name     %8.1f ms   ratio %.2f   (opening %.1f ms)\n", rsRd / 1e6,
                double(rsRd) / bareRd, g_openNs / 1e6);
    return 0;
}
