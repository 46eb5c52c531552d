/*
 * Shared machinery of the roster screens. roster::SaveWithLockWait runs a save and turns a refusal
 * or a lock error into an alert. RosterScreen builds a screen from a RosterDesign with a caption,
 * title, grid, message and buttons bound to keys. It also owns two hidden editors laid over grid
 * cells, a member-number box and a code combo. A grid click reaches cellClicked, which opens an
 * editor. Leaving an editor writes the cell through memberEditorEnter or writeComboCell.
 * typedMemberCell checks a typed number and, when it refuses, blanks the name beside the cell;
 * showStoredNameAgain puts that name back if the typing is discarded.
 */
#include "roster_common.h"

#include "rules/minutes_rules.h"
#include "save_notices.h"

#include "shared/lookups/members.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/ui/combo.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/form.h"
#include "shared/ui/interaction.h"
#include "shared/ui/listing_labels.h"
#include "shared/ui/number_box.h"
#include "shell/help_kanji_frm.h"
#include "shared/ui/typing_limit.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>

namespace kr::roster {

// fieldKeyDown treats an empty result as nothing picked and leaves the box as it was.
std::optional<QString> SearchMember()
{
    return HelpKanji_frm::PickMemberNo();
}

// Returns true only when the save ran and gave no refusal. A refusal is shown as an alert, a lock
// error shows the busy notice, and any other DbError is rethrown to the caller.
bool SaveWithLockWait(const std::function<minutes::RosterSaveResult()> &save)
{
    try {
        const minutes::RosterSaveResult r = save();
        if (!r.refusal.isEmpty()) {
            AlertBox(r.refusal);
            return false;
        }
        return true;
    } catch (const DbError &e) {
        if (!e.isLock())
            throw;
        AlertBox(minutes::kBusyNotice);
        return false;
    }
}

} // namespace kr::roster

namespace kr {

namespace {

// Runs `hidden` each time the widget hides.
class RunOnHide : public QObject {
public:
    // Parented to the widget, so the filter is destroyed with it. eventFilter returns false, so
    // the hide itself always proceeds.
    RunOnHide(QWidget *widget, std::function<void()> hidden) : QObject(widget), hidden_(std::move(hidden))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Hide)
            hidden_();
        return false;
    }

private:
    std::function<void()> hidden_;
};

} // namespace

RosterScreen::RosterScreen(const RosterDesign &design) : design_(design)
{
    setDesign(QString::fromUtf8(design.caption), design.widthTwips, design.heightTwips);
    setReturnsToMenu(true);
    Title = addLabel(QString::fromUtf8(design.title), {300, 120, 4000, 450}, {.points = 14, .caption = true});
}

void RosterScreen::addRosterGrid()
{
    List = addGrid(design_.grid);
    // No columns are fixed, so every column scrolls with the grid.
    List->setFixedCols(0);
    // The editors laid over the grid's cells: hidden, out of the tab order;
    // while the grid scrolls an editor follows its cell, and hides only when
    // its cell leaves the view.
    YakuinBox = addTextBox({0, 0, 0, 0}, -1, {.ime = Ime::Off, .align = Qt::AlignRight});
    setTabStop(YakuinBox, false);
    YakuinBox->hide();
    DeclareTextCells(YakuinBox, List, {});   // member numbers only
    // A refused number blanks the name beside its cell; the typing thrown
    // away (Esc, the screen cleared), the cell keeps its stored number, and
    // the name of that number shows beside it again.
    new RunOnHide(YakuinBox, [this] {
        if (TypingDiscarded())
            showStoredNameAgain();
    });
    cellCombo_ = addComboBox({0, 0, 0, 0}, -1);
    setTabStop(cellCombo_, false);
    cellCombo_->hide();
    // Left by a click, a command or the focus, an editor writes as Enter does.
    DeclareCellWrite(YakuinBox, [this] { memberEditorEnter(); });
    DeclareCellWrite(cellCombo_, [this] { writeComboCell(); });

    message = addLabel(QStringLiteral("リターンキーで次の項目に進む"), design_.message);
    // Each button is stored in Command at its design index, the same index bindCommands uses for
    // keys below.
    for (const RosterDesign::Button &b : design_.buttons)
        Command.set(b.index, addButton(QString::fromUtf8(b.caption), b.at));
    setupGrid();

    // Esc unloads the kanji help form before closing; F1 clears, F9 saves and F10 lists.
    bindCommands(Command, {
        {0, Qt::Key_Escape, [this] {
            HelpKanji_frm::unload();
            close();
        }},
        {1, Qt::Key_F1, [this] { ClearScreen(); }, Typing::Discarded},
        {9, Qt::Key_F9, [this] { SaveList(); }},
        {10, Qt::Key_F10, [this] { ShowList(); }},
    });
    connectCommand(List, &FlexGrid::clicked, [this] { gridClicked(); });
}

