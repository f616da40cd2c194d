// A simulated PC for tests: a fresh Windows of the chosen kind, the front-end on drive D:.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/forms.h"
#include "platform/sim/machine.h"
#include "platform/sim/pc_folder.h"

namespace platform::sim {

inline MachineDescription Windows7x64() { return MachineDescription{}; }

inline MachineDescription WindowsXp32() {
  MachineDescription xp;
  xp.name = u"XP";
  xp.major = 5;
  xp.minor = 1;
  xp.servicePack = u"Service Pack 3";
  xp.architecture = 0;
  xp.uac = false;
  return xp;
}

// The user's programs start elevated (an elevated shell, Wine).
inline MachineDescription Elevated(MachineDescription description) {
  description.elevated = true;
  return description;
}

class SimPc {
 public:
  explicit SimPc(MachineDescription description = Windows7x64())
      : machine(std::move(description)), scope_(machine) {
    CreateStandardFolders(machine);
    machine.files.AddDrive(u'D', false);
    machine.program.path = u"D:\\qrvInstaller.exe";
    machine.program.commandLine = u"\"D:\\qrvInstaller.exe\"";
    machine.program.currentDirectory = u"D:\\";
    machine.files.WriteFile(machine.program.path, "qrvsim program\n");
    Application::Reset();
  }

  // Writes a program script; `body` is the directives after the header line.
  void Program(const Text& path, const std::string& body) {
    machine.files.ForceDirectories(ParentPath(path));
    ASSERT_EQ(machine.files.WriteFile(path, "qrvsim program\n" + body), kSuccess) << ToUtf8(path);
  }

  void Answers(const std::string& answers) {
    std::string error;
    ASSERT_TRUE(machine.user.Load(answers, "answers", &error)) << error;
  }

  std::string TraceText() const { return machine.trace.Format(); }

  Machine machine;

 private:
  MachineScope scope_;
};

}  // namespace platform::sim
