// The main menu: its tabs and buttons as designed, opening screens through
// the registry, the screen-scale input and the closing work.

#include "shell_fixture.h"

#include "shell/backup_frm.h"
#include "shell/passset_frm.h"

#include "shared/report/prtstateset_frm.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/fonts.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace kr;
using namespace kr::shelltest;
namespace answer = kr::test::answer;

namespace {

// Fixture for the main menu. start() logs in with kDuesPw unless told otherwise and returns the
// menu or null, so callers still ASSERT before using it. script holds scripted dialog answers for
// the whole test.
class MenuTest : public ShellTest {
protected:
    main_menu *start(const QString &password = kDuesPw)
    {
        main_menu *m = logIn(password);
        EXPECT_NE(m, nullptr);
        return m;
    }
    test::ScriptedInteraction script;
};

// One designed button: its tab, its index within that tab, its caption, and its left and top in
// twips.
struct Designed {
    int tab, index;
    const char *caption;
    int left, top;
};

// The buttons as designed: places in twips from the tab control's corner.
const Designed kButtons[] = {
    {0, 0, "会員登録", 2115, 1080}, {0, 1, "条件別出力", 2115, 1815}, {0, 2, "支部別一覧表", 2115, 2550},
    {0, 3, "表彰", 2115, 3285}, {0, 4, "役員登録", 5490, 1080}, {0, 5, "支部登録", 5490, 1650},
    {0, 6, "専門部会登録", 5490, 2220}, {0, 7, "地区登録", 5505, 2790}, {0, 8, "資格登録", 5505, 3360},
    {0, 9, "その他資格登録", 5505, 3930}, {0, 10, "表彰条件", 7350, 1080}, {0, 11, "廃業理由", 7350, 1620},
    {1, 0, "会員外登録", 2115, 1080}, {1, 1, "会員外条件別出力", 2115, 1830}, {1, 2, "分類登録", 6660, 1080},
    {1, 3, "肩書登録", 6660, 1650}, {1, 4, "区分登録", 6660, 2220},
    {2, 0, "会費名簿登録", 1020, 1095}, {2, 1, "会費入金処理", 1020, 1815}, {2, 2, "連盟預かり金処理", 1020, 2550},
    {2, 3, "返金処理", 1035, 3270}, {2, 4, "連盟会費", 1050, 3975}, {2, 5, "会費振替処理", 4725, 1095},
    {2, 6, "条件別一覧表", 4725, 2565}, {2, 7, "入金状況一覧表", 4725, 3300}, {2, 8, "納入状況", 4725, 4020},
    {2, 9, "入会金・会費", 7095, 1080}, {2, 10, "年度データ", 7095, 3360}, {2, 11, "パスワード", 7095, 3930},
    {2, 12, "会費預かり金処理", 2820, 2550}, {2, 13, "連盟振替処理", 4725, 1800},
    {3, 0, "職務請求用紙登録", 2115, 1080}, {3, 1, "職務請求用紙一覧", 2115, 1830},
    {4, 0, "議事録登録", 2115, 1080}, {4, 1, "議事録経費入力", 2115, 1815}, {4, 2, "経費消化率一覧表", 2115, 2550},
    {4, 3, "会務報告", 2115, 3285}, {4, 4, "会議開催報告", 2115, 3975}, {4, 5, "役員会員設定", 4620, 1080},
    {4, 6, "専門部会会員設定", 4605, 1695}, {4, 7, "会議登録", 6660, 1065}, {4, 8, "部登録", 6660, 1635},
    {4, 9, "委員会登録", 6660, 2205}, {4, 10, "予算登録", 6660, 2775},
    {5, 0, "パスワード", 2955, 1080}, {5, 1, "画面スケール", 2955, 1815}, {5, 2, "印刷設定", 2955, 2550},
    {5, 3, "年度更新", 2970, 3285}, {5, 4, "郵便番号チェック", 2955, 4020}, {5, 5, "会員抜き出し", 7440, 1050},
    {5, 6, "会費読み込み", 7410, 1830}, {5, 7, "バックアップ", 5145, 1080},
};

// Converts each field separately with TwipsToPixels, so the expected rectangles round the same way
// as the menu's own layout.
QRect px(int left, int top, int width, int height)
{
    return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}

TEST_F(MenuTest, TabsCaptionsAndPlacesAsDesigned)
{
    main_menu *m = start();
    ASSERT_NE(m, nullptr);
    // The menu is 10560 × 7455 twips at the test's scale.
    EXPECT_EQ(m->size(), px(0, 0, 10560, 7455).size());
    const QStringList tabs = {QStringLiteral("会員管理"), QStringLiteral("会員外管理"), QStringLiteral("会費管理"),
                              QStringLiteral("職務請求用紙"), QStringLiteral("議事録管理"), QStringLiteral("その他")};
    ASSERT_EQ(m->SSTab->count(), 6);
    for (int t = 0; t < 6; ++t)
        EXPECT_EQ(m->SSTab->tabText(t), tabs[t]);
    EXPECT_EQ(m->SSTab->geometry(), px(360, 1305, 9855, 5190));
    EXPECT_EQ(m->SSTab->currentIndex(), 0);
    EXPECT_EQ(m->Title->text(), QStringLiteral("カルメド名簿管理"));
    EXPECT_EQ(m->Title->geometry(), px(3735, 255, 3210, 465));
    EXPECT_EQ(m->Label6->text(), QStringLiteral("キヴォラ"));

    // The loop counts every table entry. Subtracting buttonCount for each tab (12 + 5 + 14 + 2 +
    // 11 + 8 = 52) must give zero, so the table covers as many buttons as the menu has.
    int total = 0;
    for (const auto &d : kButtons) {
        SCOPED_TRACE(d.caption);
        m->SSTab->setCurrentIndex(d.tab);
        QPushButton *b = m->button(d.tab, d.index);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(), QString::fromUtf8(d.caption));
        EXPECT_EQ(b->parentWidget(), m->SSTab);
        // Every button is 1680 × 435 twips and is a direct child of the tab control.
        EXPECT_EQ(b->geometry(), px(d.left, d.top, 1680, 435));
        // Buttons of the other tabs are out of sight.
        const int other = (d.tab + 1) % 6;
        EXPECT_LT(m->button(other, 0)->x(), 0);
        ++total;
    }
    for (int t = 0; t < 6; ++t)
        total -= main_menu::buttonCount(t);
    EXPECT_EQ(total, 0);

