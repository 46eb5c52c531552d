/*
 * Turns what is typed into the minutes screens' boxes and grid cells into numbers, dates and
 * codes, with no widgets involved. Digit texts are read as 32-bit numbers, and any value outside
 * that range reads 0. Year, month and day boxes are checked together against FirstBoxDate. Four
 * result marks fold into one resolution code, and the social-gathering cell is mapped between
 * typed text, cell text and stored code.
 */
#include "minutes_rules.h"

#include "shared/text/convert.h"
#include "shared/text/digits_within.h"


#include <cmath>

namespace kr::minutes {

int32_t DigitsAsLong(const QString &text)
{
    const double v = ValDigitsWithin(text).value_or(0.0);
    // The range is checked on the double before converting, so 3000000000 reads 0 instead of
    // wrapping, while -2147483648 itself is kept.
    return (v > 2147483647.0 || v < -2147483648.0) ? 0 : int32_t(v);
}

int32_t ReadMinutesCode(const QString &text)
{
    return ReadWholeNumber(text).value_or(0);
}

namespace {
// A box of the date: digits only, blanks around allowed; -1 otherwise.
int datePart(const QString &text)
{
    const QString t = TrimBlanks(text);
    // A part of more than four digits, or any non-digit, gives -1; a month or day of -1 makes the
    // QDate invalid, and a year of -1 falls before FirstBoxDate, so either way the result is
    // Invalid.
    if (t.isEmpty() || t.size() > 4)
        return -1;
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
    return t.toInt();
}
} // namespace

BoxDate ReadBoxDate(const QString &year, const QString &month, const QString &day)
{
    // A blank box beside filled ones is not Blank: datePart gives it -1, so the date is Invalid.
    if (TrimBlanks(year).isEmpty() && TrimBlanks(month).isEmpty() && TrimBlanks(day).isEmpty())
        return {};
    const int y = datePart(year), m = datePart(month), d = datePart(day);
    const QDate date(y, m, d);
    if (!date.isValid() || date < FirstBoxDate())
        return {BoxDate::Invalid, {}};
    return {BoxDate::Valid, date};
}

QDate FirstBoxDate()
{
    return QDate(1900, 1, 1);
}

int16_t KahiOfMarks(const QString &ka, const QString &hi, const QString &keizoku, const QString &sonota)
{
    int16_t kahi = 0;
    const QString cells[4] = {ka, hi, keizoku, sonota};
    // Later cells overwrite earlier ones, so with 可 and 継続 both marked the loop ends at 3.
    for (int i = 0; i < 4; ++i)
        if (cells[i] == CheckMark())
            kahi = int16_t(i + 1);
    return kahi;
}

} // namespace kr::minutes

namespace kr::minutes {

std::optional<QString> KondanCellOfTyped(const QString &typed)
{
    const QString t = TrimBlanks(typed);
    // An empty QString, unlike nullopt, tells the caller to empty the cell.
    if (t.isEmpty())
        return QString();
    if (t == QStringLiteral("1") || t == QStringLiteral("１") || t == QStringLiteral("出席"))
        return QStringLiteral("出席");
    if (t == QStringLiteral("2") || t == QStringLiteral("２") || t == QStringLiteral("欠席"))
        return QStringLiteral("欠席");
    return std::nullopt;
}

int16_t KondanCode(const QString &cell)
{
    const QString t = TrimBlanks(cell);
    if (t == QStringLiteral("出席"))
        return 1;
    if (t == QStringLiteral("欠席"))
        return 2;
    return 0;
}

QString KondanCell(int64_t code)
{
    if (code == 1)
        return QStringLiteral("出席");
    if (code == 2)
        return QStringLiteral("欠席");
    return QString();
}

} // namespace kr::minutes
