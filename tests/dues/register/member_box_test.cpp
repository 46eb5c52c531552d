// The member box of 会費名簿登録 gives one answer whether Enter, the F10 key
// or 明細表示 asks it: a number typed over the member shown is looked up by
// all three (the calendars then those of the member the box names), and what
// Enter refuses (no member, every registration deleted, a text that is no
// number) all three refuse with Enter's notice, the screen cleared under the
// typed number and no calendar opened. The deletion (F2, 削除) deletes the
// registration shown alone: it refuses those numbers with the same notice,
// and another member's number typed over the one shown is shown with Enter
// first; nothing is asked and the screen keeps the typing.

#include "dues_fixture.h"
#include "support/typed_over_walk.h"

#include "dues/register/help_kaiin_kaihi_frm.h"
#include "dues/register/kaiin_kaihi_frm.h"
#include "dues/register/kaiin_kaihi_meisai_frm.h"

#include "shared/text/typed_number.h"
#include "shell/help_kanji_frm.h"

#include <QPushButton>

namespace kr::test {
namespace {

class RosterMemberBox : public DuesScreenTest {
protected:
    void SetUp() override
    {
        DuesScreenTest::SetUp();
        // 1 and 2 are on the roster; 3's only registration is deleted; 4 was
        // never on it.
        exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, Namae, NyukaiBi, SibuCode) VALUES "
                            "(1, '山田太郎', '2005-04-10', 2), (2, '鈴木花子', '2006-10-15', 1), "
                            "(3, '佐藤', '2001-01-01', 1), (4, '中村', '2001-01-01', 1)"));
        exec(QStringLiteral("INSERT INTO KaiinKaihi (KaiinNo, SibuCode, NyukaiBi, DelFlag, Renmei) VALUES "
                            "(1, 2, '2005-04-10', 0, 0), (2, 1, '2006-10-15', 0, 0), (3, 1, '2001-01-01', 1, 0)"));
    }
    void TearDown() override
    {
        HelpKaiinKaihi_frm::unload();
        HelpKanji_frm::unload();
        KaiinKaihiMeisai_frm::unload();
        KaiinRenmeiMeisai_frm::unload();
    }
    static int calendarMember()
    {
        const auto *w = KaiinKaihiMeisai_frm::loaded();
        return w && w->isVisible() ? w->kaiinNo() : 0;
    }
    bool registrationLive(int no)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM KaiinKaihi WHERE KaiinNo = ? AND DelFlag = 0"), {Value(no)}) == 1;
    }
};

TEST_F(RosterMemberBox, EnterTheKeysAndTheButtonsAnswerAlike)
{
    const QString notShown2 = QStringLiteral("会員番号2の会員は表示されていません。Enterで表示してから削除して下さい。");
    const QString noCalendar = QStringLiteral("会費名簿に登録された会員を表示してから明細を表示してください。");
    const struct {
        const char *typed;       // over member 1, shown with Enter
        const char *name;        // the name shown after Enter and 明細表示
        QString notice;          // what Enter and 明細表示 say, else nothing
        QString deleteNotice;    // what the deletion says before any question
        int calendar;            // whose calendars 明細表示 opens (0: none)
    } cases[] = {
        {"2", "鈴木花子", {}, notShown2, 2},
        {"２", "鈴木花子", {}, notShown2, 2},
        {"4", "中村", {}, QStringLiteral("会員番号4の会員は表示されていません。Enterで表示してから削除して下さい。"), 0},
        {"99999", "", QStringLiteral("会員が登録されていません。"), QStringLiteral("会員が登録されていません。"), 0},
        {"3", "", QStringLiteral("削除されています。"), QStringLiteral("削除されています。"), 0},
        {"1a", "", QStringLiteral("会員番号は不正です。"), QStringLiteral("会員番号は不正です。"), 0},
        {"０", "", QStringLiteral("会員番号は不正です。"), QStringLiteral("会員番号は不正です。"), 0},
    };
    enum Way { Enter, F10Key, DetailsButton, F2Key, DeleteButton };
    for (const auto &c : cases) {
        for (const Way way : {Enter, F10Key, DetailsButton, F2Key, DeleteButton}) {
            SCOPED_TRACE(std::string(c.typed) + " way " + std::to_string(int(way)));
            ScriptedInteraction script;
            auto f = open<KaiinKaihi_frm>();
            const auto act = [&] {
                switch (way) {
                case Enter: press(f->ebox(0), Qt::Key_Return); break;
                case F10Key: press(f->ebox(0), Qt::Key_F10); break;
                case DetailsButton: f->Command(4)->click(); break;
                case F2Key: press(f->ebox(0), Qt::Key_F2); break;
                case DeleteButton: f->Command(2)->click(); break;
                }
            };
            const QString typed = QString::fromUtf8(c.typed);
            ASSERT_NO_FATAL_FAILURE(
                TypeOverATakenMember({f->ebox(0), f->sNamae, nullptr}, {QStringLiteral("1"), QStringLiteral("山田太郎")}, typed));
            const bool deleting = way == F2Key || way == DeleteButton;
            const QString notice = deleting ? c.deleteNotice
                                   : c.notice.isEmpty() && way != Enter && c.calendar == 0 ? noCalendar
                                                                               : c.notice;
            if (!notice.isEmpty())
                script.then(answer::ok());
            act();
            EXPECT_EQ(alerts(script), notice.isEmpty() ? QStringList() : QStringList{notice});
            EXPECT_EQ(script.messageBoxes().size(), 0);   // nothing asked
            EXPECT_EQ(f->ebox(0)->text(), NarrowNumberText(typed));
            EXPECT_TRUE(registrationLive(1));
            if (deleting) {
                // Refused before the question: the member shown and the typing stay.
                EXPECT_EQ(f->CurKaiinNo, 1);
                EXPECT_FALSE(f->NotFound);
                EXPECT_EQ(f->focusWidget(), f->ebox(0));
                // Shown with Enter, the registration shown is deleted.
                typeOver(f->ebox(0), QStringLiteral("2"));
                press(f->ebox(0), Qt::Key_Return);
                script.thenMsgBox(ui::MsgOk).then(answer::ok());
                act();
                EXPECT_EQ(LastItem(alerts(script)), QStringLiteral("削除しました。"));
                EXPECT_FALSE(registrationLive(2));
                EXPECT_TRUE(registrationLive(1));
                exec(QStringLiteral("UPDATE KaiinKaihi SET DelFlag = 0 WHERE KaiinNo = 2"));
                continue;
            }
            // The names beside the box are of the member it names, or none.
            EXPECT_EQ(f->sNamae->text(), QString::fromUtf8(c.name));
            EXPECT_EQ(calendarMember(), way == Enter ? 0 : c.calendar);
            if (!c.notice.isEmpty()) {
                EXPECT_EQ(f->focusWidget(), f->ebox(0));
                // The member then typed is taken the same way.
                typeOver(f->ebox(0), QStringLiteral("2"));
                act();
                EXPECT_EQ(f->sNamae->text(), QStringLiteral("鈴木花子"));
                EXPECT_EQ(calendarMember(), way == Enter ? 0 : 2);
            }
            EXPECT_EQ(script.pending(), 0);
        }
    }
}

} // namespace
} // namespace kr::test
