/*
 * The officer roster screen: four boxes for 会長, 副会長, 部長 and 次長, each with a lookup button and a
 * name label, a department combo, and a grid whose rows each chain a vice president, a department,
 * a head and a deputy. Enter in a box looks the member up and either adds a vice-president row or
 * writes a head or deputy onto the grid's last row. A click on a cell toggles removal marks on
 * every row sharing that post, opens the member or department editor, or reloads the grid for one
 * chain. shown_ records the stored posts whenever the screen is cleared, shown or refilled, and
 * SaveList checks the boxes against it before the whole grid is saved.
 */
#include "yakuin_kaiin_frm.h"

#include "queries/officer_roster.h"
#include "rules/minutes_rules.h"
#include "save_notices.h"

#include "shared/ui/listing_labels.h"
#include "shared/lookups/codes.h"
#include "shared/lookups/members.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/ui/combo.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/fields.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/grid_fill.h"
#include "shell/help_kanji_frm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace kr {

using namespace minutes;
using namespace minutes::officer;

namespace {

// Grid columns in index order: three groups of mark, member number and name, plus the department.
// The four one-twip columns at the end carry the department code and the stored codes that the
// cell handlers and the save read without showing them.
const GridColumn kOfficerRosterCols[] = {
    {500, flexAlignCenterCenter, "ﾁｪｯｸ"},  {800, flexAlignRightCenter, "会員番号"},
    {1500, flexAlignLeftCenter, "副会長名前"}, {1500, flexAlignLeftCenter, "部"},
    {600, flexAlignCenterCenter, "ﾁｪｯｸ"},  {800, flexAlignRightCenter, "会員番号"},
    {1500, flexAlignLeftCenter, "部長名"},   {600, flexAlignCenterCenter, "ﾁｪｯｸ"},
    {1000, flexAlignRightCenter, "会員番号"}, {1500, flexAlignLeftCenter, "次長名"},
    {1, flexAlignLeftCenter, "bu"},          {1, flexAlignLeftCenter, "fcode"},
    {1, flexAlignLeftCenter, "bcode"},       {1, flexAlignLeftCenter, "jcode"},
};

// The department table lists both the entry combo and the cell combo; with comboKeysMove false,
// keys other than Enter on the cell combo stay with the combo.
const RosterDesign kOfficerRoster{
    .caption = "役員会員設定",
    .widthTwips = 11880,
    .heightTwips = 8400,
    .title = "役員会員設定",
    .grid = {120, 2460, 11640, 4800},
    .message = {300, 7530, 3600, 285},
    .buttons = {{0, "ESC:戻る", {4200, 7440, 1700, 450}},
                {1, "画面ｸﾘｱ(F1)", {6000, 7440, 1700, 450}},
                {10, "表示(F10)", {8100, 7440, 1700, 450}},
                {9, "保存(F9)", {9900, 7440, 1700, 450}}},
    .columns = kOfficerRosterCols,
    .codeSql = QStringLiteral("SELECT Code, Namae FROM Bu ORDER BY Code"),
    .comboKeysMove = false,
};

} // namespace

YakuinKaiin_frm::YakuinKaiin_frm() : RosterScreen(kOfficerRoster)
{
    const char *captions[4] = {"会長", "副会長", "部長", "次長"};
    QLabel *labels[4];
    for (int i = 0; i < 4; ++i) {
        const int y = 720 + 420 * i;
        addLabel(QString::fromUtf8(captions[i]), {300, y + 15, 900, 285}, {.caption = true});
        // Tab index 2 is left to the department combo, so focus runs from 副会長 through 部 to 部長.
        const int tabs[4] = {0, 1, 3, 4};
        ebox.set(i, addTextBox({1200, y, 1100, 315}, tabs[i],
                               {.maxLength = 9, .ime = Ime::Off, .align = Qt::AlignRight}));
        F6.set(i, addLookupButton({2350, y - 30, 420, 375}));
        labels[i] = addLabel(QString(), {2850, y + 15, 2700, 285});
        // The name of the member whose number the box holds.
        ui::DeclareLookedUpLabel(labels[i], {ebox(i)});
    }
    sKaicho = labels[0];
    sFukukaicho = labels[1];
    sBucho = labels[2];
    sJicho = labels[3];
    addLabel(QStringLiteral("部"), {5700, 1155, 500, 285}, {.caption = true});
    cbox.set(0, addComboBox({6240, 1140, 2700, 315}, 2));
    addRosterGrid();
    // The cell combo exists only after addRosterGrid has laid the cell editors, so it is taken
    // here.
    Bucbox = cellCombo();
    for (int i = 0; i < 4; ++i)
        declareMemberBox(ebox(i));
    declareMemberCells({VpNo, HeadNo, DeputyNo});
    F6.onClicked(this, [this](int i) { lookup(i); });
}

