// The screen base: field movement with Enter, Up, Tab and Shift+Tab, key
// preview, the byte limit of entry boxes, scaling and clearing, on a small
// screen built the way the program's screens are.

#include "shared/db/database.h"
#include "shared/settings.h"
#include "shared/ui/boundary.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/form.h"
#include "shared/ui/placement.h"
#include "shared/ui/twips.h"
#include "shared/ui/typing_limit.h"
#include "support/go_ahead_interaction.h"
#include "support/ui_helpers.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

using namespace kr;
using kr::test::pressKey;
using kr::test::typeText;

namespace {

// tab 0..2 boxes, 3 combo, 4 box, 5 button, 6 grid, gap at 7, 8 box.
class TestScreen : public Form {
public:
    ControlArray<QLineEdit> ebox;
    QComboBox *cbox;
    ControlArray<QPushButton> Command;
    FlexGrid *List;
    QLabel *label;
    QLabel *title;
    QCheckBox *check;
    QList<int> previewed;
    QList<int> fieldKeys;
    bool consumeEnter = false;

    TestScreen()
    {
        setDesign(QStringLiteral("テスト画面"), 6000, 4500);
        label = addLabel(QStringLiteral("コード"), {100, 500, 800, 300});
        title = addLabel(QStringLiteral("テストマスター"), {100, 50, 3000, 400}, {.caption = true});
        ebox.set(0, addTextBox({1000, 500, 2000, 300}, 0, {.ime = Ime::Off, .align = Qt::AlignRight}));
        ebox.set(1, addTextBox({1000, 900, 2000, 300}, 1, {.maxLength = 6}));
        ebox.set(2, addTextBox({1000, 1300, 2000, 300}, 2));
        cbox = addComboBox({1000, 1700, 2000, 300}, 3);
        cbox->addItems({QStringLiteral("男"), QStringLiteral("女")});
        ebox.set(3, addTextBox({1000, 2100, 2000, 300}, 4));
        Command.set(0, addButton(QStringLiteral("メニューに戻る(Esc)"), {100, 3800, 1800, 400}, 5));
        List = addGrid({3200, 500, 2600, 2000}, 6);
        ebox.set(8, addTextBox({1000, 2500, 2000, 300}, 8));
        check = addCheckBox(QStringLiteral("印刷"), {1000, 3000, 1500, 300}, 9);
        for (int i : ebox.indexes())
            ebox(i)->setObjectName(QStringLiteral("ebox%1").arg(i));
        cbox->setObjectName(QStringLiteral("cbox"));
        Command(0)->setObjectName(QStringLiteral("Command0"));
    }

protected:
    bool keyDown(int key, Qt::KeyboardModifiers) override
    {
        previewed << key;
        if (key == Qt::Key_Escape) {
            close();
            return true;
        }
        if (key == Qt::Key_F1) {
            ClearForm(*this);
            return true;
        }
        return consumeEnter && key == Qt::Key_Return;
    }
    bool fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods) override
    {
        fieldKeys << key;
        return Form::fieldKeyDown(field, key, mods);
    }
};

class FormTest : public ::testing::Test {
protected:
    void SetUp() override { savedScale_ = ScreenScale; ScreenScale = Currency::fromInt(1); }
    void TearDown() override { ScreenScale = savedScale_; }
    Currency savedScale_;
};

QString focusName(Form &f)
{
    return f.focusWidget() ? f.focusWidget()->objectName() : QStringLiteral("(none)");
}

} // namespace

TEST_F(FormTest, EnterUpTabAndShiftTabFollowTheTabIndexes)
{
    TestScreen s;
    ScaleForm(s);
    kr::test::showActive(s);
    s.ebox(0)->setFocus();

    struct Step { int key; Qt::KeyboardModifiers mods; const char *expect; };
    const Step steps[] = {
        {Qt::Key_Return, Qt::NoModifier, "ebox1"},
        {Qt::Key_Tab, Qt::NoModifier, "ebox2"},        // Tab counts as Enter
        {Qt::Key_Enter, Qt::KeypadModifier, "cbox"},   // keypad Enter too
        {Qt::Key_Return, Qt::NoModifier, "ebox3"},
        // Past tab index 4 the command button has left the tab order on the
        // scaled window, so the movement wraps to tab index 0.
        {Qt::Key_Return, Qt::NoModifier, "ebox0"},
        {Qt::Key_Up, Qt::NoModifier, "ebox0"},          // Up at tab index 0 stays there
        {Qt::Key_Tab, Qt::NoModifier, "ebox1"},
        {Qt::Key_Tab, Qt::ShiftModifier, "ebox0"},     // Shift+Tab counts as Up
        {Qt::Key_Backtab, Qt::ShiftModifier, "ebox0"},
        {Qt::Key_Tab, Qt::ControlModifier, "ebox1"},   // Ctrl+Tab counts as Enter
    };
    for (const auto &st : steps) {
        pressKey(st.key, st.mods);
        EXPECT_EQ(focusName(s), QString::fromLatin1(st.expect)) << "after key " << std::hex << st.key;
    }
}

