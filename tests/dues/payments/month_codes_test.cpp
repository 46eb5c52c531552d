// A month code typed, or pasted from a spreadsheet cell, is read alike in the
// calendar windows of the roster (会員会費, 連盟会費) and in the grid of
// 年度データ: the blanks and the line break around it are no part of it.

#include "dues/register/dues_fixture.h"
#include "dues/month_cells.h"
#include "support/cell_ways_out.h"

#include "dues/payments/new_syoki_frm.h"
#include "dues/register/kaiin_kaihi_meisai_frm.h"
#include "dues/register/queries/calendar.h"

#include "shared/ui/flexgrid.h"
#include "shell/help_kanji_frm.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace kr::test {
namespace {

using dues::Calendar;

class MonthCodes : public DuesScreenTest {
protected:
    void SetUp() override
    {
        DuesScreenTest::SetUp();
        exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, Namae, SibuCode) VALUES (1, '山田', 1)"));
        exec(QStringLiteral("INSERT INTO KaiinKaihi (KaiinNo, SibuCode, NyukaiBi, Renmei) VALUES (1, 1, '2000-04-01', 1)"));
        for (Calendar c : {Calendar::Association, Calendar::Federation})
            SeedCalendarRow(tdb.db(), c, 1, 2006, 1, CellsOf(AllMonths(0)));
    }
    void TearDown() override
    {
        KaiinKaihiMeisai_frm::unload();
        KaiinRenmeiMeisai_frm::unload();
        HelpKanji_frm::unload();
    }
    // The month window of member 1's 2006, shown as 会費名簿 shows it.
    static CalendarDetailForm &monthWindow(Calendar calendar)
    {
        CalendarDetailForm &w = calendar == Calendar::Association
            ? static_cast<CalendarDetailForm &>(KaiinKaihiMeisai_frm::instance())
            : static_cast<CalendarDetailForm &>(KaiinRenmeiMeisai_frm::instance());
        ScaleForm(w);
        showActive(w);
        w.init(1, 2006, 1);
        return w;
    }
    // 年度データ with the years 2006 to 2006 typed, listed or not yet.
    std::unique_ptr<NewSyoki_frm> yearData(bool listed)
    {
        auto f = open<NewSyoki_frm>();
        f->ebox(0)->setText(QStringLiteral("2006"));
        f->ebox(1)->setText(QStringLiteral("2006"));
        if (listed)
            f->cmdDisp->click();
        return f;
    }
};

// How one code reaches the box that holds the focus.
struct Typing {
    const char *what;
    std::function<void(QWidget *box)> give;
};

const Typing kCodeOne[] = {
    {"1", [](QWidget *box) { typeText(QStringLiteral("1"), box); }},
    {"blank 1", [](QWidget *box) { typeText(QStringLiteral(" 1"), box); }},
    {"1 blank", [](QWidget *box) { typeText(QStringLiteral("1 "), box); }},
    {"1 and a line break, pasted", [](QWidget *box) {
         QGuiApplication::clipboard()->setText(QStringLiteral("1\n"));
         pressKey(Qt::Key_V, Qt::ControlModifier, box);
     }},
};

} // namespace

