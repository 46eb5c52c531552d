#pragma once
// The base of every screen and dialog.
//
// A Form is a top-level window holding a registry of its controls, in the
// window's own order, each with its designed place and size in twips, its
// font size, its tab index and its tab stop. Field-to-field movement follows
// the program's own tab indexes, not Qt's focus chain: the form sees every key
// before the focused control (key preview), turns Tab into Enter and
// Shift+Tab into Up in entry boxes, and moves with Enter and Up.
//
// A screen declares its controls in its constructor with the add... helpers
// (places in twips as designed: 15 twips are one pixel at scale 1), handles
// keys by overriding keyDown (the whole window) and fieldKeyDown (one
// control), or declares what Enter does in its entry boxes as an entry cycle
// (setEntryCycle, entry_cycle.h), and does its opening work in init().
//
// Keys that run a command wherever the focus is (Esc, F1, F2, F10...) are
// declared in the constructor with bindKey; keyDown stays for the few keys
// that depend on more than the key. Every key, click, focus change and
// opening work goes through the error boundary of boundary.h.

#include "boundary.h"
#include "cell_write.h"
#include "listing_labels.h"
#include "number_box.h"

#include "twips.h"

#include <QLabel>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <type_traits>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace kr {

class FlexGrid;
struct EntryCycle;
struct EntryMove;

// Runs a command a key or a button starts, inside its error boundary: the
// labels of the listings it starts are emptied, and shown again as they were
// if it starts none (ui::ListingCommand); the dates it uses are refused first.
// What a cell editor holds is the grid's, and a changed row of a grid stored
// whole is stored, before any command reads them; closing the screen (Esc)
// and a command that throws the typing away (declared so, or run by a
// control declared so) read none of it.
template <class Command>
void RunCommand(const QWidget *window, int key, const QObject *button, Typing typing, Command &&command)
{
    if (key == Qt::Key_Escape || DiscardsTyping(button))
        typing = Typing::Discarded;
    if (typing == Typing::Discarded) {
        // Esc's closing may yet be refused: its editors stay as they are.
        const DiscardingTyping discarding(window, key != Qt::Key_Escape);
        const ui::ListingCommand listing(window, key, button);
        command();
        return;
    }
    WriteOpenCellEditors(window);
    const RowsLeftForCommand rowsLeft(window, key, button);
    const ui::ListingCommand listing(window, key, button);
    RefuseDeclaredDates(window, key, button);
    command();
}

// ---------------------------------------------------------------- controls

enum class ControlKind {
    TextBox, ComboBox, Label, CaptionLabel, CommandButton, CheckBox, OptionButton,
    Frame, Line, Grid, TabControl, ScrollBar, Picture, Other
};

// Input-method mode of an entry box. Off disables the input method; the
// Japanese modes are hints the platform may ignore.
enum class Ime { Default, Off, Hiragana, Katakana, HalfKatakana };

// Elements of a control array (Command(0), ebox(3), F6(1)), indexed as designed.
// Indexes need not be contiguous (a dialog may hold only Btn(3)).
template <class W>
class ControlArray {
public:
    W *operator()(int index) const { return items_.value(index, nullptr); }
    void set(int index, W *w) { items_.insert(index, w); }
    bool contains(int index) const { return items_.contains(index); }
    int indexOf(const QObject *w) const
    {
        for (auto it = items_.cbegin(); it != items_.cend(); ++it)
            if (it.value() == w)
                return it.key();
        return -1;
    }
    QList<int> indexes() const { return items_.keys(); }
    QList<W *> widgets() const { return items_.values(); }
    int count() const { return int(items_.size()); }
    // Calls fn(index) when an element is clicked, inside the error boundary.
    // Elements added later are not connected: call it once the array is
    // complete.
    template <class Fn>
    void onClicked(QObject *context, Fn fn) const
    {
        for (auto it = items_.cbegin(); it != items_.cend(); ++it) {
            const int i = it.key();
            W *w = it.value();
            QObject::connect(w, &W::clicked, context, [fn, i, w] {
                ui::Guarded([&] { RunCommand(w->window(), 0, w, Typing::Read, [&] { fn(i); }); });
            });
        }
    }

private:
    QMap<int, W *> items_;
};