void RosterScreen::setupGrid()
{
    SetGridColumns(*List, design_.columns);
}

void RosterScreen::init()
{
    // The entry combo is filled once here, before the first clear; the cell combo is refilled each
    // time it is shown.
    FillComboFromSql(design_.codeSql, cbox(0));
    ClearScreen();
}

// The screen clears only after a successful save, so a refused or busy save leaves the user's
// edits in the grid.
bool RosterScreen::saveAndClear(const std::function<minutes::RosterSaveResult()> &save)
{
    if (!roster::SaveWithLockWait(save))
        return false;
    ClearScreen();
    return true;
}

void RosterScreen::gridClicked()
{
    const int r = List->mouseRow(), c = List->mouseCol();
    // Clicks on the header row, outside the rows, or on a grid with no data rows are ignored.
    if (List->rows() <= 1 || r < 1 || r >= List->rows())
        return;
    // The current cell is set first, so the editors cellClicked opens land on the clicked cell.
    List->setRow(r);
    List->setCol(c);
    cellClicked(r, c);
}

void RosterScreen::ShowMemberEditor()
{
    SetEditorPoints(YakuinBox, 11);
    List->placeOverCell(YakuinBox);
    YakuinBox->show();
    // The current cell's text is copied in and selected, so typing replaces the number rather than
    // extending it.
    YakuinBox->setText(List->textMatrix(List->row(), List->col()));
    YakuinBox->setFocus(Qt::OtherFocusReason);
    YakuinBox->selectAll();
}

void RosterScreen::putAwayCellEditors()
{
    YakuinBox->hide();
    cellCombo_->hide();
    // The box is hidden first, so the hide filter still sees its text; the text is then cleared.
    YakuinBox->clear();
}

void RosterScreen::showComboEditor(const Value &code)
{
    FillComboFromSql(design_.codeSql, cellCombo_);
    SelectComboByItemData(cellCombo_, code);
    List->placeOverCell(cellCombo_);
    // Keeps the width placeOverCell gave but takes the combo's own preferred height.
    cellCombo_->resize(cellCombo_->width(), cellCombo_->sizeHint().height());
    cellCombo_->show();
    cellCombo_->setFocus(Qt::OtherFocusReason);
}

namespace {
// Member numbers run from 0 to 2147483647, so every accepted value fits int32_t.
const NumberRule kRosterMemberRule{NumberShape::Code, 0, 2147483647};

// A box that shows a stored number takes what is typed as a new number, not
// as digits added to the one shown: its whole text is selected as it takes
// the focus. A click selects it once released, its own press having put the
// caret; a drag keeps the part it selected.
class SelectWholeOnFocus : public QObject {
public:
    explicit SelectWholeOnFocus(QLineEdit *box) : QObject(box), box_(box) { box->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (watched != box_)
            return false;
        if (e->type() == QEvent::FocusIn) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(e)->reason();
            // A mouse focus waits for the release to select. Focus returning from another window
            // or a popup keeps the caret and selection as they were.
            clicked_ = reason == Qt::MouseFocusReason;
            if (!clicked_ && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                box_->selectAll();
        } else if (e->type() == QEvent::MouseButtonRelease && clicked_) {
            clicked_ = false;
            // A drag leaves a selection, which is kept; a plain click leaves none, so the whole
            // text is selected.
            if (!box_->hasSelectedText())
                box_->selectAll();
        }
        return false;
    }

private:
    QLineEdit *box_;
    bool clicked_ = false;
};
} // namespace

void RosterScreen::declareMemberBox(QLineEdit *box)
{
    DeclareNumberBox(box, NumberBoxSpec{.caption = QStringLiteral("会員番号"),
                                        .rule = kRosterMemberRule,
                                        .notice = MemberNumberFaultNotice,
                                        .useKey = 0});
    new SelectWholeOnFocus(box);
}

void RosterScreen::declareMemberCells(const QList<int> &columns)
{
    QList<QPair<int, NumberCellSpec>> cells;
    for (int col : columns)
        cells.append({col, NumberCellSpec{.caption = QStringLiteral("会員番号"),
                                          .rule = kRosterMemberRule,
                                          .notice = MemberNumberFaultNotice}});
    DeclareNumberCells(YakuinBox, List, cells);
}

int32_t RosterScreen::memberBoxNumber(QLineEdit *box)
{
    // A non-empty box is rewritten as the number it was read as, so it shows what will be used.
    const auto n = int32_t(ReadWholeBox(box));
    if (HasText(box->text()))
        box->setText(QString::number(n));
    return n;
}

int32_t RosterScreen::memberOfBox(QLineEdit *box)
{
    const int32_t n = memberBoxNumber(box);
    // An empty box is returned without the member check.
    if (HasText(box->text()) && !IsRegisteredMember(db(), n))
        throw RefusedInput(minutes::NotMemberNotice(), box);
    return n;
}

