#pragma once
// The wait for another workstation's lock, shown: after half a second a small
// window says that another workstation is using the data and that the
// program is waiting for it, with キャンセル; the busy cursor shows and every
// window keeps painting. The wait lasts the connection's busy timeout at the
// most; キャンセル (or Esc, or the close box) gives it up at once, and the
// save meets the lock error it would have met at the end of the wait.
//
// While the window is up it is the only one that takes input, so nothing
// else can reach the connection that is waiting; before it is up no input is
// taken at all.

#include "shared/db/database.h"

#include <memory>

class QDialog;
class QLabel;

namespace kr::ui {

class LockWaitWindow final : public LockWaiter {
public:
    static constexpr qint64 kShowAfterMs = 500;
    // The application object makes the one of the program and installs it
    // (SetLockWaiter); waits on other threads keep sleeping.
    LockWaitWindow();
    ~LockWaitWindow() override;

    bool wait(qint64 waitedMs, qint64 limitMs) override;
    void ended() override;

    // The window while it is shown (null otherwise), for tests and screenshots.
    static QDialog *shownWindow();

private:
    void show(const QString &remaining);
    std::unique_ptr<QDialog> window_;
    QLabel *remaining_ = nullptr;
    bool shown_ = false;
    bool cancelled_ = false;
    bool cursor_ = false;
};

} // namespace kr::ui
