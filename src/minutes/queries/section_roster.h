#pragma once
// The specialist-section roster BukaiKaiin: one row per membership of one
// member in one section. The roster screen lists rows into a grid and saves
// the grid back.

#include "officer_roster.h"

namespace kr::minutes {

namespace section {
enum Col { Mark = 0, SectionName = 1, KaiinNo = 2, Name = 3, SectionCode = 4, Code = 5, Count = 6 };
} // namespace section

// Rows of members on the roster (members present in Kaiin, number above 0),
// narrowed to one section and/or one member when given (0: no narrowing),
// ordered by section and member number; six texts in the grid's order. A
// section without a Bukai row shows one blank as its name.
QList<QStringList> SectionMembers(int16_t bukaiCode = 0, int32_t kaiinNo = 0);

// Whether the member has a row in any section.
bool InAnySection(int32_t kaiinNo);

// Saves the grid (rows 1 to the last) in one transaction. "×" deletes a
// stored row by Code; an unmarked row without a section refuses the whole
// save ("会員番号 n の専門部会が入っていません。"); a row without a member
// name is left out; a stored row is written in place by Code, a new one added
// with NextCode; a listed row another workstation deleted is not added back.
RosterSaveResult SaveSectionRoster(Database &db, const GridLike &grid);

} // namespace kr::minutes
