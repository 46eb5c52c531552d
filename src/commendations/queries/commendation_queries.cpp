/*
 * Reads and writes commendation data in HyosyouJoken (conditions), HyosyouYakuinData (a
 * condition's posts) and HyosyouData (awards made), and builds candidate member lists. Each
 * candidate list first registers QualifiesBy and OfficerYears as SQL functions, so its queries
 * apply the date rules in C++. The lists mark each row as chosen or already awarded. Writes of
 * posts and awards are checked against ShownRows snapshots taken when the data was shown. A save
 * thereby detects rows changed by another workstation in the meantime.
 */
#include "commendation_queries.h"

#include "shared/dates/dates.h"
#include "shared/db/database.h"
#include "shared/db/shown_rows.h"
#include "shared/db/sql_functions.h"
#include "shared/text/convert.h"

#include <algorithm>

namespace kr::commendations {

namespace {

// Filter for members not flagged as deleted, where a NULL flag also counts as live.
const QString kLive = QStringLiteral("(Kaiin.DelFlag=0 OR Kaiin.DelFlag IS NULL)");

// The member columns every member list reads, with the branch name.
const QString kMemberColumns = QStringLiteral(
    "Kaiin.KaiinNo, Kaiin.SibuCode, Sibu.Namae AS SibuNamae, Kaiin.Namae, Kaiin.NyukaiBi, Kaiin.BirthDay,"
    " Kaiin.Kojin, Kaiin.Hojin, Kaiin.oAddr1, Kaiin.oAddr2, Kaiin.oAddr3, Kaiin.oTel, Kaiin.oFax");
// A LEFT JOIN, so a member whose branch code matches no Sibu row is still listed, with a NULL
// branch name.
const QString kMemberFrom = QStringLiteral("Kaiin LEFT JOIN Sibu ON Sibu.Code = Kaiin.SibuCode");

// An award of the name held by the member of the row.
const QString kHoldsAward = QStringLiteral(
    "EXISTS (SELECT 1 FROM HyosyouData d WHERE d.KaiinNo = Kaiin.KaiinNo AND d.Namae = ?)");

// Dates passed to SQL are ISO "yyyy-mm-dd" text.
QString DayText(QDate d)
{
    return d.toString(Qt::ISODate);
}

// A stored date as the rules take it: invalid when the field holds no date.
QDate DayOf(const Value &v)
{
    return v.isDate() ? v.toDate() : QDate();
}

// Backs the SQL QualifiesBy(day, cutOff) call. Argument 0 is the day and argument 1 the cut-off,
// and a field without a date arrives as an invalid QDate.
Value QualifiesByInSql(const QList<Value> &arguments)
{
    return Value(QualifiesBy(DayOf(arguments.at(0)), DayOf(arguments.at(1))));
}

// The terms of one member, each row a start and an end date.
Value OfficerYearsInSql(const QList<QList<Value>> &terms)
{
    // Every term row is kept, including rows without dates, so OfficerYears decides what an
    // undated term counts for.
    QList<OfficerTerm> t;
    t.reserve(terms.size());
    for (const QList<Value> &row : terms)
        t.append({DayOf(row.at(0)), DayOf(row.at(1))});
    return Value(OfficerYears(t));
}

// The lists' SQL asks the rules themselves: QualifiesBy(day, cutOff) and the
// aggregate OfficerYears(stKikan, edKikan) over a member's terms.
void EnsureCommendationRules(Database &db)
{
    // Both functions take two date arguments of width 8.
    const QList<ColumnType> twoDates{{ftype::Date, 8}, {ftype::Date, 8}};
    EnsureSqlFunction(db, "QualifiesBy", twoDates, QualifiesByInSql);
    EnsureSqlAggregate(db, "OfficerYears", twoDates, OfficerYearsInSql);
}

// A date field as the grid shows it: the day, "yyyy/mm/dd".
QString DateCell(const Value &v)
{
    // A date field is formatted as a date. Any other value is shown as its text, and NULL as
    // empty.
    if (v.isDate())
        return FormatDateJp(v.toDate(), 0);
    return NullToStr(v);
}

QString JoinTrimmed(const Statement &q, const QStringList &fields)
{
    // Joins the fields' texts with no separator between them. NULL fields add nothing.
    QString s;
    for (const QString &f : fields)
        s += NullToStr(q.value(f));
    return s;
}

CandidateRow MemberRow(const Statement &q, const QString &mark)
{
    // Builds one grid row from a query that selects kMemberColumns. The order of the cells is the
    // column order of the member grid, and the branch code comes last.
    CandidateRow r;
    r.mark = mark;
    r.kaiinNo = int32_t(NullToZero(q.value(QStringLiteral("KaiinNo"))).toInt64());
    // Unlike the other cells, the branch code goes through NullToZero.
    const QString sibu = NullToStr(NullToZero(q.value(QStringLiteral("SibuCode"))));
    QString kind;
    // When both flags are set, the individual label wins. With neither flag set, the kind cell is
    // empty.
    if (NullToZero(q.value(QStringLiteral("Kojin"))).toInt() == 1)
        kind = QStringLiteral("個人");
    else if (NullToZero(q.value(QStringLiteral("Hojin"))).toInt() == 1)
        kind = QStringLiteral("法人");
    r.cells = {NullToStr(q.value(QStringLiteral("SibuNamae"))),
               NullToStr(q.value(QStringLiteral("KaiinNo"))),
               NullToStr(q.value(QStringLiteral("Namae"))),
               DateCell(q.value(QStringLiteral("NyukaiBi"))),
               DateCell(q.value(QStringLiteral("BirthDay"))),
               kind,
               JoinTrimmed(q, {QStringLiteral("oAddr1"), QStringLiteral("oAddr2"), QStringLiteral("oAddr3")}),
               NullToStr(q.value(QStringLiteral("oTel"))),
               NullToStr(q.value(QStringLiteral("oFax"))),
               sibu};
    return r;
}

// The mark of a business or assistant row: "済" when an earlier award's day was found.
QString MarkByEarlierAward(const Value &earlier)
{
    // A row is marked awarded when its earlier-award day is a usable date, and chosen otherwise.
    return IsUsableDate(earlier) ? kMarkAwarded : kMarkChosen;
}

void AppendMembers(Database &db, QList<CandidateRow> &rows, const QString &sql, const Params &params,
                   const QString &mark)
{
    // Rows are appended in query order, after any rows already in the list.
    Statement q(db, sql, params);
    while (q.next())
        rows.append(MemberRow(q, mark));
}

Condition ConditionFrom(const Statement &q)
{
    // Every numeric column is read with NULL taken as 0 and narrowed to 16 bits.
    Condition c;
    c.code = int16_t(NullToZero(q.value(QStringLiteral("Code"))).toInt());
    c.name = NullToStr(q.value(QStringLiteral("Namae")));
    c.nenSuu = int16_t(NullToZero(q.value(QStringLiteral("NenSuu"))).toInt());
    c.kaisuu = int16_t(NullToZero(q.value(QStringLiteral("Kaisuu"))).toInt());
    c.kubun = int16_t(NullToZero(q.value(QStringLiteral("Kubun"))).toInt());
    return c;
}

} // namespace

// ---------------------------------------------------------------- conditions

std::optional<Condition> ReadCondition(Database &db, int code)
{
    // Empty when no condition has this code.
    Statement q(db, QStringLiteral("SELECT Code, Namae, NenSuu, Kaisuu, Kubun FROM HyosyouJoken WHERE Code=?"),
                {Value(code)});
    if (!q.next())
        return std::nullopt;
    return ConditionFrom(q);
}

std::optional<Condition> NeighbourCondition(Database &db, int code, bool next)
{
    // The nearest stored code strictly above or below code, depending on next.
    const QString sql = next
        ? QStringLiteral("SELECT Code, Namae, NenSuu, Kaisuu, Kubun FROM HyosyouJoken WHERE Code>=? ORDER BY Code LIMIT 1")
        : QStringLiteral("SELECT Code, Namae, NenSuu, Kaisuu, Kubun FROM HyosyouJoken WHERE Code<=? ORDER BY Code DESC LIMIT 1");
    // For example, next from 5 searches Code>=6 in ascending order, and previous from 5 searches
    // Code<=4 in descending order, which returns the highest code below 5.
    Statement q(db, sql, {Value(next ? code + 1 : code - 1)});
    if (!q.next())
        return std::nullopt;
    return ConditionFrom(q);
}

QList<Post> AllPosts(Database &db)
{
    QList<Post> posts;
    // Every post in code order. ListMoto shows them in this order.
    Statement q(db, QStringLiteral("SELECT Code, Namae FROM Yakuin ORDER BY Code"));
    while (q.next())
        posts.append({int16_t(NullToZero(q.value(0)).toInt()), NullToStr(q.value(1))});
    return posts;
}

QList<Post> ConditionPosts(Database &db, int code)
{
    QList<Post> posts;
    // A LEFT JOIN keeps posts stored for the condition but gone from Yakuin. They are listed with
    // the name " ", and Yakuin.Code, selected as column 2, reveals whether the post still exists.
    Statement q(db, QStringLiteral("SELECT h.YakuinCode, Yakuin.Namae, Yakuin.Code FROM HyosyouYakuinData h"
                                   " LEFT JOIN Yakuin ON Yakuin.Code = h.YakuinCode"
                                   " WHERE h.Code=? ORDER BY h.YakuinCode"),
                {Value(code)});
    while (q.next()) {
        // Column 2 is NULL only when no Yakuin row matched.
        const bool exists = !q.value(2).isNull();
        posts.append({int16_t(NullToZero(q.value(0)).toInt()), exists ? NullToStr(q.value(1)) : QStringLiteral(" ")});
    }
    return posts;
}

void TakeShownPosts(Database &db, ShownRows &shown, int code)
{
    // Ordered by post code, so that ReplaceConditionPosts can compare the snapshot with a sorted
    // list.
    shown.take(db, QStringLiteral("SELECT YakuinCode FROM HyosyouYakuinData WHERE Code=? ORDER BY YakuinCode"),
               {Value(code)});
}

PostsWrite ReplaceConditionPosts(Database &db, int code, const QList<int> &postCodes, const ShownRows *shown)
{
    // Without a snapshot, or with one never taken, the stored posts are replaced unconditionally.
    if (shown && shown->taken()) {
        // The posts are a set: the order they were taken in is no change.
        QList<int> wanted = postCodes, before;
        for (const ShownRows::Row &r : shown->rows())
            before.append(int(NullToZero(r.value(0)).toInt64()));
        // For example, wanted [5, 3, 3] becomes [3, 5]. If the snapshot read [3, 5], nothing is
        // written and Unchanged is returned.
        std::sort(wanted.begin(), wanted.end());
        wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
        if (wanted == before)
            return PostsWrite::Unchanged;
        // Posts that differ from the snapshot are written only if the stored rows still match it.
        // If they do not, nothing is deleted or inserted.
        if (!shown->stillStored(db))
            return PostsWrite::ChangedElsewhere;
    }
    // Replaces the post set: all rows for the code are deleted, and then each given code is
    // inserted in the order given.
    db.exec(QStringLiteral("DELETE FROM HyosyouYakuinData WHERE Code=?"), {Value(code)});
    for (int post : postCodes)
        db.exec(QStringLiteral("INSERT INTO HyosyouYakuinData (Code, YakuinCode) VALUES (?, ?)"),
                {Value(code), Value(post)});
    return PostsWrite::Written;
}

void DeleteCondition(Database &db, int code)
{
    // The condition and its posts are deleted together or not at all.
    InTransaction(db, [&] {
        db.exec(QStringLiteral("DELETE FROM HyosyouJoken WHERE Code=?"), {Value(code)});
        db.exec(QStringLiteral("DELETE FROM HyosyouYakuinData WHERE Code=?"), {Value(code)});
    });
}

// ---------------------------------------------------------------- candidates

QList<CandidateRow> SelectOfficers(Database &db, const Condition &condition)
{
    // Rows are listed in up to three groups: qualified members who may still receive the award,
    // marked chosen; then holders of the award, marked awarded.
    EnsureCommendationRules(db);
    // Members with at least N officer years in their terms in the condition's
    // posts; members closed and posts gone from the post table do not count.
    // A member whose terms have no dates counts 0 years.
    const QString inQualified = QStringLiteral(
        "Kaiin.KaiinNo IN (SELECT YakuinData.KaiinNo"
        " FROM (Yakuin INNER JOIN YakuinData ON Yakuin.Code = YakuinData.YakuinCode)"
        " INNER JOIN HyosyouYakuinData ON YakuinData.YakuinCode = HyosyouYakuinData.YakuinCode"
        " WHERE HyosyouYakuinData.Code=? AND YakuinData.KaiinNo IS NOT NULL"
        " AND NOT EXISTS (SELECT 1 FROM KaiinHaigyouData h WHERE h.KaiinNo = YakuinData.KaiinNo)"
        " GROUP BY YakuinData.KaiinNo HAVING OfficerYears(YakuinData.stKikan, YakuinData.edKikan) >= ?)");
    // Binds inQualified's two placeholders: the condition's code, then its required years.
    const Params qualified{Value(int(condition.code)), Value(int(condition.nenSuu))};
    // A Kaisuu of 0 means the award can be given again.
    const bool repeatable = condition.kaisuu == 0;

    QList<CandidateRow> rows;
    // When the award is once-only, qualified members who already hold an award of this name are
    // left out here, and the award name is bound after the qualified parameters. Holders are
    // listed by the next query instead. In that query, the name and Kaisuu come first, then the
    // qualified parameters, matching the placeholder order in the SQL.
    if (repeatable)
        AppendMembers(db, rows,
                      QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %4 ORDER BY Kaiin.SibuCode, Kaiin.KaiinNo")
                          .arg(kMemberColumns, kMemberFrom, kLive, inQualified),
                      qualified, kMarkChosen);
    else
        AppendMembers(db, rows,
                      QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %4 AND NOT %5"
                                     " ORDER BY Kaiin.SibuCode, Kaiin.KaiinNo")
                          .arg(kMemberColumns, kMemberFrom, kLive, inQualified, kHoldsAward),
                      qualified + Params{condition.name}, kMarkChosen);
    // The holders not listed above: with a repeatable condition those short
    // of the years, with a once-only one every holder.
    AppendMembers(db, rows,
                  QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %4 AND NOT (? = 0 AND %5)"
                                 " ORDER BY Kaiin.SibuCode, Kaiin.KaiinNo")
                      .arg(kMemberColumns, kMemberFrom, kLive, kHoldsAward, inQualified),
                  Params{condition.name, Value(int(condition.kaisuu))} + qualified, kMarkAwarded);
    return rows;
}

