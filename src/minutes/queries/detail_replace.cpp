#include "detail_replace.h"

#include "shared/lookups/query.h"
#include "shared/text/convert.h"
#include "shared/ui/grid_interface.h"

#include <algorithm>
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
                // Never cut: a line left as the grid showed it keeps its
                // stored text whole, and a changed one longer than its
                // column was refused before anything was written.
                if (value.isText() && rs.fieldType(name).type == ftype::Text)
                    rs.setField(name, Value::text(BlankToSpace(value.toString())));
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

QList<DetailLine> MarkedLines(const GridLike &grid, const std::function<DetailLine(int row)> &lineOf)
{
    QList<DetailLine> lines;
    for (int r : MarkedRows(grid)) {
        lines.append(lineOf(r));
        lines.last().row = r;
    }
    return lines;
}

std::optional<LongCellText> ChangedLineTooLong(Database &db, const DetailList &list, const QList<DetailLine> &lines,
                                               const QList<DetailLine> &shown)
{
    for (const DetailLine &line : lines) {
        if (shown.contains(line))
            continue;
        const QString table = list.tables.at(line.table);
        for (const auto &[name, col] : list.textCells) {
            const auto field = std::find_if(line.fields.cbegin(), line.fields.cend(),
                                            [&](const auto &f) { return f.first == name; });
            if (field == line.fields.cend() || !field->second.isText())
                continue;
            if (const auto cell = LongerCellText(db.columnType(table, name), field->second.toString(), line.row, col))
                return cell;
        }
    }
    return std::nullopt;
}

void ShownDetail::takeStored(Database &db, const DetailList &list, int32_t code)
{
    stored_.clear();
    for (const QString &t : list.tables) {
        ShownRows rows;
        rows.take(db, QStringLiteral("SELECT * FROM %1 WHERE Code = ? ORDER BY Eda, rowid").arg(lookup::QuotedTableName(t)),
                  {Value::lng(code)});
        stored_.append(std::move(rows));
    }
}

void ShownDetail::takeLines(const DetailList &list, const GridLike &grid)
{
    lines_ = list.lines(grid);
}

void ShownDetail::clear()
{
    stored_.clear();
    lines_.clear();
}

bool ShownDetail::stillStored(Database &db) const
{
    for (const ShownRows &rows : stored_)
        if (!rows.stillStored(db))
            return false;
    return true;
}

DetailSaveResult SaveDetailList(Database &db, const DetailList &list, int32_t code, const GridLike &grid,
                                const ShownDetail &shown)
{
    const QList<DetailLine> lines = list.lines(grid);
    if (lines == shown.lines())
        return {DetailSave::Unchanged};
    if (const auto cell = ChangedLineTooLong(db, list, lines, shown.lines()))
        return {DetailSave::TooLong, *cell};
    return InTransaction(db, [&] {
        if (!shown.stillStored(db))
            return DetailSaveResult{DetailSave::ChangedElsewhere};
        ReplaceDetailLines(db, list.tables, code, lines);
        return DetailSaveResult{DetailSave::Written};
    });
}

} // namespace kr::minutes
