// The payment screens: opening, the display pass and the F10 listing, marking,
// saving (codes, months paid, "済" rows, status), deleting, refused input and
// the earlier federation screen.

#include "dues/register/dues_fixture.h"
#include "dues/month_cells.h"

#include "dues/payments/payment_entry_form.h"
#include "dues/register/help_kaiin_kaihi_frm.h"
#include "dues/register/queries/calendar.h"
#include "support/figure_check.h"
#include "support/layout_check.h"

#include "shared/ui/combo.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/number_box.h"
#include "shared/ui/typing_limit.h"
#include "shell/help_kanji_frm.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace kr::test {
namespace {

using dues::Calendar;
using dues::MonthCells;

class PaymentScreen : public DuesScreenTest {
protected:
    void SetUp() override
    {
        DuesScreenTest::SetUp();
        exec(QStringLiteral("INSERT INTO Kaihi (Nendo, Kaihi, Renmei) VALUES (2006, 3000, 500)"));
        exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, Namae, SibuCode) VALUES (123, '山田太郎', 3), (200, '鈴木', 1)"));
        // Member 123 in branch 3 (codes 1, 2, 3: the list's third entry is code 3 only by chance).
        exec(QStringLiteral("INSERT INTO KaiinKaihi (KaiinNo, SibuCode, NyukaiBi, Renmei, Addr1) VALUES "
                            "(123, 3, '2006-06-15', 1, '岡崎市康生町'), (200, 1, '2000-01-01', 0, '名古屋市中区')"));
    }
    void TearDown() override
    {
        HelpKaiinKaihi_frm::unload();
        HelpKanji_frm::unload();
    }
    template <class F>
    std::unique_ptr<F> openOn(QDate today)
    {
        auto f = std::make_unique<F>();
        ScaleForm(*f);
        showActive(*f);
        f->setOpenDate(today);
        f->init();
        return f;
    }
    // Each calendar's payment screen, open on 2006/11/5.
    struct ScreenOfCalendar {
        const char *what;
        Calendar calendar;
        std::function<std::unique_ptr<PaymentEntryForm>()> open;
    };
    std::vector<ScreenOfCalendar> screensOfBothCalendars()
    {
        return {{"会費入金処理", Calendar::Association, [this] { return openOn<Nyukin_frm>(QDate(2006, 11, 5)); }},
                {"連盟会費入金処理", Calendar::Federation, [this] { return openOn<KivoraRenmei_frm>(QDate(2006, 11, 5)); }}};
    }
    // The federation's payment screen or the association's, open on the day.
    std::unique_ptr<PaymentEntryForm> openEither(bool federation, QDate today)
    {
        if (federation)
            return openOn<KivoraRenmei_frm>(today);
        return openOn<Nyukin_frm>(today);
    }
    // Either screen with 2006/6–2006/7 and member 123 looked up, not yet listed.
    std::unique_ptr<PaymentEntryForm> openWithMember123(bool federation)
    {
        std::unique_ptr<PaymentEntryForm> f = openEither(federation, QDate(2006, 11, 5));
        period(*f, "2006", "6", "2006", "7");
        f->ebox(3)->setText(QStringLiteral("123"));
        press(f->ebox(3), Qt::Key_Return);
        return f;
    }
    static QStringList column(FlexGrid *g, int col)
    {
        QStringList out;
        for (int r = 1; r < g->rows(); ++r)
            out << g->textMatrix(r, col);
        return out;
    }
    void period(PaymentEntryForm &f, const char *y1, const char *m1, const char *y2, const char *m2)
    {
        f.ebox(4)->setText(QString::fromUtf8(y1));
        f.ebox(5)->setText(QString::fromUtf8(m1));
        f.ebox(6)->setText(QString::fromUtf8(y2));
        f.ebox(7)->setText(QString::fromUtf8(m2));
    }
};

} // namespace

TEST_F(PaymentScreen, OpensOnTodayWithDueMonthsChosen)
{
    auto f = openOn<Nyukin_frm>(QDate(2006, 11, 5));
    EXPECT_EQ(f->windowTitle().trimmed(), QStringLiteral("会費入金処理"));
    QStringList boxes;
    for (int i : {0, 1, 2, 4, 5, 6, 7})
        boxes << f->ebox(i)->text();
    EXPECT_EQ(boxes, (QStringList{"2006", "11", "5", "2006", "11", "2006", "11"}));
    EXPECT_TRUE(f->chkminyu->isChecked());
    EXPECT_FALSE(f->chknyukin->isChecked());
    f->chknyukin->click();
    EXPECT_FALSE(f->chkminyu->isChecked());
    f->chknyukin->click();
    EXPECT_TRUE(f->chknyukin->isChecked());
    EXPECT_EQ(f->focusWidget(), f->ebox(3));
}

// Yearly rates stored past what can be typed, due over ten months: each
// calendar's sum of the months listed reads back whole in its box at both
// scales, never cut from the left, up to the smallest sum there can be; the
// screen's layout stays sound.
TEST_F(PaymentScreen, TheLargestSumsAreShownWholeInTheirBox)
{
    exec(QStringLiteral("UPDATE Kaihi SET Kaihi = ?, Renmei = ? WHERE Nendo = 2006"),
         {Value(Currency::fromInt(90'000'000'000'000)), Value(Currency::fromInt(-92'233'720'368'547))});
    const QStringList sums = {QStringLiteral("900,000,000,000,000"), QStringLiteral("-922,337,203,685,470")};
    const Currency savedScale = ScreenScale;
    for (const char *scale : {"1", "1.5"}) {
        SCOPED_TRACE(scale);
        ScreenScale = *Currency::parse(QString::fromLatin1(scale));
        int i = 0;
        for (const ScreenOfCalendar &s : screensOfBothCalendars()) {
            SCOPED_TRACE(s.what);
            auto f = s.open();
            period(*f, "2006", "4", "2007", "3");
            f->ebox(3)->setText(QStringLiteral("123"));
            f->Command(10)->click();
            EXPECT_EQ(f->List->rows() - 1, 10);
            EXPECT_EQ(f->sNinsuu->text(), QStringLiteral("10"));
            ExpectFigureShown(*f->sGokei, sums[i++], true);
            LayoutCheck check(QString::fromUtf8(s.what) + QLatin1Char(' ') + QString::fromLatin1(scale));
            check.window(*f);
            EXPECT_TRUE(check.faults.isEmpty()) << check.faults.join(QLatin1Char('\n')).toStdString();
            f->close();
        }
    }
    ScreenScale = savedScale;
}

