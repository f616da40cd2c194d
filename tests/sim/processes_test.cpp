#include <gtest/gtest.h>

#include "platform/process.h"
#include "platform/registry.h"
#include "platform/sim/windows_installer.h"
#include "sim_pc.h"

namespace platform::sim {
namespace {

class Processes : public ::testing::Test {
 protected:
  SimPc pc;
  Machine& machine = pc.machine;

  Millis Now() const { return machine.clock.now(); }
};

TEST_F(Processes, BareNamesAreSearchedTheWayEachLaunchDoes) {
  pc.Program(u"D:\\Utility.exe", "title \"Utility\"\nhang\n");
  pc.Program(u"C:\\Windows\\System32\\tool.exe", "wait 1s\n");
  machine.program.currentDirectory = u"C:\\Users";

  // CreateProcess looks beside the program first, then the system folders.
  EXPECT_TRUE(CreateProcess(u"Utility.exe").ok);
  EXPECT_TRUE(CreateProcess(u"tool").ok);  // ".exe" is implied
  // The shell does not look beside the program; it reports what it cannot find in its own box.
  pc.Answers("msgbox OK expect \"Utility.exe\"\n");
  const LaunchResult shell = ShellExecute(0, u"", u"Utility.exe", u"");
  EXPECT_FALSE(shell.ok);
  EXPECT_EQ(shell.error, kErrorFileNotFound);
  EXPECT_FALSE(shell.process.valid());
  EXPECT_EQ(machine.user.remaining(), 0u);

  const LaunchResult missing = CreateProcess(u"\"D:\\nothing.exe\" /x");
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.error, kErrorFileNotFound);
}

TEST_F(Processes, AnUnquotedPathWithBlanksRunsWhatStandsAtTheFirstBlank) {
  pc.Program(u"C:\\Program Files\\Halvoren\\app.exe", "title \"the application\"\nhang\n");
  const LaunchResult good = CreateProcess(u"C:\\Program Files\\Halvoren\\app.exe");
  ASSERT_TRUE(good.ok);
  EXPECT_EQ(machine.processes.all().back()->image, u"C:\\Program Files\\Halvoren\\app.exe");

  pc.Program(u"C:\\Program.exe", "title \"planted\"\nhang\n");
  ASSERT_TRUE(CreateProcess(u"C:\\Program Files\\Halvoren\\app.exe").ok);
  EXPECT_EQ(machine.processes.all().back()->image, u"C:\\Program.exe");
  ASSERT_TRUE(CreateProcess(u"\"C:\\Program Files\\Halvoren\\app.exe\"").ok);
  EXPECT_EQ(machine.processes.all().back()->image, u"C:\\Program Files\\Halvoren\\app.exe");
}

TEST_F(Processes, RunTimeIsVirtualAndEffectsLandWhenTheProgramGetsThere) {
  pc.Program(u"D:\\setup.exe",
             "wait 90s\n"
             "reg-set \"HKCU\\Software\\Halvoren\" Done dword 1\n"
             "exit\n"
             "wait 4min\n"
             "file-write \"C:\\late.txt\" \"late\"\n");
  const Millis start = Now();
  const LaunchResult launched = CreateProcess(u"D:\\setup.exe");
  ASSERT_TRUE(launched.ok);
  WaitForProcessKeepingMessages(launched.process);
  EXPECT_EQ(Now() - start, 90000);
  EXPECT_EQ(RegKey::OpenRead(Hive::CurrentUser, u"Software\\Halvoren").ReadInteger(u"Done"), 1u);
  // What follows "exit" goes on in the background while the front-end sleeps.
  EXPECT_FALSE(machine.files.FileExists(u"C:\\late.txt"));
  platform::Sleep(5 * 60 * 1000);
  EXPECT_TRUE(machine.files.FileExists(u"C:\\late.txt"));
}

TEST_F(Processes, TimersKeepFiringWhileTheWaitRuns) {
  pc.Program(u"D:\\slow.exe", "wait 1s\n");
  Form form(u"frmTest", u"Test", 100, 100);
  Timer timer(form, u"tmrTick", 100);
  int fired = 0;
  timer.onTimer = [&](Timer&) { ++fired; };
  timer.SetEnabled(true);
  WaitForProcessKeepingMessages(CreateProcess(u"D:\\slow.exe").process);
  EXPECT_EQ(fired, 10);
}

TEST_F(Processes, AProgramThatNeverEndsIsReportedAsHung) {
  pc.Program(u"D:\\stuck.exe", "title \"stuck\"\nhang\n");
  const LaunchResult launched = CreateProcess(u"D:\\stuck.exe");
  try {
    WaitForProcessKeepingMessages(launched.process);
    FAIL() << "the wait returned";
  } catch (const RunStopped& stop) {
    EXPECT_NE(stop.reason.find("hung: waiting for D:\\stuck.exe"), std::string::npos) << stop.reason;
  }
}

TEST_F(Processes, AProgramThatStartsItselfWithoutEndIsReportedAsHung) {
  pc.Program(u"D:\\again.exe", "run \"D:\\again.exe\"\n");
  const LaunchResult launched = CreateProcess(u"D:\\again.exe");
  try {
    WaitForProcessKeepingMessages(launched.process);
    FAIL() << "the wait returned";
  } catch (const RunStopped& stop) {
    EXPECT_NE(stop.reason.find("hung: "), std::string::npos) << stop.reason;
    EXPECT_NE(stop.reason.find("without time passing"), std::string::npos) << stop.reason;
  }
  EXPECT_EQ(Now(), 0);
}

TEST_F(Processes, ElevationFollowsTheWindowsFamilyAndTheUsersAnswer) {
  struct Case {
    const char* name;
    MachineDescription pc;
    bool viaShell;
    const char* verb;
    bool requiresAdmin;
    const char* answers;
    ErrorCode expected;
    bool elevated;
  };
  const Case cases[] = {
      {"runas allowed", Windows7x64(), true, "runas", false, "consent allow\n", kSuccess, true},
      {"runas declined", Windows7x64(), true, "runas", false, "consent deny\n", kErrorCancelled, false},
      {"manifest asks via shell", Windows7x64(), true, "", true, "consent allow\n", kSuccess, true},
      {"manifest and CreateProcess", Windows7x64(), false, "", true, "", kErrorElevationRequired, false},
      {"plain program", Windows7x64(), true, "", false, "", kSuccess, false},
      {"XP administrator", WindowsXp32(), true, "", true, "", kSuccess, true},
      {"XP runas shows Run As", WindowsXp32(), true, "runas", false, "consent allow\n", kSuccess, true},
      // An elevated process starts programs elevated without a prompt.
      {"runas, the user's programs elevated", Elevated(Windows7x64()), true, "runas", false, "",
       kSuccess, true},
      {"manifest, the user's programs elevated", Elevated(Windows7x64()), false, "", true, "",
       kSuccess, true},
  };
  for (const Case& c : cases) {
    SimPc other(c.pc);
    other.Program(u"D:\\p.exe", std::string(c.requiresAdmin ? "requires-admin\n" : "") + "wait 1s\n");
    other.Answers(c.answers);
    const LaunchResult result = c.viaShell ? ShellExecute(0, FromUtf8(c.verb), u"D:\\p.exe", u"")
                                           : CreateProcess(u"D:\\p.exe");
    EXPECT_EQ(result.error, c.expected) << c.name;
    if (result.ok) {
      EXPECT_EQ(other.machine.processes.all().back()->elevated, c.elevated) << c.name;
    }
    EXPECT_EQ(other.machine.user.remaining(), 0u) << c.name;
  }
}

TEST_F(Processes, ABrokenProgramFileIsABadExecutable) {
  ASSERT_EQ(machine.files.WriteFile(u"D:\\broken.exe", "MZ\x90\x00"), kSuccess);
  EXPECT_EQ(CreateProcess(u"D:\\broken.exe -removeonly  /q").error, kErrorBadExeFormat);
  // A captured PC's programs are such files: the trace keeps what was asked of them.
  EXPECT_NE(pc.TraceText().find(R"(failed (process): "D:\broken.exe" -removeonly  /q -- not a valid program)"),
            std::string::npos)
      << pc.TraceText();
}

TEST_F(Processes, ScriptConditionsChooseTheBranch) {
  pc.Program(u"D:\\setup.exe",
             "if key \"HKCU\\Software\\Old\"\n"
             "  reg-delete \"HKCU\\Software\\Old\"\n"
             "else\n"
             "  if arg \"/clone_wait\"\n"
             "    reg-set \"HKCU\\Software\\Old\" Mode sz cloned\n"
             "  end\n"
             "end\n");
  WaitForProcessKeepingMessages(CreateProcess(u"D:\\setup.exe /clone_wait").process);
  EXPECT_EQ(RegKey::OpenRead(Hive::CurrentUser, u"Software\\Old").ReadString(u"Mode"), u"cloned");
  WaitForProcessKeepingMessages(CreateProcess(u"D:\\setup.exe /clone_wait").process);
  EXPECT_FALSE(RegKey::OpenRead(Hive::CurrentUser, u"Software\\Old").valid());
}

TEST(ProgramScripts, FaultyLinesAreNamedAndOtherFilesAreNoPrograms) {
  struct Case {
    std::string content;
    const char* error;  // empty: not a program at all
  };
  const Case cases[] = {
      {"MZ binary", ""},
      {"", ""},
      {"qrvsim program\nfly away\n", "setup.exe:2: unknown directive 'fly'"},
      {"qrvsim program\nwait forever\n", "setup.exe:2: bad duration"},
      // Too long for the clock: rejected, not overflowed or thrown past the file and line.
      {"qrvsim program\nwait 9999999999999999h\n", "setup.exe:2: bad duration"},
      {"qrvsim program\nwait 87841h\n", "setup.exe:2: bad duration"},
      {"qrvsim program\nwait " + std::string(400, '9') + "s\n", "setup.exe:2: bad duration"},
      {"qrvsim program\nif arg x\n", "'if' without 'end'"},
      {"qrvsim program\nelse\n", "setup.exe:2: 'else' without 'if'"},
      {"qrvsim program\ntitle \"open\n", "setup.exe:2: unterminated quote"},
      {"qrvsim program\nreg-set HKCU\\x v dword many\n", "setup.exe:2: a dword value takes one number"},
  };
  for (const Case& c : cases) {
    ProgramScript script;
    std::string error;
    EXPECT_FALSE(ParseProgramScript(c.content, "setup.exe", &script, &error)) << c.content;
    if (*c.error == '\0') {
      EXPECT_EQ(error, "") << c.content;
    } else {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
}

class WindowsInstaller : public Processes {
 protected:
  void SetUp() override {
    ASSERT_EQ(machine.files.ForceDirectories(u"D:\\x64"), kSuccess);
    ASSERT_EQ(machine.files.WriteFile(u"D:\\x64\\app.exe", "qrvsim program\nhang\n"), kSuccess);
    ASSERT_EQ(machine.files.WriteFile(
                  u"D:\\x64\\pkg.msi",
                  "qrvsim msi\n"
                  "product-code {5B8E2D94-71A3-4C0F-8D26-E49F03A7B152}\n"
                  "name \"Trelvo Link For K7 Series\"\n"
                  "version 2.1.0.5\n"
                  "platform x64\n"
                  "duration 40s\n"
                  "file \"[ProgramFiles64Folder]Halvoren\\Trelvo Link For K7 Series\\x64\\TrelvoLinkK7.exe\" source app.exe\n"
                  "assembly \"[ProgramFiles64Folder]Halvoren\\Trelvo Link For K7 Series\\x64\\TrelvoLinkK7.exe\" TrelvoLinkK7\n"),
              kSuccess);
  }

  void RunMsiexec(const Text& parameters, const char* answers) {
    pc.Answers(answers);
    const LaunchResult result = ShellExecute(0, u"runas", u"msiexec.exe", parameters);
    WaitForProcessKeepingMessages(result.process);
  }

  const Text kAssemblyKey =
      u"SOFTWARE\\Classes\\Installer\\Assemblies\\C:|Program Files|Halvoren|Trelvo Link For K7 "
      u"Series|x64|TrelvoLinkK7.exe";
  const Text kExe = u"C:\\Program Files\\Halvoren\\Trelvo Link For K7 Series\\x64\\TrelvoLinkK7.exe";
};

TEST_F(WindowsInstaller, InstallsAndRemovesAPackageAsWindowsInstallerRecordsIt) {
  RunMsiexec(u"/i \"D:\\x64\\pkg.msi\" /q ALLUSERS=1 DISABLEADVTSHORTCUTS=1", "consent allow\n");
  EXPECT_TRUE(machine.files.FileExists(kExe));
  const RegKey assembly = RegKey::OpenRead(Hive::LocalMachine, kAssemblyKey);
  ASSERT_TRUE(assembly.valid());
  EXPECT_EQ(assembly.ValueNames(),
            std::vector<Text>{u"TrelvoLinkK7,Version=\"2.1.0.5\",Culture=\"neutral\""});

  RunMsiexec(u"/q /x {5B8E2D94-71A3-4C0F-8D26-E49F03A7B152}", "consent allow\n");
  EXPECT_FALSE(machine.files.FileExists(kExe));
  EXPECT_TRUE(machine.files.DirectoryExists(ParentPath(kExe)));  // folders stay behind
  EXPECT_FALSE(RegKey::OpenRead(Hive::LocalMachine, kAssemblyKey).valid());
}

TEST_F(WindowsInstaller, NothingHappensWithoutConsentOrForAnUnknownProduct) {
  RunMsiexec(u"/i \"D:\\x64\\pkg.msi\" /q ALLUSERS=1", "consent deny\n");
  EXPECT_FALSE(machine.files.FileExists(kExe));

  RunMsiexec(u"/q /x {5B8E2D94-71A3-4C0F-8D26-E49F03A7B152}", "consent allow\n");
  EXPECT_NE(pc.TraceText().find("is not installed (1605)"), std::string::npos);

  // Not elevated by the caller: Windows Installer asks for consent itself.
  pc.Answers("consent allow\n");
  WaitForProcessKeepingMessages(
      CreateProcess(u"msiexec.exe /i \"D:\\x64\\pkg.msi\" /q ALLUSERS=1").process);
  EXPECT_TRUE(machine.files.FileExists(kExe));
}

}  // namespace
}  // namespace platform::sim
