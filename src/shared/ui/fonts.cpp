/*
 * Registers Qt font-family substitutions once per process, and builds fonts from a family and
 * point size, using the default family when none is given.
 */
#include "fonts.h"


namespace kr::ui {

void InstallFontSubstitutions()
{
    static bool done = false;
    // The static flag is set before the loop, so later calls return here and add no duplicate
    // substitutions.
    if (done)
        return;
    done = true;
    struct Map { const char *from; const char *to; };
    static const Map maps[] = {
        {"ＭＳ ゴシック", "IPAGothic"},
        {"ＭＳ Ｐゴシック", "IPAPGothic"},
        {"ＭＳ 明朝", "IPAMincho"},
        {"ＭＳ Ｐ明朝", "IPAPMincho"},
        {"MS Gothic", "IPAGothic"},
        {"MS PGothic", "IPAPGothic"},
        {"MS Mincho", "IPAMincho"},
        {"MS PMincho", "IPAPMincho"},
        {"MS UI Gothic", "IPAPGothic"},
    };
    for (const auto &m : maps)
        QFont::insertSubstitution(QString::fromUtf8(m.from), QString::fromUtf8(m.to));
}

QFont DefaultFont()
{
    return DesignFont(kPGothic, 9);
}

QFont DesignFont(const QString &family, double points)
{
    QFont f(family.isEmpty() ? kPGothic : family);
    // A size of zero or below leaves the font's own default size.
    if (points > 0)
        f.setPointSizeF(points);
    return f;
}

} // namespace kr::ui
