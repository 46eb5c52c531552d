/*
 * Tests the expense totals charged to departments and sections in a fiscal year, and the
 * consumption and drill-down lists built on them. The fixture helpers write minutes records to
 * Gijiroku, attendee costs to GKotuhi and other expenses to GKeihi, numbering each record's rows
 * by counting the rows it already has. Totals are read back through GetBuExpense and
 * GetBukaiExpense and compared as exact Currency values, and yen(units, halves) builds the
 * half-yen amounts that split costs produce.
 */
#include "minutes/budget/queries/expense_totals.h"

#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace kr;
using namespace kr::budget;

namespace {

// Builds units yen plus halves half-yen in ticks; for example, yen(220, 1) is 220 × kScale +
// kScale / 2, which is 220.5 yen.
Currency yen(int64_t units, int64_t halves = 0)
{
    return Currency::fromTicks(units * Currency::kScale + halves * Currency::kScale / 2);
}

class ExpenseTotals : public test::DbTest {
public:
    // A minutes record of fiscal year 2006 unless told otherwise.
    void record(int code, Value bu1, Value bu2, Value bukai1, Value bukai2, Value hizuke = Value("2006-06-01"),
                int delFlag = 0, const char *gidai = "理事会")
    {
        exec("INSERT INTO Gijiroku (Code, Gidai1, Hizuke, BuCode1, BuCode2, BukaiCode1, BukaiCode2, DelFlag)"
             " VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
             {Value(code), Value(gidai), hizuke, bu1, bu2, bukai1, bukai2, Value(delFlag)});
    }
    void attendee(int code, int kubun, int kotuhi, int nitou = 0, int koen = 0, int tomari = 0, int rei = 0, int kosi = 0)
    {
        // ?1 reuses the first bound value, code, so the subquery counts that record's rows; the
        // following plain ? takes the second value.
        exec("INSERT INTO GKotuhi (Code, Eda, Kubun, Kotuhi, Nitou, Koen, Tomari, Rei, Kosi)"
             " VALUES (?, (SELECT COUNT(*) + 1 FROM GKotuhi WHERE Code = ?1), ?, ?, ?, ?, ?, ?, ?)",
             {Value(code), Value(kubun), Value(kotuhi), Value(nitou), Value(koen), Value(tomari), Value(rei),
              Value(kosi)});
    }
    void other(int code, int gaku)
    {
        exec("INSERT INTO GKeihi (Code, Eda, Gaku) VALUES (?, (SELECT COUNT(*) + 1 FROM GKeihi WHERE Code = ?1), ?)",
             {Value(code), Value(gaku)});
    }
};

TEST_F(ExpenseTotals, DepartmentCases)
{
    const Value none;
    // Worked cases: the first totals 100 + 200 + 300 + 400 + 500 + 600 + 50 = 2150. In the split
    // case each of the two departments gets 1001 / 2 + 3 / 2 = 500.5 + 1.5 = 502.
    const struct {
        const char *what;
        std::function<void(ExpenseTotals &)> seed;
        Currency dept1, dept2;
    } cases[] = {
        {"one department, every cost field and other expenses",
         [&](ExpenseTotals &t) { t.record(1, 1, 0, none, none); t.attendee(1, 1, 100, 200, 300, 400, 500, 600); t.other(1, 50); },
         yen(2150), yen(0)},
        {"the department in the second field, the first Null",
         [&](ExpenseTotals &t) { t.record(1, none, 1, none, none); t.other(1, 700); },
         yen(700), yen(0)},
        {"two departments, odd amount: half a yen each",
         [&](ExpenseTotals &t) { t.record(1, 1, 2, none, none); t.attendee(1, 1, 1001); t.record(2, 2, 1, none, none); t.other(2, 3); },
         yen(502), yen(502)},
        {"the same department twice is charged in full",
         [&](ExpenseTotals &t) { t.record(1, 1, 1, none, none); t.attendee(1, 1, 1000); },
         yen(1000), yen(0)},
        {"absent attendees cost nothing",
         [&](ExpenseTotals &t) { t.record(1, 1, 0, none, none); t.attendee(1, 0, 5000); t.attendee(1, 1, 10); },
         yen(10), yen(0)},
        {"other expenses only",
         [&](ExpenseTotals &t) { t.record(1, 2, 0, none, none); t.other(1, 40); t.other(1, 60); },
         yen(0), yen(100)},
        {"expense-only records count",
         [&](ExpenseTotals &t) { t.record(1, 1, 0, none, none, Value("2006-05-01"), 0, "経費"); t.other(1, 80); },
         yen(80), yen(0)},
        {"deleted and unsettled records do not",
         [&](ExpenseTotals &t) {
             // Record 1 carries delFlag 1, and record 2 has a Null hizuke.
             t.record(1, 1, 0, none, none, Value("2006-05-01"), 1); t.other(1, 80);
             t.record(2, 1, 0, none, none, none); t.other(2, 90);
         },
         yen(0), yen(0)},
        {"March 31 with a time of day counts, April 1 and March 31 before do not",
         [&](ExpenseTotals &t) {
             // Only record 1 (1 yen) and record 4 (1000 yen) fall inside the year, so department 1
             // totals 1001.
             t.record(1, 1, 0, none, none, Value("2007-03-31 18:30:00")); t.other(1, 1);
             t.record(2, 1, 0, none, none, Value("2007-04-01")); t.other(2, 10);
             t.record(3, 1, 0, none, none, Value("2006-03-31 09:00:00")); t.other(3, 100);
             t.record(4, 1, 0, none, none, Value("2006-04-01 00:00:00")); t.other(4, 1000);
         },
         yen(1001), yen(0)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // All three tables are emptied before each case so no record carries over.
        exec("DELETE FROM Gijiroku");
        exec("DELETE FROM GKotuhi");
        exec("DELETE FROM GKeihi");
        c.seed(*this);
        EXPECT_EQ(GetBuExpense(tdb.db(), 2006, 1), c.dept1);
        EXPECT_EQ(GetBuExpense(tdb.db(), 2006, 2), c.dept2);
        // Department code 0 must total nothing in every case, even where bu2 is stored as 0.
        EXPECT_EQ(GetBuExpense(tdb.db(), 2006, 0), yen(0));
    }
}

TEST_F(ExpenseTotals, HalfYenSharesAddUpExactly)
{
    // Record 1 splits 1 yen between departments 1 and 2, and record 2 splits 3 between 1 and 3.
    // Department 2 gets 0.5 and department 3 gets 1.5.
    record(1, 1, 2, Value(), Value());
    attendee(1, 1, 1);
    record(2, 1, 3, Value(), Value());
    other(2, 3);
    EXPECT_EQ(GetBuExpense(tdb.db(), 2006, 1), yen(2));   // .5 + 1.5
    EXPECT_EQ(GetBuExpense(tdb.db(), 2006, 2), yen(0, 1));
    EXPECT_EQ(GetBuExpense(tdb.db(), 2006, 3), yen(1, 1));
}

TEST_F(ExpenseTotals, DepartmentAndSectionBothChargedInFull)
{
    // Record 1 costs 300 + 101 = 401: department 1 takes it all, while sections 5 and 6 halve it
    // to 200.5 each. Record 2 names section 5 twice and charges its 20 in full, so section 5
    // totals 220.5.
    record(1, 1, 0, 5, 6);
    attendee(1, 1, 300);
    other(1, 101);
    record(2, 2, 0, 5, 5);
    other(2, 20);
    EXPECT_EQ(GetBuExpense(tdb.db(), 2006, 1), yen(401));
    EXPECT_EQ(GetBukaiExpense(tdb.db(), 2006, 5), yen(220, 1));
    EXPECT_EQ(GetBukaiExpense(tdb.db(), 2006, 6), yen(200, 1));
    EXPECT_EQ(GetBukaiExpense(tdb.db(), 2007, 5), yen(0));
}

TEST_F(ExpenseTotals, ConsumptionListsAndDrillDown)
{
    exec("INSERT INTO Bu (Code, Namae) VALUES (1, '総務部'), (2, '研修部'), (3, '広報部')");
    exec("INSERT INTO Bukai (Code, Namae) VALUES (5, '税務部会')");
    exec("INSERT INTO Yosan (Nendo, Eda, BuCode, BukaiCode, Yosan) VALUES"
         " (2006, 1, 2, 0, 5000), (2006, 2, 1, 0, 1000), (2006, 3, 9, 0, 700), (2006, 4, 0, 5, 300),"
         " (2007, 1, 3, 0, 1)");
    record(7, 1, 0, 5, 0, Value("2006-08-01"));
    // sHizuke is set apart from Hizuke here; the drill-down lists below show sHizuke.
    exec("UPDATE Gijiroku SET Gidai1 = '総会', sHizuke = '2006-07-30' WHERE Code = 7");
    other(7, 250);
    record(3, 2, 1, Value(), Value(), Value("2006-09-01"));
    other(3, 100);
    // Record 4 has no Hizuke, so it adds nothing.
    record(4, 1, 0, Value(), Value(), Value());

    // Department 1 gets 250 from record 7 plus half of record 3's 100, which is 300; department 2
    // gets the other 50. Department 3 has only a 2007 budget row and is not listed.
    const auto depts = DepartmentConsumption(tdb.db(), 2006);
    ASSERT_EQ(depts.size(), 2);   // code 9 is no department
    EXPECT_EQ(depts[0].code, 1);
    EXPECT_EQ(depts[0].name, "総務部");
    EXPECT_EQ(depts[0].budget, yen(1000));
    EXPECT_EQ(depts[0].expense, yen(300));
    EXPECT_EQ(depts[1].code, 2);
    EXPECT_EQ(depts[1].expense, yen(50));
    // The work table belongs to this connection: another workstation sees none of its rows.
    EXPECT_GT(tdb.db().scalar("SELECT COUNT(*) FROM TempYosan").toInt(), 0);
    EXPECT_EQ(tdb.openAnother()->scalar("SELECT COUNT(*) FROM TempYosan").toInt(), 0);
    const auto sections = SectionConsumption(tdb.db(), 2006);
    ASSERT_EQ(sections.size(), 1);
    EXPECT_EQ(sections[0].name, "税務部会");
    EXPECT_EQ(sections[0].expense, yen(250));
    // 2005 has no budget rows, so nothing is listed.
    EXPECT_TRUE(DepartmentConsumption(tdb.db(), 2005).isEmpty());

    // Rows are code, Gidai1 and sHizuke with slashes, empty when sHizuke is unset. Record 4, which
    // has no Hizuke, is left out.
    EXPECT_EQ(MinutesOfDepartment(tdb.db(), 2006, 1),
              (QList<QStringList>{{"3", "理事会", ""}, {"7", "総会", "2006/07/30"}}));
    EXPECT_EQ(MinutesOfSection(tdb.db(), 2006, 5), (QList<QStringList>{{"7", "総会", "2006/07/30"}}));
    EXPECT_TRUE(MinutesOfDepartment(tdb.db(), 2007, 1).isEmpty());
}

} // namespace
