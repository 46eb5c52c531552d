#include "register_screens.h"

namespace kr {
void RegisterCodeScreens()
{
}
} // namespace kr
