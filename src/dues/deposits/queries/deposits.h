#pragma once
// The deposit tables KaihiAzukari (association dues) and Azukari (federation
// dues): the listing of open deposits, their entry, change and deletion, and
// what a transfer does to a deposit it uses. Every write checks, inside its
// own transaction (or the caller's), that the stored deposit is still what
// the caller read; a deposit changed meanwhile is never overwritten.

#include "dues/deposits/rules/deposit_rules.h"

#include "shared/db/value.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace kr {
class Database;
}

namespace kr::dues {

// One stored deposit.
struct Deposit {
    int32_t code = 0;
    int32_t kaiinNo = 0;
    int16_t sibuCode = 0;
    int32_t nenGetu = 0;            // fiscal form
    QDate hizuke;                   // deposit date (invalid when Null)
    Currency gaku;                  // what it holds now
    std::optional<Currency> orgGaku;
    QString namae;                  // roster name: " " without a live registration
};

// Filter of the open deposits: 0 and no date leave a condition out. The
// branch is a branch of any of the member's registrations, deleted or not;
// a deposit is listed once however many registrations match. The date bounds
// count whole days.
struct DepositFilter {
    int32_t kaiinNo = 0;
    int16_t sibuCode = 0;
    std::optional<QDate> from, to;
};

// StateOfDeposit in SQL, written from its cases (kDepositStateCases): a CASE
// that gives the number of the DepositState of the deposit row under `alias`
// ("D" reads D.FHizuke, D.HHizuke and D.orgGaku; "" the bare columns).
QString DepositStateSql(const QString &alias);
// The SQL condition that the deposit row under `alias` is open (IsOpenDeposit).
QString OpenDepositSql(const QString &alias);

// Open deposits (neither transferred nor refunded) of members with a roster
// registration, by member number, then date and code.
std::vector<Deposit> ListOpenDeposits(Database &db, DepositKind kind, const DepositFilter &filter);

// The open deposits of one member, any registration, oldest first (the
// transfer screens' list).
std::vector<Deposit> OpenDepositsOfMember(Database &db, DepositKind kind, int32_t kaiinNo);

// A row of the entry grid handed to the save.
struct DepositSaveRow {
    bool isNew = false;      // "○": add; otherwise "済": rewrite the stored deposit
    int32_t code = 0;        // "済": the stored deposit
    int32_t kaiinNo = 0;
    int16_t sibuCode = 0;
    QString yearMonth;       // "yyyy/mm"
    QString date;            // deposit date as typed, "yyyy/m/d"
    Currency gaku;
    // "済": the date and amount the row was listed or last saved with.
    QDate listedDate;
    Currency listedGaku;
};
// Whether the user changed a stored row's date or amount since it was listed
// (a blank date for a deposit listed without one is no change).
bool DepositRowChanged(const DepositSaveRow &r);
struct DepositSaveResult {
    enum class Outcome { Saved, BadDate, BadMonth, Changed } outcome = Outcome::Saved;
    int badRow = -1;              // index into the rows of the row that stopped the save
    std::vector<int32_t> codes;   // per row: the new Code of an added row, else 0
};
// Reads first the date and month of every new row and the date of every
// stored row the user changed, then in one transaction adds each new
// row (Code = the table's largest + 1, taken inside the transaction) and
// rewrites the date or amount of each stored row whose date or amount the
// user changed since it was listed (only the one changed), but only while
// that deposit is still open with the listed date and amount: otherwise
// nothing at all is written (Changed). A stored row the user did not change
// is neither read, written nor compared, whatever it holds (a Null date or
// month): what another workstation did to it stays.
DepositSaveResult SaveDeposits(Database &db, DepositKind kind, const std::vector<DepositSaveRow> &rows);

// Deletes an open deposit that still holds the listed date and amount.
// False, and nothing deleted, otherwise.
bool DeleteOpenDeposit(Database &db, DepositKind kind, int32_t code, QDate listedDate, const Currency &listedGaku);

// A transfer uses `used` yen of an open deposit that holds `expectedGaku`:
// used up, its FHizuke := transferDate; else orgGaku := Gaku and Gaku := what
// is left. Runs in the caller's transaction (the transfer posting). False,
// and nothing written, when the deposit is no longer open or holds another
// amount, or when `used` is not above 0.
bool UseDeposit(Database &db, DepositKind kind, int32_t code, const Currency &expectedGaku, const Currency &used,
                QDate transferDate);

} // namespace kr::dues
