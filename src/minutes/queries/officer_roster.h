#pragma once
// The officer roster YakuinKaiin: one row per post held. 会長 (Kubun 0), 副会長
// (1) per department overseen, 部長 (2) under a vice president in a
// department, 次長 (3) under a head. The roster screen lists the chains of
// vice president, department, head and deputy one per grid row and saves
// the grid back.

#include "shared/db/database.h"
#include "shared/db/shown_rows.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace kr {
struct GridLike;
}

namespace kr::minutes {

// Columns of the roster grid.
namespace officer {
enum Col {
    VpMark = 0, VpNo = 1, VpName = 2, Dept = 3, HeadMark = 4, HeadNo = 5, HeadName = 6,
    DeputyMark = 7, DeputyNo = 8, DeputyName = 9, DeptCode = 10, VpCode = 11, HeadCode = 12, DeputyCode = 13,
    Count = 14
};
} // namespace officer

// Post title of a level: 会長, 副会長, 部長, 次長; "" for any other.
QString OfficerTitle(int kubun);

// The chains of every vice president, or of one vice president (vpNo) and
// one of that vice president's heads (headNo), 0 meaning no narrowing. Levels
// are linked by the superior's member number and the same department. A
// department without heads gives one row with the department filled, a head
// without deputies one row with the head filled, so that each can be marked
// for removal. Rows of 14 texts in the grid's column order, ordered by vice
// president, department, head and deputy member number.
QList<QStringList> OfficerChains(int32_t vpNo = 0, int32_t headNo = 0);
QList<QStringList> OfficerChains(Database &db, int32_t vpNo = 0, int32_t headNo = 0);

// Whether the member holds any post on the roster.
bool HoldsAnyPost(int32_t kaiinNo);

struct RosterSaveResult {
    QString refusal;     // not empty: nothing was written, for this reason
};

// What the officer roster showed, as its save compares it: the president's
// rows (every Kubun 0 row, in Code order) when the entry area showed the
// president, and every post when the grid was listed. Each is taken before
// what the screen shows is read from it.
struct ShownOfficers {
    ShownRows president;
    ShownRows posts;
};
void TakeShownPresident(ShownOfficers &shown, Database &db);
void TakeShownPosts(ShownOfficers &shown, Database &db);
// The president's member number as taken (the first row's); nullopt when
// none is recorded.
std::optional<int32_t> ShownPresidentNo(const ShownOfficers &shown);

// Saves the president's number (nullopt: the box is empty) and the grid
// (rows 1 to the last) in one transaction, so that the roster lists back as
// the grid shows it, whatever edits made the grid. A line that shows a post
// the save would store nothing for refuses the whole save naming the line: a
// head or a deputy without a vice president ("3行目の副会長が入っていません。"),
// a new vice president or a deputy without a head ("3行目の部長が入っていません。"),
// a head or a deputy without a department ("3行目の部が入っていません。"); so
// does a line no roster can list as shown (a post kept beneath one marked
// "×", a member beneath himself). The posts are derived from the lines: a
// line's post stays in the stored row it was listed with while that row
// still holds it, a post stored as it is keeps its row, a stored post whose
// member changed on every line showing it takes the new member, any other
// post is new (added once with NextCode); stored posts of the lines the save
// touches that no line keeps any more are removed. Lines not shown, and
// lines shown and left as they were, stay as they stand with the posts they
// stand on. A post written (changed or new) whose member number no member
// has is refused ("3行目の部長は会員では有りません。"); a stored post left as
// it was is not looked at, so that the office can mend or delete it. Each
// stored row the save writes or removes must still be the one shown,
// otherwise the whole save is refused naming the president or the grid row.
// Before it commits, the save lists the roster again and refuses, naming
// the line, when the listing is not the lines shown.
RosterSaveResult SaveOfficerRoster(Database &db, std::optional<int32_t> presidentNo, const GridLike &grid,
                                   const ShownOfficers &shown);

// The caption the officer roster's refusals name, and the president's.
QString OfficerRosterCaption();
QString PresidentCaption();

// A stored roster row the grid changes: removed ("×"), or written with the
// values that follow Code in the shown rows (as many as given).
struct RosterRowChange {
    int gridRow = 0;
    int32_t code = 0;
    bool remove = false;
    QList<Value> values;
    // Whether the grid leaves the shown row of its code as it was: not
    // marked, and each value the shown one, a Null shown as 0 reading 0.
    bool unchangedFrom(const QHash<int32_t, ShownRows::Row> &shown) const;
};
// The shown rows of a roster by their Code (the first column).
QHash<int32_t, ShownRows::Row> ShownByCode(const ShownRows &shown);
// Inside the save's transaction: the refusal naming the grid row of the
// first change whose stored row is no longer the shown one (changed or
// deleted elsewhere, or never shown); empty when every one is as shown.
QString RosterChangesRefusal(Database &db, const ShownRows &shown, const QHash<int32_t, ShownRows::Row> &byCode,
                             const QList<RosterRowChange> &changes, const QString &caption);

// "会員では有りません。": a member number no member has, typed into a roster's
// box.
QString NotMemberNotice();
// The same told of a grid line and the post or column the number stands in
// ("2行目の部長は会員では有りません。"); the row counted from the first line.
QString NotMemberOnLineNotice(int row, const QString &column);

// The SQL of the name shown for the member number of the table alias's
// KaiinNo: one blank when no member has it, so that the row is listed all
// the same.
QString RosterMemberNameSql(const char *alias);

// A name as the roster queries give it: the one blank of a missing member or
// department stays, any other name is trimmed.
QString ShownRosterName(const Value &v);

} // namespace kr::minutes
