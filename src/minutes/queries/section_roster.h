#pragma once
// The specialist-section roster BukaiKaiin: one row per membership of one
// member in one section. The roster screen lists rows into a grid and saves
// the grid back.

#include "officer_roster.h"

#include "shared/db/shown_rows.h"

namespace kr::minutes {

namespace section {
enum Col { Mark = 0, SectionName = 1, KaiinNo = 2, Name = 3, SectionCode = 4, Code = 5, Count = 6 };
} // namespace section

// Rows of the roster, narrowed to one section and/or one member when given
// (0: no narrowing), ordered by section and member number; six texts in the
// grid's order. A member number no member has (0 too) is listed with one
// blank as the name, a section without a Bukai row with one blank as its.
QList<QStringList> SectionMembers(int16_t bukaiCode = 0, int32_t kaiinNo = 0);

// Whether the member has a row in any section.
bool InAnySection(int32_t kaiinNo);

// The stored rows a listing shows, as the save compares them: Code,
// KaiinNo and BukaiCode of every row of the roster. Taken before the
// listing is read, so that a change landing between the two reads is seen
// as one made elsewhere.
void TakeShownSectionRoster(ShownRows &shown, Database &db);

// Saves the grid (rows 1 to the last) in one transaction. An unmarked row
// without a section refuses the whole save ("会員番号 n の専門部会が入って
// いません。"), and so does a row the save writes (changed or new) whose
// member number no member has ("3行目の会員番号は会員では有りません。"). A
// stored row the user neither changed nor marked is not written; one marked
// "×" is deleted by Code, one changed is written in place by Code, each only
// while its stored row is still the one shown: a row changed or deleted
// elsewhere since refuses the whole save naming its grid row, nothing
// written. A new row is added with NextCode.
RosterSaveResult SaveSectionRoster(Database &db, const GridLike &grid, const ShownRows &shown);

// The caption the roster's refusals name, and its member number column's.
QString SectionRosterCaption();
QString SectionMemberCaption();

} // namespace kr::minutes
