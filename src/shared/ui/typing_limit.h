#pragma once
// What a box takes when more than one character comes at once.
//
// Qt holds an entry box to its maxLength by leaving out whatever passes it,
// also of an input method's commit, a paste or a text the program shows:
// eleven digits committed into a box of ten would be another number, shown
// and used without a word, and it counts characters where a column stores
// CP932 bytes. Every box of one line therefore holds to its column's size in
// bytes, kept with the box in place of Qt's length, and refuses such a piece
// whole, naming the box. The editor laid over
// a grid's text column has no length of its own; it is held to the column's
// stored size in CP932 bytes, stopping and refusing as an entry box does,
// so that what it shows is what the save keeps; a box of several lines the
// same.
//
// The rules of boxes lie in layers, each using only those below it:
// typing_limit.h (what a box takes and keeps), listing_labels.h (the labels
// beside a listing), number_box.h (numbers and dates), fields.h (the fields
// of a record screen).

#include <QList>
#include <QString>

#include <functional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace kr {

class FlexGrid;

// An input method's commit, a paste or a drop of more than one character
// whose text, as the box keeps it (narrowed where it narrows), would pass the
// box's size in CP932 bytes (ColumnByteLimit) is not taken: the box keeps what it held and
// the notice is shown, naming the box, with the focus on it. A single key
// beyond the length is left out, as in every box. Such a box (a number's, a
// date's) also keeps its size as Qt's maxLength, as its characters are bytes.
// Its other notices (LineBreakNotice) name it by `caption`: the caption it
// is declared with, which a date's month or day box has no label of.
void RefuseLongerThanBox(QLineEdit *box, std::function<QString()> caption, std::function<QString()> notice);

// A box of one line holds to its column's size in CP932 bytes: a key whose
// character would pass it is left out, as a full box leaves it out (a
// full-width character counts two), and a piece given at once that would
// pass it is refused whole with TextTooLongNotice naming the box, so that
// typing never makes the box hold more than a save keeps. The size is kept
// with the box (ColumnByteLimit), not as Qt's maxLength: Qt would keep only
// that many characters of a text the program shows, and a stored text longer
// than its column (an older file, a branch's data) would be shown cut and,
// once edited, stored cut. Such a text is shown whole and refused at save
// until the office shortens it. Form::addTextBox declares every box with a
// length so; a number or date box declared later gives its own notice
// instead (RefuseLongerThanBox).
// Nor does such a box ever take a line break: a piece given at once (a
// paste, a drop, an input method's commit) loses the line breaks and blanks
// around it, and one with a line break inside is refused whole with
// LineBreakNotice naming the box. A number or date box is held the same
// (what lies around a number, TrimAroundNumber, goes; a break inside would
// join two numbers into one): one rule for every box of one line. A key
// whose character is a line break is left out, as a key past a full box.
void HoldToColumnSize(QLineEdit *box, int bytes);
// The size in CP932 bytes the box holds to (HoldToColumnSize); 0 for none.
int ColumnByteLimit(const QLineEdit *box);
// The same for the box of a list that takes typing (an editable combo box),
// named in a notice by its caption; its box is returned. The list holds the
// keyboard focus and hands its box what it gets: held the same, whichever
// of the two the event comes to.
QLineEdit *HoldComboToColumnSize(QComboBox *combo, int bytes, const QString &caption);
// The editor laid over a grid's cells is a box of one line too: a piece
// given at once loses the line breaks and blanks around it (over a number
// or date column what lies around a number), and one with a line break
// inside is refused whole with LineBreakNotice naming the column under the
// editor by its heading. Every declaration of an editor's columns (of
// text, numbers or dates) does this.
void HoldCellEditorToOneLine(QLineEdit *editorBox, FlexGrid *grid);
// Whether the editor stands over a column of numbers or dates now: the
// declarations of its columns (number_box.h) say it here, so that over such
// a column a piece loses what lies around a number. A later call replaces
// the condition.
void DeclareNumberColumnsOf(QLineEdit *editorBox, std::function<bool()> overNumberOrDate);
// Whether the box holds to its size (declared by HoldToColumnSize or as a
// number or date box).
bool HoldsToColumnSize(const QWidget *box);
// What a box of text says of a piece longer than itself given at once.
QString TextTooLongNotice(const QString &caption, int bytes);
// What a box of one line says of a piece with a line break inside.
QString LineBreakNotice(const QString &caption);
// The same for a box that keeps its text narrowed (a telephone number, a
// postal code), whose full-width digits count as half-width ones: only the
// half-width count ("電話は半角13文字までにして下さい。").
QString NarrowedTextTooLongNotice(const QString &caption, int bytes);
// Of the two, the one that says what the box takes: the narrowed form for a
// box that narrows what comes (KeptNarrowed), else TextTooLongNotice.
QString TextTooLongNoticeOfBox(const QWidget *box, const QString &caption, int bytes);
// The name of a box in a notice: its accessible name (the caption declared
// with it), else the caption label on its left on the same line, else the
// one just above it.
QString BoxCaption(const QWidget *box);

