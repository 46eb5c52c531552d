// The district screen: single rows, the postal-code search, marking and the
// bulk registration, on a small postal-code directory.

#include "codes_fixture.h"

#include "codes/chiku_frm.h"
#include "codes/code_common.h"

#include "shared/ui/combo.h"
#include "shared/ui/flexgrid.h"
#include "shell/help_chiku_frm.h"

#include <QComboBox>
#include <QTableView>

#include <sqlite3.h>

namespace kr::test {
namespace {

// Every test starts with three branches and a six-row postal directory in which 060-0042 appears
// twice with two towns, which the search and bulk tests rely on.
class ChikuTest : public CodesTest {
protected:
    void SetUp() override
    {
        exec(QStringLiteral("INSERT INTO Sibu (Code, Namae) VALUES (1, '中央'), (2, '北'), (3, '南')"));
        exec(QStringLiteral(
            "INSERT INTO Zip (Yubin, Ken, KuSiGun, Machi) VALUES "
            "('0600001', '北海道', '札幌市中央区', '北一条西'),"
            "('0600002', '北海道', '札幌市中央区', '北二条西'),"
            "('0600042', '北海道', '札幌市中央区', '大通西'),"
            "('0600042', '北海道', '札幌市中央区', '大通東'),"
            "('0600100', '北海道', '札幌市中央区', '宮の森'),"
            "('0610001', '北海道', '石狩市', '花川')"));
    }
    void TearDown() override
    {
        // The pick list keeps its state in static members, so each test unloads it and clears the
        // selection; otherwise the next test would start with a stale pick.
        HelpChiku_frm::unload();
        HelpChiku_frm::Selected = false;
        HelpChiku_frm::SelCode.clear();
    }

    void seedDistricts()
    {
        exec(QStringLiteral("INSERT INTO Chiku (Code, SibuCode, yubin, KuSiGun, Machi) VALUES "
                            "(1, 1, '060-0001', '札幌市中央区', '北一条西'),"
                            "(2, 2, '061-0001', '石狩市', '花川'),"
                            "(3, 1, '060-0002', '札幌市中央区', '北二条西'),"
                            "(4, 3, '070-0001', '旭川市', '一条'),"
                            "(5, 1, '060-0100', '札幌市中央区', '宮の森')"));
    }

