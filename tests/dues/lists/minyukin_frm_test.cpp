// 条件別一覧表: the member look-up and the branch chosen by code, refused
// periods and members, marks, re-sorts and the export on the recorded list
// whatever option is selected now, 参照, and the arrears sheets read back
// from their workbooks and their pages.

#include "dues/listed_members.h"
#include "dues/roster_pick.h"
#include "dues/register/dues_fixture.h"
#include "dues/month_cells.h"
#include "support/figure_check.h"
#include "support/list_items.h"
#include "support/layout_check.h"
#include "support/report_fixture.h"
#include "support/typed_over_walk.h"

#include "dues/lists/minyukin_frm.h"
#include "dues/register/help_kaiin_kaihi_frm.h"
#include "templates/install.h"

#include "shared/report/office.h"
#include "shared/report/pdfprint.h"
#include "shared/report/printers.h"
#include "shared/report/prt_frm.h"
#include "shared/report/xlsx.h"
#include "shared/ui/combo.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/xlsx_read.h"
#include "shell/help_kanji_frm.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>

namespace kr::test {
namespace {

using dues::ListKind;

class ListScreen : public DuesScreenTest {
protected:
    void SetUp() override
    {
        DuesScreenTest::SetUp();
        // Branch codes 1, 3 and 7: positions in the list are not codes.
        exec(QStringLiteral("DELETE FROM Sibu WHERE Code = 2"));
        exec(QStringLiteral("INSERT INTO Sibu (Code, Namae) VALUES (7, '豊田支部')"));
        exec(QStringLiteral("INSERT INTO Kaihi (Nendo, Kaihi, Renmei) VALUES (2006, 3000, 500)"));
        exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, Namae, SibuCode) VALUES (10, '山田', 1), (11, '鈴木', 3),"
                            " (12, '佐藤', 7)"));
        exec(QStringLiteral("INSERT INTO KaiinKaihi (KaiinNo, SibuCode, Addr1) VALUES (10, 1, '愛知県豊橋市駅前'),"
                            " (11, 3, '愛知県岡崎市康生町'), (11, 7, '愛知県豊田市西町'), (12, 5, '愛知県名古屋市中区栄')"));
        SeedCalendarRow(tdb.db(), dues::Calendar::Association, 10, 2006, 1, {-1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        SeedCalendarRow(tdb.db(), dues::Calendar::Association, 11, 2006, 3, {-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        SeedCalendarRow(tdb.db(), dues::Calendar::Association, 11, 2006, 7, {0, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        SeedCalendarRow(tdb.db(), dues::Calendar::Association, 12, 2006, 7, {-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        SeedCalendarRow(tdb.db(), dues::Calendar::Federation, 10, 2006, 1, {-1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1});
        SeedCalendarRow(tdb.db(), dues::Calendar::Federation, 12, 2006, 7, {0, 0, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0});
        exec(QStringLiteral("INSERT INTO Nyukin (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku) VALUES"
                            " (1, 10, 1, 200607, '2006-07-10', 3000), (2, 12, 7, 200602, '2007-02-10', 3000)"));
    }
    void TearDown() override
    {
        HelpKaiinKaihi_frm::unload();
        HelpKanji_frm::unload();
    }
    std::unique_ptr<Minyukin_frm> screen()
    {
        auto f = std::make_unique<Minyukin_frm>();
        ScaleForm(*f);
        showActive(*f);
        f->setOpenDate(QDate(2006, 11, 5));
        f->init();
        return f;
    }
    static void period(Minyukin_frm &f, const char *y1, const char *m1, const char *y2, const char *m2)
    {
        f.ebox(1)->setText(QString::fromUtf8(y1));
        f.ebox(2)->setText(QString::fromUtf8(m1));
        f.ebox(3)->setText(QString::fromUtf8(y2));
        f.ebox(4)->setText(QString::fromUtf8(m2));
    }
    static QStringList column(const Minyukin_frm &f, int col)
    {
        QStringList out;
        for (int r = 1; r < f.List->rows(); ++r)
            out << f.List->textMatrix(r, col);
        return out;
    }
};

// A member typed over the one Enter took (10, branch 1) and listed by F10
// or 表示 without Enter is taken as Enter takes him: 11, with two
// registrations, is asked for in the roster pick dialog and listed under the
// one picked (branch 7), named beside the box.
TEST_F(ListScreen, AMemberTypedOverAnotherIsListedUnderHisOwnBranch)
{
    for (const AskedBy by : kKeyAndButton) {
        auto f = screen();
        const BoxCommand list{Qt::Key_F10, f->Command(10)};
        SCOPED_TRACE(AskedByName(by, list));
        period(*f, "2006", "4", "2006", "6");
        ScriptedInteraction script;
        ASSERT_NO_FATAL_FAILURE(ListATypedOverMemberWithoutEnter({f->ebox(0), f->sNamae, f->cbox(0)},
                                                                 {QStringLiteral("10"), QStringLiteral("山田"), 1},
                                                                 QStringLiteral("11"), list, by, script,
                                                                 PickSecondRegistration()));
        EXPECT_EQ(script.pending(), 0);
        EXPECT_EQ(ComboItemData(f->cbox(0)), 7);
        EXPECT_EQ(f->sNamae->text(), QStringLiteral("鈴木"));
        EXPECT_EQ(ListedMemberNumbers(*f->List), QStringList{QStringLiteral("11")});
    }
}

TEST_F(ListScreen, LookupChoosesTheBranchByItsCode)
{
    auto f = screen();
    EXPECT_EQ(f->ebox(1)->text() + f->ebox(2)->text(), QStringLiteral("200611"));
    EXPECT_TRUE(f->OptMinyu->isChecked());
    ScriptedInteraction script;

    typeOver(f->ebox(0), QStringLiteral("10"));
    press(f->ebox(0), Qt::Key_Return);
    EXPECT_EQ(ComboItemData(f->cbox(0)), 1);
    EXPECT_EQ(f->sNamae->text(), QStringLiteral("山田"));
    EXPECT_EQ(focusedWidget(), f->cbox(0));

    // Two registrations: the pick gives branch 7 (the list's third entry).
    script.then([](QWidget &w) {
        auto &d = static_cast<HelpKaiinKaihi_frm &>(w);
        pressKey(Qt::Key_Down, {}, d.tBox);
        pressKey(Qt::Key_Return, {}, d.tBox);
    });
    typeOver(f->ebox(0), QStringLiteral("11"));
    press(f->ebox(0), Qt::Key_Return);
    EXPECT_EQ(ComboItemData(f->cbox(0)), 7);
    EXPECT_EQ(f->cbox(0)->currentText(), QStringLiteral("豊田支部"));
    // Esc picks nothing: all branches, and the name is shown.
    script.then([](QWidget &w) { pressKey(Qt::Key_Escape, {}, &w); });
    press(f->ebox(0), Qt::Key_Return);
    EXPECT_EQ(f->cbox(0)->currentIndex(), 0);
    EXPECT_EQ(f->sNamae->text(), QStringLiteral("鈴木"));

    // The look-up button: the member chosen runs the same look-up.
    f->cbox(0)->setCurrentIndex(0);
    script.then([](QWidget &w) {
        auto &h = static_cast<HelpKanji_frm &>(w);
        h.KensakuKanji->setText(QStringLiteral("山田"));
        h.Btn->click();
        pressKey(Qt::Key_Return, Qt::NoModifier, h.tBox);
    });
    f->F6(0)->click();
    EXPECT_EQ(f->ebox(0)->text(), QStringLiteral("10"));
    EXPECT_EQ(ComboItemData(f->cbox(0)), 1);

    // A registration under a code without an entry selects the blank entry.
    f->cbox(0)->setCurrentIndex(2);
    typeOver(f->ebox(0), QStringLiteral("12"));
    press(f->ebox(0), Qt::Key_Return);
    EXPECT_EQ(f->cbox(0)->currentIndex(), 0);

    // No registration and an empty box; a number with a dash is no member number.
    for (const auto &[t, notice] : {std::pair{"99", "会員では有りません。"}, std::pair{"", "会員では有りません。"},
                                    std::pair{"12-3", "会員番号は不正です。"}}) {
        script.then(answer::ok());
        typeOver(f->ebox(0), QString::fromUtf8(t));
        press(f->ebox(0), Qt::Key_Return);
        EXPECT_EQ(LastItem(script.texts()), QString::fromUtf8(notice));
    }
    EXPECT_EQ(script.pending(), 0);
}

TEST_F(ListScreen, PeriodsAndMembersRefusedAtDisplay)
{
    auto f = screen();
    period(*f, "2006", "4", "2007", "3");
    f->Command(10)->click();
    EXPECT_EQ(column(*f, 3), (QStringList{"10", "", "", "11", "", "", "11", "12", "", "", ""}));
    EXPECT_EQ(column(*f, 2).last(), QStringLiteral("総合計"));
    EXPECT_EQ(column(*f, 6).last(), QStringLiteral("7"));
    EXPECT_EQ(f->sNinsuu->text(), QStringLiteral("3"));
    EXPECT_EQ(f->sGokei->text(), QStringLiteral("21,000"));
    EXPECT_EQ(f->List->textMatrix(1, 8), QStringLiteral("2006/4"));
    EXPECT_EQ(f->List->textMatrix(1, 9), QStringLiteral("2006/6"));

    // The list shown stays whole beside a refusal: its rows, totals and status line.
    const auto beside = [&] { return QStringList{f->sNinsuu->text(), f->sGokei->text(), f->message->text()}; };
    const QStringList listed = beside();
    ASSERT_EQ(listed, (QStringList{"3", "21,000", "ソート終了"}));
    ScriptedInteraction script;
    // A month that is none is refused as Enter in its box refuses it.
    for (const auto &[y, m, notice] : {std::tuple("2006", "13", "徴収期間は西暦4桁の年と1～12の月で入れて下さい。"),
                                       std::tuple("18", "4", "徴収期間が正しくありません。"),
                                       std::tuple("20x6", "4", "徴収期間が正しくありません。")}) {
        script.then(answer::ok());
        period(*f, y, m, "2007", "3");
        pressKey(Qt::Key_F10, {}, f.get());
        EXPECT_EQ(LastItem(script.texts()), QString::fromUtf8(notice));
        EXPECT_EQ(f->List->rows(), 12);
        EXPECT_EQ(beside(), listed);
    }
    // "h18" read as Enter reads it; an empty end box falls back to the fiscal end.
    period(*f, "h18", "5", "2007", "");
    f->Command(10)->click();
    EXPECT_EQ(f->shownList().conditions.bounds.startYm, 200605);
    EXPECT_EQ(f->shownList().conditions.bounds.endYm, 200703);
    EXPECT_EQ(column(*f, 3).first(), QStringLiteral("10"));
    EXPECT_EQ(f->List->textMatrix(1, 6), QStringLiteral("2"));

    // The payment deadline shows its weekday; an impossible date shows none
    // and is refused on Enter, kept for the office to mend.
    f->ebox(10)->setText(QStringLiteral("2006"));
    f->ebox(11)->setText(QStringLiteral("11"));
    typeOver(f->ebox(12), QStringLiteral("5"));
    press(f->ebox(12), Qt::Key_Return);
    EXPECT_EQ(f->sWeekDay->text(), QStringLiteral("日曜"));
    script.then(answer::ok());
    typeOver(f->ebox(11), QStringLiteral("2"));
    typeOver(f->ebox(12), QStringLiteral("30"));
    press(f->ebox(12), Qt::Key_Return);
    EXPECT_EQ(LastItem(script.texts()), QStringLiteral("納入期日を正しく入れて下さい。"));
    EXPECT_EQ(f->sWeekDay->text(), QString());
    EXPECT_EQ((QStringList{f->ebox(10)->text(), f->ebox(11)->text(), f->ebox(12)->text()}),
              (QStringList{"2006", "2", "30"}));
    EXPECT_EQ(f->focusWidget(), f->ebox(10));
    typeOver(f->ebox(12), QStringLiteral("28"));
    press(f->ebox(12), Qt::Key_Return);
    EXPECT_EQ(f->sWeekDay->text(), QStringLiteral("火曜"));

    // A member text that is no whole number is refused beside the list shown.
    const QStringList rows = column(*f, 3);
    const QStringList shown = beside();
    script.then(answer::ok());
    f->ebox(0)->setText(QStringLiteral("12-3"));
    f->Command(10)->click();
    EXPECT_EQ(LastItem(script.texts()), QStringLiteral("会員番号は不正です。"));
    EXPECT_EQ(column(*f, 3), rows);
    EXPECT_EQ(beside(), shown);
    // 0 is every member.
    f->ebox(0)->setText(QStringLiteral("0"));
    period(*f, "2006", "4", "2007", "3");
    f->Command(10)->click();
    EXPECT_EQ(f->List->rows(), 12);
    EXPECT_EQ(script.pending(), 0);
}

// A period or member refused goes back to the one listed, so that the boxes
// never name another period or member than the rows shown; the name beside
// the member is the listed one's again, and a good value then lists.
TEST_F(ListScreen, ARefusedPeriodOrMemberGoesBackToTheOneListed)
{
    auto f = screen();
    const auto shownPeriod = [&] {
        return QStringList{f->ebox(1)->text(), f->ebox(2)->text(), f->ebox(3)->text(), f->ebox(4)->text()};
    };
    const QStringList listed{"2006", "4", "2007", "3"};
    typeOver(f->ebox(0), QStringLiteral("11"));
    period(*f, "2006", "4", "2007", "3");
    ScriptedInteraction script;
    // Taken as Enter takes him: of his two registrations none is picked, so all branches.
    script.then(answer::esc());
    pressKey(Qt::Key_F10, {}, f.get());
    EXPECT_EQ(script.pending(), 0);
    EXPECT_EQ(f->sNamae->text(), QStringLiteral("鈴木"));
    const QStringList members = column(*f, 3);
    ASSERT_EQ(members, (QStringList{"11", "", "", "11", "", "", ""}));
    const char *refused[][4] = {{"2006", "13", "2007", "3"}, {"20x6", "4", "2007", "3"},
                                {"2006", "4", "2007", "13"}, {"2006", "4", "2200", "3"}};
    for (const auto &texts : refused) {
        SCOPED_TRACE(texts[0] + std::string("/") + texts[1] + "-" + texts[2] + "/" + texts[3]);
        script.then(answer::ok());
        period(*f, texts[0], texts[1], texts[2], texts[3]);
        pressKey(Qt::Key_F10, {}, f.get());
        EXPECT_EQ(script.pending(), 0);
        EXPECT_EQ(shownPeriod(), listed);
        EXPECT_EQ(column(*f, 3), members);
    }
    for (const auto &[t, notice] : {std::pair{"11a", "会員番号は不正です。"}, std::pair{"99", "会員では有りません。"}}) {
        SCOPED_TRACE(t);
        script.then(answer::ok());
        typeOver(f->ebox(0), QString::fromUtf8(t));
        press(f->ebox(0), Qt::Key_Return);
        EXPECT_EQ(LastItem(script.texts()), QString::fromUtf8(notice));
        EXPECT_EQ(f->ebox(0)->text(), QStringLiteral("11"));
        EXPECT_EQ(f->sNamae->text(), QStringLiteral("鈴木"));
        EXPECT_EQ(column(*f, 3), members);
    }
    typeOver(f->ebox(0), QStringLiteral("10"));
    period(*f, "2006", "4", "2006", "6");
    pressKey(Qt::Key_F10, {}, f.get());
    EXPECT_EQ(column(*f, 3).first(), QStringLiteral("10"));
    EXPECT_FALSE(column(*f, 3).contains(QStringLiteral("11")));
    EXPECT_EQ(script.pending(), 0);
}

// A member off the dues roster (no roster row, or his row deleted) is
// shown by the lists with his months, payments or exemption; typed by his
// number he is listed alone, never refused as no member. The months of a
// deleted registration are owed by nobody: the arrears lists leave them out.
TEST_F(ListScreen, AMemberOffTheRosterIsListedByHisNumberInEveryList)
{
    exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, Namae, SibuCode) VALUES (20, '田中', 1), (21, '中村', 3)"));
    // 20 has no roster row; 21's, an exempt one, is deleted.
    exec(QStringLiteral("INSERT INTO KaiinKaihi (KaiinNo, SibuCode, EinenFlag, DelFlag) VALUES (21, 3, 1, 1)"));
    for (const auto calendar : {dues::Calendar::Association, dues::Calendar::Federation}) {
        SeedCalendarRow(tdb.db(), calendar, 20, 2006, 1, {0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        SeedCalendarRow(tdb.db(), calendar, 21, 2006, 3, {0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    }
    exec(QStringLiteral("INSERT INTO Nyukin (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku) VALUES"
                        " (3, 20, 1, 200604, '2006-04-10', 3000), (4, 21, 3, 200604, '2006-04-11', 3000)"));
    exec(QStringLiteral("INSERT INTO Renmei (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku) VALUES"
                        " (5, 20, 1, 200604, '2006-04-10', 500)"));
    const struct {
        const char *list;
        QRadioButton *Minyukin_frm::*option;
        QStringList offRoster;   // the members off the roster the whole list shows
        QStringList notListed;   // and those it leaves out
    } lists[] = {
        {"未入金", &Minyukin_frm::OptMinyu, {"20"}, {"21"}},
        {"入金", &Minyukin_frm::OptNyukin, {"20", "21"}, {}},
        {"連盟会費", &Minyukin_frm::OptRenmei, {"20"}, {}},
        {"連盟未入", &Minyukin_frm::OptRenmeiMinyu, {"20"}, {"21"}},
        {"永年免除会員", &Minyukin_frm::OptMenjo, {"21"}, {}},
    };
    auto f = screen();
    const auto numbers = [&] {
        int col = -1;
        for (int c = 0; c < f->List->cols(); ++c) {
            if (f->List->textMatrix(0, c).trimmed() == QStringLiteral("会員番号"))
                col = c;
        }
        QStringList shown;
        for (const QString &no : column(*f, col)) {
            if (!no.trimmed().isEmpty() && !shown.contains(no.trimmed()))
                shown << no.trimmed();
        }
        return shown;
    };
    for (const auto &l : lists) {
        SCOPED_TRACE(l.list);
        (f.get()->*l.option)->setChecked(true);
        period(*f, "2006", "4", "2007", "3");
        typeOver(f->ebox(0), QString());
        ScriptedInteraction script;
        pressKey(Qt::Key_F10, {}, f.get());
        ASSERT_EQ(script.texts(), QStringList());
        const QStringList all = numbers();
        for (const QString &no : l.offRoster)
            EXPECT_TRUE(all.contains(no)) << no.toStdString() << " not in the whole list";
        for (const QString &no : l.notListed)
            EXPECT_FALSE(all.contains(no)) << no.toStdString() << " in the whole list";
        for (const QString &no : l.offRoster) {
            SCOPED_TRACE(no.toStdString());
            typeOver(f->ebox(0), no);
            pressKey(Qt::Key_F10, {}, f.get());
            EXPECT_EQ(script.texts(), QStringList());
            EXPECT_EQ(numbers(), QStringList{no});
        }
    }
}

// A month of the collection period outside 1 to 12 is refused on Enter in
// its box, naming the period, with the notice F10 gives for it: the period
// goes back to the one listed and the rows stay; a month then typed right
// moves on, and F10 lists it.
TEST_F(ListScreen, AMonthOfThePeriodThatIsNoneIsRefusedWhereItIsTyped)
{
    const QString notice = QStringLiteral("徴収期間は西暦4桁の年と1～12の月で入れて下さい。");
    struct Case {
        int box;   // 2: the start's month, 4: the end's
        const char *typed;
        int key;
    };
    const Case cases[] = {
        {2, "13", Qt::Key_Return}, {2, "0", Qt::Key_Return}, {4, "13", Qt::Key_Return}, {4, "00", Qt::Key_Return},
        {2, "ab", Qt::Key_Return}, {2, "13", Qt::Key_F10},    {4, "0", Qt::Key_F10},
    };
    const QStringList listed{"2006", "4", "2007", "3"};
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1: %2 %3").arg(c.box).arg(QString::fromLatin1(c.typed)).arg(c.key).toStdString());
        auto f = screen();
        period(*f, "2006", "4", "2007", "3");
        pressKey(Qt::Key_F10, {}, f.get());
        const QStringList rows = column(*f, 3);
        ASSERT_EQ(f->List->rows(), 12);
        ScriptedInteraction script;
        script.then(answer::ok());
        typeOver(f->ebox(c.box), QString::fromLatin1(c.typed));
        pressKey(c.key, {}, f->ebox(c.box));
        EXPECT_EQ(script.texts(), QStringList{notice});
        EXPECT_EQ(f->focusWidget(), f->ebox(c.box));
        EXPECT_EQ(QStringList({f->ebox(1)->text(), f->ebox(2)->text(), f->ebox(3)->text(), f->ebox(4)->text()}),
                  listed);
        EXPECT_EQ(column(*f, 3), rows);
        if (c.key == Qt::Key_Return)
            EXPECT_EQ(f->sNinsuu->text(), QStringLiteral("3"));   // Enter starts no listing: its count stays
        // The next typing: a month it takes moves on without a word, and lists.
        showActive(*f);
        typeOver(f->ebox(c.box), QStringLiteral("6"));
        press(f->ebox(c.box), Qt::Key_Return);
        EXPECT_NE(f->focusWidget(), f->ebox(c.box));
        pressKey(Qt::Key_F10, {}, f.get());
        EXPECT_EQ(script.texts().size(), 1);
        const auto &shown = f->shownList().conditions;
        EXPECT_EQ(c.box == 2 ? shown.start.month : shown.end.month, 6);
    }
}

// The weekday beside 納入期日 is that of the date the boxes hold now: it
// follows every change, and is blank while they hold no whole date or a
// date the letters refuse; the next good date shows its weekday again.
TEST_F(ListScreen, DeadlineWeekdayFollowsItsBoxes)
{
    auto f = screen();
    struct Step {
        const char *year, *month, *day;
        const char *weekday;
    };
    const Step steps[] = {
        {"2100", "12", "31", "金曜"},
        {"2101", "1", "1", ""},       // past the last deadline a letter may name
        {"2100", "12", "31", "金曜"},
        {"2100", "12", "", ""},       // emptied
        {"2006", "2", "30", ""},      // no such day
        {"2006", "11", "5", "日曜"},
        {"", "", "", ""},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(std::string(s.year) + "/" + s.month + "/" + s.day);
        typeOver(f->ebox(10), QString::fromUtf8(s.year));
        typeOver(f->ebox(11), QString::fromUtf8(s.month));
        typeOver(f->ebox(12), QString::fromUtf8(s.day));
        EXPECT_EQ(f->sWeekDay->text(), QString::fromUtf8(s.weekday));
    }

    // A refused deadline leaves no weekday beside it while its notice is
    // read; typed again, the letter's key goes on to its work.
    typeOver(f->ebox(10), QStringLiteral("2101"));
    typeOver(f->ebox(11), QStringLiteral("1"));
    typeOver(f->ebox(12), QStringLiteral("1"));
    {
        ScriptedInteraction script;
        script.then(answer::ok());
        pressKey(Qt::Key_F4, {}, f->ebox(12));
        ASSERT_EQ(script.texts().size(), 1);
        EXPECT_TRUE(ItemAt(script.texts(), 0).contains(QStringLiteral("納入期日"))) << ItemAt(script.texts(), 0).toStdString();
        EXPECT_EQ(f->sWeekDay->text(), QString());
        EXPECT_EQ(f->ebox(10)->text(), QStringLiteral("2101"));
    }
    typeOver(f->ebox(10), QStringLiteral("2100"));
    typeOver(f->ebox(11), QStringLiteral("12"));
    typeOver(f->ebox(12), QStringLiteral("31"));
    EXPECT_EQ(f->sWeekDay->text(), QStringLiteral("金曜"));

    // 画面ｸﾘｱ empties the boxes, and the weekday with them.
    pressKey(Qt::Key_F1, {}, f.get());
    EXPECT_EQ(f->ebox(12)->text(), QString());
    EXPECT_EQ(f->sWeekDay->text(), QString());
}

TEST_F(ListScreen, MarksResortsAndExportFollowTheListShown)
{
    auto f = screen();
    period(*f, "2006", "4", "2007", "3");
    f->Command(10)->click();
    f->ClickCell(1, 0);
    f->ClickCell(7, 0);
    EXPECT_EQ(f->List->textMatrix(1, 0), QStringLiteral("○"));
    ASSERT_EQ(f->markedArrearsRows().size(), 2u);

    // Another option selected without 表示: the clicks act on the list shown.
    f->OptNyukin->setChecked(true);
    f->ClickCell(1, 0);
    EXPECT_EQ(f->List->textMatrix(1, 0), QString());
    ASSERT_EQ(f->markedArrearsRows().size(), 1u);
    EXPECT_EQ(ItemAt(f->markedArrearsRows(), 0).sibuCode, 7);
    // A subtotal row can be marked but carries no member.
    f->ClickCell(2, 0);
    EXPECT_EQ(f->markedArrearsRows().size(), 1u);

    // Heading click on 月数 (column 6): months descending; all marks go.
    f->ClickCell(0, 6);
    EXPECT_EQ(column(*f, 3), (QStringList{"10", "", "", "11", "", "", "11", "", "", "12", "", "", ""}));
    EXPECT_TRUE(f->markedArrearsRows().empty());
    EXPECT_EQ(f->shownList().order, dues::ArrearsOrder::Months);
    // Row-1 click on 会員番号: by member, breaks wherever the branch changes.
    f->ClickCell(1, 3);
    EXPECT_EQ(column(*f, 3), (QStringList{"10", "", "", "11", "", "", "11", "12", "", "", ""}));
    // 年度 and 名前 re-sort nothing.
    f->ClickCell(0, 5);
    EXPECT_EQ(f->shownList().order, dues::ArrearsOrder::Member);

    // ﾁｪｯｸ and ﾁｪｯｸ消 mark every row of the list shown.
    f->cmdChk->click();
    EXPECT_EQ(column(*f, 0).count(QStringLiteral("○")), 11);
    EXPECT_EQ(f->markedArrearsRows().size(), 4u);
    f->cmdChkDel->click();
    EXPECT_TRUE(f->markedArrearsRows().empty());

    // The export's condition line is the one recorded, not the boxes as they are now.
    f->ebox(0)->setText(QStringLiteral("10"));
    f->sNamae->setText(QStringLiteral("古い名前"));
    period(*f, "2005", "1", "2005", "2");
    {
        QDir(tdb.dir()).mkpath(QStringLiteral("Excel"));
        ScopedCurrentDir cwd(tdb.dir());
        ScriptedInteraction script;
        pressKey(Qt::Key_F9, {}, f.get());
        ASSERT_EQ(script.opened().size(), 1);
        XlsxSheet sheet(ItemAt(script.opened(), 0));
        EXPECT_EQ(sheet.text(QStringLiteral("A4")), QStringLiteral("条件 :       2006/4～2007/3"));
    }

    // Ctrl+P copies the grid without its hidden branch-code column.
    pressKey(Qt::Key_P, Qt::ControlModifier, f.get());
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.startsWith(QStringLiteral("ﾁｪｯｸ\t支部名\t地区\t会員番号")));
    EXPECT_FALSE(copied.contains(QStringLiteral("sibu")));

    // The payment list: no marks, clicks and ﾁｪｯｸ change nothing (ﾁｪｯｸ says
    // why), column 0 keeps the branch.
    f->ebox(0)->clear();
    period(*f, "2006", "4", "2007", "3");
    f->Command(10)->click();
    EXPECT_EQ(column(*f, 0), (QStringList{"名古屋支部", "豊田支部"}));
    EXPECT_EQ(column(*f, 3), (QStringList{"2006/07", "2007/02"}));
    for (QPushButton *check : {f->cmdChk, f->cmdChkDel}) {
        ScriptedInteraction script;
        script.then(answer::ok());
        check->click();
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("この一覧には印を付けられません。")});
    }
    f->ClickCell(1, 0);
    f->ClickCell(0, 1);
    EXPECT_EQ(column(*f, 0), (QStringList{"名古屋支部", "豊田支部"}));
    EXPECT_EQ(f->sGokei->text(), QStringLiteral("6,000"));
    {
        // No print dialog: the arrears sheet needs an arrears list, and says so.
        ScriptedInteraction script;
        f->OptMinyu->setChecked(true);
        script.then(answer::ok());
        pressKey(Qt::Key_F7, {}, f.get());
        EXPECT_EQ(script.pending(), 0);
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("この一覧からは印刷できません。")});
    }
}

// 未入金 over years whose amounts add up past what can be computed (a rate
// and two payments of 900,000,000,000,000 yen), listed over a list shown:
// 「オーバーフローしました。」, not the notice of a value typed; the grid
// emptied and nothing of either listing beside it, 「検索中」 least of all.
// A sound range then lists again.
TEST_F(ListScreen, ASumPastWhatCanBeComputedSaysOverflowAndTheNextListingWorks)
{
    exec(QStringLiteral("INSERT INTO Kaihi (Nendo, Kaihi, Renmei) VALUES (2027, 900000000000000, 500)"));
    SeedCalendarRow(tdb.db(), dues::Calendar::Association, 10, 2027, 1, {-1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    exec(QStringLiteral("INSERT INTO Nyukin (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku) VALUES"
                        " (3, 10, 1, 202706, '2027-06-10', 900000000000000),"
                        " (4, 10, 1, 202707, '2027-07-10', 900000000000000)"));
    for (const bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "F10" : "表示");
        auto f = screen();
        // Lists by the key or the button, a notice answered with OK; what it said.
        const auto list = [&](bool notice) {
            ScriptedInteraction script;
            if (notice)
                script.then(answer::ok());
            if (byKey)
                press(f->ebox(1), Qt::Key_F10);
            else
                f->Command(10)->click();
            return script.texts();
        };
        const auto expectListed = [&] {
            EXPECT_GT(f->List->rows(), 1);
            EXPECT_TRUE(column(*f, 3).contains(QStringLiteral("10")));
            EXPECT_FALSE(f->sGokei->text().isEmpty());
            EXPECT_FALSE(f->message->text().isEmpty());
            EXPECT_NE(f->message->text(), QStringLiteral("検索中･････"));
        };
        period(*f, "2006", "4", "2007", "3");
        EXPECT_EQ(list(false), QStringList());
        expectListed();

        period(*f, "2026", "4", "2028", "3");
        EXPECT_EQ(list(true), QStringList{QStringLiteral("オーバーフローしました。")});
        EXPECT_EQ(f->message->text(), QString());
        EXPECT_EQ(f->sNinsuu->text() + f->sGokei->text(), QString());
        EXPECT_EQ(f->List->rows(), 1);
        // Nothing of it to mark or print.
        {
            ScriptedInteraction script;
            script.then(answer::ok());
            f->cmdChk->click();
            EXPECT_EQ(script.texts().size(), 1);
        }
        // The office lists a range whose sums can be computed.
        period(*f, "2006", "4", "2007", "3");
        EXPECT_EQ(list(false), QStringList());
        expectListed();
    }
}

// A year's dues stored past what can be typed, owed over seven months by
// three members: the list's sum reads back whole in its box at both scales,
// never cut from the left, and the screen's layout stays sound.
TEST_F(ListScreen, TheLargestSumsAreShownWholeInTheirBox)
{
    const QList<std::pair<qint64, QString>> cases = {
        {99'999'999'999'999, QStringLiteral("699,999,999,999,993")},
        {-99'999'999'999'999, QStringLiteral("-699,999,999,999,993")},
        {131'762'457'669'353, QStringLiteral("922,337,203,685,471")},
    };
    const Currency savedScale = ScreenScale;
    for (const auto &[rate, sum] : cases) {
        SCOPED_TRACE(sum.toStdString());
        exec(QStringLiteral("UPDATE Kaihi SET Kaihi = ? WHERE Nendo = 2006"), {Value(Currency::fromInt(rate))});
        for (const char *scale : {"1", "1.5"}) {
            SCOPED_TRACE(scale);
            ScreenScale = *Currency::parse(QString::fromLatin1(scale));
            auto f = screen();
            period(*f, "2006", "4", "2007", "3");
            press(f->ebox(1), Qt::Key_F10);
            EXPECT_EQ(column(*f, 3), (QStringList{"10", "", "", "11", "", "", "11", "12", "", "", ""}));
            EXPECT_EQ(f->sNinsuu->text(), QStringLiteral("3"));
            ExpectFigureShown(*f->sGokei, sum, true);
            LayoutCheck check(QStringLiteral("Minyukin_frm ") + QString::fromLatin1(scale));
            check.window(*f);
            EXPECT_TRUE(check.faults.isEmpty()) << check.faults.join(QLatin1Char('\n')).toStdString();
            f->close();
        }
    }
    ScreenScale = savedScale;
}

TEST_F(ListScreen, SansyouOpensOnlyDocuments)
{
    QTemporaryDir work;
    ScopedCurrentDir cwd(work.path());
    QDir(work.path()).mkpath(QStringLiteral("Excel"));
    const QString book = QDir(work.path()).filePath(QStringLiteral("Excel/督促.xlsx"));
    const QString program = QDir(work.path()).filePath(QStringLiteral("Excel/run.sh"));
    for (const QString &p : {book, program}) {
        QFile file(p);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    QFile(program).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    auto f = screen();
    f->ebox(5)->setText(QStringLiteral("前のファイル"));
    QString startDir, filter;
    {
        ScriptedInteraction script;
        script.then([&](QWidget &w) {
            auto &d = static_cast<QFileDialog &>(w);
            startDir = d.directory().absolutePath();
            filter = d.nameFilters().join(QLatin1Char('|'));
            d.reject();
        });
        f->cmdSansyou->click();
        EXPECT_TRUE(script.opened().isEmpty());
    }
    EXPECT_EQ(startDir, QDir(work.path()).filePath(QStringLiteral("Excel")));
    EXPECT_TRUE(filter.startsWith(QStringLiteral("督促ファイル (*.xlsx *.xls)")));
    EXPECT_TRUE(f->ebox(5)->text().isEmpty());
    for (const QString &p : {program, book}) {
        ScriptedInteraction script;
        script.then([p](QWidget &w) {
            auto &d = static_cast<QFileDialog &>(w);
            d.selectFile(p);
            if (auto *name = d.findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                name->setText(p);
            static_cast<QDialog &>(d).done(QDialog::Accepted);
        });
        if (p == program)
            script.then(answer::ok());
        f->cmdSansyou->click();
        if (p == program) {
            EXPECT_EQ(LastItem(script.texts()), QStringLiteral("このファイルは開けません。"));
            EXPECT_TRUE(script.opened().isEmpty());
        } else {
            EXPECT_EQ(script.opened(), QStringList{QFileInfo(book).absoluteFilePath()});
        }
        EXPECT_EQ(QDir::currentPath(), QDir(work.path()).absolutePath());
    }
}

TEST_F(ListScreen, OutputsOfTheLettersGiveANoticeUntilInstalled)
{
    auto f = screen();
    ScriptedInteraction script;
    script.then(answer::ok());
    pressKey(Qt::Key_F6, {}, f->ebox(0));
    EXPECT_EQ(LastItem(script.texts()), QStringLiteral("この出力は準備中です。"));
    int called = 0;
    SetMinyukinOutput(MinyukinOutput::DuesDemandLetters, [&](Minyukin_frm &) { ++called; });
    pressKey(Qt::Key_F6, {}, f->ebox(0));
    EXPECT_EQ(called, 1);
    SetMinyukinOutput(MinyukinOutput::DuesDemandLetters, nullptr);
}

// ---- arrears sheets

class ArrearsSheetPrint : public ListScreen {
protected:
    void SetUp() override
    {
        ListScreen::SetUp();
        InstallReportTemplates(tdb.dir());
        QDir(tdb.dir()).mkpath(QStringLiteral("Excel"));
        cwd_ = std::make_unique<ScopedCurrentDir>(tdb.dir());
        savedPreview_ = PreviewBeforePrint;
        PreviewBeforePrint = -1;
        ExcelSave = 0;
        SetPrinterSystem(std::make_unique<OnePrinter>());
    }
    void TearDown() override
    {
        SetPrinterSystem(nullptr);
        PreviewBeforePrint = savedPreview_;
        ExcelSave = 0;
        cwd_.reset();
        ListScreen::TearDown();
    }
    // Prints with a copy of each page; the pages' texts and their workbooks.
    QStringList print(Minyukin_frm &f, int pages, std::vector<std::unique_ptr<xlsx::Workbook>> &books)
    {
        ScriptedInteraction script;
        script.then([](QWidget &w) {
            auto &d = static_cast<Prt_frm &>(w);
            d.chkExcel->setChecked(true);
            d.cmsOK->click();
        });
        QStringList out;
        for (int i = 0; i < pages; ++i)
            script.then([&out](QWidget &w) {
                auto &preview = static_cast<report::PreviewWindow &>(w);
                out << PdfText(preview.pdfPath());
                preview.closeButton()->click();
            });
        pressKey(Qt::Key_F7, {}, &f);
        EXPECT_EQ(script.pending(), 0);
        QDir excel(QDir(tdb.dir()).filePath(QStringLiteral("Excel")));
        for (const QString &name : excel.entryList({QStringLiteral("*.xlsx")}, QDir::Files))
            books.push_back(xlsx::Workbook::open(excel.filePath(name)));
        std::sort(books.begin(), books.end(), [](const auto &a, const auto &b) {
            return a->cell(QStringLiteral("H1")).text < b->cell(QStringLiteral("H1")).text;
        });
        for (const QString &name : excel.entryList(QDir::Files))
            excel.remove(name);
        return out;
    }

private:
    std::unique_ptr<ScopedCurrentDir> cwd_;
    int16_t savedPreview_ = 0;
};

TEST_F(ArrearsSheetPrint, BranchesDistrictsAndCleanPages)
{
    if (report::OfficeProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    // A second member in the first branch: its page holds one line more than the next.
    exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, Namae, SibuCode) VALUES (13, '田中', 1)"));
    SeedCalendarRow(tdb.db(), dues::Calendar::Association, 13, 2006, 1, {-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    auto f = screen();
    period(*f, "2006", "4", "2007", "3");
    f->Command(10)->click();
    f->cmdChk->click();   // subtotal rows marked too: they are not printed
    std::vector<std::unique_ptr<xlsx::Workbook>> books;
    QStringList pages = print(*f, 3, books);
    ASSERT_EQ(books.size(), 3u);
    ASSERT_EQ(pages.size(), 3);
    auto cell = [&](size_t page, const char *ref) { return books[page]->cell(QString::fromLatin1(ref)).text; };
    EXPECT_EQ(cell(0, "H1"), QStringLiteral("ﾍﾟｰｼﾞ 1"));
    EXPECT_EQ(cell(2, "H1"), QStringLiteral("ﾍﾟｰｼﾞ 3"));
    EXPECT_EQ(cell(0, "A5"), QStringLiteral("平成18年04月01日～平成19年03月末"));
    EXPECT_EQ(cell(0, "B6"), QStringLiteral("名古屋支部"));
    EXPECT_EQ(cell(2, "B6"), QStringLiteral("豊田支部"));
    // Page 1: the member, then the district and branch totals.
    EXPECT_EQ(cell(0, "B9"), QStringLiteral("10"));
    EXPECT_EQ(cell(0, "D9"), QStringLiteral("9,000"));
    EXPECT_EQ(cell(0, "E9"), QStringLiteral("H18/04～H18/06"));
    EXPECT_EQ(cell(0, "B10"), QStringLiteral("13"));
    EXPECT_EQ(cell(0, "A11"), QStringLiteral("地区合計"));
    EXPECT_EQ(cell(0, "A12"), QStringLiteral("支部合計"));
    EXPECT_EQ(books[0]->cell(QStringLiteral("H12")).borders.bottom, QStringLiteral("thin"));
    // Page 3: two members and the closing lines; nothing of page 2 is left.
    EXPECT_EQ(cell(2, "B10"), QStringLiteral("12"));
    EXPECT_EQ(cell(2, "A13"), QStringLiteral("総合計"));
    EXPECT_EQ(cell(2, "D13"), QStringLiteral("24000"));
    EXPECT_EQ(cell(1, "A11"), QStringLiteral("支部合計"));
    EXPECT_TRUE(cell(1, "A12").isEmpty());
    EXPECT_TRUE(books[1]->cell(QStringLiteral("H12")).borders.bottom.isEmpty());
    EXPECT_TRUE(pages[0].contains(QStringLiteral("平成18年04月01日～平成19年03月末"))) << pages[0].toStdString();
    EXPECT_TRUE(pages[2].contains(QStringLiteral("総合計")));
    EXPECT_FALSE(pages[1].contains(QStringLiteral("山田")));

    // The federation list: A5 starts in April of the start year.
    period(*f, "2006", "10", "2007", "3");
    f->OptRenmeiMinyu->setChecked(true);
    f->Command(10)->click();
    EXPECT_EQ(column(*f, 7), (QStringList{"200604", "200601"}));
    f->ClickCell(2, 0);
    books.clear();
    pages = print(*f, 1, books);
    ASSERT_EQ(books.size(), 1u);
    EXPECT_EQ(cell(0, "A5"), QStringLiteral("平成18年04月01日～平成19年03月末"));
    EXPECT_EQ(cell(0, "B9"), QStringLiteral("12"));
    EXPECT_EQ(cell(0, "E9"), QStringLiteral("H19/01～H19/01"));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("連盟会費滞納一覧表")));
}

} // namespace
} // namespace kr::test
