#pragma once
// The company settings screen: one record of company fields kept in the
// first row of the settings table Com (the table of the fiscal periods).

#include "shared/ui/fields.h"
#include "shared/ui/form.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace kr {

class Kaisya_frm : public Form {
    Q_OBJECT
public:
    Kaisya_frm();

    // Fills the three lists, shows the record, focus on the company name.
    void init() override;
    // Shows the record; empty boxes when the table has no row.
    void Display();
    // Writes the boxes into the first row (a new row when there is none);
    // nothing when the company name is blank. Into the row shown only the
    // boxes the user changed are written. A value that cannot be stored, or
    // a box whose column another workstation changed since the row was
    // shown, is refused (RefusedInput, see WriteFieldsOrRefuse) before
    // anything is written, so the screen stays open with the typing.
    void Save();

    QLabel *Title;
    ControlArray<QLineEdit> ebox;        // 0-7 company, 8-10 tax date, 11-12 rates
    ControlArray<QComboBox> cbox;        // 0 closing unit, 1 rounding unit, 2 rounding mode
    ControlArray<QPushButton> Command;   // 1 save, 0 back to the menu
    QLabel *weekday;
    QLabel *message;

protected:
    bool fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods) override;

private:
    // The buttons and their keys: 0 (Esc) back to the menu, 1 (F10) save and close.
    void onCommand(int index);

    FieldBindings fields_;   // which box holds which column of Com
    // The record and the boxes as Display showed them: a save writes only
    // the boxes changed since, never over a change made elsewhere meanwhile.
    ShownRecord shown_;
};

} // namespace kr
