#include "shared/ui/figure_box.h"

#include "shared/text/number_text.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace kr::ui {

namespace {

const char *const kFigureProperty = "kr_figure";        // the figure as given
const char *const kFigureShownProperty = "kr_figureShown";  // what the box was given to show for it

QString shownFor(const QLabel &box, const QString &figure)
{
    return FitsBox(box, figure) ? figure : kSumPastShown;
}

// Fits the figure again as the box changes size or font. A box whose text
// was set otherwise since (emptied with its listing) is left alone.
class Refit : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Resize || e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) {
            auto *box = static_cast<QLabel *>(o);
            const QVariant figure = box->property(kFigureProperty);
            if (figure.isValid() && box->text() == box->property(kFigureShownProperty).toString())
                show(box, figure.toString());
        }
        return false;
    }
    static void show(QLabel *box, const QString &figure)
    {
        const QString shown = shownFor(*box, figure);
        box->setProperty(kFigureProperty, figure);
        box->setProperty(kFigureShownProperty, shown);
        box->setText(shown);
    }
};

} // namespace

bool FitsBox(const QLabel &box, const QString &text)
{
    // A framed box draws its text half an x in from the side it is aligned
    // to, unless told another indent.
    const int indent = box.indent() >= 0 ? box.indent()
                       : box.frameWidth() > 0 ? box.fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2
                                              : 0;
    const int room = box.contentsRect().width() - 2 * box.margin() - indent;
    // A quarter pixel is no visible cut.
    return int(std::ceil(QFontMetricsF(box.font()).horizontalAdvance(text) - 0.25)) <= room;
}

void ShowFigure(QLabel *box, const QString &figure)
{
    if (!box->property(kFigureProperty).isValid())
        box->installEventFilter(new Refit(box));
    Refit::show(box, figure);
}

} // namespace kr::ui
