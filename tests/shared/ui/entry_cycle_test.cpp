// The entry cycle read by Form: each kind of step on Enter, the combos that
// move on with any key, the F6 search, the focus hooks and narrowing; and the
// editor laid over a grid with its column steps.

#include "shared/settings.h"
#include "shared/ui/entry_cycle.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/form.h"
#include "shared/ui/grid_tools.h"
#include "support/cell_ways_out.h"
#include "support/ui_helpers.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

using namespace kr;
using kr::test::press;
using kr::test::showActive;
using kr::test::typeOver;

namespace {

// Tab 0-2 a date, 3 the member, 4 the branch combo, 5 and 6 more boxes;
// the grid with its editor box.
class CycleScreen : public Form {
public:
    ControlArray<QLineEdit> ebox;
    QComboBox *branch;
    QPushButton *searchButton;
    FlexGrid *List;
    QLineEdit *tBox;
    CellEditor cells;

    QString picked;              // what the search gives; "" none
    QString cellAtF10;           // the editor's cell as the F10 command read it
    int searches = 0, entered = 0, branchIn = 0, branchOut = 0;

    explicit CycleScreen(bool narrow, CellEditorDesign cellDesign = {})
    {
        setDesign(QStringLiteral("入力順"), 9000, 6000);
        for (int i = 0; i < 7; ++i) {
            const int tab = i < 4 ? i : i + 1;
            ebox.set(i, addTextBox({300 + 1000 * i, 300, 900, 315}, tab, {.maxLength = 6}));
            ebox(i)->setObjectName(QStringLiteral("ebox%1").arg(i));
        }
        branch = addComboBox({300, 800, 2000, 330}, 4);
        branch->addItems({QStringLiteral("名古屋"), QStringLiteral("岡崎")});
        branch->setObjectName(QStringLiteral("branch"));
        searchButton = addLookupButton({2400, 800, 420, 375});
        List = addGrid({300, 1500, 8000, 3000});
        List->setRows(4);
        List->setCols(5);
        List->setFixedCols(0);
        for (int r = 1; r < 4; ++r)
            for (int c = 0; c < 5; ++c)
                List->setTextMatrix(r, c, QStringLiteral("%1%2").arg(r).arg(c));
        tBox = AddCellBox(*this);
        tBox->setObjectName(QStringLiteral("tBox"));
        cells = CellEditor(List, tBox, std::move(cellDesign));
        bindKey(Qt::Key_F10, [this] { cellAtF10 = List->textMatrix(2, 1); });

        setEntryCycle({
            .steps = {{.box = ebox(0), .kind = EntryKind::Year},
                      {.box = ebox(2), .kind = EntryKind::DateEnd, .year = ebox(0), .month = ebox(1)},
                      {.box = ebox(3), .kind = EntryKind::Member, .next = branch},
                      {.box = branch, .kind = EntryKind::Combo, .next = ebox(5), .anyKeyMoves = true,
                       .gotFocus = [this] { ++branchIn; }, .lostFocus = [this] { ++branchOut; }},
                      {.box = ebox(5), .kind = EntryKind::Year, .emptyYearIsZero = true,
                       .entered = [this] { ++entered; }}},
            .narrow = narrow,
            .searchBox = ebox(1),
            .searchButton = searchButton,
            .search = [this]() -> std::optional<QString> {
                ++searches;
                return picked.isEmpty() ? std::nullopt : std::optional<QString>(picked);
            },
            .lookUp = [this] { return ebox(3)->text() == QLatin1String("7"); },
            .readYear = [](const QString &t) -> std::optional<int> {
                if (t.startsWith(QLatin1Char('h')))
                    return 1988 + t.mid(1).toInt();
                return t.size() == 4 ? std::optional<int>(t.toInt()) : std::nullopt;
            },
            .isDate = [](const QString &y, const QString &m, const QString &d) {
                return QDate(y.toInt(), m.toInt(), d.toInt()).isValid();
            },
            .cells = &cells,
        });
    }
};

class EntryCycleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedScale_ = ScreenScale;
        ScreenScale = Currency::fromInt(1);
    }
    void TearDown() override { ScreenScale = savedScale_; }
    static std::unique_ptr<CycleScreen> shown(bool narrow, CellEditorDesign design = {})
    {
        auto s = std::make_unique<CycleScreen>(narrow, std::move(design));
        ScaleForm(*s);
        showActive(*s);
        return s;
    }
    Currency savedScale_;
};

