#pragma once
// The one place where errors that escape screen code are caught.
//
// Every key, click, focus change and opening work that Form dispatches runs
// inside Guarded(), and the application's own event delivery catches what
// still gets through, since Qt cannot carry an exception through its event
// loop. What is caught is sorted once, here:
// - a lock that did not clear (another workstation holds the file), a
//   value the engine refused (type mismatch, overflow) and a sum past what
//   can be computed (told apart from a value typed) give a notice; the
//   screen stays as it was and can be used again;
// - a RefusedInput gives its own notice and puts the focus on the box it
//   names, with the typing left as it was;
// - anything else is an error the program cannot go on after: OnFatalError
//   shows the run-time message and ends the program in order.

#include <QApplication>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>

namespace kr {

// What the user typed cannot be stored or acted on; the notice says why in
// a short sentence naming the box, and the box gets the focus.
class RefusedInput : public std::runtime_error {
public:
    explicit RefusedInput(const QString &notice, QWidget *field = nullptr);
    // The same, with the characters of the box's text that are wrong
    // selected instead of the whole text (the year of a date in one box).
    RefusedInput(const QString &notice, QWidget *field, int selectionStart, int selectionLength);
    // The refusal of a piece that never entered the box (a paste, a drop or
    // an input method's commit refused whole): the box holds what it held,
    // and what was looked up for that still stands beside it.
    static RefusedInput keptOut(const QString &notice, QWidget *field);
    const QString &notice() const { return notice_; }
    QWidget *field() const { return field_; }
    int selectionStart() const { return selectionStart_; }   // -1: the whole text
    int selectionLength() const { return selectionLength_; }
    bool isKeptOut() const { return keptOut_; }

private:
    QString notice_;
    QPointer<QWidget> field_;
    int selectionStart_ = -1;
    int selectionLength_ = 0;
    bool keptOut_ = false;
};

namespace ui {

enum class ErrorClass {
    Notice,   // the screen goes on
    Fatal,    // the program ends
};
ErrorClass ClassifyError(const std::exception &e);
// The notice shown for an error of the Notice class.
QString NoticeOf(const std::exception &e);
// The notice of a lock that outlasted the engine's wait.
QString LockedNotice();
// The notice of a value the engine refused.
QString RefusedValueNotice();
// The notice of a sum past what can be computed (SumOverflow).
QString OverflowNotice();
// The run-time message of an error the program cannot go on after.
QString RunTimeMessage(const std::exception &e);

// Deals with an error that escaped screen code, as described above. An
// exception of no known type counts as fatal.
void HandleEscapedError(std::exception_ptr error);
// Runs code; whatever escapes it is handled at once. True when nothing escaped.
bool Guarded(const std::function<void()> &code);

// What a fatal error does. The shell fills it (the run-time message, the
// database closed, the program ended); unfilled, the message is shown in the
// system message box and the event loop is asked to end.
extern std::function<void(const std::exception &)> OnFatalError;

// The program's application object: its event delivery is the last place
// an error escaping a slot or an event handler is caught.
class LockWaitWindow;
class IndexUpdateWindow;

// The application object of the program with screens: it also shows the
// waits for another workstation's lock (lock_wait.h) and an opening's
// update of the file's indexes (index_update.h).
class Application : public QApplication {
public:
    Application(int &argc, char **argv);
    ~Application() override;
    bool notify(QObject *receiver, QEvent *event) override;

private:
    std::unique_ptr<LockWaitWindow> lockWait_;
    std::unique_ptr<IndexUpdateWindow> indexUpdate_;
};

} // namespace ui
} // namespace kr
