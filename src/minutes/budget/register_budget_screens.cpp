#include "register_budget_screens.h"

#include "shell/screen_registry.h"

namespace kr {

void RegisterBudgetScreens()
{
}

} // namespace kr
