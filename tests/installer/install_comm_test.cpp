// The installer's shared services: the log, process start and shortcuts.
#include <gtest/gtest.h>

#include "installer/install_comm.h"
#include "installer_pc.h"

namespace installer {
namespace {

TEST(InstallLog, WritesOnlyWhatTheArgumentsName) {
  struct Case {
    Text key, status, version, winVersion;
    std::vector<std::pair<Text, Text>> expected;  // key, value; "<none>" when absent
  };
  const Case cases[] = {
      {u"", u"", u"", u"", {{u"Status", u"<none>"}, {u"Version", u"<none>"}, {u"WinVersion", u"<none>"}}},
      {u"Uninstall", u"00-01-02-05-08-09", u"2.1.0.5", u"7",
       {{u"Uninstall", u"00-01-02-05-08-09"}, {u"Version", u"<none>"}, {u"WinVersion", u"<none>"}}},
      {u"", u"US", u"", u"7 Service Pack 1",
       {{u"Status", u"US"}, {u"Version", u"<none>"}, {u"WinVersion", u"7 Service Pack 1"}}},
      {u"", u"UE", u"2.1.0.5-", u"", {{u"Status", u"UE"}, {u"Version", u"2.1.0.5-"}}},
  };
  for (const Case& c : cases) {
    InstallerPc pc;
    WriteInstallLog(c.key, c.status, c.version, c.winVersion);
    for (const auto& [key, value] : c.expected) EXPECT_EQ(pc.Log(key), value) << platform::ToUtf8(key);
  }
  // A new log is UTF-16, so any language name survives.
  InstallerPc pc;
  WriteLogValue(u"Language", u"日本語");
  WriteInstallLog(u"", u"S", u"", u"");
  EXPECT_EQ(pc.Log(u"Language"), u"日本語");
  EXPECT_EQ(pc.machine.files.ReadFile(u"D:\\qrvInstaller.log")->substr(0, 2), "\xFF\xFE");
}

TEST(ProcessStart, RunProgramWaitsOnlyWhenAsked) {
  InstallerPc pc;
  pc.Program(u"D:\\setup.exe", "wait 90s\n");
  RunProgram(u"setup.exe", false);
  EXPECT_EQ(pc.machine.clock.now(), 0);
  RunProgram(u"setup.exe", true);
  EXPECT_EQ(pc.machine.clock.now(), 90000);
  RunProgram(u"missing.exe", true);  // nothing to wait for
  EXPECT_EQ(pc.machine.clock.now(), 90000);
}

TEST(Shortcuts, ASecondShortcutOfTheSameNameReplacesTheFirst) {
  InstallerPc pc;
  CreateShortcut(platform::kCsidlDesktop, u"C:\\A\\one.exe", u"Update TLK7");
  CreateShortcut(platform::kCsidlDesktop, u"C:\\B\\two.exe", u"Update TLK7");
  const auto link = platform::ReadShellLink(u"C:\\Users\\User\\Desktop\\Update TLK7.lnk");
  ASSERT_TRUE(link.has_value());
  EXPECT_EQ(link->target, u"C:\\B\\two.exe");
  EXPECT_EQ(link->workingDirectory, u"C:\\B\\");
  EXPECT_EQ(pc.machine.files.ListFiles(u"C:\\Users\\User\\Desktop").size(), 1u);

  // A desktop that cannot be resolved gets no shortcut anywhere else.
  pc.machine.files.DeleteTree(u"C:\\Users\\User\\Desktop");
  CreateShortcut(platform::kCsidlDesktop, u"C:\\A\\one.exe", u"Update TLK7");
  EXPECT_FALSE(pc.machine.files.FileExists(u"C:\\Update TLK7.lnk"));
  EXPECT_FALSE(pc.machine.files.FileExists(u"D:\\Update TLK7.lnk"));
}

}  // namespace
}  // namespace installer
