// The files seam on the simulated PC. Each change and each refused change goes into the trace,
// so that a run tells "access denied" apart from "not found" even where the program does not.
#include "platform/files.h"
#include "platform/sim/machine.h"

namespace platform {

namespace {

void TraceFile(std::string action, std::string path, std::string to = "", std::vector<std::string> kept = {}) {
  sim::CurrentMachine().trace.Add({.kind = "file",
                                   .action = std::move(action),
                                   .path = std::move(path),
                                   .newValue = std::move(to),
                                   .texts = std::move(kept)});
}

// The program's paths as the system resolves them, against its current folder.
Text Full(const Text& path) {
  return sim::FullPathName(path, sim::CurrentMachine().program.currentDirectory);
}

void TraceRefusal(const std::string& action, std::string path, ErrorCode error, std::string to = "") {
  sim::CurrentMachine().trace.Add({.kind = "file",
                                   .action = "could not " + action,
                                   .path = std::move(path),
                                   .newValue = std::move(to),
                                   .reason = sim::DescribeFileError(error)});
}

}  // namespace

bool FileExists(const Text& path) { return sim::CurrentMachine().files.FileExists(Full(path)); }

bool DirectoryExists(const Text& path) {
  return sim::CurrentMachine().files.DirectoryExists(Full(path));
}

bool CopyFile(const Text& fromPath, const Text& toPath, bool failIfExists) {
  sim::Machine& machine = sim::CurrentMachine();
  const Text from = Full(fromPath);
  const Text to = Full(toPath);
  const std::string source = ToUtf8(machine.files.Canonical(from));
  const std::string target = ToUtf8(machine.files.Canonical(to));
  // A running program's image cannot be opened for writing.
  ErrorCode error = machine.files.FileExists(to) && machine.processes.IsImageInUse(to)
                        ? kErrorSharingViolation
                        : machine.files.CopyFile(from, to, failIfExists);
  if (error != kSuccess) {
    TraceRefusal("copy", source, error, target);
    return false;
  }
  TraceFile("copied", source, target);
  return true;
}

bool DeleteFile(const Text& relativePath) {
  sim::Machine& machine = sim::CurrentMachine();
  const Text path = Full(relativePath);
  const std::string what = ToUtf8(machine.files.Canonical(path));
  // DeleteFileW on a running program's image is refused with access denied.
  const ErrorCode error = machine.files.FileExists(path) && machine.processes.IsImageInUse(path)
                              ? kErrorAccessDenied
                              : machine.files.DeleteFile(path);
  if (error != kSuccess) {
    TraceRefusal("delete", what, error);
    return false;
  }
  TraceFile("deleted", what);
  return true;
}

bool ForceDirectories(const Text& relativePath) {
  sim::Machine& machine = sim::CurrentMachine();
  const Text path = Full(relativePath);
  const bool existed = machine.files.DirectoryExists(path);
  const ErrorCode error = machine.files.ForceDirectories(path);
  const std::string what = ToUtf8(machine.files.Canonical(path));
  if (error != kSuccess) {
    TraceRefusal("create folder", what, error);
    return false;
  }
  if (!existed) TraceFile("created folder", what);
  return true;
}

// The owner only parents the shell's error UI, which the simulator does not show.
int ShellDeleteTree(const Text& relativePath, WindowHandle /*owner*/) {
  sim::Machine& machine = sim::CurrentMachine();
  const Text path = Full(relativePath);
  const std::string what = ToUtf8(machine.files.Canonical(path));
  std::vector<std::string> kept;
  const ErrorCode error = machine.files.DeleteTree(path, [&](const Text& file) {
    if (!machine.processes.IsImageInUse(file)) return false;
    kept.push_back("kept " + ToUtf8(file) + " (in use)");
    return true;
  });
  if (error == kSuccess) {
    TraceFile("deleted folder tree", what);
  } else if (!kept.empty()) {
    TraceFile("deleted folder tree", what, "", std::move(kept));
  } else {
    TraceRefusal("delete folder tree", what, error);
  }
  // The Win32 code of the failure; SHFileOperationW's legacy DE_* codes are not modelled.
  return static_cast<int>(error);
}

}  // namespace platform
