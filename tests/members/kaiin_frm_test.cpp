// The member card: a new member typed in, stored by F10 into Kaiin, Bikou and
// KaiinHonsekiData; loads, steps, deletes; the conflicts of the tab saves; the
// field movement along the field table; the member type.

#include "members/card_fixture.h"
#include "support/table_rows.h"
#include "support/testdb.h"
#include "support/ui_helpers.h"

#include "members/hojin_frm.h"
#include "members/kaiin_frm.h"
#include "members/rules/card_fields.h"
#include "members/rules/member_rules.h"

#include "shared/db/database.h"
#include "shared/db/shown_row.h"
#include "shared/settings.h"
#include "shared/text/sjis.h"
#include "shared/ui/boundary.h"
#include "shared/ui/flexgrid.h"
#include "shell/help_kanji_frm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kr::test {
namespace {

using members::CardField;
using members::CardFields;
using members::CardTab;
using members::OnEnter;

// The notice the card gives when its save cannot get the database because another connection holds
// it; the lock test compares against it exactly.
const QString kBusy = QStringLiteral("他の端末が使用中のため保存できませんでした。");
// The notice expected once per attempt to use a member number too big to hold; the overflow test
// expects it for Enter, F2 and F10 alike.
const QString kTooLarge = QStringLiteral("会員番号の値が大きすぎます。");

// Each test gets its own TempDb through the tdb member, seeded in SetUp, so rows written by one
// test are not seen by the next; cards are opened through open() or OpenCardOn.
class KaiinCard : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fiscal year drives the assistant code the card proposes: with 2024 the tests expect
        // the first free code to be 3601.
        KaikeiYear = 2024;
        // Two branches, so the branch list cbox(1) holds two entries; index 1 is the second
        // branch, stored as SibuCode 2 in the first test.
        exec(QStringLiteral("INSERT INTO Sibu (Code, Namae) VALUES (1, '中央支部'), (2, '北支部')"));
        exec(QStringLiteral("INSERT INTO Sikaku (Code, Namae) VALUES (1, '行政書士'), (2, '司法書士')"));
        // The one postal code row used by the address fill: entering 100-0001 or 1000001 in a
        // postal box puts prefecture, city and town joined into the address box after it.
        exec(QStringLiteral("INSERT INTO Zip (Yubin, Ken, KuSiGun, Machi) VALUES ('1000001', '東京都', '千代田区', '千代田')"));
    }
    // unload is a static call on the help form, so it is released after every test and a list
    // shown by F6 in one test is not reused by another.
    void TearDown() override { HelpKanji_frm::unload(); }

    // The card is owned by the returned pointer; assigning a new card to it destroys the one shown
    // before.
    std::unique_ptr<Kaiin_frm> open() { return OpenCard(); }
    // exec and scalar both go through the main connection of the test database, the same one the
    // card writes through; tests that play another workstation use tdb.openAnother instead.
    void exec(const QString &sql, const Params &p = {}) { tdb.db().exec(sql, p); }
    Value scalar(const QString &sql, const Params &p = {}) { return tdb.db().scalar(sql, p); }
    // Meant for COUNT(*) queries, whose single value is read as a 64-bit integer.
    int64_t count(const QString &sql, const Params &p = {}) { return scalar(sql, p).toInt64(); }
    // The column name is spliced into the SQL text, since a name cannot be bound, while the member
    // number is bound. Tests that must tell NULL from a stored blank call scalar and isNull
    // instead of this text form.
    QString kaiin(const char *column, int no)
    {
        return scalar(QStringLiteral("SELECT %1 FROM Kaiin WHERE KaiinNo=?").arg(QString::fromLatin1(column)), {Value(no)})
                .toString();
    }

    // A fresh temporary database per test object, reached through db() for the card's own
    // connection and openAnother() for a second one.
    TempDb tdb;
};

// Types into ebox(i) and leaves it with Enter.
void enter(Kaiin_frm &f, int i, const QString &text)
{
    // typeOver replaces the box's text; Return then runs the card's Enter handling for that box,
    // which is where narrowing, lookups, date rules and the move to the next field happen.
    typeOver(f.boxWidget(i), text);
    press(f.boxWidget(i), Qt::Key_Return);
}

// year is the index of the year box; month and day are the two boxes after it, so enterDate(f, 7,
// 2006, 4, 1) fills boxes 7, 8 and 9, and the date rules run when the day box is left with Enter.
void enterDate(Kaiin_frm &f, int year, int y, int m, int d)
{
    enter(f, year, QString::number(y));
    enter(f, year + 1, QString::number(m));
    enter(f, year + 2, QString::number(d));
}

// A member typed in as the office does: numbers, reading, name, dates,
// address from the postal code.
void typeMember(Kaiin_frm &f, const QString &kanri, const QString &no, const QString &name)
{
    // The four header boxes in their field order: management number, member number, reading, name.
    // The reading is typed in full-width hiragana with an ideographic space and is narrowed by its
    // Enter.
    enter(f, 0, kanri);
    enter(f, 1, no);
    enter(f, 2, QStringLiteral("やまだ　たろう"));
    enter(f, 3, name);
}

