// The commendation conditions screen: the three kinds, the post lists,
// stepping, the refusals of a save, a code changed after showing, a save
// that fails and a delete that keeps the awards.

#include "commendations_fixture.h"
#include "support/qstring.h"

#include "commendations/hyosyoujoken_frm.h"
#include "shell/help_kanji_frm.h"
#include "shell/lookup_dialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace kr::test {
namespace {

// Each test starts with the conditions screen opened by the shared fixture after the fixture's own
// setup; f owns that form.
class ConditionsScreen : public CommendationsTest {
protected:
    std::unique_ptr<HyosyouJoken_frm> f;
    void SetUp() override
    {
        CommendationsTest::SetUp();
        f = open<HyosyouJoken_frm>();
    }
    // Makes the screen active, focuses the box and selects its text so typing replaces it. An
    // empty text types nothing, so the box is cleared first.
    void type(int box, const QString &text)
    {
        showActive(*f);
        f->ebox(box)->setFocus();
        f->ebox(box)->selectAll();
        if (text.isEmpty())
            f->ebox(box)->clear();
        typeText(text, f->ebox(box));
    }
    // A key on the screen, made the active window again after a notice.
    void key(int k)
    {
        showActive(*f);
        pressKey(k);
    }
    // Return after the code shows the condition stored under it, or starts a new one under that
    // code.
    void enterCode(const QString &code)
    {
        type(0, code);
        pressKey(Qt::Key_Return);
    }
    // Joins one stored row as Namae/NenSuu/Kaisuu/Kubun, e.g. 役員'表彰/6/0/0, so one comparison
    // checks all four fields.
    QString row(int code)
    {
        return scalar(u("SELECT Namae || '/' || NenSuu || '/' || Kaisuu || '/' || Kubun FROM HyosyouJoken WHERE Code=?"),
                      {Value(code)}).toString();
    }
    // The condition's post codes in ascending order, comma-joined, e.g. 1,3.
    QString posts(int code)
    {
        return scalar(u("SELECT group_concat(YakuinCode) FROM (SELECT YakuinCode FROM HyosyouYakuinData WHERE Code=? ORDER BY YakuinCode)"),
                      {Value(code)}).toString();
    }
};

} // namespace

