// The flows of the shared code-table design, run on the section, officer-post,
// title and branch screens.

#include "codes_fixture.h"

#include "codes/code_common.h"
#include "codes/code_tables.h"

#include "shared/ui/boundary.h"

#include "shared/ui/flexgrid.h"
#include "shell/help_kanji_frm.h"
#include "support/real_clicks.h"

#include <QApplication>

#include <sqlite3.h>

namespace kr::test {
namespace {

using ui::MsgOk;
using ui::MsgCancel;

class CodeTableFlows : public CodesTest {
protected:
    void seedBukai()
    {
        exec(QStringLiteral("INSERT INTO Bukai (Code, Namae) VALUES (1, '総務'), (3, '広報'), (7, '研修')"));
    }
};

TEST_F(CodeTableFlows, EmptyTableOpensOnCodeOneAndASaveOffersTheNextCode)
{
    ScriptedInteraction script;
    auto f = openTable("Bukai_frm");
    EXPECT_EQ(f->ebox(0)->text(), "1");
    EXPECT_EQ(f->ebox(0)->selectedText(), "1");
    EXPECT_TRUE(f->newFlag());

    typeOver(f->ebox(1), QStringLiteral("総務部会"));
    press(f->ebox(1), Qt::Key_F10);
    EXPECT_EQ(nameOf("Bukai", 1), QStringLiteral("総務部会"));
    EXPECT_EQ(f->ebox(0)->text(), "2");
    EXPECT_TRUE(f->ebox(1)->text().isEmpty());
    EXPECT_TRUE(f->newFlag());

    EXPECT_TRUE(script.shown().isEmpty());
}

// A save that stores nothing says why, and what was typed stays for mending.
TEST_F(CodeTableFlows, ABlankNameIsRefusedWithTheBoxCaptionAndTheTypingStays)
{
    struct Case {
        const char *screen;
        const char *notice;
    };
    const Case cases[] = {
        {"Bukai_frm", "名称を入力してください。"},
        {"HaigyouRiyu_frm", "事由を入力してください。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.screen);
        ScriptedInteraction script;
        script.then(answer::ok());
        auto f = openTable(c.screen);
        typeOver(f->ebox(0), "5");
        typeOver(f->ebox(1), QStringLiteral("　 "));
        click(f->Command(3));
        EXPECT_EQ(script.texts(), QStringList{QString::fromUtf8(c.notice)});
        EXPECT_EQ(f->ebox(0)->text(), "5");
        EXPECT_EQ(f->ebox(1)->text(), QStringLiteral("　 "));
        EXPECT_EQ(f->focusWidget(), f->ebox(1));
        EXPECT_EQ(count(f->def().table), 0);
    }
}

// The code field is 16 bits wide on every code table: a code it cannot hold,
// or one outside the codes the tables hand out, is refused and left in the
// box; nothing is stored under a changed code. Screens that keep a typed
// code get it with Enter; on the others it is typed over without Enter.
TEST_F(CodeTableFlows, ACodeOutsideOneTo32767IsRefusedAndTheTypingStays)
{
    const char *codes[] = {"40000", "99999999999", "-5", "0", "", "2.5"};
    for (const CodeTableDef &def : CodeTableDefs()) {
        for (const char *code : codes) {
            const QString typed = QString::fromUtf8(code);
            if (def.codeMaxChars > 0 && typed.size() > def.codeMaxChars)
                continue;   // the box takes no such code
            SCOPED_TRACE(def.screen.toStdString() + " code '" + code + "'");
            // Enter in the code box already refuses what is no code (0 and
            // nothing find no row there); the save says it again.
            const bool enterRefuses = def.keepsTypedCode && !typed.isEmpty() && typed != QStringLiteral("0");
            ScriptedInteraction script;
            script.then(answer::ok());
            if (enterRefuses)
                script.then(answer::ok());
            auto f = openTable(def.screen);
            typeOver(f->ebox(0), typed);
            if (typed.isEmpty())
                f->ebox(0)->clear();
            if (def.keepsTypedCode)
                press(f->ebox(0), Qt::Key_Return);
            typeOver(f->ebox(1), QStringLiteral("新しい名称"));
            press(f->ebox(1), Qt::Key_F10);
            EXPECT_EQ(script.texts(),
                      QStringList(enterRefuses ? 2 : 1, QStringLiteral("コードは1～32767の数字で入力してください。")));
            EXPECT_EQ(count(def.table), 0);
            EXPECT_EQ(f->ebox(0)->text(), typed);
            EXPECT_EQ(f->ebox(1)->text(), QStringLiteral("新しい名称"));
            // The refused box takes the focus, its text selected.
            EXPECT_EQ(f->focusWidget(), f->ebox(0));
            EXPECT_EQ(f->ebox(0)->selectedText(), f->ebox(0)->text());
        }
    }
}

TEST_F(CodeTableFlows, TheHighestAndLowestCodesAreStored)
{
    ScriptedInteraction script;
    auto f = openTable("Bu_frm");
    for (const char *code : {"32767", "1"}) {
        enterCode(*f, code);
        typeOver(f->ebox(1), QStringLiteral("部") + code);
        press(f->ebox(1), Qt::Key_F10);
    }
    EXPECT_EQ(nameOf("Bu", 32767), QStringLiteral("部32767"));
    EXPECT_EQ(nameOf("Bu", 1), QStringLiteral("部1"));
    EXPECT_TRUE(script.shown().isEmpty());
}

// After a save or a delete from the name box the offered code shows
// selected; the keyboard is there too, so typing replaces it.
TEST_F(CodeTableFlows, AfterASaveOrDeleteTheFocusIsWhereTheSelectionShows)
{
    seedBukai();
    ScriptedInteraction script;
    script.thenMsgBox(MsgOk);
    auto f = openTable("Bukai_frm");
    typeOver(f->ebox(1), QStringLiteral("新部会"));
    press(f->ebox(1), Qt::Key_F10);
    ASSERT_EQ(nameOf("Bukai", 8), QStringLiteral("新部会"));
    EXPECT_EQ(f->focusWidget(), f->ebox(0));
    EXPECT_EQ(f->ebox(0)->selectedText(), "9");
    typeText("3");
    EXPECT_EQ(f->ebox(0)->text(), "3");
    EXPECT_TRUE(f->ebox(1)->text().isEmpty());

    press(f->ebox(0), Qt::Key_Return);
    ASSERT_EQ(f->focusWidget(), f->ebox(1));
    press(f->ebox(1), Qt::Key_F2);
    EXPECT_EQ(count("Bukai"), 3);
    EXPECT_EQ(f->focusWidget(), f->ebox(0));
    EXPECT_EQ(f->ebox(0)->selectedText(), f->ebox(0)->text());
}

TEST_F(CodeTableFlows, EnterLoadsTheRowOfTheTypedCode)
{
    seedBukai();
    ScriptedInteraction script;
    auto f = openTable("Bukai_frm");
    EXPECT_EQ(f->ebox(0)->text(), "8");

    enterCode(*f, "3");
    EXPECT_EQ(f->ebox(1)->text(), QStringLiteral("広報"));
    EXPECT_FALSE(f->newFlag());
    EXPECT_EQ(f->focusWidget(), f->ebox(1));

    // Letters in the code box make no code: refused, the typing kept and
    // the row shown left as it was.
    script.then(answer::ok());
    enterCode(*f, "A1");
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("コードは1～32767の数字で入力してください。")});
    EXPECT_EQ(f->ebox(0)->text(), "A1");
    EXPECT_EQ(f->ebox(1)->text(), QStringLiteral("広報"));
    EXPECT_EQ(f->focusWidget(), f->ebox(0));

