/*
 * Finds and hands out numeric codes in the code tables: a name by its code, a code by its name,
 * the next code after the largest, a free code under a bound, and an owner's next Eda. Table names
 * pass through QuotedTableName before they are put into the SQL text.
 */
#include "shared/lookups/codes.h"

#include "shared/lookups/query.h"
#include "shared/settings.h"
#include "shared/text/convert.h"

#include <algorithm>
#include <limits>

namespace kr {

using lookup::QuotedTableName;

QString GetNamaeByCode(const QString &table, int32_t code)
{
    Statement st(db(), QStringLiteral("SELECT Code, Namae FROM %1 WHERE Code = ? LIMIT 1")
                           .arg(QuotedTableName(table)),
                 {Value::lng(code)});
    // No row gives a single blank; a row whose Namae is Null goes through NullToStr.
    if (!st.next())
        return QStringLiteral(" ");
    return NullToStr(st.value(1));
}

Value GetCodeByName(const QString &table, const QString &name)
{
    Statement st(db(), QStringLiteral("SELECT Code, Namae FROM %1 WHERE Namae = ? LIMIT 1")
                           .arg(QuotedTableName(table)),
                 {Value::text(name)});
    // No matching name gives integer 0.
    if (!st.next())
        return Value::integer(0);
    return NullToZero(st.value(0));
}

int32_t NextCode(const QString &table)
{
    const Value top = db().scalar(QStringLiteral("SELECT MAX(Code) AS tCode FROM %1").arg(QuotedTableName(table)));
    // On an empty table MAX is Null, so NullToZero makes the first code 1.
    const int64_t next = NullToZero(top).toInt64() + 1;
    if (next > std::numeric_limits<int32_t>::max())
        RaiseConversionError(dberr::Overflow);
    return int32_t(next);
}

int64_t LargestColumnCode(Database &db, const QString &table)
{
    // An Integer-typed Code column is bounded at 32767; any other type at 2147483647.
    return db.columnType(table, QStringLiteral("Code")).type == ftype::Integer ? std::numeric_limits<int16_t>::max()
                                                                               : std::numeric_limits<int32_t>::max();
}

int32_t FreeCode(Database &db, const QString &table, int64_t largest)
{
    const QString t = QuotedTableName(db, table);
    // A bound past the int32 range is clamped to it, and a bound below 1 leaves no code to give,
    // so 0 comes back.
    largest = std::min<int64_t>(largest, std::numeric_limits<int32_t>::max());
    if (largest < 1)
        return 0;
    // The largest + 1 as the tables have always numbered; past the bound the
    // lowest gap: 1 when free, else a code + 1 that no row holds. Codes below
    // 1 (stored by hand long ago) are no codes to follow.
    const Value code = db.scalar(
        QStringLiteral("SELECT CASE WHEN m.top IS NULL OR m.top < 1 THEN 1"
                       " WHEN m.top < ?1 THEN CAST(m.top AS INTEGER) + 1"
                       " ELSE (SELECT MIN(c) FROM (SELECT 1 AS c WHERE NOT EXISTS (SELECT 1 FROM %1 WHERE Code = 1)"
                       " UNION ALL SELECT t.Code + 1 FROM %1 t WHERE t.Code >= 1 AND t.Code < ?1"
                       " AND NOT EXISTS (SELECT 1 FROM %1 u WHERE u.Code = t.Code + 1)))"
                       " END FROM (SELECT MAX(Code) AS top FROM %1) m")
            .arg(t),
        {Value::lng(int32_t(largest))});
    // With codes 1, 2 and 5, a bound of 10 gives 6. A bound of 5 takes the gap path: 2+1=3 is
    // free, and 5 is not tried because it is not below the bound, so the result is 3. If no gap
    // exists, MIN is Null and 0 is returned.
    return code.isNull() ? 0 : int32_t(code.toInt64());
}

namespace {

// MAX ignores Null: a row stored without an Eda never decides the next
// number, which follows the highest numbered row of the owner.
int16_t nextEda(const QString &table, const char *ownerColumn, int32_t owner)
{
    const Value top = db().scalar(QStringLiteral("SELECT MAX(Eda) FROM %1 WHERE %2 = ?")
                                      .arg(QuotedTableName(table), QLatin1String(ownerColumn)),
                                  {Value::lng(owner)});
    const int64_t next = NullToZero(top).toInt64() + 1;
    // An owner whose largest Eda is already 32767 raises Overflow instead of wrapping.
    if (next > std::numeric_limits<int16_t>::max())
        RaiseConversionError(dberr::Overflow);
    return int16_t(next);
}

} // namespace

int16_t NextEdaByCode(const QString &table, int32_t code)
{
    return nextEda(table, "Code", code);
}

int16_t NextEdaByKaiinNo(const QString &table, int32_t kaiinNo)
{
    return nextEda(table, "KaiinNo", kaiinNo);
}

} // namespace kr
