// Files and paths: how names resolve, and what each change does to read-only files, files in
// use and existing targets.
#include "contract.h"
#include "platform/files.h"

namespace contract {

using namespace platform;

namespace {

std::string Kind(const Text& path) {
  if (FileExists(path)) return "file";
  if (DirectoryExists(path)) return "folder";
  return "nothing";
}

const char kWineRootWrites[] =
    "Wine keeps the read-only attribute as the file's Unix write permission, which the test "
    "machine's root user passes; Windows refuses to replace a read-only file";

// The root's path without its drive: "\qrvcontract".
Text WithoutDrive(const Text& path) { return path.substr(2); }

void Lookups(Fixture& fixture, Report& report) {
  const Text root = fixture.Root();
  fixture.WriteFile(root + u"\\file.txt", "x");
  fixture.WriteFile(root + u"\\folder\\sub\\a.txt", "a");
  struct Case {
    Text path;
    const char* kind;
  };
  const Case cases[] = {
      {root + u"\\file.txt", "file"},
      {root + u"\\FILE.TXT", "file"},
      {root + u"\\file.txt\\", "nothing"},  // a file name refuses a trailing separator
      {root + u"\\file.txt.", "file"},      // trailing dots of a name are dropped
      {root + u"\\folder", "folder"},
      {root + u"\\folder\\", "folder"},
      {root + u"\\FOLDER\\\\sub", "folder"},
      {root + u"\\folder\\..\\file.txt", "file"},
      {root + u"\\missing.txt", "nothing"},
      {WithoutDrive(root) + u"\\file.txt", "file"},  // the root of the current drive
      {u"file.txt", "file"},                          // the current folder
      {u"C:file.txt", "file"},                        // the current folder of drive C:
      {u"folder\\sub\\a.txt", "file"},
      {u"", "nothing"},
  };
  for (const Case& c : cases) {
    const std::string kind = Kind(c.path);
    report.Check(fixture, kind == c.kind, "files: lookup " + Show(c.path),
                 "found " + kind + ", expected " + c.kind);
  }
}

void Deletions(Fixture& fixture, Report& report) {
  const Text root = fixture.Root();
  fixture.WriteFile(root + u"\\ro.txt", "r");
  fixture.SetReadOnly(root + u"\\ro.txt", true);
  fixture.WriteFile(root + u"\\gone.txt", "g");
  fixture.HoldImage(root + u"\\held.exe");
  struct Case {
    Text path;
    bool deleted;
  };
  const Case cases[] = {
      {root + u"\\ro.txt", false},
      {root + u"\\held.exe", false},
      {root + u"\\missing.txt", false},
      {u"gone.txt", true},
  };
  for (const Case& c : cases) {
    const bool deleted = DeleteFile(c.path);
    report.Check(fixture, deleted == c.deleted, "files: DeleteFile " + Show(c.path),
                 deleted ? "deleted" : "refused");
  }
  report.Check(fixture, FileExists(root + u"\\ro.txt") && FileExists(root + u"\\held.exe") &&
                            !FileExists(root + u"\\gone.txt"),
               "files: DeleteFile leaves what it refused", "wrong files left");
  fixture.StopHolders();
  fixture.SetReadOnly(root + u"\\ro.txt", false);
}

void Copies(Fixture& fixture, Report& report) {
  const Text root = fixture.Root();
  fixture.WriteFile(root + u"\\source.txt", "new");
  fixture.WriteFile(root + u"\\target.txt", "old");
  fixture.WriteFile(root + u"\\ro-target.txt", "old");
  fixture.SetReadOnly(root + u"\\ro-target.txt", true);
  fixture.HoldImage(root + u"\\held.exe");
  struct Case {
    Text to;
    bool failIfExists;
    bool copied;
    const char* contentAfter;  // null: no file
    const char* wineDiffers = nullptr;
  };
  const Case cases[] = {
      {root + u"\\target.txt", true, false, "old"},
      {root + u"\\target.txt", false, true, "new"},
      {root + u"\\ro-target.txt", false, false, "old", kWineRootWrites},
      {root + u"\\no-folder\\x.txt", false, false, nullptr},
      {root + u"\\fresh.txt", true, true, "new"},
      {u"relative.txt", true, true, "new"},
  };
  for (const Case& c : cases) {
    const bool copied = CopyFile(root + u"\\source.txt", c.to, c.failIfExists);
    const Text where = c.to.find(u':') == Text::npos ? root + u"\\" + c.to : c.to;
    const auto content = fixture.ReadFile(where);
    const bool contentOk = c.contentAfter == nullptr ? !content : content == c.contentAfter;
    report.Check(fixture, copied == c.copied && contentOk,
                 "files: CopyFile to " + Show(c.to) + (c.failIfExists ? " failing if it exists" : ""),
                 std::string(copied ? "copied" : "refused") + ", content " +
                     (content ? "\"" + *content + "\"" : "(none)"),
                 c.wineDiffers);
  }
  const bool overHeld = CopyFile(root + u"\\source.txt", root + u"\\held.exe", false);
  report.Check(fixture, !overHeld, "files: CopyFile over a running program's image",
               overHeld ? "copied" : "refused");
  fixture.StopHolders();
  fixture.SetReadOnly(root + u"\\ro-target.txt", false);
}

void Folders(Fixture& fixture, Report& report) {
  const Text root = fixture.Root();
  fixture.WriteFile(root + u"\\plain.txt", "p");
  const bool deep = ForceDirectories(root + u"\\deep\\er\\est");
  report.Check(fixture, deep && DirectoryExists(root + u"\\deep\\er\\est"),
               "files: ForceDirectories makes every level", deep ? "made" : "refused");
  const bool underFile = ForceDirectories(root + u"\\plain.txt\\sub");
  report.Check(fixture, !underFile, "files: ForceDirectories below a file",
               underFile ? "made" : "refused");
}

// The shell's folder deletion, as the installer calls it.
void ShellDeletion(Fixture& fixture, Report& report) {
  const Text root = fixture.Root();
  for (const char16_t* tree : {u"\\t1", u"\\t2", u"\\t3", u"\\t4", u"\\t5"}) {
    fixture.WriteFile(root + tree + u"\\a.txt", "a");
    fixture.WriteFile(root + tree + u"\\sub\\b.txt", "b");
  }
  fixture.SetReadOnly(root + u"\\t4\\sub\\b.txt", true);
  fixture.HoldImage(root + u"\\t5\\sub\\held.exe");
  fixture.WriteFile(root + u"\\single.txt", "s");
  struct Case {
    Text path;
    bool succeeds;
    Text folder;  // what the case looks at afterwards
    bool stays;
    const char* wineDiffers = nullptr;
  };
  const Case cases[] = {
      {root + u"\\t1", true, root + u"\\t1", false},
      {root + u"\\t2\\", false, root + u"\\t2", true,
       "Wine's SHFileOperationW deletes a folder named with a trailing separator; Windows' shell "
       "takes only sources that end with a name"},
      {WithoutDrive(root) + u"\\t3", true, root + u"\\t3", false},
      {root + u"\\t4", true, root + u"\\t4", false},  // read-only files go too
      {root + u"\\missing", false, root + u"\\missing", false},
      {root + u"\\single.txt", true, root + u"\\single.txt", false},  // a file goes as well
  };
  for (const Case& c : cases) {
    const int result = ShellDeleteTree(c.path);
    const bool stays = Kind(c.folder) != "nothing";
    report.Check(fixture, (result == 0) == c.succeeds && stays == c.stays,
                 "files: ShellDeleteTree " + Show(c.path),
                 "result " + std::to_string(result) + (stays ? ", still there" : ", gone"),
                 c.wineDiffers);
  }
  const int held = ShellDeleteTree(root + u"\\t5");
  report.Check(fixture, held != 0 && FileExists(root + u"\\t5\\sub\\held.exe"),
               "files: ShellDeleteTree keeps a file in use",
               "result " + std::to_string(held) + ", " + Kind(root + u"\\t5\\sub\\held.exe"));
  fixture.StopHolders();
}

}  // namespace

void FilesContract(Fixture& fixture, Report& report) {
  Lookups(fixture, report);
  Deletions(fixture, report);
  Copies(fixture, report);
  Folders(fixture, report);
  ShellDeletion(fixture, report);
}

}  // namespace contract
