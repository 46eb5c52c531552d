// Editors a screen lays over a FlexGrid's current cell.
#include "flexgrid.h"

#include "boundary.h"
#include "cell_write.h"
#include "flexgrid_views.h"
#include "form.h"
#include "placement.h"
#include "twips.h"

#include "shared/db/database.h"
#include "shared/db/shown_rows.h"

#include <QTableView>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QScopeGuard>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>

#include <algorithm>
#include <cmath>

namespace kr {

namespace {
// Marks the widgets a screen has laid over a cell, with the cell.
const char *const kCellEditorProperty = "kr_cellEditor";
const char *const kCellGridProperty = "kr_cellGrid";
const char *const kCellRowProperty = "kr_cellRow";
const char *const kCellColProperty = "kr_cellCol";
// An editor covering less of its cell than this (pixels) is taken as out of view.
constexpr int kLeastShown = 4;
// Set by the office's typing in an editor since it was laid over its cell.
const char *const kCellTypedProperty = "kr_cellTyped";
// The designed size of an editor's font, given again at each placing.
const char *const kEditorPointsProperty = "kr_editorPoints";
// A line edit draws its text this far in from each side of its contents.
constexpr int kLineEditTextMargin = 2;
// A size to measure a widget's frame on: what is left of it inside.
const QRect kProbe(0, 0, 400, 40);
} // namespace

// ---- cell geometry

static QRect currentCellRect(const FlexTable *t, int row, int col)
{
    if (row < 0 || col < 0 || row >= t->model()->rowCount() || col >= t->model()->columnCount())
        return QRect();
    return t->visualRect(t->model()->index(row, col));
}

int FlexGrid::cellLeft() const
{
    const QRect r = currentCellRect(table_, row_, col_);
    return table_->viewport()->mapTo(this, r.topLeft()).x() * kTwipsPerPixel;
}

int FlexGrid::cellTop() const
{
    const QRect r = currentCellRect(table_, row_, col_);
    return table_->viewport()->mapTo(this, r.topLeft()).y() * kTwipsPerPixel;
}

int FlexGrid::cellWidth() const
{
    return currentCellRect(table_, row_, col_).width() * kTwipsPerPixel;
}

int FlexGrid::cellHeight() const
{
    return currentCellRect(table_, row_, col_).height() * kTwipsPerPixel;
}

void FlexGrid::placeOverCell(QWidget *editor)
{
    if (const QVariant points = editor->property(kEditorPointsProperty); points.isValid())
        editor->setFont(EditorFont(*editor));
    // The column holds the cell's text as the editor draws it, in its own
    // font, inside its frame: else the first characters scroll out of view.
    if (col_ >= 0 && col_ < editorFits_.size()) {
        const int need = EditorWidthFor(*editor, editor->font(), text());
        if (need > editorFits_[col_]) {
            editorFits_[col_] = need;
            if (editorRoom(col_) > table_->columnWidth(col_))
                applyWidth(col_);
        }
    }
    // The cell comes into view first: a click that scrolls the grid to show
    // it finds its editor over it, not over where the cell was. The editor
    // does not follow the cell it leaves meanwhile.
    editors_.removeIf([editor](const QPointer<QWidget> &e) { return !e || e == editor; });
    if (row_ >= 0 && col_ >= 0 && row_ < rows() && col_ < cols()) {
        // A column just widened for the editor reaches the scroll range only
        // at the next layout; without it the scroll stops short of the cell.
        table_->doItemsLayout();
        static_cast<QTableView *>(table_)->scrollTo(table_->model()->index(row_, col_));
    }
    if (!coverCell(editor, row_, col_))
        editor->setGeometry(QRect(editor->pos(), QSize(0, 0)));
    editor->raise();
    editor->setProperty(kCellEditorProperty, true);
    editor->setProperty(kCellGridProperty, QVariant::fromValue(static_cast<QObject *>(const_cast<FlexGrid *>(this))));
    editor->setProperty(kCellRowProperty, row_);
    editor->setProperty(kCellColProperty, col_);
    editor->setProperty(kCellTypedProperty, false);
    editors_.append(editor);
    if (!IsDeclaredStack(editor, this))
        DeclareStack({editor, this});
}

QRect FlexGrid::shownPartOf(int row, int col) const
{
    const QRect cell = currentCellRect(table_, row, col);
    if (cell.isEmpty())
        return QRect();
    QRect area = table_->viewport()->rect();
    // The fixed rows and columns stay in view over the cells scrolled under them.
    if (row >= fixedRows_)
        area.setTop(std::max(area.top(), frozenHeight()));
    if (col >= fixedCols_)
        area.setLeft(std::max(area.left(), frozenWidth()));
    const QRect shown = cell & area;
    return shown.width() < kLeastShown || shown.height() < kLeastShown ? QRect() : shown;
}

bool FlexGrid::coverCell(QWidget *editor, int row, int col)
{
    const QRect shown = shownPartOf(row, col);
    if (shown.isEmpty())
        return false;
    QWidget *host = editor->parentWidget();
    const QPoint global = table_->viewport()->mapToGlobal(shown.topLeft());
    editor->setGeometry(QRect(host ? host->mapFromGlobal(global) : global, shown.size()));
    return true;
}

void FlexGrid::followEditors()
{
    editors_.removeIf([](const QPointer<QWidget> &e) { return !e; });
    for (const QPointer<QWidget> &editor : std::as_const(editors_)) {
        if (!editor->isVisible()
            || editor->property(kCellGridProperty).value<QObject *>() != static_cast<QObject *>(this))
            continue;
        const int row = editor->property(kCellRowProperty).toInt();
        const int col = editor->property(kCellColProperty).toInt();
        if (coverCell(editor, row, col))
            continue;
        // Its cell left the view: an editor standing elsewhere would show
        // another cell's text as its own. The focus it had stays in the grid.
        const bool focused = editor->hasFocus() || editor->isAncestorOf(QApplication::focusWidget());
        editor->hide();
        if (focused)
            table_->setFocus(Qt::OtherFocusReason);
    }
}

void FlexGrid::reserveEditorRoom(int col, const QWidget *editor, const QStringList &texts)
{
    if (col < 0 || !editor)
        return;
    editorRooms_.removeIf([&](const EditorRoom &r) { return !r.editor || (r.col == col && r.editor == editor); });
    editorRooms_.append({col, editor, texts});
    // A screen declares its editor before it gives the grid its columns: the
    // room is kept for the column it will have.
    if (col < cols())
        applyWidth(col);
}

int FlexGrid::editorRoom(int col) const
{
    int need = col < editorFits_.size() ? editorFits_[col] : 0;
    for (const EditorRoom &r : editorRooms_) {
        if (r.col != col || !r.editor)
            continue;
        // The frame around the text is the same for every text: measure the
        // widest once with it.
        const QFont font = EditorFont(*r.editor);
        const QFontMetricsF metrics(font);
        const QString *widest = nullptr;
        for (const QString &t : r.texts)
            if (!widest || metrics.horizontalAdvance(t) > metrics.horizontalAdvance(*widest))
                widest = &t;
        if (widest)
            need = std::max(need, EditorWidthFor(*r.editor, font, *widest));
    }
    // The editor covers the cell, the grid line beside it stays.
    return need > 0 && table_->showGrid() ? need + 1 : need;
}

void SetEditorPoints(QWidget *editor, double designPoints)
{
    editor->setProperty(kEditorPointsProperty, designPoints);
    editor->setFont(EditorFont(*editor));
}

QFont EditorFont(const QWidget &editor)
{
    QFont f = editor.font();
    const QVariant points = editor.property(kEditorPointsProperty);
    if (points.isValid()) {
        const double scale = ui::WindowScale(*editor.window());
        f.setPointSizeF(points.toDouble() * (scale > 0 ? scale : 1.0));
    }
    return f;
}

int EditorWidthFor(const QWidget &editor, const QFont &font, const QString &text)
{
    if (text.isEmpty())
        return 0;
    const int advance = int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
    QStyle *style = editor.style();
    if (const auto *box = qobject_cast<const QLineEdit *>(&editor)) {
        QStyleOptionFrame opt;
        opt.initFrom(box);
        opt.rect = kProbe;
        opt.lineWidth = box->hasFrame() ? style->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, box) : 0;
        const QRect contents = style->subElementRect(QStyle::SE_LineEditContents, &opt, box);
        const QMargins m = box->textMargins();
        // The caret after the last character takes a pixel too.
        return advance + (kProbe.width() - contents.width()) + m.left() + m.right() + 2 * kLineEditTextMargin + 1;
    }
    if (const auto *combo = qobject_cast<const QComboBox *>(&editor)) {
        QStyleOptionComboBox opt;
        opt.initFrom(combo);
        opt.rect = kProbe;
        opt.editable = combo->isEditable();
        const QRect field = style->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
        return advance + (kProbe.width() - field.width()) + 2 * kLineEditTextMargin;
    }
    return advance + 2 * kLineEditTextMargin;
}

