// The postal-code check: who is listed for a code that is not in Zip.

#include "lookup_fixture.h"
#include "shell/yubinchk_frm.h"

#include "shared/ui/combo.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableView>

#include <memory>

using namespace kr;
using namespace kr::lookuptest;

namespace {

// Fixture for the postal-code check. It seeds branches 1 and 2 in Sibu and Zip rows for 1234567
// and 7654321. 7654321 has two Zip rows, so a code matching several Zip rows still counts as found
// (member 7 below is not listed). The screen is then shown active and initialised, so each test
// starts from the screen's opening state.
class LookupYubinChkTest : public LookupDbTest {
protected:
    // Owned by the fixture, so each test's screen is destroyed when that test ends.
    std::unique_ptr<YubinChk_frm> screen;

    void SetUp() override
    {
        exec("INSERT INTO Sibu (Code, Namae) VALUES (1, '中央'), (2, '北')");
        exec("INSERT INTO Zip (Yubin, Ken, KuSiGun, Machi) VALUES ('1234567', '北海道', '札幌市', '北'),"
             " ('7654321', '青森県', '青森市', '南'), ('7654321', '青森県', '青森市', '東')");
        screen = std::make_unique<YubinChk_frm>();
        // The screen is shown active before init, so the focus that init gives the branch combo
        // can be seen by QApplication::focusWidget in the opening test.
        test::showActive(*screen);
        screen->init();
    }

    // column() returns only the data rows of one grid column, without the heading. heading() reads
    // row 0 of every column, so the tests check the layout separately from the rows listed.
    QStringList column(int col) const { return listColumn(*screen->List, col); }
    QStringList heading() const
    {
        QStringList out;
        for (int c = 0; c < screen->List->cols(); ++c)
            out << screen->List->textMatrix(0, c);
        return out;
    }
};

} // namespace

TEST_F(LookupYubinChkTest, MembersWhoseOfficeCodeIsNotInZip)
{
    // Trace of who is listed. Members 1, 2 and 3 match Zip 1234567, so the hyphen after the third
    // digit and the space are both ignored, and a NULL DelFlag counts as not deleted. Member 4
    // ('1234-567', hyphen elsewhere) is listed. Members 5 (blank) and 6 (NULL) are listed. Member
    // 7 is not listed because only the office code is checked, not the home code 0000000. Member 8
    // is deleted. Members 9 (five digits, no branch) and 10 (a full-width digit) are listed.
    exec("INSERT INTO Kaiin (KaiinNo, SibuCode, Namae, oYubin, yubin, oAddr1, oAddr2, oAddr3, DelFlag) VALUES"
         " (1, 1, '正規', '123-4567', NULL, 'a', 'b', 'c', 0),"
         " (2, 1, '数字', '1234567', NULL, NULL, NULL, NULL, 0),"
         " (3, 1, '空白入り', '123 4567', NULL, NULL, NULL, NULL, NULL),"
         " (4, 2, '位置違い', '1234-567', NULL, ' 札幌市 ', '北一条', NULL, 0),"
         " (5, 2, '空', ' ', NULL, NULL, NULL, NULL, 0),"
         " (6, 1, '無し', NULL, NULL, '住所', NULL, NULL, 0),"
         " (7, 2, '自宅違い', '7654321', '0000000', NULL, NULL, NULL, 0),"
         " (8, 1, '削除', '9999999', NULL, NULL, NULL, NULL, 1),"
         " (9, NULL, '支部無し', '12345', NULL, NULL, NULL, NULL, 0),"
         " (10, 1, '全角', '765432１', NULL, NULL, NULL, NULL, 0)");
    screen->Command(10)->click();
    EXPECT_EQ(heading(), (QStringList{u("支部"), u("会員番号"), u("名　　前"), u("〒"), u("事務所住所")}));
    // Ordered by branch, then member number; a missing branch reads 0.
    EXPECT_EQ(column(1), (QStringList{"9", "6", "10", "4", "5"}));
    // Member 9 has no SibuCode and is listed first, under branch 0.
    EXPECT_EQ(column(0), (QStringList{"0", "1", "1", "2", "2"}));
    EXPECT_EQ(column(2), (QStringList{u("支部無し"), u("無し"), u("全角"), u("位置違い"), u("空")}));
    // Codes are shown as stored. The blank code of member 5 and the NULL code of member 6 both
    // show empty.
    EXPECT_EQ(column(3), (QStringList{"12345", QString(), u("765432１"), "1234-567", QString()}));
    // The office address is oAddr1..3 joined with their spaces trimmed: ' 札幌市 ' + '北一条' gives
    // 札幌市北一条. A NULL part adds nothing.
    EXPECT_EQ(column(4), (QStringList{QString(), u("住所"), QString(), u("札幌市北一条"), QString()}));

    // One branch only.
    SelectComboByItemData(screen->cbox(0), Value(2));
    // With branch 2 chosen, only members 4 and 5 remain. Member 9, which has no branch, is dropped
    // along with branch 1.
    screen->Command(10)->click();
    EXPECT_EQ(column(1), (QStringList{"4", "5"}));
}

