#pragma once
// The dated histories of members and assistants: one description per kind
// (its table, owner column, date columns and reason), and the reads and
// writes every kind shares. Rows are numbered per owner by Eda.

#include "shared/dates/dates.h"
#include "shared/db/value.h"

#include <QDate>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace kr {
class Database;
}

namespace kr::members {

enum class HistoryKind {
    KaiinHenkou, KaiinTorikesi, KaiinHaigyou, KaiinSyobun, KaiinSaihakou,
    HojoSechi, HojoHenkou, HojoHaisi, HojoKosin,
};

struct HistoryTable {
    const char *table;
    const char *owner;           // "KaiinNo" or "Code"
    QList<const char *> dates;   // the first orders the rows
    const char *reason;          // null: the kind has none
};
const HistoryTable &HistoryTableOf(HistoryKind kind);
// What a date column of a history records: the end of a suspension and a
// renewal's validity look ahead, the others are what happened.
DateKind HistoryDateKind(const char *column);

using DateList = QList<std::optional<QDate>>;

struct HistoryEntry {
    int16_t eda = 0;
    DateList dates;     // one per date column; nothing when Null or not usable
    QString reason;     // trimmed; "" when Null
    bool operator==(const HistoryEntry &) const = default;
};

// The owner's entry with the latest first date; nothing when the owner has
// none. Rows whose first date is Null come last.
std::optional<HistoryEntry> LatestHistory(Database &db, HistoryKind kind, int32_t owner);
// The entry of one Eda.
std::optional<HistoryEntry> HistoryByEda(Database &db, HistoryKind kind, int32_t owner, int16_t eda);
// Every entry of the owner, oldest first date first.
QList<HistoryEntry> HistoryList(Database &db, HistoryKind kind, int32_t owner);

// The owner's stored rows of the kind as a save compares them with the rows
// it showed: the owner and Eda first (the key of a row), then the dates and
// the reason. With oneEda the row of one Eda (the owner and the Eda as
// parameters), else every row of the owner (by Eda).
QString HistoryRowsSql(HistoryKind kind, bool oneEda);
// One row of those as an entry.
HistoryEntry HistoryEntryOfRow(HistoryKind kind, const QList<Value> &row);

// How a write finds its row.
enum class EdaRule {
    Label,   // the row of `eda`; none (or eda 0): a new row under the next Eda
    Fixed,   // the row of `eda`; none: a new row under that same Eda
};
struct HistoryWrite {
    int16_t eda = 0;
    EdaRule rule = EdaRule::Label;
    DateList dates;                  // a date left out keeps the stored value...
    QList<bool> emptied;             // ...but one emptied here, which is stored empty (Null)
    std::optional<QString> reason;   // written (trimmed, " " when empty) when given; longer than its column: Overflow
};
// Updates or adds the row; returns its Eda. Nothing for owner 0 (returns 0).
int16_t SaveHistory(Database &db, HistoryKind kind, int32_t owner, const HistoryWrite &w);
// Deletes the owner's row of that Eda; nothing for owner 0.
void DeleteHistory(Database &db, HistoryKind kind, int32_t owner, int16_t eda);

} // namespace kr::members

namespace kr::members {

// The lists of the history viewer: one per kind it is asked for.
struct ViewerKind {
    const char *kind;       // "KaiinHenkou"
    const char *title;      // "会員変更履歴"
    const char *headings[2];
    const char *sql;        // two columns, the owner as the one parameter
    bool dated;             // the columns narrow to the dates once rows show
};
// The kind of that name; null for any other.
const ViewerKind *FindViewerKind(const QString &kind);
// The rows of the owner, as texts (dates yyyy/MM/dd, Null as "").
QList<QList<QString>> ViewerRows(Database &db, const ViewerKind &kind, int32_t owner);

} // namespace kr::members
