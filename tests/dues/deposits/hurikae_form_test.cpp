// The transfer screens: the listing of deposits and due months, the
// allocation, and transfers posted or refused (bad input, rows changed by
// another workstation, a lock).

#include "dues/register/dues_fixture.h"
#include "dues/month_cells.h"

#include "dues/deposits/hurikae_form.h"
#include "dues/register/help_kaiin_kaihi_frm.h"
#include "dues/register/queries/calendar.h"
#include "support/figure_check.h"
#include "support/layout_check.h"

#include "shared/ui/combo.h"
#include "shared/ui/flexgrid.h"
#include "shell/help_kanji_frm.h"

#include <QComboBox>
#include <QPushButton>

namespace kr::test {
namespace {

using dues::Calendar;

// Tests the three deposit-transfer screens: NewHurikae_frm for association dues, RenmeiHurikae_frm
// for federation dues, and the older Hurikae_frm. SetUp seeds rates, members and registrations,
// and each test then adds deposits and calendar rows. A test opens a screen through openOn with a
// fixed open date, looks a member up in box 7, and lists with F10. It then checks deposits,
// allocates with "←" and posts with F4 or Command(4). Results are read back through count() and
// month(). Refused posts are expected to leave the payment tables, the deposits and the "○" marks
// as they were.
class TransferScreen : public DuesScreenTest {
protected:
    void SetUp() override
    {
        DuesScreenTest::SetUp();
        // The 2005 rates are 0, so a 2005 month never reaches the listing. The 2006 rates give the
        // 3,000 association and 500 federation amounts the tests expect.
        exec(QStringLiteral("INSERT INTO Kaihi (Nendo, Kaihi, Renmei) VALUES (2005, 0, 0), (2006, 3000, 500)"));
        // Member 200's only registration has Renmei 0. The federation screen refuses that member
        // as not a member.
        exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, Namae, SibuCode) VALUES (123, '山田太郎', 3), (200, '鈴木', 1),"
                            " (300, '佐藤', 2)"));
        // Member 123 has live registrations under branches 3 and 1.
        exec(QStringLiteral("INSERT INTO KaiinKaihi (KaiinNo, SibuCode, NyukaiBi, Renmei, DelFlag) VALUES "
                            "(123, 3, '2000-01-01', 1, 0), (123, 1, '2000-01-01', 1, 0), (200, 1, '2000-01-01', 0, 0),"
                            " (300, 2, '2000-01-01', 1, 0)"));
    }
    void TearDown() override
    {
        // Both help dialogs are unloaded after each test, so the next test does not start with one
        // already loaded.
        HelpKaiinKaihi_frm::unload();
        HelpKanji_frm::unload();
    }
    // The open date is set before init(). With 2007-01-20 the period boxes read 2007/1 to 2007/1
    // and the transfer date reads the 20th.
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
    // Every deposit lands in branch 3 with NenGetu 200601. closed, when given, fills FHizuke. Rows
    // with FHizuke NULL are the ones counted as open.
    void deposit(const char *table, int code, int no, QDate date, int gaku, const Value &closed = {})
    {
        exec(QStringLiteral("INSERT INTO ") + QString::fromUtf8(table)
                 + QStringLiteral(" (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku, FHizuke) VALUES (?, ?, 3, 200601, ?, ?, ?)"),
             {Value(code), Value(no), Value(date), Value(Currency::fromInt(gaku)), closed});
    }
    // Cells run from April (index 0) to March, so index 7 is November and index 8 is December. The
    // result is 9 when ReadYearRow finds no row.
    int16_t month(Calendar c, int no, int nendo, int sibu, int cell)
    {
        const auto row = dues::ReadYearRow(tdb.db(), c, no, nendo, int16_t(sibu));
        return row ? (*row)[size_t(cell)] : int16_t(9);
    }
    // The loop starts at row 1, skipping the header row. A grid holding only its header gives an
    // empty list.
    static QStringList column(FlexGrid *g, int c)
    {
        QStringList out;
        for (int r = 1; r < g->rows(); ++r)
            out << g->textMatrix(r, c);
        return out;
    }
    // Queues an answer for the member-lookup dialog. Member 123 has two live registrations, so the
    // lookup asks which branch to use. The answer selects the row whose column 3 equals sibu and
    // presses Return. If no row matches, the dialog's current row stays selected.
    static void pickBranch(ScriptedInteraction &s, int sibu)
    {
        s.then([sibu](QWidget &w) {
            auto &d = static_cast<HelpKaiinKaihi_frm &>(w);
            for (int r = 0; r < d.List->rows(); ++r)
                if (d.List->textMatrix(r, 3) == QString::number(sibu))
                    d.List->setRow(r);
            pressKey(Qt::Key_Return, {}, d.tBox);
        });
    }
    // The association data: deposits of 5,000 and 4,000 in January 2007, one
    // in December and one closed; months due in two branches and a year
    // without a rate.
    void associationData()
    {
        deposit("KaihiAzukari", 1, 123, QDate(2007, 1, 5), 5000);
        deposit("KaihiAzukari", 2, 123, QDate(2007, 1, 31), 4000);
        deposit("KaihiAzukari", 3, 123, QDate(2006, 12, 31), 9000);
        deposit("KaihiAzukari", 4, 123, QDate(2007, 1, 10), 9000, Value(QDate(2007, 1, 11)));
        // Every 2005 month is due, but at a rate of 0 none of them is listed.
        SeedCalendarRow(tdb.db(), Calendar::Association, 123, 2005, 3, CellsOf(AllMonths(-1)));
        // 1 is paid, -1 is due and 0 is neither. December and January are due here and are listed
        // as 2006/12 and 2007/1.
        SeedCalendarRow(tdb.db(), Calendar::Association, 123, 2006, 3, {1, 1, 1, 1, 1, 1, 1, 1, -1, -1, 0, 0});
        // Branch 1's due April appears as 2006/4 with branch 1, although branch 3 is the branch
        // picked.
        SeedCalendarRow(tdb.db(), Calendar::Association, 123, 2006, 1, {-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    }
};

} // namespace

