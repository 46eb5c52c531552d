// 画面ｸﾘｱ throws the screen's typing away: what an amount editor holds that
// Enter would refuse (9x, 26x) is not read, no notice is given, and the
// screen is cleared with nothing stored; by its key and by a click on its
// button alike.

#include "minutes/minutes_fixture.h"

#include "minutes/budget/keihi_frm.h"
#include "minutes/budget/yosan_frm.h"

#include <QPushButton>

#include <functional>
#include <memory>

namespace kr::test {
namespace {

class ClearingKeys : public MinutesScreensOf2006 {
protected:
    void SetUp() override
    {
        MinutesScreensOf2006::SetUp();
        exec("INSERT INTO Yosan (Nendo, Eda, BuCode, BukaiCode, Yosan) VALUES (2006, 1, 1, 0, 100000)");
    }
    template <class F>
    std::unique_ptr<F> open()
    {
        return OpenShownForm<F>();
    }
    QString everything()
    {
        // Joins every Yosan row with the count of Keihi rows, so a stored budget or a stored or
        // deleted voucher line changes the result compared against the snapshot taken before the
        // loop.
        return scalar("SELECT (SELECT group_concat(Nendo || ':' || BuCode || ':' || Yosan) FROM Yosan) || '|' || "
                      "(SELECT COUNT(*) FROM Keihi)")
            .toString();
    }
};

struct Clear {
    const char *how;
    std::function<void(QPushButton *button, QWidget *editor)> run;
};

// Each test runs its body once per entry: F1 sent to the amount editor, or a left click at the
// centre of the button passed in, which the tests take from Command(1).
const Clear kClears[] = {
    {"F1", [](QPushButton *, QWidget *editor) { pressKey(Qt::Key_F1, Qt::NoModifier, editor); }},
    {"a click on 画面ｸﾘｱ(F1)", [](QPushButton *button, QWidget *) {
         QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
         // Lets the click's queued work finish before the test checks the screen.
         QApplication::processEvents();
     }},
};

TEST_F(ClearingKeys, F1OnTheBudgetClearsWhatTheAmountEditorHolds)
{
    const QString before = everything();
    // A fresh screen is opened each pass, while the before snapshot is shared, so the second pass
    // also proves the first stored nothing.
    for (const Clear &c : kClears) {
        SCOPED_TRACE(c.how);
        auto f = open<Yosan_frm>();
        typeOver(f->ebox(0), QStringLiteral("2006"));
        pressKey(Qt::Key_Return, Qt::NoModifier, f->ebox(0));
        // Row 0 is the heading; the 2006 budget row from SetUp gives at least one listed line to
        // click.
        ASSERT_GE(f->List->rows(), 2);
        clickGridCell(f->List, 1, 2);
        ASSERT_TRUE(f->tBox->isVisible());
        typeText(QStringLiteral("9x"), f->tBox);
        // Made before the clear so any notice it raises is recorded; an empty list proves none
        // appeared.
        ScriptedInteraction script;   // no notice is expected
        c.run(f->Command(1), f->tBox);
        EXPECT_EQ(script.texts(), QStringList());
        EXPECT_FALSE(f->tBox->isVisible());
        EXPECT_EQ(f->List->rows(), 1);
        EXPECT_EQ(f->ebox(0)->text(), QStringLiteral("2006"));
        EXPECT_EQ(everything(), before);
    }
}

TEST_F(ClearingKeys, F1OnTheExpensesClearsWhatTheAmountEditorHolds)
{
    const QString before = everything();
    for (const Clear &c : kClears) {
        SCOPED_TRACE(c.how);
        auto f = open<Keihi_frm>();
        const QString code = f->ebox(0)->text();
        typeOver(f->ebox(1), QStringLiteral("102"));
        pressKey(Qt::Key_Return, Qt::NoModifier, f->ebox(1));
        ASSERT_TRUE(f->tBox->isVisible());
        // Date, then description, each confirmed by Enter, move the editor to column 2, the
        // amount.
        for (const char *typed : {"2006/6/1", "交通費"}) {
            f->tBox->selectAll();
            typeText(QString::fromUtf8(typed), f->tBox);
            pressKey(Qt::Key_Return, Qt::NoModifier, f->tBox);
        }
        ASSERT_EQ(f->List->col(), 2);
        typeText(QStringLiteral("26x"), f->tBox);
        ScriptedInteraction script;
        c.run(f->Command(1), f->tBox);
        EXPECT_EQ(script.texts(), QStringList());
        EXPECT_FALSE(f->tBox->isVisible());
        EXPECT_EQ(f->List->rows(), 1);
        // The clear empties the member box but leaves the offered voucher code as it was.
        EXPECT_TRUE(f->ebox(1)->text().isEmpty());
        EXPECT_EQ(f->ebox(0)->text(), code);
        EXPECT_EQ(everything(), before);
    }
}

} // namespace
} // namespace kr::test
