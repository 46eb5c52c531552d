// The member card's lists, officer posts, histories, assistants, lookups and
// history viewer: what they store, through the tab saves, F10 and the grids.

#include "members/card_fixture.h"
#include "support/testdb.h"
#include "support/long_texts.h"
#include "support/ui_helpers.h"
#include "support/cell_ways_out.h"
#include "support/real_clicks.h"
#include "support/window_manager.h"

#include "members/kaiin_frm.h"
#include "shared/ui/typing_limit.h"
#include "members/rireki_frm.h"

#include "shared/db/database.h"
#include "shared/settings.h"
#include "shared/ui/flexgrid.h"
#include "shell/help_kanji_frm.h"
#include "shell/help_yubin_frm.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kr::test {
namespace {

class CardPart2 : public ::testing::Test {
protected:
    void SetUp() override
    {
        KaikeiYear = 2024;
        exec(QStringLiteral("INSERT INTO Bukai (Code, Namae) VALUES (1, '総務部会'), (2, '研修部会'), (3, '広報部会'), (4, '業務部会')"));
        exec(QStringLiteral("INSERT INTO EtcSikaku (Code, Namae) VALUES (1, '宅建'), (2, '社労士'), (3, '税理士')"));
        for (int c = 1; c <= 10; ++c)
            exec(QStringLiteral("INSERT INTO Yakuin (Code, Namae) VALUES (?, ?)"), {Value(c), Value(QStringLiteral("役職%1").arg(c))});
        exec(QStringLiteral("INSERT INTO HaigyouRiyu (Code, Namae) VALUES (1, '死亡'), (2, '転出')"));
        exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, KanriNo, Namae, Kana, DelFlag) VALUES (101, 'A-1', '山田太郎', 'ﾔﾏﾀﾞ', 0), "
                            "(102, 'A-2', '鈴木次郎', 'ｽｽﾞｷ', 0)"));
    }
    void TearDown() override
    {
        HelpKanji_frm::unload();
        if (Rireki_frm *v = Rireki_frm::current())
            delete v;
    }

    std::unique_ptr<Kaiin_frm> open() { return OpenCard(); }
    // Loads a stored member by its number.
    std::unique_ptr<Kaiin_frm> openMember(int no)
    {
        auto f = open();
        f->ebox(1)->setText(QString::number(no));
        press(f->ebox(1), Qt::Key_Return);
        EXPECT_FALSE(f->newFlag());
        return f;
    }
    void exec(const QString &sql, const Params &p = {}) { tdb.db().exec(sql, p); }
    Value scalar(const QString &sql, const Params &p = {}) { return tdb.db().scalar(sql, p); }
    int64_t count(const QString &sql, const Params &p = {}) { return scalar(sql, p).toInt64(); }
    QString text(const QString &sql, const Params &p = {}) { return scalar(sql, p).toString(); }

    static void press(QWidget *w, int key, std::source_location where = std::source_location::current())
    {
        test::press(w, key, Qt::NoModifier, where);
    }
    static void setDate(Kaiin_frm &f, int year, const QString &y, const QString &m, const QString &d)
    {
        f.setBoxText(year, y);
        f.setBoxText(year + 1, m);
        f.setBoxText(year + 2, d);
    }
    static void click(FlexGrid *g, int row, int col)
    {
        g->setRow(row);
        g->setCol(col);
        Q_EMIT g->clicked();
    }
    // Types into the focused editor of a grid and presses Enter.
    static void typeEnter(QLineEdit *box, const QString &t)
    {
        box->selectAll();
        typeText(t, box);
        press(box, Qt::Key_Return);
    }

    TempDb tdb;
};

TEST_F(CardPart2, SectionsAndOtherQualificationsMoveAcrossAndAreSavedWhole)
{
    ScriptedInteraction script;
    auto f = openMember(101);
    // Three sections ticked in the code table and taken over with "←".
    for (int r : {1, 3, 4})
        click(f->ListBukaiMoto, r, 0);
    f->cmdBukaiIns->click();
    ASSERT_EQ(f->ListBukai->rows(), 4);
    EXPECT_EQ(f->ListBukai->textMatrix(2, 1), QStringLiteral("広報部会"));
    // Two qualifications, one of them taken back again with "→".
    for (int r : {1, 2, 3})
        click(f->ListetcSikakuMoto, r, 0);
    f->cmdetcSikakuIns->click();
    click(f->ListetcSikaku, 2, 0);
    EXPECT_EQ(f->ListetcSikaku->textMatrix(2, 0), QStringLiteral("×"));
    f->cmdetsSikakuDel->click();
    EXPECT_EQ(f->ListetcSikaku->rows(), 3);
    EXPECT_TRUE(f->ListetcSikakuMoto->textMatrix(2, 0).isEmpty());
    f->Command(3)->click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BukaiData WHERE KaiinNo=101 AND KanriNo='A-1'")), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT SUM(EtcSikakuCode) FROM EtcSikakuData WHERE KaiinNo=101")), 4);

    // Loaded again: the lists and the marks of the code tables.
    f = openMember(101);
    EXPECT_EQ(f->ListBukai->rows(), 4);
    EXPECT_EQ(f->ListBukaiMoto->textMatrix(3, 0), QStringLiteral("○"));
    EXPECT_TRUE(f->ListBukaiMoto->textMatrix(2, 0).isEmpty());
    // An emptied list deletes the member's rows at its save.
    for (int r : {1, 2, 3})
        click(f->ListBukai, r, 0);
    f->cmdBukaiDel->click();
    EXPECT_EQ(f->ListBukai->rows(), 1);
    f->cmdBukaiSave->click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BukaiData")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM EtcSikakuData")), 2);
}

