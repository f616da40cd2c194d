#include <gtest/gtest.h>

#include "installer/install_comm.h"
#include "installer_pc.h"

namespace installer {
namespace {

using platform::sim::Millis;

TEST(ShellRunWait, SearchesForTheHintedWindowThenWaitsForTheLaunchedProcess) {
  struct Case {
    const char* name;
    const char* program;  // script of D:\setup.exe; null: no such file
    bool elevate;
    const char16_t* hint;
    const char* answers;
    bool result;
    Millis elapsed;            // virtual time until ShellRunWait returns
    const char* foreground;    // title brought forward, or null
  };
  const Case cases[] = {
      {"no hint: the wait starts at once", "title \"HlvUsbDv Setup\"\nwait 20s\n", false, u"", "",
       true, 20000, nullptr},
      {"hint in the first pass costs no pause",
       "title \"Microsoft Visual C++ 2010 x64 Redistributable Setup\"\nwait 20s\n", false,
       u"Microsoft Visual C++ 2010", "", true, 20000,
       "Microsoft Visual C++ 2010 x64 Redistributable Setup"},
      // The child's window appears at 3 s; the wait is for the launched process alone.
      {"hint found in a later pass", "wait 3s\nrun \"D:\\child.exe\"\nwait 10s\n", false,
       u"HlvUsbDv", "", true, 13000, "InstallShield Wizard - HlvUsbDv"},
      {"hint never found: 31 passes and pauses", "title \"Setup\"\nwait 5s\n", false,
       u"HlvUsbDv", "", true, 31000, nullptr},
      {"elevated launch", "wait 20s\n", true, u"", "consent allow\n", true, 2000 + 20000, nullptr},
      {"declined elevation with a hint still searches", "wait 20s\n", true, u"HlvUsbDv",
       "consent deny\n", false, 2000 + 31000, nullptr},
      {"missing file without a hint returns after the shell's box", nullptr, false, u"",
       "msgbox OK expect \"Windows cannot find\"\n", false, 2000, nullptr},
      {"missing file with a hint", nullptr, false, u"HlvUsbDv", "msgbox OK\n", false, 2000 + 31000,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstallerPc pc;
    if (c.program != nullptr) pc.Program(u"D:\\setup.exe", c.program);
    pc.Program(u"D:\\child.exe", "title \"InstallShield Wizard - HlvUsbDv\"\nwait 60s\n");
    pc.Answers(c.answers);

    EXPECT_EQ(ShellRunWait(u"D:\\setup.exe", u"/clone_wait", c.elevate, c.hint), c.result);
    EXPECT_EQ(pc.machine.clock.now(), c.elapsed) << pc.TraceText();
    const std::vector<std::string> how = pc.machine.trace.Field("launch", &TraceEvent::detail);
    EXPECT_EQ(!how.empty() && how[0].starts_with("shell, verb runas"), c.elevate) << pc.TraceText();
    EXPECT_EQ(pc.machine.user.remaining(), 0u);
    const std::vector<TraceEvent> brought = pc.machine.trace.OfKind("window");
    if (c.foreground != nullptr) {
      ASSERT_EQ(brought.size(), 1u) << pc.TraceText();
      EXPECT_EQ(brought[0].action, "foreground");
      EXPECT_EQ(brought[0].windowCaption, c.foreground);
    } else {
      EXPECT_TRUE(brought.empty()) << pc.TraceText();
    }
  }
}

TEST(ShellRunWait, PassesTheParametersAndAnEmptyVerb) {
  InstallerPc pc;
  pc.Program(u"D:\\setup.exe", "wait 1s\n");
  ShellRunWait(u"D:\\setup.exe", u"-runfromtemp -l0x0409  -removeonly", false, u"");
  const std::vector<TraceEvent> launches = pc.machine.trace.OfKind("launch");
  ASSERT_EQ(launches.size(), 1u) << pc.TraceText();
  EXPECT_EQ(launches[0].action, "started");
  EXPECT_EQ(launches[0].detail, "shell");
  EXPECT_EQ(launches[0].path, "\"D:\\setup.exe\" -runfromtemp -l0x0409  -removeonly");
}

TEST(ActivateWindowByTitle, MatchesTheHintAnywhereInTheFirst99CharactersExactly) {
  struct Case {
    const char* name;
    Text title;
    bool matches;
  };
  const Text hint = u"HlvUsbDv";
  const Case cases[] = {
      {"whole title", u"HlvUsbDv", true},
      {"inside a title", u"InstallShield Wizard - HlvUsbDv Setup", true},
      {"other letter case", u"InstallShield Wizard - HLVUSBDV", false},
      {"ends at character 99", Text(91, u'x') + hint, true},
      {"ends at character 100", Text(92, u'x') + hint, false},
      {"empty title", u"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstallerPc pc;
    auto& desktop = pc.machine.desktop;
    const platform::WindowHandle other = desktop.CreateWindow(u"other", 7, true, 0, nullptr);
    const platform::WindowHandle window = desktop.CreateWindow(c.title, 9, false, 0, nullptr);
    desktop.SetForeground(other);
    EXPECT_EQ(ActivateWindowByTitle(window, hint), !c.matches);
    EXPECT_EQ(desktop.foreground(), c.matches ? window : other);
  }
  InstallerPc pc;
  EXPECT_TRUE(ActivateWindowByTitle(0, hint));
}

TEST(StartProgramWithoutWait, StartsTheGivenFileNotAProgramPlantedAtABlank) {
  const Text paths[] = {
      u"C:\\Program Files\\Halvoren\\Trelvo Link For K7 Series\\x86\\TrelvoLinkK7.exe",
      u"C:\\Program Files\\Halvoren\\トレルボ リンク\\x64\\TrelvoLinkK7.exe",
  };
  for (const Text& path : paths) {
    SCOPED_TRACE(platform::ToUtf8(path));
    InstallerPc pc;
    pc.Program(u"C:\\Program.exe", "title \"planted\"\nhang\n");
    pc.Program(u"C:\\Program Files\\Halvoren\\Trelvo.exe", "title \"planted\"\nhang\n");
    pc.Program(path, "title \"Trelvo Link\"\nhang\n");

    StartProgramWithoutWait(path);
    EXPECT_EQ(pc.machine.clock.now(), 0);  // not waited for
    EXPECT_TRUE(pc.machine.processes.IsImageInUse(path)) << pc.TraceText();
    EXPECT_FALSE(pc.machine.processes.IsImageInUse(u"C:\\Program.exe"));
    EXPECT_FALSE(pc.machine.processes.IsImageInUse(u"C:\\Program Files\\Halvoren\\Trelvo.exe"));
  }
  InstallerPc pc;
  StartProgramWithoutWait(u"C:\\Program Files\\missing.exe");  // nothing started, nothing said
  EXPECT_TRUE(pc.machine.trace.OfKind("msgbox").empty());
}

}  // namespace
}  // namespace installer
