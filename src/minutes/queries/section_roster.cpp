#include "section_roster.h"

#include "shared/lookups/codes.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/ui/grid_interface.h"
#include "minutes/rules/minutes_rules.h"

#include <QSet>

namespace kr::minutes {

QList<QStringList> SectionMembers(int16_t bukaiCode, int32_t kaiinNo)
{
    QString sql = QStringLiteral(
        "SELECT BukaiKaiin.Code, BukaiKaiin.BukaiCode, BukaiKaiin.KaiinNo, Kaiin.Namae,"
        " EXISTS (SELECT 1 FROM Bukai WHERE Bukai.Code = BukaiKaiin.BukaiCode),"
        " (SELECT Bukai.Namae FROM Bukai WHERE Bukai.Code = BukaiKaiin.BukaiCode LIMIT 1)"
        " FROM BukaiKaiin INNER JOIN Kaiin ON BukaiKaiin.KaiinNo = Kaiin.KaiinNo"
        " WHERE BukaiKaiin.KaiinNo > 0");
    Params params;
    if (kaiinNo != 0) {
        sql += QStringLiteral(" AND BukaiKaiin.KaiinNo = ?");
        params.append(Value::lng(kaiinNo));
    }
    if (bukaiCode != 0) {
        sql += QStringLiteral(" AND BukaiKaiin.BukaiCode = ?");
        params.append(Value::integer(bukaiCode));
    }
    sql += QStringLiteral(" ORDER BY BukaiKaiin.BukaiCode, BukaiKaiin.KaiinNo, BukaiKaiin.Code");
    Statement st(db(), sql, params);
    QList<QStringList> rows;
    while (st.next()) {
        QStringList r(section::Count);
        r[section::Code] = QString::number(NullToZero(st.value(0)).toInt64());
        r[section::SectionCode] = QString::number(NullToZero(st.value(1)).toInt64());
        r[section::KaiinNo] = QString::number(NullToZero(st.value(2)).toInt64());
        r[section::Name] = NullToStr(st.value(3));
        r[section::SectionName] = st.value(4).toInt64() ? NullToStr(st.value(5)) : QStringLiteral(" ");
        rows.append(r);
    }
    return rows;
}

bool InAnySection(int32_t kaiinNo)
{
    return db().scalar(QStringLiteral("SELECT COUNT(*) FROM BukaiKaiin WHERE KaiinNo = ?"), {Value::lng(kaiinNo)})
               .toInt64() > 0;
}

RosterSaveResult SaveSectionRoster(Database &db, const GridLike &grid)
{
    using namespace section;
    RosterSaveResult result;
    const QString x = RemoveMark();
    for (int r = 1; r < grid.rows(); ++r) {
        if (grid.textMatrix(r, section::Mark) == x)
            continue;
        if (grid.textMatrix(r, SectionName).isEmpty()) {
            result.refusal = QStringLiteral("会員番号 %1 の専門部会が入っていません。")
                                 .arg(TrimBlanks(grid.textMatrix(r, KaiinNo)));
            return result;
        }
    }
    InTransaction(db, [&] {
        QSet<int32_t> handled;
        for (int r = 1; r < grid.rows(); ++r) {
            const int32_t code = DigitsAsLong(grid.textMatrix(r, Code));
            if (grid.textMatrix(r, section::Mark) == x) {
                if (code != 0 && !handled.contains(code)) {
                    handled.insert(code);
                    db.exec(QStringLiteral("DELETE FROM BukaiKaiin WHERE Code = ?"), {Value::lng(code)});
                }
                continue;
            }
            if (grid.textMatrix(r, Name).isEmpty())
                continue;
            Recordset rs(db, QStringLiteral("SELECT * FROM BukaiKaiin WHERE Code = ?"), {Value::lng(code)});
            if (code != 0) {
                if (handled.contains(code))
                    continue;
                handled.insert(code);
                if (rs.eof()) {
                    ++result.vanished;
                    continue;
                }
                rs.edit();
            } else {
                rs.addNew();
                rs.setField(QStringLiteral("Code"), Value::lng(NextCode(QStringLiteral("BukaiKaiin"))));
            }
            rs.setField(QStringLiteral("KaiinNo"), Value::lng(DigitsAsLong(grid.textMatrix(r, KaiinNo))));
            rs.setField(QStringLiteral("BukaiCode"), Value::integer(int16_t(DigitsAsLong(grid.textMatrix(r, SectionCode)))));
            rs.update();
        }
    });
    return result;
}

} // namespace kr::minutes
