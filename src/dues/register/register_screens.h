#pragma once

namespace kr {
// Registers the dues register's screens with the main menu.
void RegisterDuesRegisterScreens();
// Lets the member card's deletion end the deleted member's due months
// (ReleaseMemberDueMonths).
void InstallDuesRegisterHooks();
} // namespace kr
