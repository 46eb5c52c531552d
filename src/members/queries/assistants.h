#pragma once
// The member's assistants (Hojo): reading one, stepping through a member's
// live assistants, saving with a fresh code when the code is taken, and the
// marks of deletion (DelFlag 1) and takeover (DelFlag 2). DelFlag Null
// counts as live, as everywhere.

#include <QDate>
#include <QString>

#include <cstdint>
#include <optional>

namespace kr {
class Database;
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
// The member of the code's row, any DelFlag; nothing when the code is not stored.
std::optional<int32_t> AssistantMember(Database &db, int32_t code);
// The member's live assistant with the nearest code below (previous) or
// above (next) `from`.
std::optional<int32_t> NeighbourAssistant(Database &db, int32_t kaiinNo, int32_t from, bool next);

struct AssistantSaved {
    int32_t code = 0;          // the code written; 0 when none was free
    bool renumbered = false;   // the code asked for was taken by another row
};
// Edits the row of `a.code` and `a.kaiinNo` (its DelFlag kept), or adds it
// with DelFlag 0; a code held by any other row gives the next free code of
// the fiscal year instead. Texts are trimmed, " " when empty, cut to size.
AssistantSaved SaveAssistant(Database &db, const Assistant &a, int fiscalYear);
// Sets DelFlag of the row of that code and member.
void MarkAssistant(Database &db, int32_t code, int32_t kaiinNo, int delFlag);

} // namespace kr::members
