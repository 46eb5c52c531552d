/*
 * Turns query results into the string rows of the two grids and picks the CSV fields from the name
 * grid. The positions in the name grid come from the meibo enum, so the order of MeiboGridRow must
 * match it.
 */
#include "nonmember_rules.h"

#include "shared/text/convert.h"
#include "shared/text/number_text.h"

namespace kr::nonmembers {

QStringList CountGridRow(const CountRow &row, const QString &kubunName)
{
    // Only a Class group shows its class code; the unclassified group shows 0 in that column.
    return {row.bunruiName, kubunName, CountText(row.count),
            QString::number(row.group.kind == Group::Class ? row.group.bunrui : 0), QString::number(row.group.kubun)};
}

QStringList MeiboGridRow(const Listed &r)
{
    // Every new row is marked. The Address column joins the three address parts with nothing
    // between them, while Addr1 to Addr3 keep the parts for the CSV with the address in three
    // fields.
    return {kMark, QString::number(r.code), r.namae, r.yubin, r.addr1 + r.addr2 + r.addr3, r.tel, r.fax,
            r.addr1, r.addr2, r.addr3, r.kana};
}

QStringList CsvFields(const GridLike &grid, int row, bool allAdd)
{
    auto cell = [&](int c) { return TrimBlanks(grid.textMatrix(row, c)); };
    using namespace meibo;
    // allAdd takes the joined Address column as one field; otherwise the three parts stand as
    // three fields.
    if (allAdd)
        return {cell(Code), cell(Kana), cell(Namae), cell(Yubin), cell(Address), cell(Tel), cell(Fax)};
    return {cell(Code), cell(Kana), cell(Namae), cell(Yubin), cell(Addr1), cell(Addr2), cell(Addr3), cell(Tel), cell(Fax)};
}

QStringList CsvFieldNames(bool allAdd)
{
    if (allAdd)
        return {QStringLiteral("コード"), QStringLiteral("ﾌﾘｶﾞﾅ"), QStringLiteral("名前"), QStringLiteral("〒"),
                QStringLiteral("住所"), QStringLiteral("電話"), QStringLiteral("ファックス")};
    return {QStringLiteral("コード"), QStringLiteral("ﾌﾘｶﾞﾅ"), QStringLiteral("名前"), QStringLiteral("〒"),
            QStringLiteral("住所1"), QStringLiteral("住所2"), QStringLiteral("住所3"), QStringLiteral("電話"),
            QStringLiteral("ファックス")};
}

} // namespace kr::nonmembers
