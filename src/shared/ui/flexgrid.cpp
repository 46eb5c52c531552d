/*
 * Wraps a QTableView over a FlexModel and keeps the grid's own current cell (row_, col_) and
 * selection end (rowSel_, colSel_), pushing them into the view through syncView; syncing_ stops
 * the view's echo of those moves from being taken as a user's move. Column widths are kept in
 * twips, -1 meaning the default. Each column is drawn at the largest of its given width at
 * widthZoom_, the measured width of its texts (fits_) and its editor's room. applyWidth hands that
 * width to the table and to three FrozenPart views. updateFrozen lays those views over the
 * viewport's top, left and corner to keep fixed rows and columns in view, and runs after every
 * change of size, count or width. Moving the current cell writes open editors and stores a changed
 * row before the move.
 */
#include "flexgrid.h"

#include "boundary.h"
#include "cell_write.h"
#include "flexgrid_model.h"
#include "flexgrid_views.h"
#include "twips.h"

#include <QLocale>
#include <QVBoxLayout>

#include <algorithm>

namespace kr {

FlexGrid::FlexGrid(QWidget *parent)
    : QWidget(parent), model_(new FlexModel(this)), table_(new FlexTable(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(table_);
    setFocusProxy(table_);

    // Starts as a 2 by 2 grid; the per-column vectors set below are sized to match these two
    // columns.
    model_->setRowCount(2);
    model_->setColumnCount(2);
    table_->setModel(model_);
    fixedBack_ = palette().color(QPalette::Button);
    table_->horizontalHeader()->hide();
    table_->verticalHeader()->hide();
    // A zero minimum lets a column take whatever narrow width drawnColWidth gives it; rows keep at
    // least a pixel, as setRowHeight does too.
    table_->horizontalHeader()->setMinimumSectionSize(0);
    table_->verticalHeader()->setMinimumSectionSize(1);
    // Every row as high as the font: no row is measured for its contents.
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 4);
    // The view never opens its own editors.
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setSelectionBehavior(QAbstractItemView::SelectItems);
    table_->setTabKeyNavigation(false);
    table_->setWordWrap(false);
    table_->setCornerButtonEnabled(false);
    table_->setItemDelegate(new FlexDelegate(this));
    table_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    table_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Made only once the table has its model and settings; until then updateFrozen returns early
    // and applyWidth skips them.
    top_ = new FrozenPart(this, FrozenPart::Top);
    left_ = new FrozenPart(this, FrozenPart::Left);
    corner_ = new FrozenPart(this, FrozenPart::Corner);
    widths_ = {-1, -1};
    fits_ = {0, 0};
    editorFits_ = {0, 0};
    aligns_ = {flexAlignGeneral, flexAlignGeneral};
    refit();

    connect(table_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &cur, const QModelIndex &) {
                // syncView raises syncing_ while it moves the view's current index, so only the
                // view's own moves reach moveCurrentTo here.
                if (syncing_ || !cur.isValid())
                    return;
                // The view moved by itself (its own keys): refused (an
                // editor's typing, a row stored whole), it is put back on
                // the cell the grid stayed on.
                if (!ui::Guarded([&] { moveCurrentTo(cur.row(), cur.column()); }))
                    QMetaObject::invokeMethod(this, [this] { syncView(); }, Qt::QueuedConnection);
            });
    syncView();
}

FlexGrid::~FlexGrid() = default;

QTableView *FlexGrid::table() const
{
    return table_;
}

int FlexGrid::rows() const
{
    return model_->rowCount();
}

int FlexGrid::cols() const
{
    return model_->columnCount();
}

quint64 FlexGrid::changes() const
{
    return model_->changes();
}

void FlexGrid::setRows(int n)
{
    const int old = rows();
    // A negative count is taken as zero.
    model_->setRowCount(std::max(n, 0));
    // Rows gone may have held the widest texts; rows added are empty.
    if (rows() < old)
        refit();
    // Brings a current cell left past the last row back inside: with row_ 8, setRows(5) leaves
    // row_ at 4.
    clampCurrent();
    updateFrozen();
}

