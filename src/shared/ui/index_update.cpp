#include "shared/ui/index_update.h"

#include "shared/ui/placement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QThread>
#include <QVBoxLayout>
#include <QWindow>

namespace kr::ui {

namespace {

QDialog *shownUpdateWindow = nullptr;

// Repaints between the engine's steps at most this often: often enough to
// look alive, rarely enough to cost the work nothing.
constexpr qint64 kPaintEveryMs = 50;

// The window stays up however it is asked to close: the work it shows
// cannot stop midway.
class UpdateDialog final : public QDialog {
public:
    void reject() override {}

protected:
    void closeEvent(QCloseEvent *e) override { e->ignore(); }
};

// Long enough for a window manager to frame and show a new window.
constexpr qint64 kExposeWaitMs = 1000;

bool onProgramThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

void repaintWindows()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

IndexUpdateWindow::IndexUpdateWindow() = default;

IndexUpdateWindow::~IndexUpdateWindow()
{
    end();
}

QDialog *IndexUpdateWindow::shownWindow()
{
    return shownUpdateWindow;
}

void IndexUpdateWindow::begin()
{
    if (!onProgramThread())
        return;
    if (!window_) {
        window_ = std::make_unique<UpdateDialog>();
        window_->setObjectName(QStringLiteral("IndexUpdate_frm"));
        window_->setWindowTitle(QStringLiteral("お待ちください"));
        // No close box: the work cannot be given up midway.
        window_->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        auto *text = new QLabel(QStringLiteral("データベースを更新しています。\nしばらくお待ちください。"));
        auto *layout = new QVBoxLayout(window_.get());
        layout->addWidget(text);
    }
    PrepareWindow(*window_);
    window_->setWindowModality(Qt::ApplicationModal);
    window_->show();
    window_->raise();
    shownUpdateWindow = window_.get();
    if (!cursor_) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        cursor_ = true;
    }
    // Painted before the first statement starts: under a window manager the
    // window is shown a moment after it is asked to be.
    QElapsedTimer shown;
    shown.start();
    repaintWindows();
    while (!(window_->windowHandle() && window_->windowHandle()->isExposed()) && shown.elapsed() < kExposeWaitMs) {
        QThread::msleep(5);
        repaintWindows();
    }
    repaintWindows();
    sincePaint_.start();
}

void IndexUpdateWindow::tick()
{
    if (!shownUpdateWindow || !onProgramThread() || sincePaint_.elapsed() < kPaintEveryMs)
        return;
    repaintWindows();
    sincePaint_.restart();
}

void IndexUpdateWindow::end()
{
    if (window_)
        window_->hide();
    shownUpdateWindow = nullptr;
    if (cursor_) {
        QApplication::restoreOverrideCursor();
        cursor_ = false;
    }
}

} // namespace kr::ui
