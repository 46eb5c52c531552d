#include "screenshot.h"

#include "shared/settings.h"
#include "support/program_state.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QWidget>

#include <gtest/gtest.h>

namespace kr::test {

namespace {

constexpr const char *kVirtualXVar = "KR_VIRTUAL_X";
constexpr const char *kDirVar = "KR_SCREENSHOT_DIR";

QString currentTestName()
{
    const ::testing::TestInfo *t = ::testing::UnitTest::GetInstance()->current_test_info();
    return QString::fromLatin1(t->test_suite_name()) + QChar('.') + QString::fromLatin1(t->name());
}

// This program again, only the current test, on a 1280x1024 screen of its own
// with the X platform; the fonts at 96 dpi so that the pictures do not vary.
// The desktop is white: a picture of a window and the one over it shows the
// desktop beside the narrower one, which, black, would count as ink (more
// of it the wider a notice, as one naming a file in a deep folder).
// Skips the test when xvfb-run is not installed.
void runUnderXvfb(const QString &dir, QByteArray *log)
{
    const QString xvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    if (xvfbRun.isEmpty())
        GTEST_SKIP() << "xvfb-run is not installed";
    QProcess child;
    QProcessEnvironment env = OneTestEnvironment();
    env.insert(QString::fromLatin1(kVirtualXVar), QStringLiteral("1"));
    env.insert(QString::fromLatin1(kDirVar), dir);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("QT_FONT_DPI"), QStringLiteral("96"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(xvfbRun, {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x1024x24 -wr"),
                          QApplication::applicationFilePath(),
                          QStringLiteral("--gtest_filter=") + currentTestName()});
    ASSERT_TRUE(child.waitForStarted());
    child.waitForFinished(-1);
    *log = child.readAll();
    ASSERT_EQ(child.exitStatus(), QProcess::NormalExit) << log->constData();
    ASSERT_EQ(child.exitCode(), 0) << log->constData();
}

// Dark pixels (text) in the picture, as a share of all pixels.
double inkShare(const QImage &img)
{
    qint64 dark = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 80)
                ++dark;
    return img.isNull() ? 0 : double(dark) / (qint64(img.width()) * img.height());
}

} // namespace

VirtualXScreenshots::VirtualXScreenshots()
    : dir_(qEnvironmentVariableIsSet(kDirVar) ? qEnvironmentVariable(kDirVar) : tmp_.path())
{
    QDir().mkpath(dir_);
}

bool VirtualXScreenshots::take(const std::function<void(const QString &dir)> &shoot)
{
    if (qEnvironmentVariableIsSet(kVirtualXVar))
        shoot(dir_);
    else
        runUnderXvfb(dir_, &log_);
    return !::testing::Test::HasFatalFailure() && !::testing::Test::IsSkipped();
}

QString VirtualXScreenshots::picture(const QString &name) const
{
    return QDir(dir_).filePath(name + QStringLiteral(".png"));
}

void VirtualXScreenshots::expectTextDrawn(const QStringList &names) const
{
    for (const QString &name : names) {
        const QImage img(picture(name));
        ASSERT_FALSE(img.isNull()) << name.toStdString() << "\n" << log_.constData();
        const double ink = inkShare(img);
        EXPECT_GT(ink, 0.002) << name.toStdString();
        EXPECT_LT(ink, 0.3) << name.toStdString();
    }
}

bool SaveScreen(const QString &path, const QRect &area)
{
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    QScreen *screen = QGuiApplication::primaryScreen();
    const QPixmap shot = area.isEmpty() ? screen->grabWindow(0)
                                        : screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    return shot.save(path);
}

bool SaveWindow(QWidget *w, const QString &path)
{
    return SaveScreen(path, w->frameGeometry());
}

void AtBothScales(const std::function<void(const QString &scale)> &shoot)
{
    const Currency saved = ScreenScale;
    for (const char *scale : {"1", "1.5"}) {
        ScreenScale = *Currency::parse(QString::fromLatin1(scale));
        shoot(QString::fromLatin1(scale));
    }
    ScreenScale = saved;
}

} // namespace kr::test
