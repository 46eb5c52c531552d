// The non-member card: new records under free, deleted and meanwhile taken
// numbers, shown records overtyped or deleted meanwhile, refused numbers,
// browsing, the conversions on Enter, the address split, titles, delete and
// a lock held by another workstation.

#include "nonmembers_fixture.h"
#include "support/changed_elsewhere.h"

#include "nonmembers/kaiingai_frm.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace kr::test {
namespace {

const QString kInconsistent = QStringLiteral("データが異常です。");
const QString kBadCode = QStringLiteral("コード番号は不正です。");

class KaiinGaiCard : public NonMembersTest {
protected:
    std::unique_ptr<KaiinGai_frm> open()
    {
        auto f = std::make_unique<KaiinGai_frm>();
        ScaleForm(*f);
        showActive(*f);
        f->init();
        return f;
    }
};

TEST_F(KaiinGaiCard, NewRecordsUnderFreeDeletedAndTakenNumbers)
{
    nonMember(1, u8("一"));
    nonMember(2, u8("二"), 1, 1, 1);
    struct Case {
        const char *typed;     // nullptr: the proposed number
        bool takenMeanwhile;   // another workstation stores the number first
        int stored;
        QStringList notices;
    };
    const Case cases[] = {
        {nullptr, false, 3, {}},
        {"2", false, 4, {u8("マスターは、No.4で登録しました。")}},
        {"10", false, 10, {}},
        {"20", true, 21, {u8("マスターは、No.21で登録しました。")}},
    };
    for (const Case &c : cases) {
        ScriptedInteraction script;
        auto f = open();
        if (c.typed) {
            enter(f->ebox(0), QString::fromLatin1(c.typed));
            EXPECT_EQ(f->focusWidget(), f->ebox(1));
        }
        EXPECT_TRUE(f->NewRecord);
        if (c.takenMeanwhile)
            tdb.openAnother()->exec(QStringLiteral("INSERT INTO KaiinGai (Code, Namae) VALUES (?, 'other')"),
                                    {Value::lng(c.stored - 1)});
        enter(f->ebox(2), u8("新規") + QString::number(c.stored));
        for (int i = 0; i < c.notices.size(); ++i)
            script.then(answer::ok());
        press(f->ebox(2), Qt::Key_F10);
        EXPECT_EQ(script.texts(), c.notices) << c.stored;
        EXPECT_EQ(row(c.stored), u8("新規") + QString::number(c.stored) + "||0|1|0");
        // Cleared to the next number.
        EXPECT_EQ(f->ebox(0)->text(), QString::number(c.stored + 1));
        EXPECT_TRUE(f->ebox(2)->text().isEmpty());
    }
    EXPECT_EQ(row(2), u8("二||1|1|1"));
}

// The code box shows five digits: with 99999 stored (a number kept apart)
// the card offers the lowest free number, and a number taken meanwhile moves
// on to the next one the box shows. With every such number taken (deleted
// cards keep theirs) the box is empty and a save says so, storing nothing.
TEST_F(KaiinGaiCard, PastTheLargestNumberItsBoxShowsACardTakesTheLowestFreeOne)
{
    nonMember(1, u8("一"));
    nonMember(99999, u8("その他"));
    {
        ScriptedInteraction script;
        auto f = open();
        EXPECT_EQ(f->ebox(0)->text(), "2");
        tdb.openAnother()->exec(QStringLiteral("INSERT INTO KaiinGai (Code, Namae) VALUES (2, 'other')"));
        typeOver(f->ebox(2), u8("新規"));
        script.then(answer::ok());
        press(f->ebox(2), Qt::Key_F10);
        EXPECT_EQ(script.texts(), QStringList{u8("マスターは、No.3で登録しました。")});
        EXPECT_EQ(row(3), u8("新規||0|1|0"));
        EXPECT_EQ(f->ebox(0)->text(), "4");
    }
    exec(QStringLiteral("WITH RECURSIVE n(c) AS (SELECT 4 UNION ALL SELECT c + 1 FROM n WHERE c < 99998) "
                        "INSERT INTO KaiinGai (Code, Namae, DelFlag) SELECT c, 'x', c % 2 FROM n"));
    ScriptedInteraction script;
    auto f = open();
    EXPECT_TRUE(f->ebox(0)->text().isEmpty());
    typeOver(f->ebox(2), u8("満杯"));
    script.then(answer::ok());
    press(f->ebox(2), Qt::Key_F10);
    // A taken number typed over the empty box: none to move on to.
    typeOver(f->ebox(0), QStringLiteral("5"));
    script.then(answer::ok());
    press(f->ebox(2), Qt::Key_F10);
    EXPECT_EQ(script.texts(), QStringList(2, u8("空いているコードがありません。")));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KaiinGai").toInt(), 99999);
    EXPECT_EQ(f->ebox(2)->text(), u8("満杯"));
    EXPECT_EQ(f->focusWidget(), f->ebox(0));
}

TEST_F(KaiinGaiCard, AShownRecordIsSavedUnderItsOwnLiveNumberOnly)
{
    nonMember(1, u8("一"));
    nonMember(2, u8("二"));
    ScriptedInteraction script;
    auto f = open();
    enter(f->ebox(0), QStringLiteral("1"));
    EXPECT_FALSE(f->NewRecord);
    EXPECT_EQ(f->ebox(2)->text(), u8("一"));
    typeOver(f->ebox(2), u8("一改"));
    press(f->ebox(2), Qt::Key_F10);
    EXPECT_EQ(row(1), u8("一改||1|1|0"));

    // Overtyped without Enter.
    enter(f->ebox(0), QStringLiteral("1"));
    typeOver(f->ebox(2), u8("上書き"));
    typeOver(f->ebox(0), QStringLiteral("2"));
    script.then(answer::ok());
    press(f->ebox(0), Qt::Key_F10);
    // Deleted meanwhile.
    enter(f->ebox(0), QStringLiteral("2"));
    typeOver(f->ebox(2), u8("消えた"));
    tdb.openAnother()->exec(QStringLiteral("UPDATE KaiinGai SET DelFlag = 1 WHERE Code = 2"));
    script.then(answer::ok());
    press(f->ebox(2), Qt::Key_F10);
    EXPECT_EQ(script.texts(), (QStringList{kInconsistent, kInconsistent}));
    EXPECT_EQ(row(1), u8("一改||1|1|0"));
    EXPECT_EQ(row(2), u8("二||1|1|1"));
    EXPECT_EQ(f->ebox(2)->text(), u8("消えた"));   // the typing stays
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KaiinGai").toInt(), 2);
}

TEST_F(KaiinGaiCard, ANumberIsOneWholeNumber)
{
    nonMember(1, u8("一"));
    nonMember(12, u8("十二"));
    ScriptedInteraction script;
    auto f = open();
    script.then(answer::ok());
    enter(f->ebox(0), QStringLiteral("1-2"));   // no code: refused, finds neither 1 nor 12
    EXPECT_EQ(script.texts(), QStringList{kBadCode});
    EXPECT_TRUE(f->NewRecord);
    EXPECT_TRUE(f->ebox(2)->text().isEmpty());
    for (const char *typed : {"", "0", "abc", "5-", "1-2"}) {
        typeOver(f->ebox(0), QString::fromLatin1(typed));
        typeOver(f->ebox(2), u8("名前"));
        script.then(answer::ok());
        press(f->ebox(2), Qt::Key_F10);
        EXPECT_EQ(script.texts().value(script.texts().size() - 1), kBadCode) << typed;
        EXPECT_EQ(f->ebox(2)->text(), u8("名前"));
        EXPECT_EQ(f->ebox(0)->text(), QString::fromLatin1(typed));
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KaiinGai").toInt(), 2);
}

TEST_F(KaiinGaiCard, BrowsingSkipsDeletedRows)
{
    nonMember(1, u8("一"));
    nonMember(2, u8("二"), 1, 1, 1);
    nonMember(3, u8("三"));
    ScriptedInteraction script;
    auto f = open();
    EXPECT_EQ(f->ebox(0)->text(), QStringLiteral("4"));
    f->cmdLeft->click();
    EXPECT_EQ(f->ebox(2)->text(), u8("三"));
    f->cmdLeft->click();
    EXPECT_EQ(f->ebox(0)->text(), QStringLiteral("1"));
    EXPECT_EQ(f->ebox(2)->text(), u8("一"));
    f->cmdLeft->click();   // nothing below 1
    EXPECT_EQ(f->ebox(0)->text(), QStringLiteral("1"));
    f->cmdRight->click();
    EXPECT_EQ(f->ebox(0)->text(), QStringLiteral("3"));
    f->cmdRight->click();   // past the last: a new record numbered over all rows
    EXPECT_EQ(f->ebox(0)->text(), QStringLiteral("4"));
    EXPECT_TRUE(f->NewRecord);
    f->ebox(0)->clear();
    f->cmdRight->click();
    EXPECT_EQ(f->ebox(0)->text(), QStringLiteral("1"));
}

TEST_F(KaiinGaiCard, EnterConvertsReadingAndPostcodeAndSplitsTheAddress)
{
    exec(u8("INSERT INTO Zip (Yubin, Ken, KuSiGun, Machi) VALUES"
            " ('4600001', '愛知県', '名古屋市中区', '丸の内一丁目ＡＢＣ'),"      // 18 characters
            " ('0600001', '北海道', 'あいうえおかきくけこさしすせそ', '町'),"   // 19, prefecture and city 18
            " ('1000001', '東京都', '千代田区', '一番町'),"
            " ('1000001', '東京都', '千代田区', '二番町')"));
    ScriptedInteraction script;
    auto f = open();
    enter(f->ebox(1), u8("たなか　タロウ"));
    EXPECT_EQ(f->ebox(1)->text(), u8("ﾀﾅｶ ﾀﾛｳ"));
    // Full-width typing is narrowed before the box's eight bytes are counted.
    enter(f->ebox(3), u8("４６０－０００１"));
    EXPECT_EQ(f->ebox(3)->text(), QStringLiteral("460-0001"));
    EXPECT_EQ(f->ebox(4)->text(), u8("愛知県名古屋市中区丸の内一丁目ＡＢＣ"));
    EXPECT_EQ(f->focusWidget(), f->ebox(4));

    press(f->ebox(0), Qt::Key_F1);
    enter(f->ebox(3), QStringLiteral("060-0001"));
    EXPECT_EQ(f->ebox(4)->text(), u8("北海道"));
    EXPECT_EQ(f->ebox(5)->text(), u8("あいうえおかきくけこさしすせそ町"));

    // A typed first line stays.
    press(f->ebox(0), Qt::Key_F1);
    typeOver(f->ebox(4), u8("手入力"));
    enter(f->ebox(3), QStringLiteral("460-0001"));
    EXPECT_EQ(f->ebox(4)->text(), u8("手入力"));

    // The postal search fills the address once; nothing opens again after it.
    press(f->ebox(0), Qt::Key_F1);
    script.then([](QWidget &w) {
        auto &help = dynamic_cast<HelpYubin_frm &>(w);
        help.Selected = true;
        help.SelYubin = QStringLiteral("100-0001");
        help.SelKen = u8("東京都");
        help.SelKuSiGun = u8("千代田区");
        help.SelMachi = u8("二番町");
        help.hide();
    });
    f->F6(1)->click();
    EXPECT_EQ(script.pending(), 0);
    EXPECT_EQ(script.shown().size(), 1);
    EXPECT_EQ(f->ebox(3)->text(), QStringLiteral("100-0001"));
    EXPECT_EQ(f->ebox(4)->text(), u8("東京都千代田区二番町"));
    EXPECT_EQ(f->focusWidget(), f->ebox(4));
}

TEST_F(KaiinGaiCard, TitlesClassesAndDivisionsAreStoredAndShown)
{
    ScriptedInteraction script;
    auto f = open();
    EXPECT_EQ(f->cbox(0)->count(), 3);
    EXPECT_EQ(f->cbox(2)->currentText(), u8("一般"));
    enter(f->ebox(2), u8("自由肩書"));
    f->cbox(0)->setEditText(u8("顧問（自由入力）"));
    f->cbox(1)->setCurrentIndex(2);
    f->cbox(2)->setCurrentIndex(2);
    press(f->ebox(2), Qt::Key_F10);
    EXPECT_EQ(row(1), u8("自由肩書|顧問（自由入力）|2|2|0"));
    enter(f->ebox(0), QStringLiteral("1"));
    EXPECT_EQ(f->cbox(0)->currentText(), u8("顧問（自由入力）"));
    EXPECT_EQ(f->cbox(1)->currentText(), u8("関係団体"));
    EXPECT_EQ(f->cbox(2)->currentText(), u8("特別"));
    // A long name is cut to the box's limit as it is typed.
    typeOver(f->ebox(2), QString(30, QChar(0x3042)));
    EXPECT_EQ(f->ebox(2)->text(), QString(25, QChar(0x3042)));
}

// The title typed into its list's line holds to its column's 50 bytes as a
// text box does: typed key by key it stops there, given at once (a commit, a
// paste) it is refused whole naming 肩書; what the line shows is what F10
// stores, never a piece of it.
TEST_F(KaiinGaiCard, ATitleTypedIntoItsListHoldsToItsColumnAndIsStoredWhole)
{
    const QString held = QString(25, QChar(0x6F22));   // 漢 × 25: the column's 50 bytes
    const QString over = held + QChar(0x6F22);
    ScriptedInteraction script;
    auto f = open();
    enter(f->ebox(2), u8("外部太郎"));
    QLineEdit *line = f->cbox(0)->lineEdit();
    ASSERT_NE(line, nullptr);
    typeOver(line, over);
    EXPECT_EQ(f->cbox(0)->currentText(), held) << "typed key by key";
    EXPECT_TRUE(script.texts().isEmpty());
    for (const bool paste : {false, true}) {
        SCOPED_TRACE(paste ? "pasted" : "committed");
        line->clear();
        line->setFocus(Qt::OtherFocusReason);
        script.then(answer::ok());
        if (paste) {
            QGuiApplication::clipboard()->setText(over);
            press(line, Qt::Key_V, Qt::ControlModifier);
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(over);
            QApplication::sendEvent(line, &commit);
        }
        QApplication::processEvents();
        EXPECT_EQ(LastItem(script.texts()), u8("肩書は全角25文字（半角50文字）までにして下さい。"));
        EXPECT_EQ(f->cbox(0)->currentText(), QString());
    }
    // As much as it holds, committed, is stored whole by F10.
    QInputMethodEvent commit;
    commit.setCommitString(held);
    QApplication::sendEvent(line, &commit);
    press(f->ebox(2), Qt::Key_F10);
    EXPECT_EQ(row(1), u8("外部太郎|") + held + u8("|0|1|0"));
}

TEST_F(KaiinGaiCard, DeleteAsksAndClearsOnlyAfterADelete)
{
    nonMember(1, u8("一"));
    ScriptedInteraction script;
    auto f = open();
    enter(f->ebox(0), QStringLiteral("1"));
    script.thenMsgBox(ui::MsgCancel);
    press(f->ebox(1), Qt::Key_F2);
    EXPECT_EQ(script.messageBoxes().value(0).text, u8("コード : 1を削除してよろしいですか？"));
    EXPECT_EQ(f->ebox(2)->text(), u8("一"));   // Cancel keeps the screen
    EXPECT_EQ(row(1), u8("一||1|1|0"));
    script.thenMsgBox(ui::MsgOk).then(answer::ok());
    press(f->ebox(1), Qt::Key_F2);
    EXPECT_EQ(row(1), u8("一||1|1|1"));
    EXPECT_EQ(f->ebox(0)->text(), QStringLiteral("2"));
    // A number no row has, or a deleted one: said before any question.
    for (const QString &code : {QStringLiteral("7"), QStringLiteral("1")}) {
        enter(f->ebox(0), code);
        typeOver(f->ebox(2), u8("未登録"));
        script.then(answer::ok());
        press(f->ebox(2), Qt::Key_F2);
        EXPECT_EQ(script.texts().mid(script.texts().size() - 1), QStringList{u8("登録されていません。")});
        EXPECT_EQ(script.messageBoxes().size(), 2);
        EXPECT_EQ(f->ebox(2)->text(), u8("未登録"));
    }
}

TEST_F(KaiinGaiCard, AWriteLockHeldElsewhereStoresNothingAndSaysSo)
{
    ScriptedInteraction script;
    auto f = open();
    enter(f->ebox(2), u8("待ち"));
    auto other = tdb.openAnother();
    other->begin();
    tdb.db().setBusyTimeout(20);
    script.then(answer::ok());
    press(f->ebox(2), Qt::Key_F10);
    other->rollback();
    EXPECT_EQ(script.texts(), QStringList{u8("他の端末が使用中のため保存できませんでした。")});
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KaiinGai").toInt(), 0);
    EXPECT_EQ(f->ebox(2)->text(), u8("待ち"));
}

// A second workstation writes the shown card between its showing and its
// save: a change to another box stays beside the card's own, the same box
// changed on both is refused naming it (nothing written, the typing kept),
// and a card deleted meanwhile is refused as before.
TEST_F(KaiinGaiCard, ChangesElsewhereStayAndTheSameBoxIsNeverOverwritten)
{
    const struct {
        const char *name;
        const char *elsewhere;
        bool blankDivision;      // the card's 区分 is changed too
        QStringList notices;
        const char *tel, *fax;   // stored afterwards
        const char *rest;        // Namae|Katagaki|BunruiCode|KubunCode|DelFlag afterwards
    } cases[] = {
        {"another box", "UPDATE KaiinGai SET Fax = '052-9', BunruiCode = 2 WHERE Code = 1", false, {}, "03-1234", "052-9",
         "一||2|1|0"},
        {"the same box", "UPDATE KaiinGai SET Tel = '052-8' WHERE Code = 1", false, {ChangedElsewhereText("電話")}, "052-8",
         "052-2", "一||1|1|0"},
        {"the same combo", "UPDATE KaiinGai SET KubunCode = 2 WHERE Code = 1", true, {ChangedElsewhereText("区分")}, "052-1",
         "052-2", "一||1|2|0"},
        {"deleted", "UPDATE KaiinGai SET DelFlag = 1 WHERE Code = 1", false, {kInconsistent}, "052-1", "052-2",
         "一||1|1|1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DELETE FROM KaiinGai"));
        nonMember(1, u8("一"));
        ScriptedInteraction script;
        for (qsizetype i = 0; i < c.notices.size(); ++i)
            script.then(answer::ok());
        auto f = open();
        enter(f->ebox(0), QStringLiteral("1"));
        tdb.openAnother()->exec(QString::fromUtf8(c.elsewhere));
        typeOver(f->ebox(7), QStringLiteral("03-1234"));
        if (c.blankDivision)
            f->cbox(2)->setCurrentIndex(0);
        press(f->ebox(7), Qt::Key_F10);
        EXPECT_EQ(script.texts(), c.notices);
        EXPECT_EQ(scalar("SELECT Tel FROM KaiinGai WHERE Code = 1").toString(), QString::fromLatin1(c.tel));
        EXPECT_EQ(scalar("SELECT Fax FROM KaiinGai WHERE Code = 1").toString(), QString::fromLatin1(c.fax));
        EXPECT_EQ(row(1), u8(c.rest));
        if (!c.notices.isEmpty()) {
            EXPECT_EQ(f->ebox(7)->text(), QStringLiteral("03-1234"));   // the typing stays
            continue;
        }
        // The saved card leaves the screen; shown again, it shows what the
        // other workstation stored, and a save of that box from it is no
        // change made elsewhere.
        EXPECT_TRUE(f->NewRecord);
        EXPECT_TRUE(f->ebox(8)->text().isEmpty());
        enter(f->ebox(0), QStringLiteral("1"));
        EXPECT_EQ(f->ebox(8)->text(), QStringLiteral("052-9"));
        typeOver(f->ebox(8), QStringLiteral("03-5678"));
        press(f->ebox(8), Qt::Key_F10);
        EXPECT_TRUE(script.texts().isEmpty());
        EXPECT_EQ(scalar("SELECT Fax FROM KaiinGai WHERE Code = 1").toString(), QStringLiteral("03-5678"));
        EXPECT_EQ(scalar("SELECT Tel FROM KaiinGai WHERE Code = 1").toString(), QStringLiteral("03-1234"));
    }
}

TEST_F(KaiinGaiCard, TheCardsOwnSaveIsNoChangeElsewhere)
{
    nonMember(1, u8("一"));
    ScriptedInteraction script;
    auto f = open();
    for (const char *tel : {"03-1111", "03-2222"}) {
        enter(f->ebox(0), QStringLiteral("1"));
        typeOver(f->ebox(7), QString::fromLatin1(tel));
        press(f->ebox(7), Qt::Key_F10);
        EXPECT_EQ(scalar("SELECT Tel FROM KaiinGai WHERE Code = 1").toString(), QString::fromLatin1(tel));
    }
    EXPECT_TRUE(script.texts().isEmpty());
}

// A reading saved without its Enter (F10 from the box, or after a click) is
// stored as Enter stores it, so that a search by reading finds it.
TEST_F(KaiinGaiCard, AReadingSavedWithoutItsEnterIsStoredHalfWidth)
{
    ScriptedInteraction script;
    auto f = open();
    enter(f->ebox(2), u8("山田"));
    typeOver(f->ebox(1), u8("やまだ　はなこ"));
    press(f->ebox(1), Qt::Key_F10);
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join(u'|').toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT Kana FROM KaiinGai WHERE Namae = '山田'")).toString(),
              u8("ﾔﾏﾀﾞ ﾊﾅｺ"));
}

} // namespace
} // namespace kr::test