TEST_F(CardPart2, OfficerPostsAreEditedInTheirGridAndStored)
{
    ScriptedInteraction script;
    auto f = openMember(101);
    f->SSTab1->setCurrentIndex(3);
    EXPECT_EQ(f->ListYakuin->rows(), 2);   // header and the entry row
    click(f->ListYakuin, 1, 1);
    ASSERT_TRUE(f->Yakuincbox->isVisible());
    f->Yakuincbox->setCurrentIndex(2);     // 役職3
    press(f->Yakuincbox, Qt::Key_Return);
    EXPECT_EQ(f->ListYakuin->textMatrix(1, 1), QStringLiteral("役職3"));
    EXPECT_EQ(f->ListYakuin->col(), 2);
    // No date: refused naming the row and the column, the typing kept.
    script.then(answer::ok());
    typeEnter(f->YakuinBox, QStringLiteral("abc"));
    EXPECT_EQ(LastItem(script.texts()), QStringLiteral("1行目の開始年月日は正しい日付ではありません。"));
    EXPECT_EQ(f->YakuinBox->text(), QStringLiteral("abc"));
    EXPECT_EQ(f->ListYakuin->textMatrix(1, 2), QString());
    EXPECT_EQ(f->ListYakuin->col(), 2);
    typeEnter(f->YakuinBox, QStringLiteral("2006/4/1"));
    typeEnter(f->YakuinBox, QStringLiteral("2008/3/31"));
    EXPECT_EQ(f->ListYakuin->col(), 4);
    typeEnter(f->YakuinBox, QStringLiteral("副会長"));
    // On to a new row's post.
    EXPECT_EQ(f->ListYakuin->rows(), 3);
    EXPECT_EQ(f->ListYakuin->row(), 2);
    EXPECT_TRUE(f->Yakuincbox->isVisible());
    f->Yakuincbox->setCurrentIndex(0);
    press(f->Yakuincbox, Qt::Key_Return);
    f->cmdBukaiSave->click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM YakuinData WHERE KaiinNo=101")), 2);
    EXPECT_EQ(text(QStringLiteral("SELECT stKikan FROM YakuinData WHERE YakuinCode=3")), QStringLiteral("2006/04/01"));
    EXPECT_EQ(text(QStringLiteral("SELECT YakusyokuNamae FROM YakuinData WHERE YakuinCode=3")), QStringLiteral("副会長"));
    EXPECT_EQ(text(QStringLiteral("SELECT Namae FROM YakuinData WHERE YakuinCode=1")), QStringLiteral("山田太郎"));
    // A row ticked "×" is left out at the next save.
    click(f->ListYakuin, 1, 0);
    f->cmdBukaiSave->click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM YakuinData WHERE KaiinNo=101")), 1);
}

// A post's title stored one character longer than its column (full-width,
// then half-width): shown whole; another post changed and saved, the title
// stays as stored; the post itself changed, the save is refused naming the
// row and the column, nothing written; its last character deleted in the
// cell's editor, the next save stores it.
TEST_F(CardPart2, ALongStoredPostTitleIsKeptWholeOrRefusedNamingTheCell)
{
    const int bytes = tdb.db().columnType(QStringLiteral("YakuinData"), QStringLiteral("YakusyokuNamae")).size;
    const auto titles = [&] {
        return text(QStringLiteral("SELECT group_concat(t, '|') FROM (SELECT YakuinCode || ':' || (edKikan IS NOT NULL)"
                                   " || ':' || YakusyokuNamae AS t FROM YakuinData WHERE KaiinNo=101 ORDER BY YakuinCode)"));
    };
    for (const QString &longTitle : OneCharacterPast(bytes)) {
        exec(QStringLiteral("DELETE FROM YakuinData"));
        exec(QStringLiteral("INSERT INTO YakuinData (KanriNo, KaiinNo, Namae, YakusyokuNamae, YakuinCode) VALUES"
                            " ('A-1', 101, '山田太郎', ?, 1), ('A-1', 101, '山田太郎', '二', 3)"),
             {Value(longTitle)});
        auto f = openMember(101);
        f->SSTab1->setCurrentIndex(3);
        ASSERT_EQ(f->ListYakuin->textMatrix(1, 4), longTitle);
        const auto endDate = [&](int row) {
            click(f->ListYakuin, row, 3);
            ASSERT_TRUE(f->YakuinBox->isVisible());
            typeEnter(f->YakuinBox, QStringLiteral("2008/3/31"));
        };
        {
            ScriptedInteraction script;
            endDate(2);
            f->cmdBukaiSave->click();
            EXPECT_EQ(script.texts(), QStringList());
        }
        const QString kept = QStringLiteral("1:0:%1|3:1:二").arg(longTitle);
        EXPECT_EQ(titles(), kept);
        {
            ScriptedInteraction script;
            script.then(answer::ok());
            endDate(1);
            f->cmdBukaiSave->click();
            EXPECT_EQ(script.texts(), QStringList{TextTooLongNotice(QStringLiteral("1行目の役職名(手入力)"), bytes)});
        }
        EXPECT_EQ(titles(), kept);
        click(f->ListYakuin, 1, 4);
        ASSERT_TRUE(f->YakuinBox->isVisible());
        press(f->YakuinBox, Qt::Key_End);
        press(f->YakuinBox, Qt::Key_Backspace);
        press(f->YakuinBox, Qt::Key_Return);
        {
            ScriptedInteraction script;
            f->cmdBukaiSave->click();
            EXPECT_EQ(script.texts(), QStringList());
        }
        EXPECT_EQ(titles(), QStringLiteral("1:1:%1|3:1:二").arg(longTitle.chopped(1)));
    }
}

// A post chosen in the list over its cell and a start date typed over its
// cell, each left without Enter by a click on another cell or on
// 専門部会･役員保存, or by a key (Up from the post to the row's first cell;
// from the date, each key that may leave a cell: Up to the post, Tab as
// Enter, and the keys that leave no cell keep the date in its editor), are
// written as Enter writes them, and the save stores them.
TEST_F(CardPart2, AnOfficerPostLeftWithoutEnterIsWrittenNeverDropped)
{
    // The ways out of an editor over the post's row; in the post's list the
    // other keys choose another post.
    const auto waysOut = [](Kaiin_frm &f, QWidget *editor, const QList<QKeyCombination> &keys) {
        return WaysOutOf({.grid = f.ListYakuin, .editor = editor, .otherRow = 1, .otherCol = 3,
                          .button = f.cmdBukaiSave, .keys = keys});
    };
    for (int i = 0;; ++i) {
        exec(QStringLiteral("DELETE FROM YakuinData"));
        ScriptedInteraction script;
        auto f = openMember(101);
        const QList<WayOut> ways = waysOut(*f, f->YakuinBox, KeysLeavingACell());
        if (i >= ways.size())
            break;
        const QList<WayOut> postWays = waysOut(*f, f->Yakuincbox, {Qt::Key_Up});
        SCOPED_TRACE(ways[i].how.toStdString());
        f->SSTab1->setCurrentIndex(3);
        clickCell(f->ListYakuin, 1, 1);
        ASSERT_TRUE(f->Yakuincbox->isVisible());
        // The post picked in the drop-down list, as a click in it picks it.
        f->Yakuincbox->setCurrentIndex(2);
        Q_EMIT f->Yakuincbox->activated(2);
        postWays[std::min(i, int(postWays.size()) - 1)].leave();
        EXPECT_EQ(f->ListYakuin->textMatrix(1, 1), QStringLiteral("役職3"));
        clickCell(f->ListYakuin, 1, 2);
        ASSERT_TRUE(f->YakuinBox->isVisible());
        typeOver(f->YakuinBox, QStringLiteral("2006/4/1"));
        ways[i].leave();
        if (f->YakuinBox->isVisible() && f->ListYakuin->row() == 1 && f->ListYakuin->col() == 2)
            EXPECT_EQ(f->YakuinBox->text(), QStringLiteral("2006/4/1")) << "the typing was dropped";
        else
            EXPECT_EQ(f->ListYakuin->textMatrix(1, 2), QStringLiteral("2006/4/1"));
        f->cmdBukaiSave->click();
        EXPECT_EQ(text(QStringLiteral("SELECT stKikan FROM YakuinData WHERE KaiinNo=101 AND YakuinCode=3")),
                  QStringLiteral("2006/04/01"));
        EXPECT_TRUE(script.texts().isEmpty());
    }
}

