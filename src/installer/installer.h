// Installer: the program entry, shared by the Windows program and the simulated PC.
#pragma once

namespace installer {

// One start of the program: creates the windows and runs the message loop until the launch
// logic has carried out its decision.
int Main();

}  // namespace installer
