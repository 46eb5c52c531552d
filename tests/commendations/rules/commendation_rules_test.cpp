/*
 * Table-driven checks of the commendation rules, with no database: OfficerYears counts the years a
 * member's officer terms cover, CutOffDate and QualifiesBy decide by date whether enough years
 * have passed, and PlanDisplay turns a stored condition and a fixed box into what the screen lists
 * and heads. Each table row is run through the rule and compared with its expected result, and the
 * row's description labels any failure.
 */
#include "commendations/rules/commendation_rules.h"
#include "support/qstring.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace kr::commendations;

namespace {
// A text that is not an ISO date yields an invalid QDate, the same value the tables write as
// QDate() for a missing date.
QDate d(const char *iso) { return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate); }
OfficerTerm term(const char *start, const char *end) { return {d(start), d(end)}; }
} // namespace

TEST(OfficerYears, CountDistinctCoveredYearsWhateverTheOrder)
{
    const struct {
        const char *what;
        QList<OfficerTerm> terms;
        int years;
    } cases[] = {
        {"two following terms", {term("2001-04-01", "2003-03-31"), term("2003-04-01", "2005-03-31")}, 4},
        {"overlap counts once", {term("2000-04-01", "2004-03-31"), term("2002-04-01", "2006-03-31")}, 6},
        {"a longer term read second", {term("2004-04-01", "2006-03-31"), term("2000-04-01", "2010-03-31")}, 10},
        {"gap never counts", {term("2010-04-01", "2012-03-31"), term("2000-04-01", "2004-03-31")}, 6},
        {"a term in the gap counts", {term("2000-04-01", "2002-03-31"), term("2006-04-01", "2008-03-31"),
                                      term("2003-04-01", "2005-03-31")}, 6},
        {"duplicates", {term("2001-04-01", "2003-03-31"), term("2001-04-01", "2003-03-31")}, 2},
        {"within one calendar year", {term("2005-01-10", "2005-12-20")}, 0},
        {"no end date", {{d("2001-04-01"), QDate()}}, 0},
        {"no start date", {{QDate(), d("2003-03-31")}}, 0},
        {"reversed", {term("2005-04-01", "2001-03-31")}, 0},
        {"undated beside a dated", {{QDate(), QDate()}, term("2001-04-01", "2004-03-31")}, 3},
        {"none", {}, 0},
    };
    // Expected counts: two following terms from April 2001 to March 2005 cover 4 years, while a
    // term inside one calendar year or any term missing a date adds 0.
    for (const auto &c : cases) {
        EXPECT_EQ(OfficerYears(c.terms), c.years) << c.what;
        // Every order of the terms gives the same count.
        QList<OfficerTerm> t = c.terms;
        // next_permutation walks forward from the order it is given and stops once it wraps back
        // to the smallest, so sorting first lets the loop reach each distinct order for these
        // cases; the two equal terms of "duplicates" give a single order.
        std::sort(t.begin(), t.end(), [](const auto &a, const auto &b) { return a.start < b.start; });
        do {
            EXPECT_EQ(OfficerYears(t), c.years) << c.what;
        } while (std::next_permutation(t.begin(), t.end(), [](const auto &a, const auto &b) {
            return a.start < b.start || (a.start == b.start && a.end < b.end);
        }));
    }
}

TEST(CutOff, SameDayYearsEarlierAndComparedByDay)
{
    const struct {
        const char *reference;
        int years;
        const char *cutOff;
    } cases[] = {
        {"2006-04-01", 20, "1986-04-01"},
        {"2008-02-29", 1, "2007-02-28"},
        {"2008-02-29", 4, "2004-02-29"},
        {"2006-12-31", 70, "1936-12-31"},
    };
    // The cut-off is the same day N years back; 29 February 2008 less one year falls on 28
    // February 2007 because 2007 has no 29th, while four years back lands on 2004-02-29.
    for (const auto &c : cases)
        EXPECT_EQ(CutOffDate(d(c.reference), c.years), d(c.cutOff)) << c.reference;

    // A date qualifies when it is on or before the cut-off; an invalid date never qualifies.
    const QDate cut = CutOffDate(d("2006-04-01"), 20);
    EXPECT_TRUE(QualifiesBy(d("1986-04-01"), cut));    // exactly N years
    EXPECT_FALSE(QualifiesBy(d("1986-04-02"), cut));   // a day later
    EXPECT_TRUE(QualifiesBy(d("1970-01-01"), cut));
    EXPECT_FALSE(QualifiesBy(QDate(), cut));
    // 29 February: born on the 28th of a year without it qualifies, the 1st of March not.
    const QDate leap = CutOffDate(d("2008-02-29"), 70);
    EXPECT_TRUE(QualifiesBy(d("1938-02-28"), leap));
    EXPECT_FALSE(QualifiesBy(d("1938-03-01"), leap));
}

