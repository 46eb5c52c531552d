// The member box of the payment screens (会費入金処理, 連盟会費入金処理 and the
// earlier federation screen) gives one answer whether Enter, the F10 key or
// the 表示(F10) button asks it: a member without a live roster registration
// (one whose row is deleted, one never on the roster, a number no member
// holds; on the federation screen one outside the federation) is refused by
// all three with Enter's notice, the box put back to the member listed and
// the rows listed kept; a member with one is taken, full-width digits
// included; the member then typed is taken.

#include "dues/listed_members.h"
#include "dues/roster_pick.h"
#include "support/typed_over_walk.h"
#include "dues/register/dues_fixture.h"
#include "dues/month_cells.h"

#include "dues/payments/payment_entry_form.h"
#include "dues/register/help_kaiin_kaihi_frm.h"
#include "shared/text/convert.h"
#include "shared/text/typed_number.h"
#include "shared/ui/combo.h"
#include "shared/ui/flexgrid.h"
#include "shell/help_kanji_frm.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kr::test {
namespace {



class PaymentMemberBox : public DuesScreenTest {
protected:
    void SetUp() override
    {
        DuesScreenTest::SetUp();
        exec(QStringLiteral("INSERT INTO Kaihi (Nendo, Kaihi, Renmei) VALUES (2006, 3000, 500)"));
        // 1031's roster row is deleted; 1040 was never on the roster; 1050 is
        // on it in the federation, 1060 outside it. Each owes April 2006 on
        // both calendars, so a listing that took him would show him.
        // 1070 is a federation member of branch 2; 1080 one of branches 1 and
        // 2 both, owing April of each.
        exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, Namae, SibuCode) VALUES (1031, '田中　一郎', 1),"
                            " (1040, '中村', 2), (1050, '山田', 1), (1060, '佐藤', 2), (1070, '伊藤', 2),"
                            " (1080, '渡辺', 1)"));
        exec(QStringLiteral("INSERT INTO KaiinKaihi (KaiinNo, SibuCode, NyukaiBi, DelFlag, Renmei) VALUES"
                            " (1031, 1, '2000-01-01', 1, 1), (1050, 1, '2000-01-01', 0, 1),"
                            " (1060, 2, '2000-01-01', 0, 0), (1070, 2, '2000-01-01', 0, 1),"
                            " (1080, 1, '2000-01-01', 0, 1), (1080, 2, '2000-01-01', 0, 1)"));
        for (const auto calendar : {dues::Calendar::Association, dues::Calendar::Federation}) {
            for (const int no : {1031, 1040, 1050, 1060, 1070})
                SeedCalendarRow(tdb.db(), calendar, no, 2006, no == 1040 || no >= 1060 ? 2 : 1, {-1});
            for (const int sibu : {1, 2})
                SeedCalendarRow(tdb.db(), calendar, 1080, 2006, sibu, {-1});
        }
    }
    void TearDown() override
    {
        HelpKaiinKaihi_frm::unload();
        HelpKanji_frm::unload();
    }
    template <class F>
    static std::unique_ptr<PaymentEntryForm> open()
    {
        auto f = std::make_unique<F>();
        ScaleForm(*f);
        showActive(*f);
        f->setOpenDate(QDate(2006, 11, 5));
        f->init();
        // April 2006 (the earlier screen's period is of whole years, from April).
        f->ebox(4)->setText(QStringLiteral("2006"));
        f->ebox(5)->setText(QStringLiteral("4"));
        f->ebox(6)->setText(QStringLiteral("2006"));
        f->ebox(7)->setText(QStringLiteral("4"));
        return f;
    }
};

