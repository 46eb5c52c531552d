#include "flexgrid.h"

#include "form.h"
#include "placement.h"
#include "twips.h"

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLocale>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <vector>

namespace kr {

namespace {
// Marks the widgets a screen has laid over a cell, with the cell.
const char *const kCellEditorProperty = "kr_cellEditor";
const char *const kCellGridProperty = "kr_cellGrid";
const char *const kCellRowProperty = "kr_cellRow";
} // namespace


// ---------------------------------------------------------------- model

// The cells: texts in one flat array, row by row, and the rarer side data
// (colours, marks kept by the screens) in a map keyed by cell. Only writes
// made while the grid draws are announced cell by cell; a batch written with
// Redraw off is announced once when drawing resumes.
class FlexModel : public QAbstractTableModel {
public:
    explicit FlexModel(QObject *parent) : QAbstractTableModel(parent) {}

    int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : cols_;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= rows_ || index.column() >= cols_)
            return QVariant();
        if (isText(role))
            return text(index.row(), index.column());
        return side(index.row(), index.column(), role);
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < headings.size())
            return headings[section];
        return QAbstractTableModel::headerData(section, o, role);
    }
    QStringList headings;
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    // The text of a cell answers for both roles, as the cells of a table widget do.
    static bool isText(int role) { return role == Qt::DisplayRole || role == Qt::EditRole; }
    const QString &text(int row, int col) const { return cells_[size_t(row) * cols_ + col]; }
    void setText(int row, int col, const QString &t, bool announce)
    {
        QString &cell = cells_[size_t(row) * cols_ + col];
        if (cell == t)
            return;
        cell = t;
        announceCell(row, col, announce);
    }

    QVariant side(int row, int col, int role) const
    {
        const auto it = side_.constFind(key(row, col));
        return it == side_.cend() ? QVariant() : it->value(role);
    }
    void setSide(int row, int col, int role, const QVariant &v, bool announce)
    {
        const quint64 k = key(row, col);
        if (v.isValid()) {
            side_[k].insert(role, v);
        } else {
            auto it = side_.find(k);
            if (it == side_.end())
                return;
            it->remove(role);
            if (it->isEmpty())
                side_.erase(it);
        }
        announceCell(row, col, announce);
    }

    void setRowCount(int n)
    {
        if (n == rows_)
            return;
        if (n > rows_) {
            beginInsertRows(QModelIndex(), rows_, n - 1);
            cells_.resize(size_t(n) * cols_);
            rows_ = n;
            endInsertRows();
        } else {
            beginRemoveRows(QModelIndex(), n, rows_ - 1);
            cells_.resize(size_t(n) * cols_);
            release();
            rows_ = n;
            dropSide([n](int r, int) { return r >= n; });
            endRemoveRows();
        }
    }
    void setColumnCount(int n)
    {
        if (n == cols_)
            return;
        if (n > cols_)
            beginInsertColumns(QModelIndex(), cols_, n - 1);
        else
            beginRemoveColumns(QModelIndex(), n, cols_ - 1);
        std::vector<QString> next(size_t(rows_) * n);
        const int keep = std::min(n, cols_);
        for (int r = 0; r < rows_; ++r)
            for (int c = 0; c < keep; ++c)
                next[size_t(r) * n + c] = std::move(cells_[size_t(r) * cols_ + c]);
        cells_.swap(next);
        const bool shrinking = n < cols_;
        cols_ = n;
        if (shrinking) {
            dropSide([n](int, int c) { return c >= n; });
            endRemoveColumns();
        } else {
            endInsertColumns();
        }
    }
    void insertRow(int at, const QStringList &texts)
    {
        beginInsertRows(QModelIndex(), at, at);
        cells_.insert(cells_.begin() + ptrdiff_t(size_t(at) * cols_), size_t(cols_), QString());
        ++rows_;
        for (int c = 0; c < texts.size() && c < cols_; ++c)
            cells_[size_t(at) * cols_ + c] = texts[c];
        shiftSide(at, +1);
        endInsertRows();
    }
    void removeRow(int at)
    {
        beginRemoveRows(QModelIndex(), at, at);
        const auto first = cells_.begin() + ptrdiff_t(size_t(at) * cols_);
        cells_.erase(first, first + cols_);
        --rows_;
        dropSide([at](int r, int) { return r == at; });
        shiftSide(at + 1, -1);
        endRemoveRows();
    }
    // The grid's rows become the cells built aside (rows x columns), the
    // side data from row `first` on going: one change for the views.
    void replaceCells(std::vector<QString> &&cells, int rows, int first)
    {
        beginResetModel();
        cells_.swap(cells);
        rows_ = rows;
        release();
        dropSide([first](int r, int) { return r >= first; });
        endResetModel();
    }
    void clearTexts(bool announce)
    {
        for (QString &t : cells_)
            t = QString();
        dirty_ = true;
        if (announce)
            announceAll();
    }
    // Tells the views of the cells written while nothing was announced.
    void announceAll()
    {
        if (!dirty_)
            return;
        dirty_ = false;
        if (rows_ > 0 && cols_ > 0)
            Q_EMIT dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1));
    }

