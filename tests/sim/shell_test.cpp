#include "platform/shell.h"

#include <gtest/gtest.h>

#include <tuple>

#include "platform/sim/machine.h"

namespace platform {
namespace {

using sim::TraceEvent;

sim::MachineDescription Windows(std::uint32_t major, std::uint32_t minor) {
  sim::MachineDescription description;
  description.major = major;
  description.minor = minor;
  description.userName = u"Taro";
  return description;
}

struct FolderCase {
  int csidl;
  const char16_t* expected;
};

// Creates every expected folder and checks each CSIDL, then that a missing folder gives "".
void ExpectSpecialFolders(const sim::MachineDescription& description,
                          const std::vector<FolderCase>& cases) {
  sim::Machine machine(description);
  machine.files.AddDrive(u'C', false);
  sim::MachineScope scope(machine);
  for (const FolderCase& c : cases) {
    ASSERT_EQ(machine.files.ForceDirectories(c.expected), kSuccess);
  }
  for (const FolderCase& c : cases) {
    EXPECT_EQ(GetSpecialFolderPath(c.csidl), c.expected) << "CSIDL " << c.csidl;
  }
  EXPECT_EQ(GetSpecialFolderPath(5), u"");  // CSIDL_PERSONAL is not modelled
  ASSERT_EQ(machine.files.DeleteTree(cases.front().expected), kSuccess);
  EXPECT_EQ(GetSpecialFolderPath(cases.front().csidl), u"");
}

TEST(ShellFolders, WindowsXpUsesDocumentsAndSettings) {
  ExpectSpecialFolders(
      Windows(5, 1),
      {{kCsidlDesktop, u"C:\\Documents and Settings\\Taro\\Desktop"},
       {kCsidlPrograms, u"C:\\Documents and Settings\\Taro\\Start Menu\\Programs"},
       {kCsidlStartup, u"C:\\Documents and Settings\\Taro\\Start Menu\\Programs\\Startup"},
       {kCsidlCommonPrograms, u"C:\\Documents and Settings\\All Users\\Start Menu\\Programs"},
       {kCsidlCommonStartup,
        u"C:\\Documents and Settings\\All Users\\Start Menu\\Programs\\Startup"},
       {kCsidlCommonDesktop, u"C:\\Documents and Settings\\All Users\\Desktop"}});
}

TEST(ShellFolders, VistaAndLaterUseUsersAndProgramData) {
  const std::vector<FolderCase> cases = {
      {kCsidlDesktop, u"C:\\Users\\Taro\\Desktop"},
      {kCsidlPrograms,
       u"C:\\Users\\Taro\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs"},
      {kCsidlStartup,
       u"C:\\Users\\Taro\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Startup"},
      {kCsidlCommonPrograms, u"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs"},
      {kCsidlCommonStartup, u"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Startup"},
      {kCsidlCommonDesktop, u"C:\\Users\\Public\\Desktop"}};
  ExpectSpecialFolders(Windows(6, 0), cases);
  ExpectSpecialFolders(Windows(10, 0), cases);
}

TEST(ShellFolders, StoredSpellingComesBack) {
  sim::Machine machine(Windows(6, 1));
  machine.files.AddDrive(u'C', false);
  ASSERT_EQ(machine.files.ForceDirectories(u"C:\\USERS\\taro\\desktop"), kSuccess);
  sim::MachineScope scope(machine);
  EXPECT_EQ(GetSpecialFolderPath(kCsidlDesktop), u"C:\\USERS\\taro\\desktop");
}

class ShellLinkTest : public ::testing::Test {
 protected:
  ShellLinkTest() {
    machine.files.AddDrive(u'C', false);
    machine.files.ForceDirectories(u"C:\\Users\\Taro\\Desktop");
    machine.files.AddDrive(u'D', true);
  }
  sim::Machine machine;
  sim::MachineScope scope{machine};
};

TEST_F(ShellLinkTest, SavedLinkReadsBackAndReplacesAnOldOne) {
  const Text link = u"c:\\users\\taro\\desktop\\Update TLK7.lnk";
  ASSERT_EQ(SaveShellLink(link, u"C:\\Old\\old.exe", u"C:\\Old"), ShellLinkResult::Saved);
  ASSERT_EQ(SaveShellLink(link, u"C:\\Program Files\\トレルボ\\qrvInstaller.exe",
                          u"C:\\Program Files\\トレルボ"),
            ShellLinkResult::Saved);

  const auto info = ReadShellLink(u"C:\\Users\\Taro\\Desktop\\UPDATE TLK7.LNK");
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->target, u"C:\\Program Files\\トレルボ\\qrvInstaller.exe");
  EXPECT_EQ(info->workingDirectory, u"C:\\Program Files\\トレルボ");
  EXPECT_EQ(machine.files.ListFiles(u"C:\\Users\\Taro\\Desktop"),
            std::vector<Text>{u"C:\\Users\\Taro\\Desktop\\Update TLK7.lnk"});
  // What, the link, its target and its working folder.
  using Saved = std::tuple<std::string, std::string, std::string, std::string>;
  std::vector<Saved> saved;
  for (const TraceEvent& e : machine.trace.OfKind("shortcut")) saved.emplace_back(e.action, e.path, e.newValue, e.detail);
  EXPECT_EQ(saved, (std::vector<Saved>{
                       {"created", "C:\\Users\\Taro\\Desktop\\Update TLK7.lnk", "C:\\Old\\old.exe", "C:\\Old"},
                       {"replaced", "C:\\Users\\Taro\\Desktop\\Update TLK7.lnk",
                        "C:\\Program Files\\トレルボ\\qrvInstaller.exe", "C:\\Program Files\\トレルボ"}}));
}

TEST_F(ShellLinkTest, SaveFailsWhereNoFileCanBeWritten) {
  EXPECT_EQ(SaveShellLink(u"C:\\Users\\Taro\\Missing\\a.lnk", u"C:\\a.exe", u"C:\\"),
            ShellLinkResult::SaveFailed);
  EXPECT_EQ(SaveShellLink(u"D:\\a.lnk", u"C:\\a.exe", u"C:\\"), ShellLinkResult::SaveFailed);
  EXPECT_EQ(SaveShellLink(u"C:\\Users\\Taro\\Desktop", u"C:\\a.exe", u"C:\\"),
            ShellLinkResult::SaveFailed);
  EXPECT_EQ(machine.files.ListFiles(u"C:\\"), std::vector<Text>{});
  EXPECT_EQ(machine.files.ListFiles(u"D:\\"), std::vector<Text>{});
}

TEST_F(ShellLinkTest, OnlySimulatedLinksReadBack) {
  const struct {
    const char* what;
    std::string bytes;
  } others[] = {
      {"binary Shell Link", std::string("L\0\0\0\x01\x14\x02\0", 8)},
      {"text without the header", "Target=C:\\a.exe\r\n"},
      {"header without a target", "[qrvsim shell link]\r\nWorkingDirectory=C:\\\r\n"},
      {"empty", ""},
  };
  for (const auto& other : others) {
    ASSERT_EQ(machine.files.WriteFile(u"C:\\x.lnk", other.bytes), kSuccess);
    EXPECT_FALSE(ReadShellLink(u"C:\\x.lnk").has_value()) << other.what;
  }
  EXPECT_FALSE(ReadShellLink(u"C:\\missing.lnk").has_value());
  EXPECT_FALSE(ReadShellLink(u"C:\\Users").has_value());

  // A hand-written link with LF line ends and no working folder still reads.
  ASSERT_EQ(machine.files.WriteFile(u"C:\\x.lnk", "[qrvsim shell link]\nTarget=C:\\a=b.exe\n"),
            kSuccess);
  const auto info = ReadShellLink(u"C:\\x.lnk");
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->target, u"C:\\a=b.exe");
  EXPECT_EQ(info->workingDirectory, u"");
}

}  // namespace
}  // namespace platform