TEST_F(PaymentMemberBox, EnterTheKeyAndTheButtonAnswerAlike)
{
    const QString notOnRoster = QStringLiteral("会員では有りません。");
    const struct {
        const char *screen;
        std::unique_ptr<PaymentEntryForm> (*open)();
        bool federationOnly;
    } screens[] = {{"会費入金処理", &PaymentMemberBox::open<Nyukin_frm>, false},
                   {"連盟会費入金処理", &PaymentMemberBox::open<KivoraRenmei_frm>, true},
                   {"連盟会費入金処理 (earlier)", &PaymentMemberBox::open<NewRenmeiKaihi_frm>, false}};
    const struct {
        const char *typed;
        const char *number;       // as the grid lists him once taken
        const char *name;         // beside the box once Enter took him
        const char *notice;       // the refusal, else nothing
        bool outsideFederation;   // refused by the federation screen alone
    } members[] = {{"1031", nullptr, nullptr, "会員では有りません。", false},
                   {"１０４０", nullptr, nullptr, "会員では有りません。", false},
                   {"99999", nullptr, nullptr, "会員では有りません。", false},
                   {"10a", nullptr, nullptr, "会員番号は不正です。", false},
                   {"0", nullptr, nullptr, "会員番号は不正です。", false},
                   {"１０５０", "1050", "山田", nullptr, false},
                   {" 1060 ", "1060", "佐藤", nullptr, true}};
    enum Way { Enter, F10Key, Button };
    for (const auto &sc : screens) {
        for (const auto &m : members) {
            for (const Way way : {Enter, F10Key, Button}) {
                SCOPED_TRACE(std::string(sc.screen) + " " + m.typed + " way " + std::to_string(int(way)));
                std::unique_ptr<PaymentEntryForm> f = sc.open();
                const auto act = [&] {
                    switch (way) {
                    case Enter: press(f->ebox(3), Qt::Key_Return); break;
                    case F10Key: press(f->ebox(3), Qt::Key_F10); break;
                    case Button: f->Command(10)->click(); break;
                    }
                };
                // 1050 listed first: a refusal goes back to him.
                typeOver(f->ebox(3), QStringLiteral("1050"));
                f->Command(10)->click();
                ASSERT_EQ(ListedMemberNumbers(*f->List), QStringList{QStringLiteral("1050")});
                const int rowsListed = f->List->rows();

                typeOver(f->ebox(3), QString::fromUtf8(m.typed));
                const QString notice = m.notice ? QString::fromUtf8(m.notice)
                                                : (m.outsideFederation && sc.federationOnly ? notOnRoster : QString());
                ScriptedInteraction script;
                if (!notice.isEmpty())
                    script.then(answer::ok());
                act();
                EXPECT_EQ(script.pending(), 0);
                if (!notice.isEmpty()) {
                    EXPECT_EQ(script.texts(), QStringList{notice});
                    EXPECT_EQ(ListedMemberNumbers(*f->List), QStringList{QStringLiteral("1050")});
                    EXPECT_EQ(f->List->rows(), rowsListed);
                    // Enter leaves the typing to be mended; a listing refused
                    // names the member listed again.
                    EXPECT_EQ(f->ebox(3)->text(),
                              way == Enter ? NarrowNumberText(QString::fromUtf8(m.typed)) : QStringLiteral("1050"));
                    EXPECT_EQ(f->focusWidget(), f->ebox(3));
                    // The member then typed is taken, the same way.
                    typeOver(f->ebox(3), QStringLiteral("1050"));
                    act();
                    EXPECT_EQ(script.texts().size(), 1);
                    if (way == Enter)
                        EXPECT_EQ(f->sNamae->text(), QStringLiteral("山田"));
                    else
                        EXPECT_EQ(ListedMemberNumbers(*f->List), QStringList{QStringLiteral("1050")});
                    continue;
                }
                EXPECT_EQ(script.texts(), QStringList());
                if (way == Enter) {
                    EXPECT_EQ(f->sNamae->text(), QString::fromUtf8(m.name));
                    EXPECT_EQ(f->focusWidget(), f->cbox(0));
                } else {
                    EXPECT_EQ(ListedMemberNumbers(*f->List), QStringList{QString::fromUtf8(m.number)});
                }
            }
        }
    }
}

