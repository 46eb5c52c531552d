#include "shared/ui/lock_wait.h"

#include "shared/ui/placement.h"
#include "shared/ui/twips.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace kr::ui {

namespace {

QDialog *currentWaitWindow = nullptr;

// One step of the wait: the events of the time, painting and timers always,
// input only while the modal window is there to take it.
void runEventsFor(int ms, bool withInput)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(withInput ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
}

bool onGuiThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace

LockWaitWindow::LockWaitWindow() = default;

LockWaitWindow::~LockWaitWindow()
{
    ended();
}

QDialog *LockWaitWindow::shownWindow()
{
    return currentWaitWindow;
}

void LockWaitWindow::show(const QString &remaining)
{
    // Made afresh when the screen scale changed since it was last shown.
    if (window_ && ui::WindowScale(*window_) != ScaleFactor())
        window_.reset();
    if (!window_) {
        window_ = std::make_unique<QDialog>();
        window_->setObjectName(QStringLiteral("LockWait_frm"));
        window_->setWindowTitle(QStringLiteral("お待ちください"));
        window_->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                | Qt::WindowCloseButtonHint);
        auto *text = new QLabel(QStringLiteral("他の端末がデータを使用中です。\n終わるのを待っています。"));
        remaining_ = new QLabel;
        auto *cancel = new QPushButton(QStringLiteral("キャンセル"));
        cancel->setObjectName(QStringLiteral("cmdCancel"));
        cancel->setAutoDefault(false);
        QObject::connect(cancel, &QPushButton::clicked, window_.get(), [this] { cancelled_ = true; });
        // Esc and the close box give the wait up as キャンセル does.
        QObject::connect(window_.get(), &QDialog::rejected, window_.get(), [this] { cancelled_ = true; });
        auto *buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(cancel);
        auto *layout = new QVBoxLayout(window_.get());
        layout->addWidget(text);
        layout->addWidget(remaining_);
        layout->addLayout(buttons);
    }
    remaining_->setText(remaining);
    // Sized for its texts before it is placed over the window that waits;
    // the notice that may follow opens over that window too.
    ui::PrepareWindow(*window_);
    window_->setWindowModality(Qt::ApplicationModal);
    window_->show();
    window_->raise();
    window_->activateWindow();
    currentWaitWindow = window_.get();
    shown_ = true;
}

bool LockWaitWindow::wait(qint64 waitedMs, qint64 limitMs)
{
    if (!onGuiThread()) {
        QThread::msleep(10);
        return true;
    }
    if (!cursor_) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        cursor_ = true;
    }
    const qint64 seconds = (limitMs - waitedMs + 999) / 1000;
    const QString remaining = QStringLiteral("最長であと %1 秒待ちます。").arg(seconds);
    if (!shown_ && waitedMs >= kShowAfterMs)
        show(remaining);
    else if (shown_)
        remaining_->setText(remaining);
    runEventsFor(20, shown_);
    return !cancelled_;
}

void LockWaitWindow::ended()
{
    if (shown_ && window_) {
        window_->hide();
        currentWaitWindow = nullptr;
    }
    shown_ = false;
    cancelled_ = false;
    if (cursor_) {
        QApplication::restoreOverrideCursor();
        cursor_ = false;
    }
}

} // namespace kr::ui
