// A simulated PC with the installer on drive D:, and what a run of the program left behind.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "installer/installer.h"
#include "platform/profile.h"
#include "platform/shell.h"
#include "platform/sim/run.h"
#include "sim/sim_pc.h"

namespace installer {

using platform::Text;
using platform::sim::Machine;
using platform::sim::RunStopped;
using platform::sim::TraceEvent;

class InstallerPc : public platform::sim::SimPc {
 public:
  explicit InstallerPc(platform::sim::MachineDescription description = platform::sim::Windows7x64())
      : SimPc(std::move(description)) {
    Program(u"D:\\Utility.exe", "title \"Trelvo Link K7 Utility\"\nhang\n");
  }

  // The .NET Framework, the C++ runtime, the 64-bit driver 01.00 and the x64 application 2.1.0.5
  // recorded as installed on the x64 PC: nothing to do for the install sequence.
  void MakeEverythingCurrent() {
    using platform::Hive;
    using platform::sim::RegValue;
    auto& registry = machine.registry;
    registry.Create(Hive::LocalMachine, u"SOFTWARE\\WOW6432Node\\Microsoft\\NET Framework Setup\\NDP\\v4\\Client")
        .SetValue(RegValue::Dword(u"Install", 1));
    registry.Find(Hive::LocalMachine, u"SOFTWARE\\WOW6432Node\\Microsoft\\NET Framework Setup\\NDP\\v4\\Client")
        ->SetValue(RegValue::String(u"Version", u"4.0.30319"));
    registry.Create(Hive::LocalMachine, u"SOFTWARE\\WOW6432Node\\Microsoft\\VisualStudio\\10.0\\VC\\VCRedist\\x64")
        .SetValue(RegValue::Dword(u"Installed", 1));
    registry.Create(Hive::LocalMachine, u"SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
                                        u"{A04C8E27-D6F1-4B3A-9E85-3F72B1C0D964}")
        .SetValue(RegValue::String(u"DisplayVersion", u"01.00"));
    registry.Create(Hive::LocalMachine, u"SOFTWARE\\Classes\\Installer\\Assemblies\\C:|Program Files|Halvoren|"
                                        u"Trelvo Link For K7 Series|x64|TrelvoLinkK7.exe")
        .SetValue(RegValue::MultiString(u"TrelvoLinkK7,Version=\"2.1.0.5\",Culture=\"neutral\"", {u""}));
  }

  // The installation medium of the shipped templates, laid on D:.
  void LayMedium() {
    namespace fs = std::filesystem;
    const fs::path medium = fs::path(QRV_SOURCE_DIR) / "pcs" / "media" / "k7-cd";
    for (const auto& entry : fs::recursive_directory_iterator(medium)) {
      if (!entry.is_regular_file()) continue;
      Text path = u"D:";
      for (const auto& part : fs::relative(entry.path(), medium)) path += u"\\" + platform::FromUtf8(part.string());
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream content;
      content << in.rdbuf();
      machine.files.ForceDirectories(platform::sim::ParentPath(path));
      ASSERT_EQ(machine.files.WriteFile(path, content.str()), platform::kSuccess) << entry.path();
    }
  }

  // Starts the program with `arguments`, as another start on the same PC when it ran before.
  // Returns the reason when the run stopped instead of ending.
  std::string Run(const std::vector<Text>& arguments) {
    return platform::sim::RunProgram(machine, machine.program.path, arguments, Main).stopped;
  }

  Text Log(const Text& key) const {
    return platform::ReadProfileString(u"D:\\qrvInstaller.log", u"qrvInstaller", key, u"<none>");
  }

  void WriteLog(const std::string& content) {
    ASSERT_EQ(machine.files.WriteFile(u"D:\\qrvInstaller.log", content), platform::kSuccess);
  }

  // The forms shown modally, in order, by name.
  std::vector<std::string> ModalWindows() const {
    std::vector<std::string> names;
    for (const TraceEvent& event : machine.trace.OfKind("window")) {
      if (event.action == "shown modal") names.push_back(event.window);
    }
    return names;
  }

  // The first showing of the form `window`, modal or not; null when it was not shown.
  std::optional<TraceEvent> Shown(const std::string& window) const {
    for (const TraceEvent& event : machine.trace.OfKind("window")) {
      if (event.window == window && event.action.starts_with("shown")) return event;
    }
    return std::nullopt;
  }

  // True when a showing of the form `window` had a control line holding `part`.
  bool ShownWith(const std::string& window, const std::string& part) const {
    for (const TraceEvent& event : machine.trace.OfKind("window")) {
      if (event.window != window || !event.action.starts_with("shown")) continue;
      for (const std::string& line : event.texts) {
        if (line.find(part) != std::string::npos) return true;
      }
    }
    return false;
  }

  // True when a started or failed command line holds `part`.
  bool Launched(const std::string& part) const {
    for (const std::string& line : machine.trace.Field("launch", &TraceEvent::path)) {
      if (line.find(part) != std::string::npos) return true;
    }
    return false;
  }
};

}  // namespace installer
