// Pictures of the officer posts' screen offering a free code under a stored
// 999, and of its notice when no code is left, taken under a virtual X server
// to look at by eye.

#include "codes_fixture.h"

#include "codes/code_table_form.h"
#include "support/screenshot.h"

#include "shared/ui/fonts.h"

#include <QDir>

namespace kr::test {
namespace {

const QStringList kCodesPictures = {QStringLiteral("yakuin-free-code"), QStringLiteral("yakuin-no-code-left")};

TEST_F(CodesTest, OfficerPostsFreeCodeAndNoCodeLeftUnderAVirtualXServer)
{
    VirtualXScreenshots shots;
    const bool taken = shots.take([this](const QString &folder) {
        const QDir dir(folder);
        ui::InstallFontSubstitutions();
        exec(QStringLiteral("INSERT INTO Yakuin (Code, Namae, Priority) VALUES (1, '会長', 1), (999, 'その他', 99)"));
        {
            ScriptedInteraction script;
            auto f = openTable("Yakuin_frm");
            ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
            ASSERT_EQ(f->ebox(0)->text(), "2");
            ASSERT_TRUE(SaveWindow(f.get(), dir.filePath(QStringLiteral("yakuin-free-code.png"))));
        }
        exec(QStringLiteral("DELETE FROM Yakuin"));
        fillCodes(QStringLiteral("Yakuin"), 999);
        ScriptedInteraction script;
        std::unique_ptr<CodeTableForm> f;
        script.then([&](QWidget &notice) {
            const QRect area = f->frameGeometry().united(notice.frameGeometry());
            ASSERT_TRUE(SaveScreen(dir.filePath(QStringLiteral("yakuin-no-code-left.png")), area));
            answer::ok()(notice);
        });
        f = openTable("Yakuin_frm");
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
        ASSERT_TRUE(f->ebox(0)->text().isEmpty());
        typeOver(f->ebox(1), QStringLiteral("顧問"));
        press(f->ebox(1), Qt::Key_F10);
        ASSERT_EQ(script.texts(), QStringList{QStringLiteral("空いているコードがありません。")});
    });
    if (taken)
        shots.expectTextDrawn(kCodesPictures);
}

} // namespace
} // namespace kr::test
