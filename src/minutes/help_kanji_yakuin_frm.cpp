/*
 * Runs the officer and section-member picker dialog. The constructor lays out the level boxes, the
 * section combo, the grid and the buttons, and wires them. init resets everything for one showing.
 * さがす fills the grid from PickerRows using the ticked level and the chosen section. The user
 * toggles marks by clicking rows or with the mark-all and clear buttons. OK sets Selected and
 * hides the dialog, while Esc and the close box clear the results. PickMembers runs this sequence
 * on the shared instance and reads the marked rows back through pickedMembers.
 */
#include "help_kanji_yakuin_frm.h"

#include "queries/roster_picker.h"
#include "rules/minutes_rules.h"

#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/ui/combo.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/grid_fill.h"
#include "shared/ui/interaction.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QPushButton>

namespace kr {

using namespace minutes;

HelpKanjiYakuin_frm::HelpKanjiYakuin_frm()
{
    setDesign(QStringLiteral("さがす"), 7800, 6300);
    const FontOpts f{};
    fuku = addCheckBox(QStringLiteral("副会長以上"), {240, 150, 1500, 300}, -1, f);
    bucho = addCheckBox(QStringLiteral("部長以上"), {1800, 150, 1350, 300}, -1, f);
    jicho = addCheckBox(QStringLiteral("次長以上"), {3210, 150, 1350, 300}, -1, f);
    buchoonly = addCheckBox(QStringLiteral("部長"), {4620, 150, 1000, 300}, -1, f);
    jichoonly = addCheckBox(QStringLiteral("次長"), {5680, 150, 1000, 300}, -1, f);
    iCaption = addLabel(QStringLiteral("専門部会"), {240, 600, 1000, 300}, {.caption = true});
    cbox.set(1, addComboBox({1260, 570, 2700, 330}, 0));
    Btn.set(0, addButton(QStringLiteral("さがす"), {4080, 540, 1100, 390}, 1));
    ClrBtn = addClickLabel(QStringLiteral("クリア"), {5340, 600, 800, 300});
    List = addGrid({240, 1080, 7320, 4260}, 2);
    // With no fixed rows or columns, row 0 holds the first result, so every loop over this grid
    // starts at row 0.
    List->setFixedRows(0);
    List->setFixedCols(0);
    Btn.set(3, addButton(QStringLiteral("ﾁｪｯｸ"), {240, 5520, 1100, 420}, 3));
    Btn.set(2, addButton(QStringLiteral("ﾁｪｯｸ消す"), {1440, 5520, 1300, 420}, 4));
    message = addLabel(QStringLiteral("OKボタン　で決定"), {3000, 5580, 2700, 300});
    Btn.set(1, addButton(QStringLiteral("OK"), {6240, 5520, 1320, 420}, 5));
    setupGrid();

    for (QCheckBox *box : levels())
        connectCommand(box, &QCheckBox::clicked, [this, box] { levelClicked(box); });
    // Button 1 (OK) is the only place Selected becomes true; 0 searches, 2 clears the marks and 3
    // marks every row.
    Btn.onClicked(this, [this](int i) {
        switch (i) {
        case 0: SearchMembers(); break;
        case 1: Selected = true; hide(); break;
        case 2: ClearMarks(); break;
        case 3: MarkAll(); break;
        default: break;
        }
    });
    connectCommand(ClrBtn, &ClickLabel::clicked, [this] { clearFilters(); });
    // A click toggles the mark of the clicked row; a click outside the rows, or on an empty grid,
    // does nothing.
    connectCommand(List, &FlexGrid::clicked, [this] {
        const int r = List->mouseRow();
        if (List->rows() == 0 || r < 0 || r >= List->rows())
            return;
        List->setTextMatrix(r, picker::Mark, List->textMatrix(r, picker::Mark) == CheckMark() ? QString() : CheckMark());
    });
    bindKey(Qt::Key_Escape, [this] { cancel(); });
}

QList<QCheckBox *> HelpKanjiYakuin_frm::levels() const
{
    return {fuku, bucho, jicho, buchoonly, jichoonly};
}

void HelpKanjiYakuin_frm::setupGrid()
{
    // Seven columns of fixed widths; the last two are one unit wide, so their values travel with
    // each row while being all but hidden.
    static const GridColumn cols[] = {
        {600, flexAlignCenterCenter}, {800, flexAlignLeftCenter}, {1000, flexAlignLeftCenter},
        {1000, flexAlignRightCenter}, {2000, flexAlignLeftCenter}, {1, flexAlignLeftCenter}, {1, flexAlignLeftCenter},
    };
    SetGridColumns(*List, cols);
}

void HelpKanjiYakuin_frm::init(const QString &key, const QString &extra)
{
    Q_UNUSED(extra);
    Selected = false;
    initKey_ = key;
    // The section list is read again on each showing, so it follows the table as it stands then.
    FillComboWithBlank(QStringLiteral("SELECT Code, Namae FROM Bukai ORDER BY Code"), cbox(1));
    List->setRows(0);
    for (QCheckBox *box : levels())
        box->setChecked(false);
    // The columns are set again so each showing starts from the designed layout.
    setupGrid();
}

void HelpKanjiYakuin_frm::levelClicked(QCheckBox *clicked)
{
    // One level at a time; clicking the ticked one leaves it ticked.
    for (QCheckBox *box : levels())
        box->setChecked(box == clicked);
}

void HelpKanjiYakuin_frm::SearchMembers()
{
    // With no ticked box the level stays None; if more than one box is ticked, the later one in
    // levels() wins because the loop keeps overwriting.
    OfficerLevel level = OfficerLevel::None;
    const OfficerLevel byBox[] = {OfficerLevel::UpToVicePresident, OfficerLevel::UpToHead, OfficerLevel::UpToDeputy,
                                  OfficerLevel::HeadsOnly, OfficerLevel::DeputiesOnly};
    const auto boxes = levels();
    for (int i = 0; i < boxes.size(); ++i)
        if (boxes[i]->isChecked())
            level = byBox[i];
    // The section comes from the combo's item data; the grid is emptied first so an empty result
    // leaves no old rows behind.
    const QList<QStringList> rows = PickerRows(level, int16_t(ComboItemData(cbox(1))));
    List->setRows(0);
    if (!rows.isEmpty())
        List->fillRows(0, rows);
}

void HelpKanjiYakuin_frm::MarkAll()
{
    for (int r = 0; r < List->rows(); ++r)
        List->setTextMatrix(r, picker::Mark, CheckMark());
}

void HelpKanjiYakuin_frm::ClearMarks()
{
    for (int r = 0; r < List->rows(); ++r)
        List->setTextMatrix(r, picker::Mark, QString());
}

void HelpKanjiYakuin_frm::clearFilters()
{
    List->setRows(0);
    for (QCheckBox *box : {fuku, bucho, jicho})
        box->setChecked(false);
    // Resets the section to the entry whose item data is 0 and returns focus to the combo for a
    // new choice.
    SelectComboByItemData(cbox(1), Value(0));
    cbox(1)->setFocus();
}

void HelpKanjiYakuin_frm::cancel()
{
    // Esc only hides the dialog, so the results are cleared here; Selected false tells PickMembers
    // that nothing was chosen.
    SelKaiinNo.clear();
    SelNamae.clear();
    Selected = false;
    hide();
}

bool HelpKanjiYakuin_frm::fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods)
{
    // Return in the section combo moves to the search button instead of taking the form's default
    // handling.
    if (field == cbox(1) && key == Qt::Key_Return) {
        Btn(0)->setFocus();
        return true;
    }
    // Up inside the grid is swallowed so the form's default handling never sees it.
    if (field == List && key == Qt::Key_Up)
        return true;
    return Form::fieldKeyDown(field, key, mods);
}

