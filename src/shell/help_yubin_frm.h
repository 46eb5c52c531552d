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
#include "shared/ui/form.h"

#include <QString>

class QLineEdit;
class QPushButton;

namespace kr {

class FlexGrid;

class HelpYubin_frm : public Form {
    Q_OBJECT
public:
    static HelpYubin_frm &instance();
    static HelpYubin_frm *loaded();
    static void unload();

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
    FlexGrid *List;                  // row 0 is the heading
    QLineEdit *tBox;                 // row cursor
    QLabel *message;

protected:
    bool keyDown(int key, Qt::KeyboardModifiers mods) override;
    bool fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods) override;
    void fieldLostFocus(QWidget *field) override;
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    HelpYubin_frm();

    void writeHeading();
    void searchByCode(const QString &text);
    void searchByPlace(const QString &ward, const QString &town);
    void fill(const QString &sql, const Params &params);
    void placeCursor();
    bool hasResultRow() const;
    void choose();
    void cancel();
};

} // namespace kr
