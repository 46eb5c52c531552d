#pragma once
// The one seam through which every modal interaction of the program goes:
// the message dialogs, the system message box, the print and lookup dialogs
// (any window shown modally), progress notes and handing a document to the
// desktop. The program uses the desktop implementation, which shows the
// windows; a test installs its own, which answers from a script and records
// what was shown, so that no test waits for a person.

#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

namespace kr::ui {

class MessageLabel;

// Buttons and icons of the system message box, with the values Windows' own
// message box gives them (MB_YESNO 4, MB_ICONSTOP 16) and its answers below
// (IDOK 1 ... IDNO 7): the offices run the program on Windows, where a number
// in a test script or a fault report then means what Windows documents.
enum class MsgButtons { Ok = 0, OkCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5 };
enum class MsgIcon { None = 0, Stop = 16, Question = 32, Exclamation = 48, Information = 64 };
// Answers of the system message box.
enum MsgResult : int { MsgOk = 1, MsgCancel = 2, MsgAbort = 3, MsgRetry = 4, MsgIgnore = 5, MsgYes = 6, MsgNo = 7 };

struct MessageBoxRequest {
    QString text;
    QString title;
    MsgButtons buttons = MsgButtons::Ok;
    MsgIcon icon = MsgIcon::None;
};

class Interaction {
public:
    virtual ~Interaction() = default;
    // Shows the window modally; returns once it is hidden or closed.
    virtual void exec(QWidget &window) = 0;
    // Shows the window without waiting and draws it at once.
    virtual void showModeless(QWidget &window) = 0;
    // The system message box; returns a MsgResult.
    virtual int messageBox(const MessageBoxRequest &request) = 0;
    // Opens a document file with the desktop's program for it; false when that failed.
    virtual bool openDocument(const QString &path) = 0;
};

// The interaction in force (the desktop one unless a test installed another).
Interaction &CurrentInteraction();
// Installs an interaction; null restores the desktop one. Returns the previous one.
Interaction *SetInteraction(Interaction *interaction);

// The program's title: the caption of its message dialogs and the title of
// every system message box that gives none of its own.
QString ProgramTitle();

// The answer a message box opens on, and the one its close box and Esc
// give: the one that destroys nothing (Cancel, else No), else the first.
int SafeAnswer(MsgButtons buttons);

// Modal showing of any window (dialog forms, lookup dialogs, QDialogs):
// scaled, sized and placed over the window that opens it (placement.h),
// then shown through the seam.
void ExecModal(QWidget &window);
// Showing of a window that stays open beside its caller, the same way, over
// its caller where that covers none of the caller's buttons, else nearby
// (PlaceBeside); a place given replaces that (it is called once the window
// has its size).
void ShowModeless(QWidget &window, const std::function<void(QWidget &)> &place = {});

// The system message box as the desktop shows it: the text at the screen
// scale, laid out as every message of the program (message_lines.h): read
// whole where the box can widen up to the screen's width, else broken
// between sentences or phrases; over the window that caused it.
class SystemMessageBox : public QMessageBox {
public:
    explicit SystemMessageBox(const MessageBoxRequest &request);
    // The answer of the button clicked (exec's result); the answer that
    // destroys nothing for none.
    int answerOf(int clicked) const;

protected:
    void showEvent(QShowEvent *e) override;
    bool event(QEvent *e) override;

private:
    void widenForMessage();
    void fitTitle();
    struct Button {
        QMessageBox::StandardButton button;
        int result;
    };
    QList<Button> buttons_;
    int safe_;
    QPointer<QWidget> caller_;
    MessageLabel *message_ = nullptr;
    bool placed_ = false;
    bool widening_ = false;
    // Until the window manager has framed the box and it was seen where it
    // belongs: a place it gives meanwhile is corrected (a few times at most).
    int corrections_ = 0;
    bool settled_ = false;
    int laying_ = 0;   // inside the box's own layout (sizes it only passes)
};
// The system message box; an empty title gives the program's title, so no
// box goes up untitled.
int MsgBox(const QString &text, MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::None,
           const QString &title = QString());
// Whether a file may be handed to the desktop: an existing, non-executable
// file with the extension of a document (workbook, PDF, text, CSV).
bool IsDocumentFile(const QString &path);
// Opens a document with the desktop; refuses anything that is no document file.
bool OpenDocument(const QString &path);

} // namespace kr::ui
