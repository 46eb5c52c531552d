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
    auto f = OpenShownForm<YakuinKaiin_frm>();
    EXPECT_EQ(f->ebox(0)->text(), "101");
    EXPECT_EQ(f->sKaicho->text(), QStringLiteral("会員101"));
    {
        ScriptedInteraction script;
        script.then(answer::ok());
        enter(f->ebox(1), "999");   // no member: refused, nothing added, the user stays
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("会員では有りません。")});
        EXPECT_EQ(f->List->rows(), 1);
    }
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
    auto f = OpenShownForm<YakuinKaiin_frm>();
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
    auto f = OpenShownForm<YakuinKaiin_frm>();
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
    auto f = OpenShownForm<BukaiKaiin_frm>();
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
    auto section = OpenShownForm<BukaiKaiin_frm>();
    pressKey(Qt::Key_F10, Qt::NoModifier, section.get());
    clickGridCell(section->List, 1, minutes::section::SectionName);
    ASSERT_TRUE(section->Bukaicbox->isVisible());
    pressKey(Qt::Key_Up, Qt::NoModifier, section->Bukaicbox);   // moves on as from any box
    EXPECT_FALSE(section->Bukaicbox->isVisible());

    auto officer = OpenShownForm<YakuinKaiin_frm>();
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

// Member numbers no member has: the fixture's members are 101 to 110.
const QString kNoMembers[] = {QStringLiteral("1030"), QStringLiteral("99999")};

// The cell editor of a member number column, over the clicked cell.
QLineEdit *openMemberCell(RosterScreen &f, int row, int col)
{
    clickGridCell(f.List, row, col);
    EXPECT_TRUE(f.YakuinBox->isVisible());
    return f.YakuinBox;
}

class RosterMembers : public Rosters {
protected:
    void SetUp() override
    {
        Rosters::SetUp();
        seed();
    }
    // The rosters as the tests begin from.
    void seed()
    {
        exec("DELETE FROM YakuinKaiin");
        exec("DELETE FROM BukaiKaiin");
        exec("INSERT INTO YakuinKaiin (Code, Kubun, KaiinNo, OyaKaiinNo, BuCode) VALUES"
             " (1, 0, 101, 0, 0), (2, 1, 102, 0, 1), (3, 2, 103, 102, 1), (4, 3, 104, 103, 1)");
        exec("INSERT INTO BukaiKaiin (Code, KaiinNo, BukaiCode) VALUES (1, 105, 1)");
    }
    QString value(const QString &sql) { return scalar(sql).toString(); }
    std::unique_ptr<RosterScreen> listed(bool officers)
    {
        std::unique_ptr<RosterScreen> f;
        if (officers)
            f = OpenShownForm<YakuinKaiin_frm>();
        else
            f = OpenShownForm<BukaiKaiin_frm>();
        pressKey(Qt::Key_F10, Qt::NoModifier, f.get());
        return f;
    }
};

