/*
 * Answers the member card's questions about the Kaiin register besides its one row, each with a
 * single SQL statement: the stored management number and name, the next member and assistant
 * numbers, the neighbouring member in number order and the members a typed management number
 * finds. It also keeps two process-wide hooks, one for what a deletion does and one for the
 * question asked before it. Each is an empty std::function until set, and running an empty one
 * does nothing or gives an empty string.
 */
#include "member_queries.h"

#include "members/rules/member_rules.h"

#include "shared/db/database.h"
#include "shared/db/sql_functions.h"
#include "shared/text/convert.h"

namespace kr::members {

Value MemberKanriNo(Database &db, int32_t kaiinNo)
{
    return db.scalar(QStringLiteral("SELECT KanriNo FROM Kaiin WHERE KaiinNo=?"), {Value(kaiinNo)});
}

Value MemberStoredName(Database &db, int32_t kaiinNo)
{
    return db.scalar(QStringLiteral("SELECT Namae FROM Kaiin WHERE KaiinNo=?"), {Value(kaiinNo)});
}

int32_t NextKaiinNo(Database &db)
{
    const Value top = db.scalar(QStringLiteral("SELECT KaiinNo FROM Kaiin ORDER BY KaiinNo DESC LIMIT 1"));
    // An empty register gives 1. With rows present, a Null top counts as 0 through NullToZero, so
    // it also gives 1. A top of 41 gives 42.
    if (top.isNull() && db.scalar(QStringLiteral("SELECT COUNT(*) FROM Kaiin")).toInt64() == 0)
        return 1;
    return int32_t(NullToZero(top).toInt64() + 1);
}

std::optional<int32_t> NextHojoCode(Database &db, int fiscalYear)
{
    // The year's codes are the hundred from base to base + 99, e.g. 700 to 799 for a prefix of 7.
    // MAX over none of them is Null and reaches AssistantCodeAfter as 0.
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
    // Only `from` is bound; the view filter is a fixed string put into the text with arg.
    Statement st(db, sql.arg(filter), {Value(from)});
    if (!st.next())
        return std::nullopt;
    return MemberKey{int32_t(NullToZero(st.value(0)).toInt64()), NullToStr(st.value(1))};
}

namespace {

Value kanriNoKeyInSql(const QList<Value> &arguments)
{
    // A Null stored number stays Null, and since Null equals nothing in SQL, such rows never match
    // by key.
    const Value &text = arguments.at(0);
    return text.isNull() ? Value() : Value(KanriNoKey(text.toString()));
}

QList<int32_t> memberNumbers(Database &db, const QString &sql, const Params &params)
{
    QList<int32_t> found;
    Statement st(db, sql, params);
    while (st.next())
        found.append(int32_t(NullToZero(st.value(0)).toInt64()));
    return found;
}

} // namespace

QList<int32_t> MembersByKanriNo(Database &db, const QString &typed, MemberView view)
{
    // The same rule as the card's box, in SQL: the stored numbers of older
    // files are compared as the office types them now.
    EnsureSqlFunction(db, "KanriNoKey", {db.columnType(QStringLiteral("Kaiin"), QStringLiteral("KanriNo"))}, kanriNoKeyInSql);
    const QString inView = QStringLiteral(" AND ") + LoadCondition(view) + QStringLiteral(" ORDER BY KaiinNo");
    // The bytewise match runs first and the key match only when it finds no one, so a member
    // storing 12 exactly hides another storing １２ from the search.
    const QList<int32_t> exact = memberNumbers(
        db, QStringLiteral("SELECT KaiinNo FROM Kaiin WHERE KanriNo = ? COLLATE BINARY") + inView, {Value(typed)});
    if (!exact.isEmpty())
        return exact;
    return memberNumbers(db, QStringLiteral("SELECT KaiinNo FROM Kaiin WHERE KanriNoKey(KanriNo) = KanriNoKey(?)") + inView,
                         {Value(typed)});
}

namespace {

// The one hook of each kind the dues code installs at start-up.
template <class Hook>
Hook &installedHook()
{
    // A function-local static per hook type, so there is one DeletedHook and one QuestionHook per
    // process, default-constructed empty on first use; setting again replaces the earlier one.
    static Hook hook;
    return hook;
}
using DeletedHook = std::function<void(Database &, int32_t)>;
using QuestionHook = std::function<QString(Database &, int32_t)>;

} // namespace

void SetMemberDeletedHook(DeletedHook hook)
{
    installedHook<DeletedHook>() = std::move(hook);
}

void RunMemberDeletedHook(Database &db, int32_t kaiinNo)
{
    if (const DeletedHook &hook = installedHook<DeletedHook>())
        hook(db, kaiinNo);
}

void SetMemberDeletionQuestionHook(QuestionHook hook)
{
    installedHook<QuestionHook>() = std::move(hook);
}

QString RunMemberDeletionQuestionHook(Database &db, int32_t kaiinNo)
{
    const QuestionHook &hook = installedHook<QuestionHook>();
    return hook ? hook(db, kaiinNo) : QString();
}

} // namespace kr::members
