// Year boxes and dates in three boxes, as the screens that share a reading
// read them.

#include "shared/dates/dates.h"
#include "support/qstring.h"

#include <gtest/gtest.h>

#include <optional>

using namespace kr;

// Each text is read three ways. ReadFourDigitYear takes an h/H Heisei year by default, and refuses
// one with HeiseiYears::Refused. ReadYearBox gives a state and a year.
TEST(YearBoxes, FourDigitYearsWithOrWithoutHeisei)
{
    constexpr auto empty = YearBox::State::Empty, valid = YearBox::State::Valid, invalid = YearBox::State::Invalid;
    const struct {
        const char *text;
        // The Heisei reading adds 1988 to the digits after h/H: h18 and h0018 give 2006, H31 gives
        // 2019. A bare year must have exactly four digits, so 06, 0206 and 20061 are all refused.
        std::optional<int> heiseiTaken, western;   // western: the budget screens
        YearBox::State box;                          // the yearly lists and association reports
    } cases[] = {
        {"2006", 2006, 2006, valid},
        {" 2019 ", 2019, 2019, valid},
        {"　2006　", 2006, 2006, valid},
        {"h18", 2006, std::nullopt, valid},
        {" h18 ", 2006, std::nullopt, valid},
        {"H31", 2019, std::nullopt, valid},
        {"h0018", 2006, std::nullopt, valid},
        {"", std::nullopt, std::nullopt, empty},
        {"  ", std::nullopt, std::nullopt, empty},
        {"h", std::nullopt, std::nullopt, invalid},
        {"0", std::nullopt, std::nullopt, invalid},
        {"06", std::nullopt, std::nullopt, invalid},
        {"18", std::nullopt, std::nullopt, invalid},
        {"0206", std::nullopt, std::nullopt, invalid},
        {"20061", std::nullopt, std::nullopt, invalid},
        {"12345", std::nullopt, std::nullopt, invalid},
        {"20O6", std::nullopt, std::nullopt, invalid},
        {"abcd", std::nullopt, std::nullopt, invalid},
        {"2006年", std::nullopt, std::nullopt, invalid},
        {"２００６", 2006, 2006, valid},   // typed full-width, the same year
        {"ｈ１８", 2006, std::nullopt, valid},
        {"２００６１", std::nullopt, std::nullopt, invalid},
        {"-2006", std::nullopt, std::nullopt, invalid},
        {"-200", std::nullopt, std::nullopt, invalid},
    };
    // The same text goes through all three readers, so each row fixes how they agree on that
    // input.
    for (const auto &c : cases) {
        EXPECT_EQ(ReadFourDigitYear(u(c.text)), c.heiseiTaken) << c.text;
        EXPECT_EQ(ReadFourDigitYear(u(c.text), HeiseiYears::Refused), c.western) << c.text;
        const YearBox box = ReadYearBox(u(c.text));
        EXPECT_EQ(box.state, c.box) << c.text;
        // The box's year follows the Heisei-taking reading and is 0 whenever that reading gives no
        // year.
        EXPECT_EQ(box.year, c.heiseiTaken.value_or(0)) << c.text;
    }
}

TEST(DateBoxes, ThreeReadingsOfYearMonthAndDay)
{
    // The same three boxes are read three ways: as typed (the default), with YearAsEntered, and
    // with FourDigitYearAsEntered. Each column holds the expected ISO date for its reading.
    const struct {
        const char *y, *m, *d;
        const char *asTyped, *yearAsEntered, *fourDigits;   // ISO; null: no date
    } cases[] = {
        {"2006", "4", "1", "2006-04-01", "2006-04-01", "2006-04-01"},
        {"2006", "04", "01", "2006-04-01", "2006-04-01", "2006-04-01"},
        {" 2006 ", " 4 ", "　1　", "2006-04-01", "2006-04-01", "2006-04-01"},
        {"2008", "2", "29", "2008-02-29", "2008-02-29", "2008-02-29"},
        {"２００６", "４", "１", "2006-04-01", "2006-04-01", "2006-04-01"},   // typed full-width
        {"1899", "1", "1", "1899-01-01", "1899-01-01", "1899-01-01"},
        {"H18", "04", "01", "2006-04-01", "2006-04-01", "2006-04-01"},
        {"h31", "4", "30", "2019-04-30", "2019-04-30", "2019-04-30"},
        // An era name is a date text's; Enter's reading takes digits only,
        // after an "h": what is not is no year, never the digits in it.
        {"平成18", "4", "1", "2006-04-01", nullptr, nullptr},
        {"18", "4", "1", "2018-04-01", "2018-04-01", nullptr},
        {"06", "4", "1", "2006-04-01", "2006-04-01", nullptr},
        {"0", "4", "1", "2000-04-01", "2000-04-01", nullptr},
        {"2006x", "4", "1", nullptr, nullptr, nullptr},
        {"20O6", "4", "1", nullptr, nullptr, nullptr},
        {"abc", "4", "1", nullptr, nullptr, nullptr},   // Enter writes "0": no year 2000
        {"h", "4", "1", nullptr, nullptr, nullptr},     // Enter writes "1988"
        {"-2006", "4", "1", nullptr, nullptr, nullptr},
        {"2006", "4", "1 10:00", "2006-04-01", "2006-04-01", nullptr},
        {"2006", "2", "30", nullptr, nullptr, nullptr},
        {"99999", "4", "1", nullptr, nullptr, nullptr},
        {"2006", "a", "1", nullptr, nullptr, nullptr},
        {"2006", "4", "", nullptr, nullptr, nullptr},
        {"2006", " ", "1", nullptr, nullptr, nullptr},
        {"", "4", "1", nullptr, nullptr, nullptr},
        {" ", "4", "1", nullptr, nullptr, nullptr},
    };
    // Turns a case's ISO text into the expected optional, with null meaning no date. This lets the
    // rows compare directly with DateOfBoxes.
    auto date = [](const char *iso) {
        return iso ? std::optional<QDate>(QDate::fromString(QString::fromLatin1(iso), Qt::ISODate)) : std::nullopt;
    };
    for (const auto &c : cases) {
        const QString y = u(c.y), m = u(c.m), d = u(c.d);
        SCOPED_TRACE(std::string(c.y) + "/" + c.m + "/" + c.d);
        EXPECT_EQ(DateOfBoxes(y, m, d), date(c.asTyped));
        EXPECT_EQ(DateOfBoxes(y, m, d, DateBoxReading::YearAsEntered), date(c.yearAsEntered));
        EXPECT_EQ(DateOfBoxes(y, m, d, DateBoxReading::FourDigitYearAsEntered), date(c.fourDigits));
    }
}