TEST_F(PaymentScreen, MemberLookupChoosesTheBranchByCode)
{
    exec(QStringLiteral("DELETE FROM Sibu WHERE Code = 2"));   // codes 1 and 3: code 3 is the list's second branch
    auto f = openOn<KivoraRenmei_frm>(QDate(2006, 11, 5));
    typeOver(f->ebox(3), QStringLiteral("123"));
    press(f->ebox(3), Qt::Key_Return);
    EXPECT_EQ(ComboItemData(f->cbox(0)), 3);
    EXPECT_EQ(f->sNamae->text(), QStringLiteral("山田太郎"));
    // Member 200 is no federation member: the federation screen does not know it.
    ScriptedInteraction s;
    s.then(answer::ok());
    typeOver(f->ebox(3), QStringLiteral("200"));
    press(f->ebox(3), Qt::Key_Return);
    EXPECT_EQ(s.texts(), QStringList{QStringLiteral("会員では有りません。")});
}

TEST_F(PaymentScreen, DisplayPassListsSavesAndDeletes)
{
    auto f = openOn<Nyukin_frm>(QDate(2006, 11, 5));
    period(*f, "2006", "4", "2007", "3");
    f->ebox(3)->setText(QStringLiteral("123"));
    // F10 alone creates nothing: the member has no year row yet.
    press(f->ebox(3), Qt::Key_F10);
    EXPECT_EQ(f->List->rows(), 1);
    EXPECT_EQ(f->message->text(), QStringLiteral("検索終了"));
    f->Command(10)->click();
    EXPECT_EQ(dues::ReadYearRow(tdb.db(), Calendar::Association, 123, 2006, 3).value_or(AllMonths(9))[1], 0);   // May: before joining
    EXPECT_EQ(column(f->List, 1).first(), QStringLiteral("2006/06"));
    EXPECT_EQ(f->List->rows() - 1, 10);
    EXPECT_EQ(f->sNinsuu->text(), QStringLiteral("10"));
    EXPECT_EQ(f->sGokei->text(), QStringLiteral("30,000"));

    // Keep two months marked: 2006/06 and 2007/01.
    f->UncheckAllRows();
    EXPECT_EQ(f->sNinsuu->text(), QString());
    {
        // Nothing ticked: F5 says so and stores nothing.
        ScriptedInteraction s;
        s.then(answer::ok());
        f->SavePayments();
        EXPECT_EQ(s.texts(), QStringList{QStringLiteral("保存する行がありません。")});
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Nyukin")), 0);
    }
    f->ebox(2)->setText(QStringLiteral("6"));
    f->ClickCell(1, 0);
    f->ClickCell(8, 0);
    EXPECT_EQ(f->List->textMatrix(8, 1), QStringLiteral("2007/01"));
    EXPECT_EQ(f->List->textMatrix(8, 2), QStringLiteral("2006/11/6"));
    EXPECT_EQ(f->sNinsuu->text(), QStringLiteral("2"));
    exec(QStringLiteral("INSERT INTO Nyukin (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku) VALUES (41, 1, 1, 200604, '2006-04-01', 1)"));
    f->SavePayments();
    EXPECT_EQ(f->message->text(), QStringLiteral("入金終了・・・・・・・・"));
    EXPECT_EQ(f->List->textMatrix(1, 0), QStringLiteral("済"));
    EXPECT_EQ(f->List->textMatrix(1, 8), QStringLiteral("42"));
    EXPECT_EQ(f->List->textMatrix(8, 8), QStringLiteral("43"));
    EXPECT_EQ(count(QStringLiteral("SELECT NenGetu FROM Nyukin WHERE Code = 43")), 200601);
    const MonthCells cells = dues::ReadYearRow(tdb.db(), Calendar::Association, 123, 2006, 3).value_or(AllMonths(9));
    EXPECT_EQ(cells[2], 1);
    EXPECT_EQ(cells[9], 1);
    EXPECT_EQ(cells[3], -1);

    // Delete the stored January payment: answer いいえ first, then はい.
    f->List->setRow(8);
    {
        ScriptedInteraction s;
        s.then(answer::choose(1));
        f->DeletePaymentRow();
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Nyukin")), 3);
    {
        ScriptedInteraction s;
        s.then(answer::choose(0));
        f->DeletePaymentRow();
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Nyukin WHERE Code = 43")), 0);
    EXPECT_EQ(dues::ReadYearRow(tdb.db(), Calendar::Association, 123, 2006, 3).value_or(AllMonths(9))[9], -1);
    EXPECT_EQ(f->List->rows() - 1, 9);
    EXPECT_EQ(f->sNinsuu->text(), QStringLiteral("1"));   // recounted after the deletion

    // The stored payments, by calendar month.
    f->chknyukin->click();
    f->Command(10)->click();
    EXPECT_EQ(column(f->List, 1), QStringList{QStringLiteral("2006/06")});
    EXPECT_EQ(column(f->List, 0), QStringList{QStringLiteral("済")});
}

TEST_F(PaymentScreen, RefusedInputWritesNothing)
{
    auto f = openOn<Nyukin_frm>(QDate(2006, 11, 5));
    struct Case {
        const char *y1, *m1, *y2, *m2, *day;
        const char *notice;
    } cases[] = {
        {"h18", "4", "2007", "3", "31", "入金日を入れて下さい。"},      // 2006/11/31
        {"18", "4", "2007", "3", "5", "徴収期間は西暦4桁の年と1～12の月で入れて下さい。"},
        {"", "", "", "", "5", "徴収期間は西暦4桁の年と1～12の月で入れて下さい。"},
        {"2006", "13", "2007", "3", "5", "徴収期間は西暦4桁の年と1～12の月で入れて下さい。"},
    };
    for (const auto &c : cases) {
        period(*f, c.y1, c.m1, c.y2, c.m2);
        f->ebox(2)->setText(QString::fromUtf8(c.day));
        ScriptedInteraction s;
        s.then(answer::ok());
        f->Command(10)->click();
        EXPECT_EQ(s.texts(), QStringList{QString::fromUtf8(c.notice)}) << c.y1;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM NyukinData")), 0) << c.y1;
    }
    // A reversed period is refused too.
    period(*f, "2006", "10", "2006", "4");
    f->ebox(2)->setText(QStringLiteral("5"));
    ScriptedInteraction s;
    s.then(answer::ok());
    f->Command(10)->click();
    EXPECT_EQ(s.texts(), QStringList{QStringLiteral("徴収期間は始めの年月を終わりの年月以前に入れて下さい。")});
    EXPECT_EQ(f->focusWidget(), f->ebox(4));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM NyukinData")), 0);
}

// 入金(F5) over an empty grid says there is nothing to pay, by its key and by
// its button, on both payment screens; nothing is written.
TEST_F(PaymentScreen, PayingAnEmptyGridSaysSo)
{
    for (const bool federation : {false, true}) {
        SCOPED_TRACE(federation ? "連盟入金" : "会費入金");
        auto f = openEither(federation, QDate(2006, 11, 5));
        ASSERT_EQ(f->List->rows(), 1);
        for (const bool byKey : {true, false}) {
            ScriptedInteraction s;
            s.then(answer::ok());
            if (byKey)
                press(f->ebox(2), Qt::Key_F5);
            else
                f->Command(5)->click();
            EXPECT_EQ(s.texts(), QStringList{QStringLiteral("入金する行がありません。")});
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Nyukin")), 0);
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Renmei")), 0);
        }
    }
}

// A listing refused, whatever box it names and whichever listing is ticked,
// says why and leaves the listing shown whole: its rows with their ticks, the
// count, the sum and the status line beside them. F5 then saves those rows,
// as many as the count says.
TEST_F(PaymentScreen, ARefusedListingLeavesItsRowsTicksAndTotals)
{
    const struct {
        bool federation;
        const char *sum;   // two months of member 123
    } screens[] = {{false, "6,000"}, {true, "1,000"}};
    for (const auto &screen : screens) {
        SCOPED_TRACE(screen.federation ? "KivoraRenmei_frm" : "Nyukin_frm");
        const std::unique_ptr<PaymentEntryForm> f = openEither(screen.federation, QDate(2006, 11, 5));
        period(*f, "2006", "6", "2006", "7");
        f->ebox(3)->setText(QStringLiteral("123"));
        f->Command(10)->click();
        ASSERT_EQ(column(f->List, 1), (QStringList{"2006/06", "2006/07"}));
        const QStringList ticks = column(f->List, 0);
        ASSERT_EQ(ticks, (QStringList{"○", "○"}));
        const auto beside = [&] { return QStringList{f->sNinsuu->text(), f->sGokei->text(), f->message->text()}; };
        ASSERT_EQ(beside(), (QStringList{"2", screen.sum, "検索終了"}));
        const struct {
            const char *what;
            std::function<void()> type;
            const char *notice;
        } cases[] = {
            {"a period reversed", [&] { period(*f, "2006", "10", "2006", "4"); },
             "徴収期間は始めの年月を終わりの年月以前に入れて下さい。"},
            {"a period past its bound", [&] { period(*f, "2999", "4", "2999", "5"); },
             "徴収期間は2100/12/31までの日付にして下さい。"},
            {"a month that is none", [&] { period(*f, "2006", "13", "2007", "3"); },
             "徴収期間は西暦4桁の年と1～12の月で入れて下さい。"},
            {"a payment date that is none", [&] { f->ebox(2)->setText(QStringLiteral("31")); },
             "入金日を入れて下さい。"},
            {"a member number of letters", [&] { f->ebox(3)->setText(QStringLiteral("あ")); },
             "会員番号は不正です。"},
            {"the payments ticked, a payment month that is none",
             [&] {
                 f->chknyukin->click();
                 f->ebox(8)->setText(QStringLiteral("2006"));
                 f->ebox(9)->setText(QStringLiteral("13"));
             },
             "入金年月日を正しく入れて下さい。"},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.what);
            c.type();
            ScriptedInteraction s;
            s.then(answer::ok());
            f->Command(10)->click();
            EXPECT_EQ(s.texts(), QStringList{QString::fromUtf8(c.notice)});
            EXPECT_EQ(column(f->List, 1), (QStringList{"2006/06", "2006/07"}));
            EXPECT_EQ(column(f->List, 0), ticks);
            EXPECT_EQ(beside(), (QStringList{"2", screen.sum, "検索終了"}));
            // Typed again as listed, for the next case.
            period(*f, "2006", "6", "2006", "7");
            f->ebox(2)->setText(QStringLiteral("5"));
            f->ebox(3)->setText(QStringLiteral("123"));
            f->ebox(8)->clear();
            f->ebox(9)->clear();
            if (!f->chkminyu->isChecked())
                f->chkminyu->click();
        }
        f->SavePayments();
        EXPECT_EQ(count(screen.federation ? QStringLiteral("SELECT COUNT(*) FROM Renmei WHERE KaiinNo = 123")
                                          : QStringLiteral("SELECT COUNT(*) FROM Nyukin WHERE KaiinNo = 123")),
                  2);
    }
}

// 表示 completes the calendars of every fiscal year of the period: a period
// ending in 2100 (or starting before the office's first year) makes none and
// says why, on the box of the year; the period of the coming year then
// completes as before.
TEST_F(PaymentScreen, APeriodPastTheNextFiscalYearMakesNoCalendars)
{
    const auto calendarRows = [this] {
        return count(QStringLiteral("SELECT COUNT(*) FROM NyukinData")) + count(QStringLiteral("SELECT COUNT(*) FROM RenmeiData"));
    };
    for (const bool federation : {false, true}) {
        SCOPED_TRACE(federation ? "連盟" : "会費");
        const std::unique_ptr<PaymentEntryForm> f = openEither(federation, QDate(2006, 11, 5));
        f->ebox(3)->setText(QStringLiteral("123"));
        const int before = calendarRows();
        const struct {
            const char *y1, *m1, *y2, *m2;
            int refusedBox;
            const char *notice;
        } cases[] = {
            {"2006", "4", "2100", "3", 6, "年度は2007年度までにして下さい。"},
            {"2006", "4", "2008", "4", 6, "年度は2007年度までにして下さい。"},
            {"2005", "4", "2007", "3", 4, "年度は2006年度からにして下さい。"},
        };
        for (const auto &c : cases) {
            period(*f, c.y1, c.m1, c.y2, c.m2);
            ScriptedInteraction s;
            s.then(answer::ok());
            f->Command(10)->click();
            EXPECT_EQ(s.texts(), QStringList{QString::fromUtf8(c.notice)}) << c.y2;
            EXPECT_EQ(calendarRows(), before) << c.y2;
            EXPECT_EQ(f->focusWidget(), f->ebox(c.refusedBox)) << c.y2;
        }
        // The next 表示 over the years the office works in completes them.
        period(*f, "2006", "4", "2008", "3");
        f->Command(10)->click();
        EXPECT_EQ(calendarRows(), before + 2);
        EXPECT_EQ(f->message->text(), QStringLiteral("検索終了"));
    }
}

// Another workstation pays, or makes not due, a month this screen listed as
// due and ticked: the save names the row, stores nothing and keeps the ticks;
// with the row unticked the rest saves.
TEST_F(PaymentScreen, AMonthPaidOrMadeNotDueElsewhereRefusesTheSave)
{
    struct Case {
        const char *what;
        Calendar calendar;
        std::function<std::unique_ptr<PaymentEntryForm>()> open;
        bool paidThere;   // else made not due
        QString notice;
    };
    const Case cases[] = {
        {"association, paid", Calendar::Association, [&] { return openOn<Nyukin_frm>(QDate(2006, 11, 5)); }, true,
         QStringLiteral("5行目の会員番号123の2006年8月分は入金済みです。保存しませんでした。")},
        {"federation, paid", Calendar::Federation, [&] { return openOn<KivoraRenmei_frm>(QDate(2006, 11, 5)); }, true,
         QStringLiteral("5行目の会員番号123の2006年8月分は入金済みです。保存しませんでした。")},
        {"association, not due", Calendar::Association, [&] { return openOn<Nyukin_frm>(QDate(2006, 11, 5)); }, false,
         QStringLiteral("5行目の年月は未入金ではありません。保存しませんでした。")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString payments = dues::PaymentTable(c.calendar), calendar = dues::CalendarTable(c.calendar);
        exec(QStringLiteral("DELETE FROM ") + payments);
        exec(QStringLiteral("DELETE FROM ") + calendar);
        SeedCalendarRow(tdb.db(), c.calendar, 123, 2006, 3, CellsOf(AllMonths(dues::kDue)));
        auto f = c.open();
        period(*f, "2006", "4", "2007", "3");
        f->ebox(3)->setText(QStringLiteral("123"));
        press(f->ebox(3), Qt::Key_F10);
        ASSERT_EQ(f->List->rows() - 1, 12);
        f->UncheckAllRows();
        f->ClickCell(3, 0);
        f->ClickCell(5, 0);
        ASSERT_EQ(f->List->textMatrix(5, 1), QStringLiteral("2006/08"));
        const auto other = tdb.openAnother();
        if (c.paidThere) {
            const dues::PaymentSaveRow august{.isNew = true, .kaiinNo = 123, .sibuCode = 3,
                                              .yearMonth = QStringLiteral("2006/08"), .date = QStringLiteral("2006/11/1"),
                                              .gaku = Currency::fromInt(3000)};
            ASSERT_EQ(dues::SavePayments(*other, c.calendar, {august}).outcome, dues::PaymentSaveResult::Outcome::Saved);
        } else {
            other->exec(QStringLiteral("UPDATE ") + calendar + QStringLiteral(" SET \"8\" = 0"));
        }
        f->List->setRow(1);
        {
            ScriptedInteraction s;
            s.then(answer::ok());
            f->SavePayments();
            EXPECT_EQ(s.texts(), QStringList{c.notice});
        }
        EXPECT_EQ(f->List->row(), 5);
        EXPECT_EQ(f->List->textMatrix(3, 0), QStringLiteral("○"));
        EXPECT_EQ(f->List->textMatrix(5, 0), QStringLiteral("○"));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") + payments), c.paidThere ? 1 : 0);
        EXPECT_EQ(dues::ReadYearRow(tdb.db(), c.calendar, 123, 2006, 3).value_or(AllMonths(9))[2], dues::kDue);
        // Unticked, the month refused stays out; June is stored.
        f->ClickCell(5, 0);
        f->SavePayments();
        EXPECT_EQ(f->List->textMatrix(3, 0), QStringLiteral("済"));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") + payments), c.paidThere ? 2 : 1);
        EXPECT_EQ(dues::ReadYearRow(tdb.db(), c.calendar, 123, 2006, 3).value_or(AllMonths(9))[2], dues::kPaid);
    }
}

// Member 19293's registration ends on 2006-10-08; the office marked November
// due. Two workstations list it; the first pays it (shown paid, outside the
// registration as inside), the cell is made due again (as an older file may
// hold it: 年度データ refuses it) and the second's save is refused naming the member and
// the month: one live payment. Listing again, the month is no longer offered.
TEST_F(PaymentScreen, AMonthPaidAndMarkedDueAgainIsNotPaidAgain)
{
    registeredMember(19293, QStringLiteral("田中一郎"), 1, QDate(2000, 1, 1), Value(QDate(2006, 10, 8)));
    const std::vector<ScreenOfCalendar> cases = screensOfBothCalendars();
    const MonthCells shownDue = {-1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0};
    for (const ScreenOfCalendar &c : cases) {
        SCOPED_TRACE(c.what);
        const QString payments = dues::PaymentTable(c.calendar);
        SeedCalendarRow(tdb.db(), c.calendar, 19293, 2006, 1, CellsOf(shownDue));
        // Each lists the year and ticks November alone.
        auto listNovember = [&](PaymentEntryForm &f) {
            period(f, "2006", "4", "2007", "3");
            f.ebox(3)->setText(QStringLiteral("19293"));
            press(f.ebox(3), Qt::Key_F10);
            f.UncheckAllRows();
            for (int r = 1; r < f.List->rows(); ++r)
                if (f.List->textMatrix(r, 1) == QStringLiteral("2006/11") && f.List->textMatrix(r, 0).isEmpty())
                    f.ClickCell(r, 0);
            return column(f.List, 0).count(QStringLiteral("○"));
        };
        auto first = c.open();
        auto second = c.open();
        ASSERT_EQ(listNovember(*first), 1);
        ASSERT_EQ(listNovember(*second), 1);
        first->SavePayments();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") + payments
                        + QStringLiteral(" WHERE KaiinNo = 19293 AND NenGetu = 200611 AND HHizuke IS NULL")),
                  1);
        const auto november = [&] { return dues::ReadYearRow(tdb.db(), c.calendar, 19293, 2006, 1).value_or(AllMonths(9))[7]; };
        EXPECT_EQ(november(), dues::kPaid);
        // 年度データ refuses to mark the paid month due; an older file may hold it so.
        ASSERT_EQ(MarkMonthDue(*tdb.openAnother(), c.calendar, 19293, 2006, 1, 7), dues::MonthsWrite::Outcome::HoldsPayment);
        SetCellAsOlderFilesHoldIt(*tdb.openAnother(), c.calendar, 19293, 2006, 1, 7, dues::kDue);
        {
            ScriptedInteraction s;
            s.then(answer::ok());
            second->SavePayments();
            EXPECT_EQ(s.texts(), QStringList{QStringLiteral("8行目の会員番号19293の2006年11月分は入金済みです。保存しませんでした。")});
        }
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") + payments + QStringLiteral(" WHERE KaiinNo = 19293")), 1);
        // The office lists again: November is not offered on either screen
        // (at most shown as the payment stored).
        for (PaymentEntryForm *f : {first.get(), second.get()}) {
            EXPECT_EQ(listNovember(*f), 0);
            for (int r = 1; r < f->List->rows(); ++r)
                if (f->List->textMatrix(r, 1) == QStringLiteral("2006/11"))
                    EXPECT_EQ(f->List->textMatrix(r, 0), QStringLiteral("済"));
        }
        // October, still due, then saves.
        for (int r = 1; r < second->List->rows(); ++r)
            if (second->List->textMatrix(r, 1) == QStringLiteral("2006/10"))
                second->ClickCell(r, 0);
        second->SavePayments();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") + payments
                        + QStringLiteral(" WHERE KaiinNo = 19293 AND HHizuke IS NULL")),
                  2);
        exec(QStringLiteral("DELETE FROM ") + dues::CalendarTable(c.calendar));
    }
}

