#pragma once
// Expense vouchers (Keihi): a voucher code, one member and numbered lines of
// date, description and amount.

#include "shared/db/database.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace kr::budget {

// A stored voucher: the member of its first row and its lines as the grid
// shows them (date yyyy/mm/dd or "", description, amount as plain digits, Eda).
struct StoredVoucher {
    int32_t kaiinNo = 0;
    QList<QStringList> lines;
};
// Every row with the code, in Eda order; nothing when the code has no row.
std::optional<StoredVoucher> LoadVoucher(Database &db, int32_t code);

// One line to store: a date or nothing, the description as typed, the amount.
struct VoucherLine {
    std::optional<QDate> date;
    QString tekiyo;
    Currency gaku;
};

enum class VoucherSave { Saved, CodeTaken };
// Replaces every row of the code, whatever member it carries, by the lines
// numbered 1, 2, ... under the member, Kubun 2, in one transaction. A new
// voucher (isNew) whose code another workstation stored meanwhile is not
// written: CodeTaken.
VoucherSave SaveVoucher(Database &db, int32_t code, int32_t kaiinNo, bool isNew, const QList<VoucherLine> &lines);

// Deletes the stored line Eda of the voucher; true when a row went.
bool DeleteVoucherLine(Database &db, int32_t code, int16_t eda);

// True when the member number is on the register.
bool IsRegisteredMember(Database &db, int32_t kaiinNo);

} // namespace kr::budget
