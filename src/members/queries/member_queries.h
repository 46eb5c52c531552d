#pragma once
// Facts of the member register the card asks for besides the one row it
// shows: the next free member number, the largest assistant code of a fiscal
// year and the neighbours of a member in number order.

#include "shared/db/value.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace kr {
class Database;
}

namespace kr::members {

// The largest member number + 1, deleted members included; 1 on an empty register.
int32_t NextKaiinNo(Database &db);

// The member's management number as his row in Kaiin stores it, blanks and
// all (Null when he has none): his rows in other tables (posts, sections,
// other qualifications, assistants) carry it so, for they are joined to him
// on it. One stored longer than its column (an older file) is carried whole.
Value MemberKanriNo(Database &db, int32_t kaiinNo);
// His name likewise, as his row stores it (Null when he has none, or no row):
// what his posts carry.
Value MemberStoredName(Database &db, int32_t kaiinNo);

// The next assistant code of the fiscal year (see AssistantCodeAfter);
// deleted assistants count, other years' codes do not. Nothing when the
// year's 99 codes are taken.
std::optional<int32_t> NextHojoCode(Database &db, int fiscalYear);

// What the deletion of a member on the card does besides marking his row
// deleted, in the same transaction: the dues register, built after this
// folder, sets it at start-up so that a deleted member owes no month. Unset,
// the card marks the row alone.
void SetMemberDeletedHook(std::function<void(Database &, int32_t kaiinNo)> hook);
void RunMemberDeletedHook(Database &db, int32_t kaiinNo);
// The question the card asks before that deletion where it ends dues still
// billed, naming them: set by the dues register at start-up alike. Empty
// (or unset) where nothing is billed: the card asks its own question.
void SetMemberDeletionQuestionHook(std::function<QString(Database &, int32_t kaiinNo)> hook);
QString RunMemberDeletionQuestionHook(Database &db, int32_t kaiinNo);

// Which members the card sees: active ones (DelFlag 0 or empty) or the
// deleted ones (DelFlag 1).
enum class MemberView { Active, Deleted };

struct MemberKey {
    int32_t kaiinNo = 0;
    QString kanriNo;
};
// The member with the nearest number below (previous) or above (next) the
// given one in the view; members marked 2 are passed over.
std::optional<MemberKey> NeighbourMember(Database &db, int32_t from, bool next, MemberView view);

// The condition of a member load in the view: a typed number also finds
// members marked 2 among the active ones.
QString LoadCondition(MemberView view);

// The members of the view a management number typed in the card finds, in
// number order: those who store it exactly as typed; where none does, those
// whose number is the same once both are narrowed and trimmed (KanriNoKey):
// 「029168」 finds 「０２９１６８」 and 「K12 」 of older files. More than one
// is for the card to say, not to choose from.
QList<int32_t> MembersByKanriNo(Database &db, const QString &typed, MemberView view);

} // namespace kr::members
