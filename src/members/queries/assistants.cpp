/*
 * Reads and writes the Hojo rows of assistants, where a row counts as live while its DelFlag is 0
 * or Null. kTexts pairs each text column with the Assistant field it fills, so reading a row and
 * saving one walk the same list in the same order. LiveAssistantRow and AssistantOfRow together
 * give LiveAssistant. SaveAssistant opens the row by code and member and checks it against the row
 * the card showed. It then gathers the column values and either edits that row or adds one, moving
 * to a fresh code when another row holds the code. MarkAssistant sets DelFlag unconditionally;
 * TakeOverAssistant sets it only while the row is still live.
 */
#include "assistants.h"

#include "member_queries.h"

#include "shared/dates/dates.h"
#include "shared/db/database.h"
#include "shared/text/convert.h"
#include "shared/text/field_value.h"

#include <utility>

namespace kr::members {

namespace {

// Binds a Hojo column name to the Assistant QString member it fills, through a pointer to member
// used as a.*field.
struct TextColumn {
    const char *column;
    QString Assistant::*field;
};
const TextColumn kTexts[] = {
    {"KanriNo", &Assistant::kanriNo}, {"Kana", &Assistant::kana},   {"Namae", &Assistant::namae},
    {"yubin", &Assistant::yubin},     {"Addr1", &Assistant::addr1}, {"Addr2", &Assistant::addr2},
    {"Addr3", &Assistant::addr3},     {"Tel", &Assistant::tel},     {"Fax", &Assistant::fax},
};

} // namespace

Recordset LiveAssistantRow(Database &db, int32_t code)
{
    return Recordset(db, QStringLiteral("SELECT * FROM Hojo WHERE Code=? AND (DelFlag=0 OR DelFlag IS NULL)"),
                     {Value(code)});
}

Assistant AssistantOfRow(const Recordset &rs)
{
    Assistant a;
    // A Null code reads as 0; the 64-bit value is narrowed to int32_t.
    a.code = int32_t(NullToZero(rs[QStringLiteral("Code")]).toInt64());
    a.kaiinNo = int32_t(NullToZero(rs[QStringLiteral("KaiinNo")]).toInt64());
    for (const TextColumn &t : kTexts)
        a.*t.field = NullToStr(rs[QLatin1String(t.column)]);
    const Value birth = rs[QStringLiteral("BirthDay")];
    // An unusable value leaves birthDay empty; text that TextToDate cannot read gives an invalid
    // QDate held in birthDay, not nothing.
    if (IsUsableDate(birth))
        a.birthDay = birth.isDate() ? birth.toDate() : TextToDate(NullToStr(birth)).value_or(QDate());
    a.delFlag = int(NullToZero(rs[QStringLiteral("DelFlag")]).toInt64());
    return a;
}

std::optional<Assistant> LiveAssistant(Database &db, int32_t code)
{
    const Recordset rs = LiveAssistantRow(db, code);
    if (rs.eof())
        return std::nullopt;
    return AssistantOfRow(rs);
}

std::optional<int32_t> AssistantMember(Database &db, int32_t code)
{
    // No DelFlag filter, so a deleted or taken-over row still reports its member; nothing only
    // when no row has the code at all.
    Statement st(db, QStringLiteral("SELECT KaiinNo FROM Hojo WHERE Code=?"), {Value(code)});
    if (!st.next())
        return std::nullopt;
    return int32_t(NullToZero(st.value(0)).toInt64());
}

std::optional<int32_t> NeighbourAssistant(Database &db, int32_t kaiinNo, int32_t from, bool next)
{
    // The previous direction sorts descending so that LIMIT 1 takes the nearest code. Example:
    // live codes 3, 7 and 9 of the member, from 7: next gives 9, previous gives 3.
    const QString sql = next ? QStringLiteral("SELECT Code FROM Hojo WHERE KaiinNo=? AND Code > ? AND "
                                              "(DelFlag=0 OR DelFlag IS NULL) ORDER BY Code LIMIT 1")
                             : QStringLiteral("SELECT Code FROM Hojo WHERE KaiinNo=? AND Code < ? AND "
                                              "(DelFlag=0 OR DelFlag IS NULL) ORDER BY Code DESC LIMIT 1");
    Statement st(db, sql, {Value(kaiinNo), Value(from)});
    if (!st.next())
        return std::nullopt;
    return int32_t(NullToZero(st.value(0)).toInt64());
}

AssistantSaved SaveAssistant(Database &db, const Assistant &a, int fiscalYear, const ShownAssistant *shown)
{
    AssistantSaved out;
    out.code = a.code;
    // Keyed by code and member both, so a row of this code under another member is not found here;
    // AssistantMember catches that case below.
    Recordset rs(db, QStringLiteral("SELECT * FROM Hojo WHERE Code=? AND KaiinNo=?"), {Value(a.code), Value(a.kaiinNo)});
    const bool asShown = shown && shown->row && !shown->row->empty();
    // A shown row that has since vanished or been flagged (any nonzero DelFlag) writes nothing.
    if (asShown && (rs.eof() || NullToZero(rs[QStringLiteral("DelFlag")]).toInt64() != 0)) {
        out.gone = true;
        return out;
    }
    // Every column the fields set, in the order written.
    QList<std::pair<QString, Value>> values;
    for (const TextColumn &t : kTexts) {
        const QString column = QLatin1String(t.column);
        // The management number the member's, as his row stores it.
        if (column == QLatin1String("KanriNo")) {
            values.append({column, Value(a.kanriNo)});
            continue;
        }
        // The value is trimmed first; WholeFieldValue then shapes it against rs's column.
        values.append({column, WholeFieldValue(rs, column, TrimBlanks(a.*t.field))});
    }
    // Without a birthday, BirthDay stays out of values, so an edit keeps the stored date.
    if (a.birthDay)
        values.append({QStringLiteral("BirthDay"), Value(*a.birthDay)});
    // Into the row as shown only what the user changed, and only while its
    // stored value is still the one shown.
    if (asShown) {
        // A returned column name means that column was changed elsewhere since it was shown; the
        // save stops before any setField.
        if (const auto column = KeepChangedColumns(rs, *shown->row, shown->changed, values)) {
            out.changedElsewhere = *column;
            return out;
        }
    }
    if (rs.eof()) {
        // Only a code held by another row gives a fresh one.
        if (AssistantMember(db, a.code)) {
            const auto fresh = NextHojoCode(db, fiscalYear);
            out.code = fresh.value_or(0);
            out.renumbered = true;
            // No free code leaves out.code 0 with renumbered true, and nothing is added.
            if (!fresh)
                return out;
        }
        rs.addNew();
        rs.setField(QStringLiteral("DelFlag"), Value(0));
    } else {
        // DelFlag is not in values, so an edit keeps the stored flag.
        rs.edit();
    }
    rs.setField(QStringLiteral("Code"), Value(out.code));
    rs.setField(QStringLiteral("KaiinNo"), Value(a.kaiinNo));
    for (const auto &[column, value] : values) {
        rs.setField(column, value);
        // written lists only the gathered columns; Code, KaiinNo and DelFlag are not included.
        out.written.append(column);
    }
    rs.update();
    rs.close();
    return out;
}

void MarkAssistant(Database &db, int32_t code, int32_t kaiinNo, int delFlag)
{
    db.exec(QStringLiteral("UPDATE Hojo SET DelFlag=? WHERE Code=? AND KaiinNo=?"),
            {Value(delFlag), Value(code), Value(kaiinNo)});
}

bool TakeOverAssistant(Database &db, int32_t code, int32_t kaiinNo)
{
    // The live condition sits in the same UPDATE, so checking and marking happen in one statement;
    // changes() is 0 once another workstation flagged the row first.
    db.exec(QStringLiteral("UPDATE Hojo SET DelFlag=2 WHERE Code=? AND KaiinNo=? AND (DelFlag=0 OR DelFlag IS NULL)"),
            {Value(code), Value(kaiinNo)});
    return db.changes() == 1;
}

} // namespace kr::members