    // The "マスター" headings over the code-table buttons of tabs 0, 1, 2 and 4.
    const QLabel *labels[] = {m->Label1, m->Label2, m->Label3, m->Label4};
    // The four マスター labels sit on tabs 0, 1, 2 and 4. Each has its own left edge, and all share
    // the same top and size.
    const int tabOf[] = {0, 1, 2, 4};
    const int leftOf[] = {6645, 6960, 7395, 6960};
    for (int i = 0; i < 4; ++i) {
        m->SSTab->setCurrentIndex(tabOf[i]);
        EXPECT_EQ(labels[i]->text(), QStringLiteral("マスター"));
        EXPECT_EQ(labels[i]->geometry(), px(leftOf[i], 645, 990, 285));
    }
}

// At any screen scale every text of the menu grows or shrinks with its place:
// the title, the tab headings and the status line are shown whole, and all
// six tabs fit their bar without scroll arrows.
TEST_F(MenuTest, EveryTextFollowsTheScreenScale)
{
    // The scale is stored in zSysFunc row 1 before start, so it is read at log-in.
    // ResetProgramEnded and ReleaseInstanceLock let the same test start the program again.
    for (const char *scale : {"0.7", "1.5"}) {
        SCOPED_TRACE(scale);
        ResetProgramEnded();
        ReleaseInstanceLock();
        data().exec(QStringLiteral("DELETE FROM zSysFunc WHERE Code = 1"));
        data().exec(QStringLiteral("INSERT INTO zSysFunc (Code, contents) VALUES (1, ?)"),
                    {Value::text(QString::fromLatin1(scale))});
        QPointer<main_menu> m = start();
        ASSERT_FALSE(m.isNull());
        const double s = QString::fromLatin1(scale).toDouble();
        ASSERT_DOUBLE_EQ(ScreenScale.toDouble(), s);
        const double base = ui::DefaultFont().pointSizeF();   // the designed size of the screens' texts

        // The title is designed at 16 points, and the other texts at the default font size. Each
        // is multiplied by the scale, within 0.05 points.
        EXPECT_NEAR(m->Title->font().pointSizeF(), 16 * s, 0.05);
        EXPECT_LE(m->Title->fontMetrics().horizontalAdvance(m->Title->text()), m->Title->width());
        EXPECT_NEAR(m->message->font().pointSizeF(), base * s, 0.05);
        EXPECT_LE(m->message->fontMetrics().horizontalAdvance(m->message->text()), m->message->width());
        EXPECT_NEAR(m->Label1->font().pointSizeF(), base * s, 0.05);
        EXPECT_NEAR(m->button(0, 0)->font().pointSizeF(), base * s, 0.05);

        QTabBar *bar = m->SSTab->tabBar();
        EXPECT_NEAR(bar->font().pointSizeF(), base * s, 0.05);
        ASSERT_EQ(bar->count(), 6);
        for (int t = 0; t < 6; ++t) {
            SCOPED_TRACE(t);
            const QRect r = bar->tabRect(t);
            // Each tab must lie inside the bar and be at least as wide as its caption, so no tab
            // is clipped.
            EXPECT_GE(r.left(), 0);
            EXPECT_LE(r.right(), bar->width() - 1);
            EXPECT_GE(r.width(), bar->fontMetrics().horizontalAdvance(bar->tabText(t)));
        }
        // QTabBar's scroll arrows are QToolButton children. If none is visible, the six tabs fit
        // without scrolling.
        for (QToolButton *arrow : bar->findChildren<QToolButton *>())
            EXPECT_FALSE(arrow->isVisible());
        // Deferred deletions are run before the next pass starts the menu again.
        delete m;
        processDeletes();
    }
}

