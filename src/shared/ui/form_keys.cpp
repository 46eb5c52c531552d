// The keys a form sees before its controls, and the focus changes of its
// fields: Enter and Up moving along the tab order, the declared keys and
// the entry cycle.
#include "form.h"

#include "boundary.h"
#include "entry_cycle.h"
#include "fields.h"
#include "shared/ui/number_box.h"

#include "shared/text/convert.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <memory>

namespace kr {

// ---- keys

void Form::bindKey(int qtKey, std::function<void()> command, Typing typing)
{
    bindKey(qtKey, nullptr, std::move(command), typing);
}

void Form::bindKey(int qtKey, const QObject *button, std::function<void()> command, Typing typing)
{
    command = [this, qtKey, typing, button = QPointer<const QObject>(button), run = std::move(command)] {
        RunCommand(this, qtKey, button.data(), typing, run);
    };
    for (auto &k : keyCommands_) {
        if (k.key == qtKey) {
            k.command = std::move(command);
            return;
        }
    }
    keyCommands_.append({qtKey, std::move(command)});
}

void Form::setEntryCycle(EntryCycle cycle)
{
    entry_ = std::make_unique<EntryCycle>(std::move(cycle));
    if (entry_->searchButton)
        connectCommand(entry_->searchButton, &QAbstractButton::clicked, [this] { searchEntryMember(); });
}

void Form::searchEntryMember()
{
    if (entry_)
        followEntryMove(entry_->searchMember());
}

void Form::followEntryMove(const EntryMove &m)
{
    if (m.kind == EntryMove::Kind::Focus)
        focusField(m.to);
    else if (m.kind == EntryMove::Kind::After)
        focusNextField(tabIndex(m.to));
}

void Form::bindOneOfTwo(QCheckBox *a, QCheckBox *b)
{
    // setChecked sends no click, so neither command runs the other.
    connectCommand(a, &QCheckBox::clicked, [a, b] {
        a->setChecked(true);
        b->setChecked(false);
    });
    connectCommand(b, &QCheckBox::clicked, [a, b] {
        b->setChecked(true);
        a->setChecked(false);
    });
}

bool Form::runInit()
{
    const bool ok = ui::Guarded([this] { init(); });
    // The opening work may have shown controls the design kept hidden.
    fitWindowToControls();
    return ok;
}

// A key whose handling failed counts as consumed: the control must not act
// on it after the error was dealt with.
bool Form::handleKey(QWidget *receiver, QKeyEvent *e)
{
    bool consumed = true;
    ui::Guarded([&] { consumed = dispatchKey(receiver, e); });
    return consumed;
}

bool Form::dispatchKey(QWidget *receiver, QKeyEvent *e)
{
    int key = e->key();
    const auto mods = e->modifiers();
    if (key == Qt::Key_Backtab)
        key = Qt::Key_Tab;   // Shift+Tab: the Shift is in mods
    if (keyPreview_) {
        for (const auto &k : keyCommands_) {
            if (k.key == key) {
                // A copy: the command may close the window or rebind keys.
                const auto command = k.command;
                command();
                return true;
            }
        }
        if (keyDown(key, mods))
            return true;
    }
    bool handled = false;
    if (QWidget *field = registeredControlOf(receiver)) {
        const Control *c = control(field);
        int k = key == Qt::Key_Enter ? int(Qt::Key_Return) : key;
        if (fieldMovement_ && (c->kind == ControlKind::TextBox || c->kind == ControlKind::ComboBox))
            k = MapTabKey(*e);
        // A date (a fiscal year) is refused as its last box (its box) is
        // left, before the screen's Enter work uses it, by the rule the key
        // that lists or stores it applies.
        if (k == Qt::Key_Return)
            if (auto *box = qobject_cast<QLineEdit *>(field)) {
                RefuseDateEndingIn(box);
                RefuseListedYear(box);
                RefuseYearForRowsIn(box);
            }
        // A box that brings another record (a member's number) shows the
        // grids' rows anew: a row refused elsewhere goes with them.
        const RelistingRows relisting(window(), k, field);
        handled = fieldKeyDown(field, k, mods);
    }
    // Tab never walks Qt's own focus chain.
    return handled || key == Qt::Key_Tab;
}

bool Form::keyDown(int, Qt::KeyboardModifiers)
{
    return false;
}

bool Form::fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods)
{
    const Control *c = control(field);
    if (!c)
        return false;
    if (entry_) {
        const EntryMove m = entry_->key(field, key);
        if (m.kind == EntryMove::Kind::Control)
            return false;
        if (m.kind != EntryMove::Kind::Form) {
            followEntryMove(m);
            return true;
        }
    }
    switch (c->kind) {
    case ControlKind::TextBox:
    case ControlKind::ComboBox:
        if (!fieldMovement_)
            break;
        if (key == Qt::Key_Return || key == Qt::Key_Up) {
            if (auto *box = qobject_cast<QLineEdit *>(field))
                TruncateToMaxBytes(box);
            if (key == Qt::Key_Return)
                focusNextField(c->tabIndex);
            else
                focusPrevField(c->tabIndex);
            return true;
        }
        break;
    case ControlKind::CommandButton:
        if (key == Qt::Key_Return) {
            static_cast<QAbstractButton *>(field)->click();
            return true;
        }
        break;
    default:
        break;
    }
    if (key == Qt::Key_Tab) {
        tabToNext(*c, !(mods & Qt::ShiftModifier));
        return true;
    }
    return false;
}

