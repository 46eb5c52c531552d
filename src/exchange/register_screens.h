#pragma once
// Puts the branch exchange screens on the main menu.

namespace kr {

void RegisterExchangeScreens();

} // namespace kr
