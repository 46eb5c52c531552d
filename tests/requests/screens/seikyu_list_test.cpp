// The booklet list: its conditions, order and tick states, ticking off with
// the proposed and a typed date, an abandoned date box, unticking, clicks
// that change nothing, sorts, Ctrl+P, clearing and Tab.

#include "requests_fixture.h"

#include "requests/seikyu_list_frm.h"

#include "shared/ui/flexgrid.h"

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include <functional>
#include <memory>

namespace kr::test {
namespace {

class SeikyuList : public RequestsTest {
protected:
    SeikyuList()
    {
        member(13, "削除済", 1, 1);
        booklet(1, 0, 10, "2024-04-03", 5, "A-0001", "A-0050");
        booklet(1, 1, 10, "2024-04-03", 6, "A-0051", "A-0100");
        booklet(2, 0, 11, "2024-04-01", 7, "B-0001", "B-0050");
        booklet(3, 0, 12, "2024-04-02", 8, "X-99", "X-148", 1, "2024-05-01");
        booklet(4, 0, 13, "2024-04-01", 9, "D-0001", "D-0050");   // deleted member
        booklet(5, 0, 99, "2024-04-01", 9, "E-0001", "E-0050");   // no member row
    }
    std::unique_ptr<SeikyuList_frm> open()
    {
        auto f = std::make_unique<SeikyuList_frm>();
        ScaleForm(*f);
        showActive(*f);
        f->init();
        f->setOpeningDate(QDate(2024, 6, 10));
        return f;
    }
    // "code-eda" of each grid row.
    static QStringList keys(const SeikyuList_frm &f)
    {
        QStringList out;
        for (int r = 1; r < f.List->rows(); ++r)
            out << f.List->textMatrix(r, SeikyuList_frm::ColCode) + "-" + f.List->textMatrix(r, SeikyuList_frm::ColEda);
        return out;
    }
    static void clickCell(SeikyuList_frm &f, int row, int col)
    {
        QTableView *t = f.List->table();
        t->scrollTo(t->model()->index(row, col));
        QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier,
                          t->visualRect(t->model()->index(row, col)).center());
    }
    QString flag(int code, int eda)
    {
        return scalar(QStringLiteral("SELECT COALESCE(Flag, 'null') || ' ' || COALESCE(CHizuke, 'null') FROM SeikyuNo"
                                     " WHERE Code=? AND Eda=?"),
                      {Value(code), Value(eda)})
            .toString();
    }
};

TEST_F(SeikyuList, ConditionsRangeEndsAndTickStates)
{
    ScriptedInteraction script;
    auto f = open();
    EXPECT_EQ(f->message->text(), u8("ﾁｪｯｸを入れるまでに日付を入力して下さい"));
    EXPECT_EQ(f->ebox(3)->text() + "/" + f->ebox(4)->text() + "/" + f->ebox(5)->text(),
              QString::number(QDate::currentDate().year()) + "/" + QString::number(QDate::currentDate().month()) + "/"
                  + QString::number(QDate::currentDate().day()));
    press(f->ebox(0), Qt::Key_F10);
    EXPECT_EQ(f->message->text(), u8("検索終了･･････"));
    // Open booklets of live members in hand-out date order.
    EXPECT_EQ(keys(*f), (QStringList{"2-0", "1-0", "1-1"}));
    EXPECT_EQ(f->List->textMatrix(1, 0), QStringLiteral("2024/04/01"));
    EXPECT_EQ(f->List->textMatrix(1, 1), u8("中央支部"));
    EXPECT_EQ(f->List->textMatrix(1, 3), u8("鈴木花子"));

    const struct {
        const char *what;
        const char *box[12];
        QRadioButton *SeikyuList_frm::*option;
        QStringList expected;
    } cases[] = {
        {"all", {}, &SeikyuList_frm::allchk, {"2-0", "3-0", "1-0", "1-1"}},
        {"done", {}, &SeikyuList_frm::sumichk, {"3-0"}},
        {"member １２", {"１２"}, &SeikyuList_frm::allchk, {"3-0"}},
        {"booklet", {"", "6"}, &SeikyuList_frm::allchk, {"1-1"}},
        {"form 120", {"", "", "120"}, &SeikyuList_frm::allchk, {"3-0"}},
        {"form X-0051", {"", "", "X-0051"}, &SeikyuList_frm::allchk, {"1-1"}},
        {"form X-0050", {"", "", "X-0050"}, &SeikyuList_frm::allchk, {"2-0", "1-0"}},
        {"form -12", {"", "", "-12"}, &SeikyuList_frm::allchk, {}},
        {"form blanks", {"", "", "  "}, &SeikyuList_frm::allchk, {}},
        {"from", {"", "", "", "", "", "", "2024", "4", "2"}, &SeikyuList_frm::allchk, {"3-0", "1-0", "1-1"}},
        {"to", {"", "", "", "", "", "", "", "", "", "2024", "4", "2"}, &SeikyuList_frm::allchk, {"2-0", "3-0"}},
        {"range", {"", "", "", "", "", "", "2024", "4", "2", "2024", "4", "2"}, &SeikyuList_frm::allchk, {"3-0"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (int i : {0, 1, 2, 6, 7, 8, 9, 10, 11})
            f->ebox(i)->setText(c.box[i] ? u8(c.box[i]) : QString());
        ((*f).*(c.option))->setChecked(true);
        f->Command(10)->click();
        EXPECT_EQ(keys(*f), c.expected);
    }
    // A member number with a letter is none: refused, naming the box, which
    // goes back to the member listed (none), the booklets listed staying.
    for (int i : {1, 2, 6, 7, 8, 9, 10, 11})
        f->ebox(i)->clear();
    const QStringList listed = keys(*f);
    f->ebox(0)->setText(QStringLiteral("12a"));
    script.then(answer::ok());
    f->Command(10)->click();
    EXPECT_EQ(script.texts().value(script.texts().size() - 1), u8("会員番号は不正です。"));
    EXPECT_EQ(f->ebox(0)->text(), QString());
    EXPECT_EQ(keys(*f), listed);
    f->ebox(0)->clear();
    // F1 empties the grid, puts the opening date back and keeps the option.
    press(f->ebox(0), Qt::Key_F1);
    EXPECT_EQ(f->List->rows(), 1);
    EXPECT_EQ(f->ebox(3)->text() + "/" + f->ebox(4)->text() + "/" + f->ebox(5)->text(), QStringLiteral("2024/6/10"));
    EXPECT_TRUE(f->allchk->isChecked());
}

// A member or range of entry dates refused goes back to the one listed: the
// boxes never name another member or range than the booklets shown, the name
// beside the member that of the member put back; a good range then lists.
TEST_F(SeikyuList, ARefusedMemberOrRangeGoesBackToTheOneListed)
{
    auto f = open();
    const auto setRange = [&](const QStringList &texts) {
        for (int i = 0; i < 6; ++i)
            f->ebox(6 + i)->setText(texts[i]);
    };
    const auto shownRange = [&] {
        QStringList out;
        for (int i = 6; i <= 11; ++i)
            out << f->ebox(i)->text();
        return out;
    };
    const QStringList listed{"2024", "4", "1", "2024", "4", "3"};
    f->allchk->setChecked(true);
    typeOver(f->ebox(0), QStringLiteral("12"));
    press(f->ebox(0), Qt::Key_Return);
    EXPECT_EQ(f->sNamae->text().isEmpty(), false);
    setRange(listed);
    press(f->ebox(0), Qt::Key_F10);
    ASSERT_EQ(keys(*f), QStringList{"3-0"});
    ScriptedInteraction script;
    // A day that does not exist, or letters, is no bound but refused.
    const QStringList refused[] = {{"2999", "4", "1", "2024", "4", "3"}, {"2024", "4", "1", "2999", "4", "3"},
                                   {"2024", "2", "30", "2024", "4", "3"}, {"2024", "4", "1", "abc", "4", "3"}};
    for (const QStringList &texts : refused) {
        SCOPED_TRACE(texts.join(QLatin1Char('/')).toStdString());
        script.then(answer::ok());
        setRange(texts);
        press(f->ebox(0), Qt::Key_F10);
        EXPECT_EQ(script.pending(), 0);
        EXPECT_TRUE(LastItem(script.texts()).startsWith(u8("入力年月日"))) << LastItem(script.texts()).toStdString();
        EXPECT_EQ(shownRange(), listed);
        EXPECT_EQ(keys(*f), QStringList{"3-0"});
    }
    script.then(answer::ok());
    typeOver(f->ebox(0), QStringLiteral("12a"));
    press(f->ebox(0), Qt::Key_Return);
    EXPECT_EQ(LastItem(script.texts()), u8("会員番号は不正です。"));
    EXPECT_EQ(f->ebox(0)->text(), QStringLiteral("12"));
    EXPECT_EQ(f->sNamae->text(), u8("佐藤一郎"));
    EXPECT_EQ(keys(*f), QStringList{"3-0"});
    f->ebox(0)->clear();
    setRange({"2024", "4", "1", "2024", "4", "2"});
    press(f->ebox(0), Qt::Key_F10);
    EXPECT_EQ(keys(*f), (QStringList{"2-0", "3-0"}));
    EXPECT_EQ(script.pending(), 0);
}

TEST_F(SeikyuList, TickingOffStoresTheMarkWithItsDate)
{
    ScriptedInteraction script;
    auto f = open();
    f->allchk->setChecked(true);
    press(f->ebox(0), Qt::Key_F10);
    ASSERT_EQ(keys(*f), (QStringList{"2-0", "3-0", "1-0", "1-1"}));

    // The proposed date: the box left empty.
    clickCell(*f, 1, SeikyuList_frm::ColTick);
    ASSERT_TRUE(f->tBox->isVisible());
    EXPECT_TRUE(f->List->textMatrix(1, SeikyuList_frm::ColTick).isEmpty());
    f->ebox(3)->setText(QStringLiteral("2024"));
    f->ebox(4)->setText(QStringLiteral("7"));
    f->ebox(5)->setText(QStringLiteral("1"));
    f->tBox->setFocus();
    press(f->tBox, Qt::Key_Return);
    EXPECT_FALSE(f->tBox->isVisible());
    EXPECT_EQ(f->List->textMatrix(1, SeikyuList_frm::ColTick), u8("済"));
    EXPECT_EQ(f->List->textMatrix(1, SeikyuList_frm::ColCheckDate), QStringLiteral("2024/07/01"));
    EXPECT_EQ(flag(2, 0), QStringLiteral("1 2024-07-01"));

    // A typed date; a wrong one is refused naming the row and the column and keeps the box.
    clickCell(*f, 3, SeikyuList_frm::ColTick);
    typeOver(f->tBox, QStringLiteral("2024/2/30"));
    script.then(answer::ok());
    press(f->tBox, Qt::Key_Return);
    EXPECT_EQ(script.texts(), QStringList{u8("3行目のﾁｪｯｸ日付は正しい日付ではありません。")});
    EXPECT_TRUE(f->tBox->isVisible());
    EXPECT_EQ(f->tBox->text(), QStringLiteral("2024/2/30"));
    EXPECT_EQ(flag(1, 0), QStringLiteral("0 null"));
    showActive(*f);   // the notice gave the activation back, as on a desktop
    typeOver(f->tBox, QStringLiteral("2024/6/30"));
    press(f->tBox, Qt::Key_Return);
    EXPECT_EQ(flag(1, 0), QStringLiteral("1 2024-06-30"));
    EXPECT_EQ(f->List->textMatrix(3, SeikyuList_frm::ColCheckDate), QStringLiteral("2024/06/30"));
    EXPECT_EQ(flag(1, 1), QStringLiteral("0 null"));   // the other booklet of the registration stays

    // Left untyped for another box: it stores and shows nothing.
    clickCell(*f, 4, SeikyuList_frm::ColTick);
    ASSERT_TRUE(f->tBox->isVisible());
    f->ebox(0)->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(f->tBox->isVisible());
    EXPECT_TRUE(f->List->textMatrix(4, SeikyuList_frm::ColTick).isEmpty());
    EXPECT_EQ(flag(1, 1), QStringLiteral("0 null"));

    // A marked row clicked elsewhere changes its date.
    clickCell(*f, 2, 3);
    ASSERT_TRUE(f->tBox->isVisible());
    EXPECT_EQ(f->tBox->text(), QStringLiteral("2024/05/01"));
    typeOver(f->tBox, QStringLiteral("2024/5/2"));
    press(f->tBox, Qt::Key_Return);
    EXPECT_EQ(flag(3, 0), QStringLiteral("1 2024-05-02"));

    // Unticking is stored at once and empties the date.
    clickCell(*f, 2, SeikyuList_frm::ColTick);
    EXPECT_FALSE(f->tBox->isVisible());
    EXPECT_TRUE(f->List->textMatrix(2, SeikyuList_frm::ColTick).isEmpty());
    EXPECT_TRUE(f->List->textMatrix(2, SeikyuList_frm::ColCheckDate).isEmpty());
    EXPECT_EQ(flag(3, 0), QStringLiteral("0 null"));
    EXPECT_EQ(script.shown().size(), 1);
}

// A check date typed and the box left without Enter, by a click on another
// row, on a box or on 表示(F10), or by F10: the tick is stored with it as
// Enter stores it; a date that does not exist is refused naming the row and
// the column, the typing kept and nothing stored, and mended the same way
// out stores it.
TEST_F(SeikyuList, ACheckDateLeftWithoutEnterIsStoredOrRefusedNeverDropped)
{
    const struct {
        const char *how;
        std::function<void(SeikyuList_frm &)> leave;
    } ways[] = {
        {"a click on another row", [](SeikyuList_frm &f) { clickCell(f, 2, SeikyuList_frm::ColName); }},
        {"a click on a box", [](SeikyuList_frm &f) { clickInto(f.ebox(1)); }},
        {"a click on 表示(F10)", [](SeikyuList_frm &f) { clickInto(f.Command(10)); }},
        {"F10", [](SeikyuList_frm &f) { pressKey(Qt::Key_F10, Qt::NoModifier, f.tBox); }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.how);
        exec(QStringLiteral("UPDATE SeikyuNo SET Flag=0, CHizuke=NULL WHERE Code=2"));
        ScriptedInteraction script;
        auto f = open();
        press(f->ebox(0), Qt::Key_F10);
        ASSERT_EQ(keys(*f), (QStringList{"2-0", "1-0", "1-1"}));
        clickCell(*f, 1, SeikyuList_frm::ColTick);
        ASSERT_TRUE(f->tBox->isVisible());

        script.then(answer::ok());
        typeOver(f->tBox, QStringLiteral("2024/2/30"));
        way.leave(*f);
        EXPECT_EQ(script.texts(), QStringList{u8("1行目のﾁｪｯｸ日付は正しい日付ではありません。")});
        EXPECT_EQ(f->tBox->text(), QStringLiteral("2024/2/30"));
        EXPECT_TRUE(f->tBox->isVisible());
        EXPECT_EQ(flag(2, 0), QStringLiteral("0 null"));

        showActive(*f);
        typeOver(f->tBox, QStringLiteral("2024/6/30"));
        way.leave(*f);
        EXPECT_EQ(script.texts().size(), 1);
        EXPECT_EQ(flag(2, 0), QStringLiteral("1 2024-06-30"));
    }
}

TEST_F(SeikyuList, ClicksThatChangeNothingWriteNothing)
{
    ScriptedInteraction script;
    auto f = open();
    press(f->ebox(0), Qt::Key_F10);
    ASSERT_EQ(keys(*f), (QStringList{"2-0", "1-0", "1-1"}));
    // Another workstation ticks booklet 2 meanwhile; a click on its name here keeps it.
    exec(QStringLiteral("UPDATE SeikyuNo SET Flag=1, CHizuke='2024-05-05' WHERE Code=2"));
    clickCell(*f, 1, SeikyuList_frm::ColName);
    EXPECT_FALSE(f->tBox->isVisible());
    EXPECT_EQ(flag(2, 0), QStringLiteral("1 2024-05-05"));
    // A booklet deleted meanwhile: a notice and no mark.
    exec(QStringLiteral("DELETE FROM SeikyuNo WHERE Code=1 AND Eda=0"));
    clickCell(*f, 2, SeikyuList_frm::ColTick);
    script.then(answer::ok());
    press(f->tBox, Qt::Key_Return);
    EXPECT_EQ(script.texts(),
              QStringList{u8("「職務請求一覧表」の2行目は他の端末で削除されています。表示し直してから入力してください。")});
    EXPECT_TRUE(f->List->textMatrix(2, SeikyuList_frm::ColTick).isEmpty());
}

TEST_F(SeikyuList, HeadingClicksSortAndCtrlPCopies)
{
    ScriptedInteraction script;
    auto f = open();
    f->allchk->setChecked(true);
    press(f->ebox(0), Qt::Key_F10);
    clickCell(*f, 0, SeikyuList_frm::ColDno);
    EXPECT_EQ(keys(*f), (QStringList{"1-0", "1-1", "2-0", "3-0"}));
    clickCell(*f, 0, SeikyuList_frm::ColKaiinNo);
    EXPECT_EQ(f->List->textMatrix(4, SeikyuList_frm::ColKaiinNo), QStringLiteral("12"));
    clickCell(*f, 0, SeikyuList_frm::ColDate);
    EXPECT_EQ(keys(*f), (QStringList{"2-0", "3-0", "1-0", "1-1"}));
    // A heading click elsewhere does nothing; the table is untouched.
    clickCell(*f, 0, SeikyuList_frm::ColTick);
    EXPECT_EQ(f->List->textMatrix(2, SeikyuList_frm::ColTick), u8("済"));
    EXPECT_EQ(flag(3, 0), QStringLiteral("1 2024-05-01"));

    QApplication::clipboard()->clear();
    press(f->ebox(0), Qt::Key_P, Qt::ControlModifier);
    const QStringList lines = QApplication::clipboard()->text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[0].startsWith(u8("年月日\t支部\t会員番号")));
    EXPECT_FALSE(lines[0].contains(QStringLiteral("code")));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("2024/04/01\t")));
}

