#pragma once
// The dues roster KaiinKaihi: one registration per member and branch. The
// facts the roster screen, its dialogs and the other dues screens ask for,
// and the writes that span several rows (a save with its calendars, a
// branch change), each in one transaction.

#include "dues/register/rules/calendar_rules.h"

#include "shared/db/shown_row.h"
#include "shared/db/value.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

namespace kr {
class Database;
}

namespace kr::dues {

// ---- reading

// Whether the member has a registration under the branch, deleted or not.
bool RegistrationExists(Database &db, int32_t kaiinNo, int16_t sibuCode);
// Branch codes of the member's live registrations (DelFlag 0 or Null), in branch order.
QList<int16_t> LiveRegistrations(Database &db, int32_t kaiinNo);
// True when the member has registrations and every one of them is deleted.
bool OnlyDeletedRegistrations(Database &db, int32_t kaiinNo);
// Whether the member's registration under the branch is there and deleted.
bool RegistrationDeleted(Database &db, int32_t kaiinNo, int16_t sibuCode);
// Runs `write` in one transaction unless the registration is deleted
// (by another workstation since a screen showed it), looked at inside that
// transaction; false when it was deleted and nothing ran.
bool WriteUnlessDeleted(Database &db, int32_t kaiinNo, int16_t sibuCode, const std::function<void()> &write);
// The member's registration under the branch, whatever its DelFlag and
// whether or not the branch is in Sibu; nothing without one.
struct RegistrationFacts {
    QString nyukaiBi;   // yyyy/mm/dd or ""
    QString taikaiBi;
    bool deleted = false;
};
std::optional<RegistrationFacts> ReadRegistrationFacts(Database &db, int32_t kaiinNo, int16_t sibuCode);

// A row of the roster pick dialog: every registration of the member whose
// member and branch exist, deleted ones included, in branch order.
struct RosterPickRow {
    int32_t kaiinNo = 0;
    QString memberName;    // as stored
    QString branchName;
    int16_t sibuCode = 0;
    QString nyukaiBi;      // yyyy/mm/dd or ""
    QString taikaiBi;
    bool deleted = false;
};
QList<RosterPickRow> RosterPickRows(Database &db, int32_t kaiinNo);

// Members of the register without any roster row (a deleted registration
// counts as a row), in member-number order.
struct MissingMember {
    int32_t kaiinNo = 0;
    QString name;
};
QList<MissingMember> MembersMissingFromRoster(Database &db);

// The member with the nearest number below (previous) or above (next),
// deleted members included.
std::optional<int32_t> NeighbourKaiinNo(Database &db, int32_t from, bool next);

// The member's latest business-closure date, when there is one.
std::optional<QDate> LatestHaigyouBi(Database &db, int32_t kaiinNo);

// What the arrears lists (未入金, 連盟未入) bill a member now, by branch and
// calendar: the months due by the rule of the dues code (DueMonthSql: cell
// -1 and no live payment of the month under any branch) in his calendar rows
// under the branch (0: every branch), in every month those lists can be
// asked for, each priced as they price it (MonthlyRateSql: the monthly rate
// of its fiscal year). As the lists, it leaves out a deleted member and the
// rows of a deleted registration, and counts a row without a registration.
// What a deletion of the registration (or of the member) forgives; by
// branch, association first; only a calendar with a month billed.
struct BilledDues {
    int16_t sibuCode = 0;
    Calendar calendar = Calendar::Association;
    int months = 0;
    Currency amount;
};
QList<BilledDues> ListBilledDues(Database &db, int32_t kaiinNo, int16_t sibuCode = 0);

// ---- writing

// A date field of a save: left as stored, emptied, or set.
struct DateWrite {
    enum class Mode { Keep, Clear, Set } mode = Mode::Keep;
    QDate date;
    static DateWrite keep() { return {}; }
    static DateWrite clear() { return {Mode::Clear, {}}; }
    static DateWrite set(QDate d) { return {Mode::Set, d}; }
};

// What the roster screen stores for a registration.
struct RosterEntry {
    int32_t kaiinNo = 0;
    int16_t sibuCode = 0;               // the branch chosen
    int16_t shownSibuCode = 0;          // an edit: the branch of the registration shown, the only row it writes
    QString yubin, addr1, addr2, addr3, tel, fax;
    bool einen = false;
    bool renmei = false;
    QDate nyukaiBi;
    DateWrite taikaiBi;
    int16_t oldSibuCode = 0;
    std::optional<QDate> hizuke;        // the change date; NyukaiBi then becomes one month after it
    DateWrite renmeiNyukaiBi;           // written only for a federation member
    DateWrite renmeiTaikaiBi;
};

enum class SaveOutcome {
    Saved,
    Taken,              // new registration, but the member and branch have a row (live or deleted)
    Gone,               // edit, but the row is not there
    Deleted,            // edit, but the row is deleted: nothing written
    ChangedElsewhere,   // edit of the row as shown: a column the user changed was changed elsewhere meanwhile
    OtherRegistration,  // edit with another branch chosen, where the member has a registration (live, closed or
                        // deleted) that is not the one shown: nothing written
};

// The registration as the screen showed it, for a save into that row: its
// stored values then, and the columns (named as in the table) whose boxes the
// user changed since. The save fills in what became of them.
struct ShownRegistration {
    const ShownRow *row = nullptr;
    QStringList changed;
    QString changedElsewhere;   // the column refused (SaveOutcome::ChangedElsewhere)
    QStringList written;        // the columns written (SaveOutcome::Saved)
};

// Adds (newEntry) or edits the registration and keeps its calendars, in one
// transaction: for the association when not exempt, for the federation when
// a federation member with a federation entry date typed (renmeiNyukaiBi
// set), the row of the current fiscal year is made or brought to the window
// (UpdateDue, -1); every existing row of both calendars, whatever the
// exemption and the federation dates, loses the due months outside the
// window (a leaving date ends both).
// An edit writes the registration shown (entry.shownSibuCode) and no other:
// another branch chosen where the member has a registration gives
// OtherRegistration, one where he has none Gone; a deleted row is never
// written (Deleted for an edit, Taken for a new one). An edit with the row as
// shown writes only the changed columns, so that another workstation's change
// to the others stays; one of them whose stored value is no longer the one
// shown gives ChangedElsewhere (the column named in `shown`) and writes
// nothing. Calendars follow the flags as stored.
SaveOutcome SaveRegistration(Database &db, const RosterEntry &entry, bool newEntry, int currentFiscalYear,
                             ShownRegistration *shown = nullptr);

enum class ChangeOutcome {
    Applied,
    SameBranch,     // old and new branch are the same: nothing written
    NoOldRow,       // the member has no registration under the old branch: nothing written
    DeletedOldRow,  // the registration under the old branch is deleted: nothing written
    DeletedNewRow,  // the new branch holds a deleted registration of the member: nothing written
};
// Moves the member's dues from oldSibu to newSibu on changeDate, in one
// transaction: the old registration ends on the change date and its
// calendars stop after the change month (CloseBranchCalendar); the new
// branch gets a registration copying the address, exemption, federation flag
// and DelFlag of the old one when it has none, and its NyukaiBi (the change
// date + 1 month), OldSibuCode and Hizuke are written. A registration the
// new branch already holds is taken up, live or closed (a member moving
// back): a leaving date of it before the new entry date is cleared, so that
// it does not end before it begins; its existing rows from the change year
// on keep the months paid in the old branch (KeepPaidMonthsOfRegistration).
// A deleted one is never written, under the old branch or the new: the
// move is refused before anything is written.
ChangeOutcome ApplyBranchChange(Database &db, int32_t kaiinNo, int16_t oldSibu, int16_t newSibu, QDate changeDate);

// Marks the registration deleted (DelFlag 1) and, as a leaving date does,
// ends what it owes: its due months become not due in both calendars, paid
// months kept (ReleaseDueMonths). One transaction; false when the member and
// branch have no row, nothing changed then.
bool DeleteRegistration(Database &db, int32_t kaiinNo, int16_t sibuCode);

// A member deleted from the register owes nothing: the due months of every
// registration of his, in both calendars, become not due, paid months kept
// (ReleaseDueMonths). The roster rows themselves are left as they are.
void ReleaseMemberDueMonths(Database &db, int32_t kaiinNo);

} // namespace kr::dues
