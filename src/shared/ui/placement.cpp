#include "placement.h"

#include "file_dialog.h"
#include "form.h"
#include "twips.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFileDialog>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <optional>

namespace kr::ui {

namespace {

// The callers of the windows opened lately, the latest last.
QList<QPointer<QWidget>> &callers()
{
    static QList<QPointer<QWidget>> list;
    return list;
}

bool canCall(const QWidget *w, const QWidget *opening)
{
    return w && w != opening && w->isWindow() && w->isVisible() && !w->isMinimized()
        && !(opening && opening->isAncestorOf(w));
}

const char *const kScaleProperty = "kr_scale";
const char *const kFittedProperty = "kr_scaleFitted";
const char *const kLinesWholeProperty = "kr_linesWhole";

// A title bar and a border as the desktops draw them, for a window whose
// frame nothing tells yet.
const QMargins kUsualFrame(8, 31, 8, 8);

QMargins marginsOf(const QWidget &w)
{
    // The frame as the window system tells it for the window: the widget's
    // own frame rectangle lags behind while it is resized.
    QMargins m;
    if (const QWindow *handle = w.isWindow() ? w.windowHandle() : nullptr) {
        m = handle->frameMargins();
    } else {
        const QRect f = w.frameGeometry(), g = w.geometry();
        m = QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
    }
    // While the window manager takes the window in and sizes its frame, the
    // window system tells a frame of no title bar, or wider on one side: a
    // title bar above, the same border left and right, is a frame.
    if (m.top() <= 0 || m.left() < 0 || m.left() != m.right() || m.bottom() < 0 || m.bottom() > m.top())
        return QMargins();
    return m;
}

// The window with its frame, from its inside and the frame told for it.
QRect frameRectOf(const QWidget &w)
{
    return w.geometry().marginsAdded(marginsOf(w));
}

QSize frameSize(const QWidget &window)
{
    return window.size().grownBy(FrameMargins(window));
}

// A window not yet made is moved by its frame: the window manager puts the
// frame there. One the window system has made is placed by its inside,
// below and right of its frame as told, or, before the window manager has
// framed it (a message box in its showing), of the frame it will get.
void moveFrameTo(QWidget &window, QPoint frameTopLeft)
{
    if (!window.testAttribute(Qt::WA_WState_Created)) {
        window.move(frameTopLeft);
        return;
    }
    const QMargins m = FrameMargins(window);
    window.setGeometry(QRect(frameTopLeft + QPoint(m.left(), m.top()), window.size()));
}

} // namespace

const char *const kDesignPointsProperty = "kr_designPoints";

QWidget *CallerWindow(const QWidget *opening)
{
    if (QWidget *active = QApplication::activeWindow(); canCall(active, opening))
        return active;
    const auto &list = callers();
    for (qsizetype i = list.size() - 1; i >= 0; --i)
        if (canCall(list[i].data(), opening))
            return list[i].data();
    return nullptr;
}

void RememberCaller(QWidget *caller)
{
    if (!caller)
        return;
    caller = caller->window();
    auto &list = callers();
    list.removeIf([caller](const QPointer<QWidget> &w) { return !w || w == caller; });
    list.append(caller);
    constexpr qsizetype kKept = 16;
    if (list.size() > kKept)
        list.remove(0, list.size() - kKept);
}

QRect ScreenRoom(const QWidget &window, const QWidget *caller)
{
    QScreen *s = caller ? caller->screen() : nullptr;
    if (!s)
        s = window.screen();
    if (!s)
        s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

QMargins FrameMargins(const QWidget &window)
{
    if (window.windowFlags().testFlag(Qt::FramelessWindowHint))
        return QMargins();
    // Until the window system has framed a window that is being shown, it
    // tells no frame: a window placed then (a message box, in its showing)
    // would have its title bar drawn above the place meant for it.
    // (Nor, while the window manager is framing it: marginsOf tells none then.)
    if (const QMargins m = marginsOf(window); window.isVisible() && !m.isNull())
        return m;
    // The program's windows share one kind of frame: one already shown tells it.
    if (QWidget *caller = CallerWindow(&window))
        return marginsOf(*caller);
    for (QWidget *w : QApplication::topLevelWidgets())
        if (canCall(w, &window))
            return marginsOf(*w);
    return kUsualFrame;
}

QSize InnerRoom(const QWidget &window, const QWidget *caller)
{
    const QMargins m = FrameMargins(window);
    return ScreenRoom(window, caller).size().shrunkBy(m);
}

namespace {

// Where a frame's top left corner goes to stand inside the caller's screen.
QPoint insideFrom(const QWidget &window, QPoint frameTopLeft, const QWidget *caller)
{
    const QRect room = ScreenRoom(window, caller);
    const QSize frame = frameSize(window);
    const int x = std::clamp(frameTopLeft.x(), room.left(), std::max(room.left(), room.left() + room.width() - frame.width()));
    const int y = std::clamp(frameTopLeft.y(), room.top(), std::max(room.top(), room.top() + room.height() - frame.height()));
    return QPoint(x, y);
}

// Where a frame's top left corner goes for the window to stand over the
// middle of its caller (of the screen without one), inside the screen.
QPoint centredFrom(const QWidget &window, const QWidget *caller)
{
    const QSize frame = frameSize(window);
    const QPoint middle = caller ? frameRectOf(*caller).center() : ScreenRoom(window, nullptr).center();
    return insideFrom(window, middle - QPoint(frame.width() / 2, frame.height() / 2), caller);
}

} // namespace

void MoveInside(QWidget &window, QPoint frameTopLeft, const QWidget *caller)
{
    moveFrameTo(window, insideFrom(window, frameTopLeft, caller));
}

void KeepOnScreen(QWidget &window)
{
    const QPoint at = window.isVisible() ? window.frameGeometry().topLeft() : window.pos();
    const QRect room = ScreenRoom(window, nullptr);
    if (QRect(at, frameSize(window)).intersected(room) != QRect(at, frameSize(window)))
        MoveInside(window, at, nullptr);
}

void CenterOver(QWidget &window, const QWidget *caller)
{
    moveFrameTo(window, centredFrom(window, caller));
}

bool IsFramed(const QWidget &window)
{
    return window.isVisible() && !marginsOf(window).isNull();
}

bool StandsCentredOver(const QWidget &window, const QWidget *caller)
{
    // A pixel either way: an odd size has no exact middle.
    const QPoint off = frameRectOf(window).topLeft() - centredFrom(window, caller);
    return std::abs(off.x()) <= 1 && std::abs(off.y()) <= 1;
}

void CenterOnScreen(QWidget &window, const QWidget *caller)
{
    const QSize frame = frameSize(window);
    const QPoint middle = ScreenRoom(window, caller).center();
    MoveInside(window, middle - QPoint(frame.width() / 2, frame.height() / 2), caller);
}

void PlaceBeside(QWidget &window, const QWidget &caller, QPoint wanted, const QList<const QWidget *> &others)
{
    const QRect room = ScreenRoom(window, &caller);
    const QSize frame = frameSize(window);
    QList<QRect> buttons;
    for (const QAbstractButton *b : caller.findChildren<QAbstractButton *>())
        if (qobject_cast<const QPushButton *>(b) && b->isVisibleTo(&caller) && b->width() > 0)
            buttons.append(QRect(b->mapToGlobal(QPoint(0, 0)), b->size()));
    QList<QRect> windows;
    for (const QWidget *w : others)
        if (w && w != &window && w->isVisible())
            windows.append(w->frameGeometry());
    const auto inside = [&](QPoint p) {
        return QPoint(std::clamp(p.x(), room.left(), std::max(room.left(), room.right() + 1 - frame.width())),
                      std::clamp(p.y(), room.top(), std::max(room.top(), room.bottom() + 1 - frame.height())));
    };
    // The places worth trying: the one asked, and each edge of the screen,
    // the caller, its buttons and the other windows that a side of the
    // window may rest against.
    const int gap = 4;
    QList<int> xs = {wanted.x(), room.left(), room.right() + 1 - frame.width()};
    QList<int> ys = {wanted.y(), room.top(), room.bottom() + 1 - frame.height()};
    QList<QRect> edges = buttons + windows;
    edges.append(caller.frameGeometry());
    for (const QRect &r : edges) {
        xs << r.left() - gap - frame.width() << r.right() + 1 + gap;
        ys << r.top() - gap - frame.height() << r.bottom() + 1 + gap;
    }
    // Worst a button more than half hidden (out of reach), then another
    // window more than half hidden, then another window partly hidden, then
    // a button partly hidden, then the way from the place asked.
    struct Cost {
        int hidden, hiddenWindows, windows, touched;
        qint64 distance;
        auto operator<=>(const Cost &) const = default;
    };
    QPoint best = inside(wanted);
    std::optional<Cost> bestCost;
    for (int x : xs) {
        for (int y : ys) {
            const QPoint at = inside(QPoint(x, y));
            const QRect r(at, frame);
            Cost c{0, 0, 0, 0, qint64(at.x() - wanted.x()) * (at.x() - wanted.x()) + qint64(at.y() - wanted.y()) * (at.y() - wanted.y())};
            for (const QRect &b : buttons) {
                const QRect covered = r.intersected(b);
                c.hidden += 2 * qint64(covered.width()) * covered.height() > qint64(b.width()) * b.height();
                c.touched += !covered.isEmpty();
            }
            for (const QRect &w : windows) {
                const QRect covered = r.intersected(w);
                c.hiddenWindows += 2 * qint64(covered.width()) * covered.height() > qint64(w.width()) * w.height();
                c.windows += !covered.isEmpty();
            }
            if (!bestCost || c < *bestCost) {
                bestCost = c;
                best = at;
            }
        }
    }
    moveFrameTo(window, best);
}

namespace {

// The styles elide a title that leaves less than this to spare in its place.
constexpr int kTitleSpare = 14;

QStyleOptionTitleBar titleBarOption(const QWidget &window, int frameWidth)
{
    QStyleOptionTitleBar opt;
    opt.initFrom(&window);
    opt.text = window.windowTitle();
    opt.icon = window.windowIcon();
    // Whatever the window asks, window managers draw a dialog's bar with
    // its menu and close button, and many with the buttons to minimize and
    // maximize it too: the title is whole beside all of them.
    opt.titleBarFlags = window.windowFlags() | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
    opt.titleBarState = window.windowState() | Qt::WindowActive;
    opt.state |= QStyle::State_Active;
    opt.subControls = QStyle::SC_All;
    opt.fontMetrics = QFontMetrics(TitleBarFont(window));
    int height = FrameMargins(window).top();
    if (height <= 0) {
        opt.rect = QRect(0, 0, frameWidth, 0);
        height = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, &window);
    }
    opt.rect = QRect(0, 0, frameWidth, height);
    return opt;
}

// A window manager's bar takes, besides the title, about as many squares
// of its height as this: the window's icon, the buttons to minimize,
// maximize and close it, and a square's padding on each side of the title.
constexpr int kFrameBarSquares = 6;

int titleRoom(const QWidget &window, int frameWidth)
{
    const QStyleOptionTitleBar opt = titleBarOption(window, frameWidth);
    int room = window.style()->subControlRect(QStyle::CC_TitleBar, &opt, QStyle::SC_TitleBarLabel, &window).width()
        - kTitleSpare;
    // Where a window manager draws the frame, its bar (what the frame adds
    // above the border) tells the size of its buttons.
    const QMargins m = FrameMargins(window);
    if (const int bar = m.top() - m.bottom(); bar > 0)
        room = std::min(room, frameWidth - kFrameBarSquares * bar);
    return room;
}

} // namespace

QFont TitleBarFont(const QWidget &window)
{
    // The platform's own title font where it is larger than the window's
    // (a window manager's caption font), at the window's scale.
    QFont f = window.font();
    QFont platform = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    const double scale = WindowScale(window) > 0 ? WindowScale(window) : 1.0;
    if (platform.pointSizeF() > 0)
        platform.setPointSizeF(platform.pointSizeF() * scale);
    else if (platform.pixelSize() > 0)
        platform.setPixelSize(int(std::lround(platform.pixelSize() * scale)));
    if (QFontInfo(platform).pixelSize() > QFontInfo(f).pixelSize())
        f = platform;
    f.setBold(true);
    return f;
}

QString DrawnTitle(const QWidget &window, int frameWidth)
{
    return QFontMetrics(TitleBarFont(window)).elidedText(window.windowTitle(), Qt::ElideRight,
                                                         titleRoom(window, frameWidth));
}

int WidthForTitle(const QWidget &window)
{
    const QString title = window.windowTitle();
    if (title.trimmed().isEmpty())
        return 0;
    // The buttons and margins take the same width in a bar of any width.
    constexpr int kWide = 4000;
    const int decoration = kWide - titleRoom(window, kWide);
    // The font is the same at every width: measured once, not per step.
    const QFontMetrics metrics(TitleBarFont(window));
    int frame = metrics.horizontalAdvance(title) + decoration;
    while (frame < kWide && metrics.elidedText(title, Qt::ElideRight, titleRoom(window, frame)) != title)
        ++frame;
    const QMargins m = FrameMargins(window);
    return frame - m.left() - m.right();
}

bool IsOneSentence(const QString &line)
{
    const QString t = line.trimmed();
    const qsizetype stop = t.indexOf(QChar(u'。'));
    return !t.isEmpty() && (stop < 0 || stop == t.size() - 1);
}

void KeepLinesWhole(QWidget &label)
{
    label.setProperty(kLinesWholeProperty, true);
}

bool KeepsLinesWhole(const QWidget &label)
{
    return label.property(kLinesWholeProperty).toBool();
}

double WindowScale(const QWidget &window)
{
    if (const auto *form = qobject_cast<const Form *>(&window))
        return form->scale();
    return window.property(kScaleProperty).toDouble();
}

bool WindowFittedToScreen(const QWidget &window)
{
    if (const auto *form = qobject_cast<const Form *>(&window))
        return form->fittedToScreen();
    return window.property(kFittedProperty).toBool();
}

void SetWindowScale(QWidget &window, double scale, bool fitted)
{
    window.setProperty(kScaleProperty, scale);
    window.setProperty(kFittedProperty, fitted);
}

void PrepareWindow(QWidget &window, QWidget *caller)
{
    RememberCaller(caller);
    if (auto *form = qobject_cast<Form *>(&window)) {
        form->scaleForm();
        // What showing the window would still widen, widened now: it is
        // placed at the size it opens with.
        form->fitContents();
        form->fitButtonCaptions();
        form->fitWindowToControls();
    } else if (WindowScale(window) == 0) {
        // A window that lays itself out (a system dialog, a preview): its
        // text at the scale, its size from its layout, no larger than the
        // screen.
        const double s = ScaleFactor();
        QFont f = window.font();
        if (f.pointSizeF() > 0)
            f.setPointSizeF(f.pointSizeF() * s);
        else if (f.pixelSize() > 0)
            f.setPixelSize(int(std::lround(f.pixelSize() * s)));
        window.setFont(f);
        if (auto *files = qobject_cast<QFileDialog *>(&window))
            FitFileDialog(*files, s);
        if (QLayout *l = window.layout())
            l->activate();
        const QSize room = InnerRoom(window, caller);
        QSize size = window.isVisible() || window.testAttribute(Qt::WA_Resized) ? window.size() : window.sizeHint();
        size = size.expandedTo(window.minimumSizeHint()).boundedTo(room);
        window.resize(size);
        SetWindowScale(window, s, false);
    }
    CenterOver(window, caller);
}

void PrepareWindow(QWidget &window)
{
    PrepareWindow(window, CallerWindow(&window));
}

} // namespace kr::ui
