#include "interaction.h"

#include "flexgrid.h"
#include "message_lines.h"
#include "placement.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <cmath>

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
        SystemMessageBox box(r);
        return box.answerOf(box.exec());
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

SystemMessageBox::SystemMessageBox(const MessageBoxRequest &r) : safe_(SafeAnswer(r.buttons))
{
    setWindowTitle(r.title);
    // The system's message box breaks the line at a carriage return,
    // alone as well as before a line feed; Qt breaks only at the feed.
    QString shown = r.text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    setText(shown);
    setTextFormat(Qt::PlainText);
    switch (r.icon) {
    case MsgIcon::Stop: setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: setIcon(QMessageBox::Question); break;
    case MsgIcon::Exclamation: setIcon(QMessageBox::Warning); break;
    case MsgIcon::Information: setIcon(QMessageBox::Information); break;
    case MsgIcon::None: break;
    }
    switch (r.buttons) {
    case MsgButtons::Ok: buttons_ = {{QMessageBox::Ok, MsgOk}}; break;
    case MsgButtons::OkCancel: buttons_ = {{QMessageBox::Ok, MsgOk}, {QMessageBox::Cancel, MsgCancel}}; break;
    case MsgButtons::AbortRetryIgnore:
        buttons_ = {{QMessageBox::Abort, MsgAbort}, {QMessageBox::Retry, MsgRetry}, {QMessageBox::Ignore, MsgIgnore}};
        break;
    case MsgButtons::YesNoCancel:
        buttons_ = {{QMessageBox::Yes, MsgYes}, {QMessageBox::No, MsgNo}, {QMessageBox::Cancel, MsgCancel}};
        break;
    case MsgButtons::YesNo: buttons_ = {{QMessageBox::Yes, MsgYes}, {QMessageBox::No, MsgNo}}; break;
    case MsgButtons::RetryCancel: buttons_ = {{QMessageBox::Retry, MsgRetry}, {QMessageBox::Cancel, MsgCancel}}; break;
    }
    QMessageBox::StandardButtons all;
    for (const auto &b : buttons_)
        all |= b.button;
    setStandardButtons(all);
    // Enter alone, the close box and Esc give the answer that destroys nothing.
    for (const auto &b : buttons_)
        if (b.result == safe_) {
            setDefaultButton(b.button);
            setEscapeButton(b.button);
        }
    caller_ = CallerWindow(this);
    PrepareWindow(*this, caller_);
    // As wide as its title bar needs to draw the title whole beside the
    // frame's buttons: a box of one word ("終了") would otherwise cut it.
    fitTitle();
}

void SystemMessageBox::fitTitle()
{
    auto *row = findChild<QDialogButtonBox *>();
    QLayout *l = layout();
    if (!row || !l)
        return;
    const QMargins m = l->contentsMargins();
    row->setMinimumWidth(std::max(0, WidthForTitle(*this) - m.left() - m.right()));
}

int SystemMessageBox::answerOf(int clicked) const
{
    for (const auto &b : buttons_)
        if (b.button == clicked)
            return b.result;
    return safe_;
}

void SystemMessageBox::showEvent(QShowEvent *e)
{
    if (!placed_) {
        // The text is drawn as every message of the program is: read whole
        // where the box can widen, else broken between sentences or phrases
        // (message_lines.h). Qt's label, which breaks anywhere, gives its
        // place to one that does.
        if (auto *label = findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
            auto *grid = qobject_cast<QGridLayout *>(layout());
            const int at = grid ? grid->indexOf(label) : -1;
            if (at >= 0) {
                int row = 0, column = 0, rows = 1, columns = 1;
                grid->getItemPosition(at, &row, &column, &rows, &columns);
                message_ = new MessageLabel(this);
                message_->setObjectName(QStringLiteral("kr_message"));
                message_->setFont(label->font());
                message_->setAlignment(label->alignment());
                message_->setContentsMargins(label->contentsMargins());
                message_->setMargin(label->margin());
                message_->setText(label->text());
                KeepLinesWhole(*message_);
                label->hide();
                grid->addWidget(message_, row, column, rows, columns);
                // Added to a window being shown, it would show only once
                // the events are let through: until then the layout would
                // give it no place to measure.
                message_->show();
            }
        }
    }
    // The box takes its size as it is shown.
    QMessageBox::showEvent(e);
    if (placed_)
        return;
    placed_ = true;
    widenForMessage();
    // The layout asks to be done again for the sizes just set: done now,
    // while the box is not yet on the screen. Done later, its resizing
    // would carry the place the window system tells while the window
    // manager takes the box in, which may be the screen's corner.
    QCoreApplication::sendPostedEvents(this, QEvent::LayoutRequest);
    CenterOver(*this, caller_);
}

