// The refund screen: member lookup and filters, the listing of payments and
// deposits with their totals, the mark cycle and the posting of refunds and
// cancels (calendar months, rows changed meanwhile, bad dates, locks).

#include "dues/register/dues_fixture.h"

#include "dues/deposits/henkin_frm.h"
#include "dues/register/help_kaiin_kaihi_frm.h"
#include "dues/register/queries/calendar.h"
#include "support/figure_check.h"
#include "support/layout_check.h"

#include "shared/ui/combo.h"
#include "shared/ui/flexgrid.h"
#include "shell/help_kanji_frm.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

namespace kr::test {
namespace {

using dues::Calendar;

class RefundScreen : public DuesScreenTest {
protected:
    void SetUp() override
    {
        DuesScreenTest::SetUp();
        // Branch codes 1, 3 and 5: code 5 is the list's third branch.
        exec(QStringLiteral("DELETE FROM Sibu WHERE Code = 2"));
        exec(QStringLiteral("INSERT INTO Sibu (Code, Namae) VALUES (5, '豊田支部')"));
        exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, Namae, SibuCode) VALUES (123, '山田太郎', 5), (200, '鈴木', 1)"));
        exec(QStringLiteral("INSERT INTO KaiinKaihi (KaiinNo, SibuCode, NyukaiBi, Renmei, DelFlag, Addr1) VALUES "
                            "(123, 5, '2000-01-01', 1, 0, '豊田市100%町'), (123, 1, '2000-01-01', 0, 1, '名古屋市'),"
                            " (200, 1, '2000-01-01', 0, 0, '名古屋市中区')"));
    }
    void TearDown() override
    {
        HelpKaiinKaihi_frm::unload();
        HelpKanji_frm::unload();
    }
    std::unique_ptr<Henkin_frm> openOn(QDate today)
    {
        auto f = std::make_unique<Henkin_frm>();
        ScaleForm(*f);
        showActive(*f);
        f->setOpenDate(today);
        f->init();
        return f;
    }
    void payment(const char *t, int code, int no, int sibu, int nenGetu, const char *date, int gaku,
                 const char *refund = nullptr)
    {
        exec(QStringLiteral("INSERT INTO ") + QString::fromUtf8(t)
                 + QStringLiteral(" (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku, HHizuke) VALUES (?, ?, ?, ?, ?, ?, ?)"),
             {Value(code), Value(no), Value(sibu), Value(nenGetu), Value(QString::fromUtf8(date)),
              Value(Currency::fromInt(gaku)), refund ? Value(QString::fromUtf8(refund)) : Value()});
    }
    static QStringList column(FlexGrid *g, int col)
    {
        QStringList out;
        for (int r = 1; r < g->rows(); ++r)
            out << g->textMatrix(r, col);
        return out;
    }
    int16_t month(Calendar c, int no, int nendo, int sibu, int cell)
    {
        const auto row = dues::ReadYearRow(tdb.db(), c, no, nendo, int16_t(sibu));
        return row ? (*row)[size_t(cell)] : int16_t(9);
    }
    QString refundOf(const char *t, int code)
    {
        return scalar(QStringLiteral("SELECT COALESCE(HHizuke, 'NULL') FROM ") + QString::fromUtf8(t)
                      + QStringLiteral(" WHERE Code = ?"),
                      {Value(code)})
            .toString();
    }
};

} // namespace

