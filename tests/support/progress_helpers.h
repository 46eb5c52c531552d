#pragma once
// The progress window in tests: the tests' own default never shows it, so a
// test that looks at it shows it at once (or after its own delay) while an
// object of these lives.

#include "shared/ui/progress_window.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <QWidget>

namespace kr::test {

class ProgressShownAfter {
public:
    explicit ProgressShownAfter(int ms = 0) : before_(ui::ProgressWindow::showAfterMs())
    {
        ui::ProgressWindow::setShowAfterMs(ms);
    }
    ~ProgressShownAfter() { ui::ProgressWindow::setShowAfterMs(before_); }
    ProgressShownAfter(const ProgressShownAfter &) = delete;
    ProgressShownAfter &operator=(const ProgressShownAfter &) = delete;

private:
    int before_;
};

// Clicks キャンセル in the progress window once it is up (the first time
// the events are let through after it shows, also when questions and dialogs
// came before the work), noting the window's heading.
class CancelWhenProgressShows : public ProgressShownAfter {
public:
    CancelWhenProgressShows()
    {
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *p = qobject_cast<Progress_frm *>(w); p && p->isVisible() && p->Cancel) {
                    heading = p->heading->text();
                    p->Cancel->click();
                    poll_.stop();
                }
        });
        poll_.start(0);
    }
    QString heading;

private:
    QTimer poll_;
};

} // namespace kr::test
