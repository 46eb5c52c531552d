// The expense screen: unsettled and settled loads and the save button, a
// deleted or missing record, a number changed after a load, the planned
// rows copied grid by grid, the save replacing both sets, and the picker.

#include "minutes_fixture.h"

#include "minutes/attendee_grid.h"
#include "minutes/budget_grid.h"
#include "minutes/keihi_giji_frm.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <functional>
#include <memory>

namespace kr::test {
namespace {

class ExpenseScreen : public MinutesScreens {
protected:
    void SetUp() override
    {
        MinutesScreens::SetUp();
        // 1 unsettled, 2 and 4 settled, 3 deleted; each with planned rows.
        exec("INSERT INTO Gijiroku (Code, Gidai1, sHizuke, eHizuke, Hizuke, Jikan, Fun, DelFlag) VALUES"
             " (1, '未決済', '2024-05-10', '2024-05-10', NULL, 9, 5, 0),"
             " (2, '理事会', '2024-05-10', '2024-05-11', '2024-06-01', 13, 30, 0),"
             " (3, '削除', '2024-05-10', NULL, '2024-06-01', 0, 0, 1),"
             " (4, '総会', '2024-07-01', NULL, '2024-07-02', 0, 0, 0)");
        for (int code : {1, 2, 4}) {
            exec("INSERT INTO GijirokuKaiin (Code, Eda, KaiinNo, Kubun, Kotuhi, Kondan, Yaku) VALUES"
                 " (?, 3, 103, 1, 2000, 2, 0), (?, 1, 101, 1, 1000, 1, 1)",
                 {Value(code), Value(code)});
            exec("INSERT INTO GijirokuSyuseki (Code, Eda, KaiinNo, Namae, Kubun, Kotuhi, Yaku) VALUES"
                 " (?, 2, 0, '来賓', 0, 500, 9)",
                 {Value(code)});
            exec("INSERT INTO GijirokuYosan (Code, Eda, Hizuke, Tekiyo, Gaku) VALUES (?, 1, '2024-05-10', '会場', 10000)",
                 {Value(code)});
        }
    }
    std::unique_ptr<KeihiGiji_frm> open()
    {
        auto f = std::make_unique<KeihiGiji_frm>();
        ScaleForm(*f);
        showActive(*f);
        f->init();
        return f;
    }
    static void load(KeihiGiji_frm &f, int code)
    {
        typeOver(f.ebox(0), QString::number(code));
        pressKey(Qt::Key_Return, Qt::NoModifier, f.ebox(0));
    }
    QString stored(const QString &sql, int code = 2)
    {
        return scalar(QStringLiteral("SELECT group_concat(x, ',') FROM (%1)").arg(sql), {Value(code)}).toString();
    }
};

TEST_F(ExpenseScreen, UnsettledThenSettledLoads)
{
    auto f = open();
    ScriptedInteraction script;
    script.then(answer::ok());
    load(*f, 1);
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("決済がおりていません。")});
    EXPECT_EQ(f->sGidai1->text(), QStringLiteral("未決済"));
    EXPECT_EQ(f->sTime->text(), QStringLiteral("09:05～"));
    // The planned rows in Eda order: members 1, 3, then the guest.
    EXPECT_EQ(gridColumn(*f->meibo->ListMeibo, 2),
              (QStringList{QStringLiteral("会員101"), QStringLiteral("会員103"), QStringLiteral("来賓")}));
    EXPECT_EQ(gridColumn(*f->meibo->ListMeibo, 11), (QStringList{"出席", "欠席", ""}));
    EXPECT_EQ(f->sKotuhi->text(), "3,000");
    EXPECT_EQ(f->sEtc->text(), "10,000");
    EXPECT_EQ(f->sGokei->text(), "13,000");
    EXPECT_FALSE(f->Command(10)->isEnabled());
    pressKey(Qt::Key_F10, Qt::NoModifier, f.get());   // nothing
    EXPECT_EQ(count("SELECT COUNT(*) FROM GKotuhi"), 0);