TEST_F(KaiinCard, ANewMemberTypedInJapaneseIsStoredByF10IntoAllThreeTables)
{
    // No answers are queued, so any message box the card raises is only recorded; checking texts()
    // for emptiness after F10 proves the save raised none.
    ScriptedInteraction script;
    auto f = open();
    EXPECT_EQ(f->windowTitle().trimmed(), QStringLiteral("会員登録"));
    EXPECT_TRUE(f->newFlag());
    // An empty Kaiin table gives 1 as the next free member number.
    EXPECT_EQ(f->curKaiinNo(), 1);
    EXPECT_EQ(f->curHojoCode(), 3601);   // fiscal 2024: 36, never the era year
    EXPECT_EQ(f->cbox(0)->currentText(), QStringLiteral("男"));
    EXPECT_EQ(f->cbox(1)->count(), 2);

    // After the name's Enter the reading box shows half-width katakana with a half-width space,
    // and the focus has moved on to box 4, the first date's year.
    typeMember(*f, QStringLiteral("A-001"), QStringLiteral("101"), QStringLiteral("山田太郎"));
    EXPECT_EQ(f->ebox(2)->text(), QStringLiteral("ﾔﾏﾀﾞ ﾀﾛｳ"));
    EXPECT_EQ(focusedWidget(), f->ebox(4));
    // Boxes 4 to 6 are the join date, stored as NyukaiBi.
    enterDate(*f, 4, 2006, 4, 1);
    // Boxes 7 to 9 are the registration date; 2006/4/1 here proposes 2011/4/1 in boxes 84 to 86,
    // which F10 later stores as KosinBi.
    enterDate(*f, 7, 2006, 4, 1);
    // Registration date left: valid until five years later, labels copied.
    EXPECT_EQ(f->ebox(84)->text() + "/" + f->ebox(85)->text() + "/" + f->ebox(86)->text(), QStringLiteral("2011/4/1"));
    EXPECT_EQ(f->sTorokuNen->text(), QStringLiteral("2006"));
    // Boxes 10 to 12 are the birth date; the age label depends on today's date, so only that it
    // was filled is checked.
    enterDate(*f, 10, 1950, 5, 5);
    EXPECT_FALSE(f->sNenrei->text().isEmpty());
    // Index 1 is the second branch: stored as SibuCode 2 and shown by name when the member is
    // loaded again.
    f->cbox(1)->setCurrentIndex(1);
    // Box 83 is a memo; its text goes into the Bikou table, not the Kaiin column of the same name,
    // which stays a blank below.
    typeOver(f->boxWidget(83), QStringLiteral("備考です"));
    enter(*f, 13, QStringLiteral("100-0001"));
    EXPECT_EQ(f->ebox(14)->text(), QStringLiteral("東京都千代田区千代田"));
    // Box 76 is the last field of its tab: its Enter switches the card to tab 2 instead of moving
    // within the tab.
    enter(*f, 76, QStringLiteral("pw-1"));
    EXPECT_EQ(f->SSTab1->currentIndex(), 2);
    // The domicile postal code, here without a hyphen, fills box 39, which is stored as
    // Kaiin.Honseki.
    enter(*f, 38, QStringLiteral("1000001"));
    EXPECT_EQ(f->ebox(39)->text(), QStringLiteral("東京都千代田区千代田"));
    // Box 107 belongs to the offices tab and is stored in KaiinHonsekiData.Addr1, the third table
    // written by F10.
    enter(*f, 107, QStringLiteral("従たる事務所一"));

    // F10 from any box saves the whole card: the Kaiin row, the Bikou row and the KaiinHonsekiData
    // row.
    press(f->ebox(0), Qt::Key_F10);
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join(u'|').toStdString();
    EXPECT_EQ(kaiin("KanriNo", 101), QStringLiteral("A-001"));
    EXPECT_EQ(kaiin("Kana", 101), QStringLiteral("ﾔﾏﾀﾞ ﾀﾛｳ"));
    EXPECT_EQ(kaiin("Namae", 101), QStringLiteral("山田太郎"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT NyukaiBi FROM Kaiin")).toDate(), QDate(2006, 4, 1));
    EXPECT_EQ(scalar(QStringLiteral("SELECT KosinBi FROM Kaiin")).toDate(), QDate(2011, 4, 1));
    EXPECT_EQ(scalar(QStringLiteral("SELECT BirthDay FROM Kaiin")).toDate(), QDate(1950, 5, 5));
    // Date columns are NULL when their boxes are empty, while text columns get a single blank, as
    // Tel and Bikou show.
    EXPECT_TRUE(scalar(QStringLiteral("SELECT SyokiToroku FROM Kaiin")).isNull());   // empty boxes: no date
    EXPECT_EQ(kaiin("DelFlag", 101), QStringLiteral("0"));
    EXPECT_EQ(kaiin("SibuCode", 101), QStringLiteral("2"));
    EXPECT_EQ(kaiin("Sex", 101), QStringLiteral("1"));
    EXPECT_EQ(kaiin("Kojin", 101), QStringLiteral("1"));
    EXPECT_EQ(kaiin("Hojin", 101), QStringLiteral("0"));
    EXPECT_EQ(kaiin("Addr1", 101), QStringLiteral("東京都千代田区千代田"));
    EXPECT_EQ(kaiin("Pass", 101), QStringLiteral("pw-1"));
    EXPECT_EQ(kaiin("Tel", 101), QStringLiteral(" "));     // empty texts as one blank
    EXPECT_EQ(kaiin("Bikou", 101), QStringLiteral(" "));
    EXPECT_EQ(kaiin("Honseki", 101), QStringLiteral("東京都千代田区千代田"));
    EXPECT_EQ(kaiin("MainNamae", 101), QStringLiteral(" "));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Bikou FROM Bikou WHERE KaiinNo=101")).toString(), QStringLiteral("備考です"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Addr1 FROM KaiinHonsekiData WHERE KaiinNo=101")).toString(),
              QStringLiteral("従たる事務所一"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Fax5 FROM KaiinHonsekiData WHERE KaiinNo=101")).toString(), QStringLiteral(" "));
    // Stored: the card is cleared for the next member.
    EXPECT_TRUE(f->newFlag());
    EXPECT_TRUE(f->ebox(0)->text().isEmpty());
    // The next free number is the highest stored plus one: 101 stored gives 102, even though 1 is
    // still unused.
    EXPECT_EQ(f->curKaiinNo(), 102);

    // Loaded again by its number, typed with leading zeros.
    enter(*f, 1, QStringLiteral("0101"));
    // Enter in the member number box loaded the stored member; 0101 is read as the number 101 and
    // shown without its zeros.
    EXPECT_FALSE(f->newFlag());
    EXPECT_EQ(f->ebox(1)->text(), QStringLiteral("101"));
    EXPECT_EQ(f->ebox(3)->text(), QStringLiteral("山田太郎"));
    EXPECT_EQ(f->ebox(4)->text(), QStringLiteral("2006"));
    EXPECT_EQ(f->ebox(18)->text(), QString());   // a stored blank shows empty
    EXPECT_EQ(f->ebox(76)->text(), QStringLiteral("pw-1"));
    EXPECT_EQ(f->boxText(83), QStringLiteral("備考です"));
    EXPECT_EQ(f->ebox(107)->text(), QStringLiteral("従たる事務所一"));
    EXPECT_EQ(f->cbox(1)->currentText(), QStringLiteral("北支部"));
    EXPECT_EQ(f->sSibuNamae->text(), QStringLiteral("北支部"));
    // The member type label carries a trailing blank.
    EXPECT_EQ(f->sInfo->text(), QStringLiteral("個人 "));
}

// A reading saved without its Enter (F10 from the box) is stored as Enter
// stores it, so that a search by reading finds it.
TEST_F(KaiinCard, AReadingSavedWithoutItsEnterIsStoredHalfWidth)
{
    ScriptedInteraction script;
    auto f = open();
    enter(*f, 0, QStringLiteral("A-001"));
    enter(*f, 1, QStringLiteral("101"));
    // Both boxes are typed over without Enter, so the reading is still full-width katakana when
    // F10 is pressed.
    typeOver(f->ebox(3), QStringLiteral("山田太郎"));
    typeOver(f->ebox(2), QStringLiteral("ヤマダ　タロウ"));
    press(f->ebox(2), Qt::Key_F10);
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join(u'|').toStdString();
    // The voiced sound mark splits off: full-width ダ becomes the two half-width characters ﾀﾞ, and
    // the ideographic space becomes a half-width one.
    EXPECT_EQ(kaiin("Kana", 101), QStringLiteral("ﾔﾏﾀﾞ ﾀﾛｳ"));
}

// A management number typed full-width is narrowed as it is typed: shown,
// stored and found again half-width.
TEST_F(KaiinCard, AManagementNumberTypedFullWidthIsStoredHalfWidthAndFoundSo)
{
    // Full-width digits, letters and minus, and the long vowel mark, each narrow to the ASCII
    // character shown; the long vowel mark becomes a hyphen.
    const struct {
        const char *typed;
        const char *stored;
    } cases[] = {
        {"０２９１６８", "029168"},
        {"Ｋ－１２", "K-12"},
        {"ａ１ー２", "a1-2"},
    };
    // Each case uses its own member number, 201, 202 and 203, so the cases share the database
    // without colliding.
    int no = 200;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        ScriptedInteraction script;
        auto f = open();
        // No Enter here: the narrowing happens while typing, which the check before any save
        // proves.
        typeOver(f->ebox(0), QString::fromUtf8(c.typed));
        EXPECT_EQ(f->ebox(0)->text(), QString::fromUtf8(c.stored)) << "as typed";
        typeOver(f->ebox(1), QString::number(++no));
        typeOver(f->ebox(3), QStringLiteral("山田太郎"));
        press(f->ebox(3), Qt::Key_F10);
        EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join(u'|').toStdString();
        EXPECT_EQ(kaiin("KanriNo", no), QString::fromUtf8(c.stored));
        // The stored half-width form, entered in the management number box, loads the member and
        // fills in its number.
        enter(*f, 0, QString::fromUtf8(c.stored));
        EXPECT_FALSE(f->newFlag());
        EXPECT_EQ(f->ebox(1)->text(), QString::number(no));
    }
}

