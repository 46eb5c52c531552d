// The password screen: the old password checked against the stored hash,
// the new one stored as a hash, and the dues tab following the change.

#include "shell_fixture.h"

#include "shell/passset_frm.h"

#include <QLineEdit>
#include <QTest>

using namespace kr;
using namespace kr::shelltest;
namespace answer = kr::test::answer;

namespace {

// Shared steps for the password tests. open logs in and brings up the password screen, and type
// replaces a box's text by typing. stored reads a UserOP row by Code; the tests use Code 10 for
// the log-in password and 12 for the dues password.
class PasswordScreenTest : public ShellTest {
protected:
    // Logged in, with the password screen of the mode opened from the menu.
    PassSet_frm *open(const QString &password, int mode)
    {
        menu = logIn(password);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions that
        // return void; callers assert on the null result instead.
        EXPECT_NE(menu, nullptr);
        if (!menu)
            return nullptr;
        // Mode 2 is reached through button 11 of the menu's third tab. Every other mode goes
        // through ShowPasswordSetting, so the mode number itself is not passed on there.
        if (mode == 2) {
            menu->SSTab->setCurrentIndex(2);
            QTest::mouseClick(menu->button(2, 11), Qt::LeftButton);
        } else {
            menu->ShowPasswordSetting();
        }
        // The screen may not be found; it is activated only when it exists, and each test asserts
        // on the returned pointer.
        auto *screen = findTopLevel<PassSet_frm>();
        if (screen)
            test::showActive(*screen);
        return screen;
    }
    // Focus comes first so the keys reach this box. Clearing first makes the typed text replace
    // anything an earlier step left.
    void type(QLineEdit *box, const QString &text)
    {
        box->setFocus();
        box->clear();
        test::typeText(text, box);
    }
    QString stored(int code)
    {
        return data().scalar(QStringLiteral("SELECT contents FROM UserOP WHERE Code = ?"), {code}).toString();
    }
    // Kept so tests can check whether the menu is minimised and, in
    // NewLogInPasswordDecidesTheDuesTab, delete it.
    main_menu *menu = nullptr;
    // Each answer queued with then() is used by one message box; texts() and shown() give back
    // what was displayed.
    test::ScriptedInteraction script;
};

TEST_F(PasswordScreenTest, OldPasswordMustMatchExactly)
{
    PassSet_frm *s = open(kLoginPw, 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->windowTitle().trimmed(), QStringLiteral("パスワード"));
    EXPECT_EQ(s->Title->text(), QStringLiteral("パスワード設定"));
    // Nothing of the stored password is shown.
    EXPECT_TRUE(s->ebox(0)->text().isEmpty());
    EXPECT_TRUE(s->ebox(1)->text().isEmpty());
    EXPECT_EQ(s->ebox(0)->echoMode(), QLineEdit::Password);

    // The stored hash is in the list, so typing the hash itself must not pass. The empty text must
    // not pass either while row 10 holds a password.
    const QStringList wrong = {kLoginPw.toUpper(), QStringLiteral(" ") + kLoginPw, kLoginPw + QStringLiteral(" "),
                               kDuesPw, loginHash(), QString()};
    for (const QString &typed : wrong) {
        SCOPED_TRACE(typed.toStdString());
        // One OK is queued per attempt, since each refusal shows a notice.
        script.then(answer::ok());
        type(s->ebox(0), typed);
        test::pressKey(Qt::Key_Return, Qt::NoModifier, s->ebox(0));
        EXPECT_EQ(test::LastItem(script.texts()), QStringLiteral("パスワードが異なります。"));
        EXPECT_FALSE(s->oldPasswordConfirmed());
        EXPECT_EQ(s->ebox(0)->text(), typed);
        EXPECT_EQ(s->focusWidget(), s->ebox(0));
    }
    type(s->ebox(0), kLoginPw);
    test::pressKey(Qt::Key_Return, Qt::NoModifier, s->ebox(0));
    EXPECT_TRUE(s->oldPasswordConfirmed());
    EXPECT_EQ(s->focusWidget(), s->ebox(1));
    // The whole of the new box is selected, so whatever is typed next replaces it.
    EXPECT_EQ(s->ebox(1)->selectedText(), s->ebox(1)->text());
}

TEST_F(PasswordScreenTest, NewLogInPasswordIsStoredAsHashAndTrimmed)
{
    PassSet_frm *s = open(kLoginPw, 0);
    ASSERT_NE(s, nullptr);
    type(s->ebox(0), kLoginPw);
    test::pressKey(Qt::Key_Return, Qt::NoModifier, s->ebox(0));
    type(s->ebox(1), QStringLiteral("  Neu-Pass  "));
    // Command(3) is the save button; KeysActAsTheButtonsSay shows F10 doing the same.
    QTest::mouseClick(s->Command(3), Qt::LeftButton);

    const QString row10 = stored(10);
    EXPECT_NE(row10, QStringLiteral("Neu-Pass"));
    EXPECT_TRUE(VerifyPassword(row10, QStringLiteral("Neu-Pass")));
    EXPECT_FALSE(VerifyPassword(row10, QStringLiteral("neu-pass")));
    // Row 12 keeps its own hash.
    EXPECT_EQ(stored(12), duesHash());   // the other row is not touched
    EXPECT_EQ(LoginPassword, QStringLiteral("Neu-Pass"));
    // The session was opened with the log-in password, so the dues password stays not given.
    EXPECT_FALSE(DuesPasswordGiven());
    EXPECT_FALSE(s->isVisible());
    EXPECT_FALSE(menu->isMinimized());
    EXPECT_TRUE(script.shown().isEmpty());
}

TEST_F(PasswordScreenTest, APasswordChangedElsewhereMeanwhileIsNotReplaced)
{
    PassSet_frm *s = open(kLoginPw, 0);
    ASSERT_NE(s, nullptr);
    type(s->ebox(0), kLoginPw);
    test::pressKey(Qt::Key_Return, Qt::NoModifier, s->ebox(0));
    // Another workstation changes the log-in password after the old one was checked here.
    const QString elsewhere = HashPassword(QStringLiteral("Other-Pass"));
    // A second connection on the same file writes the row, as another workstation would, after
    // this screen accepted the old password.
    tdb.openAnother()->exec(QStringLiteral("UPDATE UserOP SET contents = ? WHERE Code = 10"), {elsewhere});
    type(s->ebox(1), QStringLiteral("Neu-Pass"));
    // One OK for the notice that the row changed elsewhere; the save then writes nothing.
    script.then(answer::ok());
    QTest::mouseClick(s->Command(3), Qt::LeftButton);
    EXPECT_EQ(script.texts(),
              QStringList{QStringLiteral("「旧パスワード」は他の端末で変更されています。表示し直してから入力してください。")});
    EXPECT_EQ(stored(10), elsewhere);
    EXPECT_EQ(LoginPassword, kLoginPw);
    EXPECT_TRUE(s->isVisible());   // the typing stays
}

TEST_F(PasswordScreenTest, SaveNeedsTheOldPassword)
{
    PassSet_frm *s = open(kLoginPw, 0);
    ASSERT_NE(s, nullptr);
    // Reached by the mouse without Enter in the old-password box.
    type(s->ebox(0), QStringLiteral("guess"));
    type(s->ebox(1), QStringLiteral("Taken-Over"));
    script.then(answer::ok());
    // Without Enter, nothing has confirmed the old password, so the save checks it and refuses
    // "guess".
    QTest::mouseClick(s->Command(3), Qt::LeftButton);
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("パスワードが異なります。")});
    EXPECT_EQ(stored(10), loginHash());
    EXPECT_EQ(LoginPassword, kLoginPw);
    EXPECT_TRUE(s->isVisible());

    // A confirmed password that is changed afterwards counts no more.
    type(s->ebox(0), kLoginPw);
    test::pressKey(Qt::Key_Return, Qt::NoModifier, s->ebox(0));
    ASSERT_TRUE(s->oldPasswordConfirmed());
    // Any change to the old-password box after Enter clears the confirmation.
    type(s->ebox(0), QStringLiteral("other"));
    EXPECT_FALSE(s->oldPasswordConfirmed());

    // The right old password typed but not confirmed with Enter is checked at the save.
    type(s->ebox(0), kLoginPw);
    QTest::mouseClick(s->Command(3), Qt::LeftButton);
    // The new-password box still holds "Taken-Over" from the first attempt.
    EXPECT_TRUE(VerifyPassword(stored(10), QStringLiteral("Taken-Over")));
    EXPECT_FALSE(s->isVisible());
}

