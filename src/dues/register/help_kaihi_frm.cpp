#include "help_kaihi_frm.h"

#include "dues/register/queries/roster.h"

#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/grid_fill.h"

#include <QLineEdit>

namespace kr {

namespace {
const GridColumn kColumns[] = {{1000, flexAlignRightCenter, "会員No"}, {1500, flexAlignLeftCenter, "会員名"}};
}

HelpKaihi_frm::HelpKaihi_frm()
{
    setDesign(QStringLiteral("未登録"), 3150, 6000);
    addList({120, 120, 2910, 5310}, 0, true);
    List->setFixedRows(1);
    List->setFixedCols(0);
    List->setRows(1);
    SetGridColumns(*List, kColumns);
    message = addLabel(QStringLiteral("参照画面"), {120, 5580, 2000, 285});
    setFieldMovement(false);
    connectCommand(List, &FlexGrid::doubleClicked, [this] { chooseClickedRow(); });
}

void HelpKaihi_frm::init(QLineEdit *target)
{
    target_ = target;
    setKeyPreview(true);
    List->setRows(1);
    SetGridColumns(*List, kColumns);
    QList<QStringList> rows;
    for (const dues::MissingMember &m : dues::MembersMissingFromRoster(db()))
        rows << QStringList{QString::number(m.kaiinNo), m.name};
    FillGridRows(*List, rows);
}

// The number goes into the roster screen's box and nothing else happens
// there; the list stays open for the next pick.
void HelpKaihi_frm::choose()
{
    const QString text = List->textMatrix(List->row(), 0);
    if (List->row() < List->fixedRows() || ValDigits(text) == 0 || !target_)
        return;
    target_->setText(text);
}

// Esc closes the list for good; the next 未登録ﾘｽﾄ loads it afresh.
void HelpKaihi_frm::cancel()
{
    close();
    deleteLater();
}

} // namespace kr