TEST_F(RefundScreen, LookupFiltersAndListing)
{
    auto f = openOn(QDate(2007, 2, 1));
    EXPECT_EQ(f->windowTitle().trimmed(), QStringLiteral("返金"));
    EXPECT_TRUE(f->Kaihi->isChecked());
    EXPECT_EQ(f->ebox(0)->text() + f->ebox(1)->text() + f->ebox(2)->text(), QStringLiteral("200721"));
    EXPECT_EQ(focusedWidget(), f->ebox(3));
    ScriptedInteraction s;
    s.then(answer::ok());
    press(f->ebox(3), Qt::Key_Return);
    EXPECT_EQ(s.texts(), QStringList{QStringLiteral("会員では有りません。")});
    typeOver(f->ebox(3), QStringLiteral("123"));
    press(f->ebox(3), Qt::Key_Return);
    EXPECT_EQ(ComboItemData(f->cbox(0)), 5);
    EXPECT_EQ(f->cbox(0)->currentIndex(), 3);
    EXPECT_EQ(f->sNamae->text(), QStringLiteral("山田太郎"));

    // Three refunded months and one not refunded; a payment without a branch.
    payment("Nyukin", 1, 123, 5, 200604, "2006-04-01", 3000, "2007-01-10");
    payment("Nyukin", 2, 123, 5, 200605, "2006-05-01", 3000, "2007-01-11");
    payment("Nyukin", 3, 123, 5, 200606, "2006-06-01", 3000, "2007-01-12");
    payment("Nyukin", 4, 123, 5, 200607, "2006-07-01", 3000);
    payment("Nyukin", 5, 123, 0, 200608, "2006-08-01", 3000);
    payment("Nyukin", 6, 200, 1, 200608, "2006-08-01", 3000);
    f->ebox(3)->clear();
    f->cbox(0)->setCurrentIndex(0);
    press(f->ebox(3), Qt::Key_F10);
    EXPECT_EQ(column(f->List, 8), (QStringList{"5", "6", "1", "2", "3", "4"}));
    EXPECT_EQ(column(f->List, 0), (QStringList{"", "", "返金", "返金", "返金", ""}));
    EXPECT_EQ(column(f->List, 1).mid(2, 2), (QStringList{"2007/01/10", "2007/01/11"}));
    EXPECT_EQ(f->List->textMatrix(3, 5), QStringLiteral("2006/04"));
    EXPECT_EQ(f->List->textMatrix(3, 2), QStringLiteral("豊田支部"));
    EXPECT_EQ(f->sNinsuu->text(), QStringLiteral("3"));
    EXPECT_EQ(f->sGokei->text(), QStringLiteral("9,000"));
    EXPECT_EQ(f->message->text(), QStringLiteral("検索終了・・・・・・・・"));

    // A district holding "%" is matched as text, in any registration of the member.
    SelectComboByItemData(f->cbox(0), Value(5));
    f->cbox(1)->addItem(QStringLiteral("100%町"));
    f->cbox(1)->setCurrentIndex(0);
    f->HenkinDisp();
    EXPECT_EQ(column(f->List, 8), (QStringList{"5", "1", "2", "3", "4"}));
    f->cbox(1)->clear();
    f->cbox(1)->addItem(QStringLiteral("_町"));
    f->HenkinDisp();
    EXPECT_EQ(f->List->rows(), 1);
    EXPECT_EQ(f->sNinsuu->text(), QString());
    // A first date only: later rows.
    f->cbox(0)->setCurrentIndex(0);
    f->ebox(4)->setText(QStringLiteral("2006"));
    f->ebox(5)->setText(QStringLiteral("7"));
    f->ebox(6)->setText(QStringLiteral("1"));
    f->HenkinDisp();
    EXPECT_EQ(column(f->List, 8), (QStringList{"5", "6", "4"}));

    // Deposits: the rest of a partly transferred one; a used-up one is absent.
    exec(QStringLiteral("INSERT INTO KaihiAzukari (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku, orgGaku, FHizuke) VALUES"
                        " (1, 123, 5, 200604, '2006-04-01', 1000, 4000, NULL), (2, 123, 5, 200604, '2006-04-02', 500, NULL,"
                        " '2006-06-01')"));
    f->ebox(4)->clear();
    f->Azukari->setChecked(true);
    f->HenkinDisp();
    EXPECT_EQ(f->List->textMatrix(0, 7), QStringLiteral("預り額"));
    EXPECT_EQ(column(f->List, 8), QStringList{"1"});
    EXPECT_EQ(f->List->textMatrix(1, 7), QStringLiteral("1000"));
}

// A member or period refused by the listing goes back to the one listed:
// the boxes never name another member or period than the payments shown,
// the name beside the member blank until he is looked up again; a good
// period then lists.
TEST_F(RefundScreen, ARefusedMemberOrPeriodGoesBackToTheOneListed)
{
    payment("Nyukin", 1, 123, 5, 200604, "2006-04-01", 3000);
    payment("Nyukin", 2, 123, 5, 200605, "2006-05-01", 3000);
    auto f = openOn(QDate(2007, 2, 1));
    const auto period = [&](const QStringList &texts) {
        for (int i = 0; i < 6; ++i)
            typeOver(f->ebox(4 + i), texts[i]);
    };
    const QStringList april{"2006", "4", "1", "2006", "4", "30"};
    typeOver(f->ebox(3), QStringLiteral("123"));
    press(f->ebox(3), Qt::Key_Return);
    period(april);
    press(f->ebox(3), Qt::Key_F10);
    ASSERT_EQ(column(f->List, 8), QStringList{"1"});
    const auto paymentsListed = [&] { EXPECT_EQ(column(f->List, 8), QStringList{"1"}); };
    expectRefusedListingsGoBack(f->ebox(3), {f->ebox(4), f->ebox(5), f->ebox(6), f->ebox(7), f->ebox(8), f->ebox(9)},
                                april,
                                {{"2999", "4", "1", "2006", "4", "30"}, {"2006", "4", "1", "2999", "4", "30"}},
                                paymentsListed);
    expectRefusedMemberGoesBack(f->ebox(3), f->sNamae, QStringLiteral("123"), paymentsListed);
    period({"2006", "4", "1", "2006", "5", "31"});
    press(f->ebox(3), Qt::Key_F10);
    EXPECT_EQ(column(f->List, 8), (QStringList{"1", "2"}));
}