TEST_F(ConditionsScreen, SavesTheThreeKindsWithTheirPosts)
{
    // A fresh screen offers code 1 with the officer kind and chkyes ticked, and ListMoto lists
    // every post.
    EXPECT_EQ(f->ebox(0)->text(), u("1"));
    EXPECT_TRUE(f->chkYakuin->isChecked());
    EXPECT_TRUE(f->chkyes->isChecked());
    EXPECT_EQ(column(*f->ListMoto, 1), (QStringList{u("会長"), u("理事"), u("監事")}));

    // Officer condition: two posts taken with "←", one removed with "→".
    type(1, u("役員'表彰"));
    type(2, u("6"));
    // Clicking column 0 of a ListMoto row marks it ○, and cmdIns copies the marked posts into
    // List.
    clickCell(*f->ListMoto, 1, 0);
    clickCell(*f->ListMoto, 3, 0);
    clickCell(*f->ListMoto, 2, 0);
    EXPECT_EQ(column(*f->ListMoto, 0), (QStringList{u("○"), u("○"), u("○")}));
    f->cmdIns->click();
    EXPECT_EQ(column(*f->List, 1), (QStringList{u("会長"), u("理事"), u("監事")}));
    // In List a click marks × instead. cmdDel drops the marked row and clears its ○ in ListMoto,
    // leaving posts 1 and 3.
    clickCell(*f->List, 2, 0);
    EXPECT_EQ(column(*f->List, 0), (QStringList{QString(), u("×"), QString()}));
    f->cmdDel->click();
    EXPECT_EQ(column(*f->List, 1), (QStringList{u("会長"), u("監事")}));
    EXPECT_EQ(column(*f->ListMoto, 0), (QStringList{u("○"), QString(), u("○")}));
    // chkyes and chkno act as a pair. The save below stores chkno as Kaisuu 0, so the row reads
    // 6/0/0, with Kubun 0 for the officer kind.
    f->chkno->click();
    EXPECT_FALSE(f->chkyes->isChecked());
    f->chkno->click();   // a ticked box stays ticked
    EXPECT_TRUE(f->chkno->isChecked());
    key(Qt::Key_F10);
    EXPECT_EQ(row(1), u("役員'表彰/6/0/0"));
    EXPECT_EQ(posts(1), u("1,3"));
    // After a save the screen moves to a new condition under the next code.
    EXPECT_EQ(f->ebox(0)->text(), u("2"));
    EXPECT_TRUE(f->newFlag());

    // Business and assistant conditions keep no posts.
    f->chkGyomu->click();
    EXPECT_FALSE(f->chkYakuin->isChecked());
    EXPECT_EQ(f->ListMoto->rows(), 1);
    type(1, u("業務永年"));
    type(2, u("30"));
    key(Qt::Key_F10);
    f->chkHojo->click();
    f->chkHojo->click();
    EXPECT_TRUE(f->chkHojo->isChecked());
    EXPECT_FALSE(f->chkGyomu->isChecked());
    type(1, u("補助永年"));
    // An empty years box is stored as 0. Kaisuu stays 0 because chkno is still ticked.
    type(2, u(""));
    key(Qt::Key_F10);
    EXPECT_EQ(row(2), u("業務永年/30/0/1"));
    EXPECT_EQ(row(3), u("補助永年/0/0/2"));

    // Showing: kind 2 ticks only "補助"; the officer condition shows its posts.
    f->chkYakuin->click();
    enterCode(u("3"));
    EXPECT_TRUE(f->chkHojo->isChecked());
    EXPECT_FALSE(f->chkYakuin->isChecked());
    EXPECT_EQ(f->ebox(1)->text(), u("補助永年"));
    enterCode(u("1"));
    EXPECT_TRUE(f->chkYakuin->isChecked());
    EXPECT_TRUE(f->chkno->isChecked());
    EXPECT_EQ(column(*f->List, 1), (QStringList{u("会長"), u("監事")}));
    EXPECT_EQ(column(*f->ListMoto, 0), (QStringList{u("○"), QString(), u("○")}));
    // Saved again as business, its posts go.
    f->chkGyomu->click();
    key(Qt::Key_F10);
    EXPECT_EQ(row(1), u("役員'表彰/6/0/1"));
    EXPECT_EQ(posts(1), QString());
}

TEST_F(ConditionsScreen, StepsThroughStoredConditions)
{
    // Stores codes 2 and 5, with post 9 linked to condition 5 but absent from the post table.
    // After init the screen offers 6, one past the highest code.
    exec(u("INSERT INTO HyosyouJoken (Code, Namae, NenSuu, Kaisuu, Kubun) VALUES (2, 'A', 1, 1, 1), (5, 'B', 2, 1, 0)"));
    exec(u("INSERT INTO HyosyouYakuinData (Code, YakuinCode) VALUES (5, 2), (5, 9)"));
    f->init();
    EXPECT_EQ(f->ebox(0)->text(), u("6"));
    // cmdLeft steps to the next lower stored code: 6 to 5, then 5 to 2. Below the lowest it starts
    // a new condition under 6 again.
    f->cmdLeft->click();
    EXPECT_EQ(f->ebox(1)->text(), u("B"));
    EXPECT_FALSE(f->newFlag());
    // A post gone from the post table shows with a blank name and marks nothing.
    EXPECT_EQ(column(*f->List, 1), (QStringList{u("理事"), u(" ")}));
    EXPECT_EQ(column(*f->ListMoto, 0), (QStringList{QString(), u("○"), QString()}));
    f->cmdLeft->click();
    EXPECT_EQ(f->ebox(1)->text(), u("A"));
    f->cmdLeft->click();   // nothing below: a new condition
    EXPECT_TRUE(f->newFlag());
    EXPECT_EQ(f->ebox(0)->text(), u("6"));
    type(0, u("1"));
    f->cmdLeft->click();   // code 1: nothing happens
    EXPECT_EQ(f->ebox(0)->text(), u("1"));
    // cmdRight steps upward from the typed code 1: to 2, then to 5, then past 5 to a new condition
    // under 6.
    f->cmdRight->click();
    EXPECT_EQ(f->ebox(1)->text(), u("A"));
    f->cmdRight->click();
    f->cmdRight->click();   // past the last: a new condition
    EXPECT_TRUE(f->newFlag());
    EXPECT_EQ(f->ebox(0)->text(), u("6"));
    // A code not stored starts a new condition under it.
    enterCode(u("4"));
    EXPECT_TRUE(f->newFlag());
    EXPECT_EQ(f->ebox(0)->text(), u("4"));
}

