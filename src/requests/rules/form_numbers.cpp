#include "form_numbers.h"

#include "shared/text/convert.h"

#include <QRegularExpression>

#include <cmath>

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
    return std::nearbyint(ValDigits(numberPart(text)));
}

bool BookletCovers(const QString &first, const QString &last, double n)
{
    return FormNumber(first) <= n && FormNumber(last) >= n;
}

std::optional<QString> EndFormNumber(const QString &start)
{
    const QString prefix = FormNumberPrefix(start);
    // A "-" in the first place is no prefix; the text after it is the number.
    const QString digits = prefix.isEmpty() && start.startsWith(QLatin1Char('-')) ? start.mid(1) : numberPart(start);
    const double number = ValDigits(digits);
    if (std::fabs(number) > kMaxFormDigits)
        return std::nullopt;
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
