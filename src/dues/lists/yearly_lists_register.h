#pragma once

namespace kr {

// The yearly payment status and yearly totals screens for the main menu's 会費管理 tab.
void RegisterYearlyListScreens();

} // namespace kr
