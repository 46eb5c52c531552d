// A piece too long for a box, pasted at once, is refused whole with a notice
// that names the box by its caption and says what the box takes: a box that
// narrows what comes (a telephone, fax or postal-code box, a number held as
// text, whose full-width digits are kept half-width) in half-width
// characters only; the letter number of the dues lists by its name, not by
// the prefix printed before it.
// The focus stays on the box, and as much as it holds is then taken.

#include "app/office_2024.h"
#include "support/testdb.h"
#include "support/ui_helpers.h"

#include "dues/lists/minyukin_frm.h"
#include "dues/register/kaiin_kaihi_frm.h"
#include "nonmembers/kaiingai_frm.h"
#include "shared/settings.h"
#include "shared/ui/form.h"
#include "shell/help_kanji_frm.h"
#include "shell/help_yubin_frm.h"
#include "shell/kaisya_frm.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kr::test {
namespace {

template <class F>
std::shared_ptr<Form> openBoxScreen()
{
    return OpenShownForm<F>();
}

class BoxNotices : public Office2024Test {};

// Pastes into the box that holds the focus once the box was clicked, and
// lets the notice that follows the paste appear.
void pasteInto(QLineEdit *box, const QString &text)
{
    showActive(*box->window());
    box->setFocus(Qt::MouseFocusReason);
    box->selectAll();
    QGuiApplication::clipboard()->setText(text);
    pressKey(Qt::Key_V, Qt::ControlModifier, QApplication::focusWidget());
    QApplication::processEvents();
}

} // namespace

TEST_F(BoxNotices, APieceTooLongIsRefusedNamingTheBoxAndWhatItTakes)
{
    const struct {
        const char *where;
        std::function<std::shared_ptr<Form>()> open;
        std::function<QLineEdit *(Form &)> box;
        const char *over;     // one character more than the box holds
        const char *notice;
        const char *held;     // as much as it holds, pasted next
        const char *kept;     // what the box shows of it
    } cases[] = {
        {"会費名簿 電話", openBoxScreen<KaiinKaihi_frm>, [](Form &f) { return as<KaiinKaihi_frm>(f).ebox(8); },
         "０５２－１２３４－５６７８９", "電話は半角13文字までにして下さい。", "０５２－１２３４－５６７８",
         "052-1234-5678"},
        {"会費名簿 ファックス", openBoxScreen<KaiinKaihi_frm>, [](Form &f) { return as<KaiinKaihi_frm>(f).ebox(9); },
         "０５２１２３４５６７８９０１", "ファックスは半角13文字までにして下さい。", "０５２１２３４５６７８９０",
         "0521234567890"},
        {"会費名簿 〒", openBoxScreen<KaiinKaihi_frm>, [](Form &f) { return as<KaiinKaihi_frm>(f).ebox(4); },
         "１２３－４５６７８", "〒は半角8文字までにして下さい。", "１２３－４５６７", "123-4567"},
        {"会員外名簿 電話", openBoxScreen<KaiinGai_frm>, [](Form &f) { return as<KaiinGai_frm>(f).ebox(7); },
         "０５２－１２３４－５６７８９", "電話は半角13文字までにして下さい。", "０５２－１２３４－５６７８",
         "052-1234-5678"},
        {"会社設定 電話番号", openBoxScreen<Kaisya_frm>, [](Form &f) { return as<Kaisya_frm>(f).ebox(1); },
         "０５２１２３４５６７８９０", "電話番号は半角12文字までにして下さい。", "０５２１２３４５６７８９",
         "052123456789"},
        {"未入金一覧 文書番号", openBoxScreen<Minyukin_frm>, [](Form &f) { return as<Minyukin_frm>(f).ebox(6); },
         "１２３４５６７８９０", "文書番号は半角9文字までにして下さい。", "１２３４５６７８９", "123456789"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.where);
        const std::shared_ptr<Form> screen = c.open();
        QLineEdit *box = c.box(*screen);
        {
            ScriptedInteraction script;
            script.then(answer::ok());
            pasteInto(box, QString::fromUtf8(c.over));
            EXPECT_EQ(script.texts(), QStringList{QString::fromUtf8(c.notice)});
            EXPECT_EQ(box->text(), QString());
            EXPECT_EQ(screen->focusWidget(), box);
        }
        pasteInto(box, QString::fromUtf8(c.held));
        EXPECT_EQ(box->text(), QString::fromUtf8(c.kept));
    }
}

} // namespace kr::test
