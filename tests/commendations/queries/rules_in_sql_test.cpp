// The candidate lists' SQL decides with the rules themselves: each case goes
// through the C++ rule and through every list whose SQL applies it, and the
// two must agree.

#include "commendations/queries/commendation_queries.h"
#include "support/qstring.h"

#include "support/testdb.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace kr;
using namespace kr::commendations;

namespace {

class RulesInSql : public test::DbTest {
protected:
    // A date field as the rules read it: no date when the stored text is none.
    QDate storedDay(const QString &sql, const Value &key)
    {
        const Value v = tdb.db().scalar(sql, {key});
        return v.isDate() ? v.toDate() : QDate();
    }
    static bool lists(const QList<CandidateRow> &rows, int32_t kaiinNo)
    {
        return std::any_of(rows.begin(), rows.end(), [&](const CandidateRow &r) { return r.kaiinNo == kaiinNo; });
    }
};

Value storedText(const char *text)
{
    return text ? Value(u(text)) : Value();
}

} // namespace

TEST_F(RulesInSql, QualifiesByDecidesTheBusinessAgeAndAssistantLists)
{
    const struct {
        const char *what;
        const char *stored;   // the stored date field; null: Null
        QDate reference;
        int years;
    } cases[] = {
        {"exactly N years", "1986-04-01", QDate(2006, 4, 1), 20},
        {"a day short", "1986-04-02", QDate(2006, 4, 1), 20},
        {"long before", "1970-01-01", QDate(2006, 4, 1), 20},
        {"the cut-off day with a time of day", "1986-04-01 23:59:00", QDate(2006, 4, 1), 20},
        {"a time of day written with T", "1986-04-01T09:30:00", QDate(2006, 4, 1), 20},
        {"the day after with a time of day", "1986-04-02 00:00:01", QDate(2006, 4, 1), 20},
        {"no date", nullptr, QDate(2006, 4, 1), 20},
        {"a blank", " ", QDate(2006, 4, 1), 20},
        {"a text that is no date", "S61/04/01", QDate(2006, 4, 1), 20},
        {"28 February for 29 February", "1938-02-28", QDate(2008, 2, 29), 70},
        {"1 March for 29 February", "1938-03-01", QDate(2008, 2, 29), 70},
    };
    exec(u("INSERT INTO Sibu (Code, Namae) VALUES (1, '中央')"));
    int32_t no = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ++no;
        const QDate cut = CutOffDate(c.reference, c.years);
        // Admitted by the stored date, and born long ago, for the business list.
        exec(u("INSERT INTO Kaiin (KaiinNo, SibuCode, Namae, NyukaiBi, BirthDay, DelFlag) VALUES (?, 1, 'a', ?, '1900-01-02', 0)"),
             {Value(no), storedText(c.stored)});
        const bool rule = QualifiesBy(storedDay(u("SELECT NyukaiBi FROM Kaiin WHERE KaiinNo = ?"), Value(no)), cut);
        EXPECT_EQ(lists(SelectKaiinByYears(tdb.db(), cut, kKubunBusiness, u("業務"), 0), no), rule);

        // Born on the stored date and admitted long ago, for the age list.
        exec(u("UPDATE Kaiin SET NyukaiBi = '1900-01-02', BirthDay = ? WHERE KaiinNo = ?"), {storedText(c.stored), Value(no)});
        EXPECT_EQ(lists(SelectByAge(tdb.db(), c.reference, c.years, u("古稀")), no), rule);

        // An assistant installed on the stored date.
        exec(u("INSERT INTO Hojo (Code, KaiinNo, Namae, DelFlag) VALUES (?, ?, 'h', 0)"), {Value(no), Value(no)});
        exec(u("INSERT INTO HojoSechiData (Code, Eda, SechiBi) VALUES (?, 1, ?)"), {Value(no), storedText(c.stored)});
        EXPECT_EQ(lists(SelectHojoByYears(tdb.db(), cut, kKubunAssistant, u("補助"), 0), no), rule);
        exec(u("DELETE FROM Kaiin"));
    }
}

