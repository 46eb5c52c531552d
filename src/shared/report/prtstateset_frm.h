#pragma once
// The print setting screen: reports are shown as a preview first
// ("プレビュー後印刷") or printed directly ("直接印刷"). The choice is kept in
// zSysFunc row 2 ("1" or "2") and takes effect at once.

#include "shared/ui/form.h"

#include <cstdint>

class QPushButton;
class QRadioButton;

namespace kr {

class PrtStateSet_frm : public Form {
    Q_OBJECT
public:
    explicit PrtStateSet_frm(QWidget *parent = nullptr);
    using Form::init;
    // Shows the setting of the running program: non-zero selects "プレビュー後印刷".
    void init(int16_t flag);

    QRadioButton *Option1;            // "プレビュー後印刷"
    QRadioButton *Option2;            // "直接印刷"
    ControlArray<QPushButton> Command;   // Command(1) "設定", Command(0) "ESC:戻る"

private:
    void SavePrintSetting();
};

} // namespace kr
