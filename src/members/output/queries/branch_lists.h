#pragma once
// The counts of current members by branch and district and the rosters
// behind them. A current member: DelFlag 0 or Null and no closing-of-practice
// record. Each count row carries what it counted, so that the roster behind
// it lists exactly those members, whatever its name says.

// The counts show as CountText (number_text.h) gives them.
#include "shared/text/number_text.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace kr {
class Database;
}

namespace kr::output {

enum class CountKind { Branch, District, Total };

// What one row of the count grid counted.
struct CountRow {
    CountKind kind = CountKind::Branch;
    QString name;             // branch or district name, or the total label
    int32_t branch = 0;       // the members' branch
    QString district;         // District: the exact district name
    int32_t districtBranch = 0;   // District: the branch of the district rows
    int64_t count = 0;
};

// Every branch with a code above 0 and at least one current member, in code
// order, then "総合計" (also when there is no branch row).
QList<CountRow> CountAllBranches(Database &db);
// The one branch (its name as given) and "合計"; nothing when it has no member.
QList<CountRow> CountOneBranch(Database &db, int32_t branch, const QString &name);
// The current members of the branch whose office postal code stands among
// the district rows of that exact name, one row per branch owning such
// district rows, each member once, then "合計"; nothing when none.
QList<CountRow> CountDistrict(Database &db, int32_t branch, const QString &district);

// The roster behind count rows: a total row stands for the other rows it
// closes. address, when not empty, narrows to members whose office address
// lines contain it as typed. Rows in the grid's ten columns.
QList<QStringList> RosterOf(Database &db, const CountRow &row, const QList<CountRow> &all,
                            const QString &address = QString());

} // namespace kr::output