QString focusName(const Form &f)
{
    return f.focusWidget() ? f.focusWidget()->objectName() : QStringLiteral("(none)");
}

QStringList boxTexts(const CycleScreen &s)
{
    QStringList out;
    for (QLineEdit *b : s.ebox.widgets())
        out << b->text();
    return out;
}

} // namespace

TEST_F(EntryCycleTest, EachKindOfStepOnEnter)
{
    struct Case {
        const char *what;
        int box;            // ebox index, -1 the branch combo
        const char *typed;  // nullptr: as it is
        int key;
        bool narrow;
        const char *focus;
        QStringList texts;  // ebox 0-6 afterwards
    } const cases[] = {
        {"a year read", 0, "h18", Qt::Key_Return, false, "ebox1", {"2006", "1", "5", "", "", "", ""}},
        {"a year left as typed", 0, "18", Qt::Key_Return, false, "ebox1", {"18", "1", "5", "", "", "", ""}},
        {"a plain box", 1, "2", Qt::Key_Return, false, "ebox2", {"2007", "2", "5", "", "", "", ""}},
        {"a date that exists", 2, "28", Qt::Key_Return, false, "ebox3", {"2007", "1", "28", "", "", "", ""}},
        {"a date that does not", 2, "32", Qt::Key_Return, false, "ebox0", {"", "", "", "", "", "", ""}},
        {"a member found", 3, "7", Qt::Key_Return, false, "branch", {"2007", "1", "5", "7", "", "", ""}},
        {"a member not found", 3, "8", Qt::Key_Return, false, "ebox3", {"2007", "1", "5", "8", "", "", ""}},
        {"Up leaves the member unlooked", 3, "8", Qt::Key_Up, false, "ebox2", {"2007", "1", "5", "8", "", "", ""}},
        {"the combo on Enter", -1, nullptr, Qt::Key_Return, false, "ebox5", {"2007", "1", "5", "", "", "", ""}},
        {"the combo on any key", -1, nullptr, Qt::Key_Down, false, "ebox5", {"2007", "1", "5", "", "", "", ""}},
        {"an empty year as 0", 5, "", Qt::Key_Return, false, "ebox6", {"2007", "1", "5", "", "", "0", ""}},
        {"no step: the tab order", 4, "x", Qt::Key_Return, false, "ebox5", {"2007", "1", "5", "", "x", "", ""}},
        {"the byte limit still cuts", 4, "abcdefgh", Qt::Key_Return, false, "ebox5",
         {"2007", "1", "5", "", "abcdef", "", ""}},
        {"narrowed on Enter", 2, "２８", Qt::Key_Return, true, "ebox3", {"2007", "1", "28", "", "", "", ""}},
        {"narrowed before the year is read", 0, "ｈ１８", Qt::Key_Return, true, "ebox1",
         {"2006", "1", "5", "", "", "", ""}},
        {"not narrowed", 4, "２８", Qt::Key_Return, false, "ebox5", {"2007", "1", "5", "", "２８", "", ""}},
        {"F6 in another box does nothing", 4, "x", Qt::Key_F6, false, "ebox4", {"2007", "1", "5", "", "x", "", ""}},
    };
    for (const Case &c : cases) {
        auto s = shown(c.narrow);
        s->ebox(0)->setText(QStringLiteral("2007"));
        s->ebox(1)->setText(QStringLiteral("1"));
        s->ebox(2)->setText(QStringLiteral("5"));
        QWidget *at = c.box < 0 ? static_cast<QWidget *>(s->branch) : s->ebox(c.box);
        if (c.typed)
            typeOver(at, QString::fromUtf8(c.typed));
        press(at, c.key);
        EXPECT_EQ(focusName(*s), QString::fromLatin1(c.focus)) << c.what;
        EXPECT_EQ(boxTexts(*s), c.texts) << c.what;
        EXPECT_EQ(s->searches, 0) << c.what;
        EXPECT_EQ(s->entered, c.box == 5 && c.key == Qt::Key_Return ? 1 : 0) << c.what;
    }
}

