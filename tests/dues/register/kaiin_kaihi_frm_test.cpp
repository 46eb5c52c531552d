// The dues roster screen: refusals in their order, new and edited
// registrations with their calendars, 永年免除, the branch change mid-month
// and in February, deletion, members with several registrations and the pick
// dialog, the calendar windows and the list of members missing from the roster.

#include "dues_fixture.h"

#include "dues/register/help_kaihi_frm.h"
#include "dues/register/help_kaiin_kaihi_frm.h"
#include "dues/register/kaiin_kaihi_frm.h"
#include "dues/register/kaiin_kaihi_meisai_frm.h"
#include "dues/register/dues_screen_common.h"
#include "dues/register/queries/calendar.h"
#include "dues/month_cells.h"
#include "dues/lists/queries/arrears_lists.h"
#include "dues/lists/queries/yearly_totals.h"
#include "dues/payments/queries/payments.h"
#include "support/table_rows.h"
#include "support/typed_over_walk.h"
#include "support/window_manager.h"

#include "shared/ui/combo.h"
#include "shared/ui/flexgrid.h"
#include "shell/help_kanji_frm.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QPushButton>
#include <QScreen>
#include <QTableView>

#include <functional>

namespace kr::test {
namespace {

using dues::Calendar;
using dues::MonthCells;

class RosterScreen : public DuesScreenTest {
protected:
    void SetUp() override
    {
        DuesScreenTest::SetUp();
        exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, Kana, Namae, NyukaiBi, Kojin, Hojin, SibuCode, SendFlag, "
                            "yubin, Addr1, Tel, oYubin, oAddr1, oTel) VALUES "
                            "(1, 'ﾔﾏﾀﾞ', '山田太郎', '2005-04-10', 1, 1, 2, 1, '4600008', '名古屋市中区栄', '052-1', '4400001', '豊橋市', '0532-1'), "
                            "(2, 'ｽｽﾞｷ', '鈴木花子', '2006-10-15', 0, 1, 1, 0, '4600001', '自宅', '1', '4600002', '事務所', '2'), "
                            "(3, 'ｻﾄｳ', '佐藤', '2001-01-01', 1, 0, 1, 1, '', '', '', '', '', '')"));
    }
    void TearDown() override
    {
        HelpKaiinKaihi_frm::unload();
        HelpKaihi_frm::unload();
        HelpKanji_frm::unload();
        KaiinKaihiMeisai_frm::unload();
        KaiinRenmeiMeisai_frm::unload();
    }
    void registration(int no, int sibu, const char *start, int delFlag = 0, int renmei = 1, int einen = 0)
    {
        exec(QStringLiteral("INSERT INTO KaiinKaihi (KaiinNo, SibuCode, NyukaiBi, DelFlag, Renmei, EinenFlag, Addr1) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?)"),
             {Value(no), Value(sibu), Value(start), Value(delFlag), Value(renmei), Value(einen), Value("登録住所")});
    }
    Value roster(const char *field, int no, int sibu)
    {
        return scalar(QStringLiteral("SELECT %1 FROM KaiinKaihi WHERE KaiinNo = ? AND SibuCode = ?").arg(QString::fromLatin1(field)),
                      {Value(no), Value(sibu)});
    }
    void show(KaiinKaihi_frm &f, const char *no)
    {
        typeOver(f.ebox(0), QString::fromUtf8(no));
        press(f.ebox(0), Qt::Key_Return);
    }
    // The member shown and 明細表示: the association window.
    KaiinKaihiMeisai_frm *showCalendars(KaiinKaihi_frm &f, const char *no)
    {
        show(f, no);
        press(f.ebox(5), Qt::Key_F10);
        return KaiinKaihiMeisai_frm::loaded();
    }
    void setDate(KaiinKaihi_frm &f, int first, const char *y, const char *m, const char *d)
    {
        f.ebox(first)->setText(QString::fromUtf8(y));
        f.ebox(first + 1)->setText(QString::fromUtf8(m));
        f.ebox(first + 2)->setText(QString::fromUtf8(d));
    }
    std::optional<MonthCells> row(Calendar c, int no, int nendo, int sibu)
    {
        return dues::ReadYearRow(tdb.db(), c, no, nendo, sibu);
    }
    // The 2006 association and federation calendars of each registration, in turn.
    template <size_t N>
    QList<std::optional<MonthCells>> calendarsOf(const CalendarDetailForm::Registration (&regs)[N])
    {
        QList<std::optional<MonthCells>> rows;
        for (const auto &r : regs)
            for (Calendar c : {Calendar::Association, Calendar::Federation})
                rows << row(c, r.kaiinNo, 2006, r.sibuCode);
        return rows;
    }
    // The open calendar window of the calendar, or null.
    static CalendarDetailForm *window(Calendar c)
    {
        if (c == Calendar::Association)
            return KaiinKaihiMeisai_frm::loaded();
        return KaiinRenmeiMeisai_frm::loaded();
    }
};

TEST_F(RosterScreen, RefusalsInTheirOrder)
{
    ScriptedInteraction script;
    auto f = open<KaiinKaihi_frm>();
    EXPECT_EQ(f->ebox(0)->text(), QStringLiteral("4"));   // the next free member number
    script.then(answer::ok());
    press(f->ebox(0), Qt::Key_Return);
    EXPECT_EQ(LastItem(alerts(script)), QStringLiteral("会員が登録されていません。"));
    EXPECT_TRUE(f->NotFound);
    for (const char *bad : {"12-3", "5-", "abc"}) {
        script.then(answer::ok());
        show(*f, bad);
        EXPECT_EQ(LastItem(alerts(script)), QStringLiteral("会員番号は不正です。")) << bad;
    }
    script.then(answer::ok());
    press(f->ebox(0), Qt::Key_F8);
    EXPECT_EQ(LastItem(alerts(script)), QStringLiteral("会員番号は不正です。"));

    show(*f, "1");
    EXPECT_FALSE(f->NotFound);
    SelectComboByItemData(f->chbox(0), Value(1));
    script.then(answer::ok());
    press(f->ebox(5), Qt::Key_F8);
    EXPECT_EQ(LastItem(alerts(script)), QStringLiteral("支部変更日付を入れて下さい。"));
    f->cmdTorikesi->click();
    setDate(*f, 13, "2006", "2", "30");
    script.then(answer::ok());
    press(f->ebox(5), Qt::Key_F8);
    EXPECT_EQ(LastItem(alerts(script)), QStringLiteral("入会年月日を入れて下さい。"));
    setDate(*f, 13, "2006", "4", "1");
    f->cbox(0)->setCurrentIndex(-1);
    script.then(answer::ok());
    press(f->ebox(5), Qt::Key_F8);
    EXPECT_EQ(LastItem(alerts(script)), QStringLiteral("支部が入っていません。"));
    SelectComboByItemData(f->cbox(0), Value(2));
    setDate(*f, 16, "2006", "", "");   // a leave date that is no date
    script.then(answer::ok());
    press(f->ebox(5), Qt::Key_F8);
    EXPECT_EQ(LastItem(alerts(script)), QStringLiteral("退会年月日が正しくありません。"));
    EXPECT_EQ(f->ebox(16)->text(), QStringLiteral("2006"));   // the entries stay
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KaiinKaihi")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM NyukinData")), 0);
    EXPECT_EQ(script.pending(), 0);
}

