/*
 * Tests the budget and voucher queries against a test database. It covers the per-year department
 * and section budget lists, SaveBudgets with its row reuse, write order and undo on failure, the
 * Yosan pick rows, and loading, saving and deleting Keihi voucher lines. The voucher and budget
 * checks also cover rows that a second connection changed after they were read. Each test seeds
 * Bu, Bukai, Yosan, Kaiin or Keihi with plain SQL, calls the query and reads the tables back. rows
 * renders Yosan rows as compact strings, and yen builds whole-yen Currency amounts.
 */
#include "minutes/budget/queries/budgets.h"
#include "minutes/budget/queries/vouchers.h"
#include "shared/lookups/members.h"

#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace kr;
using namespace kr::budget;

namespace {

class Budgets : public test::DbTest {
protected:
    // Renders each Yosan row as year/eda bu bukai amount, with - for Null so that Null and 0 codes
    // stay distinct. The default where of 1 keeps every row.
    QStringList rows(const QString &where = "1")
    {
        QStringList out;
        Statement st(tdb.db(), "SELECT Nendo, Eda, BuCode, BukaiCode, Yosan FROM Yosan WHERE " + where +
                                   " ORDER BY Nendo, Eda");
        while (st.next())
            out << QStringLiteral("%1/%2 bu%3 bukai%4 %5")
                       .arg(st.value(0).toString(), st.value(1).toString(),
                            st.value(2).isNull() ? "-" : st.value(2).toString(),
                            st.value(3).isNull() ? "-" : st.value(3).toString(), st.value(4).toString());
        return out;
    }
};

Currency yen(int v) { return Currency::fromInt(v); }

TEST_F(Budgets, SaveWritesEachChangedCodeIntoItsRowOfTheYear)
{
    exec("INSERT INTO Bu (Code, Namae) VALUES (1, 'a'), (2, 'b'), (3, 'c')");
    exec("INSERT INTO Bukai (Code, Namae) VALUES (7, 'x')");
    exec("INSERT INTO Yosan (Nendo, Eda, BuCode, BukaiCode, Yosan) VALUES (2006, 1, 1, NULL, 100),"
         " (2006, 2, 2, NULL, 200), (2006, 3, NULL, 7, 300), (2006, 4, 1, 0, 150), (2005, 1, 1, 0, 9)");
    const auto depts = DepartmentBudgets(tdb.db(), 2006);
    const auto sections = SectionBudgets(tdb.db(), 2006);
    ASSERT_EQ(depts.size(), 3);
    // Code 1 has two 2006 rows, eda 1 at 100 and eda 4 at 150; the list shows eda 1.
    EXPECT_EQ(depts[0].amount, yen(100));   // the first row of the code
    EXPECT_FALSE(depts[2].row.stored());   // shown 0 without a row
    // Code 2 is not listed: its row stays; code 1 is one row from now on.
    const auto r = SaveBudgets(tdb.db(), 2006, {{1, yen(1000), depts[0].row}, {3, yen(30), depts[2].row}},
                               {{7, yen(70), sections[0].row}});
    // Afterwards eda 1 holds code 1 at 1000 with its Null bukai kept, and eda 4, code 1's second
    // row, is taken over by code 3 at 30. Section 7's eda 3 row becomes 70, and the 2005 row is
    // untouched.
    EXPECT_EQ(r.status, BudgetSaveStatus::Saved);
    EXPECT_EQ(rows(), (QStringList{"2005/1 bu1 bukai0 9", "2006/1 bu1 bukai- 1000", "2006/2 bu2 bukai- 200",
                                   "2006/3 bu- bukai7 70", "2006/4 bu3 bukai0 30"}));
    // The next eda is the year's highest plus one, 4 + 1 = 5; a year without rows starts at 1.
    EXPECT_EQ(NextYosanEda(tdb.db(), 2006), 5);
    EXPECT_EQ(NextYosanEda(tdb.db(), 2010), 1);
    // 1000 + 200 + 70 + 30 = 1300; the 2005 row is not counted.
    EXPECT_EQ(TotalBudget(tdb.db(), 2006), yen(1300));
}

TEST_F(Budgets, SaveLeavesARowOfTheYearForEveryListedCode)
{
    exec("INSERT INTO Bu (Code, Namae) VALUES (1, 'a'), (2, 'b'), (3, 'c')");
    exec("INSERT INTO Bukai (Code, Namae) VALUES (7, 'x'), (8, 'y')");
    exec("INSERT INTO Yosan (Nendo, Eda, BuCode, BukaiCode, Yosan) VALUES (2006, 1, 1, 0, 100), (2006, 2, 0, 8, 5)");
    // Passes each listed line on with the row it was loaded from and false as the last field.
    auto listed = [](const QList<BudgetLine> &lines) {
        QList<BudgetAmount> out;
        for (const BudgetLine &l : lines)
            out.append({l.code, l.amount, l.row, false});
        return out;
    };
    const auto depts = listed(DepartmentBudgets(tdb.db(), 2006));
    const auto sections = listed(SectionBudgets(tdb.db(), 2006));
    // Code 3 is first stored elsewhere meanwhile, code 1 changed: both stay.
    tdb.openAnother()->exec("INSERT INTO Yosan (Nendo, Eda, BuCode, BukaiCode, Yosan) VALUES (2006, 3, 3, 0, 900)");
    // Both changes go through a second connection after the lists were read.
    tdb.openAnother()->exec("UPDATE Yosan SET Yosan = 150 WHERE Nendo = 2006 AND Eda = 1");
    EXPECT_EQ(SaveBudgets(tdb.db(), 2006, depts, sections).status, BudgetSaveStatus::Saved);
    // Sections first, then departments, each in code order, with the amount shown.
    EXPECT_EQ(rows("Nendo = 2006"), (QStringList{"2006/1 bu1 bukai0 150", "2006/2 bu0 bukai8 5", "2006/3 bu3 bukai0 900",
                                                 "2006/4 bu0 bukai7 0", "2006/5 bu2 bukai0 0"}));
    // Saved again: every listed code has its row, nothing is written.
    EXPECT_EQ(SaveBudgets(tdb.db(), 2006, depts, sections).status, BudgetSaveStatus::Saved);
    EXPECT_EQ(rows("Nendo = 2006").size(), 5);
}

TEST_F(Budgets, FailedSaveLeavesTheYear)
{
    exec("INSERT INTO Bukai (Code, Namae) VALUES (7, 'x')");
    exec("INSERT INTO Yosan (Nendo, Eda, BuCode, BukaiCode, Yosan) VALUES (2006, 1, 1, 0, 100), (2006, 2, 0, 7, 5)");
    // A row with Eda 32767 makes the next number overflow in the department pass.
    exec("INSERT INTO Yosan (Nendo, Eda, BuCode, BukaiCode, Yosan) VALUES (2006, 32767, 0, 0, 0)");
    const auto sections = SectionBudgets(tdb.db(), 2006);
    // The section pass would set row 2 to 2 before the department pass fails. Row 2 still showing
    // 5 means the whole save is expected to be undone.
    EXPECT_THROW(SaveBudgets(tdb.db(), 2006, {{2, yen(1), {}}}, {{7, yen(2), sections[0].row}}), DbError);
    EXPECT_EQ(rows(), (QStringList{"2006/1 bu1 bukai0 100", "2006/2 bu0 bukai7 5", "2006/32767 bu0 bukai0 0"}));
}

TEST_F(Budgets, ListsOfTheYear)
{
    // Bu rows are inserted out of code order, but the list is expected in code order: code 1 comes
    // first with 0 because it has no 2006 row.
    exec("INSERT INTO Bu (Code, Namae) VALUES (2, '研修部'), (1, '総務部')");
    exec("INSERT INTO Bukai (Code, Namae) VALUES (5, '税務部会')");
    exec("INSERT INTO Yosan (Nendo, Eda, BuCode, BukaiCode, Yosan) VALUES"
         " (2006, 1, 2, 0, 5000), (2006, 2, 0, 5, 300), (2005, 1, 1, 0, 10), (2005, 2, 9, 0, 1234)");
    const auto depts = DepartmentBudgets(tdb.db(), 2006);
    ASSERT_EQ(depts.size(), 2);
    EXPECT_EQ(depts[0].code, 1);
    EXPECT_EQ(depts[0].amount, yen(0));
    EXPECT_EQ(depts[1].name, "研修部");
    EXPECT_EQ(depts[1].amount, yen(5000));
    EXPECT_EQ(SectionBudgets(tdb.db(), 2006)[0].amount, yen(300));

    // Each pick row is the year, the department name or a single space, the section name or a
    // single space, the amount with thousands separators, then the bu and bukai codes.
    EXPECT_EQ(YosanPickRows(tdb.db(), int16_t(2006)),
              (QList<QStringList>{{"2006", " ", "税務部会", "300", "0", "5"}, {"2006", "研修部", " ", "5,000", "2", "0"}}));
    EXPECT_EQ(YosanPickRows(tdb.db(), std::nullopt).size(), 4);
    EXPECT_EQ(YosanPickRows(tdb.db(), std::nullopt)[2], (QStringList{"2005", "総務部", " ", "10", "1", "0"}));
    // Bu code 9 has no Bu row, so its department cell is the single space as well.
    EXPECT_EQ(YosanPickRows(tdb.db(), std::nullopt)[3][1], " ");
    EXPECT_TRUE(YosanPickRows(tdb.db(), int16_t(1999)).isEmpty());
}

TEST_F(Budgets, VoucherSaveReplacesTheCodeOnlyAsShownAndGuardsANewCode)
{
    exec("INSERT INTO Kaiin (KaiinNo, Namae) VALUES (101, 'a'), (102, 'b')");
    exec("INSERT INTO Keihi (Code, KaiinNo, Eda, Kubun, Hizuke, Tekiyo, Gaku) VALUES"
         " (5, 101, 1, 2, '2006-05-01', 'x', 10), (5, 101, 2, 2, NULL, 'y', 20), (6, 101, 1, 2, NULL, 'z', 1)");
    // Lines load as the date with slashes (or empty), tekiyo, amount and eda. Code 7 has no lines
    // and loads nothing.
    auto loaded = LoadVoucher(tdb.db(), 5);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->kaiinNo, 101);
    EXPECT_EQ(loaded->lines, (QList<QStringList>{{"2006/05/01", "x", "10", "1"}, {"", "y", "20", "2"}}));
    EXPECT_FALSE(LoadVoucher(tdb.db(), 7));

