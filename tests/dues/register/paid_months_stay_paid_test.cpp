// A paid month stays paid whoever writes its cell, and a deleted registration
// owes nothing: 年度データ and the roster's month windows refuse to make a
// month holding a payment due or not due; a month marked paid by hand stays
// paid through a branch move and is not billed in the new branch; the
// roster's 削除 and the card's deletion of the member end the due months,
// paid months kept. Each driven as the office does, the database read back.

#include "dues_fixture.h"

#include "dues/lists/queries/arrears_lists.h"
#include "dues/lists/queries/yearly_totals.h"
#include "dues/month_cells.h"
#include "dues/deposits/queries/refunds.h"
#include "dues/payments/new_syoki_frm.h"
#include "dues/payments/payment_entry_form.h"
#include "dues/payments/queries/payments.h"
#include "dues/register/help_kaiin_kaihi_frm.h"
#include "dues/register/kaiin_kaihi_frm.h"
#include "dues/register/kaiin_kaihi_meisai_frm.h"
#include "dues/register/queries/calendar.h"
#include "dues/register/register_screens.h"
#include "members/card_fixture.h"
#include "support/list_items.h"

#include "shared/ui/combo.h"
#include "shared/ui/flexgrid.h"
#include "shell/help_kanji_frm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

#include <functional>

namespace kr::test {

using dues::Calendar;
using dues::MonthCells;

// Named, not in an anonymous namespace: the test cases derive from it.
class PaidMonthsStayPaid : public DuesScreenTest {
protected:
    void SetUp() override
    {
        DuesScreenTest::SetUp();
        exec(QStringLiteral("INSERT INTO Kaihi (Nendo, Kaihi, Renmei) VALUES (2006, 6500, 1000)"));
    }
    void TearDown() override
    {
        HelpKaiinKaihi_frm::unload();
        HelpKanji_frm::unload();
        KaiinKaihiMeisai_frm::unload();
        KaiinRenmeiMeisai_frm::unload();
        members::SetMemberDeletedHook({});
        members::SetMemberDeletionQuestionHook({});
    }
    void member(int no)
    {
        exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, Namae, NyukaiBi, Kojin, Hojin, SibuCode)"
                            " VALUES (?, '会員', '2005-04-01', 1, 0, 1)"),
             {Value(no)});
    }
    // The notices shown (the windows opened meanwhile have no text).
    static QStringList notices(const ScriptedInteraction &s)
    {
        QStringList t = s.texts();
        t.removeAll(QString());
        return t;
    }
    void registration(int no, int sibu, const char *start)
    {
        exec(QStringLiteral("INSERT INTO KaiinKaihi (KaiinNo, SibuCode, NyukaiBi, DelFlag, Renmei, EinenFlag, Addr1)"
                            " VALUES (?, ?, ?, 0, 1, 0, '登録住所')"),
             {Value(no), Value(sibu), Value(start)});
    }
    // A live payment of the month, as the payment screens store it (its cell is seeded apart).
    void payment(Calendar c, int no, int sibu, int nenGetu)
    {
        exec(QStringLiteral("INSERT INTO %1 (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku)"
                            " VALUES ((SELECT COALESCE(MAX(Code), 0) + 1 FROM %1), ?, ?, ?, '2006-04-03', 6500)")
                 .arg(dues::PaymentTable(c)),
             {Value(no), Value(sibu), Value(nenGetu)});
    }
    // 年度データ showing fiscal 2006 of the calendar (表示 pressed).
    std::unique_ptr<NewSyoki_frm> openYearData2006(Calendar c)
    {
        auto f = open<NewSyoki_frm>();
        f->ebox(0)->setText(QStringLiteral("2006"));
        f->ebox(1)->setText(QStringLiteral("2006"));
        if (c == Calendar::Federation)
            f->Renmei->setChecked(true);
        f->cmdDisp->click();
        return f;
    }
    MonthCells row(Calendar c, int no, int nendo, int sibu)
    {
        return dues::ReadYearRow(tdb.db(), c, no, nendo, sibu).value_or(AllMonths(9));
    }
    void show(KaiinKaihi_frm &f, int no)
    {
        typeOver(f.ebox(0), QString::number(no));
        press(f.ebox(0), Qt::Key_Return);
    }
    static CalendarDetailForm *window(Calendar c)
    {
        return c == Calendar::Association ? static_cast<CalendarDetailForm *>(KaiinKaihiMeisai_frm::loaded())
                                          : static_cast<CalendarDetailForm *>(KaiinRenmeiMeisai_frm::loaded());
    }
    // The month window's code typed into its month (0 = April) and entered.
    static void typeCode(CalendarDetailForm &w, int month, const char *code)
    {
        while (w.List->row() > month)
            press(w.tBox, Qt::Key_Up);
        while (w.List->row() < month)
            press(w.tBox, Qt::Key_Down);
        typeOver(w.tBox, QString::fromUtf8(code));
        press(w.tBox, Qt::Key_Return);
    }
    // The year typed into a month window and listed (made when missing).
    static void listYear(CalendarDetailForm &w, int nendo)
    {
        typeOver(w.ebox(0), QString::number(nendo));
        press(w.ebox(0), Qt::Key_Return);
    }
    std::vector<QString> dueMonths(Calendar c, int32_t kaiinNo, int16_t sibu)
    {
        const auto period = *dues::ReadCollectionPeriod(QStringLiteral("2006"), QStringLiteral("4"),
                                                        QStringLiteral("2007"), QStringLiteral("3"))
                                 .period;
        std::vector<QString> out;
        for (const dues::PaymentRow &r :
             dues::ListDueMonths(tdb.db(), c, {.kaiinNo = kaiinNo, .sibuCode = sibu, .district = {}}, period,
                                 QStringLiteral("2006/11/1")))
            out.push_back(r.yearMonth);
        return out;
    }
};