TEST_F(EntryCycleTest, TheSearchFillsTheMemberBoxAndGoesOnAsEnterWould)
{
    auto s = shown(false);
    // F6 in the search box, with nothing picked: nothing changes.
    press(s->ebox(1), Qt::Key_F6);
    EXPECT_EQ(s->searches, 1);
    EXPECT_EQ(focusName(*s), QStringLiteral("ebox1"));
    // A member that is not found stays in the member box.
    s->picked = QStringLiteral("8");
    press(s->ebox(1), Qt::Key_F6);
    EXPECT_EQ(s->ebox(3)->text(), QStringLiteral("8"));
    EXPECT_EQ(focusName(*s), QStringLiteral("ebox1"));
    // Found: on to the combo, by the key or the button.
    s->picked = QStringLiteral("7");
    press(s->ebox(1), Qt::Key_F6);
    EXPECT_EQ(focusName(*s), QStringLiteral("branch"));
    s->ebox(6)->setFocus();
    s->searchButton->click();
    EXPECT_EQ(s->searches, 4);
    EXPECT_EQ(focusName(*s), QStringLiteral("branch"));
}

TEST_F(EntryCycleTest, FocusHooksAndNarrowingWhenABoxIsLeft)
{
    auto s = shown(true);
    typeOver(s->ebox(4), QStringLiteral("ＡＢ１"));
    s->branchIn = s->branchOut = 0;
    s->branch->setFocus();
    EXPECT_EQ(s->ebox(4)->text(), QStringLiteral("AB1"));
    EXPECT_EQ(s->branchIn, 1);
    press(s->branch, Qt::Key_Return);
    EXPECT_EQ(s->branchOut, 1);
    EXPECT_EQ(s->branchIn, 1);
}

TEST_F(EntryCycleTest, CellEditorStepsWalkTheGrid)
{
    const auto digits = [](const QString &t) {
        bool ok = false;
        t.toInt(&ok);
        return ok;
    };
    struct Case {
        const char *what;
        int row, col;        // where the editor opens
        const char *typed;   // nullptr: the cell's text stays
        int key;
        int rowAfter, colAfter;
        const char *cellAfter;   // the text of the cell the editor opened over
        const char *boxAfter;    // the box's text
    } const cases[] = {
        {"Enter writes and goes to the column", 1, 1, "5", Qt::Key_Return, 1, 2, "5", "12"},
        {"a refused text shows the cell again", 1, 1, "x", Qt::Key_Return, 1, 1, "11", "11"},
        {"a refused text empties the cell", 1, 0, "x", Qt::Key_Return, 1, 0, "", ""},
        {"Enter goes to the next row", 1, 2, "6", Qt::Key_Return, 2, 1, "6", "21"},
        {"on the last row the editor stays", 3, 2, "6", Qt::Key_Return, 3, 2, "6", "6"},
        {"a failed commit stays", 1, 3, "9", Qt::Key_Return, 1, 3, "9", "9"},
        {"a column without a step takes Enter and writes nothing", 2, 4, "9", Qt::Key_Return, 2, 4, "24",
         "9"},
        {"Left goes to its column", 2, 2, nullptr, Qt::Key_Left, 2, 1, "22", "21"},
        {"Left elsewhere stays in the box", 2, 1, nullptr, Qt::Key_Left, 2, 1, "21", "21"},
        {"Up goes to the row above", 2, 1, nullptr, Qt::Key_Up, 1, 1, "21", "11"},
        {"Up on the first row stays", 1, 1, nullptr, Qt::Key_Up, 1, 1, "11", "11"},
        {"Left writes what was typed before it goes", 2, 2, "7", Qt::Key_Left, 2, 1, "7", "21"},
        {"Up writes what was typed before it goes", 2, 1, "8", Qt::Key_Up, 1, 1, "8", "11"},
    };
    for (const Case &c : cases) {
        int after = 0;
        auto s = shown(false, {.steps = {{.col = 0, .accept = digits, .refusalEmpties = true},
                                         {.col = 1, .enterCol = 2, .accept = digits},
                                         {.col = 2, .nextRowCol = 1, .leftCol = 1, .after = [&after] { ++after; }},
                                         {.col = 3, .nextRowCol = 0, .commit = [] { return false; }}},
                               .leftStaysInBox = true,
                               .upGoesToRowAbove = true});
        s->List->setRow(c.row);
        s->List->setCol(c.col);
        s->cells.open();
        ASSERT_TRUE(s->tBox->isVisible()) << c.what;
        if (c.typed)
            typeOver(s->tBox, QString::fromUtf8(c.typed));
        press(s->tBox, c.key);
        EXPECT_EQ(focusName(*s), QStringLiteral("tBox")) << c.what;
        EXPECT_TRUE(s->tBox->isVisible()) << c.what;
        EXPECT_EQ(s->List->row(), c.rowAfter) << c.what;
        EXPECT_EQ(s->List->col(), c.colAfter) << c.what;
        EXPECT_EQ(s->List->textMatrix(c.row, c.col), QString::fromUtf8(c.cellAfter)) << c.what;
        EXPECT_EQ(s->tBox->text(), QString::fromUtf8(c.boxAfter)) << c.what;
        // Written by Enter or by the key that leaves: the totals follow.
        EXPECT_EQ(after, c.col == 2 && c.typed ? 1 : 0) << c.what;
    }
}

