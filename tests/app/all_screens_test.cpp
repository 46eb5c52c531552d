// Every screen the main menu can open, driven through its opening work and
// its function keys while another workstation holds the write lock: no
// error may leave a screen's handlers, the program must not end, what
// could not be done is said in a notice, and no box goes up untitled.

#include "app/every_screen.h"
#include "support/testdb.h"
#include "support/go_ahead_interaction.h"
#include "support/screen_walk.h"
#include "support/ui_helpers.h"

#include "codes/code_tables.h"
#include "requests/help_seikyu_frm.h"
#include "dues/lists/minyukin_letters.h"
#include "shared/ui/boundary.h"
#include "shared/ui/form.h"
#include "shell/help_chiku_frm.h"
#include "shell/help_kanji_frm.h"
#include "shell/help_yubin_frm.h"
#include "shell/program.h"
#include "shell/screen_registry.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace kr::test {
namespace {

using AllScreens = ScreenWalkTest<>;

// Every visible box gets 1, so that saves and deletes have a code (the
// seeded row) and a name to work on.
void fillBoxes(Form &form)
{
    for (const auto &c : form.controls()) {
        auto *box = qobject_cast<QLineEdit *>(c.widget.data());
        if (box && box->isVisible() && box->isEnabled() && !box->isReadOnly())
            box->setText(QStringLiteral("1"));
    }
}

TEST_F(AllScreens, NoErrorLeavesAScreenWhileAnotherWorkstationHoldsTheLock)
{
    const QStringList names = RegisteredScreens();
    ASSERT_TRUE(names.contains(QStringLiteral("Yakuin_frm")));
    ASSERT_TRUE(names.contains(QStringLiteral("NendKosin_frm")));
    ASSERT_TRUE(names.contains(QStringLiteral("Gijiroku_frm")));

    auto other = tdb.openAnother();
    other->begin();   // BEGIN IMMEDIATE: the write lock, held throughout
    tdb.db().setBusyTimeout(20);

    const int keys[] = {Qt::Key_F10, Qt::Key_F2, Qt::Key_F1, Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F6,
                        Qt::Key_F7, Qt::Key_F8, Qt::Key_F9, Qt::Key_F11, Qt::Key_F12, Qt::Key_Escape};
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        GoAheadInteraction seam;
        std::unique_ptr<QWidget> w(CreateScreen(name));
        ASSERT_NE(w, nullptr);
        auto *form = qobject_cast<Form *>(w.get());
        ASSERT_NE(form, nullptr);
        ScaleForm(*form);
        showActive(*form);
        EXPECT_TRUE(form->runInit() || !seam.texts.isEmpty());
        for (int key : keys) {
            if (!form->isVisible())
                break;
            fillBoxes(*form);
            pressKey(key, Qt::NoModifier, form->focusWidget() ? form->focusWidget() : form);
        }
        EXPECT_TRUE(fatal_.isEmpty()) << fatal_.join(QStringLiteral(" / ")).toStdString();
        // Every message box and dialog the screen put up carried a title.
        EXPECT_TRUE(seam.untitled.isEmpty()) << seam.untitled.join(QStringLiteral(" / ")).toStdString();
        EXPECT_FALSE(ProgramEnded());
        fatal_.clear();
        // The code-table and district screens met the lock at their save
        // and at their delete, and said so each time.
        if (CodeTableDefByScreen(name) || name == QStringLiteral("Chiku_frm")) {
            EXPECT_GE(seam.texts.count(ui::LockedNotice()), 2) << seam.texts.join(QStringLiteral(" / ")).toStdString();
        }
    }
    other->rollback();
}

} // namespace
} // namespace kr::test