namespace {
const QString kAprilHoldsPayment = QStringLiteral(
    "2006年4月分には入金があります。未入金・対象外にするには、先に返金で入金を取り消して下さい。保存しませんでした。");
// April typed due in a row of another branch than its payment's, naming that branch.
QString aprilPaidUnder(const char *branch)
{
    return QStringLiteral("2006年4月分は%1の入金で納入済みのため、未入金(-1)にはできません。対象外(0)にはできます。"
                          "保存しませんでした。")
        .arg(QString::fromUtf8(branch));
}
} // namespace

// Member 1070 paid April 2006 (under the row's branch 豊橋, or only under
// another branch, where 豊橋's April is then not due), or was deleted on the
// card (his months ended: April not due, May marked paid by hand kept). The
// office types -1 or 0 over April on 年度データ or in the roster's month
// window: the row is refused naming the month and why, nothing of it stored
// (April read back as before), the typing kept on screen: paid under 豊橋, the
// way to undo a payment; paid under another branch, -1 naming that branch
// (by its code where the branch has no name: not in 支部, or a blank one);
// the member deleted, -1 naming his deletion. April typed back and May
// changed, the row is stored.
TEST_F(PaidMonthsStayPaid, AMonthHoldingAPaymentIsNeverTypedDueOrNotDue)
{
    exec(QStringLiteral("INSERT INTO Sibu (Code, Namae) VALUES (4, '\u3000 ')"));
    enum Screen { YearData, Window };
    constexpr int kMemberDeleted = 0;   // no payment: the member deleted on the card
    struct Case {
        const char *what;
        Screen screen;
        Calendar calendar;
        const char *code;
        int paidUnder;         // the branch the payment was stored under
        const char *refusal;   // nullptr: the refund advice of a payment under 豊橋
    };
    const char *const byNagoya = "2006年4月分は名古屋支部の入金で納入済みのため、未入金(-1)にはできません。対象外(0)にはできます。"
                                 "保存しませんでした。";
    const char *const byCode9 = "2006年4月分は支部コード9の入金で納入済みのため、未入金(-1)にはできません。対象外(0)にはできます。"
                                "保存しませんでした。";
    const char *const byCode4 = "2006年4月分は支部コード4の入金で納入済みのため、未入金(-1)にはできません。対象外(0)にはできます。"
                                "保存しませんでした。";
    const char *const memberDeleted = "2006年4月分は、会員が削除されているため未入金(-1)にはできません。保存しませんでした。";
    const Case cases[] = {
        {"年度データ, -1", YearData, Calendar::Association, "-1", 2, nullptr},
        {"年度データ, 0", YearData, Calendar::Association, "0", 2, nullptr},
        {"年度データ, federation, -1", YearData, Calendar::Federation, "-1", 2, nullptr},
        {"年度データ, -1 over a month paid under another branch", YearData, Calendar::Association, "-1", 1, byNagoya},
        {"年度データ, -1 over a month paid under a branch not in 支部", YearData, Calendar::Association, "-1", 9, byCode9},
        {"年度データ, -1, the member deleted", YearData, Calendar::Association, "-1", kMemberDeleted, memberDeleted},
        {"年度データ, federation, -1, the member deleted", YearData, Calendar::Federation, "-1", kMemberDeleted,
         memberDeleted},
        {"会費 window, -1", Window, Calendar::Association, "-1", 2, nullptr},
        {"会費 window, 0", Window, Calendar::Association, "0", 2, nullptr},
        {"連盟 window, -1", Window, Calendar::Federation, "-1", 2, nullptr},
        {"会費 window, -1 over a month paid under a branch with a blank name", Window, Calendar::Association, "-1", 4,
         byCode4},
        {"会費 window, -1, the member deleted", Window, Calendar::Association, "-1", kMemberDeleted, memberDeleted},
        {"連盟 window, -1, the member deleted", Window, Calendar::Federation, "-1", kMemberDeleted, memberDeleted},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const char *t : {"Kaiin", "KaiinKaihi", "NyukinData", "RenmeiData", "Nyukin", "Renmei"})
            exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        member(1070);
        registration(1070, 2, "2005-04-01");
        MonthCells seeded = AllMonths(dues::kDue);
        if (c.paidUnder == kMemberDeleted) {
            // As the card's deletion leaves his months.
            exec(QStringLiteral("UPDATE Kaiin SET DelFlag = 1"));
            seeded = AllMonths(dues::kNotDue);
            seeded[1] = dues::kPaid;
        } else {
            payment(c.calendar, 1070, c.paidUnder, 200604);
            seeded[0] = c.paidUnder == 2 ? dues::kPaid : dues::kNotDue;
        }
        const int16_t april = seeded[0];
        SeedCalendarRow(tdb.db(), c.calendar, 1070, 2006, 2, CellsOf(seeded));
        ScriptedInteraction script;
        const QString refusal = c.refusal ? QString::fromUtf8(c.refusal) : kAprilHoldsPayment;
        // May changed after the refusal: a due month made not due, a month
        // paid by hand not due either.
        MonthCells afterwards = seeded;
        afterwards[1] = dues::kNotDue;
        if (c.screen == YearData) {
            auto f = openYearData2006(c.calendar);
            ASSERT_EQ(f->List->rows(), 2);
            clickCell(f->List, 1, 5);   // 4月
            typeText(QString::fromUtf8(c.code), f->tBox);
            script.then(answer::ok());
            // 6月 of the same row: April written. A federation row is stored
            // as its April is written, an association row as it is left.
            clickCell(f->List, 1, 7);
            if (c.calendar == Calendar::Association)
                clickInto(f->ebox(2));
            EXPECT_EQ(notices(script), QStringList{refusal});
            EXPECT_EQ(row(c.calendar, 1070, 2006, 2), seeded);
            EXPECT_EQ(f->List->textMatrix(1, 5), QString::fromUtf8(c.code));
            EXPECT_EQ(f->List->row(), 1);
            // April put back, May made not due: stored without a word.
            clickCell(f->List, 1, 5);
            typeText(QString::number(april), f->tBox);
            clickCell(f->List, 1, 6);
            typeText(QStringLiteral("0"), f->tBox);
            clickCell(f->List, 1, 7);
            clickInto(f->ebox(2));
        } else {
            auto f = open<KaiinKaihi_frm>();
            show(*f, 1070);
            press(f->ebox(5), Qt::Key_F10);
            CalendarDetailForm *w = window(c.calendar);
            ASSERT_TRUE(w);
            listYear(*w, 2006);
            ASSERT_EQ(w->List->rows(), 12);
            typeCode(*w, 0, c.code);
            script.then(answer::ok());
            w->Command(0)->click();
            EXPECT_EQ(notices(script), QStringList{refusal});
            EXPECT_EQ(row(c.calendar, 1070, 2006, 2), seeded);
            EXPECT_EQ(w->List->textMatrix(0, 2), QString::fromUtf8(c.code));
            typeCode(*w, 0, QByteArray::number(april).constData());
            typeCode(*w, 1, "0");
            w->Command(0)->click();
            EXPECT_EQ(w->List->textMatrix(0, 2), QString::number(april));
            EXPECT_EQ(w->List->textMatrix(1, 2), QStringLiteral("0"));
        }
        EXPECT_EQ(notices(script).size(), 1);
        EXPECT_EQ(row(c.calendar, 1070, 2006, 2), afterwards);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE HHizuke IS NULL").arg(dues::PaymentTable(c.calendar))),
                  c.paidUnder == kMemberDeleted ? 0 : 1);
        EXPECT_EQ(script.pending(), 0);
    }
}

