#include "officer_roster.h"

#include "shared/lookups/codes.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/ui/grid_interface.h"
#include "minutes/rules/minutes_rules.h"

#include <QHash>
#include <QSet>

#include <set>
#include <tuple>

namespace kr::minutes {

using namespace officer;

QString OfficerTitle(int kubun)
{
    switch (kubun) {
    case 0: return QStringLiteral("会長");
    case 1: return QStringLiteral("副会長");
    case 2: return QStringLiteral("部長");
    case 3: return QStringLiteral("次長");
    default: return QString();
    }
}

std::optional<int32_t> PresidentKaiinNo()
{
    Statement st(db(), QStringLiteral("SELECT KaiinNo FROM YakuinKaiin WHERE Kubun = 0 ORDER BY Code LIMIT 1"));
    if (!st.next())
        return std::nullopt;
    return int32_t(NullToZero(st.value(0)).toInt64());
}

namespace {

// The member's name as the lists show it: one blank when no member has the
// number, the trimmed name otherwise.
QString nameSql(const char *alias)
{
    return QStringLiteral("CASE WHEN EXISTS (SELECT 1 FROM Kaiin WHERE Kaiin.KaiinNo = %1.KaiinNo)"
                          " THEN COALESCE((SELECT Kaiin.Namae FROM Kaiin WHERE Kaiin.KaiinNo = %1.KaiinNo LIMIT 1), '')"
                          " ELSE ' ' END")
        .arg(QLatin1String(alias));
}

QString numText(const Value &v)
{
    return v.isNull() ? QString() : QString::number(v.toInt64());
}

} // namespace

QString ShownRosterName(const Value &v)
{
    const QString t = v.isNull() ? QString() : v.toString();
    return t == QStringLiteral(" ") ? t : TrimBlanks(t);
}

QList<QStringList> OfficerChains(int32_t vpNo, int32_t headNo)
{
    QString sql = QStringLiteral(
        "SELECT v.Code, v.KaiinNo, %1, v.BuCode,"
        " CASE WHEN EXISTS (SELECT 1 FROM Bu WHERE Bu.Code = v.BuCode)"
        "  THEN COALESCE((SELECT Bu.Namae FROM Bu WHERE Bu.Code = v.BuCode LIMIT 1), '') ELSE ' ' END,"
        " h.Code, h.KaiinNo, CASE WHEN h.Code IS NULL THEN NULL ELSE %2 END,"
        " d.Code, d.KaiinNo, CASE WHEN d.Code IS NULL THEN NULL ELSE %3 END"
        " FROM YakuinKaiin AS v"
        " LEFT JOIN YakuinKaiin AS h ON h.Kubun = 2 AND h.OyaKaiinNo = v.KaiinNo AND h.BuCode = v.BuCode"
        " LEFT JOIN YakuinKaiin AS d ON d.Kubun = 3 AND d.OyaKaiinNo = h.KaiinNo AND d.BuCode = h.BuCode"
        " WHERE v.Kubun = 1")
                      .arg(nameSql("v"), nameSql("h"), nameSql("d"));
    Params params;
    if (vpNo != 0) {
        sql += QStringLiteral(" AND v.KaiinNo = ?");
        params.append(Value::lng(vpNo));
    }
    if (headNo != 0) {
        sql += QStringLiteral(" AND h.KaiinNo = ?");
        params.append(Value::lng(headNo));
    }
    sql += QStringLiteral(" ORDER BY v.KaiinNo, v.BuCode, v.Code, h.KaiinNo, h.Code, d.KaiinNo, d.Code");
    Statement st(db(), sql, params);
    QList<QStringList> rows;
    while (st.next()) {
        QStringList r(Count);
        r[VpCode] = numText(st.value(0));
        r[VpNo] = QString::number(NullToZero(st.value(1)).toInt64());
        r[VpName] = ShownRosterName(st.value(2));
        r[DeptCode] = QString::number(NullToZero(st.value(3)).toInt64());
        r[Dept] = ShownRosterName(st.value(4));
        if (!st.value(5).isNull()) {
            r[HeadCode] = numText(st.value(5));
            r[HeadNo] = QString::number(NullToZero(st.value(6)).toInt64());
            r[HeadName] = ShownRosterName(st.value(7));
        }
        if (!st.value(8).isNull()) {
            r[DeputyCode] = numText(st.value(8));
            r[DeputyNo] = QString::number(NullToZero(st.value(9)).toInt64());
            r[DeputyName] = ShownRosterName(st.value(10));
        }
        rows.append(r);
    }
    return rows;
}

bool HoldsAnyPost(int32_t kaiinNo)
{
    return db().scalar(QStringLiteral("SELECT COUNT(*) FROM YakuinKaiin WHERE KaiinNo = ?"), {Value::lng(kaiinNo)})
               .toInt64() > 0;
}

QString VanishedNotice(int count)
{
    return QStringLiteral("他の端末で削除された %1 件は保存しませんでした。").arg(count);
}

namespace {

struct PostWriter {
    Database &db;
    RosterSaveResult &result;
    QSet<int32_t> handledCodes;                       // stored posts already written or deleted
    QSet<int32_t> vanishedCodes;
    std::set<std::tuple<int, int32_t, int32_t>> added;    // new posts (level, department, member) added once

