// The officer roster, the section roster and the picker, driven offscreen.

#include "minutes_fixture.h"

#include "minutes/bukai_kaiin_frm.h"
#include "minutes/queries/officer_roster.h"
#include "minutes/queries/section_roster.h"
#include "minutes/yakuin_kaiin_frm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <memory>

namespace kr::test {
namespace {

using namespace minutes::officer;

template <class F>
std::unique_ptr<F> openScreen()
{
    auto f = std::make_unique<F>();
    ScaleForm(*f);
    showActive(*f);
    f->init();
    return f;
}

void enter(QLineEdit *box, const QString &text)
{
    typeOver(box, text);
    pressKey(Qt::Key_Return, Qt::NoModifier, box);
}

class Rosters : public MinutesScreens {
protected:
    QStringList posts()
    {
        QStringList out;
        Statement st(tdb.db(), "SELECT Kubun, KaiinNo, OyaKaiinNo, BuCode FROM YakuinKaiin ORDER BY Kubun, BuCode, KaiinNo");
        while (st.next())
            out << QStringLiteral("%1:%2:%3:%4").arg(st.value(0).toString(), st.value(1).toString(),
                                                      st.value(2).toString(), st.value(3).toString());
        return out;
    }
    static QStringList chains(const FlexGrid &g)
    {
        QStringList out;
        for (int r = 1; r < g.rows(); ++r)
            out << QStringLiteral("%1/%2/%3/%4").arg(g.textMatrix(r, VpNo), g.textMatrix(r, Dept), g.textMatrix(r, HeadNo),
                                                      g.textMatrix(r, DeputyNo));
        return out;
    }
};

TEST_F(Rosters, OfficerChainsBuiltInTheEntryAreaSavedAndListed)
{
    exec("INSERT INTO YakuinKaiin (Code, Kubun, KaiinNo, OyaKaiinNo, BuCode) VALUES (1, 0, 101, 0, 0)");
    auto f = openScreen<YakuinKaiin_frm>();
    EXPECT_EQ(f->ebox(0)->text(), "101");
    EXPECT_EQ(f->sKaicho->text(), QStringLiteral("会員101"));
    enter(f->ebox(1), "999");   // no member: nothing added, the user stays
    EXPECT_EQ(f->List->rows(), 1);
    enter(f->ebox(1), "102");
    EXPECT_EQ(f->List->rows(), 2);
    {
        ScriptedInteraction script;
        script.then(answer::ok());
        enter(f->ebox(2), "103");   // no department chosen
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("部を指定して下さい。")});
    }
    f->cbox(0)->setCurrentIndex(0);   // 総務部
    enter(f->ebox(2), "103");
    enter(f->ebox(3), "104");
    enter(f->ebox(3), "105");   // a second deputy appends a copy of the chain
    {
        ScriptedInteraction script;
        script.then(answer::ok());
        enter(f->ebox(3), "101");   // the president holds a post already
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("既に登録されています。")});
    }
    EXPECT_EQ(chains(*f->List), (QStringList{"102/総務部/103/104", "102/総務部/103/105"}));
    ScriptedInteraction script;
    pressKey(Qt::Key_F9, Qt::NoModifier, f.get());
    EXPECT_EQ(posts(), (QStringList{"0:101:0:0", "1:102:0:1", "2:103:102:1", "3:104:103:1", "3:105:103:1"}));
    EXPECT_EQ(f->List->rows(), 1);
    EXPECT_EQ(f->ebox(0)->text(), "101");
    pressKey(Qt::Key_F10, Qt::NoModifier, f.get());
    EXPECT_EQ(chains(*f->List), (QStringList{"102/総務部/103/104", "102/総務部/103/105"}));
    pressKey(Qt::Key_F9, Qt::NoModifier, f.get());   // saving again adds nothing
    EXPECT_EQ(posts().size(), 5);
}

