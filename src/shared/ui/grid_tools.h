#pragma once
// Deleting a row of a list, and taking a grid out of the program: the whole grid to the clipboard as
// tab-separated text (Ctrl+P on the list screens), and a new workbook for the
// desktop's spreadsheet program.

#include <QString>

namespace kr {

class FlexGrid;

// The question before a row of a list is deleted: the row turns cyan and
// "削除しますか。" is asked (はい, いいえ); true for はい. A いいえ gives the
// row its colour back; after はい the colour stays until the caller has done.
bool AskDeleteRow(FlexGrid &grid, int row);
// Takes a row out of a list; the last one leaves the heading alone.
void RemoveListRow(FlexGrid &grid, int row);

// Selects every cell: Row 0, Col 0, then RowSel and ColSel the last ones.
void SelectWholeGrid(FlexGrid &grid);

// The selected range as clipboard text: cells separated by Tab, every line
// ending in CR LF, columns of 1 twip or less left out (a Tab follows every
// copied cell but one in the range's last column). Cells of a column whose
// heading holds "番手" are copied with one blank before them, which also
// stays in the grid; a cell gets that blank only once, however often it is
// copied. Afterwards the last cell of the range is current.
QString GridClipboardText(FlexGrid &grid);
// Puts GridClipboardText on the clipboard.
void CopyGridSelection(FlexGrid &grid);

// Writes the grid into a new workbook in the working folder's Excel folder,
// named by the title and the time as the reports' copies are ("年間データ
// 9-5-7.xlsx"; an existing name gets "(2)", ...), and hands it to the
// desktop's spreadsheet program; when none opens it, says so and names the
// file:
//   A1 "作成日 : " + today (yyyy/mm/dd); the title in row 2, column n div 2
//   (n = columns wider than 10 twips), font size 18; A4 condition 1 + five
//   blanks + condition 2; grid row r in sheet row r + 6, the exported columns
//   side by side from A, all with thin borders. Cells of columns not aligned
//   right-centre (7) are text; right-aligned cells become numbers where they
//   read as typed numbers. A workbook that cannot be written (no Excel
//   folder, a full disk) is said and leaves no file; returns the workbook's
//   path, or "" when none was written.
QString ExportGridToExcel(const QString &title, const QString &condition1, const QString &condition2,
                          FlexGrid &grid);

} // namespace kr
