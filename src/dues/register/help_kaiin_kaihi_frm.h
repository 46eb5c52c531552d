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

#include <QString>

#include <cstdint>

namespace kr {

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
