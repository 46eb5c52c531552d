/*
 * Builds the program's four message dialogs on a shared MessageDialog base, together with the
 * procedures that show them. The base lays out a caption, a 32-pixel picture drawn in code and one
 * message label, all at designed twip positions. fitMessage and fitTitle then widen and lengthen
 * the window to hold its text, within the room InnerRoom leaves for it against the calling window.
 * AlertBox and ChooseBox build a fresh dialog on each call and run it modally. RequestInput,
 * RequestPassword and the message window keep a single instance in a QPointer, created on first
 * use and dropped when its close box unloads it. Closing by the close box runs onCloseBox and sets
 * unloaded_, so a dialog can record that no choice was made.
 */
#include "dialogs.h"

#include "fonts.h"
#include "interaction.h"
#include "message_lines.h"
#include "placement.h"
#include "typing_limit.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cmath>

namespace kr {

// ---------------------------------------------------------------- shared part

MessageDialog::MessageDialog(const QString &caption, int widthTwips, int heightTwips, Picture kind,
                             Twips pictureAt)
{
    setDesign(caption, widthTwips, heightTwips);
    // The picture is always 480 by 480 twips; only the position the caller passes is used.
    pictureAt.width = pictureAt.height = 480;
    picture_ = addPicture(picture(kind), pictureAt);
}

QLabel *MessageDialog::addMessage(Twips at, LabelOpts o)
{
    auto *label = new ui::MessageLabel(this);
    label->setAlignment(o.align);
    QFont f = label->font();
    if (!o.font.isEmpty())
        f.setFamily(o.font);
    if (o.points > 0)
        f.setPointSizeF(o.points);
    label->setFont(f);
    addControl(label, ControlKind::Label, at);
    // message_ holds the last label added, and it is the only label that fitMessage and shownText
    // read.
    message_ = label;
    ui::KeepLinesWhole(*message_);
    return message_;
}

QString MessageDialog::shownText() const
{
    return message_ ? message_->text() : QString();
}

void MessageDialog::run()
{
    ui::ExecModal(*this);
}

void MessageDialog::fitContents()
{
    fitMessage();
    fitTitle({message_});
}

void MessageDialog::fitTitle(const QList<QWidget *> &widening)
{
    // When the title already fits, the difference is negative and is passed to widenWindow as it
    // stands.
    widenWindow(std::min(ui::WidthForTitle(*this) - width(), widthToSpare()), widening);
}

int MessageDialog::widthToSpare() const
{
    // A window already wider than the room it has gives 0, never a negative amount.
    return std::max(0, ui::InnerRoom(*this, ui::CallerWindow(this)).width() - width());
}

// The message is read whole: the window widens until every line of it fits
// on one, as far as the screen allows; a line still longer breaks between
// its sentences, else its phrases (message_lines.h), its label grows
// taller, what lies below moves down and the window grows by as much.
void MessageDialog::fitMessage()
{
    auto *label = qobject_cast<ui::MessageLabel *>(message_);
    if (!label || label->text().isEmpty())
        return;
    // One pixel is added beyond the rounded-up width. For example, lines measuring 300.2 need 302,
    // and a label 299.7 wide has 299, so the window widens by 3.
    const int need = int(std::ceil(ui::WholeLinesWidth(label->text(), QFontMetricsF(label->font())))) + 1;
    const int has = int(std::floor(label->textWidth()));
    if (need > has) {
        QList<QWidget *> widening{message_};
        // Text boxes widen along with the message label.
        for (const auto &c : controls())
            if (c.kind == ControlKind::TextBox && c.widget)
                widening << c.widget;
        widenWindow(std::min(need - has, widthToSpare()), widening);
    }
    // The height the label needs at its new width, less the height it has, gives the number of
    // pixels to add below it.
    const int extra = message_->heightForWidth(message_->width()) - message_->height();
    if (extra <= 0)
        return;
    const int below = message_->y() + message_->height();
    // Only direct children whose top lies at or below the label's old bottom move down. Controls
    // inside a frame move with the frame.
    for (const auto &c : controls()) {
        if (c.widget && c.widget != message_ && c.widget->parentWidget() == this && c.widget->y() >= below)
            setTwips(c.widget, c.left, c.top + extra * kTwipsPerPixel, c.width, c.height);
    }
    if (const Control *m = control(message_))
        setTwips(message_, m->left, m->top, m->width, m->height + extra * kTwipsPerPixel);
    setFixedSize(width(), height() + extra);
}

void MessageDialog::closeEvent(QCloseEvent *e)
{
    // onCloseBox runs before unloaded_ is set and before the base closes the window.
    onCloseBox();
    unloaded_ = true;
    Form::closeEvent(e);
}

QPixmap MessageDialog::picture(Picture kind)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    switch (kind) {
    case Picture::Speaker: {
        // A head in profile with a speech bubble.
        p.setPen(QPen(QColor(90, 60, 30), 1));
        p.setBrush(QColor(250, 210, 170));
        p.drawEllipse(QRectF(2, 12, 16, 18));
        p.setBrush(QColor(60, 40, 20));
        p.drawPie(QRectF(2, 11, 16, 14), 30 * 16, 150 * 16);
        p.drawEllipse(QRectF(13, 19, 2, 2));
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(15, 1, 16, 11));
        QPainterPath tail;
        tail.moveTo(19, 10);
        tail.lineTo(16, 16);
        tail.lineTo(23, 11);
        p.drawPath(tail);
        break;
    }
    case Picture::StopHand: {
        // A red stop sign with a raised hand.
        QPolygonF oct;
        for (int i = 0; i < 8; ++i) {
            // The eight corners lie at 22.5 degrees plus steps of 45 on a circle of radius 15
            // around the centre, so the octagon's flat edges face up, down and to the sides.
            const double a = (22.5 + 45.0 * i) * 3.14159265358979 / 180.0;
            oct << QPointF(16 + 15 * std::cos(a), 16 + 15 * std::sin(a));
        }
        p.setPen(QPen(QColor(120, 0, 0), 1));
        p.setBrush(QColor(210, 20, 20));
        p.drawPolygon(oct);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(10, 14, 12, 11), 3, 3);
        for (int i = 0; i < 4; ++i)
            p.drawRoundedRect(QRectF(10 + i * 3, 7 + (i == 0 || i == 3 ? 2 : 0), 2.5, 9), 1.2, 1.2);
        p.drawRoundedRect(QRectF(20, 15, 6, 2.5), 1.2, 1.2);
        break;
    }
    case Picture::Warning: {
        // A warning triangle with an exclamation mark.
        QPolygonF tri;
        tri << QPointF(16, 2) << QPointF(30, 29) << QPointF(2, 29);
        p.setPen(QPen(Qt::black, 1.5));
        p.setBrush(QColor(255, 210, 0));
        p.drawPolygon(tri);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawRect(QRectF(14.5, 10, 3, 11));
        p.drawEllipse(QRectF(14.5, 23, 3, 3));
        break;
    }
    case Picture::Question: {
        // A blue disc with a white question mark.
        p.setPen(QPen(QColor(20, 60, 140), 1));
        p.setBrush(QColor(40, 110, 210));
        p.drawEllipse(QRectF(1.5, 1.5, 29, 29));
        QFont f;
        f.setBold(true);
        f.setPixelSize(22);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    }
    return pm;
}