// Member 1070 holds two live registrations (名古屋 and 豊橋), April 2006
// due under both, listed with the member box empty. Both rows ticked, F5 is
// refused naming both rows as the same month, nothing stored; one unticked,
// F5 stores one payment, and a listing then offers April under neither
// branch.
TEST_F(PaymentScreen, OneMonthTickedUnderTwoRegistrationsIsRefusedNamingBothRows)
{
    exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, Namae, SibuCode) VALUES (1070, '二重登録', 1)"));
    exec(QStringLiteral("INSERT INTO KaiinKaihi (KaiinNo, SibuCode, NyukaiBi, Renmei, DelFlag) VALUES "
                        "(1070, 1, '2000-01-01', 1, 0), (1070, 2, '2000-01-01', 1, 0)"));
    for (const ScreenOfCalendar &c : screensOfBothCalendars()) {
        SCOPED_TRACE(c.what);
        const QString payments = QStringLiteral("SELECT COUNT(*) FROM ") + dues::PaymentTable(c.calendar);
        for (const int sibu : {1, 2})
            SeedCalendarRow(tdb.db(), c.calendar, 1070, 2006, sibu, CellsOf(AllMonths(-1)));
        auto f = c.open();
        // The grid rows of member 1070 not yet paid, and their month and branch.
        std::vector<int> rows;
        const auto listApril = [&] {
            period(*f, "2006", "4", "2006", "4");
            f->ebox(3)->clear();
            press(f->ebox(4), Qt::Key_F10);
            rows.clear();
            QStringList open;
            for (int r = 1; r < f->List->rows(); ++r)
                if (f->List->textMatrix(r, 4) == QStringLiteral("1070") && f->List->textMatrix(r, 0) != QStringLiteral("済")) {
                    rows.push_back(r);
                    open << f->List->textMatrix(r, 1) + QLatin1Char(' ') + f->List->textMatrix(r, 3);
                }
            return open;
        };
        ASSERT_EQ(listApril(), (QStringList{QStringLiteral("2006/04 名古屋支部"), QStringLiteral("2006/04 豊橋支部")}));
        f->UncheckAllRows();
        f->ClickCell(rows[0], 0);
        f->ClickCell(rows[1], 0);
        {
            ScriptedInteraction s;
            s.then(answer::ok());
            f->SavePayments();
            EXPECT_EQ(s.texts(), QStringList{QStringLiteral("%1行目と%2行目は会員番号1070の同じ2006年4月分です。"
                                                            "どちらか一方のチェックを外して下さい。保存しませんでした。")
                                                 .arg(rows[0])
                                                 .arg(rows[1])});
        }
        EXPECT_EQ(count(payments), 0);
        EXPECT_EQ(dues::ReadYearRow(tdb.db(), c.calendar, 1070, 2006, 1).value_or(AllMonths(9))[0], -1);
        EXPECT_EQ(dues::ReadYearRow(tdb.db(), c.calendar, 1070, 2006, 2).value_or(AllMonths(9))[0], -1);
        // The office unticks the second and saves: one payment, under 名古屋.
        f->ClickCell(rows[1], 0);
        {
            ScriptedInteraction s;
            f->SavePayments();
            EXPECT_EQ(s.texts(), QStringList());
        }
        EXPECT_EQ(count(payments + QStringLiteral(" WHERE KaiinNo = 1070 AND SibuCode = 1 AND NenGetu = 200604"
                                                  " AND HHizuke IS NULL")),
                  1);
        EXPECT_EQ(count(payments + QStringLiteral(" WHERE KaiinNo = 1070")), 1);
        EXPECT_EQ(listApril(), QStringList());
        exec(QStringLiteral("DELETE FROM ") + dues::CalendarTable(c.calendar));
    }
}