TEST_F(EntryCycleTest, CellEditorOpensWhereAllowedAndHidesWhenLeftOrScrolled)
{
    auto s = shown(false, {.steps = {{.col = 1, .enterCol = 2}},
                           .points = 13,
                           .opensOver = [](int row, int col) { return row != 2 && col != 0; }});
    struct {
        int row, col;
        bool opens;
    } const where[] = {{1, 1, true}, {1, 0, false}, {2, 1, false}, {3, 3, true}};
    for (const auto &w : where) {
        s->tBox->hide();
        s->List->setRow(w.row);
        s->List->setCol(w.col);
        s->cells.open();
        EXPECT_EQ(s->tBox->isVisible(), w.opens) << w.row << "," << w.col;
    }
    EXPECT_EQ(s->tBox->font().pointSizeF(), 13);
    EXPECT_EQ(s->tBox->selectedText(), QStringLiteral("33"));
    // Keys the steps do not know go to the box.
    press(s->tBox, Qt::Key_Left);
    EXPECT_FALSE(s->tBox->hasSelectedText());
    press(s->tBox, Qt::Key_Up);
    EXPECT_EQ(focusName(*s), QStringLiteral("tBox"));
    s->ebox(0)->setFocus();
    EXPECT_FALSE(s->tBox->isVisible());
}

// The editor stands over the part of its cell the grid shows: it follows its
// cell as the grid scrolls, hides when the cell leaves the view (the grid
// keeping the focus), and over a column wider than the view it is as wide as
// the view, never over what lies beside the grid.
TEST_F(EntryCycleTest, CellEditorFollowsItsCellWithinTheView)
{
    auto s = shown(false, {.steps = {{.col = 1, .enterCol = 2}, {.col = 2, .enterCol = 1}}});
    s->List->setRows(60);
    QTableView *t = s->List->table();
    const auto cellOnScreen = [&](int row, int col) {
        const QRect r = t->visualRect(t->model()->index(row, col)) & t->viewport()->rect();
        return QRect(t->viewport()->mapToGlobal(r.topLeft()), r.size());
    };
    const auto editorOnScreen = [&] { return QRect(s->tBox->mapToGlobal(QPoint(0, 0)), s->tBox->size()); };
    s->List->setRow(8);
    s->List->setCol(1);
    s->cells.open();
    ASSERT_TRUE(s->tBox->isVisible());
    EXPECT_EQ(editorOnScreen(), cellOnScreen(8, 1));

    t->verticalScrollBar()->setValue(t->rowHeight(1) * 3);
    EXPECT_TRUE(s->tBox->isVisible());
    EXPECT_EQ(editorOnScreen(), cellOnScreen(8, 1));
    EXPECT_EQ(focusName(*s), QStringLiteral("tBox"));

    t->verticalScrollBar()->setValue(t->rowHeight(1) * 20);
    EXPECT_FALSE(s->tBox->isVisible());
    EXPECT_EQ(s->focusWidget(), t);

    // A column wider than the view, opened where the grid first scrolls to it.
    t->verticalScrollBar()->setValue(0);
    s->List->setColWidth(2, 30000);
    QCoreApplication::processEvents();   // the view lays out its new width
    s->List->setRow(2);
    s->List->setCol(2);
    s->cells.open();
    ASSERT_TRUE(s->tBox->isVisible());
    const QRect view(t->viewport()->mapToGlobal(QPoint(0, 0)), t->viewport()->size());
    EXPECT_TRUE(view.contains(editorOnScreen())) << "the editor runs over what lies beside the grid";
    EXPECT_EQ(editorOnScreen().width(), view.width());
    EXPECT_EQ(editorOnScreen(), cellOnScreen(2, 2));
    typeOver(s->tBox, QStringLiteral("議案"));
    press(s->tBox, Qt::Key_Return);
    EXPECT_EQ(s->List->textMatrix(2, 2), QStringLiteral("議案"));
}

