// The shell's part of the error boundary: an error the program cannot go on
// after shows the run-time message, closes the database and ends the
// program, once; a lock leaves the program running.

#include "shell_fixture.h"

#include "shared/ui/boundary.h"

namespace kr::shelltest {
namespace {

class FailingScreen : public Form {
public:
    std::function<void()> failure;
    FailingScreen()
    {
        setDesign(QStringLiteral("失敗"), 3000, 2000);
        box = addTextBox({100, 100, 2000, 300}, 0);
        bindKey(Qt::Key_F10, [this] { failure(); });
    }
    QLineEdit *box = nullptr;
};

using BoundaryTest = ShellTest;

TEST_F(BoundaryTest, AnEngineFailureEndsTheProgramInOrderWithTheRunTimeMessage)
{
    test::ScriptedInteraction script;
    script.thenMsgBox(ui::MsgOk);
    FailingScreen s;
    s.failure = [] { throw DbError(dberr::General, QStringLiteral("disk I/O error")); };
    test::showActive(s);
    s.box->setFocus();
    test::pressKey(Qt::Key_F10, Qt::NoModifier, s.box);
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("実行時エラー '3000':\n\ndisk I/O error")});
    ASSERT_EQ(script.messageBoxes().size(), 1);
    EXPECT_EQ(kr::test::ItemAt(script.messageBoxes(), 0).icon, ui::MsgIcon::Stop);
    EXPECT_TRUE(ProgramEnded());
    EXPECT_EQ(ProgramExitCode(), 1);
    EXPECT_EQ(Db, nullptr);

    // Events still delivered before the loop ends bring no second message.
    test::pressKey(Qt::Key_F10, Qt::NoModifier, s.box);
    EXPECT_EQ(script.texts().size(), 1);
}

TEST_F(BoundaryTest, ALockGivesANoticeAndTheProgramGoesOn)
{
    test::ScriptedInteraction script;
    script.then(test::answer::ok());
    FailingScreen s;
    s.failure = [] { throw DbError(dberr::Locked, QStringLiteral("database is locked")); };
    test::showActive(s);
    s.box->setFocus();
    test::pressKey(Qt::Key_F10, Qt::NoModifier, s.box);
    EXPECT_EQ(script.texts(), QStringList{ui::LockedNotice()});
    EXPECT_FALSE(ProgramEnded());
    EXPECT_NE(Db, nullptr);
}

} // namespace
} // namespace kr::shelltest
