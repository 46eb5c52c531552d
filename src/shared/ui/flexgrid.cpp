#include "flexgrid.h"

#include "form.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLocale>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace kr {

// ---------------------------------------------------------------- view

// The table view under the grid: keeps the current cell out of the fixed
// cells, reports clicks (fixed cells included) and scrolling.
class FlexTable : public QTableWidget {
public:
    explicit FlexTable(FlexGrid *grid) : QTableWidget(grid), grid_(grid) {}

protected:
    void mousePressEvent(QMouseEvent *e) override
    {
        const QModelIndex i = indexAt(e->position().toPoint());
        grid_->mouseRow_ = i.isValid() ? i.row() : -1;
        grid_->mouseCol_ = i.isValid() ? i.column() : -1;
        pressed_ = true;
        if (i.isValid() && grid_->isFixed(i.row(), i.column())) {
            setFocus(Qt::MouseFocusReason);
            e->accept();   // a fixed cell never becomes current by a click
            return;
        }
        QTableWidget::mousePressEvent(e);
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        // No dragged selection: the selected range is the program's.
        e->accept();
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        QTableWidget::mouseReleaseEvent(e);
        if (pressed_) {
            pressed_ = false;
            Q_EMIT grid_->clicked();
        }
    }
    void mouseDoubleClickEvent(QMouseEvent *e) override
    {
        QTableWidget::mouseDoubleClickEvent(e);
        Q_EMIT grid_->doubleClicked();
    }
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers mods) override
    {
        QModelIndex i = QTableWidget::moveCursor(action, mods);
        if (i.isValid() && grid_->isFixed(i.row(), i.column())) {
            const int r = std::max(i.row(), grid_->fixedRows_);
            const int c = std::max(i.column(), grid_->fixedCols_);
            if (r < rowCount() && c < columnCount())
                return model()->index(r, c);
            return currentIndex();
        }
        return i;
    }
    void scrollContentsBy(int dx, int dy) override
    {
        QTableWidget::scrollContentsBy(dx, dy);
        Q_EMIT grid_->scrolled();
    }
    // A cell brought into view must not end up under the fixed rows or columns.
    void scrollTo(const QModelIndex &index, ScrollHint hint) override
    {
        QTableWidget::scrollTo(index, hint);
        if (!index.isValid())
            return;
        const QRect r = visualRect(index);
        if (index.row() >= grid_->fixedRows_ && r.top() < grid_->frozenHeight())
            verticalScrollBar()->setValue(verticalScrollBar()->value() - (grid_->frozenHeight() - r.top()));
        if (index.column() >= grid_->fixedCols_ && r.left() < grid_->frozenWidth())
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() - (grid_->frozenWidth() - r.left()));
    }
    void resizeEvent(QResizeEvent *e) override
    {
        QTableWidget::resizeEvent(e);
        grid_->updateFrozen();
    }

private:
    FlexGrid *grid_;
    bool pressed_ = false;
};

// Draws cells with their column's alignment and the fixed cells in the
// fixed colour, never highlighted.
class FlexDelegate : public QStyledItemDelegate {
public:
    FlexDelegate(FlexGrid *grid) : QStyledItemDelegate(grid), grid_(grid) {}

protected:
    void initStyleOption(QStyleOptionViewItem *opt, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(opt, index);
        opt->displayAlignment = grid_->alignmentOf(index.column(), opt->text);
        if (grid_->isFixed(index.row(), index.column())) {
            opt->state &= ~QStyle::State_Selected;
            opt->state &= ~QStyle::State_HasFocus;
            if (!index.data(Qt::BackgroundRole).isValid())
                opt->backgroundBrush = grid_->backColorFixed();
        }
    }

private:
    FlexGrid *grid_;
};

