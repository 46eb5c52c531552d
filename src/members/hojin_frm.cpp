/*
 * Sets up the corporate-details form: the member's management number, member number and name as
 * labels, a box for the representative, and one grid for branches and one for staff. init fills
 * the labels and gives each grid one row and its column headings. Nothing typed is kept: 保存(F10)
 * only warns, and ESC closes the form.
 */
#include "hojin_frm.h"

#include "shared/ui/dialogs.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/grid_fill.h"
#include "shared/ui/typing_limit.h"

#include <QLineEdit>
#include <QPushButton>

namespace kr {

namespace {

// The Code column is one unit wide, so it takes no visible space beside the branch columns; the
// staff grid ends with the same column.
constexpr GridColumn kBranchColumns[] = {
    {800, flexAlignRightCenter, "支店No"}, {1500, flexAlignLeftCenter, "支店名"},
    {1000, flexAlignLeftCenter, "〒"},     {6000, flexAlignLeftCenter, "住所"},
    {600, flexAlignCenterCenter, "ﾁｪｯｸ"},  {1, flexAlignGeneral, "Code"},
};
constexpr GridColumn kStaffColumns[] = {
    {800, flexAlignRightCenter, "支店No"}, {800, flexAlignLeftCenter, "区分"},
    {2000, flexAlignLeftCenter, "名　前"}, {600, flexAlignCenterCenter, "ﾁｪｯｸ"},
    {1, flexAlignGeneral, "Code"},
};

} // namespace

Hojin_frm::Hojin_frm(QWidget *parent) : Form(parent)
{
    setDesign(QStringLiteral("法人情報"), 11400, 8000);
    Title = addLabel(QStringLiteral("法人会員登録"), {240, 120, 5000, 480}, {.points = 15.75, .caption = true});
    const LabelOpts cap{.caption = true};
    addLabel(QStringLiteral("管理番号"), {240, 720, 1000, 285}, cap);
    // A management number of its column's 20 characters is shown whole.
    sKanriNo = addLabel(QString(), {1300, 720, 2500, 285});
    addLabel(QStringLiteral("会員番号"), {3900, 720, 1000, 285}, cap);
    sKaiinNo = addLabel(QString(), {5000, 720, 1500, 285});
    sKaiinNamae = addLabel(QString(), {6600, 720, 4000, 285});
    addLabel(QStringLiteral("代表者名"), {240, 1140, 1000, 285}, cap);
    ebox.set(0, addTextBox({1300, 1110, 4000, 315}, 0, {.maxLength = 40, .ime = Ime::Hiragana}));
    DeclareStoresNothing(ebox(0));   // the corporate details are not kept
    addLabel(QStringLiteral("支店"), {240, 1560, 1000, 285}, cap);
    List = addGrid({240, 1860, 10900, 2300});
    addLabel(QStringLiteral("社員・使用人"), {240, 4300, 2000, 285}, cap);
    ListS = addGrid({240, 4600, 4800, 2300});
    addLabel(QStringLiteral("[   支店No  ]"), {5300, 4700, 1800, 285});
    addLabel(QStringLiteral("上段で登録されたNo"), {7200, 4700, 3000, 285});
    addLabel(QStringLiteral("[   区分  ]"), {5300, 5100, 1800, 285});
    addLabel(QStringLiteral("社   員 = 1"), {7200, 5100, 3000, 285});
    addLabel(QStringLiteral("従業員 = 2"), {7200, 5400, 3000, 285});
    message = addLabel(QString(), {240, 7000, 6000, 285});
    Command.set(3, addButton(QStringLiteral("保存(F10)"), {7000, 7300, 1900, 450}));
    Command.set(0, addButton(QStringLiteral("ESC:戻る"), {9100, 7300, 1900, 450}));
    // F10 and Escape reach the same onCommand indexes as the 保存 and 戻る buttons set at 3 and 0.
    bindCommands(Command, {
        {0, Qt::Key_Escape, [this] { onCommand(0); }},
        {3, Qt::Key_F10, [this] { onCommand(3); }},
    });
}

void Hojin_frm::init(const QString &kanriNo, const QString &kaiinNo, const QString &namae)
{
    sKanriNo->setText(kanriNo);
    sKaiinNo->setText(kaiinNo);
    sKaiinNamae->setText(namae);
    setKeyPreview(true);
    // Each grid starts over with no fixed columns and a single row, whatever an earlier member
    // left in it.
    List->setFixedCols(0);
    List->setRows(1);
    SetGridColumns(*List, kBranchColumns);
    ListS->setFixedCols(0);
    ListS->setRows(1);
    SetGridColumns(*ListS, kStaffColumns);
}

void Hojin_frm::onCommand(int index)
{
    if (index == 3) {
        // Corporate details are not kept: the button must not look like a save.
        AlertBox(QStringLiteral("保存されません。"));
        return;
    }
    close();
}

// Enter in the representative box adds one row to the branch grid, e.g. 1 row becomes 2. Enter and
// Up are consumed there, so neither moves to another field. Other keys and other fields go on to
// Form's handling.
bool Hojin_frm::fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods)
{
    if (field == ebox(0)) {
        if (key == Qt::Key_Return)
            List->setRows(List->rows() + 1);
        return key == Qt::Key_Return || key == Qt::Key_Up;
    }
    return Form::fieldKeyDown(field, key, mods);
}

} // namespace kr