TEST_F(ConditionsScreen, TheLookupShowsThePickedCondition)
{
    // 'B''s' is stored as B's, a Kubun 2 condition with Kaisuu 0.
    exec(u("INSERT INTO HyosyouJoken (Code, Namae, NenSuu, Kaisuu, Kubun) VALUES (1, 'A', 1, 1, 1), (2, 'B''s', 2, 0, 2)"));
    {
        ScriptedInteraction script;
        // The scripted step runs inside the lookup window opened by F6(0). It checks the lookup
        // key and the two rows, moves to the second row and confirms with Return.
        script.then([](QWidget &w) {
            auto &help = static_cast<HelpKanji_frm &>(w);
            EXPECT_EQ(help.key(), u("HyosyouJoken"));
            ASSERT_EQ(help.List->rows(), 2);
            help.List->setRow(1);
            LayRowCursor(help.List, help.tBox);
            pressKey(Qt::Key_Return, Qt::NoModifier, help.tBox);
        });
        f->F6(0)->click();
    }
    EXPECT_EQ(f->ebox(0)->text(), u("2"));
    EXPECT_EQ(f->ebox(1)->text(), u("B's"));
    // Picking row 1 shows condition 2 with the assistant kind and chkno ticked.
    EXPECT_TRUE(f->chkHojo->isChecked());
    EXPECT_TRUE(f->chkno->isChecked());
    EXPECT_FALSE(f->newFlag());
    f->close();
    // Closing the screen also leaves no lookup window loaded.
    EXPECT_EQ(HelpKanji_frm::loaded(), nullptr);
}

TEST_F(ConditionsScreen, RefusesWhatCannotBeStoredAndKeepsTheTyping)
{
    // Each case ends in exactly one notice, keeps the boxes as typed and stores nothing. A name of
    // one full-width space counts as blank.
    const struct {
        const char *code, *name, *years;
        const char *notice;
    } cases[] = {
        {"abc", "名前", "5", "コードが正しくありません。"},
        {"1.5", "名前", "5", "コードが正しくありません。"},
        {"-5", "名前", "5", "コードが正しくありません。"},
        {"0", "名前", "5", "コードが正しくありません。"},
        {"", "名前", "5", "コードが正しくありません。"},
        {"1", "名前", "5a", "年数が正しくありません。"},
        {"1", "名前", "-1", "年数が正しくありません。"},
        {"1", "　", "5", "名称を入れて下さい。"},
    };
    for (const auto &c : cases) {
        // A fresh ScriptedInteraction for each case answers that case's single notice with OK.
        ScriptedInteraction script;
        script.then(answer::ok());
        type(1, u(c.name));
        type(2, u(c.years));
        type(0, u(c.code));   // last: leaving the box cuts it to three characters
        key(Qt::Key_F10);
        EXPECT_EQ(script.texts(), QStringList{u(c.notice)}) << c.code << c.years;
        EXPECT_EQ(f->ebox(0)->text(), u(c.code));
        EXPECT_EQ(f->ebox(2)->text(), u(c.years));
        EXPECT_EQ(count(u("HyosyouJoken")), 0);
    }
    // A new condition typed over a stored code goes to the next free code.
    exec(u("INSERT INTO HyosyouJoken (Code, Namae, NenSuu, Kaisuu, Kubun) VALUES (1, '既存', 1, 1, 1)"));
    type(0, u("1"));
    type(1, u("新規"));
    type(2, u("3"));
    key(Qt::Key_F10);
    EXPECT_EQ(row(1), u("既存/1/1/1"));
    EXPECT_EQ(row(2), u("新規/3/1/0"));
}

