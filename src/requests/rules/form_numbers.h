#pragma once
// Form numbers of the duty-request booklets (統一用紙No): an optional prefix
// ending in "-" (a "-" after the first character), then digits, e.g. A-0001.
// A booklet holds 50 forms, so its last number is its first + 49.
//
// These rules serve the register (the end number shown and stored), the
// lookup dialog and the list (the searched number and which booklets cover
// it); the SQL of both searches calls FormNumber through the function that
// queries/booklet_queries registers on the connection, so the rule exists
// once.

#include <QString>

#include <optional>

namespace kr::requests {

// The prefix of a form number: the text up to and including its first "-"
// when that "-" stands after the first character; "" otherwise.
QString FormNumberPrefix(const QString &text);

// The number of a stored form number: after the prefix (or of the whole text
// without one) the number its text begins with, blanks ignored, as the
// engine's Val reads it; 0 when it does not begin with a number. A leading
// "-" without anything before it is a minus sign: "-12" is -12.
double FormNumber(const QString &text);

// The number a typed search text looks for: the same split, but the digits
// of the number part read with ValDigits (letters between them dropped),
// rounded to a whole number (halves to the even neighbour). A number part of
// more digits than a number holds looks for infinity, which no booklet
// covers: the search finds nothing.
double SearchedFormNumber(const QString &text);

// Whether a booklet from first to last covers the number n.
bool BookletCovers(const QString &first, const QString &last, double n);

// The form-number columns (SeikyuNo, EdSeikyuNo) hold 20 bytes.
constexpr int kFormNumberBytes = 20;
// Whether a form number fits its column whole: a number cut to the column
// would be another booklet's, found by none of its forms.
bool FitsFormNumberColumn(const QString &number);

// The largest digit part an end number is worked out for: nine digits.
constexpr double kMaxFormDigits = 999999999.0;

// The last form number of a booklet that starts with the typed text: the
// start's number part (ValDigits) + 49. With a prefix the prefix is kept and
// the digits keep at least the width of the start's number part, leading
// zeros filled in (A-0001 → A-0050, X-99 → X-148, A-12B → A-061, A- → A-49);
// without one the plain number (0001 → 50, AB123 → 172, -0001 → 50).
// nullopt when the number part has more than nine digits.
std::optional<QString> EndFormNumber(const QString &start);

} // namespace kr::requests
