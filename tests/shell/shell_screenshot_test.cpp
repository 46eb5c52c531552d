// Pictures of the start-up screen, of each tab of the main menu (also at
// screen scales 0.7 and 1.5), of a code table's delete question, of the
// shell's settings screens and of the name search by a reading typed in
// hiragana, taken under a virtual X server with the X platform, to look at by
// eye (scripts/screenshot-shell keeps them).

#include "shell_fixture.h"

#include "shell/help_kanji_frm.h"
#include "shell/kaisya_frm.h"
#include "shell/qt_texts.h"
#include "shell/sysfunc_frm.h"

#include "codes/register_screens.h"

#include "shared/ui/flexgrid.h"
#include "shared/ui/fonts.h"
#include "support/screenshot.h"

#include <QMessageBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace kr;
using namespace kr::shelltest;

namespace {

const QStringList kShellPictures = {QStringLiteral("startup"), QStringLiteral("menu-0"), QStringLiteral("menu-1"),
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
    ASSERT_TRUE(test::SaveWindow(pass, dir.filePath(QStringLiteral("startup.png"))));
    pass->ebox->clear();
    test::typeText(kDuesPw, pass->ebox);
    test::pressKey(Qt::Key_Return, Qt::NoModifier, pass->ebox);
    main_menu *m = main_menu::instance();
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m));
    for (int t = 0; t < 6; ++t) {
        m->SSTab->setCurrentIndex(t);
        ASSERT_TRUE(test::SaveWindow(m, dir.filePath(QStringLiteral("menu-%1.png").arg(t))));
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
        ASSERT_TRUE(test::SaveWindow(w, dir.filePath(QString::fromLatin1(s.name) + QStringLiteral(".png"))));
        w->close();
        m->showNormal();
    }
    for (Form *f : {static_cast<Form *>(new Kaisya_frm), static_cast<Form *>(new SysFunc_frm)}) {
        f->init();
        ScaleForm(*f);
        f->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
        const bool company = qobject_cast<Kaisya_frm *>(f) != nullptr;
        ASSERT_TRUE(test::SaveWindow(f, dir.filePath(company ? QStringLiteral("kaisya.png") : QStringLiteral("sysfunc.png"))));
        delete f;
    }
}

const QStringList kScaledPictures = {QStringLiteral("menu-scale-0.7"), QStringLiteral("menu-scale-1.5"),
                                     QStringLiteral("delete-question")};

// The menu at the two scales the office uses besides 1 (on its その他 tab,
// all six tab headings in the bar), and the delete question of a code table
// with Qt's Japanese texts loaded as the program loads them.
void takeScaledPictures(const QString &folder, const std::function<Database &()> &data)
{
    const QDir dir(folder);
    ui::InstallFontSubstitutions();
    InstallQtJapanese();
    RegisterCodeScreens();
    data().exec(QStringLiteral("INSERT INTO Sibu (Code, Namae) VALUES (1, '中央支部')"));
    for (const char *scale : {"0.7", "1.5"}) {
        ResetProgramEnded();
        ReleaseInstanceLock();
        data().exec(QStringLiteral("DELETE FROM zSysFunc WHERE Code = 1"));
        data().exec(QStringLiteral("INSERT INTO zSysFunc (Code, contents) VALUES (1, ?)"),
                        {Value::text(QString::fromLatin1(scale))});
        ASSERT_TRUE(StartProgram());
        Pass_frm *pass = findTopLevel<Pass_frm>();
        ASSERT_NE(pass, nullptr);
        test::typeText(kDuesPw, pass->ebox);
        test::pressKey(Qt::Key_Return, Qt::NoModifier, pass->ebox);
        main_menu *m = main_menu::instance();
        ASSERT_NE(m, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m));
        m->SSTab->setCurrentIndex(5);
        ASSERT_TRUE(test::SaveWindow(m, dir.filePath(QStringLiteral("menu-scale-%1.png").arg(QString::fromLatin1(scale)))));
        if (QString::fromLatin1(scale) != QStringLiteral("1.5")) {
            delete m;
            processDeletes();
            continue;
        }
        // 支部登録, the row shown, then F2 asks whether to delete it.
        m->SSTab->setCurrentIndex(0);
        m->button(0, 5)->click();
        Form *screen = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top != m && top->isVisible() && qobject_cast<Form *>(top))
                screen = qobject_cast<Form *>(top);
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen));
        test::showActive(*screen);
        test::typeText(QStringLiteral("1"));
        test::pressKey(Qt::Key_Return);
        bool shot = false;
        QString cancel;
        test::DesktopWindows desktop;   // the question as the desktop shows it
        std::function<void()> answer = [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) {
                QTimer::singleShot(50, answer);
                return;
            }
            (void)QTest::qWaitForWindowExposed(box);
            shot = test::SaveWindow(box, dir.filePath(QStringLiteral("delete-question.png")));
            cancel = box->button(QMessageBox::Cancel)->text();
            box->button(QMessageBox::Cancel)->click();
        };
        QTimer::singleShot(50, answer);
        test::pressKey(Qt::Key_F2);
        EXPECT_TRUE(shot);
        EXPECT_EQ(cancel, QStringLiteral("キャンセル"));
        screen->close();
        delete m;
        processDeletes();
    }
}

