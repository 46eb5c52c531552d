// The budget register after a save refused because another workstation
// changed a line: no amount editor is left standing over a row.

#include "minutes/minutes_fixture.h"
#include "support/changed_elsewhere.h"

#include "minutes/budget/yosan_frm.h"

#include "shared/settings.h"

#include <memory>

namespace kr::test {
namespace {

class BudgetRefusal : public MinutesScreensOf2006 {
protected:
    void SetUp() override
    {
        MinutesScreensOf2006::SetUp();
        exec("INSERT INTO Yosan (Nendo, Eda, BuCode, BukaiCode, Yosan) VALUES (2006, 1, 1, 0, 100000)");
    }
};

// The amount typed on the first line moves the editor to the second; the
// save, pressed there, is refused for the first line: the editor goes, and
// the refused line is the current one.
TEST_F(BudgetRefusal, NoEditorStaysOverARowAfterTheRefusal)
{
    Yosan_frm f;
    ScaleForm(f);
    showActive(f);
    f.init();
    typeOver(f.ebox(0), QStringLiteral("2006"));
    pressKey(Qt::Key_Return, Qt::NoModifier, f.ebox(0));
    tdb.openAnother()->exec(QStringLiteral("UPDATE Yosan SET Yosan = 200000 WHERE Nendo = 2006 AND BuCode = 1"));
    clickGridCell(f.List, 1, 2);
    typeText(QStringLiteral("4000"), f.tBox);
    pressKey(Qt::Key_Return, Qt::NoModifier, f.tBox);
    ASSERT_TRUE(f.tBox->isVisible());   // over the second line now
    ASSERT_EQ(f.List->row(), 2);

    ScriptedInteraction script;
    script.then(answer::ok());
    pressKey(Qt::Key_F10, Qt::NoModifier, f.tBox);
    EXPECT_EQ(script.texts(), QStringList{ChangedElsewhereText("総務部")});
    EXPECT_FALSE(f.tBox->isVisible());
    EXPECT_FALSE(f.tBox1->isVisible());
    EXPECT_EQ(f.List->row(), 1);
    EXPECT_EQ(f.List->textMatrix(1, 2), QStringLiteral("4,000"));   // the typing stays
}

} // namespace
} // namespace kr::test
