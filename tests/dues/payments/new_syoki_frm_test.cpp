// The year-data screen: display, the in-place edit and its save (also with the
// row changed meanwhile and after a switch of the option), creation with both
// answers to its question, and refused years.

#include "support/progress_helpers.h"
#include "dues/register/dues_fixture.h"
#include "dues/month_cells.h"

#include "dues/payments/new_syoki_frm.h"
#include "shared/text/typed_number.h"
#include "dues/register/queries/calendar.h"
#include "dues/register/rules/calendar_rules.h"

#include "shared/ui/flexgrid.h"
#include "shared/ui/progress_window.h"
#include "shell/help_kanji_frm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace kr::test {
namespace {

using dues::Calendar;
using dues::MonthCells;

class YearDataScreen : public DuesScreenTest {
protected:
    void SetUp() override
    {
        DuesScreenTest::SetUp();
        exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, Namae, SibuCode) VALUES (1, '山田', 1), (2, '鈴木', 2)"));
        exec(QStringLiteral("INSERT INTO KaiinKaihi (KaiinNo, SibuCode, NyukaiBi, Renmei) VALUES "
                            "(1, 1, '2006-10-01', 1), (2, 2, NULL, 0)"));
    }
    void TearDown() override { HelpKanji_frm::unload(); }
    void years(NewSyoki_frm &f, const char *a, const char *b)
    {
        f.ebox(0)->setText(QString::fromUtf8(a));
        f.ebox(1)->setText(QString::fromUtf8(b));
    }
    // The year 2006 made and listed, 0 typed in 8月 of row 2 (member 2) and
    // written into the grid by a click on 10月: the row changed, not left yet.
    std::unique_ptr<NewSyoki_frm> openWithRow2Changed()
    {
        auto f = open<NewSyoki_frm>();
        years(*f, "2006", "2006");
        f->Command->click();
        f->cmdDisp->click();
        if (f->List->rows() == 3) {
            clickCell(f->List, 2, 9);
            typeText(QStringLiteral("0"), f->tBox);
            clickCell(f->List, 2, 11);
        }
        return f;
    }
    MonthCells read(Calendar c, int no, int nendo, int sibu)
    {
        return dues::ReadYearRow(tdb.db(), c, no, nendo, sibu).value_or(AllMonths(9));
    }
};

} // namespace