TEST_F(Rosters, OfficerMarksSpreadAndNarrowing)
{
    const struct { int code, kubun, no, oya, bu; } rows[] = {
        {1, 0, 101, 0, 0}, {2, 1, 102, 0, 1}, {3, 2, 103, 102, 1}, {4, 3, 104, 103, 1}, {5, 3, 105, 103, 1},
        {6, 2, 106, 102, 1}, {7, 1, 107, 0, 2},
    };
    for (const auto &r : rows)
        exec("INSERT INTO YakuinKaiin (Code, Kubun, KaiinNo, OyaKaiinNo, BuCode) VALUES (?, ?, ?, ?, ?)",
             {Value(r.code), Value(r.kubun), Value(r.no), Value(r.oya), Value(r.bu)});
    auto f = openScreen<YakuinKaiin_frm>();
    pressKey(Qt::Key_F10, Qt::NoModifier, f.get());
    FlexGrid *g = f->List;
    EXPECT_EQ(chains(*g), (QStringList{"102/総務部/103/104", "102/総務部/103/105", "102/総務部/106/", "107/研修部//"}));
    clickGridCell(g, 1, HeadMark);   // the head's mark spreads to the head's rows and their deputies
    EXPECT_EQ(gridColumn(*g, HeadMark), (QStringList{"×", "×", "", ""}));
    EXPECT_EQ(gridColumn(*g, DeputyMark), (QStringList{"×", "×", "", ""}));
    clickGridCell(g, 2, HeadMark);
    EXPECT_EQ(gridColumn(*g, HeadMark), (QStringList{"", "", "", ""}));
    clickGridCell(g, 3, VpMark);     // the vice president's mark: every row of that number
    EXPECT_EQ(gridColumn(*g, VpMark), (QStringList{"×", "×", "×", ""}));
    EXPECT_EQ(gridColumn(*g, DeputyMark), (QStringList{"×", "×", "×", ""}));
    clickGridCell(g, 1, VpMark);
    clickGridCell(g, 1, HeadName);   // narrowed to that head
    EXPECT_EQ(chains(*g), (QStringList{"102/総務部/103/104", "102/総務部/103/105"}));
    EXPECT_EQ(f->ebox(2)->text(), "103");
    EXPECT_EQ(f->cbox(0)->currentText(), QStringLiteral("総務部"));
    clickGridCell(g, 1, VpName);     // narrowed to the vice president
    EXPECT_EQ(chains(*g).size(), 3);
    // A head without deputies removed with ×, saved; the full list again after F10.
    clickGridCell(g, 3, HeadMark);
    ScriptedInteraction script;
    pressKey(Qt::Key_F9, Qt::NoModifier, f.get());
    pressKey(Qt::Key_F10, Qt::NoModifier, f.get());
    EXPECT_EQ(chains(*g), (QStringList{"102/総務部/103/104", "102/総務部/103/105", "107/研修部//"}));
}

TEST_F(Rosters, OfficerSaveWaitsForALockAndKeepsTheGrid)
{
    exec("INSERT INTO YakuinKaiin (Code, Kubun, KaiinNo, OyaKaiinNo, BuCode) VALUES (1, 1, 102, 0, 1), (2, 2, 103, 102, 1)");
    auto f = openScreen<YakuinKaiin_frm>();
    pressKey(Qt::Key_F10, Qt::NoModifier, f.get());
    auto other = tdb.openAnother();
    other->begin();
    tdb.db().setBusyTimeout(20);
    ScriptedInteraction script;
    script.then(answer::ok());
    pressKey(Qt::Key_F9, Qt::NoModifier, f.get());
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("他の端末が使用中のため保存できませんでした。")});
    EXPECT_EQ(f->List->rows(), 2);
    other->rollback();
}

