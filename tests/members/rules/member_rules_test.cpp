/*
 * Tests the member rules without a database: reading typed member numbers in two ways, dates from
 * three boxes, validity periods, assistant code numbering, the member type choices and the card
 * field table. Each test feeds values directly and compares the results.
 */
#include "members/rules/member_rules.h"
#include "shared/dates/dates.h"
#include "support/qstring.h"

#include <gtest/gtest.h>

#include <string>

using namespace kr::members;

namespace {

// More digits than a number holds.
const std::string kFourHundredNines(400, '9');
// The negative counterpart of the 400 nines; both lie far outside any 32-bit value.
const std::string kFourHundredBelowZero = "-" + kFourHundredNines;

} // namespace

TEST(MemberNumber, ReadsTheTypedNumberAndRefusesOneBeyondALong)
{
    const struct {
        const char *typed;
        NumberCheck check;
        int32_t value;
    } cases[] = {
        {"", NumberCheck::Missing, 0},
        {"0", NumberCheck::Missing, 0},
        {"abc", NumberCheck::Missing, 0},
        {"00123", NumberCheck::Ok, 123},
        {"2147483647", NumberCheck::Ok, 2147483647},
        {"2147483648", NumberCheck::TooLarge, 0},
        {"99999999999", NumberCheck::TooLarge, 0},
        {"12.7", NumberCheck::Ok, 13},
        {"0.4", NumberCheck::Missing, 0},
        {kFourHundredNines.c_str(), NumberCheck::TooLarge, 0},
        {kFourHundredBelowZero.c_str(), NumberCheck::TooLarge, 0},
    };
    // ReadMemberNumber gives Missing for empty, zero or non-numeric text and rounds fractions
    // (12.7 to 13, and 0.4 to 0, which is Missing). Anything past 2147483647, including a huge
    // negative, is TooLarge.
    for (const auto &c : cases) {
        const MemberNumber n = ReadMemberNumber(u(c.typed));
        EXPECT_EQ(n.check, c.check) << c.typed;
        EXPECT_EQ(n.value, c.value) << c.typed;
    }
    // The notice begins with the field name passed in.
    EXPECT_TRUE(TooLargeNotice(u("会員番号")).startsWith(u("会員番号")));
}

TEST(MemberNumber, TypedIntoABoxIsReadAsTheDuesRegisterReadsIt)
{
    const struct {
        const char *typed;
        NumberCheck check;
        int32_t value;
    } cases[] = {
        {"", NumberCheck::Missing, 0},
        {"  ", NumberCheck::Missing, 0},
        {"00123", NumberCheck::Ok, 123},
        {" 123 ", NumberCheck::Ok, 123},
        {"１２３", NumberCheck::Ok, 123},
        {"2147483647", NumberCheck::Ok, 2147483647},
        {"2147483648", NumberCheck::TooLarge, 0},
        {"12345678901234567890", NumberCheck::TooLarge, 0},
        {"0", NumberCheck::Bad, 0},
        {"-5", NumberCheck::Bad, 0},
        {"2.5", NumberCheck::Bad, 0},
        {"12-3", NumberCheck::Bad, 0},
        {"abc", NumberCheck::Bad, 0},
        {"12x00", NumberCheck::Bad, 0},
        {"¥1,000", NumberCheck::Bad, 0},
    };
    // The box reader trims blanks and reads full-width digits, but gives Bad for zero, a sign, a
    // decimal point or any stray character; only empty or blank text is Missing.
    for (const auto &c : cases) {
        const MemberNumber n = ReadTypedMemberNumber(u(c.typed));
        EXPECT_EQ(n.check, c.check) << c.typed;
        EXPECT_EQ(n.value, c.value) << c.typed;
    }
    EXPECT_EQ(kr::BadMemberNumberNotice(), u("会員番号は不正です。"));
}

TEST(DatesInThreeBoxes, AreJoinedAsTypedAndReadByTheDateParser)
{
    EXPECT_EQ(kr::DateOfBoxes(u("2006"), u("04"), u("1")), QDate(2006, 4, 1));
    // February 30 is no date, and an empty day box gives none either.
    EXPECT_EQ(kr::DateOfBoxes(u("2006"), u("2"), u("30")), std::nullopt);
    EXPECT_EQ(kr::DateOfBoxes(u("2006"), u("4"), u("")), std::nullopt);
    // DateText joins the boxes with slashes as typed, keeping the empty day.
    EXPECT_EQ(DateText(u("2006"), u("4"), u("")), u("2006/4/"));
}