void HelpKanjiYakuin_frm::closeEvent(QCloseEvent *e)
{
    // The close box leaves the same empty results as Esc before the form unloads.
    SelKaiinNo.clear();
    SelNamae.clear();
    Selected = false;
    Form::closeEvent(e);
}

QList<HelpKanjiYakuin_frm::Picked> HelpKanjiYakuin_frm::pickedMembers() const
{
    QList<Picked> out;
    for (int r = 0; r < List->rows(); ++r) {
        if (List->textMatrix(r, picker::Mark) != CheckMark())
            continue;
        Picked p;
        // Numbers are taken from the grid text through ValDigits and then narrowed to the widths
        // of the Picked fields.
        p.kaiinNo = int32_t(ValDigits(List->textMatrix(r, picker::KaiinNo)));
        p.namae = List->textMatrix(r, picker::Name);
        p.rank = List->textMatrix(r, picker::Rank);
        p.title = List->textMatrix(r, picker::Title);
        p.branch = List->textMatrix(r, picker::Branch);
        p.branchCode = int16_t(ValDigits(List->textMatrix(r, picker::BranchCode)));
        out.append(p);
    }
    return out;
}

std::optional<QList<HelpKanjiYakuin_frm::Picked>> HelpKanjiYakuin_frm::PickMembers(QWidget *caller)
{
    auto &pick = instance();
    pick.init(QStringLiteral("Kaiin"), QStringLiteral("Yakuin"));
    // Its designed size, centred on the screen that calls it.
    if (caller) {
        const QWidget *w = caller->window();
        const QPoint c = w->geometry().center();
        pick.move(c.x() - pick.width() / 2, c.y() - pick.height() / 2);
    }
    ui::ExecModal(pick);
    // loaded() is false when the close box unloaded the instance during the modal run; that, or no
    // OK, gives nullopt.
    if (!loaded() || !pick.Selected)
        return std::nullopt;
    return pick.pickedMembers();
}

} // namespace kr