// A label that can be clicked (the "クリア" text of the lookup dialogs).
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *e) override;
};

// Options of the add... helpers. Designated initializers keep declarations
// short: addTextBox({2745, 930, 3975, 315}, 2, {.maxLength = 13, .ime = Ime::Off}).
struct BoxOpts {
    int maxLength = 0;                 // Shift-JIS bytes (the column's size), held while typed (HoldToColumnSize); 0: no limit
    QString caption = {};              // the box's name in a notice (its accessible name); empty: its caption label
    Ime ime = Ime::Default;
    Qt::Alignment align = Qt::AlignLeft;
    QString font = {};                   // family; empty: the form's font
    double points = 0;                 // 0: the form's size
    QWidget *in = nullptr;             // container (frame, tab page); the form when null
    bool narrow = false;               // full-width typing kept half-width before any cut (KeepNarrowed)
};
struct LabelOpts {
    QString font = {};
    double points = 0;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool caption = false;              // a caption label (a screen's title or a field's name)
    QWidget *in = nullptr;
};
struct FontOpts {
    QString font = {};
    double points = 0;
    QWidget *in = nullptr;
};
struct ComboOpts {
    bool editable = false;
    Ime ime = Ime::Default;
    QString font = {};
    double points = 0;
    QWidget *in = nullptr;
};

// ---------------------------------------------------------------- the form

class Form : public QWidget {
    Q_OBJECT
public:
    struct Control {
        QPointer<QWidget> widget;
        ControlKind kind = ControlKind::Other;
        double left = 0, top = 0, width = 0, height = 0;   // twips, relative to the container
        double fontSize = 0;                               // points
        int tabIndex = -1;                                 // -1: no place in the tab order
        bool tabStop = true;
    };

    explicit Form(QWidget *parent = nullptr);
    ~Form() override;

    // Title and inner size in twips as designed.
    void setDesign(const QString &caption, int widthTwips, int heightTwips);
    double widthTwips() const { return width_; }
    double heightTwips() const { return height_; }

    // ---- registry
    // Registers a control made by the screen itself; returns its index in the
    // window's control list. The widget is placed at once.
    int addControl(QWidget *w, ControlKind kind, Twips at, int tabIndex = -1);
    const QList<Control> &controls() const { return controls_; }
    Control *control(const QWidget *w);
    const Control *control(const QWidget *w) const;
    int controlIndex(const QWidget *w) const;
    // The registered control that holds w (w itself or an ancestor), or null.
    QWidget *registeredControlOf(QWidget *w) const;
    void setTabIndex(QWidget *w, int tabIndex);
    int tabIndex(const QWidget *w) const;
    void setTabStop(QWidget *w, bool on);
    bool tabStop(const QWidget *w) const;
    // Moves or resizes a control at run time (twips; editors laid over cells).
    void setTwips(QWidget *w, double left, double top, double width, double height);

    // ---- helpers that create and register controls
    QLineEdit *addTextBox(Twips at, int tabIndex, BoxOpts o = {});
    QPlainTextEdit *addMemoBox(Twips at, int tabIndex, BoxOpts o = {});
    QLabel *addLabel(const QString &text, Twips at, LabelOpts o = {});
    ClickLabel *addClickLabel(const QString &text, Twips at, LabelOpts o = {});
    // A label on the left and an entry box; returns the box.
    QLineEdit *addLabelledBox(const QString &caption, Twips labelAt, Twips boxAt, int tabIndex,
                              BoxOpts o = {});
    QPushButton *addButton(const QString &text, Twips at, int tabIndex = -1, FontOpts f = {});
    // The small picture button beside a code or member box that opens its search.
    QPushButton *addLookupButton(Twips at, int tabIndex = -1, FontOpts f = {});
    QComboBox *addComboBox(Twips at, int tabIndex, ComboOpts o = {});
    QCheckBox *addCheckBox(const QString &text, Twips at, int tabIndex = -1, FontOpts f = {});
    QRadioButton *addOptionButton(const QString &text, Twips at, int tabIndex = -1, FontOpts f = {});
    QGroupBox *addFrame(const QString &caption, Twips at, int tabIndex = -1, FontOpts f = {});
    FlexGrid *addGrid(Twips at, int tabIndex = -1, FontOpts f = {});
    QLabel *addPicture(const QPixmap &picture, Twips at, QWidget *in = nullptr);
    QTabWidget *addTabControl(const QStringList &pages, Twips at, int tabIndex = -1, FontOpts f = {});