private:
    int rows_ = 0, cols_ = 0;
    std::vector<QString> cells_;
    QHash<quint64, QMap<int, QVariant>> side_;
    bool dirty_ = false;

    static quint64 key(int row, int col) { return (quint64(quint32(row)) << 32) | quint32(col); }
    static int rowOf(quint64 k) { return int(k >> 32); }
    static int colOf(quint64 k) { return int(k & 0xffffffffu); }

    void announceCell(int row, int col, bool announce)
    {
        if (!announce) {
            dirty_ = true;
            return;
        }
        const QModelIndex i = index(row, col);
        Q_EMIT dataChanged(i, i);
    }
    // A list emptied from many rows to a few gives its memory back.
    void release()
    {
        if (cells_.capacity() > 2 * cells_.size() + 1024)
            cells_.shrink_to_fit();
    }
    template <class Pred>
    void dropSide(Pred gone)
    {
        for (auto it = side_.begin(); it != side_.end();)
            it = gone(rowOf(it.key()), colOf(it.key())) ? side_.erase(it) : std::next(it);
    }
    // Rows from `from` on move by delta (a row inserted or removed before them).
    void shiftSide(int from, int delta)
    {
        if (side_.isEmpty())
            return;
        QHash<quint64, QMap<int, QVariant>> moved;
        moved.reserve(side_.size());
        for (auto it = side_.cbegin(); it != side_.cend(); ++it) {
            const int r = rowOf(it.key());
            moved.insert(key(r >= from ? r + delta : r, colOf(it.key())), it.value());
        }
        side_.swap(moved);
    }
};

// ---------------------------------------------------------------- view

