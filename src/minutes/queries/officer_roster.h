#pragma once
// The officer roster YakuinKaiin: one row per post held. 会長 (Kubun 0), 副会長
// (1) per department overseen, 部長 (2) under a vice president in a
// department, 次長 (3) under a head. The roster screen lists the chains of
// vice president, department, head and deputy one per grid row and saves
// the grid back.

#include "shared/db/database.h"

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

// Member number of the president (the first Kubun 0 row); nullopt when
// none is recorded.
std::optional<int32_t> PresidentKaiinNo();

// The chains of every vice president, or of one vice president (vpNo) and
// one of that vice president's heads (headNo), 0 meaning no narrowing. Levels
// are linked by the superior's member number and the same department. A
// department without heads gives one row with the department filled, a head
// without deputies one row with the head filled, so that each can be marked
// for removal. Rows of 14 texts in the grid's column order, ordered by vice
// president, department, head and deputy member number.
QList<QStringList> OfficerChains(int32_t vpNo = 0, int32_t headNo = 0);

// Whether the member holds any post on the roster.
bool HoldsAnyPost(int32_t kaiinNo);

struct RosterSaveResult {
    QString refusal;     // not empty: nothing was written, for this reason
    int vanished = 0;    // listed posts another workstation deleted meanwhile, not added back
};

// Saves the president's number and the grid (rows 1 to the last) in one
// transaction. A post listed from the table is changed or deleted ("×") in
// its own row by Code; a new post is added once with NextCode however many
// rows show it; a listed post whose row is gone is not added back. A new
// vice president is stored only on a row with a head; heads need a
// department and a vice president, deputies a head.
RosterSaveResult SaveOfficerRoster(Database &db, int32_t presidentNo, const GridLike &grid);

// The message for posts that vanished meanwhile.
QString VanishedNotice(int count);

// A name as the roster queries give it: the one blank of a missing member or
// department stays, any other name is trimmed.
QString ShownRosterName(const Value &v);

} // namespace kr::minutes
