#pragma once
// The facts of the member output screen: the selection of members by
// conditions into the work table TempJoken, and the rows of its four grid
// layouts (members, their assistants, officer terms, committee seats), each
// read by one statement and handed back as row texts in the layout's column
// order.

#include "members/output/rules/grid_layouts.h"
#include "members/output/rules/output_rules.h"

#include <QList>
#include <optional>
#include <QStringList>

namespace kr {
class Database;
}

namespace kr::output {

// Empties TempJoken and fills it with the live members the selection gives,
// less those without the chosen post (held on selection.postDate) or
// committee and those with any closing-of-practice record. Writes only the
// connection's work table, so a write lock held elsewhere does not stop it.
void SelectMembers(Database &db, const SearchInput &in, const Selection &selection);
// Empties TempJoken: a search that was stopped selects nobody.
void ClearSelection(Database &db);

// Grid rows of the selection in TempJoken: members (member layout), in branch
// then number order or reading order; with a district only those whose office
// postal code is one of the district's codes in the chosen branch.
QList<QStringList> MemberRows(Database &db, const SearchInput &in);
// The live, not abolished assistants of the selected members (assistant layout).
QList<QStringList> AssistantRows(Database &db, const SearchInput &in);
// Every officer term whose KanriNo and KaiinNo match a member (officer layout).
QList<QStringList> OfficerRows(Database &db);
// Every committee seat of a known committee and member (committee layout).
QList<QStringList> CommitteeRows(Database &db);

// An addressee of an envelope or label from a marked grid row, with the
// member's flags applied: nullopt when the member (for an assistant row, the
// employing member) has print suppression. A member who wants mail at home
// gets the home address; an assistant row keeps the assistant's own address.
struct MailRow {
    QString yubin, addr1, addr2, addr3, name;
};
// The lookups read the program's database (Db).
std::optional<MailRow> MailRowOf(const LayoutRows &rows, int row);

} // namespace kr::output