TEST_F(TransferScreen, AssociationScreenListsAllocatesAndTransfers)
{
    associationData();
    auto f = openOn<NewHurikae_frm>(QDate(2007, 1, 20));
    EXPECT_EQ(f->windowTitle().trimmed(), QStringLiteral("会費振替"));
    EXPECT_EQ(f->Title->text(), QStringLiteral("会費預かり金振替処理"));
    // The four period boxes read "2007", "1", "2007", "1".
    EXPECT_EQ(f->ebox(3)->text() + f->ebox(4)->text() + f->ebox(5)->text() + f->ebox(6)->text(),
              QStringLiteral("2007120071"));
    EXPECT_EQ(f->cbox(0)->currentIndex(), -1);
    EXPECT_EQ(focusedWidget(), f->ebox(3));
    ScriptedInteraction s;
    // An empty member box lists nothing, and says so.
    s.then(answer::ok());
    // F10 with no member refuses, moves focus to box 7, and leaves both grids with only their
    // header row.
    press(f->ebox(3), Qt::Key_F10);
    EXPECT_EQ(s.texts(), QStringList{QStringLiteral("会員番号を入れて下さい。")});
    EXPECT_EQ(f->focusWidget(), f->ebox(7));
    EXPECT_EQ(f->listAzukari->rows(), 1);
    EXPECT_EQ(f->message->text(), QString());

    typeOver(f->ebox(7), QStringLiteral("123"));
    pickBranch(s, 3);
    // Return looks the member up. pickBranch answers the branch question, and the combo's item
    // data becomes 3.
    press(f->ebox(7), Qt::Key_Return);
    EXPECT_EQ(ComboItemData(f->cbox(0)), 3);
    EXPECT_EQ(f->sNamae->text(), QStringLiteral("山田太郎"));
    press(f->ebox(7), Qt::Key_F10);
    // January 2007, both ends included; December and the closed deposit are not listed.
    EXPECT_EQ(column(f->listAzukari, 6), (QStringList{"1", "2"}));
    EXPECT_EQ(column(f->listAzukari, 1), (QStringList{"2007/01", "2007/01"}));
    EXPECT_EQ(column(f->listAzukari, 5), (QStringList{"5000", "4000"}));
    // Months of every calendar row, each with its branch; the year without a rate adds nothing.
    EXPECT_EQ(column(f->List, 1), (QStringList{"2006/4", "2006/12", "2007/1"}));
    EXPECT_EQ(column(f->List, 7), (QStringList{"1", "3", "3"}));
    EXPECT_EQ(column(f->List, 5), (QStringList{"3,000", "3,000", "3,000"}));
    // Each month's payment date defaults to the open date.
    EXPECT_EQ(column(f->List, 2), (QStringList{"2007/1/20", "2007/1/20", "2007/1/20"}));
    EXPECT_EQ(f->message->text(), QStringLiteral("検索終了・・・・・・・・"));

    // Checking both deposits gives a count of 2 and a sum of 5,000 + 4,000 = 9,000.
    f->ClickDeposit(1);
    f->ClickDeposit(2);
    EXPECT_EQ(f->sNinsuu->text(), QStringLiteral("2"));
    EXPECT_EQ(f->sGokei->text(), QStringLiteral("9,000"));
    // Three months of 3,000 use exactly 9,000. Deposit 1 pays the first month and keeps 2,000,
    // which goes into the second month with 1,000 from deposit 2. Deposit 2's remaining 3,000 pays
    // the third month, so both are left at 0.
    f->cmdIns->click();
    EXPECT_EQ(column(f->List, 0), (QStringList{"○", "○", "○"}));
    EXPECT_EQ(column(f->listAzukari, 7), (QStringList{"0", "0"}));
    // A month excluded leaves the deposits partly drawn; "→" takes it out and unchecks.
    f->ClickMonth(1, 0);
    EXPECT_EQ(f->List->textMatrix(1, 0), QStringLiteral("×"));
    EXPECT_EQ(column(f->listAzukari, 7), (QStringList{"0", "3000"}));
    f->ClickMonth(1, 0);
    EXPECT_EQ(column(f->listAzukari, 7), (QStringList{"0", "0"}));

    // The number of messages is recorded before F4 so that a posting without any message box can
    // be checked.
    const qsizetype shown = s.texts().size();
    press(f->ebox(7), Qt::Key_F4);
    EXPECT_EQ(s.texts().size(), shown);   // no message
    EXPECT_EQ(f->message->text(), QStringLiteral("振替処理終了・・・・・・・・"));
    EXPECT_EQ(column(f->List, 0), (QStringList{"済", "済", "済"}));
    EXPECT_EQ(column(f->List, 6), (QStringList{"1", "2", "3"}));
    // Three payments of 3,000 each, dated on the transfer date, each in its own month's branch.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Nyukin WHERE KaiinNo = 123 AND Gaku = 3000 AND Hizuke = '2007-01-20'"
                                   " AND ((NenGetu = 200604 AND SibuCode = 1) OR (NenGetu IN (200612, 200601) AND SibuCode = 3))")),
              3);
    EXPECT_EQ(month(Calendar::Association, 123, 2006, 1, 0), dues::kPaid);
    EXPECT_EQ(month(Calendar::Association, 123, 2006, 3, 8), dues::kPaid);
    EXPECT_EQ(month(Calendar::Association, 123, 2006, 3, 9), dues::kPaid);
    // Both deposits are fully spent, so each gets the transfer date as its close date.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KaihiAzukari WHERE Code IN (1, 2) AND FHizuke = '2007-01-20'")), 2);
    EXPECT_FALSE(f->Command(4)->isEnabled());
    // F4 afterwards does nothing; 預金残 keeps what was written.
    press(f->ebox(7), Qt::Key_F4);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Nyukin")), 3);
    f->ClickDeposit(2);
    EXPECT_EQ(column(f->listAzukari, 7), (QStringList{"0", "0"}));

    // No open deposit in the period: no month is listed, whatever is due.
    typeOver(f->ebox(3), QStringLiteral("h19"));
    press(f->ebox(3), Qt::Key_Return);
    EXPECT_EQ(f->ebox(3)->text(), QStringLiteral("2007"));
    // The period becomes 2007/2 to 2007/2. No deposit is dated in it, so both grids list nothing.
    f->ebox(4)->setText(QStringLiteral("2"));
    f->ebox(6)->setText(QStringLiteral("2"));
    press(f->ebox(7), Qt::Key_F10);
    EXPECT_EQ(f->listAzukari->rows(), 1);
    EXPECT_EQ(f->List->rows(), 1);
    EXPECT_EQ(f->message->text(), QStringLiteral("検索終了・・・・・・・・"));
    // Without a member nothing is searched: refused saying so, the listing
    // shown stays with its status line.
    f->ebox(7)->clear();
    s.then(answer::ok());
    press(f->ebox(7), Qt::Key_F10);
    EXPECT_EQ(LastItem(s.texts()), QStringLiteral("会員番号を入れて下さい。"));
    EXPECT_EQ(f->message->text(), QStringLiteral("検索終了・・・・・・・・"));
    EXPECT_EQ(f->ebox(7)->text(), QStringLiteral("123"));
}

