#include "form_numbers.h"

#include "shared/text/convert.h"
#include "shared/text/digits_within.h"
#include "shared/text/sjis.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace kr::requests {

namespace {

// The position of the "-" that ends a prefix, or -1.
qsizetype prefixDash(const QString &text)
{
    const qsizetype p = text.indexOf(QLatin1Char('-'));
    return p >= 1 ? p : -1;
}

// The number part: what follows the prefix, or the whole text.
QString numberPart(const QString &text)
{
    const qsizetype p = prefixDash(text);
    return p < 0 ? text : text.mid(p + 1);
}

// The number a text begins with, blanks ignored (the engine's Val).
double leadingNumber(QString s)
{
    s.remove(QLatin1Char(' '));
    s.remove(QLatin1Char('\t'));
    s.remove(QChar(0x3000));
    static const QRegularExpression re(QStringLiteral("^[-+]?(\\d+\\.?\\d*|\\.\\d+)"));
    const auto m = re.match(s);
    return m.hasMatch() ? m.captured(0).toDouble() : 0.0;
}

} // namespace

QString FormNumberPrefix(const QString &text)
{
    const qsizetype p = prefixDash(text);
    return p < 0 ? QString() : text.left(p + 1);
}

double FormNumber(const QString &text)
{
    return leadingNumber(numberPart(text));
}

double SearchedFormNumber(const QString &text)
{
    const auto number = ValDigitsWithin(numberPart(text));
    if (!number)
        return std::numeric_limits<double>::infinity();
    return std::nearbyint(*number);
}

bool BookletCovers(const QString &first, const QString &last, double n)
{
    return FormNumber(first) <= n && FormNumber(last) >= n;
}

bool FitsFormNumberColumn(const QString &number)
{
    return SjisByteCount(number) <= kFormNumberBytes;
}

std::optional<QString> EndFormNumber(const QString &start)
{
    const QString prefix = FormNumberPrefix(start);
    // A "-" in the first place is no prefix; the text after it is the number.
    const QString digits = prefix.isEmpty() && start.startsWith(QLatin1Char('-')) ? start.mid(1) : numberPart(start);
    const auto read = ValDigitsWithin(digits);
    if (!read || std::fabs(*read) > kMaxFormDigits)
        return std::nullopt;
    const double number = *read;
    // Halves go to the even neighbour, as SearchedFormNumber rounds a typed
    // number: the end number shown is the one a search finds the booklet by.
    const long long end = std::llrint(number + 49);
    if (prefix.isEmpty())
        return QString::number(end);
    const QString magnitude = QString::number(std::llabs(end)).rightJustified(digits.size() - (end < 0 ? 1 : 0),
                                                                              QLatin1Char('0'));
    return prefix + (end < 0 ? QStringLiteral("-") : QString()) + magnitude;
}

} // namespace kr::requests