    static void clickRow(FlexGrid *grid, int row)
    {
        // Clicks the centre of column 1 of the row through the view's viewport, so the grid reacts
        // as to a real mouse click.
        QTableView *t = grid->table();
        const QRect r = t->visualRect(t->model()->index(row, 1));
        QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    }
    static QStringList column(FlexGrid *grid, int col)
    {
        // Row 0 is the heading, so the text starts at row 1.
        QStringList out;
        for (int r = 1; r < grid->rows(); ++r)
            out << grid->textMatrix(r, col);
        return out;
    }
    static void chooseBranch(Chiku_frm &f, int code)
    {
        SelectComboByItemData(f.cbox(0), Value(code));
    }
    QString districtAt(const QString &postal)
    {
        // One district's fields joined by colons, or an empty string when no row has the postal
        // code; the code is matched as stored, hyphen included.
        return scalar(QStringLiteral("SELECT Code || ':' || SibuCode || ':' || KuSiGun || ':' || Machi "
                                     "FROM Chiku WHERE yubin=?"),
                      {Value(postal)})
            .toString();
    }
};

TEST_F(ChikuTest, OpensOnCodeOneAndTheFirstBranchAndKeepsTheLastLoadedBranch)
{
    ScriptedInteraction script;
    auto f = open<Chiku_frm>();
    EXPECT_EQ(f->ebox(0)->text(), "1");
    EXPECT_EQ(ComboItemData(f->cbox(0)), 1);
    EXPECT_EQ(f->cbox(0)->count(), 3);
    EXPECT_EQ(f->List->rows(), 1);
    // Only the heading row is shown when the screen opens.
    EXPECT_EQ(f->List->textMatrix(0, 1), QStringLiteral("〒"));

    seedDistricts();
    // Code 4 belongs to branch 3, so loading it switches the branch box to 3; F1 then moves to
    // code 6, after the highest, keeping branch 3.
    enterCode(*f, "4");
    EXPECT_FALSE(f->newFlag());
    EXPECT_EQ(ComboItemData(f->cbox(0)), 3);
    EXPECT_EQ(f->ebox(1)->text(), QStringLiteral("070-0001"));
    EXPECT_EQ(f->ebox(2)->text(), QStringLiteral("旭川市"));
    press(f->ebox(1), Qt::Key_F1);
    EXPECT_EQ(f->ebox(0)->text(), "6");
    EXPECT_EQ(ComboItemData(f->cbox(0)), 3);

    // Opening takes the branch of the district with the highest code.
    auto g = open<Chiku_frm>();
    // The highest code, 5, belongs to branch 1, so the new screen opens on branch 1.
    EXPECT_EQ(ComboItemData(g->cbox(0)), 1);
}

TEST_F(ChikuTest, StepsOnlyThroughTheDistrictsOfTheChosenBranch)
{
    seedDistricts();
    ScriptedInteraction script;
    auto f = open<Chiku_frm>();
    enterCode(*f, "1");
    // Branch 1 holds codes 1, 3 and 5, so stepping right skips 2 and 4; past 5 the screen turns to
    // a new entry at code 6.
    click(f->cmdRight);
    EXPECT_EQ(f->ebox(0)->text(), "3");
    click(f->cmdRight);
    EXPECT_EQ(f->ebox(0)->text(), "5");
    click(f->cmdRight);
    EXPECT_TRUE(f->newFlag());
    EXPECT_EQ(f->ebox(0)->text(), "6");

    // Under branch 2, stepping left from 6 reaches code 2, its only district.
    chooseBranch(*f, 2);
    typeOver(f->ebox(0), "6");
    click(f->cmdLeft);
    EXPECT_EQ(f->ebox(0)->text(), "2");
    EXPECT_EQ(f->ebox(2)->text(), QStringLiteral("石狩市"));
}

TEST_F(ChikuTest, SavesOneRowAndGuardsItsCode)
{
    ScriptedInteraction script;
    // One OK answer queued for each of the three messages the test expects, in order.
    script.then(answer::ok()).then(answer::ok()).then(answer::ok());
    auto f = open<Chiku_frm>();
    chooseBranch(*f, 2);
    typeOver(f->ebox(1), QStringLiteral("0610001"));
    typeOver(f->ebox(2), QStringLiteral("石狩市"));
    typeOver(f->ebox(3), QStringLiteral("花川"));
    press(f->ebox(3), Qt::Key_F10);
    // The first free code, 1, is used.
    EXPECT_EQ(districtAt("0610001"), QStringLiteral("1:2:石狩市:花川"));

    // An empty code box: refused, the typing stays for mending.
    f->ebox(0)->clear();
    typeOver(f->ebox(2), QStringLiteral("石狩市"));
    press(f->ebox(2), Qt::Key_F10);
    EXPECT_EQ(count("Chiku"), 1);
    EXPECT_EQ(f->ebox(2)->text(), QStringLiteral("石狩市"));
    EXPECT_EQ(f->focusWidget(), f->ebox(0));
    press(f->ebox(0), Qt::Key_F1);

    // A code taken by another workstation: stored under the next code.
    ASSERT_EQ(f->ebox(0)->text(), "2");
    typeOver(f->ebox(1), QStringLiteral("0600001"));
    typeOver(f->ebox(2), QStringLiteral("札幌市中央区"));
    // Another connection takes code 2 after the screen offered it, so the save finds the clash,
    // stores under 3 and says so.
    tdb.openAnother()->exec(QStringLiteral("INSERT INTO Chiku (Code, SibuCode) VALUES (2, 3)"));
    press(f->ebox(2), Qt::Key_F10);
    EXPECT_EQ(scalar("SELECT Code FROM Chiku WHERE yubin='0600001'").toInt(), 3);

    // A loaded row with its code typed over is not written.
    enterCode(*f, "1");
    typeOver(f->ebox(0), "3");
    typeOver(f->ebox(2), QStringLiteral("書き換え"));
    press(f->ebox(2), Qt::Key_F10);
    // Code 1's row and the row under 3 both keep what they held before the refused save.
    EXPECT_EQ(districtAt("0600001"), QStringLiteral("3:1:札幌市中央区: "));   // an empty town is one blank
    EXPECT_EQ(districtAt("0610001"), QStringLiteral("1:2:石狩市:花川"));

    EXPECT_EQ(script.texts(), (QStringList{QStringLiteral("コード番号は不正です。"),
                                           QStringLiteral("コード番号は 3 で登録されました。"),
                                           QStringLiteral("データが異常です。")}));
}

TEST_F(ChikuTest, APostalCodeSearchListsEveryRowMarkedAndAClickTogglesTheMark)
{
    ScriptedInteraction script;
    auto f = open<Chiku_frm>();
    typeOver(f->Yubinkensaku, QStringLiteral("060-00"));
    press(f->Yubinkensaku, Qt::Key_Return);
    // A postal search lists directory rows in mark mode, every row marked.
    EXPECT_TRUE(f->markMode());
    // The prefix 060-00 matches the hyphenless codes 0600001, 0600002 and 0600042 twice; 0600100
    // differs at the fifth digit and is not listed.
    EXPECT_EQ(column(f->List, 1), (QStringList{"060-0001", "060-0002", "060-0042", "060-0042"}));
    EXPECT_EQ(column(f->List, 0), QStringList(4, QStringLiteral("○")));
    EXPECT_EQ(column(f->List, 3), (QStringList{"北一条西", "北二条西", "大通西", "大通東"}));

    // A click on a marked row clears its mark and a second click restores it; in mark mode a click
    // fills no entry box.
    clickRow(f->List, 2);
    EXPECT_EQ(f->List->textMatrix(2, 0), "");
    clickRow(f->List, 2);
    EXPECT_EQ(f->List->textMatrix(2, 0), QStringLiteral("○"));
    EXPECT_TRUE(f->ebox(2)->text().isEmpty());

    // One button clears every mark, the other marks every row again.
    click(f->cmdChkDel);
    EXPECT_EQ(column(f->List, 0), QStringList(4, QString()));
    click(f->cmdAllChk);
    EXPECT_EQ(column(f->List, 0), QStringList(4, QStringLiteral("○")));

    // By ward, city or county; a text that finds nothing leaves the heading.
    typeOver(f->kensaku, QStringLiteral("石狩"));
    press(f->kensaku, Qt::Key_Return);
    EXPECT_EQ(column(f->List, 2), QStringList{QStringLiteral("石狩市")});
    typeOver(f->kensaku, QStringLiteral("函館"));
    press(f->kensaku, Qt::Key_Return);
    EXPECT_EQ(f->List->rows(), 1);
    // A wildcard typed is a character like any other.
    typeOver(f->Yubinkensaku, QStringLiteral("%"));
    press(f->Yubinkensaku, Qt::Key_Return);
    // Had '%' matched any code, every directory row would be listed; only the heading remains.
    EXPECT_EQ(f->List->rows(), 1);
}

// Only Enter searches: Tab, which the entry boxes take as Enter, does nothing
// in the two search boxes.
TEST_F(ChikuTest, TabInASearchBoxDoesNotSearch)
{
    ScriptedInteraction script;
    auto f = open<Chiku_frm>();
    for (QLineEdit *box : {f->Yubinkensaku, f->kensaku}) {
        typeOver(box, box == f->kensaku ? QStringLiteral("札幌") : QStringLiteral("060"));
        press(box, Qt::Key_Tab);
        EXPECT_EQ(f->List->rows(), 1);
        EXPECT_FALSE(f->markMode());
        EXPECT_EQ(focusedWidget(), box);
    }
    press(f->kensaku, Qt::Key_Return);
    // Enter with the text left from the loop searches: five directory rows share that ward text,
    // plus the heading make six.
    EXPECT_EQ(f->List->rows(), 6);
}

TEST_F(ChikuTest, AfterASearchFromThePostalCodeBoxAClickFillsWardAndTown)
{
    ScriptedInteraction script;
    auto f = open<Chiku_frm>();
    typeOver(f->ebox(1), QStringLiteral("0600042"));
    // Enter in the entry postal box searches without mark mode; 0600042 has two directory rows,
    // listed under the heading.
    press(f->ebox(1), Qt::Key_Return);
    EXPECT_FALSE(f->markMode());
    ASSERT_EQ(f->List->rows(), 3);
    // Row 2 is the second of them; its ward and town go to the entry boxes and the typed postal
    // code stays.
    clickRow(f->List, 2);
    EXPECT_EQ(f->ebox(2)->text(), QStringLiteral("札幌市中央区"));
    EXPECT_EQ(f->ebox(3)->text(), QStringLiteral("大通東"));
    EXPECT_EQ(f->ebox(1)->text(), QStringLiteral("0600042"));
    EXPECT_EQ(column(f->List, 0), QStringList(2, QStringLiteral("○")));
}

TEST_F(ChikuTest, BulkRegistrationAddsUpdatesAndMergesMarkedRows)
{
    // Code 7 already holds 060-0001 under branch 1; the bulk save must rewrite that row instead of
    // adding a second.
    exec(QStringLiteral("INSERT INTO Chiku (Code, SibuCode, yubin, KuSiGun, Machi) VALUES "
                        "(7, 1, '060-0001', '旧区', '旧町')"));
    ScriptedInteraction script;
    script.thenMsgBox(ui::MsgOk);
    auto f = open<Chiku_frm>();
    chooseBranch(*f, 2);
    typeOver(f->Yubinkensaku, QStringLiteral("0600"));
    press(f->Yubinkensaku, Qt::Key_Return);
    // The prefix 0600 lists five directory rows plus the heading.
    ASSERT_EQ(f->List->rows(), 6);
    clickRow(f->List, 5);   // 060-0100 stays out
    click(f->cmdAllSave);

    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("完了")});
    // Three rows: 7 rewritten for branch 2 with the directory's ward and town, 8 and 9 new after
    // the highest code; the two 060-0042 rows merge into one district holding the later row's
    // town.
    EXPECT_EQ(count("Chiku"), 3);
    EXPECT_EQ(districtAt("060-0001"), QStringLiteral("7:2:札幌市中央区:北一条西"));
    EXPECT_EQ(districtAt("060-0002"), QStringLiteral("8:2:札幌市中央区:北二条西"));
    EXPECT_EQ(districtAt("060-0042"), QStringLiteral("9:2:札幌市中央区:大通東"));
    // After the save the list is cleared and the chosen branch becomes the screen's default.
    EXPECT_EQ(f->List->rows(), 1);
    EXPECT_EQ(f->defaultBranch(), 2);
    EXPECT_EQ(ComboItemData(f->cbox(0)), 2);
}