    ShownVoucher shown;
    // The shown voucher records the rows as loaded, so a later save can tell whether they changed
    // in the meantime.
    TakeShownVoucherRows(shown.rows, tdb.db(), 5);
    shown.kaiinNo = 101;
    shown.stored = loaded->stored;
    // Each line shown carries the stored Eda of its row.
    shown.lines = {{QDate(2006, 5, 1), "x", yen(10), 1, 1}, {std::nullopt, "y", yen(20), 2, 2}};
    EXPECT_EQ(SaveVoucher(tdb.db(), 5, 101, shown.lines, &shown).outcome, VoucherSave::Unchanged);
    // Saving to member 102 replaces the code's lines: a blank tekiyo is stored as a single space,
    // " t " is trimmed, and member 101 keeps no row of code 5.
    EXPECT_EQ(SaveVoucher(tdb.db(), 5, 102, {{QDate(2006, 6, 1), "", yen(7)}, {std::nullopt, " t ", yen(-2)}}, &shown).outcome,
              VoucherSave::Saved);
    loaded = LoadVoucher(tdb.db(), 5);
    EXPECT_EQ(loaded->kaiinNo, 102);
    EXPECT_EQ(loaded->lines, (QList<QStringList>{{"2006/06/01", "", "7", "1"}, {"", "t", "-2", "2"}}));
    EXPECT_EQ(tdb.db().scalar("SELECT COUNT(*) FROM Keihi WHERE KaiinNo = 101 AND Code = 5").toInt(), 0);
    EXPECT_EQ(tdb.db().scalar("SELECT Tekiyo FROM Keihi WHERE Code = 5 AND Eda = 1").toString(), " ");
    // Saved again from what was shown before that save: the rows are no longer the shown ones.
    EXPECT_EQ(SaveVoucher(tdb.db(), 5, 101, {}, &shown).outcome, VoucherSave::ChangedElsewhere);
    EXPECT_EQ(LoadVoucher(tdb.db(), 5)->lines.size(), 2);

