// Pictures of the start-up screen, of each tab of the main menu and of the
// shell's settings screens, taken under a virtual X server with the X
// platform, to look at by eye (scripts/screenshot-shell keeps them).

#include "shell_fixture.h"

#include "shell/kaisya_frm.h"
#include "shell/sysfunc_frm.h"

#include "shared/ui/fonts.h"

#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>

using namespace kr;
using namespace kr::shelltest;

namespace {

constexpr const char *kChildVar = "KR_SHELL_SCREENSHOT_CHILD";

void settle()
{
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
}

bool grab(QWidget *w, const QString &path)
{
    settle();
    QScreen *screen = QGuiApplication::primaryScreen();
    const QRect g = w->frameGeometry();
    return screen->grabWindow(0, g.x(), g.y(), g.width(), g.height()).save(path);
}

double inkShare(const QImage &img)
{
    qint64 dark = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 80)
                ++dark;
    return img.isNull() ? 0 : double(dark) / (qint64(img.width()) * img.height());
}

const QStringList kPictures = {QStringLiteral("startup"), QStringLiteral("menu-0"), QStringLiteral("menu-1"),
                               QStringLiteral("menu-2"), QStringLiteral("menu-3"), QStringLiteral("menu-4"),
                               QStringLiteral("menu-5"), QStringLiteral("passset"), QStringLiteral("nendkosin"),
                               QStringLiteral("backup"), QStringLiteral("kaisya"), QStringLiteral("sysfunc")};

using ShellScreenshot = ShellTest;

// Runs this program again under xvfb-run; the child starts the program,
// shows the start-up screen, logs in and shows each tab.
TEST_F(ShellScreenshot, StartupAndMenuTabsUnderAVirtualXServer)
{
    if (qEnvironmentVariableIsSet(kChildVar)) {
        const QDir dir(qEnvironmentVariable("KR_SCREENSHOT_DIR"));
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
        return;
    }
    const QString xvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    if (xvfbRun.isEmpty())
        GTEST_SKIP() << "xvfb-run is not installed";
    QTemporaryDir tmp;
    const QString dir = qEnvironmentVariableIsSet("KR_SCREENSHOT_DIR") ? qEnvironmentVariable("KR_SCREENSHOT_DIR") : tmp.path();
    QDir().mkpath(dir);

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildVar), QStringLiteral("1"));
    env.insert(QStringLiteral("KR_SCREENSHOT_DIR"), dir);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("QT_FONT_DPI"), QStringLiteral("96"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(xvfbRun, {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1024x768x24"),
                          QApplication::applicationFilePath(),
                          QStringLiteral("--gtest_filter=ShellScreenshot.StartupAndMenuTabsUnderAVirtualXServer")});
    ASSERT_TRUE(child.waitForStarted());
    child.waitForFinished(-1);
    const QByteArray log = child.readAll();
    ASSERT_EQ(child.exitStatus(), QProcess::NormalExit) << log.constData();
    ASSERT_EQ(child.exitCode(), 0) << log.constData();

    for (const QString &name : kPictures) {
        const QImage img(QDir(dir).filePath(name + QStringLiteral(".png")));
        ASSERT_FALSE(img.isNull()) << name.toStdString() << "\n" << log.constData();
        // Text was drawn: some dark pixels, but far from a black picture.
        const double ink = inkShare(img);
        EXPECT_GT(ink, 0.002) << name.toStdString();
        EXPECT_LT(ink, 0.3) << name.toStdString();
    }
}

} // namespace