TEST_F(ChikuTest, BulkRegistrationWithNothingMarkedRegistersNothing)
{
    ScriptedInteraction script;
    script.thenMsgBox(ui::MsgOk);
    auto f = open<Chiku_frm>();
    click(f->cmdAllSave);   // heading row only: nothing at all
    typeOver(f->Yubinkensaku, QStringLiteral("06"));
    press(f->Yubinkensaku, Qt::Key_Return);
    // All marks cleared, so this save has nothing to store either; only one message is shown
    // across the two saves.
    click(f->cmdChkDel);
    click(f->cmdAllSave);
    EXPECT_EQ(count("Chiku"), 0);
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("完了")});
    EXPECT_EQ(f->List->rows(), 1);
}

TEST_F(ChikuTest, BulkRegistrationIsAllOrNothing)
{
    // A temporary trigger aborts the insert of one postal code midway; the call must throw and
    // leave no row, so the save's earlier inserts are undone too.
    exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON Chiku WHEN NEW.yubin='060-0042' "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    ScriptedInteraction script;
    auto f = open<Chiku_frm>();
    typeOver(f->Yubinkensaku, QStringLiteral("0600"));
    press(f->Yubinkensaku, Qt::Key_Return);
    EXPECT_THROW(f->registerMarked(), DbError);
    EXPECT_EQ(count("Chiku"), 0);
    exec(QStringLiteral("DROP TRIGGER refuse"));

    // Another workstation holding the table: a message after the wait,
    // nothing written, the marks kept for another try.
    auto other = tdb.openAnother();
    other->begin();
    // The busy timeout is cut short so the wait before the locked notice ends quickly.
    tdb.db().setBusyTimeout(20);
    script.then(answer::ok());
    click(f->cmdAllSave);
    EXPECT_EQ(script.texts(), QStringList{ui::LockedNotice()});
    other->rollback();
    EXPECT_EQ(count("Chiku"), 0);
    // The five found rows and the heading remain for another try.
    EXPECT_EQ(f->List->rows(), 6);
}

