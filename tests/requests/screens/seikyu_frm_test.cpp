// The booklet register: hand-outs of one and two booklets stored under one
// code, shown registrations edited, the refusals, delete, stepping and a
// lock held by another workstation.

#include "requests_fixture.h"
#include "support/changed_elsewhere.h"

#include "requests/register_screens.h"
#include "requests/seikyu_frm.h"
#include "requests/seikyu_list_frm.h"
#include "shell/screen_registry.h"

#include "shared/ui/form.h"

#include <QLabel>
#include <QPushButton>

#include <memory>

namespace kr::test {
namespace {

// Shown when the stored registration no longer matches the one on screen: deleted meanwhile, its
// code overtyped, or a second booklet added to a one-booklet registration.
const QString kInconsistent = QStringLiteral("データが異常です。");

class SeikyuScreen : public RequestsTest {
protected:
    // Makes a new form on each call, scaled and shown before init; the caller owns it.
    std::unique_ptr<Seikyu_frm> open()
    {
        auto f = std::make_unique<Seikyu_frm>();
        ScaleForm(*f);
        showActive(*f);
        f->init();
        return f;
    }
    // A hand-out typed in: member, date, first booklet and, when given, a second.
    static void typeHandOut(Seikyu_frm &f, const QString &member, const QString &start1,
                            const QString &start2 = QString())
    {
        // Boxes: 1 member, 2 to 4 year, month and day, 5 and 6 the first booklet's Dno and start,
        // 7 and 8 the second booklet's.
        enter(f.ebox(1), member);
        enter(f.ebox(2), QStringLiteral("2024"));
        enter(f.ebox(3), QStringLiteral("4"));
        enter(f.ebox(4), QStringLiteral("1"));
        enter(f.ebox(5), QStringLiteral("5"));
        enter(f.ebox(6), start1);
        if (!start2.isEmpty()) {
            enter(f.ebox(7), QStringLiteral("6"));
            typeOver(f.ebox(8), start2);   // no Enter: the save works the end out
        }
    }
};

TEST_F(SeikyuScreen, TwoBookletsAreStoredAsTwoRowsUnderOneCode)
{
    ScriptedInteraction script;
    auto f = open();
    // An empty table offers code 1, with the focus on the code box.
    EXPECT_EQ(f->ebox(0)->text(), QStringLiteral("1"));
    EXPECT_EQ(f->focusWidget(), f->ebox(0));
    typeHandOut(*f, QStringLiteral("10"), QStringLiteral("A-0001"), QStringLiteral("A-0051"));
    EXPECT_EQ(f->sNamae->text(), u8("山田太郎"));
    // Enter on the start shows the derived end, A-0001 plus 49.
    EXPECT_EQ(f->sEdSeikyuNo->text(), QStringLiteral("A-0050"));
    // F10 saves from whichever box has the focus.
    press(f->ebox(8), Qt::Key_F10);
    // The first booklet is Eda 0 and the second Eda 1, both under code 1.
    EXPECT_EQ(row(1, 0), QStringLiteral("10 5 A-0001 A-0050 2024/04/01"));
    EXPECT_EQ(row(1, 1), QStringLiteral("10 6 A-0051 A-0100 2024/04/01"));
    EXPECT_TRUE(script.shown().isEmpty());
    // Cleared for the next hand-out.
    EXPECT_EQ(f->ebox(0)->text(), QStringLiteral("2"));
    EXPECT_TRUE(f->ebox(6)->text().isEmpty());
    EXPECT_TRUE(f->NewRecord);
}

TEST_F(SeikyuScreen, ACodeTakenMeanwhileMovesBothBookletsToTheNextFreeCode)
{
    ScriptedInteraction script;
    auto f = open();
    ASSERT_EQ(f->ebox(0)->text(), QStringLiteral("1"));
    auto other = tdb.openAnother();
    // A second connection takes code 1 after the form has offered it.
    other->exec(QStringLiteral("INSERT INTO SeikyuNo (Code, Eda, KaiinNo, SeikyuNo) VALUES (1, 0, 11, 'Z-0001')"));
    typeHandOut(*f, QStringLiteral("10"), QStringLiteral("A-0001"), QStringLiteral("A-0051"));
    press(f->ebox(8), Qt::Key_F10);
    EXPECT_TRUE(script.shown().isEmpty());
    // The other row is untouched; its NULL Dno and date read back as empty fields.
    EXPECT_EQ(row(1, 0), QStringLiteral("11  Z-0001  "));
    EXPECT_EQ(row(1, 1), QString());
    // Both booklets moved together to code 2, and none was left under code 1.
    EXPECT_EQ(row(2, 0), QStringLiteral("10 5 A-0001 A-0050 2024/04/01"));
    EXPECT_EQ(row(2, 1), QStringLiteral("10 6 A-0051 A-0100 2024/04/01"));
}

// The code box shows nine digits: with 999999999 stored the lowest free code
// is offered, and a code taken meanwhile moves on to the next one it shows.
TEST_F(SeikyuScreen, PastTheLargestCodeItsBoxShowsTheLowestFreeOneIsTaken)
{
    // The offer is one past the largest code, here 1000000000, which the nine-digit box cannot
    // show, so the lowest free code, 2, is offered instead.
    booklet(1, 0, 11, "2024-04-01", 1, "Z-0001", "Z-0050");
    booklet(999999999, 0, 11, "2024-04-01", 1, "Z-0051", "Z-0100");
    ScriptedInteraction script;
    auto f = open();
    EXPECT_EQ(f->ebox(0)->text(), QStringLiteral("2"));
    // With code 2 taken elsewhere, the save goes to 3 and the next offer is 4.
    tdb.openAnother()->exec(QStringLiteral("INSERT INTO SeikyuNo (Code, Eda, KaiinNo, SeikyuNo) VALUES (2, 0, 11, 'Z-0101')"));
    typeHandOut(*f, QStringLiteral("10"), QStringLiteral("A-0001"));
    press(f->ebox(6), Qt::Key_F10);
    EXPECT_TRUE(script.shown().isEmpty());
    EXPECT_EQ(row(3, 0), QStringLiteral("10 5 A-0001 A-0050 2024/04/01"));
    EXPECT_EQ(f->ebox(0)->text(), QStringLiteral("4"));
}

TEST_F(SeikyuScreen, AShownRegistrationIsEditedUnderItsCodeOnly)
{
    booklet(3, 0, 11, "2023-05-06", 7, "B-0001", "B-0050");
    booklet(4, 0, 12, "2023-05-07", 8, "C-0001", "C-0050");
    ScriptedInteraction script;
    auto f = open();
    enter(f->ebox(0), QStringLiteral("3"));
    // Loading a stored code turns the form to editing.
    EXPECT_FALSE(f->NewRecord);
    EXPECT_EQ(f->ebox(1)->text(), QStringLiteral("11"));
    EXPECT_EQ(f->sNamae->text(), u8("鈴木花子"));
    // Month and day are shown without leading zeros.
    EXPECT_EQ(f->ebox(2)->text() + "/" + f->ebox(3)->text() + "/" + f->ebox(4)->text(), QStringLiteral("2023/5/6"));
    EXPECT_EQ(f->ebox(6)->text(), QStringLiteral("B-0001"));
    EXPECT_EQ(f->sEdSeikyuNo->text(), QStringLiteral("B-0050"));
    // After loading, the focus moves on to the member box.
    EXPECT_EQ(f->focusWidget(), f->ebox(1));

    // A changed start without Enter: the end stored is the derived one.
    typeOver(f->ebox(6), QStringLiteral("B-0101"));
    press(f->ebox(6), Qt::Key_F10);
    // Dno, member and date stay as loaded; only the start and its derived end change.
    EXPECT_EQ(row(3, 0), QStringLiteral("11 7 B-0101 B-0150 2023/05/06"));
    // Codes 3 and 4 are stored, so the offer after saving is 5.
    EXPECT_EQ(f->ebox(0)->text(), QStringLiteral("5"));

    // Overtyping the code without Enter writes onto no other rows.
    enter(f->ebox(0), QStringLiteral("3"));
    typeOver(f->ebox(6), QStringLiteral("B-0201"));
    typeOver(f->ebox(0), QStringLiteral("4"));
    // Queues the answer to the notice the save will show.
    script.then(answer::ok());
    press(f->ebox(0), Qt::Key_F10);
    EXPECT_EQ(script.texts(), QStringList{kInconsistent});
    EXPECT_EQ(row(3, 0), QStringLiteral("11 7 B-0101 B-0150 2023/05/06"));
    // Code 4's row is not overwritten with code 3's boxes.
    EXPECT_EQ(row(4, 0), QStringLiteral("12 8 C-0001 C-0050 2023/05/07"));
    // The refused save keeps both the overtyped code and the typing.
    EXPECT_EQ(f->ebox(0)->text(), QStringLiteral("4"));
    EXPECT_EQ(f->ebox(6)->text(), QStringLiteral("B-0201"));
}

TEST_F(SeikyuScreen, RegistrationsDeletedMeanwhileWriteNothing)
{
    booklet(3, 0, 11, "2023-05-06", 7, "B-0001", "B-0050");
    ScriptedInteraction script;
    auto f = open();
    enter(f->ebox(0), QStringLiteral("3"));
    // Deletes every row behind the loaded registration.
    exec(QStringLiteral("DELETE FROM SeikyuNo"));
    script.then(answer::ok());
    press(f->ebox(1), Qt::Key_F10);
    EXPECT_EQ(script.texts(), QStringList{kInconsistent});
    // The save does not insert the deleted registration back.
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(f->ebox(6)->text(), QStringLiteral("B-0001"));
}

TEST_F(SeikyuScreen, ASecondBookletOntoAStoredOneBookletRegistrationWritesNothing)
{
    booklet(3, 0, 11, "2023-05-06", 7, "B-0001", "B-0050");
    ScriptedInteraction script;
    auto f = open();
    enter(f->ebox(0), QStringLiteral("3"));
    typeOver(f->ebox(6), QStringLiteral("B-0301"));
    // A second booklet is given while code 3 has only Eda 0 stored.
    enter(f->ebox(7), QStringLiteral("9"));
    enter(f->ebox(8), QStringLiteral("B-0351"));
    script.then(answer::ok());
    press(f->ebox(8), Qt::Key_F10);
    EXPECT_EQ(script.texts(), QStringList{kInconsistent});
    // Even the first booklet's changed start is not written.
    EXPECT_EQ(row(3, 0), QStringLiteral("11 7 B-0001 B-0050 2023/05/06"));
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(f->ebox(8)->text(), QStringLiteral("B-0351"));
}

TEST_F(SeikyuScreen, ClearingTheSecondStartKeepsTheStoredBooklet)
{
    booklet(3, 0, 11, "2023-05-06", 7, "B-0001", "B-0050");
    booklet(3, 1, 11, "2023-05-06", 8, "B-0051", "B-0100");
    ScriptedInteraction script;
    auto f = open();
    enter(f->ebox(0), QStringLiteral("3"));
    EXPECT_EQ(f->ebox(8)->text(), QStringLiteral("B-0051"));
    EXPECT_EQ(f->sEdSeikyuNo2->text(), QStringLiteral("B-0100"));
    // With the second start emptied, the save leaves Eda 1 as stored, while Eda 0 takes the new
    // Dno 17.
    typeOver(f->ebox(8), QString());
    typeOver(f->ebox(5), QStringLiteral("17"));
    press(f->ebox(5), Qt::Key_F10);
    EXPECT_TRUE(script.shown().isEmpty());
    EXPECT_EQ(row(3, 0), QStringLiteral("11 17 B-0001 B-0050 2023/05/06"));
    EXPECT_EQ(row(3, 1), QStringLiteral("11 8 B-0051 B-0100 2023/05/06"));
}

// Each refusal says why, writes nothing and keeps the typing.
TEST_F(SeikyuScreen, RefusalsSayWhyAndKeepTheTyping)
{
    // Each case holds the member, the date parts and the first start, typed without Enter, the
    // notice expected, and the box that then has the focus.
    const struct {
        const char *member, *year, *month, *day, *start;
        const char *notice;
        int box;   // where the focus goes
    } cases[] = {
        {"", "2024", "4", "1", "A-0001", "会員番号を入れて下さい。", 1},
        {"99", "2024", "4", "1", "A-0001", "会員では有りません。", 1},
        {"10", "2024", "4", "1", "", "統一用紙Noを入れて下さい。", 6},
        {"10", "2024", "2", "30", "A-0001", "年月日を正しく入れて下さい。", 2},
        {"10", "2024", "", "", "A-0001", "年月日を正しく入れて下さい。", 2},
        {"10", "2024", "4", "1", "A-1234567890", "統一用紙Noの番号は9桁までにして下さい。", 6},
        // The end number "…-148" takes 21 bytes of the column's 20.
        {"10", "2024", "4", "1", "ABCDEFGHIJKLMNOPQ-99", "統一用紙Noが長すぎて、終わりの番号が入りません。", 6},
    };
    // A fresh script and form for each case; the script answers the single notice with ok.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.notice);
        ScriptedInteraction script;
        script.then(answer::ok());
        auto f = open();
        typeOver(f->ebox(1), u8(c.member));
        typeOver(f->ebox(2), u8(c.year));
        typeOver(f->ebox(3), u8(c.month));
        typeOver(f->ebox(4), u8(c.day));
        typeOver(f->ebox(6), u8(c.start));
        // Only typeOver was used, so these refusals come from the save itself, not from Enter
        // handlers.
        press(f->ebox(6), Qt::Key_F10);
        EXPECT_EQ(script.texts(), QStringList{u8(c.notice)});
        EXPECT_EQ(count(), 0);
        EXPECT_EQ(f->ebox(1)->text(), u8(c.member));
        EXPECT_EQ(f->ebox(3)->text(), u8(c.month));
        EXPECT_EQ(f->ebox(6)->text(), u8(c.start));
        EXPECT_EQ(f->focusWidget(), f->ebox(c.box));
    }
    // Empty date boxes store no date.
    ScriptedInteraction script;
    auto f = open();
    typeOver(f->ebox(1), QStringLiteral("10"));
    typeOver(f->ebox(6), QStringLiteral("A-0001"));
    press(f->ebox(6), Qt::Key_F10);
    // All three date boxes left empty pass, unlike a year with an empty month and day in the table
    // above.
    EXPECT_TRUE(script.shown().isEmpty());
    // The untouched Dno box stores 0, and the NULL date ends the row with an empty field.
    EXPECT_EQ(row(1, 0), QStringLiteral("10 0 A-0001 A-0050 "));
}

TEST_F(SeikyuScreen, EnterOnAnUnknownMemberKeepsEveryBoxAndTheFocus)
{
    ScriptedInteraction script;
    auto f = open();
    typeOver(f->ebox(6), QStringLiteral("A-0001"));
    script.then(answer::ok());
    // Enter on the member box checks the member at once.
    enter(f->ebox(1), QStringLiteral("99"));
    EXPECT_EQ(script.texts(), QStringList{u8("会員では有りません。")});
    EXPECT_EQ(f->ebox(1)->text(), QStringLiteral("99"));
    EXPECT_EQ(f->ebox(6)->text(), QStringLiteral("A-0001"));
    EXPECT_EQ(f->focusWidget(), f->ebox(1));
}

TEST_F(SeikyuScreen, DateBoxesSendTheFocusBack)
{
    ScriptedInteraction script;
    auto f = open();
    // An empty year keeps the focus on the year box.
    enter(f->ebox(2), QString());
    EXPECT_EQ(focusedWidget(), f->ebox(2));
    enter(f->ebox(2), QStringLiteral("2007"));
    enter(f->ebox(3), QStringLiteral("13"));
    // Month 13 sends the focus back to the year box.
    EXPECT_EQ(focusedWidget(), f->ebox(2));
    enter(f->ebox(3), QStringLiteral("2"));
    // A day the month does not have is refused as the save refuses it.
    script.then(answer::ok());
    enter(f->ebox(4), QStringLiteral("30"));
    EXPECT_EQ(script.texts(), QStringList{u8("年月日を正しく入れて下さい。")});
    // The alert took the activation: the screen's own focus.
    EXPECT_EQ(f->focusWidget(), f->ebox(2));
    enter(f->ebox(4), QStringLiteral("28"));
    // A real day moves the focus on to the first Dno box.
    EXPECT_EQ(f->focusWidget(), f->ebox(5));
}

TEST_F(SeikyuScreen, DeleteAsksAndRemovesBothBookletsOnOk)
{
    booklet(7, 0, 11, "2023-05-06", 7, "B-0001", "B-0050");
    booklet(7, 1, 11, "2023-05-06", 8, "B-0051", "B-0100");
    ScriptedInteraction script;
    auto f = open();
    enter(f->ebox(0), QStringLiteral("7"));
    // Answers the confirmation with Cancel.
    script.thenMsgBox(ui::MsgCancel);
    press(f->ebox(1), Qt::Key_F2);
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(f->ebox(0)->text(), QStringLiteral("7"));   // no delete, no clearing
    script.thenMsgBox(ui::MsgOk);
    press(f->ebox(1), Qt::Key_F2);
    // Ok removes both Eda rows of code 7.
    EXPECT_EQ(count(), 0);
    ASSERT_EQ(script.messageBoxes().size(), 2);
    EXPECT_EQ(ItemAt(script.messageBoxes(), 0).text, u8("コード : 7を削除してよろしいですか？"));
    EXPECT_EQ(ItemAt(script.messageBoxes(), 0).title, u8("削除"));
    EXPECT_EQ(ItemAt(script.messageBoxes(), 0).icon, ui::MsgIcon::Stop);
    // With the table empty again, the cleared form offers code 1.
    EXPECT_EQ(f->ebox(0)->text(), QStringLiteral("1"));
}

TEST_F(SeikyuScreen, PreviousAndNextStepThroughTheCodes)
{
    booklet(2, 0, 10, "2023-05-06", 1, "A-0001", "A-0050");
    booklet(5, 0, 11, "2023-05-07", 2, "B-0001", "B-0050");
    ScriptedInteraction script;
    auto f = open();
    // Codes 2 and 5 are stored, so the new registration offered is 6.
    EXPECT_EQ(f->ebox(0)->text(), QStringLiteral("6"));
    // cmdLeft loads the nearest stored code below the one shown.
    f->cmdLeft->click();
    EXPECT_EQ(f->ebox(0)->text(), QStringLiteral("5"));
    EXPECT_EQ(f->ebox(6)->text(), QStringLiteral("B-0001"));
    f->cmdLeft->click();
    EXPECT_EQ(f->ebox(0)->text(), QStringLiteral("2"));
    EXPECT_EQ(f->sNamae->text(), u8("山田太郎"));
    f->cmdLeft->click();   // none before: a new registration
    EXPECT_EQ(f->ebox(0)->text(), QStringLiteral("6"));
    EXPECT_TRUE(f->NewRecord);
    typeOver(f->ebox(0), QStringLiteral("1"));
    f->cmdLeft->click();   // code 1: nothing happens
    EXPECT_EQ(f->ebox(0)->text(), QStringLiteral("1"));
    // cmdRight from 1 loads the next stored code, 2.
    f->cmdRight->click();
    EXPECT_EQ(f->ebox(0)->text(), QStringLiteral("2"));
    EXPECT_FALSE(f->NewRecord);
    // Right from 2 reaches 5, then goes past the last stored code to a new 6 with empty boxes.
    f->cmdRight->click();
    f->cmdRight->click();
    EXPECT_EQ(f->ebox(0)->text(), QStringLiteral("6"));
    EXPECT_TRUE(f->ebox(6)->text().isEmpty());
}

TEST_F(SeikyuScreen, AWriteLockHeldElsewhereStoresNothingAndSaysSo)
{
    ScriptedInteraction script;
    auto f = open();
    // The hand-out is fully typed before the other connection begins.
    typeHandOut(*f, QStringLiteral("10"), QStringLiteral("A-0001"), QStringLiteral("A-0051"));
    auto other = tdb.openAnother();
    // The other connection holds its transaction open across the save.
    other->begin();
    // A short busy timeout makes the save give up quickly rather than wait.
    tdb.db().setBusyTimeout(20);
    script.then(answer::ok());
    press(f->ebox(8), Qt::Key_F10);
    // Rolled back after the save attempt, so the other transaction has ended before the row count.
    other->rollback();
    EXPECT_EQ(script.texts(), QStringList{u8("他の端末が使用中のため保存できませんでした。")});
    EXPECT_EQ(count(), 0);
    // Both starts stay typed for a retry.
    EXPECT_EQ(f->ebox(6)->text(), QStringLiteral("A-0001"));
    EXPECT_EQ(f->ebox(8)->text(), QStringLiteral("A-0051"));
}

TEST_F(SeikyuScreen, LookupsFillTheBoxes)
{
    booklet(4, 0, 11, "2023-05-06", 7, "B-0001", "B-0050");
    ScriptedInteraction script;
    auto f = open();
    enter(f->ebox(1), QStringLiteral("11"));
    // The callback runs on the lookup dialog once it is shown; Return in its box chooses the
    // current row, member 11's only booklet, code 4.
    script.then([](QWidget &w) {
        auto &help = static_cast<HelpSeikyu_frm &>(w);
        press(help.tBox, Qt::Key_Return);
    });
    press(f->ebox(0), Qt::Key_F6);
    EXPECT_EQ(f->ebox(0)->text(), QStringLiteral("4"));
    EXPECT_EQ(f->ebox(6)->text(), QStringLiteral("B-0001"));
    // The chosen code loads as a stored registration.
    EXPECT_FALSE(f->NewRecord);
    // Esc in the lookup returns nothing, so code 4 stays.
    script.then([](QWidget &w) { press(static_cast<HelpSeikyu_frm &>(w).ebox(0), Qt::Key_Escape); });
    press(f->ebox(0), Qt::Key_F6);
    EXPECT_EQ(f->ebox(0)->text(), QStringLiteral("4"));
    f->close();
    // Closing the register unloads the lookup dialog too.
    EXPECT_EQ(HelpSeikyu_frm::loaded(), nullptr);
}

} // namespace
} // namespace kr::test

