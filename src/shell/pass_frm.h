#pragma once
// The start-up screen: refuses a second running copy, opens KR.MDB and asks
// once for the password. The log-in or the dues password opens the main
// menu; anything else ends the program.

#include "shared/ui/form.h"

class QLineEdit;

namespace kr {

class Pass_frm : public Form {
    Q_OBJECT
public:
    Pass_frm();

    // The load: the one-copy guard (skipped while Shift and Ctrl are held),
    // OpenDb and the prompt. False when the program ended on the way.
    bool load();

    QLabel *message;
    QLineEdit *ebox;
    QLabel *Image1;

protected:
    bool fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void logIn();
    // Unloads the screen without ending the program.
    void unload();
    bool unloading_ = false;
};

} // namespace kr