TEST_F(YearDataScreen, CreatesShowsAndSavesRows)
{
    auto f = open<NewSyoki_frm>();
    EXPECT_EQ(f->ebox(1)->text(), QStringLiteral("2006"));
    // A Heisei year typed without Enter is read as that year, not as year 18.
    years(*f, "h18", "2007");
    f->Command->click();
    EXPECT_EQ(f->List->rows(), 1);
    EXPECT_EQ(read(Calendar::Association, 1, 2006, 1), (MonthCells{0, 0, 0, 0, 0, 0, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(read(Calendar::Association, 2, 2007, 2), AllMonths(-1));
    EXPECT_EQ(f->message->text(), QStringLiteral("2/2処理終了･････ 作成 4件 再作成 0件"));

    f->cmdDisp->click();
    ASSERT_EQ(f->List->rows(), 5);
    EXPECT_EQ(f->List->textMatrix(1, 17), QStringLiteral("2006/10/01"));
    EXPECT_EQ(f->message->text(), QStringLiteral("-1=未納 0=対象外 1=入金"));

    // April to March of the first row: Enter in March saves and moves on.
    f->ClickCell(1, 15);
    typeText(QStringLiteral("1"), f->tBox);
    pressKey(Qt::Key_Return, Qt::NoModifier, f->tBox);
    EXPECT_EQ(f->List->col(), 16);
    typeText(QStringLiteral("+1"), f->tBox);   // the code 1, as every number typed is read
    pressKey(Qt::Key_Return, Qt::NoModifier, f->tBox);
    EXPECT_EQ(f->List->textMatrix(1, 16), QStringLiteral("1"));
    EXPECT_EQ(read(Calendar::Association, 1, 2006, 1), (MonthCells{0, 0, 0, 0, 0, 0, -1, -1, -1, -1, 1, 1}));
    EXPECT_EQ(f->List->row(), 2);
    EXPECT_EQ(f->List->col(), 5);

    // The month of row 2 changed by another workstation meanwhile: nothing
    // written, the row named.
    exec(QStringLiteral("UPDATE NyukinData SET \"4\" = 1 WHERE KaiinNo = 1 AND Nendo = 2007"));
    f->List->setTextMatrix(2, 5, QStringLiteral("0"));
    f->List->setTextMatrix(2, 6, QStringLiteral("0"));
    {
        ScriptedInteraction s;
        s.then(answer::ok());
        EXPECT_FALSE(f->SaveYearDataRow(2));
        EXPECT_EQ(s.texts(),
                  QStringList{QStringLiteral("「年度データ」の2行目は他の端末で変更されています。表示し直してから入力してください。")});
    }
    EXPECT_EQ(read(Calendar::Association, 1, 2007, 1), (MonthCells{1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}));

    // Switching the option without a new display: a save still goes to the calendar shown.
    f->Renmei->setChecked(true);
    EXPECT_TRUE(f->SaveYearDataRow(3));
    EXPECT_FALSE(dues::ReadYearRow(tdb.db(), Calendar::Federation, 2, 2006, 2).has_value());
}

TEST_F(YearDataScreen, ExistingRowsAskOnceAndEveryAnswerWorks)
{
    SeedCalendarRow(tdb.db(), Calendar::Association, 1, 2006, 1, {1, 1});
    auto f = open<NewSyoki_frm>();
    years(*f, "2006", "2006");
    // 中止, the close box, Esc and OK on the choice it opens with: nothing
    // reset; the first three leave everything, the grid shown included, as it was.
    f->List->setRows(2);
    f->List->setTextMatrix(1, 1, QStringLiteral("表示中"));
    for (auto step : {answer::choose(2), answer::closeBox(), answer::esc()}) {
        ScriptedInteraction s;
        s.then(step);
        f->Command->click();
        EXPECT_EQ(read(Calendar::Association, 1, 2006, 1)[0], 1);
        EXPECT_FALSE(dues::ReadYearRow(tdb.db(), Calendar::Association, 2, 2006, 2).has_value());
        EXPECT_EQ(f->List->textMatrix(1, 1), QStringLiteral("表示中"));
    }
    {
        ScriptedInteraction s;
        s.then(answer::ok());   // opens on いいえ: only the missing rows
        f->Command->click();
        ASSERT_EQ(s.shown().size(), 1);
        EXPECT_TRUE(ItemAt(s.shown(), 0).text.contains(QStringLiteral("既存の1件")));
        EXPECT_TRUE(ItemAt(s.shown(), 0).text.contains(QStringLiteral("入金済2か月")));
    }
    EXPECT_EQ(read(Calendar::Association, 1, 2006, 1)[0], 1);
    EXPECT_EQ(read(Calendar::Association, 2, 2006, 2), AllMonths(-1));
    EXPECT_TRUE(f->message->text().endsWith(QStringLiteral("作成 1件 再作成 0件")));
    f->nyukin->click();
    {
        ScriptedInteraction s;
        s.then(answer::choose(0));   // はい: reset them as paid
        f->Command->click();
    }
    EXPECT_EQ(read(Calendar::Association, 1, 2006, 1), (MonthCells{0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(read(Calendar::Association, 2, 2006, 2), AllMonths(1));
    EXPECT_TRUE(f->message->text().endsWith(QStringLiteral("作成 0件 再作成 2件")));
}

// The question before rows are made again, cancelled (中止, the close box,
// Esc) over a listing whose cell editor is open: the rows, the editor and the
// legend of the codes beside them stay.
TEST_F(YearDataScreen, ACancelledQuestionKeepsTheLegendBesideTheRows)
{
    SeedCalendarRow(tdb.db(), Calendar::Association, 1, 2006, 1, {1, 1});
    auto f = open<NewSyoki_frm>();
    years(*f, "2006", "2006");
    f->cmdDisp->click();
    ASSERT_EQ(f->List->rows(), 2);
    const QString legend = QStringLiteral("-1=未納 0=対象外 1=入金");
    ASSERT_EQ(f->message->text(), legend);
    f->ClickCell(1, 6);
    ASSERT_TRUE(f->tBox->isVisible());
    for (auto step : {answer::choose(2), answer::closeBox(), answer::esc()}) {
        ScriptedInteraction s;
        s.then(step);
        f->Command->click();
        EXPECT_EQ(s.shown().size(), 1);
        EXPECT_EQ(f->message->text(), legend);
        EXPECT_TRUE(f->tBox->isVisible());
        EXPECT_EQ(f->List->rows(), 2);
        EXPECT_EQ(f->List->textMatrix(1, 5), QStringLiteral("1"));
    }
}

TEST_F(YearDataScreen, RefusedYearsWriteNothing)
{
    auto f = open<NewSyoki_frm>();
    for (const auto &[a, b] : {std::pair{"18", "2006"}, std::pair{"", "2006"}, std::pair{"2007", "2006"}}) {
        years(*f, a, b);
        ScriptedInteraction s;
        s.then(answer::ok());
        f->Command->click();
        EXPECT_EQ(s.texts().size(), 1) << a;
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM NyukinData")), 0);
    // Calendars are made from the first year the office holds to the year
    // after the current period (both 2006's): a later last year or an
    // earlier first is refused naming its box, and the box that keeps four
    // characters of "10000" holds no range at all.
    const QString late = QStringLiteral("年度は2007年度までにして下さい。");
    const QString early = QStringLiteral("年度は2006年度からにして下さい。");
    const QString badYears = QStringLiteral("年度は西暦4桁で、始めの年度を終わりの年度以前に入れて下さい。");
    for (const auto &[a, b, notice] : {std::tuple{"2006", "9999", late}, std::tuple{"2008", "2008", late},
                                       std::tuple{"1206", "1206", early}, std::tuple{"1000", "2006", early},
                                       std::tuple{"2006", "10000", badYears}}) {
        f->ebox(0)->setText(QString::fromUtf8(a));
        typeOver(f->ebox(1), QString::fromUtf8(b));
        ScriptedInteraction s;
        s.then(answer::ok());
        f->Command->click();
        EXPECT_EQ(s.texts(), QStringList{notice}) << b;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM NyukinData")), 0) << b;
    }
    EXPECT_EQ(f->focusWidget(), f->ebox(0));   // the range itself refused, at its first box
    years(*f, "2006", "9999");
    {
        ScriptedInteraction s;
        s.then(answer::ok());
        f->Command->click();
        EXPECT_EQ(f->focusWidget(), f->ebox(1));
    }
    // The federation: no federation member in branch 2.
    years(*f, "2006", "2006");
    f->Renmei->setChecked(true);
    f->cbox(0)->setCurrentIndex(2);
    f->Command->click();
    EXPECT_EQ(f->message->text(), QStringLiteral("連盟会員がいません。"));
}

// What is typed into the year, member and month boxes is read as the number it
// shows, or refused where it is typed.
TEST_F(YearDataScreen, TypedYearsMembersAndMonthCodes)
{
    auto f = open<NewSyoki_frm>();
    // A full-width year is narrowed before the box is cut to its length.
    typeOver(f->ebox(0), QStringLiteral("２００６"));
    f->ebox(1)->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(f->ebox(0)->text(), QStringLiteral("2006"));

    const QString badYears = QStringLiteral("年度は西暦4桁で、始めの年度を終わりの年度以前に入れて下さい。");
    const QString badMember = QStringLiteral("会員番号は不正です。");
    struct Case { int box; QString typed, notice; };
    const Case refused[] = {
        {0, "abc", badYears}, {0, "20x6", badYears}, {1, "-5", badYears}, {1, "２０.５", badYears},
        {0, "", badYears}, {1, "", badYears}, {1, "　", badYears},
        {2, "abc", badMember}, {2, "12-3", badMember}, {2, "-5", badMember}, {2, "2.5", badMember},
        {2, "１２ab", badMember}, {2, "0", badMember},
    };
    for (const Case &c : refused) {
        typeOver(f->ebox(c.box), c.typed);
        ScriptedInteraction s;
        s.then(answer::ok());
        press(f->ebox(c.box), Qt::Key_Return);
        EXPECT_EQ(s.texts(), QStringList{c.notice}) << c.typed.left(8).toStdString();
        EXPECT_EQ(f->ebox(c.box)->text(), NarrowNumberText(c.typed));   // kept as typed, narrowed
        EXPECT_EQ(f->focusWidget(), f->ebox(c.box));
        f->ebox(c.box)->clear();
    }
    // A full-width member number is that member.
    typeOver(f->ebox(2), QStringLiteral("１"));
    press(f->ebox(2), Qt::Key_Return);
    EXPECT_EQ(f->sNamae->text(), QStringLiteral("山田"));

    // A month code: -1, 0 or 1; anything else named by its row and month.
    years(*f, "2006", "2006");
    f->ebox(2)->clear();
    f->Command->click();
    f->cmdDisp->click();
    ASSERT_GE(f->List->rows(), 2);
    const MonthCells before1 = read(Calendar::Association, 1, 2006, 1);
    const MonthCells before2 = read(Calendar::Association, 2, 2006, 2);
    const std::pair<QString, QString> codes[] = {
        {"abc", "1行目の４月は数値で入力してください。"},
        {"2", "1行目の４月の値が大きすぎます。"},
        {"-5", "1行目の４月の値が小さすぎます。"},
        {"0.5", "1行目の４月は整数で入力してください。"},
    };
    for (const auto &[typed, notice] : codes) {
        f->ClickCell(1, 5);
        typeOver(f->tBox, typed);
        ScriptedInteraction s;
        s.then(answer::ok());
        pressKey(Qt::Key_Return, Qt::NoModifier, f->tBox);
        EXPECT_EQ(s.texts(), QStringList{notice}) << typed.toStdString();
        EXPECT_EQ(f->tBox->text(), typed);
        EXPECT_EQ(f->List->col(), 5);
    }
    EXPECT_EQ(read(Calendar::Association, 1, 2006, 1), before1);
    EXPECT_EQ(read(Calendar::Association, 2, 2006, 2), before2);
}

// A year box emptied gets one answer, by Enter as by 表示 and 実行: the
// range refused, nothing listed or made; the year typed back then lists.
TEST_F(YearDataScreen, AnEmptiedYearIsRefusedByEnterAsBy表示)
{
    const QString badYears = QStringLiteral("年度は西暦4桁で、始めの年度を終わりの年度以前に入れて下さい。");
    struct Case { int box; const char *way; };
    for (const Case &c : {Case{1, "Enter"}, Case{1, "表示"}, Case{1, "実行"}, Case{0, "Enter"}, Case{0, "表示"}}) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.box).arg(QString::fromUtf8(c.way)).toStdString());
        exec(QStringLiteral("DELETE FROM NyukinData"));
        auto f = open<NewSyoki_frm>();
        years(*f, "2006", "2006");
        typeOver(f->ebox(c.box), QString());
        {
            ScriptedInteraction s;
            s.then(answer::ok());
            if (QString::fromUtf8(c.way) == QStringLiteral("Enter"))
                press(f->ebox(c.box), Qt::Key_Return);
            else if (QString::fromUtf8(c.way) == QStringLiteral("表示"))
                f->cmdDisp->click();
            else
                f->Command->click();
            EXPECT_EQ(s.texts(), QStringList{badYears});
        }
        EXPECT_EQ(f->List->rows(), 1);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM NyukinData")), 0);
        showActive(*f);
        typeOver(f->ebox(c.box), QStringLiteral("2006"));
        press(f->ebox(c.box), Qt::Key_Return);
        f->Command->click();
        f->cmdDisp->click();
        EXPECT_EQ(f->List->rows(), 3);
    }
}

// Years or a member refused go back to the ones listed, so that the boxes
// never name other years or another member than the rows shown and saved
// into; the name beside the member blank until he is looked up again; good
// years then list.
TEST_F(YearDataScreen, RefusedYearsOrMemberGoBackToTheOnesListed)
{
    auto f = open<NewSyoki_frm>();
    years(*f, "2006", "2007");
    f->Command->click();
    years(*f, "2006", "2006");
    typeOver(f->ebox(2), QStringLiteral("1"));
    press(f->ebox(2), Qt::Key_Return);
    f->cmdDisp->click();
    ASSERT_EQ(f->List->rows(), 2);
    const auto boxes = [&] { return QStringList{f->ebox(0)->text(), f->ebox(1)->text(), f->ebox(2)->text()}; };
    const QStringList listed{"2006", "2006", "1"};
    const QStringList refused[] = {{"20x6", "2006", "1"}, {"2007", "2006", "1"}, {"2006", "2006", "12a"}};
    for (const QStringList &texts : refused) {
        SCOPED_TRACE(texts.join(QLatin1Char('/')).toStdString());
        for (int i = 0; i < 3; ++i)
            f->ebox(i)->setText(texts[i]);
        ScriptedInteraction s;
        s.then(answer::ok());
        f->cmdDisp->click();
        EXPECT_EQ(s.pending(), 0);
        EXPECT_EQ(boxes(), listed);
        EXPECT_EQ(f->List->rows(), 2);
        EXPECT_EQ(f->List->textMatrix(1, 1), QStringLiteral("1"));
    }
    EXPECT_EQ(f->sNamae->text(), QStringLiteral("山田"));   // of the member put back
    years(*f, "2006", "2007");
    f->cmdDisp->click();
    EXPECT_EQ(f->List->rows(), 3);
}

// 表示 lists only the years 実行 makes rows of (the office's 2006 and the
// year after): other years are refused by 表示 and by Enter in their box,
// naming the box, with 実行's notice; the boxes name the years listed again,
// the rows listed stay, and 実行 then makes the rows of those years.
TEST_F(YearDataScreen, YearsOutsideThoseOfItsRowsAreRefusedFor表示AsFor実行)
{
    const QString late = QStringLiteral("年度は2007年度までにして下さい。");
    const QString early = QStringLiteral("年度は2006年度からにして下さい。");
    struct Case {
        const char *first, *last;
        int enterIn;   // the box Enter is pressed in; -1: 表示
        QString notice;
        int refusedBox;
    };
    const Case cases[] = {
        {"2006", "2008", -1, late, 1}, {"2006", "9999", -1, late, 1}, {"2005", "2006", -1, early, 0},
        {"2008", "2008", -1, late, 0}, {"2006", "2008", 1, late, 1},   {"2005", "2006", 0, early, 0},
        {"1868", "2006", 0, early, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1-%2 (%3)").arg(c.first, c.last).arg(c.enterIn).toStdString());
        exec(QStringLiteral("DELETE FROM NyukinData"));
        SeedCalendarRow(tdb.db(), Calendar::Association, 1, 2006, 1, {1, 1});
        auto f = open<NewSyoki_frm>();
        years(*f, "2006", "2006");
        f->cmdDisp->click();
        ASSERT_EQ(f->List->rows(), 2);
        {
            ScriptedInteraction s;
            s.then(answer::ok());
            typeOver(f->ebox(0), QString::fromLatin1(c.first));
            typeOver(f->ebox(1), QString::fromLatin1(c.last));
            if (c.enterIn < 0)
                f->cmdDisp->click();
            else
                press(f->ebox(c.enterIn), Qt::Key_Return);
            EXPECT_EQ(s.texts(), QStringList{c.notice});
        }
        EXPECT_EQ(f->focusWidget(), f->ebox(c.refusedBox));
        EXPECT_EQ(QStringList({f->ebox(0)->text(), f->ebox(1)->text()}), QStringList({"2006", "2006"}));
        EXPECT_EQ(f->List->rows(), 2);
        EXPECT_EQ(f->List->textMatrix(1, 3), QStringLiteral("2006"));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM NyukinData")), 1);
        // 実行 goes on with the years named: the missing row of 2006 is made.
        showActive(*f);
        ScriptedInteraction s;
        s.then(answer::choose(1));   // only the missing rows
        f->Command->click();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM NyukinData WHERE Nendo = 2006")), 2);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM NyukinData WHERE Nendo <> 2006")), 0);
    }
}

// Creation shows its progress window; キャンセル there rolls every row back.
TEST_F(YearDataScreen, CancelInTheProgressWindowWritesNothing)
{
    auto f = open<NewSyoki_frm>();
    years(*f, "2006", "2007");
    CancelWhenProgressShows cancel;
    f->Command->click();
    EXPECT_EQ(cancel.heading, QStringLiteral("年間データ作成"));
    EXPECT_EQ(f->message->text(), QStringLiteral("中止しました。年間データは作成していません。"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM NyukinData")), 0);
    EXPECT_FALSE(tdb.db().inTransaction());

    // Not stopped, the same creation writes its rows.
    f->Command->click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM NyukinData")), 4);
}

// A row's codes are stored when the row is left, however: 0 typed over
// 8月's -1 of member 2 and another month of the row clicked stores nothing
// yet; each way out of the row then stores it (read back), and the grid,
// where it still lists the row, shows it as stored. Esc stores nothing.
TEST_F(YearDataScreen, AChangedRowIsStoredHoweverItIsLeft)
{
    struct Leave {
        const char *how;
        std::function<void(NewSyoki_frm &)> leave;
        int answers;   // a question or a window it opens, left without doing anything
        bool listed;   // the grid still lists the row
    };
    const auto click = [](QWidget *w) {
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        QApplication::processEvents();
    };
    const Leave leaves[] = {
        {"a click on another row", [](NewSyoki_frm &f) { clickCell(f.List, 1, 9); }, 0, true},
        {"Up to the row above", [](NewSyoki_frm &f) { pressKey(Qt::Key_Up, Qt::NoModifier, f.tBox); }, 0, true},
        {"a click on a box", [](NewSyoki_frm &f) { clickInto(f.ebox(2)); }, 0, true},
        {"a click on an option", [click](NewSyoki_frm &f) { click(f.Renmei); }, 0, true},
        {"a click on a check box", [click](NewSyoki_frm &f) { click(f.nyukin); }, 0, true},
        {"表示", [click](NewSyoki_frm &f) { click(f.cmdDisp); }, 0, true},
        {"実行, its question cancelled", [click](NewSyoki_frm &f) { click(f.Command); }, 1, true},
        {"Ctrl+P", [](NewSyoki_frm &f) { pressKey(Qt::Key_P, Qt::ControlModifier, f.tBox); }, 0, true},
        {"the focus taken away", [](NewSyoki_frm &f) { f.ebox(0)->setFocus(Qt::OtherFocusReason); }, 0, true},
        {"the member search, left with Esc", [click](NewSyoki_frm &f) { click(f.F6(0)); }, 1, true},
    };
    auto f = open<NewSyoki_frm>();
    years(*f, "2006", "2006");
    f->Command->click();
    for (const Leave &l : leaves) {
        SCOPED_TRACE(l.how);
        showActive(*f);   // again after a window opened over it
        exec(QStringLiteral("UPDATE NyukinData SET \"8\" = -1 WHERE KaiinNo = 2"));
        f->Kaihi->setChecked(true);
        f->nyukin->setChecked(false);
        f->minyukin->setChecked(true);
        f->cmdDisp->click();
        ASSERT_EQ(f->List->rows(), 3);
        ASSERT_EQ(f->List->textMatrix(2, 1), QStringLiteral("2"));
        clickCell(f->List, 2, 9);
        ASSERT_TRUE(f->tBox->isVisible());
        typeText(QStringLiteral("0"), f->tBox);
        clickCell(f->List, 2, 11);   // 10月 of the same row: written, not stored yet
        EXPECT_EQ(f->List->textMatrix(2, 9), QStringLiteral("0"));
        EXPECT_EQ(read(Calendar::Association, 2, 2006, 2)[4], -1);
        ScriptedInteraction s;
        if (l.answers > 0)
            s.then(answer::esc());
        l.leave(*f);
        EXPECT_EQ(read(Calendar::Association, 2, 2006, 2)[4], 0);
        if (l.listed)
            EXPECT_EQ(f->List->textMatrix(2, 9), QStringLiteral("0"));
        EXPECT_EQ(s.shown().size(), l.answers);
    }
    // Esc closes the screen storing nothing.
    showActive(*f);
    exec(QStringLiteral("UPDATE NyukinData SET \"8\" = -1 WHERE KaiinNo = 2"));
    f->cmdDisp->click();
    clickCell(f->List, 2, 9);
    typeText(QStringLiteral("0"), f->tBox);
    clickCell(f->List, 2, 11);
    pressKey(Qt::Key_Escape, Qt::NoModifier, f->tBox);
    EXPECT_EQ(read(Calendar::Association, 2, 2006, 2)[4], -1);
}

// The month changed meanwhile on another workstation: leaving the row is
// refused naming it, the typing kept and the row current; the code the grid
// showed put back, the row is left with nothing stored.
TEST_F(YearDataScreen, ARowChangedElsewhereIsRefusedAsItIsLeft)
{
    auto f = openWithRow2Changed();
    ASSERT_EQ(f->List->rows(), 3);
    tdb.openAnother()->exec(QStringLiteral("UPDATE NyukinData SET \"8\" = 1 WHERE KaiinNo = 2"));
    {
        ScriptedInteraction s;
        s.then(answer::ok());
        clickCell(f->List, 1, 9);
        EXPECT_EQ(s.texts(),
                  QStringList{QStringLiteral("「年度データ」の2行目は他の端末で変更されています。表示し直してから入力してください。")});
    }
    EXPECT_EQ(f->List->row(), 2);
    EXPECT_EQ(f->List->textMatrix(2, 9), QStringLiteral("0"));
    EXPECT_EQ(read(Calendar::Association, 2, 2006, 2)[4], 1);
    clickCell(f->List, 2, 9);
    typeText(QStringLiteral("-1"), f->tBox);
    ScriptedInteraction s;
    clickCell(f->List, 1, 9);
    EXPECT_EQ(f->List->row(), 1);
    EXPECT_EQ(s.texts(), QStringList());
    f->cmdDisp->click();
    EXPECT_EQ(f->List->textMatrix(2, 9), QStringLiteral("1"));
}

// Another workstation holding the write lock while a row is left: refused
// naming the row, the typing kept and the row current; the lock given up,
// the same way out stores it.
TEST_F(YearDataScreen, ARowLeftWhileAnotherWorkstationHoldsTheLockIsRefusedNamingIt)
{
    auto f = openWithRow2Changed();
    ASSERT_EQ(f->List->rows(), 3);
    tdb.db().setBusyTimeout(300);
    auto other = tdb.openAnother();
    other->execScript(QStringLiteral("BEGIN IMMEDIATE"));
    {
        ScriptedInteraction s;
        s.then(answer::ok());
        clickCell(f->List, 1, 9);
        EXPECT_EQ(s.texts(), QStringList{QStringLiteral("「年度データ」の2行目は他の端末が使用中のため保存できませんでした。"
                                                        "しばらくしてからやり直してください。")});
    }
    EXPECT_EQ(f->List->row(), 2);
    EXPECT_EQ(f->List->textMatrix(2, 9), QStringLiteral("0"));
    other->execScript(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(read(Calendar::Association, 2, 2006, 2)[4], -1);
    showActive(*f);
    ScriptedInteraction none;
    clickCell(f->List, 1, 9);
    EXPECT_EQ(none.texts(), QStringList());
    EXPECT_EQ(read(Calendar::Association, 2, 2006, 2)[4], 0);
}

} // namespace kr::test

namespace kr::test {

// A row refused as changed or deleted elsewhere asks the office to show it
// again: 表示, clicked as the office clicks it, then shows what is stored
// without a word and throws the refused typing away, in both calendars.
// Until then another row clicked refuses it again; afterwards a row typed
// and left is stored as ever.
TEST_F(YearDataScreen, ARowRefusedAsChangedElsewhereIsShownAgainByDisplay)
{
    struct Case {
        const char *what;
        Calendar calendar;
        bool deleted;
    };
    const Case cases[] = {{"association, changed", Calendar::Association, false},
                          {"association, deleted", Calendar::Association, true},
                          {"federation, changed", Calendar::Federation, false},
                          {"federation, deleted", Calendar::Federation, true}};
    const auto click = [](QWidget *w) {
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        QApplication::processEvents();
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString table = dues::CalendarTable(c.calendar);
        exec(QStringLiteral("DELETE FROM ") + table);
        for (int no : {1, 2})
            SeedCalendarRow(tdb.db(), c.calendar, no, 2006, no, std::vector<std::optional<int>>(12, -1));
        auto f = open<NewSyoki_frm>();
        years(*f, "2006", "2006");
        (c.calendar == Calendar::Federation ? f->Renmei : f->Kaihi)->setChecked(true);
        click(f->cmdDisp);
        ASSERT_EQ(f->List->rows(), 3);
        clickCell(f->List, 1, 9);
        typeText(QStringLiteral("1"), f->tBox);
        clickCell(f->List, 1, 11);
        tdb.openAnother()->exec(c.deleted ? QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE KaiinNo = 1")
                                          : QStringLiteral("UPDATE ") + table
                                                + QStringLiteral(" SET \"8\" = 0 WHERE KaiinNo = 1"));
        const QString notice = c.deleted
                                 ? QStringLiteral("「年度データ」の1行目は他の端末で削除されています。表示し直してから入力してください。")
                                 : QStringLiteral("「年度データ」の1行目は他の端末で変更されています。表示し直してから入力してください。");
        for (int time = 0; time < 2; ++time) {
            ScriptedInteraction s;
            s.then(answer::ok());
            clickCell(f->List, 2, 9);
            EXPECT_EQ(s.texts(), QStringList{notice});
            EXPECT_EQ(f->List->row(), 1);
            EXPECT_EQ(f->List->textMatrix(1, 9), QStringLiteral("1"));
        }
        {
            ScriptedInteraction none;
            click(f->cmdDisp);
            EXPECT_EQ(none.texts(), QStringList());
        }
        if (c.deleted) {
            ASSERT_EQ(f->List->rows(), 2);
            EXPECT_EQ(f->List->textMatrix(1, 1), QStringLiteral("2"));
        } else {
            ASSERT_EQ(f->List->rows(), 3);
            EXPECT_EQ(f->List->textMatrix(1, 9), QStringLiteral("0"));
            EXPECT_EQ(read(c.calendar, 1, 2006, 1)[4], 0);
        }
        // The next typing goes where it is typed.
        const int row = c.deleted ? 1 : 2;
        clickCell(f->List, row, 9);
        typeText(QStringLiteral("1"), f->tBox);
        ScriptedInteraction none;
        click(f->cmdDisp);
        EXPECT_EQ(none.texts(), QStringList());
        EXPECT_EQ(read(c.calendar, 2, 2006, 2)[4], 1);
        f->close();
    }
}

} // namespace kr::test
