#include "reading_search.h"

#include "shared/text/convert.h"
#include "shared/text/kana.h"

namespace kr::lookup {

QString SearchedReading(const QString &typed)
{
    // Narrowed first: a full-width blank at an end becomes a plain one, which the trim then drops.
    return TrimBlanks(ReadingToHalfWidth(typed));
}

QString ReadingContains(const QString &column, const QString &typed, Params &params)
{
    const QString reading = SearchedReading(typed);
    if (reading.isEmpty())
        return QString();
    params << Value::text(reading);
    return QStringLiteral("InStr(%1, ?) > 0").arg(column);
}

} // namespace kr::lookup
