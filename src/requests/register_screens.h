#pragma once

namespace kr {

// Makes the duty-request booklet screens known to the main menu.
void RegisterRequestScreens();

} // namespace kr
