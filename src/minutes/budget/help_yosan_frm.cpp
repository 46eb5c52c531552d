/*
 * Runs the budget pick dialog: the constructor lays out a year box, a search button and a
 * six-column list, and init stores the kind and year, then fills the list through showList. Enter
 * in the year box and the button both go through search, which takes the box's text as the year
 * and lists again. Each time the dialog is shown, the row cursor goes to the first row. choose
 * copies the current row's year, department code and section code into the Sel fields, sets
 * Selected and hides the dialog; clearResults empties them.
 */
#include "help_yosan_frm.h"

#include "queries/budgets.h"

#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/grid_fill.h"
#include "shared/ui/typing_limit.h"

#include <QLineEdit>
#include <QPushButton>

namespace kr {

using namespace budget;

HelpYosan_frm::HelpYosan_frm()
{
    setDesign(QStringLiteral("さがす"), 7500, 6300);
    setFieldMovement(false);
    addLabel(QStringLiteral("年度"), {240, 270, 600, 285}, {.caption = true});
    ebox.set(0, addTextBox({900, 240, 900, 330}, 0, {.maxLength = 4, .ime = Ime::Off, .align = Qt::AlignRight}));
    DeclareStoresNothing(ebox(0));   // the year searched for
    Btn.set(0, addButton(QStringLiteral("さがす"), {1950, 210, 1200, 390}));
    addList({240, 780, 7020, 4800}, 1, false);
    List->setFixedRows(0);
    List->setFixedCols(0);
    List->setRows(0);
    addRowCursor(-1);
    message = addLabel(QStringLiteral("クリック または　Enter で決定"), {240, 5760, 5000, 285});
    connectCommand(Btn(0), &QPushButton::clicked, [this] { search(); });
}

void HelpYosan_frm::init(const QString &kind, const QString &year)
{
    ebox(0)->clear();
    Selected = false;
    initKey_ = kind;
    listYear_ = year;
    // Only the "Yosan" kind with a year that has digits fills the box. The list follows the year
    // passed in either way.
    if (initKey_ == QLatin1String("Yosan") && ValDigits(year) != 0)
        ebox(0)->setText(year);
    showList();
}

void HelpYosan_frm::showList()
{
    tBox->hide();
    List->setRows(0);
    if (initKey_ != QLatin1String("Yosan"))
        return;
    // A year whose digits read as 0 lists every year. For example, "2006" reads as 2006 and lists
    // only that year.
    const double y = ValDigits(listYear_);
    const bool oneYear = y != 0;
    const auto rows = YosanPickRows(db(), oneYear ? std::optional<int16_t>(int16_t(y)) : std::nullopt);
    // When one year is listed, the year column gets width 1. The last two columns are always width
    // 1 and hold the department and section codes that choose reads.
    const GridColumn cols[] = {
        {oneYear ? 1 : 600, flexAlignLeftCenter}, {2000, flexAlignLeftCenter}, {2000, flexAlignLeftCenter},
        {1500, flexAlignRightCenter},             {1, flexAlignLeftCenter},    {1, flexAlignLeftCenter},
    };
    SetGridColumns(*List, cols);
    FillGridRows(*List, rows);
}

void HelpYosan_frm::search()
{
    // The button reads the year box as Enter in it does.
    listYear_ = ebox(0)->text();
    showList();
    focusFirstRow();
}

void HelpYosan_frm::focusFirstRow()
{
    // With no rows there is no row 0 to put the cursor on.
    if (List->rows() == 0)
        return;
    List->setRow(0);
    List->setCol(1);
    LayRowCursor(List, tBox);
}

void HelpYosan_frm::choose()
{
    // An empty list has no row to hand back.
    if (List->rows() == 0 || List->row() < 0 || List->row() >= List->rows())
        return;
    const int r = List->row();
    Selected = true;
    // Columns 0, 4 and 5 are the year and the two hidden codes.
    SelNendo = List->textMatrix(r, 0);
    SelBuCode = List->textMatrix(r, 4);
    SelBukaiCode = List->textMatrix(r, 5);
    hide();
}

void HelpYosan_frm::clearResults()
{
    Selected = false;
    SelNendo.clear();
    SelBuCode.clear();
    SelBukaiCode.clear();
}

bool HelpYosan_frm::fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods)
{
    if (field == ebox(0) && key == Qt::Key_Return) {
        search();
        return true;
    }
    // Up in the list is consumed whatever the row, so it never reaches the base handler.
    if (field == List && key == Qt::Key_Up)
        return true;
    return LookupDialog::fieldKeyDown(field, key, mods);
}

void HelpYosan_frm::showEvent(QShowEvent *e)
{
    LookupDialog::showEvent(e);
    // Runs after the base showEvent, so the cursor is laid again on every show.
    focusFirstRow();
}

} // namespace kr
