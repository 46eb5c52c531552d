#pragma once
// Conversions between the text of entry boxes and field values.
//
// Blanks are the ASCII space and the full-width space U+3000; tabs and line
// breaks are no blanks. Byte counts are CP932 bytes (sjis.h).
//
// Conversion errors are thrown as kr::DbError with the numbers the run-time
// message shows the office (実行時エラー '13'), the same as the data layer's:
// dberr::TypeMismatch (13), dberr::Overflow (6) and dberr::InvalidUseOfNull
// (94); callers test DbError::number(), one catch for both.

#include "shared/db/database.h"
#include "shared/db/value.h"
#include "shared/text/sjis.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace kr {

// Throws DbError with the number and the runtime's description of it.
[[noreturn]] void RaiseConversionError(int number);

// The text without blanks at either end.
QString TrimBlanks(const QString &text);
// True when the text holds more than blanks.
bool HasText(const QString &text);

// Display text of a field value: Null and Empty give "", a text is trimmed of
// blanks, a number its plain decimal text (12, -3.5), a date yyyy/mm/dd
// (with the time when it has one).
QString NullToStr(const Value &value);
// Null becomes the Integer 0; every other value, Empty included, stays.
Value NullToZero(const Value &value);
// The text trimmed of blanks, or " " (one blank) when nothing remains: a text
// field never stores the empty text. A Null value stays Null.
QString BlankToSpace(const QString &text);
Value BlankToSpace(const Value &value);

// Keeps ASCII digits, "." and "-" in their order; "0" when none is left.
QString DigitsOnly(const QString &text);
// The number at the start of the DigitsOnly-filtered text: optional "-",
// digits, optional "." and digits ("1,234" 1234, "12-3" 12, ".5" 0.5).
// 0 when no digit is read: the general "does the box hold a number" test.
// Throws Overflow only for a number beyond the range of a double.
double ValDigits(const QString &text);
// Amount of a typed text: 0 when ValDigits is 0, else the filtered text as a
// Currency rounded to four decimals. Throws TypeMismatch for a filtered text
// that is no plain number ("12-3"), Overflow beyond the Currency range.
Currency TextToCur(const QString &text);
// 16-/32-bit integer of a typed text: 0 when ValDigits is 0, else the whole
// text as typed, blanks around and thousands commas allowed, a fraction
// rounded half to even. Throws TypeMismatch for other characters ("12a"),
// Overflow outside the type's range.
int16_t TextToInt(const QString &text);
// The amount a grid cell or box shows: ValDigits as a Currency (never throws
// for letters; what the screen already accepted is read back).
Currency AmountOfText(const QString &text);
// Whole yen as plain digits, as grids and sheets show amounts ("6500", "-300").
QString PlainYen(const Currency &amount);
int32_t TextToLng(const QString &text);
// A code or member number typed as one whole number: blanks around it, else
// nothing but the digits 0-9 ("12-3", "5-", "1.5", "+3", letters and
// full-width digits are none), from 1 to the largest Long. Nothing for
// anything else, 0 included.
std::optional<int32_t> ReadWholeNumber(const QString &text);

// A number as it goes into SQL texts and messages: no blank, "-" for
// negatives, no 0 before the point (".7", "-.5"). Throws InvalidUseOfNull for
// Null and TypeMismatch for a text or date that is no number; Empty gives "0"
// and a Boolean -1 or 0.
QString NumToStr(const Value &value);

// The text cut to at most maxBytes CP932 bytes; a limit of 0 (or less)
// leaves it alone. (Entry boxes are held to their limit by the box overload in
// shared/ui/fields.h.)
QString TruncateToMaxBytes(const QString &text, int maxBytes);

// Small text edits.
QString StripLineBreaks(const QString &text);   // without CR and LF
QString StripLf(const QString &text);           // without LF
QString DotToSlash(const QString &text);        // every "." as "/"

// The value a field stores for a typed text: FieldValueFromText in
// shared/text/field_value.h (it reads dates, so it sits above dates.h, which
// itself uses the conversions here).

// The value formatted by a number pattern of "#", "0", "," and "." (as "##"
// or "#0.00"; "#" shows no digit for a zero), right-aligned in as many
// characters as the pattern has; a longer result loses its leading
// characters (FormatRight(123, "##") is "23"). Null formats as blanks.
QString FormatRight(const Value &value, const QString &pattern);

} // namespace kr
