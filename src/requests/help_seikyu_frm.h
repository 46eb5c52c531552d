#pragma once
// The booklet lookup dialog ("さがす") of the booklet register: finds booklets
// by member, booklet number and a form number they cover, and hands back the
// registration code of the chosen row.
//
//   auto &help = HelpSeikyu_frm::instance();
//   help.init(kaiinNo);            // 0: no member
//   ui::ExecModal(help);
//   if (help.Selected) ... help.SelCode ...
//
// Shown at its designed size; only the list's column widths follow the
// screen scale. The search follows the member box: a number lists that
// member's booklets (the name looked up again, the name column hidden), an
// empty box every member's booklets with their names.

#include "requests/queries/booklet_queries.h"
#include "shell/lookup_dialog.h"

#include <QString>

#include <cstdint>

class QLineEdit;
class QPushButton;

namespace kr {

class HelpSeikyu_frm : public LookupDialog, public DefaultInstance<HelpSeikyu_frm> {
    Q_OBJECT
public:
    bool Selected = false;
    QString SelCode;

    using Form::init;
    void init(int32_t kaiinNo);
    // The search of "さがす".
    void Btn_Click();

    ControlArray<QLineEdit> ebox;     // 0 member number, 1 booklet number, 2 form number
    ControlArray<QPushButton> F6;     // 0 member lookup
    QLabel *sNamae;
    QPushButton *Btn;
    ClickLabel *ClrBtn;
    QLabel *message;

protected:
    void choose() override;
    void clearResults() override;
    void resetToDesign() override;
    bool fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods) override;
    void showEvent(QShowEvent *e) override;

private:
    friend class DefaultInstance<HelpSeikyu_frm>;
    HelpSeikyu_frm();

    int32_t kaiinNo_ = 0;

    void emptyList();
    void fillList(const QList<requests::Booklet> &rows, bool names);
    void showMemberName();
    void lookUpMember();
    void clear();
};

} // namespace kr
