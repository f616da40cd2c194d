// Files of the host (Linux) machine that hold a simulated PC, read and written whole.
#pragma once

#include <filesystem>
#include <string>

namespace platform::sim {

// False when `path` is no regular file or cannot be read.
bool ReadHostFile(const std::filesystem::path& path, std::string* content);
// Replaces the file's content; false when it cannot be written.
bool WriteHostFile(const std::filesystem::path& path, const std::string& content);

}  // namespace platform::sim
