#pragma once
// The printed outputs of the non-member selection screen over its two grids:
// envelopes and address labels of the marked non-members (through the shared
// writer of the member outputs), the counts by class and division and the
// list of the marked non-members.

#include "shared/report/address_labels.h"
#include "shared/ui/grid_interface.h"

#include <QDate>
#include <QList>
#include <QString>

namespace kr::nonmembers {

// Data rows of ListMeibo whose mark column is not empty.
QList<int> MarkedRows(const GridLike &meibo);

// Envelopes: postcode, address and title read again from the register, the
// name as the grid shows it; a non-member no longer registered is left out
// and counted in leftOut.
QList<report::Addressee> EnvelopeList(const GridLike &meibo, report::LeftOutAddressees &leftOut);
// Labels: as the grid shows them; rows whose number reads as 0 are left out.
QList<report::Addressee> LabelList(const GridLike &meibo);

// What the heading of the list says about the non-members listed.
struct ListHeading {
    QString bunrui;    // B5: the class; empty for a list across classes
    QString kubun;     // B6 (A6 "区分"): the division; empty for none
    QString name;      // D5: the name filter
    QString address;   // D6: the address filter
};

inline const QString kCountTemplate = QStringLiteral("会員外分類別人数");
inline const QString kListTemplate = QStringLiteral("会員外条件別一覧");
constexpr int kCountRowsPerPage = 50;   // sheet rows 6 to 55
constexpr int kListRowsPerPage = 37;    // sheet rows 9 to 45

// Every data row of the count grid, the total included; pages put out.
int PrintNinsuu(const GridLike &counts, const QDate &printDate);
// The marked rows of the name grid; pages put out.
int PrintMeibo(const GridLike &meibo, const QDate &printDate, const ListHeading &heading);

} // namespace kr::nonmembers