    // Full-width digits are the code they show.
    enterCode(*f, "１");
    EXPECT_EQ(f->ebox(1)->text(), QStringLiteral("総務"));

    // A code without a row: a new record under the typed code.
    enterCode(*f, "5");
    EXPECT_TRUE(f->newFlag());
    EXPECT_EQ(f->ebox(0)->text(), "5");
    EXPECT_TRUE(f->ebox(1)->text().isEmpty());
    EXPECT_EQ(script.texts().size(), 1);   // the refusal of "A1" only
}

TEST_F(CodeTableFlows, OfficerPostsOfferTheNextFreeCodeForACodeWithoutRow)
{
    exec(QStringLiteral("INSERT INTO Yakuin (Code, Namae, Priority) VALUES (1, '会長', 1), (3, '理事', NULL)"));
    ScriptedInteraction script;
    auto f = openTable("Yakuin_frm");
    enterCode(*f, "2");
    EXPECT_TRUE(f->newFlag());
    EXPECT_EQ(f->ebox(0)->text(), "4");

    // A Null priority shows as 0; an empty priority box saves 0.
    enterCode(*f, "3");
    EXPECT_EQ(f->ebox(2)->text(), "0");
    f->ebox(2)->clear();
    press(f->ebox(2), Qt::Key_F10);
    EXPECT_EQ(scalar("SELECT Priority FROM Yakuin WHERE Code=3"), Value::integer(0));

    typeOver(f->ebox(1), QStringLiteral("副会長"));
    typeOver(f->ebox(2), "12");
    press(f->ebox(2), Qt::Key_F10);
    EXPECT_EQ(scalar("SELECT Priority FROM Yakuin WHERE Code=4"), Value::integer(12));
}

// The officer posts' code box holds three characters, and an office keeps
// its 「その他」 under 999: each save stores the name under the code the box
// showed, a free one, and the next free code is offered; none loops.
TEST_F(CodeTableFlows, OfficerPostsUnderATopCodeOf999TakeTheFreeCodesTheBoxShows)
{
    exec(QStringLiteral("INSERT INTO Yakuin (Code, Namae, Priority) VALUES (1, '会長', 1), (999, 'その他', 99)"));
    ScriptedInteraction script;
    auto f = openTable("Yakuin_frm");
    struct Save {
        const char *name;
        const char *offered;
        const char *offeredAfter;
    };
    const Save saves[] = {{"副会長", "2", "3"}, {"理事", "3", "4"}, {"監事", "4", "5"}};
    for (const Save &save : saves) {
        SCOPED_TRACE(save.name);
        const QString name = QString::fromUtf8(save.name);
        EXPECT_EQ(f->ebox(0)->text(), save.offered);
        const int shown = f->ebox(0)->text().toInt();
        typeOver(f->ebox(1), name);
        mustEnd("the save of " + std::string(save.name), [&] { press(f->ebox(1), Qt::Key_F10); });
        EXPECT_EQ(nameOf("Yakuin", shown), name);
        EXPECT_EQ(f->ebox(0)->text(), save.offeredAfter);
        EXPECT_TRUE(f->ebox(1)->text().isEmpty());
    }
    EXPECT_TRUE(script.shown().isEmpty());

    // 999 typed over the new record's code without Enter: stored under the
    // next free code the box shows, and the notice names it.
    script.then(answer::ok());
    typeOver(f->ebox(0), "999");
    typeOver(f->ebox(1), QStringLiteral("顧問"));
    mustEnd("the save over 999", [&] { press(f->ebox(1), Qt::Key_F10); });
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("マスターは、No.5で登録しました。")});
    EXPECT_EQ(nameOf("Yakuin", 5), QStringLiteral("顧問"));
    EXPECT_EQ(f->ebox(0)->text(), "6");

    EXPECT_EQ(count("Yakuin"), 6);
    EXPECT_EQ(nameOf("Yakuin", 999), QStringLiteral("その他"));
    EXPECT_EQ(scalar("SELECT Priority FROM Yakuin WHERE Code=999"), Value::integer(99));
}