    // ---- scaling (once per loaded window) and centring
    // Scales the window by the screen scale, or by as much of it as lets the
    // window fit the free area of the screen it opens on (its caller's), and
    // centres it there.
    void scaleForm();
    void centerForm();
    bool isScaled() const;
    // The scale the window is drawn at; 0 before it is scaled.
    double scale() const { return scale_; }
    // Whether it is drawn smaller than the screen scale, to fit its screen.
    bool fittedToScreen() const { return fittedToScreen_; }
    // Grows the window, never shrinks it, until every control it shows lies
    // inside with a small margin: designed sizes were measured for another
    // font, and a frame cut by the window's edge hides what it holds. Done
    // when the window is scaled, shown and after its opening work.
    void fitWindowToControls();
    // Widens a command button whose caption, with a little room on each
    // side, does not fit, into the free room beside it on its line (its
    // neighbours stay where they are). Done when the window is scaled and shown.
    void fitButtonCaptions();
    // Widens the window by px, keeping its design: the controls named widen
    // with it, a control about the middle of the window stays there, one
    // that lies right of a widened one on its line moves right, the rest stay. A window that is
    // shown stays over the middle of where it was, inside its screen.
    void widenWindow(int px, const QList<QWidget *> &widening);
    // Sizes the window for what it holds (a message, a list's columns):
    // done once it is scaled and each time before it is placed to open.
    // Nothing by default.
    virtual void fitContents() {}

    // ---- focus
    void focusNextField(int tabIndex);
    void focusPrevField(int tabIndex);
    void setFocusControl(int index);
    void clearForm();
    // Brings forward every tab page that holds the field, so that it can be
    // seen: before the focus goes to it by the movement or by a refusal
    // that names it.
    virtual void revealField(QWidget *field);

    // ---- keys
    // The form sees each key before the focused control; on by default.
    void setKeyPreview(bool on) { keyPreview_ = on; }
    bool keyPreview() const { return keyPreview_; }
    // Enter and Up move between entry boxes by default; dialogs whose keys do
    // only what the focused control does turn this off.
    void setFieldMovement(bool on) { fieldMovement_ = on; }
    bool fieldMovement() const { return fieldMovement_; }

