// The budget register and the budget pick list, driven offscreen.

#include "minutes/minutes_fixture.h"
#include "support/changed_elsewhere.h"

#include "minutes/budget/help_yosan_frm.h"
#include "minutes/budget/yosan_frm.h"

#include "shared/settings.h"

#include <QPushButton>

#include <memory>

namespace kr::test {
namespace {

class Budget : public MinutesScreensOf2006 {
protected:
    void SetUp() override
    {
        MinutesScreensOf2006::SetUp();
        exec("INSERT INTO Yosan (Nendo, Eda, BuCode, BukaiCode, Yosan) VALUES"
             " (2006, 1, 1, 0, 100000), (2006, 2, 0, 2, 30000), (2005, 1, 1, 0, 5)");
    }
    void TearDown() override
    {
        HelpYosan_frm::unload();
        MinutesScreensOf2006::TearDown();
    }
    std::unique_ptr<Yosan_frm> open()
    {
        auto f = std::make_unique<Yosan_frm>();
        ScaleForm(*f);
        showActive(*f);
        f->init();
        return f;
    }
    QStringList stored(const QString &where = "1")
    {
        QStringList out;
        Statement st(tdb.db(), "SELECT Nendo, BuCode, BukaiCode, Yosan FROM Yosan WHERE " + where +
                                   " ORDER BY Nendo, Eda");
        while (st.next())
            out << QStringLiteral("%1 %2/%3 %4").arg(st.value(0).toString(), st.value(1).toString(),
                                                     st.value(2).toString(), st.value(3).toString());
        return out;
    }
};

void enterYear(Yosan_frm &f, const QString &year)
{
    typeOver(f.ebox(0), year);
    pressKey(Qt::Key_Return, Qt::NoModifier, f.ebox(0));
}

void typeAmount(FlexGrid *grid, QLineEdit *editor, int row, const QString &amount)
{
    clickGridCell(grid, row, 2);
    typeText(amount, editor);
    pressKey(Qt::Key_Return, Qt::NoModifier, editor);
}

TEST_F(Budget, AmountsConfirmedWithEnterAreSavedUnderTheShownYear)
{
    auto f = open();
    EXPECT_EQ(f->ebox(0)->text(), "2006");
    EXPECT_EQ(f->List->rows(), 1);
    enterYear(*f, "2006");
    EXPECT_EQ(gridColumn(*f->List, 1), (QStringList{QStringLiteral("総務部"), QStringLiteral("研修部")}));
    EXPECT_EQ(gridColumn(*f->List, 2), (QStringList{"100000", "0"}));
    EXPECT_EQ(gridColumn(*f->List1, 2), (QStringList{"0", "30000"}));

    clickGridCell(f->List, 1, 1);
    ASSERT_TRUE(f->tBox->isVisible());
    EXPECT_EQ(f->List->col(), 2);
    {
        // Letters make no amount: refused, naming the line, the typing kept.
        ScriptedInteraction script;
        script.then(answer::ok());
        typeText("12,5OO0", f->tBox);
        pressKey(Qt::Key_Return, Qt::NoModifier, f->tBox);
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("1行目の予算は数値で入力してください。")});
        EXPECT_EQ(f->tBox->text(), "12,5OO0");
        EXPECT_EQ(f->List->textMatrix(1, 2), "100000");
    }
    showActive(*f);   // the screen active again after the notice
    f->tBox->selectAll();
    typeText("１,２５０", f->tBox);
    pressKey(Qt::Key_Return, Qt::NoModifier, f->tBox);
    EXPECT_EQ(f->List->textMatrix(1, 2), "1,250");
    EXPECT_EQ(f->List->row(), 2);
    typeText("2500000", f->tBox);
    pressKey(Qt::Key_Return, Qt::NoModifier, f->tBox);
    EXPECT_EQ(f->List->textMatrix(2, 2), "2,500,000");
    EXPECT_EQ(f->List->row(), 2);   // the last row keeps the editor
    f->tBox->selectAll();
    typeText("777", f->tBox);
    pressKey(Qt::Key_Up, Qt::NoModifier, f->tBox);   // written as it leaves the cell
    EXPECT_EQ(f->List->textMatrix(2, 2), "777");
    EXPECT_EQ(f->List->row(), 1);