// The district code is 16 bits wide: past 32767 the lowest free code is
// offered. With every code taken the box is empty, the one-row save and the
// bulk registration say no code is left and store nothing (the typing and
// the marks kept), and codes freed meanwhile take the next try.
TEST_F(ChikuTest, WithEveryCodeTakenNothingIsStoredAndFreedCodesTakeTheNextTry)
{
    // Code 32767 is at the 16-bit limit, so the screen offers the lowest free code, 2, rather than
    // one past the highest.
    exec(QStringLiteral("INSERT INTO Chiku (Code, SibuCode, yubin) VALUES (1, 1, '070-0001'), (32767, 1, '070-0002')"));
    ScriptedInteraction script;
    auto f = open<Chiku_frm>();
    EXPECT_EQ(f->ebox(0)->text(), "2");
    typeOver(f->ebox(1), QStringLiteral("0610001"));
    typeOver(f->ebox(2), QStringLiteral("石狩市"));
    mustEnd("the save under 2", [&] { press(f->ebox(2), Qt::Key_F10); });
    EXPECT_EQ(districtAt("0610001"), QStringLiteral("2:1:石狩市: "));
    // After storing under 2 the next lowest free code, 3, is offered.
    EXPECT_EQ(f->ebox(0)->text(), "3");

    exec(QStringLiteral("DELETE FROM Chiku"));
    // A recursive query fills every code from 1 to 32767, leaving none free.
    exec(QStringLiteral("WITH RECURSIVE n(c) AS (SELECT 1 UNION ALL SELECT c + 1 FROM n WHERE c < 32767) "
                        "INSERT INTO Chiku (Code, SibuCode) SELECT c, 1 FROM n"));
    press(f->ebox(0), Qt::Key_F1);
    // With no code free the code box is left empty.
    EXPECT_TRUE(f->ebox(0)->text().isEmpty());
    script.then(answer::ok()).then(answer::ok());
    typeOver(f->ebox(2), QStringLiteral("石狩市"));
    mustEnd("the save with no code left", [&] { press(f->ebox(2), Qt::Key_F10); });
    EXPECT_EQ(f->ebox(2)->text(), QStringLiteral("石狩市"));

    typeOver(f->Yubinkensaku, QStringLiteral("0600"));
    press(f->Yubinkensaku, Qt::Key_Return);
    ASSERT_EQ(f->List->rows(), 6);
    mustEnd("the bulk registration with no code left", [&] { click(f->cmdAllSave); });
    // The one-row save and the bulk save each show one message; the bulk one adds a second line.
    EXPECT_EQ(script.texts(), (QStringList{QStringLiteral("空いているコードがありません。"),
                                           QStringLiteral("空いているコードがありません。\n何も登録していません。")}));
    EXPECT_EQ(count("Chiku"), 32767);
    // All five rows found stay marked, so another try needs no re-marking.
    EXPECT_EQ(column(f->List, 0), QStringList(5, QStringLiteral("○")));

    // Four postal codes are new (060-0042 twice is one district): four
    // codes freed elsewhere take them.
    tdb.openAnother()->exec(QStringLiteral("DELETE FROM Chiku WHERE Code BETWEEN 10 AND 13"));
    script.thenMsgBox(ui::MsgOk);
    mustEnd("the bulk registration", [&] { click(f->cmdAllSave); });
    EXPECT_EQ(ItemAt(script.texts(), 2), QStringLiteral("完了"));
    // Freed codes are taken lowest first in postal-code order: 060-0001 gets 10 and 060-0100, the
    // last of the four, gets 13.
    EXPECT_EQ(districtAt("060-0001"), QStringLiteral("10:1:札幌市中央区:北一条西"));
    EXPECT_EQ(districtAt("060-0100"), QStringLiteral("13:1:札幌市中央区:宮の森"));
    EXPECT_EQ(count("Chiku"), 32767);
    // The code box stays empty because every code is taken again.
    EXPECT_TRUE(f->ebox(0)->text().isEmpty());
}

