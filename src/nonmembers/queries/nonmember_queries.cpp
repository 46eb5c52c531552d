/*
 * Reads and writes table KaiinGai with every value bound. LiveNonMember loads one live row for the
 * card and can record the values as stored into a ShownRow. SaveNonMember later compares that
 * record with the stored row, inside one transaction, so that it writes only the columns the user
 * changed. For the selection screen, filterSql builds the WHERE clause shared by CountNonMembers
 * and ListNonMembers. Both functions use the same grouping expressions, kClassKey and
 * kDivisionKey, and this is what makes a count row's list hold the same rows it counted.
 */
#include "nonmember_queries.h"

#include "shared/lookups/codes.h"
#include "shared/text/convert.h"
#include "shared/text/field_value.h"

namespace kr::nonmembers {

namespace {

const QString kTable = QStringLiteral("KaiinGai");
// Starts with AND, so it can only follow a WHERE clause.
const QString kLive = QStringLiteral(" AND (DelFlag = 0 OR DelFlag IS NULL)");

std::optional<int32_t> codeOrNone(const Value &v)
{
    // MAX or MIN over no rows gives Null, which becomes nullopt; for example, PreviousLiveCode at
    // the lowest live number gives nullopt.
    return v.isNull() ? std::nullopt : std::optional<int32_t>(int32_t(v.toInt64()));
}

// The text of a box, never cut (the card refuses one longer than its
// column naming the box).
Value textValue(Database &db, const QString &column, const QString &text)
{
    return WholeFieldValue(db.columnType(kTable, column), text);
}

// The columns the card stores, in the order of rowValues.
const QStringList kCardColumns = {
    QStringLiteral("Kana"),  QStringLiteral("Namae"), QStringLiteral("yubin"),    QStringLiteral("Addr1"),
    QStringLiteral("Addr2"), QStringLiteral("Addr3"), QStringLiteral("Tel"),      QStringLiteral("Fax"),
    QStringLiteral("Katagaki"), QStringLiteral("BunruiCode"), QStringLiteral("KubunCode")};

Params rowValues(Database &db, const NonMember &r)
{
    // The order must match kCardColumns: the edit path of SaveNonMember pairs values[i] with
    // kCardColumns[i], and the INSERT and UPDATE placeholders follow the same order.
    return {textValue(db, QStringLiteral("Kana"), r.kana),       textValue(db, QStringLiteral("Namae"), r.namae),
            textValue(db, QStringLiteral("yubin"), r.yubin),     textValue(db, QStringLiteral("Addr1"), r.addr1),
            textValue(db, QStringLiteral("Addr2"), r.addr2),     textValue(db, QStringLiteral("Addr3"), r.addr3),
            textValue(db, QStringLiteral("Tel"), r.tel),         textValue(db, QStringLiteral("Fax"), r.fax),
            textValue(db, QStringLiteral("Katagaki"), r.katagaki), Value::integer(r.bunruiCode),
            Value::integer(r.kubunCode)};
}

} // namespace

std::optional<NonMember> LiveNonMember(Database &db, int32_t code, ShownRow *shown)
{
    Statement st(db,
                 QStringLiteral("SELECT Code, Kana, Namae, yubin, Addr1, Addr2, Addr3, Tel, Fax, Katagaki, BunruiCode,"
                                " KubunCode FROM KaiinGai WHERE Code = ?")
                     + kLive,
                 {Value::lng(code)});
    // Emptying shown first means a missing row leaves it empty, and a save with an empty shown
    // then takes the plain UPDATE path.
    if (shown)
        shown->clear();
    if (!st.next())
        return std::nullopt;
    if (shown)
        for (int i = 0; i < st.columnCount(); ++i)
            shown->set(st.columnName(i), st.value(i));
    NonMember r;
    r.code = int32_t(st.value(0).toInt64());
    QString *texts[] = {&r.kana, &r.namae, &r.yubin, &r.addr1, &r.addr2, &r.addr3, &r.tel, &r.fax, &r.katagaki};
    // Result columns 1 to 9 fill the texts in SELECT order, with Null read as empty.
    for (int i = 0; i < 9; ++i)
        *texts[i] = NullToStr(st.value(i + 1));
    // A Null class or division reads as 0 and is narrowed to int16.
    r.bunruiCode = int16_t(NullToZero(st.value(10)).toInt64());
    r.kubunCode = int16_t(NullToZero(st.value(11)).toInt64());
    return r;
}

std::optional<int32_t> PreviousLiveCode(Database &db, int32_t code)
{
    return codeOrNone(db.scalar(QStringLiteral("SELECT MAX(Code) FROM KaiinGai WHERE Code < ?") + kLive,
                                {Value::lng(code)}));
}

std::optional<int32_t> NextLiveCode(Database &db, int32_t code)
{
    return codeOrNone(db.scalar(QStringLiteral("SELECT MIN(Code) FROM KaiinGai WHERE Code > ?") + kLive,
                                {Value::lng(code)}));
}

SaveResult SaveNonMember(Database &db, const NonMember &rec, bool newRecord, const ShownRow *shown,
                         const QStringList &changedColumns, int64_t largestCode)
{
    return InTransaction(db, [&]() -> SaveResult {
        // The result is Saved under rec.code unless a new record's number is taken.
        SaveResult result{SaveStatus::Saved, rec.code, false};
        Params values = rowValues(db, rec);
        if (newRecord) {
            // There is no kLive here, so a deleted row also holds its number.
            const bool taken =
                !db.scalar(QStringLiteral("SELECT 1 FROM KaiinGai WHERE Code = ?"), {Value::lng(rec.code)}).isNull();
            if (taken) {
                result.code = FreeCode(db, kTable, largestCode);
                // FreeCode gives 0 when no number up to largestCode is free, and then nothing is
                // inserted.
                if (result.code == 0)
                    return SaveResult{SaveStatus::NoFreeCode, rec.code, false};
                result.renumbered = true;
            }
            // The code goes in front so that the values line up with the INSERT's column list, and
            // DelFlag 0 makes the new row live.
            values.prepend(Value::lng(result.code));
            db.exec(QStringLiteral("INSERT INTO KaiinGai (Code, Kana, Namae, yubin, Addr1, Addr2, Addr3, Tel, Fax,"
                                   " Katagaki, BunruiCode, KubunCode, DelFlag)"
                                   " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                    values);
            return result;
        }
        // The comparison path runs only with a recorded shown row; without one, the UPDATE below
        // overwrites every card column.
        if (shown && !shown->empty()) {
            // Read under the write lock: nothing can change between the
            // comparison and the write.
            Recordset rs(db, QStringLiteral("SELECT * FROM KaiinGai WHERE Code = ?") + kLive, {Value::lng(rec.code)});
            if (rs.eof()) {
                result.status = SaveStatus::RowGone;
                return result;
            }
            QStringList writes;
            // The columns to write keep kCardColumns' order and spelling, and the changed names
            // match without regard to case, so "YUBIN" selects "yubin".
            for (const QString &column : kCardColumns)
                if (changedColumns.contains(column, Qt::CaseInsensitive))
                    writes.append(column);
            // When a column to be written no longer holds its shown value, that column is reported
            // and nothing is written.
            if (const auto column = ColumnChangedElsewhere(rs, *shown, writes)) {
                result.status = SaveStatus::ChangedElsewhere;
                result.column = *column;
                return result;
            }
            rs.edit();
            // The code is not in values on this path, so index i still points at the column's
            // value.
            for (qsizetype i = 0; i < kCardColumns.size(); ++i)
                if (writes.contains(kCardColumns[i]))
                    rs.setField(kCardColumns[i], values[i]);
            rs.update();
            return result;
        }
        // The code goes last to fill the WHERE placeholder.
        values.append(Value::lng(rec.code));
        db.exec(QStringLiteral("UPDATE KaiinGai SET Kana = ?, Namae = ?, yubin = ?, Addr1 = ?, Addr2 = ?, Addr3 = ?,"
                               " Tel = ?, Fax = ?, Katagaki = ?, BunruiCode = ?, KubunCode = ? WHERE Code = ?")
                    + kLive,
                values);
        // No changed row means that no live row had the number: it was deleted or is missing.
        if (db.changes() == 0)
            result.status = SaveStatus::RowGone;
        return result;
    });
}

bool DeleteNonMember(Database &db, int32_t code)
{
    return InTransaction(db, [&] {
        // There is no live condition, so the row is matched whether it is live or already deleted.
        db.exec(QStringLiteral("UPDATE KaiinGai SET DelFlag = 1 WHERE Code = ?"), {Value::lng(code)});
        return db.changes() > 0;
    });
}

// ---------------------------------------------------------------- counts and lists

namespace {

// The class of a row as the counts group it: 0 for class 0, Null or a code
// without a Bunrui row.
const QString kClassKey = QStringLiteral(
    "(CASE WHEN k.BunruiCode IS NULL OR k.BunruiCode = 0"
    " OR NOT EXISTS (SELECT 1 FROM Bunrui b0 WHERE b0.Code = k.BunruiCode) THEN 0 ELSE k.BunruiCode END)");
// A Null division is counted, filtered and listed as 0.
const QString kDivisionKey = QStringLiteral("COALESCE(k.KubunCode, 0)");

QString filterSql(const ListFilter &f, Params &params, bool withCodes)
{
    // Only live rows with a number above 0 are ever counted or listed.
    QString sql = QStringLiteral(" WHERE k.Code > 0 AND (k.DelFlag = 0 OR k.DelFlag IS NULL)");
    // withCodes is false for the narrowing, which drops the class and division of the boxes;
    // ListNonMembers adds the narrowing's own division. The class filter compares the stored
    // BunruiCode, not kClassKey.
    if (withCodes && f.bunrui) {
        sql += QStringLiteral(" AND k.BunruiCode = ?");
        params << Value::integer(*f.bunrui);
    }
    if (withCodes && f.kubun) {
        sql += QStringLiteral(" AND ") + kDivisionKey + QStringLiteral(" = ?");
        params << Value::integer(*f.kubun);
    }
    // A filter that is blank after trimming adds no condition. InStr > 0 finds the text as a plain
    // substring, with no wildcards.
    const QString name = TrimBlanks(f.name);
    if (!name.isEmpty()) {
        sql += QStringLiteral(" AND InStr(k.Namae, ?) > 0");
        params << Value::text(name);
    }
    const QString address = TrimBlanks(f.address);
    if (!address.isEmpty()) {
        sql += QStringLiteral(" AND (InStr(k.Addr1, ?) > 0 OR InStr(k.Addr2, ?) > 0 OR InStr(k.Addr3, ?) > 0)");
        // The same text is bound three times, once for each placeholder.
        params << Value::text(address) << Value::text(address) << Value::text(address);
    }
    return sql;
}

} // namespace

QList<CountRow> CountNonMembers(Database &db, const ListFilter &filter)
{
    Params params;
    const QString where = filterSql(filter, params, true);
    // The inner query counts by class key and division. The outer one looks up each class name
    // with a subquery and orders by class code and then division, so class 0 comes before the
    // positive class codes.
    Statement st(db,
                 QStringLiteral("SELECT g.BCode, (SELECT Namae FROM Bunrui WHERE Code = g.BCode), g.KCode, g.Suu FROM"
                                " (SELECT ")
                     + kClassKey + QStringLiteral(" AS BCode, ") + kDivisionKey
                     + QStringLiteral(" AS KCode, COUNT(*) AS Suu FROM KaiinGai k") + where
                     + QStringLiteral(" GROUP BY 1, 2) g ORDER BY g.BCode, g.KCode"),
                 params);
    QList<CountRow> rows;
    while (st.next()) {
        CountRow r;
        const int16_t b = int16_t(st.value(0).toInt64());
        // Key 0 is the unclassified group; for example, a row with BunruiCode 7 and no Bunrui row
        // 7 is counted here under 0.
        r.group = {b == 0 ? Group::Unclassified : Group::Class, b, int16_t(st.value(2).toInt64())};
        r.bunruiName = b == 0 ? QString() : NullToStr(st.value(1));
        r.count = st.value(3).toInt64();
        rows.append(r);
    }
    return rows;
}

QList<Listed> ListNonMembers(Database &db, const ListFilter &filter, const Group &group)
{
    Params params;
    QString sql = QStringLiteral("SELECT k.Code, k.Namae, k.yubin, k.Addr1, k.Addr2, k.Addr3, k.Tel, k.Fax, k.Kana"
                                 " FROM KaiinGai k")
                  + filterSql(filter, params, group.kind != Group::Narrowing);
    switch (group.kind) {
    case Group::Class:
    case Group::Unclassified:
        sql += QStringLiteral(" AND ") + kClassKey + QStringLiteral(" = ? AND ") + kDivisionKey
               + QStringLiteral(" = ?");
        // Unclassified binds 0, the value kClassKey gives for every row without a class.
        params << Value::integer(group.kind == Group::Class ? group.bunrui : int16_t(0)) << Value::integer(group.kubun);
        break;
    case Group::Narrowing:
        // A division of 0 in the narrowing means any division.
        if (group.kubun != 0) {
            sql += QStringLiteral(" AND ") + kDivisionKey + QStringLiteral(" = ?");
            params << Value::integer(group.kubun);
        }
        break;
    // The total adds no group condition, so it lists every row that any count row counted.
    case Group::Total:
        break;
    }
    sql += QStringLiteral(" ORDER BY k.Code");
    Statement st(db, sql, params);
    QList<Listed> rows;
    while (st.next()) {
        Listed r;
        // A Null number reads as 0.
        r.code = int32_t(NullToZero(st.value(0)).toInt64());
        QString *texts[] = {&r.namae, &r.yubin, &r.addr1, &r.addr2, &r.addr3, &r.tel, &r.fax, &r.kana};
        for (int i = 0; i < 8; ++i)
            *texts[i] = NullToStr(st.value(i + 1));
        rows.append(r);
    }
    return rows;
}

} // namespace kr::nonmembers
