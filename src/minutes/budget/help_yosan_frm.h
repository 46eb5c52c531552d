#pragma once
// The budget pick list ("さがす"): the budget rows of one fiscal year or of
// every year with their department and section names; the caller reads the
// row picked.
//
//   auto &help = HelpYosan_frm::instance();
//   help.init(QStringLiteral("Yosan"), QStringLiteral("2006"));
//   ui::ExecModal(help);
//   if (help.Selected) ... help.SelNendo, help.SelBuCode, help.SelBukaiCode ...

#include "shell/lookup_dialog.h"

#include <QString>

class QPushButton;

namespace kr {

class HelpYosan_frm : public LookupDialog, public DefaultInstance<HelpYosan_frm> {
    Q_OBJECT
    friend class DefaultInstance<HelpYosan_frm>;

public:
    // Results of the last pick; Esc and the close box empty them, init
    // resets only Selected.
    bool Selected = false;
    QString SelNendo;       // year of the picked row
    QString SelBuCode;      // its department code
    QString SelBukaiCode;   // its section code

    // "Yosan" with a year lists that year, with an empty year (or one without
    // digits) every year; any other kind lists nothing.
    using Form::init;
    void init(const QString &kind, const QString &year);

    ControlArray<QLineEdit> ebox;     // 0 年度
    ControlArray<QPushButton> Btn;    // 0 さがす
    QLabel *message;

protected:
    void choose() override;
    void clearResults() override;
    bool fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods) override;
    void showEvent(QShowEvent *e) override;

private:
    HelpYosan_frm();
    QString initKey_;
    QString listYear_;

    void showList();
    void search();
    void focusFirstRow();
};

} // namespace kr
