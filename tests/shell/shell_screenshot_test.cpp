// Pictures of the start-up screen, of each tab of the main menu and of the
// shell's settings screens, taken under a virtual X server with the X
// platform, to look at by eye (scripts/screenshot-shell keeps them).

#include "shell_fixture.h"

#include "shell/kaisya_frm.h"
#include "shell/sysfunc_frm.h"

#include "shared/ui/fonts.h"
#include "support/screenshot.h"

#include <QTabWidget>
#include <QTest>

using namespace kr;
using namespace kr::shelltest;

namespace {

bool grab(QWidget *w, const QString &path) { return test::SaveScreen(path, w->frameGeometry()); }

const QStringList kPictures = {QStringLiteral("startup"), QStringLiteral("menu-0"), QStringLiteral("menu-1"),
                               QStringLiteral("menu-2"), QStringLiteral("menu-3"), QStringLiteral("menu-4"),
                               QStringLiteral("menu-5"), QStringLiteral("passset"), QStringLiteral("nendkosin"),
                               QStringLiteral("backup"), QStringLiteral("kaisya"), QStringLiteral("sysfunc")};

// Starts the program, shows the start-up screen, logs in, shows each tab
// and the shell's own screens.
void takePictures(const QString &folder)
{
    const QDir dir(folder);
    ui::InstallFontSubstitutions();
    ASSERT_TRUE(StartProgram());
    Pass_frm *pass = findTopLevel<Pass_frm>();
    ASSERT_NE(pass, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pass));
    test::typeText(QStringLiteral("secret"), pass->ebox);
    ASSERT_TRUE(grab(pass, dir.filePath(QStringLiteral("startup.png"))));
    pass->ebox->clear();
    test::typeText(kDuesPw, pass->ebox);
    test::pressKey(Qt::Key_Return, Qt::NoModifier, pass->ebox);
    main_menu *m = main_menu::instance();
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m));
    for (int t = 0; t < 6; ++t) {
        m->SSTab->setCurrentIndex(t);
        ASSERT_TRUE(grab(m, dir.filePath(QStringLiteral("menu-%1.png").arg(t))));
    }
    // The shell's own screens as the menu opens them.
    const struct {
        int tab, button;
        const char *name;
    } screens[] = {{5, 0, "passset"}, {5, 3, "nendkosin"}, {5, 7, "backup"}};
    for (const auto &s : screens) {
        m->SSTab->setCurrentIndex(s.tab);
        m->button(s.tab, s.button)->click();
        QWidget *w = QApplication::activeWindow();
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top != m && top->isVisible() && qobject_cast<Form *>(top))
                w = top;
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        ASSERT_TRUE(grab(w, dir.filePath(QString::fromLatin1(s.name) + QStringLiteral(".png"))));
        w->close();
        m->showNormal();
    }
    for (Form *f : {static_cast<Form *>(new Kaisya_frm), static_cast<Form *>(new SysFunc_frm)}) {
        f->init();
        ScaleForm(*f);
        f->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
        const bool company = qobject_cast<Kaisya_frm *>(f) != nullptr;
        ASSERT_TRUE(grab(f, dir.filePath(company ? QStringLiteral("kaisya.png") : QStringLiteral("sysfunc.png"))));
        delete f;
    }
}

using ShellScreenshot = ShellTest;

// The pictures taken under a virtual X server (scripts/screenshot-shell keeps them).
TEST_F(ShellScreenshot, StartupAndMenuTabsUnderAVirtualXServer)
{
    test::VirtualXScreenshots shots;
    if (shots.take(takePictures))
        shots.expectTextDrawn(kPictures);
}

} // namespace
