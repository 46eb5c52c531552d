#pragma once
// The views that draw a FlexGrid's cells, private to the grid's own files.

#include "flexgrid.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QWheelEvent>

namespace kr {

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
        grid_->followEditors();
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

} // namespace kr