// Enter that moves the editor onto a row it may not stand over (a posted
// row) closes it instead of leaving it over the row above, so a further Enter
// cannot write into that row.
TEST_F(EntryCycleTest, CellEditorNeverWritesIntoACellItMayNotOpenOver)
{
    auto s = shown(false, {.steps = {{.col = 1, .nextRowCol = 1}},
                           .opensOver = [](int row, int) { return row != 2; }});
    s->List->setRow(1);
    s->List->setCol(1);
    s->cells.open();
    typeOver(s->tBox, QStringLiteral("5"));
    press(s->tBox, Qt::Key_Return);
    EXPECT_EQ(s->List->textMatrix(1, 1), QStringLiteral("5"));
    EXPECT_EQ(s->List->row(), 2);
    EXPECT_FALSE(s->tBox->isVisible());
    EXPECT_EQ(s->focusWidget(), s->List->focusProxy());
    // A key reaching the box while the grid stands on such a row writes nothing.
    s->tBox->show();
    typeOver(s->tBox, QStringLiteral("9"));
    press(s->tBox, Qt::Key_Return);
    EXPECT_EQ(s->List->textMatrix(2, 1), QStringLiteral("21"));
    EXPECT_FALSE(s->tBox->isVisible());
}

// A row taken out from under the editor (a deletion, a new listing) closes it
// and gives the grid the focus: it never shows what is no longer there.
TEST_F(EntryCycleTest, CellEditorClosesWhenItsRowIsRemoved)
{
    for (bool all : {false, true}) {
        auto s = shown(false, {.steps = {{.col = 1}}});
        s->List->setRow(2);
        s->List->setCol(1);
        s->cells.open();
        s->tBox->setFocus();
        ASSERT_TRUE(s->tBox->isVisible());
        if (all)
            s->List->setRows(1);
        else
            RemoveListRow(*s->List, 2);
        EXPECT_FALSE(s->tBox->isVisible()) << all;
        EXPECT_NE(focusName(*s), QStringLiteral("tBox")) << all;
    }
}

TEST_F(EntryCycleTest, AnEditorWithoutStepsOnlyShowsTheCell)
{
    for (int key : {int(Qt::Key_Return), int(Qt::Key_Up)}) {
        auto s = shown(false);
        s->List->setRow(2);
        s->List->setCol(1);
        s->cells.open();
        typeOver(s->tBox, QStringLiteral("9"));
        press(s->tBox, key);
        // The box has no tab index: Enter and Up both go to the first box.
        EXPECT_EQ(focusName(*s), QStringLiteral("ebox0")) << key;
        EXPECT_FALSE(s->tBox->isVisible()) << key;
        EXPECT_EQ(s->List->textMatrix(2, 1), QStringLiteral("21")) << key;
    }
}

// A column of numbers refuses what is no number with the row and the column
// named, keeps the typing in the editor and writes nothing into the cell.
TEST_F(EntryCycleTest, ANumberColumnRefusesTextThatIsNoNumberNamingTheRow)
{
    const struct {
        const char *typed;
        const char *notice;   // "" accepted
        const char *cell;     // the cell afterwards
    } cases[] = {
        {"１，２００", "", "1,200"},   // kept narrowed as typed
        {"¥1,000", "", "¥1,000"},
        {"12x00", "2行目の金額は数値で入力してください。", "21"},
        {"2.5", "2行目の金額は整数で入力してください。", "21"},
        {"-5", "2行目の金額にマイナスの数は入力できません。", "21"},
        {"99999999999999999999", "2行目の金額の値が大きすぎます。", "21"},
    };
    for (const auto &c : cases) {
        ScriptedInteraction ui;
        auto s = shown(false, {.steps = {{.col = 1, .enterCol = 2,
                                          .number = NumberCellSpec{.caption = QStringLiteral("金額"), .rule = AmountRule()}}}});
        ASSERT_EQ(DeclaredNumberCells(s.get()).size(), 1);
        EXPECT_EQ(DeclaredNumberCells(s.get()).front().col, 1);
        s->List->setRow(2);
        s->List->setCol(1);
        s->cells.open();
        const QString notice = QString::fromUtf8(c.notice);
        if (!notice.isEmpty())
            ui.then(answer::ok());
        typeOver(s->tBox, QString::fromUtf8(c.typed));
        press(s->tBox, Qt::Key_Return);
        EXPECT_EQ(ui.texts(), notice.isEmpty() ? QStringList{} : QStringList{notice}) << c.typed;
        EXPECT_EQ(s->List->textMatrix(2, 1), QString::fromUtf8(c.cell)) << c.typed;
        if (!notice.isEmpty()) {
            EXPECT_EQ(s->tBox->text(), QString::fromUtf8(c.typed)) << c.typed;
            EXPECT_EQ(s->List->col(), 1) << c.typed;
            EXPECT_EQ(focusName(*s), QStringLiteral("tBox")) << c.typed;
        }
    }
}

