/*
 * Turns the text of a box into the Value that a column of a given type stores, choosing the text
 * conversion or the date reader by the column's type. The Recordset overloads only look up the
 * column type by name and delegate. LongerThanField is the single length test.
 * RaiseWhenLongerThanField, WholeFieldValue and LongerCellText build on it, and WholeFieldValue
 * checks before converting, so FieldValueFromText's cut never shortens a box's text.
 */
#include "shared/text/field_value.h"

#include "shared/dates/dates.h"
#include "shared/text/convert.h"
#include "shared/text/sjis.h"

namespace kr {

Value FieldValueFromText(const ColumnType &field, const QString &text)
{
    switch (field.type) {
    case ftype::Currency:
        return Value::currency(TextToCur(text));
    case ftype::Long:
        return Value::lng(TextToLng(text));
    case ftype::Integer:
        return Value::integer(TextToInt(text));
    case ftype::Text: {
        QString s = BlankToSpace(text);
        // A size of 0 leaves the text uncut.
        if (field.size != 0) {
            s = LeftBytes(s, field.size);
            // A field too narrow for even the first character still gets the
            // stored form of "nothing" rather than the empty text.
            if (s.isEmpty())
                s = QStringLiteral(" ");
        }
        return Value::text(s);
    }
    case ftype::Memo:
        return Value::text(BlankToSpace(text));
    case ftype::Date: {
        const auto dt = TextToDateTime(text);
        if (!dt)
            RaiseConversionError(dberr::TypeMismatch);
        return Value::date(dt->date, dt->time);
    }
    case ftype::Boolean:
        return Value::text(text);
    default:
        return Value::empty();
    }
}

Value FieldValueFromText(const Recordset &rs, const QString &fieldName, const QString &text)
{
    return FieldValueFromText(rs.fieldType(fieldName), text);
}

bool LongerThanField(const ColumnType &field, const QString &text)
{
    return field.type == ftype::Text && field.size > 0 && SjisByteCount(text) > field.size;
}

void RaiseWhenLongerThanField(const ColumnType &field, const QString &text)
{
    if (LongerThanField(field, text))
        RaiseConversionError(dberr::Overflow);
}

std::optional<LongCellText> LongerCellText(const ColumnType &field, const QString &text, int row, int col)
{
    // The length is measured in the stored form, so an all-blank cell counts as the single stored
    // blank.
    if (!LongerThanField(field, BlankToSpace(text)))
        return std::nullopt;
    return LongCellText{row, col, field.size};
}

Value WholeFieldValue(const ColumnType &field, const QString &text)
{
    // The test uses the trimmed stored form, so blanks around the text don't count against the
    // size.
    RaiseWhenLongerThanField(field, BlankToSpace(text));
    // Fits, so the conversion's cut takes nothing.
    return FieldValueFromText(field, text);
}

Value WholeFieldValue(const Recordset &rs, const QString &fieldName, const QString &text)
{
    return WholeFieldValue(rs.fieldType(fieldName), text);
}

} // namespace kr