bool IsCellEditor(const QWidget *w)
{
    for (; w && !w->isWindow(); w = w->parentWidget())
        if (w->property(kCellEditorProperty).toBool())
            return true;
    return false;
}

QString CellTextUnder(const QWidget &editor)
{
    const auto *grid = qobject_cast<const FlexGrid *>(editor.property(kCellGridProperty).value<QObject *>());
    return grid ? grid->textMatrix(editor.property(kCellRowProperty).toInt(), grid->col()) : QString();
}

void HideCellEditors(QWidget &window)
{
    for (QWidget *w : window.findChildren<QWidget *>())
        if (w->isVisible() && w->property(kCellEditorProperty).toBool())
            w->hide();
}

void HideStaleCellEditors(QWidget &window)
{
    for (QWidget *w : window.findChildren<QWidget *>()) {
        if (!w->isVisible() || !w->property(kCellEditorProperty).toBool())
            continue;
        const auto *grid = qobject_cast<const FlexGrid *>(w->property(kCellGridProperty).value<QObject *>());
        if (!grid || grid->row() != w->property(kCellRowProperty).toInt())
            w->hide();
    }
}

namespace ui {

ScrollBarPress::ScrollBarPress(QWidget *target)
{
    // Every event the program delivers comes by: nothing more is looked at
    // for one that is no press on a scroll bar.
    auto *bar = qobject_cast<QScrollBar *>(target);
    if (!bar)
        return;
    QWidget *focus = QApplication::focusWidget();
    if (!focus || !IsCellEditor(focus))
        return;
    const FlexGrid *grid = nullptr;
    for (QWidget *w = bar->parentWidget(); w && !grid && !w->isWindow(); w = w->parentWidget())
        grid = qobject_cast<const FlexGrid *>(w);
    if (!grid || (bar != grid->table()->verticalScrollBar() && bar != grid->table()->horizontalScrollBar()))
        return;
    for (const QWidget *w = focus; w && !w->isWindow(); w = w->parentWidget()) {
        if (!w->property(kCellEditorProperty).toBool())
            continue;
        if (w->property(kCellGridProperty).value<QObject *>() != static_cast<const QObject *>(grid) || bar->focusProxy())
            return;
        // A press gives the focus to the first widget that takes it from the
        // one pressed outwards, and stops at one whose focus proxy holds it.
        bar->setFocusProxy(focus);
        bar_ = bar;
        return;
    }
}

ScrollBarPress::~ScrollBarPress()
{
    if (bar_)
        bar_->setFocusProxy(nullptr);
}

} // namespace ui