// The saves (F8, the branch change's 保存) write the entries of the member
// shown: a number typed over his without Enter, the next free number a clear
// puts in the box, a number no member has or a text that is no number are
// refused with what is wrong, the box focused and nothing stored; Enter is
// advised only where it would show a member (a number no member has, the
// next free one among them, is told as Enter tells it); shown with Enter,
// the member is then saved.
TEST_F(RosterScreen, ASaveForAMemberNotShownSaysSo)
{
    registration(1, 2, "2006-04-01");
    ScriptedInteraction script;
    auto f = open<KaiinKaihi_frm>();
    const QString notShown2 = QStringLiteral("会員番号2の会員は表示されていません。Enterで表示してから保存して下さい。");
    const struct {
        const char *what;
        std::function<void()> before;   // what the box holds, and who is shown
        std::function<void()> save;
        QString notice;
    } cases[] = {
        {"the next free number after a clear", [&] { press(f->ebox(0), Qt::Key_F1); },
         [&] { press(f->ebox(5), Qt::Key_F8); }, QStringLiteral("会員が登録されていません。")},
        {"another member's number typed over the one shown",
         [&] {
             show(*f, "1");
             typeOver(f->ebox(0), QStringLiteral("2"));
         },
         [&] { press(f->ebox(5), Qt::Key_F8); }, notShown2},
        {"the same, saved by the branch change's 保存",
         [&] {
             show(*f, "1");
             typeOver(f->ebox(0), QStringLiteral("2"));
         },
         [&] { f->cmdOldSave->click(); }, notShown2},
        {"a number no member has, looked up",
         [&] {
             script.then(answer::ok());
             show(*f, "99");
         },
         [&] { press(f->ebox(5), Qt::Key_F8); }, QStringLiteral("会員が登録されていません。")},
        {"a text that is no member number",
         [&] {
             show(*f, "1");
             typeOver(f->ebox(0), QStringLiteral("1a"));
         },
         [&] { press(f->ebox(5), Qt::Key_F8); }, QStringLiteral("会員番号は不正です。")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        const QString typed = f->ebox(0)->text();
        const int before = int(alerts(script).size());
        script.then(answer::ok());
        c.save();
        ASSERT_EQ(int(alerts(script).size()), before + 1);
        EXPECT_EQ(LastItem(alerts(script)), c.notice);
        EXPECT_EQ(f->focusWidget(), f->ebox(0));
        EXPECT_EQ(f->ebox(0)->text(), typed);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KaiinKaihi")), 1);
    }
    // Shown with Enter, member 2 is saved.
    show(*f, "2");
    EXPECT_EQ(f->sNamae->text(), QStringLiteral("鈴木花子"));
    press(f->ebox(5), Qt::Key_F8);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KaiinKaihi WHERE KaiinNo = 2")), 1);
    EXPECT_EQ(script.pending(), 0);
}

TEST_F(RosterScreen, NewAndEditedRegistrationWithItsCalendars)
{
    ScriptedInteraction script;
    auto f = open<KaiinKaihi_frm>();
    show(*f, "1");
    // Defaults of a new registration: the register's branch, the home address, the admission date.
    EXPECT_TRUE(f->NewEntry);
    EXPECT_EQ(f->sNamae->text(), QStringLiteral("山田太郎"));
    EXPECT_EQ(f->sJoho->text(), QStringLiteral("個人"));
    EXPECT_EQ(ComboItemData(f->cbox(0)), 2);
    EXPECT_EQ(f->ebox(4)->text(), QStringLiteral("4600008"));
    EXPECT_EQ(f->ebox(5)->text(), QStringLiteral("名古屋市中区栄"));
    EXPECT_EQ(f->ebox(13)->text() + f->ebox(14)->text() + f->ebox(15)->text(), QStringLiteral("2005410"));
    EXPECT_FALSE(f->chkRenmei->isChecked());
    EXPECT_EQ(focusedWidget(), f->ebox(13));
    f->chkRenmei->setChecked(true);
    setDate(*f, 10, "h18", "10", "1");
    press(f->ebox(5), Qt::Key_F8);
    EXPECT_TRUE(alerts(script).isEmpty()) << alerts(script).join(u'|').toStdString();
    EXPECT_EQ(roster("NyukaiBi", 1, 2).toDate(), QDate(2005, 4, 10));
    EXPECT_EQ(roster("RenmeiNyukaiBi", 1, 2).toDate(), QDate(2006, 10, 1));
    EXPECT_EQ(roster("Renmei", 1, 2).toInt(), 1);
    EXPECT_TRUE(row(Calendar::Association, 1, 2006, 2).has_value());
    EXPECT_TRUE(row(Calendar::Federation, 1, 2006, 2).has_value());
    EXPECT_EQ(f->ebox(0)->text(), QStringLiteral("4"));   // cleared after the save

    // Shown again: an edit; a leave date in September ends the due months.
    show(*f, "1");
    EXPECT_FALSE(f->NewEntry);
    EXPECT_EQ(f->RowSibuCode, 2);
    typeOver(f->ebox(8), QStringLiteral("052-999"));
    setDate(*f, 16, "2006", "9", "30");
    press(f->ebox(8), Qt::Key_F8);
    EXPECT_EQ(roster("Tel", 1, 2).toString(), QStringLiteral("052-999"));
    EXPECT_EQ(StoredYearRow(tdb.db(), Calendar::Association, 1, 2006, 2)[6], 0);    // October
    EXPECT_EQ(StoredYearRow(tdb.db(), Calendar::Association, 1, 2006, 2)[5], -1);   // September
    // Emptied leave boxes clear the leave date.
    show(*f, "1");
    setDate(*f, 16, "", "", "");
    press(f->ebox(8), Qt::Key_F8);
    EXPECT_TRUE(roster("TaikaiBi", 1, 2).isNull());

    // Another branch chosen for a shown registration is not it.
    show(*f, "1");
    SelectComboByItemData(f->cbox(0), Value(3));
    script.then(answer::ok());
    press(f->ebox(8), Qt::Key_F8);
    EXPECT_EQ(LastItem(alerts(script)), QStringLiteral("データが異常です。"));
    EXPECT_EQ(script.pending(), 0);
}

TEST_F(RosterScreen, TelephoneAndFaxTypedFullWidthAreStoredWhole)
{
    registration(1, 2, "2006-04-01");
    ScriptedInteraction script;
    auto f = open<KaiinKaihi_frm>();
    show(*f, "1");
    ASSERT_FALSE(f->NewEntry);
    // As a Japanese keyboard types them: the dash in the kana mode is the long-vowel mark.
    typeOver(f->ebox(8), QStringLiteral("０５２ー１２３ー４５６７"));
    typeOver(f->ebox(9), QStringLiteral("０５４－１１１－２２２２"));
    press(f->ebox(9), Qt::Key_F8);
    EXPECT_EQ(script.pending(), 0);
    EXPECT_EQ(roster("Tel", 1, 2).toString(), QStringLiteral("052-123-4567"));
    EXPECT_EQ(roster("Fax", 1, 2).toString(), QStringLiteral("054-111-2222"));
    show(*f, "1");
    EXPECT_EQ(f->ebox(9)->text(), QStringLiteral("054-111-2222"));
}

// A mobile number fills the column's 13 characters: one stored shows whole
// and a save of another change keeps it; one typed full-width is stored whole.
TEST_F(RosterScreen, ANumberAsLongAsItsColumnShowsAndIsStoredWhole)
{
    registration(1, 2, "2006-04-01");
    exec(QStringLiteral("UPDATE KaiinKaihi SET Tel = '080-3741-7610' WHERE KaiinNo = 1"));
    ScriptedInteraction script;
    auto f = open<KaiinKaihi_frm>();
    show(*f, "1");
    ASSERT_FALSE(f->NewEntry);
    EXPECT_EQ(f->ebox(8)->text(), QStringLiteral("080-3741-7610"));
    typeOver(f->ebox(5), QStringLiteral("静岡市"));
    press(f->ebox(5), Qt::Key_F8);
    EXPECT_EQ(script.pending(), 0);
    EXPECT_EQ(roster("Addr1", 1, 2).toString(), QStringLiteral("静岡市"));
    EXPECT_EQ(roster("Tel", 1, 2).toString(), QStringLiteral("080-3741-7610"));

    show(*f, "1");
    typeOver(f->ebox(9), QStringLiteral("０９０ー１２３４ー５６７８"));
    EXPECT_EQ(f->ebox(9)->text(), QStringLiteral("090-1234-5678"));
    press(f->ebox(9), Qt::Key_F8);
    EXPECT_EQ(roster("Fax", 1, 2).toString(), QStringLiteral("090-1234-5678"));
    show(*f, "1");
    EXPECT_EQ(f->ebox(9)->text(), QStringLiteral("090-1234-5678"));
}

TEST_F(RosterScreen, AFailedSaveSaysSoAndKeepsTheEntries)
{
    // The calendar write fails after the roster row was written: neither stays.
    exec(QStringLiteral("CREATE TRIGGER fail_calendar BEFORE INSERT ON NyukinData BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    ScriptedInteraction script;
    auto f = open<KaiinKaihi_frm>();
    show(*f, "1");
    typeOver(f->ebox(8), QStringLiteral("052-000"));
    script.then(answer::ok());
    press(f->ebox(8), Qt::Key_F8);
    EXPECT_TRUE(LastItem(alerts(script)).startsWith(QStringLiteral("保存できませんでした。")));
    EXPECT_EQ(f->ebox(8)->text(), QStringLiteral("052-000"));
    EXPECT_EQ(f->ebox(0)->text(), QStringLiteral("1"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KaiinKaihi")), 0);
    EXPECT_EQ(script.pending(), 0);
}

TEST_F(RosterScreen, ExemptMembersGetNoAssociationCalendar)
{
    ScriptedInteraction script;
    auto f = open<KaiinKaihi_frm>();
    show(*f, "2");
    EXPECT_EQ(f->ebox(5)->text(), QStringLiteral("事務所"));   // SendFlag 0: the office address
    EXPECT_EQ(f->sJoho->text(), QStringLiteral("法人"));
    f->chkEinen->setChecked(true);
    f->chkRenmei->setChecked(true);   // ticked but without a federation entry date
    press(f->ebox(5), Qt::Key_F8);
    EXPECT_EQ(roster("EinenFlag", 2, 1).toInt(), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM NyukinData")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RenmeiData")), 0);
}

// 退会 typed for a federation member whose 連盟入会年月日 is empty: both
// calendars are due to the leaving month only, read back.
TEST_F(RosterScreen, ALeavingDateEndsTheFederationCalendarWithoutItsEntryDate)
{
    registration(1, 2, "2005-04-01", 0, 1);
    dues::UpdateDueNyukinMonths(tdb.db(), 1, 202700, -1, 2);
    dues::UpdateDueRenmeiMonths(tdb.db(), 1, 202700, -1, 2);
    ScriptedInteraction script;
    auto f = open<KaiinKaihi_frm>();
    show(*f, "1");
    ASSERT_TRUE(f->chkRenmei->isChecked());
    ASSERT_TRUE(f->ebox(10)->text().isEmpty());
    setDate(*f, 16, "2027", "12", "31");
    press(f->ebox(5), Qt::Key_F8);
    EXPECT_EQ(script.pending(), 0);
    EXPECT_EQ(roster("TaikaiBi", 1, 2).toDate(), QDate(2027, 12, 31));
    const MonthCells toDecember{-1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0};
    EXPECT_EQ(row(Calendar::Federation, 1, 2027, 2), toDecember);
    EXPECT_EQ(row(Calendar::Association, 1, 2027, 2), toDecember);
}

TEST_F(RosterScreen, BranchChangeMidMonthAndInFebruary)
{
    struct Case { const char *y, *m, *d; int nendo; int lastKept; QDate newStart; };
    const Case cases[] = {
        {"2006", "5", "20", 2006, 1, QDate(2006, 6, 20)},
        {"2007", "2", "10", 2006, 10, QDate(2007, 3, 10)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.m);
        exec(QStringLiteral("DELETE FROM KaiinKaihi"));
        exec(QStringLiteral("DELETE FROM NyukinData"));
        exec(QStringLiteral("DELETE FROM RenmeiData"));
        registration(1, 1, "2005-04-01");
        dues::UpdateDueNyukinMonths(tdb.db(), 1, 200600, -1, 1);
        dues::UpdateDueNyukinMonths(tdb.db(), 1, 200700, -1, 1);
        ScriptedInteraction script;
        auto f = open<KaiinKaihi_frm>();
        show(*f, "1");
        ASSERT_FALSE(f->NewEntry);
        f->cmdSibuHenkou->click();
        EXPECT_EQ(ComboItemData(f->chbox(0)), 1);
        EXPECT_EQ(f->ebox(1)->text(), QString::number(QDate::currentDate().year()));
        // The same branch is refused.
        script.then(answer::ok());
        f->cmdOldSave->click();
        EXPECT_EQ(LastItem(alerts(script)), QStringLiteral("旧支部と同じ支部には変更できません。"));
        setDate(*f, 1, c.y, c.m, c.d);
        SelectComboByItemData(f->cbox(0), Value(2));
        f->cmdOldSave->click();
        EXPECT_EQ(roster("TaikaiBi", 1, 1).toDate(), QDate(QString::fromUtf8(c.y).toInt(), QString::fromUtf8(c.m).toInt(),
                                                           QString::fromUtf8(c.d).toInt()));
        const MonthCells old = StoredYearRow(tdb.db(), Calendar::Association, 1, c.nendo, 1);
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(old[size_t(i)], i <= c.lastKept ? -1 : 0) << i;
        EXPECT_EQ(StoredYearRow(tdb.db(), Calendar::Association, 1, 2007, 1) == MonthCells{}, c.nendo == 2006);
        EXPECT_EQ(roster("NyukaiBi", 1, 2).toDate(), c.newStart);
        EXPECT_EQ(roster("OldSibuCode", 1, 2).toInt(), 1);
        EXPECT_FALSE(f->NewEntry);
        EXPECT_EQ(f->RowSibuCode, 2);
        // F8 completes the new registration.
        press(f->ebox(5), Qt::Key_F8);
        EXPECT_EQ(roster("NyukaiBi", 1, 2).toDate(), c.newStart);
        EXPECT_EQ(roster("Addr1", 1, 2).toString(), QStringLiteral("登録住所"));
        EXPECT_TRUE(row(Calendar::Association, 1, 2006, 2).has_value());
        EXPECT_EQ(script.pending(), 0);
    }
}

// A move to a branch that holds a deleted registration of the member is
// refused naming it, and nothing is written; another new branch then moves.
// A closed registration there is taken up, its leaving date cleared.
TEST_F(RosterScreen, ABranchMoveNeverWritesADeletedRegistration)
{
    struct Case {
        const char *what;
        int delFlag;
        const char *taikaiBi;
        QString notice;   // empty: the move is applied to branch 2
        int oldSibu = 1, newSibu = 2;   // chosen first; a refusal is put right with 名古屋 to 岡崎
    };
    const Case cases[] = {
        {"deleted", 1, nullptr,
         QStringLiteral("豊橋支部の登録（削除済み、入会 2001/04/01～）が既にあります。支部変更しませんでした。\n"
                        "削除された登録には保存できません。\n別の新支部を選ぶか、変更取消を押して下さい。")},
        {"closed", 0, "2005-03-31", QString()},
        {"deleted, chosen as the old branch", 1, nullptr,
         QStringLiteral("旧支部の豊橋支部の登録（削除済み、入会 2001/04/01～）は削除されています。支部変更しませんでした。\n"
                        "削除された登録には保存できません。\n別の旧支部を選ぶか、変更取消を押して下さい。"),
         2, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const char *t : {"KaiinKaihi", "NyukinData", "RenmeiData"})
            exec(QStringLiteral("DELETE FROM ") + QString::fromUtf8(t));
        registration(1, 1, "2005-04-01");
        registration(1, 2, "2001-04-01", c.delFlag);
        if (c.taikaiBi)
            exec(QStringLiteral("UPDATE KaiinKaihi SET TaikaiBi = ? WHERE SibuCode = 2"), {Value(c.taikaiBi)});
        dues::UpdateDueNyukinMonths(tdb.db(), 1, 200600, -1, 1);
        const QString before = TableRows(tdb.db());
        ScriptedInteraction script;
        auto f = open<KaiinKaihi_frm>();
        if (c.delFlag == 0)   // two registrations not deleted: the pick dialog, 名古屋 first
            script.then([](QWidget &w) { pressKey(Qt::Key_Return, {}, static_cast<HelpKaiinKaihi_frm &>(w).tBox); });
        show(*f, "1");
        ASSERT_EQ(f->RowSibuCode, 1);
        f->cmdSibuHenkou->click();
        setDate(*f, 1, "2006", "5", "20");
        SelectComboByItemData(f->chbox(0), Value(c.oldSibu));
        SelectComboByItemData(f->cbox(0), Value(c.newSibu));
        if (!c.notice.isEmpty()) {
            script.then(answer::ok());
            f->cmdOldSave->click();
            EXPECT_EQ(alerts(script), QStringList{c.notice});
            EXPECT_EQ(TableRows(tdb.db()), before);
            SelectComboByItemData(f->chbox(0), Value(1));
            SelectComboByItemData(f->cbox(0), Value(3));
        }
        f->cmdOldSave->click();
        const int moved = c.notice.isEmpty() ? 2 : 3;
        EXPECT_EQ(roster("TaikaiBi", 1, 1).toDate(), QDate(2006, 5, 20));
        EXPECT_EQ(roster("NyukaiBi", 1, moved).toDate(), QDate(2006, 6, 20));
        EXPECT_TRUE(roster("TaikaiBi", 1, moved).isNull());
        EXPECT_EQ(roster("OldSibuCode", 1, moved).toInt(), 1);
        EXPECT_EQ(f->RowSibuCode, moved);
        press(f->ebox(5), Qt::Key_F8);
        EXPECT_EQ(roster("NyukaiBi", 1, moved).toDate(), QDate(2006, 6, 20));
        EXPECT_EQ(roster("DelFlag", 1, moved).toInt(), 0);
        EXPECT_EQ(script.pending(), 0);
        if (!c.notice.isEmpty())
            EXPECT_EQ(roster("NyukaiBi", 1, 2).toDate(), QDate(2001, 4, 1));
        EXPECT_EQ(alerts(script).size(), c.notice.isEmpty() ? 0 : 1);
    }
}

// Member 3 paid October 2006 to January 2007 under 名古屋 (four payments of
// 6,500) and moves to 豊橋 from 2006-12-20 (支部変更, 保存, F8): January is
// paid under 名古屋 and due nowhere; the payment screen under 豊橋 does not
// list it, the arrears list bills February and March only, and the yearly
// totals count the four months paid.
TEST_F(RosterScreen, ABranchMoveKeepsAMonthPaidAheadPaidAndCounted)
{
    exec(QStringLiteral("INSERT INTO Kaihi (Nendo, Kaihi, Renmei) VALUES (2006, 6500, 500)"));
    registration(3, 1, "2006-10-01", 0, 0);
    int code = 0;
    for (const int nenGetu : {200610, 200611, 200612, 200601})
        exec(QStringLiteral("INSERT INTO Nyukin (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku)"
                            " VALUES (?, 3, 1, ?, '2006-10-02', 6500)"),
             {Value(++code), Value(nenGetu)});
    SeedCalendarRow(tdb.db(), Calendar::Association, 3, 2006, 1, {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, -1, -1});

    ScriptedInteraction script;
    auto f = open<KaiinKaihi_frm>();
    show(*f, "3");
    f->cmdSibuHenkou->click();
    setDate(*f, 1, "2006", "12", "20");
    SelectComboByItemData(f->cbox(0), Value(2));
    f->cmdOldSave->click();
    press(f->ebox(5), Qt::Key_F8);
    EXPECT_EQ(script.pending(), 0);

    EXPECT_EQ(row(Calendar::Association, 3, 2006, 1), std::optional(MonthCells{0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0}));
    EXPECT_EQ(row(Calendar::Association, 3, 2006, 2), std::optional(MonthCells{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, -1}));
    const auto period = *dues::ReadCollectionPeriod(QStringLiteral("2006"), QStringLiteral("4"), QStringLiteral("2007"),
                                                    QStringLiteral("3"))
                             .period;
    QStringList dueUnderToyohashi;
    for (const dues::PaymentRow &r : dues::ListDueMonths(tdb.db(), Calendar::Association,
                                                         {.kaiinNo = 0, .sibuCode = 2, .district = {}}, period,
                                                         QStringLiteral("2007/1/5")))
        dueUnderToyohashi << r.yearMonth;
    EXPECT_EQ(dueUnderToyohashi, (QStringList{QStringLiteral("2007/02"), QStringLiteral("2007/03")}));
    const dues::ArrearsList arrears =
        dues::ListDuesArrears(tdb.db(), {.kaiinNo = 3, .sibuCode = 0, .bounds = {200604, 200703}});
    ASSERT_EQ(arrears.rows.size(), 1u);
    EXPECT_EQ(arrears.rows[0].sibuCode, 2);
    EXPECT_EQ(arrears.rows[0].tukiSuu, 2);
    EXPECT_EQ(arrears.total, Currency::fromInt(13000));
    int64_t paid = 0, due = 0, paidYen = 0;
    for (const dues::YearlyTotalsRow &r : dues::ComputeYearlyTotals(tdb.db(), 2006)) {
        paid += r.nyukinSuu;
        due += r.tyutoSuu;
        paidYen += r.nyukin;
    }
    EXPECT_EQ(paid, 4);
    EXPECT_EQ(due, 2);
    EXPECT_EQ(paidYen, 26000);
}

TEST_F(RosterScreen, DeletionAsksAndMarksTheRegistrationShown)
{
    registration(1, 2, "2005-04-01");
    ScriptedInteraction script;
    auto f = open<KaiinKaihi_frm>();
    show(*f, "1");
    script.thenMsgBox(ui::MsgCancel);
    press(f->ebox(5), Qt::Key_F2);
    EXPECT_EQ(LastItem(script.messageBoxes()).text, QStringLiteral("コード : 1を削除してよろしいですか？"));
    EXPECT_EQ(LastItem(script.messageBoxes()).title, QStringLiteral("削除"));
    EXPECT_EQ(roster("DelFlag", 1, 2).toInt(), 0);
    EXPECT_EQ(f->ebox(0)->text(), QStringLiteral("4"));   // cleared whatever the answer
    show(*f, "1");
    script.thenMsgBox(ui::MsgOk).then(answer::ok());
    press(f->ebox(5), Qt::Key_F2);
    EXPECT_EQ(LastItem(alerts(script)), QStringLiteral("削除しました。"));
    EXPECT_EQ(roster("DelFlag", 1, 2).toInt(), 1);
    // A member whose only registration is deleted is not shown.
    script.then(answer::ok());
    show(*f, "1");
    EXPECT_EQ(LastItem(alerts(script)), QStringLiteral("削除されています。"));
    EXPECT_TRUE(f->sNamae->text().isEmpty());
    EXPECT_EQ(f->ebox(0)->text(), QStringLiteral("1"));
    EXPECT_EQ(script.pending(), 0);
}

TEST_F(RosterScreen, SeveralRegistrationsAndThePickDialog)
{
    // One deleted and one live: the live one, whatever the row order.
    registration(3, 1, "2004-04-01", 1);
    registration(3, 2, "2006-04-01", 0);
    ScriptedInteraction script;
    auto f = open<KaiinKaihi_frm>();
    show(*f, "3");
    EXPECT_FALSE(f->NewEntry);
    EXPECT_EQ(f->RowSibuCode, 2);

    // Two live and a deleted one: the dialog lists all three.
    registration(3, 3, "2007-04-01", 0);
    QStringList listed;
    script.then([&](QWidget &w) {
        auto &d = static_cast<HelpKaiinKaihi_frm &>(w);
        for (int r = 0; r < d.List->rows(); ++r)
            listed << d.List->textMatrix(r, 2) + QLatin1Char(' ') + d.List->textMatrix(r, 4);
        pressKey(Qt::Key_Down, {}, d.tBox);
        pressKey(Qt::Key_Down, {}, d.tBox);
        pressKey(Qt::Key_Return, {}, d.tBox);
    });
    show(*f, "3");
    EXPECT_EQ(listed, (QStringList{"名古屋支部 2004/04/01", "豊橋支部 2006/04/01", "岡崎支部 2007/04/01"}));
    EXPECT_EQ(f->RowSibuCode, 3);
    EXPECT_FALSE(f->NewEntry);
    EXPECT_EQ(f->ebox(13)->text(), QStringLiteral("2007"));
    // Picking the deleted one gives the defaults of a new registration, 連盟会員 ticked.
    script.then([](QWidget &w) {
        auto &d = static_cast<HelpKaiinKaihi_frm &>(w);
        pressKey(Qt::Key_Return, {}, d.tBox);
    });
    show(*f, "3");
    EXPECT_TRUE(f->NewEntry);
    EXPECT_EQ(f->RowSibuCode, 0);
    EXPECT_TRUE(f->chkRenmei->isChecked());
    // Esc picks nothing.
    script.then([](QWidget &w) { pressKey(Qt::Key_Escape, {}, &w); });
    show(*f, "3");
    EXPECT_TRUE(f->NewEntry);
    EXPECT_FALSE(HelpKaiinKaihi_frm::instance().Selected);
    EXPECT_TRUE(HelpKaiinKaihi_frm::instance().SelSibuCode.isEmpty());
    EXPECT_EQ(script.pending(), 0);
}

// The two calendar windows open inside the screen; where it leaves room
// beside the roster they hide neither its buttons nor each other, where it
// does not (1.5) they leave every button of the roster within reach.
TEST_F(RosterScreen, TheCalendarWindowsHideNoButtonOfTheRoster)
{
    registration(2, 1, "2006-10-15", 0, 1);
    const Currency saved = ScreenScale;
    for (const char *scale : {"1", "1.5"}) {
        SCOPED_TRACE(scale);
        ScreenScale = *Currency::parse(QString::fromLatin1(scale));
        KaiinKaihiMeisai_frm::unload();
        KaiinRenmeiMeisai_frm::unload();
        ScriptedInteraction script;
        auto f = open<KaiinKaihi_frm>();
        show(*f, "2");
        press(f->ebox(5), Qt::Key_F10);
        auto *assoc = KaiinKaihiMeisai_frm::loaded();
        auto *fed = KaiinRenmeiMeisai_frm::loaded();
        ASSERT_TRUE(assoc && fed);
        const QRect screen = f->screen()->availableGeometry();
        // At 1.5 the roster leaves no room beside it on a 1280 px wide screen.
        const bool roomBeside = f->frameGeometry().left() >= assoc->frameGeometry().width()
            && screen.right() - f->frameGeometry().right() >= fed->frameGeometry().width();
        for (QWidget *w : {static_cast<QWidget *>(assoc), static_cast<QWidget *>(fed)}) {
            SCOPED_TRACE(w->windowTitle().toStdString());
            EXPECT_TRUE(screen.contains(w->frameGeometry()));
            for (QPushButton *b : f->findChildren<QPushButton *>()) {
                if (!b->isVisible())
                    continue;
                const QRect button(b->mapToGlobal(QPoint(0, 0)), b->size());
                const QRect covered = w->frameGeometry().intersected(button);
                if (roomBeside)
                    EXPECT_TRUE(covered.isEmpty()) << b->text().toStdString();
                else   // at least half of it left to click
                    EXPECT_LE(2 * covered.width() * covered.height(), button.width() * button.height())
                        << b->text().toStdString();
            }
        }
        if (roomBeside)
            EXPECT_FALSE(assoc->frameGeometry().intersects(fed->frameGeometry()));
        f->close();
    }
    ScreenScale = saved;
}

TEST_F(RosterScreen, CalendarWindowsMakeAMissingYearAndSaveEditedMonths)
{
    registration(2, 1, "2006-10-15", 0, 1);
    ScriptedInteraction script;
    auto f = open<KaiinKaihi_frm>();
    // 明細表示 needs a registration read from the roster.
    script.then(answer::ok());
    press(f->ebox(0), Qt::Key_F10);
    EXPECT_EQ(KaiinKaihiMeisai_frm::loaded(), nullptr);
    show(*f, "2");
    press(f->ebox(5), Qt::Key_F10);
    auto *assoc = KaiinKaihiMeisai_frm::loaded();
    auto *fed = KaiinRenmeiMeisai_frm::loaded();
    ASSERT_TRUE(assoc && fed);
    EXPECT_EQ(assoc->sibuCode(), 1);
    EXPECT_EQ(fed->sibuCode(), 1);
    EXPECT_EQ(assoc->nendo(), 2006);
    EXPECT_EQ(assoc->List->rows(), 0);   // no row yet; init makes none
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM NyukinData")), 0);

    // A year box that is no four-digit year makes nothing.
    script.then(answer::ok());
    typeOver(assoc->ebox(0), QStringLiteral("06"));
    press(assoc->ebox(0), Qt::Key_Return);
    EXPECT_EQ(LastItem(alerts(script)), QStringLiteral("年度は西暦4桁で入力してください。"));
    // Nor does a year after the coming one (the current period is 2006's),
    // nor one before the first the office holds (its period of 2006).
    for (const auto &[typed, notice] : {std::pair{"2008", "年度は2007年度までにして下さい。"},
                                        std::pair{"9999", "年度は2007年度までにして下さい。"},
                                        std::pair{"2005", "年度は2006年度からにして下さい。"},
                                        std::pair{"1000", "年度は2006年度からにして下さい。"}}) {
        script.then(answer::ok());
        typeOver(assoc->ebox(0), QString::fromUtf8(typed));
        press(assoc->ebox(0), Qt::Key_Return);
        EXPECT_EQ(LastItem(alerts(script)), QString::fromUtf8(notice));
        EXPECT_EQ(assoc->focusWidget(), assoc->ebox(0));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM NyukinData")), 0);
    }
    typeOver(assoc->ebox(0), QStringLiteral("２００６"));   // full-width: 2006
    EXPECT_EQ(assoc->ebox(0)->text(), QStringLiteral("2006"));
    press(assoc->ebox(0), Qt::Key_Return);
    ASSERT_EQ(assoc->List->rows(), 12);
    EXPECT_EQ(assoc->List->textMatrix(0, 0), QStringLiteral("2006/04"));
    EXPECT_EQ(assoc->List->textMatrix(0, 1), QStringLiteral("対象外"));
    EXPECT_EQ(assoc->List->textMatrix(6, 1), QStringLiteral("未入"));
    EXPECT_EQ(assoc->List->textMatrix(9, 0), QStringLiteral("2007/01"));
    // Codes: only -1, 0 and 1 are taken, anything else is refused naming the
    // row with the typing kept; Enter moves on.
    for (const auto &[typed, notice] : {std::pair{"2", "1行目の入金区分の値が大きすぎます。"},
                                        std::pair{"ab", "1行目の入金区分は数値で入力してください。"},
                                        std::pair{"-5", "1行目の入金区分の値が小さすぎます。"},
                                        std::pair{"", "1行目の入金区分が入っていません。"}}) {
        typeOver(assoc->tBox, QString::fromUtf8(typed));
        script.then(answer::ok());
        press(assoc->tBox, Qt::Key_Return);
        EXPECT_EQ(LastItem(alerts(script)), QString::fromUtf8(notice));
        EXPECT_EQ(assoc->tBox->text(), QString::fromUtf8(typed));
        EXPECT_EQ(assoc->List->textMatrix(0, 2), QStringLiteral("0"));
        EXPECT_EQ(assoc->List->row(), 0);
    }
    // A code written otherwise ("+1", "01") is the code, as every number
    // typed is read; Up comes back to April.
    for (const char *typed : {"+1", "01"}) {
        const int shownBefore = int(script.shown().size());
        typeOver(assoc->tBox, QString::fromUtf8(typed));
        press(assoc->tBox, Qt::Key_Return);
        EXPECT_EQ(int(script.shown().size()), shownBefore) << typed;
        EXPECT_EQ(assoc->List->textMatrix(0, 2), QStringLiteral("1")) << typed;
        EXPECT_EQ(assoc->List->textMatrix(0, 1), QStringLiteral("入金")) << typed;
        EXPECT_EQ(assoc->List->row(), 1) << typed;
        press(assoc->tBox, Qt::Key_Up);
        EXPECT_EQ(assoc->List->row(), 0) << typed;
        EXPECT_EQ(assoc->tBox->text(), QStringLiteral("1")) << typed;
    }
    typeOver(assoc->tBox, QStringLiteral("１"));   // full-width: the code 1
    press(assoc->tBox, Qt::Key_Return);
    EXPECT_EQ(assoc->List->textMatrix(0, 1), QStringLiteral("入金"));
    EXPECT_EQ(assoc->List->row(), 1);
    assoc->Command(0)->click();
    EXPECT_EQ(StoredYearRow(tdb.db(), Calendar::Association, 2, 2006, 1)[0], 1);

    // Another month changed elsewhere after the grid was filled: both stay.
    dues::SetNyukinMonth(tdb.db(), 2, 200611, 1, 1);
    typeOver(assoc->tBox, QStringLiteral("-1"));
    press(assoc->tBox, Qt::Key_Return);
    assoc->Command(0)->click();
    EXPECT_EQ(StoredYearRow(tdb.db(), Calendar::Association, 2, 2006, 1)[1], -1);
    EXPECT_EQ(StoredYearRow(tdb.db(), Calendar::Association, 2, 2006, 1)[7], 1);
    // The same month changed on both: refused naming its row, nothing written.
    tdb.openAnother()->exec(QStringLiteral("UPDATE NyukinData SET \"5\" = 1 WHERE KaiinNo = 2 AND Nendo = 2006"));
    assoc->List->setRow(1);
    assoc->List->setTextMatrix(1, 2, QStringLiteral("0"));
    script.then(answer::ok());
    assoc->Command(0)->click();
    EXPECT_EQ(LastItem(alerts(script)),
              QStringLiteral("「会員会費」の2行目は他の端末で変更されています。表示し直してから入力してください。"));
    EXPECT_EQ(StoredYearRow(tdb.db(), Calendar::Association, 2, 2006, 1)[1], 1);

    // The federation window makes its own year.
    typeOver(fed->ebox(0), QStringLiteral("2007"));
    press(fed->ebox(0), Qt::Key_Return);
    EXPECT_EQ(StoredYearRow(tdb.db(), Calendar::Federation, 2, 2007, 1), dues::WholeYearRow(2007, {}, -1));

    // A clear closes both windows.
    press(f->ebox(0), Qt::Key_F1);
    EXPECT_EQ(KaiinKaihiMeisai_frm::loaded(), nullptr);
    EXPECT_EQ(KaiinRenmeiMeisai_frm::loaded(), nullptr);
    EXPECT_EQ(script.pending(), 0);
}

// The calendar windows stand on the registration the roster shows. Both open
// for member 1 (a federation member); the roster then moves, each way it can:
// every window left open shows the registration the roster shows now (member
// 2 has no federation calendar: that window closes), none keeps member 1's
// unless the roster still shows him; a code typed in a window left open and
// 保存 are stored into that window's registration and no other.
TEST_F(RosterScreen, TheCalendarWindowsFollowTheRegistrationShown)
{
    using Reg = CalendarDetailForm::Registration;
    ScriptedInteraction script;
    auto f = open<KaiinKaihi_frm>();
    const Reg a{1, 2}, b{2, 1};
    const struct {
        const char *way;
        std::function<void()> move;
        std::optional<Reg> assoc, fed;   // what each window shows after it; nothing: closed
    } cases[] = {
        {"Enter on member 2", [&] { show(*f, "2"); }, b, std::nullopt},
        {"F10 over member 2 typed", [&] {
             typeOver(f->ebox(0), QStringLiteral("2"));
             press(f->ebox(0), Qt::Key_F10);
         }, b, std::nullopt},
        {"次へ", [&] { f->cmdRight->click(); }, b, std::nullopt},
        {"the member search", [&] {
             script.then([](QWidget &w) {
                 auto &h = static_cast<HelpKanji_frm &>(w);
                 h.KensakuKanji->setText(QStringLiteral("鈴木"));
                 h.Btn->click();
                 pressKey(Qt::Key_Return, Qt::NoModifier, h.tBox);
             });
             f->F6(0)->click();
         }, b, std::nullopt},
        {"画面ｸﾘｱ", [&] { press(f->ebox(5), Qt::Key_F1); }, std::nullopt, std::nullopt},
        {"a save that clears", [&] { press(f->ebox(5), Qt::Key_F8); }, std::nullopt, std::nullopt},
        {"支部変更 and its 保存", [&] {
             f->cmdSibuHenkou->click();
             SelectComboByItemData(f->cbox(0), Value(3));
             f->cmdOldSave->click();
         }, Reg{1, 3}, Reg{1, 3}},
        {"Enter on member 1 picking his other registration", [&] {
             registration(1, 3, "2006-04-01", 0, 1);
             dues::UpdateDueNyukinMonths(tdb.db(), 1, 200600, -1, 3);
             script.then([](QWidget &w) {
                 auto &d = static_cast<HelpKaiinKaihi_frm &>(w);
                 pressKey(Qt::Key_Down, {}, d.tBox);
                 pressKey(Qt::Key_Return, {}, d.tBox);
             });
             show(*f, "1");
         }, Reg{1, 3}, Reg{1, 3}},
    };
    const Reg regs[] = {a, b, {1, 3}};
    const auto calendars = [&] { return calendarsOf(regs); };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.way);
        exec(QStringLiteral("DELETE FROM KaiinKaihi"));
        exec(QStringLiteral("DELETE FROM NyukinData"));
        exec(QStringLiteral("DELETE FROM RenmeiData"));
        registration(1, 2, "2005-04-01", 0, 1);
        registration(2, 1, "2006-10-15", 0, 0);
        dues::UpdateDueNyukinMonths(tdb.db(), 1, 200600, -1, 2);
        dues::UpdateDueRenmeiMonths(tdb.db(), 1, 200600, -1, 2);
        dues::UpdateDueNyukinMonths(tdb.db(), 2, 200600, -1, 1);
        const QList<std::optional<MonthCells>> before = calendars();
        show(*f, "1");
        press(f->ebox(5), Qt::Key_F10);
        ASSERT_TRUE(window(Calendar::Association) && window(Calendar::Federation));
        c.move();
        const QList<std::optional<MonthCells>> moved = calendars();
        EXPECT_EQ(moved.mid(0, 2), before.mid(0, 2));   // member 1's calendars
        for (const auto &[calendar, expected] : {std::pair{Calendar::Association, c.assoc}, std::pair{Calendar::Federation, c.fed}}) {
            SCOPED_TRACE(calendar == Calendar::Association ? "会員会費" : "連盟会費");
            CalendarDetailForm *w = window(calendar);
            ASSERT_EQ(w != nullptr, expected.has_value());
            if (!w)
                continue;
            EXPECT_EQ((Reg{w->kaiinNo(), w->sibuCode()}), *expected);
            const std::optional<MonthCells> stored = row(calendar, expected->kaiinNo, 2006, expected->sibuCode);
            ASSERT_EQ(w->List->rows(), stored ? 12 : 0);
            if (!stored)
                continue;
            for (int m = 0; m < 12; ++m)
                EXPECT_EQ(w->List->textMatrix(m, 2), QString::number((*stored)[size_t(m)])) << m;
            // April typed 1 and 保存: stored into the window's registration, nothing else changes.
            showActive(*w);
            typeOver(w->tBox, QStringLiteral("1"));
            clickInto(w->Command(0));
            const QList<std::optional<MonthCells>> saved = calendars();
            MonthCells own = *stored;
            own[0] = 1;
            EXPECT_EQ(row(calendar, expected->kaiinNo, 2006, expected->sibuCode), own);
            for (int i = 0; i < int(std::size(regs)); ++i)
                for (int k = 0; k < 2; ++k)
                    if (!(regs[i] == *expected && k == (calendar == Calendar::Association ? 0 : 1)))
                        EXPECT_EQ(saved[2 * i + k], moved[2 * i + k]) << i << "/" << k;
            exec(QStringLiteral("UPDATE %1 SET \"4\" = %2 WHERE KaiinNo = ? AND SibuCode = ? AND Nendo = 2006")
                     .arg(dues::CalendarTable(calendar)).arg((*stored)[0]),
                 {Value(expected->kaiinNo), Value(int(expected->sibuCode))});
        }
        press(f->ebox(5), Qt::Key_F1);
    }
    EXPECT_EQ(script.pending(), 0);
}

// A window left on a registration the roster no longer shows stores nothing
// and says why, naming both; shown again by 明細表示, its save is stored.
TEST_F(RosterScreen, ACalendarWindowOnAnotherRegistrationThanTheRosterStoresNothing)
{
    registration(1, 2, "2005-04-01", 0, 1);
    registration(2, 1, "2006-10-15", 0, 0);
    dues::UpdateDueNyukinMonths(tdb.db(), 1, 200600, -1, 2);
    dues::UpdateDueNyukinMonths(tdb.db(), 2, 200600, -1, 1);
    ScriptedInteraction script;
    auto f = open<KaiinKaihi_frm>();
    auto *assoc = showCalendars(*f, "2");
    ASSERT_TRUE(assoc);
    // As the window of another roster that now shows member 2.
    assoc->init(1, 2006, 2, [] { return CalendarDetailForm::ScreenStand{CalendarDetailForm::Registration{2, 1}, {}}; });
    const QString before = TableRows(tdb.db());
    typeOver(assoc->tBox, QStringLiteral("1"));
    script.then(answer::ok());
    clickInto(assoc->Command(0));
    EXPECT_EQ(alerts(script), QStringList{QStringLiteral(
                                  "この「会員会費」は会員番号1　山田太郎（豊橋支部）の明細ですが、会費名簿には"
                                  "会員番号2　鈴木花子（名古屋支部）が表示されています。\n"
                                  "保存しませんでした。明細表示(F10)で表示し直して下さい。")});
    EXPECT_EQ(TableRows(tdb.db()), before);
    // Nor is a year made for it.
    script.then(answer::ok());
    typeOver(assoc->ebox(0), QStringLiteral("2007"));
    press(assoc->ebox(0), Qt::Key_Return);
    EXPECT_EQ(alerts(script).size(), 2);
    EXPECT_EQ(assoc->ebox(0)->text(), QStringLiteral("2006"));
    EXPECT_EQ(TableRows(tdb.db()), before);
    press(f->ebox(5), Qt::Key_F10);
    EXPECT_EQ(assoc->kaiinNo(), 2);
    typeOver(assoc->tBox, QStringLiteral("1"));
    clickInto(assoc->Command(0));
    EXPECT_EQ(StoredYearRow(tdb.db(), Calendar::Association, 2, 2006, 1)[0], 1);
    EXPECT_EQ(StoredYearRow(tdb.db(), Calendar::Association, 1, 2006, 2)[0], -1);
    // The roster gone without closing its windows: a window left stores nothing and says so.
    f.reset();
    const QString kept = TableRows(tdb.db());
    script.then(answer::ok());
    typeOver(assoc->tBox, QStringLiteral("0"));
    clickInto(assoc->Command(0));
    EXPECT_EQ(LastItem(alerts(script)), QStringLiteral("この「会員会費」は会員番号2　鈴木花子（名古屋支部）の明細ですが、会費名簿には登録が表示されていません。\n"
                                                    "保存しませんでした。明細表示(F10)で表示し直して下さい。"));
    EXPECT_EQ(TableRows(tdb.db()), kept);
    EXPECT_EQ(script.pending(), 0);
}

// Another member number typed over the member shown and not taken by Enter,
// an emptied box, or a text that is no number (also after Enter refused it):
// both calendar windows still show the member shown and name him (caption,
// and with his branch a label); each window's 保存, and its making of a new
// year, store nothing and say so naming him and what the box holds, the code
// typed kept (both members' calendars read back). Typed back to his number,
// the window stores into him; Enter on a member moves the windows to him (the
// federation window closed for one who is no federation member), and a save
// there is stored into him.
TEST_F(RosterScreen, ACalendarWindowStoresNothingWhileTheMemberBoxNamesAnother)
{
    // Run again under a virtual X server, where the windows beside the roster
    // take the focus as on a desktop.
    ASSERT_EQ(WhyNoWindowManagerUnderX(), QString());
    using Reg = CalendarDetailForm::Registration;
    const Reg shown{1, 2};
    const struct {
        const char *typed;     // typed over member 1 in the member box
        bool entered;          // Enter pressed on it (and refused)
        const char *then;      // what is typed next
        bool thenEnter;        // and Enter pressed on it
        Reg moved;             // where the windows then stand
        bool federation;       // the federation window still open there
    } cases[] = {
        {"2", false, "1", false, shown, true},
        {"2", false, "2", true, {2, 1}, false},
        {"３", false, "3", true, {3, 3}, true},
        {"", false, "3", true, {3, 3}, true},
        {"1a", false, "2", true, {2, 1}, false},
        {"1a", true, "3", true, {3, 3}, true},
    };
    const Reg regs[] = {shown, {2, 1}, {3, 3}};
    const auto calendars = [&] { return calendarsOf(regs); };
    const auto kindOf = [](Calendar c) { return c == Calendar::Association ? QStringLiteral("会員会費") : QStringLiteral("連盟会費"); };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("typed 「") + c.typed + (c.entered ? "」 and Enter, then " : "」, then ") + c.then);
        for (const char *table : {"KaiinKaihi", "NyukinData", "RenmeiData"})
            exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
        registration(1, 2, "2005-04-01", 0, 1);
        registration(2, 1, "2006-10-15", 0, 0);
        registration(3, 3, "2001-01-01", 0, 1);
        for (const Reg &r : regs) {
            dues::UpdateDueNyukinMonths(tdb.db(), r.kaiinNo, 200600, -1, r.sibuCode);
            dues::UpdateDueRenmeiMonths(tdb.db(), r.kaiinNo, 200600, -1, r.sibuCode);
        }
        ScriptedInteraction script;
        auto f = open<KaiinKaihi_frm>();
        const QList<std::optional<MonthCells>> before = calendars();
        ASSERT_NO_FATAL_FAILURE(TypeOverATakenMember({f->ebox(0), f->sNamae, f->cbox(0)},
                                                     {QStringLiteral("1"), QStringLiteral("山田太郎"), 2},
                                                     QString::fromUtf8(c.typed), [&] {
                                                         press(f->ebox(5), Qt::Key_F10);
                                                         ASSERT_TRUE(window(Calendar::Association)
                                                                     && window(Calendar::Federation));
                                                     }));
        if (c.entered) {
            script.then(answer::ok());
            press(f->ebox(0), Qt::Key_Return);
            ASSERT_EQ(alerts(script), QStringList{QStringLiteral("会員番号は不正です。")});
        }
        const QString inBox = f->ebox(0)->text();
        const QString holds = inBox.isEmpty() ? QStringLiteral("会費名簿の会員番号が入力されていません。")
                                              : QStringLiteral("会費名簿の会員番号には「%1」が入力されています。").arg(inBox);
        for (const Calendar calendar : {Calendar::Association, Calendar::Federation}) {
            const QString kind = kindOf(calendar);
            SCOPED_TRACE(kind.toStdString());
            CalendarDetailForm *w = window(calendar);
            ASSERT_NE(w, nullptr);
            // Still his, and named so where the window is seen.
            EXPECT_EQ((Reg{w->kaiinNo(), w->sibuCode()}), shown);
            EXPECT_EQ(w->windowTitle().trimmed(), kind + QStringLiteral("　会員番号1"));
            EXPECT_EQ(w->sMember->text(), QStringLiteral("会員番号1　山田太郎\n豊橋支部"));
            const QString notice = QStringLiteral("この「%1」は会員番号1　山田太郎（豊橋支部）の明細ですが、%2\n"
                                                  "保存しませんでした。会員番号を1に戻すか、表示する会員の番号でEnterを押して下さい。")
                                       .arg(kind, holds);
            showActive(*w);
            typeOver(w->tBox, QStringLiteral("1"));
            script.then(answer::ok());
            clickInto(w->Command(0));
            EXPECT_EQ(LastItem(alerts(script)), notice);
            EXPECT_EQ(calendars(), before);
            EXPECT_EQ(w->List->textMatrix(0, 2), QStringLiteral("1"));   // the typing kept
            EXPECT_EQ(f->ebox(0)->text(), inBox);
            // Nor is a year made for him.
            script.then(answer::ok());
            typeOver(w->ebox(0), QStringLiteral("2007"));
            press(w->ebox(0), Qt::Key_Return);
            EXPECT_EQ(LastItem(alerts(script)), notice);
            EXPECT_EQ(w->ebox(0)->text(), QStringLiteral("2006"));
            EXPECT_FALSE(row(calendar, 1, 2007, 2).has_value());
            EXPECT_EQ(calendars(), before);
        }

        // The office's next step: the number typed back, or Enter on one.
        const int alertsBefore = int(alerts(script).size());
        typeOver(f->ebox(0), QString::fromUtf8(c.then));
        if (c.thenEnter)
            press(f->ebox(0), Qt::Key_Return);
        EXPECT_EQ(int(alerts(script).size()), alertsBefore);
        CalendarDetailForm *assoc = window(Calendar::Association);
        ASSERT_NE(assoc, nullptr);
        EXPECT_EQ((Reg{assoc->kaiinNo(), assoc->sibuCode()}), c.moved);
        EXPECT_TRUE(assoc->windowTitle().endsWith(QStringLiteral("　会員番号%1").arg(c.moved.kaiinNo)));
        EXPECT_TRUE(assoc->sMember->text().startsWith(QStringLiteral("会員番号%1　").arg(c.moved.kaiinNo)));
        EXPECT_EQ(window(Calendar::Federation) != nullptr, c.federation);
        showActive(*assoc);
        typeOver(assoc->tBox, QStringLiteral("1"));
        clickInto(assoc->Command(0));
        EXPECT_EQ(int(alerts(script).size()), alertsBefore);
        const QList<std::optional<MonthCells>> after = calendars();
        for (int i = 0; i < int(std::size(regs)); ++i) {
            std::optional<MonthCells> expected = before[2 * i];
            if (regs[i] == c.moved)
                (*expected)[0] = 1;
            EXPECT_EQ(after[2 * i], expected) << i;
            EXPECT_EQ(after[2 * i + 1], before[2 * i + 1]) << i;
        }
        EXPECT_EQ(script.pending(), 0);
    }
}

