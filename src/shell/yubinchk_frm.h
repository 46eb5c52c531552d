#pragma once
// The postal-code check ("郵便番号チェック"): lists the members (office postal
// code) or the non-members whose postal code is not in the postal-code table
// Zip, so that the office can correct their addresses. A code of eight
// characters is compared without its fourth character (123-4567 as
// 1234567); an empty or missing code is always listed. Deleted people are
// never listed. Ctrl+P copies the grid to the clipboard.

#include "shared/db/value.h"
#include "shared/ui/form.h"

class QComboBox;
class QPushButton;
class QRadioButton;

namespace kr {

class FlexGrid;

class YubinChk_frm : public Form {
    Q_OBJECT
public:
    YubinChk_frm();

    // Fills the branch combo (no selection: every branch), empties the grid
    // to the member heading and puts the focus into the combo.
    void init() override;
    // The check of "表示(F10)".
    void check();

    QLabel *Title;
    QRadioButton *OptKaiin;
    QRadioButton *OptKaiinGai;
    ControlArray<QLabel> iCaption;          // 7 支部
    ControlArray<QComboBox> cbox;           // 0: branch filter for members
    ControlArray<QPushButton> Command;      // 10: 表示(F10)
    FlexGrid *List;

protected:
    bool keyDown(int key, Qt::KeyboardModifiers mods) override;

private:
    void writeMemberLayout();
    void writeNonMemberLayout();
    void checkMembers();
    void checkNonMembers();
    void normaliseCodes();
    void fill(const QString &sql, const Params &params);
};

} // namespace kr
