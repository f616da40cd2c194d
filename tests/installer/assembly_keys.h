// Assembly keys and values as Windows Installer records the application, for the probe tests.
#pragma once

namespace installer {

inline constexpr char16_t kApp32[] =
    u"C:|Program Files (x86)|Halvoren|Trelvo Link For K7 Series|x86|TrelvoLinkK7.exe";
inline constexpr char16_t kApp64[] =
    u"C:|Program Files|Halvoren|Trelvo Link For K7 Series|x64|TrelvoLinkK7.exe";
inline constexpr char16_t kAssembly1234[] = u"TrelvoLinkK7,Version=\"1.2.3.4\",Culture=\"neutral\"";

}  // namespace installer
