#pragma once
// A figure beside a list as the office reads it: a sum or a count right-
// aligned in a box too narrow for it would be drawn cut from the left and
// read as a smaller one.

#include "shared/text/number_text.h"
#include "shared/ui/figure_box.h"

#include <QFontMetricsF>
#include <QLabel>

#include <gtest/gtest.h>

namespace kr::test {

// The box shows the figure whole (whole) or 「表示できません」, and what it
// shows is drawn inside it at its font, measured apart from the screen's own
// fitting.
inline void ExpectFigureShown(const QLabel &box, const QString &figure, bool whole)
{
    EXPECT_EQ(box.text(), whole ? figure : kSumPastShown);
    EXPECT_TRUE(ui::FitsBox(box, box.text()));
    EXPECT_LE(QFontMetricsF(box.font()).horizontalAdvance(box.text()), box.contentsRect().width());
}

} // namespace kr::test
