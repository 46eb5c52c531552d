#pragma once
// The booklet register (請求 / 職務請求用紙登録): which member received which
// booklets of numbered duty-request forms, one or two booklets a hand-out
// under one registration code.
//
// Keys: Esc closes, F1 clears, F2 deletes the registration shown, F10 saves
// it, F6 in the code box looks up a booklet, F6 in the member box a member.
// A save refuses with a notice and keeps the typing; it clears the screen
// only once the rows are stored.

#include "requests/queries/booklet_queries.h"

#include "shared/ui/fields.h"
#include "shared/ui/form.h"

#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kr {

class Seikyu_frm : public Form {
    Q_OBJECT
public:
    Seikyu_frm();

    void init() override;
    // Stores the screen; true when rows were written.
    bool Register();
    // Shows the name of the member in ebox(1); an unknown number is refused.
    void NamaeDisp();
    // Deletes the registration in ebox(0) after the question; true when deleted.
    bool Delete();

    ControlArray<QLineEdit> ebox;
    ControlArray<QPushButton> Command;   // 0 ESC, 1 F1, 2 F2, 3 F10
    ControlArray<QPushButton> F6;        // 0 booklet lookup, 1 member lookup
    QPushButton *cmdLeft;
    QPushButton *cmdRight;
    QLabel *Title;
    QLabel *sNamae;
    QLabel *sEdSeikyuNo;
    QLabel *sEdSeikyuNo2;
    QLabel *message;

    // True while the registration on screen has no stored rows.
    bool NewRecord = true;

protected:
    bool fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods) override;
    void closeEvent(QCloseEvent *e) override;

private:
    int32_t loadedCode_ = 0;   // the code whose rows are shown while NewRecord is false
    // The rows and the boxes as the register showed them: a save writes
    // only the boxes changed since, and never over a change made elsewhere.
    std::array<ShownRow, 2> shownRows_{};
    ShownRecord shown_;
    QList<QWidget *> watchedBoxes() const;
    requests::ShownRegistration shownEdit() const;

    void ClearScreen();
    void Display();
    void showEndNumber(int startBox);
    void previous();
    void next();
    void showCode(int32_t code);
    void lookUpBooklet();
    void lookUpMember();
    // Enter's work in a box, then on to the next box.
    void enterIn(int box);
};

} // namespace kr
