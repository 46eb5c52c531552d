#include "member_queries.h"

#include "members/rules/member_rules.h"

#include "shared/db/database.h"
#include "shared/text/convert.h"

namespace kr::members {

Value MemberKanriNo(Database &db, int32_t kaiinNo)
{
    return db.scalar(QStringLiteral("SELECT KanriNo FROM Kaiin WHERE KaiinNo=?"), {Value(kaiinNo)});
}

QString KanriNoMatches()
{
    // Trimmed of the blanks TrimBlanks trims (the half- and the full-width
    // one), compared without regard to case as the column is.
    return QStringLiteral("trim(Kaiin.KanriNo, ' \u3000') = ? COLLATE NOCASE");
}

int32_t NextKaiinNo(Database &db)
{
    const Value top = db.scalar(QStringLiteral("SELECT KaiinNo FROM Kaiin ORDER BY KaiinNo DESC LIMIT 1"));
    if (top.isNull() && db.scalar(QStringLiteral("SELECT COUNT(*) FROM Kaiin")).toInt64() == 0)
        return 1;
    return int32_t(NullToZero(top).toInt64() + 1);
}

std::optional<int32_t> NextHojoCode(Database &db, int fiscalYear)
{
    const int32_t base = AssistantYearPrefix(fiscalYear) * 100;
    const Value top = db.scalar(QStringLiteral("SELECT MAX(Code) FROM Hojo WHERE Code >= ? AND Code <= ?"),
                                {Value(base), Value(base + 99)});
    return AssistantCodeAfter(fiscalYear, int32_t(NullToZero(top).toInt64()));
}

QString LoadCondition(MemberView view)
{
    return view == MemberView::Deleted ? QStringLiteral("DelFlag=1")
                                       : QStringLiteral("(DelFlag=0 OR DelFlag IS NULL OR DelFlag=2)");
}

std::optional<MemberKey> NeighbourMember(Database &db, int32_t from, bool next, MemberView view)
{
    const QString filter = view == MemberView::Deleted ? QStringLiteral("DelFlag=1")
                                                       : QStringLiteral("(DelFlag=0 OR DelFlag IS NULL)");
    const QString sql = next ? QStringLiteral("SELECT KaiinNo, KanriNo FROM Kaiin WHERE KaiinNo > ? AND %1 "
                                              "ORDER BY KaiinNo LIMIT 1")
                             : QStringLiteral("SELECT KaiinNo, KanriNo FROM Kaiin WHERE KaiinNo < ? AND %1 "
                                              "ORDER BY KaiinNo DESC LIMIT 1");
    Statement st(db, sql.arg(filter), {Value(from)});
    if (!st.next())
        return std::nullopt;
    return MemberKey{int32_t(NullToZero(st.value(0)).toInt64()), NullToStr(st.value(1))};
}

} // namespace kr::members