// A table whose last code is stored (999 where the box holds three
// characters, 32767 where the column holds no more) offers a code it can
// store; with every code taken the box is empty, F10 says no code is left and
// stores nothing, and a code freed later is stored, typed or offered.
TEST_F(CodeTableFlows, WithTheLastCodeTakenASaveStoresAFreeCodeOrSaysNoneIsLeft)
{
    struct Case {
        const char *screen;
        int last;
    };
    const Case cases[] = {{"Yakuin_frm", 999}, {"Bukai_frm", 32767}, {"Sibu_frm", 32767}, {"Kaigi_frm", 32767}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.screen);
        const QString table = CodeTableDefByScreen(c.screen)->table;
        exec(QStringLiteral("DELETE FROM ") + table);
        exec(QStringLiteral("INSERT INTO %1 (Code, Namae) VALUES (1, '一'), (?, 'その他')").arg(table), {Value(c.last)});
        {
            ScriptedInteraction script;
            auto f = openTable(c.screen);
            EXPECT_EQ(f->ebox(0)->text(), "2");
            typeOver(f->ebox(1), QStringLiteral("二"));
            mustEnd("the save under 2", [&] { press(f->ebox(1), Qt::Key_F10); });
            EXPECT_EQ(nameOf(table, 2), QStringLiteral("二"));
            EXPECT_EQ(nameOf(table, c.last), QStringLiteral("その他"));
            EXPECT_EQ(f->ebox(0)->text(), "3");
            EXPECT_TRUE(script.shown().isEmpty());
        }

        exec(QStringLiteral("DELETE FROM ") + table);
        fillCodes(table, c.last);
        ScriptedInteraction script;
        script.then(answer::ok());
        auto f = openTable(c.screen);
        EXPECT_TRUE(f->ebox(0)->text().isEmpty());
        typeOver(f->ebox(1), QStringLiteral("新しい名称"));
        mustEnd("the save with no code left", [&] { press(f->ebox(1), Qt::Key_F10); });
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("空いているコードがありません。")});
        EXPECT_EQ(count(table), c.last);
        EXPECT_EQ(f->ebox(1)->text(), QStringLiteral("新しい名称"));
        EXPECT_EQ(f->focusWidget(), f->ebox(0));

        // A code deleted by another workstation, typed by hand: stored.
        tdb.openAnother()->exec(QStringLiteral("DELETE FROM %1 WHERE Code=7").arg(table));
        typeOver(f->ebox(0), "7");
        mustEnd("the save under 7", [&] { press(f->ebox(1), Qt::Key_F10); });
        EXPECT_EQ(nameOf(table, 7), QStringLiteral("新しい名称"));
        EXPECT_TRUE(f->ebox(0)->text().isEmpty());

        // A code deleted here is offered again and stored.
        script.thenMsgBox(MsgOk);
        enterCode(*f, "8");
        press(f->ebox(1), Qt::Key_F2);
        EXPECT_EQ(f->ebox(0)->text(), "8");
        typeOver(f->ebox(1), QStringLiteral("八"));
        mustEnd("the save under 8", [&] { press(f->ebox(1), Qt::Key_F10); });
        EXPECT_EQ(nameOf(table, 8), QStringLiteral("八"));
        EXPECT_EQ(count(table), c.last);
        EXPECT_EQ(script.texts().size(), 2);   // the notice and the deletion question
    }
}

