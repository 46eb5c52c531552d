#pragma once
// The attendee rows and the cost lines of a minutes record as the grids of
// the minutes screen and of the expense screen show them, and their saves:
// planned attendees (GijirokuKaiin members, GijirokuSyuseki others) and
// planned lines (GijirokuYosan); settled attendees (GKotuhi) and settled
// lines (GKeihi).

#include "detail_replace.h"

#include "shared/db/database.h"
#include "shared/text/number_text.h"

#include <QList>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace kr {
struct GridLike;
}

namespace kr::minutes {

// Columns of the attendee grid.
namespace meibo {
enum Col {
    Mark = 0, KaiinNo = 1, Namae = 2, Kubun = 3, Kotuhi = 4, Nitou = 5, Koen = 6, Tomari = 7, Rei = 8, Kosi = 9,
    Total = 10, Kondan = 11, Eda = 12, Yaku = 13, Count = 14
};
} // namespace meibo

// Columns of the cost-line grid.
namespace yosan {
enum Col { Mark = 0, Hizuke = 1, Tekiyo = 2, Gaku = 3, Eda = 4, Count = 5 };
} // namespace yosan

// Where attendee rows come from.
enum class AttendeeSource {
    Planned,        // the minutes screen: members, then others, each by order key, then Eda
    PlannedByEda,   // the expense screen's copy: members, then others, each in Eda order
    Settled,        // GKotuhi in Eda order
};

// The rows, every one marked: member number (empty for a planned
// non-member, "0" for a settled one), the name (the register's for a
// member), 出席/欠席, the six costs, their total, 懇談会, Eda, order key.
// stored, when given, receives the stored row of each, in the same order
// (its table an index into the source's tables: members 0, others 1).
QList<QStringList> AttendeeRows(int32_t code, AttendeeSource source, QList<StoredLine> *stored = nullptr);
// The stored lines of a record (table GijirokuYosan or GKeihi) in Eda order:
// marked, the date yyyy/mm/dd (empty when none), description, amount, Eda;
// stored, when given, receives the stored row of each.
QList<QStringList> CostLineRows(int32_t code, const QString &table, QList<StoredLine> *stored = nullptr);

// The sum of the six costs of a row (its 合計 column), as text; sums past
// what can be shown say so (YenSum).
QString AttendeeRowTotal(const GridLike &grid, int row);
YenSum AttendeeRowSum(const GridLike &grid, int row);
// Whether the attendee row is a member's: a guest's row holds no number, or
// 0 where the settled list shows it.
bool IsMemberRow(const GridLike &grid, int row);
// The sum of the row totals of the rows whose presence is 出席, marked or not.
YenSum AttendingTotal(const GridLike &grid);
// The sum of the amounts of the marked lines: the lines a save stores.
YenSum CostLinesTotal(const GridLike &grid);

// The first marked line (grid row number) whose date cell holds text that
// is no date; nullopt when every one is empty or a date.
std::optional<int> FirstBadDateLine(const GridLike &grid);
// The refusal for such a line: "n行目の日付を正しく入れて下さい。".
QString BadDateNotice(int row);

// The lists of a record the grids store. The minutes screen's planned
// attendees (members into GijirokuKaiin, others into GijirokuSyuseki, one
// Eda counter) and planned lines (GijirokuYosan); the expense screen's
// settled attendees (GKotuhi, members and others alike) and settled lines
// (GKeihi).
const DetailList &PlannedAttendeeList();
const DetailList &PlannedCostList();
const DetailList &SettledAttendeeList();
const DetailList &SettledCostList();

// The header of a minutes record as the expense screen shows it.
struct MinutesHeader {
    bool deleted = false;
    QString gidai1, gidai2;
    QString start, end, settled;   // yyyy/mm/dd or empty
    QString time;                  // "09:05～" or empty
};
std::optional<MinutesHeader> ReadMinutesHeader(int32_t code);

} // namespace kr::minutes