// Boxes declared as holding a number or a date, and the editor over a column
// of numbers, keep full-width typing narrowed, so the byte length cuts no
// digit; a box of text and the editor over a text column keep what was typed.
TEST_F(EntryCycleTest, DeclaredBoxesKeepFullWidthTypingNarrowed)
{
    auto s = shown(false, {.steps = {{.col = 1, .enterCol = 2,
                                      .number = NumberCellSpec{.caption = QStringLiteral("金額"), .rule = AmountRule()}},
                                     {.col = 2, .enterCol = 3}}});
    DeclareNumberBox(s->ebox(5), {.caption = QStringLiteral("入会金"), .rule = AmountRule()});
    DeclareDateBoxes({.kind = DateKind::Happening, .caption = QStringLiteral("日付")}, s->ebox(0), s->ebox(1), s->ebox(2));
    const struct {
        int box;
        const char *typed, *held, *left;   // as typed, and once the box is left
    } cases[] = {
        {5, "１０００００", "100000", "100000"},
        {5, "－１２", "-12", "-12"},
        {0, "２００６", "2006", "2006"},
        {1, "１２", "12", "12"},
        {4, "１０００００", "１００", "１００"},   // text: stops at its six bytes
    };
    for (const auto &c : cases) {
        typeOver(s->ebox(c.box), QString::fromUtf8(c.typed));
        EXPECT_EQ(s->ebox(c.box)->text(), QString::fromUtf8(c.held)) << c.typed;
        s->ebox(6)->setFocus(Qt::OtherFocusReason);
        EXPECT_EQ(s->ebox(c.box)->text(), QString::fromUtf8(c.left)) << c.typed;
    }
    EXPECT_EQ(DeclaredDates(s.get()).size(), 1);
    EXPECT_TRUE(IsDeclaredDateBox(s->ebox(2)));
    // The editor: narrowed over the amounts, as typed over the text.
    s->List->setRow(1);
    s->List->setCol(1);
    s->cells.open();
    typeOver(s->tBox, QStringLiteral("１，２００"));
    EXPECT_EQ(s->tBox->text(), QStringLiteral("1,200"));
    press(s->tBox, Qt::Key_Return);
    EXPECT_EQ(s->List->textMatrix(1, 1), QStringLiteral("1,200"));
    EXPECT_EQ(s->List->col(), 2);
    typeOver(s->tBox, QStringLiteral("ＡＢ１２"));
    EXPECT_EQ(s->tBox->text(), QStringLiteral("ＡＢ１２"));
}

