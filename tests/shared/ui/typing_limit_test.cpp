// What a one-line box takes when more than a key comes at once, on a small
// screen built as the program's screens are: a text box, a list that takes
// typing and a number box; and the editor laid over a grid's cells. Keys, pastes and commits go to the widget that
// holds the keyboard focus after a click into the box, as on the desktop: the
// list, not its box, for a list that takes typing.

#include "shared/text/sjis.h"
#include "shared/ui/entry_cycle.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/form.h"
#include "shared/ui/number_box.h"
#include "shared/ui/typing_limit.h"
#include "support/go_ahead_interaction.h"
#include "support/line_breaks.h"
#include "support/qstring.h"
#include "support/ui_helpers.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace kr;
using kr::test::clickInto;
using kr::test::pressKey;
using kr::test::typeText;

namespace {

class GuardScreen : public Form {
public:
    QLineEdit *address;
    QComboBox *title;
    QLineEdit *titleBox;
    QLineEdit *amount;
    QPlainTextEdit *memo;

    GuardScreen()
    {
        setDesign(u("入力の確かめ"), 6000, 2500);
        addLabel(u("住所"), {100, 300, 800, 300});
        address = addTextBox({1000, 300, 3000, 300}, 0, {.maxLength = 10});
        addLabel(u("肩書"), {100, 700, 800, 300});
        title = addComboBox({1000, 700, 3000, 300}, 1, {.editable = true});
        title->addItems({u("会長"), u("理事")});
        titleBox = HoldComboToColumnSize(title, 10, u("肩書"));
        addLabel(u("金額"), {100, 1100, 800, 300});
        amount = addTextBox({1000, 1100, 2000, 300}, 2, {.maxLength = 8});
        DeclareNumberBox(amount, {.caption = u("金額"), .rule = AmountRule()});
        addLabel(u("備考"), {100, 1500, 800, 300});
        memo = addMemoBox({1000, 1500, 3000, 600}, 3, {.maxLength = 10});
    }
};

enum class Way { Typed, Commit, Paste, Drop };

const char *nameOf(Way way)
{
    switch (way) {
    case Way::Typed: return "typed";
    case Way::Commit: return "committed";
    case Way::Paste: return "pasted";
    case Way::Drop: return "dropped";
    }
    return "";
}

// Gives the text to the widget: key by key, as an input method commits it,
// by Ctrl+V, or dropped at the end of the box; then lets a notice appear.
void give(QWidget *to, const QString &text, Way way)
{
    switch (way) {
    case Way::Typed:
        typeText(text, to);
        break;
    case Way::Commit: {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(to, &commit);
        break;
    }
    case Way::Paste:
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(to, Qt::Key_V, Qt::ControlModifier);
        break;
    case Way::Drop: {
        QMimeData data;
        data.setText(text);
        const QPoint at(to->width() - 2, to->height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(to, &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(to, &drop);
        break;
    }
    }
    QApplication::processEvents();
}

class TypingLimitTest : public ::testing::Test {
protected:
    test::GoAheadInteraction seam;
    GuardScreen screen;

    TypingLimitTest() { test::showActive(screen); }

    // The box emptied, clicked into; the widget that takes the keys.
    QWidget *emptied(QLineEdit *box)
    {
        box->clear();
        seam.texts.clear();
        return clickInto(box);
    }
};

// The list hands what it gets to its box itself: held there as in the box,
// counted in CP932 bytes (a half-width katakana one, a full-width character
// two), a longer piece refused whole naming the list, whichever of the two
// widgets the event comes to.
TEST_F(TypingLimitTest, AListThatTakesTypingHoldsToItsBytesWhicheverWidgetGetsTheEvent)
{
    ASSERT_EQ(clickInto(screen.titleBox), screen.title) << "the list no longer takes the focus for its box";
    const QString notice = TextTooLongNotice(u("肩書"), 10);
    struct Case {
        Way way;
        QString given, shown;
        bool refused;
    };
    const Case cases[] = {
        {Way::Typed, u("肩書肩書肩書"), u("肩書肩書肩"), false},
        {Way::Typed, u("ｶﾙﾒﾄﾞｶﾙﾒﾄﾞｶ"), u("ｶﾙﾒﾄﾞｶﾙﾒﾄﾞ"), false},
        {Way::Typed, u("AB肩書肩書肩"), u("AB肩書肩書"), false},
        {Way::Commit, u("肩書肩書肩書"), u(""), true},
        {Way::Commit, u("ｶﾙﾒﾄﾞｶﾙﾒﾄﾞ"), u("ｶﾙﾒﾄﾞｶﾙﾒﾄﾞ"), false},
        {Way::Commit, u("ｶﾙﾒﾄﾞ肩書肩"), u(""), true},
        {Way::Paste, u("肩書肩書肩書"), u(""), true},
        {Way::Paste, u("ｶﾙﾒﾄﾞ肩書A"), u("ｶﾙﾒﾄﾞ肩書A"), false},
        {Way::Drop, u("肩書肩書肩書"), u(""), true},
    };
    for (bool toTheBox : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 %2 to the %3").arg(c.given, nameOf(c.way), toTheBox ? u("box") : u("list"))
                                 .toStdString());
            QWidget *to = emptied(screen.titleBox);
            if (toTheBox || c.way == Way::Drop)   // a drop falls on the box under the pointer
                to = screen.titleBox;
            give(to, c.given, c.way);
            EXPECT_EQ(screen.titleBox->text(), c.shown);
            EXPECT_EQ(seam.texts, c.refused ? QStringList{notice} : QStringList{});
            EXPECT_EQ(QApplication::focusWidget(), screen.title);
            // After a refusal the list takes what fits, typed on.
            typeText(u("ｱ"), QApplication::focusWidget());
            EXPECT_EQ(screen.titleBox->text(), LeftBytes(c.shown + u("ｱ"), 10));
        }
    }
}

// A piece with line breaks around it loses them and the blanks beside them;
// one with a line break inside is refused whole naming the box, the box
// keeping what it held; a number box takes off what lies around a number.
TEST_F(TypingLimitTest, AOneLineBoxNeverTakesALineBreak)
{
    struct Box {
        const char *name;
        QLineEdit *box;
        QString caption;
    };
    const Box boxes[] = {
        {"text box", screen.address, u("住所")},
        {"list", screen.titleBox, u("肩書")},
    };
    struct Case {
        QString given, shown;
        bool refused;
    };
    const Case cases[] = {
        {u("葵ビル3F\r\n"), u("葵ビル3F"), false},
        {u("\r\n 静岡市 \n"), u("静岡市"), false},
        {u("ｶﾙﾒﾄﾞ\u2029"), u("ｶﾙﾒﾄﾞ"), false},
        {u("静岡市\n葵区"), u(""), true},
        {u("静岡市\r\n葵区"), u(""), true},
        {u("静岡市\r葵区"), u(""), true},
        {u("静岡市\u2028葵区"), u(""), true},
        {u("静岡 葵"), u("静岡 葵"), false},   // a blank inside, no line break: as given
    };
    for (const Box &b : boxes) {
        for (Way way : {Way::Commit, Way::Paste, Way::Drop}) {
            QList<Case> given(cases, cases + std::size(cases));
            // Every character that ends a line, inside a text that fits the box.
            for (const test::LineEnd &lb : test::LineEnds())
                given.append({u("静") + lb.text + u("岡"), u(""), true});
            for (const Case &c : given) {
                SCOPED_TRACE(QStringLiteral("%1 into the %2").arg(nameOf(way), QString::fromUtf8(b.name)).toStdString());
                SCOPED_TRACE(c.given.toStdString());
                QWidget *to = emptied(b.box);
                b.box->setText(u("駿"));
                b.box->setCursorPosition(1);
                give(way == Way::Drop ? b.box : to, c.given, way);
                EXPECT_EQ(b.box->text(), u("駿") + c.shown);
                EXPECT_EQ(seam.texts, c.refused ? QStringList{LineBreakNotice(b.caption)} : QStringList{});
                EXPECT_TRUE(QApplication::focusWidget() == to);
            }
        }
        // A line break typed as a key is left out; the typing goes on.
        emptied(b.box);
        typeText(u("静\u2028岡"), QApplication::focusWidget());
        EXPECT_EQ(b.box->text(), u("静岡"));
        EXPECT_TRUE(seam.texts.isEmpty());
    }

    // A number copied from a spreadsheet cell is the number; blanks and tabs
    // around it go too, as ever. Two cells copied are no number: a line
    // break inside is refused whole naming the box, which keeps what it
    // held, whichever character ends the line.
    for (Way way : {Way::Commit, Way::Paste, Way::Drop}) {
        for (const test::LineEnd &lb : test::LineEnds()) {
            SCOPED_TRACE(QStringLiteral("%1 with %2").arg(nameOf(way), lb.name).toStdString());
            QWidget *to = emptied(screen.amount);
            give(to, u(" 1,230\t") + lb.text, way);
            EXPECT_EQ(screen.amount->text(), u("1,230"));
            EXPECT_TRUE(seam.texts.isEmpty()) << seam.texts.join(u'/').toStdString();

            screen.amount->setText(u("7"));
            screen.amount->setCursorPosition(1);
            seam.texts.clear();
            give(to, u("1") + lb.text + u("500"), way);
            EXPECT_EQ(screen.amount->text(), u("7"));
            EXPECT_EQ(seam.texts, QStringList{LineBreakNotice(u("金額"))});
            EXPECT_EQ(QApplication::focusWidget(), screen.amount);
        }
    }
}

// A box of several lines holds to its bytes as a line box does: a key past
// them is left out; a piece that would pass them, pasted, committed or
// dropped, is refused whole naming the box, which keeps what it held (undo
// then brings back no part of it); a piece that fits is taken whole, line
// breaks and all. A text the program shows is not cut.
TEST_F(TypingLimitTest, ABoxOfSeveralLinesRefusesAPieceLongerThanItselfWhole)
{
    QPlainTextEdit *memo = screen.memo;
    const QString notice = TextTooLongNotice(u("備考"), 10);
    const auto given = [&](const QString &held, const QString &piece, Way way) {
        memo->setPlainText(held);
        seam.texts.clear();
        QWidget *to = clickInto(memo);
        ASSERT_EQ(to, memo);
        memo->moveCursor(QTextCursor::End);
        give(way == Way::Drop ? memo->viewport() : to, piece, way);
    };
    for (Way way : {Way::Commit, Way::Paste, Way::Drop}) {
        SCOPED_TRACE(nameOf(way));
        given(u("駿河"), u("静岡市\n葵区"), way);   // 4 + 11 bytes
        EXPECT_EQ(memo->toPlainText(), u("駿河"));
        EXPECT_EQ(seam.texts, QStringList{notice});
        EXPECT_EQ(QApplication::focusWidget(), memo);
        memo->undo();
        EXPECT_EQ(memo->toPlainText(), u("駿河")) << "undo brought back a part of the refused piece";

        given(u("駿河"), u("静\n葵"), way);         // 4 + 5 bytes
        EXPECT_EQ(memo->toPlainText(), u("駿河静\n葵"));
        EXPECT_TRUE(seam.texts.isEmpty()) << seam.texts.join(u'/').toStdString();
    }
    // A drop comes while the focus is in another box: the user's all the same.
    memo->setPlainText(u("駿河"));
    clickInto(screen.address);
    seam.texts.clear();
    give(memo->viewport(), u("静岡市\n葵区"), Way::Drop);
    EXPECT_EQ(memo->toPlainText(), u("駿河"));
    EXPECT_EQ(seam.texts, QStringList{notice});
    // Key by key, the typing stops at the bytes without a word.
    memo->clear();
    seam.texts.clear();
    typeText(u("静岡市葵区追手町"), clickInto(memo));
    EXPECT_EQ(memo->toPlainText(), u("静岡市葵区"));
    EXPECT_TRUE(seam.texts.isEmpty()) << seam.texts.join(u'/').toStdString();
    // A row shown longer than the box is shown whole.
    memo->clearFocus();
    memo->setPlainText(u("静岡市葵区追手町九番"));
    EXPECT_EQ(memo->toPlainText(), u("静岡市葵区追手町九番"));
}

// A voucher's lines as a grid under its editor: 摘要 a text column of 20
// bytes, 金額 a column of numbers.
class GridScreen : public Form {
public:
    FlexGrid *List;
    QLineEdit *tBox;
    CellEditor cells;

