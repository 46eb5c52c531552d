#pragma once

namespace kr {
// Registers the commendation screens with the main menu.
void RegisterCommendationScreens();
} // namespace kr
