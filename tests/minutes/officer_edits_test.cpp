// The officer roster stores the chains its rows show, whatever edits made
// them: each edit sequence ends in 保存(F9) and 表示(F10), and F10 lists what
// the rows showed before F9 (with the chains the grid did not show as they
// were), or F9 refused and the table is as it was.

#include "minutes_fixture.h"

#include "support/layout_check.h"

#include "minutes/queries/officer_roster.h"
#include "minutes/rules/minutes_rules.h"
#include "minutes/yakuin_kaiin_frm.h"

#include <QComboBox>
#include <QLabel>
#include <QScopeGuard>

#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace kr::test {
namespace {

using namespace minutes::officer;

struct Post {
    int code, kubun, no, oya, bu;
};

// 会長 101; 副会長 102 over 総務部, 部長 103, 次長 104 and 105 beneath him.
const std::vector<Post> kHeadWithTwoDeputies = {
    {1, 0, 101, 0, 0}, {2, 1, 102, 0, 1}, {3, 2, 103, 102, 1}, {4, 3, 104, 103, 1}, {5, 3, 105, 103, 1}};
// The same and a second head of 102's, 106 with 次長 107.
const std::vector<Post> kTwoHeads = {{1, 0, 101, 0, 0},   {2, 1, 102, 0, 1},   {3, 2, 103, 102, 1}, {4, 3, 104, 103, 1},
                                     {5, 3, 105, 103, 1}, {6, 2, 106, 102, 1}, {7, 3, 107, 106, 1}};
// 副会長 102 and 108 over 総務部, each with a head and a deputy.
const std::vector<Post> kTwoVicePresidents = {{1, 0, 101, 0, 0},   {2, 1, 102, 0, 1},   {3, 2, 103, 102, 1},
                                              {4, 3, 104, 103, 1}, {5, 1, 108, 0, 1},   {6, 2, 106, 108, 1},
                                              {7, 3, 107, 106, 1}};
// 部長 103 without a deputy, and 109 over 研修部 with a full chain.
const std::vector<Post> kHeadWithoutDeputy = {{1, 0, 101, 0, 0},   {2, 1, 102, 0, 1},   {3, 2, 103, 102, 1},
                                              {4, 1, 109, 0, 2},   {5, 2, 110, 109, 2}, {6, 3, 104, 110, 2}};

class OfficerEdits : public MinutesScreens {
protected:
    NoticesReadWhole notices;   // every refusal shown is laid out and read whole at scales 1 and 1.5
    std::unique_ptr<YakuinKaiin_frm> f;
    QStringList full;        // what F10 listed before the edits
    QStringList listedNow;   // what the grid was last listed with (F10 or a click on a name)

    void seed(const std::vector<Post> &posts)
    {
        exec("DELETE FROM YakuinKaiin");
        for (const Post &p : posts)
            exec("INSERT INTO YakuinKaiin (Code, Kubun, KaiinNo, OyaKaiinNo, BuCode, Yakusyoku) VALUES (?, ?, ?, ?, ?, ?)",
                 {Value(p.code), Value(p.kubun), Value(p.no), Value(p.oya), Value(p.bu),
                  Value(minutes::OfficerTitle(p.kubun))});
    }
    void open()
    {
        f = OpenShownForm<YakuinKaiin_frm>();
        list();
    }
    void list()
    {
        pressKey(Qt::Key_F10, Qt::NoModifier, f.get());
        full = listedNow = lines();
    }
    // "vp/部/head/deputy" per grid row.
    QStringList lines() const
    {
        QStringList out;
        const FlexGrid &g = *f->List;
        for (int r = 1; r < g.rows(); ++r)
            out << QStringLiteral("%1/%2/%3/%4").arg(g.textMatrix(r, VpNo), g.textMatrix(r, Dept), g.textMatrix(r, HeadNo),
                                                      g.textMatrix(r, DeputyNo));
        return out;
    }
    QStringList table()
    {
        QStringList out;
        Statement st(tdb.db(), "SELECT Code, Kubun, KaiinNo, OyaKaiinNo, BuCode, Yakusyoku FROM YakuinKaiin ORDER BY Code");
        while (st.next()) {
            QStringList cells;
            for (int i = 0; i < st.columnCount(); ++i)
                cells << (st.value(i).isNull() ? QStringLiteral("<null>") : st.value(i).toString());
            out << cells.join(u':');
        }
        return out;
    }
    QString stored(const char *sql) { return scalar(QString::fromUtf8(sql)).toString(); }

