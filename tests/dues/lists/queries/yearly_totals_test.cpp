// The yearly totals on small tables of members, one rule per case, and the
// reconciliation of the counted cells with the calendars themselves.

#include "dues/lists/queries/yearly_totals.h"

#include "dues/lists/queries/totals_oracle.h"
#include "support/testdb.h"
#include "dues/month_cells.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

using namespace kr;
using namespace kr::dues;

namespace {

// Fiscal year 2006 runs from 2006-04-01 to 2007-03-31, and its rate in SetUp is 3000, so each paid
// or due cell of a year-Y row below adds 3000.
constexpr int Y = 2006;

// Inserts fixture rows through the test database, one row per helper call, with no checks of its
// own.
struct Seed {
    Database &db;
    void exec(const QString &sql, const Params &p = {}) { db.exec(sql, p); }
    // A member: kind 1 individual, 2 corporate, 3 both.
    void member(int no, const Value &sibu, int kind = 1, const Value &nyukai = Value(QStringLiteral("2000-04-01")),
                int del = 0)
    {
        // The kind is a bit set: bit 1 sets Kojin and bit 2 sets Hojin, so kind 3 marks both and
        // the member's cells count once for each kind.
        exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, SibuCode, Namae, Kojin, Hojin, NyukaiBi, DelFlag)"
                            " VALUES (?, ?, '会員', ?, ?, ?, ?)"),
             {Value(no), sibu, Value(kind & 1 ? 1 : 0), Value(kind & 2 ? 1 : 0), nyukai, Value(del)});
    }
    // Each closure of one member needs its own Eda; the totals take the latest HaigyouBi among
    // them.
    void closure(int no, int eda, const QString &date)
    {
        exec(QStringLiteral("INSERT INTO KaiinHaigyouData (KaiinNo, Eda, HaigyouBi) VALUES (?, ?, ?)"),
             {Value(no), Value(eda), Value(date)});
    }
    // No admission date is stored on the roster row; EinenFlag 1 makes the member exempt in that
    // branch and DelFlag 1 deletes this registration only.
    void roster(int no, int sibu, int einen = 0, int del = 0)
    {
        exec(QStringLiteral("INSERT INTO KaiinKaihi (KaiinNo, SibuCode, EinenFlag, DelFlag, Renmei) VALUES (?, ?, ?, ?, 1)"),
             {Value(no), Value(sibu), Value(einen), Value(del)});
    }
    // A calendar row with `paid` cells 1 and `due` cells -1 from April on, the rest 0.
    void cal(int no, int nendo, int sibu, int paid, int due)
    {
        // Fills April onward: for example paid 6 and due 6 gives six 1 cells, then six -1 cells,
        // and paid 1 with due 1 gives 1, -1 and ten 0 cells.
        std::vector<std::optional<int>> cells;
        for (int i = 0; i < 12; ++i)
            cells.push_back(i < paid ? 1 : i < paid + due ? -1 : 0);
        SeedCalendarRow(db, Calendar::Association, no, nendo, sibu, cells);
    }
};

// kind/branch name: members exempt paid due gokei nyukin minyu kurikosi
QStringList show(const std::vector<YearlyTotalsRow> &rows)
{
    // A branch with no Sibu name drops the space too, so code 0 prints as "1/0:" and not "1/0 :".
    QStringList out;
    for (const auto &r : rows)
        out << QStringLiteral("%1/%2%3: %4 %5 %6 %7 %8 %9 %10 %11")
                   .arg(r.kubun)
                   .arg(r.sibuCode)
                   .arg(r.sibuNamae.isEmpty() ? QString() : QLatin1Char(' ') + r.sibuNamae)
                   .arg(r.kaiinSuu)
                   .arg(r.einenSuu)
                   .arg(r.nyukinSuu)
                   .arg(r.tyutoSuu)
                   .arg(r.gokeiKaihi)
                   .arg(r.nyukin)
                   .arg(r.minyu)
                   .arg(r.kurikosi);
    return out;
}

// Kaihi has no 2003 row, and the cases below rely on that for a year without rates; Sibu and Kaihi
// survive the per-case clearing.
class YearlyTotals : public test::DbTest {
protected:
    void SetUp() override
    {
        exec(QStringLiteral("INSERT INTO Sibu (Code, Namae) VALUES (1, '中央'), (2, '北'), (31, '遠方')"));
        exec(QStringLiteral("INSERT INTO Kaihi (Nendo, Kaihi) VALUES (2000, 900), (2001, 1000), (2002, 1100),"
                            " (2004, 1300), (2005, 1400), (2006, 3000)"));
    }
};

// Cases that omit year run for Y; an empty expected list means the totals return no row at all.
struct Case {
    const char *name;
    std::function<void(Seed &)> seed;
    QStringList expected;
    int year = Y;
};