TEST_F(TransferScreen, RefusedTransfersWriteNothing)
{
    associationData();
    auto f = openOn<NewHurikae_frm>(QDate(2007, 1, 20));
    ScriptedInteraction s;
    // The 4,000 deposit alone: the first month is paid from 4,000, 1,000 is left.
    typeOver(f->ebox(7), QStringLiteral("123"));
    pickBranch(s, 3);
    press(f->ebox(7), Qt::Key_Return);
    press(f->ebox(7), Qt::Key_F10);
    f->ClickDeposit(2);
    f->cmdIns->click();
    EXPECT_EQ(column(f->List, 0), (QStringList{"○", "", ""}));
    EXPECT_EQ(column(f->listAzukari, 7), (QStringList{"", "1000"}));
    // A second "←" spends nothing twice; a month clicked "○" beyond the money is refused.
    f->cmdIns->click();
    EXPECT_EQ(column(f->List, 0), (QStringList{"○", "", ""}));
    // Marking the second month by hand spends the last 1,000 and shows 0 left. Posting is then
    // refused because the months total 6,000 against 4,000 checked.
    f->ClickMonth(2, 0);
    EXPECT_EQ(column(f->listAzukari, 7), (QStringList{"", "0"}));
    s.then(answer::ok());
    f->Command(4)->click();
    EXPECT_EQ(LastItem(s.texts()), QStringLiteral("会員番号123の振替額がﾁｪｯｸした預り金を超えています。振替しませんでした。"));
    // With 9,000 checked, two months use 6,000: all of deposit 1's 5,000 and 1,000 of deposit 2's
    // 4,000. The rows stay "○", "○", "" for every case below.
    f->ClickDeposit(1);   // 9,000 now for two months
    EXPECT_EQ(column(f->listAzukari, 7), (QStringList{"0", "3000"}));

    // Each case breaks one input or one table row, tries to post, then puts things back. message
    // is the text the refusal must show.
    struct Case {
        const char *what;
        std::function<void()> change, undo;
        QString message;
    };
    std::unique_ptr<Database> other;
    const Case cases[] = {
        {"blank branch", [&] { f->cbox(0)->setCurrentIndex(0); }, [&] { SelectComboByItemData(f->cbox(0), Value(3)); },
         QStringLiteral("支部を選択して下さい。")},
        {"bad transfer date", [&] { f->ebox(2)->setText(QStringLiteral("32")); },
         [&] { f->ebox(2)->setText(QStringLiteral("20")); }, QStringLiteral("振替日を正しく入れて下さい。")},
        {"bad payment date", [&] { f->List->setTextMatrix(2, 2, QStringLiteral("2007/2/30")); },
         [&] { f->List->setTextMatrix(2, 2, QStringLiteral("2007/1/20")); },
         QStringLiteral("2行目の入金日が日付ではありません。振替しませんでした。")},
        {"month 00", [&] { f->List->setTextMatrix(2, 1, QStringLiteral("2006/0")); },
         [&] { f->List->setTextMatrix(2, 1, QStringLiteral("2006/12")); },
         QStringLiteral("2行目の年月が正しくありません。振替しませんでした。")},
        // The rates start in 2005 and the period is 2006's: a month of a year
        // outside 2005 to 2007 would make a calendar row.
        {"month past the next fiscal year", [&] { f->List->setTextMatrix(2, 1, QStringLiteral("2099/4")); },
         [&] { f->List->setTextMatrix(2, 1, QStringLiteral("2006/12")); },
         QStringLiteral("2行目の年度は2007年度までにして下さい。")},
        {"month before the first year held", [&] { f->List->setTextMatrix(2, 1, QStringLiteral("2005/3")); },
         [&] { f->List->setTextMatrix(2, 1, QStringLiteral("2006/12")); },
         QStringLiteral("2行目の年度は2005年度からにして下さい。")},
        {"edited month already paid", [&] { f->List->setTextMatrix(2, 1, QStringLiteral("2006/11")); },
         [&] { f->List->setTextMatrix(2, 1, QStringLiteral("2006/12")); },
         QStringLiteral("2行目の会員番号123の2006年11月分は入金済みです。振替しませんでした。")},
        {"edited month not due", [&] { f->List->setTextMatrix(2, 1, QStringLiteral("2007/2")); },
         [&] { f->List->setTextMatrix(2, 1, QStringLiteral("2006/12")); },
         QStringLiteral("2行目の月は未入金ではありません。振替しませんでした。")},
        {"deposit changed by another connection",
         [&] { tdb.openAnother()->exec(QStringLiteral("UPDATE KaihiAzukari SET Gaku = 4500 WHERE Code = 2")); },
         [&] { exec(QStringLiteral("UPDATE KaihiAzukari SET Gaku = 4000 WHERE Code = 2")); },
         QStringLiteral("預り金の2行目は他の端末で変更されています。振替しませんでした。")},
        {"month paid meanwhile", [&] { exec(QStringLiteral("UPDATE NyukinData SET \"12\" = 1 WHERE SibuCode = 3")); },
         [&] { exec(QStringLiteral("UPDATE NyukinData SET \"12\" = -1 WHERE SibuCode = 3 AND Nendo = 2006")); },
         QStringLiteral("2行目の会員番号123の2006年12月分は入金済みです。振替しませんでした。")},
        {"lock",
         [&] {
             // A second connection holds an open transaction. The short busy timeout makes the
             // screen's write give up quickly with the lock message.
             other = tdb.openAnother();
             other->begin();
             tdb.db().setBusyTimeout(20);
         },
         [&] {
             other->rollback();
             other.reset();
         },
         QStringLiteral("他の端末が使用中のため保存できませんでした。")},
    };
    // undo runs before the checks, so every case starts from the same listing. Each case must
    // leave no payment, three open deposits with no original amount recorded, the marks unchanged
    // and Command(4) still enabled.
    for (const auto &c : cases) {
        c.change();
        s.then(answer::ok());
        f->Command(4)->click();
        c.undo();
        EXPECT_EQ(LastItem(s.texts()), c.message) << c.what;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Nyukin")), 0) << c.what;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KaihiAzukari WHERE FHizuke IS NULL AND orgGaku IS NULL")), 3)
            << c.what;
        EXPECT_EQ(column(f->List, 0), (QStringList{"○", "○", ""})) << c.what;
        EXPECT_TRUE(f->Command(4)->isEnabled()) << c.what;
    }
    // With no month marked "○" the transfer says so.
    f->ClickMonth(1, 0);
    f->ClickMonth(2, 0);
    s.then(answer::ok());
    f->Command(4)->click();
    EXPECT_EQ(LastItem(s.texts()), QStringLiteral("振替する月がありません。"));
    // "→" takes the "×" months out and unchecks the member's deposits.
    f->cmdDel->click();
    EXPECT_EQ(column(f->List, 1), QStringList{"2007/1"});
    EXPECT_EQ(column(f->listAzukari, 0), (QStringList{"", ""}));
    EXPECT_EQ(f->sNinsuu->text(), QString());
    // The remaining month then posts, 9,000 reduced by 3,000 from the first deposit.
    f->ClickDeposit(1);
    f->cmdIns->click();
    f->Command(4)->click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Nyukin WHERE NenGetu = 200601 AND SibuCode = 3")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KaihiAzukari WHERE Code = 1 AND Gaku = 2000 AND orgGaku = 5000"
                                   " AND FHizuke IS NULL")),
              1);
}

