// The company settings screen and the system-function table editor.

#include "shell_fixture.h"

#include "shell/kaisya_frm.h"
#include "shell/sysfunc_frm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using namespace kr;
using namespace kr::shelltest;

namespace {

class SettingsScreensTest : public ShellTest {
protected:
    test::ScriptedInteraction script;
};

TEST_F(SettingsScreensTest, CompanyRecordIsAddedThenEdited)
{
    data().exec(QStringLiteral("DELETE FROM com"));
    DateInputMode = 2;
    {
        Kaisya_frm f;
        f.init();
        EXPECT_EQ(f.windowTitle(), QStringLiteral("会社マスター"));
        EXPECT_EQ(f.cbox(0)->count(), 3);
        EXPECT_TRUE(f.ebox(0)->text().isEmpty());
        f.ebox(0)->setText(QStringLiteral("キヴォラ事務所"));
        f.ebox(3)->setText(QStringLiteral("100-0001"));
        f.ebox(6)->setText(QStringLiteral("20"));
        f.ebox(7)->setText(QStringLiteral("0"));
        f.cbox(1)->setCurrentIndex(2);
        f.ebox(8)->setText(QStringLiteral("2006"));
        f.ebox(9)->setText(QStringLiteral("4"));
        f.ebox(10)->setText(QStringLiteral("1"));
        f.ebox(11)->setText(QStringLiteral("5"));
        f.ebox(12)->setText(QStringLiteral("8"));
        f.Save();
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Com")), 1);
    EXPECT_EQ(data().scalar(QStringLiteral("SELECT ZeiHizuke FROM Com")).toDate(), QDate(2006, 4, 1));
    EXPECT_EQ(data().scalar(QStringLiteral("SELECT HsuType FROM Com")).toInt(), 3);
    EXPECT_EQ(data().scalar(QStringLiteral("SELECT Tel FROM Com")).toString(), QStringLiteral(" "));

    Kaisya_frm f;
    f.init();
    EXPECT_EQ(f.ebox(0)->text(), QStringLiteral("キヴォラ事務所"));
    EXPECT_EQ(f.ebox(6)->text(), QStringLiteral("20"));
    EXPECT_EQ(f.ebox(7)->text(), QStringLiteral("  "));   // a closing day 0 shows as blanks
    // "#0.00" gives " 5.00", held to the box's three bytes like every change.
    EXPECT_EQ(f.ebox(11)->text(), QStringLiteral(" 5."));
    EXPECT_EQ(QStringList({f.ebox(8)->text(), f.ebox(9)->text(), f.ebox(10)->text()}),
              QStringList({QStringLiteral("2006"), QStringLiteral("4"), QStringLiteral("1")}));
    EXPECT_EQ(f.weekday->text(), QStringLiteral("土曜"));
    EXPECT_EQ(f.cbox(1)->currentText(), QStringLiteral("百円未満"));
    // An incomplete date is stored as none.
    f.ebox(10)->clear();
    f.Save();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Com")), 1);
    EXPECT_TRUE(data().scalar(QStringLiteral("SELECT ZeiHizuke FROM Com")).isNull());
}

// A blank name stores nothing and says so; the screen stays with the typing.
TEST_F(SettingsScreensTest, BlankCompanyNameSavesNothingAndSaysSo)
{
    test::ScriptedInteraction script;
    Kaisya_frm f;
    f.init();
    test::showActive(f);
    f.ebox(0)->setText(QStringLiteral("　 "));
    f.ebox(1)->setText(QStringLiteral("03-1234-5678"));
    script.then(test::answer::ok());
    f.Command(1)->click();
    EXPECT_EQ(script.texts(), QStringList({QStringLiteral("会社名が入力されていません。保存しませんでした。")}));
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.ebox(1)->text(), QStringLiteral("03-1234-5678"));
    EXPECT_EQ(f.focusWidget(), f.ebox(0));
    EXPECT_TRUE(data().scalar(QStringLiteral("SELECT Tel FROM Com")).isNull());
}

TEST_F(SettingsScreensTest, CompanyValueThatCannotBeStoredIsNamedAndTheScreenStays)
{
    data().exec(QStringLiteral("DELETE FROM com"));
    Kaisya_frm f;
    f.init();
    test::showActive(f);
    f.ebox(0)->setText(QStringLiteral("キヴォラ事務所"));
    f.ebox(8)->setText(QStringLiteral("2006"));
    f.ebox(9)->setText(QStringLiteral("2"));
    f.ebox(10)->setText(QStringLiteral("30"));
    script.then(test::answer::ok());   // the refusal comes as the boundary's alert
    f.Command(1)->click();
    EXPECT_EQ(script.texts(), QStringList({QStringLiteral("消費税率の日付は正しい日付ではありません。")}));
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Com")), 0);
    EXPECT_EQ(f.ebox(10)->text(), QStringLiteral("30"));
    EXPECT_EQ(f.focusWidget(), f.ebox(8));   // the alert took the activation; the screen's own focus

    // Corrected, the same click saves and closes.
    f.ebox(10)->setText(QStringLiteral("28"));
    f.Command(1)->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(data().scalar(QStringLiteral("SELECT ZeiHizuke FROM Com")).toDate(), QDate(2006, 2, 28));
}

// The date of the tax rate is stored from 1950/01/01, the first date the
// date reader takes, to 2100/12/31: its boxes refuse the same dates as the
// save, with one notice naming the date, on Enter in the day and on F10,
// and show no weekday beside a date refused. Heisei mode reads the year as
// the save reads it.
TEST_F(SettingsScreensTest, TaxRateDateBoxesRefuseWhatTheSaveRefusesWithOneNotice)
{
    const QString early = QStringLiteral("消費税率の日付は1950/01/01からの日付にして下さい。");
    const QString late = QStringLiteral("消費税率の日付は2100/12/31までの日付にして下さい。");
    struct Case {
        int16_t mode;
        const char *year, *month, *day;
        QString notice;    // empty: taken
        QString weekday;   // beside the boxes as typed
        QDate stored;
    };
    const Case cases[] = {
        {0, "1800", "1", "1", early, "", {}},
        {0, "1868", "9", "8", early, "", {}},
        {0, "1900", "12", "31", early, "", {}},
        {0, "1949", "12", "31", early, "", {}},
        {0, "2101", "1", "1", late, "", {}},
        {0, "1950", "1", "1", "", "日曜", QDate(1950, 1, 1)},
        {0, "2100", "12", "31", "", "金曜", QDate(2100, 12, 31)},
        {1, "18", "4", "1", "", "", QDate(2006, 4, 1)},
        // A year that is no number is no year in the Heisei mode either.
        {1, "-40", "1", "1", QStringLiteral("消費税率の日付は正しい日付ではありません。"), "", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2/%3/%4").arg(c.mode).arg(c.year, c.month, c.day).toStdString());
        DateInputMode = c.mode;
        data().exec(QStringLiteral("DELETE FROM com"));
        for (const int key : {int(Qt::Key_Return), int(Qt::Key_F10)}) {
            Kaisya_frm f;
            f.init();
            test::showActive(f);
            f.ebox(0)->setText(QStringLiteral("キヴォラ事務所"));
            test::typeOver(f.ebox(8), QString::fromLatin1(c.year));
            test::typeOver(f.ebox(9), QString::fromLatin1(c.month));
            test::typeOver(f.ebox(10), QString::fromLatin1(c.day));
            if (c.mode == 0)
                EXPECT_EQ(f.weekday->text(), c.weekday);
            const qsizetype before = script.texts().size();
            if (!c.notice.isEmpty())
                script.then(test::answer::ok());
            test::pressKey(key, Qt::NoModifier, f.ebox(10));
            EXPECT_EQ(script.texts().mid(before), c.notice.isEmpty() ? QStringList() : QStringList{c.notice}) << key;
            if (c.notice.isEmpty()) {
                if (key == Qt::Key_F10)
                    EXPECT_EQ(data().scalar(QStringLiteral("SELECT ZeiHizuke FROM Com")).toDate(), c.stored);
                continue;
            }
            EXPECT_TRUE(f.isVisible());
            EXPECT_EQ(f.focusWidget(), f.ebox(8));
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Com")), 0);
            // Mended, the next F10 stores it and closes.
            test::showActive(f);
            test::typeOver(f.ebox(8), c.mode == 1 ? QStringLiteral("18") : QStringLiteral("2006"));
            test::pressKey(Qt::Key_F10, Qt::NoModifier, f.ebox(8));
            EXPECT_FALSE(f.isVisible());
            EXPECT_EQ(data().scalar(QStringLiteral("SELECT ZeiHizuke FROM Com")).toDate().year(), 2006);
            data().exec(QStringLiteral("DELETE FROM com"));
        }
    }
}

// The keys the buttons name, wherever the focus is.
// The two tax rates of one line are each named by their own side of the
// date in a refusal; mended, the save stores both.
TEST_F(SettingsScreensTest, EachTaxRateIsNamedByItsOwnNameInItsNotice)
{
    data().exec(QStringLiteral("DELETE FROM com"));
    struct Case {
        int box;
        QString name;
    };
    QStringList said;
    for (const Case &c : {Case{11, QStringLiteral("日付迄の消費税率")}, Case{12, QStringLiteral("日付以降の消費税率")}}) {
        SCOPED_TRACE(c.box);
        test::ScriptedInteraction s;
        Kaisya_frm f;
        f.init();
        test::showActive(f);
        f.ebox(0)->setText(QStringLiteral("キヴォラ事務所"));
        f.ebox(11)->setText(QStringLiteral("5"));
        f.ebox(12)->setText(QStringLiteral("8"));
        test::typeOver(f.ebox(c.box), QStringLiteral("ab"));
        s.then(test::answer::ok());
        test::pressKey(Qt::Key_F10, Qt::NoModifier, f.ebox(c.box));
        ASSERT_EQ(s.texts().size(), 1);
        EXPECT_TRUE(test::ItemAt(s.texts(), 0).startsWith(c.name + QStringLiteral("は"))) << test::ItemAt(s.texts(), 0).toStdString();
        said << test::ItemAt(s.texts(), 0);
        EXPECT_EQ(f.focusWidget(), f.ebox(c.box));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Com")), 0);
        test::typeOver(f.ebox(c.box), QStringLiteral("10"));
        test::pressKey(Qt::Key_F10, Qt::NoModifier, f.ebox(c.box));
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Com")), 1);
        data().exec(QStringLiteral("DELETE FROM com"));
    }
    EXPECT_NE(said[0], said[1]);
}

TEST_F(SettingsScreensTest, CompanyKeysDoWhatTheButtonsSay)
{
    struct Case {
        int key;
        bool saves;
    };
    for (const Case c : {Case{Qt::Key_F10, true}, Case{Qt::Key_Escape, false}}) {
        SCOPED_TRACE(c.key);
        data().exec(QStringLiteral("DELETE FROM com"));
        Kaisya_frm f;
        f.init();
        test::showActive(f);
        f.ebox(0)->setText(QStringLiteral("キヴォラ事務所"));
        f.ebox(3)->setFocus();
        test::pressKey(c.key, Qt::NoModifier, f.ebox(3));
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Com")), c.saves ? 1 : 0);
    }
    EXPECT_TRUE(script.shown().isEmpty());
}

TEST_F(SettingsScreensTest, SystemFunctionNewCodeWithLettersIsRefused)
{
    SysFunc_frm f;
    f.init();
    test::showActive(f);
    f.ebox(0)->setText(QStringLiteral("12a"));
    f.ebox(1)->setText(QStringLiteral("値"));
    script.then(test::answer::ok());   // the refusal comes as the boundary's alert
    QTest::mouseClick(f.Btn(0), Qt::LeftButton);
    EXPECT_EQ(script.texts(), QStringList({QStringLiteral("コードは数値で入力してください。")}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM zSysFunc WHERE contents = '値'")), 0);
    EXPECT_EQ(f.ebox(0)->text(), QStringLiteral("12a"));   // the typing stays
    EXPECT_EQ(f.ebox(1)->text(), QStringLiteral("値"));
    EXPECT_EQ(f.focusWidget(), f.ebox(0));   // the refused box
}

TEST_F(SettingsScreensTest, SystemFunctionRowsByCode)
{
    data().exec(QStringLiteral("INSERT INTO zSysFunc (Code, contents) VALUES (1, '1')"));
    SysFunc_frm f;
    f.init();
    test::showActive(f);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("System Function"));

    // Code 1 shows the stored scale; 1.2 saved with Enter in the value box.
    test::typeText(QStringLiteral("1"), f.ebox(0));
    test::pressKey(Qt::Key_Return, Qt::NoModifier, f.ebox(0));
    EXPECT_EQ(f.ebox(1)->text(), QStringLiteral("1"));
    EXPECT_EQ(test::focusedWidget(), f.ebox(1));
    f.ebox(1)->selectAll();
    test::typeText(QStringLiteral("1.2"), f.ebox(1));
    test::pressKey(Qt::Key_Return, Qt::NoModifier, f.ebox(1));
    EXPECT_EQ(data().scalar(QStringLiteral("SELECT contents FROM zSysFunc WHERE Code = 1")).toString(), QStringLiteral("1.2"));
    EXPECT_TRUE(f.ebox(0)->text().isEmpty());
    EXPECT_TRUE(f.ebox(1)->text().isEmpty());

    // A code without a row shows nothing; saving an empty value adds the row with one blank.
    test::typeText(QStringLiteral("7"), f.ebox(0));
    test::pressKey(Qt::Key_Return, Qt::NoModifier, f.ebox(0));
    EXPECT_EQ(f.ebox(0)->text(), QStringLiteral("7"));
    EXPECT_TRUE(f.ebox(1)->text().isEmpty());
    QTest::mouseClick(f.Btn(0), Qt::LeftButton);
    EXPECT_EQ(data().scalar(QStringLiteral("SELECT contents FROM zSysFunc WHERE Code = 7")).toString(), QStringLiteral(" "));
    EXPECT_TRUE(script.shown().isEmpty());
}

} // namespace