TEST_F(MonthCodes, CalendarWindowsAndTheYearDataGridReadACodeAlike)
{
    ScriptedInteraction script;   // any notice fails the test
    // The calendar windows: each way of typing into the next month, April on.
    for (Calendar calendar : {Calendar::Association, Calendar::Federation}) {
        CalendarDetailForm &w = monthWindow(calendar);
        SCOPED_TRACE(w.windowTitle().toStdString());
        ASSERT_EQ(w.List->rows(), 12);
        for (int month = 0; month < int(std::size(kCodeOne)); ++month) {
            SCOPED_TRACE(kCodeOne[month].what);
            ASSERT_EQ(focusedWidget(), w.tBox);
            ASSERT_EQ(w.List->row(), month);
            kCodeOne[month].give(focusedWidget());
            pressKey(Qt::Key_Return, Qt::NoModifier, focusedWidget());
            EXPECT_EQ(w.List->textMatrix(month, 2), QStringLiteral("1"));
            EXPECT_EQ(w.List->textMatrix(month, 1), QStringLiteral("入金"));
            EXPECT_EQ(w.List->row(), month + 1);
        }
        w.Command(0)->click();
        EXPECT_EQ(StoredYearRow(tdb.db(), calendar, 1, 2006, 1),
                  (dues::MonthCells{1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
    }

    // 年度データ's grid: April to July of the member's row.
    auto f = yearData(true);
    ASSERT_EQ(f->List->rows(), 2);
    constexpr int kApril = 5;
    f->ClickCell(1, kApril);
    for (int month = 0; month < int(std::size(kCodeOne)); ++month) {
        SCOPED_TRACE(kCodeOne[month].what);
        ASSERT_EQ(focusedWidget(), f->tBox);
        ASSERT_EQ(f->List->col(), kApril + month);
        kCodeOne[month].give(focusedWidget());
        pressKey(Qt::Key_Return, Qt::NoModifier, focusedWidget());
        EXPECT_EQ(f->List->textMatrix(1, kApril + month), QStringLiteral("1"));
        EXPECT_EQ(f->List->col(), kApril + month + 1);
    }
    EXPECT_EQ(script.shown().size(), 0);
}

// Every month cell reads a code by one rule: "01", "+1" and "１" are 1, an
// emptied cell and "2" are refused naming the row and the column, the typing
// kept and nothing stored; left by Enter or by a click on 保存 alike. Read
// back from the database after the save.
TEST_F(MonthCodes, EveryMonthCellReadsACodeByOneRule)
{
    struct Case {
        const char *typed;
        const char *notice;   // empty: taken as the code 1
    };
    const Case cases[] = {
        {"01", ""},
        {"+1", ""},
        {"１", ""},
        {"", "1行目の入金区分が入っていません。"},
        {"2", "1行目の入金区分の値が大きすぎます。"},
    };
    // Typed as the office types: an emptied cell by Backspace over its code.
    const auto typeCode = [](QLineEdit *box, const QString &text) {
        box->setFocus(Qt::OtherFocusReason);
        box->selectAll();
        if (text.isEmpty())
            pressKey(Qt::Key_Backspace, Qt::NoModifier, box);
        else
            typeText(text, box);
    };
    // The member's row of 2006 with every month 0.
    const auto reset = [this](Calendar calendar) {
        exec(QStringLiteral("DELETE FROM %1").arg(dues::CalendarTable(calendar)));
        SeedCalendarRow(tdb.db(), calendar, 1, 2006, 1, CellsOf(AllMonths(0)));
    };
    for (Calendar calendar : {Calendar::Association, Calendar::Federation}) {
        for (const bool byEnter : {true, false}) {
            for (const Case &c : cases) {
                reset(calendar);
                CalendarDetailForm &w = monthWindow(calendar);
                SCOPED_TRACE(w.windowTitle().toStdString() + (byEnter ? " / Enter / " : " / 保存 / ") + c.typed);
                ASSERT_EQ(w.List->rows(), 12);
                ScriptedInteraction script;
                const bool refused = *c.notice != 0;
                if (refused)
                    script.then(answer::ok());
                typeCode(w.tBox, QString::fromUtf8(c.typed));
                if (byEnter)
                    pressKey(Qt::Key_Return, Qt::NoModifier, w.tBox);
                else
                    clickInto(w.Command(0));
                if (refused) {
                    EXPECT_EQ(script.texts(), QStringList{QString::fromUtf8(c.notice)});
                    EXPECT_EQ(w.tBox->text(), QString::fromUtf8(c.typed));
                    EXPECT_EQ(w.List->textMatrix(0, 2), QStringLiteral("0"));
                    EXPECT_EQ(w.List->row(), 0);
                } else {
                    EXPECT_EQ(script.texts(), QStringList{});
                    EXPECT_EQ(w.List->textMatrix(0, 2), QStringLiteral("1"));
                    EXPECT_EQ(w.List->textMatrix(0, 1), QStringLiteral("入金"));
                }
                if (byEnter && !refused)
                    w.Command(0)->click();
                EXPECT_EQ(StoredYearRow(tdb.db(), calendar, 1, 2006, 1)[0], refused ? 0 : 1);
                // Refused, the cell is mended and stored.
                if (refused) {
                    typeOver(w.tBox, QStringLiteral("-1"));
                    pressKey(Qt::Key_Return, Qt::NoModifier, w.tBox);
                    w.Command(0)->click();
                    EXPECT_EQ(StoredYearRow(tdb.db(), calendar, 1, 2006, 1)[0], -1);
                }
                EXPECT_EQ(script.pending(), 0);
            }
        }
    }

    // 年度データ: the same texts in March, whose Enter stores the row, and in
    // April, which only writes its cell.
    auto f = yearData(false);
    constexpr int kApril = 5, kMarch = 16;
    for (const int col : {kApril, kMarch}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string("年度データ / ") + (col == kApril ? "４月 / " : "３月 / ") + c.typed);
            // 表示 stores the row the case before left changed; then the
            // year starts again from nothing.
            f->cmdDisp->click();
            reset(Calendar::Association);
            f->cmdDisp->click();
            ASSERT_EQ(f->List->rows(), 2);
            f->ClickCell(1, col);
            ScriptedInteraction script;
            const bool refused = *c.notice != 0;
            const QString heading = col == kApril ? QStringLiteral("４月") : QStringLiteral("３月");
            if (refused)
                script.then(answer::ok());
            typeCode(f->tBox, QString::fromUtf8(c.typed));
            pressKey(Qt::Key_Return, Qt::NoModifier, f->tBox);
            const dues::MonthCells stored = StoredYearRow(tdb.db(), Calendar::Association, 1, 2006, 1);
            if (refused) {
                QString notice = QString::fromUtf8(c.notice);
                notice.replace(QStringLiteral("入金区分"), heading);
                EXPECT_EQ(script.texts(), QStringList{notice});
                EXPECT_EQ(f->tBox->text(), QString::fromUtf8(c.typed));
                EXPECT_EQ(f->List->textMatrix(1, col), QStringLiteral("0"));
                EXPECT_EQ(stored, AllMonths(0));
                // Mended, the editor goes on.
                typeOver(f->tBox, QStringLiteral("0"));
                pressKey(Qt::Key_Return, Qt::NoModifier, f->tBox);
                EXPECT_EQ(f->List->col(), col == kMarch ? kMarch : col + 1);
            } else {
                EXPECT_EQ(script.texts(), QStringList{});
                EXPECT_EQ(f->List->textMatrix(1, col), QStringLiteral("1"));
                EXPECT_EQ(stored[size_t(col - kApril)], col == kMarch ? 1 : 0);
            }
            EXPECT_EQ(script.pending(), 0);
        }
    }
}

// A code typed into a month and left by a key that leaves the month is
// written as Enter writes it: in the calendar windows Up, Down, Tab (as
// Enter) and Shift+Tab (as Up), stored by 保存; in 年度データ's grid Left to the
// month before, stored with its row at 3月. Up on the grid's first row leaves
// no month: the code stays in the editor, and the move to 3月 writes it.
TEST_F(MonthCodes, AMonthLeftByAKeyIsWrittenAndStored)
{
    ScriptedInteraction script;   // any notice fails the test
    const QList<QKeyCombination> keys = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Tab, kShiftTab};
    for (Calendar calendar : {Calendar::Association, Calendar::Federation}) {
        CalendarDetailForm &w = monthWindow(calendar);
        SCOPED_TRACE(w.windowTitle().toStdString());
        ASSERT_EQ(w.List->rows(), 12);
        for (int i = 0; i < keys.size(); ++i) {
            const int month = 2 + i;   // June on
            SCOPED_TRACE(KeyName(keys[i]).toStdString());
            clickCell(w.List, month, 2);
            ASSERT_TRUE(w.tBox->isVisible());
            typeOver(w.tBox, QStringLiteral("1"));
            pressKey(keys[i].key(), keys[i].keyboardModifiers(), w.tBox);
            EXPECT_EQ(w.List->textMatrix(month, 2), QStringLiteral("1"));
        }
        w.Command(0)->click();
        EXPECT_EQ(StoredYearRow(tdb.db(), calendar, 1, 2006, 1),
                  (dues::MonthCells{0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0}));
    }

    auto f = yearData(true);
    ASSERT_EQ(f->List->rows(), 2);
    constexpr int kApril = 5, kMarch = 16;
    f->ClickCell(1, kApril + 1);
    typeOver(f->tBox, QStringLiteral("1"));
    pressKey(Qt::Key_Left, Qt::NoModifier, f->tBox);
    EXPECT_EQ(f->List->textMatrix(1, kApril + 1), QStringLiteral("1"));
    EXPECT_EQ(f->List->col(), kApril);
    f->ClickCell(1, kApril + 2);
    typeOver(f->tBox, QStringLiteral("1"));
    pressKey(Qt::Key_Up, Qt::NoModifier, f->tBox);
    EXPECT_EQ(f->tBox->text(), QStringLiteral("1"));
    f->ClickCell(1, kMarch);
    EXPECT_EQ(f->List->textMatrix(1, kApril + 2), QStringLiteral("1"));
    ASSERT_EQ(f->List->col(), kMarch);
    pressKey(Qt::Key_Return, Qt::NoModifier, f->tBox);
    // May and June from the grid, June to September from the window before.
    EXPECT_EQ(StoredYearRow(tdb.db(), Calendar::Association, 1, 2006, 1),
              (dues::MonthCells{0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(script.shown().size(), 0);
}

} // namespace kr::test
