/*
 * Builds the contact tab by placing its boxes on the card. It binds 18 text columns of the Kaiin
 * row to box numbers. The same bindings fill the boxes in load, and save stores them through the
 * card's member-row save. The FAX switch is read from and written to the Kirikae column apart from
 * those bindings.
 */
#include "contact_page.h"

#include "card_layout.h"

#include "shared/db/database.h"
#include "shared/text/convert.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace kr::members {

void ContactPage::build(QWidget *page)
{
    Kaiin_frm &c = card_;
    CardLayout lay(c, page, tab());
    // The home's lines and the office's carry the same captions: a notice
    // names each box with whose it is, and an address line with its number.
    const QString home = QStringLiteral("自宅"), office = QStringLiteral("事務所");
    const QString address = QStringLiteral("住所");
    lay.textBox("〒", 13, 150, CardRow(0), 1000, home + QStringLiteral("〒"));
    lay.lookup(3, 2600, CardRow(0));
    lay.textBox("住所", 14, 150, CardRow(1), 4500, home + address + u'1');
    lay.textBox(nullptr, 15, 150, CardRow(2), 4500, home + address + u'2');
    lay.textBox(nullptr, 16, 150, CardRow(3), 4500, home + address + u'3');
    lay.phoneAndFax(17, 18, CardRow(4), QStringLiteral("ファックス"), home);
    lay.textBox("事務所名", 19, 150, CardRow(5), 4500);
    lay.textBox("〒", 20, 150, CardRow(6), 1000, office + QStringLiteral("〒"));
    lay.lookup(10, 2600, CardRow(6));
    lay.textBox("住所", 21, 150, CardRow(7), 4500, office + address + u'1');
    lay.textBox(nullptr, 22, 150, CardRow(8), 4500, office + address + u'2');
    lay.textBox(nullptr, 23, 150, CardRow(9), 4500, office + address + u'3');
    lay.phoneAndFax(24, 25, CardRow(10), QStringLiteral("ファックス"), office);
    lay.textBox("URL", 26, 6400, CardRow(0), 3900);
    lay.textBox("E-Mail", 27, 6400, CardRow(1), 3900);
    lay.caption(QStringLiteral("FAX切替"), 6400, CardRow(2));
    c.chkkirikae = c.addCheckBox(QStringLiteral("切り替える場合はチェック"), {7750, CardRow(2), 3500, 315}, -1, {.in = page});
    lay.textBox("Fnet", 72, 6400, CardRow(3), 900);
    lay.textBox("ID", 56, 6400, CardRow(4), 1700);
    lay.textBox("パスワード", 76, 6400, CardRow(5), 1700);
    lay.caption(QStringLiteral("支部"), 6400, CardRow(6));
    c.sSibuNamae = lay.label(QString(), {7750, CardRow(6) + 30, 3500, 285});
    // The branch chosen on the basic page, whichever it is now: a branch
    // chosen there after the card was read is the one a save stores.
    QLabel *branchName = c.sSibuNamae;
    // cbox(1) is the branch list on the basic tab. The label follows each change of its selection,
    // so it shows the branch that a save will store.
    QComboBox *branch = c.cbox(1);
    QObject::connect(branch, &QComboBox::currentIndexChanged, branchName,
                     [branchName, branch] { branchName->setText(branch->currentText()); });
    c.cmdRenrakuSave = lay.saveButton("連絡先保存");

    // These pairs give each column and its box number. Boxes 13 to 27 run in the order of the
    // layout above, and 72, 56 and 76 hold Fnet, ID and password.
    fields_ = textFields({
        {"yubin", 13}, {"Addr1", 14}, {"Addr2", 15}, {"Addr3", 16}, {"Tel", 17}, {"Fax", 18},
        {"oNamae", 19}, {"oYubin", 20}, {"oAddr1", 21}, {"oAddr2", 22}, {"oAddr3", 23}, {"oTel", 24},
        {"oFax", 25}, {"Url", 26}, {"EMAIL", 27}, {"Fnet", 72}, {"ID", 56}, {"Pass", 76},
    });
    declareTextSaves(QStringLiteral("Kaiin"), fields_, c.cmdRenrakuSave);
}

void ContactPage::clear()
{
    // Only the branch name and the FAX switch are reset here; the bound text boxes are left to the
    // card.
    card_.sSibuNamae->clear();
    card_.chkkirikae->setChecked(false);
}

void ContactPage::load(const Recordset &rs, int32_t)
{
    ShowFields(rs, fields_);
    // A Null Kirikae counts as 0. Only the value 1 ticks the box, so a stored 2 shows as unticked.
    card_.chkkirikae->setChecked(NullToZero(rs[QStringLiteral("Kirikae")]).toInt64() == 1);
    // Copies whatever the branch list shows at this moment.
    card_.sSibuNamae->setText(card_.cbox(1)->currentText());
}

CardPage::SaveResult ContactPage::save(SaveMode)
{
    // The page passes false as the basic flag. The callback returns nullopt, so the member-row
    // save goes on with no result of its own. Ticked stores 1 and unticked stores 0.
    return saveMemberRow(fields_, false, [this](Recordset &rs) -> std::optional<SaveResult> {
        SetChangedFlag(rs, shownRow(), QStringLiteral("Kirikae"), {card_.chkkirikae},
                       card_.chkkirikae->isChecked() ? 1 : 0, QStringLiteral("FAX切替"));
        return std::nullopt;
    });
}

void ContactPage::shown()
{
    // Bringing the tab to the front selects the home postal code's text.
    SelectAllText(card_.ebox(13));
}

void ContactPage::enterWork(const CardField &f)
{
    // Only the two address kinds have Enter work here. Each fills the address lines from the
    // postal code, on one line or two.
    if (f.enter == OnEnter::AddressTwoLines || f.enter == OnEnter::AddressOneLine)
        fillAddress(f);
}

} // namespace kr::members
