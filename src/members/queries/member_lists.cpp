/*
 * Reads and rewrites a member's code lists, other qualifications or sections, and his officer
 * posts. Reads join the member rows to their master table for the names. Each save replaces
 * instead of merging. It deletes all the member's rows and inserts the given ones inside one
 * InTransaction call, so the stored rows follow the list passed. PostsFollowMemberName copies the
 * member's stored name into his post rows.
 */
#include "member_lists.h"

#include "member_queries.h"

#include "shared/dates/dates.h"
#include "shared/db/database.h"
#include "shared/text/convert.h"
#include "shared/text/field_value.h"

namespace kr::members {

namespace {

struct ListTables {
    const char *master;   // code table
    const char *data;     // member rows
    const char *column;   // code column of the member rows
};

ListTables tablesOf(CodeList list)
{
    // Any list other than EtcSikaku maps to the Bukai tables.
    if (list == CodeList::EtcSikaku)
        return {"EtcSikaku", "EtcSikakuData", "EtcSikakuCode"};
    return {"Bukai", "BukaiData", "BukaiCode"};
}

std::optional<QDate> dateOf(const Value &v)
{
    if (!IsUsableDate(v))
        return std::nullopt;
    if (v.isDate())
        return v.toDate();
    return TextToDate(NullToStr(v));
}

} // namespace

QList<CodeName> MasterCodes(Database &db, CodeList list)
{
    QList<CodeName> out;
    Statement st(db, QStringLiteral("SELECT Code, Namae FROM %1 ORDER BY Code").arg(QLatin1String(tablesOf(list).master)));
    while (st.next())
        out.append({int32_t(NullToZero(st.value(0)).toInt64()), NullToStr(st.value(1))});
    return out;
}

QList<CodeName> MemberCodes(Database &db, CodeList list, int32_t kaiinNo)
{
    const ListTables t = tablesOf(list);
    // %1 is the master, %2 the member rows, %3 their code column; the INNER JOIN drops codes with
    // no master row.
    QString sql = QStringLiteral("SELECT d.%3, m.Namae FROM %2 d INNER JOIN %1 m ON d.%3 = m.Code WHERE d.KaiinNo=?")
                          .arg(QLatin1String(t.master), QLatin1String(t.data), QLatin1String(t.column));
    // Only sections are sorted; qualifications come in whatever order the database returns.
    if (list == CodeList::Bukai)
        sql += QStringLiteral(" ORDER BY d.BukaiCode");
    QList<CodeName> out;
    Statement st(db, sql, {Value(kaiinNo)});
    while (st.next())
        out.append({int32_t(NullToZero(st.value(0)).toInt64()), NullToStr(st.value(1))});
    return out;
}

QString MemberCodeRowsSql(CodeList list)
{
    // Ordered by rowid, the order the rows were inserted, so a save can compare them with the rows
    // it showed.
    return QStringLiteral("SELECT * FROM %1 WHERE KaiinNo=? ORDER BY rowid").arg(QLatin1String(tablesOf(list).data));
}

QString MemberPostRowsSql()
{
    return QStringLiteral("SELECT KanriNo, KaiinNo, stKikan, edKikan, YakusyokuNamae, YakuinCode FROM YakuinData "
                          "WHERE KaiinNo=? ORDER BY rowid");
}

void SaveMemberCodes(Database &db, CodeList list, int32_t kaiinNo, const Value &kanriNo,
                     const QList<int32_t> &codes)
{
    if (kaiinNo == 0)
        return;
    const ListTables t = tablesOf(list);
    const QString data = QLatin1String(t.data);
    // The delete and the inserts run inside one InTransaction call, and codes keep the order
    // given.
    InTransaction(db, [&] {
        db.exec(QStringLiteral("DELETE FROM %1 WHERE KaiinNo=?").arg(data), {Value(kaiinNo)});
        for (int32_t code : codes)
            db.exec(QStringLiteral("INSERT INTO %1 (KanriNo, KaiinNo, %2) VALUES (?, ?, ?)")
                            .arg(data, QLatin1String(t.column)),
                    {kanriNo, Value(kaiinNo), Value(code)});
    });
}

QList<OfficerPost> MemberPosts(Database &db, int32_t kaiinNo)
{
    QList<OfficerPost> out;
    Statement st(db,
                 QStringLiteral("SELECT d.YakuinCode, y.Namae, d.stKikan, d.edKikan, d.YakusyokuNamae "
                                "FROM YakuinData d INNER JOIN Yakuin y ON d.YakuinCode = y.Code "
                                "WHERE d.KaiinNo=? ORDER BY d.YakuinCode"),
                 {Value(kaiinNo)});
    while (st.next())
        out.append({int32_t(NullToZero(st.value(0)).toInt64()), NullToStr(st.value(1)), dateOf(st.value(2)),
                    dateOf(st.value(3)), st.value(4).isNull() ? QString() : st.value(4).toString()});
    return out;
}

void SaveMemberPosts(Database &db, int32_t kaiinNo, const Value &kanriNo, const Value &memberName,
                     const QList<OfficerPost> &posts)
{
    if (kaiinNo == 0)
        return;
    InTransaction(db, [&] {
        // Read before the delete, so titles already stored can be told from new ones.
        const QList<OfficerPost> stored = MemberPosts(db, kaiinNo);
        db.exec(QStringLiteral("DELETE FROM YakuinData WHERE KaiinNo=?"), {Value(kaiinNo)});
        const QString table = QStringLiteral("YakuinData");
        // The name and the title are kept as given, empty text included,
        // never cut: one longer than its field raises Overflow (the card's
        // name is refused by the member's own row first, its column of the
        // same size as this one), but for the title of a post stored as it
        // stands, which stays whole.
        const ColumnType titleType = db.columnType(table, QStringLiteral("YakusyokuNamae"));
        // The member's name is checked once, before any post is inserted.
        RaiseWhenLongerThanField(db.columnType(table, QStringLiteral("Namae")), NullToStr(memberName));
        for (const OfficerPost &p : posts) {
            // Posts with code 0 are skipped and not stored.
            if (p.code == 0)
                continue;
            // Only a post not equal to a stored one has its title length checked.
            if (!stored.contains(p))
                RaiseWhenLongerThanField(titleType, p.title);
            db.exec(QStringLiteral("INSERT INTO YakuinData (KanriNo, KaiinNo, stKikan, edKikan, Namae, "
                                   "YakusyokuNamae, YakuinCode) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                    {kanriNo, Value(kaiinNo), p.start ? Value(*p.start) : Value(), p.end ? Value(*p.end) : Value(),
                     memberName, Value(p.title), Value(p.code)});
        }
    });
}

void PostsFollowMemberName(Database &db, int32_t kaiinNo)
{
    // The name as the member's own row stores it.
    const Value name = MemberStoredName(db, kaiinNo);
    RaiseWhenLongerThanField(db.columnType(QStringLiteral("YakuinData"), QStringLiteral("Namae")), NullToStr(name));
    // Compared as stored: a name changed only in the case of its Latin
    // letters is another name all the same.
    db.exec(QStringLiteral("UPDATE YakuinData SET Namae=?1 WHERE KaiinNo=?2 AND Namae IS NOT ?1 COLLATE BINARY"
                           " AND EXISTS (SELECT 1 FROM Kaiin WHERE KaiinNo=?2)"),
            {name, Value(kaiinNo)});
}

} // namespace kr::members
