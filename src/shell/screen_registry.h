#pragma once
// Screens of later subsystems make themselves known here at start-up, so the
// main menu can open them without including their folders.

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace kr {

using ScreenFactory = std::function<QWidget *()>;

// Registers the factory of a screen under its class name ("Yakuin_frm").
void RegisterScreen(const QString &name, ScreenFactory factory);
// Forgets a registration (tests that stand in for a screen).
void UnregisterScreen(const QString &name);
// True when a screen of that name is registered.
bool IsScreenRegistered(const QString &name);
// The names of every registered screen, sorted.
QStringList RegisteredScreens();
// Makes the screen (the caller shows it); nullptr when none is registered.
QWidget *CreateScreen(const QString &name);

} // namespace kr
