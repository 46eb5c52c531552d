#pragma once
// Filling the address parts from a postal code: the member card, the
// non-member card and the dues roster call it when a postal code is entered.

#include <QString>

namespace kr {

// Looks the postal code up in Zip (hyphens removed, an exact match on the
// rest). One row: its prefecture, ward/city/county and town. Several rows:
// the postal-code lookup dialog opens with the candidates listed and the
// chosen row's parts are taken; Esc or the close box give empty texts. No row
// (or an empty code): three empty texts and no dialog. The three outputs are
// written in every case; engine errors pass to the caller.
void ZipToAddress(const QString &postalCode, QString &ken, QString &kuSiGun, QString &machi);

} // namespace kr
