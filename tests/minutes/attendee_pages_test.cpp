// The minutes screen's 出席者 and 予算 pages: attendees from the officer
// picker, the member search and typed names, the editors' entry order, the
// save of both tables and of the lines inside F10, the totals and a line
// date that is no date.

#include "minutes_fixture.h"

#include "minutes/attendee_grid.h"
#include "minutes/budget_grid.h"
#include "minutes/gijiroku_frm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include <memory>

namespace kr::test {
namespace {

class AttendeePages : public MinutesScreens {
protected:
    std::unique_ptr<Gijiroku_frm> open()
    {
        auto f = std::make_unique<Gijiroku_frm>();
        ScaleForm(*f);
        showActive(*f);
        f->init();
        return f;
    }
    void record(int code, const char *title)
    {
        exec("INSERT INTO Gijiroku (Code, Gidai1, sHizuke, eHizuke, Jikan, Fun, DelFlag)"
             " VALUES (?, ?, '2024-05-10', '2024-05-10', 13, 0, 0)",
             {Value(code), Value(QString::fromUtf8(title))});
    }
    static void load(Gijiroku_frm &f, int code)
    {
        typeOver(f.ebox(0), QString::number(code));
        pressKey(Qt::Key_Return, Qt::NoModifier, f.ebox(0));
    }
    static void enter(QLineEdit *box, const QString &text)
    {
        typeText(text, box);
        pressKey(Qt::Key_Return, Qt::NoModifier, box);
    }
    QString stored(const QString &sql, int code = 1)
    {
        return scalar(QStringLiteral("SELECT group_concat(x, ',') FROM (%1)").arg(sql), {Value(code)}).toString();
    }
};

TEST_F(AttendeePages, PickerSearchTypedNamesAndTheSave)
{
    exec("INSERT INTO YakuinKaiin (Code, Kubun, KaiinNo, OyaKaiinNo, BuCode) VALUES (1, 0, 101, 0, 0), (2, 1, 102, 0, 1)");
    exec("INSERT INTO BukaiKaiin (Code, KaiinNo, BukaiCode) VALUES (1, 105, 1)");
    record(1, "理事会");
    auto f = open();
    load(*f, 1);
    f->SSTab1->setCurrentIndex(1);
    AttendeeGrid &a = *f->attendees;

    ScriptedInteraction script;
    script.then([](QWidget &w) {   // officers of 副会長 and above, and the 税務部会 section
        auto &d = static_cast<HelpKanjiYakuin_frm &>(w);
        d.fuku->click();
        d.cbox(1)->setCurrentIndex(1);
        d.Btn(0)->click();
        d.Btn(1)->click();
    });
    script.then([](QWidget &w) {   // the member search picks 106
        auto &h = static_cast<HelpKanji_frm &>(w);
        h.Selected = true;
        h.SelKaiinNo = QStringLiteral("106");
        h.hide();
    });
    pressKey(Qt::Key_F5, Qt::NoModifier, f.get());
    f->Command(6)->click();
    EXPECT_EQ(gridColumn(*a.ListMeibo, 1), (QStringList{"101", "102", "105", "106"}));
    EXPECT_EQ(gridColumn(*a.ListMeibo, 13), (QStringList{"0", "1", "9", "9"}));
    EXPECT_EQ(gridColumn(*a.ListMeibo, 3).join(""), QStringLiteral("出席出席出席出席"));

    // A typed guest: name, the six costs, 懇談会, each confirmed with Enter.
    a.cmdKaiinTuika->click();
    clickGridCell(a.ListMeibo, 5, 2);
    enter(a.tBoxMeibo, QStringLiteral("来賓"));
    EXPECT_EQ(a.ListMeibo->col(), 4);
    EXPECT_EQ(a.ListMeibo->textMatrix(5, 0), QStringLiteral("○"));
    EXPECT_EQ(a.ListMeibo->textMatrix(5, 13), "9");
    QList<int> cols;
    for (const char *v : {"1,500", "500", "", "", "", "1000"}) {
        cols << a.ListMeibo->col();
        enter(a.tBoxMeibo, QString::fromLatin1(v));
    }
    cols << a.ListMeibo->col();
    EXPECT_EQ(cols, (QList<int>{4, 5, 6, 7, 8, 9, 11}));
    EXPECT_EQ(a.ListMeibo->textMatrix(5, 10), "3000");
    pressKey(Qt::Key_Up, Qt::NoModifier, a.tBoxMeibo);
    EXPECT_EQ(a.ListMeibo->col(), 9);
    pressKey(Qt::Key_Return, Qt::NoModifier, a.tBoxMeibo);
    enter(a.tBoxMeibo, "1");   // 懇談会: 1 is 出席; the last row keeps the editor
    EXPECT_EQ(a.ListMeibo->textMatrix(5, 11), QStringLiteral("出席"));
    EXPECT_EQ(a.ListMeibo->col(), 11);
    EXPECT_EQ(a.ListMeibo->row(), 5);
    // Other text is refused naming the row and stays in the editor to be mended.
    script.then(answer::ok());
    typeOver(a.tBoxMeibo, "x");
    pressKey(Qt::Key_Return, Qt::NoModifier, a.tBoxMeibo);
    EXPECT_EQ(LastItem(script.texts()), QStringLiteral("5行目の懇談会は1(出席)か2(欠席)で入力してください。"));
    EXPECT_EQ(a.ListMeibo->textMatrix(5, 11), QStringLiteral("出席"));
    EXPECT_EQ(a.tBoxMeibo->text(), "x");
    typeOver(a.tBoxMeibo, "1");
    pressKey(Qt::Key_Return, Qt::NoModifier, a.tBoxMeibo);
    clickGridCell(a.ListMeibo, 2, 0);   // 102 unmarked: not saved

    const auto before = script.shown().size();
    pressKey(Qt::Key_F10, Qt::NoModifier, f.get());
    EXPECT_EQ(script.shown().size(), before) << script.texts().join('|').toStdString();
    EXPECT_EQ(stored("SELECT Eda || ':' || KaiinNo || ':' || Yaku AS x FROM GijirokuKaiin WHERE Code = ? ORDER BY Eda"),
              "1:101:0,2:105:9,3:106:9");
    EXPECT_EQ(stored("SELECT Eda || ':' || Namae || ':' || Kotuhi || ':' || Kosi || ':' || Kondan || ':' || Yaku AS x"
                     " FROM GijirokuSyuseki WHERE Code = ?"),
              QStringLiteral("4:来賓:1500:1000:1:9"));

    // Loaded again: officers by rank, section and searched members after them.
    load(*f, 1);
    EXPECT_EQ(gridColumn(*a.ListMeibo, 2),
              (QStringList{QStringLiteral("会員101"), QStringLiteral("会員105"), QStringLiteral("会員106"),
                           QStringLiteral("来賓")}));
    EXPECT_EQ(a.ListMeibo->textMatrix(4, 11), QStringLiteral("出席"));
}

TEST_F(AttendeePages, TotalsFollowTheLoadedRecord)
{
    record(1, "一");
    record(2, "二");
    exec("INSERT INTO GijirokuKaiin (Code, Eda, KaiinNo, Kubun, Kotuhi, Nitou) VALUES"
         " (1, 1, 101, 1, 1000, 500), (1, 2, 102, 1, 3000, 0), (1, 3, 103, 0, 2000, 0)");
    exec("INSERT INTO GijirokuYosan (Code, Eda, Tekiyo, Gaku) VALUES (1, 1, '会場', 10000), (1, 2, '資料', 5000)");
    auto f = open();
    load(*f, 1);
    EXPECT_EQ(f->budget->sKotuhi->text(), "4,500");
    EXPECT_EQ(f->budget->sEtc->text(), "15,000");
    EXPECT_EQ(f->budget->sYosan->text(), "19,500");
    f->SSTab1->setCurrentIndex(2);
    EXPECT_EQ(f->budget->sYosan->text(), "19,500");
    load(*f, 2);   // no rows: no figure of record 1 stays
    EXPECT_EQ(f->budget->sKotuhi->text(), "");
    EXPECT_EQ(f->budget->sEtc->text(), "");
    EXPECT_EQ(f->budget->sYosan->text(), "0");
}

TEST_F(AttendeePages, BudgetEntryOrderAndABadDateRefusesTheWholeSave)
{
    record(1, "理事会");
    exec("INSERT INTO GijirokuKaiin (Code, Eda, KaiinNo, Kubun) VALUES (1, 1, 101, 1)");
    exec("INSERT INTO GijirokuYosan (Code, Eda, Tekiyo, Gaku) VALUES (1, 1, '旧', 100)");
    auto f = open();
    load(*f, 1);
    f->SSTab1->setCurrentIndex(2);
    BudgetGrid &b = *f->budget;
    b.cmdYosanTuika->click();
    clickGridCell(b.ListYosan, 2, 1);
    // A date that does not exist is refused where it is typed, as the save
    // refuses it, naming the line; the typing kept, nothing stored.
    {
        ScriptedInteraction script;
        script.then(answer::ok());
        enter(b.tBoxYosan, QStringLiteral("2024/2/30"));
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("2行目の日付を正しく入れて下さい。")});
        EXPECT_EQ(b.tBoxYosan->text(), QStringLiteral("2024/2/30"));
        EXPECT_EQ(b.ListYosan->col(), 1);
        EXPECT_EQ(b.ListYosan->textMatrix(2, 1), QString());
    }
    // Corrected (an empty date is allowed), the entry goes on.
    b.tBoxYosan->selectAll();
    b.tBoxYosan->del();
    QList<int> at;
    for (const QString &v : {QString(), QStringLiteral("会場費"), QStringLiteral("8000")}) {
        at << b.ListYosan->col();
        enter(b.tBoxYosan, v);
    }
    EXPECT_EQ(at, (QList<int>{1, 2, 3}));
    EXPECT_EQ(b.ListYosan->rows(), 4);   // a new line after the last amount
    EXPECT_EQ(b.ListYosan->row(), 3);
    EXPECT_EQ(b.ListYosan->col(), 1);
    EXPECT_EQ(b.sEtc->text(), "8,100");
    typeOver(f->ebox(1), QStringLiteral("変更"));
    clickGridCell(f->attendees->ListMeibo, 1, 0);   // the attendee unmarked
    EXPECT_EQ(stored("SELECT Tekiyo AS x FROM GijirokuYosan WHERE Code = ?"), QStringLiteral("旧"));
    pressKey(Qt::Key_F10, Qt::NoModifier, f.get());
    EXPECT_EQ(stored("SELECT Eda || Tekiyo || Gaku || COALESCE(Hizuke, '-') AS x FROM GijirokuYosan WHERE Code = ?"
                     " ORDER BY Eda"),
              QStringLiteral("1旧100-,2会場費8000-"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM GijirokuKaiin WHERE Code = 1"), 0);
}

// The member search decides by a click on any cell of a found row, the
// cell under its row cursor included, as its hint 「クリック または Enter で
// 決定」 says: the click adds the member once and closes the search, and the
// Enter that follows adds nobody. The save stores him once, as the grid
// shows him.
TEST_F(AttendeePages, OneClickOnAFoundRowAddsTheMemberOnce)
{
    exec("INSERT INTO Kaiin (KaiinNo, KanriNo, Namae, Kana, SibuCode, DelFlag) VALUES (1230, '1230', '山田　太郎', 'ﾔﾏﾀﾞ ﾀﾛｳ', 1, 0)");
    const struct Click {
        const char *what;
        int col;
    } clicks[] = {{"the row cursor's cell", 0}, {"the name", 4}};
    for (const Click &c : clicks) {
        SCOPED_TRACE(c.what);
        exec("DELETE FROM Gijiroku");
        exec("DELETE FROM GijirokuKaiin");
        record(1, "理事会");
        auto f = open();
        load(*f, 1);
        f->SSTab1->setCurrentIndex(1);
        AttendeeGrid &a = *f->attendees;
        bool closedByClick = false;
        ScriptedInteraction script;
        script.then([&](QWidget &w) {
            auto &h = as<HelpKanji_frm>(w);
            typeText(QStringLiteral("ヤマダ"), h.KensakuKana);
            QTest::mouseClick(h.Btn, Qt::LeftButton);
            if (h.List->rows() != 1) {
                ADD_FAILURE() << "the search found " << h.List->rows() << " rows";
                h.hide();
                return;
            }
            // Where the pointer is, the widget on top takes the click: the
            // row cursor over the current cell, or the list's view.
            QTableView *t = h.List->table();
            const QPoint at = t->viewport()->mapTo(&h, t->visualRect(t->model()->index(0, c.col)).center());
            QWidget *under = h.childAt(at);
            if (!under) {
                ADD_FAILURE() << "nothing under the row's cell";
                h.hide();
                return;
            }
            QTest::mouseClick(under, Qt::LeftButton, Qt::NoModifier, under->mapFrom(&h, at));
            closedByClick = !h.isVisible();
            if (h.isVisible())   // Enter, as the hint invites, where the dialog still stands
                pressKey(Qt::Key_Return, Qt::NoModifier, &h);
        });
        pressKey(Qt::Key_F6, Qt::NoModifier, f.get());
        EXPECT_TRUE(closedByClick);
        // The Enter that follows, where the running program delivers it: to
        // the screen's focus widget, active again once the dialog is gone.
        if (closedByClick) {
            QWidget *focus = f->focusWidget();
            EXPECT_NE(focus, nullptr);
            pressKey(Qt::Key_Return, Qt::NoModifier, focus ? focus : f.get());
        }
        EXPECT_EQ(script.shown().size(), 1);   // the search alone: nothing opened again
        EXPECT_EQ(gridColumn(*a.ListMeibo, 1), QStringList{"1230"});
        EXPECT_EQ(gridColumn(*a.ListMeibo, 2), QStringList{QStringLiteral("山田　太郎")});
        pressKey(Qt::Key_F10, Qt::NoModifier, f.get());
        EXPECT_EQ(stored("SELECT KaiinNo AS x FROM GijirokuKaiin WHERE Code = ? ORDER BY Eda"), "1230");
    }
}

// A member the picker lists twice (under his post and in the section asked
// for, or under two departments' posts), marked in both, is one pick: he is
// added once, with his post's rank, and stored once.
TEST_F(AttendeePages, AMemberListedTwiceByThePickerIsAddedOnce)
{
    exec("INSERT INTO YakuinKaiin (Code, Kubun, KaiinNo, OyaKaiinNo, BuCode) VALUES"
         " (1, 0, 101, 0, 0), (2, 1, 102, 0, 1), (3, 1, 102, 0, 2), (4, 2, 103, 102, 1)");
    exec("INSERT INTO BukaiKaiin (Code, KaiinNo, BukaiCode) VALUES (1, 103, 1), (2, 105, 1)");
    record(1, "理事会");
    auto f = open();
    load(*f, 1);
    f->SSTab1->setCurrentIndex(1);
    AttendeeGrid &a = *f->attendees;
    QStringList listed;
    ScriptedInteraction script;
    script.then([&](QWidget &w) {
        auto &d = as<HelpKanjiYakuin_frm>(w);
        d.bucho->click();                 // 部長以上
        d.cbox(1)->setCurrentIndex(1);    // 税務部会
        d.Btn(0)->click();
        listed = gridColumn(*d.List, 3);
        d.Btn(1)->click();                // OK: every row marked
    });
    pressKey(Qt::Key_F5, Qt::NoModifier, f.get());
    EXPECT_EQ(listed, (QStringList{"101", "102", "102", "103", "103", "105"}));
    EXPECT_EQ(gridColumn(*a.ListMeibo, 1), (QStringList{"101", "102", "103", "105"}));
    EXPECT_EQ(gridColumn(*a.ListMeibo, 13), (QStringList{"0", "1", "2", "9"}));
    pressKey(Qt::Key_F10, Qt::NoModifier, f.get());
    EXPECT_EQ(stored("SELECT KaiinNo || ':' || Yaku AS x FROM GijirokuKaiin WHERE Code = ? ORDER BY Eda"),
              "101:0,102:1,103:2,105:9");
}

} // namespace
} // namespace kr::test
