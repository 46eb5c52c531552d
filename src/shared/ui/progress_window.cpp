#include "progress_window.h"

#include "fonts.h"
#include "placement.h"

#include <QApplication>
#include <QLocale>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

namespace kr {

namespace {

constexpr int kBarSteps = 1000;
// How often the waiting events are let through: often enough for a smooth
// bar, seldom enough that the work does not wait on the screen.
constexpr qint64 kPumpEveryMs = 40;

int &showAfter()
{
    static int ms = 500;
    return ms;
}

QString groupedNumber(qint64 n)
{
    return QLocale(QLocale::Japanese, QLocale::Japan).toString(n);
}

} // namespace

// ---------------------------------------------------------------- the window

Progress_frm::Progress_frm(const QString &title, bool cancellable)
{
    setDesign(title, 5400, cancellable ? 2040 : 1440);
    // The work's name inside the window as well: the window is small, and
    // its title bar is where the eye looks last.
    heading = addLabel(title, {240, 150, 4920, 300}, {.font = ui::kPGothic, .points = 10.5, .caption = true});
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    message = addLabel(QString(), {240, 510, 4920, 300}, {.font = ui::kPGothic, .points = 10.5});
    bar = new QProgressBar;
    bar->setRange(0, kBarSteps);
    bar->setValue(0);
    bar->setTextVisible(false);
    addControl(bar, ControlKind::Other, {240, 900, 3540, 285});
    count = addLabel(QString(), {3840, 900, 1320, 285},
                     {.font = ui::kPGothic, .points = 9.75, .align = Qt::AlignRight | Qt::AlignVCenter});
    // A count is never broken: the window widens to hold it (fitContents), and
    // the step and the heading where they read as one.
    count->setWordWrap(false);
    for (QLabel *l : {heading, message, count})
        ui::KeepLinesWhole(*l);
    Cancel = nullptr;
    if (cancellable) {
        Cancel = addButton(QStringLiteral("キャンセル"), {1950, 1380, 1500, 435}, 0);
        // Only a deliberate click or Esc stops the work: an Enter typed while
        // the work began, delivered once the window is up, must not.
        Cancel->setFocusPolicy(Qt::NoFocus);
        Cancel->setAutoDefault(false);
        connect(Cancel, &QPushButton::clicked, this, [this] { requestCancel(); });
        bindKey(Qt::Key_Escape, [this] { requestCancel(); });
    }
}

void Progress_frm::paintEvent(QPaintEvent *e)
{
    Form::paintEvent(e);
    // An edge of its own: over the screen it came from, the window stands
    // apart even where the system draws no frame.
    QPainter p(this);
    p.setPen(palette().color(QPalette::Dark));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

QString Progress_frm::shownText() const
{
    return message->text();
}

void Progress_frm::fitContents()
{
    // The texts keep their lines: the window widens, never narrows while
    // the work goes on, as far as its screen allows.
    int extra = 0;
    for (QLabel *l : {heading, message, count}) {
        for (const QString &line : l->text().split(QLatin1Char('\n')))
            if (ui::IsOneSentence(line))
                extra = std::max(extra, l->fontMetrics().horizontalAdvance(line) + 1 - l->contentsRect().width());
    }
    for (const QString &largest : {largestCount_, reservedCount_}) {
        if (largest.isEmpty())
            continue;
        // Each digit as the widest digit of the font: a count with fewer or
        // narrower digits never needs more.
        const QFontMetrics fm = count->fontMetrics();
        QChar widest = u'0';
        for (char16_t d = u'1'; d <= u'9'; ++d)
            if (fm.horizontalAdvance(QChar(d)) > fm.horizontalAdvance(widest))
                widest = QChar(d);
        QString room = largest;
        for (QChar &c : room)
            if (c.isDigit())
                c = widest;
        extra = std::max(extra, fm.horizontalAdvance(room) + 1 - count->contentsRect().width());
    }
    if (extra <= 0)
        return;
    const int spare = ui::InnerRoom(*this, ui::CallerWindow(this)).width() - width();
    widenWindow(std::min(extra, std::max(0, spare)), {heading, message, count});
}

void Progress_frm::setLargestCount(const QString &count)
{
    largestCount_ = count;
}

void Progress_frm::reserveCountRoom(const QString &count)
{
    reservedCount_ = count;
}

void Progress_frm::allowCancel(bool on)
{
    if (Cancel)
        Cancel->setEnabled(on);
}

void Progress_frm::requestCancel()
{
    if (!Cancel || !Cancel->isEnabled())
        return;
    cancelRequested_ = true;
    Cancel->setEnabled(false);
    message->setText(QStringLiteral("中止しています･････"));
}

bool Progress_frm::queryClose()
{
    // The window goes with the work, not before: its close box asks the work
    // to stop where it can.
    requestCancel();
    return false;
}

// ---------------------------------------------------------------- the work's side

namespace ui {

ProgressWindow::ProgressWindow(const QString &title, Cancel cancel)
    : title_(title), cancellable_(cancel == Cancel::Yes)
{
    clock_.start();
}

ProgressWindow::~ProgressWindow()
{
    close();
}

void ProgressWindow::setShowAfterMs(int ms) { showAfter() = ms; }
int ProgressWindow::showAfterMs() { return showAfter(); }

void ProgressWindow::setUnit(const QString &unit, qint64 per)
{
    unit_ = unit;
    per_ = per > 0 ? per : 1;
    if (frm_) {
        // Another unit may need more room: the window makes it with the
        // step, before its first count.
        frm_->reserveCountRoom(countRoom());
        frm_->fitContents();
    }
}

QString ProgressWindow::countRoom() const
{
    // Six digits: the rows of the largest association, the megabytes of its
    // largest file; a count beyond them still widens the window.
    const QString most = groupedNumber(999999);
    return most + QStringLiteral(" / ") + most + (unit_.isEmpty() ? QString() : QLatin1Char(' ') + unit_);
}

void ProgressWindow::step(const QString &what)
{
    what_ = what;
    done_ = total_ = 0;
    // A new step is shown at once: the work may stay in it for long.
    pump(true);
}

bool ProgressWindow::report(qint64 done, qint64 total)
{
    done_ = done;
    total_ = total;
    pump(false);
    return !cancelRequested();
}

bool ProgressWindow::report(const QString &what, qint64 done, qint64 total)
{
    const bool newStep = what != what_;
    what_ = what;
    done_ = done;
    total_ = total;
    pump(newStep);
    return !cancelRequested();
}

void ProgressWindow::keepAlive()
{
    pump(false);
}

void ProgressWindow::allowCancel(bool on)
{
    cancelAllowed_ = on;
    if (frm_)
        frm_->allowCancel(on);
}

bool ProgressWindow::cancelRequested() const
{
    return cancelAllowed_ && frm_ && frm_->cancelRequested();
}

void ProgressWindow::close()
{
    if (cursorPushed_) {
        QApplication::restoreOverrideCursor();
        cursorPushed_ = false;
    }
    if (frm_) {
        frm_->hide();
        delete frm_.data();
    }
}

Progress ProgressWindow::progress()
{
    return [this](qint64 done, qint64 total) { return report(done, total); };
}

StepProgress ProgressWindow::stepProgress()
{
    return [this](const QString &what, qint64 done, qint64 total) { return report(what, done, total); };
}

std::function<void()> ProgressWindow::committing(const QString &what)
{
    return [this, what] {
        allowCancel(false);
        step(what);
    };
}

void ProgressWindow::pump(bool atOnce)
{
    if (showAfter() < 0 || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    const qint64 now = clock_.elapsed();
    if (!atOnce && lastPump_ >= 0 && now - lastPump_ < kPumpEveryMs)
        return;
    lastPump_ = now;
    if (!frm_ && now >= showAfter())
        show();
    if (frm_)
        apply();
    // Shown, the window is modal: input reaches it alone (its キャンセル).
    QApplication::processEvents(frm_ && frm_->isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
}

void ProgressWindow::show()
{
    frm_ = new Progress_frm(title_, cancellable_);
    Progress_frm &f = *frm_;
    QWidget *caller = ui::CallerWindow(&f);
    ScaleForm(f);
    f.allowCancel(cancelAllowed_);
    // The window opens with room for its count, counted yet or not: it keeps
    // its size and place when the count first appears.
    f.reserveCountRoom(countRoom());
    apply();
    // At the size its texts need, over the window the work was started from.
    ui::PrepareWindow(f, caller);
    f.setWindowModality(Qt::ApplicationModal);
    f.show();
    f.raise();
    f.activateWindow();
    if (cancellable_) {
        // The pointer that can press キャンセル, still saying the program is busy.
        QApplication::setOverrideCursor(Qt::BusyCursor);
        cursorPushed_ = true;
    }
}

void ProgressWindow::apply()
{
    Progress_frm &f = *frm_;
    if (!f.cancelRequested() && f.message->text() != what_)
        f.message->setText(what_);
    if (total_ > 0) {
        if (f.bar->maximum() != kBarSteps)
            f.bar->setRange(0, kBarSteps);
        f.bar->setValue(int(std::clamp<double>(double(done_) / double(total_), 0.0, 1.0) * kBarSteps));
        const QString unit = unit_.isEmpty() ? QString() : QLatin1Char(' ') + unit_;
        const QString total = groupedNumber((total_ + per_ / 2) / per_);
        f.count->setText(groupedNumber((done_ + per_ / 2) / per_) + QStringLiteral(" / ") + total + unit);
        f.setLargestCount(total + QStringLiteral(" / ") + total + unit);
    } else {
        // No count: the bar only shows that the work goes on.
        f.bar->setRange(0, 0);
        f.count->clear();
    }
    f.fitContents();
}

} // namespace ui
} // namespace kr
