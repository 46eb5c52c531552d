/*
 * Keeps a list screen's grid at its designed distances from the window's right and bottom edges,
 * and each bottom-row control at its distance from the bottom edge. recordOnShow measures once, on
 * the first showing, and apply lays the controls out again for each new size.
 */
#include "edge_distances.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>

namespace kr {

void EdgeDistances::record(const QWidget &window, const QWidget &grid, const QList<QWidget *> &bottomRow)
{
    // A window not yet laid out (width 0) would give meaningless distances, so recording waits for
    // a real size.
    if (recorded_ || window.width() <= 0)
        return;
    recorded_ = true;
    right_ = window.width() - grid.width();
    bottom_ = window.height() - grid.height();
    fromBottom_.clear();
    for (const QWidget *w : bottomRow)
        fromBottom_ << window.height() - w->y();
}

void EdgeDistances::recordOnShow(const QEvent &e, QWidget &window, const QWidget &grid,
                                 const QList<QWidget *> &bottomRow)
{
    if ((e.type() == QEvent::WindowActivate || e.type() == QEvent::Show) && !recorded_ && window.width() > 0
        && window.isVisible()) {
        record(window, grid, bottomRow);
        window.setMinimumSize(window.size());
        window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

void EdgeDistances::apply(const QWidget &window, QWidget &grid, const QList<QWidget *> &bottomRow) const
{
    if (!recorded_)
        return;
    // Too small a window leaves the controls at their least size.
    grid.resize(std::max(1, window.width() - right_), std::max(1, window.height() - bottom_));
    // Controls beyond the recorded count keep their place. For example, in a window 400 high, a
    // button recorded 30 from the bottom goes to y 370.
    for (qsizetype i = 0; i < bottomRow.size() && i < fromBottom_.size(); ++i)
        bottomRow[i]->move(bottomRow[i]->x(), std::max(0, window.height() - fromBottom_[i]));
}

} // namespace kr