// The code box holds three characters: with 999 stored the codes offered
// are the free ones it shows, a new condition typed over a stored code moves
// on to such a one, and with every code taken the box is empty and a save
// says so, storing nothing.
TEST_F(ConditionsScreen, UnderATopCodeOf999TheFreeCodesTheBoxShowsAreTaken)
{
    // With 1 and 999 stored, F1 starts a new condition under 2, the lowest free code, not one past
    // 999. The empty years box stores 0.
    exec(u("INSERT INTO HyosyouJoken (Code, Namae, NenSuu, Kaisuu, Kubun) VALUES (1, 'A', 1, 1, 1), (999, 'その他', 9, 1, 1)"));
    key(Qt::Key_F1);
    EXPECT_EQ(f->ebox(0)->text(), u("2"));
    type(1, u("二"));
    key(Qt::Key_F10);
    EXPECT_EQ(row(2), u("二/0/1/0"));
    EXPECT_EQ(f->ebox(0)->text(), u("3"));
    // Typing stored code 999 over a new condition saves under 3 and leaves 999 untouched.
    type(0, u("999"));
    type(1, u("三"));
    key(Qt::Key_F10);
    EXPECT_EQ(row(3), u("三/0/1/0"));
    EXPECT_EQ(row(999), u("その他/9/1/1"));
    EXPECT_EQ(f->ebox(0)->text(), u("4"));

    // Fills codes 4 to 998, so all 999 codes are taken: 1, 2, 3 and 999 plus these 995.
    exec(u("WITH RECURSIVE n(c) AS (SELECT 4 UNION ALL SELECT c + 1 FROM n WHERE c < 998) "
           "INSERT INTO HyosyouJoken (Code, Namae) SELECT c, 'x' FROM n"));
    // With no free code, F1 leaves the code box empty. Both saves, one with the box empty and one
    // with 5 typed, give the same notice, store nothing and keep the typed name.
    key(Qt::Key_F1);
    EXPECT_TRUE(f->ebox(0)->text().isEmpty());
    ScriptedInteraction script;
    script.then(answer::ok()).then(answer::ok());
    type(1, u("満杯"));
    key(Qt::Key_F10);
    type(0, u("5"));
    key(Qt::Key_F10);
    EXPECT_EQ(script.texts(), QStringList(2, u("空いているコードがありません。")));
    EXPECT_EQ(count(u("HyosyouJoken")), 999);
    EXPECT_EQ(f->ebox(1)->text(), u("満杯"));
}

TEST_F(ConditionsScreen, ActsOnlyUnderTheCodeShown)
{
    exec(u("INSERT INTO HyosyouJoken (Code, Namae, NenSuu, Kaisuu, Kubun) VALUES (1, 'A', 1, 1, 1), (2, 'B', 2, 1, 1)"));
    // Shows condition 1 and edits its name, then types 2 without Return, so the code box no longer
    // matches the condition shown.
    enterCode(u("1"));
    type(1, u("A2"));
    type(0, u("2"));
    {
        ScriptedInteraction script;
        script.then(answer::ok()).then(answer::ok());
        // F10 and F2 are both refused with the same notice, and neither stored row changes. The
        // screen keeps the edited name.
        key(Qt::Key_F10);
        key(Qt::Key_F2);   // nothing offered
        EXPECT_EQ(script.texts(), (QStringList{u("データが異常です。"), u("データが異常です。")}));
    }
    EXPECT_EQ(row(1), u("A/1/1/1"));
    EXPECT_EQ(row(2), u("B/2/1/1"));
    EXPECT_EQ(f->ebox(1)->text(), u("A2"));
    // Back under its own code, the change is stored.
    type(0, u("1"));
    key(Qt::Key_F10);
    EXPECT_EQ(row(1), u("A2/1/1/1"));
}

