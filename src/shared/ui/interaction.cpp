#include "interaction.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QWidget>

#include <algorithm>

namespace kr::ui {

namespace {

// Ends a wait when the watched window is hidden or destroyed.
class HideWatcher : public QObject {
public:
    HideWatcher(QWidget *w, QEventLoop *loop) : loop_(loop)
    {
        w->installEventFilter(this);
        connect(w, &QObject::destroyed, loop, &QEventLoop::quit);
    }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Hide)
            loop_->quit();
        return false;
    }

private:
    QEventLoop *loop_;
};

class DesktopInteraction : public Interaction {
public:
    void exec(QWidget &window) override
    {
        QPointer<QWidget> w(&window);
        const auto oldModality = window.windowModality();
        window.setWindowModality(Qt::ApplicationModal);
        QEventLoop loop;
        HideWatcher watcher(&window, &loop);
        if (QWidget *caller = QApplication::activeWindow(); caller && caller != &window)
            CenterOver(window, *caller);
        window.show();
        window.raise();
        window.activateWindow();
        if (window.isVisible())
            loop.exec(QEventLoop::DialogExec);
        if (w) {
            w->removeEventFilter(&watcher);
            w->setWindowModality(oldModality);
        }
    }

    void showModeless(QWidget &window) override
    {
        window.show();
        window.raise();
        window.repaint();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

    int messageBox(const MessageBoxRequest &r) override
    {
        QMessageBox box;
        box.setWindowTitle(r.title);
        // The system's message box breaks the line at a carriage return,
        // alone as well as before a line feed; Qt breaks only at the feed.
        QString shown = r.text;
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        box.setText(shown);
        box.setTextFormat(Qt::PlainText);
        switch (r.icon) {
        case MsgIcon::Stop: box.setIcon(QMessageBox::Critical); break;
        case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
        case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
        case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
        case MsgIcon::None: break;
        }
        struct B { QMessageBox::StandardButton sb; int result; };
        QList<B> buttons;
        switch (r.buttons) {
        case MsgButtons::Ok: buttons = {{QMessageBox::Ok, MsgOk}}; break;
        case MsgButtons::OkCancel: buttons = {{QMessageBox::Ok, MsgOk}, {QMessageBox::Cancel, MsgCancel}}; break;
        case MsgButtons::AbortRetryIgnore:
            buttons = {{QMessageBox::Abort, MsgAbort}, {QMessageBox::Retry, MsgRetry}, {QMessageBox::Ignore, MsgIgnore}};
            break;
        case MsgButtons::YesNoCancel:
            buttons = {{QMessageBox::Yes, MsgYes}, {QMessageBox::No, MsgNo}, {QMessageBox::Cancel, MsgCancel}};
            break;
        case MsgButtons::YesNo: buttons = {{QMessageBox::Yes, MsgYes}, {QMessageBox::No, MsgNo}}; break;
        case MsgButtons::RetryCancel: buttons = {{QMessageBox::Retry, MsgRetry}, {QMessageBox::Cancel, MsgCancel}}; break;
        }
        QMessageBox::StandardButtons all;
        for (const auto &b : buttons)
            all |= b.sb;
        box.setStandardButtons(all);
        // Enter alone, the close box and Esc give the answer that destroys nothing.
        const int safe = SafeAnswer(r.buttons);
        for (const auto &b : buttons)
            if (b.result == safe) {
                box.setDefaultButton(b.sb);
                box.setEscapeButton(b.sb);
            }
        const int clicked = box.exec();
        for (const auto &b : buttons)
            if (b.sb == clicked)
                return b.result;
        return safe;
    }

    bool openDocument(const QString &path) override
    {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }
};

DesktopInteraction &desktop()
{
    static DesktopInteraction d;
    return d;
}

Interaction *current = nullptr;

} // namespace

QString ProgramTitle()
{
    return QStringLiteral("Merovan");
}

void CenterOver(QWidget &window, const QWidget &caller)
{
    const QRect over = caller.frameGeometry();
    QPoint at = over.center() - QPoint(window.width() / 2, window.height() / 2);
    if (const QScreen *screen = caller.screen()) {
        const QRect room = screen->availableGeometry();
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - window.width())));
        at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() - window.height())));
    }
    window.move(at);
}

int SafeAnswer(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok: return MsgOk;
    case MsgButtons::OkCancel:
    case MsgButtons::YesNoCancel:
    case MsgButtons::RetryCancel: return MsgCancel;
    case MsgButtons::YesNo: return MsgNo;
    case MsgButtons::AbortRetryIgnore: return MsgAbort;
    }
    return MsgOk;
}

Interaction &CurrentInteraction()
{
    return current ? *current : desktop();
}

Interaction *SetInteraction(Interaction *interaction)
{
    Interaction *old = current;
    current = interaction;
    return old;
}

void ExecModal(QWidget &window)
{
    CurrentInteraction().exec(window);
}

int MsgBox(const QString &text, MsgButtons buttons, MsgIcon icon, const QString &title)
{
    MessageBoxRequest r;
    r.text = text;
    r.title = title.trimmed().isEmpty() ? ProgramTitle() : title;
    r.buttons = buttons;
    r.icon = icon;
    return CurrentInteraction().messageBox(r);
}

bool IsDocumentFile(const QString &path)
{
    static const QStringList kinds = {
        QStringLiteral("xlsx"), QStringLiteral("xls"), QStringLiteral("ods"), QStringLiteral("pdf"),
        QStringLiteral("csv"), QStringLiteral("txt"),
    };
    const QFileInfo fi(path);
    return fi.exists() && fi.isFile() && !fi.isExecutable() && kinds.contains(fi.suffix().toLower());
}

bool OpenDocument(const QString &path)
{
    if (!IsDocumentFile(path))
        return false;
    return CurrentInteraction().openDocument(QFileInfo(path).absoluteFilePath());
}

} // namespace kr::ui