// Non-members have no branch, so the branch chosen (1) filters nothing. Non-member 1 is found in
// Zip, 3 is deleted, and 2 (DelFlag NULL) and 4 (no code) are listed. Member 2, which is not in
// Zip, is not shown in this mode.
TEST_F(LookupYubinChkTest, NonMembersAreAllExaminedWhateverTheBranch)
{
    exec("INSERT INTO KaiinGai (Code, Namae, yubin, Addr1, Addr2, Addr3, DelFlag) VALUES"
         " (1, '正規', '123-4567', NULL, NULL, NULL, 0),"
         " (2, '違う', '1111111', 'x', NULL, 'z', NULL),"
         " (3, '削除', '1111111', NULL, NULL, NULL, 1),"
         " (4, '無し', NULL, NULL, NULL, NULL, 0)");
    exec("INSERT INTO Kaiin (KaiinNo, SibuCode, Namae, oYubin, DelFlag) VALUES (2, 1, '会員', '0000000', 0)");
    SelectComboByItemData(screen->cbox(0), Value(1));
    screen->OptKaiinGai->setChecked(true);
    screen->Command(10)->click();
    // The non-member layout has four columns and no branch column.
    EXPECT_EQ(heading(), (QStringList{u("コード"), u("名　　前"), u("〒"), u("住所")}));
    EXPECT_EQ(column(0), (QStringList{"2", "4"}));
    EXPECT_EQ(column(1), (QStringList{u("違う"), u("無し")}));
    EXPECT_EQ(column(2), (QStringList{"1111111", QString()}));
    // Addr1 'x' + NULL + Addr3 'z' gives xz.
    EXPECT_EQ(column(3), (QStringList{"xz", QString()}));

    // Back to members: the layout changes with the option.
    screen->OptKaiin->setChecked(true);
    // Switching back rebuilds the five-column member layout, and member 2 of branch 1 is listed
    // again.
    screen->Command(10)->click();
    EXPECT_EQ(heading().size(), 5);
    EXPECT_EQ(column(1), QStringList{"2"});
}

TEST_F(LookupYubinChkTest, OpeningEmptiesTheScreenAndTheCheckReplacesTheWorkRows)
{
    // As opened: members, every branch, the member heading only.
    EXPECT_TRUE(screen->OptKaiin->isChecked());
    // The combo holds the two Sibu rows with none selected. Index -1 is the every-branch case.
    EXPECT_EQ(screen->cbox(0)->count(), 2);
    EXPECT_EQ(screen->cbox(0)->currentIndex(), -1);
    // The grid holds only its heading row until a check is run.
    EXPECT_EQ(screen->List->rows(), 1);
    EXPECT_EQ(QApplication::focusWidget(), screen->cbox(0));
    // The address column is 4000 wide at the fixture's scale. GridWidthsFollowTheScreenScale shows
    // that 1.2 makes it 4800.
    EXPECT_EQ(screen->List->colWidth(4), 4000);

    // A stale work row that the check must clear before it refills TempJoken.
    exec("INSERT INTO TempJoken (KaiinNo, oYubin) VALUES (999, 'other')");
    exec("INSERT INTO Kaiin (KaiinNo, SibuCode, Namae, oYubin, DelFlag) VALUES (1, 1, '正規', '1234567', 0)");
    // F10 runs the same check as Command(10), shown by TempJoken being rewritten.
    test::pressKey(Qt::Key_F10);
    EXPECT_EQ(screen->List->rows(), 1);   // nobody listed: the heading only
    EXPECT_EQ(Db->scalar("SELECT COUNT(*) FROM TempJoken WHERE KaiinNo = 999").toInt(), 0);
    // TempJoken holds every member examined, including those found in Zip, with the code stored in
    // its plain seven-digit form.
    EXPECT_EQ(Db->scalar("SELECT Yubin FROM TempJoken WHERE KaiinNo = 1").toString(), QStringLiteral("1234567"));
}

