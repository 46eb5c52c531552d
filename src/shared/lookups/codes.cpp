#include "shared/lookups/codes.h"

#include "shared/lookups/query.h"
#include "shared/settings.h"
#include "shared/text/convert.h"

#include <limits>

namespace kr {

using lookup::QuotedTableName;

QString GetNamaeByCode(const QString &table, int32_t code)
{
    Statement st(db(), QStringLiteral("SELECT Code, Namae FROM %1 WHERE Code = ? LIMIT 1")
                           .arg(QuotedTableName(table)),
                 {Value::lng(code)});
    if (!st.next())
        return QStringLiteral(" ");
    return NullToStr(st.value(1));
}

Value GetCodeByName(const QString &table, const QString &name)
{
    Statement st(db(), QStringLiteral("SELECT Code, Namae FROM %1 WHERE Namae = ? LIMIT 1")
                           .arg(QuotedTableName(table)),
                 {Value::text(name)});
    if (!st.next())
        return Value::integer(0);
    return NullToZero(st.value(0));
}

int32_t NextCode(const QString &table)
{
    const Value top = db().scalar(QStringLiteral("SELECT MAX(Code) AS tCode FROM %1").arg(QuotedTableName(table)));
    const int64_t next = NullToZero(top).toInt64() + 1;
    if (next > std::numeric_limits<int32_t>::max())
        RaiseConversionError(dberr::Overflow);
    return int32_t(next);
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