TEST_F(CodeTableFlows, PreviousAndNextStepThroughTheCodes)
{
    seedBukai();
    ScriptedInteraction script;
    auto f = openTable("Bukai_frm");

    // From the new record under the next free code back to the highest code.
    click(f->cmdLeft);
    EXPECT_EQ(f->ebox(0)->text(), "7");
    EXPECT_FALSE(f->newFlag());
    click(f->cmdLeft);
    EXPECT_EQ(f->ebox(0)->text(), "3");
    click(f->cmdLeft);
    EXPECT_EQ(f->ebox(0)->text(), "1");
    EXPECT_EQ(f->ebox(1)->text(), QStringLiteral("総務"));
    // Nothing below code 1.
    click(f->cmdLeft);
    EXPECT_EQ(f->ebox(0)->text(), "1");
    EXPECT_FALSE(f->newFlag());

    click(f->cmdRight);
    EXPECT_EQ(f->ebox(0)->text(), "3");
    click(f->cmdRight);
    click(f->cmdRight);
    // Past the highest code: a blank new record with the next free code.
    EXPECT_TRUE(f->newFlag());
    EXPECT_EQ(f->ebox(0)->text(), "8");
    EXPECT_TRUE(f->ebox(1)->text().isEmpty());
}

TEST_F(CodeTableFlows, SavingALoadedRowUpdatesIt)
{
    seedBukai();
    ScriptedInteraction script;
    auto f = openTable("Bukai_frm");
    enterCode(*f, "3");
    typeOver(f->ebox(1), QStringLiteral("  広報部会  "));
    click(f->Command(3));
    EXPECT_EQ(nameOf("Bukai", 3), QStringLiteral("広報部会"));
    EXPECT_EQ(count("Bukai"), 3);
    EXPECT_EQ(f->ebox(0)->text(), "8");
    EXPECT_TRUE(script.shown().isEmpty());
}

