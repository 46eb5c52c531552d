/*
 * Reads a minutes record's attendees and cost lines into grid rows, turns marked grid rows back
 * into DetailLine values for the replace in detail_replace, and sums and checks those grids.
 * Reading and writing share the table numbers: readAttendees tags a stored row with the same index
 * (members 0, others 1) that attendeeLines gives a line, and both follow the order of the tables
 * in the DetailList accessors at the end. Row 0 of every grid is the heading, so the loops start
 * at row 1.
 */
#include "attendee_lines.h"

#include "detail_replace.h"

#include "minutes/rules/minutes_rules.h"
#include "shared/dates/dates.h"
#include "shared/lookups/members.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/ui/grid_interface.h"

namespace kr::minutes {

namespace {

// Database names of the six costs, in grid column order: index i is column meibo::Kotuhi + i, both
// when reading and when writing.
const char *const kCostFields[6] = {"Kotuhi", "Nitou", "Koen", "Tomari", "Rei", "Kosi"};

QString amountText(const Value &v)
{
    return NumToStr(NullToZero(v));
}

QString dateCell(const Value &v)
{
    // Null and text that TextToDate cannot read both give an empty cell.
    if (v.isNull())
        return QString();
    const auto d = TextToDate(NullToStr(v));
    return d ? d->toString(QStringLiteral("yyyy/MM/dd")) : QString();
}

// Reads one attendee table; member rows take the register's name.
void readAttendees(QList<QStringList> &rows, QList<StoredLine> *stored, int table, const QString &sql, int32_t code,
                   bool withName, bool numberOfOthers)
{
    // withName marks a table that stores its own Namae, and numberOfOthers keeps a 0 member number
    // visible. In the members table (withName false) every row is a member's and takes the
    // register name; in the others table and the settled table only a non-zero KaiinNo does. For
    // example, a settled guest row with KaiinNo 0 shows "0" and its stored Namae, while a planned
    // guest row shows an empty number.
    Statement st(db(), sql, {Value::lng(code)});
    auto field = [&](const char *name) { return st.value(QString::fromLatin1(name)); };
    while (st.next()) {
        QStringList r(meibo::Count);
        r[meibo::Mark] = CheckMark();
        const int32_t no = int32_t(NullToZero(field("KaiinNo")).toInt64());
        const bool member = withName ? no != 0 : true;
        if (!withName || no != 0 || numberOfOthers)
            r[meibo::KaiinNo] = QString::number(no);
        r[meibo::Namae] = member ? GetKaiinName(no) : NullToStr(field("Namae"));
        // Only a stored 1 reads as 出席; 0, Null or any other value shows 欠席.
        r[meibo::Kubun] = NullToZero(field("Kubun")).toInt64() == 1 ? QStringLiteral("出席") : QStringLiteral("欠席");
        YenSum sum;
        for (int i = 0; i < 6; ++i) {
            r[meibo::Kotuhi + i] = amountText(field(kCostFields[i]));
            // The total is summed from the texts just shown, so it matches what AttendeeRowSum
            // later gives for the row.
            sum += YenSum::ofText(r[meibo::Kotuhi + i]);
        }
        r[meibo::Total] = sum.plainText();
        r[meibo::Kondan] = KondanCell(NullToZero(field("Kondan")).toInt64());
        r[meibo::Eda] = QString::number(NullToZero(field("Eda")).toInt64());
        r[meibo::Yaku] = QString::number(NullToZero(field("Yaku")).toInt64());
        rows.append(r);
        // One entry per row, appended in step, so stored[i] is the source of rows[i] even across
        // the two tables of a planned read.
        if (stored)
            stored->append(ReadStoredLine(st, table));
    }
}

Value money(const QString &text)
{
    return Value::currency(Currency::fromDouble(ValDigits(text)));
}

DetailLine attendeeLine(const GridLike &g, int r, int table, bool withName)
{
    DetailLine line;
    line.table = table;
    // Eda and the 合計 column are not written: ReplaceDetailLines numbers Eda anew, and the total is
    // computed from the six costs when read.
    line.fields.append({QStringLiteral("KaiinNo"), Value::lng(int32_t(ValDigits(g.textMatrix(r, meibo::KaiinNo))))});
    if (withName)
        line.fields.append({QStringLiteral("Namae"), Value::text(g.textMatrix(r, meibo::Namae))});
    line.fields.append({QStringLiteral("Kubun"),
                        Value::integer(g.textMatrix(r, meibo::Kubun) == QStringLiteral("出席") ? 1 : 0)});
    for (int i = 0; i < 6; ++i)
        line.fields.append({QString::fromLatin1(kCostFields[i]), money(g.textMatrix(r, meibo::Kotuhi + i))});
    line.fields.append({QStringLiteral("Kondan"), Value::integer(KondanCode(g.textMatrix(r, meibo::Kondan)))});
    line.fields.append({QStringLiteral("Yaku"), Value::integer(int16_t(ValDigits(g.textMatrix(r, meibo::Yaku))))});
    return line;
}

DetailLine costLine(const GridLike &g, int r)
{
    DetailLine line;
    // A date cell that is empty or no date leaves Hizuke out of the line, so no date is set for
    // the row; FirstBadDateLine is what finds such a bad date.
    if (const auto d = TextToDate(TrimBlanks(g.textMatrix(r, yosan::Hizuke))))
        line.fields.append({QStringLiteral("Hizuke"), Value::date(*d)});
    line.fields.append({QStringLiteral("Tekiyo"), Value::text(g.textMatrix(r, yosan::Tekiyo))});
    line.fields.append({QStringLiteral("Gaku"), money(g.textMatrix(r, yosan::Gaku))});
    return line;
}

bool isMarked(const GridLike &g, int r)
{
    // Stricter than MarkedRows, which takes any text in column 0: an attendee row counts only when
    // its trimmed cell is exactly CheckMark().
    return TrimBlanks(g.textMatrix(r, 0)) == CheckMark();
}

} // namespace

QList<QStringList> AttendeeRows(int32_t code, AttendeeSource source, QList<StoredLine> *stored)
{
    QList<QStringList> rows;
    switch (source) {
    case AttendeeSource::Planned:
    case AttendeeSource::PlannedByEda: {
        // Planned sorts by the order key Yaku, then Eda; PlannedByEda sorts by Eda alone. Members
        // are always read before others, so the grid lists every member first.
        const QString order = source == AttendeeSource::Planned ? QStringLiteral(" ORDER BY Yaku, Eda")
                                                                : QStringLiteral(" ORDER BY Eda");
        readAttendees(rows, stored, 0, QStringLiteral("SELECT * FROM GijirokuKaiin WHERE Code = ?") + order, code, false,
                      false);
        readAttendees(rows, stored, 1, QStringLiteral("SELECT * FROM GijirokuSyuseki WHERE Code = ?") + order, code,
                      true, false);
        break;
    }
    case AttendeeSource::Settled:
        readAttendees(rows, stored, 0, QStringLiteral("SELECT * FROM GKotuhi WHERE Code = ? ORDER BY Eda"), code, true,
                      true);
        break;
    }
    return rows;
}

QList<QStringList> CostLineRows(int32_t code, const QString &table, QList<StoredLine> *stored)
{
    // Only two names can reach the SQL: any argument other than "GKeihi" reads GijirokuYosan.
    const QString t = table == QStringLiteral("GKeihi") ? QStringLiteral("GKeihi") : QStringLiteral("GijirokuYosan");
    Statement st(db(), QStringLiteral("SELECT * FROM %1 WHERE Code = ? ORDER BY Eda").arg(t), {Value::lng(code)});
    QList<QStringList> rows;
    while (st.next()) {
        QStringList r(yosan::Count);
        r[yosan::Mark] = CheckMark();
        r[yosan::Hizuke] = dateCell(st.value(QStringLiteral("Hizuke")));
        r[yosan::Tekiyo] = NullToStr(st.value(QStringLiteral("Tekiyo")));
        r[yosan::Gaku] = amountText(st.value(QStringLiteral("Gaku")));
        r[yosan::Eda] = QString::number(NullToZero(st.value(QStringLiteral("Eda"))).toInt64());
        rows.append(r);
        if (stored)
            stored->append(ReadStoredLine(st, 0));
    }
    return rows;
}

YenSum AttendeeRowSum(const GridLike &grid, int row)
{
    YenSum sum;
    for (int c = meibo::Kotuhi; c <= meibo::Kosi; ++c)
        sum += YenSum::ofText(grid.textMatrix(row, c));
    return sum;
}

QString AttendeeRowTotal(const GridLike &grid, int row)
{
    return AttendeeRowSum(grid, row).plainText();
}

YenSum AttendingTotal(const GridLike &grid)
{
    YenSum sum;
    for (int r = 1; r < grid.rows(); ++r)
        if (grid.textMatrix(r, meibo::Kubun) == QStringLiteral("出席"))
            sum += YenSum::ofText(grid.textMatrix(r, meibo::Total));
    return sum;
}

YenSum CostLinesTotal(const GridLike &grid)
{
    YenSum sum;
    for (int r : MarkedRows(grid))
        sum += YenSum::ofText(grid.textMatrix(r, yosan::Gaku));
    return sum;
}

std::optional<int> FirstBadDateLine(const GridLike &grid)
{
    for (int r : MarkedRows(grid)) {
        const QString t = TrimBlanks(grid.textMatrix(r, yosan::Hizuke));
        // A blank date passes; only text that TextToDate rejects stops here. The result is the
        // grid row, so 3 means the third data row under the heading.
        if (!t.isEmpty() && !TextToDate(t))
            return r;
    }
    return std::nullopt;
}

QString BadDateNotice(int row)
{
    return QStringLiteral("%1行目の日付を正しく入れて下さい。").arg(row);
}

bool IsMemberRow(const GridLike &grid, int row)
{
    return ValDigits(grid.textMatrix(row, meibo::KaiinNo)) != 0;
}

namespace {

// Marked attendee rows: a planned one with a member number to the members'
// table, one without to the others' with its name; a settled one to the one
// table, with its name.
QList<DetailLine> attendeeLines(const GridLike &grid, bool planned)
{
    QList<DetailLine> lines;
    for (int r = 1; r < grid.rows(); ++r) {
        if (!isMarked(grid, r))
            continue;
        // A planned row with a number, e.g. 1203, goes to table 0 (GijirokuKaiin) without a name;
        // a planned row without one goes to table 1 (GijirokuSyuseki) with Namae; every settled
        // row goes to table 0 with Namae, since member is false when not planned.
        const bool member = planned && IsMemberRow(grid, r);
        lines.append(attendeeLine(grid, r, member ? 0 : planned ? 1 : 0, !member));
        lines.last().row = r;
    }
    return lines;
}

QList<DetailLine> costLines(const GridLike &grid)
{
    return MarkedLines(grid, [&](int r) { return costLine(grid, r); });
}

const QList<QPair<QString, int>> kAttendeeTexts{{QStringLiteral("Namae"), meibo::Namae}};
const QList<QPair<QString, int>> kCostTexts{{QStringLiteral("Tekiyo"), yosan::Tekiyo}};

} // namespace

const DetailList &PlannedAttendeeList()
{
    // The position in this list is the table index: GijirokuKaiin is 0 and GijirokuSyuseki is 1,
    // the numbers that readAttendees and attendeeLines use.
    static const DetailList list{{QStringLiteral("GijirokuKaiin"), QStringLiteral("GijirokuSyuseki")},
                                 [](const GridLike &grid) { return attendeeLines(grid, true); },
                                 kAttendeeTexts};
    return list;
}

const DetailList &PlannedCostList()
{
    static const DetailList list{{QStringLiteral("GijirokuYosan")}, costLines, kCostTexts};
    return list;
}

const DetailList &SettledAttendeeList()
{
    static const DetailList list{{QStringLiteral("GKotuhi")},
                                 [](const GridLike &grid) { return attendeeLines(grid, false); }, kAttendeeTexts};
    return list;
}

const DetailList &SettledCostList()
{
    static const DetailList list{{QStringLiteral("GKeihi")}, costLines, kCostTexts};
    return list;
}

std::optional<MinutesHeader> ReadMinutesHeader(int32_t code)
{
    Recordset rs(db(), QStringLiteral("SELECT * FROM Gijiroku WHERE Code = ?"), {Value::lng(code)});
    // nullopt only when no row has the number; a deleted record is still returned, with deleted
    // set, for the caller to judge.
    if (rs.eof())
        return std::nullopt;
    MinutesHeader h;
    h.deleted = NullToZero(rs[QStringLiteral("DelFlag")]).toInt64() != 0;
    h.gidai1 = NullToStr(rs[QStringLiteral("Gidai1")]);
    h.gidai2 = NullToStr(rs[QStringLiteral("Gidai2")]);
    auto date = [&](const char *field) {
        const Value v = rs[QString::fromLatin1(field)];
        return IsUsableDate(v) ? dateCell(v) : QString();
    };
    h.start = date("sHizuke");
    h.end = date("eHizuke");
    h.settled = date("Hizuke");
    const int64_t hh = NullToZero(rs[QStringLiteral("Jikan")]).toInt64();
    const int64_t mm = NullToZero(rs[QStringLiteral("Fun")]).toInt64();
    // Shown only when the hour or the minute is non-zero, so a stored 0:00 shows nothing; Jikan 9
    // and Fun 5 give "09:05～".
    if (hh != 0 || mm != 0)
        h.time = QStringLiteral("%1:%2～").arg(hh, 2, 10, QLatin1Char('0')).arg(mm, 2, 10, QLatin1Char('0'));
    return h;
}

} // namespace kr::minutes
