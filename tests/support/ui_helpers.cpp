/*
 * Drives widgets as a user would: typing, key presses and clicks go to the focused widget when no
 * target is given, and a helper given nothing to act on fails at the caller's source location.
 * ScriptedInteraction takes over the interaction seam while it lives and records every window and
 * message box shown. It answers modal windows and message boxes from one queue, strictly in order,
 * and fails on its destruction if any answers are left. UnscriptedWindowsFail is the fallback
 * seam: it fails any modal window, message box or document the test did not script, and passes
 * modeless windows on. The answer functions build the Steps put into that queue.
 */
#include "ui_helpers.h"

#include "layout_check.h"

#include "shared/ui/dialogs.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/form.h"
#include "shared/ui/placement.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace kr::test {

void showActive(QWidget &window)
{
    window.show();
    window.activateWindow();
    // A window that does not turn active within the wait is not a failure; pending events are
    // still processed so it is at least laid out.
    if (!QTest::qWaitForWindowActive(&window))
        QApplication::processEvents();
}

QWidget *focusedWidget()
{
    // Order of choice: the application's focus widget, else the active window's focus widget, else
    // that window itself; null when no window is active.
    if (QWidget *w = QApplication::focusWidget())
        return w;
    if (QWidget *a = QApplication::activeWindow())
        return a->focusWidget() ? a->focusWidget() : a;
    return nullptr;
}

static QWidget *receiver(QWidget *target)
{
    if (!target)
        return focusedWidget();
    // A window given as target receives keys at its focused child, as the keyboard would deliver
    // them.
    if (target->isWindow() && target->focusWidget())
        return target->focusWidget();
    return target;
}

// Whether a helper has a widget to act on; a failure at the caller naming
// the helper where not.
static bool actsOn(const QWidget *w, const char *helper, const std::source_location &where)
{
    if (w)
        return true;
    ADD_FAILURE_AT(where.file_name(), int(where.line()))
        << helper << ": no widget to act on (none found, or nothing has the focus)";
    return false;
}

void typeText(const QString &text, QWidget *target, std::source_location where)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character outside the basic plane travels as its surrogate pair.
        const qsizetype len = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QString ch = text.mid(i, len);
        i += len - 1;
        // The receiver is looked up again for each character, so a character that moves the focus
        // sends the next one to the new widget.
        QWidget *w = receiver(target);
        if (!actsOn(w, "typeText", where))
            return;
        // Key code 0 carrying only text: the widget sees typed text with no particular key.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, ch);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, ch);
        QApplication::sendEvent(w, &release);
    }
}

void pressKey(int key, Qt::KeyboardModifiers mods, QWidget *target, std::source_location where)
{
    QWidget *w = receiver(target);
    if (!actsOn(w, "pressKey", where))
        return;
    QTest::keyClick(w, Qt::Key(key), mods);
}

void typeOver(QWidget *box, const QString &text, std::source_location where)
{
    if (!actsOn(box, "typeOver", where))
        return;
    box->setFocus(Qt::OtherFocusReason);
    if (auto *line = qobject_cast<QLineEdit *>(box)) {
        // Selecting all makes the typed text replace the old one; empty text clears the box
        // instead, since typing nothing would leave the selection in place. Other widget kinds
        // keep their text and take the typing at their cursor.
        line->selectAll();
        if (text.isEmpty())
            line->clear();
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(box)) {
        memo->selectAll();
        if (text.isEmpty())
            memo->clear();
    }
    if (!text.isEmpty())
        typeText(text, box, where);
}

void enter(QWidget *box, const QString &text, std::source_location where)
{
    if (!actsOn(box, "enter", where))
        return;
    typeOver(box, text, where);
    pressKey(Qt::Key_Return, Qt::NoModifier, box, where);
}

void press(QWidget *w, int key, Qt::KeyboardModifiers mods, std::source_location where)
{
    if (!actsOn(w, "press", where))
        return;
    // The focus is moved only when w does not already hold it within its window.
    if (w->window()->focusWidget() != w)
        w->setFocus(Qt::OtherFocusReason);
    pressKey(key, mods, w);
}