// Member 19293's registration ends on 2006-10-08; the office marked November
// due. Two workstations list it beside his deposit; the first transfers it
// (shown paid), the office marks it due again (as the year-data screen
// writes it) and the second's transfer is refused naming the member and the
// month: one live payment, the deposit drawn once. Listing again, the month
// is no longer offered.
TEST_F(TransferScreen, AMonthPaidAndMarkedDueAgainIsNotTransferredAgain)
{
    registeredMember(19293, QStringLiteral("田中一郎"), 3, QDate(2000, 1, 1), Value(QDate(2006, 10, 8)));
    struct Case {
        const char *what;
        Calendar calendar;
        const char *depositTable, *paymentTable;
        // Each case opens its own screen type, so both calendars run the same scenario.
        std::function<std::unique_ptr<HurikaeForm>()> open;
    };
    const Case cases[] = {
        {"会費振替", Calendar::Association, "KaihiAzukari", "Nyukin",
         [&] { return openOn<NewHurikae_frm>(QDate(2007, 1, 20)); }},
        {"連盟会費振替", Calendar::Federation, "Azukari", "Renmei",
         [&] { return openOn<RenmeiHurikae_frm>(QDate(2007, 1, 20)); }},
    };
    // Only cell 7, November, is due.
    const dues::MonthCells shownDue = {0, 0, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        deposit(c.depositTable, 1, 19293, QDate(2007, 1, 5), 5000);
        SeedCalendarRow(tdb.db(), c.calendar, 19293, 2006, 3, CellsOf(shownDue));
        auto list = [&](HurikaeForm &f) {
            typeOver(f.ebox(7), QStringLiteral("19293"));
            press(f.ebox(7), Qt::Key_Return);
            press(f.ebox(7), Qt::Key_F10);
            return column(f.List, 1);
        };
        auto first = c.open();
        // Two forms act as two workstations. Both list and allocate before either one posts.
        auto second = c.open();
        for (HurikaeForm *f : {first.get(), second.get()}) {
            ASSERT_EQ(list(*f), QStringList{QStringLiteral("2006/11")});
            if (f->listAzukari->textMatrix(1, 0).isEmpty())   // the federation screen lists it checked
                f->ClickDeposit(1);
            f->cmdIns->click();
            ASSERT_EQ(column(f->List, 0), QStringList{QStringLiteral("○")});
        }
        // A payment counts as live while HHizuke is NULL.
        const QString livePayments = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE KaiinNo = 19293 AND NenGetu = 200611"
                                                    " AND HHizuke IS NULL")
                                         .arg(QLatin1String(c.paymentTable));
        first->Command(4)->click();
        EXPECT_EQ(count(livePayments), 1);
        EXPECT_EQ(month(c.calendar, 19293, 2006, 3, 7), dues::kPaid);
        // 年度データ refuses to mark the paid month due; an older file may hold it so.
        ASSERT_EQ(MarkMonthDue(*tdb.openAnother(), c.calendar, 19293, 2006, 3, 7), dues::MonthsWrite::Outcome::HoldsPayment);
        SetCellAsOlderFilesHoldIt(*tdb.openAnother(), c.calendar, 19293, 2006, 3, 7, dues::kDue);
        {
            ScriptedInteraction s;
            s.then(answer::ok());
            // The second form's post is refused with exactly one message, naming its row 1.
            second->Command(4)->click();
            EXPECT_EQ(s.texts(), QStringList{QStringLiteral("1行目の会員番号19293の2006年11月分は入金済みです。振替しませんでした。")});
        }
        EXPECT_EQ(count(livePayments), 1);
        // count() returns the single Gaku value here. The deposit was drawn once: 5,000 - 3,000 =
        // 2,000 for the association, or 5,000 - 500 = 4,500 for the federation.
        EXPECT_EQ(count(QStringLiteral("SELECT Gaku FROM %1 WHERE Code = 1").arg(QLatin1String(c.depositTable))),
                  c.calendar == Calendar::Association ? 2000 : 4500);
        // The office lists again: November is not offered.
        EXPECT_EQ(list(*second), QStringList());
        // This case's calendar rows are removed before the next case seeds its own.
        exec(QStringLiteral("DELETE FROM ") + dues::CalendarTable(c.calendar));
    }
}