// ---- writing what an editor holds

namespace {

QHash<const QWidget *, std::function<void()>> &cellWrites()
{
    static QHash<const QWidget *, std::function<void()>> writes;
    return writes;
}

QString editorText(const QWidget &editor)
{
    if (const auto *box = qobject_cast<const QLineEdit *>(&editor))
        return box->text();
    if (const auto *combo = qobject_cast<const QComboBox *>(&editor))
        return combo->currentText();
    return QString();
}

// The widgets of a registry kept by widget (the cell writes, the row
// stores) that stand in the window.
template <class W, class V>
QList<W *> inWindow(const QHash<const W *, V> &registry, const QWidget *window)
{
    QList<W *> found;
    if (!window)
        return found;
    for (auto it = registry.cbegin(); it != registry.cend(); ++it)
        if (it.key()->window() == window)
            found.append(const_cast<W *>(it.key()));
    return found;
}

QList<QWidget *> editorsHoldingTyping(const QWidget *window)
{
    QList<QWidget *> holding = inWindow(cellWrites(), window);
    holding.removeIf([](const QWidget *editor) { return !HoldsUnwrittenTyping(editor); });
    return holding;
}

void writeEditor(QWidget *editor)
{
    // A copy: the write may declare the editor again as it opens it over its cell.
    const std::function<void()> write = cellWrites().value(editor);
    if (!write)
        return;
    write();
    editor->setProperty(kCellTypedProperty, false);
}

} // namespace

