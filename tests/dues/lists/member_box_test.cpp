// The member box of the lists of members (条件別一覧表, 年間入金状況) gives
// one answer whether Enter, the F10 key or the 表示 button asks it: a member
// whose roster row is deleted and one never on the roster are taken, named
// beside the box and listed without a word; a number no member holds is
// refused by all three with the same notice, and a member typed after the
// refusal is taken.

#include "dues/listed_members.h"
#include "dues/register/dues_fixture.h"
#include "dues/month_cells.h"

#include "dues/lists/minyukin_frm.h"
#include "dues/lists/nyukin_list_frm.h"
#include "dues/register/help_kaiin_kaihi_frm.h"
#include "shared/ui/flexgrid.h"
#include "shell/help_kanji_frm.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace kr::test {
namespace {

// One list screen seen through its member box.
struct MemberListScreen {
    std::unique_ptr<Form> form;
    QLineEdit *member = nullptr;
    QLabel *name = nullptr;
    QPushButton *show = nullptr;   // 表示(F10)
    FlexGrid *list = nullptr;
    bool listsOffRoster = false;   // lists a member without a live roster row
};



class MemberBoxAnswers : public DuesScreenTest {
protected:
    void SetUp() override
    {
        DuesScreenTest::SetUp();
        exec(QStringLiteral("INSERT INTO Kaihi (Nendo, Kaihi, Renmei) VALUES (2006, 3000, 500)"));
        // 1031's only roster row (branch 2) is deleted, his months are under
        // branch 1; 1040 was never on the roster; 1050 is on it.
        exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, Namae, SibuCode) VALUES (1031, '田中　一郎', 1),"
                            " (1040, '中村', 2), (1050, '山田', 1)"));
        exec(QStringLiteral("INSERT INTO KaiinKaihi (KaiinNo, SibuCode, DelFlag) VALUES (1031, 2, 1), (1050, 1, 0)"));
        for (const int no : {1031, 1040, 1050})
            SeedCalendarRow(tdb.db(), dues::Calendar::Association, no, 2006, no == 1040 ? 2 : 1,
                            {-1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    }
    void TearDown() override
    {
        HelpKaiinKaihi_frm::unload();
        HelpKanji_frm::unload();
    }
    static MemberListScreen conditionLists()
    {
        auto f = std::make_unique<Minyukin_frm>();
        ScaleForm(*f);
        showActive(*f);
        f->setOpenDate(QDate(2006, 11, 5));
        f->init();
        for (const auto &[i, t] : {std::pair{1, "2006"}, std::pair{2, "4"}, std::pair{3, "2007"}, std::pair{4, "3"}})
            f->ebox(i)->setText(QString::fromUtf8(t));
        MemberListScreen s{nullptr, f->ebox(0), f->sNamae, f->Command(10), f->List, true};
        s.form = std::move(f);
        return s;
    }
    static MemberListScreen yearlyStatus()
    {
        auto f = OpenShownForm<NyukinList_frm>();
        f->ebox(0)->setText(QStringLiteral("2006"));
        MemberListScreen s{nullptr, f->ebox(1), f->sNamae, f->Command(10), f->List};
        s.form = std::move(f);
        return s;
    }
};

TEST_F(MemberBoxAnswers, EnterTheKeyAndTheButtonAnswerAlike)
{
    const struct {
        const char *screen;
        MemberListScreen (*open)();
    } screens[] = {{"条件別一覧表", &MemberBoxAnswers::conditionLists}, {"年間入金状況", &MemberBoxAnswers::yearlyStatus}};
    const struct {
        const char *typed;
        const char *number;   // as the list shows it
        const char *name;     // beside the box once taken
        const char *notice;   // the refusal, else nothing
    } members[] = {{"1031", "1031", "田中　一郎", nullptr},
                 {"１０４０", "1040", "中村", nullptr},
                 {"99999", "99999", nullptr, "会員では有りません。"}};
    enum Way { Enter, F10Key, Button };
    for (const auto &sc : screens) {
        for (const auto &m : members) {
            for (const Way way : {Enter, F10Key, Button}) {
                SCOPED_TRACE(std::string(sc.screen) + " " + m.typed + " way " + std::to_string(int(way)));
                MemberListScreen s = sc.open();
                const int rowsBefore = s.list->rows();
                typeOver(s.member, QString::fromUtf8(m.typed));
                ScriptedInteraction script;
                if (m.notice)
                    script.then(answer::ok());
                switch (way) {
                case Enter: press(s.member, Qt::Key_Return); break;
                case F10Key: press(s.member, Qt::Key_F10); break;
                case Button: s.show->click(); break;
                }
                EXPECT_EQ(script.pending(), 0);
                if (m.notice) {
                    EXPECT_EQ(script.texts(), QStringList{QString::fromUtf8(m.notice)});
                    EXPECT_EQ(s.list->rows(), rowsBefore);
                    EXPECT_EQ(s.name->text().trimmed(), QString());
                    // The member then typed is taken.
                    typeOver(s.member, QStringLiteral("1050"));
                    press(s.member, Qt::Key_Return);
                    EXPECT_EQ(s.name->text(), QStringLiteral("山田"));
                    EXPECT_EQ(script.texts().size(), 1);
                    continue;
                }
                EXPECT_EQ(script.texts(), QStringList());
                if (way == Enter) {
                    EXPECT_EQ(s.name->text(), QString::fromUtf8(m.name));
                    EXPECT_NE(focusedWidget(), s.member);
                } else {
                    // Listed alone: 条件別一覧表 shows his months off the
                    // roster, 年間入金状況 lists the roster and so nobody.
                    const QStringList listed = ListedMemberNumbers(*s.list);
                    EXPECT_EQ(listed, s.listsOffRoster ? QStringList{QString::fromUtf8(m.number)} : QStringList());
                }
            }
        }
    }
}

// 条件別一覧表 lists the member Enter took off the roster: his months, under
// the branch of his calendar, all branches chosen for him.
TEST_F(MemberBoxAnswers, TheMemberOffTheRosterEnterTookIsListed)
{
    MemberListScreen s = conditionLists();
    auto &f = static_cast<Minyukin_frm &>(*s.form);
    f.cbox(0)->setCurrentIndex(2);
    typeOver(s.member, QStringLiteral("1031"));
    press(s.member, Qt::Key_Return);
    EXPECT_EQ(f.cbox(0)->currentIndex(), 0);
    EXPECT_EQ(focusedWidget(), f.cbox(0));
    pressKey(Qt::Key_F10, {}, &f);
    ASSERT_GT(s.list->rows(), 1);
    EXPECT_EQ(s.list->textMatrix(1, 3), QStringLiteral("1031"));
    EXPECT_EQ(f.sGokei->text(), QStringLiteral("6,000"));
}

} // namespace
} // namespace kr::test