// ---------------------------------------------------------------- the four dialogs

Alert_frm::Alert_frm()
    : MessageDialog(ui::ProgramTitle(), 5970, 1530, Picture::Speaker, {150, 210})
{
    message = addMessage({705, 255, 5055, 540}, {.font = ui::kGothic, .points = 9});
    Btn.set(3, addButton(QStringLiteral("OK"), {2220, 1050, 1335, 300}, 1));
    Image1 = picture_;
    // OK closes the window, so it ends the run through closeEvent, as the close box does.
    connect(Btn(3), &QPushButton::clicked, this, &QWidget::close);
}

namespace {
// The designed step between two choices, and the window's designed size.
constexpr int kChoiceStep = 480;
constexpr int kConfirmWidth = 6600, kConfirmHeight = 2205;
} // namespace

Confirm_frm::Confirm_frm()
    : MessageDialog(QStringLiteral("選択"), kConfirmWidth, kConfirmHeight, Picture::Speaker, {120, 480})
{
    Frame = addFrame(QString(), {750, 150, 5670, 1395}, 0, {.font = ui::kGothic, .points = 11.25});
    OptBtn.set(0, addOptionButton(QString(), {210, 480, 3855, 240}, 1, {.font = ui::kPGothic, .points = 12, .in = Frame}));
    OptBtn.set(1, addOptionButton(QString(), {210, 480 + kChoiceStep, 3855, 240}, 2,
                                  {.font = ui::kPGothic, .points = 12, .in = Frame}));
    OptBtn.set(2, addOptionButton(QString(), {210, 480 + 2 * kChoiceStep, 3855, 240}, 2,
                                  {.font = ui::kPGothic, .points = 12, .in = Frame}));
    // The third choice stays hidden until showThirdChoice lays out room for it.
    OptBtn(2)->hide();
    Btn.set(0, addButton(QStringLiteral("OK"), {2430, 1725, 1395, 375}, 3));
    Image1 = picture_;
    // OK only hides the window, so closeEvent and onCloseBox do not run and closed_ stays false.
    // ChooseBox then reads the checked choice.
    connect(Btn(0), &QPushButton::clicked, this, &QWidget::hide);
    // Esc is the close box: it takes no choice, and so changes nothing.
    bindKey(Qt::Key_Escape, [this] { close(); });
}

