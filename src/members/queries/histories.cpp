/*
 * Describes every history kind by one HistoryTable and builds all reads and writes from it.
 * selectList and entryOf fix a single column order: Eda, the date columns in table order, then the
 * reason. Both the SQL here and the entry builders rely on those positions. LatestHistory,
 * HistoryByEda and HistoryList differ only in the SQL tail handed to read. SaveHistory finds or
 * creates a row by Eda and writes only the dates and reason the HistoryWrite gives. The second
 * block holds the fixed viewer kinds, each listing two columns of an owner as text.
 */
#include "histories.h"

#include "shared/dates/dates.h"
#include "shared/db/database.h"
#include "shared/text/convert.h"
#include "shared/text/field_value.h"

namespace kr::members {

namespace {

std::optional<QDate> usableDate(const Value &v)
{
    // An unusable value, or text TextToDate cannot read, gives nothing rather than an invalid
    // date.
    if (!IsUsableDate(v))
        return std::nullopt;
    if (v.isDate())
        return v.toDate();
    return TextToDate(NullToStr(v));
}

QString selectList(const HistoryTable &t)
{
    // Example: KaiinSyobun gives "Eda, Syobun1Bi, Syobun2Bi" with no reason column; HojoSechi
    // gives "Eda, SechiBi, Riyuu".
    QString cols = QStringLiteral("Eda");
    for (const char *d : t.dates)
        cols += QStringLiteral(", ") + QLatin1String(d);
    if (t.reason)
        cols += QStringLiteral(", ") + QLatin1String(t.reason);
    return cols;
}

// The entry of a row read as Eda, the dates, the reason (from column `first` on).
template <class ValueAt>
HistoryEntry entryOf(const ValueAt &value, const HistoryTable &t, int first)
{
    HistoryEntry e;
    // Eda is at column first and the dates follow. Example for KaiinSaihakou from first 1: Eda at
    // 1, the three dates at 2 to 4.
    e.eda = int16_t(NullToZero(value(first)).toInt64());
    for (int i = 0; i < t.dates.size(); ++i)
        e.dates.append(usableDate(value(first + 1 + i)));
    // The reason sits right after the last date; kinds without one leave reason empty.
    if (t.reason)
        e.reason = NullToStr(value(first + 1 + int(t.dates.size())));
    return e;
}

HistoryEntry entryOf(const Statement &st, const HistoryTable &t)
{
    // A Statement from read starts with Eda, hence first 0.
    return entryOf([&st](int i) { return st.value(i); }, t, 0);
}

QList<HistoryEntry> read(Database &db, HistoryKind kind, const QString &tail, const Params &params)
{
    const HistoryTable &t = HistoryTableOf(kind);
    // tail is appended after "WHERE owner=? ", so it must begin with AND or ORDER BY. params holds
    // the owner first, then any parameters of the tail.
    Statement st(db, QStringLiteral("SELECT %1 FROM %2 WHERE %3=? ").arg(selectList(t), QLatin1String(t.table),
                                                                           QLatin1String(t.owner)) + tail,
                 params);
    QList<HistoryEntry> out;
    while (st.next())
        out.append(entryOf(st, t));
    return out;
}

} // namespace

const HistoryTable &HistoryTableOf(HistoryKind kind)
{
    static const HistoryTable tables[] = {
        {"KaiinHenkouData", "KaiinNo", {"HenkouBi"}, "Riyuu"},
        {"KaiinTorikesiData", "KaiinNo", {"TorikesiBi"}, "Riyuu"},
        {"KaiinHaigyouData", "KaiinNo", {"HaigyouBi"}, "Riyuu"},
        {"KaiinSyobunData", "KaiinNo", {"Syobun1Bi", "Syobun2Bi"}, nullptr},
        {"KaiinSaihakouData", "KaiinNo", {"HakouBi", "stTeisiBi", "edTeisiBi"}, nullptr},
        {"HojoSechiData", "Code", {"SechiBi"}, "Riyuu"},
        {"HojoHenkouData", "Code", {"HenkouBi"}, "Riyuu"},
        {"HojoHaisiData", "Code", {"HaisiBi"}, "Riyuu"},
        {"HojoKosinData", "Code", {"KosinBi"}, "Riyuu"},
    };
    // kind is used as an index, so the table order must match HistoryKind's enumerators.
    return tables[int(kind)];
}

DateKind HistoryDateKind(const char *column)
{
    const QLatin1String c(column);
    // Any other name, unknown ones included, counts as Happening.
    return c == QLatin1String("edTeisiBi") || c == QLatin1String("KosinBi") ? DateKind::Ahead : DateKind::Happening;
}

QString HistoryRowsSql(HistoryKind kind, bool oneEda)
{
    const HistoryTable &t = HistoryTableOf(kind);
    const QString owner = QLatin1String(t.owner);
    // The owner comes before selectList's columns, which is why HistoryEntryOfRow reads from
    // column 1.
    return QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1=? ").arg(owner, selectList(t), QLatin1String(t.table))
           + (oneEda ? QStringLiteral("AND Eda=?") : QStringLiteral("ORDER BY Eda"));
}

HistoryEntry HistoryEntryOfRow(HistoryKind kind, const QList<Value> &row)
{
    // A cell missing from a short row reads as Null, so its date or reason comes out empty instead
    // of failing.
    return entryOf([&row](int i) { return row.value(i, Value::null()); }, HistoryTableOf(kind), 1);
}

std::optional<HistoryEntry> LatestHistory(Database &db, HistoryKind kind, int32_t owner)
{
    const HistoryTable &t = HistoryTableOf(kind);
    const QString first = QLatin1String(t.dates.first());
    // "IS NULL" sorts 0 before 1, putting dated rows first; among equal dates the highest Eda
    // wins.
    const auto rows = read(db, kind, QStringLiteral("ORDER BY %1 IS NULL, %1 DESC, Eda DESC LIMIT 1").arg(first),
                           {Value(owner)});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

std::optional<HistoryEntry> HistoryByEda(Database &db, HistoryKind kind, int32_t owner, int16_t eda)
{
    const auto rows = read(db, kind, QStringLiteral("AND Eda=?"), {Value(owner), Value(eda)});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

QList<HistoryEntry> HistoryList(Database &db, HistoryKind kind, int32_t owner)
{
    const HistoryTable &t = HistoryTableOf(kind);
    return read(db, kind, QStringLiteral("ORDER BY %1, Eda").arg(QLatin1String(t.dates.first())), {Value(owner)});
}

int16_t SaveHistory(Database &db, HistoryKind kind, int32_t owner, const HistoryWrite &w)
{
    if (owner == 0)
        return 0;
    const HistoryTable &t = HistoryTableOf(kind);
    const QString table = QLatin1String(t.table), ownerCol = QLatin1String(t.owner);
    Recordset rs(db, QStringLiteral("SELECT * FROM %1 WHERE %2=? AND Eda=?").arg(table, ownerCol),
                 {Value(owner), Value(w.eda)});
    int16_t eda = w.eda;
    if (rs.eof()) {
        // Label always takes MAX+1 when no row matches, and so does any rule with eda 0. Example:
        // stored Eda 1, 2 and 5, Label with eda 3 gets 6; Fixed with eda 3 gets 3.
        if (w.rule == EdaRule::Label || eda == 0) {
            const Value top = db.scalar(QStringLiteral("SELECT MAX(Eda) FROM %1 WHERE %2=?").arg(table, ownerCol),
                                        {Value(owner)});
            const int64_t next = NullToZero(top).toInt64() + 1;
            // Eda is int16_t, so the overflow is raised before a row is added.
            if (next > 32767)
                RaiseConversionError(dberr::Overflow);
            eda = int16_t(next);
        }
        rs.addNew();
        rs.setField(ownerCol, Value(owner));
        rs.setField(QStringLiteral("Eda"), Value(int(eda)));
    } else {
        rs.edit();
    }
    // Only indices both lists have are touched. A missing date keeps the stored value unless
    // emptied marks that index, which stores Null; emptied shorter than dates reads as false.
    for (int i = 0; i < t.dates.size() && i < w.dates.size(); ++i)
        if (w.dates[i])
            rs.setField(QLatin1String(t.dates[i]), Value(*w.dates[i]));
        else if (w.emptied.value(i))
            rs.setField(QLatin1String(t.dates[i]), Value());
    // A reason left as nothing keeps the stored one.
    if (t.reason && w.reason)
        rs.setField(QLatin1String(t.reason), WholeFieldValue(rs, QLatin1String(t.reason), *w.reason));
    rs.update();
    rs.close();
    // The Eda actually used, which differs from w.eda when a new one was assigned.
    return eda;
}

void DeleteHistory(Database &db, HistoryKind kind, int32_t owner, int16_t eda)
{
    if (owner == 0)
        return;
    const HistoryTable &t = HistoryTableOf(kind);
    db.exec(QStringLiteral("DELETE FROM %1 WHERE %2=? AND Eda=?").arg(QLatin1String(t.table), QLatin1String(t.owner)),
            {Value(owner), Value(eda)});
}

} // namespace kr::members

namespace kr::members {

const ViewerKind *FindViewerKind(const QString &kind)
{
    // Looked up by the kind string. Each query takes the owner as its only parameter. The dated
    // kinds list newest first; SeikyuNo sorts by both its columns ascending.
    static const ViewerKind kinds[] = {
        {"KaiinHenkou", "会員変更履歴", {"変更日", "変更事由"},
         "SELECT HenkouBi, Riyuu FROM KaiinHenkouData WHERE KaiinNo=? ORDER BY HenkouBi DESC", true},
        {"HojoSechi", "補助者設置履歴", {"設置日", "設置事由"},
         "SELECT SechiBi, Riyuu FROM HojoSechiData WHERE Code=? ORDER BY SechiBi DESC", true},
        {"HojoHenkou", "補助者変更履歴", {"変更日", "変更事由"},
         "SELECT HenkouBi, Riyuu FROM HojoHenkouData WHERE Code=? ORDER BY HenkouBi DESC", true},
        {"HojoHaisi", "補助者廃止履歴", {"廃止日", "廃止事由"},
         "SELECT HaisiBi, Riyuu FROM HojoHaisiData WHERE Code=? ORDER BY HaisiBi DESC", true},
        {"KaiinTorikesi", "会員取消履歴", {"取消日", "取消事由"},
         "SELECT TorikesiBi, Riyuu FROM KaiinTorikesiData WHERE KaiinNo=? ORDER BY TorikesiBi DESC", true},
        {"KaiinHaigyou", "会員廃業履歴", {"廃業日", "廃業事由"},
         "SELECT HaigyouBi, Riyuu FROM KaiinHaigyouData WHERE KaiinNo=? ORDER BY HaigyouBi DESC", true},
        {"SeikyuNo", "請求番号履歴", {"綴りNo", "統一用紙No"},
         "SELECT Dno, SeikyuNo FROM SeikyuNo WHERE KaiinNo=? ORDER BY Dno, SeikyuNo", false},
    };
    for (const ViewerKind &k : kinds)
        if (kind == QLatin1String(k.kind))
            return &k;
    return nullptr;
}

QList<QList<QString>> ViewerRows(Database &db, const ViewerKind &kind, int32_t owner)
{
    QList<QList<QString>> out;
    Statement st(db, QString::fromUtf8(kind.sql), {Value(owner)});
    while (st.next())
        out.append({NullToStr(st.value(0)), NullToStr(st.value(1))});
    return out;
}

} // namespace kr::members
