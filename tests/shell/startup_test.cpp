// Start-up: the one-copy guard, opening KR.MDB, the single password attempt
// and the menu's start-up work, driven through the password screen.

#include "shell_fixture.h"

#include <QLockFile>
#include <QTabWidget>
#include <QTest>

using namespace kr;
using namespace kr::shelltest;
namespace answer = kr::test::answer;

namespace {

using StartupTest = ShellTest;

TEST_F(StartupTest, LogInPasswordOpensTheMenuWithTheDuesTabInert)
{
    registerFake(QStringLiteral("KaiinKaihi_frm"), QStringLiteral("会費名簿"));
    test::ScriptedInteraction script;
    // Blanks around the password, the full-width one included, are no part of it.
    main_menu *m = logIn(QStringLiteral("  ") + kLoginPw + QStringLiteral("\u3000"));
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(ProgramEnded());
    EXPECT_TRUE(m->isVisible());
    EXPECT_EQ(m->windowTitle().trimmed(), QStringLiteral("メニュー"));
    Pass_frm *pass = findTopLevel<Pass_frm>();
    EXPECT_TRUE(!pass || !pass->isVisible());
    EXPECT_TRUE(script.shown().isEmpty());

    EXPECT_EQ(LoginPassword, kLoginPw);
    EXPECT_FALSE(DuesPasswordGiven());
    EXPECT_TRUE(KaihiPassword.isEmpty());
    EXPECT_EQ(KaikeiStart, QDate(2006, 4, 1));
    EXPECT_EQ(KaikeiEnd, QDate(2007, 3, 31));
    EXPECT_EQ(KaikeiYear, 2006);
    EXPECT_EQ(KaikeiHeiseiYear, 18);
    EXPECT_EQ(ExcelSave, 0);

    // This start's log-in row, without a log-out time yet.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LogIn")), 1);
    EXPECT_EQ(CurrentLogInCode(), 1);
    EXPECT_EQ(data().scalar(QStringLiteral("SELECT UserName FROM LogIn")).toString(), UserName);
    EXPECT_FALSE(data().scalar(QStringLiteral("SELECT \"In\" FROM LogIn")).isNull());
    EXPECT_TRUE(data().scalar(QStringLiteral("SELECT \"Out\" FROM LogIn")).isNull());

    // The dues tab comes to the front and shows its buttons greyed: they
    // act on nothing without the dues password.
    m->SSTab->setCurrentIndex(2);
    EXPECT_GE(m->button(2, 0)->x(), 0);
    EXPECT_FALSE(m->button(2, 0)->isEnabled());
    EXPECT_TRUE(m->button(0, 0)->isEnabled());
    EXPECT_LT(m->button(0, 0)->x(), 0);   // parked with its tab
    EXPECT_EQ(m->LastTab, 0);
    EXPECT_NE(m->focusWidget(), m->button(2, 0));
    QTest::mouseClick(m->button(2, 0), Qt::LeftButton);
    EXPECT_EQ(FakeScreen::loads, 0);
    EXPECT_FALSE(m->isMinimized());
}

TEST_F(StartupTest, DuesPasswordOpensTheDuesTab)
{
    registerFake(QStringLiteral("KaiinKaihi_frm"), QStringLiteral("会費名簿"));
    test::ScriptedInteraction script;
    main_menu *m = logIn(kDuesPw);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(DuesPasswordGiven());
    EXPECT_EQ(KaihiPassword, kDuesPw);

    m->SSTab->setCurrentIndex(2);
    EXPECT_TRUE(m->button(2, 0)->isEnabled());
    EXPECT_EQ(m->LastTab, 2);
    EXPECT_EQ(m->focusWidget(), m->button(2, 0));
    QTest::mouseClick(m->button(2, 0), Qt::LeftButton);
    EXPECT_EQ(FakeScreen::loads, 1);
    EXPECT_EQ(FakeScreen::inits, 1);
    EXPECT_TRUE(m->isMinimized());
}

// One attempt: anything but the two passwords, typed exactly, ends the
// program without a log-in record. The stored passwords are hashes, so a
// password in other letter case no longer matches.
TEST_F(StartupTest, AnyOtherTextEndsTheProgram)
{
    const QStringList wrong = {QStringLiteral("wrong"), kLoginPw.toLower(), kDuesPw.toUpper(), QString(),
                               kLoginPw + QStringLiteral("x"), QStringLiteral("' OR '1'='1")};
    for (const QString &typed : wrong) {
        SCOPED_TRACE(typed.toStdString());
        ResetProgramEnded();
        ReleaseInstanceLock();
        {
            test::ScriptedInteraction script;
            script.then(answer::ok());
            EXPECT_EQ(logIn(typed), nullptr);
            EXPECT_EQ(script.texts(), QStringList{QStringLiteral("パスワードが異なります。")});
        }
        EXPECT_TRUE(ProgramEnded());
        EXPECT_EQ(Db, nullptr);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LogIn")), 0);
        processDeletes();
    }
}

TEST_F(StartupTest, EmptyPasswordOpensOnlyWhereOneIsStoredEmpty)
{
    tdb.db().exec(QStringLiteral("UPDATE UserOP SET contents = NULL WHERE Code = 10"));
    test::ScriptedInteraction script;
    main_menu *m = logIn(QStringLiteral(" "));
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(ProgramEnded());
    EXPECT_FALSE(DuesPasswordGiven());
}

TEST_F(StartupTest, NoFiscalPeriodEndsThroughTheClosingWork)
{
    tdb.db().exec(QStringLiteral("DELETE FROM com"));
    {
        test::ScriptedInteraction script;
        script.then(answer::ok());
        EXPECT_EQ(logIn(kLoginPw), nullptr);
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("会計期間が入っていません。")});
    }
    EXPECT_TRUE(ProgramEnded());
    EXPECT_EQ(Db, nullptr);
    // The closing work ran: the row of this start has its log-out time.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LogIn")), 1);
    EXPECT_FALSE(data().scalar(QStringLiteral("SELECT \"Out\" FROM LogIn")).isNull());
}

