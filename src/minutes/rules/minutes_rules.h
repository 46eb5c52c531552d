#pragma once
// Readings of the minutes screen's typed header and grid marks, without
// widgets.

#include <QDate>
#include <QString>

#include <cstdint>

namespace kr::minutes {

// The mark of a chosen or kept line in the minutes and roster grids.
inline QString CheckMark() { return QStringLiteral("○"); }
// The mark of a roster row to be removed at the next save.
inline QString RemoveMark() { return QStringLiteral("×"); }

// The minutes number of the code box, read as one whole number: blanks
// around it are allowed, anything else ("12-1", "5-", "1.5", a letter)
// counts as 0, as does a number beyond a Long.
int32_t ReadMinutesCode(const QString &text);

// A date typed into year, month and day boxes.
struct BoxDate {
    enum Kind { Blank, Valid, Invalid } kind = Blank;
    QDate date;
};
// Every box blank: Blank (the stored date stays). Otherwise the three boxes
// must name an existing day of a year from 1900 on ("2007/2/30" is Invalid;
// so is a box left blank beside filled ones).
BoxDate ReadBoxDate(const QString &year, const QString &month, const QString &day);

// The resolution code of an agenda line from its four result cells
// (可, 否, 継続, その他): the rightmost marked one wins; 0 when none is marked.
int16_t KahiOfMarks(const QString &ka, const QString &hi, const QString &keizoku, const QString &sonota);

} // namespace kr::minutes