TEST_F(PaymentScreen, EarlierFederationScreenListsAprilOfEachYear)
{
    auto f = openOn<NewRenmeiKaihi_frm>(QDate(2006, 11, 5));
    EXPECT_FALSE(f->ebox(5)->isVisible());
    EXPECT_EQ(f->ebox(5)->text(), QStringLiteral("4"));
    typeOver(f->ebox(4), QStringLiteral("h18"));
    press(f->ebox(4), Qt::Key_Return);
    EXPECT_EQ(f->ebox(4)->text(), QStringLiteral("2006"));
    EXPECT_EQ(f->ebox(6)->text(), QStringLiteral("2006"));
    EXPECT_EQ(f->focusWidget(), f->ebox(6));
    f->ebox(6)->setText(QStringLiteral("2007"));
    press(f->ebox(6), Qt::Key_F10);
    // Both registrations get rows; member 200, outside the federation, only months 0.
    EXPECT_EQ(dues::ReadYearRow(tdb.db(), Calendar::Federation, 200, 2006, 1).value_or(AllMonths(9)), AllMonths(0));
    EXPECT_EQ(column(f->List, 1), (QStringList{QStringLiteral("2007/04")}));   // member 123 joined in June 2006
    EXPECT_TRUE(f->message->text().endsWith(QStringLiteral("チェック中･････")));
}

} // namespace kr::test

