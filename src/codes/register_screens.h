#pragma once

namespace kr {
// Registers the code-table screens with the main menu.
void RegisterCodeScreens();
} // namespace kr