TEST_F(FormTest, UpFromTheComboAndEnterSelectTheWholeText)
{
    TestScreen s;
    kr::test::showActive(s);
    s.ebox(2)->setText(QStringLiteral("会員番号一二三"));
    s.cbox->setFocus();
    pressKey(Qt::Key_Up);
    EXPECT_EQ(focusName(s), QStringLiteral("ebox2"));
    EXPECT_EQ(s.ebox(2)->selectedText(), QStringLiteral("会員番号一二三"));
}

// A memo box is a text box as well: moving into it selects its whole text.
TEST_F(FormTest, MovingIntoAMemoBoxSelectsItsWholeText)
{
    Form f;
    f.setDesign(QStringLiteral("メモ"), 6000, 3000);
    auto *box = f.addTextBox({100, 100, 2000, 300}, 0);
    auto *memo = f.addMemoBox({100, 500, 4000, 900}, 1);
    box->setObjectName(QStringLiteral("box"));
    memo->setObjectName(QStringLiteral("memo"));
    memo->setPlainText(QStringLiteral("備考一行目\n二行目"));
    kr::test::showActive(f);
    box->setFocus();
    pressKey(Qt::Key_Return);
    EXPECT_EQ(focusName(f), QStringLiteral("memo"));
    EXPECT_EQ(memo->textCursor().selectedText(), QStringLiteral("備考一行目\u2029二行目"));
    pressKey(Qt::Key_Up);   // and back: the box with its whole text
    EXPECT_EQ(focusName(f), QStringLiteral("box"));
}

TEST_F(FormTest, AnUnscaledWindowStillReachesItsCommandButton)
{
    TestScreen s;
    kr::test::showActive(s);
    s.ebox(3)->setFocus();
    pressKey(Qt::Key_Return);
    EXPECT_EQ(focusName(s), QStringLiteral("Command0"));
}

TEST_F(FormTest, HiddenAndDisabledBoxesArePassedOver)
{
    TestScreen s;
    ScaleForm(s);
    kr::test::showActive(s);
    s.ebox(2)->hide();
    s.ebox(1)->setFocus();
    pressKey(Qt::Key_Return);
    EXPECT_EQ(focusName(s), QStringLiteral("cbox"));
    pressKey(Qt::Key_Up);   // target 2 is hidden: on to 1
    EXPECT_EQ(focusName(s), QStringLiteral("ebox1"));

    s.ebox(2)->show();
    s.ebox(2)->setEnabled(false);
    pressKey(Qt::Key_Return);
    EXPECT_EQ(focusName(s), QStringLiteral("cbox"));
}

TEST_F(FormTest, AGapInTheTabOrderSendsTheFocusBackToTabIndexZero)
{
    TestScreen s;
    ScaleForm(s);
    kr::test::showActive(s);
    s.ebox(8)->setFocus();   // tab index 8: nothing has 9 among the entry boxes
    pressKey(Qt::Key_Return);
    EXPECT_EQ(focusName(s), QStringLiteral("ebox0"));
}

// The movement rule alone would search forever here; it must stop and leave
// the focus where it was.
TEST_F(FormTest, FocusSearchStopsWhenNoControlCanBeReached)
{
    {
        Form f;   // every entry box hidden
        f.setDesign(QStringLiteral("x"), 3000, 2000);
        auto *a = f.addTextBox({0, 0, 1000, 300}, 0);
        auto *b = f.addTextBox({0, 400, 1000, 300}, 1);
        auto *c = f.addTextBox({0, 800, 1000, 300}, 2);
        kr::test::showActive(f);
        c->setFocus();
        a->hide();
        b->hide();
        FocusNextField(f, 2);
        FocusPrevField(f, 2);
        FocusPrevField(f, 0);
        EXPECT_EQ(f.focusWidget(), c);
    }
    {
        Form f;   // no control at tab index 0
        f.setDesign(QStringLiteral("x"), 3000, 2000);
        auto *a = f.addTextBox({0, 0, 1000, 300}, 1);
        f.addTextBox({0, 400, 1000, 300}, 2);
        kr::test::showActive(f);
        a->setFocus();
        FocusNextField(f, 2);
        FocusPrevField(f, 1);
        EXPECT_EQ(f.focusWidget(), a);
    }
}