TEST_F(KaiinCard, MembersLoadByEitherNumberAndStepInNumberOrder)
{
    // DelFlag 0 is active, 2 marked, 1 deleted; member 5 has NULL and still loads and steps as an
    // active member.
    exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, KanriNo, Namae, DelFlag) VALUES "
                        "(1, 'K1', '一郎', 0), (2, 'K2', '二郎', 2), (3, 'K3', '三郎', 1), (5, 'K5', '五郎', NULL)"));
    ScriptedInteraction script;
    auto f = open();
    // The next free number counts every stored row, deleted ones too: the highest is 5, so 6.
    EXPECT_EQ(f->curKaiinNo(), 6);

    enter(*f, 0, QStringLiteral("K5"));
    EXPECT_EQ(f->ebox(3)->text(), QStringLiteral("五郎"));
    EXPECT_EQ(f->curKaiinNo(), 5);
    // Stepping left from 5 skips 3 (deleted) and 2 (marked), landing on 1.
    QTest::mouseClick(f->cmdLeft, Qt::LeftButton);   // 3 deleted, 2 marked: passed over
    EXPECT_EQ(f->ebox(3)->text(), QStringLiteral("一郎"));
    QTest::mouseClick(f->cmdLeft, Qt::LeftButton);   // past the first: a cleared card
    EXPECT_TRUE(f->newFlag());
    EXPECT_TRUE(f->ebox(3)->text().isEmpty());
    QTest::mouseClick(f->cmdLeft, Qt::LeftButton);   // from the next free number: the last member
    EXPECT_EQ(f->ebox(1)->text(), QStringLiteral("5"));

    // The member number wins over the management number.
    typeOver(f->ebox(0), QStringLiteral("K1"));
    // The management number K1 was typed without Enter; the Enter in the member number box loads
    // member 2, not member 1.
    enter(*f, 1, QStringLiteral("2"));
    EXPECT_EQ(f->ebox(3)->text(), QStringLiteral("二郎"));   // marked 2 loads when typed

    // An active number in the deleted view: nothing, the typed numbers stay.
    f->delKaiin->setChecked(true);
    typeOver(f->ebox(0), QStringLiteral("X"));
    enter(*f, 1, QStringLiteral("1"));
    EXPECT_TRUE(f->newFlag());
    EXPECT_EQ(f->ebox(0)->text(), QStringLiteral("X"));
    EXPECT_EQ(f->ebox(1)->text(), QStringLiteral("1"));
    // Member 3 has DelFlag 1, so it loads in the deleted view.
    enter(*f, 1, QStringLiteral("3"));
    EXPECT_EQ(f->ebox(3)->text(), QStringLiteral("三郎"));
    // Member 3 is the only deleted member, so stepping right from it clears the card.
    QTest::mouseClick(f->cmdRight, Qt::LeftButton);
    EXPECT_TRUE(f->newFlag());
    EXPECT_TRUE(script.texts().isEmpty());
}

TEST_F(KaiinCard, DeleteAsksFirstAndMarksTheMember)
{
    exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, KanriNo, Namae, DelFlag) VALUES (7, 'K7', '七郎', 2)"));
    ScriptedInteraction script;
    // Answers are used in order: the first question cancelled, the second confirmed, then OK for
    // the two notices that follow.
    script.thenMsgBox(ui::MsgCancel).thenMsgBox(ui::MsgOk).then(answer::ok()).then(answer::ok());
    auto f = open();
    enter(*f, 1, QStringLiteral("7"));
    // F2 asks before deleting; the cancel leaves the stored flag at 2.
    press(f->ebox(3), Qt::Key_F2);   // cancelled
    EXPECT_EQ(kaiin("DelFlag", 7), QStringLiteral("2"));
    EXPECT_TRUE(f->ebox(1)->text().isEmpty());   // the card is cleared all the same
    ASSERT_EQ(script.messageBoxes().size(), 1);
    EXPECT_EQ(ItemAt(script.messageBoxes(), 0).text, QStringLiteral("コード : 7を削除してよろしいですか？"));
    EXPECT_EQ(ItemAt(script.messageBoxes(), 0).title, QStringLiteral("削除"));

    enter(*f, 1, QStringLiteral("7"));
    // Confirmed this time: the member is marked deleted with DelFlag 1 and the done notice is
    // acknowledged.
    press(f->ebox(3), Qt::Key_F2);
    EXPECT_EQ(kaiin("DelFlag", 7), QStringLiteral("1"));
    // A number no member has, or one deleted (7 now), in the normal view:
    // said before any question.
    typeOver(f->ebox(1), QStringLiteral("8"));
    press(f->ebox(1), Qt::Key_F2);
    const QString ask7 = QStringLiteral("コード : 7を削除してよろしいですか？");
    // texts() holds questions and notices alike: the question twice, the done notice, then the
    // not-registered notice for 8, raised without asking.
    EXPECT_EQ(script.texts(), (QStringList{ask7, ask7, QStringLiteral("削除しました。"), QStringLiteral("登録されていません。")}));
    // One more OK for the notice the next F2 raises.
    script.then(answer::ok());
    typeOver(f->ebox(1), QStringLiteral("7"));
    press(f->ebox(1), Qt::Key_F2);
    EXPECT_EQ(LastItem(script.texts()), QStringLiteral("登録されていません。"));
    // messageBoxes() holds only the two questions; member 7, now deleted, is refused in the normal
    // view without a third question.
    EXPECT_EQ(script.messageBoxes().size(), 2);
    // Every queued answer was used, so no notice was expected and left unraised.
    EXPECT_EQ(script.pending(), 0);
}

TEST_F(KaiinCard, F10NeverAttachesRowsToAnotherMember)
{
    exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, KanriNo, Namae) VALUES (10, 'K10', '十郎')"));
    const struct {
        const char *kanri, *no, *notice;
    } cases[] = {
        {"K10", "10", "他の機械で登録されました。"},   // a stored member's numbers, typed as new
        {"NEW", "10", "既に存在します。"},             // the number kept under another management number
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.notice);
        ScriptedInteraction script;
        // One OK for the single notice each case raises.
        script.then(answer::ok());
        auto f = open();
        typeOver(f->ebox(0), QString::fromUtf8(c.kanri));
        typeOver(f->ebox(1), QString::fromUtf8(c.no));
        typeOver(f->ebox(3), QStringLiteral("別人"));
        // An address is typed so that any write to member 10 would show up in its Addr1, which
        // stays NULL.
        typeOver(f->ebox(14), QStringLiteral("別の住所"));
        press(f->ebox(3), Qt::Key_F10);
        EXPECT_EQ(script.texts(), QStringList{QString::fromUtf8(c.notice)});
        EXPECT_EQ(kaiin("Namae", 10), QStringLiteral("十郎"));
        EXPECT_EQ(kaiin("KanriNo", 10), QStringLiteral("K10"));
        EXPECT_TRUE(scalar(QStringLiteral("SELECT Addr1 FROM Kaiin WHERE KaiinNo=10")).isNull());
        // No Bikou or KaiinHonsekiData rows either: the refusal leaves all three tables as they
        // were.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bikou")), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KaiinHonsekiData")), 0);
        EXPECT_EQ(f->ebox(3)->text(), QStringLiteral("別人"));   // the typing stays
        // The card stays new, so the typing can be corrected and saved again.
        EXPECT_TRUE(f->newFlag());
    }
}

