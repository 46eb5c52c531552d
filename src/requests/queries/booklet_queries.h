#pragma once
// The facts about duty-request booklets (table SeikyuNo) that the register,
// its lookup dialog and the list share, and the writes of a hand-out and of
// a tick-off. Every value is bound; a form number is compared by its number
// (rules/form_numbers.h) through the SQL function FormNumber registered here.

#include "shared/db/database.h"
#include "shared/db/shown_row.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <limits>
#include <optional>

namespace kr::requests {

// Registers FormNumber(text) on the connection unless it has it already.
void EnsureFormNumberFunction(Database &db);

// One booklet row as the lists show it.
struct Booklet {
    int32_t code = 0;
    int16_t eda = 0;
    int32_t kaiinNo = 0;
    QString namae;          // member's name (trimmed; "" without the member table)
    Value hizuke;           // hand-out date, Null when none
    Value dno;              // booklet number as stored (may be Null)
    QString seikyuNo;       // first form number (trimmed)
    QString edSeikyuNo;     // last form number (trimmed)
    bool ticked = false;    // Flag = 1
    Value flag;             // Flag as stored (Null, 0, 1 or another number)
    Value chizuke;          // check date, Null when none
    int32_t sibuCode = 0;   // member's branch
    QString sibuName;       // branch name; " " when the branch has no row
};

// A date as both lists show it: yyyy/mm/dd; "" for Null.
QString BookletDateText(const Value &date);

// What the lookup dialog searches by: a member (0: any), a booklet number
// (0: any) and the number of a form the booklet covers (none: any).
struct BookletSearch {
    int32_t kaiinNo = 0;
    int32_t dno = 0;
    std::optional<double> formNumber;
};

// The booklets of one member, in hand-out date, booklet number and first
// form number order; the member's name is not read.
QList<Booklet> MemberBooklets(Database &db, int32_t kaiinNo);
// A search of the lookup dialog. With a member: that member's booklets as
// MemberBooklets orders them. Without one: the booklets of every member that
// has a member row, with the names, in date and member order.
QList<Booklet> SearchBooklets(Database &db, const BookletSearch &search);

// The conditions of the booklet list.
enum class TickState { Open, Done, All };
struct BookletListFilter {
    std::optional<QDate> from, to;   // hand-out dates, compared by day
    int32_t kaiinNo = 0;             // 0: any
    int32_t dno = 0;                 // 0: any
    std::optional<double> formNumber;
    TickState tick = TickState::Open;
};
// The booklets of live members (a member row, not deleted) that meet the
// conditions, ordered by hand-out date, branch, member, booklet number and
// first form number.
QList<Booklet> ListBooklets(Database &db, const BookletListFilter &filter);

// The name of a member (trimmed), nullopt when no member row has the number.
std::optional<QString> FindMemberName(Database &db, int32_t kaiinNo);

// Registration codes next to a code: the largest below it, the smallest
// above it; nullopt when there is none.
std::optional<int32_t> PreviousRegistrationCode(Database &db, int32_t code);
std::optional<int32_t> NextRegistrationCode(Database &db, int32_t code);

// The rows of one registration in Eda order. With shown, also their stored
// values as read, the first booklet (Eda 0) first and the second after; a
// booklet without a row has an empty one.
QList<Booklet> RegistrationBooklets(Database &db, int32_t code, std::array<ShownRow, 2> *shown = nullptr);

// One hand-out to store: the texts as typed; they are trimmed, stored as one
// blank when empty and cut to the columns' sizes.
struct BookletEntry {
    int32_t dno = 0;
    QString seikyuNo;
    QString edSeikyuNo;
};
struct Registration {
    int32_t code = 0;
    int32_t kaiinNo = 0;
    std::optional<QDate> hizuke;          // none: a new row stores Null, a stored one keeps its date
    BookletEntry first;
    std::optional<BookletEntry> second;   // none: a stored second booklet stays as it is
};
// What the register showed of a stored registration: its rows as read
// (RegistrationBooklets) and, row by row, the columns the user changed since.
struct ShownRegistration {
    std::array<ShownRow, 2> rows{};          // Eda 0, Eda 1
    std::array<QStringList, 2> changed{};
};
enum class SaveStatus {
    Saved,
    RowsMissing,        // a stored registration lacks a row to be edited: nothing written
    ChangedElsewhere,   // a column to write was changed elsewhere since it was shown: nothing written
    NoFreeCode,         // a new one needs the next free code and none is left: nothing written
};
struct SaveResult {
    SaveStatus status = SaveStatus::Saved;
    int32_t code = 0;   // the code stored under (a new registration may move on)
    int16_t eda = 0;    // ChangedElsewhere: the row
    QString column{};   // and the column
};
// Stores a registration in one transaction. A new one whose code is taken
// meanwhile (or is not above 0) is stored under the next free code up to
// largestCode (FreeCode: what the register's code box shows); a stored one is edited under
// its code only, and when a row to edit is missing nothing is written.
// With what the register showed, only the columns the user changed are
// written (the others keep what is stored, also a change made elsewhere),
// and nothing while one of them was changed elsewhere since it was shown; a
// second booklet the register did not show counts as a missing row.
// Engine errors (a lock held elsewhere, a duplicate key) pass with the
// transaction rolled back.
SaveResult SaveRegistration(Database &db, const Registration &reg, bool newRecord,
                            const ShownRegistration *shown = nullptr,
                            int64_t largestCode = std::numeric_limits<int32_t>::max());

// Deletes every booklet of a registration; the number of rows deleted.
int DeleteRegistration(Database &db, int32_t code);

// A tick-off of one booklet of the list: marked with its date (none: the
// stored date stays), or unmarked (Flag 0, no date).
struct Check {
    int32_t code = 0;
    int16_t eda = 0;
    bool marked = false;
    std::optional<QDate> date;
};
enum class CheckOutcome {
    Stored,
    Unchanged,          // the booklet already holds what the list showed and the tick asks: nothing written
    ChangedElsewhere,   // its mark or date is no longer the one shown: nothing written
    Gone,               // the booklet row is gone: nothing written
};
// Stores a tick-off in one transaction, writing only the columns it changes
// from what the list showed of the booklet (shown: its Flag and CHizuke as
// read), and only while the stored mark and date are still the ones shown.
// Without a shown row it writes both as asked (the first tick of a list).
CheckOutcome StoreCheck(Database &db, const Check &check, const ShownRow *shown);
// The shown row of a listed booklet that StoreCheck compares with.
ShownRow ShownCheck(const Booklet &b);

} // namespace kr::requests
