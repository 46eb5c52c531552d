/*
 * Runs the 議案 page of the minutes screen: an agenda grid whose text column is edited through one
 * hidden line box laid over the current cell, plus buttons and F3/F4 to tick or clear every filled
 * row. Row 0 is the header, so a grid of one row holds no agenda. clear and load both reset to
 * that state, and load fills the rows through the ShownDetailPage, which also performs save. The
 * screen routes keys and focus loss to fieldKey and fieldLeft. DeclareCellWrite makes leaving the
 * box call writeCell, so typed text reaches the grid however the box is left.
 */
#include "agenda_tab.h"

#include "queries/minutes_queries.h"
#include "rules/minutes_rules.h"

#include "shared/text/convert.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/form.h"
#include "shared/ui/grid_fill.h"
#include "shared/settings.h"
#include "shared/ui/typing_limit.h"

#include <QLineEdit>
#include <QPushButton>

namespace kr {

using namespace minutes;

AgendaTab::AgendaTab(Form &screen, QWidget *page) : QObject(page), screen_(screen)
{
    List = screen.addGrid({120, 120, 8700, 2940}, -1, {.in = page});
    List->setFixedCols(0);
    // The box starts with no size and hidden; EditGianCell places it over a cell. It is kept off
    // the tab order so Tab never lands on it while hidden.
    tBox = screen.addTextBox({0, 0, 0, 0}, -1, {.ime = Ime::Hiragana, .points = 11, .in = page});
    screen.setTabStop(tBox, false);
    tBox->hide();
    // Left by a click, a command or the focus, the box writes as Enter does.
    DeclareCellWrite(tBox, [this] { writeCell(); });
    cmdGianTuika = screen.addButton(QStringLiteral("追加"), {9000, 120, 1500, 420}, -1, {.in = page});
    checkAll = screen.addButton(QStringLiteral("全ﾁｪｯｸ(F3)"), {9000, 840, 1500, 420}, -1, {.in = page});
    uncheckAll = screen.addButton(QStringLiteral("全ﾁｪｯｸ:消(F4)"), {9000, 1320, 1500, 420}, -1, {.in = page});
    screen.addLabel(QStringLiteral("ﾁｪｯｸが○のﾃﾞｰﾀを保存します"), {9000, 1860, 1500, 600}, {.in = page});
    cmdGianSave = screen.addButton(QStringLiteral("議案保存"), {9000, 2520, 1500, 420}, -1, {.in = page});
    SetGianHeader();
    detail_ = std::make_unique<ShownDetailPage>(AgendaList(), QStringLiteral("議案"), *List, List);

    screen.connectCommand(cmdGianTuika, &QPushButton::clicked, [this] { AddGianRow(); });
    screen.connectCommand(checkAll, &QPushButton::clicked, [this] { CheckAllGian(); });
    screen.connectCommand(uncheckAll, &QPushButton::clicked, [this] { UncheckAllGian(); });
    screen.connectCommand(List, &FlexGrid::clicked, [this] { cellClicked(); });
    // Typing in the 議案 cell is capped at the size the database gives for the Gian column of
    // GijirokuGian.
    DeclareTextCells(tBox, List, {{gian::Text, db().columnType(QStringLiteral("GijirokuGian"), QStringLiteral("Gian")).size}});
}

void AgendaTab::SetGianHeader()
{
    // Static, so the same column table is reused by every header reset.
    static const GridColumn cols[] = {
        {600, flexAlignCenterCenter, "ﾁｪｯｸ"}, {4000, flexAlignLeftCenter, "議案"},
        {600, flexAlignCenterCenter, "可"},   {600, flexAlignCenterCenter, "否"},
        {600, flexAlignCenterCenter, "継続"}, {600, flexAlignCenterCenter, "その他"},
        {1, flexAlignLeftCenter, ""},
    };
    SetGridColumns(*List, cols);
}

void AgendaTab::clear()
{
    tBox->hide();
    // setRows(1) drops every data row and keeps only the header, whose headings are then written
    // again.
    List->setRows(1);
    SetGianHeader();
    detail_->clear();
}

void AgendaTab::load(int32_t code)
{
    tBox->hide();
    List->setRows(1);
    SetGianHeader();
    // The stored list handed in by detail_ is passed to AgendaRows together with the record code,
    // and the lambda always returns true.
    detail_->load(code, [&](QList<StoredLine> &stored) {
        FillGridRows(*List, AgendaRows(code, &stored));
        return true;
    });
}

QString AgendaTab::nothingToSave() const
{
    // An empty string means there is something to save; only a header row gives the message.
    return List->rows() <= 1 ? QStringLiteral("保存する議案がありません。") : QString();
}

MinutesTab::SaveResult AgendaTab::save(Database &db, int32_t code)
{
    // Checked before detail_, so an empty grid reports Nothing with this page's message and no
    // pointer.
    if (List->rows() <= 1)
        return {SaveOutcome::Nothing, nothingToSave(), nullptr};
    return detail_->save(db, code);
}

bool AgendaTab::fieldLeft(QWidget *field)
{
    if (field != tBox)
        return false;
    tBox->hide();   // what it held is in its cell: leaving wrote it
    return true;
}

void AgendaTab::writeCell()
{
    // Only the 議案 column is written; if the current cell has moved to another column, nothing is
    // copied.
    if (List->col() != gian::Text)
        return;
    const int r = List->row();
    List->setTextMatrix(r, gian::Text, tBox->text());
    // Writing text ticks an unticked row so it is picked up by the save of ticked rows; an
    // existing tick is left as it is.
    if (List->textMatrix(r, gian::Mark).isEmpty())
        List->setTextMatrix(r, gian::Mark, CheckMark());
}

bool AgendaTab::functionKey(int qtKey)
{
    // F3 and F4 are consumed here; any other key returns false so the screen can handle it.
    if (qtKey == Qt::Key_F3) {
        CheckAllGian();
        return true;
    }
    if (qtKey == Qt::Key_F4) {
        UncheckAllGian();
        return true;
    }
    return false;
}

void AgendaTab::AddGianRow()
{
    // Appends one empty row at the bottom without moving the current cell or the box.
    List->setRows(List->rows() + 1);
}

void AgendaTab::EditGianCell()
{
    // The header row and every other column are refused, so the box only ever edits 議案 text.
    if (List->row() < 1 || List->col() != gian::Text)
        return;
    List->placeOverCell(tBox);
    tBox->show();
    // The text is set after the box is placed and shown, and selectAll lets the first keystroke
    // replace the cell.
    tBox->setText(List->textMatrix(List->row(), gian::Text));
    tBox->setFocus(Qt::OtherFocusReason);
    tBox->selectAll();
}

void AgendaTab::setChecks(bool on)
{
    // Rows whose 議案 is blank or only blanks are skipped, so F3 never ticks an empty row and F4
    // leaves that row's mark alone.
    for (int r = 1; r < List->rows(); ++r)
        if (!TrimBlanks(List->textMatrix(r, gian::Text)).isEmpty())
            List->setTextMatrix(r, gian::Mark, on ? CheckMark() : QString());
}

void AgendaTab::CheckAllGian() { setChecks(true); }
void AgendaTab::UncheckAllGian() { setChecks(false); }

void AgendaTab::cellClicked()
{
    const int r = List->mouseRow(), c = List->mouseCol();
    // Clicks on the header, past the last row, or on a grid with no data rows do nothing.
    if (List->rows() <= 1 || r < 1 || r >= List->rows())
        return;
    auto toggle = [&](int col) {
        // The mark is compared with CheckMark exactly; any other text in the cell is replaced by
        // the mark.
        List->setTextMatrix(r, col, List->textMatrix(r, col) == CheckMark() ? QString() : CheckMark());
    };
    // The check column and each column from 可 to その他 toggle on their own, so one row can carry
    // several result marks.
    if (c == gian::Mark || (c >= gian::Ka && c <= gian::Sonota)) {
        toggle(c);
    } else if (c == gian::Text) {
        List->setRow(r);
        List->setCol(gian::Text);
        EditGianCell();
    }
}

bool AgendaTab::fieldKey(QWidget *field, int key)
{
    if (field == List && key == Qt::Key_Up)
        return true;   // the selection does not move up with the key
    if (field != tBox)
        return false;
    if (key == Qt::Key_Return) {
        // Enter over any other column is consumed without writing.
        if (List->col() != gian::Text)
            return true;
        const int r = List->row();
        writeCell();
        // Enter on the last row appends a row first: with rows 0 to 3, Enter on row 3 makes row 4
        // and opens the box there.
        if (r >= List->rows() - 1)
            AddGianRow();
        List->setRow(r + 1);
        List->setCol(gian::Text);
        EditGianCell();
        return true;
    }
    if (key == Qt::Key_Up) {
        // Up on the first data row stays put but is still consumed.
        if (List->row() > 1) {
            List->setRow(List->row() - 1);
            List->setCol(gian::Text);
            EditGianCell();
        }
        return true;
    }
    return false;
}

} // namespace kr