TEST_F(CodeTableFlows, ANameLongerThanTheFieldIsCutInShiftJisBytes)
{
    ScriptedInteraction script;
    auto f = openTable("Bukai_frm");
    // 16 full-width characters are 32 bytes; the field holds 30.
    typeOver(f->ebox(1), QString(16, QChar(0x3042)));
    press(f->ebox(1), Qt::Key_Return);
    EXPECT_EQ(f->ebox(1)->text(), QString(15, QChar(0x3042)));
}

TEST_F(CodeTableFlows, ACodeTakenByAnotherWorkstationIsRenumbered)
{
    exec(QStringLiteral("INSERT INTO Bukai (Code, Namae) VALUES (1, '総務'), (2, '広報')"));
    ScriptedInteraction script;
    script.then(answer::ok());
    auto f = openTable("Bukai_frm");
    ASSERT_EQ(f->ebox(0)->text(), "3");
    typeOver(f->ebox(1), QStringLiteral("新部会"));

    auto other = tdb.openAnother();
    other->exec(QStringLiteral("INSERT INTO Bukai (Code, Namae) VALUES (3, '他の端末')"));

    press(f->ebox(1), Qt::Key_F10);
    EXPECT_EQ(nameOf("Bukai", 3), QStringLiteral("他の端末"));
    EXPECT_EQ(nameOf("Bukai", 4), QStringLiteral("新部会"));
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("マスターは、No.4で登録しました。")});
    EXPECT_EQ(f->ebox(0)->text(), "5");
}

TEST_F(CodeTableFlows, ANewRecordTypedOverAUsedCodeIsStoredUnderTheNextCode)
{
    exec(QStringLiteral("INSERT INTO Bukai (Code, Namae) VALUES (1, '総務'), (2, '広報')"));
    ScriptedInteraction script;
    script.then(answer::ok());
    auto f = openTable("Bukai_frm");
    typeOver(f->ebox(0), "1");   // no Enter: still the new record
    typeOver(f->ebox(1), QStringLiteral("新部会"));
    press(f->ebox(1), Qt::Key_F10);
    EXPECT_EQ(nameOf("Bukai", 1), QStringLiteral("総務"));
    EXPECT_EQ(nameOf("Bukai", 3), QStringLiteral("新部会"));
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("マスターは、No.3で登録しました。")});
}

// The engine refuses the insert once, as when another workstation adds the
// code between the look-up and the write.
int gRaceShots = 0;
void takeShot(sqlite3_context *c, int, sqlite3_value **)
{
    sqlite3_result_int(c, gRaceShots > 0 ? gRaceShots-- : 0);
}

TEST_F(CodeTableFlows, ADuplicateKeyAtTheWriteIsReportedAndTheRecordRenumbered)
{
    exec(QStringLiteral("INSERT INTO Bukai (Code, Namae) VALUES (1, '総務')"));
    ASSERT_EQ(sqlite3_create_function(tdb.db().handle(), "kr_race_shot", 0, SQLITE_UTF8, nullptr, takeShot,
                                      nullptr, nullptr),
              SQLITE_OK);
    exec(QStringLiteral("CREATE TEMP TRIGGER race BEFORE INSERT ON Bukai WHEN kr_race_shot() "
                        "BEGIN INSERT INTO Bukai (Code, Namae) VALUES (NEW.Code, '他の端末'); END"));
    gRaceShots = 1;
    ScriptedInteraction script;
    script.then(answer::ok()).then(answer::ok());
    auto f = openTable("Bukai_frm");
    typeOver(f->ebox(1), QStringLiteral("新部会"));
    press(f->ebox(1), Qt::Key_F10);
    EXPECT_EQ(script.texts(), (QStringList{QStringLiteral("既に存在します。"),
                                           QStringLiteral("マスターは、No.2で登録しました。")}));
    EXPECT_EQ(nameOf("Bukai", 2), QStringLiteral("新部会"));
    EXPECT_EQ(count("Bukai"), 2);
}