// Hyosyo_frm is a registered fake. Clicking tab 0 button 3 minimises the menu, records the tab and
// button, and shows the screen scaled and initialised once.
TEST_F(MenuTest, ButtonOpensItsScreenMinimisesAndTheScreenBringsTheMenuBack)
{
    registerFake(QStringLiteral("Hyosyo_frm"), QStringLiteral("表彰"));
    main_menu *m = start();
    ASSERT_NE(m, nullptr);
    QTest::mouseClick(m->button(0, 3), Qt::LeftButton);
    EXPECT_TRUE(m->isMinimized());
    EXPECT_EQ(m->LastTab, 0);
    EXPECT_EQ(m->LastButton, 3);
    auto *screen = findTopLevel<FakeScreen>();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->isVisible());
    EXPECT_TRUE(screen->isScaled());
    EXPECT_EQ(FakeScreen::inits, 1);

    // The same button again: the open screen, its opening work once more.
    m->showNormal();
    // Clicking again reuses the open screen. It is loaded only once, but its init runs a second
    // time.
    QTest::mouseClick(m->button(0, 3), Qt::LeftButton);
    EXPECT_EQ(FakeScreen::loads, 1);
    EXPECT_EQ(FakeScreen::inits, 2);

    // Closing the screen restores the menu with focus on the button that opened it, and the
    // program keeps running.
    screen->close();
    EXPECT_FALSE(m->isMinimized());
    EXPECT_TRUE(m->isVisible());
    EXPECT_EQ(m->focusWidget(), m->button(0, 3));
    EXPECT_FALSE(ProgramEnded());
}