void DeclareCellWrite(QWidget *editor, std::function<void()> write)
{
    auto &writes = cellWrites();
    const bool first = !writes.contains(editor);
    writes.insert(editor, std::move(write));
    if (!first)
        return;
    QObject::connect(editor, &QObject::destroyed, [editor] { cellWrites().remove(editor); });
    const auto typed = [editor] { editor->setProperty(kCellTypedProperty, true); };
    if (auto *box = qobject_cast<QLineEdit *>(editor)) {
        QObject::connect(box, &QLineEdit::textEdited, box, typed);
    } else if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        QObject::connect(combo, &QComboBox::activated, combo, typed);
        if (QLineEdit *line = combo->lineEdit())
            QObject::connect(line, &QLineEdit::textEdited, combo, typed);
    }
}

bool WritesBack(const QWidget *editor)
{
    return editor && cellWrites().contains(editor);
}

bool HoldsUnwrittenTyping(const QWidget *editor)
{
    return editor && editor->isVisible() && editor->property(kCellEditorProperty).toBool()
        && editor->property(kCellTypedProperty).toBool() && cellWrites().contains(editor)
        && editorText(*editor) != CellTextUnder(*editor);
}

void WriteOpenCellEditors(const QWidget *window)
{
    if (TypingDiscarded())
        return;
    for (QWidget *editor : editorsHoldingTyping(window))
        writeEditor(editor);
}

// ---- rows stored whole

namespace {

const char *const kDiscardsTypingProperty = "kr_discardsTyping";
int discarding = 0;

QHash<const FlexGrid *, RowStore> &rowStores()
{
    static QHash<const FlexGrid *, RowStore> stores;
    return stores;
}

// The row-stored grids of the window.
QList<FlexGrid *> rowStoredGrids(const QWidget *window)
{
    return inWindow(rowStores(), window);
}

// Whether w is the grid, lies in it, or is (or lies in) an editor laid over
// one of its cells.
bool standsIn(const FlexGrid &grid, const QWidget *w)
{
    for (; w; w = w->parentWidget()) {
        if (w == &grid)
            return true;
        if (w->property(kCellEditorProperty).toBool()
            && w->property(kCellGridProperty).value<QObject *>() == static_cast<const QObject *>(&grid))
            return true;
        if (w->isWindow())
            break;
    }
    return false;
}

// The row of each grid last refused as changed or deleted elsewhere, with
// the texts it showed then: typed over since, it is typing of its own.
struct RefusedRow {
    int row = 0;
    QStringList texts;
};

QHash<const FlexGrid *, RefusedRow> &refusedElsewhere()
{
    static QHash<const FlexGrid *, RefusedRow> rows;
    return rows;
}

QStringList rowTexts(const FlexGrid &grid, int row)
{
    QStringList texts;
    for (int c = 0; c < grid.cols(); ++c)
        texts << grid.textMatrix(row, c);
    return texts;
}

// The grids whose row refused elsewhere a command running now shows anew:
// the moves it makes on the way do not store that row either.
QList<const FlexGrid *> &relistingNow()
{
    static QList<const FlexGrid *> grids;
    return grids;
}

bool stillRefusedElsewhere(const FlexGrid &grid, int row)
{
    const auto it = refusedElsewhere().constFind(&grid);
    return it != refusedElsewhere().constEnd() && it->row == row && it->texts == rowTexts(grid, row);
}

// Whether the control (or one it lies in) or the key shows the grid's rows anew.
bool relists(const RowStore &store, const QObject *goingTo, int key)
{
    if (key != 0 && store.relistingKeys.contains(key))
        return true;
    for (const QObject *o = goingTo; o; o = o->parent()) {
        if (store.relistedBy.contains(o))
            return true;
        if (o->isWidgetType() && static_cast<const QWidget *>(o)->isWindow())
            break;
    }
    return false;
}

} // namespace