// The hand-typed title of a post whose term still runs (no end date, so
// that Enter never reaches it) opened by a click on its cell, typed, and
// left by a click on another cell, on 専門部会･役員保存 or by F10: stored,
// and shown again when the member is loaded anew.
TEST_F(CardPart2, AnOfficerTitleOpensByAClickAndIsStoredHoweverItIsLeft)
{
    const struct {
        const char *how;
        std::function<void(Kaiin_frm &)> leaveAndSave;
    } ways[] = {
        {"another cell, then the tab's save",
         [](Kaiin_frm &f) {
             clickCell(f.ListYakuin, 1, 2);
             QTest::mouseClick(f.cmdBukaiSave, Qt::LeftButton);
         }},
        {"the tab's save", [](Kaiin_frm &f) { QTest::mouseClick(f.cmdBukaiSave, Qt::LeftButton); }},
        {"F10", [](Kaiin_frm &f) { pressKey(Qt::Key_F10, Qt::NoModifier, f.YakuinBox); }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.how);
        exec(QStringLiteral("DELETE FROM YakuinData"));
        exec(QStringLiteral("INSERT INTO YakuinData (KanriNo, KaiinNo, stKikan, Namae, YakusyokuNamae, YakuinCode)"
                            " VALUES ('A-1', 101, '2021-04-01', '山田太郎', ' ', 2)"));
        ScriptedInteraction script;
        auto f = openMember(101);
        f->SSTab1->setCurrentIndex(3);
        clickCell(f->ListYakuin, 1, 4);
        ASSERT_TRUE(f->YakuinBox->isVisible()) << "a click opened no editor";
        EXPECT_EQ(f->ListYakuin->col(), 4);
        typeOver(f->YakuinBox, QStringLiteral("顧問"));
        way.leaveAndSave(*f);
        EXPECT_EQ(script.texts(), QStringList());
        EXPECT_EQ(text(QStringLiteral("SELECT YakusyokuNamae FROM YakuinData WHERE KaiinNo=101 AND YakuinCode=2")),
                  QStringLiteral("顧問"));
        EXPECT_TRUE(scalar(QStringLiteral("SELECT edKikan FROM YakuinData WHERE KaiinNo=101")).isNull())
            << "the title went into the end date";
        f = openMember(101);
        EXPECT_EQ(f->ListYakuin->textMatrix(1, 4), QStringLiteral("顧問"));
    }
}

// A date and a reason typed over a history row and each left without Enter
// by a click on another cell: the date is written into its cell, and the
// reason, the row's last cell, confirms the row as Enter does: it is stored.
TEST_F(CardPart2, AHistoryRowLeftWithoutEnterIsWrittenNeverDropped)
{
    exec(QStringLiteral("INSERT INTO KaiinHenkouData (KaiinNo, Eda, HenkouBi, Riyuu) VALUES (101, 1, '2006-05-01', '新')"));
    ScriptedInteraction script;
    auto f = openMember(101);
    f->SSTab1->setCurrentIndex(6);
    f->F6(7)->click();
    FlexGrid *g = f->ListHenkou;
    ASSERT_EQ(g->rows(), 3);
    clickCell(g, 1, 1);
    ASSERT_TRUE(f->tBoxKaiin->isVisible());
    typeOver(f->tBoxKaiin, QStringLiteral("2006/05/02"));
    clickCell(g, 1, 2);
    EXPECT_EQ(g->textMatrix(1, 1), QStringLiteral("2006/05/02"));
    ASSERT_TRUE(f->tBoxKaiin->isVisible());
    typeOver(f->tBoxKaiin, QStringLiteral("新（訂正）"));
    clickCell(g, 2, 1);
    EXPECT_EQ(g->textMatrix(1, 2), QStringLiteral("新（訂正）"));
    EXPECT_EQ(text(QStringLiteral("SELECT HenkouBi || ' ' || Riyuu FROM KaiinHenkouData WHERE Eda=1")),
              QStringLiteral("2006-05-02 新（訂正）"));
    EXPECT_TRUE(script.texts().isEmpty());
}

// Under a window manager the view scrolls a clicked cell into view a moment
// after the click: a click on a reason cell of the card's change history and
// of the assistant's, whose column runs out of the grid's view, opens the
// editor over the cell within the grid, with the focus, and what is typed
// lands in it (not in a date box of the card).
TEST_F(CardPart2, AClickOnAHistoryReasonOpensItsEditorWithinTheGridUnderAWindowManager)
{
    WindowManagerForTest wm;
    if (!wm.ready())
        GTEST_SKIP() << wm.whyNot().toStdString();
    exec(QStringLiteral("INSERT INTO KaiinHenkouData (KaiinNo, Eda, HenkouBi, Riyuu) VALUES"
                        " (101, 1, '2006-05-01', '新'), (101, 2, '2007-05-01', '転居')"));
    exec(QStringLiteral("INSERT INTO Hojo (Code, KaiinNo, Namae, DelFlag) VALUES (3601, 101, '補助花子', 0)"));
    exec(QStringLiteral("INSERT INTO HojoHenkouData (Code, Eda, HenkouBi, Riyuu) VALUES (3601, 1, '2020-04-01', '移転')"));
    ScriptedInteraction script;
    {
        auto f = openMember(101);
        f->SSTab1->setCurrentIndex(6);
        f->F6(7)->click();
        ASSERT_GE(f->ListHenkou->rows(), 3);
        ExpectClickOpensEditorOverCell(f->ListHenkou, 2, 2, f->tBoxKaiin, QStringLiteral("事務所移転"));
    }
    {
        auto f = openMember(101);
        f->SSTab1->setCurrentIndex(4);
        f->ebox(29)->setText(QStringLiteral("3601"));
        press(f->ebox(29), Qt::Key_Return);
        f->F6(5)->click();
        ASSERT_GE(f->ListHojo->rows(), 2);
        ExpectClickOpensEditorOverCell(f->ListHojo, 1, 2, f->tBox, QStringLiteral("事務所移転"));
    }
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join(u'/').toStdString();
}

