#pragma once
// The code-table combos of the non-member screens.

class QComboBox;
class QString;

namespace kr::nonmembers {

// Fills the box from a query giving Code and Namae: an empty entry (item
// data 0) first, selected, then one entry per row. A table without rows
// leaves the box without even the empty entry.
void FillCodeCombo(const QString &sql, QComboBox *box);

} // namespace kr::nonmembers