QWidget *clickInto(QWidget *box, std::source_location where)
{
    if (!actsOn(box, "clickInto", where))
        return nullptr;
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    QApplication::processEvents();
    // Returns the widget that took the focus, which may be other than the box (a list's box hands
    // it to its list), or null.
    return QApplication::focusWidget();
}

void clickCell(FlexGrid *grid, int row, int col, std::source_location where)
{
    if (!actsOn(grid, "clickCell", where))
        return;
    QTableView *table = grid->table();
    const QModelIndex cell = table->model()->index(row, col);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(cell).center());
    QApplication::processEvents();
}

// ---------------------------------------------------------------- script

QRect framed(QWidget &window, int waitMs)
{
    // The wait happens only under xcb, and its result is ignored: it ends once the frame is
    // strictly bigger than the geometry, contains it and equals it plus the expected margins, or
    // when waitMs runs out. Other platforms return the frame at once.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        (void)QTest::qWaitFor(
            [&] {
                // A frame being made may for a moment tell no sane size (a
                // frame window of one pixel), or the frame as the widget
                // last heard of it while the window system tells another.
                const QRect f = window.frameGeometry(), g = window.geometry();
                return f != g && f.contains(g) && kr::ui::IsFramed(window)
                    && f == g.marginsAdded(kr::ui::FrameMargins(window));
            },
            waitMs);
    return window.frameGeometry();
}

ScriptedInteraction::ScriptedInteraction()
{
    // Each destructor puts back the seam its constructor found, so nested scripts must end in
    // reverse order of their start.
    previous_ = kr::ui::SetInteraction(this);
}

ScriptedInteraction::~ScriptedInteraction()
{
    kr::ui::SetInteraction(previous_);
    EXPECT_EQ(script_.size(), 0) << "scripted answers were left unused";
}

ScriptedInteraction &ScriptedInteraction::then(Step step)
{
    // The queue mixes Steps (answers to modal windows) and ints (message box results); each kind
    // is checked when it is taken, not here.
    script_.append(Answer(std::move(step)));
    return *this;
}

ScriptedInteraction &ScriptedInteraction::thenMsgBox(int result)
{
    script_.append(Answer(result));
    return *this;
}

QStringList ScriptedInteraction::texts() const
{
    QStringList out;
    for (const auto &s : shown_)
        out << s.text;
    return out;
}

QStringList alerts(const ScriptedInteraction &script)
{
    QStringList out;
    for (const Shown &x : script.shown())
        if (x.kind == QLatin1String("Alert_frm"))
            out << x.text;
    return out;
}

Shown ScriptedInteraction::record(QWidget &window, const QString &kind)
{
    Shown s;
    // With no kind given, the class name without its namespace is used: "kr::Alert_frm" becomes
    // "Alert_frm".
    s.kind = kind.isEmpty() ? QString::fromLatin1(window.metaObject()->className()).section(QStringLiteral("::"), -1) : kind;
    s.caption = window.windowTitle();
    if (auto *f = qobject_cast<kr::Form *>(&window))
        s.text = f->shownText();
    shown_.append(s);
    if (qobject_cast<kr::Alert_frm *>(&window))
        NoticesReadWhole::collect(s.text, false);
    return s;
}

void ScriptedInteraction::exec(QWidget &window)
{
    const Shown s = record(window);
    // Guarded pointer, because the step may delete the window.
    QPointer<QWidget> w(&window);
    showActive(window);
    // The frame is measured after showing; ExpectOpenedOver checks it later.
    shown_.last().frame = framed(window);
    // When the next answer is a message box result, or there is none, the window fails and is
    // closed, and the queue is left as it was.
    if (script_.isEmpty() || !std::holds_alternative<Step>(script_.first())) {
        ADD_FAILURE() << "unscripted modal window " << s.kind.toStdString() << " \""
                      << s.caption.toStdString() << "\": " << s.text.toStdString();
        window.close();
        return;
    }
    Step step = std::get<Step>(script_.takeFirst());
    step(window);
    // A step is expected to close its window; one left open fails and is hidden so the test can go
    // on.
    if (w && w->isVisible()) {
        ADD_FAILURE() << "window " << s.kind.toStdString() << " still open after its scripted answer";
        w->hide();
    }
}

