#include "histories.h"

#include "shared/dates/dates.h"
#include "shared/db/database.h"
#include "shared/text/convert.h"
#include "shared/text/field_value.h"

namespace kr::members {

namespace {

std::optional<QDate> usableDate(const Value &v)
{
    if (!IsUsableDate(v))
        return std::nullopt;
    if (v.isDate())
        return v.toDate();
    return TextToDate(NullToStr(v));
}

QString selectList(const HistoryTable &t)
{
    QString cols = QStringLiteral("Eda");
    for (const char *d : t.dates)
        cols += QStringLiteral(", ") + QLatin1String(d);
    if (t.reason)
        cols += QStringLiteral(", ") + QLatin1String(t.reason);
    return cols;
}

HistoryEntry entryOf(const Statement &st, const HistoryTable &t)
{
    HistoryEntry e;
    e.eda = int16_t(NullToZero(st.value(0)).toInt64());
    for (int i = 0; i < t.dates.size(); ++i)
        e.dates.append(usableDate(st.value(1 + i)));
    if (t.reason)
        e.reason = NullToStr(st.value(1 + int(t.dates.size())));
    return e;
}

QList<HistoryEntry> read(Database &db, HistoryKind kind, const QString &tail, const Params &params)
{
    const HistoryTable &t = HistoryTableOf(kind);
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
    return tables[int(kind)];
}

std::optional<HistoryEntry> LatestHistory(Database &db, HistoryKind kind, int32_t owner)
{
    const HistoryTable &t = HistoryTableOf(kind);
    const QString first = QLatin1String(t.dates.first());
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
        if (w.rule == EdaRule::Label || eda == 0) {
            const Value top = db.scalar(QStringLiteral("SELECT MAX(Eda) FROM %1 WHERE %2=?").arg(table, ownerCol),
                                        {Value(owner)});
            const int64_t next = NullToZero(top).toInt64() + 1;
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
    for (int i = 0; i < t.dates.size() && i < w.dates.size(); ++i)
        if (w.dates[i])
            rs.setField(QLatin1String(t.dates[i]), Value(*w.dates[i]));
    if (t.reason && w.reason)
        rs.setField(QLatin1String(t.reason), FieldValueFromText(rs, QLatin1String(t.reason), *w.reason));
    rs.update();
    rs.close();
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
