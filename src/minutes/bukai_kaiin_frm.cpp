/*
 * Lists, adds to and saves the members of the specialist sections on a roster screen built from
 * kSectionRoster. The section chosen in the combo and the number in the member box narrow what
 * ShowList fills into the grid. Before filling, TakeShownSectionRoster records the roster as
 * listed in shown_, and SaveList later hands both the grid and shown_ to SaveSectionRoster. A
 * number entered with Enter or found by F6 becomes a new row carrying the chosen section, unless
 * the member is already in a section. Clicking a cell toggles a row's mark, or lays the section
 * combo or the member editor over the cell.
 */
#include "bukai_kaiin_frm.h"

#include "queries/section_roster.h"
#include "rules/minutes_rules.h"
#include "save_notices.h"

#include "shared/lookups/members.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/ui/listing_labels.h"
#include "shared/ui/combo.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/grid_fill.h"
#include "shell/help_kanji_frm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace kr {

using namespace minutes;
using namespace minutes::section;

namespace {

// Six columns. The last two are one twip wide and hold the section code and the row's code, which
// AddMemberRow and writeComboCell fill.
const GridColumn kSectionRosterCols[] = {
    {500, flexAlignCenterCenter, "ﾁｪｯｸ"}, {1500, flexAlignLeftCenter, "専門部会"},
    {800, flexAlignRightCenter, "会員番号"}, {1500, flexAlignLeftCenter, "名前"},
    {1, flexAlignLeftCenter, "bukai"},     {1, flexAlignLeftCenter, "code"},
};

const RosterDesign kSectionRoster{
    .caption = "専門部会会員",
    .widthTwips = 7800,
    .heightTwips = 8400,
    .title = "専門部会会員設定",
    .grid = {120, 1680, 7560, 5580},
    .message = {300, 7350, 3600, 285},
    .buttons = {{10, "表示(F10)", {4080, 7320, 1750, 450}},
                {9, "保存(F9)", {5930, 7320, 1750, 450}},
                {1, "画面ｸﾘｱ(F1)", {4080, 7830, 1750, 450}},
                {0, "ESC:戻る", {5930, 7830, 1750, 450}}},
    .columns = kSectionRosterCols,
    .codeSql = QStringLiteral("SELECT Code, Namae FROM Bukai ORDER BY Code"),
    .comboKeysMove = true,
};

} // namespace

BukaiKaiin_frm::BukaiKaiin_frm() : RosterScreen(kSectionRoster)
{
    addLabel(QStringLiteral("専門部会"), {300, 735, 1000, 285}, {.caption = true});
    cbox.set(0, addComboBox({1350, 720, 2700, 315}, 0));
    addLabel(QStringLiteral("会員番号"), {300, 1155, 1000, 285}, {.caption = true});
    ebox.set(0, addTextBox({1350, 1140, 1100, 315}, 1, {.maxLength = 9, .ime = Ime::Off, .align = Qt::AlignRight}));
    F6.set(0, addLookupButton({2500, 1110, 420, 375}));
    sNamae = addLabel(QString(), {3000, 1155, 2700, 285});
    ui::DeclareLookedUpLabel(sNamae, {ebox(0)});
    addRosterGrid();
    Bukaicbox = cellCombo();
    declareMemberBox(ebox(0));
    declareMemberCells({KaiinNo});
    connectCommand(F6(0), &QPushButton::clicked, [this] { searchMember(); });
}

void BukaiKaiin_frm::ClearScreen()
{
    cbox(0)->setCurrentIndex(-1);
    ebox(0)->clear();
    putAwayCellEditors();
    sNamae->clear();
    List->setRows(1);
    setupGrid();
    shown_.clear();
    cbox(0)->setFocus(Qt::OtherFocusReason);
}

void BukaiKaiin_frm::ShowList()
{
    YakuinBox->hide();
    Bukaicbox->hide();
    // An empty combo passes 0 in place of a section code, so ComboItemData is only read while an
    // entry is shown.
    const int16_t section = cbox(0)->currentText().isEmpty() ? 0 : int16_t(ComboItemData(cbox(0)));
    // A number no member holds is refused as Enter refuses it; the member
    // listed is named beside his number.
    const int32_t member = memberOfBox(ebox(0));
    // When memberOfBox gives 0, the name label is left as it is.
    if (member != 0)
        ui::ShowLookedUp(sNamae, GetKaiinName(member));
    List->setRows(1);
    setupGrid();
    // shown_ is taken before the grid fills, so SaveList has the roster as it was listed to pass
    // to SaveSectionRoster.
    TakeShownSectionRoster(shown_, db());
    FillGridRows(*List, SectionMembers(section, member));
}