// A member or deposit months refused by the listing go back to the ones
// listed: the boxes never name another member or months than the rows
// shown, the name beside the member blank until he is looked up again; good
// months then list.
TEST_F(TransferScreen, ARefusedMemberOrMonthsGoBackToTheOnesListed)
{
    for (const bool federation : {false, true}) {
        SCOPED_TRACE(federation ? "RenmeiHurikae_frm" : "NewHurikae_frm");
        const char *table = federation ? "Azukari" : "KaihiAzukari";
        // Each pass starts with only the two deposits seeded below.
        exec(QStringLiteral("DELETE FROM ") + QString::fromUtf8(table));
        deposit(table, 1, 123, QDate(2007, 1, 5), 5000);
        // Deposit 2 is dated 31 December 2006, outside the first January listing. It only appears
        // once the period is widened to 2006/12.
        deposit(table, 2, 123, QDate(2006, 12, 31), 9000);
        std::unique_ptr<HurikaeForm> f;
        if (federation)
            f = openOn<RenmeiHurikae_frm>(QDate(2007, 1, 20));
        else
            f = openOn<NewHurikae_frm>(QDate(2007, 1, 20));
        // Types the four period boxes, 3 to 6, in order.
        const auto months = [&](const QStringList &texts) {
            for (int i = 0; i < 4; ++i)
                typeOver(f->ebox(3 + i), texts[i]);
        };
        const QStringList january{"2007", "1", "2007", "1"};
        {
            ScriptedInteraction s;
            typeOver(f->ebox(7), QStringLiteral("123"));
            pickBranch(s, 3);
            press(f->ebox(7), Qt::Key_Return);
        }
        months(january);
        press(f->ebox(7), Qt::Key_F10);
        ASSERT_EQ(column(f->listAzukari, 6), QStringList{"1"});
        const QStringList listedMonths = column(f->List, 1);
        const auto rowsStay = [&] {
            EXPECT_EQ(column(f->listAzukari, 6), QStringList{"1"});
            EXPECT_EQ(column(f->List, 1), listedMonths);
        };
        // Both refused ranges put year 2999 at one end. rowsStay checks that the grids still show
        // deposit 1 and the months listed first.
        expectRefusedListingsGoBack(f->ebox(7), {f->ebox(3), f->ebox(4), f->ebox(5), f->ebox(6)}, january,
                                    {{"2999", "1", "2007", "1"}, {"2007", "1", "2999", "12"}}, rowsStay);
        expectRefusedMemberGoesBack(f->ebox(7), f->sNamae, QStringLiteral("123"), rowsStay);
        months({"2006", "12", "2007", "1"});
        press(f->ebox(7), Qt::Key_F10);
        QStringList codes = column(f->listAzukari, 6);
        // Sorting makes the check independent of listing order.
        codes.sort();
        EXPECT_EQ(codes, (QStringList{"1", "2"}));
    }
}