// i must lie in 0..3; the array is indexed without a check.
QLabel *YakuinKaiin_frm::nameLabel(int i) const
{
    QLabel *const l[4] = {sKaicho, sFukukaicho, sBucho, sJicho};
    return l[i];
}

// Order matters: the boxes and grid are emptied first, then the stored posts are taken, and only
// then does ShowPresident refill 会長 from what was just taken.
void YakuinKaiin_frm::ClearScreen()
{
    for (QLineEdit *b : ebox.widgets())
        b->clear();
    putAwayCellEditors();
    List->setRows(1);
    setupGrid();
    for (int i = 0; i < 4; ++i)
        nameLabel(i)->clear();
    // A post typed again in the entry area is written in its stored row only
    // while that row is the one known now.
    TakeShownPosts(shown_, db());
    ShowPresident();
    SelectComboByItemData(cbox(0), Value(0));
    // Focus goes to 会長 when a president is recorded and shown, and otherwise to 副会長.
    SelectAllText(ebox(0)->text().isEmpty() ? ebox(1) : ebox(0));
}

// The president is taken into shown_ before it is shown, so SaveList and presidentOfBox compare
// the box against the same record; with none recorded, both box and label are emptied.
void YakuinKaiin_frm::ShowPresident()
{
    TakeShownPresident(shown_, db());
    const auto president = ShownPresidentNo(shown_);
    if (!president) {
        ebox(0)->clear();
        sKaicho->clear();
        return;
    }
    ebox(0)->setText(QString::number(*president));
    ui::ShowLookedUp(sKaicho, GetKaiinName(*president));
}

void YakuinKaiin_frm::ShowList()
{
    SelectComboByItemData(cbox(0), Value(0));
    ShowPresident();
    FillRosterGrid();
}

void YakuinKaiin_frm::FillRosterGrid()
{
    FillRosterGridFor(0, 0);
}

// The cell editors are hidden before the rows they may lie over are replaced, and the shown posts
// are taken again so that shown_ matches the rows about to be filled.
void YakuinKaiin_frm::FillRosterGridFor(int32_t vpNo, int32_t headNo)
{
    YakuinBox->hide();
    Bucbox->hide();
    List->setRows(1);
    setupGrid();
    TakeShownPosts(shown_, db());
    FillGridRows(*List, OfficerChains(vpNo, headNo));
}

// If the 会長 box holds another registered member than the one shown, the number passes only if its
// Enter has already put the member's name in the label; otherwise the refusal points back to the
// shown number, or to emptying the box when no president is recorded.
bool YakuinKaiin_frm::SaveList()
{
    const std::optional<int32_t> president = presidentOfBox();
    const std::optional<int32_t> shownPresident = ShownPresidentNo(shown_);
    // The president shown is saved as it stands; any other number in a box
    // is stored only through the row its Enter made. An emptied 会長 box is
    // refused where a president is recorded, so the way back is his number.
    if (president != shownPresident)
        refuseNumberNotTaken(ebox(0), sKaicho, OfficerTitle(0), notSavedText(),
                             shownPresident ? EnterOrBackWay(OfficerTitle(0), QString::number(*shownPresident))
                                            : EnterOrEmptyWay(OfficerTitle(0)));
    // 副会長, 部長 and 次長 reach the save only through grid rows, so these boxes are only checked for
    // typing that no Enter took.
    for (int i = 1; i < 4; ++i)
        refuseNumberNotTaken(ebox(i), nameLabel(i), OfficerTitle(i), notSavedText(), EnterOrEmptyWay(OfficerTitle(i)));
    // The grid is passed whole with shown_; the screen is cleared only when the save commits.
    return saveAndClear([&] { return SaveOfficerRoster(db(), president, *List, shown_); });
}