    load(*f, 2);   // a settled record enables the save at once
    EXPECT_TRUE(f->Command(10)->isEnabled());
    EXPECT_EQ(f->sHizuke->text(), "2024/06/01");
    EXPECT_EQ(f->sEHizuke->text(), "2024/05/11");
    pressKey(Qt::Key_F10, Qt::NoModifier, f.get());
    EXPECT_EQ(stored("SELECT Eda || ':' || KaiinNo || ':' || Namae || ':' || Kondan || ':' || Yaku AS x FROM GKotuhi"
                     " WHERE Code = ? ORDER BY Eda"),
              QStringLiteral("1:101:会員101:1:1,2:103:会員103:2:0,3:0:来賓:0:9"));
    EXPECT_EQ(stored("SELECT Eda || Tekiyo || Gaku || ':' || substr(Hizuke, 1, 10) AS x FROM GKeihi WHERE Code = ?"),
              QStringLiteral("1会場10000:2024-05-10"));
    EXPECT_EQ(f->ebox(0)->text(), "");   // cleared after the save
    EXPECT_EQ(f->meibo->ListMeibo->rows(), 1);
}

TEST_F(ExpenseScreen, DeletedOrMissingRecordsKeepTheScreen)
{
    auto f = open();
    load(*f, 2);
    ScriptedInteraction script;
    script.then(answer::ok()).then(answer::ok());
    for (int code : {3, 99}) {
        load(*f, code);
        EXPECT_EQ(f->sGidai1->text(), QStringLiteral("理事会"));
        EXPECT_EQ(f->meibo->ListMeibo->rows(), 4);
    }
    EXPECT_EQ(script.texts(), (QStringList{QStringLiteral("議事録が登録されていません。"),
                                           QStringLiteral("議事録が登録されていません。")}));
    // The grids still show record 2, the box another number: the save refuses.
    script.then(answer::ok());
    pressKey(Qt::Key_F10, Qt::NoModifier, f.get());
    EXPECT_EQ(LastItem(script.texts()), QStringLiteral("表示されているのはコード2の議事録ですが、コードには「99」が入力されています。\n"
                                                    "保存しませんでした。コードを2に戻すか、Enterで表示し直して下さい。"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM GKotuhi"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM GKeihi"), 0);
}