    clickGridCell(f->List1, 2, 0);
    typeText("-2000", f->tBox1);
    pressKey(Qt::Key_Return, Qt::NoModifier, f->tBox1);
    EXPECT_EQ(f->List1->textMatrix(2, 2), "-2,000");
    clickGridCell(f->List1, 1, 2);
    typeText("999", f->tBox1);
    f->ebox(0)->setFocus();   // left without Enter: written as Enter writes it
    QApplication::processEvents();
    EXPECT_FALSE(f->tBox1->isVisible());
    EXPECT_EQ(f->List1->textMatrix(1, 2), "999");

    pressKey(Qt::Key_F10, Qt::NoModifier, f->ebox(0));
    // Only the changed amounts are written, each into its code's row; a code
    // without one gets a row of its own, the one left at 0 too (sections
    // first, then departments).
    EXPECT_EQ(stored(), (QStringList{"2005 1/0 5", "2006 1/0 1250", "2006 0/2 -2000", "2006 0/1 999", "2006 2/0 777"}));
    EXPECT_EQ(f->List->rows(), 1);   // a save that stored clears the screen
    EXPECT_FALSE(f->shownYear());

    // F10 again with nothing shown asks for the year to be shown first; shown, it saves.
    const QStringList saved = stored();
    {
        ScriptedInteraction script;
        script.then(answer::ok());
        pressKey(Qt::Key_F10, Qt::NoModifier, f->ebox(0));
        EXPECT_EQ(script.texts(),
                  QStringList{QStringLiteral("2006年度の予算は表示されていません。年度を入れ、Enterキーで表示してから保存して下さい。")});
    }
    EXPECT_EQ(stored(), saved);
    showActive(*f);   // the screen active again after the notice
    enterYear(*f, "2006");
    ASSERT_EQ(f->shownYear(), int16_t(2006));
    {
        ScriptedInteraction none;
        pressKey(Qt::Key_F10, Qt::NoModifier, f->ebox(0));
        EXPECT_TRUE(none.texts().isEmpty());
    }
    EXPECT_FALSE(f->shownYear());   // saved: the screen cleared
    EXPECT_EQ(stored(), saved);     // nothing changed, nothing written
}