TEST_F(StartupTest, SecondCopyEndsAtOnceUnlessShiftAndCtrlAreHeld)
{
    // The first copy holds the lock.
    QLockFile first(InstanceLockPath());
    first.setStaleLockTime(0);
    ASSERT_TRUE(first.tryLock(0));

    test::ScriptedInteraction script;
    script.thenMsgBox(ui::MsgOk);
    EXPECT_FALSE(StartProgram());
    EXPECT_TRUE(ProgramEnded());
    EXPECT_EQ(findTopLevel<Pass_frm>(), nullptr);
    // The office is told why nothing opens.
    ASSERT_EQ(script.messageBoxes().size(), 1);
    EXPECT_EQ(script.messageBoxes().front().text, QStringLiteral("このプログラムは既に起動しています。"));

    ResetProgramEnded();
    ShiftCtrlHeld = [] { return true; };
    EXPECT_TRUE(StartProgram());
    EXPECT_FALSE(ProgramEnded());
    Pass_frm *pass = findTopLevel<Pass_frm>();
    ASSERT_NE(pass, nullptr);
    EXPECT_TRUE(pass->isVisible());
    EXPECT_EQ(pass->message->text(), QStringLiteral("パスワードを入力してください。"));
    EXPECT_EQ(pass->windowTitle(), QStringLiteral("Merovan"));
}

// A copy started with Shift and Ctrl held is a running copy like any other:
// when it is the only one, a later start without the keys ends at once.
TEST_F(StartupTest, CopyStartedWithShiftAndCtrlCountsAsRunning)
{
    ShiftCtrlHeld = [] { return true; };
    test::ScriptedInteraction script;
    ASSERT_TRUE(StartProgram());
    ASSERT_FALSE(ProgramEnded());
    QLockFile later(InstanceLockPath());
    later.setStaleLockTime(0);
    EXPECT_FALSE(later.tryLock(0));
}

// The copy started past the guard keeps counting as running after the first
// copy has ended.
TEST_F(StartupTest, CopyStartedPastTheGuardStillCountsWhenTheFirstEnds)
{
    auto first = std::make_unique<QLockFile>(InstanceLockPath());
    first->setStaleLockTime(0);
    ASSERT_TRUE(first->tryLock(0));
    ShiftCtrlHeld = [] { return true; };
    test::ScriptedInteraction script;
    ASSERT_TRUE(StartProgram());           // the second copy, started past the guard
    first.reset();                         // the first copy ends

    // A third start without the keys sees the second copy: every lock slot
    // it could take is either free or held, and one is held.
    int held = 0;
    for (int slot = 0; slot < 16; ++slot) {
        QLockFile probe(slot == 0 ? InstanceLockPath() : InstanceLockPath() + QStringLiteral(".%1").arg(slot));
        probe.setStaleLockTime(0);
        if (!probe.tryLock(0))
            ++held;
    }
    EXPECT_EQ(held, 1);
}