    GridScreen()
    {
        setDesign(u("伝票"), 6000, 3000);
        List = addGrid({100, 100, 5500, 2000});
        List->setRows(3);
        List->setCols(2);
        List->setFixedCols(0);
        List->setTextMatrix(0, 0, u(" 摘要 "));
        List->setTextMatrix(0, 1, u("金額"));
        tBox = AddCellBox(*this);
        cells = CellEditor(List, tBox,
                           {.steps = {{.col = 0, .enterCol = 1, .textBytes = 20},
                                      {.col = 1, .nextRowCol = 0,
                                       .number = NumberCellSpec{.caption = u("金額"), .rule = AmountRule()}}}});
        setEntryCycle({.cells = &cells});
    }
};

// The editor takes what an entry box of one line takes: the line breaks and
// blanks around a piece go (over the number column what lies around a
// number); a piece with a line break inside is refused whole naming the
// column by its heading, the editor keeping what it held, and so is a piece
// longer than the text column. Enter then writes what the editor shows, and
// no cell ever holds a line break.
TEST(CellEditorLines, AGridsEditorTakesNoLineBreakAndNamesItsColumn)
{
    test::GoAheadInteraction seam;
    GridScreen screen;
    test::showActive(screen);
    struct Case {
        int col;
        QString held, given, shown;
        QString notice;   // "" none
        QString stored;   // the cell after Enter
    };
    const QString breakInText = LineBreakNotice(u("摘要"));
    const QString breakInNumber = LineBreakNotice(u("金額"));
    QList<Case> cases = {
        {0, u("駿"), u("葵ビル3F\r\n"), u("駿葵ビル3F"), u(""), u("駿葵ビル3F")},
        {0, u("駿"), u("\r\n 静岡市 \n"), u("駿静岡市"), u(""), u("駿静岡市")},
        {0, u("駿"), u("ｶﾙﾒﾄﾞ\u2029"), u("駿ｶﾙﾒﾄﾞ"), u(""), u("駿ｶﾙﾒﾄﾞ")},
        {0, u("駿"), u("静岡市\n葵区"), u("駿"), breakInText, u("駿")},
        {0, u("駿"), u("静岡市\r\n葵区"), u("駿"), breakInText, u("駿")},
        {0, u("駿"), u("静岡市\u2028葵区"), u("駿"), breakInText, u("駿")},
        {0, u("駿"), u("静岡 葵"), u("駿静岡 葵"), u(""), u("駿静岡 葵")},
        {1, u(""), u("\t1,230\r\n"), u("1,230"), u(""), u("1,230")},
        {1, u("7"), u("12\n30"), u("7"), breakInNumber, u("7")},
        // Over the text column, a piece of 22 bytes into 20.
        {0, u("駿"), u("静岡市葵区追手町九番"), u("駿"), TextTooLongNotice(u("摘要"), 20), u("駿")},
        {0, u("駿"), u("静岡市葵区追手町九"), u("駿静岡市葵区追手町九"), u(""), u("駿静岡市葵区追手町九")},
    };
    for (const test::LineEnd &lb : test::LineEnds()) {
        cases.append({0, u("駿"), u("静") + lb.text + u("岡"), u("駿"), breakInText, u("駿")});
        cases.append({1, u("7"), u(" 1") + lb.text + u("2 "), u("7"), breakInNumber, u("7")});
        cases.append({1, u(""), u(" 12") + lb.text, u("12"), u(""), u("12")});
    }
    for (Way way : {Way::Commit, Way::Paste, Way::Drop}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 over column %2").arg(QString::fromUtf8(nameOf(way))).arg(c.col).toStdString());
            SCOPED_TRACE(c.given.toStdString());
            screen.List->setTextMatrix(1, c.col, c.held);
            screen.List->setRow(1);
            screen.List->setCol(c.col);
            screen.cells.open();
            QWidget *to = clickInto(screen.tBox);
            ASSERT_EQ(to, screen.tBox);
            screen.tBox->end(false);
            seam.texts.clear();
            give(way == Way::Drop ? screen.tBox : to, c.given, way);
            EXPECT_EQ(screen.tBox->text(), c.shown);
            EXPECT_EQ(seam.texts, c.notice.isEmpty() ? QStringList{} : QStringList{c.notice});
            ASSERT_EQ(QApplication::focusWidget(), screen.tBox);
            // Enter writes what the editor shows.
            seam.texts.clear();
            pressKey(Qt::Key_Return, Qt::NoModifier, QApplication::focusWidget());
            EXPECT_EQ(screen.List->textMatrix(1, c.col), c.stored);
            EXPECT_TRUE(seam.texts.isEmpty()) << seam.texts.join(u'/').toStdString();
            screen.cells.hide();
        }
    }
    // A key that carries a line break is left out; the typing goes on.
    screen.List->setTextMatrix(1, 0, QString());
    screen.List->setRow(1);
    screen.List->setCol(0);
    screen.cells.open();
    seam.texts.clear();
    typeText(u("静\u2028岡"), clickInto(screen.tBox));
    pressKey(Qt::Key_Return, Qt::NoModifier, QApplication::focusWidget());
    EXPECT_EQ(screen.List->textMatrix(1, 0), u("静岡"));
    EXPECT_TRUE(seam.texts.isEmpty()) << seam.texts.join(u'/').toStdString();
}

} // namespace