TEST_F(LookupYubinChkTest, EscClosesAndPAloneCopiesNothing)
{
    exec("INSERT INTO Kaiin (KaiinNo, SibuCode, Namae, oYubin, DelFlag) VALUES (5, 1, '山田', '999', 0)");
    screen->Command(10)->click();
    // The clipboard is cleared first, so an empty clipboard afterwards proves that the bare P
    // copied nothing.
    QApplication::clipboard()->clear();
    screen->List->table()->setFocus();
    test::pressKey(Qt::Key_P, Qt::NoModifier, screen->List->table());
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
    screen->cbox(0)->setFocus();
    // Esc on the branch combo closes the screen.
    test::pressKey(Qt::Key_Escape, Qt::NoModifier, screen->cbox(0));
    EXPECT_FALSE(screen->isVisible());
}

TEST_F(LookupYubinChkTest, CtrlPCopiesTheGrid)
{
    exec("INSERT INTO Kaiin (KaiinNo, SibuCode, Namae, oYubin, oAddr1, DelFlag) VALUES (5, 1, '山田', '999', '住所', 0)");
    screen->Command(10)->click();
    QApplication::clipboard()->clear();
    // Ctrl+P, sent without a target widget, copies the grid with its heading row and its data
    // rows.
    test::pressKey(Qt::Key_P, Qt::ControlModifier);
    const QString text = QApplication::clipboard()->text();
    EXPECT_TRUE(text.contains(u("会員番号"))) << text.toStdString();
    EXPECT_TRUE(text.contains(u("山田"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("999"))) << text.toStdString();
}

// At scale 1.2, column 0 is 480 (400 × 1.2) and the address column is 4800 (4000 × 1.2). init has
// to run again to reapply the widths. The first non-member column is 720, from a base of 600.
TEST_F(LookupYubinChkTest, GridWidthsFollowTheScreenScale)
{
    ScreenScale = Currency::fromDouble(1.2);
    screen->init();
    EXPECT_EQ(screen->List->colWidth(0), 480);
    EXPECT_EQ(screen->List->colWidth(4), 4800);
    screen->OptKaiinGai->setChecked(true);
    screen->Command(10)->click();
    EXPECT_EQ(screen->List->colWidth(0), 720);
}

// Every heading shows whole, 支部 included, at the designed font and at
// the fonts of other screen scales; for the members and the non-members.
TEST_F(LookupYubinChkTest, HeadingsShowWholeAtEveryScale)
{
    // Each scale builds a fresh form, and ScaleForm is applied before it is shown, as a screen
    // opened from the menu would be.
    for (double scale : {1.0, 0.7, 1.5}) {
        SCOPED_TRACE(scale);
        ScreenScale = Currency::fromDouble(scale);
        YubinChk_frm f;
        ScaleForm(f);
        test::showActive(f);
        f.init();
        for (bool members : {true, false}) {
            (members ? f.OptKaiin : f.OptKaiinGai)->setChecked(true);
            f.Command(10)->click();
            const QTableView *t = f.List->table();
            const QFontMetrics fm(t->font());
            // The text room of a cell: its width less the grid line and the text margins.
            const int margins = 2 * (t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1) + 1;
            for (int c = 0; c < f.List->cols(); ++c) {
                const QString heading = f.List->textMatrix(0, c);
                SCOPED_TRACE(heading.toStdString());
                // elidedText returns the heading unchanged only if the whole heading fits in the
                // room given.
                EXPECT_EQ(fm.elidedText(heading, Qt::ElideRight, t->columnWidth(c) - margins), heading);
            }
        }
    }
}