    // A command run by a key wherever the focus is, before the key reaches
    // keyDown and the focused control; the key is consumed. Declared in the
    // constructor; a later binding of the same key replaces the earlier.
    // The dates declared as used by the key (or the button of a command) are
    // checked against the bounds of their kind before the command runs.
    struct KeyCommand {
        int key = 0;   // Qt key code; any modifiers
        std::function<void()> command;
    };
    // A command that throws the screen's typing away (a clearing or
    // cancelling one) is bound with Typing::Discarded.
    void bindKey(int qtKey, std::function<void()> command, Typing typing = Typing::Read);
    // The key of a button that bears its name: it runs as the button does,
    // the dates and listings declared with either its key or its button
    // taken as used by both.
    void bindKey(int qtKey, const QObject *button, std::function<void()> command, Typing typing = Typing::Read);
    const QList<KeyCommand> &keyCommands() const { return keyCommands_; }
    // The commands of a button row whose captions name their keys
    // ("画面ｸﾘｱ(F1)"): one line per command binds the key and connects the
    // button, so the two never do different things. A button of -1 is a key
    // alone, a key of 0 a button alone.
    struct ButtonCommand {
        int button = -1;
        int key = 0;
        std::function<void()> command;
        // Discarded: the command throws the typing away (画面ｸﾘｱ), its button
        // declared so (DeclareDiscardsTyping).
        Typing typing = Typing::Read;
    };
    template <class Button>
    void bindCommands(const ControlArray<Button> &buttons, std::initializer_list<ButtonCommand> commands)
    {
        for (const ButtonCommand &c : commands) {
            Button *b = c.button >= 0 ? buttons(c.button) : nullptr;
            if (c.key)
                bindKey(c.key, b, c.command, c.typing);
            if (b) {
                if (c.typing == Typing::Discarded)
                    DeclareDiscardsTyping(b);
                QObject::connect(b, &Button::clicked, this, [this, key = c.key, b, command = c.command] {
                    ui::Guarded([&] { RunCommand(this, key, b, Typing::Read, command); });
                });
            }
        }
    }
    // The Enter work and order of the screen's entry boxes as data
    // (entry_cycle.h), read by the default fieldKeyDown, fieldGotFocus and
    // fieldLostFocus. Its search button is connected here.
    void setEntryCycle(EntryCycle cycle);
    // The cycle's member search, as its F6 key and button run it.
    void searchEntryMember();
    // Two check boxes of which exactly one is ticked, as with option buttons:
    // a click on either ticks it and unticks the other.
    void bindOneOfTwo(QCheckBox *a, QCheckBox *b);
    // Connects a signal of a control to a command of the screen, run inside
    // the error boundary (buttons whose clicks are no control array). The
    // command takes the signal's arguments or none.
    template <class Sender, class Signal, class Fn>
    QMetaObject::Connection connectCommand(Sender *sender, Signal signal, Fn fn)
    {
        return QObject::connect(sender, signal, this, [this, sender, fn](auto &&...args) {
            ui::Guarded([&] {
                // A button's command, as a keyed one, reads what a cell
                // editor holds as the grid's and stores a changed row,
                // however the button was pressed (a click from code
                // included), unless it throws the typing away; a grid's own
                // signals, its scrolling among them, are no command.
                std::optional<DiscardingTyping> discarding;
                std::optional<RowsLeftForCommand> rowsLeft;
                if constexpr (std::is_base_of_v<QAbstractButton, Sender>) {
                    if (DiscardsTyping(sender)) {
                        discarding.emplace(this);
                    } else {
                        WriteOpenCellEditors(this);
                        rowsLeft.emplace(this, 0, sender);
                    }
                }
                const ui::ListingCommand listing(this, 0, sender);
                if constexpr (std::is_invocable_v<const Fn &, decltype(args)...>)
                    fn(args...);
                else
                    fn();
            });
        });
    }

    // ---- life
    // The screen's opening work, run after the window is shown.
    virtual void init() {}
    // Runs init inside the error boundary (the way the menu opens a screen);
    // false when an error escaped it.
    bool runInit();
    // Closing a screen opened from the main menu brings the menu back through
    // screenClosed. The shell fills the hook and sets the flag on the screens
    // it opens.
    void setReturnsToMenu(bool on) { returnsToMenu_ = on; }
    bool returnsToMenu() const { return returnsToMenu_; }
    static std::function<void(Form &)> screenClosed;

    // The text a modal run shows besides the title (a dialog's message); the
    // seam records it.
    virtual QString shownText() const { return QString(); }