TEST_F(Budget, RefusalsWriteNothingAndKeepTheAmounts)
{
    auto f = open();
    const QStringList before = stored();
    {
        ScriptedInteraction script;
        script.then(answer::ok());
        pressKey(Qt::Key_F10, Qt::NoModifier, f->ebox(0));   // nothing shown yet
        EXPECT_EQ(script.texts(),
                  QStringList{QStringLiteral("2006年度の予算は表示されていません。年度を入れ、Enterキーで表示してから保存して下さい。")});
        EXPECT_EQ(f->focusWidget(), f->ebox(0));
    }
    for (const char *bad : {"H18", "18", "abcd"}) {
        ScriptedInteraction script;
        script.then(answer::ok());
        enterYear(*f, bad);
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("年度が正しくありません。")}) << bad;
        EXPECT_EQ(f->List->rows(), 1);
    }
    {
        ScriptedInteraction script;
        script.then(answer::ok());
        f->cmdRight->click();
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("年度が正しくありません。")});
    }
    // Leaving the box with a bad year says nothing.
    f->List->setFocus();
    QApplication::processEvents();

    enterYear(*f, "2006");
    clickGridCell(f->List, 1, 2);
    typeText("5", f->tBox);
    pressKey(Qt::Key_Return, Qt::NoModifier, f->tBox);
    {
        ScriptedInteraction script;
        script.then(answer::ok());
        typeText("123456789012", f->tBox);
        pressKey(Qt::Key_Return, Qt::NoModifier, f->tBox);
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("2行目の予算の値が大きすぎます。")});
        EXPECT_EQ(f->List->textMatrix(2, 2), "0");
        EXPECT_EQ(f->tBox->text(), "123456789012");
    }
    // Mended to what the cell holds, the editor is left without a word.
    showActive(*f);
    typeOver(f->tBox, "0");
    typeOver(f->ebox(0), "2007");
    {
        ScriptedInteraction script;
        script.then(answer::ok());
        pressKey(Qt::Key_F10, Qt::NoModifier, f->ebox(0));
        EXPECT_EQ(script.texts(),
                  QStringList{QStringLiteral("2007年度の予算は表示されていません。年度を入れ、Enterキーで表示してから保存して下さい。")});
        EXPECT_EQ(f->focusWidget(), f->ebox(0));
        // The box names the year whose budgets stand in the grids again.
        EXPECT_EQ(f->ebox(0)->text(), QStringLiteral("2006"));
    }
    typeOver(f->ebox(0), "H18");
    {
        ScriptedInteraction script;
        script.then(answer::ok());
        pressKey(Qt::Key_F10, Qt::NoModifier, f->ebox(0));
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("年度が正しくありません。")});
    }
    EXPECT_EQ(f->List->textMatrix(1, 2), "5");
    EXPECT_EQ(stored(), before);

    // A lock held by another workstation: the save fails whole, the amounts stay.
    typeOver(f->ebox(0), "2006");
    auto other = tdb.openAnother();
    other->exec("BEGIN IMMEDIATE");
    tdb.db().setBusyTimeout(50);
    {
        ScriptedInteraction script;
        script.then(answer::ok());
        pressKey(Qt::Key_F10, Qt::NoModifier, f->ebox(0));
        EXPECT_EQ(script.shown().size(), 1);
    }
    other->exec("ROLLBACK");
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(f->List->textMatrix(1, 2), "5");
    EXPECT_EQ(f->shownYear(), int16_t(2006));
}

TEST_F(Budget, YearButtons)
{
    auto f = open();
    f->cmdLeft->click();
    EXPECT_EQ(f->ebox(0)->text(), "2005");
    EXPECT_EQ(gridColumn(*f->List, 2), (QStringList{"5", "0"}));
    f->cmdRight->click();
    f->cmdRight->click();
    EXPECT_EQ(f->ebox(0)->text(), "2007");
    EXPECT_EQ(f->shownYear(), int16_t(2007));
    EXPECT_EQ(gridColumn(*f->List, 2), (QStringList{"0", "0"}));
}