TEST(PlanDisplay, BusinessAndAssistantConditionsWinBoxesWinOverOfficerConditions)
{
    // Fields in order: code, name, years, award count and kubun; the quote in the name must reach
    // the heading unchanged.
    const Condition officer{3, u("理事'表彰"), 6, 1, kKubunOfficer};
    const Condition business{4, u("永年"), 30, 0, kKubunBusiness};
    const Condition assistant{5, u("補助永年"), 15, 1, kKubunAssistant};
    // Kubun 7 belongs to no selection, so with no box this condition lists nothing.
    const Condition odd{6, u("不明"), 1, 1, 7};
    // A business or assistant condition keeps its own selection whatever box is set, while an
    // officer or unknown condition gives way to the box, which brings its own name, years or age,
    // a code of 0 and a heading such as 喜寿(77歳).
    const struct {
        std::optional<Condition> cond;
        FixedKind box;
        Selection selection;
        int kubun;
        const char *name;
        int kaisuu, years, age, code;
        const char *heading;
    } cases[] = {
        {std::nullopt, FixedKind::None, Selection::None, 0, "", 0, 0, 0, 0, ""},
        {officer, FixedKind::None, Selection::Officer, 0, "理事'表彰", 1, 6, 0, 3, "理事'表彰"},
        {business, FixedKind::Hojo, Selection::Business, 1, "永年", 0, 30, 0, 4, "永年"},
        {assistant, FixedKind::Koki, Selection::Assistant, 2, "補助永年", 1, 15, 0, 5, "補助永年"},
        {officer, FixedKind::Hojo, Selection::Assistant, 2, "補助", 1, 10, 0, 0, "補助歴(10年)"},
        {officer, FixedKind::Gyomu, Selection::Business, 1, "業務", 1, 20, 0, 0, "業務歴(20年)"},
        {officer, FixedKind::Kiju, Selection::Age, 1, "喜寿", 1, 10, 77, 0, "喜寿(77歳)"},
        {std::nullopt, FixedKind::Koki, Selection::Age, 1, "古稀", 1, 10, 70, 0, "古稀(70歳)"},
        {std::nullopt, FixedKind::Beiju, Selection::Age, 1, "米寿", 1, 10, 88, 0, "米寿(88歳)"},
        {odd, FixedKind::None, Selection::None, 0, "", 0, 0, 0, 0, ""},
        {odd, FixedKind::Gyomu, Selection::Business, 1, "業務", 1, 20, 0, 0, "業務歴(20年)"},
    };
    for (const auto &c : cases) {
        const DisplayPlan p = PlanDisplay(c.cond, c.box);
        // Labels each failure with the condition's name, or "-" when there is none, and the box
        // caption.
        const QString what = (c.cond ? c.cond->name : u("-")) + u(" / ") + FixedKindCaption(c.box);
        EXPECT_EQ(p.selection, c.selection) << what.toStdString();
        EXPECT_EQ(p.awardKubun, c.kubun) << what.toStdString();
        EXPECT_EQ(p.awardName, u(c.name)) << what.toStdString();
        EXPECT_EQ(p.awardKaisuu, c.kaisuu) << what.toStdString();
        EXPECT_EQ(p.years, c.years) << what.toStdString();
        EXPECT_EQ(p.age, c.age) << what.toStdString();
        EXPECT_EQ(p.conditionCode, c.code) << what.toStdString();
        EXPECT_EQ(p.heading, u(c.heading)) << what.toStdString();
    }
}