// A declared box reads through the one reading; the box's own notice stands
// in for the common one where the screen has it.
TEST_F(EntryCycleTest, ADeclaredNumberBoxReadsOrRefusesNamingItself)
{
    auto s = shown(false);
    DeclareNumberBox(s->ebox(5), {.caption = QStringLiteral("日当"), .rule = LongColumnRule()});
    DeclareNumberBox(s->ebox(6), {.caption = QStringLiteral("年度"), .rule = {NumberShape::Whole, 1950, 2100},
                                  .blank = BlankNumber::Refused,
                                  .notice = [](NumberFault) { return QStringLiteral("年度は西暦4桁で入力してください。"); }});
    EXPECT_EQ(DeclaredNumberBoxes(s.get()), (QList<QLineEdit *>{s->ebox(5), s->ebox(6)}));
    const std::string digits400(400, '9');
    const struct {
        int box;
        const char *typed;
        std::optional<int64_t> number;
        const char *notice;
    } cases[] = {
        {5, "１２３", 123, ""},
        {5, "", 0, ""},
        {5, "abc", std::nullopt, "日当は数値で入力してください。"},
        {6, "2026", 2026, ""},
        {6, "", std::nullopt, "年度は西暦4桁で入力してください。"},
        {6, digits400.c_str(), std::nullopt, "年度は西暦4桁で入力してください。"},
    };
    for (const auto &c : cases) {
        s->ebox(c.box)->setText(QString::fromUtf8(c.typed));
        try {
            EXPECT_EQ(ReadNumberBox(s->ebox(c.box)), c.number) << c.typed;
            EXPECT_STREQ(c.notice, "") << c.typed;
        } catch (const RefusedInput &e) {
            EXPECT_EQ(e.notice(), QString::fromUtf8(c.notice)) << c.typed;
            EXPECT_EQ(e.field(), s->ebox(c.box)) << c.typed;
            EXPECT_FALSE(c.number) << c.typed;
        }
    }
}

// A number box or an amount editor that shows only what the program put
// there (a 0, blanks) takes what is typed as the whole value, wherever a
// click put the caret; once the office has typed into it, typing edits as
// usual. An editor over a text column is left alone.
TEST_F(EntryCycleTest, AShownZeroIsReplacedByWhatIsTypedWhereverTheCaretStands)
{
    auto s = shown(false, {.steps = {{.col = 1, .nextRowCol = 1,
                                      .number = NumberCellSpec{.caption = QStringLiteral("金額"), .rule = AmountRule()}},
                                     {.col = 2, .enterCol = 3}}});
    DeclareNumberBox(s->ebox(5), {.caption = QStringLiteral("入会金"), .rule = AmountRule()});
    const struct {
        const char *shown;
        int caret;
        const char *typed;
        const char *held;
    } cases[] = {
        {"0", 0, "300000", "300000"},
        {"0", 1, "300000", "300000"},
        {"0.00", 2, "5", "5"},
        {"¥0", 0, "12", "12"},
        {"  ", 1, "7", "7"},
        {"10", 0, "3", "310"},      // a number shown is edited where the caret stands
    };
    for (const auto &c : cases) {
        QLineEdit *box = s->ebox(5);
        box->setText(QString::fromUtf8(c.shown));
        box->setFocus(Qt::OtherFocusReason);
        box->setCursorPosition(c.caret);
        test::typeText(QString::fromUtf8(c.typed), box);
        EXPECT_EQ(box->text(), QString::fromUtf8(c.held)) << c.shown << " / " << c.typed;
    }
    // A 0 the office typed itself is its own: typing before it keeps it.
    typeOver(s->ebox(5), QStringLiteral("0"));
    s->ebox(5)->setCursorPosition(0);
    test::typeText(QStringLiteral("5"), s->ebox(5));
    EXPECT_EQ(s->ebox(5)->text(), QStringLiteral("50"));

    // The editor, Return into the next row's 0, the caret put before it.
    s->List->setTextMatrix(2, 1, QStringLiteral("0"));
    s->List->setRow(1);
    s->List->setCol(1);
    s->cells.open();
    press(s->tBox, Qt::Key_Return);
    ASSERT_EQ(s->List->row(), 2);
    ASSERT_EQ(s->tBox->text(), QStringLiteral("0"));
    s->tBox->setCursorPosition(0);
    test::typeText(QStringLiteral("300000"), s->tBox);
    press(s->tBox, Qt::Key_Return);
    EXPECT_EQ(s->List->textMatrix(2, 1), QStringLiteral("300000"));
    // Over a text column a 0 is text like any other.
    s->List->setTextMatrix(1, 2, QStringLiteral("0"));
    s->List->setRow(1);
    s->List->setCol(2);
    s->cells.open();
    s->tBox->setCursorPosition(0);
    test::typeText(QStringLiteral("A"), s->tBox);
    EXPECT_EQ(s->tBox->text(), QStringLiteral("A0"));
}