    // Without a shown voucher, a code that already holds lines is refused, and its line stays as
    // it was.
    EXPECT_EQ(SaveVoucher(tdb.db(), 6, 102, {{std::nullopt, "n", yen(1)}}, nullptr).outcome, VoucherSave::CodeTaken);
    EXPECT_EQ(LoadVoucher(tdb.db(), 6)->lines, (QList<QStringList>{{"", "z", "1", "1"}}));

    // A line goes only while it is the one shown; the rows are then shown anew.
    TakeShownVoucherRows(shown.rows, tdb.db(), 5);
    tdb.openAnother()->exec("UPDATE Keihi SET Gaku = 8 WHERE Code = 5 AND Eda = 1");
    EXPECT_EQ(DeleteVoucherLine(tdb.db(), 5, 1, shown.rows), LineDelete::ChangedElsewhere);
    EXPECT_EQ(DeleteVoucherLine(tdb.db(), 5, 2, shown.rows), LineDelete::Deleted);
    EXPECT_EQ(DeleteVoucherLine(tdb.db(), 5, 2, shown.rows), LineDelete::ChangedElsewhere) << "no longer shown";
    TakeShownVoucherRows(shown.rows, tdb.db(), 5);
    tdb.openAnother()->exec("DELETE FROM Keihi WHERE Code = 5 AND Eda = 1");
    EXPECT_EQ(DeleteVoucherLine(tdb.db(), 5, 1, shown.rows), LineDelete::DeletedElsewhere);
    EXPECT_FALSE(LoadVoucher(tdb.db(), 5));
    EXPECT_TRUE(IsRegisteredMember(tdb.db(), 101));
    EXPECT_FALSE(IsRegisteredMember(tdb.db(), 999));
}

} // namespace
