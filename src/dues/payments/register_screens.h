#pragma once

namespace kr {

// The payment and year-data screens for the main menu's 会費管理 tab.
void RegisterDuesPaymentScreens();

} // namespace kr
