#pragma once
// Facts of the commendations: the conditions and their counted posts, the
// candidate lists of a display (each row with its mark) and the recording of
// awards. Every value is a bound parameter.

#include "commendations/rules/commendation_rules.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace kr {
class Database;
class ShownRows;
}

namespace kr::commendations {

// ---- conditions

std::optional<Condition> ReadCondition(Database &db, int code);

// The stored condition nearest below (previous) or above (next) the code.
std::optional<Condition> NeighbourCondition(Database &db, int code, bool next);

// An officer post (Yakuin).
struct Post {
    int16_t code = 0;
    QString name;   // one blank when the post no longer exists
};
// Every officer post, by code.
QList<Post> AllPosts(Database &db);
// The posts counted by a condition, by post code; a post gone from Yakuin
// shows with a blank name.
QList<Post> ConditionPosts(Database &db, int code);

// The counted posts of a condition as its screen shows them (post codes,
// by code), kept to be compared inside the save.
void TakeShownPosts(Database &db, ShownRows &shown, int code);

// Replaces the counted posts of a condition (in the caller's transaction),
// deleting them and adding the given ones in their order. With what the
// screen showed, only when the posts differ from the shown ones, and only
// while the stored posts are still the shown ones; nothing is written
// otherwise.
enum class PostsWrite { Written, Unchanged, ChangedElsewhere };
PostsWrite ReplaceConditionPosts(Database &db, int code, const QList<int> &postCodes, const ShownRows *shown = nullptr);

// Deletes a condition and its posts in one transaction; awards recorded
// under it stay.
void DeleteCondition(Database &db, int code);

// ---- candidates

// One row of a list: its mark ("○" or "済") and the texts of the grid
// columns from column 1 on (the member layout: branch name, member number,
// name, admission, birth, "個人"/"法人", address, Tel, Fax, branch code; the
// assistant layout: branch name, member number, assistant number, name,
// first installation, address, Tel, Fax, branch code).
struct CandidateRow {
    QString mark;
    int32_t kaiinNo = 0;
    int32_t hojoCode = 0;   // assistants only
    QStringList cells;
};

// Members with at least `years` officer years in the condition's posts on no
// particular date (closed members out): first, live members who may be
// awarded now ("○"; for a once-only condition those not yet holding an award
// of its name), by branch and number; then the live holders of the award not
// listed above ("済").
QList<CandidateRow> SelectOfficers(Database &db, const Condition &condition);

// Live members admitted on or before the cut-off. With kaisuu 1 those
// already holding an award of the name and kind are marked "済" and follow
// the others; with 0 every one is "○".
QList<CandidateRow> SelectKaiinByYears(Database &db, QDate cutOff, int16_t kubun, const QString &awardName,
                                       int16_t kaisuu);

// Live assistants of live members whose earliest installation is on or
// before the cut-off (abolished assistants and those of closed members
// included), marked as SelectKaiinByYears marks.
QList<CandidateRow> SelectHojoByYears(Database &db, QDate cutOff, int16_t kubun, const QString &awardName,
                                      int16_t kaisuu);

// Live members, not closed, admitted at least 10 years and aged at least
// `age` on the reference date who do not hold the award ("○"); then the live
// holders of it who meet both dates ("済").
QList<CandidateRow> SelectByAge(Database &db, QDate reference, int age, const QString &awardName);

// ---- awards

struct Award {
    int16_t kubun = 0;
    int16_t hyosyouCode = 0;
    QString name;
    QDate hizuke;
};
struct AwardPerson {
    int32_t kaiinNo = 0;
    int32_t hojoCode = 0;   // assistant awards (kubun 2) only
};
// What a display showed of the people it listed: for every live member (or
// for an assistant list every live assistant of a live member) the awards
// of the name it holds, so that a save can tell a person awarded, or gone,
// elsewhere since. Read when the list is shown and again inside the save.
void TakeShownAwards(Database &db, ShownRows &shown, int16_t kubun, const QString &awardName);

struct SaveResult {
    int stored = 0;
    int skipped = 0;   // already stored with the same award, person and day
    // The first person (index into people) awarded this award, or gone,
    // elsewhere since the display: nothing was stored.
    int refused = -1;
    bool refusedGone = false;
};
// Records one award per person in one transaction, numbering Code inside
// it. With what the display showed, a person awarded the award's name or
// removed elsewhere since refuses the whole save (the awards this screen
// stored itself count as shown); a person already holding this award (kind,
// condition code, name) of the same day is skipped. A lock that does not
// clear raises DbError and nothing is stored.
SaveResult SaveAwards(Database &db, const Award &award, const QList<AwardPerson> &people, ShownRows *shown = nullptr);

} // namespace kr::commendations