namespace kr::test {

TEST_F(PaymentScreen, CtrlPCopiesTheVisibleColumnsOnTheNewerScreensOnly)
{
    SeedCalendarRow(tdb.db(), Calendar::Association, 123, 2006, 3, {-1});
    auto f = openOn<Nyukin_frm>(QDate(2006, 11, 5));
    period(*f, "2006", "4", "2006", "4");
    press(f->ebox(3), Qt::Key_F10);
    ASSERT_EQ(f->List->rows(), 2);
    QGuiApplication::clipboard()->clear();
    press(f->ebox(3), Qt::Key_P, Qt::ControlModifier);
    const QStringList lines = QGuiApplication::clipboard()->text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].split(QLatin1Char('\t'), Qt::SkipEmptyParts).size(), 7);   // Sibu and Code left out
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("○\t2006/04\t2006/11/5\t")));

    auto earlier = openOn<NewRenmeiKaihi_frm>(QDate(2006, 11, 5));
    QGuiApplication::clipboard()->clear();
    press(earlier->ebox(3), Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
}

} // namespace kr::test

namespace kr::test {

TEST_F(PaymentScreen, AnEmptyListingEmptiesTheTotals)
{
    auto f = openOn<Nyukin_frm>(QDate(2006, 11, 5));
    period(*f, "2006", "6", "2006", "7");
    f->Command(10)->click();
    EXPECT_EQ(f->sNinsuu->text(), QStringLiteral("4"));
    period(*f, "2006", "4", "2006", "5");   // member 123 had not joined yet
    f->ebox(3)->setText(QStringLiteral("123"));
    press(f->ebox(3), Qt::Key_F10);
    EXPECT_EQ(f->List->rows(), 1);
    EXPECT_EQ(f->sNinsuu->text(), QString());
    EXPECT_EQ(f->sGokei->text(), QString());
    EXPECT_EQ(f->runningCount(), 0);
}

} // namespace kr::test