TEST_F(Rosters, SectionRosterEntrySaveAndList)
{
    exec("INSERT INTO BukaiKaiin (Code, KaiinNo, BukaiCode) VALUES (1, 101, 1)");
    auto f = openScreen<BukaiKaiin_frm>();
    {
        ScriptedInteraction script;
        script.then(answer::ok());
        enter(f->ebox(0), "101");
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("既に登録されています。")});
        EXPECT_EQ(f->List->rows(), 1);
    }
    enter(f->ebox(0), "102");   // no section chosen: the row has none
    f->cbox(0)->setCurrentIndex(1);   // 登記部会
    enter(f->ebox(0), "103");
    EXPECT_EQ(gridColumn(*f->List, 1), (QStringList{"", QStringLiteral("登記部会")}));
    {
        ScriptedInteraction script;
        script.then(answer::ok());
        pressKey(Qt::Key_F9, Qt::NoModifier, f.get());
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("会員番号 102 の専門部会が入っていません。")});
        EXPECT_EQ(f->List->rows(), 3);   // the grid stays
        EXPECT_EQ(count("SELECT COUNT(*) FROM BukaiKaiin"), 1);
    }
    clickGridCell(f->List, 1, 0);   // removal mark on the row without a section
    ScriptedInteraction script;
    pressKey(Qt::Key_F9, Qt::NoModifier, f.get());
    EXPECT_EQ(f->List->rows(), 1);
    pressKey(Qt::Key_F10, Qt::NoModifier, f.get());
    EXPECT_EQ(gridColumn(*f->List, 2), (QStringList{"101", "103"}));
    f->cbox(0)->setCurrentIndex(1);
    pressKey(Qt::Key_F10, Qt::NoModifier, f.get());
    EXPECT_EQ(gridColumn(*f->List, 2), (QStringList{"103"}));
}

TEST_F(Rosters, CellCombosTakeEnterAndOnlyTheSectionOneLetsUpMoveOn)
{
    exec("INSERT INTO BukaiKaiin (Code, KaiinNo, BukaiCode) VALUES (1, 101, 1)");
    exec("INSERT INTO YakuinKaiin (Code, Kubun, KaiinNo, OyaKaiinNo, BuCode) VALUES"
         " (1, 0, 101, 0, 0), (2, 1, 102, 0, 1), (3, 2, 103, 102, 1)");
    auto section = openScreen<BukaiKaiin_frm>();
    pressKey(Qt::Key_F10, Qt::NoModifier, section.get());
    clickGridCell(section->List, 1, minutes::section::SectionName);
    ASSERT_TRUE(section->Bukaicbox->isVisible());
    pressKey(Qt::Key_Up, Qt::NoModifier, section->Bukaicbox);   // moves on as from any box
    EXPECT_FALSE(section->Bukaicbox->isVisible());

    auto officer = openScreen<YakuinKaiin_frm>();
    pressKey(Qt::Key_F10, Qt::NoModifier, officer.get());
    clickGridCell(officer->List, 1, Dept);
    ASSERT_TRUE(officer->Bucbox->isVisible());
    pressKey(Qt::Key_Up, Qt::NoModifier, officer->Bucbox);      // stays with the combo
    EXPECT_TRUE(officer->Bucbox->isVisible());
    officer->Bucbox->setCurrentIndex(-1);
    pressKey(Qt::Key_Return, Qt::NoModifier, officer->Bucbox);  // no department chosen: the row keeps its own
    EXPECT_FALSE(officer->Bucbox->isVisible());
    EXPECT_EQ(officer->List->textMatrix(1, DeptCode), "1");
}

class Picker : public MinutesScreens {
protected:
    void SetUp() override
    {
        MinutesScreens::SetUp();
        exec("INSERT INTO YakuinKaiin (Code, Kubun, KaiinNo, OyaKaiinNo, BuCode) VALUES"
             " (1, 0, 101, 0, 0), (2, 1, 102, 0, 1), (3, 2, 103, 102, 1), (4, 3, 104, 103, 1)");
        exec("INSERT INTO BukaiKaiin (Code, KaiinNo, BukaiCode) VALUES (1, 105, 1), (2, 103, 1)");
    }
    static HelpKanjiYakuin_frm &pick() { return HelpKanjiYakuin_frm::instance(); }
};

