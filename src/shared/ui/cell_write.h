#pragma once
// What an editor laid over a grid's cell holds is written into the cell
// however the editor is left: by Enter as before, and also by a click on
// another cell, box or button, a wheel over the grid, a focus taken away by
// the screen, or a command (a save, a listing, a print, a step to another
// record) that reads the grid. Typing the office sees in the editor is never
// dropped: it is written as Enter writes it, or refused with Enter's notice
// naming the row and the column, and the editor stays with it to be mended.

#include <functional>

class QWidget;

namespace kr {

// How the editor's text is written into the cell under it as Enter writes
// it, without the move Enter makes after: throws RefusedInput (naming the
// row and the column) where Enter refuses. Declared once per editor.
void DeclareCellWrite(QWidget *editor, std::function<void()> write);
// Whether the editor has a write declared.
bool WritesBack(const QWidget *editor);
// Whether the editor, shown over a cell, holds typing that its cell does not
// show yet (typed, pasted or committed since it was laid over the cell).
bool HoldsUnwrittenTyping(const QWidget *editor);
// Writes what every editor of the window holds and its cell does not show
// yet; throws the refusal of the first it cannot write.
void WriteOpenCellEditors(const QWidget *window);

namespace ui {
// The grid's current cell is about to move (by a key in an editor, a click,
// the program): the editors laid over it that hold unwritten typing are
// written first, as Enter writes them. Throws the refusal of the first it
// cannot write, so that the move does not happen. A write that itself moves
// the grid writes nothing again.
void WriteCellEditorsBeforeMove(const QWidget *grid);
// A press of the mouse (or a wheel) on target is about to be delivered: the
// editors of its window other than the one it lies in are written first.
// False when one was refused (its notice shown): the press is not delivered,
// so the click neither moves the focus nor starts anything.
bool WriteCellEditorsBeforePress(QWidget *target);
} // namespace ui

} // namespace kr