namespace kr::test {

// A stored payment without a month is left alone by F5 and said so for that
// reason, not as changed by another workstation; a due month saved beside
// it is stored.
TEST_F(PaymentScreen, AStoredRowWithoutAMonthIsToldForItsEmptyMonth)
{
    exec(QStringLiteral("INSERT INTO Nyukin (Code, KaiinNo, SibuCode) VALUES (41, 123, 3)"));
    auto f = openOn<Nyukin_frm>(QDate(2006, 11, 5));
    f->chknyukin->click();
    for (int i = 8; i <= 13; ++i)
        f->ebox(i)->clear();
    f->ebox(3)->setText(QStringLiteral("123"));
    f->Command(10)->click();
    ASSERT_EQ(column(f->List, 0), QStringList{QStringLiteral("済")});
    EXPECT_EQ(f->List->textMatrix(1, 1), QString());
    {
        ScriptedInteraction s;
        s.then(answer::ok());
        f->SavePayments();
        EXPECT_EQ(s.texts(), QStringList{QStringLiteral("年月が空の入金1件は書き換えませんでした。")});
    }
    // The next action: a due month listed and saved is stored.
    f->chkminyu->click();
    period(*f, "2006", "6", "2006", "6");
    f->Command(10)->click();
    ASSERT_EQ(f->List->rows() - 1, 1);
    f->SavePayments();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Nyukin WHERE KaiinNo = 123 AND NenGetu = 200606")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Nyukin WHERE Code = 41 AND NenGetu IS NULL")), 1);
}

