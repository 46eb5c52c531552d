#pragma once
// Readings of names as the member register stores them: half-width katakana.

#include <QString>

namespace kr {

// Full-width katakana (and the full-width space, long-vowel mark and middle
// dot) to their half-width forms; voiced sounds take two characters
// (ガ -> ｶﾞ). Other characters stay as they are.
QString ToHalfWidthKatakana(const QString &text);

// A reading typed in any form to the stored one: hiragana to katakana, then
// full-width to half-width alike for katakana, Latin letters, digits and signs
// ("たなか　ＡＢ１" -> "ﾀﾅｶ AB1").
QString ReadingToHalfWidth(const QString &text);

} // namespace kr