// A year whose budgets no save stores is refused where it is typed or
// stepped to, with the save's notice, before any grid shows it: the box
// names the year listed again, its amounts stay, and a save then stores them
// under that year. The office's first period is 2005's and its current
// 2006's: budgets are stored for 2005 to 2007.
TEST_F(Budget, AYearNoSaveStoresIsRefusedWhereItIsTypedOrStepped)
{
    exec("INSERT INTO com (Ki, stKaikei, edKaikei) VALUES (1, '2005-04-01', '2006-03-31')");
    const QString late = QStringLiteral("年度は2007年度までにして下さい。");
    const QString early = QStringLiteral("年度は2005年度からにして下さい。");
    struct Case {
        const char *listed;   // the year shown before
        const char *typed;    // typed over it, nothing typed: the year listed stays in the box
        enum { Enter, Next, Previous } how;
        QString notice;
    };
    const Case cases[] = {
        {"2007", "2008", Case::Enter, late},   {"2006", "9999", Case::Enter, late},
        {"2006", "2004", Case::Enter, early},  {"2006", "1868", Case::Enter, early},
        {"2007", "", Case::Next, late},         {"2005", "", Case::Previous, early},
        {"2006", "2007", Case::Next, late},     {"2006", "2005", Case::Previous, early},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 → %2 (%3)").arg(c.listed, c.typed).arg(int(c.how)).toStdString());
        auto f = open();
        enterYear(*f, QString::fromLatin1(c.listed));
        ASSERT_EQ(f->shownYear(), int16_t(QString::fromLatin1(c.listed).toInt()));
        typeAmount(f->List, f->tBox, 1, QStringLiteral("4000"));
        const QStringList shown = gridColumn(*f->List, 2);
        const QStringList before = stored();
        {
            ScriptedInteraction script;
            script.then(answer::ok());
            if (*c.typed)
                typeOver(f->ebox(0), QString::fromLatin1(c.typed));
            if (c.how == Case::Enter)
                pressKey(Qt::Key_Return, Qt::NoModifier, f->ebox(0));
            else
                (c.how == Case::Next ? f->cmdRight : f->cmdLeft)->click();
            EXPECT_EQ(script.texts(), QStringList{c.notice});
        }
        EXPECT_EQ(f->focusWidget(), f->ebox(0));
        EXPECT_EQ(f->ebox(0)->text(), QString::fromLatin1(c.listed));
        EXPECT_EQ(f->shownYear(), int16_t(QString::fromLatin1(c.listed).toInt()));
        EXPECT_EQ(gridColumn(*f->List, 2), shown);
        EXPECT_EQ(stored(), before);
        // The next action goes on with the year listed: its amounts are saved under it.
        showActive(*f);
        pressKey(Qt::Key_F10, Qt::NoModifier, f->ebox(0));
        EXPECT_EQ(scalar(QStringLiteral("SELECT Yosan FROM Yosan WHERE Nendo = ? AND BuCode = 1"),
                         {Value(QString::fromLatin1(c.listed).toInt())})
                          .toInt64(),
                  4000);
        EXPECT_FALSE(f->shownYear());   // saved: the screen cleared
    }
}