// A collection period refused puts the focus on the part that does not
// read: the month box of a bad month, the year box of a bad year; mended,
// the period lists.
TEST_F(PaymentScreen, ARefusedPeriodFocusesThePartThatIsWrong)
{
    auto f = openOn<Nyukin_frm>(QDate(2006, 11, 5));
    struct Case {
        const char *y1, *m1, *y2, *m2;
        int box;
    } cases[] = {
        {"2006", "13", "2007", "3", 5},
        {"2006", "4", "2007", "0", 7},
        {"18", "4", "2007", "3", 4},
        {"2006", "4", "ab", "3", 6},
    };
    for (const auto &c : cases) {
        period(*f, c.y1, c.m1, c.y2, c.m2);
        ScriptedInteraction s;
        s.then(answer::ok());
        f->Command(10)->click();
        EXPECT_EQ(s.texts(), QStringList{QStringLiteral("徴収期間は西暦4桁の年と1～12の月で入れて下さい。")}) << c.m1;
        EXPECT_EQ(f->focusWidget(), f->ebox(c.box)) << c.y1 << "/" << c.m1 << " - " << c.y2 << "/" << c.m2;
    }
    period(*f, "2006", "6", "2006", "7");
    f->Command(10)->click();
    EXPECT_EQ(f->sNinsuu->text(), QStringLiteral("4"));
}