// Every button opens the screen of its subsystem, by the name it registers.
TEST_F(MenuTest, EachButtonOpensItsScreen)
{
    // Tab 2 button 11 and tab 5 buttons 0, 1, 2 and 7 are left out here. They open the password,
    // scale, print and backup screens, which have their own tests below.
    const struct {
        int tab, index;
        const char *screen;
    } opens[] = {
        {0, 0, "Kaiin_frm"}, {0, 1, "KaiinJoken_frm"}, {0, 2, "Sibubetu_frm"}, {0, 3, "Hyosyo_frm"},
        {0, 4, "Yakuin_frm"}, {0, 5, "Sibu_frm"}, {0, 6, "Bukai_frm"}, {0, 7, "Chiku_frm"},
        {0, 8, "Sikaku_frm"}, {0, 9, "etcSikaku_frm"}, {0, 10, "HyosyouJoken_frm"}, {0, 11, "HaigyouRiyu_frm"},
        {1, 0, "KaiinGai_frm"}, {1, 1, "KaiinGaiJoken_frm"}, {1, 2, "Bunrui_frm"}, {1, 3, "Katagaki_frm"},
        {1, 4, "Kubun_frm"},
        {2, 0, "KaiinKaihi_frm"}, {2, 1, "Nyukin_frm"}, {2, 2, "RenmeiAzukari_frm"}, {2, 3, "Henkin_frm"},
        {2, 4, "KivoraRenmei_frm"}, {2, 5, "NewHurikae_frm"}, {2, 6, "Minyukin_frm"}, {2, 7, "NyukinList_frm"},
        {2, 8, "Syukei_frm"}, {2, 9, "Kaihi_frm"}, {2, 10, "NewSyoki_frm"}, {2, 12, "Azukari_frm"},
        {2, 13, "RenmeiHurikae_frm"},
        {3, 0, "Seikyu_frm"}, {3, 1, "SeikyuList_frm"},
        {4, 0, "Gijiroku_frm"}, {4, 1, "KeihiGiji_frm"}, {4, 2, "KeihiList_frm"}, {4, 3, "Kaiho_frm"},
        {4, 4, "KaihoList_frm"}, {4, 5, "YakuinKaiin_frm"}, {4, 6, "BukaiKaiin_frm"}, {4, 7, "Kaigi_frm"},
        {4, 8, "Bu_frm"}, {4, 9, "Iin_frm"}, {4, 10, "Yosan_frm"},
        {5, 3, "NendKosin_frm"}, {5, 4, "YubinChk_frm"}, {5, 5, "KaiinNukidasi_frm"}, {5, 6, "KaihiRead_frm"},
    };
    main_menu *m = start();
    ASSERT_NE(m, nullptr);
    // Screens of later subsystems stand in as fakes; the shell's own are real.
    for (const auto &o : opens) {
        const QString name = QString::fromLatin1(o.screen);
        // Only names with no registration get a fake, so screens that are already registered open
        // as themselves.
        if (!IsScreenRegistered(name))
            registerFake(name);
    }
    for (const auto &o : opens) {
        SCOPED_TRACE(o.screen);
        const QString name = QString::fromLatin1(o.screen);
        m->SSTab->setCurrentIndex(o.tab);
        QTest::mouseClick(m->button(o.tab, o.index), Qt::LeftButton);
        // The visible top-level Form other than the menu is taken as the screen that opened. If
        // there are several, the last one found wins.
        Form *screen = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *f = qobject_cast<Form *>(w); f && f != m && f->isVisible())
                screen = f;
        ASSERT_NE(screen, nullptr);
        const QString cls = QString::fromLatin1(screen->metaObject()->className());
        // A screen matches either by its window title or by a class name ending in ::name.
        EXPECT_TRUE(screen->windowTitle().trimmed() == name || cls.endsWith(QStringLiteral("::") + name))
            << cls.toStdString();
        EXPECT_TRUE(m->isMinimized());
        EXPECT_EQ(m->LastTab, o.tab);
        EXPECT_EQ(m->LastButton, o.index);
        screen->close();
        processDeletes();
        // Closing each screen must bring the menu back before the next button is tried.
        EXPECT_FALSE(m->isMinimized());
    }
}