void FlexGrid::setCols(int n)
{
    n = std::max(n, 0);
    const int old = cols();
    model_->setColumnCount(n);
    // The per-column settings follow the column count; a removed column's width and alignment are
    // dropped, and each added column starts at the defaults and is drawn at once.
    widths_.resize(n);
    fits_.resize(n);
    editorFits_.resize(n);
    aligns_.resize(n);
    for (int c = old; c < n; ++c) {
        widths_[c] = -1;
        fits_[c] = 0;
        editorFits_[c] = 0;
        aligns_[c] = flexAlignGeneral;
        applyWidth(c);
    }
    clampCurrent();
    updateFrozen();
}

void FlexGrid::setFixedRows(int n)
{
    fixedRows_ = std::max(n, 0);
    updateFrozen();
    table_->viewport()->update();
}

void FlexGrid::setFixedCols(int n)
{
    fixedCols_ = std::max(n, 0);
    updateFrozen();
    table_->viewport()->update();
}

void FlexGrid::clampCurrent()
{
    const int r = rows(), c = cols();
    // An empty dimension gives 0, since std::clamp must not get an upper bound below its lower
    // one.
    auto clamp = [](int v, int n) { return n <= 0 ? 0 : std::clamp(v, 0, n - 1); };
    row_ = clamp(row_, r);
    col_ = clamp(col_, c);
    rowSel_ = clamp(rowSel_, r);
    colSel_ = clamp(colSel_, c);
    syncView();
}

// ---- columns and rows

int FlexGrid::colWidth(int col) const
{
    if (col < 0 || col >= widths_.size())
        return 0;
    // -1 marks a column never given a width.
    return widths_[col] < 0 ? kDefaultColWidth : widths_[col];
}

void FlexGrid::setColWidth(int col, int twips)
{
    if (col < 0 || col >= widths_.size())
        return;
    const int old = colWidth(col);
    // A negative width is stored as 0, which hides the column; narrowing, say from 1440 to 720
    // twips, measures the column's texts and heading again.
    widths_[col] = std::max(twips, 0);
    // Texts that fitted the wider column were not measured.
    if (widths_[col] < old) {
        fits_[col] = 0;
        for (int r = 0; r < rows(); ++r)
            fitText(col, model_->text(r, col));
        if (col < headings_.size())
            fits_[col] = std::max(fits_[col], headingWidth(headings_[col]));
    }
    applyWidth(col);
}

int FlexGrid::drawnColWidth(int col) const
{
    if (col < 0 || col >= widths_.size())
        return 0;
    const int px = givenPixels(col);
    // A column given no width stays hidden however wide its texts; otherwise it is never drawn
    // narrower than its texts or its editor.
    return px <= 0 ? 0 : std::max({px, fits_[col], editorRoom(col)});
}

int FlexGrid::givenPixels(int col) const
{
    return TwipsToPixels(colWidth(col) * widthZoom_);
}

void FlexGrid::setWidthZoom(double zoom)
{
    // A zero or negative zoom, or the same one again, changes nothing.
    if (zoom <= 0 || qFuzzyCompare(zoom, widthZoom_))
        return;
    widthZoom_ = zoom;
    // Texts that fitted the wider columns were not measured.
    refit();
}

void FlexGrid::setHeadings(const QStringList &captions)
{
    headings_ = captions;
    model_->headings = captions;
    QHeaderView *h = table_->horizontalHeader();
    h->setVisible(!captions.isEmpty());
    h->setSectionsClickable(false);
    h->setHighlightSections(false);
    // The range is 0 to 0 for a grid with no columns.
    Q_EMIT model_->headerDataChanged(Qt::Horizontal, 0, std::max(0, cols() - 1));
    refit();
}

int FlexGrid::widthShowingAllColumns() const
{
    // Hidden columns add nothing, as their drawn width is 0.
    int w = 2 * table_->frameWidth() + table_->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < cols(); ++c)
        w += drawnColWidth(c);
    return w;
}

void FlexGrid::applyWidth(int col)
{
    const int px = drawnColWidth(col);
    // Under one pixel the column is a key column: kept, never drawn.
    for (QTableView *v : {static_cast<QTableView *>(table_), static_cast<QTableView *>(top_),
                          static_cast<QTableView *>(left_), static_cast<QTableView *>(corner_)}) {
        if (!v)
            continue;
        if (px <= 0) {
            v->setColumnHidden(col, true);
        } else {
            v->setColumnHidden(col, false);
            v->setColumnWidth(col, px);
        }
    }
    // A fixed column's new width changes the left part's width.
    updateFrozen();
}

