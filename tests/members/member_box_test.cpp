// The member number box of the member card gives one answer to a number
// typed over the member shown without Enter, whichever key or button reads
// it: Enter, the ledger (F9, 台帳) show and print the member Enter loads in
// the view of 削除会員, and where Enter shows none the ledger says there is
// nothing to print; the saves (F10, 保存, a tab's save) and the deletion (F2,
// 削除) work on the member shown alone and ask for that member to be shown
// with Enter first, nothing stored, nothing asked and the typing kept, and so
// do the lists of his histories; a text
// that is no member number is refused by all with Enter's notice. Each
// refusal is followed by Enter on a member and the same command, taken.

#include "members/card_fixture.h"
#include "support/testdb.h"
#include "support/typed_over_walk.h"
#include "support/ui_helpers.h"

#include "members/kaiin_frm.h"
#include "members/rules/member_rules.h"
#include "shared/report/prt_frm.h"
#include "shared/text/typed_number.h"
#include "shell/help_kanji_frm.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace kr::test {
namespace {

class CardMemberBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        tdb.db().exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, KanriNo, Namae, DelFlag) VALUES "
                                     "(12, 'K12', '十二郎', 0), (13, 'K13', '十三郎', NULL), (3, 'K3', '三郎', 1)"));
    }
    void TearDown() override { HelpKanji_frm::unload(); }
    QString stored(const char *column, int no)
    {
        return tdb.db()
                .scalar(QStringLiteral("SELECT %1 FROM Kaiin WHERE KaiinNo=?").arg(QString::fromLatin1(column)), {Value(no)})
                .toString();
    }

    TempDb tdb;
};

// The print dialog, cancelled: the ledger of a member was about to print.
void cancelPrint(QWidget &w)
{
    auto *dialog = qobject_cast<Prt_frm *>(&w);
    ASSERT_NE(dialog, nullptr);
    dialog->cmdCancel->click();
}

