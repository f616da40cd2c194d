#include "platform/sim/file_system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <tuple>

#include "platform/files.h"
#include "platform/sim/machine.h"

namespace platform::sim {
namespace {

namespace fs = std::filesystem;

// Every file of every drive with its flags and content: compared whole to show that a refused
// change changed nothing, and printed when a test fails.
std::string Dump(const FileSystem& files) {
  std::string out;
  for (char16_t letter : files.Drives()) {
    for (const Text& path : files.ListFiles(Text{letter, u':', u'\\'})) {
      out += ToUtf8(path) + (files.Find(path)->readOnly ? " (read-only)" : "") + " = " +
             *files.ReadFile(path) + "\n";
    }
  }
  return out;
}

// C: holds "C:\Program Files\Trelvo\Setup.exe" and a read-only "ReadMe.txt"; D: is a CD.
class FileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    files.AddDrive(u'C', false);
    ASSERT_EQ(files.ForceDirectories(u"C:\\Program Files\\Trelvo"), kSuccess);
    ASSERT_EQ(files.WriteFile(u"C:\\Program Files\\Trelvo\\Setup.exe", "exe"), kSuccess);
    ASSERT_EQ(files.WriteFile(u"C:\\Program Files\\Trelvo\\ReadMe.txt", "text"), kSuccess);
    ASSERT_EQ(files.SetReadOnly(u"C:\\Program Files\\Trelvo\\ReadMe.txt", true), kSuccess);
    files.AddDrive(u'D', false);
    ASSERT_EQ(files.WriteFile(u"D:\\qrvInstaller.exe", "front-end"), kSuccess);
    files.AddDrive(u'D', true);
  }

  FileSystem files;
};