TEST_F(Budget, PickList)
{
    auto &help = HelpYosan_frm::instance();
    ScaleForm(help);
    help.init("Yosan", "2006");
    EXPECT_EQ(help.List->rows(), 2);
    EXPECT_EQ(help.List->colWidth(0), 1);
    EXPECT_EQ(help.List->textMatrix(0, 2), QStringLiteral("登記部会"));
    EXPECT_EQ(help.List->textMatrix(1, 1), QStringLiteral("総務部"));
    EXPECT_EQ(help.List->textMatrix(1, 3), "100,000");
    {
        ScriptedInteraction script;
        script.then([](QWidget &w) {
            auto &h = static_cast<HelpYosan_frm &>(w);
            pressKey(Qt::Key_Down, Qt::NoModifier, h.tBox);
            pressKey(Qt::Key_Down, Qt::NoModifier, h.tBox);   // stops at the last row
            pressKey(Qt::Key_Return, Qt::NoModifier, h.tBox);
        });
        ui::ExecModal(help);
    }
    EXPECT_TRUE(help.Selected);
    EXPECT_EQ(help.SelNendo, "2006");
    EXPECT_EQ(help.SelBuCode, "1");
    EXPECT_EQ(help.SelBukaiCode, "0");

    help.init("Yosan", "");
    EXPECT_FALSE(help.Selected);
    EXPECT_EQ(help.List->rows(), 3);
    EXPECT_GT(help.List->colWidth(0), 1);
    EXPECT_EQ(gridColumn(*help.List, 0), (QStringList{"2006", "2006", "2005"}));
    {
        ScriptedInteraction script;
        script.then([](QWidget &w) {
            auto &h = static_cast<HelpYosan_frm &>(w);
            pressKey(Qt::Key_Down, Qt::NoModifier, h.tBox);
            pressKey(Qt::Key_Down, Qt::NoModifier, h.tBox);
            pressKey(Qt::Key_Return, Qt::NoModifier, h.tBox);
        });
        ui::ExecModal(help);
    }
    EXPECT_EQ(help.SelNendo, "2005");   // the picked row's year

    // "さがす" reads the year box as Enter does; an empty year lists nothing to pick.
    help.init("Yosan", "");
    typeOver(help.ebox(0), "1999");
    help.Btn(0)->click();
    EXPECT_EQ(help.List->rows(), 0);
    {
        ScriptedInteraction script;
        script.then([](QWidget &w) {
            auto &h = static_cast<HelpYosan_frm &>(w);
            QTest::mouseClick(h.List->table()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
            EXPECT_TRUE(h.isVisible());
            pressKey(Qt::Key_Escape, Qt::NoModifier, &h);
        });
        ui::ExecModal(help);
    }
    EXPECT_FALSE(help.Selected);
    EXPECT_TRUE(help.SelNendo.isEmpty());
}

// A second workstation writes the year's budgets between the showing and the
// save: a change to another line stays beside the register's own, the same
// line changed (or first stored) on both is refused naming it (nothing
// written, the amounts kept), and a budget row deleted meanwhile is refused.
TEST_F(Budget, ChangesElsewhereStayAndTheSameLineIsNeverOverwritten)
{
    const struct {
        const char *name;
        const char *elsewhere;
        bool section;
        int row;
        QStringList notices;
        QStringList stored;   // the rows of 2006 afterwards
    } cases[] = {
        {"another line", "UPDATE Yosan SET Yosan = 200000 WHERE Nendo = 2006 AND BuCode = 1", true, 2, {},
         {"2006 1/0 200000", "2006 0/2 4000", "2006 0/1 0", "2006 2/0 0"}},
        {"the same line", "UPDATE Yosan SET Yosan = 200000 WHERE Nendo = 2006 AND BuCode = 1", false, 1,
         {ChangedElsewhereText("総務部")}, {"2006 1/0 200000", "2006 0/2 30000"}},
        {"first stored on both", "INSERT INTO Yosan VALUES (2006, 3, 2, 0, 5000)", false, 2,
         {ChangedElsewhereText("研修部")}, {"2006 1/0 100000", "2006 0/2 30000", "2006 2/0 5000"}},
        {"deleted", "DELETE FROM Yosan WHERE Nendo = 2006 AND BuCode = 1", false, 1,
         {QStringLiteral("データが異常です。")}, {"2006 0/2 30000"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM Yosan WHERE Nendo = 2006");
        exec("INSERT INTO Yosan (Nendo, Eda, BuCode, BukaiCode, Yosan) VALUES (2006, 1, 1, 0, 100000),"
             " (2006, 2, 0, 2, 30000)");
        ScriptedInteraction script;
        for (qsizetype i = 0; i < c.notices.size(); ++i)
            script.then(answer::ok());
        auto f = open();
        enterYear(*f, "2006");
        tdb.openAnother()->exec(QString::fromUtf8(c.elsewhere));
        FlexGrid *grid = c.section ? f->List1 : f->List;
        typeAmount(grid, c.section ? f->tBox1 : f->tBox, c.row, "4000");
        press(f->ebox(0), Qt::Key_F10);
        EXPECT_EQ(script.texts(), c.notices);
        EXPECT_EQ(stored("Nendo = 2006"), c.stored);
        if (!c.notices.isEmpty())
            EXPECT_EQ(grid->textMatrix(c.row, 2), "4,000");   // the amounts stay
    }
}

TEST_F(Budget, TheRegistersOwnSaveIsNoChangeElsewhere)
{
    ScriptedInteraction script;
    auto f = open();
    for (const char *amount : {"1000", "2000"}) {
        enterYear(*f, "2006");
        typeAmount(f->List, f->tBox, 1, QString::fromLatin1(amount));
        press(f->ebox(0), Qt::Key_F10);
        EXPECT_EQ(stored("Nendo = 2006 AND BuCode = 1"), QStringList{QStringLiteral("2006 1/0 %1").arg(amount)});
    }
    EXPECT_TRUE(script.texts().isEmpty());
}

} // namespace
} // namespace kr::test
