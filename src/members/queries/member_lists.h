#pragma once
// The member's code lists (other qualifications, specialist sections) and
// officer posts: the master lists to pick from, the member's rows as the card
// shows them, and their saves, each rewriting the member's rows whole in one
// transaction (an error leaves the rows as they were).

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

// The two lists of codes a member holds.
enum class CodeList { EtcSikaku, Bukai };

struct CodeName {
    int32_t code = 0;
    QString name;
    bool operator==(const CodeName &) const = default;
};

// Every row of the code table, by code.
QList<CodeName> MasterCodes(Database &db, CodeList list);
// The member's codes that the code table still knows: sections by code,
// other qualifications in the order stored.
QList<CodeName> MemberCodes(Database &db, CodeList list, int32_t kaiinNo);
// The member's stored rows of the list whole (every column, in the order
// stored), the one parameter his number: what a save compares with the rows
// the card showed.
QString MemberCodeRowsSql(CodeList list);
// Replaces the member's rows by `codes` (an empty list leaves none), each
// with the management number given, written as given (the member's as his
// row stores it, MemberKanriNo). Nothing for member number 0.
void SaveMemberCodes(Database &db, CodeList list, int32_t kaiinNo, const Value &kanriNo,
                     const QList<int32_t> &codes);

// One officer post of a member.
struct OfficerPost {
    int32_t code = 0;                 // Yakuin.Code; 0: no post chosen, not stored
    QString name;                     // Yakuin.Namae (read only)
    std::optional<QDate> start, end;  // the term
    QString title;                    // typed by hand, stored as typed
    bool operator==(const OfficerPost &) const = default;
};
// The member's posts whose code the table Yakuin still knows, by post code.
QList<OfficerPost> MemberPosts(Database &db, int32_t kaiinNo);
// The member's stored posts whole, as MemberCodeRowsSql, but for the name
// each row carries: that follows his own row (PostsFollowMemberName), and
// is no part of the posts the card shows.
QString MemberPostRowsSql();
// Replaces the member's posts by those with a code, in the order given;
// the management number and `memberName` written as given (the member's as
// his row stores them, as SaveMemberCodes).
void SaveMemberPosts(Database &db, int32_t kaiinNo, const Value &kanriNo, const Value &memberName,
                     const QList<OfficerPost> &posts);
// The member's posts carry his name as his row stores it: every post row
// of his that holds another name (or none) takes it, nothing else of the
// rows written, so that a change another workstation made to a post stays.
// Nothing without his row.
void PostsFollowMemberName(Database &db, int32_t kaiinNo);

} // namespace kr::members
