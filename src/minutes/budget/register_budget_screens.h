#pragma once

namespace kr {
// Registers the budget and expense screens with the main menu.
void RegisterBudgetScreens();
} // namespace kr
