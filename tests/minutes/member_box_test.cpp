// The member box of 専門部会会員設定 and of 経費入力 gives one answer whether
// Enter, the F-key or the button asks it: a number no member holds and a
// text that is no number are refused by all three with the same notice, and
// the member then typed is taken; a member typed full-width is taken by all.

#include "minutes_fixture.h"

#include "minutes/budget/keihi_frm.h"
#include "minutes/bukai_kaiin_frm.h"

#include <QLabel>
#include <QPushButton>

#include <functional>
#include <memory>

namespace kr::test {
namespace {

enum Way { Enter, FKey, Button };

// One screen seen through its member box.
struct MemberBoxScreen {
    std::unique_ptr<Form> form;
    QLineEdit *box = nullptr;
    int key = 0;
    QPushButton *button = nullptr;
    // What the box names again after a refusal of the way.
    QString refusedShows;
    // Checks that the member was taken the way.
    std::function<void(int member)> taken;
};

class MemberBoxes : public MinutesScreens {
protected:
    void SetUp() override
    {
        MinutesScreens::SetUp();
        exec("INSERT INTO Keihi (Code, KaiinNo, Eda, Kubun, Hizuke, Tekiyo, Gaku) VALUES"
             " (5, 101, 1, 2, '2006-05-01', '交通費', 1000)");
    }

public:
    // Enter adds the member to the grid; F10 and 表示 list his rows, and his
    // alone: the roster holds the members typed and one more, in two sections.
    MemberBoxScreen sectionRoster(Way way)
    {
        exec("DELETE FROM BukaiKaiin");
        if (way != Enter)
            exec("INSERT INTO BukaiKaiin (Code, KaiinNo, BukaiCode) VALUES (1, 102, 1), (2, 103, 2), (3, 104, 1)");
        auto f = OpenShownForm<BukaiKaiin_frm>();
        BukaiKaiin_frm *s = f.get();
        MemberBoxScreen m{nullptr, f->ebox(0), Qt::Key_F10, f->Command(10), QString(), {}};
        m.taken = [s](int member) { EXPECT_EQ(gridColumn(*s->List, 2), QStringList{QString::number(member)}); };
        m.form = std::move(f);
        return m;
    }
    // Enter takes the member of a new voucher and goes to its lines; F10 and
    // 保存 store the voucher shown (5, of member 101) under the member typed.
    MemberBoxScreen vouchers(Way way)
    {
        exec("UPDATE Keihi SET KaiinNo = 101 WHERE Code = 5");
        auto f = OpenShownForm<Keihi_frm>();
        Keihi_frm *s = f.get();
        if (way != Enter) {
            typeOver(f->ebox(0), QStringLiteral("5"));
            pressKey(Qt::Key_Return, Qt::NoModifier, f->ebox(0));
        }
        MemberBoxScreen m{nullptr, f->ebox(1), Qt::Key_F10, f->Command(10), way == Enter ? QString() : "101", {}};
        m.taken = [this, s, way](int member) {
            if (way == Enter) {
                EXPECT_EQ(s->sNamae->text(), QStringLiteral("会員%1").arg(member));
                EXPECT_TRUE(s->tBox->isVisible());
            } else {
                EXPECT_EQ(scalar("SELECT KaiinNo FROM Keihi WHERE Code = 5").toInt64(), member);
            }
        };
        m.form = std::move(f);
        return m;
    }
};

TEST_F(MemberBoxes, EnterTheKeyAndTheButtonAnswerAlike)
{
    const struct {
        const char *screen;
        MemberBoxScreen (MemberBoxes::*open)(Way);
    } screens[] = {{"専門部会会員設定", &MemberBoxes::sectionRoster}, {"経費入力", &MemberBoxes::vouchers}};
    const struct {
        const char *typed;
        int member;           // taken
        const char *notice;   // else refused
    } members[] = {{"99999", 0, "会員では有りません。"}, {"10a", 0, "会員番号は不正です。"}, {"１０２", 102, nullptr}};
    for (const auto &sc : screens) {
        for (const auto &m : members) {
            for (const Way way : {Enter, FKey, Button}) {
                SCOPED_TRACE(std::string(sc.screen) + " " + m.typed + " way " + std::to_string(int(way)));
                MemberBoxScreen s = (this->*sc.open)(way);
                const auto act = [&] {
                    switch (way) {
                    case Enter: pressKey(Qt::Key_Return, Qt::NoModifier, s.box); break;
                    case FKey: pressKey(s.key, Qt::NoModifier, s.box); break;
                    case Button: s.button->click(); break;
                    }
                };
                typeOver(s.box, QString::fromUtf8(m.typed));
                ScriptedInteraction script;
                if (m.notice)
                    script.then(answer::ok());
                act();
                EXPECT_EQ(script.pending(), 0);
                if (!m.notice) {
                    EXPECT_EQ(script.texts(), QStringList());
                    s.taken(m.member);
                    continue;
                }
                EXPECT_EQ(script.texts(), QStringList{QString::fromUtf8(m.notice)});
                EXPECT_EQ(s.form->focusWidget(), s.box);
                if (!s.refusedShows.isEmpty())
                    EXPECT_EQ(s.box->text(), s.refusedShows);
                // The member then typed is taken, the same way.
                typeOver(s.box, QStringLiteral("103"));
                act();
                EXPECT_EQ(script.texts().size(), 1);
                s.taken(103);
            }
        }
    }
}

} // namespace
} // namespace kr::test
