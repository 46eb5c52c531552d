#pragma once
// The system-function table editor: reads and writes any zSysFunc row by
// the code typed into it (row 1 the screen scale, row 2 the print mode).

#include "shared/ui/fields.h"
#include "shared/ui/form.h"

#include <optional>

class QLineEdit;

namespace kr {

class SysFunc_frm : public Form {
    Q_OBJECT
public:
    SysFunc_frm();

    // Empties both boxes; focus on the code.
    void init() override;

    ControlArray<QLineEdit> ebox;   // 0 code, 1 value
    ControlArray<QLabel> Btn;       // Btn(0): the picture that saves

protected:
    bool fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods) override;

private:
    void lookUp();
    // A value that cannot be stored is refused (RefusedInput) before
    // anything is written.
    void save();
    void saveAndClear();

    FieldBindings fields_;      // the row's value
    FieldBindings codeField_;   // the code, written for a new row only
    // The row looked up and its value as shown: a save into that row writes
    // the value only when the user changed it, never over a change made
    // elsewhere since.
    ShownRecord shown_;
    std::optional<int64_t> shownCode_;   // the code last looked up, with or without a row
};

} // namespace kr
