#pragma once
// The roster pick dialog: every registration of one member on the dues
// roster (deleted ones too) with branch and dates; the user picks one and
// the caller reads its branch code. The dues screens open it when a member
// number has more than one live registration:
//
//   auto &pick = HelpKaiinKaihi_frm::instance();
//   pick.init(kaiinNo);
//   ui::ExecModal(pick);
//   if (pick.Selected) ... pick.SelSibuCode ...
//
// A click on a row, or Enter in the list or on the row cursor, picks; Esc
// and the close box pick nothing (SelSibuCode empty).

#include "shell/lookup_dialog.h"

#include <QList>
#include <QString>

#include <cstdint>

class QComboBox;

namespace kr {

// The branch of the member's registration a dues screen works on: the only
// live one, else the one picked in the dialog (0 when nothing was picked).
// live holds at least one branch.
int16_t PickRegistration(int32_t kaiinNo, const QList<int16_t> &live);
// Puts a branch combo on that branch by its code, whatever its place in the
// list; 0, or a code without an entry, puts it on its first entry.
void ShowPickedBranch(QComboBox *branches, int16_t sibu);

class HelpKaiinKaihi_frm : public LookupDialog, public DefaultInstance<HelpKaiinKaihi_frm> {
    Q_OBJECT
public:
    bool Selected = false;
    QString SelSibuCode;   // the picked registration's branch code as decimal text

    using Form::init;
    // Lists the member's registrations and lays the row cursor on the first;
    // does not show the dialog.
    void init(int32_t kaiinNo);

    QLabel *message;

protected:
    void choose() override;
    void clearResults() override;
    void leaveListUpwards() override;

private:
    friend class DefaultInstance<HelpKaiinKaihi_frm>;
    HelpKaiinKaihi_frm();
};

} // namespace kr
