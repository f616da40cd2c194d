// Windows path helpers of the simulated PC.
#include "platform/sim/file_system.h"

namespace platform::sim {

std::optional<SplitPath> SplitWindowsPath(const Text& path) {
  if (path.size() < 2 || path[1] != u':') return std::nullopt;
  const char16_t letter = FoldCase(path[0]);
  if (letter < u'A' || letter > u'Z') return std::nullopt;
  SplitPath split{letter, {}};
  for (Text& part : Split(TextView(path).substr(2), u'\\')) {
    if (!part.empty()) split.parts.push_back(std::move(part));
  }
  return split;
}

Text FullPathName(const Text& path, const Text& currentDirectory) {
  if (path.empty()) return path;
  const bool hasDrive = path.size() >= 2 && path[1] == u':';
  if (hasDrive && path.size() >= 3 && path[2] == u'\\') return path;
  if (StartsWith(path, u"\\\\")) return path;  // a UNC name: no drive of the PC
  Text current = currentDirectory;
  if (!current.empty() && current.back() == u'\\') current.pop_back();
  if (StartsWith(path, u"\\")) return current.substr(0, 2) + path;
  if (hasDrive) {
    const Text rest = path.substr(2);
    if (current.size() >= 2 && FoldCase(current[0]) == FoldCase(path[0])) {
      return rest.empty() ? current + u"\\" : current + u"\\" + rest;
    }
    return path.substr(0, 2) + u"\\" + rest;
  }
  return current + u"\\" + path;
}

Text ParentPath(const Text& path) {
  const auto split = SplitWindowsPath(path);
  if (!split) return Text();
  Text parent{split->drive, u':'};
  for (std::size_t i = 0; i + 1 < split->parts.size(); ++i) {
    parent += u'\\';
    parent += split->parts[i];
  }
  return parent;
}

Text FileNameOf(const Text& path) {
  const auto split = SplitWindowsPath(path);
  if (!split || split->parts.empty()) return Text();
  return split->parts.back();
}

}  // namespace platform::sim