void ScriptedInteraction::showModeless(QWidget &window)
{
    record(window);
    window.show();
}

int ScriptedInteraction::messageBox(const kr::ui::MessageBoxRequest &request)
{
    boxes_.append(request);
    shown_.append({QStringLiteral("MsgBox"), request.title, request.text});
    NoticesReadWhole::collect(request.text, true);
    // Message boxes are shown only when asked for: to measure their frame and let lookAtBox_
    // inspect them. They are hidden again before the answer is returned.
    if (showBoxes_) {
        kr::ui::SystemMessageBox box(request);
        box.show();
        if (!QTest::qWaitForWindowExposed(&box))
            QApplication::processEvents();
        shown_.last().frame = framed(box);
        if (lookAtBox_)
            lookAtBox_(box);
        box.hide();
    }
    if (script_.isEmpty() || !std::holds_alternative<int>(script_.first())) {
        ADD_FAILURE() << "unscripted message box \"" << request.title.toStdString() << "\": "
                      << request.text.toStdString();
        // An unscripted message box answers MsgCancel and leaves the queue as it was.
        return kr::ui::MsgCancel;
    }
    return std::get<int>(script_.takeFirst());
}

bool ScriptedInteraction::openDocument(const QString &path)
{
    opened_.append(path);
    // Records the path and answers as configured, without handing anything to the desktop.
    return opensDocuments_;
}

