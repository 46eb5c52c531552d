// A grid whose rows are stored whole: the row changed is stored as it is
// left, by every way out (the program moving the grid, a click on another
// row, a key in the grid, a click on a box or a button, a command's key, the
// focus taken away), or refused with the row kept current; the commands
// that throw typing away (Esc, 画面ｸﾘｱ by key and by click) store nothing.

#include "shared/ui/boundary.h"
#include "shared/ui/cell_write.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/form.h"
#include "support/ui_helpers.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace kr::test {
namespace {

class RowScreen : public Form {
public:
    ControlArray<QPushButton> Command;   // 1 画面ｸﾘｱ(F1), 10 保存(F10)
    QLineEdit *box;
    FlexGrid *List;
    QStringList stored;   // per row, what the store holds
    QStringList commands;

    RowScreen()
    {
        setDesign(QStringLiteral("行の保存"), 6000, 4500);
        box = addTextBox({100, 300, 2000, 300}, 0);
        List = addGrid({100, 800, 5000, 2500}, 1);
        List->setCols(2);
        List->setRows(4);
        stored = {QString(), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        for (int r = 1; r < 4; ++r)
            List->setTextMatrix(r, 1, stored[r]);
        Command.set(1, addButton(QStringLiteral("画面ｸﾘｱ(F1)"), {100, 3600, 1600, 400}));
        Command.set(10, addButton(QStringLiteral("保存(F10)"), {1900, 3600, 1600, 400}));
        bindCommands(Command, {
            {1, Qt::Key_F1, [this] { commands << QStringLiteral("clear"); }, Typing::Discarded},
            {10, Qt::Key_F10, [this] { commands << QStringLiteral("save"); }},
        });
        bindKey(Qt::Key_Escape, [this] { close(); });
        DeclareRowStore(List, {.changed = [this](int r) { return List->textMatrix(r, 1) != stored[r]; },
                               .store = [this](int r) {
                                   if (List->textMatrix(r, 1) == QStringLiteral("bad"))
                                       throw RefusedInput(QStringLiteral("%1行目の値が正しくありません。").arg(r), List);
                                   stored[r] = List->textMatrix(r, 1);
                               }});
        // Shown active, as the menu opens a screen.
        ScaleForm(*this);
        showActive(*this);
    }
};

void click(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    QApplication::processEvents();
}

struct Leave {
    const char *how;
    std::function<void(RowScreen &)> leave;
};

const Leave kLeaves[] = {
    // As a screen's key or click moves it, inside the error boundary.
    {"the program moving the grid", [](RowScreen &s) { ui::Guarded([&] { s.List->setRow(3); }); }},
    {"a click on another row", [](RowScreen &s) { clickCell(s.List, 3, 1); }},
    {"Down in the grid", [](RowScreen &s) { press(s.List->table(), Qt::Key_Down); }},
    {"a click on a box", [](RowScreen &s) { click(s.box); }},
    {"a click on 保存", [](RowScreen &s) { click(s.Command(10)); }},
    {"F10", [](RowScreen &s) { press(s.List->table(), Qt::Key_F10); }},
    {"the focus taken away", [](RowScreen &s) { s.box->setFocus(Qt::OtherFocusReason); }},
};

// Row 2 current, the grid focused, its cell changed as an editor writes it.
void change(RowScreen &s, const QString &text)
{
    showActive(s);   // again after a notice opened over it
    s.List->setRow(2);
    s.List->setCol(1);
    s.List->table()->setFocus(Qt::OtherFocusReason);
    s.List->setTextMatrix(2, 1, text);
}

TEST(RowStore, AChangedRowIsStoredByEveryWayOut)
{
    for (const Leave &l : kLeaves) {
        SCOPED_TRACE(l.how);
        RowScreen s;
        change(s, QStringLiteral("b2"));
        ScriptedInteraction script;
        l.leave(s);
        EXPECT_EQ(s.stored[2], QStringLiteral("b2"));
        EXPECT_EQ(script.texts(), QStringList());
    }
}

TEST(RowStore, ARefusedRowStaysCurrentWithItsTypingUntilMended)
{
    for (const Leave &l : kLeaves) {
        SCOPED_TRACE(l.how);
        RowScreen s;
        change(s, QStringLiteral("bad"));
        {
            ScriptedInteraction script;
            script.then(answer::ok());
            l.leave(s);
            EXPECT_EQ(script.texts(), QStringList{QStringLiteral("2行目の値が正しくありません。")});
        }
        EXPECT_EQ(s.List->row(), 2);
        EXPECT_EQ(s.List->textMatrix(2, 1), QStringLiteral("bad"));
        EXPECT_EQ(s.stored[2], QStringLiteral("b"));
        EXPECT_FALSE(s.commands.contains(QStringLiteral("save")));
        change(s, QStringLiteral("b3"));
        ScriptedInteraction script;
        l.leave(s);
        EXPECT_EQ(s.stored[2], QStringLiteral("b3"));
        EXPECT_EQ(script.texts(), QStringList());
    }
}

TEST(RowStore, CommandsThatThrowTypingAwayStoreNothing)
{
    const Leave discards[] = {
        {"F1", [](RowScreen &s) { press(s.List->table(), Qt::Key_F1); }},
        {"a click on 画面ｸﾘｱ(F1)", [](RowScreen &s) { click(s.Command(1)); }},
        {"Esc", [](RowScreen &s) { press(s.List->table(), Qt::Key_Escape); }},
    };
    for (const Leave &l : discards) {
        SCOPED_TRACE(l.how);
        RowScreen s;
        change(s, QStringLiteral("bad"));
        ScriptedInteraction script;
        l.leave(s);
        EXPECT_EQ(s.stored[2], QStringLiteral("b"));
        EXPECT_EQ(script.texts(), QStringList());
    }
}

} // namespace
} // namespace kr::test
