#pragma once
// The rows of the selection screen's two grids and what the CSV export takes
// from the name grid, kept apart from the widgets.

#include "nonmembers/queries/nonmember_queries.h"
#include "shared/ui/grid_interface.h"

#include <QStringList>

#include <optional>

namespace kr::nonmembers {

// A non-member number as typed is read by ReadWholeNumber (shared/text/convert.h).

// Columns of the name grid ListMeibo.
namespace meibo {
enum : int { Mark, Code, Namae, Yubin, Address, Tel, Fax, Addr1, Addr2, Addr3, Kana, Count };
}
inline const QString kMark = QStringLiteral("○");

// A count row of List: class name, division name, count, class code, division code.
QStringList CountGridRow(const CountRow &row, const QString &kubunName);
// A row of ListMeibo, marked.
QStringList MeiboGridRow(const Listed &row);

// The fields of a marked row in the CSV file: nine with the address in three
// fields, seven with it in one (allAdd). Texts trimmed.
QStringList CsvFields(const GridLike &grid, int row, bool allAdd);
// Names of the fields in that order, for a notice saying which field holds
// what cannot be written.
QStringList CsvFieldNames(bool allAdd);

} // namespace kr::nonmembers