// A member number cell: 1030 and 99999 refused on Enter, on a click away and
// on 保存, naming the line and the post; the cell, the grid and the database
// keep what they held, the editor the typing. Mended, it is stored and
// listed again as stored.
TEST_F(RosterMembers, CellsTakeOnlyMembers)
{
    const struct Cell {
        bool officers;
        int col;
        const char *caption;
        const char *stored;   // the number's column in the database
    } cells[] = {
        {true, VpNo, "副会長", "SELECT KaiinNo FROM YakuinKaiin WHERE Kubun = 1"},
        {true, HeadNo, "部長", "SELECT KaiinNo FROM YakuinKaiin WHERE Kubun = 2"},
        {true, DeputyNo, "次長", "SELECT KaiinNo FROM YakuinKaiin WHERE Kubun = 3"},
        {false, minutes::section::KaiinNo, "会員番号", "SELECT KaiinNo FROM BukaiKaiin WHERE Code = 1"},
    };
    enum Way { Enter, ClickAway, Save };
    for (const Cell &c : cells) {
        seed();   // 108 stored by the cell before would head himself
        const QString before = value(QString::fromUtf8(c.stored));
        for (const QString &bad : kNoMembers) {
            for (Way way : {Enter, ClickAway, Save}) {
                SCOPED_TRACE(QStringLiteral("%1 %2 way %3").arg(QString::fromUtf8(c.caption), bad).arg(int(way)).toStdString());
                auto f = listed(c.officers);
                QLineEdit *editor = openMemberCell(*f, 1, c.col);
                typeOver(editor, bad);
                ScriptedInteraction script;
                script.then(answer::ok());
                if (way == Enter)
                    pressKey(Qt::Key_Return, Qt::NoModifier, editor);
                else if (way == ClickAway)
                    clickGridCell(f->List, 1, c.officers ? int(DeputyName) : int(minutes::section::Name));
                else
                    f->Command(9)->click();
                EXPECT_EQ(script.texts(), QStringList{QStringLiteral("1行目の%1は会員では有りません。").arg(QString::fromUtf8(c.caption))});
                EXPECT_EQ(f->List->textMatrix(1, c.col), before);
                EXPECT_EQ(f->List->rows(), 2);
                EXPECT_TRUE(editor->isVisible());
                EXPECT_EQ(editor->text(), bad);
                EXPECT_EQ(value(QString::fromUtf8(c.stored)), before);
            }
        }
        SCOPED_TRACE(c.caption);
        auto f = listed(c.officers);
        QLineEdit *editor = openMemberCell(*f, 1, c.col);
        typeOver(editor, QStringLiteral("１０８"));
        ScriptedInteraction quiet;
        pressKey(Qt::Key_Return, Qt::NoModifier, editor);
        EXPECT_EQ(f->List->textMatrix(1, c.col + 1), QStringLiteral("会員108"));
        pressKey(Qt::Key_F9, Qt::NoModifier, f.get());
        EXPECT_EQ(quiet.texts(), QStringList{});
        EXPECT_EQ(value(QString::fromUtf8(c.stored)), "108");
        pressKey(Qt::Key_F10, Qt::NoModifier, f.get());
        EXPECT_EQ(f->List->textMatrix(1, c.col), "108");
    }
}

// A number typed over a row's member cell and left by 保存 (the key or the
// button) without Enter: the row shows the name of the member it holds while
// the save waits on another workstation's lock, and that member is what is
// stored and listed again. A number refused on Enter blanks the name beside
// it; mended, the name is the new member's.
TEST_F(RosterMembers, TheNameBesideANumberIsThatOfTheNumberStored)
{
    const struct Cell {
        bool officers;
        int col;
        const char *stored;   // the number's column in the database
    } cells[] = {
        {true, VpNo, "SELECT KaiinNo FROM YakuinKaiin WHERE Kubun = 1"},
        {true, HeadNo, "SELECT KaiinNo FROM YakuinKaiin WHERE Kubun = 2"},
        {true, DeputyNo, "SELECT KaiinNo FROM YakuinKaiin WHERE Kubun = 3"},
        {false, minutes::section::KaiinNo, "SELECT KaiinNo FROM BukaiKaiin WHERE Code = 1"},
    };
    const auto nameOf = [this](const QString &no) {
        return value(QStringLiteral("SELECT Namae FROM Kaiin WHERE KaiinNo = %1").arg(no.toInt()));
    };
    for (const Cell &c : cells) {
        for (const bool byButton : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.col).arg(byButton ? "button" : "key").toStdString());
            seed();
            auto f = listed(c.officers);
            const QString before = f->List->textMatrix(1, c.col);
            QLineEdit *editor = openMemberCell(*f, 1, c.col);
            {
                ScriptedInteraction script;
                script.then(answer::ok());
                enter(editor, "99999");
                EXPECT_EQ(f->List->textMatrix(1, c.col), before);
                EXPECT_EQ(f->List->textMatrix(1, c.col + 1), QString());
            }
            typeOver(editor, "108");
            auto other = tdb.openAnother();
            other->begin();
            tdb.db().setBusyTimeout(20);
            {
                ScriptedInteraction script;
                script.then(answer::ok());
                if (byButton)
                    QTest::mouseClick(f->Command(9), Qt::LeftButton);
                else
                    pressKey(Qt::Key_F9, Qt::NoModifier, editor);
                EXPECT_EQ(script.texts(), QStringList{QStringLiteral("他の端末が使用中のため保存できませんでした。")});
            }
            EXPECT_EQ(f->List->textMatrix(1, c.col), "108");
            EXPECT_EQ(f->List->textMatrix(1, c.col + 1), nameOf("108"));
            other->rollback();
            ScriptedInteraction quiet;
            pressKey(Qt::Key_F9, Qt::NoModifier, f.get());
            EXPECT_EQ(quiet.texts(), QStringList{});
            const QString stored = value(QString::fromUtf8(c.stored));
            EXPECT_EQ(stored, "108");
            pressKey(Qt::Key_F10, Qt::NoModifier, f.get());
            EXPECT_EQ(f->List->textMatrix(1, c.col), stored);
            EXPECT_EQ(f->List->textMatrix(1, c.col + 1), nameOf(stored));
        }
    }
}