// Typing in the editor is written as Enter writes it however the editor is
// left, or refused with Enter's notice naming the row and the column, the
// typing and the focus kept: never dropped. Mended, the same way out writes it.
// A key that leaves the cell (Left and Up to their cells, Shift+Tab as Up,
// Tab as Enter) is a way out like a click; a key that leaves no cell (Right,
// Down, PageUp, PageDown, Home, End in the box) keeps the typing in the
// editor, and Enter then writes it.
TEST_F(EntryCycleTest, CellEditorWritesWhatItHoldsHoweverItIsLeft)
{
    const NumberCellSpec amount{.caption = QStringLiteral("金額"), .rule = AmountRule()};
    const QList<QKeyCombination> leaving = {Qt::Key_Left, Qt::Key_Up, test::kShiftTab, Qt::Key_Tab};
    // A screen anew for each way: the ways are taken from it.
    for (int i = 0;; ++i) {
        ScriptedInteraction ui;
        auto s = shown(false, {.steps = {{.col = 0, .enterCol = 1}, {.col = 1, .enterCol = 2, .leftCol = 0, .number = amount}},
                               .upGoesToRowAbove = true});
        const test::CellScene scene{
            .grid = s->List, .editor = s->tBox, .otherRow = 3, .otherCol = 3, .box = s->ebox(5),
            .button = s->searchButton, .commandKey = Qt::Key_F10, .focusTo = s->ebox(6), .wheel = true,
            .keys = test::KeysLeavingACell(),
        };
        const QList<test::WayOut> all = test::WaysOutOf(scene);
        if (i >= all.size())
            break;
        const test::WayOut &way = all[i];
        SCOPED_TRACE(way.how.toStdString());
        // The ways before the keys are the scene's other ways, in its order.
        const qsizetype firstKey = all.size() - scene.keys.size();
        const bool leaves = i < firstKey || leaving.contains(scene.keys[i - firstKey]);
        s->List->setRow(2);
        s->List->setCol(1);
        s->cells.open();
        s->tBox->setFocus();

        if (leaves)
            ui.then(answer::ok());
        typeOver(s->tBox, QStringLiteral("12x"));
        way.leave();
        EXPECT_EQ(ui.texts(), leaves ? QStringList{QStringLiteral("2行目の金額は数値で入力してください。")} : QStringList());
        EXPECT_EQ(s->List->textMatrix(2, 1), QStringLiteral("21"));
        EXPECT_EQ(s->tBox->text(), QStringLiteral("12x"));
        EXPECT_TRUE(s->tBox->isVisible());
        EXPECT_EQ(focusName(*s), QStringLiteral("tBox"));
        EXPECT_EQ(s->List->row(), 2);
        EXPECT_EQ(s->List->col(), 1);
        EXPECT_TRUE(s->cellAtF10.isEmpty()) << "the command ran over a refused cell";

        // The notice's window gave the activation back, as it does on a desktop.
        showActive(*s);
        typeOver(s->tBox, QStringLiteral("2600"));
        way.leave();
        if (!leaves) {
            EXPECT_EQ(s->tBox->text(), QStringLiteral("2600"));
            EXPECT_TRUE(s->tBox->isVisible());
            EXPECT_EQ(s->List->row(), 2);
            EXPECT_EQ(s->List->col(), 1);
            press(s->tBox, Qt::Key_Return);
        }
        EXPECT_EQ(ui.texts().size(), leaves ? 1 : 0);
        EXPECT_EQ(s->List->textMatrix(2, 1), QStringLiteral("2600"));
    }
}

// A command reads the cell as the editor held it; an editor that writes
// nothing back takes no typing.
TEST_F(EntryCycleTest, CommandsReadTheEditorsTypingAndAStepLessEditorTakesNone)
{
    {
        auto s = shown(false, {.steps = {{.col = 1, .enterCol = 2}}});
        s->List->setRow(2);
        s->List->setCol(1);
        s->cells.open();
        typeOver(s->tBox, QStringLiteral("研修部"));
        press(s->tBox, Qt::Key_F10);
        EXPECT_EQ(s->cellAtF10, QStringLiteral("研修部"));
    }
    {
        auto s = shown(false);
        s->List->setRow(2);
        s->List->setCol(1);
        s->cells.open();
        EXPECT_TRUE(s->tBox->isReadOnly());
        s->tBox->setFocus();
        QTest::keyClicks(s->tBox, QStringLiteral("9"));
        EXPECT_EQ(s->tBox->text(), QStringLiteral("21"));
    }
}