TEST_F(CardPart2, EachHistoryKindIsSavedUpdatedInPlaceAndShownAsTheLatest)
{
    ScriptedInteraction script;
    auto f = openMember(101);
    setDate(*f, 42, "2006", "5", "1");
    f->setBoxText(48, QStringLiteral("転居"));
    setDate(*f, 49, "2006", "6", "1");
    setDate(*f, 53, "2007", "1", "1");
    f->cbox(3)->setEditText(QStringLiteral(" 廃業届 "));
    setDate(*f, 57, "2006", "7", "1");
    setDate(*f, 63, "2006", "8", "1");
    setDate(*f, 66, "2006", "4", "1");
    setDate(*f, 69, "2006", "6", "30");
    f->cmdHTHSave->click();
    EXPECT_TRUE(script.shown().isEmpty());
    for (const char *t : {"KaiinHenkouData", "KaiinTorikesiData", "KaiinHaigyouData", "KaiinSyobunData", "KaiinSaihakouData"})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE KaiinNo=101 AND Eda=1").arg(QLatin1String(t))), 1) << t;
    EXPECT_EQ(text(QStringLiteral("SELECT Riyuu FROM KaiinHaigyouData")), QStringLiteral("廃業届"));
    EXPECT_EQ(f->sKaiinHenkouNo->text(), QStringLiteral("1"));
    // A second save without reload updates the same rows.
    f->setBoxText(48, QStringLiteral("転居（訂正）"));
    f->cmdHTHSave->click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KaiinHenkouData")), 1);
    EXPECT_EQ(text(QStringLiteral("SELECT Riyuu FROM KaiinHenkouData")), QStringLiteral("転居（訂正）"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KaiinSaihakouData")), 1);
    // A disposition without its first date keeps its Eda: saved again in place.
    exec(QStringLiteral("UPDATE KaiinSyobunData SET Syobun1Bi=NULL, Syobun2Bi='2006-09-09'"));
    f = openMember(101);
    EXPECT_EQ(f->sKaiinSyobunNo->text(), QStringLiteral("1"));
    f->cmdHTHSave->click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KaiinSyobunData")), 1);
    // A date that is no date is named, every one of them, and the save stores
    // nothing, not even the kinds that were right; put right, they are stored.
    setDate(*f, 42, "2006", "2", "30");
    setDate(*f, 49, "2008", "1", "1");
    setDate(*f, 63, "2008", "13", "1");
    const QString torikesiBefore = text(QStringLiteral("SELECT TorikesiBi FROM KaiinTorikesiData"));
    script.then(answer::ok()).then(answer::ok());
    f->cmdHTHSave->click();
    EXPECT_EQ(script.texts(), (QStringList{QStringLiteral("変更年月日が正しくありません。"),
                                           QStringLiteral("再発行年月日が正しくありません。")}));
    EXPECT_EQ(text(QStringLiteral("SELECT HenkouBi FROM KaiinHenkouData")), QStringLiteral("2006/05/01"));
    EXPECT_EQ(text(QStringLiteral("SELECT TorikesiBi FROM KaiinTorikesiData")), torikesiBefore);
    setDate(*f, 42, "2006", "5", "1");
    setDate(*f, 63, "", "", "");
    f->cmdHTHSave->click();
    EXPECT_EQ(text(QStringLiteral("SELECT TorikesiBi FROM KaiinTorikesiData")), QStringLiteral("2008/01/01"));
    // The latest by date shows after a load, with the basic tab's line.
    exec(QStringLiteral("INSERT INTO KaiinHenkouData (KaiinNo, Eda, HenkouBi, Riyuu) VALUES (101, 2, '2005-04-01', '旧')"));
    f = openMember(101);
    EXPECT_EQ(f->ebox(42)->text() + "/" + f->ebox(43)->text(), QStringLiteral("2006/5"));
    EXPECT_EQ(f->sKaiinHenkouNo->text(), QStringLiteral("1"));
    EXPECT_TRUE(f->sHenkouNen->text().startsWith(QStringLiteral("2006年5月1日")));
}

TEST_F(CardPart2, HistorySavesWriteOnlyForTheStoredMemberShown)
{
    ScriptedInteraction script;
    auto f = open();
    f->ebox(0)->setText(QStringLiteral("N-1"));
    f->ebox(1)->setText(QStringLiteral("500"));
    setDate(*f, 42, "2006", "5", "1");
    f->setBoxText(31, QStringLiteral("補助"));
    script.then(answer::ok()).then(answer::ok());
    f->cmdHTHSave->click();
    f->cmdHojoSave->click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KaiinHenkouData")), 0);
    EXPECT_EQ(script.texts().size(), 2);
}

TEST_F(CardPart2, TheMemberHistoryGridEditsAddsOnceAndDeletesAfterTheQuestion)
{
    exec(QStringLiteral("INSERT INTO KaiinHenkouData (KaiinNo, Eda, HenkouBi, Riyuu) VALUES (101, 1, '2006-05-01', '新'), "
                        "(101, 2, '2005-04-01', '旧')"));
    ScriptedInteraction script;
    auto f = openMember(101);
    f->SSTab1->setCurrentIndex(6);
    f->F6(7)->click();
    FlexGrid *g = f->ListHenkou;
    EXPECT_EQ(f->sTitleKaiin->text(), QStringLiteral("変更履歴"));
    ASSERT_EQ(g->rows(), 4);
    EXPECT_EQ(g->textMatrix(1, 0), QStringLiteral("2"));   // oldest first
    ASSERT_TRUE(f->tBoxKaiin->isVisible());
    // Correct row 1 and confirm: its own record is updated.
    typeEnter(f->tBoxKaiin, QStringLiteral("2005/04/02"));
    typeEnter(f->tBoxKaiin, QStringLiteral("旧（訂正）"));
    EXPECT_EQ(text(QStringLiteral("SELECT HenkouBi FROM KaiinHenkouData WHERE Eda=2")), QStringLiteral("2005/04/02"));
    EXPECT_EQ(g->row(), 2);
    // The new-record row: Enter twice stores one row.
    g->setRow(3);
    g->setCol(1);
    f->memberHistoryGrid().setBox();
    typeEnter(f->tBoxKaiin, QStringLiteral("2007/01/01"));
    typeEnter(f->tBoxKaiin, QStringLiteral("追加"));
    press(f->tBoxKaiin, Qt::Key_Return);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KaiinHenkouData")), 3);
    EXPECT_EQ(g->textMatrix(3, 0), QStringLiteral("3"));
    // The tab shows the latest by date.
    EXPECT_EQ(f->ebox(42)->text(), QStringLiteral("2007"));
    // Delete asks first: Cancel keeps the row, OK deletes it.
    script.thenMsgBox(ui::MsgCancel).thenMsgBox(ui::MsgOk);
    g->setRow(1);
    g->setCol(1);
    f->memberHistoryGrid().setBox();
    press(f->tBoxKaiin, Qt::Key_Delete);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KaiinHenkouData")), 3);
    press(f->tBoxKaiin, Qt::Key_Delete);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KaiinHenkouData")), 2);
    ASSERT_EQ(script.messageBoxes().size(), 2);
    EXPECT_TRUE(ItemAt(script.messageBoxes(), 0).text.startsWith(QStringLiteral("No : 2\r\n2005/04/02")));
    EXPECT_EQ(g->rows(), 4);   // reloaded: two rows, the new-record row... and the heading
    // The reissue grid has four columns.
    exec(QStringLiteral("INSERT INTO KaiinSaihakouData (KaiinNo, Eda, HakouBi, stTeisiBi) VALUES (101, 1, '2006-08-01', '2006-04-01')"));
    f->F6(21)->click();
    EXPECT_EQ(g->cols(), 4);
    EXPECT_EQ(g->textMatrix(1, 2), QStringLiteral("2006/04/01"));
}

// A reason stored one character longer than its column (full-width, then
// half-width): passed over unchanged and another row changed, it stays as
// stored; its row changed, the row is refused naming the row and the column,
// nothing written; its last character deleted, the row is stored.
TEST_F(CardPart2, ALongStoredHistoryReasonIsKeptWholeOrRefusedNamingTheCell)
{
    const int bytes = tdb.db().columnType(QStringLiteral("KaiinHenkouData"), QStringLiteral("Riyuu")).size;
    const auto rows = [&] {
        return text(QStringLiteral("SELECT group_concat(t, '|') FROM (SELECT Eda || ':' || HenkouBi || ':' || Riyuu AS t"
                                   " FROM KaiinHenkouData WHERE KaiinNo=101 ORDER BY Eda)"));
    };
    for (const QString &longReason : OneCharacterPast(bytes)) {
        exec(QStringLiteral("DELETE FROM KaiinHenkouData"));
        exec(QStringLiteral("INSERT INTO KaiinHenkouData (KaiinNo, Eda, HenkouBi, Riyuu) VALUES"
                            " (101, 1, '2006-05-01', '二'), (101, 2, '2005-04-01', ?)"),
             {Value(longReason)});
        const QString before = rows();
        auto f = openMember(101);
        f->SSTab1->setCurrentIndex(6);
        f->F6(7)->click();
        FlexGrid *g = f->ListHenkou;
        ASSERT_EQ(g->textMatrix(1, 2), longReason);   // the oldest first
        ASSERT_TRUE(f->tBoxKaiin->isVisible());
        {
            ScriptedInteraction script;
            press(f->tBoxKaiin, Qt::Key_Return);   // row 1 passed over as it is
            press(f->tBoxKaiin, Qt::Key_Return);
            typeEnter(f->tBoxKaiin, QStringLiteral("2006/05/02"));   // row 2 changed
            press(f->tBoxKaiin, Qt::Key_Return);
            EXPECT_EQ(script.texts(), QStringList());
        }
        const QString kept = rows();
        EXPECT_NE(kept, before) << "the other row was stored";
        EXPECT_TRUE(kept.endsWith(QStringLiteral(":") + longReason)) << "the long reason stays whole";
        const auto editRow1 = [&](int col) {
            g->setRow(1);
            g->setCol(col);
            f->memberHistoryGrid().setBox();
        };
        {
            ScriptedInteraction script;
            script.then(answer::ok());
            editRow1(1);
            typeEnter(f->tBoxKaiin, QStringLiteral("2005/04/02"));
            press(f->tBoxKaiin, Qt::Key_Return);
            EXPECT_EQ(script.texts(),
                      QStringList{TextTooLongNotice(QStringLiteral("1行目の") + g->textMatrix(0, 2), bytes)});
        }
        EXPECT_EQ(rows(), kept) << "nothing written";
        editRow1(2);
        press(f->tBoxKaiin, Qt::Key_End);
        press(f->tBoxKaiin, Qt::Key_Backspace);
        {
            ScriptedInteraction script;
            press(f->tBoxKaiin, Qt::Key_Return);
            EXPECT_EQ(script.texts(), QStringList());
        }
        EXPECT_EQ(text(QStringLiteral("SELECT Riyuu FROM KaiinHenkouData WHERE Eda=2")), longReason.chopped(1));
        EXPECT_EQ(text(QStringLiteral("SELECT HenkouBi FROM KaiinHenkouData WHERE Eda=2")), QStringLiteral("2005/04/02"));
    }
}

TEST_F(CardPart2, AnAssistantIsAddedRenumberedAndItsDatesFollowTheThreeYearRule)
{
    ScriptedInteraction script;
    auto f = openMember(101);
    f->SSTab1->setCurrentIndex(4);
    EXPECT_EQ(f->ebox(29)->text(), QStringLiteral("3601"));
    f->setBoxText(31, QStringLiteral("補助花子"));
    setDate(*f, 87, "2024", "4", "1");
    setDate(*f, 80, "2024", "4", "10");
    // The code is taken meanwhile by another workstation.
    exec(QStringLiteral("INSERT INTO Hojo (Code, KaiinNo, Namae, DelFlag) VALUES (3601, 102, '他', 0)"));
    script.then(answer::ok());
    f->cmdHojoSave->click();
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("マスターは、No.3602で登録しました。")});
    EXPECT_EQ(text(QStringLiteral("SELECT Namae FROM Hojo WHERE Code=3602 AND KaiinNo=101")), QStringLiteral("補助花子"));
    EXPECT_EQ(text(QStringLiteral("SELECT Namae FROM Hojo WHERE Code=3601")), QStringLiteral("他"));
    EXPECT_EQ(text(QStringLiteral("SELECT SechiBi FROM HojoSechiData WHERE Code=3602 AND Eda=2")), QStringLiteral("2024/04/10"));
    // Loaded again: valid until three years after the installation.
    f->ebox(29)->setText(QStringLiteral("3602"));
    press(f->ebox(29), Qt::Key_Return);
    EXPECT_EQ(f->ebox(90)->text() + "/" + f->ebox(91)->text() + "/" + f->ebox(92)->text(), QStringLiteral("2027/4/1"));
    // A change later than it moves the renewal entry Eda 1 to change + 3 years.
    f->cmdHojoSave->click();
    setDate(*f, 94, "2028", "2", "29");
    f->cmdHojoSave->click();
    EXPECT_EQ(text(QStringLiteral("SELECT KosinBi FROM HojoKosinData WHERE Code=3602 AND Eda=1")), QStringLiteral("2031/02/28"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HojoKosinData")), 1);
    // Saved again without reload: the change row is updated, not doubled.
    f->cmdHojoSave->click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HojoHenkouData")), 1);
    // An abolition date that is no date is named, and nothing of the save is
    // stored; put right, the rest is.
    setDate(*f, 98, "2029", "2", "29");
    f->setBoxText(30, QStringLiteral("ﾊﾅｺ"));
    script.then(answer::ok());
    f->cmdHojoSave->click();
    EXPECT_EQ(LastItem(script.texts()), QStringLiteral("廃止年月日が正しくありません。"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HojoHaisiData")), 0);
    EXPECT_NE(text(QStringLiteral("SELECT Kana FROM Hojo WHERE Code=3602")), QStringLiteral("ﾊﾅｺ"));
    setDate(*f, 98, "", "", "");
    f->cmdHojoSave->click();
    EXPECT_EQ(text(QStringLiteral("SELECT Kana FROM Hojo WHERE Code=3602")), QStringLiteral("ﾊﾅｺ"));
    // A fresh code never shows another assistant's entries.
    f->cmdHojoRight->click();
    EXPECT_EQ(f->ebox(29)->text(), QStringLiteral("3603"));
    EXPECT_TRUE(f->ebox(87)->text().isEmpty());
    EXPECT_TRUE(f->ebox(31)->text().isEmpty());
    f->cmdHojoLeft->click();
    EXPECT_EQ(f->ebox(29)->text(), QStringLiteral("3602"));
    // A code too large for its field is said.
    f->ebox(29)->setText(QStringLiteral("99999999999"));
    script.then(answer::ok());
    f->cmdHojoSave->click();
    EXPECT_TRUE(LastItem(script.texts()).contains(QStringLiteral("コード")));
}

// A birth date typed that is no date is named by the assistant's save, by the
// tab's button and by F10 alike, and nothing of the save is stored (the
// stored birth date is never left standing behind another shown); empty
// boxes keep the stored date; put right, the next save stores it.
// 補助者削除 of a code that names none of the member's assistants (none
// stored, another member's, nothing typed) says so and asks nothing; one of
// his asks its question.
TEST_F(CardPart2, DeletingAnAssistantNotStoredSaysSoWithoutAQuestion)
{
    exec(QStringLiteral("INSERT INTO Hojo (Code, KaiinNo, Namae, DelFlag) VALUES (3601, 101, '補助花子', 0), "
                        "(3602, 102, '他', 0)"));
    ScriptedInteraction script;
    auto f = openMember(101);
    f->SSTab1->setCurrentIndex(4);
    for (const QString &code : {QStringLiteral("3699"), QStringLiteral("3602"), QString()}) {
        SCOPED_TRACE(code.toStdString());
        f->setBoxText(29, code);
        const qsizetype before = script.texts().size();
        script.then(answer::ok());
        f->cmdHojoDel->click();
        EXPECT_EQ(script.texts().mid(before), QStringList{QStringLiteral("登録されていません。")});
        EXPECT_TRUE(script.messageBoxes().isEmpty());
    }
    f->setBoxText(29, QStringLiteral("3601"));
    script.thenMsgBox(ui::MsgCancel);
    f->cmdHojoDel->click();
    ASSERT_EQ(script.messageBoxes().size(), 1);
    EXPECT_EQ(ItemAt(script.messageBoxes(), 0).text, QStringLiteral("コード : 3601\r\n%1\r\nを削除してよろしいですか？").arg(f->ebox(31)->text()));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Hojo WHERE DelFlag = 0")), 2);
}

TEST_F(CardPart2, AnAssistantsBirthDateThatIsNoDateIsRefusedByEitherSave)
{
    exec(QStringLiteral("INSERT INTO Hojo (Code, KaiinNo, KanriNo, Namae, Fax, BirthDay, DelFlag) "
                        "VALUES (3601, 101, 'A-1', '補助花子', '', '1968-10-18', 0)"));
    struct Case {
        const char *name;
        const char *year, *month, *day;
    };
    const Case cases[] = {
        {"no such day", "1968", "2", "30"},
        {"no such month", "1968", "13", "1"},
        {"day missing", "1968", "2", ""},
        {"letters", "1968", "ab", "1"},
    };
    for (const bool byF10 : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (byF10 ? " F10" : " tab"));
            ScriptedInteraction script;
            auto f = openMember(101);
            f->SSTab1->setCurrentIndex(4);
            f->ebox(29)->setText(QStringLiteral("3601"));
            press(f->ebox(29), Qt::Key_Return);
            ASSERT_EQ(f->ebox(73)->text(), QStringLiteral("1968"));
            f->setBoxText(37, QStringLiteral("054-000-0000"));
            setDate(*f, 73, QString::fromUtf8(c.year), QString::fromUtf8(c.month), QString::fromUtf8(c.day));
            script.then(answer::ok());
            if (byF10)
                press(f->ebox(31), Qt::Key_F10);
            else
                f->cmdHojoSave->click();
            EXPECT_EQ(script.texts(), QStringList{QStringLiteral("誕生日が正しくありません。")});
            EXPECT_EQ(text(QStringLiteral("SELECT BirthDay FROM Hojo WHERE Code=3601")), QStringLiteral("1968/10/18"));
            EXPECT_EQ(text(QStringLiteral("SELECT Fax FROM Hojo WHERE Code=3601")), QString());
            // The typing stays to be put right.
            EXPECT_EQ(f->ebox(74)->text(), QString::fromUtf8(c.month));
            EXPECT_EQ(f->ebox(37)->text(), QStringLiteral("054-000-0000"));
        }
    }
    // Empty boxes keep the stored date; a good date is stored.
    ScriptedInteraction script;
    auto f = openMember(101);
    f->SSTab1->setCurrentIndex(4);
    f->ebox(29)->setText(QStringLiteral("3601"));
    press(f->ebox(29), Qt::Key_Return);
    setDate(*f, 73, "", "", "");
    f->setBoxText(37, QStringLiteral("054-000-0000"));
    f->cmdHojoSave->click();
    EXPECT_TRUE(script.texts().isEmpty());
    EXPECT_EQ(text(QStringLiteral("SELECT BirthDay FROM Hojo WHERE Code=3601")), QStringLiteral("1968/10/18"));
    EXPECT_EQ(text(QStringLiteral("SELECT Fax FROM Hojo WHERE Code=3601")), QStringLiteral("054-000-0000"));
    setDate(*f, 73, "1968", "2", "29");
    f->cmdHojoSave->click();
    EXPECT_TRUE(script.texts().isEmpty());
    EXPECT_EQ(text(QStringLiteral("SELECT BirthDay FROM Hojo WHERE Code=3601")), QStringLiteral("1968/02/29"));
}

// The closure's reason typed into its list's line stops at its column's
// 255 bytes, as a text box stops, and is stored as the line shows it.
TEST_F(CardPart2, AClosureReasonTypedIntoItsListHoldsToItsColumn)
{
    ScriptedInteraction script;
    auto f = openMember(101);
    f->SSTab1->setCurrentIndex(6);
    setDate(*f, 53, "2007", "1", "1");
    const QString held = QString(127, QChar(0x6F22)) + QLatin1Char('x');   // 255 bytes
    typeOver(f->cbox(3)->lineEdit(), held + QChar(0x6F22));
    EXPECT_EQ(f->cbox(3)->currentText(), held);
    f->cmdHTHSave->click();
    EXPECT_TRUE(script.texts().isEmpty());
    EXPECT_EQ(text(QStringLiteral("SELECT Riyuu FROM KaiinHaigyouData WHERE KaiinNo=101")), held);
}

TEST_F(CardPart2, AKeyClashInAnAssistantHistoryRollsTheWholeSaveBack)
{
    // Another row already holds the key the change entry needs.
    exec(QStringLiteral("CREATE UNIQUE INDEX clash ON HojoHenkouData (HenkouBi)"));
    exec(QStringLiteral("INSERT INTO HojoHenkouData (Code, Eda, HenkouBi) VALUES (9999, 1, '2025-01-10')"));
    ScriptedInteraction script;
    auto f = openMember(101);
    f->SSTab1->setCurrentIndex(4);
    f->setBoxText(31, QStringLiteral("補助花子"));
    setDate(*f, 94, "2025", "1", "10");
    script.then(answer::ok());
    f->cmdHojoSave->click();
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("既に存在します。")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Hojo")), 0);
    // Saved again after the clash is gone: one assistant row, not two.
    exec(QStringLiteral("DELETE FROM HojoHenkouData"));
    f->cmdHojoSave->click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Hojo WHERE KaiinNo=101")), 1);
}

TEST_F(CardPart2, ATakeoverMarksTheOldAssistantOnlyWhenTheSuccessorIsSaved)
{
    exec(QStringLiteral("INSERT INTO Hojo (Code, KaiinNo, KanriNo, Namae, DelFlag) VALUES (3605, 102, 'A-2', '移籍一郎', 0)"));
    ScriptedInteraction script;
    auto f = openMember(101);
    f->SSTab1->setCurrentIndex(4);
    // Chosen under member 102, then loaded under 101.
    f->eHojo->setText(QStringLiteral("102"));
    f->ebox(29)->setText(QStringLiteral("3605"));
    press(f->ebox(29), Qt::Key_Return);
    EXPECT_EQ(f->ebox(31)->text(), QStringLiteral("移籍一郎"));
    EXPECT_EQ(f->ebox(29)->text(), QStringLiteral("3606"));   // under a fresh code of the card's member
    ASSERT_TRUE(f->pendingTakeover());
    // Not saved: a clear drops it and the old assistant stays live.
    f->Command(1)->click();
    EXPECT_FALSE(f->pendingTakeover());
    EXPECT_EQ(count(QStringLiteral("SELECT DelFlag FROM Hojo WHERE Code=3605")), 0);

    f = openMember(101);
    f->SSTab1->setCurrentIndex(4);
    f->eHojo->setText(QStringLiteral("102"));
    f->ebox(29)->setText(QStringLiteral("3605"));
    press(f->ebox(29), Qt::Key_Return);
    f->cmdHojoSave->click();
    EXPECT_EQ(count(QStringLiteral("SELECT DelFlag FROM Hojo WHERE Code=3605 AND KaiinNo=102")), 2);
    EXPECT_EQ(text(QStringLiteral("SELECT Namae FROM Hojo WHERE Code=3606 AND KaiinNo=101")), QStringLiteral("移籍一郎"));
}

TEST_F(CardPart2, OneF10StoresSectionsPostsAnAssistantAndAChangeTogether)
{
    ScriptedInteraction script;
    auto f = openMember(101);
    click(f->ListBukaiMoto, 2, 0);
    f->cmdBukaiIns->click();
    f->ListYakuin->setTextMatrix(1, 1, QStringLiteral("役職5"));
    f->ListYakuin->setTextMatrix(1, 5, QStringLiteral("5"));
    f->SSTab1->setCurrentIndex(4);
    f->setBoxText(31, QStringLiteral("補助一"));
    setDate(*f, 42, "2010", "10", "10");
    f->Command(3)->click();
    EXPECT_TRUE(script.texts().isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT BukaiCode FROM BukaiData WHERE KaiinNo=101")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT YakuinCode FROM YakuinData WHERE KaiinNo=101")), 5);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Hojo WHERE KaiinNo=101")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KaiinHenkouData WHERE KaiinNo=101")), 1);
    EXPECT_TRUE(f->newFlag());   // cleared after the save
}