TEST_F(MenuTest, ButtonOfAScreenNotBuiltDoesNothing)
{
    main_menu *m = start();
    ASSERT_NE(m, nullptr);
    // No screen is registered for tab 3 button 0, so its click must open nothing and must not
    // minimise the menu.
    ASSERT_FALSE(IsScreenRegistered(QStringLiteral("Seikyu_frm")));
    m->SSTab->setCurrentIndex(3);
    QTest::mouseClick(m->button(3, 0), Qt::LeftButton);
    EXPECT_FALSE(m->isMinimized());
    EXPECT_EQ(m->LastTab, 3);   // from the tab change
    EXPECT_EQ(m->LastButton, 0);
    m->button(3, 1)->setFocus();
    QTest::mouseClick(m->button(3, 1), Qt::LeftButton);
    // A click that opens nothing records no button. LastButton stays 0 after button 1 is clicked.
    EXPECT_EQ(m->LastButton, 0);
}

TEST_F(MenuTest, FocusedButtonIsColoured)
{
    main_menu *m = start();
    ASSERT_NE(m, nullptr);
    // The menu is shown active so that setFocus really moves focus and the colour follows it.
    test::showActive(*m);
    m->button(0, 5)->setFocus();
    EXPECT_EQ(m->button(0, 5)->property("backColor").value<QColor>(), QColor(0xFF, 0xC0, 0xC0));
    m->button(0, 6)->setFocus();
    // Losing focus returns a button to E0E0E0, and the newly focused one turns FFC0C0.
    EXPECT_EQ(m->button(0, 5)->property("backColor").value<QColor>(), QColor(0xE0, 0xE0, 0xE0));
    EXPECT_EQ(m->button(0, 6)->property("backColor").value<QColor>(), QColor(0xFF, 0xC0, 0xC0));
}