int FlexGrid::colAlignment(int col) const
{
    return (col >= 0 && col < aligns_.size()) ? aligns_[col] : flexAlignGeneral;
}

void FlexGrid::setColAlignment(int col, int align)
{
    if (col < 0 || col >= aligns_.size())
        return;
    aligns_[col] = align;
    table_->viewport()->update();
}

Qt::Alignment FlexGrid::alignmentOf(int col, const QString &text) const
{
    Qt::Alignment h = Qt::AlignLeft, v = Qt::AlignVCenter;
    const int a = colAlignment(col);
    // A set alignment of 0 to 8 gives the horizontal side by a / 3 and the vertical by a % 3: 7 is
    // right and middle; any other value right-aligns only text that reads as a number once trimmed
    // and its commas dropped ("1,234" right, "abc" left).
    if (a >= 0 && a <= 8) {
        static const Qt::Alignment hs[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
        static const Qt::Alignment vs[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
        h = hs[a / 3];
        v = vs[a % 3];
    } else {
        QString t = text.trimmed();
        t.remove(QLatin1Char(','));
        bool ok = false;
        QLocale::c().toDouble(t, &ok);
        if (ok)
            h = Qt::AlignRight;
    }
    return h | v;
}

int FlexGrid::rowHeight(int row) const
{
    // Pixels back to twips, so a height set in twips comes back rounded to whole pixels.
    return table_->rowHeight(row) * kTwipsPerPixel;
}

void FlexGrid::setRowHeight(int row, int twips)
{
    if (row < 0 || row >= rows())
        return;
    // No row is made lower than one pixel, in the table and in every frozen part alike.
    const int px = std::max(TwipsToPixels(twips), 1);
    for (QTableView *v : {static_cast<QTableView *>(table_), static_cast<QTableView *>(top_),
                          static_cast<QTableView *>(left_), static_cast<QTableView *>(corner_)})
        v->setRowHeight(row, px);
    updateFrozen();
}

// ---- current cell and selection

void FlexGrid::setRow(int row)
{
    if (row < 0 || row >= rows())
        return;
    moveCurrentTo(row, col_);
}

void FlexGrid::setCol(int col)
{
    if (col < 0 || col >= cols())
        return;
    moveCurrentTo(row_, col);
}

void FlexGrid::setRowSel(int row)
{
    if (row < 0 || row >= rows())
        return;
    // Moves only the selection's far end: the current cell stays and rowColChanged is not sent.
    rowSel_ = row;
    syncView();
}

void FlexGrid::setColSel(int col)
{
    if (col < 0 || col >= cols())
        return;
    colSel_ = col;
    syncView();
}

void FlexGrid::moveCurrentTo(int row, int col)
{
    // However the cell is left, what an editor over it holds is written
    // first, then a row stored whole is stored as it is left (cell_write.h);
    // refused, the grid stays on it.
    if (row != row_ || col != col_)
        ui::WriteCellEditorsBeforeMove(this);
    // A row is stored only when the row changes, not on a move along the same row.
    if (row != row_)
        StoreChangedRow(*this);
    // Any move shrinks the selection to the one new cell.
    row_ = rowSel_ = row;
    col_ = colSel_ = col;
    syncView();
    Q_EMIT rowColChanged();
}

void FlexGrid::syncView()
{
    // With no rows or no columns there is no cell to make current.
    if (rows() == 0 || cols() == 0)
        return;
    syncing_ = true;
    auto *sm = table_->selectionModel();
    const QModelIndex cur = table_->model()->index(row_, col_);
    // NoUpdate keeps the current index from touching the selection, which is set next as the
    // rectangle between the two corners: row_ 5, col_ 1, rowSel_ 2, colSel_ 3 selects rows 2 to 5
    // and columns 1 to 3.
    if (sm->currentIndex() != cur)
        sm->setCurrentIndex(cur, QItemSelectionModel::NoUpdate);
    const QModelIndex a = table_->model()->index(std::min(row_, rowSel_), std::min(col_, colSel_));
    const QModelIndex b = table_->model()->index(std::max(row_, rowSel_), std::max(col_, colSel_));
    sm->select(QItemSelection(a, b), QItemSelectionModel::ClearAndSelect);
    syncing_ = false;
}

int FlexGrid::topRow() const
{
    // The first row below the fixed ones.
    const int r = table_->rowAt(frozenHeight());
    // rowAt gives -1 when no row lies under the fixed ones; then the first row after them, held
    // within the grid.
    return r < 0 ? std::min(fixedRows_, std::max(rows() - 1, 0)) : r;
}

void FlexGrid::setTopRow(int row)
{
    if (row < 0 || row >= rows())
        return;
    // With every row fixed the offset is measured from row 0; scrolling by the offset brings the
    // row to just under the fixed rows.
    const int first = fixedRows_ < rows() ? fixedRows_ : 0;
    const int offset = table_->rowViewportPosition(row) - table_->rowViewportPosition(first);
    table_->verticalScrollBar()->setValue(table_->verticalScrollBar()->value() + offset);
}

// ---- fixed rows and columns kept in view

int FlexGrid::frozenHeight() const
{
    int h = 0;
    for (int r = 0; r < std::min(fixedRows_, rows()); ++r)
        h += table_->rowHeight(r);
    return h;
}

int FlexGrid::frozenWidth() const
{
    int w = 0;
    for (int c = 0; c < std::min(fixedCols_, cols()); ++c)
        if (!table_->isColumnHidden(c))
            w += table_->columnWidth(c);
    return w;
}

void FlexGrid::updateFrozen()
{
    if (!top_ || !left_ || !corner_)
        return;
    QWidget *vp = table_->viewport();
    const QPoint origin = vp->geometry().topLeft();
    // Held within the viewport so no part is larger than what it covers.
    const int h = std::min(frozenHeight(), vp->height());
    const int w = std::min(frozenWidth(), vp->width());
    top_->setGeometry(origin.x(), origin.y(), vp->width(), h);
    left_->setGeometry(origin.x(), origin.y(), w, vp->height());
    corner_->setGeometry(origin.x(), origin.y(), w, h);
    // A part with nothing to hold is hidden: the corner needs both fixed rows and fixed columns.
    top_->setVisible(h > 0);
    left_->setVisible(w > 0);
    corner_->setVisible(h > 0 && w > 0);
    // The top part scrolls sideways with the table and the left part up and down; the corner never
    // scrolls.
    top_->horizontalScrollBar()->setValue(table_->horizontalScrollBar()->value());
    left_->verticalScrollBar()->setValue(table_->verticalScrollBar()->value());
    // Raised so they are drawn over the table beneath them.
    for (QWidget *part : {static_cast<QWidget *>(top_), static_cast<QWidget *>(left_), static_cast<QWidget *>(corner_)})
        part->raise();
}

void FlexGrid::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    updateFrozen();
}

// ---- colours

QColor FlexGrid::cellBackColor(int row, int col) const
{
    const QVariant v = cellData(row, col, Qt::BackgroundRole);
    // An invalid colour when the cell has no background of its own.
    return v.isValid() ? v.value<QBrush>().color() : QColor();
}

void FlexGrid::setCellBackColor(int row, int col, const QColor &c)
{
    // An invalid colour clears the cell's background instead of storing it.
    setCellData(row, col, Qt::BackgroundRole, c.isValid() ? QVariant(QBrush(c)) : QVariant());
}

void FlexGrid::setCellBackColor(const QColor &c)
{
    setCellBackColor(row_, col_, c);
}

void FlexGrid::setRowBackColor(int row, const QColor &c)
{
    for (int col = 0; col < cols(); ++col)
        setCellBackColor(row, col, c);
}

void FlexGrid::setBackColorFixed(const QColor &c)
{
    fixedBack_ = c;
    table_->viewport()->update();
}

void FlexGrid::setRedraw(bool on)
{
    redraw_ = on;
    // With drawing off the table paints nothing; turned back on, announceAll makes the views read
    // the model again before the repaint.
    table_->setUpdatesEnabled(on);
    if (on) {
        model_->announceAll();
        table_->viewport()->update();
    }
}

} // namespace kr