TEST_F(CodeTableFlows, ALoadedRowThatVanishedIsNotWrittenAgain)
{
    seedBukai();
    ScriptedInteraction script;
    script.then(answer::ok());
    auto f = openTable("Bukai_frm");
    enterCode(*f, "3");
    typeOver(f->ebox(1), QStringLiteral("広報部会"));

    tdb.openAnother()->exec(QStringLiteral("DELETE FROM Bukai WHERE Code=3"));
    press(f->ebox(1), Qt::Key_F10);
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("データが異常です。")});
    EXPECT_EQ(count("Bukai"), 2);
    // Nothing was stored: the typing stays.
    EXPECT_FALSE(f->newFlag());
    EXPECT_EQ(f->ebox(1)->text(), QStringLiteral("広報部会"));
}

// A shown row whose code was typed over without Enter: the save must not
// write the shown name onto the row of the typed code, nor onto a new row.
TEST_F(CodeTableFlows, ASaveNeverWritesOntoARowTheUserDidNotLoad)
{
    seedBukai();
    ScriptedInteraction script;
    script.then(answer::ok()).then(answer::ok());
    auto f = openTable("Bukai_frm");
    enterCode(*f, "1");

    typeOver(f->ebox(0), "3");
    typeOver(f->ebox(1), QStringLiteral("改名"));
    press(f->ebox(1), Qt::Key_F10);
    EXPECT_EQ(nameOf("Bukai", 1), QStringLiteral("総務"));
    EXPECT_EQ(nameOf("Bukai", 3), QStringLiteral("広報"));

    enterCode(*f, "1");
    typeOver(f->ebox(0), "5");
    typeOver(f->ebox(1), QStringLiteral("改名"));
    press(f->ebox(1), Qt::Key_F10);
    EXPECT_EQ(count("Bukai"), 3);
    EXPECT_EQ(nameOf("Bukai", 1), QStringLiteral("総務"));
    EXPECT_EQ(script.texts(), (QStringList{QStringLiteral("データが異常です。"), QStringLiteral("データが異常です。")}));
}

TEST_F(CodeTableFlows, ALockThatDoesNotClearEndsInAMessage)
{
    auto other = tdb.openAnother();
    other->begin();
    other->exec(QStringLiteral("INSERT INTO Bukai (Code, Namae) VALUES (9, '保留中')"));
    // The engine's own wait made short; the screen's attempts stay as they are.
    tdb.db().setBusyTimeout(20);

    ScriptedInteraction script;
    script.then(answer::ok());
    auto f = openTable("Bukai_frm");
    typeOver(f->ebox(1), QStringLiteral("新部会"));
    press(f->ebox(1), Qt::Key_F10);
    EXPECT_EQ(script.texts(), QStringList{ui::LockedNotice()});
    other->rollback();
    EXPECT_EQ(count("Bukai"), 0);
    EXPECT_EQ(f->ebox(1)->text(), QStringLiteral("新部会"));

    // Once the lock is gone the save goes through.
    press(f->ebox(1), Qt::Key_F10);
    EXPECT_EQ(nameOf("Bukai", 1), QStringLiteral("新部会"));
}

TEST_F(CodeTableFlows, DeleteAsksWithTheTypedTextsAndHonoursCancel)
{
    seedBukai();
    ScriptedInteraction script;
    script.thenMsgBox(MsgCancel).thenMsgBox(MsgOk);
    auto f = openTable("Bukai_frm");
    enterCode(*f, "3");
    typeOver(f->ebox(1), QStringLiteral("広報（旧）"));
    press(f->ebox(1), Qt::Key_F2);
    EXPECT_EQ(nameOf("Bukai", 3), QStringLiteral("広報"));
    EXPECT_EQ(f->ebox(0)->text(), "8");   // cleared in every case

    ASSERT_EQ(script.messageBoxes().size(), 1);
    const auto &q = ItemAt(script.messageBoxes(), 0);
    EXPECT_EQ(q.text, QStringLiteral("コード : 3\r\n広報（旧）\r\nを削除してよろしいですか？"));
    EXPECT_EQ(q.title, QStringLiteral("削除"));
    EXPECT_EQ(q.buttons, ui::MsgButtons::OkCancel);
    EXPECT_EQ(q.icon, ui::MsgIcon::Stop);

    enterCode(*f, "3");
    click(f->Command(2));
    EXPECT_EQ(count("Bukai"), 2);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Bukai WHERE Code=3").toInt(), 0);

    // A code without a row: said, and nothing is asked.
    script.thenMsgBox(MsgOk);
    typeOver(f->ebox(0), "5");
    press(f->ebox(0), Qt::Key_F2);
    ASSERT_EQ(script.messageBoxes().size(), 3);
    EXPECT_EQ(ItemAt(script.messageBoxes(), 2).text, QStringLiteral("登録されていません。"));
    EXPECT_EQ(ItemAt(script.messageBoxes(), 2).buttons, ui::MsgButtons::Ok);
}