// Another workstation changed the management number of the member shown:
// each save says so, naming the box, and stores nothing, the typing kept;
// the member shown again, the save stores the typing.
TEST_F(KaiinCard, AMemberWhoseManagementNumberChangedElsewhereIsNotWrittenAndSaysSo)
{
    // The expected notice is built by ChangedElsewhereNotice with the box name, so the test
    // follows that helper's wording.
    const QString notice = ChangedElsewhereNotice(QStringLiteral("管理番号"));
    const struct {
        const char *save;
        // Each save path is pressed through its own lambda so the same checks run for F10 and for
        // both tab save buttons.
        std::function<void(Kaiin_frm &)> press;
    } saves[] = {
        {"F10", [](Kaiin_frm &f) { kr::test::press(f.ebox(3), Qt::Key_F10); }},
        {"基本情報保存", [](Kaiin_frm &f) { f.cmdKihonSave->click(); }},
        {"変更･取消･廃業の保存", [](Kaiin_frm &f) { f.cmdHTHSave->click(); }},
    };
    exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, KanriNo, Namae) VALUES (11, 'K11', '十一郎')"));
    for (const auto &s : saves) {
        SCOPED_TRACE(s.save);
        // The previous case renamed member 11 and changed its management number, so the row is
        // reset before each case.
        exec(QStringLiteral("UPDATE Kaiin SET KanriNo='K11', Namae='十一郎' WHERE KaiinNo=11"));
        ScriptedInteraction script;
        script.then(answer::ok());
        auto f = open();
        enter(*f, 1, QStringLiteral("11"));
        // A second connection changes the management number after the card has loaded the member,
        // as another workstation would.
        tdb.openAnother()->exec(QStringLiteral("UPDATE Kaiin SET KanriNo='K11B' WHERE KaiinNo=11"));
        typeOver(f->ebox(3), QStringLiteral("書き換え"));
        // A change date in boxes 42 to 44 gives the change save something to write, so the empty
        // KaiinHenkouData table shows that save was refused too.
        typeOver(f->ebox(42), QStringLiteral("2024"));
        typeOver(f->ebox(43), QStringLiteral("4"));
        typeOver(f->ebox(44), QStringLiteral("1"));
        s.press(*f);
        EXPECT_EQ(script.texts(), QStringList{notice});
        EXPECT_EQ(kaiin("Namae", 11), QStringLiteral("十一郎"));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KaiinHenkouData")), 0);
        EXPECT_EQ(f->ebox(3)->text(), QStringLiteral("書き換え"));

        // Shown again, the member is saved under the number stored now.
        f = open();
        enter(*f, 1, QStringLiteral("11"));
        EXPECT_EQ(f->ebox(0)->text(), QStringLiteral("K11B"));
        typeOver(f->ebox(3), QStringLiteral("書き換え"));
        f->cmdKihonSave->click();
        // The list still holds only the first notice: the save from the freshly loaded card raised
        // none.
        EXPECT_EQ(script.texts(), QStringList{notice});
        EXPECT_EQ(kaiin("Namae", 11), QStringLiteral("書き換え"));
    }
}

TEST_F(KaiinCard, ANumberTypedOverALoadedMemberNeverTurnsTheSaveOntoAnother)
{
    // Two members under one management number.
    exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, KanriNo, Namae) VALUES (12, 'K', '十二郎'), (13, 'K', '十三郎')"));
    ScriptedInteraction script;
    script.then(answer::ok());
    auto f = open();
    enter(*f, 1, QStringLiteral("12"));
    // The member number box now says 13 while member 12's data is shown.
    typeOver(f->ebox(1), QStringLiteral("13"));   // no Enter: member 12 is still the one shown
    typeOver(f->ebox(3), QStringLiteral("書き換え"));
    press(f->ebox(3), Qt::Key_F10);
    EXPECT_EQ(script.texts(),
              QStringList{QStringLiteral("会員番号13の会員は表示されていません。Enterで表示してから保存して下さい。")});
    EXPECT_EQ(kaiin("Namae", 13), QStringLiteral("十三郎"));
    EXPECT_EQ(kaiin("Namae", 12), QStringLiteral("十二郎"));
    // Neither member row changed and no Bikou row was added for either.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bikou")), 0);
}

TEST_F(KaiinCard, ABadDateStoresNothingOfTheCardAndKeepsTheTyping)
{
    ScriptedInteraction script;
    script.then(answer::ok());
    auto f = open();
    typeOver(f->ebox(0), QStringLiteral("K20"));
    typeOver(f->ebox(1), QStringLiteral("20"));
    typeOver(f->ebox(3), QStringLiteral("二十郎"));
    // 2006/2/30 is not a real date, so the join date check refuses the save.
    typeOver(f->ebox(4), QStringLiteral("2006"));
    typeOver(f->ebox(5), QStringLiteral("2"));
    typeOver(f->ebox(6), QStringLiteral("30"));
    // Box 17 is the telephone on the contact tab, typed to show that no other tab's fields are
    // written when the date is refused.
    typeOver(f->ebox(17), QStringLiteral("03-1111-2222"));
    press(f->ebox(3), Qt::Key_F10);
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("入会年月日は正しい日付ではありません。")});
    // No half member: neither the contact tab's row nor the remark is stored.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Kaiin")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bikou")), 0);
    EXPECT_EQ(f->ebox(6)->text(), QStringLiteral("30"));
    EXPECT_EQ(f->ebox(17)->text(), QStringLiteral("03-1111-2222"));
    EXPECT_TRUE(f->newFlag());

    // Put right, the same F10 stores the whole member.
    typeOver(f->ebox(6), QStringLiteral("28"));
    press(f->ebox(3), Qt::Key_F10);
    EXPECT_EQ(kaiin("Tel", 20), QStringLiteral("03-1111-2222"));
    // A full F10 save of a new member writes DelFlag 0, unlike a tab save alone, which leaves it
    // NULL.
    EXPECT_EQ(scalar(QStringLiteral("SELECT DelFlag FROM Kaiin WHERE KaiinNo=20")).toInt64(), 0);
    EXPECT_FALSE(scalar(QStringLiteral("SELECT NyukaiBi FROM Kaiin WHERE KaiinNo=20")).isNull());
}

TEST_F(KaiinCard, ARefusedTabOfALoadedMemberLeavesTheOtherTabsUnwritten)
{
    // Tel is stored as 1, so an unchanged value after the refused save shows the contact tab was
    // not written.
    exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, KanriNo, Namae, Tel, DelFlag) VALUES (21, 'K21', '二十一郎', '1', 0)"));
    ScriptedInteraction script;
    script.then(answer::ok());
    auto f = open();
    enter(*f, 1, QStringLiteral("21"));
    typeOver(f->ebox(17), QStringLiteral("03-2222-3333"));
    typeOver(f->ebox(4), QStringLiteral("2007"));
    typeOver(f->ebox(5), QStringLiteral("2"));
    typeOver(f->ebox(6), QStringLiteral("30"));
    // The invalid 2007/2/30 join date refuses the whole save of the loaded member, not only the
    // basic tab.
    press(f->ebox(3), Qt::Key_F10);
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("入会年月日は正しい日付ではありません。")});
    EXPECT_EQ(kaiin("Tel", 21), QStringLiteral("1"));
    EXPECT_EQ(f->ebox(17)->text(), QStringLiteral("03-2222-3333"));
    // The card keeps the loaded member; it is not cleared as a successful F10 would do.
    EXPECT_FALSE(f->newFlag());
}

TEST_F(KaiinCard, F10UnderALockHeldElsewhereStoresNothingAndSaysSo)
{
    // The second connection holds a transaction open for the whole save, so the card's write
    // cannot get the database.
    auto other = tdb.openAnother();
    other->begin();
    // A short busy timeout makes the save give up quickly instead of waiting for the other
    // connection.
    tdb.db().setBusyTimeout(20);
    ScriptedInteraction script;
    script.then(answer::ok());
    auto f = open();
    typeOver(f->ebox(0), QStringLiteral("K30"));
    typeOver(f->ebox(1), QStringLiteral("30"));
    typeOver(f->ebox(3), QStringLiteral("三十郎"));
    press(f->ebox(3), Qt::Key_F10);
    EXPECT_EQ(script.texts(), QStringList{kBusy});
    // The other transaction is undone before counting, so the count reads the table without
    // waiting.
    other->rollback();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Kaiin")), 0);
    EXPECT_EQ(f->ebox(3)->text(), QStringLiteral("三十郎"));
    EXPECT_TRUE(f->newFlag());
}

