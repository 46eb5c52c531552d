#pragma once
// The value a field stores for the text typed into its box. Kept apart from
// convert.h because a date field reads the text as a date: the dates use the
// text conversions, and this file uses both, so the includes run one way
// (convert.h <- dates.h <- field_value.h).

#include "shared/db/database.h"
#include "shared/db/value.h"

#include <QString>

#include <optional>

namespace kr {

// The value a field of the given type stores for a text:
// Currency/Long/Integer the number (TextToCur/TextToLng/TextToInt), so an
// empty box stores 0; Text BlankToSpace cut to the field's size in CP932
// bytes (" " when not even one character fits); Memo BlankToSpace; Date the
// text read as a date (TextToDate, dates.h), TypeMismatch when it is none;
// Boolean the text as it stands, for the field's own conversion; any other
// type Empty.
// The cut is only for a text that no one sees (a copy made by the
// program): the text of a box goes through WholeFieldValue, and the lines
// of a grid are stored whole (a changed one too long refused, LongerCellText),
// so that nothing the office sees is stored shorter.
Value FieldValueFromText(const ColumnType &field, const QString &text);
// The same for the field of that name of a record set about to be written.
Value FieldValueFromText(const Recordset &rs, const QString &fieldName, const QString &text);

// The value a field stores for the text of a box: as FieldValueFromText,
// but a text is never cut. One longer than a Text field's size raises
// Overflow (a notice that the value cannot be stored, nothing written): the
// screens refuse it naming its box before they write anything
// (RefuseTextLongerThanColumn, shared/ui/fields.h), and a save that forgot
// to still stores nothing less than what was shown.
Value WholeFieldValue(const ColumnType &field, const QString &text);
Value WholeFieldValue(const Recordset &rs, const QString &fieldName, const QString &text);
// Whether a text, stored as it stands, is longer than a Text field's size in
// CP932 bytes (a field of another type, or of no size, holds any).
bool LongerThanField(const ColumnType &field, const QString &text);
// Raises Overflow for such a text.
void RaiseWhenLongerThanField(const ColumnType &field, const QString &text);

// A cell of a grid's line whose text, as stored (BlankToSpace), is longer
// than its column: the row counted from the first row of data, the grid's
// column and the column's size in CP932 bytes, for the screen's notice.
struct LongCellText {
    int row = 0;
    int col = 0;
    int bytes = 0;
};
// The cell when the text of a line the office changed is longer than its
// column; nothing when it fits.
std::optional<LongCellText> LongerCellText(const ColumnType &field, const QString &text, int row, int col);

} // namespace kr