QList<CandidateRow> SelectKaiinByYears(Database &db, QDate cutOff, int16_t kubun, const QString &awardName,
                                       int16_t kaisuu)
{
    // TempHyosyou is emptied and refilled on every call, so it only ever holds the members of the
    // latest list.
    EnsureCommendationRules(db);
    // Members qualify by joining day against cutOff, using QualifiesBy. Every inserted row carries
    // the given kind, award name and Kaisuu.
    db.exec(QStringLiteral("DELETE FROM TempHyosyou"));
    db.exec(QStringLiteral("INSERT INTO TempHyosyou (KaiinNo, Kubun, Namae, KaiSuu)"
                           " SELECT Kaiin.KaiinNo, ?, ?, ? FROM Kaiin"
                           " WHERE %1 AND QualifiesBy(Kaiin.NyukaiBi, ?)").arg(kLive),
            {Value(int(kubun)), awardName, Value(int(kaisuu)), DayText(cutOff)});
    // One earlier award is enough to mark the member, however many he holds.
    db.exec(QStringLiteral("UPDATE TempHyosyou SET Hizuke = (SELECT MIN(d.Hizuke) FROM HyosyouData d"
                           " WHERE d.Namae = TempHyosyou.Namae AND d.Kubun = TempHyosyou.Kubun"
                           " AND d.KaiinNo = TempHyosyou.KaiinNo)"
                           " WHERE KaiSuu=1"));
    // Hizuke is filled only for once-only rows: it takes the earliest day of an award of the same
    // name and kind. It therefore decides the awarded or chosen mark.
    QList<CandidateRow> rows;
    // Rows are sorted by that earliest award day, then by branch and member number.
    Statement q(db, QStringLiteral("SELECT %1, TempHyosyou.Hizuke AS wHizuke"
                                   " FROM (%2) INNER JOIN TempHyosyou ON Kaiin.KaiinNo = TempHyosyou.KaiinNo"
                                   " ORDER BY TempHyosyou.Hizuke, Kaiin.SibuCode, Kaiin.KaiinNo")
                        .arg(kMemberColumns, kMemberFrom));
    // The mark is decided by wHizuke, the alias for TempHyosyou's earlier-award day.
    while (q.next())
        rows.append(MemberRow(q, MarkByEarlierAward(q.value(QStringLiteral("wHizuke")))));
    return rows;
}

