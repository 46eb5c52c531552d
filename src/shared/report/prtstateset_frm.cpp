/*
 * A small form for choosing between preview-then-print and direct printing. init selects the radio
 * button for the running setting. "設定" saves the choice into row Code=2 of zSysFunc as "1" or "2",
 * then updates the global PreviewBeforePrint, and closes. "ESC:戻る" and Esc close without saving.
 */
#include "prtstateset_frm.h"

#include "shared/db/database.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/ui/dialogs.h"

#include <QPushButton>
#include <QRadioButton>

namespace kr {

PrtStateSet_frm::PrtStateSet_frm(QWidget *parent) : Form(parent)
{
    setDesign(QStringLiteral("印刷設定"), 3600, 1680);
    Option1 = addOptionButton(QStringLiteral("プレビュー後印刷"), {480, 240, 2640, 300}, 0);
    Option2 = addOptionButton(QStringLiteral("直接印刷"), {480, 660, 2640, 300}, 1);
    Command.set(0, addButton(QStringLiteral("ESC:戻る"), {360, 1140, 1335, 375}, 2));
    Command.set(1, addButton(QStringLiteral("設定"), {1905, 1140, 1335, 375}, 3));
    // Index 0 only closes. Index 1 closes only after the save succeeded.
    Command.onClicked(this, [this](int i) {
        if (i == 1) {
            // A failed save (a row locked by another workstation) is told and
            // the screen stays, with the setting unchanged.
            try {
                SavePrintSetting();
            } catch (const DbError &e) {
                AlertBox(QStringLiteral("印刷設定を保存できませんでした。（%1）").arg(e.description()));
                return;
            }
        }
        close();
    });
    bindKey(Qt::Key_Escape, [this] { close(); });
}

void PrtStateSet_frm::init(int16_t flag)
{
    if (flag != 0)
        Option1->setChecked(true);
    else
        Option2->setChecked(true);
}

// The global is assigned only after update() returned, so a DbError thrown by the recordset leaves
// the running setting as it was. The row is created when missing, with Code 2.
void PrtStateSet_frm::SavePrintSetting()
{
    const int value = Option1->isChecked() ? 1 : 2;
    Recordset rs(db(), QStringLiteral("SELECT * FROM zSysFunc WHERE Code=2"));
    if (rs.eof()) {
        rs.addNew();
        rs.setField(QStringLiteral("Code"), Value(2));
    } else {
        rs.edit();
    }
    rs.setField(QStringLiteral("contents"), NumToStr(Value(value)));
    rs.update();
    rs.close();
    // -1 rather than 1 for preview; callers test it only for non-zero.
    PreviewBeforePrint = value == 1 ? -1 : 0;
}

} // namespace kr
