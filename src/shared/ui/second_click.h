#pragma once
// A click that closes a window (a lookup's row, a dialog's OK, a screen's
// close button) is done with once the window is gone; one that opens a window
// (a menu button, a lookup's image) once the new one is up. The office
// double-clicks its picks and its buttons: the second click of such a
// double-click then comes when the window is already hidden, or covered, and
// would press whatever lies there now (a screen's 前へ under a lookup's row, a
// button of the screen a menu button opened). It is dropped, press,
// double-click and release, before any window sees it. A single click, keys,
// and a second click that goes to the window the first one went to, are left
// as they are.

namespace kr::ui {

// Installs the filter on the application, once; every form does it when it is
// made.
void DropSecondClicksOfClosingClicks();

} // namespace kr::ui