TEST_F(YearlyTotals, WhoCountsWhere)
{
    // In the first case only member 1 is on the books, with 12 paid months at 3000, which gives
    // 36000 gokei and nyukin; members 2 and 3 are not counted, so their -1 cells add no tyuto. In
    // the earlier-years case the window is 2001 to 2005: 2000 is outside it, 2001 gives 2 × 1000,
    // 2003 has no rate and 2005 gives 1 × 1400, which totals 3400.
    const Case cases[] = {
        {"admitted on the year's last day counts, on the next year's first day not",
         [](Seed &s) {
             s.member(1, 1, 1, QStringLiteral("2007-03-31"));
             s.cal(1, Y, 1, 12, 0);
             s.member(2, 1, 1, QStringLiteral("2007-04-01"));
             s.cal(2, Y, 1, 0, 12);
             s.member(3, 1, 1, Value());   // no admission date
             s.cal(3, Y, 1, 0, 12);
         },
         {"1/1 中央: 1 0 12 0 36000 36000 0 0"}},
        {"latest closure on March 31: months only; on April 1: counted whatever its flags",
         [](Seed &s) {
             s.member(1, 1);
             s.closure(1, 1, QStringLiteral("2007-03-31"));
             s.cal(1, Y, 1, 12, 0);
             s.member(2, 1, 1, Value(), 1);
             s.closure(2, 1, QStringLiteral("2007-04-01"));
             s.cal(2, Y, 1, 12, 0);
         },
         {"1/1 中央: 1 0 24 0 72000 72000 0 0"}},
        {"two closures within the year: the row once, shown with no member",
         [](Seed &s) {
             s.member(1, 2);
             s.closure(1, 1, QStringLiteral("2006-05-01"));
             s.closure(1, 2, QStringLiteral("2006-10-01"));
             s.cal(1, Y, 2, 6, 6);
         },
         {"1/2 北: 0 0 6 6 36000 18000 18000 0"}},
        {"closures within and after the year: counted once, as a member",
         [](Seed &s) {
             s.member(1, 1);
             s.closure(1, 1, QStringLiteral("2006-06-01"));
             s.closure(1, 2, QStringLiteral("2007-05-01"));
             s.cal(1, Y, 1, 12, 0);
         },
         {"1/1 中央: 1 0 12 0 36000 36000 0 0"}},
        {"exempt: counted apart, cells not read; a branch with exempt members only has its row",
         [](Seed &s) {
             s.member(1, 1);
             s.roster(1, 1, 1);
             s.cal(1, Y, 1, 0, 12);
             s.member(2, 1);
             s.roster(2, 1);
             s.cal(2, Y, 1, 1, 1);
             s.member(3, 2);
             s.roster(3, 2, 1);
         },
         {"1/1 中央: 1 1 1 1 6000 3000 3000 0", "1/2 北: 0 1 0 0 0 0 0 0"}},
        {"an individual's rows of two branches count under each; a corporate member's under his own",
         [](Seed &s) {
             s.member(1, 1, 1);
             s.cal(1, Y, 1, 4, 0);
             s.cal(1, Y, 2, 0, 3);
             s.member(2, 1, 2);
             s.cal(2, Y, 1, 2, 0);
             s.cal(2, Y, 2, 0, 5);
         },
         {"1/1 中央: 1 0 4 0 12000 12000 0 0", "1/2 北: 0 0 0 3 9000 0 9000 0",
          "2/1 中央: 1 0 2 5 21000 6000 15000 0"}},
        {"codes 0, 31 and one without a Sibu row",
         [](Seed &s) {
             s.member(1, Value());
             s.cal(1, Y, 0, 1, 0);
             s.member(2, 31);
             s.cal(2, Y, 31, 0, 1);
             s.member(3, 40);
             s.cal(3, Y - 1, 40, 0, 2);
         },
         {"1/0: 1 0 1 0 3000 3000 0 0", "1/31 遠方: 1 0 0 1 3000 0 3000 0", "1/40: 1 0 0 0 0 0 0 2800"}},
        {"a deleted registration leaves out the rows of its own branch only",
         [](Seed &s) {
             s.member(1, 1);
             s.roster(1, 2, 0, 1);   // deleted, first by key
             s.roster(1, 1);
             s.cal(1, Y, 1, 12, 0);
             s.cal(1, Y, 2, 0, 12);
             s.cal(1, Y - 1, 2, 0, 12);
         },
         {"1/1 中央: 1 0 12 0 36000 36000 0 0"}},
        {"earlier years: the five before, each at its own rate, a year without rates adds nothing",
         [](Seed &s) {
             s.member(1, 1);
             s.cal(1, 2000, 1, 0, 3);
             s.cal(1, 2001, 1, 0, 2);
             s.cal(1, 2003, 1, 0, 5);
             s.cal(1, 2005, 1, 1, 1);
             s.member(2, 2, 1, Value(), 1);   // deleted, never counted: arrears still shown
             s.cal(2, 2004, 2, 0, 1);
         },
         {"1/1 中央: 1 0 0 0 0 0 0 3400", "1/2 北: 0 0 0 0 0 0 0 1300"}},
        {"a year without a Kaihi row: cells counted, amounts 0",
         [](Seed &s) {
             s.member(1, 1);
             s.cal(1, 2003, 1, 2, 3);
         },
         {"1/1 中央: 1 0 2 3 0 0 0 0"}, 2003},
        {"nobody at all", [](Seed &) {}, {}},
    };
    // Only the member tables are emptied between cases, so each case starts from the same Sibu and
    // Kaihi rows.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const char *t : {"Kaiin", "KaiinHaigyouData", "KaiinKaihi", "NyukinData"})
            exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        Seed s{tdb.db()};
        // ReadYearlyTotals is called after ComputeYearlyTotals, and its result must match what the
        // compute call just produced, so the two calls cannot swap places.
        InTransaction(tdb.db(), [&] { c.seed(s); });
        EXPECT_EQ(show(ComputeYearlyTotals(tdb.db(), c.year)), c.expected);
        EXPECT_EQ(show(ReadYearlyTotals(tdb.db())), c.expected);
    }
}

