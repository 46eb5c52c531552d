#pragma once
// The whole number a box of the booklet screens holds, as ValDigits reads it,
// kept inside a Long.

#include "shared/text/convert.h"

#include <QLineEdit>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kr {

inline int32_t RequestBoxNumber(const QLineEdit *box)
{
    const double v = std::nearbyint(ValDigits(box->text()));
    return int32_t(std::clamp(v, -2147483648.0, 2147483647.0));
}

} // namespace kr
