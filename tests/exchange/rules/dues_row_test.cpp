// The fate of one row of a branch's dues file.
#include "exchange/rules/dues_row.h"

#include <gtest/gtest.h>

using namespace kr::exchange;

// Runs each kind of dues row through DuesRowFateOf with own branch 3, then checks that DuesRowMark
// gives each fate its expected label and that DuesRowTaken holds only for Added and Refunded.
TEST(DuesRow, FateOfEachKindOfRow)
{
    // Each case pairs a row with whether it is already held, plus the fate and UTF-8 mark it must
    // yield.
    struct Case {
        const char *label;
        DuesFileRow row;
        bool held;
        DuesRowFate fate;
        const char *mark;
    } cases[] = {
        {"new", {101, 3, 202607, false}, false, DuesRowFate::Added, "済"},
        {"refunded", {101, 3, 202607, true}, false, DuesRowFate::Refunded, "返金"},
        {"held", {101, 3, 202607, false}, true, DuesRowFate::Held, "既存"},
        {"held refunded", {101, 3, 202607, true}, true, DuesRowFate::Held, "既存"},
        {"other branch", {101, 5, 202607, false}, false, DuesRowFate::OtherBranch, "他支部"},
        {"other branch, bad month", {101, 5, 202613, false}, false, DuesRowFate::OtherBranch, "他支部"},
        {"month 00", {101, 3, 202600, false}, false, DuesRowFate::Invalid, "不正"},
        {"month 13", {101, 3, 202613, false}, false, DuesRowFate::Invalid, "不正"},
        {"three-digit year", {101, 3, 99904, false}, false, DuesRowFate::Invalid, "不正"},
        {"member 0", {0, 3, 202604, false}, false, DuesRowFate::Invalid, "不正"},
        {"negative member", {-4, 3, 202604, false}, true, DuesRowFate::Invalid, "不正"},
        {"december and march", {101, 3, 202612, false}, false, DuesRowFate::Added, "済"},
    };
    // The table pins the order of checks: a different branch wins over a bad month, held wins over
    // refunded, and a member of 0 or below is Invalid even when held.
    for (const Case &c : cases) {
        // Tags any failed expectation with this case's label.
        SCOPED_TRACE(c.label);
        const DuesRowFate f = DuesRowFateOf(c.row, 3, c.held);
        EXPECT_EQ(f, c.fate);
        EXPECT_EQ(DuesRowMark(f), QString::fromUtf8(c.mark));
        // Ties the taken flag to the fate, so Held, OtherBranch and Invalid are never taken.
        EXPECT_EQ(DuesRowTaken(f), f == DuesRowFate::Added || f == DuesRowFate::Refunded);
    }
    // Without a branch nothing is taken.
    EXPECT_EQ(DuesRowFateOf({101, 0, 202604, false}, 0, false), DuesRowFate::OtherBranch);
}
