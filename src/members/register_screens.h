#pragma once

namespace kr {
// Registers the member register's screens with the main menu.
void RegisterMemberScreens();
} // namespace kr
