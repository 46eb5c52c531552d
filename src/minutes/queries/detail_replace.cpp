/*
 * Stores a record's detail lists by replacement and keeps a snapshot of what a screen showed, so a
 * save writes only when the user changed something and no other workstation changed the same
 * lines. A screen fills a ShownDetail with takeStored and takeLines, or with takeWritten after its
 * own save. SaveDetailList then builds the grid's lines, lets markShown flag the unchanged ones
 * and checks text lengths before any transaction. Inside the transaction it compares the stored
 * rows with the snapshot before calling ReplaceDetailLines.
 */
#include "detail_replace.h"

#include "shared/lookups/query.h"
#include "shared/text/convert.h"
#include "shared/ui/grid_interface.h"

#include <QHash>

#include <algorithm>
#include <memory>
#include <vector>

namespace kr::minutes {

int ReplaceDetailLines(Database &db, const QStringList &tables, int32_t code, const QList<DetailLine> &lines)
{
    // The quoted names go into SQL; InsertKeptRow is given the plain names.
    QStringList quoted;
    for (const QString &t : tables)
        quoted.append(lookup::QuotedTableName(t));
    return InTransaction(db, [&] {
        for (const QString &q : quoted)
            db.exec(QStringLiteral("DELETE FROM %1 WHERE Code = ?").arg(q), {Value::lng(code)});
        // One recordset per table index, opened the first time a line needs it and reused for
        // every later line of that table.
        std::vector<std::unique_ptr<Recordset>> sets(size_t(quoted.size()));
        int16_t eda = 0;
        for (const DetailLine &line : lines) {
            ++eda;
            // A kept row is reused only when it comes from the table the line now goes to; a line
            // that moved between members and others is built from its fields.
            if (line.stored && line.stored->table == line.table) {
                InsertKeptRow(db, tables.at(line.table),
                              {{QStringLiteral("Code"), Value::lng(code)}, {QStringLiteral("Eda"), Value::integer(eda)}},
                              line.stored->row);
                continue;
            }
            auto &slot = sets.at(size_t(line.table));
            if (!slot)
                slot = std::make_unique<Recordset>(
                    db, QStringLiteral("SELECT * FROM %1 WHERE Code = ?").arg(quoted.at(line.table)),
                    Params{Value::lng(code)});
            Recordset &rs = *slot;
            rs.addNew();
            rs.setField(QStringLiteral("Code"), Value::lng(code));
            rs.setField(QStringLiteral("Eda"), Value::integer(eda));
            for (const auto &[name, value] : line.fields) {
                // Never cut: a changed line longer than its column was
                // refused before anything was written.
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

std::optional<LongCellText> ChangedLineTooLong(Database &db, const DetailList &list, const QList<DetailLine> &lines)
{
    for (const DetailLine &line : lines) {
        if (line.asShown)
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

namespace {

QString storedLinesSql(const QString &table)
{
    // rowid breaks ties between rows with equal Eda, so the snapshot and later reads list them in
    // the same order.
    return QStringLiteral("SELECT * FROM %1 WHERE Code = ? ORDER BY Eda, rowid").arg(lookup::QuotedTableName(table));
}

// Every stored line of the record, table by table, in place order.
QList<StoredLine> readStoredLines(Database &db, const DetailList &list, int32_t code)
{
    QList<StoredLine> lines;
    for (int t = 0; t < list.tables.size(); ++t) {
        Statement st(db, storedLinesSql(list.tables.at(t)), {Value::lng(code)});
        while (st.next())
            lines.append(ReadStoredLine(st, t));
    }
    return lines;
}

bool sameLine(const StoredLine &a, const StoredLine &b)
{
    // Content is not compared: same table and same Eda means the same place, whatever the columns
    // hold.
    return a.table == b.table && a.eda == b.eda;
}

} // namespace

void ShownDetail::takeStored(Database &db, const DetailList &list, int32_t code)
{
    stored_.clear();
    for (const QString &t : list.tables) {
        ShownRows rows;
        rows.take(db, storedLinesSql(t), {Value::lng(code)});
        stored_.append(std::move(rows));
    }
    storedLines_ = readStoredLines(db, list, code);
}

StoredLine ReadStoredLine(const Statement &st, int table)
{
    return {table, ReadKeptRow(st, {QStringLiteral("Code"), QStringLiteral("Eda")}),
            NullToZero(st.value(st.columnIndex(QStringLiteral("Eda")))).toInt64()};
}

void ShownDetail::takeLines(const DetailList &list, const GridLike &grid, const QList<StoredLine> &stored)
{
    lines_ = list.lines(grid);
    for (DetailLine &line : lines_) {
        line.asShown = true;
        // Row 0 is the heading: data row 1 was filled from stored[0].
        if (const qsizetype i = line.row - 1; i >= 0 && i < stored.size())
            line.stored = stored.at(i);
    }
}

void ShownDetail::takeWritten(Database &db, const DetailList &list, int32_t code, const GridLike &grid)
{
    // Eda is counted over the tables together: one number, one row.
    QHash<int64_t, StoredLine> byEda;
    for (const StoredLine &stored : readStoredLines(db, list, code))
        byEda.insert(stored.eda, stored);
    lines_ = list.lines(grid);
    int64_t eda = 0;
    for (DetailLine &line : lines_) {
        line.asShown = true;
        if (const auto it = byEda.constFind(++eda); it != byEda.cend() && it->table == line.table)
            line.stored = *it;
    }
}

bool ShownDetail::markShown(QList<DetailLine> &lines) const
{
    // A different line count means a row was marked or unmarked. For example, with 3 rows shown
    // and one unmarked, the 2 lines left may match, but the result is false and the save goes on.
    bool all = lines.size() == lines_.size();
    for (DetailLine &line : lines) {
        const auto was = std::find_if(lines_.cbegin(), lines_.cend(), [&](const DetailLine &l) { return l.row == line.row; });
        // Equality is table and fields only (DetailLine::operator==); the grid row only pairs the
        // line with its shown line.
        line.asShown = was != lines_.cend() && *was == line;
        if (line.asShown)
            line.stored = was->stored;
        else
            all = false;
    }
    return all;
}

void ShownDetail::clear()
{
    stored_.clear();
    storedLines_.clear();
    lines_.clear();
}

std::optional<int> ShownDetail::takeChangesElsewhere(Database &db, const DetailList &list, int32_t code,
                                                     QList<DetailLine> &lines) const
{
    const QList<StoredLine> now = readStoredLines(db, list, code);
    // A line added or taken away elsewhere moves the places of the others
    // (every save numbers them anew): no line can be told by its place.
    if (now.size() != storedLines_.size())
        return 0;
    for (qsizetype i = 0; i < now.size(); ++i) {
        if (!sameLine(now.at(i), storedLines_.at(i)))
            return 0;
        // Same content at the same place: nothing was changed elsewhere here.
        if (now.at(i).row == storedLines_.at(i).row)
            continue;
        // Changed elsewhere: the grid row it was shown in, and what became of it here.
        const auto shown = std::find_if(lines_.cbegin(), lines_.cend(), [&](const DetailLine &l) {
            return l.stored && sameLine(*l.stored, now.at(i));
        });
        // No shown line carries this stored row, as when takeLines had no stored rows, so the line
        // cannot be matched to a grid row.
        if (shown == lines_.cend())
            return 0;
        const auto mine = std::find_if(lines.begin(), lines.end(), [&](const DetailLine &l) { return l.row == shown->row; });
        // The user changed or unmarked the row that was also changed elsewhere, so it is refused
        // by that row.
        if (mine == lines.end() || !mine->asShown)
            return shown->row;
        // Left as shown here: the line takes the row as now stored, so ReplaceDetailLines puts
        // back the change made elsewhere.
        mine->stored = now.at(i);
    }
    return std::nullopt;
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
    QList<DetailLine> lines = list.lines(grid);
    if (shown.markShown(lines))
        return {DetailSave::Unchanged};
    // Checked before the transaction opens, so a TooLong refusal writes nothing.
    if (const auto cell = ChangedLineTooLong(db, list, lines))
        return {DetailSave::TooLong, *cell};
    return InTransaction(db, [&] {
        // The if tests the optional's presence, so a returned 0 also refuses (ChangedElsewhere
        // with row 0); only nullopt goes on to the replace.
        if (!shown.stillStored(db))
            if (const auto row = shown.takeChangesElsewhere(db, list, code, lines))
                return DetailSaveResult{DetailSave::ChangedElsewhere, {}, *row};
        ReplaceDetailLines(db, list.tables, code, lines);
        return DetailSaveResult{DetailSave::Written};
    });
}

} // namespace kr::minutes
