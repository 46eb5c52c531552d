/*
 * Keeps each money-grid row's state in its mark column, judged by comparing the cell text with the
 * ticked and stored strings. Toggling and the all-row actions never touch stored rows, and what a
 * tick fills in is left to the caller's tick function. Row 0 is the header, so every loop starts
 * at row 1.
 */
#include "dues/payments/ticked_rows.h"

#include "shared/ui/dialogs.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/grid_tools.h"

namespace kr::dues {

bool TickedRows::isTicked(int row) const
{
    return grid->textMatrix(row, markCol) == ticked;
}

bool TickedRows::isStored(int row) const
{
    return grid->textMatrix(row, markCol) == stored;
}

void TickedRows::untick(int row) const
{
    grid->setTextMatrix(row, markCol, QString());
    grid->setTextMatrix(row, dateCol, QString());
}

TickedRows::Toggled TickedRows::toggle(int row, const std::function<void(int)> &tick) const
{
    if (isStored(row))
        return Toggled::Stored;
    if (isTicked(row)) {
        untick(row);
        return Toggled::Unticked;
    }
    tick(row);
    return Toggled::Ticked;
}

bool TickedRows::tickAllOpen(const std::function<void(int)> &tick) const
{
    for (int r = 1; r < grid->rows(); ++r)
        if (!isStored(r))
            tick(r);
    // The result says whether any data row exists, not whether any row was ticked.
    return grid->rows() > 1;
}

bool TickedRows::untickAllOpen() const
{
    for (int r = 1; r < grid->rows(); ++r)
        if (!isStored(r))
            untick(r);
    return grid->rows() > 1;
}

int TickedRows::storedRowToDelete() const
{
    // A row not stored (a month or deposit only listed, or none picked) has
    // nothing to delete: said before any question.
    const int r = grid->rows() <= 1 ? 0 : grid->row();
    if (r < 1 || !isStored(r)) {
        AlertBox(QStringLiteral("登録されていません。"));
        return 0;
    }
    // Returns the row only when the user confirms; a refusal also gives 0.
    return AskDeleteRow(*grid, r) ? r : 0;
}

std::vector<int> TickedRows::rowsToSave() const
{
    std::vector<int> rows;
    for (int r = 1; r < grid->rows(); ++r)
        if (isTicked(r) || isStored(r))
            rows.push_back(r);
    return rows;
}

void TickedRows::showRow(int row) const
{
    grid->setRow(row);
    grid->setTopRow(row);
}

} // namespace kr::dues
