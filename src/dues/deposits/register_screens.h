#pragma once

namespace kr {

// The deposit, transfer and refund screens for the main menu's 会費管理 tab.
void RegisterDuesDepositScreens();

} // namespace kr