QList<CandidateRow> SelectHojoByYears(Database &db, QDate cutOff, int16_t kubun, const QString &awardName,
                                      int16_t kaisuu)
{
    // Works like SelectKaiinByYears, but for the assistants of live members, keyed by member and
    // assistant code.
    EnsureCommendationRules(db);
    db.exec(QStringLiteral("DELETE FROM TempHyosyou"));
    // An assistant qualifies by the earliest of its installation days. date() converts each stored
    // value to a date before MIN picks the earliest.
    db.exec(QStringLiteral("INSERT INTO TempHyosyou (KaiinNo, HojoCode, Kubun, Namae, KaiSuu)"
                           " SELECT Hojo.KaiinNo, Hojo.Code, ?, ?, ?"
                           " FROM Kaiin INNER JOIN (Hojo INNER JOIN HojoSechiData ON Hojo.Code = HojoSechiData.Code)"
                           " ON Kaiin.KaiinNo = Hojo.KaiinNo"
                           " WHERE Hojo.KaiinNo > 0 AND %1 AND (Hojo.DelFlag=0 OR Hojo.DelFlag IS NULL)"
                           " GROUP BY Hojo.KaiinNo, Hojo.Code"
                           " HAVING QualifiesBy(MIN(date(HojoSechiData.SechiBi)), ?)").arg(kLive),
            {Value(int(kubun)), awardName, Value(int(kaisuu)), DayText(cutOff)});
    // For assistants, the earlier-award lookup also matches the assistant code, so two assistants
    // of one member are marked separately.
    db.exec(QStringLiteral("UPDATE TempHyosyou SET Hizuke = (SELECT MIN(d.Hizuke) FROM HyosyouData d"
                           " WHERE d.Namae = TempHyosyou.Namae AND d.Kubun = TempHyosyou.Kubun"
                           " AND d.KaiinNo = TempHyosyou.KaiinNo AND d.HojoCode = TempHyosyou.HojoCode)"
                           " WHERE KaiSuu=1"));
    QList<CandidateRow> rows;
    // Column Hizuke is the assistant's first installation day, for display, and wHizuke is its
    // earlier-award day, which decides the mark.
    Statement q(db, QStringLiteral(
        "SELECT Kaiin.SibuCode, Sibu.Namae AS SibuNamae, Hojo.KaiinNo, Hojo.Code, Hojo.Namae,"
        " Hojo.Addr1, Hojo.Addr2, Hojo.Addr3, Hojo.Tel, Hojo.Fax,"
        " (SELECT MIN(s.SechiBi) FROM HojoSechiData s WHERE s.Code = Hojo.Code AND s.SechiBi IS NOT NULL) AS Hizuke,"
        " t.Hizuke AS wHizuke"
        " FROM ((TempHyosyou t INNER JOIN Hojo ON Hojo.Code = t.HojoCode AND Hojo.KaiinNo = t.KaiinNo)"
        " INNER JOIN Kaiin ON Kaiin.KaiinNo = Hojo.KaiinNo)"
        " LEFT JOIN Sibu ON Sibu.Code = Kaiin.SibuCode"
        " ORDER BY t.Hizuke, Kaiin.SibuCode, Hojo.KaiinNo, Hojo.Code"));
    while (q.next()) {
        CandidateRow r;
        r.mark = MarkByEarlierAward(q.value(QStringLiteral("wHizuke")));
        r.kaiinNo = int32_t(NullToZero(q.value(QStringLiteral("KaiinNo"))).toInt64());
        r.hojoCode = int32_t(NullToZero(q.value(QStringLiteral("Code"))).toInt64());
        // MIN over a date column comes back as its stored text.
        const Value first = q.value(QStringLiteral("Hizuke"));
        const auto firstDay = TextToDate(NullToStr(first).replace(u'-', u'/'));
        // The first-day cell uses a real date first, then the converted text, and otherwise the
        // raw value as text.
        r.cells = {NullToStr(q.value(QStringLiteral("SibuNamae"))),
                   NullToStr(q.value(QStringLiteral("KaiinNo"))),
                   NullToStr(q.value(QStringLiteral("Code"))),
                   NullToStr(q.value(QStringLiteral("Namae"))),
                   first.isDate() ? DateCell(first) : firstDay ? FormatDateJp(*firstDay, 0) : NullToStr(first),
                   JoinTrimmed(q, {QStringLiteral("Addr1"), QStringLiteral("Addr2"), QStringLiteral("Addr3")}),
                   NullToStr(q.value(QStringLiteral("Tel"))),
                   NullToStr(q.value(QStringLiteral("Fax"))),
                   NullToStr(NullToZero(q.value(QStringLiteral("SibuCode"))))};
        rows.append(r);
    }
    return rows;
}

