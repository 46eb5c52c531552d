#pragma once
// Rules of member output that need no database and no screen: the search
// conditions turned into bound SQL, the age window, and the texts the grid
// rows and the printed outputs are made of.

#include "shared/db/value.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace kr::output {

// The conditions as the screen holds them: texts as typed, combo choices as
// their item data (a choice counts when its text is not empty).
struct SearchInput {
    bool branchGiven = false;
    int branch = 0;                  // Sibu.Code
    QString district;                // Chiku.KuSiGun; empty: no district
    int sexItem = 0;                 // 0 none, 2 男, 3 女 (item data of the sex list)
    bool postGiven = false;
    int post = 0;                    // Yakuin.Code
    bool committeeGiven = false;
    int committee = 0;               // Bukai.Code
    QString numberFrom, numberTo;
    QStringList singleNumbers;       // the eight single-number boxes in index order
    QString admYear, admMonth, admDay;
    QString age, ageYear, ageMonth, ageDay;
    QString years, yearsYear, yearsMonth, yearsDay;
    bool byKana = false;
};

// The selection of members: a condition appended to
// "... FROM Kaiin WHERE (DelFlag=0 or DelFlag is Null)" with its parameters.
struct Selection {
    QString where;
    Params params;
    QDate postDate;                  // the day on which a chosen post must be held
};

// Builds the selection, or gives the notice that refuses it (an admission
// date, or a base date of the age or years, that is no date).
struct SelectionResult {
    std::optional<Selection> selection;
    QString refusal;
};
SelectionResult BuildSelection(const SearchInput &in, QDate today);

inline const QString kBadAdmissionDate = QStringLiteral("入会年月日を正しく入れて下さい。");
inline const QString kBadAgeDate = QStringLiteral("年齢の基準日を正しく入れて下さい。");
inline const QString kBadYearsDate = QStringLiteral("年数の基準年月日を正しく入れて下さい。");

// Dates of birth (or admission) of those exactly n full years old on the base
// date: after `after`, up to and including `upTo`.
struct YearWindow {
    QDate after, upTo;
};
YearWindow ExactYearsWindow(QDate base, int n);

// Assistant number as the grid shows it: year, "-", two-digit running number
// (1805 "18-05", 905 "9-05").
QString AssistantNumberText(int32_t code);

// "個人" when Kojin is 1, else "法人" when Hojin is 1, else "".
QString KojinHojinText(const Value &kojin, const Value &hojin);

// The URL column: empty for a mobile number kept there (contains 携帯 or
// begins with 090).
QString UrlColumnText(const QString &url);

// yyyy/mm/dd of a usable date (year after 1900), else "".
QString UsableDateText(const Value &v);

// Column 8 of the committee list: KosinBi when it is a date; otherwise five
// years after the later of the latest change and the registration date.
QString CommitteeValidUntil(const Value &kosinBi, const QString &registered, const Value &lastChange);

// The address printed on a card: column 住所, without everything up to the
// first 県 of the first address line when the prefecture is left out.
QString CardAddress(const QString &address, const QString &firstLine, bool withoutPrefecture);

// Dates of the cards, from a cell text; "" when the text is no date.
QString EraFormText(const QString &dateText);                              // 平成18年04月01日
QString MemberCardDateLine(const QString &dateText, const QString &ending); // 平成 18 年   4 月   1 日交付
QString BirthLineText(const QString &dateText);                            // 45年3月7日生
// Name of the era of the date text ("昭和"), "" when no date.
QString EraNameOf(const QString &dateText);

// Member number and name of an assistant row's 会員番号 column
// ("123 (山田事務所)"): the text before the first "(" and the text between
// it and the next ")".
QString MemberNumberPart(const QString &cell);
QString MemberNamePart(const QString &cell);

// Heading cells of the condition list.
QString NumberRangeText(const QString &from, const QString &to);
QString AdmissionText(const QString &y, const QString &m, const QString &d);

} // namespace kr::output