void Confirm_frm::showThirdChoice()
{
    // A window that is already scaled is not laid out again. A second call does nothing, because
    // the third choice is already shown.
    if (isScaled() || !OptBtn(2)->isHidden())
        return;
    // A line of its own below the second, as far from it as the second is
    // from the first: the frame, the OK button and the window make room.
    setDesign(windowTitle(), kConfirmWidth, kConfirmHeight + kChoiceStep);
    for (QWidget *w : {static_cast<QWidget *>(Frame), static_cast<QWidget *>(Btn(0))}) {
        const Control &c = *control(w);
        const bool frame = w == Frame;
        // The frame keeps its top and grows by one step, while the OK button moves down by one
        // step. For example, OK's top goes from 1725 to 2205 and the window's height from 2205 to
        // 2685.
        setTwips(w, c.left, frame ? c.top : c.top + kChoiceStep, c.width, frame ? c.height + kChoiceStep : c.height);
    }
    OptBtn(2)->show();
}

QString Confirm_frm::shownText() const
{
    return Frame->title();
}

// The question is the frame's caption, which cannot break: the frame and
// the window widen to hold it, and the choices to hold theirs.
void Confirm_frm::fitContents()
{
    const int padding = 8;
    // The shortfall is the caption's width plus 8 pixels on each side, less the frame's width. For
    // example, a 600-pixel caption in a 378-pixel frame gives 238.
    int extra = QFontMetrics(Frame->font()).horizontalAdvance(Frame->title()) + 2 * padding - Frame->width();
    QList<QWidget *> widening{Frame};
    for (QRadioButton *b : OptBtn.widgets()) {
        widening << b;
        // A hidden choice still widens with the rest, but its own width is not counted.
        if (!b->isHidden())
            extra = std::max(extra, b->sizeHint().width() - b->width());
    }
    if (extra > 0)
        widenWindow(std::min(extra, widthToSpare()), widening);
    fitTitle(widening);
}

void Confirm_frm::onCloseBox()
{
    closed_ = true;
    // The second choice is checked so that the dialog holds a choice that changes nothing.
    // ChooseBox still returns nothing when closed_ is set.
    OptBtn(1)->setChecked(true);
}

Request_frm::Request_frm()
    : MessageDialog(ui::ProgramTitle(), 6075, 1020, Picture::Question, {210, 330})
{
    ebox = addTextBox({900, 540, 4755, 285}, 0, {.maxLength = 20, .caption = QStringLiteral("入力"), .ime = Ime::Off});
    DeclareStoresNothing(ebox);   // handed to the caller
    ebox->setStyleSheet(QStringLiteral("QLineEdit { background: white; lineedit-password-character: 42; }"));
    message = addMessage({945, 120, 4695, 315});
    Image1 = picture_;
}

