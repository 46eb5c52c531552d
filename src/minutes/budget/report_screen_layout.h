#pragma once
// The grid of the association report screens keeps its distances to the
// window's right and bottom edges, and the buttons and status label theirs to
// the bottom edge, when the window is resized (measured once, when the window
// first becomes active).

#include <QList>

class QWidget;

namespace kr::budget {

class EdgeDistances {
public:
    // Records the distances when not yet recorded.
    void record(const QWidget &window, const QWidget &grid, const QList<QWidget *> &bottomRow);
    // Lays the controls out for the window's present size.
    void apply(const QWidget &window, QWidget &grid, const QList<QWidget *> &bottomRow) const;
    bool recorded() const { return recorded_; }

private:
    bool recorded_ = false;
    int right_ = 0, bottom_ = 0;
    QList<int> fromBottom_;
};

} // namespace kr::budget