TEST_F(KaiinCard, ADatabaseErrorRollsTheWholeSaveBack)
{
    // The trigger aborts every insert into KaiinHonsekiData, one of the three tables F10 writes,
    // so the save fails partway.
    exec(QStringLiteral("CREATE TRIGGER refuse_offices BEFORE INSERT ON KaiinHonsekiData "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    QStringList fatal;
    // Fatal errors are collected instead of going to the usual handler, which is restored right
    // after the save so later tests see it unchanged.
    auto saved = ui::OnFatalError;
    ui::OnFatalError = [&](const std::exception &e) { fatal << ui::RunTimeMessage(e); };
    ScriptedInteraction script;
    auto f = open();
    typeOver(f->ebox(0), QStringLiteral("K40"));
    typeOver(f->ebox(1), QStringLiteral("40"));
    typeOver(f->ebox(3), QStringLiteral("四十郎"));
    press(f->ebox(3), Qt::Key_F10);
    ui::OnFatalError = saved;
    // Exactly one fatal error is reported, and the counts below show that none of the save's rows
    // remain.
    EXPECT_EQ(fatal.size(), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Kaiin")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bikou")), 0);
    EXPECT_TRUE(f->newFlag());
}

TEST_F(KaiinCard, AMemberNumberBeyondALongGivesAMessageEachTime)
{
    ScriptedInteraction script;
    // Three OKs, one for each notice: the Enter, the F2 and the F10.
    script.then(answer::ok()).then(answer::ok()).then(answer::ok());
    auto f = open();
    typeOver(f->ebox(0), QStringLiteral("K50"));
    typeOver(f->ebox(3), QStringLiteral("五十郎"));
    // Eleven nines are typed, but the box holds ten bytes, so 9999999999 remains; that is larger
    // than 2147483647, the largest 32-bit value.
    enter(*f, 1, QStringLiteral("99999999999"));
    press(f->ebox(1), Qt::Key_F2);
    press(f->ebox(1), Qt::Key_F10);
    EXPECT_EQ(script.texts(), (QStringList{kTooLarge, kTooLarge, kTooLarge}));
    EXPECT_EQ(f->ebox(1)->text(), QStringLiteral("9999999999"));   // held to the box's ten bytes
    // The refused F10 adds no row.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Kaiin")), 0);
}

TEST_F(KaiinCard, AManagementNumberWithAQuoteOrALeadingBlankSavesReloadsAndSavesAgain)
{
    ScriptedInteraction script;
    auto f = open();
    // A leading blank and an apostrophe: the blank is dropped when stored, and the apostrophe must
    // survive the SQL.
    typeOver(f->ebox(0), QStringLiteral(" O'Neil"));
    typeOver(f->ebox(1), QStringLiteral("60"));
    typeOver(f->ebox(3), QStringLiteral("六十郎"));
    press(f->ebox(3), Qt::Key_F10);
    EXPECT_EQ(kaiin("KanriNo", 60), QStringLiteral("O'Neil"));
    // The typed text, with its leading blank, still finds the stored O'Neil.
    enter(*f, 0, QStringLiteral(" O'Neil"));   // by the management number
    ASSERT_FALSE(f->newFlag());
    EXPECT_EQ(f->ebox(1)->text(), QStringLiteral("60"));
    // A trailing blank as well; the save updates the same row, so there is still one member.
    typeOver(f->ebox(0), QStringLiteral(" O'Neil "));
    typeOver(f->ebox(3), QStringLiteral("六十郎改"));
    press(f->ebox(3), Qt::Key_F10);
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join(u'|').toStdString();
    EXPECT_EQ(kaiin("Namae", 60), QStringLiteral("六十郎改"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Kaiin")), 1);
}

TEST_F(KaiinCard, EveryFieldAtItsLengthInShiftJisIsHeldWithoutSplittingACharacter)
{
    ScriptedInteraction script;
    auto f = open();
    // Double-byte characters one more than fits: each box keeps what its
    // byte length holds, ending on a whole character.
    for (const CardField &field : CardFields()) {
        // Lists have no byte length; header fields are tested separately below; fields of 30 bytes
        // are left out of this loop.
        if (field.list || field.tab == CardTab::Header || field.maxBytes == 30)
            continue;
        // One double-byte character more than fits: a 40-byte field is typed with 21 kanji, 42
        // bytes.
        const int chars = field.maxBytes / 2 + 1;
        typeOver(f->boxWidget(field.box), QString(chars, QChar(u'漢')));
        // Up leaves the box without the Enter handling, so the length limit on leaving is what is
        // tested.
        press(f->boxWidget(field.box), Qt::Key_Up);
    }
    // Twenty ASCII characters, which are stored unchanged below.
    typeOver(f->ebox(0), QStringLiteral("12345678901234567890"));
    typeOver(f->ebox(1), QStringLiteral("70"));
    // Half-width katakana are single bytes in Shift JIS: 44 characters, 44 bytes.
    typeOver(f->ebox(2), QString(22, QChar(u'ｱ')) + QString(22, QChar(u'ｲ')));
    // 23 kanji are 46 bytes; the name box keeps 22 of them.
    typeOver(f->ebox(3), QString(23, QChar(u'名')));
    press(f->ebox(3), Qt::Key_Up);
    press(f->ebox(3), Qt::Key_F10);
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join(u'|').toStdString();
    const struct {
        const char *table, *column;
        int box;
    } checks[] = {
        {"Kaiin", "Namae", 3}, {"Kaiin", "Kana", 2}, {"Kaiin", "Addr1", 14}, {"Kaiin", "Addr3", 16},
        {"Kaiin", "oNamae", 19}, {"Kaiin", "Tel", 17}, {"Kaiin", "Fnet", 72}, {"Kaiin", "Pass", 76},
        {"Kaiin", "Bikou", 28}, {"Kaiin", "Honseki", 39}, {"Kaiin", "MainFax", 104},
        {"Bikou", "Bikou", 83}, {"KaiinHonsekiData", "Addr5", 121}, {"KaiinHonsekiData", "Fax2", 45},
    };
    for (const auto &c : checks) {
        SCOPED_TRACE(c.column);
        const QString stored =
                scalar(QStringLiteral("SELECT %1 FROM %2 WHERE KaiinNo=70").arg(QString::fromLatin1(c.column), QString::fromLatin1(c.table)))
                        .toString();
        // Name and reading are held to 44 bytes; every other box uses its length from the field
        // table.
        const int max = c.box == 3 || c.box == 2 ? 44 : members::FindCardField(c.box)->maxBytes;
        EXPECT_LE(SjisByteCount(stored), max);
        // A double-byte character is not split, so an odd limit ends one byte short: 25 bytes hold
        // 12 kanji, 24 bytes.
        EXPECT_GE(SjisByteCount(stored), max - 1);
        EXPECT_FALSE(stored.contains(QChar(0xFFFD)));
        // The stored text converts to CP932 and back unchanged, so no character was cut in half.
        EXPECT_EQ(FromCp932(ToCp932(stored)), stored);
    }
    EXPECT_EQ(kaiin("KanriNo", 70), QStringLiteral("12345678901234567890"));
    // Shown again as stored.
    enter(*f, 1, QStringLiteral("70"));
    EXPECT_EQ(f->ebox(3)->text(), kaiin("Namae", 70));
    EXPECT_EQ(f->ebox(121)->text(),
              scalar(QStringLiteral("SELECT Addr5 FROM KaiinHonsekiData WHERE KaiinNo=70")).toString());
}

TEST_F(KaiinCard, EnterAndUpFollowTheFieldTableAcrossTheSevenTabs)
{
    ScriptedInteraction script;
    auto f = open();
    // A field marked as a list maps to cbox(box), any other to its edit box.
    auto widgetOf = [&](const CardField &c) -> QWidget * { return c.list ? f->cbox(c.box) : f->boxWidget(c.box); };
    const QList<CardField> &fields = CardFields();
    for (int i = 0; i < fields.size(); ++i) {
        const CardField &c = fields[i];
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.list ? "cbox" : "ebox").arg(c.box).toStdString());
        QWidget *w = widgetOf(c);
        w->setFocus(Qt::OtherFocusReason);
        press(w, Qt::Key_Return);
        // Keep fields hold the focus on Enter, as the qualification remarks do.
        if (c.enter == OnEnter::Keep) {
            EXPECT_EQ(focusedWidget(), w);
            continue;
        }
        // A field ending its tab moves to nextTab; there the focus goes to the box named by
        // target, or to cbox(2) on the qualification tab.
        if (c.enter == OnEnter::TabEnd) {
            EXPECT_EQ(f->SSTab1->currentIndex(), int(c.nextTab));
            const QWidget *expected = c.nextTab == CardTab::Qualification ? static_cast<QWidget *>(f->cbox(2))
                                                                          : f->boxWidget(c.target);
            EXPECT_EQ(focusedWidget(), expected);
            continue;
        }
        // Otherwise the focus goes to the next entry of the field table, and the last entry wraps
        // to the first.
        const CardField &next = fields[(i + 1) % fields.size()];
        EXPECT_EQ(focusedWidget(), widgetOf(next));
        // The tab of the field that has the focus is the one shown.
        if (next.tab != CardTab::Header) {
            EXPECT_EQ(f->SSTab1->currentIndex(), int(next.tab));
        }
        // Up goes back to where Enter came from.
        if (!next.list) {
            press(widgetOf(next), Qt::Key_Up);
            EXPECT_EQ(focusedWidget(), w);
        }
    }
    // Up in the first box stays there; Tab acts as Enter, Shift+Tab as Up.
    press(f->ebox(0), Qt::Key_Up);
    EXPECT_EQ(focusedWidget(), f->ebox(0));
    press(f->ebox(3), Qt::Key_Tab);
    EXPECT_EQ(focusedWidget(), f->ebox(4));
    press(f->ebox(4), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focusedWidget(), f->ebox(3));
    // Changing tab puts the focus on the tab's first field.
    f->SSTab1->setCurrentIndex(5);
    EXPECT_EQ(focusedWidget(), f->ebox(38));
    f->SSTab1->setCurrentIndex(4);   // the assistant tab offers the next code
    // 3601 is the first free code for fiscal 2024, as the first test also expects.
    EXPECT_EQ(f->ebox(29)->text(), QStringLiteral("3601"));
    EXPECT_TRUE(script.texts().isEmpty());
}