// An empty box narrows nothing: the key and the button list every member
// with a live registration owing the month, as the Part's listing does;
// Enter in it asks for a member, as the Part's lookup does.
TEST_F(PaymentMemberBox, AnEmptyBoxListsEveryRegisteredMember)
{
    for (const bool button : {false, true}) {
        SCOPED_TRACE(button ? "表示" : "F10");
        std::unique_ptr<PaymentEntryForm> f = open<Nyukin_frm>();
        ScriptedInteraction script;
        if (button)
            f->Command(10)->click();
        else
            press(f->ebox(3), Qt::Key_F10);
        EXPECT_EQ(script.texts(), QStringList());
        EXPECT_TRUE(ListedMemberNumbers(*f->List).contains(QStringLiteral("1050")));
        EXPECT_TRUE(ListedMemberNumbers(*f->List).contains(QStringLiteral("1060")));
    }
}

// A member typed over the one Enter took (the branch showing his) and listed
// by the key or the button without Enter is taken as Enter takes him: listed
// under his own registration's branch (the one picked where he has several),
// named beside the box, the totals those of his rows; the screen lists him
// again the same way.
TEST_F(PaymentMemberBox, AMemberTypedOverAnotherIsListedUnderHisOwnBranch)
{
    const struct {
        const char *screen;
        std::unique_ptr<PaymentEntryForm> (*open)();
    } screens[] = {{"会費入金処理", &PaymentMemberBox::open<Nyukin_frm>},
                   {"連盟会費入金処理", &PaymentMemberBox::open<KivoraRenmei_frm>},
                   {"連盟会費入金処理 (earlier)", &PaymentMemberBox::open<NewRenmeiKaihi_frm>}};
    const struct {
        const char *typed;
        const char *name;
        int branch;        // the registration he is listed under
        bool picked;       // several registrations: the roster pick dialog asked, its second row picked
    } members[] = {{"1070", "伊藤", 2, false}, {"１０８０", "渡辺", 2, true}};
    for (const auto &sc : screens) {
        for (const auto &m : members) {
            for (const AskedBy by : kKeyAndButton) {
                std::unique_ptr<PaymentEntryForm> f = sc.open();
                const MemberBoxWalk box{f->ebox(3), f->sNamae, f->cbox(0)};
                const BoxCommand list{Qt::Key_F10, f->Command(10)};
                SCOPED_TRACE(std::string(sc.screen) + " " + m.typed + " " + AskedByName(by, list));
                ScriptedInteraction script;
                ASSERT_NO_FATAL_FAILURE(ListATypedOverMemberWithoutEnter(
                    box, {QStringLiteral("1050"), QStringLiteral("山田"), 1}, QString::fromUtf8(m.typed), list, by, script,
                    m.picked ? PickSecondRegistration() : Step()));
                EXPECT_EQ(script.pending(), 0);
                EXPECT_EQ(script.texts().size(), m.picked ? 1 : 0);
                const QString number = NarrowNumberText(QString::fromUtf8(m.typed));
                EXPECT_EQ(ListedMemberNumbers(*f->List), QStringList{number});
                EXPECT_EQ(ComboItemData(f->cbox(0)), m.branch);
                EXPECT_EQ(f->sNamae->text(), QString::fromUtf8(m.name));
                const QString branchName = f->cbox(0)->currentText();
                Currency total;
                for (int r = 1; r < f->List->rows(); ++r) {
                    EXPECT_EQ(f->List->textMatrix(r, 3), branchName);
                    total = total + AmountOfText(f->List->textMatrix(r, 6));
                }
                EXPECT_EQ(f->sNinsuu->text(), QString::number(f->List->rows() - 1));
                EXPECT_EQ(f->runningTotal(), total);
                EXPECT_EQ(f->runningCount(), f->List->rows() - 1);
                // Listed again, he is the member the branch stands for: nothing asked.
                Ask(box, list, by);
                EXPECT_EQ(script.texts().size(), m.picked ? 1 : 0);
                EXPECT_EQ(ListedMemberNumbers(*f->List), QStringList{number});
                EXPECT_EQ(ComboItemData(f->cbox(0)), m.branch);
            }
        }
    }
}

} // namespace
} // namespace kr::test