QList<CandidateRow> SelectByAge(Database &db, QDate reference, int age, const QString &awardName)
{
    EnsureCommendationRules(db);
    // Admission uses a cut-off of 10 years before reference, and birth uses a cut-off of age
    // years. Both are checked with QualifiesBy.
    const QString admitted = DayText(CutOffDate(reference, 10));
    const QString born = DayText(CutOffDate(reference, age));
    const QString dates = QStringLiteral("QualifiesBy(Kaiin.NyukaiBi, ?) AND QualifiesBy(Kaiin.BirthDay, ?)");
    QList<CandidateRow> rows;
    // Closed members and members not flagged live are left out. Members who do not hold the award
    // are listed as chosen, ahead of the holders.
    AppendMembers(db, rows,
                  QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND NOT %4"
                                 " AND NOT EXISTS (SELECT 1 FROM KaiinHaigyouData h WHERE h.KaiinNo = Kaiin.KaiinNo)"
                                 " AND %5 ORDER BY Kaiin.SibuCode, Kaiin.KaiinNo")
                      .arg(kMemberColumns, kMemberFrom, kLive, kHoldsAward, dates),
                  {awardName, admitted, born}, kMarkChosen);
    // The parameter order matches the placeholders, with the award name first for kHoldsAward and
    // then the two cut-off days.
    AppendMembers(db, rows,
                  QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %4 AND %5 ORDER BY Kaiin.SibuCode, Kaiin.KaiinNo")
                      .arg(kMemberColumns, kMemberFrom, kLive, kHoldsAward, dates),
                  {awardName, admitted, born}, kMarkAwarded);
    return rows;
}