// Federation deposits stored past what can be typed, three checked to
// transfer, adding up to the longest sum there can be: the sum reads back
// whole in its box at both scales, never cut from the left, and the
// screen's layout stays sound.
TEST_F(TransferScreen, TheLargestSumIsShownWholeInItsBox)
{
    // Three deposits of 307,445,734,561,825 each add up to 922,337,203,685,475.
    for (int code = 1; code <= 3; ++code)
        exec(QStringLiteral("INSERT INTO Azukari (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku)"
                            " VALUES (?, 123, 3, 200601, '2007-01-05', ?)"),
             {Value(code), Value(Currency::fromInt(307'445'734'561'825))});
    SeedCalendarRow(tdb.db(), Calendar::Federation, 123, 2006, 3, {1, 1, 1, 1, 1, 1, 1, 1, -1, -1, -1, 0});
    // ScreenScale is saved so that it can be restored after both scales have run.
    const Currency savedScale = ScreenScale;
    for (const char *scale : {"1", "1.5"}) {
        SCOPED_TRACE(scale);
        ScreenScale = *Currency::parse(QString::fromLatin1(scale));
        auto f = openOn<RenmeiHurikae_frm>(QDate(2007, 1, 20));
        ScriptedInteraction s;
        typeOver(f->ebox(7), QStringLiteral("123"));
        pickBranch(s, 3);
        press(f->ebox(7), Qt::Key_Return);
        press(f->ebox(7), Qt::Key_F10);
        // The federation screen lists all three deposits already checked.
        EXPECT_EQ(column(f->listAzukari, 0), (QStringList{"○", "○", "○"}));
        EXPECT_EQ(f->sNinsuu->text(), QStringLiteral("3"));
        ExpectFigureShown(*f->sGokei, QStringLiteral("922,337,203,685,475"), true);
        LayoutCheck check(QStringLiteral("RenmeiHurikae_frm ") + QString::fromLatin1(scale));
        check.window(*f);
        EXPECT_TRUE(check.faults.isEmpty()) << check.faults.join(QLatin1Char('\n')).toStdString();
        // The form is closed before the next scale opens a new one.
        f->close();
    }
    ScreenScale = savedScale;
}

