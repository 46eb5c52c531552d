/*
 * Registers the two budget screens by name, each with a factory that builds a new form on every
 * call.
 */
#include "register_budget_screens.h"

#include "keihi_list_frm.h"
#include "yosan_frm.h"

#include "shell/screen_registry.h"

namespace kr {

void RegisterBudgetScreens()
{
    RegisterScreen(QStringLiteral("Yosan_frm"), [] { return new Yosan_frm; });
    RegisterScreen(QStringLiteral("KeihiList_frm"), [] { return new KeihiList_frm; });
}

} // namespace kr