// A number refused on Enter blanks the name beside it; Esc then throws the
// typing away: the row shows its stored number and that number's name again,
// and the database keeps them.
TEST_F(RosterMembers, EscAfterARefusalShowsTheStoredNumberAndItsName)
{
    const struct Cell {
        bool officers;
        int col;
    } cells[] = {{true, VpNo}, {true, HeadNo}, {true, DeputyNo}, {false, minutes::section::KaiinNo}};
    for (const Cell &c : cells) {
        for (const QString &bad : kNoMembers) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.col).arg(bad).toStdString());
            seed();
            auto f = listed(c.officers);
            const QString stored = f->List->textMatrix(1, c.col);
            const QString name = f->List->textMatrix(1, c.col + 1);
            ASSERT_FALSE(name.isEmpty());
            QLineEdit *editor = openMemberCell(*f, 1, c.col);
            {
                ScriptedInteraction script;
                script.then(answer::ok());
                enter(editor, bad);
                EXPECT_EQ(f->List->textMatrix(1, c.col + 1), QString());
            }
            ScriptedInteraction quiet;
            pressKey(Qt::Key_Escape, Qt::NoModifier, editor);
            EXPECT_EQ(quiet.texts(), QStringList{});
            EXPECT_FALSE(editor->isVisible());
            EXPECT_EQ(f->List->textMatrix(1, c.col), stored);
            EXPECT_EQ(f->List->textMatrix(1, c.col + 1), name);
            EXPECT_EQ(name, value(QStringLiteral("SELECT Namae FROM Kaiin WHERE KaiinNo = %1").arg(stored.toInt())));
        }
    }
}

