#pragma once
// The program's four message dialogs and their procedures: a notice
// (AlertBox), a question with two choices (ConfirmBox), a one-line input
// (RequestInput) and a progress note (ShowMessageWindow / HideMessageWindow).
// Every modal showing goes through the seam of interaction.h.

#include "form.h"

#include <QString>
#include <QStringList>

#include <optional>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kr {

// What the four dialogs share: title and designed size, the picture at the
// left, the message text, scaling before each showing, the modal run through
// the seam and whether the window was closed (unloaded) rather than hidden.
class MessageDialog : public Form {
    Q_OBJECT
public:
    enum class Picture { Speaker, StopHand, Warning, Question };
    // A 32 x 32 picture of the kind.
    static QPixmap picture(Picture kind);

    QString shownText() const override;
    // True once the window was closed (close box, or an unloading button).
    bool unloaded() const { return unloaded_; }
    // Scales and centres the dialog (once per loaded window), then shows it
    // modally through the seam.
    void run();
    // Widens or lengthens the scaled dialog to hold its text.
    void fitContents() override;

protected:
    MessageDialog(const QString &caption, int widthTwips, int heightTwips, Picture kind, Twips pictureAt);
    // The label that carries the message.
    QLabel *addMessage(Twips at, LabelOpts o = {});
    void closeEvent(QCloseEvent *e) override;
    // What the close box does before the window goes (select a choice).
    virtual void onCloseBox() {}
    // Pixels the window may still widen by on its screen.
    int widthToSpare() const;
    // Widens the window (those controls with it) until its title bar draws
    // its title whole, as far as the screen allows.
    void fitTitle(const QList<QWidget *> &widening);

    QLabel *picture_ = nullptr;
    QLabel *message_ = nullptr;

private:
    bool unloaded_ = false;

    void fitMessage();
};

// The notice: a message and OK.
class Alert_frm : public MessageDialog {
    Q_OBJECT
public:
    Alert_frm();
    QLabel *message;
    ControlArray<QPushButton> Btn;   // only Btn(3), "OK": unloads the dialog
    QLabel *Image1;
};

// The question with two or three choices; the one that destroys nothing is
// selected when it opens. Esc and the close box take none.
class Confirm_frm : public MessageDialog {
    Q_OBJECT
public:
    Confirm_frm();
    QString shownText() const override;
    QGroupBox *Frame;                   // its caption carries the question
    ControlArray<QRadioButton> OptBtn;  // OptBtn(0), OptBtn(1), OptBtn(2) (shown for a third choice)
    ControlArray<QPushButton> Btn;      // Btn(0), "OK": hides the dialog
    QLabel *Image1;
    bool closedByCloseBox() const { return closed_; }
    // Shows OptBtn(2) on a line of its own below the others (before the
    // dialog is scaled).
    void showThirdChoice();

    // The question in the frame's caption and the choices whole: the frame
    // and the window widen to hold them.
    void fitContents() override;

protected:
    void onCloseBox() override;

private:
    bool closed_ = false;
};

// The one-line input; Enter (or Tab) in the box ends it.
class Request_frm : public MessageDialog {
    Q_OBJECT
public:
    Request_frm();
    QLineEdit *ebox;
    QLabel *message;
    QLabel *Image1;

protected:
    bool fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods) override;
};

// The progress note, shown without waiting.
class Message_frm : public MessageDialog {
    Q_OBJECT
public:
    Message_frm();
    QLabel *message;
    QLabel *Image;
};

// Shows the message on a fresh Alert_frm and returns when it is closed.
void AlertBox(const QString &message);
// Asks on a fresh Confirm_frm: true for the first choice, false for the
// second or the close box. The second is the answer that changes nothing and
// is selected when the dialog opens.
bool ConfirmBox(const QString &message, const QString &first, const QString &second);
// Asks on a fresh Confirm_frm with two or three choices, `selected` chosen
// when it opens (the one that destroys nothing); the index of the choice
// confirmed with OK, nullopt when the dialog was closed with the close box.
std::optional<int> ChooseBox(const QString &message, const QStringList &choices, int selected);
// Asks for one line on Request_frm, which stays loaded between calls: the
// box's text when confirmed with Enter or Tab, "" when closed with the close
// box. A default beginning with "*" masks the typing with "*".
QString RequestInput(const QString &prompt, const QString &defaultText);
// Asks for a password on Request_frm: the box starts empty and masks the
// typing with "*". What was typed, "" for nothing typed or the close box, so
// an untouched box never passes for a password.
QString RequestPassword(const QString &prompt);
// Shows the progress note on Message_frm without waiting; it stays loaded.
void ShowMessageWindow(const QString &message);
void HideMessageWindow();
// The loaded instances of the two dialogs that stay loaded; null when not loaded.
Request_frm *LoadedRequestForm();
Message_frm *LoadedMessageForm();

} // namespace kr
