#pragma once

namespace kr {
// Registers the minutes and roster screens with the main menu.
void RegisterMinutesScreens();
} // namespace kr