// The boxes of both entry areas: 1030 and 99999 refused on Enter with the
// member box's notice, the typing kept and nothing added; the president's
// box refuses them on 保存 too, storing nothing. A member is then taken.
TEST_F(RosterMembers, BoxesTakeOnlyMembers)
{
    const struct Box {
        const char *what;
        bool officers;
        int index;
        std::function<void(RosterScreen &)> ready;   // what goes before the box
        std::function<void(RosterScreen &)> taken;   // checks the member 108 taken
    } boxes[] = {
        {"副会長", true, 1, [](RosterScreen &) {},
         [](RosterScreen &f) { EXPECT_EQ(f.List->textMatrix(f.List->rows() - 1, VpNo), "108"); }},
        {"部長", true, 2,
         [](RosterScreen &f) {
             enter(f.ebox(1), "106");
             static_cast<YakuinKaiin_frm &>(f).cbox(0)->setCurrentIndex(0);
         },
         [](RosterScreen &f) { EXPECT_EQ(f.List->textMatrix(f.List->rows() - 1, HeadNo), "108"); }},
        {"次長", true, 3,
         [](RosterScreen &f) {
             enter(f.ebox(1), "106");
             f.cbox(0)->setCurrentIndex(0);
             enter(f.ebox(2), "107");
         },
         [](RosterScreen &f) { EXPECT_EQ(f.List->textMatrix(f.List->rows() - 1, DeputyNo), "108"); }},
        {"専門部会の会員番号", false, 0, [](RosterScreen &f) { f.cbox(0)->setCurrentIndex(1); },
         [](RosterScreen &f) { EXPECT_EQ(f.List->textMatrix(f.List->rows() - 1, minutes::section::KaiinNo), "108"); }},
        {"会長", true, 0, [](RosterScreen &) {},   // last: its save stores 108 as a post
         [this](RosterScreen &f) {
             pressKey(Qt::Key_F9, Qt::NoModifier, &f);
             EXPECT_EQ(value("SELECT KaiinNo FROM YakuinKaiin WHERE Kubun = 0"), "108");
             EXPECT_EQ(f.ebox(0)->text(), "108");
         }},
    };
    for (const Box &b : boxes) {
        SCOPED_TRACE(b.what);
        auto f = listed(b.officers);
        b.ready(*f);
        QLineEdit *box = f->ebox(b.index);
        const int rows = f->List->rows();
        const QStringList stored = posts();
        for (const QString &bad : kNoMembers) {
            {
                ScriptedInteraction script;
                script.then(answer::ok());
                enter(box, bad);
                EXPECT_EQ(script.texts(), QStringList{QStringLiteral("会員では有りません。")});
                EXPECT_EQ(box->text(), bad);
                EXPECT_EQ(f->focusWidget(), box);
                EXPECT_EQ(box->selectedText(), bad);
                EXPECT_EQ(f->List->rows(), rows);
            }
            if (b.officers && b.index == 0) {
                ScriptedInteraction script;
                script.then(answer::ok());
                f->Command(9)->click();
                EXPECT_EQ(script.texts(), QStringList{QStringLiteral("会員では有りません。")});
                EXPECT_EQ(posts(), stored);
                EXPECT_EQ(box->text(), bad);
                EXPECT_EQ(f->List->rows(), rows);
            }
        }
        ScriptedInteraction quiet;
        enter(box, "108");
        b.taken(*f);
        EXPECT_EQ(quiet.texts(), QStringList{});
    }
}

// Once saved, the president's box shows the stored number again; what the
// office types over it, after a key or a click, replaces it, and is stored
// once Enter took it.
TEST_F(RosterMembers, ThePresidentShownIsTypedOver)
{
    auto f = OpenShownForm<YakuinKaiin_frm>();
    ScriptedInteraction quiet;
    enter(f->ebox(0), "105");
    f->Command(9)->click();
    EXPECT_EQ(value("SELECT KaiinNo FROM YakuinKaiin WHERE Kubun = 0"), "105");
    EXPECT_EQ(f->ebox(0)->text(), "105");
    typeText("106", f->ebox(0));
    EXPECT_EQ(f->ebox(0)->text(), "106");
    clickInto(f->ebox(1));
    QWidget *box = clickInto(f->ebox(0));
    ASSERT_EQ(box, f->ebox(0));
    typeText("107", box);
    EXPECT_EQ(f->ebox(0)->text(), "107");
    {
        // Not entered: not stored, the typing kept.
        ScriptedInteraction script;
        script.then(answer::ok());
        pressKey(Qt::Key_F9, Qt::NoModifier, f.get());
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("会長には「107」が入力されていますが、Enterで確定されていません。\n"
                                                             "保存しませんでした。会長でEnterを押して確定するか、会長を「105」に戻して下さい。")});
        EXPECT_EQ(value("SELECT KaiinNo FROM YakuinKaiin WHERE Kubun = 0"), "105");
        EXPECT_EQ(f->ebox(0)->text(), "107");
    }
    pressKey(Qt::Key_Return, Qt::NoModifier, f.get());
    pressKey(Qt::Key_F9, Qt::NoModifier, f.get());
    EXPECT_EQ(value("SELECT KaiinNo FROM YakuinKaiin WHERE Kubun = 0"), "107");
    EXPECT_EQ(quiet.texts(), QStringList{});
}