// Member 1 is both individual and corporate and exempt, so it gets two work-table rows. Member 2
// gets one row without any roster row. Member 3, deleted and with no admission date, gets none.
TEST_F(YearlyTotals, WorkTablesHoldTheMembersCounted)
{
    Seed s{tdb.db()};
    s.member(1, 1, 3);   // individual and corporate
    s.roster(1, 1, 1);
    s.member(2, 2, 1);
    s.member(3, 2, 1, Value(), 1);
    ComputeYearlyTotals(tdb.db(), Y);
    QStringList got;
    Statement st(tdb.db(), QStringLiteral("SELECT SibuCode, KaiinNo, Code FROM TempNyukin ORDER BY KaiinNo, Code"));
    while (st.next())
        got << QStringLiteral("%1 %2 %3").arg(st.value(0).toInt()).arg(st.value(1).toInt()).arg(st.value(2).toInt());
    EXPECT_EQ(got, (QStringList{"1 1 3", "1 1 4", "2 2 1"}));
}

// Paid + unpaid cells of all rows equal the 1 and -1 cells of the year's
// calendar rows of the members counted and of those who closed within the
// year, worked out here member by member without the query's joins; the
// earlier-years total equals the -1 cells of the five years at their rates.
TEST_F(YearlyTotals, CellsReconcileWithTheCalendars)
{
    Seed s{tdb.db()};
    // Seeding 96 members with their calendars in one transaction avoids a commit per insert.
    Transaction tx(tdb.db());   // one commit for the whole fixture
    int no = 0;
    // Every combination of admission, closure, deletion, exemption and calendar branches.
    const QString admitted[] = {QStringLiteral("2001-01-01"), QStringLiteral("2007-04-01")};
    // The four closure patterns are none, one within the year, one within and one after the year,
    // and one before the year.
    const QStringList closures[] = {{},
                                    {QStringLiteral("2006-07-01")},
                                    {QStringLiteral("2006-07-01"), QStringLiteral("2007-06-01")},
                                    {QStringLiteral("2005-12-01")}};
    // The loops make 3 kinds × 2 admissions × 4 closure patterns × 2 deletion flags × 2 exemption
    // flags, which is 96 members numbered 1 to 96.
    for (int kind = 1; kind <= 3; ++kind)
        for (const QString &adm : admitted)
            for (const QStringList &cl : closures)
                for (int del = 0; del <= 1; ++del)
                    for (int einen = 0; einen <= 1; ++einen) {
                        ++no;
                        // The branch cycles through 2, 3 and 1 as no rises from 1, so each branch
                        // gets a mix of every flag.
                        const int sibu = 1 + no % 3;
                        s.member(no, sibu, kind, Value(adm), del);
                        int eda = 0;
                        for (const QString &d : cl)
                            s.closure(no, ++eda, d);
                        // For every seventh member the registration of their own branch is
                        // deleted, so their own-branch rows must count nowhere.
                        s.roster(no, sibu, einen, no % 7 == 0 ? 1 : 0);
                        // Every fifth member also gets a deleted registration in branch 40, which
                        // has no Sibu row, so its extra rows must also be left out.
                        if (no % 5 == 0)
                            s.roster(no, 40, 0, 1);
                        for (int y = Y - 6; y <= Y; ++y) {
                            // Paid is 0 to 3 and due is 1 to 6, so a row never exceeds 9 of 12
                            // cells. Year Y-6 (2000) falls outside the five earlier years, so its
                            // -1 cells must not reach the arrears.
                            s.cal(no, y, sibu, no % 4, no % 6 + 1);
                            if (no % 5 == 0)
                                s.cal(no, y, 40, 1, 2);
                        }
                    }
    tx.commit();
    const auto rows = ComputeYearlyTotals(tdb.db(), Y);
    int64_t paid = 0, cells = 0, arrears = 0;
    // Summed over every branch and kind row, because the oracle counts per member and not per row.
    for (const auto &r : rows) {
        paid += r.nyukinSuu;
        cells += r.nyukinSuu + r.tyutoSuu;
        arrears += r.kurikosi;
    }

    const test::DirectCounts want = test::CountDirectly(tdb.db(), Y);
    // This keeps the equalities below from passing on a fixture where nothing is counted.
    EXPECT_GT(want.cells, 0);
    EXPECT_EQ(paid, want.paid);
    EXPECT_EQ(cells, want.cells);
    EXPECT_EQ(arrears, want.arrears);
}

} // namespace