// The directory's columns are wider than the district's (50 and 255 bytes
// against 30 and 100): a row that does not fit is listed as it will be
// stored, and the office is asked before anything is stored whether it goes
// in shortened, stays out, or nothing is stored.
TEST_F(ChikuTest, ARowLongerThanTheDistrictsColumnsIsShownShortenedAndTheOfficeIsAskedBeforeTheSave)
{
    // 16 and 51 full-width characters: 32 and 102 bytes.
    const QString ward = QStringLiteral("上川郡東神楽町ひじり野北西東南区");
    const QString town = QStringLiteral("ひじり野北一条西（一から九丁目）旭川空港東神楽町ひじり野北二条西（一から九丁目）旭川空港東神楽町ひじり");
    ASSERT_EQ(ward.size(), 16);
    ASSERT_EQ(town.size(), 51);
    exec(QStringLiteral("INSERT INTO Zip (Yubin, Ken, KuSiGun, Machi) VALUES ('0711501', '北海道', ?, ?), "
                        "('0711502', '北海道', '上川郡東神楽町', '南一号')"),
         {Value(ward), Value(town)});
    // The question names each shortened row by its list row and postal code, and which columns
    // were cut.
    const QString question = QStringLiteral(
        "地区マスターの桁に入りきらないため、短くして表示した行が 1 行あります。\n"
        "  1行目 071-1501: 区･市･郡、町名\n"
        "はい: 表示のとおり短くして登録します。\nいいえ: これらの行を除いて登録します。\nキャンセル: 何も登録しません。");
    // Each case gives the answer to the question and what must be stored; told holds the messages
    // expected after it, each answered with OK.
    const struct {
        const char *label;
        bool shortOneMarked;   // the row that fits is marked too
        int answer;
        QStringList told;      // after the question
        bool longStored, shortStored;
    } cases[] = {
        {"stored shortened", true, ui::MsgYes, {QStringLiteral("完了")}, true, true},
        {"left out", true, ui::MsgNo, {QStringLiteral("完了\n短くなる 1 行は登録していません。")}, false, true},
        {"left out, nothing else marked", false, ui::MsgNo, {QStringLiteral("短くなる行を除くと、登録する行がありません。")}, false, false},
        {"nothing stored", true, ui::MsgCancel, {}, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        exec(QStringLiteral("DELETE FROM Chiku"));
        ScriptedInteraction script;
        auto f = open<Chiku_frm>();
        typeOver(f->Yubinkensaku, QStringLiteral("0711"));
        press(f->Yubinkensaku, Qt::Key_Return);
        ASSERT_EQ(f->List->rows(), 3);
        // Shown as the district's columns hold them: 30 and 100 bytes.
        const QStringList shown = {f->List->textMatrix(1, 2), f->List->textMatrix(1, 3)};
        // Cut by whole characters at the byte limit: 15 two-byte characters fill 30 bytes and 50
        // fill 100.
        EXPECT_EQ(shown, (QStringList{ward.left(15), town.left(50)}));
        // Clicking row 2 unmarks the row that fits, leaving only the long one marked.
        if (!c.shortOneMarked)
            clickRow(f->List, 2);
        script.thenMsgBox(c.answer);
        for (int i = 0; i < c.told.size(); ++i)
            script.thenMsgBox(ui::MsgOk);
        click(f->cmdAllSave);
        EXPECT_EQ(script.texts(), QStringList{question} + c.told);
        EXPECT_EQ(districtAt(QStringLiteral("071-1501")),
                  c.longStored ? QStringLiteral("1:1:") + shown.join(QLatin1Char(':')) : QString());
        EXPECT_EQ(districtAt(QStringLiteral("071-1502")).section(QLatin1Char(':'), 2),
                  c.shortStored ? QStringLiteral("上川郡東神楽町:南一号") : QString());
        // The rest runs only for the two cases that stored nothing: declining with no other row
        // marked, and cancel.
        if (c.longStored || c.shortStored)
            continue;
        // Nothing stored: the list and its marks stay, and the next save
        // stores the row as it was shown.
        EXPECT_EQ(f->List->rows(), 3);
        EXPECT_EQ(f->List->textMatrix(1, 0), QStringLiteral("○"));
        // Answering yes this time stores the long row shortened as shown; its code is 1 because
        // each case starts with the table emptied.
        script.thenMsgBox(ui::MsgYes).thenMsgBox(ui::MsgOk);
        click(f->cmdAllSave);
        EXPECT_EQ(districtAt(QStringLiteral("071-1501")), QStringLiteral("1:1:") + shown.join(QLatin1Char(':')));
    }
}

TEST_F(ChikuTest, DeleteNamesTheWardAndKeepsDistrictsThatMembersAreListedIn)
{
    seedDistricts();
    // Member 100's office postal code is district 3's.
    exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, SibuCode, oYubin) VALUES (100, 1, '060-0002')"));
    ScriptedInteraction script;
    script.thenMsgBox(ui::MsgOk).thenMsgBox(ui::MsgOk);
    auto f = open<Chiku_frm>();

    enterCode(*f, "3");
    // F2 deletes; district 3 is in use, so it is refused and five rows remain.
    press(f->ebox(1), Qt::Key_F2);
    EXPECT_EQ(count("Chiku"), 5);

    // No member's office is in the district; the member's branch number
    // happens to be this district's code, which means nothing.
    enterCode(*f, "1");
    // Command(2) deletes too; the confirmation names the code and ward, separated by CR LF.
    click(f->Command(2));
    EXPECT_EQ(count("Chiku"), 4);
    EXPECT_EQ(script.texts(), (QStringList{QStringLiteral("このコードは使用されています。"),
                                           QStringLiteral("コード : 1\r\n札幌市中央区\r\nを削除してよろしいですか？")}));
}

