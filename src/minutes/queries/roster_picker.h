#pragma once
// What the officer and section-member picker lists: officers of a level from
// YakuinKaiin and the members of one section from BukaiKaiin, members not
// marked deleted only, every row marked.

#include <QList>
#include <QStringList>

#include <cstdint>

namespace kr::minutes {

// Level choices of the picker, in the order of its boxes.
enum class OfficerLevel { None, UpToVicePresident, UpToHead, UpToDeputy, HeadsOnly, DeputiesOnly };

namespace picker {
enum Col { Mark = 0, Title = 1, Branch = 2, KaiinNo = 3, Name = 4, Rank = 5, BranchCode = 6, Count = 7 };
} // namespace picker

// Officer rows of the level (none for None), by rank, branch and member
// number, then the rows of the section (none for 0), by branch and member
// number; a member in both is listed in both. Seven texts per row: the mark
// "○", the post title (officers) or section name, the branch name, the
// member number, the name, the rank (officers only) and the branch code.
QList<QStringList> PickerRows(OfficerLevel level, int16_t bukaiCode);

} // namespace kr::minutes