// F8 with another branch chosen than the registration shown, where the member
// has a registration (closed, deleted): refused naming it, with how to show
// it, nothing written (the registrations and their calendars read back); the
// office's next try, showing that registration or saving the one shown, is
// stored.
TEST_F(RosterScreen, ASaveNeverWritesAnotherBranchsRegistration)
{
    exec(QStringLiteral("INSERT INTO Sibu (Code, Namae) VALUES (4, '浜松支部'), (5, '志太榛原支部'), (6, '静岡支部'), (7, '清水支部')"));
    exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, Kana, Namae, NyukaiBi, SibuCode, SendFlag) VALUES "
                        "(1160, 'ﾊﾏﾅ', '浜名一郎', '1966-09-22', 4, 1), (20902, 'ｼﾐｽﾞ', '清水次郎', '2005-04-01', 6, 1)"));
    exec(QStringLiteral("INSERT INTO KaiinKaihi (KaiinNo, SibuCode, NyukaiBi, TaikaiBi, Addr1, Fax, DelFlag, Renmei) "
                        "VALUES (1160, 4, '2001-04-01', NULL, '浜松市', '053-1', 0, 0), "
                        "(1160, 5, '1966-09-22', '2001-03-31', '藤枝市', '054-6', 0, 0), "
                        "(20902, 6, '2005-04-01', NULL, '静岡市', '054-1', 0, 1), "
                        "(20902, 7, '2006-04-01', NULL, '清水区', '054-3', 1, 1)"));
    dues::UpdateDueNyukinMonths(tdb.db(), 20902, 200600, -1, 7);
    dues::UpdateDueRenmeiMonths(tdb.db(), 20902, 200600, -1, 7);
    dues::UpdateDueNyukinMonths(tdb.db(), 20902, 200600, -1, 6);
    const auto deletedOnes = [&] {
        return std::pair{row(Calendar::Association, 20902, 2006, 7), row(Calendar::Federation, 20902, 2006, 7)};
    };
    const auto deletedBefore = deletedOnes();
    ASSERT_TRUE(deletedBefore.first && deletedBefore.second);
    ScriptedInteraction script;
    auto f = open<KaiinKaihi_frm>();
    const auto pick = [&](int downs) {
        script.then([downs](QWidget &w) {
            auto &d = static_cast<HelpKaiinKaihi_frm &>(w);
            for (int i = 0; i < downs; ++i)
                pressKey(Qt::Key_Down, {}, d.tBox);
            pressKey(Qt::Key_Return, {}, d.tBox);
        });
    };
    const struct {
        const char *member;
        int picks;   // the row of the pick dialog for the registration shown; -1: no dialog
        int shown, chosen;
        QString notice;
    } cases[] = {
        {"1160", 0, 4, 5,
         QStringLiteral("志太榛原支部の登録（退会済み、入会 1966/09/22～退会 2001/03/31）が既にあります。保存しませんでした。\n"
                        "志太榛原支部の登録を直すには、会員番号でEnterを押し、一覧から志太榛原支部を選んで表示して下さい。\n"
                        "表示中の浜松支部の登録は、支部を浜松支部に戻して保存して下さい。")},
        {"20902", -1, 6, 7,
         QStringLiteral("清水支部の登録（削除済み、入会 2006/04/01～）が既にあります。保存しませんでした。\n"
                        "削除された登録には保存できません。\n表示中の静岡支部の登録は、支部を静岡支部に戻して保存して下さい。")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.member);
        const int no = QString::fromUtf8(c.member).toInt();
        if (c.picks >= 0)
            pick(c.picks);
        show(*f, c.member);
        ASSERT_EQ(f->RowSibuCode, c.shown);
        ASSERT_FALSE(f->NewEntry);
        SelectComboByItemData(f->cbox(0), Value(c.chosen));
        setDate(*f, 13, "2027", "3", "1");
        typeOver(f->ebox(9), QStringLiteral("099-9"));
        const QString before = TableRows(tdb.db());
        script.then(answer::ok());
        press(f->ebox(9), Qt::Key_F8);
        EXPECT_EQ(alerts(script).mid(alerts(script).size() - 1), QStringList{c.notice});
        EXPECT_EQ(TableRows(tdb.db()), before);
        EXPECT_EQ(f->ebox(9)->text(), QStringLiteral("099-9"));   // the entries stay for the next try
        EXPECT_EQ(f->focusWidget(), f->cbox(0));
        // The registration shown, its branch chosen again, is stored.
        SelectComboByItemData(f->cbox(0), Value(c.shown));
        press(f->ebox(9), Qt::Key_F8);
        EXPECT_EQ(roster("Fax", no, c.shown).toString(), QStringLiteral("099-9"));
        EXPECT_EQ(roster("NyukaiBi", no, c.shown).toDate(), QDate(2027, 3, 1));
        EXPECT_NE(roster("Fax", no, c.chosen).toString(), QStringLiteral("099-9"));
    }
    // The closed registration, shown by Enter and picked, is the one its save writes.
    pick(1);
    show(*f, "1160");
    EXPECT_EQ(f->RowSibuCode, 5);
    EXPECT_EQ(f->ebox(13)->text() + f->ebox(14)->text() + f->ebox(15)->text(), QStringLiteral("1966922"));
    typeOver(f->ebox(9), QStringLiteral("054-7"));
    press(f->ebox(9), Qt::Key_F8);
    EXPECT_EQ(roster("Fax", 1160, 5).toString(), QStringLiteral("054-7"));
    EXPECT_EQ(roster("NyukaiBi", 1160, 5).toDate(), QDate(1966, 9, 22));
    EXPECT_EQ(roster("Fax", 1160, 4).toString(), QStringLiteral("099-9"));
    // The deleted registration and its calendar months due stay as they were.
    EXPECT_EQ(roster("DelFlag", 20902, 7).toInt(), 1);
    EXPECT_EQ(roster("NyukaiBi", 20902, 7).toDate(), QDate(2006, 4, 1));
    EXPECT_EQ(deletedOnes(), deletedBefore);
    // A new registration in a branch where the member has none is added.
    show(*f, "3");
    ASSERT_TRUE(f->NewEntry);
    SelectComboByItemData(f->cbox(0), Value(7));
    press(f->ebox(9), Qt::Key_F8);
    EXPECT_EQ(roster("DelFlag", 3, 7).toInt(), 0);
    EXPECT_TRUE(row(Calendar::Association, 3, 2006, 7).has_value());
    EXPECT_EQ(script.pending(), 0);
}

