#pragma once
// What the two roster screens share: the member search behind their F6
// images and keys, and the save of a whole grid in one transaction that
// waits a bounded time for another workstation's lock.

#include "queries/officer_roster.h"

#include <QString>

#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QWidget;

namespace kr {

class FlexGrid;
class Form;

namespace roster {

// The name search for members ("Kaiin"); the chosen member number, or
// nullopt when nothing was chosen.
std::optional<QString> SearchMember();

// Runs the save; a lock that does not clear after a few attempts gives
// "他の端末が使用中のため保存できませんでした。". After a commit the rows
// another workstation deleted are reported. True when the save committed.
bool SaveWithLockWait(const std::function<minutes::RosterSaveResult()> &save);

// The editors laid over the grid's cells: a box for member numbers and a
// combo for the section or department, hidden, out of the tab order, hidden
// again when the grid scrolls.
struct CellEditors {
    QLineEdit *box = nullptr;
    QComboBox *combo = nullptr;
};
CellEditors AddCellEditors(Form &form, FlexGrid &grid);

// Lays an editor box over the grid's current cell, with the cell's text
// selected in it (font size 11, input method off).
void ShowCellEditor(FlexGrid &grid, QLineEdit *box);
// Lays a combo over the current cell (its own height) and gives it the focus.
void ShowCellCombo(FlexGrid &grid, QComboBox *box);

} // namespace roster
} // namespace kr
