#pragma once
// ValDigits for the rules whose answer is promised for any text: a number
// with more digits than a double holds makes ValDigits raise Overflow, while
// a rule that says "too large" or "nothing" for a long number has to say so
// for that one too.

#include <QString>

#include <optional>

namespace kr {

// ValDigits of the text; nothing when its number is beyond the range of a
// double (hundreds of digits). Other errors pass.
std::optional<double> ValDigitsWithin(const QString &text);

} // namespace kr