TEST_F(TransferScreen, FederationScreenChecksDepositsAndCommitsEdits)
{
    deposit("Azukari", 1, 123, QDate(2007, 1, 5), 1000);
    SeedCalendarRow(tdb.db(), Calendar::Federation, 123, 2006, 3, {1, 1, 1, 1, 1, 1, 1, 1, -1, -1, -1, 0});
    auto f = openOn<RenmeiHurikae_frm>(QDate(2007, 1, 20));
    EXPECT_EQ(f->Title->text(), QStringLiteral("連盟会費預かり金振替処理"));
    ScriptedInteraction s;
    s.then(answer::ok());
    // Member 200 is refused here because its registration has Renmei 0.
    typeOver(f->ebox(7), QStringLiteral("200"));
    press(f->ebox(7), Qt::Key_Return);
    EXPECT_EQ(s.texts(), QStringList{QStringLiteral("会員では有りません。")});
    // The day box refuses a date that does not exist with the save's notice,
    // the typing kept.
    f->ebox(1)->setText(QStringLiteral("2"));
    typeOver(f->ebox(2), QStringLiteral("30"));
    s.then(answer::ok());
    press(f->ebox(2), Qt::Key_Return);
    EXPECT_EQ(LastItem(s.texts()), QStringLiteral("振替日を正しく入れて下さい。"));
    EXPECT_EQ(f->ebox(0)->text() + f->ebox(1)->text() + f->ebox(2)->text(), QStringLiteral("2007230"));
    f->ebox(0)->setText(QStringLiteral("2007"));
    f->ebox(1)->setText(QStringLiteral("1"));
    f->ebox(2)->setText(QStringLiteral("20"));

    // Full-width digits read as "123" after Return.
    typeOver(f->ebox(7), QStringLiteral("１２３"));
    pickBranch(s, 3);
    press(f->ebox(7), Qt::Key_Return);
    EXPECT_EQ(f->ebox(7)->text(), QStringLiteral("123"));
    press(f->ebox(7), Qt::Key_F10);
    EXPECT_EQ(column(f->listAzukari, 0), QStringList{"○"});
    EXPECT_EQ(f->sGokei->text(), QStringLiteral("1,000"));
    // Cells 8 to 10 (December to February) are due, each at the 2006 federation rate of 500.
    EXPECT_EQ(column(f->List, 1), (QStringList{"2006/12", "2007/1", "2007/2"}));
    EXPECT_EQ(column(f->List, 5), (QStringList{"500", "500", "500"}));
    // A click toggles "○" and empty.
    f->ClickMonth(3, 0);
    EXPECT_EQ(f->List->textMatrix(3, 0), QStringLiteral("○"));
    f->ClickMonth(3, 0);
    EXPECT_EQ(f->List->textMatrix(3, 0), QString());
    // The edit box commits with Enter and moves on; Left goes back from the amount.
    f->ClickMonth(1, 2);
    ASSERT_TRUE(f->tBox->isVisible());
    typeOver(f->tBox, QStringLiteral("2007/1/19"));
    press(f->tBox, Qt::Key_Return);
    EXPECT_EQ(f->List->textMatrix(1, 2), QStringLiteral("2007/1/19"));
    EXPECT_EQ(f->List->col(), 5);
    press(f->tBox, Qt::Key_Left);
    EXPECT_EQ(f->List->col(), 2);
    press(f->tBox, Qt::Key_Return);
    typeOver(f->tBox, QStringLiteral("600"));
    press(f->tBox, Qt::Key_Return);
    EXPECT_EQ(f->List->textMatrix(1, 5), QStringLiteral("600"));
    // The 1,000 deposit pays the edited 600 and keeps 400. That is less than the next month's 500,
    // so only the first month is marked.
    f->cmdIns->click();
    EXPECT_EQ(column(f->List, 0), (QStringList{"○", "", ""}));
    EXPECT_EQ(column(f->listAzukari, 7), QStringList{"400"});
    f->Command(4)->click();
    EXPECT_EQ(f->message->text(), QStringLiteral("振替処理終了・・・・・・・・"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Renmei WHERE NenGetu = 200612 AND SibuCode = 3 AND Gaku = 600"
                                   " AND Hizuke = '2007-01-19'")),
              1);
    EXPECT_EQ(month(Calendar::Federation, 123, 2006, 3, 8), dues::kPaid);
    // The deposit keeps 400, and orgGaku records its 1,000.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Azukari WHERE Gaku = 400 AND orgGaku = 1000")), 1);
}

