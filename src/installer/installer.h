// Installer: the program entry, shared by the Windows program and the simulated PC.
#pragma once

namespace installer {

// One start of the program: creates the windows and runs the message loop until the launch
// logic has carried out its decision.
int Main();

// Empties every variable of the run state and the framework's application state, as a new
// process finds them; Main begins with it, and a test that drives one window alone calls it.
void ResetRunState();

}  // namespace installer
