/*
 * Lists, snapshots and saves the BukaiKaiin roster. SectionMembers selects stored rows, optionally
 * narrowed by member and section, into grid texts. TakeShownSectionRoster records Code, KaiinNo
 * and BukaiCode of all rows before the screen lists them. SaveSectionRoster sorts the grid's lines
 * into changes to shown rows and new rows. Then, in one transaction, it checks membership and that
 * each changed row still matches the snapshot before deleting, editing or adding.
 */
#include "section_roster.h"

#include "shared/lookups/codes.h"
#include "shared/lookups/members.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/ui/grid_interface.h"
#include "minutes/rules/minutes_rules.h"

#include <QSet>

namespace kr::minutes {

QList<QStringList> SectionMembers(int16_t bukaiCode, int32_t kaiinNo)
{
    // Every stored row, a member number no member has included: hidden, it
    // would leave its member's place in the section without a word and
    // could be neither mended nor deleted.
    QString sql = QStringLiteral(
        "SELECT BukaiKaiin.Code, BukaiKaiin.BukaiCode, BukaiKaiin.KaiinNo, %1,"
        " EXISTS (SELECT 1 FROM Bukai WHERE Bukai.Code = BukaiKaiin.BukaiCode),"
        " (SELECT Bukai.Namae FROM Bukai WHERE Bukai.Code = BukaiKaiin.BukaiCode LIMIT 1)"
        " FROM BukaiKaiin")
                      .arg(RosterMemberNameSql("BukaiKaiin"));
    // Clauses and parameters are appended in the same order, member first and section second, so
    // each "?" binds to its own value. With both at 0 the query has no WHERE at all.
    QStringList where;
    Params params;
    if (kaiinNo != 0) {
        where << QStringLiteral("BukaiKaiin.KaiinNo = ?");
        params.append(Value::lng(kaiinNo));
    }
    if (bukaiCode != 0) {
        where << QStringLiteral("BukaiKaiin.BukaiCode = ?");
        params.append(Value::integer(bukaiCode));
    }
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY BukaiKaiin.BukaiCode, BukaiKaiin.KaiinNo, BukaiKaiin.Code");
    Statement st(db(), sql, params);
    QList<QStringList> rows;
    while (st.next()) {
        QStringList r(section::Count);
        r[section::Code] = QString::number(NullToZero(st.value(0)).toInt64());
        r[section::SectionCode] = QString::number(NullToZero(st.value(1)).toInt64());
        r[section::KaiinNo] = QString::number(NullToZero(st.value(2)).toInt64());
        r[section::Name] = ShownRosterName(st.value(3));
        // A missing Bukai row shows one blank, while an existing row with a NULL Namae goes
        // through NullToStr. This mirrors codeNameSql in the picker.
        r[section::SectionName] = st.value(4).toInt64() ? NullToStr(st.value(5)) : QStringLiteral(" ");
        rows.append(r);
    }
    return rows;
}

bool InAnySection(int32_t kaiinNo)
{
    // True for one or more rows; a member number with no rows, 0 included, gives false.
    return db().scalar(QStringLiteral("SELECT COUNT(*) FROM BukaiKaiin WHERE KaiinNo = ?"), {Value::lng(kaiinNo)})
               .toInt64() > 0;
}

QString SectionRosterCaption()
{
    return QStringLiteral("専門部会会員設定");
}

QString SectionMemberCaption()
{
    return QStringLiteral("会員番号");
}

void TakeShownSectionRoster(ShownRows &shown, Database &db)
{
    // The columns after Code, KaiinNo then BukaiCode, are the order unchangedFrom compares
    // against. SaveSectionRoster builds each change's values in that same order.
    shown.take(db, QStringLiteral("SELECT Code, KaiinNo, BukaiCode FROM BukaiKaiin ORDER BY Code"));
}

RosterSaveResult SaveSectionRoster(Database &db, const GridLike &grid, const ShownRows &shown)
{
    using namespace section;
    RosterSaveResult result;
    const QString x = RemoveMark();
    // This check runs before any transaction. Lines marked "×" are skipped, so a line being
    // removed may lack a section. The refusal names the line by its trimmed member number, not its
    // row.
    for (int r = 1; r < grid.rows(); ++r) {
        if (grid.textMatrix(r, section::Mark) == x)
            continue;
        if (grid.textMatrix(r, SectionName).isEmpty()) {
            result.refusal = QStringLiteral("会員番号 %1 の専門部会が入っていません。")
                                 .arg(TrimBlanks(grid.textMatrix(r, KaiinNo)));
            return result;
        }
    }
    // What the grid does to each stored row it shows (its first grid row
    // decides), and the rows it adds.
    const QHash<int32_t, ShownRows::Row> byCode = ShownByCode(shown);
    QList<RosterRowChange> changes;
    QList<int> added;
    QSet<int32_t> seen;
    for (int r = 1; r < grid.rows(); ++r) {
        // A Code that reads 0 means the line shows no stored row, so it is a new line to add. A
        // new line marked "×" is simply dropped.
        const int32_t code = DigitsAsLong(grid.textMatrix(r, Code));
        const bool marked = grid.textMatrix(r, section::Mark) == x;
        if (code == 0) {
            if (!marked)
                added.append(r);
            continue;
        }
        // When several lines show the same stored Code, only the first decides its fate; the later
        // ones are ignored entirely.
        if (seen.contains(code))
            continue;
        seen.insert(code);
        // The section code is narrowed to int16_t as the column stores it. The values go in the
        // snapshot's column order so unchangedFrom can compare them one by one.
        RosterRowChange c{r, code, marked, {Value::lng(DigitsAsLong(grid.textMatrix(r, KaiinNo))),
                                            Value::integer(int16_t(DigitsAsLong(grid.textMatrix(r, SectionCode))))}};
        // Rows left as shown are neither checked for membership nor written, which lets an old row
        // with a bad member number stay for mending.
        if (c.unchangedFrom(byCode))
            continue;
        changes.append(c);
    }
    return InTransaction(db, [&] {
        // A row written names a member; one stored earlier without and left
        // as it was is not looked at, so that it can be mended or deleted.
        auto noMember = [&](int r) { return !IsRegisteredMember(db, DigitsAsLong(grid.textMatrix(r, KaiinNo))); };
        // Changed rows are checked before new ones, and the first failure returns with nothing
        // written. Removals are never membership-checked.
        for (const RosterRowChange &c : std::as_const(changes))
            if (!c.remove && noMember(c.gridRow)) {
                result.refusal = NotMemberOnLineNotice(c.gridRow, SectionMemberCaption());
                return result;
            }
        for (int r : std::as_const(added))
            if (noMember(r)) {
                result.refusal = NotMemberOnLineNotice(r, SectionMemberCaption());
                return result;
            }
        // The stale-row check runs only after every membership check has passed, and before the
        // first write.
        result.refusal = RosterChangesRefusal(db, shown, byCode, changes, SectionRosterCaption());
        if (!result.refusal.isEmpty())
            return result;
        // Removals delete by Code; edits open the single row by Code and overwrite KaiinNo and
        // BukaiCode with values.at(0) and values.at(1).
        for (const RosterRowChange &c : changes) {
            if (c.remove) {
                db.exec(QStringLiteral("DELETE FROM BukaiKaiin WHERE Code = ?"), {Value::lng(c.code)});
                continue;
            }
            Recordset rs(db, QStringLiteral("SELECT * FROM BukaiKaiin WHERE Code = ?"), {Value::lng(c.code)});
            rs.edit();
            rs.setField(QStringLiteral("KaiinNo"), c.values.at(0));
            rs.setField(QStringLiteral("BukaiCode"), c.values.at(1));
            rs.update();
        }
        for (int r : added) {
            // The Code = 0 selection only opens a recordset to add to. Each new line draws its own
            // NextCode.
            Recordset rs(db, QStringLiteral("SELECT * FROM BukaiKaiin WHERE Code = 0"));
            rs.addNew();
            rs.setField(QStringLiteral("Code"), Value::lng(NextCode(QStringLiteral("BukaiKaiin"))));
            rs.setField(QStringLiteral("KaiinNo"), Value::lng(DigitsAsLong(grid.textMatrix(r, KaiinNo))));
            rs.setField(QStringLiteral("BukaiCode"), Value::integer(int16_t(DigitsAsLong(grid.textMatrix(r, SectionCode)))));
            rs.update();
        }
        return result;
    });
}

} // namespace kr::minutes