// Tab on a control that is no entry box: the next control in tab order that
// can take the focus, as the platform's own Tab went.
void Form::tabToNext(const Control &from, bool forward)
{
    QList<const Control *> order;
    for (const auto &c : controls_) {
        if (!c.widget || c.tabIndex < 0 || !c.tabStop
            || (c.widget->focusPolicy() == Qt::NoFocus && !c.widget->focusProxy()))
            continue;
        if (c.kind == ControlKind::Label || c.kind == ControlKind::CaptionLabel
            || c.kind == ControlKind::Frame || c.kind == ControlKind::Picture || c.kind == ControlKind::Line)
            continue;
        if (!isFieldVisible(c.widget) || !c.widget->isEnabled())
            continue;
        order.append(&c);
    }
    if (order.isEmpty())
        return;
    std::sort(order.begin(), order.end(), [](auto *a, auto *b) { return a->tabIndex < b->tabIndex; });
    const Control *next = nullptr;
    if (forward) {
        for (auto *c : order)
            if (c->tabIndex > from.tabIndex) { next = c; break; }
        if (!next)
            next = order.first();
    } else {
        for (auto it = order.crbegin(); it != order.crend(); ++it)
            if ((*it)->tabIndex < from.tabIndex) { next = *it; break; }
        if (!next)
            next = order.last();
    }
    if (next->widget != from.widget)
        focusField(next->widget);
}

void Form::focusEvent(QWidget *receiver, bool in)
{
    QWidget *field = registeredControlOf(receiver);
    if (!field)
        return;
    // An editor laid over a cell is left with its typing written as Enter
    // writes it; refused, it keeps the typing and the focus.
    // Neither is done when the focus goes to a control that throws the
    // typing away, nor while a command does. A row stored whole is stored
    // as the focus leaves its grid and editor, after the editor's write.
    QWidget *to = QApplication::focusWidget();
    const bool discarded = TypingDiscarded() || DiscardsTyping(to);
    if (!in && !discarded && HoldsUnwrittenTyping(field)
        && !ui::Guarded([&] { WriteOpenCellEditors(field->window()); }))
        return;
    if (!in && !discarded && !ui::StoreRowsLeftByFocus(receiver, to))
        return;
    ui::Guarded([&] {
        if (in)
            fieldGotFocus(field);
        else
            fieldLostFocus(field);
    });
}

void Form::fieldGotFocus(QWidget *field)
{
    if (entry_)
        entry_->gotFocus(field);
}

void Form::fieldLostFocus(QWidget *field)
{
    if (entry_ && entry_->lostFocus(field))
        return;
    // Narrowed, never cut: a box holds to its column as typed, and a text
    // longer still (a row stored before) is refused by the save naming the
    // box rather than cut as the focus goes to a save button.
    if (auto *box = qobject_cast<QLineEdit *>(field))
        NarrowBoxText(box);
}

} // namespace kr