// The keys the buttons name act as the buttons, from either box.
TEST_F(PasswordScreenTest, KeysActAsTheButtonsSay)
{
    PassSet_frm *s = open(kLoginPw, 0);
    ASSERT_NE(s, nullptr);
    type(s->ebox(0), kLoginPw);
    test::pressKey(Qt::Key_Return, Qt::NoModifier, s->ebox(0));
    type(s->ebox(1), QStringLiteral("By-F10"));
    test::pressKey(Qt::Key_F10, Qt::NoModifier, s->ebox(1));
    EXPECT_TRUE(VerifyPassword(stored(10), QStringLiteral("By-F10")));
    EXPECT_FALSE(s->isVisible());
    EXPECT_FALSE(menu->isMinimized());
    // Lets the closed screen be deleted, so findTopLevel in the loop finds only the newly opened
    // one.
    processDeletes();

    for (int box : {0, 1}) {
        SCOPED_TRACE(box);
        menu->ShowPasswordSetting();
        // A QPointer because Escape may delete the screen; the check after the key accepts either
        // a deleted or a hidden screen.
        QPointer<PassSet_frm> again = findTopLevel<PassSet_frm>();
        ASSERT_FALSE(again.isNull());
        test::showActive(*again);
        // While the screen is open the menu stays minimised; Escape must restore it.
        ASSERT_TRUE(menu->isMinimized());
        type(again->ebox(box), QStringLiteral("Not-Saved"));
        test::pressKey(Qt::Key_Escape, Qt::NoModifier, again->ebox(box));
        EXPECT_TRUE(again.isNull() || !again->isVisible());
        EXPECT_FALSE(menu->isMinimized());
        EXPECT_TRUE(VerifyPassword(stored(10), QStringLiteral("By-F10")));
        processDeletes();
    }
    EXPECT_TRUE(script.shown().isEmpty());
}