TEST_F(CardPart2, TheViewerListsEachKindAndOutlivesTheCard)
{
    exec(QStringLiteral("INSERT INTO KaiinHenkouData (KaiinNo, Eda, HenkouBi, Riyuu) VALUES (101, 1, '2005-04-01', '旧'), "
                        "(101, 2, '2006-05-01', '新')"));
    exec(QStringLiteral("INSERT INTO KaiinHaigyouData (KaiinNo, Eda, HaigyouBi, Riyuu) VALUES (101, 1, '2007-01-01', '死亡')"));
    exec(QStringLiteral("INSERT INTO KaiinTorikesiData (KaiinNo, Eda, TorikesiBi, Riyuu) VALUES (101, 1, '2007-02-01', '取消')"));
    exec(QStringLiteral("INSERT INTO SeikyuNo (Code, Eda, KaiinNo, Dno, SeikyuNo) VALUES (1, 1, 101, 7, 'S-0001')"));
    for (const char *t : {"HojoSechiData", "HojoHenkouData", "HojoHaisiData"})
        exec(QStringLiteral("INSERT INTO %1 (Code, Eda, %2, Riyuu) VALUES (3601, 1, '2006-04-01', 'r')")
                     .arg(QLatin1String(t), QLatin1String(t) == QLatin1String("HojoSechiData") ? QStringLiteral("SechiBi")
                                                : QLatin1String(t) == QLatin1String("HojoHenkouData") ? QStringLiteral("HenkouBi")
                                                                                                       : QStringLiteral("HaisiBi")));
    ScriptedInteraction script;
    {
        auto f = openMember(101);
        f->F6(2)->click();
        Rireki_frm *v = Rireki_frm::current();
        ASSERT_TRUE(v);
        EXPECT_EQ(v->Title->text(), QStringLiteral("会員変更履歴"));
        EXPECT_EQ(v->List->textMatrix(0, 0), QStringLiteral("変更日"));
        EXPECT_EQ(v->List->textMatrix(1, 0), QStringLiteral("2006/05/01"));   // newest first
        EXPECT_EQ(v->List->colWidth(0), 1300);
        EXPECT_EQ(v->List->colAlignment(0), flexAlignRightCenter);
        f->F6(19)->click();
        EXPECT_EQ(v->Title->text(), QStringLiteral("会員廃業履歴"));
        EXPECT_EQ(v->List->textMatrix(0, 0), QStringLiteral("廃業日"));
        EXPECT_EQ(v->List->textMatrix(0, 1), QStringLiteral("廃業事由"));
        f->close();
    }
    Rireki_frm *v = Rireki_frm::current();
    ASSERT_TRUE(v);
    EXPECT_TRUE(v->isVisible());
    struct Case {
        const char *kind, *key, *title, *first;
    };
    const Case cases[] = {
        {"KaiinTorikesi", "101", "会員取消履歴", "2007/02/01"}, {"HojoSechi", "3601", "補助者設置履歴", "2006/04/01"},
        {"HojoHenkou", "3601", "補助者変更履歴", "2006/04/01"}, {"HojoHaisi", "3601", "補助者廃止履歴", "2006/04/01"},
        {"SeikyuNo", "101", "請求番号履歴", "7"},
    };
    for (const Case &c : cases) {
        v->init(QString::fromLatin1(c.kind), QString::fromLatin1(c.key));
        EXPECT_EQ(v->Title->text(), QString::fromUtf8(c.title));
        EXPECT_EQ(v->List->textMatrix(1, 0), QString::fromUtf8(c.first)) << c.kind;
    }
    v->init(QStringLiteral("KaiinHenkou"), QStringLiteral("abc"));
    EXPECT_EQ(v->List->rows(), 1);
    EXPECT_EQ(v->List->colWidth(0), 1500);
    press(v->List->table(), Qt::Key_Escape);
    EXPECT_FALSE(Rireki_frm::current() && Rireki_frm::current()->isVisible());
}

