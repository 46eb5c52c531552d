#pragma once
// The district list ("さがす") beside the district table screen: the wards,
// cities and counties of one branch, or its full district rows ("明細"). It is
// shown without waiting and stays open; a pick in the detail listing becomes
// the standing choice, which the district screen takes over at the next
// press of its lookup button:
//
//   auto &help = HelpChiku_frm::instance();
//   help.init(cbox(0));
//   ui::CurrentInteraction().showModeless(help);
//   if (HelpChiku_frm::Selected) ... HelpChiku_frm::SelCode ...
//
// The choice lives as long as the program: neither init nor closing the
// dialog resets it. Only a district row of the detail listing counts as a
// choice; the heading row is never picked.

#include "lookup_dialog.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace kr {

class HelpChiku_frm : public LookupDialog, public DefaultInstance<HelpChiku_frm> {
    Q_OBJECT
public:
    // The standing choice.
    static bool Selected;
    static QString SelCode;

    // Takes the branch selected in the caller's combo box (none: 0), returns
    // to the ward listing and lists. Does not show the dialog.
    using Form::init;
    void init(QComboBox *callerBranch);
    // The branch handed over by the last init.
    int branchCode() const { return branch_; }
    // The listing shown is the detail listing.
    bool showsDetail() const { return detailShown_; }

    ControlArray<QLabel> iCaption;   // 7 支部
    QComboBox *cbox;
    QPushButton *Btn;
    QCheckBox *chkmeisai;
    // List (a click, a double click or Enter on a row picks it)
    QLabel *message;

protected:
    void choose() override;
    void cancel() override;
    void fieldLostFocus(QWidget *field) override;

private:
    friend class DefaultInstance<HelpChiku_frm>;
    HelpChiku_frm();

    int16_t branch_ = 0;
    bool detailShown_ = false;

    void list();
};

} // namespace kr