TEST_F(TransferScreen, OlderScreenPaysEachMemberFromOwnDeposits)
{
    // Member 123 has 500. Member 300 has 800 and a deposit of 0.
    deposit("Azukari", 1, 123, QDate(2006, 5, 1), 500);
    deposit("Azukari", 2, 300, QDate(2006, 6, 1), 800);
    deposit("Azukari", 3, 300, QDate(2006, 7, 1), 0);
    SeedCalendarRow(tdb.db(), Calendar::Federation, 123, 2006, 3, CellsOf(AllMonths(-1)));
    SeedCalendarRow(tdb.db(), Calendar::Federation, 300, 2006, 2, CellsOf(AllMonths(-1)));
    auto f = openOn<Hurikae_frm>(QDate(2007, 1, 20));
    EXPECT_EQ(f->Title->text(), QStringLiteral("預かり金振替処理"));
    // The branch combo is hidden and the member boxes are blank, so F10 lists every member.
    EXPECT_FALSE(f->cbox(0)->isVisible());
    EXPECT_EQ(f->ebox(3)->text() + f->ebox(5)->text(), QString());
    // Every member's deposits, those of amount 0 too; April of each calendar row.
    press(f->ebox(3), Qt::Key_F10);
    // The grid has seven columns, so there is no column 7 here for the amount left over.
    EXPECT_EQ(f->listAzukari->cols(), 7);
    EXPECT_EQ(column(f->listAzukari, 6), (QStringList{"1", "2", "3"}));
    // All months are due, yet only April is listed for each calendar row. Column 3 holds the
    // member.
    EXPECT_EQ(column(f->List, 1), (QStringList{"2006/4", "2006/4"}));
    EXPECT_EQ(column(f->List, 3), (QStringList{"123", "300"}));
    f->ClickDeposit(1);
    f->ClickDeposit(2);
    EXPECT_EQ(f->sGokei->text(), QStringLiteral("1,300"));
    // Each member's April 500 is paid from that member's own deposit: 500 for member 123 and 800
    // for member 300.
    f->cmdIns->click();
    EXPECT_EQ(column(f->List, 0), (QStringList{"○", "○"}));
    // "→" empties "×" marks.
    f->ClickMonth(1, 0);
    f->cmdDel->click();
    EXPECT_EQ(column(f->List, 0), (QStringList{"", "○"}));
    f->ClickMonth(1, 0);
    f->Command(4)->click();
    EXPECT_EQ(f->message->text(), QStringLiteral("振替処理終了・・・・・・・・"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Renmei WHERE NenGetu = 200604 AND Gaku = 500"
                                   " AND ((KaiinNo = 123 AND SibuCode = 3) OR (KaiinNo = 300 AND SibuCode = 2))")),
              2);
    EXPECT_EQ(month(Calendar::Federation, 300, 2006, 2, 0), dues::kPaid);
    // Deposit 1 is used up and is closed on the transfer date.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Azukari WHERE Code = 1 AND FHizuke = '2007-01-20'")), 1);
    // Deposit 2 keeps 800 - 500 = 300, with orgGaku holding 800.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Azukari WHERE Code = 2 AND Gaku = 300 AND orgGaku = 800")), 1);
    // The unchecked zero deposit stays open.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Azukari WHERE Code = 3 AND FHizuke IS NULL")), 1);
}

} // namespace kr::test
