// The program entry, shared by the Windows program and the simulated PC.
#pragma once

namespace installer {

// Runs one start of the program; returns when its message loop has ended.
int RunProgram();

}  // namespace installer