TEST_F(ChikuTest, ADistrictWhosePostalCodeAnotherRowKeepsListedMayGo)
{
    seedDistricts();
    // District 6 shares 060-0002 with district 3, so deleting 6 leaves the member's postal code
    // listed.
    exec(QStringLiteral("INSERT INTO Chiku (Code, SibuCode, yubin, KuSiGun) VALUES (6, 1, '060-0002', '札幌市中央区')"));
    exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, SibuCode, oYubin) VALUES (100, 1, '060-0002')"));
    ScriptedInteraction script;
    script.thenMsgBox(ui::MsgOk);
    auto f = open<Chiku_frm>();
    enterCode(*f, "6");
    press(f->ebox(1), Qt::Key_F2);
    // Six rows less the deleted one: the member's code did not stop it.
    EXPECT_EQ(count("Chiku"), 5);
}

TEST_F(ChikuTest, ADistrictPickedInTheListIsTakenOverAtTheNextPress)
{
    seedDistricts();
    ScriptedInteraction script;
    auto f = open<Chiku_frm>();
    chooseBranch(*f, 2);
    // With nothing picked, the F6 button opens the pick list on branch 2 and leaves the code box
    // at the next code, 6.
    click(f->F6(0));
    ASSERT_NE(HelpChiku_frm::loaded(), nullptr);
    EXPECT_EQ(HelpChiku_frm::loaded()->branchCode(), 2);
    EXPECT_EQ(f->ebox(0)->text(), "6");

    // Setting the static selection plays the part of a pick in the list; the next F6 press takes
    // it over and loads district 2.
    HelpChiku_frm::Selected = true;
    HelpChiku_frm::SelCode = QStringLiteral("2");
    click(f->F6(0));
    EXPECT_EQ(f->ebox(0)->text(), "2");
    EXPECT_EQ(f->ebox(2)->text(), QStringLiteral("石狩市"));
    EXPECT_FALSE(f->newFlag());

    // F6 in the postal-code box opens the list too; in the code box nothing.
    HelpChiku_frm::Selected = false;
    press(f->ebox(0), Qt::Key_F6);
    EXPECT_EQ(script.shown().size(), 2);
    press(f->ebox(1), Qt::Key_F6);
    EXPECT_EQ(script.shown().size(), 3);

    // Escape in the postal-code box unloads the pick list.
    press(f->ebox(1), Qt::Key_Escape);
    EXPECT_EQ(HelpChiku_frm::loaded(), nullptr);
}

} // namespace
} // namespace kr::test
