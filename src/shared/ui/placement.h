#pragma once
// Where and how large a window opens: every window the program opens is
// scaled by the screen scale (its own share of it where the whole would not
// fit its screen), given its size, and only then placed: over the window
// that opened it where it fits, else moved into the screen, never past an
// edge of the screen's free area.
//
// The window that opened another (its caller) is the active one; right
// after a modal window or a wait closed, before the window system has handed
// the activation back, it is the window that one opened over, so that a
// notice after a wait or a refusal opens over the screen that caused it.

#include <QFont>
#include <QList>
#include <QMargins>
#include <QString>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace kr::ui {

// The window a window opening now opens over (see above); null when there is
// none (the first window of the program).
QWidget *CallerWindow(const QWidget *opening = nullptr);
// Records a window as the caller of one opening over it.
void RememberCaller(QWidget *caller);

// The free area of the screen a window opens on: its caller's screen, else
// its own, else the primary one.
QRect ScreenRoom(const QWidget &window, const QWidget *caller);
// The edges the window system draws around a window: its own once framed,
// else those of the program's windows already shown, else a title bar's and
// a border's usual size.
QMargins FrameMargins(const QWidget &window);
// The largest inner size a window may take on that free area.
QSize InnerRoom(const QWidget &window, const QWidget *caller);

// Moves the window so that its frame's top left corner is at `frameTopLeft`,
// kept inside the free area of the caller's screen.
void MoveInside(QWidget &window, QPoint frameTopLeft, const QWidget *caller);
// Moves the window into the free area of its screen where it reaches past it.
void KeepOnScreen(QWidget &window);
// Places a window over the middle of its caller, kept inside the caller's
// screen; without a caller, in the middle of the screen.
void CenterOver(QWidget &window, const QWidget *caller);
// Whether the window system has framed the shown window (its frame known).
bool IsFramed(const QWidget &window);
// Whether the window stands where CenterOver puts it.
bool StandsCentredOver(const QWidget &window, const QWidget *caller);
// Places a window in the middle of the free area of the screen its caller
// is on (its own screen without one).
void CenterOnScreen(QWidget &window, const QWidget *caller);
// Places a window that stays open beside its caller: at the place asked
// (frame top left) where that covers none of the caller's buttons nor the
// windows named, else at the nearest place inside the caller's screen that
// covers none of them; where the screen leaves no such place, at one that
// leaves every button at least half uncovered (within reach of a click),
// touching as few as it can.
void PlaceBeside(QWidget &window, const QWidget &caller, QPoint wanted, const QList<const QWidget *> &others = {});

// The title bar of a window as the style draws one: the title in the
// window's font made bold, between the buttons the window's flags give it,
// elided at the end where the bar leaves it too little room; as high as the
// frame's top where a window manager draws the frame, else as the style
// makes a title bar for that font.
QFont TitleBarFont(const QWidget &window);
// The title as drawn in the title bar of a frame that many pixels wide.
QString DrawnTitle(const QWidget &window, int frameWidth);
// The least inner width at which the window's title bar draws its title
// whole (the frame's borders added around it).
int WidthForTitle(const QWidget &window);

// The screen scale a window is drawn at; 0 for one that was never scaled.
double WindowScale(const QWidget &window);
// Whether the window was drawn smaller than the screen scale to fit its screen.
bool WindowFittedToScreen(const QWidget &window);
// The widget property holding a form control's font size as designed, in
// points at scale 1.
extern const char *const kDesignPointsProperty;
// Records the scale a window is drawn at (the forms record their own).
void SetWindowScale(QWidget &window, double scale, bool fitted);

// A line of a message that is kept on one line wherever its window can
// widen to hold it: a count ("20 / 21 テーブル") or one sentence (no "。"
// but at its end).
bool IsOneSentence(const QString &line);
// Marks a label whose window widens to keep such lines whole (a message, a
// count); the layout check holds the window to it.
void KeepLinesWhole(QWidget &label);
bool KeepsLinesWhole(const QWidget &label);

// Everything before a window opens, once per loaded window for the first
// two: scaled (a form by its controls, another window by its font), given
// its size, and placed over its caller.
void PrepareWindow(QWidget &window, QWidget *caller);
// The same with the caller found as CallerWindow finds it.
void PrepareWindow(QWidget &window);

} // namespace kr::ui
