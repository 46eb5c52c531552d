#pragma once
// What the dues screens read from their boxes: member numbers, four-digit
// years, dates in three boxes, amounts; and the dates a branch change gives.

#include "shared/dates/dates.h"
#include "shared/db/value.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <optional>

namespace kr::dues {

// The year boxes of the dues screens are read by ReadFourDigitYear
// (shared/dates/dates.h), "h18" taken as Heisei 18.

// A date typed in year, month and day boxes.
struct DateBoxes {
    enum class State {
        Empty,     // nothing typed (a year of "0", as Enter leaves an empty year box, counts as nothing)
        Valid,     // a four-digit year, a month 1-12 and a day of that month
        Invalid,   // anything else
    };
    State state = State::Empty;
    QDate date;
    bool valid() const { return state == State::Valid; }
    bool empty() const { return state == State::Empty; }
    std::optional<QDate> validDate() const { return valid() ? std::optional<QDate>(date) : std::nullopt; }
};
DateBoxes ReadDateBoxes(const QString &year, const QString &month, const QString &day);
// A date written "yyyy/m/d" (as the date boxes give it, in grids and lists)
// read by the same rule; nothing for any other text.
std::optional<QDate> ReadDateText(const QString &text);

// One calendar month later; a day past the end of that month becomes its
// last day (2006/01/31 gives 2006/02/28).
QDate OneMonthLater(QDate date);

// The address lines a postal code fills from its prefecture, city (ward,
// county) and town, lengths in characters: all three on the first line when
// they make at most 18; else prefecture and city on the first and the town
// on the second, when prefecture and city are shorter than 18 (by Enter) or
// at most 18 (by the postal search); else the prefecture alone, by Enter
// only while shorter than 18. Nothing when nothing fits.
struct AddressLines {
    QString line1, line2;
    bool secondLine = false;
};
std::optional<AddressLines> SplitAddress(const QString &ken, const QString &kuSiGun, const QString &machi,
                                         bool bySearch);

// An amount box of the rates screen: thousands separators, "円" and blanks
// are left out; what remains must be a whole number of yen from 0 up,
// at most 99,999,999. Nothing for anything else.
std::optional<Currency> ReadYenAmount(const QString &text);

} // namespace kr::dues