QString WhyNotOpenedOver(const QRect &frame, const QRect &over, const QRect &room)
{
    const auto where = [](const QRect &r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    if (!room.contains(frame))
        return QStringLiteral("at %1, not inside the screen's free area %2").arg(where(frame), where(room));
    // Along one side: off the middle by a few pixels at most (an odd size
    // has no exact middle, and the frame drawn around it may be one pixel
    // wider on a side), else against the edge of the screen it was kept
    // from crossing, the one on the side it was moved away from.
    const auto placed = [](int low, int high, int middle, int roomLow, int roomHigh) {
        // Example: in a room of 0..1279 with the middle of over at 1250, a frame of 880..1279 has
        // its middle at 1079, so off is -171. Because its right edge 1279 reaches 1278 or more, it
        // counts as pushed against the screen's edge and is accepted.
        const int off = (low + high) / 2 - middle;
        if (std::abs(off) <= 3)
            return true;
        return off < 0 ? high >= roomHigh - 1 : low <= roomLow + 1;
    };
    if (!placed(frame.left(), frame.right(), over.center().x(), room.left(), room.right())
        || !placed(frame.top(), frame.bottom(), over.center().y(), room.top(), room.bottom()))
        return QStringLiteral("at %1, neither over the middle of %2 nor moved only as far as the screen's free "
                              "area %3 asks")
            .arg(where(frame), where(over), where(room));
    // An empty text means the frame is placed as required.
    return QString();
}

void ExpectOpenedOver(const QList<Shown> &shown, const QWidget &screen)
{
    const QRect over = screen.frameGeometry();
    const QRect room = screen.screen()->availableGeometry();
    for (const Shown &s : shown) {
        // A null frame marks a window that was never measured, such as a modeless window or a
        // message box that was not shown; such windows are skipped.
        if (s.frame.isNull())
            continue;
        const QString why = WhyNotOpenedOver(s.frame, over, room);
        EXPECT_TRUE(why.isEmpty()) << s.kind.toStdString() << " \"" << s.text.toStdString() << "\" " << why.toStdString();
    }
}

// ---------------------------------------------------------------- unscripted windows

QString DescribeWindow(QWidget &window)
{
    QString text;
    if (auto *f = qobject_cast<kr::Form *>(&window))
        text = f->shownText();
    // A window with no shown text is described by the texts of its visible labels, joined with " /
    // ".
    if (text.isEmpty()) {
        QStringList labels;
        for (QLabel *l : window.findChildren<QLabel *>())
            if (!l->text().isEmpty() && l->isVisibleTo(&window))
                labels << l->text();
        text = labels.join(QStringLiteral(" / "));
    }
    return QStringLiteral("%1 \"%2\": %3")
        .arg(QString::fromLatin1(window.metaObject()->className()).section(QStringLiteral("::"), -1),
             window.windowTitle().trimmed(), text);
}

UnscriptedWindowsFail::UnscriptedWindowsFail()
    : desktop_(kr::ui::CurrentInteraction()), previous_(kr::ui::SetInteraction(this))
{
}

UnscriptedWindowsFail::~UnscriptedWindowsFail()
{
    kr::ui::SetInteraction(previous_);
}

void UnscriptedWindowsFail::exec(QWidget &window)
{
    ADD_FAILURE() << "a window the test did not script: " << DescribeWindow(window).toStdString();
    QPointer<QWidget> w(&window);
    window.close();
    // Hidden as well when closing did not hide it, so no modal loop is left waiting.
    if (w && w->isVisible())
        w->hide();
}

void UnscriptedWindowsFail::showModeless(QWidget &window)
{
    desktop_.showModeless(window);
}

int UnscriptedWindowsFail::messageBox(const kr::ui::MessageBoxRequest &request)
{
    ADD_FAILURE() << "a message box the test did not script: \"" << request.title.toStdString() << "\": "
                  << request.text.toStdString();
    // The answer returned is SafeAnswer's choice for the request's buttons.
    return kr::ui::SafeAnswer(request.buttons);
}

bool UnscriptedWindowsFail::openDocument(const QString &path)
{
    ADD_FAILURE() << "a document handed to the desktop that the test did not script: " << path.toStdString();
    return false;
}

// ---------------------------------------------------------------- answers

namespace answer {

static QPushButton *okButton(QWidget &window)
{
    // The first visible button whose text is exactly "OK"; null when there is none.
    for (auto *b : window.findChildren<QPushButton *>())
        if (b->text() == QStringLiteral("OK") && b->isVisibleTo(&window))
            return b;
    return nullptr;
}

Step ok()
{
    return [](QWidget &window) {
        QPushButton *b = okButton(window);
        ASSERT_NE(b, nullptr) << "no OK button";
        QTest::mouseClick(b, Qt::LeftButton);
    };
}

Step choose(int option)
{
    return [option](QWidget &window) {
        auto *f = qobject_cast<kr::Confirm_frm *>(&window);
        ASSERT_NE(f, nullptr) << "not the confirmation dialog";
        QRadioButton *choice = f->OptBtn(option);
        ASSERT_NE(choice, nullptr);
        // On the round mark: the button's middle may lie past its short text.
        QTest::mouseClick(choice, Qt::LeftButton, Qt::NoModifier, QPoint(6, choice->height() / 2));
        // After the option is chosen, the dialog's Btn(0) is clicked to answer.
        QTest::mouseClick(f->Btn(0), Qt::LeftButton);
    };
}

static Step typeAnd(const QString &text, int key)
{
    return [text, key](QWidget &window) {
        // The text goes to the window's focused child, and the key follows it there.
        typeText(text, &window);
        pressKey(key, Qt::NoModifier, &window);
    };
}

Step type(const QString &text)
{
    return typeAnd(text, Qt::Key_Return);
}

Step typeThenTab(const QString &text)
{
    return typeAnd(text, Qt::Key_Tab);
}

Step closeBox()
{
    return [](QWidget &window) { window.close(); };
}

Step esc()
{
    return [](QWidget &window) {
        QWidget *focus = window.focusWidget();
        // Escape goes to the window's focused child, or to the window itself when nothing in it
        // has the focus.
        pressKey(Qt::Key_Escape, Qt::NoModifier, focus ? focus : &window);
    };
}

} // namespace answer

} // namespace kr::test
