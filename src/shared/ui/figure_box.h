#pragma once
// A box showing a figure right-aligned (a sum, a count, a rate): a figure
// wider than the box would be cut from the left and read as a smaller one
// ("9,998,094,497" for "-299,998,094,497"). Shown through ShowFigure, the
// figure is shown whole or not at all: where it does not fit the box at the
// width and font the box is drawn with, the box says 「表示できません」
// (kSumPastShown) instead, and shows the figure again once it fits (the
// window drawn at another scale).

#include <QString>

class QLabel;

namespace kr::ui {

void ShowFigure(QLabel *box, const QString &figure);
// Whether the text fits the box whole, as the box draws it.
bool FitsBox(const QLabel &box, const QString &text);

} // namespace kr::ui
