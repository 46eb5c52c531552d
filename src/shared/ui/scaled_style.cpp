/*
 * Wraps the application's current style so that check and option marks, the room beside them and
 * button pictures are drawn at the scale recorded for their window, and a frame's title gets the
 * room its text takes. pixelMetric scales only the metrics isScaled names, and a window never
 * scaled (scale 0) keeps the base size. InstallScaledStyle puts it in place once.
 */
#include "scaled_style.h"

#include "placement.h"

#include <QApplication>
#include <QPointer>
#include <QStyleOptionGroupBox>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace kr::ui {

// Built on a fresh instance of the style named as the current one.
ScaledStyle::ScaledStyle() : QProxyStyle(QApplication::style()->name()) {}

bool ScaledStyle::isScaled(PixelMetric metric)
{
    switch (metric) {
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
    case PM_CheckBoxLabelSpacing:
    case PM_RadioButtonLabelSpacing:
    case PM_ButtonIconSize:
        return true;
    default:
        return false;
    }
}

int ScaledStyle::unscaledMetric(PixelMetric metric, const QStyleOption *option) const
{
    // No widget is passed, so neither this style's scaling nor a widget's own settings apply.
    return QProxyStyle::pixelMetric(metric, option, nullptr);
}

int ScaledStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    const int px = QProxyStyle::pixelMetric(metric, option, widget);
    if (!widget || !isScaled(metric))
        return px;
    const double scale = WindowScale(*widget->window());
    // E.g. a 13 px mark at scale 1.5 gives lround(19.5) = 20.
    return scale > 0 ? int(std::lround(px * scale)) : px;
}

QRect ScaledStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
                                  const QWidget *widget) const
{
    QRect r = QProxyStyle::subControlRect(control, option, sub, widget);
    if (control != CC_GroupBox || sub != SC_GroupBoxLabel)
        return r;
    const auto *box = qstyleoption_cast<const QStyleOptionGroupBox *>(option);
    if (!box || box->text.isEmpty())
        return r;
    // Drawn in the widget's font, or in bold where the style makes it so.
    QFont font = widget ? widget->font() : QApplication::font();
    int need = QFontMetrics(font).horizontalAdvance(box->text, Qt::TextShowMnemonic);
    font.setBold(true);
    // The wider of plain and bold, plus 2, e.g. 90 and 96 give 98.
    need = std::max(need, QFontMetrics(font).horizontalAdvance(box->text, Qt::TextShowMnemonic)) + 2;
    if (r.width() >= need)
        return r;
    const int grow = need - r.width();
    // The room grows away from the alignment: left for right-aligned text, both sides for centred
    // text (grow 5: 2 left, 3 right), else right.
    if (box->textAlignment & Qt::AlignRight)
        r.setLeft(r.left() - grow);
    else if (box->textAlignment & Qt::AlignHCenter)
        r.adjust(-grow / 2, 0, grow - grow / 2, 0);
    else
        r.setWidth(need);
    return r;
}

void InstallScaledStyle()
{
    // A second call finds the style already in place and adds no second layer.
    if (!qobject_cast<ScaledStyle *>(QApplication::style()))
        QApplication::setStyle(new ScaledStyle);
}

} // namespace kr::ui