// For 部長 only the 副会長 box is checked; for 次長, both 副会長 and 部長 are.
void YakuinKaiin_frm::refuseSuperiorsNotTaken(int level)
{
    // A head or a deputy goes on a row beneath the vice president (and the
    // head) of the entry area: a number typed over them and not taken
    // would stand on the row beside a blank name, or be left out unseen.
    // A head goes on the last row whatever the 副会長 box holds, so an
    // emptied box lets him on; a deputy's new row takes the boxes above as
    // they stand, and one left empty is a row the save refuses: his way on is
    // Enter alone.
    for (int i = 1; i < level; ++i)
        refuseNumberNotTaken(ebox(i), nameLabel(i), OfficerTitle(i),
                             QStringLiteral("%1を一覧に入れませんでした。").arg(OfficerTitle(level)),
                             level == 3 ? EnterWay(OfficerTitle(i)) : EnterOrEmptyWay(OfficerTitle(i)));
}

// An empty box gives nullopt and text that is no number throws. The shown president passes without
// a lookup, but any other number must be a registered member: with 123 shown, an emptied box is
// refused.
std::optional<int32_t> YakuinKaiin_frm::presidentOfBox()
{
    QLineEdit *box = ebox(0);
    const int32_t n = memberBoxNumber(box);
    const std::optional<int32_t> typed = HasText(box->text()) ? std::optional<int32_t>(n) : std::nullopt;
    if (typed != ShownPresidentNo(shown_) && (!typed || !IsRegisteredMember(db(), *typed)))
        throw RefusedInput(NotMemberNotice(), box);
    return typed;
}

// A cancelled search leaves the box as it was; a chosen member is entered as if Enter had been
// pressed in the box.
void YakuinKaiin_frm::lookup(int i)
{
    if (const auto no = roster::SearchMember()) {
        ebox(i)->setText(*no);
        enterInBox(i);
    }
}

// The text is read with DigitsAsLong, so a number beyond a Long reads 0, and the question is put
// to HoldsAnyPost.
bool YakuinKaiin_frm::IsMemberRegistered(const QString &text) const
{
    return HoldsAnyPost(DigitsAsLong(text));
}

// A name is counted as found when the label, trimmed, is not empty after the lookup. 副会長 with a
// name adds a row and moves focus to the department. 部長 or 次長 without one keeps focus in the box
// with its text selected for retyping.
void YakuinKaiin_frm::enterInBox(int i)
{
    QLineEdit *box = ebox(i);
    const int32_t typed = i == 0 ? presidentOfBox().value_or(0) : memberOfBox(box);
    auto nameOf = [&] { return GetKaiinName(typed); };
    auto found = [](QLabel *l) { return !TrimBlanks(l->text()).isEmpty(); };
    auto common = [&] {
        TruncateToMaxBytes(box);
        focusNextField(tabIndex(box));
    };
    switch (i) {
    case 0:
        ui::ShowLookedUp(sKaicho, nameOf());
        common();
        break;
    case 1:
        ui::ShowLookedUp(sFukukaicho, nameOf());
        if (found(sFukukaicho)) {
            AddVicePresidentRow();
            cbox(0)->setFocus(Qt::OtherFocusReason);
        } else {
            SelectAllText(box);
        }
        break;
    case 2:
        refuseSuperiorsNotTaken(2);
        ui::ShowLookedUp(sBucho, nameOf());
        if (!found(sBucho)) {
            SelectAllText(box);
            return;
        }
        SetLastRowHead();
        common();
        break;
    case 3:
        refuseSuperiorsNotTaken(3);
        // Looked up first: a number refused as holding a post already is one
        // Enter answered, and stays beside its name until typed over.
        ui::ShowLookedUp(sJicho, nameOf());
        // A deputy who already holds a post is refused and left in the box, and no row is written.
        if (IsMemberRegistered(box->text())) {
            AlertBox(QStringLiteral("既に登録されています。"));
            return;
        }
        if (found(sJicho))
            SetLastRowDeputy();
        // Whether a row was written or not, the box and its label are emptied so the next deputy
        // under the same head can be typed.
        box->clear();
        sJicho->clear();
        SelectAllText(box);
        break;
    default:
        break;
    }
}

