#pragma once
// The whole number a box of the booklet screens holds, as ValDigits reads it,
// kept inside a Long.

#include "shared/text/convert.h"
#include "shared/ui/number_box.h"

#include <QLineEdit>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kr {

// A code, member or booklet number box of these screens: the digits 0-9
// (full-width ones too), 0 or nothing for none; a member number that is no
// number is "会員番号は不正です。" as in the dues register.
inline void DeclareRequestNumberBox(QLineEdit *box, const QString &caption, int useKey)
{
    const bool member = caption == QStringLiteral("会員番号");
    DeclareNumberBox(box, NumberBoxSpec{.caption = caption,
                                        .rule = NumberRule{NumberShape::Code, 0, 2147483647},
                                        .notice = [member](NumberFault fault) {
                                            return member && fault != NumberFault::TooLarge
                                                    ? BadMemberNumberNotice() : QString();
                                        },
                                        .useKey = useKey});
}

// A declared box is read as typed numbers are, and refused when it holds none.
inline int32_t RequestBoxNumber(const QLineEdit *box)
{
    if (NumberBoxSpecOf(box))
        return int32_t(ReadWholeBox(const_cast<QLineEdit *>(box)));
    const double v = std::nearbyint(ValDigits(box->text()));
    return int32_t(std::clamp(v, -2147483648.0, 2147483647.0));
}

} // namespace kr
