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

// Whether the character is a dash as Japanese input methods type "-": the
// full-width hyphen-minus, the minus sign, the hyphens and dashes, and the
// long-vowel mark the kana mode gives (full- or half-width).
bool IsTypedDash(QChar c);

// A number, a code, a date or a postal code as the boxes that take one keep
// it: NarrowText, and every typed dash (IsTypedDash) "-", for the input
// method gives "ー" for "-" in kana mode ("Ｋ１２－３" -> "K12-3").
QString NarrowCode(const QString &text);

// What a box of digits in practice keeps (a telephone or fax number, a
// number on a network): full-width digits and parentheses half-width and
// every typed dash "-", so "０５４－１１１－２２２２" is "054-111-2222".
// Letters, kana and the rest stay as typed; a long-vowel mark after kana
// ("センター") stays the mark it is there.
QString NarrowDigitsAndDashes(const QString &text);

// A reading typed in any form to the stored one: hiragana to katakana, then
// full-width to half-width alike for katakana, Latin letters, digits and signs
// ("たなか　ＡＢ１" -> "ﾀﾅｶ AB1").
QString ReadingToHalfWidth(const QString &text);

} // namespace kr