TEST(ValidUntil, FiveYearsAfterTheLatestChangeElseTheRegistration)
{
    // Five years from the latest change when there is one, else from registration; 2008-02-29
    // lands on 2013-02-28, a year with no leap day.
    EXPECT_EQ(MemberValidUntil(QDate(2006, 4, 1), std::nullopt), QDate(2011, 4, 1));
    EXPECT_EQ(MemberValidUntil(QDate(2006, 4, 1), QDate(2008, 10, 15)), QDate(2013, 10, 15));
    EXPECT_EQ(MemberValidUntil(QDate(2008, 2, 29), std::nullopt), QDate(2013, 2, 28));
    EXPECT_EQ(MemberValidUntil(std::nullopt, std::nullopt), std::nullopt);
    // The expected date puts kAssistantValidYears at three.
    EXPECT_EQ(YearsLater(QDate(2007, 1, 10), kAssistantValidYears), QDate(2010, 1, 10));
    EXPECT_EQ(YearsLater(QDate(9997, 1, 1), 5), std::nullopt);   // past the last year a date holds
}

TEST(AssistantCodes, NumberWithinTheFiscalYearAndStopAfter99)
{
    // The prefix is the fiscal year less 1988: 2006 gives 18, and 2024 gives 36.
    EXPECT_EQ(AssistantYearPrefix(2006), 18);
    EXPECT_EQ(AssistantYearPrefix(2024), 36);   // never the era year
    const struct {
        int fiscalYear;
        int32_t largest;
        std::optional<int32_t> next;
    } cases[] = {
        {2006, 0, 1801},
        {2006, 1805, 1806},
        {2024, 0, 3601},
        {2024, 3698, 3699},
        {2024, 3699, std::nullopt},   // the year's codes are used up, no 3700
    };
    // A code is the prefix times 100 plus a running number from 1; once the largest code ends in
    // 99, no code is given.
    for (const auto &c : cases)
        EXPECT_EQ(AssistantCodeAfter(c.fiscalYear, c.largest), c.next) << c.fiscalYear << " " << c.largest;
}

TEST(MemberTypeRules, KeepTheChoicesConsistent)
{
    MemberType t;   // a cleared card
    // A cleared card starts with kojin chosen and the staff boxes disabled.
    EXPECT_TRUE(t.kojin);
    EXPECT_FALSE(t.staffEnabled);

    // Choosing hojin enables the staff boxes but ticks neither, and flags() then stores hojin 1
    // and kojin 0.
    t.selectHojin();
    EXPECT_TRUE(t.staffEnabled);
    EXPECT_FALSE(t.syain || t.siyonin);
    EXPECT_EQ(t.flags().hojin, 1);
    EXPECT_EQ(t.flags().kojin, 0);

    // syain and siyonin act as a pair: ticking one clears the other.
    t.clickSyain();
    t.clickSiyonin();
    EXPECT_FALSE(t.syain);
    EXPECT_TRUE(t.siyonin);
    t.clickSiyonin();   // clicking the ticked box keeps it ticked
    EXPECT_TRUE(t.siyonin);

    // Choosing kojin again clears and disables both staff boxes.
    t.selectKojin();
    EXPECT_FALSE(t.syain || t.siyonin || t.staffEnabled);
    t.syain = true;     // ticked while 個人 is chosen: not stored
    EXPECT_EQ(t.flags().syain, 0);
}

TEST(MemberTypeRules, StoredFlagsShowAsTheLoadAppliesThem)
{
    const struct {
        MemberType::Flags stored;
        bool kojin, hojin, syain, siyonin, enabled;
    } cases[] = {
        {{0, 1, 1, 1}, false, true, false, true, true},    // both ticked: the later rule wins
        {{0, 0, 1, 0}, false, false, true, false, false},  // 社員 without 法人: ticked, disabled
        {{1, 1, 0, 0}, true, false, false, false, false},  // 個人 set last wins
        {{0, 0, 0, 0}, false, false, false, false, false},
    };
    // The staff boxes are enabled only in the case where hojin ends up chosen.
    for (const auto &c : cases) {
        const MemberType t = MemberType::fromFlags(c.stored);
        EXPECT_EQ(t.kojin, c.kojin);
        EXPECT_EQ(t.hojin, c.hojin);
        EXPECT_EQ(t.syain, c.syain);
        EXPECT_EQ(t.siyonin, c.siyonin);
        EXPECT_EQ(t.staffEnabled, c.enabled);
    }
    // 社員 without 法人 is saved back as 0; neither option is saved unchanged.
    EXPECT_EQ(MemberType::fromFlags({0, 0, 1, 0}).flags().syain, 0);
    const auto none = MemberType::fromFlags({0, 0, 0, 0}).flags();
    EXPECT_EQ(none.kojin + none.hojin, 0);
}

