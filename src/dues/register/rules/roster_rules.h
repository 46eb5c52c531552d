#pragma once
// What the dues screens read from their boxes: member numbers, four-digit
// years, dates in three boxes, amounts; and the dates a branch change gives.

#include "shared/dates/dates.h"
#include "shared/db/value.h"

#include <QDate>
#include <QList>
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

// What a deletion stops billing under one branch: the months the arrears
// lists bill of each calendar and their amount.
struct ForgivenDues {
    QString branch;            // the branch as the notices name it
    int duesMonths = 0;        // 会員会費
    Currency dues;
    int federationMonths = 0;  // 連盟会費
    Currency federation;
};
// The question of the roster's 削除 where the registration (as the notices
// name it, "会員番号1050　山田太郎（浜松支部）") is billed something, naming what
// is no longer billed, a calendar without months left out:
// "会員番号1050　山田太郎（浜松支部）の登録を削除します。会員会費57か月分370,500円と
// 連盟会費36か月分36,000円は請求しなくなります。削除してよろしいですか？"
QString RegistrationDeletionQuestion(const QString &registration, const ForgivenDues &dues);
// The card's, for a member ("会員番号1050　山田太郎") billed under one branch or
// more, each branch named in turn: "会員番号1050　山田太郎を削除します。
// 浜松支部の会員会費57か月分370,500円と連盟会費36か月分36,000円、清水支部の会員会費
// 3か月分19,500円は請求しなくなります。削除してよろしいですか？"
QString MemberDeletionQuestion(const QString &member, const QList<ForgivenDues> &dues);

// An amount box of the rates screen: thousands separators, "円" and blanks
// are left out; what remains must be a whole number of yen from 0 up,
// at most 99,999,999. Nothing for anything else.
std::optional<Currency> ReadYenAmount(const QString &text);

} // namespace kr::dues
