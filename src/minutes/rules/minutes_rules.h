#pragma once
// Readings of the minutes screen's typed header and grid marks, without
// widgets.

#include <QDate>
#include <QString>

#include <cstdint>
#include <optional>

namespace kr::minutes {

// The mark of a chosen or kept line in the minutes and roster grids.
inline QString CheckMark() { return QStringLiteral("○"); }
// The mark of a roster row to be removed at the next save.
inline QString RemoveMark() { return QStringLiteral("×"); }

// The minutes number of the code box, read as one whole number
// (ReadWholeNumber): anything that is none ("12-1", "5-", "1.5", a letter,
// a number beyond a Long) counts as 0.
int32_t ReadMinutesCode(const QString &text);

// The digits of a box or a grid cell read as a Long (ValDigits); a number
// beyond a Long counts as 0.
int32_t DigitsAsLong(const QString &text);

// A date typed into year, month and day boxes.
struct BoxDate {
    enum Kind { Blank, Valid, Invalid } kind = Blank;
    QDate date;
};
// Every box blank: Blank (the stored date stays). Otherwise the three boxes
// must name an existing day from FirstBoxDate() on ("2007/2/30" is Invalid;
// so is a box left blank beside filled ones).
BoxDate ReadBoxDate(const QString &year, const QString &month, const QString &day);
// The first day ReadBoxDate takes: 1900/01/01.
QDate FirstBoxDate();

// The resolution code of an agenda line from its four result cells
// (可, 否, 継続, その他): the rightmost marked one wins; 0 when none is marked.
int16_t KahiOfMarks(const QString &ka, const QString &hi, const QString &keizoku, const QString &sonota);

} // namespace kr::minutes

namespace kr::minutes {

// The social-gathering (懇談会) cell of an attendee row holds "出席", "欠席"
// or nothing. What Enter makes of a typed text: 1 or 出席 attends, 2 or 欠席
// does not, an empty text empties the cell; nullopt for any other text (the
// cell stays as it was).
std::optional<QString> KondanCellOfTyped(const QString &typed);
// The stored code of a cell: 出席 1, 欠席 2, else 0.
int16_t KondanCode(const QString &cell);
// The cell of a stored code: 1 出席, 2 欠席, else empty.
QString KondanCell(int64_t code);

} // namespace kr::minutes