// ---------------------------------------------------------------- awards

void TakeShownAwards(Database &db, ShownRows &shown, int16_t kubun, const QString &awardName)
{
    // A member's awards of the name and an assistant's are told apart by
    // the assistant kind, as the lists mark them.
    if (kubun == kKubunAssistant)
        shown.take(db,
                   QStringLiteral("SELECT h.KaiinNo, h.Code,"
                                  " (SELECT COUNT(*) FROM HyosyouData d WHERE d.Namae = ?1 AND d.Kubun = 2"
                                  " AND d.KaiinNo = h.KaiinNo AND d.HojoCode = h.Code),"
                                  " (SELECT MAX(d.Code) FROM HyosyouData d WHERE d.Namae = ?1 AND d.Kubun = 2"
                                  " AND d.KaiinNo = h.KaiinNo AND d.HojoCode = h.Code)"
                                  " FROM Hojo h INNER JOIN Kaiin ON Kaiin.KaiinNo = h.KaiinNo"
                                  " WHERE h.KaiinNo > 0 AND (h.DelFlag = 0 OR h.DelFlag IS NULL) AND %1"
                                  " ORDER BY h.KaiinNo, h.Code")
                       .arg(kLive),
                   {awardName}, 2);
    else
        shown.take(db,
                   QStringLiteral("SELECT Kaiin.KaiinNo,"
                                  " (SELECT COUNT(*) FROM HyosyouData d WHERE d.Namae = ?1"
                                  " AND (d.Kubun <> 2 OR d.Kubun IS NULL) AND d.KaiinNo = Kaiin.KaiinNo),"
                                  " (SELECT MAX(d.Code) FROM HyosyouData d WHERE d.Namae = ?1"
                                  " AND (d.Kubun <> 2 OR d.Kubun IS NULL) AND d.KaiinNo = Kaiin.KaiinNo)"
                                  " FROM Kaiin WHERE %1 ORDER BY Kaiin.KaiinNo")
                       .arg(kLive),
                   {awardName}, 1);
}

