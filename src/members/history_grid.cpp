#include "history_grid.h"

#include "shared/text/field_value.h"

#include "members/rules/member_rules.h"

#include "shared/dates/dates.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/form.h"
#include "shared/ui/grid_fill.h"
#include "shared/ui/interaction.h"
#include "shared/ui/boundary.h"
#include "shared/ui/cell_write.h"
#include "shared/ui/number_box.h"
#include "shared/ui/fields.h"
#include "shared/ui/typing_limit.h"

#include <QLabel>
#include <QLineEdit>

#include <utility>

namespace kr::members {

QStringList HistoryGridCells(HistoryKind kind, const HistoryEntry &e)
{
    QStringList cells;
    const HistoryTable &t = HistoryTableOf(kind);
    for (int i = 0; i < int(t.dates.size()); ++i)
        cells << (e.dates.value(i) ? e.dates[i]->toString(QStringLiteral("yyyy/MM/dd")) : QString());
    if (t.reason)
        cells << e.reason;
    return cells;
}

namespace {

void setDirectInput(QLineEdit *box, bool direct)
{
    box->setAttribute(Qt::WA_InputMethodEnabled, !direct);
    box->setProperty("kr_ime", int(direct ? Ime::Off : Ime::Hiragana));
    box->setAlignment(direct ? Qt::AlignHCenter : Qt::AlignLeft);
}

} // namespace

HistoryGrid::HistoryGrid(Form &form, FlexGrid *grid, QLineEdit *box, QLabel *title, HistoryGridDesign design,
                         int &nextRowFlag)
    : form_(form), grid_(grid), box_(box), title_(title), design_(std::move(design)), nextRowFlag_(nextRowFlag)
{
    grid_->setFixedRows(1);
    grid_->setFixedCols(1);
    box_->hide();
    // Left by a click, a command or a focus taken away, the box is written
    // as Enter writes it.
    DeclareCellWrite(box_, [this] { writeBox(); });
    // A row changed is stored as it is left, however, as Enter in its last
    // column stores it.
    DeclareRowStore(grid_, {.changed = [this](int row) { return rowChanged(row); },
                            .store = [this](int row) { saveRow(row); }});
}

const HistoryGridKind *HistoryGrid::find(const QString &arg) const
{
    for (const HistoryGridKind &k : design_.kinds)
        if (k.arg == arg)
            return &k;
    return nullptr;
}

int HistoryGrid::lastCol() const { return grid_->cols() - 1; }

void HistoryGrid::head(const QString &arg)
{
    const HistoryGridKind *k = find(arg);
    if (!k)
        return;
    current_ = k;
    title_->setText(k->title);
    QList<GridColumn> cols{{600, flexAlignRightCenter, "No"}};
    const bool reasons = k->headings.size() == 2 && (!k->kind || HistoryTableOf(*k->kind).reason);
    for (int i = 0; i < k->headings.size(); ++i) {
        const bool reason = reasons && i == 1;
        cols.append({reason ? 7000 : 1500, reason ? flexAlignLeftCenter : flexAlignCenterCenter, k->headings[i]});
    }
    SetGridColumns(*grid_, cols);
    // The date columns follow the number column; typed full-width, the
    // editor keeps them narrowed.
    QList<QPair<int, DateKind>> dateColumns;
    QHash<int, DateCellReading> readings;
    for (int i = 0; k->kind && i < int(HistoryTableOf(*k->kind).dates.size()); ++i) {
        dateColumns.append({1 + i, HistoryDateKind(HistoryTableOf(*k->kind).dates[i])});
        // A text that is no date is refused as it is typed, as the row's
        // save refuses it, naming the row.
        const QString heading = QString::fromUtf8(k->headings[i]);
        readings.insert(1 + i, {.notice = [heading](int row) { return NotDateNotice(CellCaption(row, heading)); }});
    }
    SetEditorPoints(box_, 11);
    // The save counts a day of 1900 or before as no date: the editor refuses it.
    DeclareDateCells(box_, grid_, dateColumns, FirstUsableDate(), readings);
    // The reason after the dates, stored with its size.
    QList<TextCellColumn> reason;
    if (k->kind) {
        const HistoryTable &t = HistoryTableOf(*k->kind);
        if (t.reason)
            reason.append({1 + int(t.dates.size()),
                           db().columnType(QLatin1String(t.table), QLatin1String(t.reason)).size});
    }
    DeclareTextCells(box_, grid_, reason);
}

void HistoryGrid::empty()
{
    box_->hide();
    grid_->setRows(1);
    head(design_.emptyArg);
    shown_.clear();
    refused_.clear();
}

void HistoryGrid::load(const QString &arg)
{
    const int32_t who = owner();
    if (design_.loadNeedsOwner && who == 0)
        return;
    const HistoryGridKind *k = find(arg);
    if (!k || !k->kind)
        return;
    const QList<Refused> refused = std::exchange(refused_, {});
    box_->hide();
    grid_->setRows(1);
    head(arg);
    QList<QStringList> rows;
    for (const HistoryEntry &e : HistoryList(db(), *k->kind, who))
        rows.append(QStringList{QString::number(e.eda)} + HistoryGridCells(*k->kind, e));
    rows.append(QStringList());   // the place of a new record
    FillGridRows(*grid_, rows);
    shown_.take(db(), HistoryRowsSql(*k->kind, false), {Value(who)}, 2);
    shownOwner_ = who;
    if (listed)
        listed(refused);
}

QStringList HistoryGrid::storedCells(int row) const
{
    const int16_t eda = int16_t(ValDigits(grid_->textMatrix(row, 0)));
    if (const auto key = eda != 0 ? shownKey(eda) : std::nullopt)
        if (const auto stored = shown_.row(*key))
            return HistoryGridCells(*current_->kind, HistoryEntryOfRow(*current_->kind, *stored));
    return HistoryGridCells(*current_->kind, HistoryEntry{});
}

bool HistoryGrid::rowChanged(int row) const
{
    if (!current_ || !current_->kind || !current_->editable || row < 1 || row >= grid_->rows())
        return false;
    const QStringList stored = storedCells(row);
    for (int i = 0; i < stored.size(); ++i)
        if (TrimBlanks(grid_->textMatrix(row, 1 + i)) != stored[i])
            return true;
    return false;
}

std::optional<ShownRows::Row> HistoryGrid::shownKey(int16_t eda) const
{
    for (const ShownRows::Row &r : shown_.rows())
        if (r.size() > 1 && NullToZero(r.at(1)).toInt64() == eda)
            return ShownRows::Row{r.at(0), r.at(1)};
    return std::nullopt;
}

void HistoryGrid::refuseChangedElsewhere(Database &db, int16_t eda, int row) const
{
    if (!current_ || !current_->kind || eda == 0)
        return;
    const auto key = shownKey(eda);
    if (!key)
        return;
    const auto elsewhere = shown_.firstChangedElsewhere(db, {*key});
    if (!elsewhere)
        return;
    noteRefused(*current_->kind, shownOwner_, eda);
    RefuseRowChangedElsewhere(*grid_, current_->title, row, elsewhere->what == ShownRows::Elsewhere::Deleted,
                              refusalField());
}

bool HistoryGrid::lists(HistoryKind kind, int32_t owner) const
{
    return current_ && current_->kind == kind && shownOwner_ == owner && shown_.taken() && owner != 0;
}

bool HistoryGrid::shows(HistoryKind kind, int32_t owner) const
{
    return lists(kind, owner) && current_->editable;
}

int HistoryGrid::rowOf(int16_t eda) const
{
    if (eda == 0)
        return 0;
    for (int row = 1; row < grid_->rows(); ++row)
        if (int16_t(ValDigits(grid_->textMatrix(row, 0))) == eda)
            return row;
    return 0;
}

std::optional<QStringList> HistoryGrid::recordCells(int16_t eda) const
{
    const int row = rowOf(eda);
    if (row == 0 || !current_ || !current_->kind)
        return std::nullopt;
    QStringList cells;
    const qsizetype count = storedCells(row).size();
    for (int i = 0; i < count; ++i)
        cells << grid_->textMatrix(row, 1 + i);
    return cells;
}

void HistoryGrid::showRecord(int16_t eda, const std::optional<QStringList> &cells)
{
    const int row = rowOf(eda);
    if (row == 0 || !current_ || !current_->kind)
        return;
    const QStringList shown = cells.value_or(storedCells(row));
    for (int i = 0; i < shown.size() && 1 + i < grid_->cols(); ++i) {
        // A date the cell holds already, however typed, stays as typed.
        const QString now = grid_->textMatrix(row, 1 + i);
        const std::optional<QDate> d = TextToDate(TrimBlanks(now));
        if (now == shown[i] || (d && d == TextToDate(shown[i])))
            continue;
        grid_->setTextMatrix(row, 1 + i, shown[i]);
    }
    // The editor over one of its cells shows it too, unless it holds typing
    // of its own not yet written.
    if (box_->isVisible() && grid_->row() == row && grid_->col() >= 1 && !HoldsUnwrittenTyping(box_)) {
        box_->setText(grid_->text());
        SelectAllText(box_);
    }
}

void HistoryGrid::recordWritten(Database &db, int16_t eda)
{
    rowWritten(db, eda);
    showRecord(eda, std::nullopt);
}

QWidget *HistoryGrid::refusalField() const
{
    return box_->isVisible() ? static_cast<QWidget *>(box_) : static_cast<QWidget *>(grid_);
}

void HistoryGrid::refuseRecordChangedElsewhere(int16_t eda, bool deleted) const
{
    const int row = rowOf(eda);
    if (current_ && current_->kind)
        noteRefused(*current_->kind, shownOwner_, eda);
    RefuseRowChangedElsewhere(*grid_, current_ ? current_->title : QString(), row != 0 ? row : grid_->row(), deleted,
                              refusalField());
}

void HistoryGrid::noteRefused(HistoryKind kind, int32_t owner, int16_t eda) const
{
    for (const Refused &r : refused_)
        if (r.kind == kind && r.owner == owner && r.eda == eda)
            return;
    refused_.append({kind, owner, eda});
}

void HistoryGrid::rowWritten(Database &db, int16_t eda)
{
    shown_.retakeRow(db, shownKey(eda).value_or(ShownRows::Row{Value::lng(shownOwner_), Value::integer(eda)}));
}

void HistoryGrid::top()
{
    if (owner() == 0 || grid_->rows() <= 1)
        return;
    grid_->setRow(1);
    grid_->setCol(1);
    setBox();
}

void HistoryGrid::setBox()
{
    if (!current_ || grid_->rows() <= 1)
        return;
    const bool allDates = current_->kind && !HistoryTableOf(*current_->kind).reason;
    const bool direct = grid_->col() == 1 || (!design_.imeByColumnOnly && allDates);
    setDirectInput(box_, direct);
    // A kind the grid stores nothing of takes no typing: it would show
    // what it never stores.
    box_->setReadOnly(!current_->editable);
    SetEditorPoints(box_, 11);
    grid_->placeOverCell(box_);
    box_->setVisible(true);
    box_->setText(grid_->text());
    SelectAllText(box_);
}

void HistoryGrid::click()
{
    if (grid_->rows() <= 1 || !current_ || !current_->kind)
        return;   // an emptied grid offers nothing to edit
    if (grid_->col() == 0)
        grid_->setCol(1);
    setBox();
}

void HistoryGrid::scrolled()
{
    // Scrolled by Enter in the last cell: on to the new row. Any other
    // scroll the box follows its cell (the grid lays it).
    if (nextRowFlag_ == 1) {
        nextRowFlag_ = 0;
        setBox();
    }
}

void HistoryGrid::hideBox() { box_->hide(); }

bool HistoryGrid::boxKey(int key)
{
    switch (key) {
    case Qt::Key_Up:
        if (grid_->row() > 1) {
            grid_->setRow(grid_->row() - 1);
            setBox();
        }
        return true;
    case Qt::Key_Delete:
        if (grid_->col() != 1)
            return false;
        deleteRow(grid_->row());
        return true;
    case Qt::Key_Left:
        if (grid_->col() == 2) {
            grid_->setCol(1);
            setBox();
        }
        return true;
    case Qt::Key_Return:
        break;
    default:
        return false;
    }
    const int c = grid_->col();
    if (c < 1)
        return true;
    writeBox();
    if (c < lastCol()) {
        grid_->setCol(c + 1);
        setBox();
        return true;
    }
    const int r = grid_->row();
    nextRowFlag_ = 1;
    if (r < grid_->rows() - 1) {
        grid_->setRow(r + 1);
    } else if (!grid_->textMatrix(r, 0).isEmpty()) {
        grid_->setRows(grid_->rows() + 1);
        grid_->setRow(r + 1);
    } else {
        return true;   // the new-record row: the box stays on the saved cell
    }
    grid_->setCol(1);
    setBox();
    return true;
}

void HistoryGrid::writeBox()
{
    const int c = grid_->col();
    if (c < 1)
        return;
    // A date out of its column's bounds (a day of 1900, which the save takes
    // for none) is refused as the box is left, the typing kept, not only at
    // the end of the row.
    if (const QString notice = DateCellNotice(box_, c, box_->text(), grid_->row()); !notice.isEmpty())
        throw RefusedInput(notice, box_);
    grid_->setText(box_->text());
    if (cellWritten && current_ && current_->kind && current_->editable)
        if (const int16_t eda = int16_t(ValDigits(grid_->textMatrix(grid_->row(), 0))); eda != 0)
            cellWritten(eda, c - 1, grid_->text());
    // The last column confirms the row: it goes to the card's saver.
    if (c == lastCol())
        saveRow(grid_->row());
}

void HistoryGrid::saveRow(int row)
{
    if (grid_->rows() <= 1 || !current_ || !current_->kind || !current_->editable)
        return;
    // Refused, the office stays on the row with its typing: in the box when
    // it stands over the row, else in the grid.
    QWidget *field = box_->isVisible() ? static_cast<QWidget *>(box_) : static_cast<QWidget *>(grid_);
    HistoryGridRow r;
    r.eda = int16_t(ValDigits(grid_->textMatrix(row, 0)));
    const HistoryTable &t = HistoryTableOf(*current_->kind);
    const QStringList stored = storedCells(row);
    bool any = false;
    for (int i = 0; i < t.dates.size(); ++i) {
        const QString text = grid_->textMatrix(row, 1 + i).trimmed();
        if (text.isEmpty()) {
            // A date the row showed and the office emptied is stored empty
            // (every date column may be empty, so long as the row keeps
            // one); one that showed nothing stays as stored: never the date
            // of another row.
            r.dates.append(std::nullopt);
            r.emptied.append(!stored.value(i).isEmpty());
            continue;
        }
        r.emptied.append(false);
        // A date out of the column's bounds is refused as the editor refuses it.
        if (const QString notice = DateCellNotice(box_, 1 + i, text, row); !notice.isEmpty())
            throw RefusedInput(notice, field);
        const auto d = TextToDate(text);
        if (!d || !IsUsableDate(Value::date(*d)))
            throw RefusedInput(NotDateNotice(CellCaption(row, QString::fromUtf8(current_->headings[i]))), field);
        r.dates.append(d);
        any = true;
    }
    if (!any) {
        // A row without a date is no record: one typed or changed is refused
        // naming its first date, an untouched one is nothing to store.
        if (rowChanged(row))
            throw RefusedInput(CellCaption(row, QString::fromUtf8(current_->headings[0]))
                                   + QStringLiteral("を入力して下さい。"),
                               field);
        return;
    }
    if (t.reason)
        r.reason = grid_->textMatrix(row, int(t.dates.size()) + 1);
    r.row = row;
    // A row shown and left as it was is not written again: a change made
    // elsewhere to its record meanwhile stays, and so does a reason stored
    // longer than its column.
    bool same = false;
    if (r.eda != 0) {
        if (const auto key = shownKey(r.eda)) {
            const HistoryEntry was = HistoryEntryOfRow(*current_->kind, *shown_.row(*key));
            same = TrimBlanks(r.reason) == was.reason || !t.reason;
            for (int i = 0; i < r.dates.size() && same; ++i)
                same = r.emptied.value(i) ? !was.dates.value(i) : (!r.dates[i] || r.dates[i] == was.dates.value(i));
        }
    }
    if (!same) {
        // Stored whole or not at all: a reason stored before, longer than its
        // column, is no reason cut behind the office's back.
        if (t.reason) {
            const ColumnType reason = db().columnType(QLatin1String(t.table), QLatin1String(t.reason));
            if (const auto cell = LongerCellText(reason, r.reason, row, int(t.dates.size()) + 1))
                throw RefusedInput(
                    CellTextTooLongNotice(cell->row, QString::fromUtf8(current_->headings.last()), cell->bytes), field);
        }
        std::optional<int16_t> eda;
        WriteRowRefusingLocks(current_->title, row, field, [&] { eda = save(*current_, r); });
        if (!eda || *eda == 0)
            return;
        // The row now stands for its record: Enter again updates it.
        grid_->setTextMatrix(row, 0, QString::number(*eda));
    }
    // The row shows what is stored: a date that showed nothing shows the one kept.
    const QStringList now = storedCells(row);
    for (int i = 0; i < now.size(); ++i)
        grid_->setTextMatrix(row, 1 + i, now[i]);
    if (box_->isVisible() && grid_->row() == row && grid_->col() >= 1)
        box_->setText(grid_->text());
}

void HistoryGrid::deleteRow(int row)
{
    if (grid_->rows() <= 1 || !current_ || !current_->kind)
        return;
    const QString no = grid_->textMatrix(row, 0);
    const QString date = grid_->textMatrix(row, 1);
    if (!current_->editable)
        return;
    if (design_.deleteNeedsDate && !TextToDate(date))
        return;
    const QString arg = current_->arg;
    if (!no.isEmpty()) {
        const QString question = QStringLiteral("No : ") + no + QStringLiteral("\r\n") + date
                               + QStringLiteral("\r\nを削除してよろしいですか？");
        if (ui::MsgBox(question, ui::MsgButtons::OkCancel, ui::MsgIcon::Stop, QStringLiteral("削除")) != ui::MsgOk
            || !remove(*current_, int16_t(ValDigits(no)), row)) {
            setBox();
            return;
        }
    }
    {
        // The row's typing goes with its record (or with the new row): the
        // listing stores nothing of it on the way, which would add the
        // record again or take the card's own deletion for another
        // workstation's.
        const DiscardingTyping deleted(grid_->window(), false);
        load(arg);
    }
    top();
}

} // namespace kr::members
