#pragma once
// The screens of every subsystem made known to the main menu, and the hooks
// through which an earlier subsystem reaches a later one, in one place for
// the program and for the checks that walk every screen.

namespace kr {

void RegisterEveryScreen();

} // namespace kr