using ShellScreenshot = ShellTest;

// The pictures taken under a virtual X server (scripts/screenshot-shell keeps them).
TEST_F(ShellScreenshot, StartupAndMenuTabsUnderAVirtualXServer)
{
    test::VirtualXScreenshots shots;
    if (shots.take(takePictures))
        shots.expectTextDrawn(kShellPictures);
}

// The menu at scales 0.7 and 1.5 and a code table's delete question.
TEST_F(ShellScreenshot, ScaledMenuAndDeleteQuestionUnderAVirtualXServer)
{
    test::VirtualXScreenshots shots;
    if (shots.take([this](const QString &dir) { takeScaledPictures(dir, [this]() -> Database & { return data(); }); }))
        shots.expectTextDrawn(kScaledPictures);
}

// The name search with a reading typed in hiragana: the members whose stored
// (half-width) reading holds it are listed.
TEST_F(ShellScreenshot, NameSearchByAReadingTypedInHiraganaUnderAVirtualXServer)
{
    test::VirtualXScreenshots shots;
    const bool taken = shots.take([this](const QString &dir) {
        ui::InstallFontSubstitutions();
        ScreenScale = Currency::fromInt(1);
        data().exec(QStringLiteral("INSERT INTO Sibu (Code, Namae) VALUES (1, '中央支部')"));
        data().exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, KanriNo, SibuCode, Kana, Namae, oTel, DelFlag) VALUES"
                                   " (10, 'K-10', 1, 'ﾔﾏﾀﾞ ﾀﾛｳ', '山田　太郎', '052-111-1111', 0),"
                                   " (11, 'K-11', 1, 'ﾔﾏﾀ ｲﾁﾛｳ', '山太　一郎', '052-222-2222', 0),"
                                   " (12, 'K-12', 1, 'ｻﾄｳ ﾔﾏﾀﾞ', '佐藤　山田', '052-333-3333', 0)"));
        auto &help = HelpKanji_frm::instance();
        help.init(QStringLiteral("Kaiin"), QString());
        help.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
        help.KensakuKana->setFocus();
        test::typeText(QStringLiteral("やまだ"), help.KensakuKana);
        help.Btn->click();
        ASSERT_EQ(help.List->rows(), 2);
        ASSERT_TRUE(test::SaveWindow(&help, QDir(dir).filePath(QStringLiteral("help-kanji-kana.png"))));
        HelpKanji_frm::unload();
    });
    if (taken)
        shots.expectTextDrawn({QStringLiteral("help-kanji-kana")});
}

} // namespace
