#include "register_screens.h"

namespace kr::exchange {

void RegisterExchangeScreens()
{
}

} // namespace kr::exchange
