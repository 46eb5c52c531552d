#pragma once
// Calculations of the member card without a screen: member numbers read from
// a box, dates read from three boxes, the proposed valid-until dates, the
// assistant code numbering of a fiscal year and the member-type choices.

#include "shared/text/typed_number.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <optional>

namespace kr::members {

// ---- member number typed in a box

enum class NumberCheck {
    Ok,
    Missing,    // empty, "0", or no digit at all
    TooLarge,   // beyond what a Long field holds
    Bad,        // no member number: a sign, a point, a hyphen, a letter, 0
};
struct MemberNumber {
    NumberCheck check = NumberCheck::Missing;
    int32_t value = 0;
};
// Reads a member number as the card does (ValDigits, rounded to a whole
// number as a Long conversion rounds); a number
// beyond the Long range is reported, never wrapped.
MemberNumber ReadMemberNumber(const QString &text);
// Reads a member number typed into a box as the dues register reads it: the
// digits 0-9 only (full-width ones narrowed), from 1; blank is Missing, a
// number beyond the Long range TooLarge, anything else Bad ("-5", "2.5",
// "12-3", letters), never another member.
MemberNumber ReadTypedMemberNumber(const QString &text);
// The notice for a number beyond the Long range, naming the box.
QString TooLargeNotice(const QString &caption);

// ---- management number typed in a box

// A management number as a lookup compares it: narrowed as the box keeps
// what is typed (NarrowCode), without the blanks around it, its letters in
// one case; so 「Ｋ１３」 and 「K13 」, stored by older files, are both K13.
QString KanriNoKey(const QString &text);
// What the card says when a management number names more than one member
// and none is shown.
QString SeveralKanriNoNotice(const QString &typed, int members);

// ---- dates in three boxes

// The texts of the year, month and day boxes joined as typed into
// year/month/day.
QString DateText(const QString &year, const QString &month, const QString &day);

// n years later, keeping month and day (29 February gives 28 February in a
// year without it); nothing past the last year a date field holds.
std::optional<QDate> YearsLater(QDate date, int years);

// The member's valid-until date proposed when the registration date is left:
// five years after the latest change when there is one, else five years
// after the registration date; nothing when neither is a date.
std::optional<QDate> MemberValidUntil(const std::optional<QDate> &registration,
                                      const std::optional<QDate> &latestChange);
constexpr int kMemberValidYears = 5;
constexpr int kAssistantValidYears = 3;

// Three boxes of a history entry's date: all empty, a date, or text that
// is no date (reported, naming the box's caption, and nothing is stored).
enum class BoxesState { Empty, Date, NotDate };
struct BoxesDate {
    BoxesState state = BoxesState::Empty;
    std::optional<QDate> date;
};
// Blanks alone count as empty.
BoxesDate ReadDateBoxes(const QString &year, const QString &month, const QString &day);
// "<caption>が正しくありません。"
QString NotDateNotice(const QString &caption);

// The assistant's valid-until date proposed when its boxes are incomplete:
// three years after the change date when the change boxes all hold text
// (nothing when they form no date), else after the installation date.
std::optional<QDate> AssistantValidUntilDefault(bool changeBoxesFilled, const std::optional<QDate> &change,
                                                const std::optional<QDate> &installation);
// After a change: its date + 3 years when it is later than the latest stored
// valid-until date or there is none; nothing when the stored one stands.
std::optional<QDate> ValidUntilAfterChange(QDate change, const std::optional<QDate> &latestValidUntil);

// ---- assistant codes

// The two leading digits of a fiscal year's assistant codes: the fiscal year
// counted from 1988 (fiscal 2006 gives 18, fiscal 2024 gives 36), whatever
// the era of the date.
int AssistantYearPrefix(int fiscalYear);
// The code after the largest code of the fiscal year (0 when there is none):
// prefix × 100 + 1 for the first; nothing once yy99 is taken, a year holds
// no more than 99 assistants.
std::optional<int32_t> AssistantCodeAfter(int fiscalYear, int32_t largestOfYear);
// What the card says when the year's codes are used up.
QString AssistantCodesFullNotice();

// ---- member type (個人 / 法人 with 社員 / 使用人)

// The four choices on the card and whether 社員 and 使用人 can be clicked.
// The option pair 個人/法人 excludes itself; 社員 and 使用人 count only under
// 法人, and once one is ticked a click switches between them but cannot
// leave neither.
struct MemberType {
    bool kojin = true;
    bool hojin = false;
    bool syain = false;
    bool siyonin = false;
    bool staffEnabled = false;   // 社員 and 使用人 clickable

    void selectKojin();           // unticks and disables 社員 and 使用人
    void selectHojin();           // enables them, ticks kept
    void clickSyain();            // 社員 stays ticked, 使用人 unticked
    void clickSiyonin();          // the same with the roles exchanged

    // The Kaiin flags as saved (1 or 0).
    struct Flags {
        int kojin = 0, hojin = 0, syain = 0, siyonin = 0;
    };
    Flags flags() const;
    // The choices a stored row shows, applied as the load applies them:
    // Hojin first, then Kojin (whose rule clears the staff boxes), then
    // Syain and Siyonin by their rules.
    static MemberType fromFlags(const Flags &stored);
};

} // namespace kr::members