    // What F10 lists once the grid is stored as it shows: each row up to its
    // first "×", the chains the grid was not listed with as they were, each
    // line once, and a line another goes on below is not a line of its own.
    QStringList asListedAfterSave() const
    {
        const QString x = minutes::RemoveMark();
        QSet<QString> lines;
        const FlexGrid &g = *f->List;
        for (int r = 1; r < g.rows(); ++r) {
            if (g.textMatrix(r, VpMark) == x)
                continue;
            const bool head = !g.textMatrix(r, HeadNo).isEmpty() && g.textMatrix(r, HeadMark) != x;
            const bool deputy = head && !g.textMatrix(r, DeputyNo).isEmpty() && g.textMatrix(r, DeputyMark) != x;
            lines.insert(QStringLiteral("%1/%2/%3/%4").arg(g.textMatrix(r, VpNo), g.textMatrix(r, Dept),
                                                           head ? g.textMatrix(r, HeadNo) : QString(),
                                                           deputy ? g.textMatrix(r, DeputyNo) : QString()));
        }
        for (const QString &l : full)
            if (!listedNow.contains(l))
                lines.insert(l);
        QStringList out;
        for (const QString &l : lines) {
            const QStringList p = l.split(u'/');
            const bool goesOn = std::any_of(lines.begin(), lines.end(), [&](const QString &o) {
                const QStringList q = o.split(u'/');
                if (o == l || q[0] != p[0] || q[1] != p[1])
                    return false;
                return p[2].isEmpty() ? !q[2].isEmpty() : q[2] == p[2] && p[3].isEmpty() && !q[3].isEmpty();
            });
            if (!goesOn)
                out << l;
        }
        out.sort();
        return out;
    }

    // Every post stored of levels 1 to 3 is one F10 shows.
    void expectNoPostUnlisted()
    {
        QSet<QString> shown;
        for (const QString &l : lines()) {
            const QStringList p = l.split(u'/');
            shown << QStringLiteral("1:%1:%2").arg(p[0], p[1]);
            if (!p[2].isEmpty())
                shown << QStringLiteral("2:%1:%2:%3").arg(p[2], p[0], p[1]);
            if (!p[3].isEmpty())
                shown << QStringLiteral("3:%1:%2:%3").arg(p[3], p[2], p[1]);
        }
        Statement st(tdb.db(), "SELECT Kubun, KaiinNo, OyaKaiinNo, (SELECT Namae FROM Bu WHERE Bu.Code = BuCode)"
                               " FROM YakuinKaiin WHERE Kubun IN (1, 2, 3)");
        while (st.next()) {
            const int kubun = st.value(0).toInt();
            const QString post = kubun == 1 ? QStringLiteral("1:%1:%2").arg(st.value(1).toString(), st.value(3).toString())
                                            : QStringLiteral("%1:%2:%3:%4").arg(kubun).arg(st.value(1).toString(),
                                                                                          st.value(2).toString(),
                                                                                          st.value(3).toString());
            EXPECT_TRUE(shown.contains(post)) << qPrintable(post) << " is stored but not listed";
        }
    }