TEST_F(SeikyuList, EnterAndTabMoveAsDesigned)
{
    ScriptedInteraction script;
    auto f = open();
    enter(f->ebox(0), QStringLiteral("10"));
    EXPECT_EQ(f->sNamae->text(), u8("山田太郎"));
    EXPECT_EQ(f->focusWidget(), f->ebox(1));
    enter(f->ebox(2), QString());
    EXPECT_EQ(f->focusWidget(), f->ebox(6));
    enter(f->ebox(11), QString());
    EXPECT_EQ(f->focusWidget(), f->ebox(0));
    // Tab reaches the check-date boxes after the range.
    f->ebox(11)->setFocus();
    press(f->ebox(11), Qt::Key_Tab);
    EXPECT_EQ(f->focusWidget(), f->ebox(3));
    press(f->ebox(3), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(f->focusWidget(), f->ebox(11));
    // Check-date boxes: an empty year and a wrong month keep the focus.
    enter(f->ebox(3), QString());
    EXPECT_EQ(f->focusWidget(), f->ebox(3));
    enter(f->ebox(3), QStringLiteral("2024"));
    enter(f->ebox(4), QStringLiteral("13"));
    EXPECT_EQ(f->focusWidget(), f->ebox(4));
    enter(f->ebox(4), QStringLiteral("2"));
    script.then(answer::ok());
    enter(f->ebox(5), QStringLiteral("30"));
    EXPECT_EQ(LastItem(script.texts()), u8("チェック日を正しく入れて下さい。"));
    EXPECT_EQ(f->focusWidget(), f->ebox(3));
    EXPECT_EQ(f->ebox(5)->text(), QStringLiteral("30"));
    enter(f->ebox(5), QStringLiteral("29"));
    EXPECT_EQ(f->focusWidget(), f->ebox(0));
}

} // namespace
} // namespace kr::test
