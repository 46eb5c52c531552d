#pragma once
// Driving windows in tests: typing text (Japanese included), pressing keys,
// and scripting the seam through which every modal window of the program
// goes, so that no test waits for a person.

#include "shared/ui/form.h"
#include "shared/ui/interaction.h"
#include "support/list_items.h"

#include <QList>
#include <QPaintEvent>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <source_location>
#include <variant>

namespace kr {
class FlexGrid;
}

namespace kr::test {

// Counts its paints, so a test sees whether the screen was drawn during a
// wait or a long piece of work.
class PaintCounter : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

// Shows the window and makes it the active one, so that focus moves as on a desktop.
void showActive(QWidget &window);
// A screen made, scaled, shown active and started, as the menu opens it.
template <class F>
std::unique_ptr<F> OpenShownForm()
{
    auto f = std::make_unique<F>();
    ScaleForm(*f);
    showActive(*f);
    f->init();
    return f;
}
// Where a window just shown stands, its frame included: under X a window
// manager frames it a moment after it shows (without one, never: the wait
// ends after waitMs).
QRect framed(QWidget &window, int waitMs = 300);
// A window held by a base class (a screen made by name, a lookup dialog),
// seen as the class it is.
template <class W>
W &as(QWidget &window)
{
    return static_cast<W &>(window);
}
// The widget holding the focus: the application's, else the active window's choice.
QWidget *focusedWidget();

// The helpers below act on the widget given, or on the focused one: where
// there is none (a widget looked up and not found, no focus anywhere) they
// fail the test at the caller with a message and do nothing.
//
// Types the text into the focused widget (or into target), one key event per
// character carrying the character, as an input method delivers it. QtTest's
// keyClicks cannot type Japanese.
void typeText(const QString &text, QWidget *target = nullptr,
              std::source_location where = std::source_location::current());
// Presses and releases one key on the focused widget (or on target).
void pressKey(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, QWidget *target = nullptr,
              std::source_location where = std::source_location::current());
// Gives the box the focus and types the text over its whole text, as a user
// replaces an entry; an empty text empties the box.
void typeOver(QWidget *box, const QString &text, std::source_location where = std::source_location::current());
// Types the text over the box's and presses Enter in it, as the office enters a value.
void enter(QWidget *box, const QString &text, std::source_location where = std::source_location::current());
// Presses a key in the widget, giving it the focus first: a form sees only
// the keys that reach its focus widget.
void press(QWidget *w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
           std::source_location where = std::source_location::current());
// Clicks into the box as the office does and gives back the widget that then
// holds the keyboard focus, to which the keys, pastes and commits that follow
// go: the box itself, or the list whose box it is (a list that takes typing
// keeps the focus and hands its box what it gets).
QWidget *clickInto(QWidget *box, std::source_location where = std::source_location::current());
// Clicks the grid's cell as the office does: on the grid's viewport, in the
// middle of the cell (a cell in view).
void clickCell(FlexGrid *grid, int row, int col, std::source_location where = std::source_location::current());

// One window or message box that was shown.
struct Shown {
    QString kind;      // class of the window ("Alert_frm", ...) or "MsgBox"
    QString caption;   // window title as shown (scaled windows carry a leading blank)
    QString text;      // the message (Form::shownText), or the message box text
    QRect frame;       // where it stood as it opened, its frame included (a message
                       // box only where the script shows them, showMessageBoxes)
};

// What the script does with the next modal window: it acts on the real
// window (clicks, keys, the close box); the window must be hidden or closed
// afterwards.
using Step = std::function<void(QWidget &window)>;

// Installs itself as the seam for its lifetime. Modal windows and message
// boxes take the scripted answers in order; an unscripted one fails the test
// and is closed as by its close box. Answers left over fail the test too.
class ScriptedInteraction : public kr::ui::Interaction {
public:
    ScriptedInteraction();
    ~ScriptedInteraction() override;
    ScriptedInteraction(const ScriptedInteraction &) = delete;
    ScriptedInteraction &operator=(const ScriptedInteraction &) = delete;

    ScriptedInteraction &then(Step step);
    ScriptedInteraction &thenMsgBox(int result);   // a kr::ui::MsgResult

