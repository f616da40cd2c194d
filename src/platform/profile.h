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

// Creates an empty profile file in UTF-16 (a byte-order mark only) when none exists, so that
// later writes keep every character instead of the ANSI code page's. False when it cannot.
bool CreateUnicodeProfile(const Text& file);

}  // namespace platform
