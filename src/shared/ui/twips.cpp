/*
 * Turns designed twips into pixels and into scaled twips, applying the stored screen scale and
 * rounding the results.
 */
#include "twips.h"

#include "shared/settings.h"

#include <cmath>

namespace kr {

int TwipsToPixels(double twips)
{
    return int(std::lround(twips / kTwipsPerPixel));
}

double ScaleFactor()
{
    return ScreenScale.ticks() == 0 ? 1.0 : ScreenScale.toDouble();
}

int ScaledTwips(double twips)
{
    return int(std::lround(twips * ScaleFactor()));
}

double ScaledLeft(double left, double scale)
{
    if (left >= 0)
        return left * scale;
    // For example, a control parked at -74000 at scale 1.2 has its real place 1000 scaled to 1200,
    // so it is parked again at -73800.
    return std::round((left + kParkOffset) * scale - kParkOffset);
}

} // namespace kr