// Refunds of amounts stored past what can be typed, several to a listing,
// up to the largest and the smallest the amount column holds: the sum reads
// back whole in its box at both scales, never cut from the left, and the
// screen's layout stays sound.
TEST_F(RefundScreen, TheLargestSumsAreShownWholeInTheirBox)
{
    struct Case {
        const char *name;
        QList<qint64> amounts;
        QString sum;
    };
    const QList<Case> cases = {
        {"five of 99,999,999,999,999", QList<qint64>(5, 99'999'999'999'999), QStringLiteral("499,999,999,999,995")},
        {"the smallest the column holds", {-922'337'203'685'477, 0}, QStringLiteral("-922,337,203,685,477")},
        {"the largest, less one refunded", {922'337'203'685'477, -1}, QStringLiteral("922,337,203,685,476")},
    };
    const Currency savedScale = ScreenScale;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DELETE FROM Nyukin"));
        for (int i = 0; i < c.amounts.size(); ++i)
            exec(QStringLiteral("INSERT INTO Nyukin (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku, HHizuke)"
                                " VALUES (?, 123, 5, ?, '2006-04-01', ?, '2007-01-10')"),
                 {Value(i + 1), Value(200604 + i), Value(Currency::fromInt(c.amounts[i]))});
        for (const char *scale : {"1", "1.5"}) {
            SCOPED_TRACE(scale);
            ScreenScale = *Currency::parse(QString::fromLatin1(scale));
            auto f = openOn(QDate(2007, 2, 1));
            press(f->ebox(3), Qt::Key_F10);
            EXPECT_EQ(f->List->rows() - 1, c.amounts.size());
            EXPECT_EQ(f->sNinsuu->text(), QString::number(c.amounts.size()));
            ExpectFigureShown(*f->sGokei, c.sum, true);
            LayoutCheck check(QStringLiteral("Henkin_frm ") + QString::fromLatin1(scale));
            check.window(*f);
            EXPECT_TRUE(check.faults.isEmpty()) << check.faults.join(QLatin1Char('\n')).toStdString();
            f->close();
        }
    }
    ScreenScale = savedScale;
}