// The year box names the year the grid lists and 保存 writes into: a year
// refused goes back to the one listed; a good year then lists, and a month
// typed then is stored into that year.
// A code typed over a month and the box left without Enter, by a click on
// another month, on the year box or on 保存: written as Enter writes it and
// stored by 保存, never the code the month showed; a code out of its range is
// refused naming the row and the column, the typing kept and nothing stored,
// and mended the same way out stores it. On both calendar windows.
TEST_F(RosterScreen, ACodeLeftWithoutEnterIsWrittenOrRefusedNeverDropped)
{
    registration(2, 1, "2006-10-15", 0, 1);
    ScriptedInteraction script;
    auto f = open<KaiinKaihi_frm>();
    show(*f, "2");
    press(f->ebox(5), Qt::Key_F10);
    const struct {
        const char *how;
        std::function<void(CalendarDetailForm &)> leave;
        bool saves;
    } ways[] = {
        {"a click on another month", [](CalendarDetailForm &w) { clickCell(w.List, 3, 2); }, false},
        {"a click on the year box", [](CalendarDetailForm &w) { clickInto(w.ebox(0)); }, false},
        {"a click on 保存", [](CalendarDetailForm &w) { clickInto(w.Command(0)); }, true},
    };
    for (const auto &[calendar, table] : {std::pair{Calendar::Association, "NyukinData"},
                                          std::pair{Calendar::Federation, "RenmeiData"}}) {
        CalendarDetailForm *w = calendar == Calendar::Association
            ? static_cast<CalendarDetailForm *>(KaiinKaihiMeisai_frm::loaded())
            : static_cast<CalendarDetailForm *>(KaiinRenmeiMeisai_frm::loaded());
        ASSERT_NE(w, nullptr);
        for (const auto &way : ways) {
            SCOPED_TRACE(std::string(table) + " / " + way.how);
            // April due, as the grid shows it when the year is listed.
            showActive(*w);
            typeOver(w->ebox(0), QStringLiteral("2006"));
            press(w->ebox(0), Qt::Key_Return);
            exec(QStringLiteral("UPDATE %1 SET \"4\" = -1 WHERE KaiinNo = 2 AND Nendo = 2006").arg(QString::fromLatin1(table)));
            press(w->ebox(0), Qt::Key_Return);
            ASSERT_EQ(w->List->rows(), 12);
            ASSERT_TRUE(w->tBox->isVisible());
            ASSERT_EQ(w->tBox->text(), QStringLiteral("-1"));

            const qsizetype before = alerts(script).size();
            script.then(answer::ok());
            typeOver(w->tBox, QStringLiteral("2"));
            way.leave(*w);
            EXPECT_EQ(alerts(script).mid(before), QStringList{QStringLiteral("1行目の入金区分の値が大きすぎます。")});
            EXPECT_EQ(w->tBox->text(), QStringLiteral("2"));
            EXPECT_TRUE(w->tBox->isVisible());
            EXPECT_EQ(w->List->textMatrix(0, 2), QStringLiteral("-1"));
            EXPECT_EQ(StoredYearRow(tdb.db(), calendar, 2, 2006, 1)[0], -1);

            showActive(*w);
            typeOver(w->tBox, QStringLiteral("1"));
            way.leave(*w);
            EXPECT_EQ(alerts(script).size(), before + 1);
            EXPECT_EQ(w->List->textMatrix(0, 2), QStringLiteral("1"));
            EXPECT_EQ(w->List->textMatrix(0, 1), QStringLiteral("入金"));
            if (!way.saves)
                clickInto(w->Command(0));
            EXPECT_EQ(StoredYearRow(tdb.db(), calendar, 2, 2006, 1)[0], 1);
        }
    }
    EXPECT_EQ(script.pending(), 0);
}

