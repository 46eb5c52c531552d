// A print, save or filter command with nothing to act on, on each screen
// that has one, as the menu opens the screen over an association with
// nothing listed: it says why, and asks for no printer (no print dialog
// opens). The screen then still answers its keys.

#include "support/screen_walk.h"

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

} // namespace
} // namespace kr::test