// The scale typed is held to 0.7-1.5 and stored, full-width as typed on a
// Japanese keyboard alike; the program then ends through the closing work,
// the new scale showing from the next start.
TEST_F(MenuTest, ScaleInputClampsStoresAndEnds)
{
    // One case: the text typed into the scale prompt and the value expected in zSysFunc
    // afterwards.
    struct Case {
        QString typed;   // null: the dialog's close box
        QString stored;
    };
    // Trace: 2 is clamped to 1.5 and 0.5 to 0.7. The close box or a full-width space keeps 1.2.
    // Full-width １．５ is read as 1.5, ９ is clamped to 1.5 and －３ to 0.7. '1.0 ' is stored trimmed
    // as 1.0, and 400 nines are clamped to 1.5.
    const QList<Case> cases = {
        {QStringLiteral("2"), QStringLiteral("1.5")},     {QStringLiteral("0.5"), QStringLiteral("0.7")},
        {QStringLiteral("1.25"), QStringLiteral("1.25")}, {QString(), QStringLiteral("1.2")},
        {QStringLiteral("1.5"), QStringLiteral("1.5")},   {QStringLiteral("１．５"), QStringLiteral("1.5")},
        {QStringLiteral("９"), QStringLiteral("1.5")},     {QStringLiteral("－３"), QStringLiteral("0.7")},
        {QStringLiteral("　"), QStringLiteral("1.2")},     {QStringLiteral("1.0 "), QStringLiteral("1.0")},
        {QString(400, u'9'), QStringLiteral("1.5")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        ResetProgramEnded();
        ReleaseInstanceLock();
        Database &d = data();
        // Every case starts from a stored 1.2.
        d.exec(QStringLiteral("DELETE FROM zSysFunc"));
        d.exec(QStringLiteral("INSERT INTO zSysFunc (Code, contents) VALUES (1, '1.2')"));
        main_menu *m = start();
        ASSERT_NE(m, nullptr);
        // The log-in code is kept so that the row's Out time can be checked after the program
        // ends.
        const int32_t logIn = CurrentLogInCode();
        {
            // The interaction is scoped, so its answer is used up by this click and the prompt it
            // records can be checked before it goes.
            test::ScriptedInteraction ask;
            ask.then(c.typed.isNull() ? answer::closeBox() : answer::type(c.typed));
            m->SSTab->setCurrentIndex(5);
            QTest::mouseClick(m->button(5, 1), Qt::LeftButton);
            ASSERT_EQ(ask.shown().size(), 1);
            EXPECT_EQ(test::ItemAt(ask.shown(), 0).text, QStringLiteral("画面スケールを入力します。(標準=1)"));
        }
        EXPECT_TRUE(ProgramEnded());
        // Ending the program also closes the database, which the test then reads through data().
        EXPECT_EQ(Db, nullptr);
        EXPECT_EQ(data().scalar(QStringLiteral("SELECT contents FROM zSysFunc WHERE Code = 1")).toString(), c.stored);
        // The clamped value is also held in ScreenScale, not only stored.
        EXPECT_EQ(ScreenScale, Currency::fromDouble(c.stored.toDouble()));
        EXPECT_FALSE(data().scalar(QStringLiteral("SELECT \"Out\" FROM LogIn WHERE Code = ?"), {logIn}).isNull());
        processDeletes();
    }
}

// A text that is no number is refused naming the scales taken; nothing is
// stored, the program goes on, and the office's next try is stored.
TEST_F(MenuTest, ScaleInputRefusesWhatIsNoNumber)
{
    // These texts are refused: letters, a full-width number with a letter after it, and two dots.
    // Each refusal shows the range message and is answered with OK.
    for (const QString &typed : {QStringLiteral("abc"), QStringLiteral("１．５ｘ"), QStringLiteral("1.2.3")}) {
        SCOPED_TRACE(typed.toStdString());
        ResetProgramEnded();
        ReleaseInstanceLock();
        data().exec(QStringLiteral("DELETE FROM zSysFunc"));
        data().exec(QStringLiteral("INSERT INTO zSysFunc (Code, contents) VALUES (1, '1.2')"));
        main_menu *m = start();
        ASSERT_NE(m, nullptr);
        {
            test::ScriptedInteraction ask;
            ask.then(answer::type(typed)).then(answer::ok());
            m->SSTab->setCurrentIndex(5);
            QTest::mouseClick(m->button(5, 1), Qt::LeftButton);
            EXPECT_EQ(ask.texts(), QStringList({QStringLiteral("画面スケールを入力します。(標準=1)"),
                                                QStringLiteral("画面スケールは0.7から1.5までの数値で入力してください。")}));
        }
        // After a refusal nothing is stored, ScreenScale stays 1.2, and the same menu takes the
        // next try.
        EXPECT_FALSE(ProgramEnded());
        EXPECT_EQ(data().scalar(QStringLiteral("SELECT contents FROM zSysFunc WHERE Code = 1")).toString(),
                  QStringLiteral("1.2"));
        EXPECT_EQ(ScreenScale, Currency::fromDouble(1.2));
        {
            test::ScriptedInteraction ask;
            ask.then(answer::type(QStringLiteral("１．１")));
            QTest::mouseClick(m->button(5, 1), Qt::LeftButton);
        }
        // The full-width １．１ is stored half-width as 1.1, and the program ends.
        EXPECT_TRUE(ProgramEnded());
        EXPECT_EQ(data().scalar(QStringLiteral("SELECT contents FROM zSysFunc WHERE Code = 1")).toString(),
                  QStringLiteral("1.1"));
        processDeletes();
    }
}

TEST_F(MenuTest, ScaleInputAddsTheRowWhenMissing)
{
    // Unlike the tests above, no zSysFunc row 1 is written before this start.
    main_menu *m = start();
    ASSERT_NE(m, nullptr);
    {
        test::ScriptedInteraction ask;
        ask.then(answer::type(QStringLiteral("1.1")));
        // ChangeScreenScale is called directly, without the tab click.
        m->ChangeScreenScale();
    }
    EXPECT_EQ(data().scalar(QStringLiteral("SELECT contents FROM zSysFunc WHERE Code = 1")).toString(),
              QStringLiteral("1.1"));
}

// A dues import killed while unpacking left its partial file in 受信: the
// next start removes it, and nothing else there.
TEST_F(MenuTest, TheStartRemovesWhatAKilledUnpackingLeft)
{
    // The 受信 folder lies in the test database's directory.
    const QDir recv(QDir(tdb.dir()).filePath(QStringLiteral("受信")));
    ASSERT_TRUE(QDir().mkpath(recv.path()));
    // Plain files, a .part file with no tag, and a tagged .part of another name are all kept. Only
    // the tagged kr3.mdb partial and its -journal are removed.
    const QStringList kept = {"kr3.lzh", "kr3.mdb", "kr3.mdb.part", "memo.txt.0badc0de.part"};
    for (const QString &name : kept + QStringList{"kr3.mdb.0badf00d.part", "kr3.mdb.0badf00d.part-journal"}) {
        QFile f(recv.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("bytes");
    }
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(recv.entryList(QDir::Files | QDir::Hidden), kept);
}

// Two starts under one user name: each close fills its own start's row, not
// the newest row of the name, which another workstation may have written.
TEST_F(MenuTest, ClosingFillsTheLogOutOfThisRunOnly)
{
    main_menu *m = start();
    ASSERT_NE(m, nullptr);
    const int32_t mine = CurrentLogInCode();
    // A later LogIn row for the same user, starting a minute later, stands for another
    // workstation's start.
    data().exec(QStringLiteral("INSERT INTO LogIn (Code, UserName, \"In\") VALUES (?, ?, ?)"),
                {mine + 1, UserName, Value::dateTime(QDateTime::currentDateTime().addSecs(60))});
    m->close();
    EXPECT_TRUE(ProgramEnded());
    EXPECT_EQ(Db, nullptr);
    EXPECT_FALSE(data().scalar(QStringLiteral("SELECT \"Out\" FROM LogIn WHERE Code = ?"), {mine}).isNull());
    // Closing fills Out only for this run's code, and the newer row keeps a NULL Out.
    EXPECT_TRUE(data().scalar(QStringLiteral("SELECT \"Out\" FROM LogIn WHERE Code = ?"), {mine + 1}).isNull());
}

TEST_F(MenuTest, PasswordButtonsOpenTheirModes)
{
    main_menu *m = start();
    ASSERT_NE(m, nullptr);
    m->SSTab->setCurrentIndex(5);
    // The password button on tab 5 opens PassSet_frm in mode 0, and its Command(0) brings the menu
    // back.
    QTest::mouseClick(m->button(5, 0), Qt::LeftButton);
    auto *screen = findTopLevel<PassSet_frm>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->mode(), 0);
    EXPECT_TRUE(m->isMinimized());
    QTest::mouseClick(screen->Command(0), Qt::LeftButton);
    EXPECT_FALSE(m->isMinimized());
    processDeletes();

    m->SSTab->setCurrentIndex(2);
    // The password button on tab 2 opens the same screen in mode 2.
    QTest::mouseClick(m->button(2, 11), Qt::LeftButton);
    screen = findTopLevel<PassSet_frm>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->mode(), 2);
}