TEST_F(RosterScreen, ARefusedYearLeavesTheCalendarBoxOnTheYearListed)
{
    registration(2, 1, "2006-10-15", 0, 1);
    ScriptedInteraction script;
    auto f = open<KaiinKaihi_frm>();
    auto *assoc = showCalendars(*f, "2");
    ASSERT_TRUE(assoc);
    typeOver(assoc->ebox(0), QStringLiteral("2006"));
    press(assoc->ebox(0), Qt::Key_Return);
    ASSERT_EQ(assoc->List->rows(), 12);
    for (const auto &[typed, notice] : {std::pair{"1000", "年度は2006年度からにして下さい。"},
                                        std::pair{"2100", "年度は2007年度までにして下さい。"},
                                        std::pair{"abc", "年度は西暦4桁で入力してください。"},
                                        std::pair{"06", "年度は西暦4桁で入力してください。"}}) {
        script.then(answer::ok());
        typeOver(assoc->ebox(0), QString::fromUtf8(typed));
        press(assoc->ebox(0), Qt::Key_Return);
        EXPECT_EQ(LastItem(alerts(script)), QString::fromUtf8(notice)) << typed;
        EXPECT_EQ(assoc->ebox(0)->text(), QStringLiteral("2006")) << typed;
        EXPECT_EQ(assoc->List->textMatrix(0, 0), QStringLiteral("2006/04")) << typed;
        EXPECT_EQ(assoc->nendo(), 2006) << typed;
        EXPECT_EQ(assoc->focusWidget(), assoc->ebox(0)) << typed;
    }
    // Refused again after a good year: the box goes back to that one.
    typeOver(assoc->ebox(0), QStringLiteral("2007"));
    press(assoc->ebox(0), Qt::Key_Return);
    ASSERT_EQ(assoc->List->rows(), 12);
    EXPECT_EQ(assoc->List->textMatrix(0, 0), QStringLiteral("2007/04"));
    script.then(answer::ok());
    typeOver(assoc->ebox(0), QStringLiteral("2100"));
    press(assoc->ebox(0), Qt::Key_Return);
    EXPECT_EQ(assoc->ebox(0)->text(), QStringLiteral("2007"));
    EXPECT_EQ(assoc->List->textMatrix(9, 0), QStringLiteral("2008/01"));
    // A 1 typed in 2008/01 and 保存 goes into fiscal 2007, the year shown.
    assoc->List->setRow(9);
    assoc->List->setCol(2);
    assoc->List->placeOverCell(assoc->tBox);
    assoc->tBox->show();
    typeOver(assoc->tBox, QStringLiteral("1"));
    press(assoc->tBox, Qt::Key_Return);
    assoc->Command(0)->click();
    EXPECT_EQ(StoredYearRow(tdb.db(), Calendar::Association, 2, 2007, 1)[9], 1);
    EXPECT_EQ(StoredYearRow(tdb.db(), Calendar::Association, 2, 2006, 1)[9], -1);
    EXPECT_EQ(script.pending(), 0);
}

