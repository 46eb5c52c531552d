#pragma once

namespace kr {
// Registers the member output screens with the main menu.
void RegisterMemberOutputScreens();
} // namespace kr
