// The simulated drives. Where they knowingly differ from Windows:
// - only '\' separates path parts ('/' is an ordinary, and for new names invalid, character);
// - trailing dots and spaces are dropped from the last name of a path only;
// - no short (8.3) names, attributes other than read-only, times, or sharing modes.
#include "platform/sim/file_system.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/sim/host_files.h"

namespace platform::sim {

namespace {

namespace fs = std::filesystem;

constexpr char kReadOnlyListName[] = ".readonly";

struct NormalPath {
  char16_t drive;
  std::vector<Text> parts;
  bool trailingSeparator = false;  // names a folder only
};

bool EndsWithSeparator(const Text& path) { return !path.empty() && path.back() == u'\\'; }

// Windows drops trailing dots and blanks from the last name: "file.txt." is "file.txt".
void DropTrailingDotsAndBlanks(Text& name) {
  if (name == u"." || name == u"..") return;
  while (!name.empty() && (name.back() == u'.' || name.back() == u' ')) name.pop_back();
}

std::optional<NormalPath> Normalise(const Text& path) {
  auto split = SplitWindowsPath(path);
  if (!split) return std::nullopt;
  if (!split->parts.empty() && !EndsWithSeparator(path)) {
    DropTrailingDotsAndBlanks(split->parts.back());
    if (split->parts.back().empty()) split->parts.pop_back();
  }
  NormalPath normal{split->drive, {}, EndsWithSeparator(path)};
  for (Text& part : split->parts) {
    if (part == u".") continue;
    if (part == u"..") {
      if (!normal.parts.empty()) normal.parts.pop_back();  // ".." of a root is the root
      continue;
    }
    normal.parts.push_back(std::move(part));
  }
  return normal;
}

// What CreateFileW and CreateDirectoryW refuse in a name.
bool IsValidName(TextView name) {
  if (name.empty()) return false;
  for (char16_t c : name) {
    if (c < 32 || TextView(u"<>:\"/\\|?*").find(c) != TextView::npos) return false;
  }
  return true;
}

const FsNode* Child(const FsNode& folder, const Text& name) {
  const auto it = folder.children.find(Folded(name));
  return it == folder.children.end() ? nullptr : it->second.get();
}

FsNode* Child(FsNode& folder, const Text& name) {
  const auto it = folder.children.find(Folded(name));
  return it == folder.children.end() ? nullptr : it->second.get();
}

FsNode& AddChild(FsNode& folder, const Text& name, bool isDirectory) {
  auto node = std::make_unique<FsNode>();
  node->name = name;
  node->isDirectory = isDirectory;
  FsNode& added = *node;
  folder.children[Folded(name)] = std::move(node);
  return added;
}

Text DriveRoot(char16_t drive) { return Text{drive, u':'}; }

void CollectFiles(const FsNode& folder, const Text& path, std::vector<Text>* out) {
  for (const auto& [key, child] : folder.children) {
    const Text childPath = path + u'\\' + child->name;
    if (child->isDirectory) {
      CollectFiles(*child, childPath, out);
    } else {
      out->push_back(childPath);
    }
  }
}

// Deletes what it may below `folder`; true when the folder is left empty.
bool Prune(FsNode& folder, const Text& path, const std::function<bool(const Text&)>& inUse) {
  for (auto it = folder.children.begin(); it != folder.children.end();) {
    FsNode& child = *it->second;
    const Text childPath = path + u'\\' + child.name;
    const bool gone =
        child.isDirectory ? Prune(child, childPath, inUse) : !(inUse && inUse(childPath));
    it = gone ? folder.children.erase(it) : std::next(it);
  }
  return folder.children.empty();
}

bool Fail(std::string* error, std::string message) {
  if (error != nullptr) *error = std::move(message);
  return false;
}

std::string HostName(const fs::path& path) {
  const std::u8string name = path.u8string();
  return std::string(name.begin(), name.end());
}

fs::path HostPath(const std::string& utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

bool LoadFolder(const fs::path& host, FsNode& folder, bool isDriveRoot, std::string* error) {
  std::error_code ec;
  std::vector<fs::directory_entry> entries;
  for (fs::directory_iterator it(host, ec), end; !ec && it != end; it.increment(ec)) {
    entries.push_back(*it);
  }
  if (ec) return Fail(error, HostName(host) + ": " + ec.message());
  // Sorted, so that a collision always names the same pair.
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
  for (const auto& entry : entries) {
    const std::string hostName = HostName(entry.path().filename());
    const bool isDirectory = entry.is_directory(ec);
    if (isDriveRoot && !isDirectory && hostName == kReadOnlyListName) continue;
    const Text name = FromUtf8(hostName);
    if (!IsValidName(name)) {
      return Fail(error, HostName(entry.path()) + ": not a valid Windows file name");
    }
    if (const FsNode* other = Child(folder, name)) {
      return Fail(error, HostName(entry.path()) + " and " +
                             HostName(host / HostPath(ToUtf8(other->name))) +
                             " are the same name on Windows (letter case is ignored)");
    }
    if (isDirectory) {
      if (!LoadFolder(entry.path(), AddChild(folder, name, true), false, error)) return false;
    } else if (entry.is_regular_file(ec)) {
      FsNode& file = AddChild(folder, name, false);
      if (!ReadHostFile(entry.path(), &file.content)) {
        return Fail(error, HostName(entry.path()) + ": cannot be read");
      }
    } else {
      return Fail(error, HostName(entry.path()) + ": neither a file nor a folder");
    }
  }
  return true;
}

bool ApplyReadOnlyList(const fs::path& listPath, FsNode& root, std::string* error) {
  std::error_code ec;
  if (!fs::exists(listPath, ec)) return true;
  std::string list;
  if (!ReadHostFile(listPath, &list)) return Fail(error, HostName(listPath) + ": cannot be read");
  for (const Text& line : Split(FromUtf8(list), u'\n')) {
    const Text relative = TrimControls(line);
    if (relative.empty()) continue;
    FsNode* node = &root;
    for (const Text& part : Split(relative, u'\\')) {
      if (part.empty()) continue;
      node = node->isDirectory ? Child(*node, part) : nullptr;
      if (node == nullptr) break;
    }
    if (node == nullptr || node->isDirectory) {
      return Fail(error, HostName(listPath) + ": \"" + ToUtf8(relative) + "\" is not a file");
    }
    node->readOnly = true;
  }
  return true;
}

bool SaveFolder(const FsNode& folder, const fs::path& host, const Text& relative,
                std::string* readOnlyList, std::string* error) {
  for (const auto& [key, child] : folder.children) {
    const fs::path childHost = host / HostPath(ToUtf8(child->name));
    const Text childRelative = relative.empty() ? child->name : relative + u'\\' + child->name;
    if (child->isDirectory) {
      std::error_code ec;
      if (!fs::create_directory(childHost, ec) && ec) {
        return Fail(error, HostName(childHost) + ": " + ec.message());
      }
      if (!SaveFolder(*child, childHost, childRelative, readOnlyList, error)) return false;
      continue;
    }
    if (!WriteHostFile(childHost, child->content)) {
      return Fail(error, HostName(childHost) + ": cannot be written");
    }
    if (child->readOnly) *readOnlyList += ToUtf8(childRelative) + "\n";
  }
  return true;
}

}  // namespace

std::string DescribeFileError(ErrorCode error) {
  switch (error) {
    case kSuccess: return "success";
    case kErrorFileNotFound: return "file not found";
    case kErrorPathNotFound: return "path not found";
    case kErrorAccessDenied: return "access denied";
    case kErrorWriteProtect: return "write-protected medium";
    case kErrorSharingViolation: return "in use";
    case kErrorFileExists: return "file exists";
    case kErrorInvalidName: return "invalid name";
    case kErrorAlreadyExists: return "already exists";
    default: return "error " + std::to_string(error);
  }
}

void FileSystem::AddDrive(char16_t letter, bool readOnly) {
  Drive& drive = drives_[FoldCase(letter)];
  drive.readOnly = readOnly;
  if (!drive.root) {
    drive.root = std::make_unique<FsNode>();
    drive.root->isDirectory = true;
  }
}

bool FileSystem::HasDrive(char16_t letter) const { return drives_.contains(FoldCase(letter)); }

bool FileSystem::IsDriveReadOnly(char16_t letter) const {
  const auto it = drives_.find(FoldCase(letter));
  return it != drives_.end() && it->second.readOnly;
}

std::vector<char16_t> FileSystem::Drives() const {
  std::vector<char16_t> letters;
  for (const auto& [letter, drive] : drives_) letters.push_back(letter);
  return letters;
}

const FsNode* FileSystem::Find(const Text& path) const {
  const auto normal = Normalise(path);
  if (!normal) return nullptr;
  const auto drive = drives_.find(normal->drive);
  if (drive == drives_.end()) return nullptr;
  const FsNode* node = drive->second.root.get();
  for (const Text& part : normal->parts) {
    if (!node->isDirectory) return nullptr;
    node = Child(*node, part);
    if (node == nullptr) return nullptr;
  }
  if (normal->trailingSeparator && !node->isDirectory) return nullptr;
  return node;
}

FsNode* FileSystem::FindMutable(const Text& path) { return const_cast<FsNode*>(Find(path)); }

bool FileSystem::FileExists(const Text& path) const {
  const FsNode* node = Find(path);
  return node != nullptr && !node->isDirectory;
}

bool FileSystem::DirectoryExists(const Text& path) const {
  const FsNode* node = Find(path);
  return node != nullptr && node->isDirectory;
}

std::optional<std::string> FileSystem::ReadFile(const Text& path) const {
  const FsNode* node = Find(path);
  if (node == nullptr || node->isDirectory) return std::nullopt;
  return node->content;
}

ErrorCode FileSystem::LocateForChange(const Text& path, Location* out) {
  const auto normal = Normalise(path);
  if (!normal) return kErrorPathNotFound;
  const auto drive = drives_.find(normal->drive);
  if (drive == drives_.end()) return kErrorPathNotFound;
  if (drive->second.readOnly) return kErrorWriteProtect;
  if (normal->parts.empty()) return kErrorAccessDenied;  // the drive root itself
  FsNode* folder = drive->second.root.get();
  for (std::size_t i = 0; i + 1 < normal->parts.size(); ++i) {
    folder = Child(*folder, normal->parts[i]);
    if (folder == nullptr || !folder->isDirectory) return kErrorPathNotFound;
  }
  out->parent = folder;
  out->name = normal->parts.back();
  out->node = Child(*folder, out->name);
  return kSuccess;
}

ErrorCode FileSystem::WriteFile(const Text& path, const std::string& content) {
  if (EndsWithSeparator(path)) return kErrorInvalidName;  // a file name ends with a name
  Location at;
  if (const ErrorCode error = LocateForChange(path, &at)) return error;
  if (at.node != nullptr) {
    if (at.node->isDirectory || at.node->readOnly) return kErrorAccessDenied;
    at.node->content = content;  // the stored name keeps its case
    return kSuccess;
  }
  if (!IsValidName(at.name)) return kErrorInvalidName;
  AddChild(*at.parent, at.name, false).content = content;
  return kSuccess;
}

ErrorCode FileSystem::CreateDirectory(const Text& path) {
  Location at;
  if (const ErrorCode error = LocateForChange(path, &at)) return error;
  if (at.node != nullptr) return kErrorAlreadyExists;
  if (!IsValidName(at.name)) return kErrorInvalidName;
  AddChild(*at.parent, at.name, true);
  return kSuccess;
}

ErrorCode FileSystem::ForceDirectories(const Text& path) {
  const auto normal = Normalise(path);
  if (!normal) return kErrorPathNotFound;
  const auto drive = drives_.find(normal->drive);
  if (drive == drives_.end()) return kErrorPathNotFound;
  // Check the whole path first, so that a refusal changes nothing.
  FsNode* folder = drive->second.root.get();
  std::size_t existing = 0;
  for (; existing < normal->parts.size(); ++existing) {
    FsNode* next = Child(*folder, normal->parts[existing]);
    if (next == nullptr) break;
    if (!next->isDirectory) {
      return existing + 1 == normal->parts.size() ? kErrorAlreadyExists : kErrorPathNotFound;
    }
    folder = next;
  }
  if (existing == normal->parts.size()) return kSuccess;
  if (drive->second.readOnly) return kErrorWriteProtect;
  for (std::size_t i = existing; i < normal->parts.size(); ++i) {
    if (!IsValidName(normal->parts[i])) return kErrorInvalidName;
  }
  for (std::size_t i = existing; i < normal->parts.size(); ++i) {
    folder = &AddChild(*folder, normal->parts[i], true);
  }
  return kSuccess;
}

ErrorCode FileSystem::DeleteFile(const Text& path) {
  if (EndsWithSeparator(path)) return kErrorInvalidName;
  Location at;
  if (const ErrorCode error = LocateForChange(path, &at)) return error;
  if (at.node == nullptr) return kErrorFileNotFound;
  if (at.node->isDirectory || at.node->readOnly) return kErrorAccessDenied;
  at.parent->children.erase(Folded(at.name));
  return kSuccess;
}

ErrorCode FileSystem::CopyFile(const Text& from, const Text& to, bool failIfExists) {
  const FsNode* source = Find(from);
  if (source == nullptr) {
    return DirectoryExists(ParentPath(from)) ? kErrorFileNotFound : kErrorPathNotFound;
  }
  if (source->isDirectory) return kErrorAccessDenied;
  if (EndsWithSeparator(to)) return kErrorInvalidName;
  Location at;
  if (const ErrorCode error = LocateForChange(to, &at)) return error;
  if (at.node == source) return kErrorSharingViolation;  // CopyFileW onto itself
  if (at.node != nullptr) {
    if (failIfExists) return kErrorFileExists;
    if (at.node->isDirectory || at.node->readOnly) return kErrorAccessDenied;
  } else if (!IsValidName(at.name)) {
    return kErrorInvalidName;
  }
  FsNode& target = at.node != nullptr ? *at.node : AddChild(*at.parent, at.name, false);
  target.content = source->content;
  target.readOnly = source->readOnly;  // CopyFileW copies the attributes
  return kSuccess;
}

ErrorCode FileSystem::SetReadOnly(const Text& path, bool readOnly) {
  Location at;
  if (const ErrorCode error = LocateForChange(path, &at)) return error;
  if (at.node == nullptr) return kErrorFileNotFound;
  if (!at.node->isDirectory) at.node->readOnly = readOnly;  // a folder's flag means nothing
  return kSuccess;
}

ErrorCode FileSystem::DeleteTree(const Text& path, const std::function<bool(const Text&)>& inUse) {
  Location at;
  if (const ErrorCode error = LocateForChange(path, &at)) return error;
  // The shell takes a source that ends with a name: "C:\folder\" names nothing it can delete.
  if (EndsWithSeparator(path)) return kErrorInvalidName;
  if (at.node == nullptr) return kErrorFileNotFound;
  if (!at.node->isDirectory) {
    // A single file goes as well, unless it is in use; read-only does not hold the shell back.
    if (inUse && inUse(Canonical(path))) return kErrorAccessDenied;
    at.parent->children.erase(Folded(at.name));
    return kSuccess;
  }
  if (!Prune(*at.node, Canonical(path), inUse)) return kErrorAccessDenied;
  at.parent->children.erase(Folded(at.name));
  return kSuccess;
}

std::vector<Text> FileSystem::ListFiles(const Text& folder) const {
  std::vector<Text> files;
  const FsNode* node = Find(folder);
  if (node == nullptr || !node->isDirectory) return files;
  Text prefix = Canonical(folder);
  if (prefix.back() == u'\\') prefix.pop_back();  // a drive root
  CollectFiles(*node, prefix, &files);
  std::sort(files.begin(), files.end(), [](const Text& a, const Text& b) {
    const int order = CompareIgnoreCase(a, b);
    return order != 0 ? order < 0 : a < b;
  });
  return files;
}

Text FileSystem::Canonical(const Text& path) const {
  const auto normal = Normalise(path);
  if (!normal) return Text();
  Text out = DriveRoot(normal->drive);
  if (normal->parts.empty()) return out + u'\\';
  const auto drive = drives_.find(normal->drive);
  const FsNode* node = drive == drives_.end() ? nullptr : drive->second.root.get();
  for (const Text& part : normal->parts) {
    node = node != nullptr && node->isDirectory ? Child(*node, part) : nullptr;
    out += u'\\';
    out += node != nullptr ? node->name : part;
  }
  return out;
}

bool FileSystem::LoadDrive(char16_t letter, const std::string& hostFolder, bool readOnly,
                           std::string* error) {
  const fs::path host = HostPath(hostFolder);
  std::error_code ec;
  if (!fs::is_directory(host, ec)) return Fail(error, hostFolder + ": no such folder");
  auto root = std::make_unique<FsNode>();
  root->isDirectory = true;
  if (!LoadFolder(host, *root, true, error)) return false;
  if (!ApplyReadOnlyList(host / kReadOnlyListName, *root, error)) return false;
  Drive& drive = drives_[FoldCase(letter)];
  drive.readOnly = readOnly;
  drive.root = std::move(root);
  return true;
}

bool FileSystem::SaveDrive(char16_t letter, const std::string& hostFolder,
                           std::string* error) const {
  const auto drive = drives_.find(FoldCase(letter));
  if (drive == drives_.end()) {
    return Fail(error, "no drive " + ToUtf8(DriveRoot(FoldCase(letter))));
  }
  const FsNode& root = *drive->second.root;
  if (const FsNode* clash = Child(root, FromUtf8(kReadOnlyListName)); clash != nullptr) {
    return Fail(error, ToUtf8(DriveRoot(drive->first)) + "\\" + ToUtf8(clash->name) +
                           " cannot be saved: the name holds the read-only list");
  }
  fs::path host = HostPath(hostFolder);
  if (!host.has_filename()) host = host.parent_path();  // "pc/C/" names "pc/C"
  fs::path fresh = host;
  fresh += ".new";
  std::error_code ec;
  fs::remove_all(fresh, ec);
  if (ec || !fs::create_directories(fresh, ec)) {
    return Fail(error, HostName(fresh) + ": " + (ec ? ec.message() : "cannot be created"));
  }
  std::string readOnlyList;
  if (!SaveFolder(root, fresh, Text(), &readOnlyList, error)) return false;
  if (!readOnlyList.empty() && !WriteHostFile(fresh / kReadOnlyListName, readOnlyList)) {
    return Fail(error, HostName(fresh / kReadOnlyListName) + ": cannot be written");
  }
  fs::remove_all(host, ec);
  if (!ec) fs::rename(fresh, host, ec);
  if (ec) return Fail(error, HostName(host) + ": " + ec.message());
  return true;
}

}  // namespace platform::sim
