/*
 * Builds the picker's rows with up to two queries: officers of the chosen level joined to their
 * Kaiin rows, then the members of one section. Both queries skip members whose DelFlag is set to
 * anything but 0 or NULL. levelCondition supplies the Kubun filter appended to the officer query,
 * and codeNameSql supplies the branch and section name expressions. Each result row becomes seven
 * texts in the picker's column order, with the check mark first.
 */
#include "roster_picker.h"

#include "officer_roster.h"

#include "shared/lookups/codes.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "minutes/rules/minutes_rules.h"

namespace kr::minutes {

namespace {

// Returns a fragment beginning with " AND" that narrows YakuinKaiin by Kubun. The "UpTo" levels
// include every lower Kubun, so UpToHead takes 0, 1 and 2, while the "Only" levels take exactly
// one. None yields an empty string.
QString levelCondition(OfficerLevel level)
{
    switch (level) {
    case OfficerLevel::UpToVicePresident: return QStringLiteral(" AND YakuinKaiin.Kubun <= 1");
    case OfficerLevel::UpToHead: return QStringLiteral(" AND YakuinKaiin.Kubun <= 2");
    case OfficerLevel::UpToDeputy: return QStringLiteral(" AND YakuinKaiin.Kubun <= 3");
    case OfficerLevel::HeadsOnly: return QStringLiteral(" AND YakuinKaiin.Kubun = 2");
    case OfficerLevel::DeputiesOnly: return QStringLiteral(" AND YakuinKaiin.Kubun = 3");
    case OfficerLevel::None: break;
    }
    return QString();
}

// Name of a code as the lists show it: one blank when the code has no row.
QString codeNameSql(const char *table, const char *column)
{
    // The EXISTS test tells a code with no row (one blank) from a row whose Namae is NULL
    // (COALESCE gives ''), so ShownRosterName can keep the blank that marks a missing row. table
    // and column are spliced into the SQL text, not bound.
    return QStringLiteral("CASE WHEN EXISTS (SELECT 1 FROM %1 WHERE %1.Code = %2)"
                          " THEN COALESCE((SELECT %1.Namae FROM %1 WHERE %1.Code = %2 LIMIT 1), '') ELSE ' ' END")
        .arg(QLatin1String(table), QLatin1String(column));
}

} // namespace

QList<QStringList> PickerRows(OfficerLevel level, int16_t bukaiCode)
{
    QList<QStringList> rows;
    // For None the officer query is not run at all, so only section rows can be returned.
    if (level != OfficerLevel::None) {
        Statement st(db(),
                     QStringLiteral("SELECT YakuinKaiin.Kubun, Kaiin.SibuCode, YakuinKaiin.KaiinNo, Kaiin.Namae, %1"
                                    " FROM YakuinKaiin INNER JOIN Kaiin ON YakuinKaiin.KaiinNo = Kaiin.KaiinNo"
                                    " WHERE (Kaiin.DelFlag = 0 OR Kaiin.DelFlag IS NULL)%2"
                                    " ORDER BY YakuinKaiin.Kubun, Kaiin.SibuCode, YakuinKaiin.KaiinNo")
                         .arg(codeNameSql("Sibu", "Kaiin.SibuCode"), levelCondition(level)));
        while (st.next()) {
            QStringList r(picker::Count);
            r[picker::Mark] = minutes::CheckMark();
            // Rank and Title both come from the same Kubun value read through NullToZero, so a
            // row's rank and its post title always agree.
            r[picker::Rank] = QString::number(NullToZero(st.value(0)).toInt64());
            r[picker::BranchCode] = QString::number(NullToZero(st.value(1)).toInt64());
            r[picker::KaiinNo] = QString::number(NullToZero(st.value(2)).toInt64());
            r[picker::Name] = NullToStr(st.value(3));
            r[picker::Title] = OfficerTitle(int(NullToZero(st.value(0)).toInt64()));
            r[picker::Branch] = ShownRosterName(st.value(4));
            rows.append(r);
        }
    }
    // A bukaiCode of 0 skips the section query. Section rows leave Rank empty, and their Title
    // column holds the section name rather than a post title.
    if (bukaiCode != 0) {
        Statement st(db(),
                     QStringLiteral("SELECT Kaiin.SibuCode, BukaiKaiin.BukaiCode, BukaiKaiin.KaiinNo, Kaiin.Namae, %1, %2"
                                    " FROM BukaiKaiin INNER JOIN Kaiin ON BukaiKaiin.KaiinNo = Kaiin.KaiinNo"
                                    " WHERE (Kaiin.DelFlag = 0 OR Kaiin.DelFlag IS NULL) AND BukaiKaiin.BukaiCode = ?"
                                    " ORDER BY Kaiin.SibuCode, BukaiKaiin.KaiinNo")
                         .arg(codeNameSql("Sibu", "Kaiin.SibuCode"), codeNameSql("Bukai", "BukaiKaiin.BukaiCode")),
                     {Value::integer(bukaiCode)});
        while (st.next()) {
            QStringList r(picker::Count);
            r[picker::Mark] = minutes::CheckMark();
            r[picker::BranchCode] = QString::number(NullToZero(st.value(0)).toInt64());
            r[picker::KaiinNo] = QString::number(NullToZero(st.value(2)).toInt64());
            r[picker::Name] = NullToStr(st.value(3));
            r[picker::Branch] = ShownRosterName(st.value(4));
            r[picker::Title] = ShownRosterName(st.value(5));
            rows.append(r);
        }
    }
    return rows;
}

} // namespace kr::minutes
