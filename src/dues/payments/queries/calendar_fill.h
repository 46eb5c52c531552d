#pragma once
// Writing whole year rows for a list of registrations: shared by the display
// pass of the payment screens and the year-data creation. Runs inside the
// caller's transaction.

#include "dues/register/rules/calendar_rules.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace kr {
class Database;
}

namespace kr::dues::detail {

struct Registration {
    int32_t kaiinNo = 0;
    int16_t sibuCode = 0;
    MembershipWindow window;
    bool owes = true;   // false: the row is made with every month 0
};

// SELECT KaiinKaihi.KaiinNo, KaiinKaihi.SibuCode, KaiinKaihi.NyukaiBi, KaiinKaihi.TaikaiBi [, owes 0/1] ...
std::vector<Registration> ReadRegistrations(Database &db, const QString &sql, const Params &params);

struct FillCounts {
    int created = 0;
    int reset = 0;
};
// For each registration and year: a missing row is added with the mark inside
// the window and 0 outside (every month 0 for a registration that does not owe); an existing one is overwritten the same way only
// when reset. Either way the months the member has paid are kept (KeepPaidMonths).
FillCounts FillYearRows(Database &db, Calendar calendar, const std::vector<Registration> &regs, int firstNendo,
                        int lastNendo, int16_t mark, bool reset, const std::function<void(int, int)> &progress);

// The "live registration owing this calendar" condition on KaiinKaihi.
QString OwingCondition(Calendar calendar);
// The owes column of a registration read with its member (Kaiin): `owes`
// (an SQL expression), but 0 for a member deleted on the card, whose rows
// are made with no month due (his deletion ended what he owed).
QString MemberOwesSql(const QString &owes);

} // namespace kr::dues::detail
