#pragma once
// The member ledger sheet: what is stored for one member, as the texts of
// the cells of the template 会員名簿 (sheet "Sheet1").

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace kr {
class Database;
}

namespace kr::members {

struct LedgerCell {
    QString address;
    QString text;
    bool operator==(const LedgerCell &) const = default;
};

// The cells in the order they are written; nothing when the member number
// is 0 or no member has it (deleted members print too). A cell whose value
// the member does not have is left out, so the template's content stays.
std::optional<QList<LedgerCell>> MemberLedgerCells(Database &db, int32_t kaiinNo);

} // namespace kr::members
