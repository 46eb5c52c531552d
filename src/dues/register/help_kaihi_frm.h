#pragma once
// The list of members without any row on the dues roster ("未登録"). It
// stays open beside the roster screen without waiting; picking a member
// (click, double click or Enter) writes the number into the roster screen's
// member-number box, where Enter then shows the member. The roster screen
// unloads the list when it closes, so a pick never writes into a closed screen.

#include "shell/lookup_dialog.h"

#include <QPointer>

class QLineEdit;

namespace kr {

class HelpKaihi_frm : public LookupDialog, public DefaultInstance<HelpKaihi_frm> {
    Q_OBJECT
public:
    using Form::init;
    // Lists the members again; picks go into target. Does not show the window.
    void init(QLineEdit *target);

    QLabel *message;

protected:
    void choose() override;
    void cancel() override;

private:
    friend class DefaultInstance<HelpKaihi_frm>;
    HelpKaihi_frm();
    QPointer<QLineEdit> target_;
};

} // namespace kr