TEST_F(StartupTest, OnlyOneCopyTakesTheLock)
{
    EXPECT_TRUE(AcquireInstanceLock());
    QLockFile second(InstanceLockPath());
    second.setStaleLockTime(0);
    EXPECT_FALSE(second.tryLock(0));
    ReleaseInstanceLock();
    EXPECT_TRUE(second.tryLock(0));
}

TEST_F(StartupTest, ClosingThePasswordScreenEndsWithoutLogIn)
{
    test::ScriptedInteraction script;
    ASSERT_TRUE(StartProgram());
    Pass_frm *pass = findTopLevel<Pass_frm>();
    ASSERT_NE(pass, nullptr);
    // What is typed is masked with "*".
    test::typeText(QStringLiteral("abc"), pass->ebox);
    EXPECT_EQ(pass->ebox->displayText(), QStringLiteral("***"));
    pass->close();
    EXPECT_TRUE(ProgramEnded());
    EXPECT_EQ(Db, nullptr);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LogIn")), 0);
}

TEST_F(StartupTest, UnopenableDatabaseShowsTheErrorAndEnds)
{
    QFile::remove(QDir(tdb.dir()).filePath(QStringLiteral("KR.key")));
    test::ScriptedInteraction script;
    script.thenMsgBox(ui::MsgOk);
    EXPECT_FALSE(StartProgram());
    EXPECT_TRUE(ProgramEnded());
    EXPECT_NE(ProgramExitCode(), 0);
    ASSERT_EQ(script.messageBoxes().size(), 1);
    EXPECT_EQ(test::ItemAt(script.messageBoxes(), 0).title, QStringLiteral("エラー"));
    EXPECT_TRUE(test::ItemAt(script.messageBoxes(), 0).text.startsWith(QStringLiteral("エラー番号 ")));
    EXPECT_EQ(findTopLevel<Pass_frm>(), nullptr);
}

// The settings of the running program read from the system tables.
TEST_F(StartupTest, StartUpWorkReadsTheSystemTables)
{
    struct Case {
        QList<QPair<int, QString>> sysFunc;
        QList<QPair<int, QString>> userOp;   // besides the passwords
        double scale;
        int16_t preview;
        int16_t dateMode;
    };
    const QList<Case> cases = {
        {{{1, QStringLiteral("1.2")}, {2, QStringLiteral("1")}}, {{1, QStringLiteral("01")}}, 1.2, -1, 1},
        {{{2, QStringLiteral("2")}}, {{1, QStringLiteral("1.0")}}, 1.0, 0, 1},
        {{{1, QStringLiteral("1.25")}, {2, QString()}}, {}, 1.25, 0, 2},
        {{}, {{1, QStringLiteral("0")}}, 1.0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.scale);
        ResetProgramEnded();
        ReleaseInstanceLock();
        ScreenScale = Currency();
        PreviewBeforePrint = 0;
        DateInputMode = 0;
        if (main_menu *old = main_menu::instance())
            delete old;
        Database &d = data();
        d.exec(QStringLiteral("DELETE FROM zSysFunc"));
        d.exec(QStringLiteral("DELETE FROM UserOP WHERE Code NOT IN (10, 12)"));
        for (const auto &[code, text] : c.sysFunc)
            d.exec(QStringLiteral("INSERT INTO zSysFunc (Code, contents) VALUES (?, ?)"), {code, text});
        for (const auto &[code, text] : c.userOp)
            d.exec(QStringLiteral("INSERT INTO UserOP (Code, contents) VALUES (?, ?)"), {code, text});
        test::ScriptedInteraction script;
        main_menu *m = logIn(kLoginPw);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(ScreenScale, Currency::fromDouble(c.scale));
        EXPECT_EQ(PreviewBeforePrint, c.preview);
        EXPECT_EQ(DateInputMode, c.dateMode);
        // The menu is scaled once by the scale read.
        EXPECT_EQ(m->width(), TwipsToPixels(10560 * c.scale));
        processDeletes();
    }
}

} // namespace
