/*
 * Runs the roster pick dialog. init lists one member's roster rows. choose stores the branch code
 * of the row under the cursor and hides the dialog, which ends ExecModal. clearResults empties the
 * pick. PickRegistration opens the dialog only when the member has several live registrations, and
 * gives 0 when nothing is picked. ShowPickedBranch then puts a branch combo on the code it
 * returns.
 */
#include "help_kaiin_kaihi_frm.h"

#include "dues/register/queries/roster.h"

#include "shared/settings.h"
#include "shared/ui/combo.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/grid_fill.h"
#include "shared/ui/interaction.h"

#include <QComboBox>
#include <QLineEdit>

namespace kr {

namespace {

using namespace colalign;
// The fourth column holds the branch code that choose reads; its width of 1 keeps it out of sight.
const GridColumn kPickColumns[] = {{800, R}, {2000, L}, {1500, L}, {1, L}, {1500, L}, {1500, L}};

} // namespace

HelpKaiinKaihi_frm::HelpKaiinKaihi_frm()
{
    setDesign(QStringLiteral("会員"), 7650, 3180);
    addList({120, 120, 7410, 2430}, 0, true);
    List->setFixedRows(0);
    List->setFixedCols(0);
    List->setRows(0);
    addRowCursor(1);
    message = addLabel(QStringLiteral("クリック または\u3000Enter で決定"), {120, 2700, 5000, 285});
}

void HelpKaiinKaihi_frm::init(int32_t kaiinNo)
{
    // Reset here so that an earlier pick does not count for this member.
    Selected = false;
    setKeyPreview(true);
    List->setRows(0);
    SetGridColumns(*List, kPickColumns);
    QList<QStringList> rows;
    for (const dues::RosterPickRow &r : dues::RosterPickRows(db(), kaiinNo))
        rows << QStringList{QString::number(r.kaiinNo), r.memberName, r.branchName, QString::number(r.sibuCode),
                            r.nyukaiBi, r.taikaiBi};
    FillGridRows(*List, rows);
    placeRowCursor();
}

void HelpKaiinKaihi_frm::choose()
{
    if (!hasResultRow())
        return;
    Selected = true;
    SelSibuCode = List->textMatrix(List->row(), 3);
    hide();
}

// Up on the first row keeps the cursor there.
void HelpKaiinKaihi_frm::leaveListUpwards()
{
    LayRowCursor(List, tBox);
}

void HelpKaiinKaihi_frm::clearResults()
{
    Selected = false;
    SelSibuCode.clear();
}

int16_t PickRegistration(int32_t kaiinNo, const QList<int16_t> &live)
{
    // A single live registration is taken without asking.
    if (live.size() == 1)
        return live.first();
    auto &pick = HelpKaiinKaihi_frm::instance();
    pick.init(kaiinNo);
    ui::ExecModal(pick);
    // Nothing picked gives 0, the code callers read as "no registration".
    return pick.Selected ? int16_t(pick.SelSibuCode.toInt()) : int16_t(0);
}

void ShowPickedBranch(QComboBox *branches, int16_t sibu)
{
    if (sibu != 0)
        SelectComboByItemData(branches, Value(int(sibu)));
    // Checking the index as well covers a code that selected no entry.
    if (sibu == 0 || branches->currentIndex() < 0)
        branches->setCurrentIndex(branches->count() > 0 ? 0 : -1);
}

} // namespace kr
