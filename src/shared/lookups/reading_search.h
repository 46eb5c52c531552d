#pragma once
// Searches by the reading of a name. The register keeps readings in the form
// the reading boxes store them, half-width katakana ("ﾔﾏﾀﾞ ﾀﾛｳ"), while a
// search box takes whatever the input method gives: full-width katakana,
// hiragana or half-width. Every search by reading narrows the typed text
// here, the way the reading boxes narrow it, so that ヤマダ, やまだ and ﾔﾏﾀﾞ
// find the same members.

#include "shared/db/database.h"

#include <QString>

namespace kr::lookup {

// The text a reading search looks for: the typed text narrowed as a reading
// box stores it (ReadingToHalfWidth), blanks at either end dropped.
QString SearchedReading(const QString &typed);

// The condition that the reading in the column holds the searched text
// anywhere ("InStr(column, ?) > 0", letter case ignored), its value appended
// to params; empty, with nothing appended, when nothing but blanks was
// typed. The column is named by the caller's code, never by input.
QString ReadingContains(const QString &column, const QString &typed, Params &params);

} // namespace kr::lookup
