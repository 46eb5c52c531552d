#pragma once
// A seam for the checks that walk every screen: it answers every question
// with its going-ahead button and closes every other modal window, recording
// what was shown, so that a screen's keys reach their writes.

#include "shared/ui/form.h"
#include "shared/ui/interaction.h"

#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

namespace kr::test {

class GoAheadInteraction : public ui::Interaction {
public:
    GoAheadInteraction() : previous_(ui::SetInteraction(this)) {}
    ~GoAheadInteraction() override { ui::SetInteraction(previous_); }
    QStringList texts;
    QStringList untitled;   // what a box or window without a title said

    void exec(QWidget &window) override
    {
        if (auto *f = qobject_cast<Form *>(&window))
            texts << f->shownText();
        if (window.windowTitle().trimmed().isEmpty())
            untitled << window.metaObject()->className();
        QPointer<QWidget> w(&window);
        for (auto *b : window.findChildren<QPushButton *>()) {
            if (b->text() == QStringLiteral("OK") && b->isVisibleTo(&window)) {
                b->click();
                break;
            }
        }
        if (w && w->isVisible())
            w->close();
        if (w && w->isVisible())
            w->hide();
    }
    void showModeless(QWidget &window) override { window.show(); }
    int messageBox(const ui::MessageBoxRequest &request) override
    {
        texts << request.text;
        if (request.title.trimmed().isEmpty())
            untitled << request.text;
        switch (request.buttons) {
        case ui::MsgButtons::YesNo:
        case ui::MsgButtons::YesNoCancel:
            return ui::MsgYes;
        case ui::MsgButtons::RetryCancel:
        case ui::MsgButtons::AbortRetryIgnore:
            return ui::MsgCancel;   // a retry would wait for the lock forever
        default:
            return ui::MsgOk;
        }
    }
    bool openDocument(const QString &) override { return false; }

private:
    ui::Interaction *previous_;
};

} // namespace kr::test