TEST_F(FormTest, MapTabKey)
{
    struct Case { int key, shift, expect; };
    const Case cases[] = {{9, 1, 38}, {9, 0, 13}, {9, 2, 13}, {13, 1, 13}, {38, 0, 38}, {65, 1, 65}};
    for (const auto &c : cases)
        EXPECT_EQ(MapTabKey(c.key, c.shift), c.expect) << c.key << "," << c.shift;

    const QKeyEvent backtab(QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier);
    const QKeyEvent ctrlShiftTab(QEvent::KeyPress, Qt::Key_Tab, Qt::ShiftModifier | Qt::ControlModifier);
    const QKeyEvent keypadEnter(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(MapTabKey(backtab), int(Qt::Key_Up));
    EXPECT_EQ(MapTabKey(ctrlShiftTab), int(Qt::Key_Return));
    EXPECT_EQ(MapTabKey(keypadEnter), int(Qt::Key_Return));
}

TEST_F(FormTest, TheFormSeesKeysBeforeItsControls)
{
    TestScreen s;
    kr::test::showActive(s);
    s.ebox(0)->setFocus();
    s.consumeEnter = true;
    pressKey(Qt::Key_Return);
    EXPECT_EQ(focusName(s), QStringLiteral("ebox0"));   // consumed by the preview: no movement
    EXPECT_TRUE(s.fieldKeys.isEmpty());
    EXPECT_EQ(s.previewed, QList<int>{Qt::Key_Return});

    s.consumeEnter = false;
    s.previewed.clear();
    pressKey(Qt::Key_Tab);
    EXPECT_EQ(s.previewed, QList<int>{Qt::Key_Tab});      // the preview gets the key unmapped
    EXPECT_EQ(s.fieldKeys, QList<int>{Qt::Key_Return});   // the box gets it as Enter

    // Keys a control passes on to its parents reach the preview once only.
    s.previewed.clear();
    pressKey(Qt::Key_F5);
    EXPECT_EQ(s.previewed, QList<int>{Qt::Key_F5});
}

TEST_F(FormTest, EscClosesTheScreenAndGivesTheMenuBack)
{
    int menuCalls = 0;
    Form *closedForm = nullptr;
    Form::screenClosed = [&](Form &f) { ++menuCalls; closedForm = &f; };
    {
        TestScreen s;
        s.setReturnsToMenu(true);
        kr::test::showActive(s);
        s.ebox(1)->setFocus();
        pressKey(Qt::Key_Escape);
        EXPECT_FALSE(s.isVisible());
        EXPECT_EQ(menuCalls, 1);
        EXPECT_EQ(closedForm, &s);
    }
    {
        TestScreen dialog;   // not opened from the menu
        kr::test::showActive(dialog);
        dialog.close();
        EXPECT_EQ(menuCalls, 1);
    }
    Form::screenClosed = nullptr;
}

// Enter and Up cut a box's text to its bytes where the office sees it;
// leaving the box (to a save button, by the mouse) cuts nothing, so that a
// text longer than its column is refused by the save naming the box rather
// than stored shorter than it was shown a moment before.
TEST_F(FormTest, EntryBoxesAreCutToTheirByteLimitOnEnterAndUpButNotOnLeaving)
{
    TestScreen s;
    kr::test::showActive(s);
    s.ebox(1)->setFocus();
    typeText(QStringLiteral("あいうえ"));   // 8 bytes in a box of 6: typing stops at its bytes
    EXPECT_EQ(s.ebox(1)->text(), QStringLiteral("あいう"));
    s.ebox(1)->setText(QStringLiteral("あいうえ"));   // set by the program
    pressKey(Qt::Key_Return);
    EXPECT_EQ(s.ebox(1)->text(), QStringLiteral("あいう"));

    s.ebox(1)->setFocus();
    s.ebox(1)->setText(QStringLiteral("ｱｲｳｴｵｶ"));   // half-width katakana: one byte each
    pressKey(Qt::Key_Up);
    EXPECT_EQ(s.ebox(1)->text(), QStringLiteral("ｱｲｳｴｵｶ"));

    s.ebox(1)->setFocus();
    s.ebox(1)->setText(QStringLiteral("漢a字bc"));   // 7 bytes
    s.ebox(2)->setFocus();   // leaving the box by the mouse or the program
    EXPECT_EQ(s.ebox(1)->text(), QStringLiteral("漢a字bc"));
    s.ebox(1)->setFocus();
    pressKey(Qt::Key_Return);
    EXPECT_EQ(s.ebox(1)->text(), QStringLiteral("漢a字b"));
}

// The middle button puts the window system's selection in at the pointer:
// a paste like Ctrl+V's, refused whole naming the box when it would pass the
// box's bytes, taken when it fits. Only where the system has a selection
// (under X).
TEST_F(FormTest, TheSelectionPastedByTheMiddleButtonHoldsToTheBoxsBytes)
{
    if (!QGuiApplication::clipboard()->supportsSelection())
        GTEST_SKIP() << "no selection on this platform";
    kr::test::GoAheadInteraction seam;
    TestScreen s;
    s.ebox(1)->setAccessibleName(QStringLiteral("住所"));
    kr::test::showActive(s);
    QLineEdit *box = s.ebox(1);
    box->setFocus();
    const auto middleClick = [box](const QString &selection) {
        QGuiApplication::clipboard()->setText(selection, QClipboard::Selection);
        QTest::mouseClick(box, Qt::MiddleButton, {}, box->rect().center());
        QApplication::processEvents();
    };

    middleClick(QStringLiteral("あいうえ"));   // 8 bytes in a box of 6
    EXPECT_EQ(seam.texts, QStringList{TextTooLongNotice(QStringLiteral("住所"), 6)});
    EXPECT_EQ(box->text(), QString());

    seam.texts.clear();
    middleClick(QStringLiteral("あいう"));
    EXPECT_TRUE(seam.texts.isEmpty()) << seam.texts.join(u'/').toStdString();
    EXPECT_EQ(box->text(), QStringLiteral("あいう"));
}

TEST_F(FormTest, TypingJapaneseThroughTheHelper)
{
    TestScreen s;
    kr::test::showActive(s);
    s.ebox(2)->setFocus();
    typeText(QStringLiteral("会員 ｶｲｲﾝ 𠮷野家"));
    EXPECT_EQ(s.ebox(2)->text(), QStringLiteral("会員 ｶｲｲﾝ 𠮷野家"));
}

TEST_F(FormTest, ScaleFormAtOnePointTwo)
{
    ScreenScale = *Currency::parse(QStringLiteral("1.2"));
    TestScreen s;
    ScaleForm(s);
    const auto *box = s.control(s.ebox(0));
    EXPECT_DOUBLE_EQ(box->left, 1200);
    EXPECT_DOUBLE_EQ(box->top, 600);
    EXPECT_DOUBLE_EQ(box->width, 2400);
    EXPECT_DOUBLE_EQ(box->height, 360);
    EXPECT_NEAR(box->fontSize, 10.8, 1e-9);
    EXPECT_EQ(s.ebox(0)->geometry(), QRect(80, 40, 160, 24));
    EXPECT_NEAR(s.ebox(0)->font().pointSizeF(), 10.8, 0.05);

    // A combo box keeps its height setting and gets a larger font.
    const auto *combo = s.control(s.cbox);
    EXPECT_DOUBLE_EQ(combo->height, 300);
    EXPECT_NEAR(s.cbox->font().pointSizeF(), 10.8, 0.05);
    EXPECT_DOUBLE_EQ(combo->width, 2400);
    // Every control grows its font with its place: labels, buttons, caption
    // labels, check boxes and grids alike.
    EXPECT_NEAR(s.label->font().pointSizeF(), 10.8, 0.05);
    EXPECT_NEAR(s.Command(0)->font().pointSizeF(), 10.8, 0.05);
    EXPECT_NEAR(s.title->font().pointSizeF(), 10.8, 0.05);
    EXPECT_NEAR(s.check->font().pointSizeF(), 10.8, 0.05);
    EXPECT_NEAR(s.List->font().pointSizeF(), 10.8, 0.05);
    EXPECT_EQ(s.List->geometry(), QRect(256, 40, 208, 160));
    // The grid's rows grow with its font, in its own view and in the views
    // of its fixed cells alike, so that the heading stays beside its rows.
    {
        TestScreen unscaled;
        const int designedRow = unscaled.List->table()->verticalHeader()->defaultSectionSize();
        const auto views = s.List->findChildren<QTableView *>();
        ASSERT_GE(views.size(), 2);
        for (const QTableView *v : views)
            EXPECT_EQ(v->verticalHeader()->defaultSectionSize(), std::lround(designedRow * 1.2));
    }

    // The window grows and is centred on the screen: its frame, as the
    // window system will draw it, in the middle of the free area.
    EXPECT_EQ(s.size(), QSize(480, 360));
    const QRect screen = s.screen()->availableGeometry();
    const QRect frame(s.pos(), s.size().grownBy(ui::FrameMargins(s)));
    EXPECT_LE(std::abs(frame.center().x() - screen.center().x()), 1) << frame.x();
    EXPECT_LE(std::abs(frame.center().y() - screen.center().y()), 1) << frame.y();

    // Scaled once: a second call changes nothing and the title keeps one blank.
    ScaleForm(s);
    EXPECT_EQ(s.windowTitle(), QStringLiteral(" テスト画面"));
    EXPECT_DOUBLE_EQ(s.control(s.ebox(0))->left, 1200);
    EXPECT_EQ(s.size(), QSize(480, 360));

    // Buttons, check boxes and grids have left the tab order; entry boxes have not.
    EXPECT_FALSE(s.tabStop(s.Command(0)));
    EXPECT_FALSE(s.tabStop(s.check));
    EXPECT_FALSE(s.tabStop(s.List));
    EXPECT_TRUE(s.tabStop(s.ebox(0)));
    EXPECT_TRUE(s.tabStop(s.cbox));
}

// A window wider and taller than the free area of its screen at the screen
// scale is drawn at the share of the scale that fits it: whole, buttons
// included, its fonts and its grid's columns at that share.
TEST_F(FormTest, AWindowLargerThanItsScreenIsDrawnAtTheScaleThatFitsIt)
{
    Form big;
    big.setDesign(QStringLiteral("大きな画面"), 22500, 15000);   // 1500 x 1000 at scale 1
    FlexGrid *grid = big.addGrid({150, 150, 20000, 12000});
    grid->setCols(2);
    QPushButton *back = big.addButton(QStringLiteral("ESC:戻る"), {20000, 14000, 2400, 450});
    ScreenScale = *Currency::parse(QStringLiteral("1.5"));
    grid->setColWidth(0, ScaledTwips(1500));   // as the screens give widths: for the screen scale
    ScaleForm(big);

    EXPECT_TRUE(big.fittedToScreen());
    const double s = big.scale();
    EXPECT_LT(s, 1.0);   // 1280 x 1024 holds less than the design at scale 1
    const QRect room = big.screen()->availableGeometry();
    EXPECT_TRUE(room.contains(QRect(big.pos(), big.size().grownBy(ui::FrameMargins(big)))))
        << big.x() << "," << big.y() << " " << big.width() << "x" << big.height();
    EXPECT_TRUE(big.rect().contains(back->geometry()));
    EXPECT_NEAR(back->font().pointSizeF(), 9 * s, 0.05);
    EXPECT_DOUBLE_EQ(grid->widthZoom(), s / 1.5);
    EXPECT_NEAR(grid->drawnColWidth(0), 1500 * s / kTwipsPerPixel, 1.0);
    EXPECT_DOUBLE_EQ(ui::WindowScale(big), s);

    // A window that fits is drawn at the screen scale itself.
    TestScreen small;
    ScaleForm(small);
    EXPECT_DOUBLE_EQ(small.scale(), 1.5);
    EXPECT_FALSE(small.fittedToScreen());
}

// After a refused save no editor stays laid over a cell, where it would
// stand over another row than its text's; a refusal of what the editor
// holds leaves it there to be mended.
TEST_F(FormTest, ARefusedSaveLeavesNoCellEditorOverARow)
{
    TestScreen s;
    QLineEdit *editor = s.addTextBox({0, 0, 0, 0}, -1);
    s.List->setRows(4);
    ScaleForm(s);
    kr::test::showActive(s);
    const auto layEditor = [&] {
        s.List->setRow(2);
        s.List->setCol(1);
        s.List->placeOverCell(editor);
        editor->show();
        SelectAllText(editor);
    };
    kr::test::ScriptedInteraction script;
    for (int i = 0; i < 5; ++i)
        script.then(kr::test::answer::ok());

    layEditor();
    ui::Guarded([&] { throw RefusedInput(QStringLiteral("予算は他の端末で変更されているため、保存できませんでした。"), s.List); });
    EXPECT_FALSE(editor->isVisible());

    layEditor();
    ui::Guarded([&] { throw RefusedInput(QStringLiteral("年度を入力してください。"), s.ebox(0)); });
    EXPECT_FALSE(editor->isVisible());

    layEditor();
    ui::Guarded([&] { throw RefusedInput(QStringLiteral("予算の金額が正しくありません。"), editor); });
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(s.focusWidget(), editor);

    // A save refused with a notice alone: an editor the grid moved away from
    // goes, one still over the current row stays.
    layEditor();
    s.List->setRow(3);
    AlertBox(QStringLiteral("他の画面か端末で変更されたため保存できませんでした。"));
    EXPECT_FALSE(editor->isVisible());
    layEditor();
    AlertBox(QStringLiteral("保存する明細がありません。"));
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(script.pending(), 0);
}

// Whatever screen holds tabs: a box a refusal names on a page behind the one
// shown brings its page forward and takes the focus, a text box with its
// whole text selected.
TEST_F(FormTest, ARefusalBringsTheTabPageOfItsBoxForward)
{
    Form s;
    s.setDesign(QStringLiteral("タブ画面"), 6000, 4500);
    QTabWidget *tabs = s.addTabControl({QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")},
                                       {100, 100, 5000, 3000});
    QLineEdit *first = s.addTextBox({100, 100, 2000, 300}, 0, {.in = tabs->widget(0)});
    QLineEdit *second = s.addTextBox({100, 100, 2000, 300}, 1, {.in = tabs->widget(1)});
    QPlainTextEdit *memo = s.addMemoBox({100, 500, 2000, 900}, 2, {.in = tabs->widget(2)});
    second->setText(QStringLiteral("123"));
    ScaleForm(s);
    kr::test::showActive(s);
    kr::test::ScriptedInteraction script;
    script.then(kr::test::answer::ok()).then(kr::test::answer::ok());
    const struct {
        QWidget *box;
        int page;
    } cases[] = {{second, 1}, {memo, 2}};
    for (const auto &c : cases) {
        tabs->setCurrentIndex(0);
        SelectAllText(first);
        ui::Guarded([&] { throw RefusedInput(QStringLiteral("正しくありません。"), c.box); });
        EXPECT_EQ(tabs->currentIndex(), c.page);
        EXPECT_EQ(s.focusWidget(), c.box);
    }
    EXPECT_EQ(second->selectedText(), QStringLiteral("123"));
    EXPECT_EQ(script.pending(), 0);
}

TEST_F(FormTest, ScaleFormAtPointSeven)
{
    ScreenScale = *Currency::parse(QStringLiteral("0.7"));
    TestScreen s;
    ScaleForm(s);
    const auto *box = s.control(s.ebox(0));
    EXPECT_DOUBLE_EQ(box->left, 700);
    EXPECT_DOUBLE_EQ(box->top, 350);
    EXPECT_DOUBLE_EQ(box->width, 1400);
    EXPECT_DOUBLE_EQ(box->height, 210);
    EXPECT_NEAR(s.ebox(0)->font().pointSizeF(), 6.3, 0.05);
    EXPECT_EQ(s.ebox(0)->geometry(), QRect(47, 23, 93, 14));
    EXPECT_EQ(s.size(), QSize(280, 210));
}

TEST_F(FormTest, ScaleZeroCountsAsOneAndIsStoredAsOne)
{
    ScreenScale = Currency();
    TestScreen s;
    ScaleForm(s);
    EXPECT_EQ(ScreenScale, Currency::fromInt(1));
    EXPECT_DOUBLE_EQ(s.control(s.ebox(0))->left, 1000);
    EXPECT_EQ(s.windowTitle(), QStringLiteral(" テスト画面"));
}

TEST_F(FormTest, ParkedControlsScaleAboutTheirRealPlace)
{
    EXPECT_DOUBLE_EQ(ScaledLeft(1000 - kParkOffset, 1.2), 1200 - kParkOffset);
    EXPECT_DOUBLE_EQ(ScaledLeft(1001 - kParkOffset, 1.3), 1301 - kParkOffset);   // rounded to a twip
    EXPECT_DOUBLE_EQ(ScaledLeft(1000, 1.2), 1200);

    ScreenScale = *Currency::parse(QStringLiteral("1.2"));
    Form f;
    f.setDesign(QStringLiteral("x"), 3000, 2000);
    auto *parked = new QLineEdit(&f);
    f.addControl(parked, ControlKind::TextBox, {1000 - kParkOffset, 100, 500, 300}, 0);
    ScaleForm(f);
    EXPECT_DOUBLE_EQ(f.control(parked)->left, 1200 - kParkOffset);
}

TEST_F(FormTest, ClearFormEmptiesBoxesAndCombosOnly)
{
    TestScreen s;
    for (int i : s.ebox.indexes())
        s.ebox(i)->setText(QStringLiteral("値%1").arg(i));
    s.cbox->setCurrentIndex(1);
    s.check->setChecked(true);
    s.List->setTextMatrix(1, 1, QStringLiteral("残る"));
    ClearForm(s);
    for (int i : s.ebox.indexes())
        EXPECT_TRUE(s.ebox(i)->text().isEmpty());
    EXPECT_EQ(s.cbox->currentIndex(), -1);
    EXPECT_EQ(s.label->text(), QStringLiteral("コード"));
    EXPECT_TRUE(s.check->isChecked());
    EXPECT_EQ(s.List->textMatrix(1, 1), QStringLiteral("残る"));
}

TEST_F(FormTest, SelectAllTextFocusesTheBoxWithEverythingSelected)
{
    TestScreen s;
    kr::test::showActive(s);
    s.ebox(0)->setFocus();
    s.ebox(2)->setText(QStringLiteral("一二三四五六七八九十ab"));
    SelectAllText(s.ebox(2));
    EXPECT_EQ(s.focusWidget(), s.ebox(2));
    EXPECT_EQ(s.ebox(2)->selectionStart(), 0);
    EXPECT_EQ(s.ebox(2)->selectedText().size(), 12);
}

TEST_F(FormTest, SetFocusControlUsesTheWindowsControlList)
{
    TestScreen s;
    kr::test::showActive(s);
    const int index = s.controlIndex(s.cbox);
    ASSERT_GE(index, 0);
    SetFocusControl(s, index);
    EXPECT_EQ(s.focusWidget(), s.cbox);
}

TEST_F(FormTest, EnterOnAFocusedButtonClicksIt)
{
    TestScreen s;
    int clicks = 0;
    QObject::connect(s.Command(0), &QPushButton::clicked, [&] { ++clicks; });
    kr::test::showActive(s);
    s.Command(0)->setFocus();
    pressKey(Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
}

TEST_F(FormTest, ControlArraysReportTheirIndex)
{
    Form f;
    f.setDesign(QStringLiteral("x"), 6000, 3000);
    ControlArray<QPushButton> Command;
    Command.set(0, f.addButton(QStringLiteral("メニューに戻る(Esc)"), {100, 100, 1500, 400}));
    Command.set(3, f.addButton(QStringLiteral("保存(F10)"), {1700, 100, 1500, 400}));
    ControlArray<ClickLabel> ClrBtn;
    ClrBtn.set(0, f.addClickLabel(QStringLiteral("クリア"), {3300, 100, 700, 200}));
    QList<int> clicked;
    Command.onClicked(&f, [&](int i) { clicked << i; });
    ClrBtn.onClicked(&f, [&](int i) { clicked << 100 + i; });
    kr::test::showActive(f);
    QTest::mouseClick(Command(3), Qt::LeftButton);
    QTest::mouseClick(Command(0), Qt::LeftButton);
    QTest::mouseClick(ClrBtn(0), Qt::LeftButton);
    EXPECT_EQ(clicked, (QList<int>{3, 0, 100}));
    EXPECT_EQ(Command(1), nullptr);
    EXPECT_EQ(Command.indexOf(Command(3)), 3);
    EXPECT_EQ(Command.indexes(), (QList<int>{0, 3}));
}

TEST_F(FormTest, TabOnAButtonGoesOnInTabOrder)
{
    TestScreen s;
    kr::test::showActive(s);
    s.Command(0)->setFocus();   // tab index 5
    pressKey(Qt::Key_Tab);      // the grid (6) is next
    EXPECT_EQ(s.focusWidget(), static_cast<QWidget *>(s.List->table()));
    pressKey(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(focusName(s), QStringLiteral("Command0"));
}

// ---------------------------------------------------------------- declared keys and the error boundary

namespace {

// A screen whose keys and buttons are declared, and whose commands fail as
// a test asks.
class CommandScreen : public Form {
public:
    ControlArray<QLineEdit> ebox;
    ControlArray<QPushButton> Command;
    QPushButton *other = nullptr;
    QList<QString> ran;
    std::function<void()> failure;   // run by every command when set

    CommandScreen()
    {
        setDesign(QStringLiteral("キー"), 4000, 3000);
        ebox.set(0, addTextBox({100, 100, 2000, 300}, 0));
        ebox.set(1, addTextBox({100, 500, 2000, 300}, 1));
        Command.set(0, addButton(QStringLiteral("保存(F10)"), {100, 1000, 1500, 400}));
        other = addButton(QStringLiteral("他"), {1700, 1000, 1500, 400});
        bindKey(Qt::Key_F10, [this] { run(QStringLiteral("F10")); });
        bindKey(Qt::Key_F2, [this] { run(QStringLiteral("F2")); });
        bindKey(Qt::Key_F2, [this] { run(QStringLiteral("F2 again")); });   // the later binding counts
        Command.onClicked(this, [this](int) { run(QStringLiteral("Command")); });
        connectCommand(other, &QPushButton::clicked, [this] { run(QStringLiteral("other")); });
    }
    void init() override { run(QStringLiteral("init")); }

private:
    void run(const QString &what)
    {
        ran << what;
        if (failure)
            failure();
    }
};

// Installs a fatal action that records instead of ending, for one test.
class FatalRecorder {
public:
    FatalRecorder() : saved_(ui::OnFatalError)
    {
        ui::OnFatalError = [this](const std::exception &e) { messages << ui::RunTimeMessage(e); };
    }
    ~FatalRecorder() { ui::OnFatalError = saved_; }
    QStringList messages;

private:
    std::function<void(const std::exception &)> saved_;
};

} // namespace

TEST_F(FormTest, DeclaredKeysRunTheirCommandBeforeTheControlSeesTheKey)
{
    CommandScreen s;
    kr::test::showActive(s);
    s.ebox(0)->setFocus();
    pressKey(Qt::Key_F10);
    pressKey(Qt::Key_F2, Qt::ShiftModifier);
    EXPECT_EQ(s.ran, (QList<QString>{QStringLiteral("F10"), QStringLiteral("F2 again")}));
    EXPECT_EQ(s.keyCommands().size(), 2);

    // Without the key preview the declared keys rest.
    s.setKeyPreview(false);
    pressKey(Qt::Key_F10);
    EXPECT_EQ(s.ran.size(), 2);
}

// The error classes: a lock, a refused value and a full or failing disk are notices, a refused input
// names its box and gets the focus there; the screen goes on. Anything else
// is fatal.
TEST_F(FormTest, AnErrorEscapingAKeyIsCaughtOnceAndSorted)
{
    struct Case {
        const char *name;
        std::function<void(CommandScreen &)> raise;
        QString notice;   // empty: fatal
    };
    const QList<Case> cases = {
        {"lock", [](CommandScreen &) { throw DbError(dberr::Locked, QStringLiteral("busy")); }, ui::LockedNotice()},
        {"changed by another user", [](CommandScreen &) { throw DbError(dberr::RecordLocked, QStringLiteral("x")); },
         ui::LockedNotice()},
        {"overflow", [](CommandScreen &) { throw DbError(dberr::Overflow, QStringLiteral("x")); }, ui::RefusedValueNotice()},
        {"a sum past what can be computed", [](CommandScreen &) { RaiseSumOverflow(); },
         QStringLiteral("オーバーフローしました。")},
        {"the engine's integer overflow", [](CommandScreen &) { throw SumOverflow(1); },
         QStringLiteral("オーバーフローしました。")},
        {"type mismatch", [](CommandScreen &) { throw DbError(dberr::TypeMismatch, QStringLiteral("x")); },
         ui::RefusedValueNotice()},
        {"refused input",
         [](CommandScreen &s) { throw RefusedInput(QStringLiteral("名称を入力してください。"), s.ebox(1)); },
         QStringLiteral("名称を入力してください。")},
        {"disk full", [](CommandScreen &) { throw DbError(dberr::DiskFull, QStringLiteral("空きがありません")); },
         QStringLiteral("空きがありません")},
        {"disk or network failure", [](CommandScreen &) { throw DbError(dberr::DiskIo, QStringLiteral("読めません")); },
         QStringLiteral("読めません")},
        {"engine failure", [](CommandScreen &) { throw DbError(dberr::General, QStringLiteral("disk I/O error")); }, {}},
        {"other", [](CommandScreen &) { throw std::logic_error("broken"); }, {}},
        {"no exception type", [](CommandScreen &) { throw 42; }, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FatalRecorder fatal;
        kr::test::ScriptedInteraction script;
        if (!c.notice.isEmpty())
            script.then(kr::test::answer::ok());
        CommandScreen s;
        kr::test::showActive(s);
        s.failure = [&] { c.raise(s); };
        s.ebox(0)->setFocus();
        typeText(QStringLiteral("abc"));
        pressKey(Qt::Key_F10);
        if (c.notice.isEmpty()) {
            EXPECT_TRUE(script.texts().isEmpty());
            EXPECT_EQ(fatal.messages.size(), 1);
        } else {
            EXPECT_EQ(script.texts(), QStringList{c.notice});
            EXPECT_TRUE(fatal.messages.isEmpty());
        }
        // The typing stays and the screen takes keys again.
        EXPECT_EQ(s.ebox(0)->text(), QStringLiteral("abc"));
        if (QString(c.name) == QStringLiteral("refused input")) {
            EXPECT_EQ(s.focusWidget(), s.ebox(1));
        }
        s.failure = nullptr;
        pressKey(Qt::Key_F2, Qt::NoModifier, s.focusWidget());
        EXPECT_EQ(s.ran.last(), QStringLiteral("F2 again"));
    }
}

TEST_F(FormTest, ClicksConnectedCommandsAndInitPassTheBoundary)
{
    FatalRecorder fatal;
    kr::test::ScriptedInteraction script;
    script.then(kr::test::answer::ok()).then(kr::test::answer::ok()).then(kr::test::answer::ok());
    CommandScreen s;
    kr::test::showActive(s);
    s.failure = [] { throw DbError(dberr::Locked, QStringLiteral("busy")); };
    EXPECT_FALSE(s.runInit());
    QTest::mouseClick(s.Command(0), Qt::LeftButton);
    QTest::mouseClick(s.other, Qt::LeftButton);
    EXPECT_EQ(s.ran, (QList<QString>{QStringLiteral("init"), QStringLiteral("Command"), QStringLiteral("other")}));
    EXPECT_EQ(script.texts(), QStringList(3, ui::LockedNotice()));
    s.failure = nullptr;
    EXPECT_TRUE(s.runInit());
    EXPECT_TRUE(fatal.messages.isEmpty());
}

// Any other slot or event handler: the application's event delivery is the
// last place that catches, as Qt carries no exception through its loop.
TEST_F(FormTest, TheApplicationCatchesWhatEscapesAnyOtherHandler)
{
    ASSERT_NE(dynamic_cast<ui::Application *>(QCoreApplication::instance()), nullptr);
    FatalRecorder fatal;
    QObject sender;
    QObject::connect(&sender, &QObject::objectNameChanged, [] { throw std::runtime_error("slot failed"); });
    QTimer::singleShot(0, &sender, [&] { sender.setObjectName(QStringLiteral("x")); });
    QTest::qWaitFor([&] { return !fatal.messages.isEmpty(); }, 10000);
    EXPECT_EQ(fatal.messages, QStringList{QStringLiteral("実行時エラー:\n\nslot failed")});
}