    const QList<Shown> &shown() const { return shown_; }
    QStringList texts() const;                      // shown()[i].text
    const QList<kr::ui::MessageBoxRequest> &messageBoxes() const { return boxes_; }
    const QStringList &opened() const { return opened_; }   // documents handed to the desktop
    int pending() const { return int(script_.size()); }
    // For a walk that cannot tell beforehand whether a notice comes: the
    // answers left are dropped instead of failing the test.
    void dropUnused() { script_.clear(); }
    // Whether the desktop has a program for the documents handed to it.
    void setOpensDocuments(bool opens) { opensDocuments_ = opens; }
    // Message boxes shown as the desktop shows them, sized and placed, for
    // as long as `look` looks at them (where they stand, a picture); the
    // scripted answer is given as ever.
    void showMessageBoxes(std::function<void(QWidget &box)> look = {})
    {
        showBoxes_ = true;
        lookAtBox_ = std::move(look);
    }

    void exec(QWidget &window) override;
    void showModeless(QWidget &window) override;
    int messageBox(const kr::ui::MessageBoxRequest &request) override;
    bool openDocument(const QString &path) override;

private:
    using Answer = std::variant<Step, int>;
    QList<Answer> script_;
    QList<Shown> shown_;
    QList<kr::ui::MessageBoxRequest> boxes_;
    QStringList opened_;
    bool opensDocuments_ = true;
    bool showBoxes_ = false;
    std::function<void(QWidget &)> lookAtBox_;
    kr::ui::Interaction *previous_ = nullptr;
    Shown record(QWidget &window, const QString &kind = QString());
};

// The texts of the notices (Alert_frm) the script saw, in order; the other
// windows it saw (lookups, windows opened beside a screen) left out.
QStringList alerts(const ScriptedInteraction &script);

// The seam in force in every test program where no test installed another
// (test_main.cpp): a modal window or message box that no script answers
// fails the test at once, naming its text, and is closed as by its close
// box (a message box gets the answer that destroys nothing), instead of
// waiting for a person until the runner's timeout. So does a document
// handed to the desktop. Windows beside their caller show as on the desktop.
class UnscriptedWindowsFail : public kr::ui::Interaction {
public:
    UnscriptedWindowsFail();
    ~UnscriptedWindowsFail() override;
    UnscriptedWindowsFail(const UnscriptedWindowsFail &) = delete;
    UnscriptedWindowsFail &operator=(const UnscriptedWindowsFail &) = delete;
    void exec(QWidget &window) override;
    void showModeless(QWidget &window) override;
    int messageBox(const kr::ui::MessageBoxRequest &request) override;
    bool openDocument(const QString &path) override;

private:
    kr::ui::Interaction &desktop_;
    kr::ui::Interaction *previous_;
};

// For its lifetime, modal windows show as the desktop shows them and wait
// until something of the test's own (a timer) answers them: for the tests
// of the desktop's own windows.
class DesktopWindows {
public:
    DesktopWindows() : previous_(kr::ui::SetInteraction(nullptr)) {}
    ~DesktopWindows() { kr::ui::SetInteraction(previous_); }
    DesktopWindows(const DesktopWindows &) = delete;
    DesktopWindows &operator=(const DesktopWindows &) = delete;

private:
    kr::ui::Interaction *previous_;
};

// What is wrong with where a window opened over `over` stands (empty where
// nothing is): its frame, title bar included, stands whole inside `room`
// (the free area of the screen), over the middle of `over` (within a few
// pixels: an odd size has no exact middle) where it fits there; where that
// place would reach past an edge of `room` (a notice made wide by a long
// path, a caller near an edge), against that edge, as near the middle as
// the screen lets it.
QString WhyNotOpenedOver(const QRect &frame, const QRect &over, const QRect &room);
// Every window in `shown` that the script saw open (a modal window, a message
// box where they are shown) stood over `screen` as WhyNotOpenedOver asks,
// inside the free area of screen's screen.
void ExpectOpenedOver(const QList<Shown> &shown, const QWidget &screen);

// What a window shows, to name it: its class, its title and its message
// (a form's shown text, else the texts of its labels).
QString DescribeWindow(QWidget &window);

// Ready-made answers for the four message dialogs.
namespace answer {
Step ok();                         // clicks the window's "OK" button
Step choose(int option);           // Confirm_frm: clicks OptBtn(option), then OK
Step type(const QString &text);    // types into the focused box (replacing its selection), then Enter
Step typeThenTab(const QString &text);
Step closeBox();                   // closes the window as its close box does
Step esc();                        // presses Esc where the window's focus is
} // namespace answer

} // namespace kr::test
