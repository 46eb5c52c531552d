#pragma once
// Filling a list grid: its columns as designed (heading, width, alignment)
// and the rows a statement gave, written below the heading in one go.

#include "shared/db/progress.h"

#include <QList>
#include <QStringList>

#include <span>

namespace kr {

class FlexGrid;

// One designed column of a list.
struct GridColumn {
    int width;                       // twips before the screen scale
    int align;                       // FlexAlign code
    const char *heading = nullptr;   // UTF-8 text of row 0; null: none written
};

// Sets the number of columns and each column's heading, width (scaled by
// ScreenScale) and alignment. Rows and texts below the heading stay.
void SetGridColumns(FlexGrid &grid, std::span<const GridColumn> cols);

// Gives the grid its fixed rows plus one row per entry of rows and writes the
// texts into them in one change (FlexGrid::fillRows), counting them off to
// the progress when there is one. With no rows the grid is left as it is.
void FillGridRows(FlexGrid &grid, const QList<QStringList> &rows, const Progress &progress = {});

} // namespace kr
