#pragma once
// The walk "a member typed over another, listed without Enter", one driver
// for every screen whose member box chooses what the screen lists, shows or
// stores: a member taken with Enter, another number (or a text that is none)
// typed over his and not entered, then the command that reads the box, by
// its key pressed in the box or by its button, as the office asks it either
// way. The tests state what each screen then shows; the walk is typed here
// once, as the office types it.

#include "support/ui_helpers.h"

#include "shared/ui/combo.h"

#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace kr::test {

// A screen seen through its member box.
struct MemberBoxWalk {
    QLineEdit *box = nullptr;
    QLabel *name = nullptr;        // the name beside the box; null: none looked at
    QComboBox *branch = nullptr;   // the branch a member taken stands under; null: none looked at
};

// A command that reads the member box without Enter: its key, pressed in
// the box, and the button that bears its name.
struct BoxCommand {
    int key = 0;
    QPushButton *button = nullptr;
};

// The two ways the office asks a command.
enum class AskedBy { Key, Button };
inline constexpr AskedBy kKeyAndButton[] = {AskedBy::Key, AskedBy::Button};

inline std::string AskedByName(AskedBy by, const BoxCommand &command)
{
    return by == AskedBy::Button ? "button " + command.button->text().toStdString()
                                 : "key " + QKeySequence(command.key).toString().toStdString();
}

inline void Ask(const MemberBoxWalk &screen, const BoxCommand &command, AskedBy by)
{
    if (by == AskedBy::Button)
        command.button->click();
    else
        press(screen.box, command.key);
}

// What the member taken first is: his number as typed, and what the screen
// shows for him once Enter took him (each checked where given).
struct TakenMember {
    QString number;
    QString name = {};
    std::optional<int> branch = std::nullopt;   // the item data of the branch chosen
};

// `first` typed and taken with Enter (named beside the box, his branch
// chosen, each where given), `withHim` done where given (his listing, his
// calendars opened), then `typed` typed over him without Enter.
inline void TypeOverATakenMember(const MemberBoxWalk &screen, const TakenMember &first, const QString &typed,
                                 const std::function<void()> &withHim = {})
{
    typeOver(screen.box, first.number);
    press(screen.box, Qt::Key_Return);
    if (screen.name && !first.name.isEmpty()) {
        ASSERT_EQ(screen.name->text(), first.name);
    }
    if (screen.branch && first.branch) {
        ASSERT_EQ(ComboItemData(screen.branch), *first.branch);
    }
    if (withHim) {
        withHim();
        if (::testing::Test::HasFatalFailure())
            return;
    }
    typeOver(screen.box, typed);
}

// The whole walk: TypeOverATakenMember, then the command asked `by` the key
// or the button. `answers`, where given, is the script's next step for the
// window the command opens (the roster pick where the member typed has
// several registrations).
inline void ListATypedOverMemberWithoutEnter(const MemberBoxWalk &screen, const TakenMember &first, const QString &typed,
                                             const BoxCommand &command, AskedBy by, ScriptedInteraction &script,
                                             Step answers = {})
{
    TypeOverATakenMember(screen, first, typed);
    if (::testing::Test::HasFatalFailure())
        return;
    if (answers)
        script.then(std::move(answers));
    Ask(screen, command, by);
}

} // namespace kr::test