bool SystemMessageBox::event(QEvent *e)
{
    const QEvent::Type t = e->type();
    if (t == QEvent::LayoutRequest) {
        // The box sizes itself again at each layout request, no wider than
        // a fixed share of the screen, and is widened again here: at
        // whatever size it settles, it stays over the middle of the window
        // that caused it. The sizes it passes meanwhile place nothing.
        const QSize before = size();
        ++laying_;
        const bool done = QMessageBox::event(e);
        --laying_;
        if (placed_) {
            widenForMessage();
            if ((size() != before || !settled_) && !StandsCentredOver(*this, caller_))
                CenterOver(*this, caller_);
        }
        return done;
    }
    const bool done = QMessageBox::event(e);
    // The window manager frames the box and puts it somewhere: where it
    // took a place meant for the frame as the inside's, or a corner told
    // while it took the box in, the box goes over the middle of its caller
    // once the frame is known. Seen there, it is the user's to move.
    if (placed_ && !settled_ && laying_ == 0 && !widening_
        && (t == QEvent::Move || t == QEvent::Resize || t == QEvent::WindowActivate) && IsFramed(*this)) {
        if (StandsCentredOver(*this, caller_))
            settled_ = true;
        else if (corrections_ < 3) {
            ++corrections_;
            CenterOver(*this, caller_);
        }
    }
    return done;
}

// Wider, up to the free width of the screen, until the message's lines are
// whole; taller by what its lines then take.
void SystemMessageBox::widenForMessage()
{
    QLayout *l = layout();
    if (!message_ || !l || widening_)
        return;
    widening_ = true;
    // The box's layout follows its new size at once: a shown window hears
    // of its own resize only later, and the message's place would be
    // measured at the old width.
    const auto layOut = [this, l] {
        l->activate();
        l->setGeometry(contentsRect());
    };
    // Wider until the message's place holds its lines whole (the layout
    // may give only part of the added width to it), or the screen is full.
    const int whole = int(std::ceil(WholeLinesWidth(message_->text(), QFontMetricsF(message_->font())))) + 1;
    const QMargins frame = FrameMargins(*this);
    const int room = ScreenRoom(*this, caller_).width() - frame.left() - frame.right();
    for (int round = 0; round < 4; ++round) {
        layOut();
        const int short_ = whole - int(std::floor(message_->textWidth()));
        const int w = std::min(room, width() + std::max(0, short_));
        if (w <= width())
            break;
        setFixedSize(w, height());
    }
    layOut();
    // Taller by what the lines take at that width: the message's place
    // holds them all.
    const int lines = message_->heightForWidth(message_->width());
    if (message_->height() < lines) {
        message_->setMinimumHeight(lines);
        layOut();
        setFixedSize(width(), std::max(height(), l->totalMinimumSize().height()));
        layOut();
    }
    widening_ = false;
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
    QPointer<QWidget> caller = CallerWindow(&window);
    PrepareWindow(window, caller);
    CurrentInteraction().exec(window);
    if (caller)
        HideStaleCellEditors(*caller);
}

void ShowModeless(QWidget &window, const std::function<void(QWidget &)> &place)
{
    QWidget *caller = CallerWindow(&window);
    PrepareWindow(window, caller);
    if (place)
        place(window);
    else if (caller)
        // Over the middle of its caller where that hides none of its buttons.
        PlaceBeside(window, *caller, window.pos());
    CurrentInteraction().showModeless(window);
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
