#pragma once
// The yearly rates screen: the entrance fee and the monthly association and
// federation dues of one fiscal year (Kaihi). Saving a later year's rates
// moves the fiscal period forward to that year.

#include "shared/ui/fields.h"
#include "shared/ui/form.h"

#include <optional>

class QLineEdit;
class QPushButton;

namespace kr {

class Kaihi_frm : public Form {
    Q_OBJECT
public:
    Kaihi_frm();

    // Clears to the proposed next year.
    void init() override;
    // Saves the rates of the year shown (true when stored); the screen is
    // cleared only after a save that stored them.
    bool Register();
    // Shows the year typed in the year box.
    void Display();
    // Deletes the year typed after the question.
    void Delete();

    bool newRecord() const { return newRecord_; }

    QLabel *Title;
    QLabel *message;
    ControlArray<QLineEdit> ebox;        // 0 年度, 1 入会金, 2 会費, 3 連盟会費
    ControlArray<QPushButton> Command;   // 0 back, 1 clear, 2 delete, 3 save
    QPushButton *cmdLeft;
    QPushButton *cmdRight;

protected:
    bool fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods) override;

private:
    void ClrScreen();
    void browse(bool next);
    int readYearOrRefuse(bool emptyIsNothing);

    bool newRecord_ = true;
    std::optional<int> shownYear_;   // the year whose row the amounts were read from
    std::optional<int> blankYear_;   // the year without a row the blank boxes were shown for
    ShownRecord shown_;              // that row as read (or blank), and the boxes as they showed it

    void showBlank(int year);
};

} // namespace kr
