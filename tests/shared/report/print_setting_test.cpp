// The print setting screen: zSysFunc row 2 and PreviewBeforePrint.

#include "shared/report/prtstateset_frm.h"
#include "shared/settings.h"
#include "support/testdb.h"
#include "support/ui_helpers.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace kr;

namespace {

// PreviewBeforePrint is a process-wide flag. The fixture saves and restores it, and each test gets
// its own temporary database.
class PrintSettingTest : public ::testing::Test {
protected:
    void SetUp() override { old = PreviewBeforePrint; }
    void TearDown() override { PreviewBeforePrint = old; }
    // This reads the saved contents of the zSysFunc row with Code 2. rows() counts those rows to
    // catch duplicates.
    Value stored() { return tdb.db().scalar(QStringLiteral("SELECT contents FROM zSysFunc WHERE Code=2")); }
    int rows() { return tdb.db().scalar(QStringLiteral("SELECT COUNT(*) FROM zSysFunc WHERE Code=2")).toInt(); }
    kr::test::TempDb tdb;
    int16_t old = 0;
};

} // namespace

TEST_F(PrintSettingTest, OpensWithTheSettingOfTheRun)
{
    PrtStateSet_frm a;
    // The flag -1 ticks Option1 (preview) and 0 ticks Option2 (direct), as the two dialogs here
    // check.
    a.init(int16_t(-1));
    EXPECT_TRUE(a.Option1->isChecked());
    EXPECT_EQ(a.windowTitle().trimmed(), QStringLiteral("印刷設定"));
    EXPECT_EQ(a.Option1->text(), QStringLiteral("プレビュー後印刷"));
    EXPECT_EQ(a.Option2->text(), QStringLiteral("直接印刷"));
    EXPECT_EQ(a.Command(1)->text(), QStringLiteral("設定"));
    EXPECT_EQ(a.Command(0)->text(), QStringLiteral("ESC:戻る"));
    EXPECT_LT(a.Command(0)->x(), a.Command(1)->x());
    PrtStateSet_frm b;
    b.init(0);
    EXPECT_TRUE(b.Option2->isChecked());
}

TEST_F(PrintSettingTest, SavingStoresOneOrTwoAndChangesTheRunAtOnce)
{
    tdb.db().exec(QStringLiteral("DELETE FROM zSysFunc WHERE Code=2"));
    struct Case { bool preview; const char *stored; int16_t flag; };
    // The first save adds the missing row; later ones rewrite it, also with the same value.
    for (const Case &c : {Case{false, "2", 0}, Case{true, "1", -1}, Case{true, "1", -1}}) {
        // The run's flag starts opposite to the choice, so a pass proves that saving updated it.
        // Preview saves "1" and sets -1; direct saves "2" and sets 0.
        PreviewBeforePrint = c.preview ? 0 : -1;
        PrtStateSet_frm f;
        f.init(PreviewBeforePrint);
        (c.preview ? f.Option1 : f.Option2)->setChecked(true);
        f.show();
        f.Command(1)->click();
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(stored().toString(), QString::fromLatin1(c.stored));
        // Repeated saves, including ones with an unchanged value, must rewrite the single row
        // rather than add another.
        EXPECT_EQ(rows(), 1);
        EXPECT_EQ(PreviewBeforePrint, c.flag);
    }
}

TEST_F(PrintSettingTest, EscBackAndCloseBoxSaveNothingAndBringTheMenuBack)
{
    tdb.db().exec(QStringLiteral("DELETE FROM zSysFunc WHERE Code=2"));
    // The row starts as "1", so any save made by the ticked Option2 would show up as "2".
    tdb.db().exec(QStringLiteral("INSERT INTO zSysFunc (Code, contents) VALUES (2, '1')"));
    int menuBack = 0;
    auto oldHook = Form::screenClosed;
    // Each screen whose return to the menu is enabled calls this hook on closing. The counter
    // should reach one per way.
    Form::screenClosed = [&](Form &) { ++menuBack; };
    PreviewBeforePrint = -1;
    const QList<std::function<void(PrtStateSet_frm &)>> ways = {
        [](PrtStateSet_frm &f) { QTest::keyClick(f.Option2, Qt::Key_Escape); },
        [](PrtStateSet_frm &f) { f.Command(0)->click(); },
        [](PrtStateSet_frm &f) { f.close(); },
    };
    for (const auto &way : ways) {
        PrtStateSet_frm f;
        // Without this, closing would not call screenClosed and menuBack would stay 0.
        f.setReturnsToMenu(true);
        f.init(PreviewBeforePrint);
        f.Option2->setChecked(true);
        kr::test::showActive(f);
        f.Option2->setFocus();
        way(f);
        EXPECT_FALSE(f.isVisible());
    }
    Form::screenClosed = oldHook;
    EXPECT_EQ(menuBack, 3);
    EXPECT_EQ(stored().toString(), QStringLiteral("1"));
    EXPECT_EQ(PreviewBeforePrint, -1);
}