TEST_F(RefundScreen, PostingRefundsAndCancels)
{
    payment("Nyukin", 1, 123, 5, 200601, "2007-01-05", 3000);                 // to refund
    payment("Nyukin", 2, 123, 5, 200604, "2006-04-01", 3000, "2006-12-01");   // listed refunded, kept
    payment("Nyukin", 3, 123, 5, 200605, "2006-05-01", 3000, "2006-12-02");   // to cancel
    payment("Nyukin", 4, 123, 5, 200606, "2006-06-01", 3000);                 // paid twice
    payment("Nyukin", 5, 123, 5, 200606, "2006-06-02", 3000);
    payment("Nyukin", 6, 123, 0, 200607, "2006-07-01", 3000);                 // no branch
    for (int m : {200601, 200606})
        dues::SetNyukinMonth(tdb.db(), 123, m, dues::kPaid, 5);
    dues::SetNyukinMonth(tdb.db(), 123, 200607, dues::kPaid, 0);
    auto f = openOn(QDate(2007, 2, 1));
    f->HenkinDisp();
    ASSERT_EQ(column(f->List, 8), (QStringList{"6", "1", "2", "3", "4", "5"}));   // by branch, member, month
    f->ClickCell(2, 0);
    EXPECT_EQ(f->List->textMatrix(2, 1), QStringLiteral("2007/2/1"));
    f->ClickCell(4, 0);
    EXPECT_EQ(f->List->textMatrix(4, 0), QStringLiteral("消"));
    f->ClickCell(5, 0);
    f->ClickCell(1, 0);
    f->ClickCell(1, 3);   // another column: nothing
    EXPECT_EQ(f->sNinsuu->text(), QStringLiteral("4"));
    EXPECT_EQ(f->sGokei->text(), QStringLiteral("12,000"));

    // A bad refund date writes nothing.
    ScriptedInteraction s;
    f->ebox(1)->setText(QStringLiteral("2"));
    f->ebox(2)->setText(QStringLiteral("30"));
    f->ebox(0)->setText(QStringLiteral("2006"));
    s.then(answer::ok());
    f->Command(4)->click();
    EXPECT_EQ(LastItem(s.texts()), QStringLiteral("返金日を正しく入れて下さい。"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Nyukin WHERE HHizuke IS NOT NULL")), 2);
    // A lock that does not clear writes nothing and keeps the marks.
    f->ebox(0)->setText(QStringLiteral("2007"));
    f->ebox(2)->setText(QStringLiteral("1"));
    {
        auto other = tdb.openAnother();
        other->begin();
        tdb.db().setBusyTimeout(20);
        s.then(answer::ok());
        f->Command(4)->click();
        EXPECT_EQ(LastItem(s.texts()), QStringLiteral("他の端末が使用中のため保存できませんでした。"));
        other->rollback();
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Nyukin WHERE HHizuke IS NOT NULL")), 2);
    EXPECT_EQ(f->List->textMatrix(4, 0), QStringLiteral("消"));
    EXPECT_TRUE(f->Command(4)->isEnabled());

    // The F4 key does nothing; the button posts.
    press(f->ebox(3), Qt::Key_F4);
    EXPECT_EQ(refundOf("Nyukin", 1), QStringLiteral("NULL"));
    f->Command(4)->click();
    EXPECT_EQ(f->message->text(), QStringLiteral("返金処理終了・・・・・・・・"));
    EXPECT_EQ(refundOf("Nyukin", 1), QStringLiteral("2007-02-01"));
    EXPECT_EQ(month(Calendar::Association, 123, 2006, 5, 9), dues::kNotDue);   // January 2007
    EXPECT_EQ(refundOf("Nyukin", 2), QStringLiteral("2006-12-01"));           // listed refund: date kept
    EXPECT_EQ(refundOf("Nyukin", 3), QStringLiteral("NULL"));
    EXPECT_EQ(month(Calendar::Association, 123, 2006, 5, 1), dues::kPaid);     // May paid again
    EXPECT_EQ(f->List->textMatrix(4, 0), QString());
    EXPECT_EQ(refundOf("Nyukin", 4), QStringLiteral("2007-02-01"));
    EXPECT_EQ(month(Calendar::Association, 123, 2006, 5, 2), dues::kPaid);     // June still paid by payment 5
    EXPECT_EQ(refundOf("Nyukin", 6), QStringLiteral("2007-02-01"));           // no branch: refunded
    EXPECT_EQ(month(Calendar::Association, 123, 2006, 0, 3), dues::kNotDue);

    // A fresh refund clicked again shows "消" and the next posting cancels it;
    // a second posting with another date keeps the other dates.
    f->ClickCell(2, 0);
    EXPECT_EQ(f->List->textMatrix(2, 0), QStringLiteral("消"));
    f->ebox(2)->setText(QStringLiteral("15"));
    // Payment 6 is deleted meanwhile: its row is named and nothing of the
    // posting is written.
    exec(QStringLiteral("DELETE FROM Nyukin WHERE Code = 6"));
    f->ClickCell(1, 0);   // code 6: "消"
    s.then(answer::ok());
    f->Command(4)->click();
    EXPECT_EQ(LastItem(s.texts()),
              QStringLiteral("「返金」の1行目は他の端末で削除されています。表示し直してから入力してください。"));
    EXPECT_EQ(refundOf("Nyukin", 1), QStringLiteral("2007-02-01"));
    EXPECT_EQ(month(Calendar::Association, 123, 2006, 5, 9), dues::kNotDue);
    // Its mark taken back, the rest is posted.
    f->ClickCell(1, 0);
    f->Command(4)->click();
    EXPECT_EQ(refundOf("Nyukin", 1), QStringLiteral("NULL"));
    EXPECT_EQ(month(Calendar::Association, 123, 2006, 5, 9), dues::kPaid);
    EXPECT_EQ(refundOf("Nyukin", 4), QStringLiteral("2007-02-01"));
    EXPECT_EQ(refundOf("Nyukin", 2), QStringLiteral("2006-12-01"));
    EXPECT_EQ(month(Calendar::Association, 123, 2006, 0, 3), dues::kNotDue);   // not touched

    // Deposits change no calendar.
    exec(QStringLiteral("INSERT INTO Azukari (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku) VALUES"
                        " (1, 123, 5, 200604, '2006-04-01', 500)"));
    const auto before = count(QStringLiteral("SELECT COUNT(*) FROM RenmeiData"));
    f->RenmeiAzukari->setChecked(true);
    f->HenkinDisp();
    f->ClickCell(1, 0);
    f->Command(4)->click();
    EXPECT_EQ(refundOf("Azukari", 1), QStringLiteral("2007-02-15"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RenmeiData")), before);
}

// A month is paid once: the cancel of a refund whose month was paid again
// after it is refused naming the row, the member and the month, and nothing
// of the posting is written; refunding the other payment in the same
// posting, or taking the cancel back, then posts.
TEST_F(RefundScreen, ACancelOfAMonthPaidAgainIsRefused)
{
    struct Case {
        const char *table;
        Calendar calendar;
        int otherSibu;          // the branch the month was paid again under
        bool refundTheOther;    // the next posting refunds it; else the cancel is taken back
    };
    const Case cases[] = {
        {"Nyukin", Calendar::Association, 5, true},
        {"Renmei", Calendar::Federation, 1, false},   // under the old branch, not listed here
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        for (const char *t : {"Nyukin", "Renmei", "NyukinData", "RenmeiData"})
            exec(QStringLiteral("DELETE FROM ") + QString::fromUtf8(t));
        payment(c.table, 1, 123, 5, 200605, "2006-05-01", 3000, "2006-12-02");   // refunded
        payment(c.table, 2, 123, c.otherSibu, 200605, "2007-01-10", 3000);        // paid again
        payment(c.table, 3, 123, 5, 200606, "2006-06-01", 3000);
        dues::MarkCalendar(tdb.db(), c.calendar, dues::MarkRule::Set, 123, 200605, dues::kPaid, int16_t(c.otherSibu));
        auto f = openOn(QDate(2007, 2, 1));
        (c.calendar == Calendar::Association ? f->Kaihi : f->Renmei)->setChecked(true);
        f->HenkinDisp();
        const QStringList codes = column(f->List, 8);
        const auto rowOf = [&](int code) { return int(codes.indexOf(QString::number(code))) + 1; };
        f->ClickCell(rowOf(1), 0);
        ASSERT_EQ(f->List->textMatrix(rowOf(1), 0), QStringLiteral("消"));
        f->ClickCell(rowOf(3), 0);
        ScriptedInteraction s;
        s.then(answer::ok());
        f->Command(4)->click();
        EXPECT_EQ(s.texts(), QStringList{QStringLiteral("%1行目の会員番号123の2006年5月分は入金済みです。返金処理しませんでした。")
                                             .arg(rowOf(1))});
        EXPECT_EQ(refundOf(c.table, 1), QStringLiteral("2006-12-02"));
        EXPECT_EQ(refundOf(c.table, 2), QStringLiteral("NULL"));
        EXPECT_EQ(refundOf(c.table, 3), QStringLiteral("NULL"));
        EXPECT_EQ(f->List->textMatrix(rowOf(1), 0), QStringLiteral("消"));

        if (c.refundTheOther)
            f->ClickCell(rowOf(2), 0);
        else
            f->ClickCell(rowOf(1), 0);
        f->Command(4)->click();
        EXPECT_EQ(s.texts().size(), 1);
        EXPECT_EQ(f->message->text(), QStringLiteral("返金処理終了・・・・・・・・"));
        EXPECT_EQ(refundOf(c.table, 1), c.refundTheOther ? QStringLiteral("NULL") : QStringLiteral("2006-12-02"));
        EXPECT_EQ(refundOf(c.table, 2), c.refundTheOther ? QStringLiteral("2007-02-01") : QStringLiteral("NULL"));
        EXPECT_EQ(refundOf(c.table, 3), QStringLiteral("2007-02-01"));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromUtf8(c.table)
                        + QStringLiteral(" WHERE NenGetu = 200605 AND HHizuke IS NULL")),
                  1);
        EXPECT_EQ(month(c.calendar, 123, 2006, c.otherSibu, 1), dues::kPaid);
        EXPECT_EQ(month(c.calendar, 123, 2006, 5, 2), dues::kNotDue);
    }
}

} // namespace kr::test