// Deleting while another workstation holds the write lock: the delete is
// not done, a notice says why, and the screen goes on working.
TEST_F(CodeTableFlows, ADeleteUnderAHeldLockGivesANoticeAndTheScreenStaysUsable)
{
    seedBukai();
    auto other = tdb.openAnother();
    other->begin();
    tdb.db().setBusyTimeout(20);

    ScriptedInteraction script;
    script.thenMsgBox(MsgOk).then(answer::ok());
    auto f = openTable("Bukai_frm");
    enterCode(*f, "3");
    press(f->ebox(1), Qt::Key_F2);
    ASSERT_EQ(script.texts().size(), 2);
    EXPECT_EQ(ItemAt(script.texts(), 1), ui::LockedNotice());
    EXPECT_EQ(f->ebox(0)->text(), "3");
    EXPECT_EQ(f->ebox(1)->text(), QStringLiteral("広報"));

    other->rollback();
    EXPECT_EQ(count("Bukai"), 3);
    script.thenMsgBox(MsgOk);
    press(f->ebox(1), Qt::Key_F2);
    EXPECT_EQ(count("Bukai"), 2);
    EXPECT_EQ(f->ebox(0)->text(), "8");
}

TEST_F(CodeTableFlows, ACodeInUseIsNotDeleted)
{
    seedBukai();
    exec(QStringLiteral("INSERT INTO BukaiData (KaiinNo, BukaiCode) VALUES (10, 7)"));
    ScriptedInteraction script;
    script.thenMsgBox(MsgOk);
    auto f = openTable("Bukai_frm");
    enterCode(*f, "7");
    press(f->ebox(1), Qt::Key_F2);
    EXPECT_EQ(nameOf("Bukai", 7), QStringLiteral("研修"));
    ASSERT_EQ(script.messageBoxes().size(), 1);
    EXPECT_EQ(ItemAt(script.messageBoxes(), 0).text, QStringLiteral("このコードは使用されています。"));
    EXPECT_EQ(ItemAt(script.messageBoxes(), 0).buttons, ui::MsgButtons::Ok);
}

TEST_F(CodeTableFlows, ABranchNamedByADeletedMemberIsStillInUse)
{
    exec(QStringLiteral("INSERT INTO Sibu (Code, Namae) VALUES (1, '中央'), (2, '北')"));
    exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, SibuCode, DelFlag) VALUES (100, 2, 1)"));
    ScriptedInteraction script;
    script.thenMsgBox(MsgOk);
    auto f = openTable("Sibu_frm");
    enterCode(*f, "2");
    press(f->ebox(1), Qt::Key_F2);
    EXPECT_EQ(count("Sibu"), 2);
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("このコードは使用されています。")});
}

// Non-members keep their title as its text: a title is in use while a
// non-member carries that text, whatever its code.
TEST_F(CodeTableFlows, ATitleIsInUseWhileANonMemberCarriesItsText)
{
    exec(QStringLiteral("INSERT INTO Katagaki (Code, Namae) VALUES (1, '会長'), (2, '理事')"));
    exec(QStringLiteral("INSERT INTO KaiinGai (Code, Namae, Katagaki) VALUES (1, '山田', '会長')"));
    ScriptedInteraction script;
    script.thenMsgBox(MsgOk).thenMsgBox(MsgOk);
    auto f = openTable("Katagaki_frm");

    enterCode(*f, "1");
    press(f->ebox(1), Qt::Key_F2);
    EXPECT_EQ(nameOf("Katagaki", 1), QStringLiteral("会長"));

    enterCode(*f, "2");
    press(f->ebox(1), Qt::Key_F2);
    EXPECT_EQ(count("Katagaki"), 1);
    EXPECT_EQ(script.texts(), (QStringList{QStringLiteral("このコードは使用されています。"),
                                           QStringLiteral("コード : 2\r\n理事\r\nを削除してよろしいですか？")}));
}