    // A post with a stored Code: written in its own row; a row gone meanwhile is counted, not added back.
    void writeStored(int32_t code, int kubun, int32_t kaiinNo, int32_t oya, int32_t bu)
    {
        if (handledCodes.contains(code) || vanishedCodes.contains(code))
            return;
        Recordset rs(db, QStringLiteral("SELECT * FROM YakuinKaiin WHERE Code = ?"), {Value::lng(code)});
        if (rs.eof()) {
            vanishedCodes.insert(code);
            ++result.vanished;
            return;
        }
        handledCodes.insert(code);
        rs.edit();
        fill(rs, kubun, kaiinNo, oya, bu);
        rs.update();
    }
    // A post not listed from the table: the row of the same level, department
    // and member when there is one (typed again in the entry area), else a new
    // row; added once however many grid rows show it.
    void addNew(int kubun, int32_t kaiinNo, int32_t oya, int32_t bu)
    {
        const auto key = std::make_tuple(kubun, bu, kaiinNo);
        if (added.count(key))
            return;
        added.insert(key);
        Recordset rs(db, QStringLiteral("SELECT * FROM YakuinKaiin WHERE Kubun = ? AND BuCode = ? AND KaiinNo = ? ORDER BY Code"),
                     {Value::integer(int16_t(kubun)), Value::integer(int16_t(bu)), Value::lng(kaiinNo)});
        if (!rs.eof()) {
            const int32_t code = int32_t(rs[QStringLiteral("Code")].toInt64());
            if (handledCodes.contains(code))
                return;
            handledCodes.insert(code);
            rs.edit();
        } else {
            rs.addNew();
            rs.setField(QStringLiteral("Code"), Value::lng(NextCode(QStringLiteral("YakuinKaiin"))));
        }
        fill(rs, kubun, kaiinNo, oya, bu);
        rs.update();
    }
    void remove(int32_t code)
    {
        if (handledCodes.contains(code))
            return;
        handledCodes.insert(code);
        db.exec(QStringLiteral("DELETE FROM YakuinKaiin WHERE Code = ?"), {Value::lng(code)});
    }
    void write(int32_t code, int kubun, int32_t kaiinNo, int32_t oya, int32_t bu)
    {
        if (code != 0)
            writeStored(code, kubun, kaiinNo, oya, bu);
        else
            addNew(kubun, kaiinNo, oya, bu);
    }
    static void fill(Recordset &rs, int kubun, int32_t kaiinNo, int32_t oya, int32_t bu)
    {
        rs.setField(QStringLiteral("KaiinNo"), Value::lng(kaiinNo));
        rs.setField(QStringLiteral("OyaKaiinNo"), Value::lng(oya));
        rs.setField(QStringLiteral("Kubun"), Value::integer(int16_t(kubun)));
        rs.setField(QStringLiteral("BuCode"), Value::integer(int16_t(bu)));
        rs.setField(QStringLiteral("Yakusyoku"), Value::text(OfficerTitle(kubun)));
    }
};

} // namespace

RosterSaveResult SaveOfficerRoster(Database &db, int32_t presidentNo, const GridLike &grid)
{
    RosterSaveResult result;
    InTransaction(db, [&] {
        PostWriter w{db, result, {}, {}, {}};
        {
            Recordset rs(db, QStringLiteral("SELECT * FROM YakuinKaiin WHERE Kubun = 0 ORDER BY Code"));
            if (rs.eof()) {
                rs.addNew();
                rs.setField(QStringLiteral("Code"), Value::lng(NextCode(QStringLiteral("YakuinKaiin"))));
            } else {
                rs.edit();
            }
            PostWriter::fill(rs, 0, presidentNo, 0, 0);
            rs.update();
        }
        const QString x = RemoveMark();
        auto dept = [&](int r) {
            return int32_t(GetCodeByName(QStringLiteral("Bu"), grid.textMatrix(r, Dept)).toInt64());
        };
        // Vice presidents
        for (int r = 1; r < grid.rows(); ++r) {
            const int32_t code = DigitsAsLong(grid.textMatrix(r, VpCode));
            if (grid.textMatrix(r, VpMark) == x) {
                if (code != 0)
                    w.remove(code);
                continue;
            }
            const int32_t vp = DigitsAsLong(grid.textMatrix(r, VpNo));
            if (code != 0)
                w.writeStored(code, 1, vp, 0, dept(r));
            else if (DigitsAsLong(grid.textMatrix(r, HeadNo)) != 0)
                w.addNew(1, vp, 0, dept(r));
        }
        // Heads, then deputies
        for (int level = 2; level <= 3; ++level) {
            const int markCol = level == 2 ? HeadMark : DeputyMark;
            const int noCol = level == 2 ? HeadNo : DeputyNo;
            const int codeCol = level == 2 ? HeadCode : DeputyCode;
            const int oyaCol = level == 2 ? VpNo : HeadNo;
            for (int r = 1; r < grid.rows(); ++r) {
                const int32_t code = DigitsAsLong(grid.textMatrix(r, codeCol));
                if (grid.textMatrix(r, markCol) == x) {
                    if (code != 0)
                        w.remove(code);
                    continue;
                }
                if (grid.textMatrix(r, Dept).isEmpty() || DigitsAsLong(grid.textMatrix(r, VpNo)) == 0
                    || DigitsAsLong(grid.textMatrix(r, HeadNo)) == 0 || DigitsAsLong(grid.textMatrix(r, noCol)) == 0)
                    continue;
                w.write(code, level, DigitsAsLong(grid.textMatrix(r, noCol)), DigitsAsLong(grid.textMatrix(r, oyaCol)), dept(r));
            }
        }
    });
    return result;
}

} // namespace kr::minutes
