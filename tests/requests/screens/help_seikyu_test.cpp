// The booklet lookup dialog: a member's booklets at once, searches by member,
// booklet and covered form number, choosing by click and Enter, Esc.

#include "requests_fixture.h"
#include "support/list_items.h"

#include "shared/ui/flexgrid.h"

#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace kr::test {
namespace {

// Hand-outs are booklet(code, eda, member, date, Dno, first, last); code 3 has no date, and member
// 99 has no Kaiin row.
class HelpSeikyu : public RequestsTest {
protected:
    HelpSeikyu()
    {
        // Three hand-outs of two booklets to member 10, one to 11, one to a number without a member row.
        booklet(1, 0, 10, "2024-05-01", 3, "A-0101", "A-0150");
        booklet(1, 1, 10, "2024-05-01", 2, "A-0051", "A-0100");
        booklet(2, 0, 10, "2024-04-01", 1, "A-0001", "A-0050");
        booklet(2, 1, 10, "2024-04-01", 1, "A-0151", "A-0200");
        booklet(3, 0, 10, nullptr, 9, "C-0001", "C-0050");
        booklet(3, 1, 10, nullptr, 8, "C-0051", "C-0100");
        booklet(4, 0, 11, "2024-04-02", 4, "B-0001", "B-0050");
        booklet(5, 0, 99, "2024-04-02", 5, "D-0001", "D-0050");
    }
    // The dialog is one shared instance; the fixture's destructor unloads it so no state reaches
    // the next test.
    static HelpSeikyu_frm &help() { return HelpSeikyu_frm::instance(); }
    // Reads from row 0, so this grid has no heading row to skip.
    static QStringList column(int col)
    {
        QStringList out;
        for (int r = 0; r < help().List->rows(); ++r)
            out << help().List->textMatrix(r, col);
        return out;
    }
    // Clicks the centre of the row's form-number cell, column 5, on the table's viewport, where
    // mouse events go.
    static void clickRow(int row)
    {
        QTableView *t = help().List->table();
        QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier,
                          t->visualRect(t->model()->index(row, 5)).center());
    }
};

TEST_F(HelpSeikyu, AMembersBookletsAreListedAtOnceAndChosenByClickOrEnter)
{
    ScriptedInteraction script;
    help().init(10);
    showActive(help());
    EXPECT_EQ(help().sNamae->text(), u8("山田太郎"));
    // Expected order: undated rows first, then by date, and within a date by Dno, as column 4
    // shows.
    EXPECT_EQ(column(0), (QStringList{"3", "3", "2", "2", "1", "1"}));
    // An undated hand-out shows as "0".
    EXPECT_EQ(column(3), (QStringList{"0", "0", "2024/04/01", "2024/04/01", "2024/05/01", "2024/05/01"}));
    EXPECT_EQ(column(4), (QStringList{"8", "9", "1", "1", "2", "3"}));
    EXPECT_EQ(column(5), (QStringList{"C-0051", "C-0001", "A-0001", "A-0151", "A-0051", "A-0101"}));
    // A width of 1 hides the name column while a single member is shown.
    EXPECT_EQ(help().List->colWidth(2), 1);
    EXPECT_TRUE(help().tBox->isVisible());
    EXPECT_EQ(help().tBox->text(), QStringLiteral("3"));

    // Down to the last row and past it, then Enter.
    for (int i = 0; i < 7; ++i)
        press(help().tBox, Qt::Key_Down);
    // Seven Downs over six rows stop at the last row.
    EXPECT_EQ(help().List->row(), 5);
    press(help().tBox, Qt::Key_Return);
    EXPECT_TRUE(help().Selected);
    // SelCode is the chosen row's code, taken from column 0.
    EXPECT_EQ(help().SelCode, QStringLiteral("1"));
    EXPECT_FALSE(help().isVisible());

    // init runs again on the same instance; Up on the first row stays there.
    help().init(10);
    showActive(help());
    press(help().tBox, Qt::Key_Up);
    EXPECT_EQ(help().List->row(), 0);
    clickRow(2);
    EXPECT_TRUE(help().Selected);
    EXPECT_EQ(help().SelCode, QStringLiteral("2"));
}

TEST_F(HelpSeikyu, WithoutAMemberTheSearchListsEveryMembersBookletsWithNames)
{
    ScriptedInteraction script;
    help().init(0);
    showActive(help());
    EXPECT_TRUE(help().ebox(0)->text().isEmpty());
    EXPECT_TRUE(help().sNamae->text().isEmpty());
    EXPECT_EQ(help().List->rows(), 0);
    enter(help().ebox(2), QStringLiteral("A-0025"));
    // Covering 25 whatever the prefix; none of number 99 (no member row).
    EXPECT_EQ(column(0), (QStringList{"3", "2", "4"}));
    EXPECT_EQ(column(2), (QStringList{u8("山田太郎"), u8("山田太郎"), u8("鈴木花子")}));
    EXPECT_GT(help().List->colWidth(2), 1);
    enter(help().ebox(2), QString());
    // Eight booklets less member 99's one: with the form-number box emptied, all the rest are
    // listed.
    EXPECT_EQ(help().List->rows(), 7);
    // The code box is typed without Enter; the search button reads it as it stands.
    typeOver(help().ebox(1), QStringLiteral("4"));
    help().Btn->click();
    EXPECT_EQ(column(0), (QStringList{"4"}));
}

TEST_F(HelpSeikyu, TheSearchFollowsTheMemberBox)
{
    ScriptedInteraction script;
    help().init(10);
    showActive(help());
    // A number typed without Enter: that member's booklets, its name looked up anew.
    typeOver(help().ebox(0), QStringLiteral("99"));
    help().Btn->click();
    EXPECT_EQ(column(0), (QStringList{"5"}));
    // A member without a Kaiin row is named by a single space, not left empty.
    EXPECT_EQ(help().sNamae->text(), QStringLiteral(" "));
    EXPECT_EQ(help().List->colWidth(2), 1);
    // The box emptied: every member's booklets, with the names.
    typeOver(help().ebox(0), QString());
    help().Btn->click();
    EXPECT_EQ(help().List->rows(), 7);
    EXPECT_TRUE(help().sNamae->text().isEmpty());
    EXPECT_GT(help().List->colWidth(2), 1);
    EXPECT_EQ(ItemAt(column(2), 0), u8("山田太郎"));
    // Clear.
    help().ClrBtn->clicked();
    EXPECT_EQ(help().List->rows(), 0);
    EXPECT_TRUE(help().ebox(2)->text().isEmpty());
}

TEST_F(HelpSeikyu, EscReturnsNothing)
{
    ScriptedInteraction script;
    help().init(10);
    showActive(help());
    press(help().tBox, Qt::Key_Return);
    ASSERT_TRUE(help().Selected);
    help().init(10);
    showActive(help());
    // Esc in the code box after a fresh init: the choice made by the earlier Enter must not carry
    // over.
    press(help().ebox(1), Qt::Key_Escape);
    EXPECT_FALSE(help().Selected);
    EXPECT_TRUE(help().SelCode.isEmpty());
    EXPECT_FALSE(help().isVisible());
}

} // namespace
} // namespace kr::test
