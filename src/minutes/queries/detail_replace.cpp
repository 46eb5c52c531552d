#include "detail_replace.h"

#include "shared/lookups/query.h"
#include "shared/text/convert.h"
#include "shared/text/field_value.h"
#include "shared/ui/grid_interface.h"

#include <memory>
#include <vector>

namespace kr::minutes {

int ReplaceDetailLines(Database &db, const QStringList &tables, int32_t code, const QList<DetailLine> &lines)
{
    QStringList quoted;
    for (const QString &t : tables)
        quoted.append(lookup::QuotedTableName(t));
    return InTransaction(db, [&] {
        for (const QString &q : quoted)
            db.exec(QStringLiteral("DELETE FROM %1 WHERE Code = ?").arg(q), {Value::lng(code)});
        std::vector<std::unique_ptr<Recordset>> sets(size_t(quoted.size()));
        int16_t eda = 0;
        for (const DetailLine &line : lines) {
            auto &slot = sets.at(size_t(line.table));
            if (!slot)
                slot = std::make_unique<Recordset>(
                    db, QStringLiteral("SELECT * FROM %1 WHERE Code = ?").arg(quoted.at(line.table)),
                    Params{Value::lng(code)});
            Recordset &rs = *slot;
            rs.addNew();
            ++eda;
            rs.setField(QStringLiteral("Code"), Value::lng(code));
            rs.setField(QStringLiteral("Eda"), Value::integer(eda));
            for (const auto &[name, value] : line.fields) {
                if (value.isText() && rs.fieldType(name).type == ftype::Text)
                    rs.setField(name, FieldValueFromText(rs, name, value.toString()));
                else
                    rs.setField(name, value);
            }
            rs.update();
        }
        return int(eda);
    });
}

QList<int> MarkedRows(const GridLike &grid, int firstRow)
{
    QList<int> rows;
    for (int r = firstRow; r < grid.rows(); ++r)
        if (!TrimBlanks(grid.textMatrix(r, 0)).isEmpty())
            rows.append(r);
    return rows;
}

std::optional<int> SaveMarkedGridLines(Database &db, const QStringList &tables, int32_t code, const GridLike &grid,
                                       const std::function<DetailLine(int row)> &lineOf, int firstRow)
{
    if (grid.rows() <= firstRow)
        return std::nullopt;
    QList<DetailLine> lines;
    for (int r : MarkedRows(grid, firstRow))
        lines.append(lineOf(r));
    return ReplaceDetailLines(db, tables, code, lines);
}

} // namespace kr::minutes
