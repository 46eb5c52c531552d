#pragma once
// Readings of names as the member register stores them: half-width katakana.

#include <QString>

namespace kr {

// Full-width katakana (and the full-width space, long-vowel mark and middle
// dot) to their half-width forms; voiced sounds take two characters
// (ガ -> ｶﾞ). Other characters stay as they are.
QString ToHalfWidthKatakana(const QString &text);

// Letters, digits, signs, the space and katakana typed full-width to their
// half-width forms, as the boxes that store half-width text narrow them
// ("ＡＢ１　ガ" -> "AB1 ｶﾞ"). Kanji and hiragana stay.
QString NarrowText(const QString &text);

// A reading typed in any form to the stored one: hiragana to katakana, then
// full-width to half-width alike for katakana, Latin letters, digits and signs
// ("たなか　ＡＢ１" -> "ﾀﾅｶ AB1").
QString ReadingToHalfWidth(const QString &text);

} // namespace kr
