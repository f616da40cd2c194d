// The simulated drives: full Windows paths resolved case-insensitively, doubled separators
// tolerated, a trailing separator naming a folder only, read-only drives. Held in memory; loaded from and saved to a PC
// folder where each drive letter is a folder ("C/", "D/").
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/text.h"

namespace platform::sim {

// Windows codes that only the drives report (CreateDirectoryW, a name with a reserved character).
inline constexpr ErrorCode kErrorInvalidName = 123;
inline constexpr ErrorCode kErrorAlreadyExists = 183;

// "access denied", "path not found", ... for traces; "error N" for other codes.
std::string DescribeFileError(ErrorCode error);

struct FsNode {
  Text name;  // case preserved
  bool isDirectory = false;
  bool readOnly = false;  // the file's read-only attribute
  std::string content;    // bytes of a file
  std::map<Text, std::unique_ptr<FsNode>> children;  // keyed by the folded name
};

class FileSystem {
 public:
  // Drives exist once added; a read-only drive refuses every change (kErrorWriteProtect).
  // Adding a drive again keeps its content and sets its read-only flag.
  void AddDrive(char16_t letter, bool readOnly);
  bool HasDrive(char16_t letter) const;
  bool IsDriveReadOnly(char16_t letter) const;
  std::vector<char16_t> Drives() const;

  // Lookup of "X:\a\b" (any case, doubled or trailing separators). Null when missing.
  const FsNode* Find(const Text& path) const;
  bool FileExists(const Text& path) const;
  bool DirectoryExists(const Text& path) const;
  std::optional<std::string> ReadFile(const Text& path) const;

  // Changes. Each returns kSuccess or the Windows error the real call would give.
  ErrorCode WriteFile(const Text& path, const std::string& content);  // parent must exist
  ErrorCode CreateDirectory(const Text& path);                       // parent must exist
  ErrorCode ForceDirectories(const Text& path);
  ErrorCode DeleteFile(const Text& path);
  ErrorCode CopyFile(const Text& from, const Text& to, bool failIfExists);
  ErrorCode SetReadOnly(const Text& path, bool readOnly);
  // The shell's FO_DELETE: deletes a folder and everything below it (or a single file) for
  // good, read-only files too. Files for which `inUse` answers true stay, with the folders that
  // hold them; the rest goes. kSuccess when all went; kErrorInvalidName for a trailing
  // separator, which the shell does not take.
  ErrorCode DeleteTree(const Text& path, const std::function<bool(const Text&)>& inUse = {});

  // Full paths ("C:\...") of the files below a folder, for traces and summaries.
  std::vector<Text> ListFiles(const Text& folder) const;

  // A normalised spelling of a path ("C:\Program Files\x"), taking the stored case of the
  // parts that exist; empty for a path without a drive letter. A drive root is "C:\".
  // "." and ".." parts are resolved here and in every lookup, as GetFullPathNameW does.
  Text Canonical(const Text& path) const;

  // PC folder I/O. Load replaces everything; the drive folders are "<root>/C" etc.
  // Host names are UTF-8. The read-only attributes live in a host file ".readonly" at the
  // drive folder's root (relative Windows paths, one a line), never a file of the drive.
  // Save leaves the host folder holding exactly the drive (written to "<host>.new", swapped).
  bool LoadDrive(char16_t letter, const std::string& hostFolder, bool readOnly,
                 std::string* error);
  bool SaveDrive(char16_t letter, const std::string& hostFolder, std::string* error) const;

 private:
  struct Drive {
    bool readOnly = false;
    std::unique_ptr<FsNode> root;
  };
  // Where a change of a path lands: its folder, its name and the node if one exists.
  struct Location {
    FsNode* parent = nullptr;
    Text name;
    FsNode* node = nullptr;
  };
  // kSuccess, or the error a change of `path` meets before looking at the node itself.
  ErrorCode LocateForChange(const Text& path, Location* out);
  FsNode* FindMutable(const Text& path);
  std::map<char16_t, Drive> drives_;
};

// Splits "C:\a\\b\" into the drive letter (upper case) and the parts "a", "b".
// nullopt when the path has no drive letter.
struct SplitPath {
  char16_t drive;
  std::vector<Text> parts;
};
std::optional<SplitPath> SplitWindowsPath(const Text& path);
// What GetFullPathNameW makes of a path for a process whose current folder is
// `currentDirectory` ("C:\\x"): "\\name" is on the current drive, "name" and "C:name" (on the
// current drive) in the current folder, another drive's "D:name" in that drive's root. A
// trailing separator stays; an empty path stays empty.
Text FullPathName(const Text& path, const Text& currentDirectory);
Text ParentPath(const Text& path);  // "C:\a\b" -> "C:\a"; "C:\a" -> "C:"
Text FileNameOf(const Text& path);  // last part

}  // namespace platform::sim
