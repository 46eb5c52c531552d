#pragma once
// The member's assistants (Hojo): reading one, stepping through a member's
// live assistants, saving with a fresh code when the code is taken, and the
// marks of deletion (DelFlag 1) and takeover (DelFlag 2). DelFlag Null
// counts as live, as everywhere.

#include "shared/db/shown_row.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace kr {
class Database;
class Recordset;
}

namespace kr::members {

struct Assistant {
    int32_t code = 0;
    int32_t kaiinNo = 0;
    QString kanriNo, kana, namae, yubin, addr1, addr2, addr3, tel, fax;
    std::optional<QDate> birthDay;   // nothing: the stored date stays
    int delFlag = 0;
};

// The live row of the code (DelFlag 0 or Null), whatever its member.
std::optional<Assistant> LiveAssistant(Database &db, int32_t code);
// The same as a record set (without a row when there is none), for a screen
// that keeps the row it shows; AssistantOfRow reads its current row.
Recordset LiveAssistantRow(Database &db, int32_t code);
Assistant AssistantOfRow(const Recordset &rs);
// The member of the code's row, any DelFlag; nothing when the code is not stored.
std::optional<int32_t> AssistantMember(Database &db, int32_t code);
// The member's live assistant with the nearest code below (previous) or
// above (next) `from`.
std::optional<int32_t> NeighbourAssistant(Database &db, int32_t kaiinNo, int32_t from, bool next);

// The assistant's row as the card showed it, for a save into that row: its
// stored values then, and the columns (named as in the table) whose boxes the
// user changed since.
struct ShownAssistant {
    const ShownRow *row = nullptr;
    QStringList changed;
};

struct AssistantSaved {
    int32_t code = 0;          // the code written; 0 when none was free
    bool renumbered = false;   // the code asked for was taken by another row
    // Into the row as shown: nothing is written when it is gone or no longer
    // live (deleted elsewhere), or when a changed column was changed
    // elsewhere since it was shown (that column).
    bool gone = false;
    QString changedElsewhere;
    QStringList written;       // the columns set from the assistant's fields
};
// Edits the row of `a.code` and `a.kaiinNo` (its DelFlag kept), or adds it
// with DelFlag 0; a code held by any other row gives the next free code of
// the fiscal year instead. Texts are trimmed, " " when empty; one longer than
// its column raises Overflow, never cut (the card refuses it naming its box
// before). The management number is written as given: the member's as his
// row stores it (MemberKanriNo), by which the assistant is joined to him.
// With the row as shown, an edit writes only the changed columns, so that
// another workstation's change to the others stays. To be called inside the
// caller's transaction when `shown` is given, so that nothing changes between
// the comparison and the write.
AssistantSaved SaveAssistant(Database &db, const Assistant &a, int fiscalYear,
                             const ShownAssistant *shown = nullptr);
// Sets DelFlag of the row of that code and member.
void MarkAssistant(Database &db, int32_t code, int32_t kaiinNo, int delFlag);
// Marks the row of that code and member taken over (DelFlag 2) while it is
// still live as it was shown; false, and nothing marked, once another
// workstation deleted it or took it over meanwhile.
bool TakeOverAssistant(Database &db, int32_t code, int32_t kaiinNo);

} // namespace kr::members