TEST_F(CardMemberBox, EnterTheKeysAndTheButtonsAnswerAlike)
{
    enum Kind { Look, Save, Print, Delete, History };
    const struct Way {
        const char *name;
        Kind kind;
        std::function<void(Kaiin_frm &)> act;
    } ways[] = {
        {"Enter", Look, [](Kaiin_frm &f) { press(f.ebox(1), Qt::Key_Return); }},
        {"F10", Save, [](Kaiin_frm &f) { press(f.ebox(1), Qt::Key_F10); }},
        {"保存(F10)", Save, [](Kaiin_frm &f) { f.Command(3)->click(); }},
        {"基本情報保存", Save, [](Kaiin_frm &f) { f.cmdKihonSave->click(); }},
        {"変更･取消･廃業の保存", Save, [](Kaiin_frm &f) { f.cmdHTHSave->click(); }},
        {"F9", Print, [](Kaiin_frm &f) { press(f.ebox(1), Qt::Key_F9); }},
        {"台帳(F9)", Print, [](Kaiin_frm &f) { f.Command(4)->click(); }},
        {"F2", Delete, [](Kaiin_frm &f) { press(f.ebox(1), Qt::Key_F2); }},
        {"削除(F2)", Delete, [](Kaiin_frm &f) { f.Command(2)->click(); }},
        {"変更履歴", History, [](Kaiin_frm &f) { f.F6(7)->click(); }},
        {"処分履歴", History, [](Kaiin_frm &f) { f.F6(20)->click(); }},
    };
    const QString bad = QStringLiteral("会員番号は不正です。");
    const QString nothingToPrint = QStringLiteral("登録されている会員が表示されていないため、印刷するデータがありません。");
    const struct {
        const char *typed;     // over member 12, shown with Enter
        bool deletedView;      // 削除会員 ticked after he was shown
        const char *loads;     // the name Enter shows ("" a card for a new member), or nothing: refused
        bool prints;           // the ledger prints him
    } cases[] = {
        {"13", false, "十三郎", true},
        {"１３", false, "十三郎", true},
        {"99999", false, "", false},
        {"3", false, "", false},   // deleted, outside the view
        {"3", true, "三郎", true},
        {"1a", false, nullptr, false},
        {"０", false, nullptr, false},
    };
    for (const auto &c : cases) {
        for (const Way &w : ways) {
            SCOPED_TRACE(std::string(c.typed) + (c.deletedView ? " 削除会員 " : " ") + w.name);
            ScriptedInteraction script;
            auto f = OpenCard();
            const QString typed = QString::fromUtf8(c.typed);
            // His name typed over too: the card's typing, kept by every refusal.
            ASSERT_NO_FATAL_FAILURE(TypeOverATakenMember({f->ebox(1), nullptr, nullptr},
                                                         {QStringLiteral("12")}, typed, [&] {
                                                             ASSERT_EQ(f->ebox(3)->text(), QStringLiteral("十二郎"));
                                                             f->delKaiin->setChecked(c.deletedView);
                                                             typeOver(f->ebox(3), QStringLiteral("書き換え"));
                                                         }));
            const int number = members::ReadTypedMemberNumber(typed).value;
            QString notice;
            if (!c.loads)
                notice = bad;
            else if (w.kind == Save)
                notice = MemberNotShownNotice(number, QStringLiteral("保存"));
            else if (w.kind == Delete)
                notice = MemberNotShownNotice(number, QStringLiteral("削除"));
            else if (w.kind == History)
                notice = MemberNotShownNotice(number, QStringLiteral("履歴を表示"));
            else if (w.kind == Print && !c.prints)
                notice = nothingToPrint;
            if (!notice.isEmpty())
                script.then(answer::ok());
            else if (w.kind == Print)
                script.then(cancelPrint);
            w.act(*f);
            EXPECT_EQ(script.pending(), 0);
            EXPECT_TRUE(script.messageBoxes().isEmpty());   // nothing asked
            // Nothing stored, nothing deleted.
            EXPECT_EQ(stored("Namae", 12), QStringLiteral("十二郎"));
            EXPECT_EQ(stored("Namae", 13), QStringLiteral("十三郎"));
            EXPECT_EQ(stored("DelFlag", 12), QStringLiteral("0"));
            EXPECT_EQ(stored("DelFlag", 13), QString());
            if (w.kind == Look && c.loads) {
                EXPECT_EQ(script.texts(), QStringList());
                EXPECT_EQ(f->ebox(3)->text(), QString::fromUtf8(c.loads));
                EXPECT_EQ(f->newFlag(), *c.loads == '\0');
                continue;
            }
            if (notice.isEmpty()) {
                EXPECT_EQ(script.texts().size(), 1);   // the print dialog
                EXPECT_EQ(f->ebox(3)->text(), QStringLiteral("書き換え"));
                continue;
            }
            ASSERT_EQ(script.texts(), QStringList{notice});
            EXPECT_EQ(f->ebox(1)->text(), NarrowNumberText(typed));
            EXPECT_EQ(f->focusWidget(), f->ebox(1));
            if (w.kind != Look)
                EXPECT_EQ(f->ebox(3)->text(), QStringLiteral("書き換え"));

            // Shown with Enter, a member of the view is taken by the same command.
            typeOver(f->ebox(1), c.deletedView ? QStringLiteral("3") : QStringLiteral("13"));
            press(f->ebox(1), Qt::Key_Return);
            ASSERT_EQ(f->ebox(3)->text(), c.deletedView ? QStringLiteral("三郎") : QStringLiteral("十三郎"));
            if (w.kind == Print)
                script.then(cancelPrint);
            else if (w.kind == Delete)
                script.thenMsgBox(ui::MsgCancel);
            w.act(*f);
            EXPECT_EQ(script.pending(), 0);
            EXPECT_EQ(script.texts().size(), w.kind == Print || w.kind == Delete ? 2 : 1);
            if (w.kind == History)
                EXPECT_EQ(f->sTitleKaiin->text(), QString::fromUtf8(w.name));   // his rows of the kind listed
            if (w.kind == Delete)
                EXPECT_EQ(script.messageBoxes().size(), 1);
        }
    }
}

// A new member is entered under the number typed: F10 stores him.
TEST_F(CardMemberBox, ANewMemberIsSavedUnderTheNumberTyped)
{
    ScriptedInteraction script;
    auto f = OpenCardOn(12);
    press(f->ebox(1), Qt::Key_F1);
    typeOver(f->ebox(0), QStringLiteral("K20"));
    typeOver(f->ebox(1), QStringLiteral("２０"));
    typeOver(f->ebox(3), QStringLiteral("二十郎"));
    press(f->ebox(3), Qt::Key_F10);
    EXPECT_EQ(script.texts(), QStringList());
    EXPECT_EQ(stored("Namae", 20), QStringLiteral("二十郎"));
    EXPECT_EQ(stored("KanriNo", 20), QStringLiteral("K20"));
}

} // namespace
} // namespace kr::test
