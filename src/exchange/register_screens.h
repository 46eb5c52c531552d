#pragma once
// Puts the branch exchange screens on the main menu.

namespace kr::exchange {

void RegisterExchangeScreens();

} // namespace kr::exchange
