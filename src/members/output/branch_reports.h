#pragma once
// The two reports of the branch list screen: the counts ("支部別会員人数",
// 50 rows a page) and the roster ("支部別会員一覧", 33 members a page).

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace kr::output {

// Rows of name and formatted count, the total row among them. Gives the pages put out.
int PrintBranchCounts(const QList<QStringList> &rows, const QDate &openDate);

struct RosterHeading {
    QDate openDate;
    QString branch, district;   // the combos as they are when printing
    QString rowText;            // the count row whose roster is shown
    bool total = false;         // a total row: each member's own branch instead
};
// Roster rows in the grid's ten columns, in their order on screen.
int PrintBranchRoster(const QList<QStringList> &rows, const RosterHeading &h);

} // namespace kr::output