// A view of the fixed cells laid over the grid's own view; it shows the same
// cells (same model, same selection), scrolls along in one direction only and
// reports clicks as clicks on fixed cells.
class FrozenPart : public QTableView {
public:
    enum Kind { Top, Left, Corner };
    FrozenPart(FlexGrid *grid, Kind kind) : QTableView(grid->table_), grid_(grid), kind_(kind)
    {
        QTableWidget *t = grid->table_;
        setModel(t->model());
        setSelectionModel(t->selectionModel());
        setItemDelegate(t->itemDelegate());
        setFocusPolicy(Qt::NoFocus);
        horizontalHeader()->hide();
        verticalHeader()->hide();
        horizontalHeader()->setMinimumSectionSize(0);
        verticalHeader()->setMinimumSectionSize(1);
        verticalHeader()->setDefaultSectionSize(t->verticalHeader()->defaultSectionSize());
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollMode(ScrollPerPixel);
        setVerticalScrollMode(ScrollPerPixel);
        setEditTriggers(NoEditTriggers);
        setSelectionMode(NoSelection);
        setWordWrap(false);
        setFrameStyle(QFrame::NoFrame);
        if (kind_ == Top)
            connect(t->horizontalScrollBar(), &QScrollBar::valueChanged, horizontalScrollBar(), &QScrollBar::setValue);
        if (kind_ == Left)
            connect(t->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
        hide();
    }

protected:
    void mousePressEvent(QMouseEvent *e) override
    {
        const QModelIndex i = indexAt(e->position().toPoint());
        grid_->mouseRow_ = i.isValid() ? i.row() : -1;
        grid_->mouseCol_ = i.isValid() ? i.column() : -1;
        pressed_ = true;
        e->accept();
    }
    void mouseMoveEvent(QMouseEvent *e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        e->accept();
        if (pressed_) {
            pressed_ = false;
            Q_EMIT grid_->clicked();
        }
    }
    void mouseDoubleClickEvent(QMouseEvent *e) override
    {
        e->accept();
        Q_EMIT grid_->doubleClicked();
    }
    void wheelEvent(QWheelEvent *e) override
    {
        QCoreApplication::sendEvent(grid_->table_->viewport(), e);
    }

private:
    FlexGrid *grid_;
    Kind kind_;
    bool pressed_ = false;
};

// ---------------------------------------------------------------- grid

FlexGrid::FlexGrid(QWidget *parent) : QWidget(parent), table_(new FlexTable(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(table_);
    setFocusProxy(table_);

    fixedBack_ = palette().color(QPalette::Button);
    table_->horizontalHeader()->hide();
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setMinimumSectionSize(0);
    table_->verticalHeader()->setMinimumSectionSize(1);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 4);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setSelectionBehavior(QAbstractItemView::SelectItems);
    table_->setTabKeyNavigation(false);
    table_->setWordWrap(false);
    table_->setCornerButtonEnabled(false);
    table_->setItemDelegate(new FlexDelegate(this));
    table_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    table_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    top_ = new FrozenPart(this, FrozenPart::Top);
    left_ = new FrozenPart(this, FrozenPart::Left);
    corner_ = new FrozenPart(this, FrozenPart::Corner);
    table_->setRowCount(2);
    table_->setColumnCount(2);
    widths_ = {-1, -1};
    aligns_ = {flexAlignGeneral, flexAlignGeneral};
    applyWidth(0);
    applyWidth(1);

    connect(table_, &QTableWidget::currentCellChanged, this, [this](int r, int c, int, int) {
        if (!syncing_ && r >= 0 && c >= 0)
            moveCurrentTo(r, c);
    });
    syncView();
}

FlexGrid::~FlexGrid() = default;

QTableWidget *FlexGrid::table() const
{
    return table_;
}

int FlexGrid::rows() const
{
    return table_->rowCount();
}

int FlexGrid::cols() const
{
    return table_->columnCount();
}

void FlexGrid::setRows(int n)
{
    n = std::max(n, 0);
    table_->setRowCount(n);
    clampCurrent();
    updateFrozen();
}

void FlexGrid::setCols(int n)
{
    n = std::max(n, 0);
    const int old = cols();
    table_->setColumnCount(n);
    widths_.resize(n);
    aligns_.resize(n);
    for (int c = old; c < n; ++c) {
        widths_[c] = -1;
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
    auto clamp = [](int v, int n) { return n <= 0 ? 0 : std::clamp(v, 0, n - 1); };
    row_ = clamp(row_, r);
    col_ = clamp(col_, c);
    rowSel_ = clamp(rowSel_, r);
    colSel_ = clamp(colSel_, c);
    syncView();
}

// ---- cells

QString FlexGrid::textMatrix(int row, int col) const
{
    if (row < 0 || col < 0 || row >= rows() || col >= cols())
        return QString();
    const auto *item = table_->item(row, col);
    return item ? item->text() : QString();
}

void FlexGrid::setTextMatrix(int row, int col, const QString &text)
{
    if (row < 0 || col < 0 || row >= rows() || col >= cols())
        return;
    if (auto *item = table_->item(row, col)) {
        item->setText(text);
        return;
    }
    if (!text.isEmpty())
        table_->setItem(row, col, new QTableWidgetItem(text));
}

QString FlexGrid::text() const
{
    return textMatrix(row_, col_);
}

void FlexGrid::setText(const QString &text)
{
    setTextMatrix(row_, col_, text);
}

void FlexGrid::clear()
{
    for (int r = 0; r < rows(); ++r)
        for (int c = 0; c < cols(); ++c)
            if (auto *item = table_->item(r, c))
                item->setText(QString());
}

void FlexGrid::addItem(const QString &tabSeparated, int index)
{
    if (index < 0 || index > rows())
        index = rows();
    table_->insertRow(index);
    const QStringList parts = tabSeparated.split(QLatin1Char('\t'));
    for (int c = 0; c < parts.size() && c < cols(); ++c)
        setTextMatrix(index, c, parts[c]);
    if (index <= row_ && rows() > 1)
        row_ = std::min(row_ + 1, rows() - 1);
    clampCurrent();
}

void FlexGrid::removeItem(int row)
{
    if (row < 0 || row >= rows())
        return;
    table_->removeRow(row);
    clampCurrent();
}

QVariant FlexGrid::cellData(int row, int col, int role) const
{
    const auto *item = (row >= 0 && col >= 0) ? table_->item(row, col) : nullptr;
    return item ? item->data(role) : QVariant();
}

void FlexGrid::setCellData(int row, int col, int role, const QVariant &value)
{
    if (row < 0 || col < 0 || row >= rows() || col >= cols())
        return;
    auto *item = table_->item(row, col);
    if (!item) {
        item = new QTableWidgetItem;
        table_->setItem(row, col, item);
    }
    item->setData(role, value);
}

// ---- columns and rows

int FlexGrid::colWidth(int col) const
{
    if (col < 0 || col >= widths_.size())
        return 0;
    return widths_[col] < 0 ? kDefaultColWidth : widths_[col];
}

void FlexGrid::setColWidth(int col, int twips)
{
    if (col < 0 || col >= widths_.size())
        return;
    widths_[col] = std::max(twips, 0);
    applyWidth(col);
}

void FlexGrid::applyWidth(int col)
{
    const int px = TwipsToPixels(colWidth(col));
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
    return table_->rowHeight(row) * kTwipsPerPixel;
}

void FlexGrid::setRowHeight(int row, int twips)
{
    if (row < 0 || row >= rows())
        return;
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
    row_ = rowSel_ = row;
    col_ = colSel_ = col;
    syncView();
    Q_EMIT rowColChanged();
}

void FlexGrid::syncView()
{
    if (rows() == 0 || cols() == 0)
        return;
    syncing_ = true;
    auto *sm = table_->selectionModel();
    const QModelIndex cur = table_->model()->index(row_, col_);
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
    return r < 0 ? std::min(fixedRows_, std::max(rows() - 1, 0)) : r;
}

void FlexGrid::setTopRow(int row)
{
    if (row < 0 || row >= rows())
        return;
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
    const int h = std::min(frozenHeight(), vp->height());
    const int w = std::min(frozenWidth(), vp->width());
    top_->setGeometry(origin.x(), origin.y(), vp->width(), h);
    left_->setGeometry(origin.x(), origin.y(), w, vp->height());
    corner_->setGeometry(origin.x(), origin.y(), w, h);
    top_->setVisible(h > 0);
    left_->setVisible(w > 0);
    corner_->setVisible(h > 0 && w > 0);
    top_->horizontalScrollBar()->setValue(table_->horizontalScrollBar()->value());
    left_->verticalScrollBar()->setValue(table_->verticalScrollBar()->value());
    for (QWidget *part : {static_cast<QWidget *>(top_), static_cast<QWidget *>(left_), static_cast<QWidget *>(corner_)})
        part->raise();
}

void FlexGrid::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    updateFrozen();
}

// ---- cell geometry

static QRect currentCellRect(const FlexTable *t, int row, int col)
{
    if (row < 0 || col < 0 || row >= t->rowCount() || col >= t->columnCount())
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

void FlexGrid::placeOverCell(QWidget *editor) const
{
    const QRect r = currentCellRect(table_, row_, col_);
    QWidget *host = editor->parentWidget();
    const QPoint global = table_->viewport()->mapToGlobal(r.topLeft());
    const QPoint at = host ? host->mapFromGlobal(global) : global;
    editor->setGeometry(QRect(at, r.size()));
    editor->raise();
}

// ---- colours

QColor FlexGrid::cellBackColor(int row, int col) const
{
    const QVariant v = cellData(row, col, Qt::BackgroundRole);
    return v.isValid() ? v.value<QBrush>().color() : QColor();
}

void FlexGrid::setCellBackColor(int row, int col, const QColor &c)
{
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
    table_->setUpdatesEnabled(on);
    if (on)
        table_->viewport()->update();
}

} // namespace kr