#include "members/rules/card_fields.h"

#include <QSet>

TEST(CardFieldTable, HoldsEveryBoxAndListOnceInOneTabOrder)
{
    QSet<int> boxes, lists, orders;
    // Each order number appears once; list fields may share a box number, but plain boxes may not.
    for (const CardField &f : CardFields()) {
        EXPECT_FALSE(orders.contains(f.order)) << f.order;
        orders.insert(f.order);
        if (f.list)
            lists.insert(f.box);
        else {
            EXPECT_FALSE(boxes.contains(f.box)) << f.box;
            boxes.insert(f.box);
        }
    }
    // 122 boxes plus 4 lists make 126 fields, whose orders must cover 0 to 125 with no gap.
    EXPECT_EQ(boxes.size(), 122);
    EXPECT_EQ(lists.size(), 4);
    EXPECT_EQ(orders.size(), 126);
    for (int i = 0; i < 126; ++i)
        EXPECT_TRUE(orders.contains(i)) << i;
    // The tab order runs tab by tab: a field's tab never goes back.
    int lastTab = -1;
    for (const CardField &f : CardFields()) {
        EXPECT_GE(int(f.tab), lastTab) << f.box;
        lastTab = int(f.tab);
    }
    // Spot checks: the date group holding box 8 has its year in box 7, box 76 leads on to the
    // qualification tab, and five secondary offices are listed.
    EXPECT_EQ(DateGroupOf(8)->year, 7);
    EXPECT_EQ(FindCardField(76)->nextTab, CardTab::Qualification);
    EXPECT_EQ(SecondaryOffices().size(), 5);
}

TEST(AssistantValidUntil, DefaultsAndTheRuleAfterAChange)
{
    const QDate inst(2006, 4, 1), change(2008, 2, 29);
    // Without a change, the default is three years after installation (2006-04-01 to 2009-04-01);
    // with a change, three years after it, so 2008-02-29 gives 2011-02-28.
    EXPECT_EQ(AssistantValidUntilDefault(false, std::nullopt, inst), QDate(2009, 4, 1));
    EXPECT_EQ(AssistantValidUntilDefault(true, change, inst), QDate(2011, 2, 28));
    // Filled change boxes that form no date give nothing, not the installation.
    EXPECT_EQ(AssistantValidUntilDefault(true, std::nullopt, inst), std::nullopt);
    EXPECT_EQ(AssistantValidUntilDefault(false, std::nullopt, std::nullopt), std::nullopt);
    // A date comes back only when the second date is absent or earlier than the change; an equal
    // or later one gives nothing.
    EXPECT_EQ(ValidUntilAfterChange(change, std::nullopt), QDate(2011, 2, 28));
    EXPECT_EQ(ValidUntilAfterChange(change, QDate(2008, 3, 1)), std::nullopt);
    EXPECT_EQ(ValidUntilAfterChange(change, change), std::nullopt);
    EXPECT_EQ(ValidUntilAfterChange(change, QDate(2008, 2, 28)), QDate(2011, 2, 28));
}

TEST(HistoryDateBoxes, EmptyDateOrNotADate)
{
    // Blanks alone count as empty, while filled boxes that form no date are NotDate.
    EXPECT_EQ(ReadDateBoxes(QString(), QStringLiteral(" "), QString()).state, BoxesState::Empty);
    EXPECT_EQ(ReadDateBoxes(QStringLiteral("2006"), QStringLiteral("2"), QStringLiteral("30")).state, BoxesState::NotDate);
    EXPECT_EQ(ReadDateBoxes(QStringLiteral("2006"), QString(), QString()).state, BoxesState::NotDate);
    EXPECT_EQ(ReadDateBoxes(QStringLiteral("2006"), QStringLiteral("4"), QStringLiteral("1")).date, QDate(2006, 4, 1));
    EXPECT_EQ(NotDateNotice(QStringLiteral("変更年月日")), QStringLiteral("変更年月日が正しくありません。"));
}
