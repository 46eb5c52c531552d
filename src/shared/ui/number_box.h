#pragma once
// Number boxes: a screen declares once what a box holds (its caption, the
// shape and range of its number, what an empty box stands for and, where the
// screen has its own, the messages of a refusal), and every read of the box
// goes through the one reading of typed numbers (typed_number.h). A refused
// text gives a notice naming the box and puts the focus there, with the
// typing kept.
//
// The declaration stays with the box, so the boxes of a window can be listed
// whatever page or frame holds them.

#include "shared/text/typed_number.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QLineEdit;
class QWidget;

namespace kr { class FlexGrid; }

namespace kr {

enum class BlankNumber {
    Zero,      // an empty box stands for 0
    Nothing,   // an empty box holds no number (the reader's nothing)
    Refused,   // an empty box is refused
};

struct NumberBoxSpec {
    QString caption{};
    NumberRule rule{};
    BlankNumber blank = BlankNumber::Zero;
    // The screen's own notice for a fault; an empty text (or no function)
    // takes the common one naming the caption.
    std::function<QString(NumberFault)> notice = {};
    // The key that stores or uses what the box holds (Qt::Key_F10...); 0:
    // Enter in the box. Lets a check walk every box of every screen.
    int useKey = 0;
};

void DeclareNumberBox(QLineEdit *box, NumberBoxSpec spec);
// A right-aligned box that holds no number of its own (a part of a date
// read with the date, a text shown to the right): said once, so that a check
// of every screen's number boxes can tell it from a box forgotten.
void DeclareNotANumberBox(QLineEdit *box);
bool IsDeclaredNotANumber(const QWidget *box);
// The declaration of a box; null for a box declared as none.
const NumberBoxSpec *NumberBoxSpecOf(const QWidget *box);
// Every declared box of a window, in the order of declaration.
QList<QLineEdit *> DeclaredNumberBoxes(const QWidget *window);

// The notice of a fault in the box (its own, else the common one).
QString NumberBoxNotice(const NumberBoxSpec &spec, NumberFault fault);

// What the declared box holds: the number, or the refusal.
TypedNumber CheckNumberBox(const QLineEdit *box);
// The number in a declared box; a blank box per its spec (0, or nothing).
// Refused: throws RefusedInput with the notice and the box.
std::optional<int64_t> ReadNumberBox(QLineEdit *box);
// The same for a box whose blank is not Nothing: always a number.
int64_t ReadWholeBox(QLineEdit *box);
// A Fraction box's value.
std::optional<double> ReadFractionBox(QLineEdit *box);

// A column of a grid whose cell editor takes numbers: the caption is the
// column's heading; a refusal names the row ("3行目の金額は数値で入力してください。").
struct NumberCellSpec {
    QString caption{};
    NumberRule rule{};
    BlankNumber blank = BlankNumber::Zero;
    std::function<QString(NumberFault)> notice = {};
};
// The refusal of a typed cell text, empty when the text is accepted. The row
// is counted from the first row of data (1).
QString NumberCellRefusal(const NumberCellSpec &spec, const QString &text, int dataRow);

// The number columns of a grid's cell editor, kept with the editor's box (the
// cell editor declares the columns of its steps), so that a window's number
// cells can be listed like its boxes.
struct NumberCell {
    FlexGrid *grid = nullptr;
    QLineEdit *box = nullptr;   // the editor's box
    int col = 0;
    NumberCellSpec spec{};
};
void DeclareNumberCells(QLineEdit *editorBox, FlexGrid *grid, QList<QPair<int, NumberCellSpec>> columns);
QList<NumberCell> DeclaredNumberCells(const QWidget *window);

} // namespace kr