TEST_F(FileSystemTest, PathsResolveLikeWindows) {
  const struct {
    const char16_t* path;
    bool isFile;
  } cases[] = {
      {u"C:\\Program Files\\Trelvo\\Setup.exe", true},
      {u"c:\\PROGRAM FIles\\trelvo\\setup.EXE", true},
      {u"C:\\\\Program Files\\\\Trelvo\\Setup.exe", true},
      {u"C:\\Program Files\\Other\\..\\Trelvo\\.\\Setup.exe", true},
      {u"C:/Program Files/Trelvo/Setup.exe", false},  // only '\' separates
      {u"C:\\Program Files/Trelvo\\Setup.exe", false},
      {u"Program Files\\Trelvo\\Setup.exe", false},  // no drive letter
      {u"E:\\Program Files\\Trelvo\\Setup.exe", false},
      {u"C:\\Program Files\\Trelvo\\Setup.exe\\x", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(files.FileExists(c.path), c.isFile) << ToUtf8(c.path);
  }
  EXPECT_TRUE(files.DirectoryExists(u"c:\\program files\\\\TRELVO\\\\"));
  EXPECT_TRUE(files.DirectoryExists(u"c:"));
  EXPECT_FALSE(files.DirectoryExists(u"C:\\Program Files\\Trelvo\\Setup.exe"));
  EXPECT_FALSE(files.FileExists(u"C:\\Program Files\\Trelvo"));

  EXPECT_EQ(files.Canonical(u"c:\\program files\\\\TRELVO\\New Folder\\x.TXT\\"),
            u"C:\\Program Files\\Trelvo\\New Folder\\x.TXT");
  EXPECT_EQ(files.Canonical(u"c:"), u"C:\\");
  EXPECT_EQ(files.Canonical(u"Trelvo\\Setup.exe"), u"");
}

TEST_F(FileSystemTest, NamesKeepTheCaseFirstGiven) {
  ASSERT_EQ(files.WriteFile(u"c:\\program files\\trelvo\\New.LOG", "1"), kSuccess);
  ASSERT_EQ(files.WriteFile(u"C:\\PROGRAM FILES\\TRELVO\\new.log", "2"), kSuccess);
  ASSERT_EQ(files.CreateDirectory(u"C:\\program files\\Data"), kSuccess);
  EXPECT_EQ(files.ListFiles(u"c:\\"), (std::vector<Text>{u"C:\\Program Files\\Trelvo\\New.LOG",
                                                         u"C:\\Program Files\\Trelvo\\ReadMe.txt",
                                                         u"C:\\Program Files\\Trelvo\\Setup.exe"}));
  EXPECT_EQ(files.ReadFile(u"C:\\Program Files\\Trelvo\\New.LOG"), "2");
  EXPECT_EQ(files.Canonical(u"c:\\PROGRAM FILES\\data"), u"C:\\Program Files\\Data");
}

TEST_F(FileSystemTest, RefusedChangesReportTheWindowsErrorAndChangeNothing) {
  const Text dir = u"C:\\Program Files\\Trelvo";
  const struct {
    const char* what;
    std::function<ErrorCode(FileSystem&)> change;
    ErrorCode expected;
  } cases[] = {
      {"write, folder missing", [&](FileSystem& f) { return f.WriteFile(dir + u"\\No\\a", ""); },
       kErrorPathNotFound},
      {"write below a file",
       [&](FileSystem& f) { return f.WriteFile(dir + u"\\Setup.exe\\a", ""); }, kErrorPathNotFound},
      {"write where a folder is", [&](FileSystem& f) { return f.WriteFile(dir, ""); },
       kErrorAccessDenied},
      {"overwrite read-only", [&](FileSystem& f) { return f.WriteFile(dir + u"\\readme.TXT", ""); },
       kErrorAccessDenied},
      {"write reserved name", [&](FileSystem& f) { return f.WriteFile(dir + u"\\a/b", ""); },
       kErrorInvalidName},
      {"delete missing", [&](FileSystem& f) { return f.DeleteFile(dir + u"\\Gone.exe"); },
       kErrorFileNotFound},
      {"delete, folder missing", [&](FileSystem& f) { return f.DeleteFile(u"C:\\No\\Gone.exe"); },
       kErrorPathNotFound},
      {"delete a folder", [&](FileSystem& f) { return f.DeleteFile(dir); }, kErrorAccessDenied},
      {"delete read-only", [&](FileSystem& f) { return f.DeleteFile(dir + u"\\ReadMe.txt"); },
       kErrorAccessDenied},
      {"copy missing source",
       [&](FileSystem& f) { return f.CopyFile(dir + u"\\Gone.exe", u"C:\\x", false); },
       kErrorFileNotFound},
      {"copy onto existing, fail if exists",
       [&](FileSystem& f) { return f.CopyFile(dir + u"\\ReadMe.txt", dir + u"\\SETUP.exe", true); },
       kErrorFileExists},
      {"copy onto read-only",
       [&](FileSystem& f) {
         return f.CopyFile(dir + u"\\Setup.exe", dir + u"\\ReadMe.txt", false);
       },
       kErrorAccessDenied},
      {"copy onto itself",
       [&](FileSystem& f) { return f.CopyFile(dir + u"\\Setup.exe", dir + u"\\setup.exe", false); },
       kErrorSharingViolation},
      {"create existing folder", [&](FileSystem& f) { return f.CreateDirectory(dir); },
       kErrorAlreadyExists},
      {"force folders through a file",
       [&](FileSystem& f) { return f.ForceDirectories(dir + u"\\Setup.exe\\a\\b"); },
       kErrorPathNotFound},
      {"delete tree with a trailing separator", [&](FileSystem& f) { return f.DeleteTree(dir + u"\\"); },
       kErrorInvalidName},
      {"write with a trailing separator",
       [&](FileSystem& f) { return f.WriteFile(dir + u"\\Setup.exe\\", ""); }, kErrorInvalidName},
      {"delete tree, missing", [&](FileSystem& f) { return f.DeleteTree(u"C:\\Gone"); },
       kErrorFileNotFound},
      {"delete a drive root", [&](FileSystem& f) { return f.DeleteTree(u"C:\\"); },
       kErrorAccessDenied},
  };
  const std::string before = Dump(files);
  for (const auto& c : cases) {
    EXPECT_EQ(c.change(files), c.expected) << c.what;
    EXPECT_EQ(Dump(files), before) << c.what;
  }
}

TEST_F(FileSystemTest, ReadOnlyDriveRefusesEveryChange) {
  const std::function<ErrorCode(FileSystem&)> changes[] = {
      [](FileSystem& f) { return f.WriteFile(u"D:\\new.txt", ""); },
      [](FileSystem& f) { return f.WriteFile(u"d:\\QRVINSTALLER.EXE", ""); },
      [](FileSystem& f) { return f.CreateDirectory(u"D:\\Folder"); },
      [](FileSystem& f) { return f.ForceDirectories(u"D:\\a\\b"); },
      [](FileSystem& f) { return f.DeleteFile(u"D:\\qrvInstaller.exe"); },
      [](FileSystem& f) {
        return f.CopyFile(u"C:\\Program Files\\Trelvo\\Setup.exe", u"D:\\Setup.exe", false);
      },
      [](FileSystem& f) { return f.SetReadOnly(u"D:\\qrvInstaller.exe", false); },
  };
  const std::string before = Dump(files);
  for (std::size_t i = 0; i < std::size(changes); ++i) {
    EXPECT_EQ(changes[i](files), kErrorWriteProtect) << "change #" << i;
  }
  EXPECT_EQ(Dump(files), before);
  EXPECT_TRUE(files.IsDriveReadOnly(u'd'));
  EXPECT_EQ(files.ForceDirectories(u"D:\\"), kSuccess);  // nothing to change
  // Reading and copying from the CD still work.
  EXPECT_EQ(files.CopyFile(u"D:\\qrvInstaller.exe", u"C:\\qrvInstaller.exe", true), kSuccess);
  EXPECT_EQ(files.ReadFile(u"C:\\qrvInstaller.exe"), "front-end");
}

TEST_F(FileSystemTest, CopyKeepsTheSourceBytesAndReplacesUnlessTold) {
  const std::string bytes("MZ\0\xFF\r\n", 6);
  ASSERT_EQ(files.WriteFile(u"C:\\a.bin", bytes), kSuccess);
  ASSERT_EQ(files.CopyFile(u"c:\\A.BIN", u"C:\\Program Files\\Trelvo\\Copy.bin", true), kSuccess);
  ASSERT_EQ(files.WriteFile(u"C:\\a.bin", "changed"), kSuccess);
  EXPECT_EQ(files.ReadFile(u"C:\\Program Files\\Trelvo\\Copy.bin"), bytes);

  ASSERT_EQ(files.CopyFile(u"C:\\a.bin", u"C:\\Program Files\\Trelvo\\Setup.exe", false), kSuccess);
  EXPECT_EQ(files.ReadFile(u"C:\\Program Files\\Trelvo\\Setup.exe"), "changed");
}

TEST_F(FileSystemTest, DeleteTreeKeepsFilesInUseWithTheirFoldersAndTakesReadOnlyFiles) {
  ASSERT_EQ(files.ForceDirectories(u"C:\\Program Files\\Trelvo\\Bin\\Empty"), kSuccess);
  ASSERT_EQ(files.WriteFile(u"C:\\Program Files\\Trelvo\\Bin\\Agent.exe", "running"), kSuccess);
  std::vector<Text> asked;
  const auto inUse = [&](const Text& path) {
    asked.push_back(path);
    return EndsWith(path, u"\\Agent.exe");
  };

  EXPECT_EQ(files.DeleteTree(u"c:\\program files\\trelvo", inUse), kErrorAccessDenied);
  EXPECT_EQ(files.ListFiles(u"C:\\"),
            std::vector<Text>{u"C:\\Program Files\\Trelvo\\Bin\\Agent.exe"})
      << Dump(files);
  EXPECT_FALSE(files.DirectoryExists(u"C:\\Program Files\\Trelvo\\Bin\\Empty"));
  // The in-use test sees full paths in their stored spelling.
  EXPECT_NE(std::find(asked.begin(), asked.end(), u"C:\\Program Files\\Trelvo\\Bin\\Agent.exe"),
            asked.end());

  EXPECT_EQ(files.DeleteTree(u"C:\\Program Files\\Trelvo"), kSuccess);
  EXPECT_FALSE(files.DirectoryExists(u"C:\\Program Files\\Trelvo"));
  EXPECT_TRUE(files.DirectoryExists(u"C:\\Program Files"));
}

TEST(FileSystemSeam, TracesEveryChangeAndEveryRefusal) {
  Machine machine;
  machine.files.AddDrive(u'C', false);
  ASSERT_EQ(machine.files.WriteFile(u"C:\\a.txt", "a"), kSuccess);
  MachineScope scope(machine);

  EXPECT_TRUE(ForceDirectories(u"c:\\Trelvo\\Logs"));
  EXPECT_TRUE(ForceDirectories(u"C:\\trelvo\\logs"));  // exists: no change, no trace
  EXPECT_TRUE(CopyFile(u"c:\\A.TXT", u"C:\\trelvo\\Logs\\b.txt", true));
  EXPECT_FALSE(CopyFile(u"C:\\a.txt", u"C:\\Trelvo\\Logs\\b.txt", true));
  EXPECT_TRUE(DeleteFile(u"C:\\a.txt"));
  EXPECT_FALSE(DeleteFile(u"C:\\a.txt"));
  EXPECT_NE(ShellDeleteTree(u"C:\\Trelvo\\Logs\\"), 0);  // the shell takes no trailing separator
  EXPECT_EQ(ShellDeleteTree(u"C:\\TRELVO"), 0);
  EXPECT_NE(ShellDeleteTree(u"C:\\Trelvo"), 0);
  EXPECT_FALSE(DirectoryExists(u"C:\\Trelvo"));

  // What, where (and where to), and why not.
  using Change = std::tuple<std::string, std::string, std::string, std::string>;
  std::vector<Change> changes;
  for (const TraceEvent& e : machine.trace.OfKind("file")) changes.emplace_back(e.action, e.path, e.newValue, e.reason);
  EXPECT_EQ(changes, (std::vector<Change>{
                         {"created folder", "C:\\Trelvo\\Logs", "", ""},
                         {"copied", "C:\\a.txt", "C:\\Trelvo\\Logs\\b.txt", ""},
                         {"could not copy", "C:\\a.txt", "C:\\Trelvo\\Logs\\b.txt", "file exists"},
                         {"deleted", "C:\\a.txt", "", ""},
                         {"could not delete", "C:\\a.txt", "", "file not found"},
                         {"could not delete folder tree", "C:\\Trelvo\\Logs", "", "invalid name"},
                         {"deleted folder tree", "C:\\Trelvo", "", ""},
                         {"could not delete folder tree", "C:\\Trelvo", "", "file not found"},
                     }))
      << machine.trace.Format();
}

// A host folder removed with everything below it when the test ends.
class TempFolder {
 public:
  TempFolder() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // A random part keeps parallel runs of the same test apart.
    const std::string name = std::string("qrv-") + test->test_suite_name() + "-" + test->name() +
                             "-" + std::to_string(std::random_device()());
    path_ = fs::temp_directory_path() / name;
    fs::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

fs::path U8(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

void WriteHost(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Relative host path (UTF-8, '/') -> bytes; folders end with '/'.
std::map<std::string, std::string> HostTree(const fs::path& root) {
  std::map<std::string, std::string> tree;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::u8string relative = entry.path().lexically_relative(root).generic_u8string();
    std::string name(relative.begin(), relative.end());
    if (entry.is_directory()) {
      tree[name + "/"] = "";
    } else {
      std::ifstream in(entry.path(), std::ios::binary);
      tree[name] = std::string(std::istreambuf_iterator<char>(in), {});
    }
  }
  return tree;
}

TEST(FileSystemHost, LoadAndSaveRoundTripKeepsBytesNamesFoldersAndReadOnlyFlags) {
  TempFolder temp;
  const fs::path host = temp.path() / "C";
  const std::string binary("MSI\0\x01\xFF\xFE\r\n\n", 10);
  WriteHost(host / "Setup" / "TLK7.msi", binary);
  WriteHost(host / U8("日本語フォルダ") / U8("説明.txt"), "テキスト");
  WriteHost(host / "Old.log", "stale");
  fs::create_directories(host / "Empty");
  WriteHost(host / ".readonly", "Setup\\TLK7.msi\r\n\n");

  FileSystem files;
  std::string error;
  ASSERT_TRUE(files.LoadDrive(u'c', host.string(), false, &error)) << error;
  EXPECT_EQ(files.ReadFile(u"C:\\setup\\tlk7.MSI"), binary);
  EXPECT_TRUE(files.Find(u"C:\\Setup\\TLK7.msi")->readOnly);
  EXPECT_EQ(files.ReadFile(u"C:\\日本語フォルダ\\説明.txt"), "テキスト");
  EXPECT_TRUE(files.DirectoryExists(u"C:\\Empty"));
  EXPECT_FALSE(files.FileExists(u"C:\\.readonly"));

  ASSERT_EQ(files.DeleteFile(u"C:\\Old.log"), kSuccess);
  ASSERT_EQ(files.WriteFile(u"C:\\Setup\\New.ini", "[S]\r\n"), kSuccess);
  ASSERT_EQ(files.SetReadOnly(u"C:\\Setup\\New.ini", true), kSuccess);
  ASSERT_TRUE(files.SaveDrive(u'C', host.string(), &error)) << error;

  EXPECT_EQ(HostTree(temp.path()), (std::map<std::string, std::string>{
                                       {"C/", ""},
                                       {"C/.readonly", "Setup\\New.ini\nSetup\\TLK7.msi\n"},
                                       {"C/Empty/", ""},
                                       {"C/Setup/", ""},
                                       {"C/Setup/New.ini", "[S]\r\n"},
                                       {"C/Setup/TLK7.msi", binary},
                                       {"C/日本語フォルダ/", ""},
                                       {"C/日本語フォルダ/説明.txt", "テキスト"},
                                   }));

  FileSystem reloaded;
  ASSERT_TRUE(reloaded.LoadDrive(u'C', host.string(), false, &error)) << error;
  EXPECT_EQ(Dump(reloaded), Dump(files));
}

TEST(FileSystemHost, LoadRefusesWhatCannotBeAWindowsDrive) {
  TempFolder temp;
  WriteHost(temp.path() / "collide" / "App" / "ReadMe.txt", "a");
  WriteHost(temp.path() / "collide" / "App" / "README.TXT", "b");
  WriteHost(temp.path() / "listed" / "a.txt", "a");
  WriteHost(temp.path() / "listed" / ".readonly", "b.txt\n");

  FileSystem files;
  files.AddDrive(u'C', false);
  ASSERT_EQ(files.WriteFile(u"C:\\kept.txt", "kept"), kSuccess);
  std::string error;
  EXPECT_FALSE(files.LoadDrive(u'C', (temp.path() / "collide").string(), false, &error));
  EXPECT_NE(error.find("README.TXT"), std::string::npos) << error;
  EXPECT_NE(error.find("ReadMe.txt"), std::string::npos) << error;
  EXPECT_FALSE(files.LoadDrive(u'C', (temp.path() / "listed").string(), false, &error));
  EXPECT_NE(error.find("b.txt"), std::string::npos) << error;
  EXPECT_FALSE(files.LoadDrive(u'C', (temp.path() / "missing").string(), false, &error));
  EXPECT_EQ(files.ReadFile(u"C:\\kept.txt"), "kept");  // a failed load leaves the drive alone
}

}  // namespace
}  // namespace platform::sim