bool BukaiKaiin_frm::SaveList()
{
    // A number typed without Enter is in no row: the save would drop it unseen.
    refuseNumberNotTaken(ebox(0), sNamae, SectionMemberCaption(), notSavedText(),
                         minutes::EnterOrEmptyWay(SectionMemberCaption()));
    return saveAndClear([&] { return SaveSectionRoster(db(), *List, shown_); });
}

bool BukaiKaiin_frm::IsMemberRegistered(const QString &text) const
{
    return InAnySection(DigitsAsLong(text));
}

void BukaiKaiin_frm::enterMember()
{
    ui::ShowLookedUp(sNamae, GetKaiinName(memberOfBox(ebox(0))));
    // The name is shown before the duplicate check, so a member already in a section is still
    // named beside his number when the alert appears.
    if (IsMemberRegistered(ebox(0)->text())) {
        AlertBox(QStringLiteral("既に登録されています。"));
        return;
    }
    // Only a number whose lookup gave a name makes a row. Otherwise the box keeps the number,
    // selected for retyping.
    if (!TrimBlanks(sNamae->text()).isEmpty()) {
        AddMemberRow();
        ebox(0)->clear();
        sNamae->clear();
    }
    SelectAllText(ebox(0));
}

void BukaiKaiin_frm::AddMemberRow()
{
    QStringList r(section::Count);
    r[SectionName] = cbox(0)->currentText();
    r[KaiinNo] = ebox(0)->text();
    r[Name] = sNamae->text();
    // With no section chosen, the code cell stays blank rather than reading the data of index -1.
    r[SectionCode] = cbox(0)->currentIndex() < 0 ? QString() : QString::number(ComboItemData(cbox(0)));
    r[Code] = QStringLiteral("0");
    List->fillRows(List->rows(), {r});
}

void BukaiKaiin_frm::searchMember()
{
    if (const auto no = roster::SearchMember()) {
        ebox(0)->setText(*no);
        enterMember();
    }
}

QString BukaiKaiin_frm::memberColumnCaption(int col) const
{
    return col == KaiinNo ? SectionMemberCaption() : QString();
}

void BukaiKaiin_frm::cellClicked(int r, int c)
{
    // A mark cell toggles between empty and RemoveMark(). Clicks on columns other than the section
    // name and member number change nothing.
    if (c == section::Mark) {
        List->setTextMatrix(r, section::Mark, List->textMatrix(r, section::Mark).isEmpty() ? RemoveMark() : QString());
    } else if (c == SectionName) {
        EditRow = r;
        EditCol = c;
        ShowSectionEditor();
    } else if (c == KaiinNo) {
        EditRow = r;
        EditCol = c;
        ShowMemberEditor();
    }
}

void BukaiKaiin_frm::ShowSectionEditor()
{
    showComboEditor(Value(DigitsAsLong(List->textMatrix(EditRow, SectionCode))));
}

void BukaiKaiin_frm::memberEditorEnter()
{
    const int r = List->row();
    if (List->col() != KaiinNo)
        return;
    const QString typed = typedMemberCell();
    // Returning before showMemberInCell leaves an untouched empty cell as it was.
    if (typed.isEmpty())   // an empty cell left empty
        return;
    showMemberInCell(r, KaiinNo, typed);
}

void BukaiKaiin_frm::writeComboCell()
{
    // Only a chosen entry changes the row: its name and code stay one section.
    if (Bukaicbox->currentIndex() >= 0) {
        List->setTextMatrix(EditRow, SectionName, Bukaicbox->currentText());
        List->setTextMatrix(EditRow, SectionCode, QString::number(ComboItemData(Bukaicbox)));
    }
}

bool BukaiKaiin_frm::entryKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods)
{
    if (field == ebox(0)) {
        // F6 and Return both end in enterMember, so a number found by the search is added or
        // refused exactly as a typed one.
        if (key == Qt::Key_F6) {
            searchMember();
            return true;
        }
        if (key == Qt::Key_Return) {
            enterMember();
            return true;
        }
    }
    // Return in the section combo selects the member box's text. Keys not handled here go on to
    // Form::fieldKeyDown.
    if (field == cbox(0) && key == Qt::Key_Return) {
        SelectAllText(ebox(0));
        return true;
    }
    return Form::fieldKeyDown(field, key, mods);
}

} // namespace kr
