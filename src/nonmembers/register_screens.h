#pragma once

namespace kr {
// Registers the non-member screens with the main menu.
void RegisterNonMemberScreens();
} // namespace kr
