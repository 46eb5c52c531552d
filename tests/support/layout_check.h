#pragma once
// The layout check: what a window draws, judged as the office sees it.
//
// window() looks inside a window: no grid cell, heading, caption, button
// text or drawn line of a label wider than its place (a cut character), no
// label holding fewer lines than it draws, no two visible controls on one
// another unless declared as a stack, every control inside its window and
// its frame; an editor laid over a grid's cell showing its text and the
// cell's whole (none scrolled out of view); every control's font and every
// check box's and option button's mark drawn at the window's scale; and the
// text of a message
// read whole: each line of it on one line where the window could widen to
// hold it, else broken between sentences where each sentence fits, and
// never inside a word or against Japanese line breaking.
//
// opened() looks at a window as it opened over its caller: its title drawn
// whole in its title bar as the style draws one at the width of its frame
// (not elided), inside the screen, and drawn (fonts measured, not the scale the placement code
// records) at the screen scale as its caller is; either may be drawn at the
// share of it that fits the screen when at the whole scale it would not.

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace kr::test {

class LayoutCheck {
public:
    explicit LayoutCheck(QString where) : where_(std::move(where)) {}
    QStringList faults;

    void window(QWidget &win);
    void opened(QWidget &win, const QWidget *caller);
    // A dialog's lists show every column, none behind the scroll bar.
    void listsWhole(QWidget &win);

private:
    QString where_;
    void fault(const QString &what);
    void drawnScale(QWidget &win);
    void messages(QWidget &win);
    void texts(QWidget &win);
    void places(QWidget &win);
};

// The scale a window's text is drawn at: the drawn pixel size of each of
// its controls' fonts over the size designed for it (a form's controls), or
// of the window's font over the application's (a window that lays itself
// out); the middle of them. 0 when nothing in it draws text.
double DrawnScale(const QWidget &window);

// The message laid out in the window that shows it (a notice, Alert_frm,
// or the system message box) at scales 1 and 1.5 in turn, each window
// checked as it opened: the faults found.
QStringList MessageLayoutFaults(const QString &text, bool systemBox = false);

// For as long as it lives, every notice and message box a scripted test
// shows (ScriptedInteraction) is collected; at its end each is laid out and
// checked at both scales (MessageLayoutFaults), failing the test on a fault.
class NoticesReadWhole {
public:
    NoticesReadWhole();
    ~NoticesReadWhole();
    NoticesReadWhole(const NoticesReadWhole &) = delete;
    NoticesReadWhole &operator=(const NoticesReadWhole &) = delete;
    // Called by the script for each notice (Alert_frm) and message box shown.
    static void collect(const QString &text, bool systemBox);
    int collected() const { return int(notices_.size() + boxes_.size()); }

private:
    QStringList notices_, boxes_;
    NoticesReadWhole *previous_;
};

} // namespace kr::test
