/*
 * Builds and runs the booklet lookup dialog: a member number box, a booklet number box and a form
 * number box, a member name panel, a search button, a clear label and a seven-column result list
 * with a row cursor. init or the search fills the list through the booklet queries. The member box
 * decides both which query runs and whether the name column shows. Enter walks from the member box
 * to the booklet box, then to the form number box, then runs the search. Choosing a row puts its
 * first column in SelCode, sets Selected and hides the dialog.
 */
#include "help_seikyu_frm.h"

#include "box_number.h"
#include "requests/rules/form_numbers.h"

#include "shared/lookups/members.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/ui/listing_labels.h"
#include "shared/ui/fields.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/grid_fill.h"
#include "shared/ui/interaction.h"
#include "shared/ui/typing_limit.h"
#include "shell/help_kanji_frm.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include <cmath>

namespace kr {

using namespace requests;

namespace {

using namespace colalign;
// Index of the member name column in the grid fillList builds: the third of seven, after code and
// member number.
constexpr int kNameColumn = 2;

} // namespace

HelpSeikyu_frm::HelpSeikyu_frm()
{
    setDesign(QStringLiteral("さがす"), 9300, 6600);
    const LabelOpts cap{.caption = true};
    // Shared by the member and booklet number boxes; the form number box takes up to 20 characters
    // with its own options.
    const BoxOpts number{.maxLength = 9, .ime = Ime::Off, .align = Qt::AlignRight};
    addLabel(QStringLiteral("会員番号"), {240, 195, 1200, 285}, cap);
    ebox.set(0, addTextBox({1500, 180, 1300, 315}, 0, number));
    F6.set(0, addLookupButton({2880, 150, 420, 375}));
    addLabel(QStringLiteral("名前"), {3500, 195, 700, 285}, cap);
    sNamae = addLabel(QString(), {4250, 180, 3500, 315});
    sNamae->setFrameShape(QFrame::Panel);
    sNamae->setFrameShadow(QFrame::Sunken);
    ui::DeclareLookedUpLabel(sNamae, {ebox(0)});
    addLabel(QStringLiteral("綴りNo"), {240, 615, 1200, 285}, cap);
    ebox.set(1, addTextBox({1500, 600, 1300, 315}, 1, number));
    addLabel(QStringLiteral("統一用紙No"), {240, 1035, 1200, 285}, cap);
    ebox.set(2, addTextBox({1500, 1020, 2200, 315}, 2, {.maxLength = 20, .ime = Ime::Off}));
    // Both number boxes accept codes up to 2147483647, so the int32_t read in RequestBoxNumber
    // holds them. Only the member box gets the bad-member notice, and not for a too-large number.
    DeclareRequestNumberBox(ebox(0), QStringLiteral("会員番号"), 0);
    DeclareRequestNumberBox(ebox(1), QStringLiteral("綴りNo"), 0);
    KeepNarrowed(ebox(2));   // a form number: a code, kept half-width
    DeclareStoresNothing(ebox(2));   // what is searched for
    Btn = addButton(QStringLiteral("さがす"), {3900, 990, 1170, 375}, 3);
    ClrBtn = addClickLabel(QStringLiteral("クリア"), {5250, 1050, 720, 285});
    addList({120, 1500, 9060, 4620}, 4, false);
    // No fixed header row or column, so row 0 is the first booklet and column 0 its code, which
    // choose reads.
    List->setFixedRows(0);
    List->setFixedCols(0);
    addRowCursor(9);
    message = addLabel(QStringLiteral("クリック または　Enter で決定"), {150, 6210, 5445, 285});

    setFieldMovement(false);
    // The list starts empty, with the row cursor hidden, until init or a search fills it.
    emptyList();

    connectCommand(Btn, &QPushButton::clicked, [this] { Btn_Click(); });
    connectCommand(ClrBtn, &ClickLabel::clicked, [this] { clear(); });
    F6.onClicked(this, [this](int) { lookUpMember(); });
}

void HelpSeikyu_frm::init(int32_t kaiinNo)
{
    // Cleared first, so a dialog closed without choosing reports nothing.
    Selected = false;
    kaiinNo_ = kaiinNo;
    // A nonzero member fills the box and the name and lists that member's booklets at once, with
    // names hidden; 0 leaves everything empty until a search.
    if (kaiinNo != 0) {
        ebox(0)->setText(QString::number(kaiinNo));
        ui::ShowLookedUp(sNamae, GetKaiinName(kaiinNo));
    } else {
        ebox(0)->clear();
        sNamae->clear();
    }
    ebox(1)->clear();
    ebox(2)->clear();
    setKeyPreview(true);
    // Emptied before filling because fillList returns early on no rows, and an earlier result must
    // not remain.
    emptyList();
    if (kaiinNo != 0) {
        fillList(MemberBooklets(db(), kaiinNo), false);
        placeRowCursor();
    }
}

void HelpSeikyu_frm::emptyList()
{
    tBox->hide();
    List->setRows(0);
}

// ---------------------------------------------------------------- search

void HelpSeikyu_frm::Btn_Click()
{
    BookletSearch search;
    // A 0 in either number means any to SearchBooklets. For example, member 1234 with booklet 0
    // lists member 1234's booklets of every booklet number.
    search.kaiinNo = RequestBoxNumber(ebox(0));
    search.dno = RequestBoxNumber(ebox(1));
    // Only a box with text sets formNumber; otherwise no form range condition is added.
    if (!ebox(2)->text().isEmpty())
        search.formNumber = SearchedFormNumber(ebox(2)->text());
    // The list follows the member box: its member's name, or every member's.
    kaiinNo_ = search.kaiinNo;
    if (search.kaiinNo != 0)
        ui::ShowLookedUp(sNamae, GetKaiinName(search.kaiinNo));
    else
        sNamae->clear();
    emptyList();
    // Names are shown only in the all-members search, the only one whose query reads them.
    fillList(SearchBooklets(db(), search), search.kaiinNo == 0);
    placeRowCursor();
}

void HelpSeikyu_frm::fillList(const QList<Booklet> &rows, bool names)
{
    // With no rows the columns are not even set, and the list stays as emptyList left it.
    if (rows.isEmpty())
        return;
    const GridColumn cols[] = {{800, R}, {800, R}, {names ? 2000 : 1, L}, {1200, C}, {1000, R}, {1500, L}, {1500, L}};
    SetGridColumns(*List, cols);
    if (!names)
        List->setColWidth(kNameColumn, 1);   // hidden whatever the scale
    QList<QStringList> texts;
    texts.reserve(rows.size());
    for (const Booklet &b : rows) {
        // A Null hand-out date shows as "0" rather than as an empty cell.
        const QString date = b.hizuke.isNull() ? QStringLiteral("0") : BookletDateText(b.hizuke);
        texts << QStringList{QString::number(b.code), QString::number(b.kaiinNo), names ? b.namae : QString(), date,
                             NullToStr(b.dno), b.seikyuNo, b.edSeikyuNo};
    }
    FillGridRows(*List, texts);
}

// ---------------------------------------------------------------- member

void HelpSeikyu_frm::showMemberName()
{
    // kaiinNo_ follows the box even when it is empty. The name is looked up only when the box has
    // text. Then the booklet box gets focus with its text selected, the next step of the Enter
    // chain.
    kaiinNo_ = RequestBoxNumber(ebox(0));
    if (HasText(ebox(0)->text()))
        ui::ShowLookedUp(sNamae, GetKaiinName(kaiinNo_));
    else
        sNamae->clear();
    SelectAllText(ebox(1));
}

void HelpSeikyu_frm::lookUpMember()
{
    const std::optional<QString> picked = HelpKanji_frm::PickMemberNo();
    // A cancelled member pick leaves the box and the name as they were.
    if (!picked)
        return;
    ebox(0)->setText(*picked);
    showMemberName();
}

void HelpSeikyu_frm::clear()
{
    // All three boxes are cleared, the form number box included; focus goes back to the member
    // box.
    for (QLineEdit *box : ebox.widgets())
        box->clear();
    sNamae->clear();
    emptyList();
    List->update();
    SelectAllText(ebox(0));
}

// ---------------------------------------------------------------- choosing

void HelpSeikyu_frm::choose()
{
    // Nothing happens without a result row under the cursor.
    if (!hasResultRow() || List->row() < 0)
        return;
    Selected = true;
    // Column 0 holds the registration code; hiding the dialog ends it.
    SelCode = List->textMatrix(List->row(), 0);
    tBox->hide();
    hide();
}

void HelpSeikyu_frm::clearResults()
{
    Selected = false;
    SelCode.clear();
}

void HelpSeikyu_frm::resetToDesign()
{
    // Back to the state of an opening with no member.
    init(0);
}

bool HelpSeikyu_frm::fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods)
{
    // Enter moves member box, booklet box, form number box, then search. Any other key, and Enter
    // in other fields, goes to LookupDialog.
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (enter && field == ebox(0)) {
        showMemberName();
        return true;
    }
    if (enter && field == ebox(1)) {
        RequestBoxNumber(ebox(1));
        SelectAllText(ebox(2));
        return true;
    }
    if (enter && field == ebox(2)) {
        Btn_Click();
        return true;
    }
    return LookupDialog::fieldKeyDown(field, key, mods);
}

// A list filled before the window was shown laid the cursor before the
// list had its final size; lay it again over its cell.
void HelpSeikyu_frm::showEvent(QShowEvent *e)
{
    LookupDialog::showEvent(e);
    if (tBox->isVisibleTo(this))
        List->placeOverCell(tBox);
}

} // namespace kr