TEST_F(Picker, LevelsSectionsMarksAndResults)
{
    auto &p = pick();
    p.init("Kaiin", "Yakuin");
    showActive(p);
    const struct { QCheckBox *box; const char *numbers; } cases[] = {
        {p.fuku, "101 102"}, {p.bucho, "101 102 103"}, {p.jicho, "101 102 103 104"}, {p.buchoonly, "103"},
        {p.jichoonly, "104"},
    };
    for (const auto &c : cases) {
        c.box->click();
        p.Btn(0)->click();
        EXPECT_EQ(gridColumn(*p.List, 3).join(' '), QString::fromUtf8(c.numbers));
        int ticked = 0;
        for (QCheckBox *b : {p.fuku, p.bucho, p.jicho, p.buchoonly, p.jichoonly})
            ticked += b->isChecked();
        EXPECT_EQ(ticked, 1);
    }
    p.jichoonly->click();   // clicking the ticked box leaves it ticked
    EXPECT_TRUE(p.jichoonly->isChecked());
    p.ClrBtn->clicked();    // クリア leaves 次長 ticked
    EXPECT_TRUE(p.jichoonly->isChecked());
    EXPECT_EQ(p.List->rows(), 0);
    p.buchoonly->click();
    p.cbox(1)->setCurrentIndex(1);   // 税務部会: section rows follow the officers
    p.Btn(0)->click();
    EXPECT_EQ(gridColumn(*p.List, 3), (QStringList{"103", "103", "105"}));
    EXPECT_EQ(gridColumn(*p.List, 1), (QStringList{QStringLiteral("部長"), QStringLiteral("税務部会"), QStringLiteral("税務部会")}));
    EXPECT_EQ(gridColumn(*p.List, 0), (QStringList{"○", "○", "○"}));
    p.Btn(2)->click();
    EXPECT_EQ(gridColumn(*p.List, 0), (QStringList{"", "", ""}));
    p.Btn(3)->click();
    clickGridCell(p.List, 1, 4);   // unmark one row
    EXPECT_EQ(gridColumn(*p.List, 0), (QStringList{"○", "", "○"}));

    // OK hands back the marked rows; Esc hands back nothing.
    ScriptedInteraction script;
    script.then([](QWidget &w) { static_cast<HelpKanjiYakuin_frm &>(w).Btn(1)->click(); });
    script.then([](QWidget &w) {
        auto &d = static_cast<HelpKanjiYakuin_frm &>(w);
        d.fuku->click();
        d.Btn(0)->click();
        pressKey(Qt::Key_Escape, Qt::NoModifier, &d);
    });
    script.then([](QWidget &w) {
        auto &d = static_cast<HelpKanjiYakuin_frm &>(w);
        d.fuku->click();
        d.Btn(0)->click();
        d.Btn(1)->click();
    });
    // The first showing keeps the rows above (init is skipped by showing it directly).
    ui::ExecModal(p);
    EXPECT_TRUE(p.Selected);
    const auto picked = p.pickedMembers();
    ASSERT_EQ(picked.size(), 2);
    EXPECT_EQ(picked[0].kaiinNo, 103);
    EXPECT_EQ(picked[0].rank, "2");
    EXPECT_EQ(picked[1].kaiinNo, 105);
    EXPECT_EQ(picked[1].rank, QString());
    EXPECT_EQ(HelpKanjiYakuin_frm::PickMembers(nullptr), std::nullopt);
    const auto both = HelpKanjiYakuin_frm::PickMembers(nullptr);
    ASSERT_TRUE(both.has_value());
    EXPECT_EQ(both->size(), 2);
    EXPECT_EQ(both->at(0).namae, QStringLiteral("会員101"));
    EXPECT_EQ(both->at(1).title, QStringLiteral("副会長"));
}

} // namespace
} // namespace kr::test
