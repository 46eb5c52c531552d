#pragma once
// The application's style, drawing the parts the style sizes by itself at
// the scale of the window they are in: the marks of check boxes and option
// buttons, the room beside them and the pictures on buttons. Fonts and places
// are scaled with the window (Form::scaleForm, PrepareWindow); without this
// the marks keep their scale-1 size beside text drawn at 1.5.
//
// A frame's title gets the room its text takes when drawn: the base style
// measures the ink of the text, which for a final 。 (drawn in the left half
// of its cell) is narrower than the text, and cuts the title there.

#include <QProxyStyle>

namespace kr::ui {

class ScaledStyle : public QProxyStyle {
    Q_OBJECT
public:
    ScaledStyle();
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
                         const QWidget *widget = nullptr) const override;
    // Whether the style sizes the metric by the window's scale.
    static bool isScaled(PixelMetric metric);
    // The metric as the style gives it at scale 1.
    int unscaledMetric(PixelMetric metric, const QStyleOption *option = nullptr) const;
};

// Makes ScaledStyle the application's style, over the style it had.
void InstallScaledStyle();

} // namespace kr::ui