TEST_F(PasswordScreenTest, BlankNewPasswordWritesNothingAndCloses)
{
    PassSet_frm *s = open(kLoginPw, 0);
    ASSERT_NE(s, nullptr);
    type(s->ebox(0), kLoginPw);
    test::pressKey(Qt::Key_Return, Qt::NoModifier, s->ebox(0));
    // Ordinary spaces around an ideographic space (U+3000); once trimmed nothing is left, so the
    // save counts it as blank.
    type(s->ebox(1), QStringLiteral(" \u3000 "));
    QTest::mouseClick(s->Command(3), Qt::LeftButton);
    EXPECT_EQ(stored(10), loginHash());
    EXPECT_FALSE(s->isVisible());
    EXPECT_FALSE(menu->isMinimized());
}

TEST_F(PasswordScreenTest, NewDuesPasswordKeepsTheDuesTabOpen)
{
    // Logged in with the dues password and opened from the dues tab, so the screen works on row
    // 12.
    PassSet_frm *s = open(kDuesPw, 2);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->mode(), 2);
    type(s->ebox(0), kDuesPw);
    test::pressKey(Qt::Key_Return, Qt::NoModifier, s->ebox(0));
    type(s->ebox(1), QStringLiteral("Dues-2007"));
    QTest::mouseClick(s->Command(3), Qt::LeftButton);
    EXPECT_TRUE(VerifyPassword(stored(12), QStringLiteral("Dues-2007")));
    EXPECT_EQ(stored(10), loginHash());
    // After a dues-password change, both the log-in and dues passwords held in memory become the
    // new text.
    EXPECT_EQ(LoginPassword, QStringLiteral("Dues-2007"));
    EXPECT_EQ(KaihiPassword, QStringLiteral("Dues-2007"));
    EXPECT_TRUE(DuesPasswordGiven());
}