TEST_F(ExpenseScreen, NumberChangedAfterALoadIsRefused)
{
    exec("INSERT INTO GKotuhi (Code, Eda, KaiinNo, Namae, Kubun) VALUES (4, 1, 110, '会員110', 1)");
    auto f = open();
    load(*f, 2);
    typeOver(f->ebox(0), "4");   // no Enter
    ScriptedInteraction script;
    script.then(answer::ok());
    pressKey(Qt::Key_F10, Qt::NoModifier, f.get());
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("表示されているのはコード2の議事録ですが、コードには「4」が入力されています。\n"
                                                         "保存しませんでした。コードを2に戻すか、Enterで表示し直して下さい。")});
    EXPECT_EQ(stored("SELECT KaiinNo AS x FROM GKotuhi WHERE Code = ?", 4), "110");
    // Settled no longer by the time of the save: nothing written.
    typeOver(f->ebox(0), "2");
    exec("UPDATE Gijiroku SET Hizuke = NULL WHERE Code = 2");
    script.then(answer::ok());
    pressKey(Qt::Key_F10, Qt::NoModifier, f.get());
    EXPECT_EQ(LastItem(script.texts()), QStringLiteral("決済がおりていません。"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM GKotuhi WHERE Code = 2"), 0);
}

TEST_F(ExpenseScreen, EachGridFromStoredOrPlannedRowsAndTheSaveReplacesBoth)
{
    exec("INSERT INTO GKotuhi (Code, Eda, KaiinNo, Namae, Kubun, Kotuhi, Kondan, Yaku) VALUES"
         " (2, 2, 0, '外部講師', 1, 700, 0, 9), (2, 1, 102, '旧名', 1, 300, 1, 0)");
    auto f = open();
    load(*f, 2);
    // Attendees from GKotuhi (Eda order, member names from the register), lines from the minutes.
    EXPECT_EQ(gridColumn(*f->meibo->ListMeibo, 1), (QStringList{"102", "0"}));
    EXPECT_EQ(gridColumn(*f->meibo->ListMeibo, 2), (QStringList{QStringLiteral("会員102"), QStringLiteral("外部講師")}));
    EXPECT_EQ(gridColumn(*f->yosan->ListYosan, 2), QStringList{QStringLiteral("会場")});
    EXPECT_EQ(f->sKotuhi->text(), "1,000");

    // Lines: the planned one unmarked, a new one typed; sEtc counts marked lines only.
    clickGridCell(f->yosan->ListYosan, 1, 0);
    f->yosan->cmdYosanTuika->click();
    clickGridCell(f->yosan->ListYosan, 2, 1);
    for (const QString &v : {QStringLiteral("2024/6/1"), QStringLiteral("お茶"), QStringLiteral("1200")}) {
        typeText(v, f->yosan->tBoxYosan);
        pressKey(Qt::Key_Return, Qt::NoModifier, f->yosan->tBoxYosan);
    }
    EXPECT_EQ(f->sEtc->text(), "1,200");
    EXPECT_EQ(f->sGokei->text(), "2,200");
    // Attendees: 懇談会 typed as 2 turns into 欠席 and totals again.
    clickGridCell(f->meibo->ListMeibo, 2, 11);
    typeText("2", f->meibo->tBoxMeibo);
    pressKey(Qt::Key_Return, Qt::NoModifier, f->meibo->tBoxMeibo);
    EXPECT_EQ(f->meibo->ListMeibo->textMatrix(2, 11), QStringLiteral("欠席"));

    f->Command(10)->click();
    // The member's row, left alone, is put back as it was stored, its name
    // as well (the grid shows the register's); the guest's is written anew.
    EXPECT_EQ(stored("SELECT Eda || ':' || KaiinNo || ':' || Namae || ':' || Kondan AS x FROM GKotuhi"
                     " WHERE Code = ? ORDER BY Eda"),
              QStringLiteral("1:102:旧名:1,2:0:外部講師:2"));
    EXPECT_EQ(stored("SELECT Eda || Tekiyo || Gaku AS x FROM GKeihi WHERE Code = ?"), QStringLiteral("1お茶1200"));

    // Loaded again: both grids from the stored expenses.
    load(*f, 2);
    EXPECT_EQ(gridColumn(*f->yosan->ListYosan, 1), QStringList{"2024/06/01"});
    EXPECT_EQ(f->sGokei->text(), "2,200");
}

// The three totals follow every change of what they sum, whatever leaves the
// cell: Tab, Enter, a click elsewhere (which drops what was not entered), a
// click on 出欠 or on a line's mark.
TEST_F(ExpenseScreen, TotalsFollowEveryChangeOfTheGrids)
{
    auto f = open();
    load(*f, 2);   // planned: 1,000 and 2,000 present, the guest's 500 absent; one line of 10,000
    const auto type = [&](const QString &text) { typeText(text, focusedWidget()); };
    const auto totals = [&] { return QStringList{f->sKotuhi->text(), f->sEtc->text(), f->sGokei->text()}; };
    ASSERT_EQ(totals(), (QStringList{"3,000", "10,000", "13,000"}));

    struct Step {
        const char *what;
        std::function<void()> act;
        QStringList rowTotals;   // column 合計 of the three rows
        QStringList shown;       // 交通費日当計, その他計, 経費計
    };
    const Step steps[] = {
        {"1,500 in 交通費 of row 1, left by Tab",
         [&] {
             clickGridCell(f->meibo->ListMeibo, 1, 4);
             type(QStringLiteral("1,500"));
             pressKey(Qt::Key_Tab, Qt::NoModifier, focusedWidget());
         },
         {"1500", "2000", "500"}, {"3,500", "10,000", "13,500"}},
        {"300 in 日当 of row 1, left by Enter",
         [&] {
             type(QStringLiteral("300"));
             pressKey(Qt::Key_Return, Qt::NoModifier, focusedWidget());
         },
         {"1800", "2000", "500"}, {"3,800", "10,000", "13,800"}},
        {"the row left by a click: 999 typed into 講演料 is written as Enter writes it",
         [&] {
             type(QStringLiteral("999"));
             clickGridCell(f->meibo->ListMeibo, 2, 4);
         },
         {"2799", "2000", "500"}, {"4,799", "10,000", "14,799"}},
        {"row 2's 交通費 typed over full-width, entered, left by a click on another row",
         [&] {
             type(QStringLiteral("２５００"));
             pressKey(Qt::Key_Return, Qt::NoModifier, focusedWidget());
             clickGridCell(f->meibo->ListMeibo, 1, 2);
         },
         {"2799", "2500", "500"}, {"5,299", "10,000", "15,299"}},
        {"the guest made present by a click on 出欠",
         [&] { clickGridCell(f->meibo->ListMeibo, 3, 3); },
         {"2799", "2500", "500"}, {"5,799", "10,000", "15,799"}},
        {"the line unmarked by a click",
         [&] { clickGridCell(f->yosan->ListYosan, 1, 0); },
         {"2799", "2500", "500"}, {"5,799", "0", "5,799"}},
        {"the line marked again",
         [&] { clickGridCell(f->yosan->ListYosan, 1, 0); },
         {"2799", "2500", "500"}, {"5,799", "10,000", "15,799"}},
        {"the line's amount typed over and left by Tab",
         [&] {
             clickGridCell(f->yosan->ListYosan, 1, 3);
             type(QStringLiteral("12,000"));
             pressKey(Qt::Key_Tab, Qt::NoModifier, focusedWidget());
         },
         {"2799", "2500", "500"}, {"5,799", "12,000", "17,799"}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(gridColumn(*f->meibo->ListMeibo, 10), step.rowTotals);
        EXPECT_EQ(totals(), step.shown);
    }
}

TEST_F(ExpenseScreen, PickerAddsEveryMarkedRowAndKeysFollowTheButtons)
{
    exec("INSERT INTO YakuinKaiin (Code, Kubun, KaiinNo, OyaKaiinNo, BuCode) VALUES (1, 0, 104, 0, 0), (2, 1, 105, 0, 1)");
    auto f = open();
    load(*f, 4);
    ScriptedInteraction script;
    pressKey(Qt::Key_F5, Qt::NoModifier, f.get());   // not bound here
    script.then([](QWidget &w) {
        auto &d = static_cast<HelpKanjiYakuin_frm &>(w);
        d.fuku->click();
        d.Btn(0)->click();
        d.Btn(1)->click();
    });
    f->Command(5)->click();
    EXPECT_EQ(gridColumn(*f->meibo->ListMeibo, 1), (QStringList{"101", "103", "", "104", "105"}));
    EXPECT_EQ(gridColumn(*f->meibo->ListMeibo, 13).mid(3), (QStringList{"", ""}));
    EXPECT_EQ(gridColumn(*f->meibo->ListMeibo, 3).mid(3), (QStringList{"出席", "出席"}));
    // F6 in the number box opens the minutes search.
    script.then([](QWidget &w) {
        auto &h = static_cast<HelpKanji_frm &>(w);
        EXPECT_EQ(h.key(), QStringLiteral("Gijiroku"));
        h.Selected = true;
        h.SelCode = QStringLiteral("2");
        h.hide();
    });
    pressKey(Qt::Key_F6, Qt::NoModifier, f->ebox(0));
    EXPECT_EQ(f->sGidai1->text(), QStringLiteral("理事会"));
    EXPECT_EQ(script.pending(), 0);
}

} // namespace
} // namespace kr::test