TEST_F(MenuTest, PrintSettingOpensWithTheSettingOfTheRun)
{
    main_menu *m = start();
    ASSERT_NE(m, nullptr);
    // With PreviewBeforePrint at -1, the print-setting screen opens with Option1 checked.
    PreviewBeforePrint = -1;
    m->SSTab->setCurrentIndex(5);
    QTest::mouseClick(m->button(5, 2), Qt::LeftButton);
    auto *screen = findTopLevel<PrtStateSet_frm>();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->Option1->isChecked());
    EXPECT_TRUE(m->isMinimized());
    screen->close();
    EXPECT_FALSE(m->isMinimized());
}

TEST_F(MenuTest, BackupScreenDoesNotBringTheMenuBack)
{
    main_menu *m = start();
    ASSERT_NE(m, nullptr);
    m->SSTab->setCurrentIndex(5);
    // Tab 5 button 7 opens the backup screen, which leaves the menu minimised even after it
    // closes.
    QTest::mouseClick(m->button(5, 7), Qt::LeftButton);
    auto *screen = findTopLevel<Backup_frm>();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(m->isMinimized());
    // Esc on its button leaves without a backup.
    test::showActive(*screen);
    screen->Command->setFocus();
    // Esc on the backup screen's button closes it without a backup, and the program goes on.
    test::pressKey(Qt::Key_Escape, Qt::NoModifier, screen->Command);
    EXPECT_FALSE(screen->isVisible());
    EXPECT_TRUE(m->isMinimized());
    EXPECT_FALSE(ProgramEnded());
}

} // namespace