    // Called by the key filter: true when the key was consumed.
    bool handleKey(QWidget *receiver, QKeyEvent *e);

Q_SIGNALS:
    // The window was hidden or closed: a modal wait on it ends.
    void dismissed();
    // The window was closed (unloaded).
    void closed();

protected:
    // Key preview: key is a Qt key code (Tab, not yet mapped), mods the
    // modifiers. Return true to consume the key. The default consumes nothing.
    virtual bool keyDown(int key, Qt::KeyboardModifiers mods);
    // A key in a registered control after the preview. In text and combo
    // boxes Tab has already become Enter and Shift+Tab Up (MapTabKey), and
    // Qt::Key_Enter is Qt::Key_Return. The default does the entry cycle's
    // work first, then moves: Enter and Up in an entry box cut its text to
    // its maximum length and go to the next or previous field; Enter on a
    // command button clicks it; Tab on other controls goes to the next
    // control in tab order.
    virtual bool fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods);
    // Focus events of registered controls. The defaults do the entry cycle's
    // work; fieldLostFocus then narrows a text box that keeps its text
    // narrowed (NarrowBoxText), without the cut that Enter and Up make.
    virtual void fieldGotFocus(QWidget *field);
    virtual void fieldLostFocus(QWidget *field);
    // Gives a field the focus during movement; a text box also gets its whole
    // text selected.
    virtual void focusField(QWidget *field);
    // Whether a field counts as visible for movement: hidden itself or in a
    // hidden container is not; a page of a tab control that is not in front is.
    virtual bool isFieldVisible(const QWidget *field) const;
    // Asked before the window closes; false keeps it open.
    virtual bool queryClose() { return true; }

    void closeEvent(QCloseEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    friend class KeyPreviewFilter;
    QList<Control> controls_;
    double width_ = 0, height_ = 0;
    double scale_ = 0;
    bool fittedToScreen_ = false;
    bool keyPreview_ = true;
    bool fieldMovement_ = true;
    bool returnsToMenu_ = false;
    QList<KeyCommand> keyCommands_;
    std::unique_ptr<EntryCycle> entry_;

    int add(QWidget *w, ControlKind kind, Twips at, int tabIndex, QWidget *in,
            const QString &font, double points);
    void place(const Control &c);
    // Scales the design by s, the grids' column widths by s / wanted.
    void applyScale(double s, double wanted);
    QWidget *findCandidate(int target) const;
    void searchField(int target, int step);
    void tabToNext(const Control &from, bool forward);
    void focusEvent(QWidget *receiver, bool in);
    bool dispatchKey(QWidget *receiver, QKeyEvent *e);
    void followEntryMove(const EntryMove &m);
};

// ---------------------------------------------------------------- the named procedures

// Scales the window once by ScreenScale (a stored 0 becomes 1) and centres it.
void ScaleForm(Form &form);
// Centres the window and takes command buttons, check boxes, scroll bars and
// grids out of the tab order.
void CenterForm(Form &form);
// Moves to the entry box with the next or previous tab index; past a gap or
// the end the movement wraps to tab index 0; hidden and disabled boxes are
// passed over. When no control can be reached the focus stays where it is.
void FocusNextField(Form &form, int tabIndex);
void FocusPrevField(Form &form, int tabIndex);
// Gives the focus to the control at that position of the window's control list.
void SetFocusControl(Form &form, int index);
// Key codes as the screens' key handlers compare them (the Windows virtual-key
// numbers): Tab 9, Enter 13, Up 38; shift 1 is Shift alone.
namespace vbkey {
constexpr int Tab = 9;
constexpr int Enter = 13;
constexpr int Up = 38;
} // namespace vbkey
// Tab with the shift state 1 gives Up (38), Tab with any other state Enter
// (13); every other key code comes back unchanged.
int MapTabKey(int keyCode, int shift);
// The same on a Qt key event: Tab and Backtab with Shift alone give
// Qt::Key_Up, Tab otherwise Qt::Key_Return; Qt::Key_Enter gives Qt::Key_Return.
int MapTabKey(const QKeyEvent &e);
// Focus into the box with its whole text selected, its tab page brought forward.
void SelectAllText(QLineEdit *box);
// Shows the box a notice named: the tab page holding it brought forward and
// the focus in it (a text box with its whole text selected).
void ShowField(QWidget *field);
// Empties every text box and unselects every combo box of the window.
void ClearForm(Form &form);

// Controls designed to lie on one another (an entry box laid over a list's
// cell, two boxes of which the screen shows one at a time): the only places
// where two visible controls may share pixels. A control may be in several
// stacks.
void DeclareStack(std::initializer_list<QWidget *> widgets);
// Whether a and b were declared in one stack.
bool IsDeclaredStack(const QWidget *a, const QWidget *b);

} // namespace kr
