/*
 * Reads minutes records (Gijiroku), counting a row as live when DelFlag is 0 or null, and the
 * agenda lines (GijirokuGian) of a record. The stepping and existence checks share firstCode,
 * which binds one number and returns the first column of the first result row. AgendaRows fills
 * grid rows from stored lines, while AgendaList maps the marked grid lines back to stored fields.
 */
#include "minutes_queries.h"

#include "detail_replace.h"

#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/ui/grid_interface.h"
#include "minutes/rules/minutes_rules.h"

namespace kr::minutes {

namespace {
const char *const kLive = "(DelFlag = 0 OR DelFlag IS NULL)";

// Yields nullopt when the query returns no row; later rows are ignored.
std::optional<int32_t> firstCode(const QString &sql, int32_t n)
{
    Statement st(db(), sql, {Value::lng(n)});
    if (!st.next())
        return std::nullopt;
    return int32_t(st.value(0).toInt64());
}
} // namespace

std::optional<int32_t> PreviousLiveMinutes(int32_t n)
{
    // Descending order with LIMIT 1 picks the nearest lower live code; e.g. with live codes 3, 5,
    // 9 and n = 6 this gives 5.
    return firstCode(QStringLiteral("SELECT Code FROM Gijiroku WHERE Code < ? AND %1 ORDER BY Code DESC LIMIT 1")
                         .arg(QLatin1String(kLive)),
                     n);
}

std::optional<int32_t> NextLiveMinutes(int32_t n)
{
    return firstCode(QStringLiteral("SELECT Code FROM Gijiroku WHERE Code > ? AND %1 ORDER BY Code LIMIT 1")
                         .arg(QLatin1String(kLive)),
                     n);
}

bool IsLiveMinutes(int32_t code)
{
    // The code found is discarded; only whether a row exists matters.
    return firstCode(QStringLiteral("SELECT Code FROM Gijiroku WHERE Code = ? AND %1").arg(QLatin1String(kLive)), code)
        .has_value();
}

QList<QStringList> AgendaRows(int32_t code, QList<StoredLine> *stored)
{
    Statement st(db(), QStringLiteral("SELECT * FROM GijirokuGian WHERE Code = ? ORDER BY Eda"), {Value::lng(code)});
    QList<QStringList> rows;
    while (st.next()) {
        QStringList r(gian::Count);
        r[gian::Mark] = CheckMark();
        r[gian::Text] = NullToStr(st.value(QStringLiteral("Gian")));
        // Kahi 1 to 4 marks the columns Ka to Sonota; e.g. Kahi 3 marks column 2 + 3 - 1 = 4
        // (Keizoku). Any other value, null included, marks none.
        const int kahi = int(NullToZero(st.value(QStringLiteral("Kahi"))).toInt64());
        if (kahi >= 1 && kahi <= 4)
            r[gian::Ka + kahi - 1] = CheckMark();
        r[gian::Eda] = QString::number(NullToZero(st.value(QStringLiteral("Eda"))).toInt64());
        rows.append(r);
        // Appended in the same loop pass, so stored stays index-aligned with rows.
        if (stored)
            stored->append(ReadStoredLine(st, 0));
    }
    return rows;
}

const DetailList &AgendaList()
{
    // Static: built on the first call and shared by reference afterwards.
    static const DetailList list{{QStringLiteral("GijirokuGian")}, [](const GridLike &grid) {
        return MarkedLines(grid, [&](int r) {
            DetailLine line;
            line.fields.append({QStringLiteral("Gian"), Value::text(grid.textMatrix(r, gian::Text))});
            const int16_t kahi = KahiOfMarks(grid.textMatrix(r, gian::Ka), grid.textMatrix(r, gian::Hi),
                                             grid.textMatrix(r, gian::Keizoku), grid.textMatrix(r, gian::Sonota));
            // When KahiOfMarks gives 0, the Kahi field is left out of the line rather than written
            // as 0.
            if (kahi != 0)
                line.fields.append({QStringLiteral("Kahi"), Value::integer(kahi)});
            return line;
        });
    }, {{QStringLiteral("Gian"), gian::Text}}};
    return list;
}

} // namespace kr::minutes
