#pragma once
// The password screen: changes the log-in password (mode 0) or the dues
// password (mode 2), UserOP row 10 + mode. The stored password is a hash: it
// is never shown, the old password is checked against it, and a new one is
// saved only after the old one was confirmed.

#include "shared/ui/form.h"

class QLineEdit;
class QPushButton;

namespace kr {

class PassSet_frm : public Form {
    Q_OBJECT
public:
    PassSet_frm();

    // Reads the stored password of the mode's row; shows nothing of it.
    void init(int mode);
    using Form::init;

    int mode() const { return mode_; }
    // True once the old password matched.
    bool oldPasswordConfirmed() const { return confirmed_; }

    QLabel *Title;
    ControlArray<QLineEdit> ebox;        // 0 old password, 1 new password
    ControlArray<QPushButton> Command;   // 3 save (F10), 0 back to the menu (Esc)
    QLabel *Image1;

protected:
    bool fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods) override;

private:
    bool checkOldPassword();
    void save();
    void back();

    int mode_ = 0;
    QString stored_;        // the stored hash; "" for no row or an empty field
    bool confirmed_ = false;
};

} // namespace kr
