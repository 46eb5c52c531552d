#pragma once
// The window of long work: what the work is (its title), what it is doing,
// a bar with "n / m", and キャンセル where stopping leaves nothing half done.
//
// A screen makes a ProgressWindow when long work starts and hands its
// callbacks to the work (shared/db/progress.h). The window appears only once
// the work has lasted about half a second, so quick work shows nothing.
// Until it ends the screen keeps repainting: each report lets the waiting
// paint and timer events through a few times a second. While the window is
// shown it is application-modal, so no other window takes a click or a key
// and no other work can start meanwhile; before it is shown the reports let
// no user input through at all.

#include "form.h"

#include "shared/db/progress.h"

#include <QElapsedTimer>
#include <QPointer>

class QProgressBar;
class QPushButton;

namespace kr {

class Progress_frm : public Form {
    Q_OBJECT
public:
    explicit Progress_frm(const QString &title, bool cancellable);

    QLabel *heading;        // the work, as the title says
    QLabel *message;        // what is being done
    QProgressBar *bar;
    QLabel *count;          // "3 / 6 テーブル"
    QPushButton *Cancel;    // null when the work cannot stop

    QString shownText() const override;
    bool cancelRequested() const { return cancelRequested_; }
    // The work's last part (its commit) can no longer stop.
    void allowCancel(bool on);
    // Widens the window where the heading, the step or the count would not
    // fit on its line; the count's room is that of the largest count.
    void fitContents() override;
    // The largest count the work will show ("168 / 168 MB"): the window is
    // made wide enough for any count up to it at once, so that it neither
    // widens nor moves while it counts.
    void setLargestCount(const QString &count);
    // Room kept for a count of the work before it has one: the window opens
    // at the width its count will need, and does not widen nor move when the
    // count first appears.
    void reserveCountRoom(const QString &count);

protected:
    bool queryClose() override;
    void paintEvent(QPaintEvent *e) override;

private:
    bool cancelRequested_ = false;
    QString largestCount_;
    QString reservedCount_;
    void requestCancel();
};

namespace ui {

class ProgressWindow {
public:
    enum class Cancel { No, Yes };
    explicit ProgressWindow(const QString &title, Cancel cancel = Cancel::No);
    ~ProgressWindow();
    ProgressWindow(const ProgressWindow &) = delete;
    ProgressWindow &operator=(const ProgressWindow &) = delete;

    // How counts are shown: "80 / 168 MB" for setUnit("MB", 1 << 20).
    void setUnit(const QString &unit, qint64 per = 1);
    // A new step of the work; its count starts afresh.
    void step(const QString &what);
    // done of total (0: no count). False once キャンセル was pressed.
    bool report(qint64 done, qint64 total);
    bool report(const QString &what, qint64 done, qint64 total);
    // Lets the screen repaint and the window appear when due, without news.
    void keepAlive();
    // From the commit on the work can no longer stop.
    void allowCancel(bool on);
    bool cancelRequested() const;
    // Hides the window (the destructor does it too).
    void close();

    // Callbacks for the work.
    Progress progress();
    StepProgress stepProgress();
    // For the work's commit, which can no longer stop: キャンセル withdrawn
    // and the step named.
    std::function<void()> committing(const QString &step);

    // The window once it is shown, else null.
    Progress_frm *window() const { return frm_.data(); }

    // After how long the window appears; a negative time never (the tests
    // set it where they look at the window: elsewhere timing would decide
    // whether it shows).
    static void setShowAfterMs(int ms);
    static int showAfterMs();

private:
    QString title_;
    bool cancellable_ = false;
    bool cancelAllowed_ = true;
    bool cursorPushed_ = false;
    QString what_;
    qint64 done_ = 0, total_ = 0;
    QString unit_;
    qint64 per_ = 1;
    QElapsedTimer clock_;
    qint64 lastPump_ = -1;
    QPointer<Progress_frm> frm_;
    void pump(bool now);
    void show();
    // The largest count kept room for in the unit in force.
    QString countRoom() const;
    void apply();
};

} // namespace ui
} // namespace kr