TEST_F(ConditionsScreen, AFailedSaveLeavesBothTablesAndTheScreen)
{
    exec(u("INSERT INTO HyosyouJoken (Code, Namae, NenSuu, Kaisuu, Kubun) VALUES (1, 'A', 1, 1, 0)"));
    exec(u("INSERT INTO HyosyouYakuinData (Code, YakuinCode) VALUES (1, 1)"));
    enterCode(u("1"));
    type(1, u("変更"));
    clickCell(*f->ListMoto, 2, 0);
    f->cmdIns->click();
    // A second connection opens a transaction and the busy timeout drops to 20 ms, so the save's
    // write gives up and reports one non-empty notice.
    auto other = tdb.openAnother();
    other->begin();
    tdb.db().setBusyTimeout(20);
    {
        ScriptedInteraction script;
        script.then(answer::ok());
        key(Qt::Key_F10);
        ASSERT_EQ(script.texts().size(), 1);
        EXPECT_FALSE(ItemAt(script.texts(), 0).isEmpty());
    }
    // After the rollback both tables hold their old rows, while the screen keeps the new name and
    // both listed posts. The same F10 then stores posts 1 and 2.
    other->rollback();
    EXPECT_EQ(row(1), u("A/1/1/0"));
    EXPECT_EQ(posts(1), u("1"));
    EXPECT_EQ(f->ebox(1)->text(), u("変更"));
    EXPECT_EQ(column(*f->List, 1), (QStringList{u("会長"), u("理事")}));
    key(Qt::Key_F10);
    EXPECT_EQ(posts(1), u("1,2"));
}

TEST_F(ConditionsScreen, DeleteAsksAndKeepsTheAwards)
{
    exec(u("INSERT INTO HyosyouJoken (Code, Namae, NenSuu, Kaisuu, Kubun) VALUES (1, '役''員', 1, 1, 0)"));
    exec(u("INSERT INTO HyosyouYakuinData (Code, YakuinCode) VALUES (1, 1), (1, 2)"));
    // The stored award uses HyosyouCode 1, the condition about to be deleted.
    exec(u("INSERT INTO HyosyouData (Code, Kubun, HyosyouCode, Namae, KaiinNo, Hizuke) VALUES (1, 0, 1, '役''員', 5, '2006-04-01')"));
    enterCode(u("1"));
    {
        ScriptedInteraction script;
        // Cancel on the confirmation keeps the row. Its text holds the code, the name as stored
        // and the question, split by CRLF.
        script.thenMsgBox(ui::MsgCancel);
        key(Qt::Key_F2);
        ASSERT_EQ(script.messageBoxes().size(), 1);
        EXPECT_EQ(ItemAt(script.messageBoxes(), 0).text, u("コード : 1\r\n役'員\r\nを削除してよろしいですか？"));
    }
    EXPECT_EQ(count(u("HyosyouJoken")), 1);
    enterCode(u("1"));
    {
        ScriptedInteraction script;
        // OK deletes the condition and its post links but leaves HyosyouData alone. The screen
        // then starts a new condition under the freed code 1.
        script.thenMsgBox(ui::MsgOk);
        key(Qt::Key_F2);
    }
    EXPECT_EQ(count(u("HyosyouJoken")), 0);
    EXPECT_EQ(count(u("HyosyouYakuinData")), 0);
    EXPECT_EQ(count(u("HyosyouData")), 1);
    EXPECT_TRUE(f->newFlag());
    EXPECT_EQ(f->ebox(0)->text(), u("1"));
}

} // namespace kr::test