// Stores one award for each person in one transaction. When any person's awards changed since the
// snapshot, nothing is stored, and result.refused gives that person's index.
SaveResult SaveAwards(Database &db, const Award &award, const QList<AwardPerson> &people, ShownRows *shown)
{
    const bool assistant = award.kubun == kKubunAssistant;
    // An assistant is keyed by member and assistant code, and a member by member number alone.
    // This matches the key widths TakeShownAwards passes to the snapshot.
    auto keyOf = [&](const AwardPerson &p) {
        return assistant ? ShownRows::Row{Value(int64_t(p.kaiinNo)), Value(int64_t(p.hojoCode))}
                         : ShownRows::Row{Value(int64_t(p.kaiinNo))};
    };
    return InTransaction(db, [&] {
        SaveResult result;
        // The check comes before any insert, so a refusal stores nothing.
        if (shown && shown->taken()) {
            QList<ShownRows::Row> keys;
            for (const AwardPerson &p : people)
                keys.append(keyOf(p));
            if (const auto elsewhere = shown->firstChangedElsewhere(db, keys)) {
                // result.refusedGone tells whether the changed person was deleted or only changed.
                result.refused = int(keys.indexOf(elsewhere->key));
                result.refusedGone = elsewhere->what == ShownRows::Elsewhere::Deleted;
                return result;
            }
        }
        // Numbered inside the transaction, which holds the write lock: no
        // other workstation can take the same numbers meanwhile.
        int64_t next = NullToZero(db.scalar(QStringLiteral("SELECT MAX(Code) FROM HyosyouData"))).toInt64() + 1;
        // Each stored award takes the next code, starting one above the highest code in
        // HyosyouData. An empty table yields 0, so numbering starts at 1.
        for (const AwardPerson &p : people) {
            // Looks for an identical award already stored: same kind, award code, name, member and
            // day. The assistant code is compared only when assistant binds true, because a false
            // value makes "? = 0" true.
            const Value stored = db.scalar(
                QStringLiteral("SELECT 1 FROM HyosyouData WHERE Kubun=? AND HyosyouCode=? AND Namae=? AND KaiinNo=?"
                               " AND (? = 0 OR HojoCode = ?) AND date(Hizuke) = ? LIMIT 1"),
                {Value(int(award.kubun)), Value(int(award.hyosyouCode)), award.name, Value(int(p.kaiinNo)),
                 Value(assistant), Value(int(p.hojoCode)), DayText(award.hizuke)});
            // Such a person is counted in result.skipped and gets no second award.
            if (!stored.isNull()) {
                ++result.skipped;
                continue;
            }
            // A member's award stores NULL as its assistant code.
            db.exec(QStringLiteral("INSERT INTO HyosyouData (Code, Kubun, HyosyouCode, Namae, KaiinNo, HojoCode, Hizuke)"
                                   " VALUES (?, ?, ?, ?, ?, ?, ?)"),
                    {Value(next++), Value(int(award.kubun)), Value(int(award.hyosyouCode)), award.name,
                     Value(int(p.kaiinNo)), assistant ? Value(int(p.hojoCode)) : Value(), Value(award.hizuke)});
            ++result.stored;
        }
        // The awards stored here are no award made elsewhere at the next save.
        if (shown && result.stored > 0)
            shown->takeAgain(db);
        // After a store, the snapshot is refreshed, so the awards just stored do not count as
        // changes made elsewhere at the next save.
        return result;
    });
}

} // namespace kr::commendations