// A member number copied from a spreadsheet cell (a line break after it) or
// typed with blanks or a tab around it is the member's number.
TEST_F(RosterScreen, AMemberNumberPastedWithALineBreakIsTheNumber)
{
    exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, Kana, Namae, SibuCode) VALUES (1230, 'ｶﾜｲ', '川井', 1)"));
    registration(1230, 1, "2006-04-01");
    ScriptedInteraction script;
    auto f = open<KaiinKaihi_frm>();
    for (const char *pasted : {"1230\n", "1230\r\n", " 1230\t", "１２３０\r\n", "１２３０\n"}) {
        SCOPED_TRACE(pasted);
        typeOver(f->ebox(0), QString());
        QGuiApplication::clipboard()->setText(QString::fromUtf8(pasted));
        pressKey(Qt::Key_V, Qt::ControlModifier, f->ebox(0));
        press(f->ebox(0), Qt::Key_Return);
        EXPECT_TRUE(alerts(script).isEmpty()) << alerts(script).join(u'/').toStdString();
        EXPECT_FALSE(f->NotFound);
        EXPECT_EQ(f->sNamae->text(), QStringLiteral("川井"));
        EXPECT_EQ(dues::ReadMemberNumberBox(f->ebox(0)), 1230);
        press(f->ebox(0), Qt::Key_F1);
    }
    EXPECT_EQ(script.pending(), 0);
}

