#include "register_screens.h"

#include "shell/screen_registry.h"

namespace kr {

void RegisterDuesDepositScreens()
{
}

} // namespace kr
