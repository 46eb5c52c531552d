/*
 * Checks the form-number rules through one table per function. EndFormNumber turns a booklet's
 * first form number into its last, the start plus 49, or refuses it. FormNumber and
 * SearchedFormNumber read the number out of a form number, and they differ where letters run
 * straight into digits. BookletCovers says whether a number lies between a booklet's first and
 * last form numbers. The end test also passes each derived end back to BookletCovers with the
 * start's own number.
 */
#include "requests/rules/form_numbers.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace kr::requests;

namespace {

// Far more digits than a number holds.
const std::string kLongDigits(400, '9');
// Prefixed and signed forms of the same digits, so the refusal is checked whatever comes before
// the digits.
const std::string kLongPrefixed = "B-" + kLongDigits;
const std::string kLongNegative = "-" + kLongDigits;

struct EndCase {
    const char *start;
    const char *end;   // null: refused
};

// Worked ends: "X-99" gives 99+49=148, and the width grows; "12-0951" gives 1000 in the same four
// digits; "B-999999999" gives a ten-digit end, yet a ten-digit start such as "B-1000000000" is
// refused; "-0001" gives "50" with no sign.
const EndCase kEnds[] = {
    {"A-0001", "A-0050"},  {"12-0951", "12-1000"}, {"12-0990", "12-1039"}, {"KK-0050", "KK-0099"},
    {"A-12B", "A-061"},    {"X-99", "X-148"},      {"X-9999", "X-10048"},  {"A-", "A-49"},
    {"0001", "50"},        {"-0001", "50"},        {"AB123", "172"},       {"", "49"},
    {"B-999999999", "B-1000000048"}, {"B-1000000000", nullptr}, {"12345678901", nullptr},
    {kLongDigits.c_str(), nullptr}, {kLongPrefixed.c_str(), nullptr}, {kLongNegative.c_str(), nullptr},
};

} // namespace

TEST(FormNumbers, EndNumberIsTheStartPlus49KeepingPrefixAndWidth)
{
    for (const EndCase &c : kEnds) {
        SCOPED_TRACE(c.start);
        const auto end = EndFormNumber(QString::fromUtf8(c.start));
        if (c.end == nullptr) {
            EXPECT_FALSE(end.has_value());
            continue;
        }
        // ASSERT ends the whole test here, so the *end below never reads an empty optional.
        ASSERT_TRUE(end.has_value());
        EXPECT_EQ(*end, QString::fromUtf8(c.end));
        // An end never precedes its start.
        if (*c.start)
            EXPECT_TRUE(BookletCovers(QString::fromUtf8(c.start), *end, FormNumber(QString::fromUtf8(c.start))));
    }
}

// "AB12" is where the two readings part: it is stored as 0 but searched as 12.
TEST(FormNumbers, NumberOfAFormNumber)
{
    const struct {
        const char *text;
        double stored;     // FormNumber
        double searched;   // SearchedFormNumber
    } cases[] = {
        {"12", 12, 12},       {"0012", 12, 12},  {"A-12", 12, 12},   {"A-0025", 25, 25},
        {"-12", -12, -12},    {"AB12", 0, 12},   {"A-12B", 12, 12},  {"  ", 0, 0},
        {"KK-0050", 50, 50},  {"X-", 0, 0},      {"", 0, 0},
        // Looked for as infinity: no booklet covers it.
        {"B-1000000048", 1000000048, 1000000048},
        {kLongPrefixed.c_str(), std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()},
        {kLongDigits.c_str(), std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormNumber(QString::fromUtf8(c.text)), c.stored);
        EXPECT_EQ(SearchedFormNumber(QString::fromUtf8(c.text)), c.searched);
    }
}

// Both ends count: with X-0001 to X-0050, the numbers 1 and 50 are covered while 0 and 51 are not.
TEST(FormNumbers, CoveringRule)
{
    const struct {
        const char *first, *last;
        double n;
        bool covers;
    } cases[] = {
        {"X-0001", "X-0050", 50, true}, {"X-0001", "X-0050", 51, false}, {"X-0001", "X-0050", 1, true},
        {"X-0001", "X-0050", 0, false}, {"X-99", "X-148", 120, true},    {"A-0001", "A-0050", -12, false},
        {"B-0001", "B-0050", 25, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.first) + " " + std::to_string(c.n));
        EXPECT_EQ(BookletCovers(QString::fromUtf8(c.first), QString::fromUtf8(c.last), c.n), c.covers);
    }
}