QString RosterScreen::typedMemberCell()
{
    const QString text = YakuinBox->text();
    const int row = List->row(), col = List->col();
    const int dataRow = row - List->fixedRows() + 1;
    const auto refuse = [&](const QString &notice) {
        // The name column is the one right of the member column. nameBlanked_ records the cell so
        // showStoredNameAgain can restore it.
        List->setTextMatrix(row, col + 1, QString());
        nameBlanked_ = {row, col};
        throw RefusedInput(notice, YakuinBox);
    };
    // Emptied, the cell would show no member while the save kept the one
    // stored (or stored 0); a cell without one stays as it is.
    if (!HasText(text)) {
        if (!HasText(List->textMatrix(row, col)))
            return QString();
        refuse(minutes::NotMemberOnLineNotice(dataRow, memberColumnCaption(col)));
    }
    // The register's notice, told of the row it was typed in.
    const NumberCellSpec spec{.caption = QStringLiteral("会員番号"), .rule = kRosterMemberRule,
                              .notice = [dataRow](NumberFault fault) {
                                  return QStringLiteral("%1行目の").arg(dataRow) + MemberNumberFaultNotice(fault);
                              }};
    if (const QString refusal = NumberCellRefusal(spec, text, dataRow); !refusal.isEmpty())
        refuse(refusal);
    const TypedNumber n = ReadTypedNumber(text, kRosterMemberRule);
    // Even a well-formed number is refused when no member has it.
    if (!n.ok() || !IsRegisteredMember(db(), int32_t(n.whole)))
        refuse(minutes::NotMemberOnLineNotice(dataRow, memberColumnCaption(col)));
    // The cell receives the number in plain decimal text.
    return QString::number(n.whole);
}

bool RosterScreen::holdsNumberNotTaken(const QLineEdit *box, const QLabel *name)
{
    // True when the box holds text but its name label shows no looked-up member, i.e. a number
    // typed but not taken.
    return HasText(box->text()) && !ui::ShowsLookedUp(name);
}

void RosterScreen::refuseNumberNotTaken(QLineEdit *box, const QLabel *name, const QString &caption,
                                        const QString &notDone, const QString &way)
{
    if (holdsNumberNotTaken(box, name))
        throw RefusedInput(minutes::NotTakenNotice(caption, box->text(), notDone, way), box);
}

QString RosterScreen::notSavedText()
{
    return QStringLiteral("保存しませんでした。");
}

void RosterScreen::showStoredNameAgain()
{
    // std::exchange clears the record, so the name is restored at most once. It is skipped when
    // the row has since gone or the column is no longer a member column.
    const auto blanked = std::exchange(nameBlanked_, std::nullopt);
    if (!blanked || blanked->first >= List->rows() || !isMemberColumn(blanked->second))
        return;
    const auto [row, col] = *blanked;
    showMemberInCell(row, col, List->textMatrix(row, col));
}

void RosterScreen::showMemberInCell(int row, int col, const QString &number)
{
    List->setTextMatrix(row, col, number);
    // The name is looked up from the number the cell still stores and written into the column to
    // its right.
    List->setTextMatrix(row, col + 1, GetKaiinName(minutes::DigitsAsLong(number)));
}

bool RosterScreen::fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods)
{
    // In the member editor, Return writes the cell. F6 or Help opens the member picker in member
    // columns only and writes a picked number; both keys are consumed either way. Up is consumed,
    // and every other key returns false without reaching entryKeyDown.
    if (field == YakuinBox) {
        if (key == Qt::Key_Return) {
            memberEditorEnter();
            return true;
        }
        if (key == Qt::Key_F6 || key == Qt::Key_Help) {
            if (isMemberColumn(List->col())) {
                if (const auto no = roster::SearchMember()) {
                    YakuinBox->setText(*no);
                    memberEditorEnter();
                }
            }
            return true;
        }
        return key == Qt::Key_Up;
    }
    // In the cell combo, Return writes and hides it. Other keys reach entryKeyDown only when the
    // design sets comboKeysMove.
    if (field == cellCombo_) {
        if (key == Qt::Key_Return) {
            writeComboCell();
            cellCombo_->hide();
            return true;
        }
        if (!design_.comboKeysMove)
            return false;
    }
    return entryKeyDown(field, key, mods);
}

bool RosterScreen::entryKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods)
{
    return Form::fieldKeyDown(field, key, mods);
}

void RosterScreen::fieldLostFocus(QWidget *field)
{
    // Both cell editors just hide when they lose focus and skip the base handling; the write
    // happens through the DeclareCellWrite hooks.
    if (field == YakuinBox || field == cellCombo_) {
        field->hide();
        return;
    }
    Form::fieldLostFocus(field);
}

} // namespace kr