// Member 6: April to July 2006 marked paid by hand in the roster's month
// window (no payment rows: settled outside the program), then 支部変更 to
// 豊橋 on 2006/5/20, 保存, F8. The old branch keeps its four months paid;
// 豊橋's row (made by F8 for the association, by its month window for the
// federation) asks for neither June nor July: the payment screen under 豊橋
// lists August to March, the arrears list bills eight months, the yearly
// totals count eight months due.
TEST_F(PaidMonthsStayPaid, MonthsMarkedPaidByHandStayPaidThroughABranchMove)
{
    for (const Calendar c : {Calendar::Association, Calendar::Federation}) {
        SCOPED_TRACE(dues::CalendarTable(c).toStdString());
        for (const char *t : {"Kaiin", "KaiinKaihi", "NyukinData", "RenmeiData"})
            exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        member(6);
        registration(6, 1, "2005-04-01");
        if (c == Calendar::Federation)
            exec(QStringLiteral("UPDATE KaiinKaihi SET RenmeiNyukaiBi = '2005-04-01'"));
        ScriptedInteraction script;
        auto f = open<KaiinKaihi_frm>();
        show(*f, 6);
        press(f->ebox(5), Qt::Key_F10);
        CalendarDetailForm *w = window(c);
        ASSERT_TRUE(w);
        listYear(*w, 2006);
        for (int month = 0; month < 4; ++month)
            typeCode(*w, month, "1");
        w->Command(0)->click();
        ASSERT_EQ(row(c, 6, 2006, 1), (MonthCells{1, 1, 1, 1, -1, -1, -1, -1, -1, -1, -1, -1}));

        f->cmdSibuHenkou->click();
        f->ebox(1)->setText(QStringLiteral("2006"));
        f->ebox(2)->setText(QStringLiteral("5"));
        f->ebox(3)->setText(QStringLiteral("20"));
        SelectComboByItemData(f->cbox(0), Value(2));
        f->cmdOldSave->click();
        if (c == Calendar::Federation) {
            // The window follows the roster to 豊橋's registration and makes its year.
            w = window(c);
            ASSERT_TRUE(w);
            listYear(*w, 2006);
            EXPECT_EQ(w->sibuCode(), 2);
        }
        press(f->ebox(5), Qt::Key_F8);
        EXPECT_EQ(script.pending(), 0);
        EXPECT_EQ(notices(script), QStringList());

        EXPECT_EQ(row(c, 6, 2006, 1), (MonthCells{1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
        EXPECT_EQ(row(c, 6, 2006, 2), (MonthCells{0, 0, 0, 0, -1, -1, -1, -1, -1, -1, -1, -1}));
        EXPECT_EQ(dueMonths(c, 0, 2),
                  (std::vector<QString>{QStringLiteral("2006/08"), QStringLiteral("2006/09"), QStringLiteral("2006/10"),
                                        QStringLiteral("2006/11"), QStringLiteral("2006/12"), QStringLiteral("2007/01"),
                                        QStringLiteral("2007/02"), QStringLiteral("2007/03")}));
        const dues::ArrearsList arrears = c == Calendar::Association
            ? dues::ListDuesArrears(tdb.db(), {.kaiinNo = 6, .sibuCode = 0, .bounds = {200604, 200703}})
            : dues::ListFederationArrears(tdb.db(), {.kaiinNo = 6, .sibuCode = 0, .bounds = {200604, 200703}});
        ASSERT_EQ(arrears.rows.size(), 1u);
        EXPECT_EQ(arrears.rows[0].sibuCode, 2);
        EXPECT_EQ(arrears.rows[0].tukiSuu, 8);
        if (c == Calendar::Association) {
            int64_t due = 0;
            for (const dues::YearlyTotalsRow &r : dues::ComputeYearlyTotals(tdb.db(), 2006))
                due += r.tyutoSuu;
            EXPECT_EQ(due, 8);
        }
    }
}

namespace {

// The roster's pick dialog of a member with two live registrations: the
// second (岡崎) chosen, as the office does with the arrow key and Enter.
void pickSecondRegistration(ScriptedInteraction &script)
{
    script.then([](QWidget &w) {
        auto &pick = static_cast<HelpKaiinKaihi_frm &>(w);
        pressKey(Qt::Key_Down, {}, pick.tBox);
        pressKey(Qt::Key_Return, {}, pick.tBox);
    });
}

// Member 20902 under 名古屋 (1) and 岡崎 (3, the registration to delete) on
// both calendars. 岡崎's association row of 2006: April paid (its payment),
// May marked paid by hand, June due over a payment stored under 岡崎 (as an
// older file may hold it), July due over a payment stored under 名古屋, the
// rest due; its federation row: April paid, the rest due. 名古屋's rows are
// due throughout but for July, paid there.
void SeedTwoRegistrations(Database &db)
{
    db.exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, KanriNo, Namae, SibuCode) VALUES (20902, 'K20902', '会員', 1)"));
    for (const int sibu : {1, 3})
        db.exec(QStringLiteral("INSERT INTO KaiinKaihi (KaiinNo, SibuCode, NyukaiBi, DelFlag, Renmei, EinenFlag)"
                               " VALUES (20902, ?, '2005-04-01', 0, 1, 0)"),
                {Value(sibu)});
    const auto pay = [&](const char *table, int sibu, int nenGetu) {
        db.exec(QStringLiteral("INSERT INTO %1 (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku)"
                               " VALUES ((SELECT COALESCE(MAX(Code), 0) + 1 FROM %1), 20902, ?, ?, '2006-04-03', 6500)")
                    .arg(QLatin1String(table)),
                {Value(sibu), Value(nenGetu)});
    };
    pay("Nyukin", 3, 200604);
    pay("Nyukin", 3, 200606);
    pay("Nyukin", 1, 200607);
    pay("Renmei", 3, 200604);
    SeedCalendarRow(db, Calendar::Association, 20902, 2006, 3, {1, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1});
    SeedCalendarRow(db, Calendar::Federation, 20902, 2006, 3, {1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1});
    SeedCalendarRow(db, Calendar::Association, 20902, 2006, 1, {-1, -1, -1, 1, -1, -1, -1, -1, -1, -1, -1, -1});
    SeedCalendarRow(db, Calendar::Federation, 20902, 2006, 1, CellsOf(AllMonths(-1)));
}

} // namespace

// A deleted registration owes nothing: 岡崎's registration deleted by the
// roster's 削除 (F2), or the member deleted on the card, turns the due months
// not due in both calendars and keeps the paid ones (June, due over its
// payment, becomes paid). The roster's 削除 leaves 名古屋 as it was; the card's
// ends 名古屋's due months too. Afterwards the payment screen with an empty
// member box lists none of the months ended, and the arrears lists bill none.
TEST_F(PaidMonthsStayPaid, ADeletedRegistrationOwesNothing)
{
    enum Way { RosterF2, Card };
    const MonthCells shimizuAfter{1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const MonthCells shimizuFederationAfter{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const MonthCells nagoya{-1, -1, -1, 1, -1, -1, -1, -1, -1, -1, -1, -1};
    for (const Way way : {RosterF2, Card}) {
        SCOPED_TRACE(way == RosterF2 ? "roster F2" : "card");
        for (const char *t : {"Kaiin", "KaiinKaihi", "NyukinData", "RenmeiData", "Nyukin", "Renmei"})
            exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        SeedTwoRegistrations(tdb.db());
        ScriptedInteraction script;
        if (way == RosterF2) {
            auto f = open<KaiinKaihi_frm>();
            pickSecondRegistration(script);
            show(*f, 20902);
            ASSERT_EQ(f->RowSibuCode, 3);
            script.thenMsgBox(ui::MsgOk).then(answer::ok());
            press(f->ebox(5), Qt::Key_F2);
            EXPECT_EQ(LastItem(notices(script)), QStringLiteral("削除しました。"));
        } else {
            InstallDuesRegisterHooks();
            auto f = OpenCardOn(20902);
            script.thenMsgBox(ui::MsgOk).then(answer::ok());
            press(f->ebox(3), Qt::Key_F2);
            EXPECT_EQ(LastItem(notices(script)), QStringLiteral("削除しました。"));
            EXPECT_EQ(count(QStringLiteral("SELECT DelFlag FROM Kaiin WHERE KaiinNo = 20902")), 1);
        }
        EXPECT_EQ(script.pending(), 0);
        EXPECT_EQ(row(Calendar::Association, 20902, 2006, 3), shimizuAfter);
        EXPECT_EQ(row(Calendar::Federation, 20902, 2006, 3), shimizuFederationAfter);
        const bool nagoyaEnded = way == Card;
        const MonthCells nagoyaEndedCells{0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
        EXPECT_EQ(row(Calendar::Association, 20902, 2006, 1), nagoyaEnded ? nagoyaEndedCells : nagoya);
        EXPECT_EQ(row(Calendar::Federation, 20902, 2006, 1), nagoyaEnded ? AllMonths(0) : AllMonths(-1));
        // Nothing of 岡崎 offered for payment nor billed.
        for (const Calendar c : {Calendar::Association, Calendar::Federation}) {
            EXPECT_EQ(dueMonths(c, 0, 3), std::vector<QString>());
            const dues::ArrearsList arrears = c == Calendar::Association
                ? dues::ListDuesArrears(tdb.db(), {.kaiinNo = 20902, .sibuCode = 0, .bounds = {200604, 200703}})
                : dues::ListFederationArrears(tdb.db(), {.kaiinNo = 20902, .sibuCode = 0, .bounds = {200604, 200703}});
            for (const auto &r : arrears.rows)
                EXPECT_NE(r.sibuCode, 3);
            EXPECT_EQ(arrears.rows.empty(), nagoyaEnded);
        }
        // No payment touched.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Nyukin WHERE HHizuke IS NULL")), 3);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Renmei WHERE HHizuke IS NULL")), 1);
    }
}

// Member 1070 with registrations under 豊橋 and 岡崎: April 2006 paid under
// 豊橋, 岡崎's April still -1 (the leftover of a month due under both, which
// the rule counts not due there). In 岡崎's row, on 年度データ or in 岡崎's month
// window, April typed 0 (full-width, as an input method left so types it)
// is stored without a word and read back 0; -1 typed again is refused
// naming 豊橋, the branch holding the payment, with no word of a refund,
// April read back 0 and the typing kept. In 豊橋's own row April typed 0 is
// refused as ever, naming the refund.
TEST_F(PaidMonthsStayPaid, AMonthPaidUnderAnotherBranchMayBeTypedNotDueThere)
{
    enum Screen { YearData, Window };
    struct Case {
        const char *what;
        Screen screen;
        Calendar calendar;
        const char *zero, *due;
    };
    const Case cases[] = {
        {"年度データ", YearData, Calendar::Association, "０", "-1"},
        {"年度データ, federation", YearData, Calendar::Federation, "0", "－１"},
        {"会費 window", Window, Calendar::Association, "０", "-1"},
        {"連盟 window", Window, Calendar::Federation, "0", "－１"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const char *t : {"Kaiin", "KaiinKaihi", "NyukinData", "RenmeiData", "Nyukin", "Renmei"})
            exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        member(1070);
        registration(1070, 2, "2005-04-01");
        registration(1070, 3, "2005-04-01");
        payment(c.calendar, 1070, 2, 200604);
        MonthCells toyohashi = AllMonths(dues::kDue);
        toyohashi[0] = dues::kPaid;
        SeedCalendarRow(tdb.db(), c.calendar, 1070, 2006, 2, CellsOf(toyohashi));
        SeedCalendarRow(tdb.db(), c.calendar, 1070, 2006, 3, CellsOf(AllMonths(dues::kDue)));
        MonthCells aprilNotDue = AllMonths(dues::kDue);
        aprilNotDue[0] = dues::kNotDue;
        const QString paidUnderToyohashi = aprilPaidUnder("豊橋支部");
        ScriptedInteraction script;
        if (c.screen == YearData) {
            auto f = openYearData2006(c.calendar);
            ASSERT_EQ(f->List->rows(), 3);
            ASSERT_EQ(f->List->textMatrix(2, 4), QStringLiteral("3"));   // 岡崎's row
            // April typed into a row and written by a click on June; an
            // association row is stored as it is left.
            const auto typeApril = [&](int gridRow, const char *code) {
                clickCell(f->List, gridRow, 5);
                typeText(QString::fromUtf8(code), f->tBox);
                clickCell(f->List, gridRow, 7);
                if (c.calendar == Calendar::Association)
                    clickInto(f->ebox(2));
            };
            typeApril(2, c.zero);
            EXPECT_EQ(notices(script), QStringList());
            EXPECT_EQ(row(c.calendar, 1070, 2006, 3), aprilNotDue);
            EXPECT_EQ(f->List->textMatrix(2, 5), QStringLiteral("0"));
            script.then(answer::ok());
            typeApril(2, c.due);
            EXPECT_EQ(notices(script), QStringList{paidUnderToyohashi});
            EXPECT_EQ(row(c.calendar, 1070, 2006, 3), aprilNotDue);
            EXPECT_EQ(f->List->textMatrix(2, 5), QStringLiteral("-1"));
            // Put back, stored without a word; then 豊橋's own row.
            typeApril(2, "0");
            script.then(answer::ok());
            typeApril(1, "0");
            EXPECT_EQ(notices(script), (QStringList{paidUnderToyohashi, kAprilHoldsPayment}));
            EXPECT_EQ(row(c.calendar, 1070, 2006, 2), toyohashi);
            EXPECT_EQ(f->List->textMatrix(1, 5), QStringLiteral("0"));
            typeApril(1, "1");
        } else {
            auto f = open<KaiinKaihi_frm>();
            pickSecondRegistration(script);
            show(*f, 1070);
            ASSERT_EQ(f->RowSibuCode, 3);
            press(f->ebox(5), Qt::Key_F10);
            CalendarDetailForm *w = window(c.calendar);
            ASSERT_TRUE(w);
            listYear(*w, 2006);
            ASSERT_EQ(w->List->rows(), 12);
            typeCode(*w, 0, c.zero);
            w->Command(0)->click();
            EXPECT_EQ(notices(script), QStringList());
            EXPECT_EQ(row(c.calendar, 1070, 2006, 3), aprilNotDue);
            EXPECT_EQ(w->List->textMatrix(0, 2), QStringLiteral("0"));
            script.then(answer::ok());
            typeCode(*w, 0, c.due);
            w->Command(0)->click();
            EXPECT_EQ(notices(script), QStringList{paidUnderToyohashi});
            EXPECT_EQ(row(c.calendar, 1070, 2006, 3), aprilNotDue);
            EXPECT_EQ(w->List->textMatrix(0, 2), QStringLiteral("-1"));
            typeCode(*w, 0, "0");
            w->Command(0)->click();
            EXPECT_EQ(notices(script), QStringList{paidUnderToyohashi});
        }
        EXPECT_EQ(row(c.calendar, 1070, 2006, 3), aprilNotDue);
        EXPECT_EQ(row(c.calendar, 1070, 2006, 2), toyohashi);
        EXPECT_EQ(script.pending(), 0);
    }
}

namespace {

// Member 1050 (浜松 一郎) under 豊橋 (2) and 岡崎 (3). 豊橋's association row of
// 2006: April paid (its payment), May marked paid by hand, June due, July
// Null, August to March due; of 2007 every month due: 21 months, 9 at 6,500
// and 12 at 7,000. Its federation row of 2006: April paid (its payment), the
// rest due: 11 months at 1,000. 岡崎's 2006 association row: March due.
// Member 1051 (磐田 次郎) under 豊橋 owes nothing: April paid (its payment),
// May not due, the rest Null.
void SeedForgivenDues(Database &db)
{
    db.exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, KanriNo, Namae, SibuCode) VALUES"
                           " (1050, 'K1050', '浜松 一郎', 2), (1051, 'K1051', '磐田 次郎', 2)"));
    for (const auto &[no, sibu] : {std::pair{1050, 2}, std::pair{1050, 3}, std::pair{1051, 2}})
        db.exec(QStringLiteral("INSERT INTO KaiinKaihi (KaiinNo, SibuCode, NyukaiBi, DelFlag, Renmei, EinenFlag)"
                               " VALUES (?, ?, '2005-04-01', 0, 1, 0)"),
                {Value(no), Value(sibu)});
    const auto pay = [&](const char *table, int no) {
        db.exec(QStringLiteral("INSERT INTO %1 (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku)"
                               " VALUES ((SELECT COALESCE(MAX(Code), 0) + 1 FROM %1), ?, 2, 200604, '2006-04-03', 6500)")
                    .arg(QLatin1String(table)),
                {Value(no)});
    };
    pay("Nyukin", 1050);
    pay("Renmei", 1050);
    pay("Nyukin", 1051);
    pay("Renmei", 1051);
    SeedCalendarRow(db, Calendar::Association, 1050, 2006, 2, {1, 1, -1, std::nullopt, -1, -1, -1, -1, -1, -1, -1, -1});
    SeedCalendarRow(db, Calendar::Association, 1050, 2007, 2, CellsOf(AllMonths(-1)));
    SeedCalendarRow(db, Calendar::Federation, 1050, 2006, 2, {1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1});
    SeedCalendarRow(db, Calendar::Association, 1050, 2006, 3, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1});
    SeedCalendarRow(db, Calendar::Association, 1051, 2006, 2, {1, 0});
    SeedCalendarRow(db, Calendar::Federation, 1051, 2006, 2, {1, 0});
}

// Every row of the register and dues tables a deletion touches, as stored.
QStringList dumpDues(Database &db)
{
    QStringList out;
    for (const char *t : {"Kaiin", "KaiinKaihi", "NyukinData", "RenmeiData", "Nyukin", "Renmei"}) {
        Statement st(db, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(t)));
        while (st.next()) {
            QStringList r{QString::fromLatin1(t)};
            for (int i = 0; i < st.columnCount(); ++i)
                r << (st.value(i).isNull() ? QStringLiteral("Null") : st.value(i).toString());
            out << r.join(QLatin1Char(','));
        }
    }
    return out;
}

} // namespace