    // F9, then F10. Returns the refusal (empty: saved). Saved: F10 lists
    // what the rows showed. Refused: the table and the rows are as they were.
    QString saveAndList()
    {
        const QStringList before = table();
        const QStringList shown = lines();
        const QStringList expected = asListedAfterSave();
        QStringList texts;
        {
            ScriptedInteraction script;
            script.then(answer::ok());
            pressKey(Qt::Key_F9, Qt::NoModifier, f.get());
            texts = script.texts();
            script.dropUnused();
        }
        if (!texts.isEmpty()) {
            EXPECT_EQ(table(), before);
            EXPECT_EQ(lines(), shown);
            return texts.join(u'\n');
        }
        list();
        QStringList listed = lines();
        listed.sort();
        EXPECT_EQ(listed, expected) << "shown before F9: " << qPrintable(shown.join(u' '));
        expectNoPostUnlisted();
        return QString();
    }

public:
    // The office's edits, given to the widgets the running program gives them to.
    void clickName(int row, int col)
    {
        clickGridCell(f->List, row, col);
        listedNow = lines();
    }
    void enterBox(int box, int no) { enter(f->ebox(box), QString::number(no)); }
    void chooseDept(const QString &name) { f->cbox(0)->setCurrentIndex(f->cbox(0)->findText(name)); }
    void typeIntoCell(int row, int col, int no)
    {
        clickGridCell(f->List, row, col);
        typeOver(f->YakuinBox, QString::number(no));
        pressKey(Qt::Key_Return, Qt::NoModifier, f->YakuinBox);
    }
    void chooseDeptInCell(int row, const QString &name)
    {
        clickGridCell(f->List, row, Dept);
        f->Bucbox->setCurrentIndex(f->Bucbox->findText(name));
        pressKey(Qt::Key_Return, Qt::NoModifier, f->Bucbox);
    }
    void mark(int row, int col) { clickGridCell(f->List, row, col); }
};

// Each sequence from a seeded roster: F10, the edits, F9 and F10. Where F9
// refuses, the next step mends the rows and F9 stores them.
TEST_F(OfficerEdits, WhatF9StoresF10ListsAsTheRowsShowedIt)
{
    using Edit = std::function<void(OfficerEdits &)>;
    const struct Case {
        const char *what;
        const std::vector<Post> &roster;
        Edit edit;
        QStringList listed;     // F10 after F9, sorted
        const char *refusal;    // F9's refusal, or none
        Edit mend = {};         // after the refusal; F9 then stores
        QStringList mended = {};
    } cases[] = {
        {"部長 after a click on 副会長名前", kHeadWithTwoDeputies,
         [](OfficerEdits &t) {
             t.clickName(1, VpName);
             t.enterBox(2, 106);
         },
         {"102/総務部/103/104", "102/総務部/106/105"}, nullptr},
        {"部長 after a click on 部長名", kHeadWithTwoDeputies,
         [](OfficerEdits &t) {
             t.clickName(1, HeadName);
             t.enterBox(2, 106);
         },
         {"102/総務部/103/104", "102/総務部/106/105"}, nullptr},
        {"the new head one of his own deputies", kHeadWithTwoDeputies,
         [](OfficerEdits &t) {
             t.clickName(1, VpName);
             t.enterBox(2, 105);
         },
         {}, "2行目の次長が部長と同じ会員です。", [](OfficerEdits &t) { t.enterBox(2, 106); },
         {"102/総務部/103/104", "102/総務部/106/105"}},
        {"a 次長 added under the new head", kHeadWithTwoDeputies,
         [](OfficerEdits &t) {
             t.clickName(1, HeadName);
             t.enterBox(2, 106);
             t.enterBox(3, 107);
         },
         {"102/総務部/103/104", "102/総務部/106/105", "102/総務部/106/107"}, nullptr},
        {"a head's number changed in its cell", kHeadWithTwoDeputies,
         [](OfficerEdits &t) { t.typeIntoCell(1, HeadNo, 106); },
         {"102/総務部/106/104", "102/総務部/106/105"}, nullptr},
        {"a department changed in its cell on one of two rows", kTwoVicePresidents,
         [](OfficerEdits &t) { t.chooseDeptInCell(2, QStringLiteral("研修部")); },
         {"102/総務部/103/104", "108/研修部/106/107"}, nullptr},
        {"a 次長 replaced", kHeadWithTwoDeputies,
         [](OfficerEdits &t) { t.typeIntoCell(1, DeputyNo, 107); },
         {"102/総務部/103/105", "102/総務部/103/107"}, nullptr},
        {"× on a head with deputies", kHeadWithTwoDeputies,
         [](OfficerEdits &t) { t.mark(1, HeadMark); },
         {"102/総務部//"}, nullptr},
        {"a deputy kept beneath a head marked ×", kHeadWithTwoDeputies,
         [](OfficerEdits &t) {
             t.mark(1, HeadMark);
             t.mark(2, DeputyMark);
         },
         {}, "2行目の部長には×が付いていますが、次長には付いていません。次長にも×を付けるか、部長の×を外して下さい。",
         [](OfficerEdits &t) { t.mark(2, DeputyMark); },
         {"102/総務部//"}},
        {"a 次長 under a head without one", kHeadWithoutDeputy,
         [](OfficerEdits &t) {
             t.clickName(1, HeadName);
             t.enterBox(3, 107);
         },
         {"102/総務部/103/107", "109/研修部/110/104"}, nullptr},
        {"× on the vice president of one head's chains: his other head stays", kTwoHeads,
         [](OfficerEdits &t) {
             t.clickName(1, HeadName);
             t.mark(1, VpMark);
         },
         {"102/総務部/106/107"}, nullptr},
        {"another vice president over one head's chains", kTwoHeads,
         [](OfficerEdits &t) {
             t.clickName(1, HeadName);
             t.typeIntoCell(1, VpNo, 109);
         },
         {"102/総務部/106/107", "109/総務部/103/104", "109/総務部/103/105"}, nullptr},
        {"× on a vice president over one department of two", kTwoVicePresidents,
         [](OfficerEdits &t) { t.mark(2, VpMark); },
         {"102/総務部/103/104"}, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        seed(c.roster);
        open();
        {
            ScriptedInteraction quiet;
            c.edit(*this);
            EXPECT_EQ(quiet.texts(), QStringList{});
        }
        const QString refusal = saveAndList();
        if (c.refusal) {
            EXPECT_EQ(refusal, QString::fromUtf8(c.refusal));
            ScriptedInteraction quiet;
            c.mend(*this);
            EXPECT_EQ(saveAndList(), QString());
            EXPECT_EQ(lines(), c.mended);
            continue;
        }
        EXPECT_EQ(refusal, QString());
        QStringList listed = lines();
        listed.sort();
        EXPECT_EQ(listed, c.listed);
    }
}

// The roster of the screen's own example, read back: the new head stored
// under the vice president, the deputy of that row under him, the former
// head and his other deputy as they were.
TEST_F(OfficerEdits, ANewHeadOnAListedRowIsStoredUnderTheVicePresident)
{
    for (int col : {int(VpName), int(HeadName)}) {
        SCOPED_TRACE(col);
        seed(kHeadWithTwoDeputies);
        open();
        clickName(1, col);
        enterBox(2, 106);
        EXPECT_EQ(saveAndList(), QString());
        EXPECT_EQ(stored("SELECT OyaKaiinNo || ':' || BuCode FROM YakuinKaiin WHERE Kubun = 2 AND KaiinNo = 106"), "102:1");
        EXPECT_EQ(stored("SELECT OyaKaiinNo FROM YakuinKaiin WHERE Kubun = 3 AND KaiinNo = 105"), "106");
        EXPECT_EQ(stored("SELECT group_concat(Code || ':' || KaiinNo || ':' || OyaKaiinNo, ' ') FROM"
                         " (SELECT * FROM YakuinKaiin WHERE Code IN (2, 3, 4) ORDER BY Code)"),
                  "2:102:0 3:103:102 4:104:103");
    }
}

// A walk of edits drawn from a fixed seed, F9 and F10 between them: every
// F9 stores what the rows showed, or refuses and changes nothing.
TEST_F(OfficerEdits, AWalkOfEditsStoresWhatTheRowsShow)
{
    seed(kTwoHeads);
    exec("INSERT INTO YakuinKaiin (Code, Kubun, KaiinNo, OyaKaiinNo, BuCode, Yakusyoku) VALUES"
         " (8, 1, 108, 0, 2, '副会長'), (9, 2, 109, 108, 2, '部長')");
    open();
    std::mt19937 random(20261215);
    auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(random)); };
    auto member = [&] { return 101 + pick(10); };
    auto anyRow = [&] { return 1 + pick(f->List->rows() - 1); };
    const QString depts[] = {QStringLiteral("総務部"), QStringLiteral("研修部")};
    int saved = 0, refused = 0;
    for (int step = 0; step < 160; ++step) {
        SCOPED_TRACE(step);
        const bool rows = f->List->rows() > 1;
        ScriptedInteraction answers;   // the entry area's notices, whatever the walk meets
        for (int i = 0; i < 4; ++i)
            answers.then(answer::ok());
        const auto drop = qScopeGuard([&] { answers.dropUnused(); });
        switch (pick(10)) {
        case 0:
            list();
            break;
        case 1:
            if (rows)
                clickName(anyRow(), pick(2) == 0 ? int(VpName) : int(HeadName));
            break;
        case 2:
            chooseDept(depts[pick(2)]);
            enterBox(2, member());
            break;
        case 3:
            enterBox(3, member());
            break;
        case 4:
            enterBox(1, member());
            chooseDept(depts[pick(2)]);
            enterBox(2, member());
            break;
        case 5:
            if (rows)
                typeIntoCell(anyRow(), std::array{int(VpNo), int(HeadNo), int(DeputyNo)}[size_t(pick(3))], member());
            break;
        case 6:
            if (rows)
                chooseDeptInCell(anyRow(), depts[pick(2)]);
            break;
        case 7:
            if (rows)
                mark(anyRow(), std::array{int(VpMark), int(HeadMark), int(DeputyMark)}[size_t(pick(3))]);
            break;
        default:
            if (saveAndList().isEmpty())
                ++saved;
            else
                ++refused;
            break;
        }
    }
    EXPECT_GT(saved, 5);
    RecordProperty("saved", saved);
    RecordProperty("refused", refused);
}

} // namespace
} // namespace kr::test
