#include "help_chiku_frm.h"

#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/ui/combo.h"
#include "shared/ui/flexgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>

namespace kr {

bool HelpChiku_frm::Selected = false;
QString HelpChiku_frm::SelCode;

namespace {

QPointer<HelpChiku_frm> defaultInstance;

struct Col {
    const char *heading;
    int width;
    int align;
};

const Col kWardCols[] = {{"区･市･郡", 1500, flexAlignLeftCenter}};
const Col kDetailCols[] = {
    {"コード", 800, flexAlignRightCenter},
    {"郵便番号", 1000, flexAlignLeftCenter},
    {"区･市･郡", 1500, flexAlignLeftCenter},
    {"町名", 2000, flexAlignLeftCenter},
};

template <size_t N>
void writeHeading(FlexGrid *list, const Col (&cols)[N])
{
    list->setCols(int(N));
    for (size_t c = 0; c < N; ++c) {
        list->setTextMatrix(0, int(c), QString::fromUtf8(cols[c].heading));
        list->setColWidth(int(c), ScaledTwips(cols[c].width));
        list->setColAlignment(int(c), cols[c].align);
    }
}

} // namespace

HelpChiku_frm &HelpChiku_frm::instance()
{
    if (!defaultInstance)
        defaultInstance = new HelpChiku_frm;
    return *defaultInstance;
}

HelpChiku_frm *HelpChiku_frm::loaded()
{
    return defaultInstance.data();
}

void HelpChiku_frm::unload()
{
    delete defaultInstance.data();
}

HelpChiku_frm::HelpChiku_frm()
{
    setDesign(QStringLiteral("さがす"), 6405, 8295);
    iCaption.set(7, addLabel(QStringLiteral("支部"), {105, 225, 1065, 285}));
    cbox = addComboBox({1290, 210, 3195, 345}, 0);
    Btn = addButton(QStringLiteral("さがす"), {4905, 195, 1170, 375}, 1);
    chkmeisai = addCheckBox(QStringLiteral("明細"), {1350, 705, 810, 255}, 2);
    List = addGrid({150, 1020, 6120, 6720}, 3);
    List->setFixedCols(0);
    List->setRows(1);
    writeHeading(List, kWardCols);
    message = addLabel(QString(), {165, 7875, 3270, 285});

    setFieldMovement(false);

    connect(Btn, &QPushButton::clicked, this, &HelpChiku_frm::list);
    const auto clickPick = [this] {
        // A click on the heading picks nothing.
        if (List->mouseRow() >= 0 && List->mouseRow() < List->fixedRows())
            return;
        pick();
    };
    connect(List, &FlexGrid::clicked, this, clickPick);
    connect(List, &FlexGrid::doubleClicked, this, clickPick);
}

void HelpChiku_frm::init(QComboBox *callerBranch)
{
    FillComboFromSql(QStringLiteral("SELECT Code, Namae FROM Sibu ORDER BY Code"), cbox);
    branch_ = int16_t(ComboItemData(callerBranch));
    SelectComboByItemData(cbox, Value::integer(branch_));
    chkmeisai->setChecked(false);
    List->setRows(1);
    writeHeading(List, kWardCols);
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
        writeHeading(List, kDetailCols);
        message->setText(QStringLiteral("クリックまたは Enter で決定"));
        sql = QStringLiteral("SELECT Code, yubin, KuSiGun, Machi FROM Chiku WHERE SibuCode = ? ORDER BY Code, yubin");
    } else {
        writeHeading(List, kWardCols);
        message->setText(QString());
        sql = QStringLiteral("SELECT KuSiGun FROM Chiku WHERE SibuCode = ? GROUP BY KuSiGun ORDER BY KuSiGun");
    }
    detailShown_ = detail;

    Statement st(db(), sql, {Value::integer(branch_)});
    QList<QStringList> rows;
    while (st.next()) {
        QStringList cells;
        for (int c = 0; c < st.columnCount(); ++c)
            cells << NullToStr(st.value(c));
        rows << cells;
    }
    if (rows.isEmpty())
        return;
    List->setRedraw(false);
    List->setRows(int(rows.size()) + 1);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            List->setTextMatrix(r + 1, c, rows[r][c]);
    List->setRedraw(true);
}

// Only a district row of the detail listing stands as a choice; a ward row
// withdraws it. The dialog stays open.
void HelpChiku_frm::pick()
{
    const int row = List->row();
    if (row < List->fixedRows() || row >= List->rows())
        return;
    SelCode = List->textMatrix(row, 0);
    Selected = detailShown_;
}

bool HelpChiku_frm::keyDown(int key, Qt::KeyboardModifiers)
{
    if (key == Qt::Key_Escape) {
        close();
        return true;
    }
    return false;
}

bool HelpChiku_frm::fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods)
{
    if (field == List && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        pick();
        return true;
    }
    return Form::fieldKeyDown(field, key, mods);
}

// A branch chosen in the combo never takes effect: it snaps back.
void HelpChiku_frm::fieldLostFocus(QWidget *field)
{
    if (field == cbox) {
        SelectComboByItemData(cbox, Value::integer(branch_));
        return;
    }
    Form::fieldLostFocus(field);
}

} // namespace kr
