#pragma once
// Declared fields of a record screen: the screen lists once which box holds
// which column with which conversion, and both showing the record and saving
// it read that list, so the two cannot drift apart.
//
// Saving follows the conversions of the text boxes (field_value.h): texts are
// trimmed and an empty text is stored as one blank; a text longer than the
// column's declared size in Shift-JIS bytes is refused, never cut; numbers
// take the number type of the column. A value that cannot be stored is
// refused with the binding and a reason, before anything is written, so the
// screen can say why and keep the typing.

#include "shared/db/database.h"
#include "shared/dates/dates.h"
#include "shared/db/shown_row.h"
#include "shared/text/typed_number.h"
#include "shared/ui/typing_limit.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QLineEdit;
class QWidget;

namespace kr {

enum class FieldKind {
    Text,     // QLineEdit or QPlainTextEdit; the column's declared text size
    Number,   // QLineEdit; the column's number type (Integer, Long, Currency, Double)
    Amount,   // QLineEdit; a Currency whatever the column
    Date,     // QLineEdit with the whole date, or year/month/day boxes
    Check,    // QCheckBox; a Boolean
    Combo,    // QComboBox; the item data of the chosen line, in the column's type
};

struct FieldBinding {
    QString column{};
    FieldKind kind = FieldKind::Text;
    QWidget *box = nullptr;        // for a date in three boxes, the year
    QLineEdit *month = nullptr;    // a date in three boxes: month and day
    QLineEdit *day = nullptr;
    QString format{};              // Number/Amount shown by FormatRight ("##", "#0.00"); empty: plain
    QString caption{};             // the field's name in a refusal; the column when empty
    DateKind dateKind = DateKind::Unstated;   // a Date field: what it records, which bounds it
};
using FieldBindings = QList<FieldBinding>;

// Why a typed value cannot be stored.
struct FieldRefusal {
    qsizetype index = -1;          // of the binding in the list
    QWidget *box = nullptr;        // where the focus goes back to
    QString reason{};              // for the message box, in the screen's words
    bool changedElsewhere = false; // the column was changed on another workstation since it was shown
};

// What a record screen showed of a stored row: the row's values and the
// boxes as they were filled from it. A later save of the row writes only the
// boxes the user changed since, and refuses one whose column another
// workstation changed meanwhile, so that neither change is lost: a change
// made elsewhere to another column stays, and the same column changed on two
// workstations is not overwritten without a word.
class ShownRecord {
public:
    // Right after the boxes were filled from the current row of rs.
    void take(const Recordset &rs, const QList<QWidget *> &boxes);
    void take(const Recordset &rs, const FieldBindings &fields);
    // For a screen whose row comes through a query that keeps it (an empty
    // row: nothing shown).
    void take(const ShownRow &row, const QList<QWidget *> &boxes);
    // Right after the boxes were emptied because rs has no row: every column
    // of rs counts as shown blank (a check unticked), so that a save into a
    // row another workstation added meanwhile writes only the boxes the user
    // filled, and refuses those whose column it filled with a value that
    // does not show blank.
    void takeNone(const Recordset &rs, const FieldBindings &fields);
    // The columns a pending edit sets from changed boxes are noted (WriteFields,
    // SetChangedField); once the edit is stored, written() takes them as shown
    // with the values of the row of rs as now stored. dropPending() forgets
    // them when the edit is not stored.
    void noteWrite(const QString &column, const QList<QWidget *> &boxes) const;
    void written(const Recordset &rs);
    // After a save, with the row as now stored: a field the user did not
    // change whose stored value is no longer the one shown (another
    // workstation's change, which the save kept) is shown as stored and
    // taken as shown, so that the screen shows the truth and the next save
    // compares with it. A box the user changed keeps its typing.
    void showStored(const Recordset &rs, const FieldBindings &fields);
    void dropPending() const;
    void clear();
    bool empty() const { return !taken_; }
    // Whether the user changed the box since the row was shown (a box not
    // watched counts as changed).
    bool changed(const QWidget *box) const;
    bool changed(const QList<QWidget *> &boxes) const;   // any of them
    bool changed(const FieldBinding &f) const;
    // The row's values as shown.
    const ShownRow &row() const { return row_; }
    Value shownValue(const QString &column) const { return row_.value(column); }

private:
    bool taken_ = false;
    ShownRow row_;
    QHash<const QWidget *, QString> boxes_; // the state of each watched box
    mutable QList<QPair<QString, QList<QWidget *>>> pending_;
};

// A save into an edited row against what was shown: the refusal when the
// column was changed elsewhere since it was shown. Without a shown row (a new
// record, or a screen that showed none) nothing is refused.
std::optional<FieldRefusal> ChangedElsewhere(const Recordset &rs, const ShownRecord *shown, const QString &column,
                                             QWidget *box, const QString &caption);
// Whether a save writes the column of these boxes: always into a new row or
// without a shown row, else only when the user changed one of them.
bool WritesBoxes(const Recordset &rs, const ShownRecord *shown, const QList<QWidget *> &boxes);
// Sets the column from the boxes (the first named in a refusal) when they are
// to be written; throws RefusedInput with the notice (the pending edit
// cancelled) when the column was changed elsewhere.
void SetChangedField(Recordset &rs, const ShownRecord *shown, const QString &column, const QList<QWidget *> &boxes,
                     const Value &value, const QString &caption = QString());
// As SetChangedField for a flag worked out from the boxes by rules rather
// than typed: it is written also where it differs from the flag shown (the
// rules put a stored value right), and refused likewise.
void SetChangedFlag(Recordset &rs, const ShownRecord *shown, const QString &column, const QList<QWidget *> &boxes,
                    int64_t value, const QString &caption);

// Shows the current record in the boxes. A date in three boxes shows year,
// month and day as plain numbers; no date clears them.
void ShowFields(const Recordset &rs, const FieldBindings &fields);
// Empties the boxes (no record to show): texts cleared, boxes unchecked, no
// combo line chosen.
void ClearFields(const FieldBindings &fields);
// The values the typed boxes store, in the order of the bindings, or the
// first refusal. Reads the column types of the record set; writes nothing.
std::optional<FieldRefusal> FieldValues(const Recordset &rs, const FieldBindings &fields, QList<Value> &values);
// Writes the boxes into the record being added or edited; on a refusal
// nothing is written.
// Dates: a blank box (or any blank box of three) stores no date (Null); a text
// that is no date is refused, and so is a date out of the bounds of its kind
// or before the first the date reader takes (FirstDateOfDateText), with the
// notice its declared box gives on Enter.
// With a shown row, only the boxes changed since are written, and a box
// whose column was changed elsewhere meanwhile is refused (ShownRecord).
std::optional<FieldRefusal> WriteFields(Recordset &rs, const FieldBindings &fields,
                                        const ShownRecord *shown = nullptr);
// WriteFields for a screen's save: on a refusal the pending AddNew or Edit is
// cancelled and RefusedInput is thrown with the reason and the box, so the
// error boundary gives the notice and puts the focus back on the box with the
// typing kept. Every record screen refuses the same way through it.
void WriteFieldsOrRefuse(Recordset &rs, const FieldBindings &fields, const ShownRecord *shown = nullptr);

// The reading of a number typed into a Number or Amount field of a column of
// that type: whole numbers from 0 in the column's range for Integer and Long,
// yen for an Amount field (a fraction where it shows decimals, as a rate),
// a fraction for a Number field of a Currency or Double column.
NumberRule FieldNumberRule(const FieldBinding &f, const ColumnType &type);
// Declares the Number and Amount fields of a screen's table as number boxes
// (named by their captions), stored by the key useKey (0: Enter in the box);
// the Date fields are declared as dates (in one box or in three); with a key,
// the Text fields are declared stored into their columns by it (TextSave).
void DeclareNumberFields(Database &db, const QString &table, const FieldBindings &fields, int useKey);

// The declared size of the text column the box was bound to when its row
// was shown or saved (ShowFields, FieldValues); 0 when none was.
int BoundColumnBytes(const QWidget *box);

// The notice refusing a text, as its column stores it, longer than the
// column in CP932 bytes, naming the caption; empty when it fits or the column
// is no text of a size. It says what the box takes as a paste into the box
// says it (TextTooLongNoticeOfBox): only the half-width count where the box
// narrows full-width digits.
QString TextTooLongForField(const ColumnType &field, const QString &stored, const QString &caption,
                            const QWidget *box = nullptr);
// A text a save takes from a box (a line box, a box of several lines, a
// list that takes typing) into a text column of its table.
struct TextIntoColumn {
    QString column{};
    QWidget *box = nullptr;
    QString caption{};   // the box's name in the notice; empty: BoxCaption
};
// Whatever brought a text into its box (typed, shown from a row stored
// before, looked up), a save stores it whole or not at all: the first box
// whose text, as stored (BlankToSpace), is longer than its column of the
// table in CP932 bytes is refused with TextTooLongNotice naming the box.
// Called before anything is written, so that the refused save writes
// nothing. Columns that are no text of a size are passed over.
std::optional<FieldRefusal> TextLongerThanColumn(Database &db, const QString &table,
                                                 const QList<TextIntoColumn> &texts);
// The same, thrown as RefusedInput (the focus to the box, the typing kept).
void RefuseTextLongerThanColumn(Database &db, const QString &table, const QList<TextIntoColumn> &texts);

// Cuts an entry box's text to its size in CP932 bytes (ColumnByteLimit,
// typing_limit.h), where the office sees it: Enter and Up do it before they
// move on. A box kept narrowed is narrowed first, so that its bytes are
// counted as it stores them. The text is set only when this changes it. A
// box with no size cuts nothing.
void TruncateToMaxBytes(QLineEdit *box);
// Narrows a box's text the way the box keeps it (where it narrows), without
// any cut: what a box does when it loses the focus. A text longer than the
// box's column stays whole there, for the save to refuse it naming the box;
// cut as the focus went to a save button, it would be stored shorter than
// the office saw it a moment before.
void NarrowBoxText(QLineEdit *box);

} // namespace kr