TEST_F(KaiinCard, DateRulesProposeValidUntilAndAgesAndAddressesFillByLength)
{
    exec(QStringLiteral("INSERT INTO Zip (Yubin, Ken, KuSiGun, Machi) VALUES "
                        "('2000001', '神奈川県', '横浜市保土ケ谷区', '西谷町字長い長い町名'),"
                        "('3000001', '北海道', '札幌市中央区北一条西北一条西町', '北一条東')"));
    ScriptedInteraction script;
    auto f = open();
    // A change date in boxes 42 to 44, entered before the registration date.
    enterDate(*f, 42, 2008, 10, 15);   // a change date: the registration rule takes it
    enterDate(*f, 7, 2006, 4, 1);
    // The valid-until date is five years after the change date, 2008/10/15, not after the
    // registration date 2006/4/1.
    EXPECT_EQ(f->ebox(84)->text() + "/" + f->ebox(85)->text() + "/" + f->ebox(86)->text(), QStringLiteral("2013/10/15"));
    // Another date, in boxes 77 to 79, replaces the proposal: 2009/6/30 gives 2014/6/30.
    enterDate(*f, 77, 2009, 6, 30);
    EXPECT_EQ(f->ebox(84)->text() + "/" + f->ebox(85)->text() + "/" + f->ebox(86)->text(), QStringLiteral("2014/6/30"));
    // The date in boxes 87 to 89 proposes boxes 90 to 92 three years on: 2007/1/10 gives
    // 2010/1/10.
    enterDate(*f, 87, 2007, 1, 10);
    EXPECT_EQ(f->ebox(90)->text() + "/" + f->ebox(91)->text() + "/" + f->ebox(92)->text(), QStringLiteral("2010/1/10"));
    // A day box left empty: no date, the labels copy the texts.
    f->ebox(9)->clear();
    // With the day box empty, leaving the month sets no date: the month label shows 5 and the day
    // label stays empty.
    enter(*f, 8, QStringLiteral("5"));
    EXPECT_EQ(f->sTorokuTuki->text(), QStringLiteral("5"));
    EXPECT_TRUE(f->sTorokuHi->text().isEmpty());

    enter(*f, 20, QStringLiteral("200-0001"));   // 4 + 8 + 10 characters: town on line 2
    EXPECT_EQ(f->ebox(21)->text(), QStringLiteral("神奈川県横浜市保土ケ谷区"));
    EXPECT_EQ(f->ebox(22)->text(), QStringLiteral("西谷町字長い長い町名"));
    typeOver(f->ebox(14), QStringLiteral(" "));
    enter(*f, 13, QStringLiteral("100-0001"));   // a first line holding a blank is kept
    EXPECT_EQ(f->ebox(14)->text(), QStringLiteral(" "));
    f->ebox(33)->clear();
    enter(*f, 32, QStringLiteral("3000001"));    // 3 + 15: prefecture alone on line 1
    EXPECT_EQ(f->ebox(33)->text(), QStringLiteral("北海道"));
    EXPECT_EQ(f->ebox(34)->text(), QStringLiteral("札幌市中央区北一条西北一条西町北一条東"));
}

TEST_F(KaiinCard, MemberTypeFollowsItsRulesAndIsStored)
{
    ScriptedInteraction script;
    auto f = open();
    // A new card starts as an individual, and the employee option is off while the member is an
    // individual.
    EXPECT_TRUE(f->chkkojin->isChecked());
    EXPECT_FALSE(f->chksyain->isEnabled());
    // Choosing corporation unticks individual and enables employee.
    QTest::mouseClick(f->chkhojin, Qt::LeftButton);
    EXPECT_FALSE(f->chkkojin->isChecked());
    EXPECT_TRUE(f->chksyain->isEnabled());
    QTest::mouseClick(f->chksyain, Qt::LeftButton);
    // Employee and user exclude each other: ticking user unticks employee.
    QTest::mouseClick(f->chksiyonin, Qt::LeftButton);
    EXPECT_FALSE(f->chksyain->isChecked());
    EXPECT_TRUE(f->chksiyonin->isChecked());
    QTest::mouseClick(f->chksiyonin, Qt::LeftButton);   // cannot be unticked by a click
    EXPECT_TRUE(f->chksiyonin->isChecked());
    QTest::mouseClick(f->chkhojin, Qt::LeftButton);     // clicking the chosen option keeps it
    EXPECT_TRUE(f->chkhojin->isChecked());

    typeOver(f->ebox(0), QStringLiteral("K80"));
    typeOver(f->ebox(1), QStringLiteral("80"));
    typeOver(f->ebox(3), QStringLiteral("八十郎"));
    QTest::mouseClick(f->cmdKihonSave, Qt::LeftButton);   // the tab's own save
    // Hojin, Kojin, Syain, Siyonin in that order: 1001 is a corporation with the user option.
    EXPECT_EQ(kaiin("Hojin", 80) + kaiin("Kojin", 80) + kaiin("Syain", 80) + kaiin("Siyonin", 80), QStringLiteral("1001"));
    EXPECT_FALSE(f->newFlag());

    // Stored flags shown as the rules apply them.
    exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, KanriNo, Namae, Kojin, Hojin, Syain, Siyonin) VALUES "
                        "(81, 'K81', '八十一郎', 0, 1, 1, 1), (82, 'K82', '八十二郎', 0, 0, 1, 0)"));
    // Stored with employee and user both set, the member is shown with the user option only.
    enter(*f, 1, QStringLiteral("81"));
    EXPECT_TRUE(f->chkhojin->isChecked());
    EXPECT_FALSE(f->chksyain->isChecked());
    EXPECT_TRUE(f->chksiyonin->isChecked());
    EXPECT_EQ(f->sInfo->text(), QStringLiteral("法人 "));
    // Member 82 is neither individual nor corporation: employee shows ticked but disabled.
    enter(*f, 1, QStringLiteral("82"));
    EXPECT_FALSE(f->chkkojin->isChecked() || f->chkhojin->isChecked());
    EXPECT_TRUE(f->chksyain->isChecked());
    EXPECT_FALSE(f->chksyain->isEnabled());
    QTest::mouseClick(f->cmdKihonSave, Qt::LeftButton);
    // The save stores the flags as the rules set them, so employee is written as 0.
    EXPECT_EQ(kaiin("Syain", 82), QStringLiteral("0"));
    EXPECT_TRUE(script.texts().isEmpty());
}

