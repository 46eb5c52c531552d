#pragma once

namespace kr {
// Registers the dues register's screens with the main menu.
void RegisterDuesRegisterScreens();
} // namespace kr
