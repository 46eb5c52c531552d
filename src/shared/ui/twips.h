#pragma once
// Lengths as the screens were designed: twips (15 to a pixel at scale 1) and
// the screen scale. Kept apart from the form so that widgets the form holds,
// such as the grid, can use them without knowing the form.

namespace kr {

constexpr int kTwipsPerPixel = 15;
// Controls of a hidden tab page are parked this far to the left of their place.
constexpr int kParkOffset = 75000;

// Place and size in twips as designed.
struct Twips {
    int left = 0, top = 0, width = 0, height = 0;
};

// Pixels of a twips length, rounded.
int TwipsToPixels(double twips);
// The current screen scale as a factor; a stored 0 counts as 1.
double ScaleFactor();
// A designed width multiplied by the screen scale and rounded to whole twips
// (the grid column widths of the screens).
int ScaledTwips(double twips);
// The left edge of a control after scaling: parked controls (left < 0) are
// scaled about their real place, left + 75000, and rounded to a whole twip.
double ScaledLeft(double left, double scale);

} // namespace kr