// The new row is appended after the last row; only the vice president's number and name are
// filled, and the department, head and deputy follow by later Enters.
void YakuinKaiin_frm::AddVicePresidentRow()
{
    QStringList r(Count);
    r[VpNo] = ebox(1)->text();
    r[VpName] = sFukukaicho->text();
    List->fillRows(List->rows(), {r});
}

void YakuinKaiin_frm::SetLastRowHead()
{
    // With only the header row there is no vice-president row for the head to join.
    if (List->rows() <= 1)
        return;
    if (cbox(0)->currentText().isEmpty()) {
        AlertBox(QStringLiteral("部を指定して下さい。"));
        return;
    }
    // Any head already on the last row is overwritten, and its removal mark is cleared.
    const int last = List->rows() - 1;
    List->setTextMatrix(last, Dept, cbox(0)->currentText());
    List->setTextMatrix(last, DeptCode, QString::number(ComboItemData(cbox(0))));
    List->setTextMatrix(last, HeadMark, QString());
    List->setTextMatrix(last, HeadNo, ebox(2)->text());
    List->setTextMatrix(last, HeadName, sBucho->text());
}

void YakuinKaiin_frm::SetLastRowDeputy()
{
    if (List->rows() <= 1)
        return;
    int last = List->rows() - 1;
    // A last row that already has a deputy is copied into a new row, so each deputy of a head
    // stands on a row of its own. For example, with deputy 55 on row 3, entering 66 adds row 4
    // with the same vice president and head.
    if (!List->textMatrix(last, DeputyNo).isEmpty()) {
        QStringList r(Count);
        r[VpMark] = List->textMatrix(last, VpMark);
        r[VpNo] = ebox(1)->text();
        r[VpName] = sFukukaicho->text();
        r[Dept] = cbox(0)->currentText();
        // An empty department gives an empty code instead of reading the combo's data.
        r[DeptCode] = cbox(0)->currentText().isEmpty() ? QString() : QString::number(ComboItemData(cbox(0)));
        r[HeadMark] = List->textMatrix(last, HeadMark);
        r[HeadNo] = ebox(2)->text();
        r[HeadName] = sBucho->text();
        r[VpCode] = List->textMatrix(last, VpCode);   // the same stored posts stand above it
        r[HeadCode] = List->textMatrix(last, HeadCode);
        List->fillRows(List->rows(), {r});
        last = List->rows() - 1;
    }
    List->setTextMatrix(last, DeputyMark, QString());
    List->setTextMatrix(last, DeputyNo, ebox(3)->text());
    List->setTextMatrix(last, DeputyName, sJicho->text());
}

QString YakuinKaiin_frm::memberColumnCaption(int col) const
{
    switch (col) {
    case VpNo: return OfficerTitle(1);
    case HeadNo: return OfficerTitle(2);
    case DeputyNo: return OfficerTitle(3);
    default: return QString();
    }
}

// A mark click sets the mark on every matching row from the clicked row's state: if it was empty,
// all get ×; otherwise all are cleared. Marking a vice president also marks his heads and
// deputies, and marking a head also marks his deputies. Rows match when their number cells read
// the same value.
void YakuinKaiin_frm::cellClicked(int r, int c)
{
    const QString x = RemoveMark();
    auto C = [&](int row, int col) { return List->textMatrix(row, col); };
    auto N = [&](int row, int col) { return DigitsAsLong(C(row, col)); };
    switch (c) {
    case VpMark: {
        const QString m = C(r, VpMark).isEmpty() ? x : QString();
        const int32_t vp = N(r, VpNo);
        for (int i = 1; i < List->rows(); ++i)
            if (N(i, VpNo) == vp)
                for (int col : {VpMark, HeadMark, DeputyMark})
                    List->setTextMatrix(i, col, m);
        break;
    }
    case HeadMark: {
        const QString m = C(r, HeadMark).isEmpty() ? x : QString();
        const int32_t head = N(r, HeadNo);
        for (int i = 1; i < List->rows(); ++i)
            if (N(i, HeadNo) == head)
                for (int col : {HeadMark, DeputyMark})
                    List->setTextMatrix(i, col, m);
        break;
    }
    case DeputyMark:
        List->setTextMatrix(r, DeputyMark, C(r, DeputyMark).isEmpty() ? x : QString());
        break;
    case VpNo:
    case HeadNo:
    case DeputyNo:
        EditRow = r;
        EditCol = c;
        ShowMemberEditor();
        break;
    case Dept:
        EditRow = r;
        EditCol = c;
        ShowDeptEditor();
        break;
    case VpName:
    case HeadName: {
        // A click on a name copies that chain into the boxes and reloads the grid for it, ready
        // for the next 部長 (from a vice president) or the next 次長 (from a head).
        const QString vpNo = C(r, VpNo), vpName = C(r, VpName), dept = C(r, Dept);
        const QString headNo = C(r, HeadNo), headName = C(r, HeadName);
        ebox(1)->setText(vpNo);
        ui::ShowLookedUp(sFukukaicho, vpName);
        SelectComboByItemData(cbox(0), GetCodeByName(QStringLiteral("Bu"), dept));
        ebox(3)->clear();
        sJicho->clear();
        if (c == VpName) {
            ebox(2)->clear();
            sBucho->clear();
            FillRosterGridFor(DigitsAsLong(vpNo), 0);
            SelectAllText(ebox(2));
        } else {
            ebox(2)->setText(headNo);
            ui::ShowLookedUp(sBucho, headName);
            FillRosterGridFor(DigitsAsLong(vpNo), DigitsAsLong(headNo));
            SelectAllText(ebox(3));
        }
        break;
    }
    default:
        break;
    }
}

