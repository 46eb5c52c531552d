#pragma once
// Clicks given through the X server as the office's mouse gives them (XTest,
// by the xdotool program of scripts/install-deps): the window system decides
// which window each press goes to, so a click after a window was hidden lands
// on whatever lies beneath, as on a desktop. QtTest's clicks go straight to
// the widget named and cannot show that.
//
// Only under the X platform: offscreen, a test using them skips, and runs
// again under tests/support/under-x (the UnderX tests of tests/CMakeLists.txt).

#include <QPoint>
#include <QString>

#include <optional>
#include <source_location>

class QWidget;

namespace kr {
class FlexGrid;
}

namespace kr::test {

// Why clicks cannot be given through the X server here, or no window manager
// frames and stacks the windows they land on; empty when all is there.
QString WhyNoRealClicks();

// One click of the left button at a point of the screen. Returns once the
// program has been handed the click's release (and has run what it set off),
// whichever window got it; fails the test at the caller when none came.
void RealClick(QPoint global, std::source_location where = std::source_location::current());
// The middle of the widget on the screen.
QPoint MiddleOnScreen(const QWidget *w);
// A point of the screen where a row of the list (below its heading, in view,
// not covered) lies over the widget beneath, as near the widget's middle as
// there is one; none where no row covers it.
std::optional<QPoint> RowPointOver(const FlexGrid *list, const QWidget *beneath);
// A click (the first of a double-click) on the row of a lookup's list lying
// over the widget beneath: where it was made and the row it was on. None, with
// the test failed at the caller, where no row lies over the widget.
struct RowClick {
    QPoint at;
    int row = -1;
};
std::optional<RowClick> ClickRowOver(const FlexGrid *list, const QWidget *beneath,
                                     std::source_location where = std::source_location::current());

// For its lifetime two clicks at one place make a double-click up to a few
// seconds apart: the clicks of a test come one program run each, which a
// busy machine may space wider than an office's hand.
class SlowDoubleClicks {
public:
    SlowDoubleClicks();
    ~SlowDoubleClicks();
    SlowDoubleClicks(const SlowDoubleClicks &) = delete;
    SlowDoubleClicks &operator=(const SlowDoubleClicks &) = delete;

private:
    int saved_;
};

} // namespace kr::test