TEST_F(RulesInSql, OfficerYearsDecidesTheOfficerList)
{
    const struct {
        const char *what;
        QList<std::pair<const char *, const char *>> terms;   // stored start and end; null: Null
    } cases[] = {
        {"two following terms", {{"2001-04-01", "2003-03-31"}, {"2003-04-01", "2005-03-31"}}},
        {"overlap counts once", {{"2000-04-01", "2004-03-31"}, {"2002-04-01", "2006-03-31"}}},
        {"gap never counts", {{"2010-04-01", "2012-03-31"}, {"2000-04-01", "2004-03-31"}}},
        {"duplicates", {{"2001-04-01", "2003-03-31"}, {"2001-04-01", "2003-03-31"}}},
        {"within one calendar year", {{"2005-01-10", "2005-12-20"}}},
        {"a time of day", {{"2001-04-01 10:00:00", "2004-03-31 09:00:00"}}},
        {"no end date", {{"2001-04-01", nullptr}}},
        {"a blank start", {{" ", "2003-03-31"}}},
        {"reversed", {{"2005-04-01", "2001-03-31"}}},
        {"undated beside a dated", {{nullptr, nullptr}, {"2001-04-01", "2004-03-31"}}},
        {"undated only", {{nullptr, "2005-03-31"}}},
        {"ten years", {{"1995-04-01", "2005-03-31"}}},
    };
    exec(u("INSERT INTO Yakuin (Code, Namae, Priority) VALUES (1, '会長', 1)"));
    exec(u("INSERT INTO HyosyouJoken (Code, Namae, NenSuu, Kaisuu, Kubun) VALUES (1, '役員', 0, 0, 0)"));
    exec(u("INSERT INTO HyosyouYakuinData (Code, YakuinCode) VALUES (1, 1)"));
    QList<int> ruleYears;
    int32_t no = 0;
    for (const auto &c : cases) {
        ++no;
        exec(u("INSERT INTO Kaiin (KaiinNo, SibuCode, Namae, DelFlag) VALUES (?, 1, 'a', 0)"), {Value(no)});
        for (const auto &[start, end] : c.terms)
            exec(u("INSERT INTO YakuinData (KaiinNo, YakuinCode, stKikan, edKikan) VALUES (?, 1, ?, ?)"),
                 {Value(no), storedText(start), storedText(end)});
        // The terms as the rule reads the stored fields.
        QList<OfficerTerm> terms;
        Statement q(tdb.db(), u("SELECT stKikan, edKikan FROM YakuinData WHERE KaiinNo = ?"), {Value(no)});
        while (q.next())
            terms.append({q.value(0).isDate() ? q.value(0).toDate() : QDate(),
                          q.value(1).isDate() ? q.value(1).toDate() : QDate()});
        ruleYears.append(OfficerYears(terms));
    }
    // A member without a term in the counted posts is no candidate, even when no years are asked.
    exec(u("INSERT INTO Kaiin (KaiinNo, SibuCode, Namae, DelFlag) VALUES (99, 1, 'a', 0)"));

    // The years the list finds: the most a condition may ask and still list the member.
    QList<int> listedYears(ruleYears.size(), -1);
    Condition condition = *ReadCondition(tdb.db(), 1);
    for (int years = 0; years <= 12; ++years) {
        condition.nenSuu = int16_t(years);
        const auto rows = SelectOfficers(tdb.db(), condition);
        for (int i = 0; i < listedYears.size(); ++i)
            if (lists(rows, i + 1))
                listedYears[i] = years;
        EXPECT_FALSE(lists(rows, 99)) << years;
    }
    for (int i = 0; i < ruleYears.size(); ++i)
        EXPECT_EQ(listedYears[i], ruleYears[i]) << cases[i].what;
    // The rule's counts themselves, for the cases whose answer is plain.
    EXPECT_EQ(ruleYears[0], 4);
    EXPECT_EQ(ruleYears[5], 3);
    EXPECT_EQ(ruleYears[9], 3);
    EXPECT_EQ(ruleYears[10], 0);   // listed when no years are asked
}