// What 表示 refuses of the collection period is refused on Enter in the box
// that ends each of its two ends (the month; the year where the months are
// kept unseen), naming the period: a month outside 1 to 12, and a year whose
// calendars 表示 does not make (the office's 2006 and the year after). The
// period goes back to the one listed, the rows stay, and a period typed
// right then moves on and lists.
TEST_F(PaymentScreen, WhatTheListingRefusesOfThePeriodIsRefusedOnEnter)
{
    const QString noMonth = QStringLiteral("徴収期間は西暦4桁の年と1～12の月で入れて下さい。");
    const QString late = QStringLiteral("年度は2007年度までにして下さい。");
    const QString early = QStringLiteral("年度は2006年度からにして下さい。");
    struct Case {
        int screen;   // 0 会費, 1 連盟, 2 the earlier federation screen
        int year;     // the year box of the end typed (4 or 6)
        const char *y, *m;
        QString notice;
        int refusedBox;
    };
    const Case cases[] = {
        {0, 4, "2006", "13", noMonth, 5}, {0, 6, "2006", "0", noMonth, 7},  {1, 4, "2006", "00", noMonth, 5},
        {1, 6, "2007", "ab", noMonth, 7}, {0, 6, "2008", "4", late, 6},     {1, 4, "2006", "3", early, 4},
        {0, 4, "2005", "12", early, 4},   {2, 4, "2008", "", late, 4},      {2, 6, "2005", "", early, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1: %2 %3/%4").arg(c.screen).arg(c.year).arg(c.y, c.m).toStdString());
        std::unique_ptr<PaymentEntryForm> f;
        if (c.screen == 2)
            f = openOn<NewRenmeiKaihi_frm>(QDate(2006, 11, 5));
        else
            f = openEither(c.screen == 1, QDate(2006, 11, 5));
        const QStringList listed = c.screen == 2 ? QStringList{"2006", "4", "2006", "4"}
                                                 : QStringList{"2006", "6", "2006", "7"};
        period(*f, listed[0].toLatin1().constData(), listed[1].toLatin1().constData(), listed[2].toLatin1().constData(),
               listed[3].toLatin1().constData());
        f->Command(10)->click();
        const int rows = f->List->rows();
        const auto shownPeriod = [&] {
            return QStringList{f->ebox(4)->text(), f->ebox(5)->text(), f->ebox(6)->text(), f->ebox(7)->text()};
        };
        ASSERT_EQ(shownPeriod(), listed);
        QLineEdit *enterBox = c.screen == 2 ? f->ebox(c.year) : f->ebox(c.year + 1);
        ScriptedInteraction s;
        s.then(answer::ok());
        typeOver(f->ebox(c.year), QString::fromLatin1(c.y));
        if (c.screen != 2)
            typeOver(f->ebox(c.year + 1), QString::fromLatin1(c.m));
        press(enterBox, Qt::Key_Return);
        EXPECT_EQ(s.texts(), QStringList{c.notice});
        EXPECT_EQ(f->focusWidget(), f->ebox(c.refusedBox));
        EXPECT_EQ(shownPeriod(), listed);
        EXPECT_EQ(f->List->rows(), rows);
        // The next typing: a year and month taken move on, and 表示 lists them.
        showActive(*f);
        typeOver(f->ebox(c.year), QStringLiteral("2006"));
        if (c.screen != 2)
            typeOver(f->ebox(c.year + 1), QStringLiteral("6"));
        press(enterBox, Qt::Key_Return);
        EXPECT_NE(f->focusWidget(), enterBox);
        f->Command(10)->click();
        EXPECT_EQ(s.texts().size(), 1);
        EXPECT_EQ(ListedValueOf(f->ebox(c.year)), std::optional<QString>(QStringLiteral("2006")));   // listed
    }
}

// A period or member refused beside a listing goes back to the one listed:
// the boxes never name another period than the rows shown and a save
// writes; the member put back has his name beside him again. A good period
// then lists.
TEST_F(PaymentScreen, ARefusedPeriodGoesBackToThePeriodListed)
{
    for (const bool federation : {false, true}) {
        SCOPED_TRACE(federation ? "KivoraRenmei_frm" : "Nyukin_frm");
        const std::unique_ptr<PaymentEntryForm> f = openWithMember123(federation);
        EXPECT_EQ(f->sNamae->text(), QStringLiteral("山田太郎"));
        f->Command(10)->click();
        ASSERT_EQ(f->List->rows() - 1, 2);
        const QStringList listed{QStringLiteral("2006"), QStringLiteral("6"), QStringLiteral("2006"),
                                 QStringLiteral("7")};
        const auto shownPeriod = [&] {
            return QStringList{f->ebox(4)->text(), f->ebox(5)->text(), f->ebox(6)->text(), f->ebox(7)->text()};
        };
        struct Case {
            const char *y1, *m1, *y2, *m2;
        } cases[] = {
            {"2006", "13", "2007", "3"}, {"2006", "4", "2007", "0"}, {"18", "4", "2007", "3"},
            {"2006", "4", "ab", "3"},    {"", "", "", ""},          {"2999", "4", "2999", "5"},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.y1) + "/" + c.m1 + " - " + c.y2 + "/" + c.m2);
            period(*f, c.y1, c.m1, c.y2, c.m2);
            ScriptedInteraction s;
            s.then(answer::ok());
            f->Command(10)->click();
            EXPECT_EQ(s.texts().size(), 1);
            EXPECT_EQ(shownPeriod(), listed);
            EXPECT_EQ(f->List->rows() - 1, 2);   // the rows of the period listed
        }
        // The member box refused goes back to the member listed, with the
        // name looked up for him.
        f->ebox(3)->setText(QStringLiteral("あ"));
        EXPECT_EQ(f->sNamae->text(), QString());
        {
            ScriptedInteraction s;
            s.then(answer::ok());
            f->Command(10)->click();
            EXPECT_EQ(s.texts().size(), 1);
        }
        EXPECT_EQ(f->ebox(3)->text(), QStringLiteral("123"));
        EXPECT_EQ(f->sNamae->text(), QStringLiteral("山田太郎"));
        press(f->ebox(3), Qt::Key_Return);
        EXPECT_EQ(f->sNamae->text(), QStringLiteral("山田太郎"));
        // A good period then lists.
        period(*f, "2006", "6", "2006", "6");
        f->Command(10)->click();
        EXPECT_EQ(f->List->rows() - 1, 1);
        EXPECT_EQ(column(f->List, 1), QStringList{QStringLiteral("2006/06")});
    }
}

// A paste refused before it enters the member box (a line break inside)
// leaves the box with the member listed and his name beside it, on both
// screens; Enter and F10 then go on with him.
TEST_F(PaymentScreen, APasteRefusedBeforeItEntersTheMemberBoxLeavesHisNameBesideIt)
{
    for (const bool federation : {false, true}) {
        SCOPED_TRACE(federation ? "KivoraRenmei_frm" : "Nyukin_frm");
        const std::unique_ptr<PaymentEntryForm> f = openWithMember123(federation);
        f->Command(10)->click();
        ASSERT_EQ(f->List->rows() - 1, 2);
        ASSERT_EQ(f->sNamae->text(), QStringLiteral("山田太郎"));

        for (const QString &piece : {QStringLiteral("12\n3"), QStringLiteral("1\r\n23")}) {
            ScriptedInteraction s;
            s.then(answer::ok());
            f->ebox(3)->setFocus(Qt::OtherFocusReason);
            f->ebox(3)->selectAll();
            QGuiApplication::clipboard()->setText(piece);
            QTest::keyClick(f->ebox(3), Qt::Key_V, Qt::ControlModifier);
            QApplication::processEvents();
            EXPECT_EQ(s.texts(), QStringList{LineBreakNotice(QStringLiteral("会員番号"))});
            EXPECT_EQ(f->ebox(3)->text(), QStringLiteral("123"));
            EXPECT_EQ(f->sNamae->text(), QStringLiteral("山田太郎"));
        }
        press(f->ebox(3), Qt::Key_Return);
        EXPECT_EQ(f->sNamae->text(), QStringLiteral("山田太郎"));
        f->Command(10)->click();
        EXPECT_EQ(f->sNamae->text(), QStringLiteral("山田太郎"));
        EXPECT_EQ(f->List->rows() - 1, 2);
    }
}

} // namespace kr::test
