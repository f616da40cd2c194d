// Private-profile (INI) files: GetPrivateProfileStringW / WritePrivateProfileStringW.
#pragma once

#include "platform/text.h"

namespace platform {

// Reads through a 2048-character buffer: at most 2047 characters come back. A missing file,
// section or key yields `defaultValue`.
Text ReadProfileString(const Text& file, const Text& section, const Text& key,
                       const Text& defaultValue);
// Creates the file, section or key when missing, replaces one value, keeps every other line.
// False when the platform refuses the write (read-only medium, missing folder, no rights).
bool WriteProfileString(const Text& file, const Text& section, const Text& key, const Text& value);

}  // namespace platform