namespace kr::test {
namespace {

// The menu's 職務請求用紙 tab opens both screens by their names.
TEST_F(SeikyuScreen, BothScreensAreKnownToTheMenu)
{
    // Registration has to come before CreateScreen can find either name; the returned widgets are
    // owned here.
    RegisterRequestScreens();
    std::unique_ptr<QWidget> entry(CreateScreen(QStringLiteral("Seikyu_frm")));
    std::unique_ptr<QWidget> list(CreateScreen(QStringLiteral("SeikyuList_frm")));
    EXPECT_NE(qobject_cast<Seikyu_frm *>(entry.get()), nullptr);
    EXPECT_NE(qobject_cast<SeikyuList_frm *>(list.get()), nullptr);
}

// A second workstation writes the shown registration between its showing
// and its save: a change to another box stays beside the register's own, the
// same box changed on both is refused naming it (nothing written, the typing
// kept), and a registration deleted meanwhile is refused as before.
TEST_F(SeikyuScreen, ChangesElsewhereStayAndTheSameBoxIsNeverOverwritten)
{
    // Each case holds the SQL run elsewhere after code 7 is loaded, the box retyped, the notices
    // expected, and the two rows afterwards.
    const struct {
        const char *name;
        const char *elsewhere;
        int box;
        const char *typed;
        QStringList notices;
        const char *first, *second;   // the rows afterwards
    } cases[] = {
        {"another box", "UPDATE SeikyuNo SET Dno = 9 WHERE Code = 7 AND Eda = 1", 1, "11", {},
         "11 5 A-0001 A-0050 2024/04/01", "11 9 A-0051 A-0100 2024/04/01"},
        {"the same box", "UPDATE SeikyuNo SET KaiinNo = 12 WHERE Code = 7", 1, "11", {ChangedElsewhereText("会員番号")},
         "12 5 A-0001 A-0050 2024/04/01", "12 6 A-0051 A-0100 2024/04/01"},
        {"the same box of the second booklet", "UPDATE SeikyuNo SET Dno = 9 WHERE Code = 7 AND Eda = 1", 7, "8",
         {ChangedElsewhereText("綴りNo")}, "10 5 A-0001 A-0050 2024/04/01", "10 9 A-0051 A-0100 2024/04/01"},
        {"the start of the first booklet", "UPDATE SeikyuNo SET SeikyuNo = 'Z-0001' WHERE Code = 7 AND Eda = 0", 6,
         "A-0201", {ChangedElsewhereText("統一用紙No")}, "10 5 Z-0001 A-0050 2024/04/01", "10 6 A-0051 A-0100 2024/04/01"},
        {"deleted", "DELETE FROM SeikyuNo WHERE Code = 7", 1, "11", {kInconsistent}, "", ""},
    };
    // In the first case both member 11 and the other workstation's Dno 9 land; in the same-box
    // cases the other value stays and the screen's is refused, e.g. KaiinNo 12 is kept against the
    // typed 11.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the same two booklets under code 7.
        exec(QStringLiteral("DELETE FROM SeikyuNo"));
        booklet(7, 0, 10, "2024-04-01", 5, "A-0001", "A-0050");
        booklet(7, 1, 10, "2024-04-01", 6, "A-0051", "A-0100");
        ScriptedInteraction script;
        // Queues one ok per notice expected; a case with no notice queues nothing.
        for (qsizetype i = 0; i < c.notices.size(); ++i)
            script.then(answer::ok());
        auto f = open();
        enter(f->ebox(0), QStringLiteral("7"));
        // The change comes from another connection, after the load and before the typing.
        tdb.openAnother()->exec(QString::fromUtf8(c.elsewhere));
        typeOver(f->ebox(c.box), QString::fromLatin1(c.typed));
        press(f->ebox(c.box), Qt::Key_F10);
        EXPECT_EQ(script.texts(), c.notices);
        EXPECT_EQ(row(7, 0), QString::fromLatin1(c.first));
        EXPECT_EQ(row(7, 1), QString::fromLatin1(c.second));
        // The typing is checked only where a notice was shown.
        if (!c.notices.isEmpty())
            EXPECT_EQ(f->ebox(c.box)->text(), QString::fromLatin1(c.typed));   // the typing stays
    }
}

// Reloads code 7 and saves twice: the register's first save must not count as another
// workstation's change at the second.
TEST_F(SeikyuScreen, TheRegistersOwnSaveIsNoChangeElsewhere)
{
    booklet(7, 0, 10, "2024-04-01", 5, "A-0001", "A-0050");
    ScriptedInteraction script;
    auto f = open();
    for (const char *dno : {"8", "9"}) {
        enter(f->ebox(0), QStringLiteral("7"));
        typeOver(f->ebox(5), QString::fromLatin1(dno));
        press(f->ebox(5), Qt::Key_F10);
        EXPECT_EQ(row(7, 0), QStringLiteral("10 %1 A-0001 A-0050 2024/04/01").arg(QString::fromLatin1(dno)));
    }
    EXPECT_TRUE(script.texts().isEmpty());
}

} // namespace
} // namespace kr::test