void YakuinKaiin_frm::ShowDeptEditor()
{
    // An empty code cell gives an empty Value, so the combo opens with nothing chosen.
    showComboEditor(List->textMatrix(EditRow, DeptCode).isEmpty()
                        ? Value()
                        : Value(DigitsAsLong(List->textMatrix(EditRow, DeptCode))));
}

void YakuinKaiin_frm::memberEditorEnter()
{
    // The grid's current cell is used here, not EditRow and EditCol.
    const int r = List->row(), c = List->col();
    if (!isMemberColumn(c))
        return;
    // The post stands on every row that shows it: the same number in the same
    // column and department changes with it.
    const QString old = List->textMatrix(r, c);
    const QString dept = List->textMatrix(r, Dept);
    const QString text = typedMemberCell();
    // typedMemberCell refuses a cell that was emptied, so an empty text here means an empty cell
    // that stays empty.
    if (text.isEmpty())   // an empty cell left empty
        return;
    for (int i = 1; i < List->rows(); ++i) {
        // A nonzero number changes on every row that shows it in the same column and department.
        // If head 20 of one department is retyped as 30 on row 2, row 3's 20 in that department
        // follows, but a 20 under another department stays.
        const bool same = i == r
            || (DigitsAsLong(old) != 0 && DigitsAsLong(List->textMatrix(i, c)) == DigitsAsLong(old) && List->textMatrix(i, Dept) == dept);
        if (same)
            showMemberInCell(i, c, text);
    }
}

void YakuinKaiin_frm::writeComboCell()
{
    // Typed text that matches no listed department leaves the cell unchanged.
    if (Bucbox->currentIndex() < 0)   // only a listed department
        return;
    const int32_t vp = DigitsAsLong(List->textMatrix(EditRow, VpNo));
    const QString oldDept = List->textMatrix(EditRow, Dept);
    const QString name = Bucbox->currentText();
    const QString code = QString::number(ComboItemData(Bucbox));
    // The department belongs to the vice president and the department together, so every row of
    // that pair moves with it.
    for (int i = 1; i < List->rows(); ++i)
        if (DigitsAsLong(List->textMatrix(i, VpNo)) == vp && List->textMatrix(i, Dept) == oldDept) {
            List->setTextMatrix(i, Dept, name);
            List->setTextMatrix(i, DeptCode, code);
        }
}

bool YakuinKaiin_frm::entryKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods)
{
    const int i = ebox.indexOf(field);
    if (i >= 0) {
        if (key == Qt::Key_F6) {
            lookup(i);
            return true;
        }
        if (key == Qt::Key_Return) {
            enterInBox(i);
            return true;
        }
    }
    // Enter on the department combo passes focus to the 部長 box; keys not handled here go on to
    // Form::fieldKeyDown.
    if (field == cbox(0) && key == Qt::Key_Return) {
        SelectAllText(ebox(2));
        return true;
    }
    return Form::fieldKeyDown(field, key, mods);
}

} // namespace kr