TEST_F(RosterScreen, MissingMembersListWritesTheNumberAndClosesWithTheScreen)
{
    registration(1, 2, "2005-04-01", 1);   // a deleted registration keeps a member off the list
    ScriptedInteraction script;
    auto f = open<KaiinKaihi_frm>();
    f->cmdMitoroku->click();
    auto *list = HelpKaihi_frm::loaded();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->List->rows(), 3);
    EXPECT_EQ(list->List->textMatrix(1, 0), QStringLiteral("2"));
    EXPECT_EQ(list->List->textMatrix(2, 1), QStringLiteral("佐藤"));
    list->List->setRow(2);
    list->List->setFocus();
    pressKey(Qt::Key_Return, Qt::NoModifier, list->List->table());
    EXPECT_EQ(f->ebox(0)->text(), QStringLiteral("3"));
    EXPECT_TRUE(f->sNamae->text().isEmpty());   // nothing else until Enter
    f->close();
    EXPECT_EQ(HelpKaihi_frm::loaded(), nullptr);
}

TEST_F(RosterScreen, BrowsingAndTheMemberSearchKeys)
{
    auto f = open<KaiinKaihi_frm>();
    f->cmdLeft->click();   // from a cleared screen: the highest member
    EXPECT_EQ(f->sNamae->text(), QStringLiteral("佐藤"));
    f->cmdLeft->click();
    EXPECT_EQ(f->ebox(0)->text(), QStringLiteral("2"));
    f->cmdRight->click();
    f->cmdRight->click();   // past the highest: cleared
    EXPECT_TRUE(f->NotFound);
    EXPECT_EQ(f->ebox(0)->text(), QStringLiteral("4"));
    // Enter runs the cycle: member number, entry date, 〒, address, tel, fax and back.
    show(*f, "3");
    QStringList visited;
    for (int k = 0; k < 10; ++k) {
        QWidget *w = focusedWidget();
        visited << QString::number(f->ebox.indexOf(w));
        press(w, Qt::Key_Return);
    }
    EXPECT_EQ(visited.join(u','), QStringLiteral("13,14,15,4,5,6,7,8,9,0"));

    // Date boxes: a Heisei year becomes western; a day that makes no date
    // is refused with the save's notice and goes back to the year; a valid
    // change date goes on to 〒, a valid federation date to the member number.
    typeOver(f->ebox(16), QStringLiteral("h18"));
    press(f->ebox(16), Qt::Key_Return);
    EXPECT_EQ(f->ebox(16)->text(), QStringLiteral("2006"));
    EXPECT_EQ(focusedWidget(), f->ebox(17));
    typeOver(f->ebox(17), QStringLiteral("2"));
    press(f->ebox(17), Qt::Key_Return);
    typeOver(f->ebox(18), QStringLiteral("30"));
    {
        ScriptedInteraction refused;
        refused.then(answer::ok());
        press(f->ebox(18), Qt::Key_Return);
        EXPECT_EQ(refused.texts(), QStringList{QStringLiteral("退会年月日が正しくありません。")});
    }
    showActive(*f);   // the office is back in the window after the notice
    EXPECT_EQ(focusedWidget(), f->ebox(16));
    EXPECT_EQ(f->ebox(18)->text(), QStringLiteral("30"));
    typeOver(f->ebox(18), QStringLiteral("28"));
    press(f->ebox(18), Qt::Key_Return);
    EXPECT_EQ(focusedWidget(), f->ebox(4));
    setDate(*f, 1, "2006", "5", "20");
    press(f->ebox(3), Qt::Key_Return);
    EXPECT_EQ(focusedWidget(), f->ebox(4));
    setDate(*f, 19, "2007", "3", "31");
    press(f->ebox(21), Qt::Key_Return);
    EXPECT_EQ(focusedWidget(), f->ebox(0));
    press(f->ebox(19), Qt::Key_Up);
    EXPECT_EQ(focusedWidget(), f->ebox(9));
    typeOver(f->ebox(13), QString());
    press(f->ebox(13), Qt::Key_Return);
    EXPECT_EQ(f->ebox(13)->text(), QStringLiteral("0"));
}

} // namespace
} // namespace kr::test