bool Request_frm::fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods)
{
    if (field != ebox)
        return Form::fieldKeyDown(field, key, mods);
    // Return hides the window, so the modal run ends without closeEvent. unloaded stays false, and
    // requestLine reads the typed text.
    if (key == Qt::Key_Return) {
        hide();
        return true;
    }
    return false;   // no other key ends the input; Esc does nothing
}

Message_frm::Message_frm()
    : MessageDialog(ui::ProgramTitle(), 6630, 780, Picture::Warning, {180, 60})
{
    message = addMessage({735, 135, 5715, 315}, {.font = ui::kPGothic, .points = 12});
    Image = picture_;
}

// ---------------------------------------------------------------- procedures

namespace {
QPointer<Request_frm> requestForm;
QPointer<Message_frm> messageForm;
} // namespace

Request_frm *LoadedRequestForm()
{
    return requestForm.data();
}

Message_frm *LoadedMessageForm()
{
    return messageForm.data();
}

void AlertBox(const QString &message)
{
    Alert_frm f;
    f.message->setText(message);
    f.Btn(3)->setFocus();
    f.run();
}

std::optional<int> ChooseBox(const QString &message, const QStringList &choices, int selected)
{
    Confirm_frm f;
    f.Frame->setTitle(message);
    // At most three choices are used; any beyond the third are ignored.
    const int n = int(std::min<qsizetype>(choices.size(), 3));
    if (n == 3)
        f.showThirdChoice();
    for (int i = 0; i < n; ++i)
        f.OptBtn(i)->setText(choices[i]);
    // The choice that destroys nothing holds the focus and so is selected
    // when the dialog opens: Enter alone changes nothing.
    const int first = std::clamp(selected, 0, n - 1);
    f.OptBtn(first)->setChecked(true);
    f.OptBtn(first)->setFocus();
    f.run();
    if (f.closedByCloseBox())
        return std::nullopt;
    for (int i = 0; i < n; ++i)
        if (f.OptBtn(i)->isChecked())
            return i;
    // Nothing checked gives no choice, the same as the close box.
    return std::nullopt;
}

bool ConfirmBox(const QString &message, const QString &first, const QString &second)
{
    // The second choice starts selected. The close box and the second choice both give false; only
    // the first gives true.
    return ChooseBox(message, {first, second}, 1).value_or(1) == 0;
}

namespace {

QString requestLine(const QString &prompt, const QString &defaultText, QLineEdit::EchoMode echo)
{
    // The form is created on first use and reused on later calls, with its prompt, echo mode and
    // text set afresh each time.
    if (!requestForm)
        requestForm = new Request_frm;
    Request_frm &f = *requestForm;
    f.message->setText(prompt);
    f.ebox->setEchoMode(echo);
    f.ebox->setText(defaultText);
    ScaleForm(f);
    SelectAllText(f.ebox);
    f.run();
    // After the close box, the form is deleted and the QPointer empties, so the next call builds a
    // new one. The empty string returned cannot be told apart from an empty line typed and
    // confirmed with Return.
    if (!requestForm || requestForm->unloaded()) {
        // Closed with the close box: unloaded; the next call loads it afresh.
        delete requestForm.data();
        return QString();
    }
    return f.ebox->text();
}

} // namespace

QString RequestInput(const QString &prompt, const QString &defaultText)
{
    // A default text that starts with '*' is shown masked, as a password is.
    return requestLine(prompt, defaultText,
                       defaultText.startsWith(QLatin1Char('*')) ? QLineEdit::Password : QLineEdit::Normal);
}

QString RequestPassword(const QString &prompt)
{
    return requestLine(prompt, QString(), QLineEdit::Password);
}

void ShowMessageWindow(const QString &message)
{
    if (!messageForm) {
        messageForm = new Message_frm;
        // On deletion the QPointer empties, so the next call builds the window again.
        messageForm->setAttribute(Qt::WA_DeleteOnClose);   // the close box unloads it
    }
    messageForm->message->setText(message);
    ui::ShowModeless(*messageForm);
}

void HideMessageWindow()
{
    // The window is only hidden, so the same instance is shown again by the next
    // ShowMessageWindow.
    if (messageForm)
        messageForm->hide();
}

} // namespace kr