void DeclareRowStore(FlexGrid *grid, RowStore store)
{
    const bool first = !rowStores().contains(grid);
    rowStores().insert(grid, std::move(store));
    if (first)
        QObject::connect(grid, &QObject::destroyed, [grid] {
            rowStores().remove(grid);
            refusedElsewhere().remove(grid);
        });
}

void DeclareRowsRelistedBy(FlexGrid *grid, QList<const QObject *> controls, QList<int> keys)
{
    const auto it = rowStores().find(grid);
    if (it == rowStores().end())
        return;
    it->relistedBy += controls;
    it->relistingKeys += keys;
}

void StoreChangedRow(FlexGrid &grid, const QObject *goingTo, int key)
{
    // A store may ask or tell the office something, and so move the focus
    // or the grid: the row it stores is not stored again meanwhile.
    static QList<const FlexGrid *> storing;
    if (discarding > 0 || storing.contains(&grid))
        return;
    const auto it = rowStores().constFind(&grid);
    if (it == rowStores().constEnd())
        return;
    const RowStore store = *it;   // a copy: the store may declare it again
    const int row = grid.row();
    if (row < grid.fixedRows() || row >= grid.rows() || !store.changed || !store.changed(row))
        return;
    // The office was told the row cannot be stored and to show it again:
    // what shows it again is let through, and throws the typing away.
    if (stillRefusedElsewhere(grid, row) && (relists(store, goingTo, key) || relistingNow().contains(&grid)))
        return;
    storing.append(&grid);
    const auto done = qScopeGuard([&grid] { storing.removeOne(&grid); });
    store.store(row);
}

void StoreChangedRows(const QWidget *window, int key, const QObject *command)
{
    for (FlexGrid *grid : rowStoredGrids(window))
        StoreChangedRow(*grid, command, key);
}

RelistingRows::RelistingRows(const QWidget *window, int key, const QObject *control)
{
    for (FlexGrid *grid : rowStoredGrids(window)) {
        if (stillRefusedElsewhere(*grid, grid->row()) && relists(rowStores()[grid], control, key)) {
            relistingNow().append(grid);
            letThrough_.append(grid);
        }
    }
}

RelistingRows::~RelistingRows()
{
    for (const FlexGrid *grid : letThrough_)
        relistingNow().removeOne(grid);
}

RowsLeftForCommand::RowsLeftForCommand(const QWidget *window, int key, const QObject *command)
{
    StoreChangedRows(window, key, command);
    relisting_.emplace(window, key, command);
}

void RefuseRowChangedElsewhere(FlexGrid &grid, const QString &caption, int row, bool deleted, QWidget *field)
{
    refusedElsewhere().insert(&grid, {row, rowTexts(grid, row)});
    throw RefusedInput(deleted ? RowDeletedElsewhereNotice(caption, row) : RowChangedElsewhereNotice(caption, row),
                       field);
}