TEST_F(CardPart2, ALookupOfEachFamilyWritesItsPickAndActsAsEnter)
{
    exec(QStringLiteral("INSERT INTO Zip (Yubin, Ken, KuSiGun, Machi) VALUES ('1000001', '東京都', '千代田区', '千代田')"));
    ScriptedInteraction script;
    auto f = open();
    // The name/code search: the member is loaded.
    script.then([](QWidget &w) {
        auto &help = dynamic_cast<HelpKanji_frm &>(w);
        help.Selected = true;
        help.SelCode = QStringLiteral("A-2");
        help.SelKaiinNo = QStringLiteral("102");
        help.hide();
    });
    f->F6(0)->click();
    EXPECT_FALSE(f->newFlag());
    EXPECT_EQ(f->ebox(3)->text(), QStringLiteral("鈴木次郎"));
    // The postal-code dialog: the domicile takes the whole address.
    script.then([](QWidget &w) {
        auto &help = dynamic_cast<HelpYubin_frm &>(w);
        help.Selected = true;
        help.SelYubin = QStringLiteral("100-0001");
        help.SelKen = QStringLiteral("東京都");
        help.SelKuSiGun = QStringLiteral("千代田区");
        help.SelMachi = QStringLiteral("千代田");
        help.hide();
    });
    f->F6(11)->click();
    EXPECT_EQ(f->ebox(38)->text(), QStringLiteral("100-0001"));
    EXPECT_EQ(f->ebox(39)->text(), QStringLiteral("東京都千代田区千代田"));
    // The history grids switch kind.
    f->F6(9)->click();
    EXPECT_EQ(f->sTitleKaiin->text(), QStringLiteral("廃業履歴"));
    EXPECT_EQ(f->ListHenkou->textMatrix(0, 1), QStringLiteral("廃業日"));
    f->F6(5)->click();
    EXPECT_EQ(f->sTitle->text(), QStringLiteral("補助者変更履歴"));
    EXPECT_EQ(f->ListHojo->rows(), 2);
    EXPECT_EQ(script.pending(), 0);
}

