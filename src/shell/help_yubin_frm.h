#pragma once
// The postal-code lookup dialog ("さがす"): finds addresses in the postal-code
// table Zip by postal code (a prefix), by ward/city/county text or by town
// text, and hands the chosen row back.
//
//   auto &help = HelpYubin_frm::instance();
//   help.init();
//   // optional: help.Yubinkensaku->setText(code); help.Btn_Click();
//   ui::ExecModal(help);
//   if (help.Selected) ... SelYubin ("123-4567"), SelKen, SelKuSiGun, SelMachi ...
//
// Every way out writes the flag and all four texts (Esc and the close box:
// False and empty texts). The heading row is never handed back as an address.
// One default instance, kept loaded while hidden; the close box brings it
// back to its design state, so a reference held across the show stays valid.

#include "shared/db/value.h"
#include "lookup_dialog.h"

#include <QString>

class QLineEdit;
class QPushButton;

namespace kr {

class HelpYubin_frm : public LookupDialog, public DefaultInstance<HelpYubin_frm> {
    Q_OBJECT
public:
    // Results of the last showing, trimmed.
    bool Selected = false;
    QString SelYubin;
    QString SelKen;
    QString SelKuSiGun;
    QString SelMachi;

    // Empties the search boxes and the list (heading only); results stay.
    void init() override;
    // The search with the present contents of the boxes; places the row
    // cursor on the first result.
    void Btn_Click();

    ControlArray<QLabel> iCaption;   // 4 〒検索, 5 区市郡検索, 0 町検索
    QLineEdit *Yubinkensaku;
    QLineEdit *kensaku;
    QLineEdit *machikensaku;
    ClickLabel *ClrBtn;
    QPushButton *Btn;
    // List (row 0 is the heading) and its row cursor tBox
    QLabel *message;

protected:
    void choose() override;
    void clearResults() override;
    void resetToDesign() override;
    void leaveListUpwards() override;
    bool fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods) override;
    void showEvent(QShowEvent *e) override;

private:
    friend class DefaultInstance<HelpYubin_frm>;
    HelpYubin_frm();

    void emptyList();
    void searchByCode(const QString &text);
    void searchByPlace(const QString &ward, const QString &town);
    void fill(const QString &sql, const Params &params);
};

} // namespace kr
