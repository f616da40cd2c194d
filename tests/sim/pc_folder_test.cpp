#include "platform/sim/pc_folder.h"

#include <gtest/gtest.h>

#include "platform/shell.h"
#include "platform/sim/pc_format.h"
#include "platform/system_info.h"

#include <filesystem>
#include <fstream>
#include <tuple>

namespace platform::sim {
namespace {

namespace fs = std::filesystem;

class PcFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("qrv-pc-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "C" / "Windows");
    fs::create_directories(root_ / "D");
    Write("machine.txt", "name \"test\"\nversion 6.1\narchitecture 9\ndrive C\ndrive D read-only\n"
                         "program \"D:\\qrvInstaller.exe\"\n");
    Write("D/qrvInstaller.exe", "qrvsim program\n");
    Write("registry.reg", "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\A]\n\"v\"=dword:00000001\n");
    Write("answers.txt", "consent allow\nmsgbox OK\n");
  }
  void TearDown() override { fs::remove_all(root_); }

  void Write(const std::string& relative, const std::string& content) {
    std::ofstream(root_ / relative, std::ios::binary) << content;
  }

  std::string Load(Machine& machine, PcFolderInfo& info) {
    std::string error;
    return LoadPcFolder(root_.string(), machine, &info, &error) ? "" : error;
  }

