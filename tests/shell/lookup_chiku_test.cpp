// The district list beside the district screen: its two listings, the
// standing choice, and the branch that cannot be changed from the dialog.

#include "lookup_fixture.h"
#include "shell/help_chiku_frm.h"

#include "shared/ui/combo.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

using namespace kr;
using namespace kr::lookuptest;
using kr::test::ScriptedInteraction;

namespace {

class LookupChikuTest : public LookupTest<HelpChiku_frm> {
protected:
    QComboBox caller;   // the district screen's branch combo

    void SetUp() override
    {
        HelpChiku_frm::Selected = false;
        HelpChiku_frm::SelCode.clear();
        exec("INSERT INTO Sibu (Code, Namae) VALUES (1, '中央'), (2, '北')");
        exec("INSERT INTO Chiku (Code, SibuCode, yubin, KuSiGun, Machi) VALUES"
                 " (12, 1, '0600002', '札幌市中央区', '北二条'),"
                 " (11, 1, '0600001', '札幌市中央区', '北一条'),"
                 " (13, 1, '0640000', '札幌市南区', NULL),"
                 " (21, 2, '0010000', '札幌市北区', '北')");
        FillComboFromSql(QStringLiteral("SELECT Code, Namae FROM Sibu ORDER BY Code"), &caller);
        SelectComboByItemData(&caller, Value(1));
    }
    static void clickRow(int row, int col = 0) { clickCell(help().List, row, col); }
    // Ticks "明細" and lists again.
    static void listDetail()
    {
        help().chkmeisai->setChecked(true);
        help().Btn->click();
    }
    void open()
    {
        help().init(&caller);
        ui::CurrentInteraction().showModeless(help());
        test::showActive(help());
    }
};

} // namespace

TEST_F(LookupChikuTest, WardListingThenDetailListingOfTheCallersBranch)
{
    ScriptedInteraction script;
    open();
    EXPECT_TRUE(help().isVisible());   // not modal: the caller goes on at once
    EXPECT_EQ(help().cbox->currentText(), u("中央"));
    EXPECT_FALSE(help().chkmeisai->isChecked());
    EXPECT_EQ(help().List->cols(), 1);
    EXPECT_EQ(help().List->textMatrix(0, 0), u("区･市･郡"));
    EXPECT_EQ(column(0), (QStringList{u("札幌市中央区"), u("札幌市南区")}));
    EXPECT_TRUE(help().message->text().isEmpty());

    help().chkmeisai->setChecked(true);
    EXPECT_EQ(help().List->cols(), 1);   // nothing changes before "さがす"
    help().Btn->click();
    EXPECT_EQ(help().List->cols(), 4);
    EXPECT_EQ(help().List->textMatrix(0, 0), u("コード"));
    EXPECT_EQ(help().List->textMatrix(0, 1), u("郵便番号"));
    EXPECT_EQ(column(0), (QStringList{"11", "12", "13"}));
    EXPECT_EQ(column(1), (QStringList{"0600001", "0600002", "0640000"}));
    EXPECT_EQ(column(3), (QStringList{u("北一条"), u("北二条"), QString()}));
    EXPECT_EQ(help().message->text(), u("クリックまたは Enter で決定"));

    help().chkmeisai->setChecked(false);
    help().Btn->click();
    EXPECT_EQ(help().List->cols(), 1);
    EXPECT_EQ(column(0).size(), 2);

    // A branch without districts: the heading only. No selection in the caller: branch 0.
    caller.setCurrentIndex(-1);
    help().init(&caller);
    EXPECT_EQ(help().branchCode(), 0);
    EXPECT_EQ(help().cbox->currentIndex(), -1);
    EXPECT_EQ(help().List->rows(), 1);
}

TEST_F(LookupChikuTest, APickedDistrictStandsUntilAWardRowWithdrawsIt)
{
    ScriptedInteraction script;
    open();
    listDetail();
    clickRow(2);
    EXPECT_TRUE(HelpChiku_frm::Selected);
    EXPECT_EQ(HelpChiku_frm::SelCode, QStringLiteral("12"));
    EXPECT_TRUE(help().isVisible());   // the dialog stays open and the list unchanged
    EXPECT_EQ(help().List->rows(), 4);

    // The next press of the lookup button: the choice is still there, the
    // dialog back at the ward listing.
    open();
    EXPECT_TRUE(HelpChiku_frm::Selected);
    EXPECT_EQ(HelpChiku_frm::SelCode, QStringLiteral("12"));
    EXPECT_FALSE(help().chkmeisai->isChecked());

    // Esc closes the dialog; the choice survives it.
    test::pressKey(Qt::Key_Escape, Qt::NoModifier, help().List->table());
    EXPECT_FALSE(help().isVisible());
    EXPECT_TRUE(HelpChiku_frm::Selected);
    EXPECT_EQ(HelpChiku_frm::SelCode, QStringLiteral("12"));

    // A ward row withdraws it, by click, double-click or Enter alike.
    open();
    clickRow(1);
    EXPECT_FALSE(HelpChiku_frm::Selected);
    EXPECT_EQ(HelpChiku_frm::SelCode, u("札幌市中央区"));
    listDetail();
    help().List->setRow(3);
    pressEnterInList(help().List);
    EXPECT_TRUE(HelpChiku_frm::Selected);
    EXPECT_EQ(HelpChiku_frm::SelCode, QStringLiteral("13"));
}

TEST_F(LookupChikuTest, OnlyTheShownDetailListingMakesAChoiceAndNeverItsHeading)
{
    ScriptedInteraction script;
    open();
    // Ticked but not listed again: the rows are still wards, no district code.
    help().chkmeisai->setChecked(true);
    clickRow(1);
    EXPECT_FALSE(HelpChiku_frm::Selected);

    help().Btn->click();
    clickRow(1);
    ASSERT_TRUE(HelpChiku_frm::Selected);
    ASSERT_EQ(HelpChiku_frm::SelCode, QStringLiteral("11"));
    clickRow(0, 1);   // the heading
    EXPECT_EQ(HelpChiku_frm::SelCode, QStringLiteral("11"));

    // A branch with no districts lists the heading only; nothing there to pick.
    SelectComboByItemData(&caller, Value(3));
    open();
    listDetail();
    ASSERT_EQ(help().List->rows(), 1);
    clickRow(0, 0);
    pressEnterInList(help().List);
    EXPECT_TRUE(HelpChiku_frm::Selected);
    EXPECT_EQ(HelpChiku_frm::SelCode, QStringLiteral("11"));
}

TEST_F(LookupChikuTest, ABranchChosenInTheDialogSnapsBack)
{
    ScriptedInteraction script;
    open();
    help().cbox->setFocus();
    help().cbox->setCurrentIndex(1);
    EXPECT_EQ(help().cbox->currentText(), u("北"));
    help().Btn->setFocus();   // leaving the combo
    QApplication::processEvents();
    EXPECT_EQ(help().cbox->currentText(), u("中央"));
    help().cbox->setCurrentIndex(1);
    listDetail();
    EXPECT_EQ(column(0), (QStringList{"11", "12", "13"}));   // the caller's branch
}
