#include "grid_fill.h"

#include "flexgrid.h"
#include "twips.h"

namespace kr {

void SetGridColumns(FlexGrid &grid, std::span<const GridColumn> cols)
{
    grid.setCols(int(cols.size()));
    for (int c = 0; c < int(cols.size()); ++c) {
        if (cols[c].heading)
            grid.setTextMatrix(0, c, QString::fromUtf8(cols[c].heading));
        // A key column of one twip stays one twip at every scale: the copy and
        // the export tell key columns by that width.
        grid.setColWidth(c, cols[c].width <= 1 ? cols[c].width : ScaledTwips(cols[c].width));
        grid.setColAlignment(c, cols[c].align);
    }
}

void FillGridRows(FlexGrid &grid, const QList<QStringList> &rows, const Progress &progress)
{
    if (rows.isEmpty())
        return;
    grid.fillRows(grid.fixedRows(), rows, progress);
}

} // namespace kr
