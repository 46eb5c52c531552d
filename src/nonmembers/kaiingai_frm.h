#pragma once
// The non-member card (会員外名簿): one non-member at a time, entered,
// browsed, saved and deleted.
//
// Keys: Esc closes, F1 clears, F2 deletes the number in the code box, F10
// saves; F6 in the code box searches by name. A save that stores nothing
// says why and keeps the typing; the screen clears only after a stored save
// or a delete.

#include "shared/ui/fields.h"
#include "shared/ui/form.h"

#include <cstdint>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kr {

class KaiinGai_frm : public Form {
    Q_OBJECT
public:
    KaiinGai_frm();

    void init() override;
    void ClearScreen();
    void Display();
    // The code box: nothing for an empty box or 0; refused when no code.
    std::optional<int32_t> typedCode();
    // True when the card was stored.
    bool Register();
    // True when a row was marked deleted.
    bool Delete();

    ControlArray<QLineEdit> ebox;
    ControlArray<QComboBox> cbox;        // 0 title (free text too), 1 class, 2 division
    ControlArray<QPushButton> Command;   // 0 ESC, 1 F1, 2 F2, 3 F10
    ControlArray<QPushButton> F6;        // 0 name search, 1 postal search
    QPushButton *cmdLeft;
    QPushButton *cmdRight;
    QLabel *Title;
    QLabel *message;

    // True while the card on screen is not a stored row.
    bool NewRecord = true;

protected:
    bool fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods) override;
    void closeEvent(QCloseEvent *e) override;

private:
    int32_t loadedCode_ = 0;   // the number of the shown row while NewRecord is false
    // The row and the boxes as the card showed them: a save writes only the
    // boxes changed since, and never over a change made elsewhere.
    ShownRecord shown_;

    void FillCodeCombo(const QString &sql, QComboBox *box);
    QWidget *boxOf(bool combo, int index) const;
    void previous();
    void next();
    void showCode(int32_t code);
    void searchName();
    void searchPostcode();
    void fillAddress(const QString &ken, const QString &kuSiGun, const QString &machi);
    void enterIn(int box);
    void moveOn(QWidget *field);
};

} // namespace kr
