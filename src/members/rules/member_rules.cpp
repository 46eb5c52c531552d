/*
 * Turns card input into checked values without a screen: member numbers read from box text, dates
 * read from three boxes, proposed valid-until dates, assistant code numbering per fiscal year, and
 * the member-type tick rules. The functions share no state. MemberType holds five booleans that
 * its select and click methods keep consistent, and flags() and fromFlags() convert them to and
 * from the stored 1/0 form. Every valid-until proposal goes through YearsLater, so a result past
 * year 9999 comes back empty rather than as an out-of-range date.
 */
#include "member_rules.h"

#include "shared/dates/dates.h"
#include "shared/text/convert.h"
#include "shared/text/digits_within.h"
#include "shared/text/kana.h"
#include "shared/text/typed_number.h"

#include <cmath>
#include <limits>

namespace kr::members {

MemberNumber ReadMemberNumber(const QString &text)
{
    // Whole numbers as a Long conversion makes them: halves to the even neighbour.
    const auto read = ValDigitsWithin(text);
    // An empty result from ValDigitsWithin is reported as TooLarge, not Missing.
    if (!read)
        return {NumberCheck::TooLarge, 0};
    // Rounding comes before the zero test, so text reading 0.4 rounds to 0 and counts as Missing,
    // not as member 0.
    const double n = std::nearbyint(*read);
    if (n == 0)
        return {NumberCheck::Missing, 0};
    // The range test is on the double, so 3000000000 is refused here instead of wrapping in the
    // int32_t cast below.
    if (n > std::numeric_limits<int32_t>::max() || n < std::numeric_limits<int32_t>::min())
        return {NumberCheck::TooLarge, 0};
    return {NumberCheck::Ok, int32_t(n)};
}

MemberNumber ReadTypedMemberNumber(const QString &text)
{
    // CodeRule decides what ReadTypedNumber accepts; every fault other than Blank and TooLarge
    // falls through default to Bad.
    const TypedNumber n = ReadTypedNumber(text, CodeRule());
    switch (n.fault) {
    case NumberFault::None:
        return {NumberCheck::Ok, int32_t(n.whole)};
    case NumberFault::Blank:
        return {NumberCheck::Missing, 0};
    case NumberFault::TooLarge:
        return {NumberCheck::TooLarge, 0};
    default:
        return {NumberCheck::Bad, 0};
    }
}


QString TooLargeNotice(const QString &caption)
{
    return caption + QStringLiteral("の値が大きすぎます。");
}

QString KanriNoKey(const QString &text)
{
    // Narrowing, then trimming, then upper-casing means texts that differ only in width,
    // surrounding blanks or letter case give one key.
    return TrimBlanks(NarrowCode(text)).toUpper();
}

QString SeveralKanriNoNotice(const QString &typed, int members)
{
    return QStringLiteral("管理番号「%1」の会員が%2人います。会員番号で表示して下さい。").arg(TrimBlanks(typed)).arg(members);
}

QString DateText(const QString &year, const QString &month, const QString &day)
{
    return year + QLatin1Char('/') + month + QLatin1Char('/') + day;
}

std::optional<QDate> YearsLater(QDate date, int years)
{
    // An invalid date gives nothing, and so does any sum past 9999: 9996 plus 5 years is refused
    // before addYears runs.
    if (!date.isValid() || date.year() + years > 9999)
        return std::nullopt;
    return date.addYears(years);
}

std::optional<QDate> MemberValidUntil(const std::optional<QDate> &registration,
                                      const std::optional<QDate> &latestChange)
{
    // A latest change is preferred over the registration date whenever it exists, even if it is
    // the earlier of the two.
    if (latestChange)
        return YearsLater(*latestChange, kMemberValidYears);
    if (registration)
        return YearsLater(*registration, kMemberValidYears);
    return std::nullopt;
}

int AssistantYearPrefix(int fiscalYear)
{
    return fiscalYear - 1988;
}

std::optional<int32_t> AssistantCodeAfter(int fiscalYear, int32_t largestOfYear)
{
    // For fiscal 2024 the base is 3600: largest 0 gives 3601, largest 3612 gives 3613, and largest
    // 3699 gives nothing.
    const int32_t base = AssistantYearPrefix(fiscalYear) * 100;
    // Any value below the base, including the 0 passed when the year has no code, starts the year
    // at base + 1.
    if (largestOfYear < base)
        return base + 1;
    if (largestOfYear >= base + 99)
        return std::nullopt;
    return largestOfYear + 1;
}

QString AssistantCodesFullNotice()
{
    return QStringLiteral("今年度の補助者コードは99番まで使われています。");
}

void MemberType::selectKojin()
{
    // The staff ticks are cleared as well as disabled, so a later switch to 法人 starts with neither
    // role ticked.
    kojin = true;
    hojin = false;
    syain = false;
    siyonin = false;
    staffEnabled = false;
}

void MemberType::selectHojin()
{
    // The staff ticks are left as they are; after selectKojin both are false, so neither shows
    // until one is clicked.
    hojin = true;
    kojin = false;
    staffEnabled = true;
}

void MemberType::clickSyain()
{
    syain = true;
    siyonin = false;
}

void MemberType::clickSiyonin()
{
    siyonin = true;
    syain = false;
}

MemberType::Flags MemberType::flags() const
{
    // The roles are saved as 1 only under 法人, so ticks left over while 個人 is chosen are stored as
    // 0.
    return {kojin ? 1 : 0, hojin ? 1 : 0, (hojin && syain) ? 1 : 0, (hojin && siyonin) ? 1 : 0};
}

MemberType MemberType::fromFlags(const Flags &stored)
{
    // A default MemberType starts with 個人 ticked; stored 0/0 for 個人 and 法人 ends with neither
    // ticked.
    MemberType t;
    if (stored.hojin == 1) {
        t.selectHojin();
    } else {
        t.hojin = false;
        t.staffEnabled = false;
    }
    // Order matters: when both 法人 and 個人 are stored as 1, selectKojin runs last and wins,
    // unticking and disabling the staff boxes.
    if (stored.kojin == 1) {
        t.selectKojin();
    } else {
        t.kojin = false;
    }
    // A tick set by code runs the box's rule as a click would.
    if (stored.syain == 1)
        t.clickSyain();
    else
        t.syain = false;
    // When both roles are stored as 1, clickSiyonin runs last, so only 使用人 stays ticked.
    if (stored.siyonin == 1)
        t.clickSiyonin();
    else
        t.siyonin = false;
    return t;
}

BoxesDate ReadDateBoxes(const QString &year, const QString &month, const QString &day)
{
    // Blank-only boxes return the default, Empty with no date; any typing in even one box goes to
    // DateOfBoxes.
    if (year.trimmed().isEmpty() && month.trimmed().isEmpty() && day.trimmed().isEmpty())
        return {};
    if (const auto d = DateOfBoxes(year, month, day))
        return {BoxesState::Date, d};
    return {BoxesState::NotDate, std::nullopt};
}

QString NotDateNotice(const QString &caption)
{
    return caption + QStringLiteral("が正しくありません。");
}

std::optional<QDate> AssistantValidUntilDefault(bool changeBoxesFilled, const std::optional<QDate> &change,
                                                const std::optional<QDate> &installation)
{
    const std::optional<QDate> base = changeBoxesFilled ? change : installation;
    // A filled change row that forms no date yields nothing even when an installation date exists;
    // a base year of 1900 or earlier also yields nothing.
    if (!base || base->year() <= 1900)
        return std::nullopt;
    return YearsLater(*base, kAssistantValidYears);
}

std::optional<QDate> ValidUntilAfterChange(QDate change, const std::optional<QDate> &latestValidUntil)
{
    // A change on the stored date or earlier keeps the stored one, so equal dates also give
    // nothing.
    if (latestValidUntil && change <= *latestValidUntil)
        return std::nullopt;
    return YearsLater(change, kAssistantValidYears);
}

} // namespace kr::members