// What stores the text of a line box, said with the box so that a check of
// every screen can type into each box, press its own save and read back what
// was stored: the column ("Table.Column", its size the box's length), and the
// keys pressed in the box and the buttons that store it. A box whose text is
// stored nowhere (a search, a password checked, a file's name) says so
// instead (DeclareStoresNothing); a box that says neither is a box forgotten.
struct TextSave {
    QString column{};
    QList<int> keys{};
    QList<QWidget *> buttons{};   // clicked
    // The boxes without whose text a save leaves this box's text unstored,
    // as it is meant to and without a word (an assistant's address without
    // the assistant's name, a reason without its date).
    QList<QLineEdit *> storedWith{};
};
void DeclareTextSave(QLineEdit *box, TextSave save);
void DeclareStoresNothing(QLineEdit *box);
// The declaration of a box that stores its text; null for any other box.
const TextSave *TextSaveOf(const QWidget *box);
bool StoresNothing(const QWidget *box);

// A box of several lines holds to its length in CP932 bytes as the user
// types, commits, pastes or drops into it, as a line box does: a key that
// would pass it is left out, and a piece given at once that would pass it
// is refused whole with TextTooLongNotice naming the box, the box keeping
// what it held. Text set by the program (a row shown) is never cut here.
// Form::addMemoBox does this for a box with a length.
void HoldMemoToBytes(QPlainTextEdit *box, int bytes);
// The length a box of several lines holds to; 0 for none.
int MemoByteLimit(const QPlainTextEdit *box);

// A text column of a grid under a cell editor and its stored size in CP932
// bytes (the column's declared size).
struct TextCellColumn {
    int col = 0;
    int bytes = 0;
};
// Declares the text columns a cell editor writes into its grid: over one of
// them the editor holds to its size as a line box holds to its own (a key
// past it left out, a commit, paste or drop that would pass it refused
// whole with TextTooLongNotice naming the column by its heading). An editor
// that writes no text (numbers and dates, or a cursor that takes nothing
// back) is declared with no columns, so that the editors of a window can be
// told from boxes forgotten. A later call replaces the columns.
void DeclareTextCells(QLineEdit *editorBox, FlexGrid *grid, QList<TextCellColumn> columns);

struct TextCells {
    FlexGrid *grid = nullptr;
    QLineEdit *box = nullptr;
    QList<TextCellColumn> columns;
};
QList<TextCells> DeclaredTextCells(const QWidget *window);
bool IsDeclaredTextCellEditor(const QWidget *box);

// ---------------------------------------------------------------- what a box keeps

// Keeps an entry box in half-width form, for boxes whose text is read as a
// number, a code, a date, a year, a month, a day or a time, and for boxes of
// letters, digits and signs (postal codes): what is typed full-width is
// narrowed as it comes (NarrowText, every dash as "-", the cursor staying
// after it), and TruncateToMaxBytes narrows before it cuts. So
// "１２３－４５６７" stays whole in a box of 8 bytes, and "１０００００" in a
// box of 6 is 100000, whether the box is left by Enter, by the mouse or by a
// save key. Boxes of names, addresses and other text keep what was typed.
void KeepNarrowed(QLineEdit *box);
// The same while `applies` holds: the editor of a grid over a column of
// numbers or dates, which also edits columns of text. A later call replaces
// the condition.
void KeepNarrowedWhile(QLineEdit *box, std::function<bool()> applies);
// Keeps a box of digits in practice (a telephone or fax number) with its
// digits and dashes half-width (NarrowDigitsAndDashes) as they come and
// before TruncateToMaxBytes cuts, so "０５４－１１１－２２２２" stays whole
// in a box of 12 bytes; letters and kana in it stay as typed.
void KeepDigitsNarrowed(QLineEdit *box);
bool KeepsDigitsNarrowed(const QLineEdit *box);
// Whether the box narrows its text now.
bool KeptNarrowed(const QLineEdit *box);
// A text as the box keeps it: narrowed the box's way where it narrows now.
QString KeptBoxText(const QLineEdit *box, const QString &text);
// The text as a narrowed box keeps it.
QString NarrowedBoxText(const QString &text);

// A grid's cell as a notice names it: "3行目の金額", the row counted from the
// first row of data.
QString CellCaption(int dataRow, const QString &heading);
// The notice refusing the text of a grid's cell longer than its column of
// that many bytes (TextTooLongNotice naming the cell by CellCaption): a save
// of a grid's lines stores a line the office changed whole or not at all.
QString CellTextTooLongNotice(int dataRow, const QString &heading, int bytes);

} // namespace kr