// A member picked in the name search by a double-click: the second click comes
// after the search closed, through the window system, onto what lay under the
// row: here the card's 法人, which would make the member a corporation on
// screen.
TEST_F(CardPart2, ADoubleClickOnANameSearchRowOverTheCorporationButtonLoadsThatMemberOnly)
{
    if (const QString why = WhyNoRealClicks(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const char *family[][2] = {{"佐藤", "ｻﾄｳ"}, {"高橋", "ﾀｶﾊｼ"}, {"田中", "ﾀﾅｶ"}, {"伊藤", "ｲﾄｳ"}, {"渡辺", "ﾜﾀﾅﾍﾞ"},
                               {"中村", "ﾅｶﾑﾗ"}, {"小林", "ｺﾊﾞﾔｼ"}, {"加藤", "ｶﾄｳ"}, {"吉田", "ﾖｼﾀﾞ"}, {"山本", "ﾔﾏﾓﾄ"}};
    const char *given[][2] = {{"一郎", "ｲﾁﾛｳ"}, {"花子", "ﾊﾅｺ"}, {"健二", "ｹﾝｼﾞ"}};
    int no = 200;
    for (const auto &f : family)
        for (const auto &g : given) {
            ++no;
            exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, KanriNo, Namae, Kana, Kojin, Hojin, DelFlag)"
                                " VALUES (?, ?, ?, ?, 1, 0, 0)"),
                 {Value(no), Value(QStringLiteral("C-%1").arg(no)),
                  Value(QString::fromUtf8(f[0]) + QStringLiteral("　") + QString::fromUtf8(g[0])),
                  Value(QString::fromUtf8(f[1]) + QStringLiteral(" ") + QString::fromUtf8(g[1]))});
        }
    exec(QStringLiteral("UPDATE Kaiin SET Kojin = 1, Hojin = 0"));   // every one a person
    SlowDoubleClicks slow;
    ScriptedInteraction script;
    auto f = open();
    QPoint at;
    QString kaiinNo, name;
    script.then([&](QWidget &w) {
        auto &help = dynamic_cast<HelpKanji_frm &>(w);
        help.Btn->click();   // every member
        const std::optional<RowClick> c = ClickRowOver(help.List, f->chkhojin);
        ASSERT_TRUE(c);
        at = c->at;
        kaiinNo = help.List->textMatrix(c->row, 2);
        name = help.List->textMatrix(c->row, 4);
        EXPECT_FALSE(help.isVisible());
    });
    f->F6(0)->click();
    ASSERT_FALSE(kaiinNo.isEmpty());
    EXPECT_EQ(f->ebox(1)->text(), kaiinNo);
    EXPECT_EQ(f->ebox(3)->text(), name);
    ASSERT_EQ(QApplication::widgetAt(at), f->chkhojin);
    EXPECT_TRUE(f->chkkojin->isChecked());

    // The double-click's second click.
    RealClick(at);
    EXPECT_EQ(f->ebox(1)->text(), kaiinNo);
    EXPECT_TRUE(f->chkkojin->isChecked());
    EXPECT_FALSE(f->chkhojin->isChecked());
    EXPECT_EQ(script.shown().size(), 1);

    // A click of its own on 法人 selects it as ever.
    RealClick(at);
    EXPECT_TRUE(f->chkhojin->isChecked());
}

} // namespace
} // namespace kr::test