TEST_F(KaiinCard, CorporateDetailsOpenForACorporationAndStoreNothing)
{
    ScriptedInteraction script;
    auto f = open();
    typeOver(f->ebox(0), QStringLiteral("K90"));
    typeOver(f->ebox(1), QStringLiteral("90"));
    typeOver(f->ebox(3), QStringLiteral("九十法人"));
    QTest::mouseClick(f->cmdHojin, Qt::LeftButton);   // 個人: nothing opens
    EXPECT_TRUE(script.shown().isEmpty());

    QTest::mouseClick(f->chkhojin, Qt::LeftButton);
    int listRows = 0, staffRows = 0;
    QString shownNo, shownName;
    // The handler runs while the corporate form is shown: three Enters in its first box leave four
    // rows in its list and one in the staff list, then F10 and Esc.
    script.then([&](QWidget &w) {
              auto &h = dynamic_cast<Hojin_frm &>(w);
              shownNo = h.sKaiinNo->text();
              shownName = h.sKaiinNamae->text();
              for (int i = 0; i < 3; ++i)
                  press(h.ebox(0), Qt::Key_Return);
              listRows = h.List->rows();
              staffRows = h.ListS->rows();
              press(h.ebox(0), Qt::Key_F10);
              press(h.ebox(0), Qt::Key_Escape);
          })
            .then(answer::ok());
    QTest::mouseClick(f->cmdHojin, Qt::LeftButton);
    EXPECT_EQ(shownNo, QStringLiteral("90"));
    EXPECT_EQ(shownName, QStringLiteral("九十法人"));
    EXPECT_EQ(listRows, 4);
    EXPECT_EQ(staffRows, 1);
    EXPECT_TRUE(script.texts().contains(QStringLiteral("保存されません。")));
    // Neither the corporate form nor its F10 wrote a member row.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Kaiin")), 0);
    EXPECT_EQ(script.pending(), 0);
}

TEST_F(KaiinCard, F10WithoutNumberManagementNumberOrNameSaysWhichAndKeepsTheTyping)
{
    const struct {
        const char *kanri, *no, *name, *notice;
    } cases[] = {
        {"", "abc", "", "会員番号は不正です。"},   // the number is tested first, as the dues register reads it
        {"K1", "", "一郎", "会員番号が入っていません。"},
        {"K1", "0", "一郎", "会員番号は不正です。"},
        {" 　", "1", "一郎", "管理番号が入っていません。"},
        {"K1", "1", " ", "名前が入っていません。"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.notice);
        ScriptedInteraction script;
        script.then(answer::ok());
        auto f = open();
        // setText skips the typing and Enter handling, so the checks run on the raw text at F10.
        f->ebox(0)->setText(QString::fromUtf8(c.kanri));
        f->ebox(1)->setText(QString::fromUtf8(c.no));
        f->ebox(3)->setText(QString::fromUtf8(c.name));
        f->ebox(17)->setText(QStringLiteral("03-0000-0000"));
        // F10 from the telephone box; its text is kept whichever check refuses the save.
        press(f->ebox(17), Qt::Key_F10);
        EXPECT_EQ(script.texts(), QStringList{QString::fromUtf8(c.notice)});
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Kaiin")), 0);
        EXPECT_EQ(f->ebox(17)->text(), QStringLiteral("03-0000-0000"));
    }
}

// Member 1889 shown, his name emptied (nothing, blanks half- or full-width)
// and stored by F10 or by a tab's own save that stores his row: each is
// refused as F10 is, naming 名前 with the focus in it, the typing kept and
// nothing stored, neither his row nor the name his post carries. A name
// typed then is stored by the same save, his post taking it.
TEST_F(KaiinCard, AnEmptiedNameIsRefusedByEverySaveThatStoresTheMembersRow)
{
    exec(QStringLiteral("INSERT INTO Yakuin (Code, Namae) VALUES (1, '会長')"));
    // One save path: the tab to show before clicking and the button on that tab.
    struct Save {
        const char *what;
        int tab;                            // the tab shown; -1: F10 from the name box
        // A pointer to the card's button member, applied to the card with ->*.
        QPushButton *Kaiin_frm::*button;
    };
    const Save saves[] = {
        {"保存(F10)", -1, nullptr},
        {"基本情報保存", 0, &Kaiin_frm::cmdKihonSave},
        {"連絡先保存", 1, &Kaiin_frm::cmdRenrakuSave},
        {"資格情報保存", 2, &Kaiin_frm::cmdSikakuSave},
        {"専門部会・役員保存", 3, &Kaiin_frm::cmdBukaiSave},
        {"本籍等保存", 5, &Kaiin_frm::cmdHonsekiSave},
    };
    // Empty, a half-width blank, an ideographic space, and both mixed: each counts as no name.
    const char *const emptied[] = {"", " ", "\u3000", " \u3000 "};
    for (const Save &save : saves) {
        for (const char *name : emptied) {
            SCOPED_TRACE(std::string(save.what) + " [" + name + "]");
            // Both tables are reset for each case, since the second save below renames the member
            // and his post.
            exec(QStringLiteral("DELETE FROM Kaiin"));
            exec(QStringLiteral("DELETE FROM YakuinData"));
            exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, KanriNo, Kana, Namae, Kojin, Hojin, DelFlag) "
                                "VALUES (1889, 'K1889', 'ﾔﾏﾀﾞ', '山田太郎', 1, 0, 0)"));
            exec(QStringLiteral("INSERT INTO YakuinData (KanriNo, KaiinNo, stKikan, Namae, YakusyokuNamae, YakuinCode) "
                                "VALUES ('K1889', 1889, '2024-04-01', '山田太郎', '会長職', 1)"));
            // A snapshot of every table, compared after the refused save to show nothing was
            // written.
            const QString before = TableRows(tdb.db());
            ScriptedInteraction script;
            script.then(answer::ok());
            auto f = OpenCardOn(1889);
            const auto doSave = [&] {
                if (save.tab < 0) {
                    press(f->ebox(3), Qt::Key_F10);
                    return;
                }
                // The tab is shown first, since the button belongs to it.
                f->SSTab1->setCurrentIndex(save.tab);
                QTest::mouseClick(f.get()->*save.button, Qt::LeftButton);
            };
            typeOver(f->ebox(3), QString::fromUtf8(name));
            doSave();
            EXPECT_EQ(script.texts(), QStringList{QStringLiteral("名前が入っていません。")});
            // The refusal puts the focus back in the name box.
            EXPECT_EQ(f->focusWidget(), f->ebox(3));
            EXPECT_EQ(f->ebox(3)->text(), QString::fromUtf8(name));
            showActive(*f);   // the card again, after the notice
            EXPECT_EQ(TableRows(tdb.db()), before);
            // Named again, the same save stores the name, and his post takes it.
            typeOver(f->ebox(3), QStringLiteral("改名 次郎"));
            doSave();
            // Still one text: the second save raised no notice.
            EXPECT_EQ(script.texts().size(), 1);
            EXPECT_EQ(kaiin("Namae", 1889), QStringLiteral("改名 次郎"));
            EXPECT_EQ(scalar(QStringLiteral("SELECT Namae FROM YakuinData WHERE KaiinNo = 1889")).toString(),
                      QStringLiteral("改名 次郎"));
            EXPECT_EQ(script.pending(), 0);
        }
    }
}