void WriteRowRefusingLocks(const QString &caption, int row, QWidget *field, const std::function<void()> &write)
{
    try {
        write();
    } catch (const DbError &e) {
        if (!e.isLock())
            throw;
        throw RefusedInput(RowLockedNotice(caption, row), field);
    }
}

void DeclareDiscardsTyping(QWidget *control)
{
    if (control)
        control->setProperty(kDiscardsTypingProperty, true);
}

bool DiscardsTyping(const QObject *control)
{
    for (const QObject *o = control; o; o = o->parent()) {
        if (o->property(kDiscardsTypingProperty).toBool())
            return true;
        if (o->isWidgetType() && static_cast<const QWidget *>(o)->isWindow())
            break;
    }
    return false;
}

DiscardingTyping::DiscardingTyping(const QWidget *window, bool hideEditors)
{
    ++discarding;
    if (hideEditors && window)
        HideCellEditors(*const_cast<QWidget *>(window));
}

DiscardingTyping::~DiscardingTyping()
{
    --discarding;
}

bool TypingDiscarded()
{
    return discarding > 0;
}

namespace ui {

bool StoreRowsLeftByFocus(QWidget *from, QWidget *to)
{
    // An editor or grid the program hid (a scroll, another page) is no way
    // out the office took: the row is stored when it takes one.
    if (!from || !to || discarding > 0 || DiscardsTyping(to) || to->window() != from->window() || !from->isVisible())
        return true;
    return Guarded([&] {
        for (FlexGrid *grid : rowStoredGrids(from->window()))
            if (standsIn(*grid, from) && !standsIn(*grid, to))
                StoreChangedRow(*grid, to);
    });
}

bool StoreRowsBeforePress(QWidget *target, QPoint global)
{
    if (!target || rowStores().isEmpty() || discarding > 0 || DiscardsTyping(target))
        return true;
    const QList<FlexGrid *> grids = rowStoredGrids(target->window());
    if (grids.isEmpty())
        return true;
    return Guarded([&] {
        for (FlexGrid *grid : grids) {
            if (standsIn(*grid, target)) {
                // On the grid's cells: only a press on another row of data leaves the row.
                QTableView *view = nullptr;
                for (QWidget *w = target; w && w != grid && !view; w = w->parentWidget())
                    view = qobject_cast<QTableView *>(w);
                if (!view || (view->viewport() != target && !view->viewport()->isAncestorOf(target)))
                    continue;
                const int row = view->rowAt(view->viewport()->mapFromGlobal(global).y());
                if (row < grid->fixedRows() || row == grid->row())
                    continue;
            }
            StoreChangedRow(*grid, target);
        }
    });
}

void WriteCellEditorsBeforeMove(const QWidget *grid)
{
    // Set while an editor's write runs: the write may move the grid itself
    // (the editor opened again, a row stored and listed anew).
    static bool writing = false;
    if (writing || !grid || cellWrites().isEmpty())
        return;
    QList<QWidget *> holding;
    for (QWidget *editor : editorsHoldingTyping(grid->window()))
        if (editor->property(kCellGridProperty).value<QObject *>() == grid)
            holding.append(editor);
    if (holding.isEmpty())
        return;
    writing = true;
    const auto done = qScopeGuard([] { writing = false; });
    for (QWidget *editor : holding)
        writeEditor(editor);
}

bool WriteCellEditorsBeforePress(QWidget *target)
{
    if (!target || cellWrites().isEmpty() || discarding > 0 || DiscardsTyping(target))
        return true;
    const QList<QWidget *> holding = editorsHoldingTyping(target->window());
    if (holding.isEmpty())
        return true;
    return Guarded([&] {
        for (QWidget *editor : holding)
            if (target != editor && !editor->isAncestorOf(target))
                writeEditor(editor);
    });
}

} // namespace ui

} // namespace kr