// 削除 (F2) on the roster (豊橋's registration) or on the card (the member):
// with months billed, the question names the months and amounts of each
// calendar no longer billed, as the arrears lists bill them (the card branch
// by branch); with nothing billed it is the question as ever. It opens on
// Cancel, and Cancel stores nothing. OK deletes as ever, the due months
// ended. Then his April payment deleted on 会費入金処理, and his federation
// April payment refunded, leave April not due: no month the deletion ended
// is due again.
TEST_F(PaidMonthsStayPaid, ADeletionSaysWhatItForgives)
{
    exec(QStringLiteral("INSERT INTO Kaihi (Nendo, Kaihi, Renmei) VALUES (2007, 7000, 1200)"));
    enum Way { RosterF2, Card };
    const QString forgiven = QStringLiteral("会員会費21か月分142,500円と連盟会費11か月分11,000円");
    const QString plain = QStringLiteral("コード : 1051を削除してよろしいですか？");
    struct Case {
        const char *what;
        Way way;
        int32_t kaiinNo;
        QString question;
        const char *branches = nullptr;   // the branch table changed first (older or imported data)
    };
    const Case cases[] = {
        {"roster, months billed", RosterF2, 1050,
         QStringLiteral("会員番号1050\u3000浜松 一郎（豊橋支部）の登録を削除します。") + forgiven
             + QStringLiteral("は請求しなくなります。削除してよろしいですか？")},
        {"card, months billed", Card, 1050,
         QStringLiteral("会員番号1050\u3000浜松 一郎を削除します。豊橋支部の") + forgiven
             + QStringLiteral("、岡崎支部の会員会費1か月分6,500円は請求しなくなります。削除してよろしいですか？")},
        {"roster, nothing billed", RosterF2, 1051, plain},
        {"card, nothing billed", Card, 1051, plain},
        // A branch without a name is named by its code, never left out.
        {"roster, the branch's name blank", RosterF2, 1050,
         QStringLiteral("会員番号1050\u3000浜松 一郎（支部コード2）の登録を削除します。") + forgiven
             + QStringLiteral("は請求しなくなります。削除してよろしいですか？"),
         "UPDATE Sibu SET Namae = '\u3000' WHERE Code = 2"},
        {"card, a branch no longer in 支部 and one without a name", Card, 1050,
         QStringLiteral("会員番号1050\u3000浜松 一郎を削除します。支部コード2の") + forgiven
             + QStringLiteral("、支部コード3の会員会費1か月分6,500円は請求しなくなります。削除してよろしいですか？"),
         "UPDATE Sibu SET Namae = NULL WHERE Code = 2; DELETE FROM Sibu WHERE Code = 3"},
    };
    // What the arrears lists bill the member under the branch, over every
    // month they can be asked for: months and yen.
    const auto billed = [&](Calendar c, int32_t no, int16_t sibu) {
        const dues::ArrearsFilter filter{.kaiinNo = no, .sibuCode = sibu, .bounds = {186801, 210012}};
        const dues::ArrearsList l = c == Calendar::Association ? dues::ListDuesArrears(tdb.db(), filter)
                                                               : dues::ListFederationArrears(tdb.db(), filter);
        int months = 0;
        for (const auto &r : l.rows)
            months += r.tukiSuu;
        return QStringLiteral("%1か月分%2円").arg(months).arg(l.total.toString());
    };
    // A key pressed where the screen holds its focus, as the office presses it.
    const auto pressOn = [](QWidget *screen, int key) {
        QWidget *w = screen ? screen->focusWidget() : nullptr;
        if (!w) {
            ADD_FAILURE() << "no widget holds the screen's focus";
            return;
        }
        press(w, key);
    };
    InstallDuesRegisterHooks();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const char *t : {"Kaiin", "KaiinKaihi", "NyukinData", "RenmeiData", "Nyukin", "Renmei", "Sibu"})
            exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        exec(QStringLiteral("INSERT INTO Sibu (Code, Namae) VALUES (1, '名古屋支部'), (2, '豊橋支部'), (3, '岡崎支部')"));
        if (c.branches)
            tdb.db().execScript(QString::fromUtf8(c.branches));
        SeedForgivenDues(tdb.db());
        if (c.kaiinNo == 1050) {
            // The question's figures are the lists'.
            EXPECT_EQ(billed(Calendar::Association, 1050, 2), QStringLiteral("21か月分142500円"));
            EXPECT_EQ(billed(Calendar::Federation, 1050, 2), QStringLiteral("11か月分11000円"));
            EXPECT_EQ(billed(Calendar::Association, 1050, 3), QStringLiteral("1か月分6500円"));
        }
        const QStringList before = dumpDues(tdb.db());
        ScriptedInteraction script;
        std::unique_ptr<KaiinKaihi_frm> roster;
        std::unique_ptr<Kaiin_frm> card;
        const auto screen = [&]() -> QWidget * {
            return c.way == RosterF2 ? static_cast<QWidget *>(roster.get()) : static_cast<QWidget *>(card.get());
        };
        // The member shown as the office shows him (豊橋 picked where he has
        // two registrations), the keys then going where the screen's focus is.
        const auto showMember = [&] {
            if (c.way == RosterF2) {
                if (!roster)
                    roster = open<KaiinKaihi_frm>();
                if (c.kaiinNo == 1050)
                    script.then([](QWidget &w) {
                        pressKey(Qt::Key_Return, {}, static_cast<HelpKaiinKaihi_frm &>(w).tBox);
                    });
                show(*roster, c.kaiinNo);
                EXPECT_EQ(roster->RowSibuCode, 2);
            } else {
                card = OpenCardOn(c.kaiinNo);
                EXPECT_EQ(card->ebox(3)->text(), c.kaiinNo == 1050 ? QStringLiteral("浜松 一郎") : QStringLiteral("磐田 次郎"));
            }
        };
        showMember();
        // The box as the desktop shows it: Enter alone and its close box give Cancel.
        int looked = 0;
        script.showMessageBoxes([&](QWidget &box) {
            auto &question = static_cast<QMessageBox &>(box);
            EXPECT_EQ(question.defaultButton(), question.button(QMessageBox::Cancel));
            EXPECT_EQ(question.escapeButton(), question.button(QMessageBox::Cancel));
            ++looked;
        });
        script.thenMsgBox(ui::MsgCancel);
        pressOn(screen(), Qt::Key_F2);
        EXPECT_EQ(looked, 1);
        ASSERT_EQ(script.messageBoxes().size(), 1);
        const ui::MessageBoxRequest asked = LastItem(script.messageBoxes());
        EXPECT_EQ(asked.text, c.question);
        EXPECT_EQ(asked.title, QStringLiteral("削除"));
        EXPECT_EQ(asked.icon, ui::MsgIcon::Stop);
        EXPECT_EQ(asked.buttons, ui::MsgButtons::OkCancel);
        EXPECT_EQ(ui::SafeAnswer(asked.buttons), ui::MsgCancel);   // opens on Cancel; closing it cancels
        EXPECT_EQ(dumpDues(tdb.db()), before);

        showMember();
        script.thenMsgBox(ui::MsgOk).then(answer::ok());
        pressOn(screen(), Qt::Key_F2);
        ASSERT_EQ(script.messageBoxes().size(), 2);
        EXPECT_EQ(LastItem(script.messageBoxes()).text, c.question);
        EXPECT_EQ(LastItem(notices(script)), QStringLiteral("削除しました。"));
        if (c.way == RosterF2) {
            EXPECT_EQ(count(QStringLiteral("SELECT DelFlag FROM KaiinKaihi WHERE KaiinNo = ? AND SibuCode = 2"),
                            {Value(c.kaiinNo)}),
                      1);
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KaiinKaihi WHERE DelFlag = 1")), 1);
        } else {
            EXPECT_EQ(count(QStringLiteral("SELECT DelFlag FROM Kaiin WHERE KaiinNo = ?"), {Value(c.kaiinNo)}), 1);
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KaiinKaihi WHERE DelFlag = 1")), 0);
        }
        // Nothing of him billed under 豊橋 any more, the paid months kept.
        EXPECT_EQ(billed(Calendar::Association, c.kaiinNo, 2), QStringLiteral("0か月分0円"));
        EXPECT_EQ(billed(Calendar::Federation, c.kaiinNo, 2), QStringLiteral("0か月分0円"));
        if (c.kaiinNo == 1050) {
            EXPECT_EQ(row(Calendar::Association, 1050, 2006, 2), (MonthCells{1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
            EXPECT_EQ(row(Calendar::Association, 1050, 2007, 2), AllMonths(0));
            EXPECT_EQ(row(Calendar::Federation, 1050, 2006, 2), (MonthCells{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
        }
        roster.reset();
        card.reset();

        // His April payment deleted on 会費入金処理, as the office does: the
        // stored payments of the period listed, his row clicked, F4, はい.
        auto pay = std::make_unique<Nyukin_frm>();
        ScaleForm(*pay);
        showActive(*pay);
        pay->setOpenDate(QDate(2006, 11, 5));
        pay->init();
        pay->ebox(4)->setText(QStringLiteral("2006"));
        pay->ebox(5)->setText(QStringLiteral("4"));
        pay->ebox(6)->setText(QStringLiteral("2007"));
        pay->ebox(7)->setText(QStringLiteral("3"));
        pay->chknyukin->click();
        pay->Command(10)->click();
        int listed = 0;
        for (int r = 1; r < pay->List->rows(); ++r)
            if (pay->List->textMatrix(r, 4) == QString::number(c.kaiinNo) && pay->List->textMatrix(r, 1) == QStringLiteral("2006/04"))
                listed = r;
        if (listed == 0) {
            ADD_FAILURE() << "no row of the April payment listed on 会費入金処理";
            continue;
        }
        clickCell(pay->List, listed, 1);
        script.then(answer::choose(0));
        pressOn(pay.get(), Qt::Key_F4);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Nyukin WHERE KaiinNo = ?"), {Value(c.kaiinNo)}), 0);
        EXPECT_EQ(row(Calendar::Association, c.kaiinNo, 2006, 2)[0], dues::kNotDue);
        // His federation April payment refunded.
        const int32_t code = int32_t(count(QStringLiteral("SELECT Code FROM Renmei WHERE KaiinNo = ?"), {Value(c.kaiinNo)}));
        const dues::RefundPostResult refunded = dues::PostRefunds(
            tdb.db(), dues::RefundSource::Renmei,
            {{.action = dues::RefundAction::Refund, .code = code, .gaku = Currency::fromInt(6500), .listedRefund = {}}},
            QDate(2006, 11, 5));
        EXPECT_EQ(refunded.refused, -1);
        EXPECT_EQ(row(Calendar::Federation, c.kaiinNo, 2006, 2)[0], dues::kNotDue);
        // Still nothing billed, nothing offered for payment.
        EXPECT_EQ(billed(Calendar::Association, c.kaiinNo, 2), QStringLiteral("0か月分0円"));
        EXPECT_EQ(billed(Calendar::Federation, c.kaiinNo, 2), QStringLiteral("0か月分0円"));
        EXPECT_EQ(dueMonths(Calendar::Association, c.kaiinNo, 2), std::vector<QString>());
        EXPECT_EQ(script.pending(), 0);
    }
}

} // namespace kr::test