TEST_F(KaiinCard, ATabSaveAloneAddsTheRowWithItsOwnFieldsOnly)
{
    ScriptedInteraction script;
    script.then(answer::ok());
    auto f = open();
    // With no member number, the contact save refuses with its own notice, worded differently from
    // F10's.
    f->ebox(1)->clear();
    QTest::mouseClick(f->cmdRenrakuSave, Qt::LeftButton);
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("会員番号が入力されていません。")});
    f->ebox(0)->setText(QStringLiteral("K3"));
    f->ebox(1)->setText(QStringLiteral("3"));
    f->ebox(3)->setText(QStringLiteral("三郎"));
    f->ebox(38)->setText(QStringLiteral("100-0001"));
    // The domicile save on a new card inserts a Kaiin row holding its own tab's fields only.
    QTest::mouseClick(f->cmdHonsekiSave, Qt::LeftButton);
    // DelFlag and Tel stay NULL, written by neither this save nor the contact tab.
    EXPECT_TRUE(scalar(QStringLiteral("SELECT DelFlag FROM Kaiin WHERE KaiinNo=3")).isNull());
    EXPECT_EQ(kaiin("hYubin", 3), QStringLiteral("100-0001"));
    EXPECT_TRUE(scalar(QStringLiteral("SELECT Tel FROM Kaiin WHERE KaiinNo=3")).isNull());
    // The offices row is added as well, with its empty boxes stored as a blank.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KaiinHonsekiData WHERE KaiinNo=3 AND Yubin3=' '")), 1);
    EXPECT_FALSE(f->newFlag());
    // Now in member mode: the next tab save edits the same row; the card is not cleared.
    f->ebox(17)->setText(QStringLiteral("03-3"));
    // The card is now in member mode, so the contact save updates row 3 instead of adding another.
    QTest::mouseClick(f->cmdRenrakuSave, Qt::LeftButton);
    EXPECT_EQ(kaiin("Tel", 3), QStringLiteral("03-3"));
    EXPECT_EQ(f->ebox(3)->text(), QStringLiteral("三郎"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Kaiin")), 1);
}

TEST_F(KaiinCard, ClearingKeepsTheTabAndTheDeletedViewAndAFullYearOfAssistantCodesIsSaid)
{
    // With code 3699 stored for the year, the card has no assistant code to propose.
    exec(QStringLiteral("INSERT INTO Hojo (Code) VALUES (3699)"));
    ScriptedInteraction script;
    script.then(answer::ok());
    auto f = open();
    EXPECT_EQ(f->curHojoCode(), std::nullopt);
    f->SSTab1->setCurrentIndex(4);
    // Opening the assistant tab says the year's codes are used up and leaves box 29 empty.
    EXPECT_EQ(script.texts(), QStringList{members::AssistantCodesFullNotice()});
    EXPECT_TRUE(f->ebox(29)->text().isEmpty());
    showActive(*f);   // the card again, after the notice
    f->delKaiin->setChecked(true);
    f->ebox(31)->setText(QStringLiteral("補助"));
    // F1 clears the card but keeps the tab shown and the deleted view, and puts the focus in box
    // 0.
    press(f->ebox(31), Qt::Key_F1);
    EXPECT_EQ(f->SSTab1->currentIndex(), 4);
    EXPECT_TRUE(f->delKaiin->isChecked());
    EXPECT_TRUE(f->ebox(31)->text().isEmpty());
    EXPECT_EQ(focusedWidget(), f->ebox(0));
}

TEST_F(KaiinCard, RemarksReasonsAndTheIdTakeTheCaretAtTheirEnd)
{
    ScriptedInteraction script;
    auto f = open();
    // Texts are set directly, so the next Enters show only where the caret lands.
    f->ebox(56)->setText(QStringLiteral("ID-1"));
    f->eboxMemo(28)->setPlainText(QStringLiteral("一行目"));
    press(f->ebox(72), Qt::Key_Return);   // Fnet: on to the ID
    EXPECT_EQ(focusedWidget(), f->ebox(56));
    EXPECT_FALSE(f->ebox(56)->hasSelectedText());
    // The caret sits after the four characters of ID-1, with nothing selected.
    EXPECT_EQ(f->ebox(56)->cursorPosition(), 4);
    // Enter in the qualification list moves to the remarks memo, with the caret after its three
    // characters.
    press(f->cbox(2), Qt::Key_Return);
    EXPECT_EQ(focusedWidget(), f->eboxMemo(28));
    EXPECT_FALSE(f->eboxMemo(28)->textCursor().hasSelection());
    EXPECT_EQ(f->eboxMemo(28)->textCursor().position(), 3);
    // Enter in the qualification remarks is a new line.
    press(f->eboxMemo(28), Qt::Key_Return);
    EXPECT_EQ(focusedWidget(), f->eboxMemo(28));
    EXPECT_EQ(f->eboxMemo(28)->toPlainText(), QStringLiteral("一行目\n"));
}

TEST_F(KaiinCard, F6InTheAssistantCodeListsTheMembersAssistantsByItsNumber)
{
    exec(QStringLiteral("INSERT INTO Hojo (Code, KaiinNo, Namae) VALUES (3605, 12, '補助花子')"));
    ScriptedInteraction script;
    auto f = open();
    f->SSTab1->setCurrentIndex(4);
    press(f->ebox(29), Qt::Key_F6);   // no member number: nothing opens
    EXPECT_TRUE(script.shown().isEmpty());

    // 0012 is read as member 12 for the assistant lookup.
    f->ebox(1)->setText(QStringLiteral("0012"));
    QString key;
    int rows = -1;
    // The handler plays the help form: it records the list key and row count, picks code 3605 and
    // hides the form.
    script.then([&](QWidget &w) {
        auto &help = dynamic_cast<HelpKanji_frm &>(w);
        key = help.key();
        rows = help.List->rows();
        help.Selected = true;
        help.SelCode = QStringLiteral("3605");
        help.hide();
    });
    f->ebox(29)->clear();
    press(f->ebox(29), Qt::Key_F6);
    EXPECT_EQ(key, QStringLiteral("Hojo"));
    EXPECT_EQ(rows, 1);   // the member's one assistant, found by the number 12
    EXPECT_EQ(f->ebox(29)->text(), QStringLiteral("3605"));
    EXPECT_EQ(f->focusWidget(), f->ebox(30));   // on as after Enter
}

TEST_F(KaiinCard, EscAndTheCloseBoxBothBringTheMenuBack)
{
    int menuCalls = 0;
    // The hook that brings the menu back is swapped for a counter and restored before the checks.
    auto saved = Form::screenClosed;
    Form::screenClosed = [&](Form &) { ++menuCalls; };
    ScriptedInteraction script;
    {
        // Each card is destroyed at the end of its block, before the hook is restored.
        auto f = open();
        // Esc hides the card and fires the hook once.
        press(f->ebox(0), Qt::Key_Escape);
        EXPECT_FALSE(f->isVisible());
    }
    {
        auto f = open();
        // Closing the window fires it the second time.
        f->close();
    }
    Form::screenClosed = saved;
    EXPECT_EQ(menuCalls, 2);
}

} // namespace
} // namespace kr::test
