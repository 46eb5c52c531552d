// A print, save or filter command with nothing to act on, on each screen
// that has one, as the menu opens the screen over an association with
// nothing listed: it says why, and asks for no printer (no print dialog
// opens). The screen then still answers its keys. 削除 of a code or number
// that is not stored, on every screen that deletes by one, says so and
// asks no question.

#include "support/screen_walk.h"

#include "codes/code_common.h"
#include "codes/code_tables.h"
#include "commendations/hyosyoujoken_frm.h"
#include "dues/register/kaihi_frm.h"
#include "dues/register/kaiin_kaihi_frm.h"
#include "members/kaiin_frm.h"
#include "minutes/gijiroku_frm.h"
#include "nonmembers/kaiingai_frm.h"
#include "requests/seikyu_frm.h"
#include "shared/report/prt_frm.h"
#include "shared/ui/dialogs.h"

namespace kr::test {
namespace {

// Records every modal window by its class; a print dialog is cancelled,
// a notice taken with OK.
class WindowsAsked : public ui::Interaction {
public:
    WindowsAsked() : previous_(ui::SetInteraction(this)) {}
    ~WindowsAsked() override { ui::SetInteraction(previous_); }
    QStringList kinds;
    QStringList notices;

    void exec(QWidget &window) override
    {
        kinds << QString::fromLatin1(window.metaObject()->className());
        if (auto *p = qobject_cast<Prt_frm *>(&window)) {
            p->cmdCancel->click();
        } else if (auto *a = qobject_cast<Alert_frm *>(&window)) {
            notices << a->shownText();
            a->hide();
        }
        if (window.isVisible())
            window.hide();
    }
    void showModeless(QWidget &window) override { window.show(); }
    int messageBox(const ui::MessageBoxRequest &request) override
    {
        kinds << QStringLiteral("MsgBox");
        notices << request.text;
        return ui::MsgCancel;
    }
    bool openDocument(const QString &) override { return false; }

private:
    ui::Interaction *previous_;
};

class NothingToActOn : public ScreenWalkTest<> {};

TEST_F(NothingToActOn, SaysWhyBeforeAnyDialog)
{
    const QString noList = QStringLiteral("印刷する一覧がありません。");
    const struct {
        const char *screen;
        int key;
        QString notice;
    } commands[] = {
        {"Hyosyo_frm", Qt::Key_F2, QStringLiteral("○の付いた行がないため、印刷するものがありません。")},
        {"Hyosyo_frm", Qt::Key_F3, QStringLiteral("○の付いた行がないため、保存するものがありません。")},
        {"KeihiList_frm", Qt::Key_F2, noList},
        {"Kaiho_frm", Qt::Key_F2, noList},
        {"KaihoList_frm", Qt::Key_F2, noList},
        {"Sibubetu_frm", Qt::Key_F9,
         QStringLiteral("人数が表示されていないため、絞り込めません。表示(F10)で人数を表示して下さい。")},
        {"Sibubetu_frm", Qt::Key_F2, noList},
        {"Sibubetu_frm", Qt::Key_F3, noList},
        {"NyukinList_frm", Qt::Key_F2, noList},
        {"Syukei_frm", Qt::Key_F2, noList},
        {"SeikyuList_frm", Qt::Key_F2, noList},
        {"Minyukin_frm", Qt::Key_F2, QStringLiteral("印刷する行がありません。")},
        {"Minyukin_frm", Qt::Key_F6, QStringLiteral("印刷する行がありません。")},
        {"Minyukin_frm", Qt::Key_F7, QStringLiteral("印刷する行がありません。")},
        {"KaiinGaiJoken_frm", Qt::Key_F4, QStringLiteral("印刷するデータがありません。")},
        {"KaiinGaiJoken_frm", Qt::Key_F5, QStringLiteral("印刷するデータがありません。")},
        {"Kaiin_frm", Qt::Key_F9, QStringLiteral("登録されている会員が表示されていないため、印刷するデータがありません。")},
        // 削除 of a listed payment or deposit, with none listed.
        {"Nyukin_frm", Qt::Key_F4, QStringLiteral("登録されていません。")},
        {"KivoraRenmei_frm", Qt::Key_F4, QStringLiteral("登録されていません。")},
        {"Azukari_frm", Qt::Key_F4, QStringLiteral("登録されていません。")},
        {"RenmeiAzukari_frm", Qt::Key_F4, QStringLiteral("登録されていません。")},
    };
    for (const auto &c : commands) {
        SCOPED_TRACE(std::string(c.screen) + " key " + QKeySequence(c.key).toString().toStdString());
        std::unique_ptr<Form> f = OpenScreenAsMenu(QString::fromLatin1(c.screen));
        ASSERT_TRUE(f);
        WindowsAsked asked;
        pressKey(c.key, Qt::NoModifier, f->focusWidget() ? f->focusWidget() : f.get());
        EXPECT_EQ(asked.notices, QStringList{c.notice});
        EXPECT_FALSE(asked.kinds.contains(QStringLiteral("kr::Prt_frm"))) << asked.kinds.join(u' ').toStdString();
        // The same again: nothing was left half done.
        pressKey(c.key, Qt::NoModifier, f->focusWidget() ? f->focusWidget() : f.get());
        EXPECT_EQ(asked.notices.size(), 2);
        EXPECT_TRUE(f->isVisible());
    }
    EXPECT_EQ(fatal_, QStringList());
}

// The code or number box of each screen that deletes by one, a code or
// number it does not hold, and one it holds (the fixture's rows: code 1 of
// every code table, and those below): F2 with the first says
// "登録されていません。" and asks nothing; the office's next F2, with the
// second, asks its question (cancelled: nothing is deleted).
TEST_F(NothingToActOn, DeletingWhatIsNotStoredSaysSoWithoutAQuestion)
{
    Database &d = tdb.db();
    d.exec(QStringLiteral("INSERT INTO HyosyouJoken (Code, Namae, NenSuu, Kaisuu, Kubun) VALUES (1, '永年', 10, 0, 0)"));
    d.exec(QStringLiteral("INSERT INTO SeikyuNo (Code, Eda, KaiinNo, SeikyuNo, EdSeikyuNo) VALUES (1, 0, 7, 'A-1', 'A-9')"));
    d.exec(QStringLiteral("INSERT INTO KaiinGai (Code, Namae, DelFlag) VALUES (1, '外部 一郎', 0), (2, '外部 二郎', 1)"));
    // Their branch 2, that the code 1 of every table is used by nothing.
    d.exec(QStringLiteral("INSERT INTO Sibu (Code, Namae) VALUES (2, '清水')"));
    d.exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, KanriNo, Namae, SibuCode, DelFlag) VALUES "
                          "(7, 'K7', '七郎', 2, 0), (8, 'K8', '八郎', 2, 1), (9, 'K9', '九郎', 2, 0)"));
    d.exec(QStringLiteral("INSERT INTO KaiinKaihi (KaiinNo, SibuCode, NyukaiBi) VALUES (7, 2, '2005-04-01')"));
    d.exec(QStringLiteral("INSERT INTO Kaihi (Nendo, Kaihi) VALUES (2006, 6500)"));
    d.exec(QStringLiteral("INSERT INTO Gijiroku (Code, Gidai1) VALUES (1, '総会')"));

    using Box = std::function<QLineEdit *(Form &)>;
    struct Case {
        QString screen;
        Box box;
        QString missing, stored;
        bool enterStored = false;    // Enter shows what the box names before F2
        bool enterMissing = false;
    };
    const Box codeBox = [](Form &f) { return dynamic_cast<CodeEntryForm &>(f).ebox(0); };
    QList<Case> cases = {{"Chiku_frm", codeBox, "99", "1"}};
    for (const CodeTableDef &def : CodeTableDefs())
        cases.append({def.screen, codeBox, "99", "1"});
    cases += {
        {"HyosyouJoken_frm", [](Form &f) { return dynamic_cast<HyosyouJoken_frm &>(f).ebox(0); }, "99", "1"},
        {"Seikyu_frm", [](Form &f) { return dynamic_cast<Seikyu_frm &>(f).ebox(0); }, "99", "1"},
        {"KaiinGai_frm", [](Form &f) { return dynamic_cast<KaiinGai_frm &>(f).ebox(0); }, "2", "1"},
        {"Kaiin_frm", [](Form &f) { return dynamic_cast<Kaiin_frm &>(f).ebox(1); }, "8", "7", true},
        {"KaiinKaihi_frm", [](Form &f) { return dynamic_cast<KaiinKaihi_frm &>(f).ebox(0); }, "9", "7", true, true},
        {"Kaihi_frm", [](Form &f) { return dynamic_cast<Kaihi_frm &>(f).ebox(0); }, "2008", "2006"},
        {"Gijiroku_frm", [](Form &f) { return static_cast<QLineEdit *>(dynamic_cast<Gijiroku_frm &>(f).ebox(0)); }, "99",
         "1", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.screen.toStdString());
        std::unique_ptr<Form> f = OpenScreenAsMenu(c.screen);
        ASSERT_TRUE(f);
        WindowsAsked asked;
        const auto f2 = [&](const QString &typed) {
            QLineEdit *box = c.box(*f);
            typeOver(box, typed);
            if (typed == c.stored ? c.enterStored : c.enterMissing)
                pressKey(Qt::Key_Return, Qt::NoModifier, box);
            asked.kinds.clear();
            asked.notices.clear();
            pressKey(Qt::Key_F2, Qt::NoModifier, f->focusWidget() ? f->focusWidget() : f.get());
        };
        f2(c.missing);
        EXPECT_EQ(asked.notices, QStringList{QStringLiteral("登録されていません。")});
        f2(c.stored);
        ASSERT_EQ(asked.notices.size(), 1) << asked.notices.join(u' ').toStdString();
        EXPECT_TRUE(asked.notices[0].contains(QStringLiteral("を削除してよろしいですか？"))) << asked.notices[0].toStdString();
    }
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT COUNT(*) FROM Kaiin WHERE DelFlag = 1")).toInt(), 1);
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT COUNT(*) FROM KaiinKaihi WHERE DelFlag = 1")).toInt(), 0);
    EXPECT_EQ(fatal_, QStringList());
}

} // namespace
} // namespace kr::test