// The table view under the grid: keeps the current cell out of the fixed
// cells, reports clicks (fixed cells included) and scrolling.
class FlexTable : public QTableView {
public:
    explicit FlexTable(FlexGrid *grid) : QTableView(grid), grid_(grid) {}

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
        QTableView::mousePressEvent(e);
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        // No dragged selection: the selected range is the program's.
        e->accept();
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        QTableView::mouseReleaseEvent(e);
        if (pressed_) {
            pressed_ = false;
            Q_EMIT grid_->clicked();
        }
    }
    void mouseDoubleClickEvent(QMouseEvent *e) override
    {
        QTableView::mouseDoubleClickEvent(e);
        Q_EMIT grid_->doubleClicked();
    }
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers mods) override
    {
        QModelIndex i = QTableView::moveCursor(action, mods);
        if (i.isValid() && grid_->isFixed(i.row(), i.column())) {
            const int r = std::max(i.row(), grid_->fixedRows_);
            const int c = std::max(i.column(), grid_->fixedCols_);
            if (r < model()->rowCount() && c < model()->columnCount())
                return model()->index(r, c);
            return currentIndex();
        }
        return i;
    }
    void scrollContentsBy(int dx, int dy) override
    {
        QTableView::scrollContentsBy(dx, dy);
        Q_EMIT grid_->scrolled();
    }
    // A cell brought into view must not end up under the fixed rows or columns.
    void scrollTo(const QModelIndex &index, ScrollHint hint) override
    {
        QTableView::scrollTo(index, hint);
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
        QTableView::resizeEvent(e);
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
        QTableView *t = grid->table_;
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

    // A frozen part moves only with the table's scroll bars: the current
    // cell moving below the heading (it shares the selection model) must not
    // scroll the heading row or the fixed column out of place.
    void scrollTo(const QModelIndex &, ScrollHint) override {}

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

FlexGrid::FlexGrid(QWidget *parent)
    : QWidget(parent), model_(new FlexModel(this)), table_(new FlexTable(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(table_);
    setFocusProxy(table_);

    model_->setRowCount(2);
    model_->setColumnCount(2);
    table_->setModel(model_);
    fixedBack_ = palette().color(QPalette::Button);
    table_->horizontalHeader()->hide();
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setMinimumSectionSize(0);
    table_->verticalHeader()->setMinimumSectionSize(1);
    // Every row as high as the font: no row is measured for its contents.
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
    widths_ = {-1, -1};
    fits_ = {0, 0};
    aligns_ = {flexAlignGeneral, flexAlignGeneral};
    refit();

    connect(table_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &cur, const QModelIndex &) {
                if (!syncing_ && cur.isValid())
                    moveCurrentTo(cur.row(), cur.column());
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

void FlexGrid::setRows(int n)
{
    const int old = rows();
    model_->setRowCount(std::max(n, 0));
    // Rows gone may have held the widest texts; rows added are empty.
    if (rows() < old)
        refit();
    clampCurrent();
    updateFrozen();
}

void FlexGrid::setCols(int n)
{
    n = std::max(n, 0);
    const int old = cols();
    model_->setColumnCount(n);
    widths_.resize(n);
    fits_.resize(n);
    aligns_.resize(n);
    for (int c = old; c < n; ++c) {
        widths_[c] = -1;
        fits_[c] = 0;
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
    return model_->text(row, col);
}

void FlexGrid::setTextMatrix(int row, int col, const QString &text)
{
    if (row < 0 || col < 0 || row >= rows() || col >= cols())
        return;
    model_->setText(row, col, text, redraw_);
    fitText(col, text);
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
    model_->clearTexts(redraw_);
    refit();
}

void FlexGrid::addItem(const QString &tabSeparated, int index)
{
    if (index < 0 || index > rows())
        index = rows();
    const QStringList texts = tabSeparated.split(QLatin1Char('\t'));
    model_->insertRow(index, texts);
    for (int c = 0; c < texts.size() && c < cols(); ++c)
        fitText(c, texts[c]);
    if (index <= row_ && rows() > 1)
        row_ = std::min(row_ + 1, rows() - 1);
    clampCurrent();
    updateFrozen();
}

void FlexGrid::removeItem(int row)
{
    if (row < 0 || row >= rows())
        return;
    model_->removeRow(row);
    clampCurrent();
    updateFrozen();
}

void FlexGrid::fillRows(int firstRow, const QList<QStringList> &rows, const Progress &progress)
{
    firstRow = std::max(firstRow, 0);
    const int n = cols(), kept = std::min(firstRow, this->rows());
    const qsizetype total = rows.size();
    // The texts are copied and measured aside, the grid showing what it
    // showed until all are in; a long list tells how far it has come (the
    // memory too is taken as the rows go in, not all at once beforehand).
    std::vector<QString> cells;
    cells.reserve(size_t(firstRow + total) * size_t(n));
    startFit();
    for (int r = 0; r < firstRow; ++r)
        for (int c = 0; c < n; ++c) {
            cells.push_back(r < kept ? model_->text(r, c) : QString());
            fitText(c, cells.back());
        }
    try {
        for (qsizetype i = 0; i < total; ++i) {
            if (progress && i % 512 == 0)
                ReportProgress(progress, i, total);
            const QStringList &row = rows[i];
            const int m = std::min(int(row.size()), n);
            for (int c = 0; c < m; ++c) {
                cells.push_back(row[c]);
                fitText(c, cells.back());
            }
            cells.resize(cells.size() + size_t(n - m));
        }
        if (progress)
            ReportProgress(progress, total, total);
    } catch (...) {
        // Stopped: the grid stays as it was, its widths too.
        refit();
        throw;
    }
    model_->replaceCells(std::move(cells), firstRow + int(total), firstRow);
    endFit();
    // A reset forgets the current cell and the selection: give them back.
    clampCurrent();
    updateFrozen();
}

QVariant FlexGrid::cellData(int row, int col, int role) const
{
    if (row < 0 || col < 0 || row >= rows() || col >= cols())
        return QVariant();
    if (FlexModel::isText(role))
        return model_->text(row, col);
    return model_->side(row, col, role);
}

void FlexGrid::setCellData(int row, int col, int role, const QVariant &value)
{
    if (row < 0 || col < 0 || row >= rows() || col >= cols())
        return;
    if (FlexModel::isText(role)) {
        model_->setText(row, col, value.toString(), redraw_);
        fitText(col, value.toString());
    } else
        model_->setSide(row, col, role, value, redraw_);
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
    const int old = colWidth(col);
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
    return px <= 0 ? 0 : std::max(px, fits_[col]);
}

int FlexGrid::givenPixels(int col) const
{
    return TwipsToPixels(colWidth(col) * widthZoom_);
}

void FlexGrid::setWidthZoom(double zoom)
{
    if (zoom <= 0 || qFuzzyCompare(zoom, widthZoom_))
        return;
    widthZoom_ = zoom;
    // Texts that fitted the wider columns were not measured.
    refit();
}

int FlexGrid::widthNeededFor(const QString &text) const
{
    if (text.isEmpty())
        return 0;
    // The view draws a cell's text inside the style's text margin on both
    // sides, left of the grid line, and cuts it with "…" when it is wider.
    const int margin = table_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table_) + 1;
    const int line = table_->showGrid() ? 1 : 0;
    int widest = 0;
    for (const QString &part : text.split(QLatin1Char('\n')))
        widest = std::max(widest, table_->fontMetrics().horizontalAdvance(part));
    return widest + 2 * margin + line + 1;
}

void FlexGrid::setHeadings(const QStringList &captions)
{
    headings_ = captions;
    model_->headings = captions;
    QHeaderView *h = table_->horizontalHeader();
    h->setVisible(!captions.isEmpty());
    h->setSectionsClickable(false);
    h->setHighlightSections(false);
    Q_EMIT model_->headerDataChanged(Qt::Horizontal, 0, std::max(0, cols() - 1));
    refit();
}

int FlexGrid::widthShowingAllColumns() const
{
    int w = 2 * table_->frameWidth() + table_->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < cols(); ++c)
        w += drawnColWidth(c);
    return w;
}

void FlexGrid::fitText(int col, const QString &text)
{
    if (text.isEmpty() || col < 0 || col >= fits_.size())
        return;
    const int has = std::max(givenPixels(col), fits_[col]);
    // Most texts are far shorter than their column: no measuring for them.
    if (int(text.size()) * emPixels_ + 2 * emPixels_ <= has)
        return;
    int bound = textMargins_;
    for (const QChar ch : text) {
        if (ch.isSurrogate()) {
            bound += emPixels_;
        } else {
            auto it = advances_.constFind(ch.unicode());
            if (it == advances_.constEnd())
                it = advances_.insert(ch.unicode(), table_->fontMetrics().horizontalAdvance(ch));
            bound += *it;
        }
        if (bound > has)
            break;
    }
    if (bound <= has)
        return;
    const int need = widthNeededFor(text);
    if (need <= fits_[col])
        return;
    fits_[col] = need;
    if (need > givenPixels(col))
        applyWidth(col);
}

void FlexGrid::refit()
{
    startFit();
    const int n = rows(), m = cols();
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < m; ++c)
            fitText(c, model_->text(r, c));
    endFit();
}

void FlexGrid::startFit()
{
    const QFontMetrics fm = table_->fontMetrics();
    emPixels_ = 1;
    for (QChar ch : QStringLiteral("WM@\u3000\uFF37\u3042\u6F22"))
        emPixels_ = std::max(emPixels_, fm.horizontalAdvance(ch));
    advances_.clear();
    textMargins_ = widthNeededFor(QStringLiteral(" ")) - fm.horizontalAdvance(u' ');
    for (int &f : fits_)
        f = 0;
}

void FlexGrid::endFit()
{
    const int m = cols();
    for (int c = 0; c < m && c < headings_.size(); ++c)
        fits_[c] = std::max(fits_[c], headingWidth(headings_[c]));
    for (int c = 0; c < m; ++c)
        applyWidth(c);
}

// A caption of the heading band is drawn by the header with its own margins.
int FlexGrid::headingWidth(const QString &caption) const
{
    if (caption.isEmpty())
        return 0;
    QHeaderView *h = table_->horizontalHeader();
    return h->fontMetrics().horizontalAdvance(caption) + 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h) + 2;
}

void FlexGrid::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        refit();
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

void FlexGrid::placeOverCell(QWidget *editor) const
{
    const QRect r = currentCellRect(table_, row_, col_);
    QWidget *host = editor->parentWidget();
    const QPoint global = table_->viewport()->mapToGlobal(r.topLeft());
    const QPoint at = host ? host->mapFromGlobal(global) : global;
    editor->setGeometry(QRect(at, r.size()));
    editor->raise();
    editor->setProperty(kCellEditorProperty, true);
    editor->setProperty(kCellGridProperty, QVariant::fromValue(static_cast<QObject *>(const_cast<FlexGrid *>(this))));
    editor->setProperty(kCellRowProperty, row_);
    if (!IsDeclaredStack(editor, this))
        DeclareStack({editor, const_cast<FlexGrid *>(this)});
}

void SetEditorPoints(QWidget *editor, double designPoints)
{
    const double scale = ui::WindowScale(*editor->window());
    QFont f = editor->font();
    f.setPointSizeF(designPoints * (scale > 0 ? scale : 1.0));
    editor->setFont(f);
}

bool IsCellEditor(const QWidget *w)
{
    for (; w && !w->isWindow(); w = w->parentWidget())
        if (w->property(kCellEditorProperty).toBool())
            return true;
    return false;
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
    redraw_ = on;
    table_->setUpdatesEnabled(on);
    if (on) {
        model_->announceAll();
        table_->viewport()->update();
    }
}

} // namespace kr