  fs::path root_;
};

TEST_F(PcFolder, LoadsEverythingAndSavesTheNewStateForTheNextRun) {
  Machine machine;
  PcFolderInfo info;
  ASSERT_EQ(Load(machine, info), "");
  EXPECT_EQ(info.program, u"D:\\qrvInstaller.exe");
  EXPECT_TRUE(machine.files.IsDriveReadOnly(u'D'));
  EXPECT_EQ(machine.user.remaining(), 2u);
  ASSERT_NE(machine.registry.Find(Hive::CurrentUser, u"Software\\A"), nullptr);

  machine.user.Take();
  machine.clock.AdvanceTo(90000);
  machine.registry.Create(Hive::LocalMachine, u"SOFTWARE\\New");
  ASSERT_EQ(machine.files.WriteFile(u"C:\\Windows\\new.txt", "x"), kSuccess);
  std::string error;
  ASSERT_TRUE(SavePcFolder(root_.string(), machine, info, &error)) << error;

  Machine next;
  PcFolderInfo nextInfo;
  ASSERT_EQ(Load(next, nextInfo), "");
  EXPECT_EQ(next.clock.now(), 90000);
  EXPECT_EQ(next.user.remaining(), 1u);
  EXPECT_NE(next.registry.Find(Hive::LocalMachine, u"SOFTWARE\\New"), nullptr);
  EXPECT_TRUE(next.files.FileExists(u"C:\\Windows\\new.txt"));
}

TEST_F(PcFolder, APcSavedAtAnyTimeUpToTheLatestLoadsAgain) {
  Write("machine.txt", "drive C\ndrive D read-only\nclock 281474976710655\n");
  Machine machine;
  PcFolderInfo info;
  ASSERT_EQ(Load(machine, info), "");
  machine.clock.AdvanceTo(machine.clock.now() + 3600000);  // a run of an hour
  std::string error;
  ASSERT_TRUE(SavePcFolder(root_.string(), machine, info, &error)) << error;
  Machine next;
  PcFolderInfo nextInfo;
  ASSERT_EQ(Load(next, nextInfo), "");
  EXPECT_EQ(next.clock.now(), 281474980310655);

  // Past the latest time, the save is refused rather than leaving a PC that no longer loads.
  next.clock.AdvanceTo(kLatestClock + 1);
  EXPECT_FALSE(SavePcFolder(root_.string(), next, nextInfo, &error));
  EXPECT_NE(error.find("clock"), std::string::npos) << error;
  Machine last;
  PcFolderInfo lastInfo;
  ASSERT_EQ(Load(last, lastInfo), "");
  EXPECT_EQ(last.clock.now(), 281474980310655);
}

TEST_F(PcFolder, BadFilesAreNamedWithTheirLine) {
  struct Case {
    const char* name;
    std::string file;
    std::string content;
    std::string error;
  };
  const Case cases[] = {
      {"malformed registry", "registry.reg",
       "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\A]\n\"v\"=dword:zz\n",
       "registry.reg:4:"},
      {"unknown program directive", "D/setup.exe", "qrvsim program\nwait 1s\nfly\n", "D:\\setup.exe:3:"},
      {"malformed package", "D/pkg.msi", "qrvsim msi\nproduct-code {X}\nfile\n", "D:\\pkg.msi:3:"},
      {"unknown machine line", "machine.txt", "drive C\nwings 2\n", "machine.txt:2:"},
      {"unknown special folder", "machine.txt", "drive C\nfolder attic \"C:\\Attic\"\n", "machine.txt:2:"},
      {"special folder without a drive", "machine.txt", "drive C\nfolder desktop Desktop\n", "machine.txt:2:"},
      // Numbers wider than their field are refused, not cut: 2^32 + 6 is no Windows 6.
      {"version beyond 32 bits", "machine.txt", "drive C\nversion 4294967302.1\n", "machine.txt:2:"},
      {"platform beyond 32 bits", "machine.txt", "drive C\nplatform 4294967298\n", "machine.txt:2:"},
      {"bad answer", "answers.txt", "consent maybe\n", "answers.txt:1:"},
      {"missing drive folder", "machine.txt", "drive C\ndrive E\n", "E"},
  };
  for (const Case& c : cases) {
    SetUp();
    Write(c.file, c.content);
    Machine machine;
    PcFolderInfo info;
    const std::string error = Load(machine, info);
    EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << c.name << ": one line";
  }
}

TEST_F(PcFolder, AnUnreadableMachineDescriptionIsReported) {
  fs::remove(root_ / "machine.txt");
  fs::create_directory(root_ / "machine.txt");  // exists, but cannot be read as a file
  Machine machine;
  PcFolderInfo info;
  EXPECT_NE(Load(machine, info).find("machine.txt: cannot be read"), std::string::npos);
}

// What qrvcapture writes from a real PC: every line reads back into the same description.
TEST(MachineFile, AWrittenDescriptionReadsBackTheSame) {
  MachineDescription pc;
  pc.name = u"Captured from \"K7-LAB\"";
  pc.major = 6;
  pc.minor = 2;
  pc.build = 9200;
  pc.servicePack = u"";
  pc.productType = 3;
  pc.architecture = 12;
  pc.architecture32Bit = 0;
  pc.hasNativeSystemInfo = false;
  pc.uac = true;
  pc.administrator = false;
  pc.elevated = true;
  pc.userName = u"山田";
  pc.year = 2031;
  pc.specialFolders = {{kCsidlDesktop, u"D:\\Profiles\\山田\\Desktop"},
                       {kCsidlCommonStartup, u"C:\\All\\Startup"}};
  const std::vector<std::pair<char16_t, bool>> drives = {{u'C', false}, {u'D', true}};
  const std::string text = FormatMachineFile(pc, drives, u"D:\\qrvInstaller.exe");

  MachineDescription read;
  PcFolderInfo info;
  Millis clock = 1;
  std::vector<std::pair<char16_t, bool>> readDrives;
  std::string error;
  ASSERT_TRUE(ParseMachineFile(text, "machine.txt", &read, &info, &clock, &readDrives, &error))
      << error << "\n" << text;
  EXPECT_EQ(read.name, pc.name);
  EXPECT_EQ(std::tie(read.major, read.minor, read.build, read.platformId, read.productType),
            std::tie(pc.major, pc.minor, pc.build, pc.platformId, pc.productType));
  EXPECT_EQ(read.servicePack, pc.servicePack);
  EXPECT_EQ(read.architecture, pc.architecture);
  EXPECT_EQ(read.architecture32Bit, pc.architecture32Bit);
  EXPECT_EQ(std::tie(read.hasNativeSystemInfo, read.uac, read.administrator, read.elevated),
            std::tie(pc.hasNativeSystemInfo, pc.uac, pc.administrator, pc.elevated));
  EXPECT_EQ(read.userName, pc.userName);
  EXPECT_EQ(read.year, pc.year);
  EXPECT_EQ(read.specialFolders, pc.specialFolders);
  EXPECT_EQ(readDrives, drives);
  EXPECT_EQ(info.program, u"D:\\qrvInstaller.exe");

  // The program sees the recorded machine: the 32-bit view of an ARM64 PC, the placed desktop.
  Machine machine(read);
  machine.files.AddDrive(u'D', false);
  machine.files.ForceDirectories(u"D:\\Profiles\\山田\\Desktop");
  MachineScope scope(machine);
  EXPECT_EQ(SystemProcessorArchitecture(), 0);
  EXPECT_EQ(NativeProcessorArchitecture(), std::nullopt);
  EXPECT_EQ(GetSpecialFolderPath(kCsidlDesktop), u"D:\\Profiles\\山田\\Desktop");
  EXPECT_TRUE(machine.ProgramMayWriteMachine() == false);  // not an administrator
}

}  // namespace
}  // namespace platform::sim
