#pragma once
// The life of the program: the one-copy guard, the start-up that leads from
// the password screen to the main menu, and the end of the program.
//
// Ending is a request to the application's event loop; code that asks for
// the end returns at once and runs nothing more. Tests replace the ending
// and read whether it was asked for.

#include "shared/ui/boundary.h"

#include <QString>

#include <exception>
#include <functional>

namespace kr {

// ---- ending

// Ends the program: the event loop stops and no screen code runs afterwards;
// open screens go without their own closing work.
void EndProgram(int exitCode = 0);
// True once EndProgram was called in this run.
bool ProgramEnded();
int ProgramExitCode();
// What ending does; by default it quits the application's event loop.
// Tests install their own and clear the state with ResetProgramEnded.
extern std::function<void(int exitCode)> OnEndProgram;
void ResetProgramEnded();

// An error no procedure traps ends the program with the error's message: the
// message, the database closed, the end, so that nothing more is written
// from a state the program cannot vouch for.
// After the end was asked for, further errors pass without a message.
// InstallShellHooks makes it the error boundary's fatal action.
void EndOnUntrappedError(const std::exception &e);

// ---- one running copy

// Whether Shift and Ctrl are both held as the program starts (the way to run
// a second copy beside the first). Asks the window system; tests script it.
extern std::function<bool()> ShiftCtrlHeld;
// The lock file that marks a running copy: one per user of the machine.
QString InstanceLockPath();
// Uses another lock file (tests); an empty path restores the default.
void SetInstanceLockPath(const QString &path);
// Takes the lock of the running copy; false when another running copy holds
// it. The lock is held until ReleaseInstanceLock or the end of the process.
bool AcquireInstanceLock();
void ReleaseInstanceLock();

// ---- start-up

// Fills the hooks of the lower layers: a screen opened from the main menu
// brings the menu back when it closes, a fatal error at start-up is shown in
// the system message box, and an error the boundary finds fatal ends the
// program (EndOnUntrappedError). Called by StartProgram; further calls do
// nothing more.
void InstallShellHooks();
// Registers the shell's own screens with the menu's registry.
void RegisterShellScreens();
// The start of the program: loads and shows the password screen (Pass_frm),
// whose load runs the one-copy guard and opens KR.MDB. Returns false when the
// program ended during that load (see ProgramEnded); otherwise the event
// loop carries on from the password screen.
bool StartProgram();

} // namespace kr