// Rows stored earlier with a number no member has are listed with a blank
// name; left as they are they hold no save back; one is mended, the other
// deleted.
TEST_F(RosterMembers, RowsOfNoMemberAreListedMendedAndDeleted)
{
    exec("DELETE FROM YakuinKaiin WHERE Code > 1");
    exec("DELETE FROM BukaiKaiin");
    exec("INSERT INTO YakuinKaiin (Code, Kubun, KaiinNo, OyaKaiinNo, BuCode) VALUES"
         " (2, 1, 102, 0, 1), (3, 2, 1030, 102, 1), (4, 3, 104, 1030, 1), (5, 1, 99999, 0, 2)");
    exec("INSERT INTO BukaiKaiin (Code, KaiinNo, BukaiCode) VALUES (1, 1030, 1), (2, 105, 1), (3, 99999, 2)");
    const struct Case {
        bool officers;
        int mendRow, mendCol;   // the 1030
        int gone, markCol;      // the 99999's row and its mark
        QStringList listed;     // the number columns, row by row
        const char *stored;     // the roster as stored after both saves
    } cases[] = {
        {true, 1, HeadNo, 2, VpMark, {"102/1030/104", "99999//"},
         "0:101:0:0 1:102:0:1 2:106:102:1 3:104:106:1"},
        {false, 2, minutes::section::KaiinNo, 3, minutes::section::Mark, {"105", "1030", "99999"},
         "106:1 105:1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.officers ? "役員会員設定" : "専門部会会員設定");
        auto f = listed(c.officers);
        const auto numbers = [&] {
            QStringList out;
            for (int r = 1; r < f->List->rows(); ++r)
                out << (c.officers ? QStringLiteral("%1/%2/%3").arg(f->List->textMatrix(r, VpNo), f->List->textMatrix(r, HeadNo),
                                                                    f->List->textMatrix(r, DeputyNo))
                                   : f->List->textMatrix(r, minutes::section::KaiinNo));
            return out;
        };
        const auto stored = [&] {
            return c.officers ? posts().join(' ')
                              : value("SELECT group_concat(KaiinNo || ':' || BukaiCode, ' ') FROM"
                                      " (SELECT KaiinNo, BukaiCode FROM BukaiKaiin ORDER BY Code)");
        };
        EXPECT_EQ(numbers(), c.listed);
        EXPECT_EQ(f->List->textMatrix(c.mendRow, c.mendCol + 1), " ");
        EXPECT_EQ(f->List->textMatrix(c.gone, c.officers ? int(VpName) : int(minutes::section::Name)), " ");
        ScriptedInteraction quiet;
        QLineEdit *editor = openMemberCell(*f, c.mendRow, c.mendCol);
        typeOver(editor, "106");
        pressKey(Qt::Key_Return, Qt::NoModifier, editor);
        pressKey(Qt::Key_F9, Qt::NoModifier, f.get());
        pressKey(Qt::Key_F10, Qt::NoModifier, f.get());
        EXPECT_EQ(f->List->textMatrix(c.mendRow, c.mendCol), "106");
        EXPECT_EQ(f->List->textMatrix(c.mendRow, c.mendCol + 1), QStringLiteral("会員106"));
        clickGridCell(f->List, c.gone, c.markCol);
        pressKey(Qt::Key_F9, Qt::NoModifier, f.get());
        EXPECT_EQ(quiet.texts(), QStringList{});
        EXPECT_EQ(stored(), QString::fromUtf8(c.stored));
        pressKey(Qt::Key_F10, Qt::NoModifier, f.get());
        EXPECT_EQ(f->List->rows(), c.officers ? 2 : 3);
    }
}

// A line showing a post the save would store nothing for refuses the whole
// save naming the line, the grid kept and nothing stored; mended, it is
// stored as shown.
TEST_F(RosterMembers, ALineTheSaveWouldDropIsRefused)
{
    const struct Case {
        const char *what;
        std::function<void(YakuinKaiin_frm &)> type;
        const char *notice;
        std::function<void(YakuinKaiin_frm &)> mend;
        QStringList added;   // the posts stored once mended
    } cases[] = {
        {"副会長 without 部長", [](YakuinKaiin_frm &f) { enter(f.ebox(1), "105"); },
         "2行目の部長が入っていません。",
         [](YakuinKaiin_frm &f) {
             f.cbox(0)->setCurrentIndex(1);
             enter(f.ebox(2), "106");
         },
         {"1:105:0:2", "2:106:105:2"}},
        {"部長 typed into a line without 部",
         [](YakuinKaiin_frm &f) {
             enter(f.ebox(1), "105");
             QLineEdit *editor = openMemberCell(f, 2, HeadNo);
             typeOver(editor, "106");
             pressKey(Qt::Key_Return, Qt::NoModifier, editor);
         },
         "2行目の部が入っていません。",
         [](YakuinKaiin_frm &f) {
             clickGridCell(f.List, 2, Dept);
             f.Bucbox->setCurrentIndex(1);
             pressKey(Qt::Key_Return, Qt::NoModifier, f.Bucbox);
         },
         {"1:105:0:2", "2:106:105:2"}},
        {"次長 without 部長",
         [](YakuinKaiin_frm &f) {
             enter(f.ebox(1), "105");
             enter(f.ebox(3), "107");
         },
         "2行目の部長が入っていません。",
         [](YakuinKaiin_frm &f) {
             f.cbox(0)->setCurrentIndex(0);
             enter(f.ebox(2), "106");
         },
         {"1:105:0:1", "2:106:105:1", "3:107:106:1"}},
        {"次長 put under an emptied 副会長 box",
         [](YakuinKaiin_frm &f) {
             enter(f.ebox(1), "105");
             f.cbox(0)->setCurrentIndex(0);
             enter(f.ebox(2), "106");
             enter(f.ebox(3), "107");
             typeOver(f.ebox(1), QString());
             enter(f.ebox(3), "108");   // a line of its own, beneath no vice president
         },
         "3行目の副会長が入っていません。",
         [](YakuinKaiin_frm &f) {
             QLineEdit *editor = openMemberCell(f, 3, VpNo);
             typeOver(editor, "105");
             pressKey(Qt::Key_Return, Qt::NoModifier, editor);
         },
         {"1:105:0:1", "2:106:105:1", "3:107:106:1", "3:108:106:1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        exec("DELETE FROM YakuinKaiin WHERE KaiinNo >= 105");
        const QStringList before = posts();
        auto f = listed(true);
        auto &o = static_cast<YakuinKaiin_frm &>(*f);
        c.type(o);
        const QStringList shown = chains(*o.List);
        {
            ScriptedInteraction script;
            script.then(answer::ok());
            o.Command(9)->click();
            EXPECT_EQ(script.texts(), QStringList{QString::fromUtf8(c.notice)});
        }
        EXPECT_EQ(posts(), before);
        EXPECT_EQ(chains(*o.List), shown);
        ScriptedInteraction quiet;
        c.mend(o);
        o.Command(9)->click();
        EXPECT_EQ(quiet.texts(), QStringList{});
        QStringList after = before + c.added;
        after.sort();
        QStringList now = posts();
        now.sort();
        EXPECT_EQ(now, after);
    }
}

// The posts the officer grid shows, as posts() reads them from the table:
// the president of the box, each row's vice president, head and deputy under
// the row's department, each post once.
QStringList postsShown(const YakuinKaiin_frm &f)
{
    QStringList out;
    if (!f.ebox(0)->text().isEmpty())
        out << QStringLiteral("0:%1:0:0").arg(f.ebox(0)->text());
    const FlexGrid &g = *f.List;
    for (int r = 1; r < g.rows(); ++r) {
        const QString bu = g.textMatrix(r, DeptCode);
        const QString vp = g.textMatrix(r, VpNo), head = g.textMatrix(r, HeadNo), deputy = g.textMatrix(r, DeputyNo);
        for (const QString &p : {QStringLiteral("1:%1:0:%2").arg(vp, bu), QStringLiteral("2:%1:%2:%3").arg(head, vp, bu),
                                 QStringLiteral("3:%1:%2:%3").arg(deputy, head, bu)})
            if (!p.split(u':').at(1).isEmpty() && !out.contains(p))
                out << p;
    }
    out.sort();
    return out;
}

// A number typed over a box of an entry area and left without Enter stands
// on no row and is stored by no save: Enter in a box below it (a head or a
// deputy put on a row beneath it) and 保存 refuse naming the box and the
// number, the grid, the table and the typing kept. The office's next step
// (Enter on that box, then what it lets follow) stores exactly the rows the
// grid shows, and they are listed again as shown.
TEST_F(RosterMembers, ANumberNotEnteredReachesNoRowAndNoSave)
{
    const QString notSaved = QStringLiteral("保存しませんでした。");
    const QString deputyNotPut = QStringLiteral("次長を一覧に入れませんでした。");
    const struct Case {
        const char *what;
        bool officers;
        int box;            // typed over without Enter
        const char *caption;
        const char *typed;
        const char *deputy; // typed into 次長 with Enter before 保存; none: 保存 at once
        std::function<void(RosterScreen &)> next;
    } cases[] = {
        {"副会長", true, 1, "副会長", "105", "106",
         [](RosterScreen &f) {
             press(f.ebox(1), Qt::Key_Return);   // 105 on a row of his own
             enter(f.ebox(2), "107");
             press(f.ebox(3), Qt::Key_Return);   // the 106 kept in the box
         }},
        {"部長", true, 2, "部長", "108", "106",
         [](RosterScreen &f) {
             press(f.ebox(2), Qt::Key_Return);   // 108 heads the last row
             press(f.ebox(3), Qt::Key_Return);
         }},
        {"次長", true, 3, "次長", "106", nullptr,
         [](RosterScreen &f) { press(f.ebox(3), Qt::Key_Return); }},
        {"会長", true, 0, "会長", "105", nullptr, [](RosterScreen &f) { press(f.ebox(0), Qt::Key_Return); }},
        {"専門部会の会員番号", false, 0, "会員番号", "106", nullptr,
         [](RosterScreen &f) { press(f.ebox(0), Qt::Key_Return); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        exec("DELETE FROM YakuinKaiin WHERE Kubun > 0");
        std::unique_ptr<RosterScreen> f;
        if (c.officers) {
            f = OpenShownForm<YakuinKaiin_frm>();
            ScriptedInteraction quiet;
            enter(f->ebox(1), "102");
            f->cbox(0)->setCurrentIndex(0);   // 総務部
            enter(f->ebox(2), "103");
            enter(f->ebox(3), "104");
            EXPECT_EQ(quiet.texts(), QStringList{});
        } else {
            f = OpenShownForm<BukaiKaiin_frm>();
            f->cbox(0)->setCurrentIndex(1);   // 登記部会
        }
        const QString table = c.officers ? posts().join(' ') : value("SELECT group_concat(KaiinNo, ' ') FROM BukaiKaiin");
        const auto grid = [&] {
            QStringList out;
            for (int r = 1; r < f->List->rows(); ++r)
                for (int col = 0; col < f->List->cols(); ++col)
                    out << f->List->textMatrix(r, col);
            return out;
        };
        const QStringList before = grid();
        QLineEdit *box = f->ebox(c.box);
        typeOver(box, QString::fromUtf8(c.typed));
        const QString refusal = QStringLiteral("%1には「%2」が入力されていますが、Enterで確定されていません。\n")
                                    .arg(QString::fromUtf8(c.caption), QString::fromUtf8(c.typed));
        // Emptying the box is a way on where an empty box lets the save
        // go on: not for a recorded president, whose box would be refused
        // empty, and not before a deputy, whose new row would stand beneath
        // an empty box.
        const QString caption = QString::fromUtf8(c.caption);
        const QString way = c.officers && c.box == 0 ? QStringLiteral("%1でEnterを押して確定するか、%1を「101」に戻して下さい。").arg(caption)
                                       : QStringLiteral("%1でEnterを押して確定するか、%1を空にして下さい。").arg(caption);
        if (c.deputy) {
            ScriptedInteraction script;
            script.then(answer::ok());
            enter(f->ebox(3), QString::fromUtf8(c.deputy));
            EXPECT_EQ(script.texts(), QStringList{refusal + deputyNotPut + QStringLiteral("%1でEnterを押して確定して下さい。").arg(caption)});
            EXPECT_EQ(grid(), before);
            EXPECT_EQ(f->ebox(3)->text(), QString::fromUtf8(c.deputy));
            EXPECT_EQ(f->focusWidget(), box);
        }
        {
            ScriptedInteraction script;
            script.then(answer::ok());
            pressKey(Qt::Key_F9, Qt::NoModifier, f.get());
            EXPECT_EQ(script.texts(), QStringList{refusal + notSaved + way});
        }
        EXPECT_EQ(c.officers ? posts().join(' ') : value("SELECT group_concat(KaiinNo, ' ') FROM BukaiKaiin"), table);
        EXPECT_EQ(grid(), before);
        EXPECT_EQ(box->text(), QString::fromUtf8(c.typed));
        EXPECT_EQ(f->focusWidget(), box);
        for (int r = 1; r < f->List->rows(); ++r)
            EXPECT_FALSE(f->List->textMatrix(r, c.officers ? int(VpName) : int(minutes::section::Name)).trimmed().isEmpty());

        ScriptedInteraction quiet;
        c.next(*f);
        for (int r = 1; r < f->List->rows(); ++r)
            for (int col : c.officers ? QList<int>{VpNo, HeadNo, DeputyNo} : QList<int>{minutes::section::KaiinNo})
                EXPECT_EQ(f->List->textMatrix(r, col + 1),
                          value(QStringLiteral("SELECT Namae FROM Kaiin WHERE KaiinNo = %1").arg(f->List->textMatrix(r, col).toInt())));
        if (c.officers) {
            auto &o = static_cast<YakuinKaiin_frm &>(*f);
            const QStringList shown = postsShown(o);
            QStringList rows = chains(*o.List);
            pressKey(Qt::Key_F9, Qt::NoModifier, f.get());
            EXPECT_EQ(posts().size(), shown.size());
            QStringList stored = posts();
            stored.sort();
            EXPECT_EQ(stored, shown);
            pressKey(Qt::Key_F10, Qt::NoModifier, f.get());
            QStringList listed = chains(*o.List);
            rows.sort();
            listed.sort();
            EXPECT_EQ(listed, rows);
        } else {
            const QStringList shown = gridColumn(*f->List, minutes::section::KaiinNo);
            pressKey(Qt::Key_F9, Qt::NoModifier, f.get());
            EXPECT_EQ(value("SELECT group_concat(KaiinNo || ':' || BukaiCode, ' ') FROM (SELECT * FROM BukaiKaiin ORDER BY Code)"),
                      "105:1 106:2");
            EXPECT_EQ(shown, QStringList{"106"});
        }
        EXPECT_EQ(quiet.texts(), QStringList{});
    }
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
