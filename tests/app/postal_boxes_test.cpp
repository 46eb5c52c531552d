// Every postal-code box takes a code typed full-width: the digits and the
// hyphen are narrowed before the box's bytes are counted, so the code stays
// whole, finds its address on Enter where the screen fills one, and is what
// the box keeps. One table over the screens with such a box.

#include "support/qstring.h"
#include "app/office_2024.h"
#include "support/testdb.h"
#include "support/ui_helpers.h"

#include "codes/chiku_frm.h"
#include "dues/register/kaiin_kaihi_frm.h"
#include "members/kaiin_frm.h"
#include "nonmembers/kaiingai_frm.h"
#include "shared/settings.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/form.h"
#include "shell/help_kanji_frm.h"
#include "shell/help_yubin_frm.h"
#include "shell/kaisya_frm.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kr::test {
namespace {

// The postal directory: one town under the code, so no pick list opens.
const char *const kPostalDirectory = "INSERT INTO Zip (Yubin, Ken, KuSiGun, Machi) VALUES"
                                     " ('1234567', '東京都', '千代田区', '丸の内'), ('1239999', '大阪府', '北区', '梅田')";
// As a Japanese keyboard types it: full-width digits, and the dash in its
// forms (the kana mode of the input method gives the long-vowel mark).
const char *const kTypedFullWidth[] = {"１２３－４５６７", "１２３ー４５６７", "１２３−４５６７"};
const char *const kNarrowed = "123-4567";
const char *const kAddress = "東京都千代田区丸の内";

using Screen = std::shared_ptr<QWidget>;

template <class F>
Screen openForm()
{
    auto *f = new F;
    ScaleForm(*f);
    showActive(*f);
    f->init();
    return Screen(f);
}

Screen openPostalSearch()
{
    auto &help = HelpYubin_frm::instance();
    help.init();
    showActive(help);
    return Screen(&help, [](QWidget *) { HelpYubin_frm::unload(); });
}

struct PostalBox {
    const char *where;
    std::function<Screen()> open;
    std::function<QLineEdit *(QWidget &)> box;
    // What the screen shows of the address once Enter was pressed in the box;
    // none where the screen fills no address.
    std::function<QString(QWidget &)> address = {};
    // What follows Enter before the address is read (a search button).
    std::function<void(QWidget &)> then = [](QWidget &) {};
    const char *expected = kAddress;
};

// A box of the member card and the first address line it fills.
PostalBox cardBox(int box, int line)
{
    return {"会員カード", openForm<Kaiin_frm>, [box](QWidget &w) { return as<Kaiin_frm>(w).ebox(box); },
            [line](QWidget &w) { return as<Kaiin_frm>(w).ebox(line)->text(); }};
}

class PostalBoxes : public Office2024Test {
protected:
    PostalBoxes() { exec(QString::fromUtf8(kPostalDirectory)); }
};

TEST_F(PostalBoxes, AFullWidthPostalCodeStaysWholeAndFindsItsAddress)
{
    const PostalBox boxes[] = {
        // Home, office and assistant: two lines; domicile, main and secondary offices: one.
        cardBox(13, 14), cardBox(20, 21), cardBox(32, 33), cardBox(38, 39), cardBox(40, 41),
        cardBox(106, 107), cardBox(47, 105), cardBox(112, 113), cardBox(116, 117), cardBox(120, 121),
        {"会員外名簿", openForm<KaiinGai_frm>, [](QWidget &w) { return as<KaiinGai_frm>(w).ebox(3); },
         [](QWidget &w) { return as<KaiinGai_frm>(w).ebox(4)->text(); }},
        {"会費名簿", openForm<KaiinKaihi_frm>, [](QWidget &w) { return as<KaiinKaihi_frm>(w).ebox(4); },
         [](QWidget &w) { return as<KaiinKaihi_frm>(w).ebox(5)->text(); }},
        {"会社設定", openForm<Kaisya_frm>, [](QWidget &w) { return as<Kaisya_frm>(w).ebox(3); }},
        {"地区マスター", openForm<Chiku_frm>, [](QWidget &w) { return as<Chiku_frm>(w).ebox(1); }},
        {"地区マスターの〒検索", openForm<Chiku_frm>, [](QWidget &w) { return as<Chiku_frm>(w).Yubinkensaku; },
         [](QWidget &w) {
             const FlexGrid &list = *as<Chiku_frm>(w).List;
             return list.rows() == 2 ? list.textMatrix(1, 2) + list.textMatrix(1, 3) : QString();
         },
         [](QWidget &) {}, "千代田区丸の内"},   // the list shows no prefecture
        {"郵便番号の検索", openPostalSearch, [](QWidget &w) { return as<HelpYubin_frm>(w).Yubinkensaku; },
         [](QWidget &w) {
             const FlexGrid &list = *as<HelpYubin_frm>(w).List;
             return list.rows() == 2 ? list.textMatrix(1, 1) + list.textMatrix(1, 2) + list.textMatrix(1, 3)
                                     : QString();
         },
         [](QWidget &w) { as<HelpYubin_frm>(w).Btn->click(); }},
    };
    for (const char *typed : kTypedFullWidth)
    for (const PostalBox &c : boxes) {
        const Screen screen = c.open();
        QLineEdit *box = c.box(*screen);
        SCOPED_TRACE(std::string(c.where) + " " + box->accessibleName().toStdString() + " " + typed);
        typeOver(box, u(typed));
        EXPECT_EQ(box->text(), u(kNarrowed)) << "as typed";
        press(box, Qt::Key_Return);
        c.then(*screen);
        EXPECT_EQ(box->text(), u(kNarrowed));
        if (c.address)
            EXPECT_EQ(c.address(*screen), u(c.expected));
    }
}

} // namespace
} // namespace kr::test
