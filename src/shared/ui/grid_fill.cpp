#include "grid_fill.h"

#include "flexgrid.h"
#include "form.h"

namespace kr {

void SetGridColumns(FlexGrid &grid, std::span<const GridColumn> cols)
{
    grid.setCols(int(cols.size()));
    for (int c = 0; c < int(cols.size()); ++c) {
        if (cols[c].heading)
            grid.setTextMatrix(0, c, QString::fromUtf8(cols[c].heading));
        grid.setColWidth(c, ScaledTwips(cols[c].width));
        grid.setColAlignment(c, cols[c].align);
    }
}

void FillGridRows(FlexGrid &grid, const QList<QStringList> &rows)
{
    if (rows.isEmpty())
        return;
    const int first = grid.fixedRows();
    grid.setRedraw(false);
    grid.setRows(first + int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            grid.setTextMatrix(first + r, c, rows[r][c]);
    grid.setRedraw(true);
}

} // namespace kr
