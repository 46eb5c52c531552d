#pragma once
// The grid of a list screen keeps its distances to the
// window's right and bottom edges, and the buttons and status label theirs to
// the bottom edge, when the window is resized (measured once, when the window
// first becomes active).

#include <QList>

class QEvent;
class QWidget;

namespace kr {

class EdgeDistances {
public:
    // Records the distances when not yet recorded.
    void record(const QWidget &window, const QWidget &grid, const QList<QWidget *> &bottomRow);
    // Lays the controls out for the window's present size.
    void apply(const QWidget &window, QWidget &grid, const QList<QWidget *> &bottomRow) const;
    bool recorded() const { return recorded_; }
    // From the window's event(): on the first showing or activation of the
    // visible window records the distances; from then on the window may be
    // made larger than designed, never smaller.
    void recordOnShow(const QEvent &e, QWidget &window, const QWidget &grid, const QList<QWidget *> &bottomRow);

private:
    bool recorded_ = false;
    int right_ = 0, bottom_ = 0;
    QList<int> fromBottom_;
};

} // namespace kr
