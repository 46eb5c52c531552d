#pragma once
// The non-member register (table KaiinGai): the card's reads and writes, and
// the counts and lists of the selection screen. A live row has DelFlag 0 or
// Null; rows are never removed, a deletion sets DelFlag 1, and a number held
// by a deleted row stays taken. Every value is bound.

#include "shared/db/database.h"
#include "shared/db/shown_row.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <limits>
#include <optional>

namespace kr::nonmembers {

// One non-member as the card shows and stores it; texts trimmed when read.
struct NonMember {
    int32_t code = 0;
    QString kana, namae, yubin, addr1, addr2, addr3, tel, fax, katagaki;
    int16_t bunruiCode = 0;   // 0: no class
    int16_t kubunCode = 0;    // 0: no division
};

// The live row of the number, nullopt when there is none. With shown, also
// its stored values as read (emptied when there is none), for a later save
// of the card that showed them.
std::optional<NonMember> LiveNonMember(Database &db, int32_t code, ShownRow *shown = nullptr);
// The live numbers next to a number: the largest below it, the smallest above it.
std::optional<int32_t> PreviousLiveCode(Database &db, int32_t code);
std::optional<int32_t> NextLiveCode(Database &db, int32_t code);

enum class SaveStatus {
    Saved,
    RowGone,            // the shown row is deleted or missing: nothing written
    ChangedElsewhere,   // a column to write was changed elsewhere since it was shown: nothing written
    NoFreeCode,         // a new card's number is taken and no other is left: nothing written
};
struct SaveResult {
    SaveStatus status = SaveStatus::Saved;
    int32_t code = 0;          // the number stored under
    bool renumbered = false;   // a new record moved on to the next free number
    QString column{};          // ChangedElsewhere: the column
};
// Stores the card in one transaction. New: under rec.code while no row (live
// or deleted) holds it, else under the next free number up to largestCode
// (FreeCode: what the card's code box shows). Shown (newRecord
// false): only the live row rec.code, which the caller checked is the number
// it loaded. With the row as the card showed it (LiveNonMember), only the
// columns the user changed since are written (the others keep what is
// stored, also a change made elsewhere), and none of them while one's stored
// value is no longer the one shown. Engine errors (a lock held elsewhere)
// pass, rolled back.
SaveResult SaveNonMember(Database &db, const NonMember &rec, bool newRecord, const ShownRow *shown = nullptr,
                         const QStringList &changedColumns = {},
                         int64_t largestCode = std::numeric_limits<int32_t>::max());

// Marks the row of the number deleted (a deleted row again); false when no
// row has the number.
bool DeleteNonMember(Database &db, int32_t code);

// ---------------------------------------------------------------- counts and lists

// The filters of the selection screen; a class or division is a filter only
// when chosen.
struct ListFilter {
    std::optional<int16_t> bunrui{};
    std::optional<int16_t> kubun{};   // Null divisions count as 0
    QString name{};                   // a part of Namae, searched as itself
    QString address{};                // a part of Addr1, Addr2 or Addr3
};

// One group of non-members: a count row, the total of the counts, or the
// narrowing of F9.
struct Group {
    enum Kind { Class, Unclassified, Total, Narrowing } kind = Total;
    int16_t bunrui{};   // Class: the class code
    int16_t kubun{};    // Class, Unclassified: the division (Null as 0); Narrowing: 0 for any
};

struct CountRow {
    Group group;
    QString bunruiName;   // "" for the unclassified group
    int64_t count = 0;
};
// Live non-members with a number above 0 under the filters, by class and
// division: the unclassified group (class 0, Null or without a Bunrui row)
// first, then by class code; divisions in order within.
QList<CountRow> CountNonMembers(Database &db, const ListFilter &filter);

struct Listed {
    int32_t code = 0;
    QString namae, yubin, addr1, addr2, addr3, tel, fax, kana;
};
// The non-members of a group under the filters, by number. A count row's
// list holds exactly the non-members it counted; the total's every one
// counted. Narrowing reads only the name and address filters and its division.
QList<Listed> ListNonMembers(Database &db, const ListFilter &filter, const Group &group);

} // namespace kr::nonmembers