// Logged in with the dues password, a new log-in password closes the dues
// tab unless it is the dues password itself.
TEST_F(PasswordScreenTest, NewLogInPasswordDecidesTheDuesTab)
{
    for (const QString &next : {QStringLiteral("Other-1"), kDuesPw}) {
        SCOPED_TRACE(next.toStdString());
        // Each round logs in again, so the state left by the previous round's session is reset
        // first.
        ResetProgramEnded();
        ReleaseInstanceLock();
        // The previous round stored a new log-in password, so row 10 gets its original hash back.
        data().exec(QStringLiteral("UPDATE UserOP SET contents = ? WHERE Code = 10"), {loginHash()});
        PassSet_frm *s = open(kDuesPw, 0);
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(DuesPasswordGiven());
        // The old password asked for is the log-in one (row 10), although the session began with
        // the dues password.
        type(s->ebox(0), kLoginPw);
        test::pressKey(Qt::Key_Return, Qt::NoModifier, s->ebox(0));
        type(s->ebox(1), next);
        QTest::mouseClick(s->Command(3), Qt::LeftButton);
        EXPECT_EQ(DuesPasswordGiven(), next == kDuesPw);
        // The next round's logIn makes a new menu.
        delete menu;
        processDeletes();
    }
}

TEST_F(PasswordScreenTest, MissingOrEmptyRow)
{
    // No row for the mode: the empty old password passes, the save writes nothing.
    data().exec(QStringLiteral("DELETE FROM UserOP WHERE Code = 10"));
    data().exec(QStringLiteral("UPDATE UserOP SET contents = NULL WHERE Code = 12"));
    // The empty text logs in here, row 12 being empty.
    PassSet_frm *s = open(QString(), 0);
    ASSERT_NE(s, nullptr);
    // Enter with an empty box passes when there is no row to compare with; focus moving on shows
    // it.
    test::pressKey(Qt::Key_Return, Qt::NoModifier, s->ebox(0));
    EXPECT_EQ(test::focusedWidget(), s->ebox(1));
    type(s->ebox(1), QStringLiteral("New-10"));
    QTest::mouseClick(s->Command(3), Qt::LeftButton);
    // No row is inserted for a missing Code.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM UserOP WHERE Code = 10")), 0);
    processDeletes();

    // A row whose field is empty: the empty old password matches and the save writes.
    menu->ShowPasswordSetting();
    PassSet_frm *s2 = findTopLevel<PassSet_frm>();
    ASSERT_NE(s2, nullptr);
    // Switches the open screen to the dues mode (row 12) before it is shown.
    s2->init(2);
    test::showActive(*s2);
    test::pressKey(Qt::Key_Return, Qt::NoModifier, s2->ebox(0));
    type(s2->ebox(1), QStringLiteral("New-12"));
    QTest::mouseClick(s2->Command(3), Qt::LeftButton);
    EXPECT_TRUE(VerifyPassword(stored(12), QStringLiteral("New-12")));
}

TEST_F(PasswordScreenTest, CloseBoxLeavesTheMenuMinimised)
{
    PassSet_frm *s = open(kLoginPw, 0);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(menu->isMinimized());
    // Closing the window directly, unlike Escape, does not bring the menu back.
    s->close();
    EXPECT_TRUE(menu->isMinimized());
}

} // namespace
