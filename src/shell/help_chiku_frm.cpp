/*
 * Lists one branch's districts from Chiku in the grid, either grouped by ward, city and county or
 * as full rows, and records a pick in the static choice. init fixes the branch from the caller's
 * combo and lists. Later listing always uses that branch, whatever the combo shows. choose trusts
 * detailShown_, not the checkbox.
 */
#include "help_chiku_frm.h"

#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/ui/combo.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/grid_fill.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

namespace kr {

bool HelpChiku_frm::Selected = false;
QString HelpChiku_frm::SelCode;

namespace {

using namespace colalign;

// The grouped listing has one column and the detail listing four; column 0 of either is what
// choose stores.
const GridColumn kWardCols[] = {{1500, L, "区･市･郡"}};
const GridColumn kDetailCols[] = {
    {800, R, "コード"}, {1000, L, "郵便番号"}, {1500, L, "区･市･郡"}, {2000, L, "町名"},
};

} // namespace

HelpChiku_frm::HelpChiku_frm()
{
    setDesign(QStringLiteral("さがす"), 6405, 8295);
    iCaption.set(7, addLabel(QStringLiteral("支部"), {105, 225, 1065, 285}));
    cbox = addComboBox({1290, 210, 3195, 345}, 0);
    Btn = addButton(QStringLiteral("さがす"), {4905, 195, 1170, 375}, 1);
    chkmeisai = addCheckBox(QStringLiteral("明細"), {1350, 705, 810, 255}, 2);
    addList({150, 1020, 6120, 6720}, 3, true);
    List->setFixedCols(0);
    List->setRows(1);
    SetGridColumns(*List, kWardCols);
    message = addLabel(QString(), {165, 7875, 3270, 285});

    setFieldMovement(false);

    connectCommand(Btn, &QPushButton::clicked, [this] { list(); });
    connectCommand(List, &FlexGrid::doubleClicked, [this] { chooseClickedRow(); });
}

void HelpChiku_frm::init(QComboBox *callerBranch)
{
    FillComboFromSql(QStringLiteral("SELECT Code, Namae FROM Sibu ORDER BY Code"), cbox);
    branch_ = int16_t(ComboItemData(callerBranch));
    SelectComboByItemData(cbox, Value::integer(branch_));
    chkmeisai->setChecked(false);
    List->setRows(1);
    SetGridColumns(*List, kWardCols);
    setKeyPreview(true);
    list();
}

// Always the branch handed over by the caller, whatever the combo shows.
void HelpChiku_frm::list()
{
    const bool detail = chkmeisai->isChecked();
    List->setRows(1);
    QString sql;
    if (detail) {
        SetGridColumns(*List, kDetailCols);
        message->setText(QStringLiteral("クリックまたは Enter で決定"));
        sql = QStringLiteral("SELECT Code, yubin, KuSiGun, Machi FROM Chiku WHERE SibuCode = ? ORDER BY Code, yubin");
    } else {
        SetGridColumns(*List, kWardCols);
        message->setText(QString());
        sql = QStringLiteral("SELECT KuSiGun FROM Chiku WHERE SibuCode = ? GROUP BY KuSiGun ORDER BY KuSiGun");
    }
    // Recorded with the listing actually built, so ticking the checkbox without searching again
    // does not turn ward rows into choices.
    detailShown_ = detail;

    // The branch is bound as a parameter, not spliced into the text.
    Statement st(db(), sql, {Value::integer(branch_)});
    QList<QStringList> rows;
    while (st.next()) {
        QStringList cells;
        // The column count comes from the statement, so both listings fill through this one loop.
        for (int c = 0; c < st.columnCount(); ++c)
            cells << NullToStr(st.value(c));
        rows << cells;
    }
    FillGridRows(*List, rows);
}

// Only a district row of the detail listing stands as a choice; a ward row
// withdraws it. The dialog stays open.
void HelpChiku_frm::choose()
{
    const int row = List->row();
    // A heading row, or a row past the end, leaves the standing choice untouched.
    if (row < List->fixedRows() || row >= List->rows())
        return;
    SelCode = List->textMatrix(row, 0);
    // In the ward listing this sets Selected to false, which withdraws an earlier pick, while
    // SelCode still takes the ward name from column 0.
    Selected = detailShown_;
}

// Esc closes the dialog; the standing choice stays.
void HelpChiku_frm::cancel()
{
    close();
}

// A branch chosen in the combo never takes effect: it snaps back.
void HelpChiku_frm::fieldLostFocus(QWidget *field)
{
    if (field == cbox) {
        SelectComboByItemData(cbox, Value::integer(branch_));
        return;
    }
    LookupDialog::fieldLostFocus(field);
}

} // namespace kr