TEST_F(CodeTableFlows, TheSearchDialogLoadsThePickedRow)
{
    seedBukai();
    ScriptedInteraction script;
    script.then([](QWidget &w) {
        auto &help = static_cast<HelpKanji_frm &>(w);
        EXPECT_EQ(help.key(), QStringLiteral("Bukai"));
        ASSERT_EQ(help.List->rows(), 3);
        help.List->setRow(1);
        LayRowCursor(help.List, help.tBox);
        press(help.tBox, Qt::Key_Return);
    });
    auto f = openTable("Bukai_frm");
    press(f->ebox(0), Qt::Key_F6);
    EXPECT_EQ(f->ebox(0)->text(), "3");
    EXPECT_EQ(f->ebox(1)->text(), QStringLiteral("広報"));
    EXPECT_FALSE(f->newFlag());
    EXPECT_EQ(f->focusWidget(), f->ebox(1));

    // Esc in the dialog changes nothing.
    script.then([](QWidget &w) { press(&w, Qt::Key_Escape); });
    click(f->F6(0));
    EXPECT_EQ(f->ebox(0)->text(), "3");
    EXPECT_EQ(f->ebox(1)->text(), QStringLiteral("広報"));
}

// Offices pick from a list by a double-click. Its first click picks the row
// and closes the search; its second comes through the window system after,
// onto what lay beneath the row: here 前へ, which would step the screen to the
// branch before the one picked.
TEST_F(CodeTableFlows, ADoubleClickOnASearchRowOverTheStepButtonShowsThatRow)
{
    if (const QString why = WhyNoRealClicks(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const char *branches[] = {"静岡", "清水", "浜松", "沼津", "三島", "富士", "富士宮", "島田", "伊豆", "御殿場",
                              "藤枝", "焼津", "掛川", "磐田", "袋井", "湖西", "下田", "熱海"};
    for (int code = 1; code <= int(std::size(branches)); ++code)
        exec(QStringLiteral("INSERT INTO Sibu (Code, Namae) VALUES (?, ?)"),
             {Value(code), Value(QString::fromUtf8(branches[code - 1]) + QStringLiteral("支部"))});
    SlowDoubleClicks slow;
    ScriptedInteraction script;
    auto f = openTable("Sibu_frm");
    QPoint at;
    QString code, name;
    script.then([&](QWidget &w) {
        auto &help = as<HelpKanji_frm>(w);
        const std::optional<RowClick> c = ClickRowOver(help.List, f->cmdLeft);
        ASSERT_TRUE(c);
        at = c->at;
        code = help.List->textMatrix(c->row, 0);
        name = help.List->textMatrix(c->row, 1);
        EXPECT_FALSE(help.isVisible());
    });
    click(f->F6(0));
    ASSERT_FALSE(code.isEmpty());
    ASSERT_GT(code.toInt(), 1) << "前へ would show nothing before the first branch";
    EXPECT_EQ(f->ebox(0)->text(), code);
    EXPECT_EQ(f->ebox(1)->text(), name);
    ASSERT_EQ(QApplication::widgetAt(at), f->cmdLeft);

    // The double-click's second click.
    RealClick(at);
    EXPECT_EQ(f->ebox(0)->text(), code);
    EXPECT_EQ(f->ebox(1)->text(), name);

    // A click of its own on 前へ steps back as ever.
    RealClick(at);
    EXPECT_EQ(f->ebox(0)->text(), QString::number(code.toInt() - 1));
    EXPECT_EQ(f->ebox(1)->text(), QString::fromUtf8(branches[code.toInt() - 2]) + QStringLiteral("支部"));
}

TEST_F(CodeTableFlows, EscClosesWithoutSavingAndUnloadsTheSearchDialog)
{
    ScriptedInteraction script;
    auto f = openTable("Bukai_frm");
    HelpKanji_frm::instance();
    typeOver(f->ebox(1), QStringLiteral("未保存"));
    press(f->ebox(1), Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(HelpKanji_frm::loaded(), nullptr);
    EXPECT_EQ(count("Bukai"), 0);
}

} // namespace
} // namespace kr::test
