// InstallComm: the Windows version as a short name, from what GetVersionExW reports.
#include "installer/install_comm.h"

namespace installer {

namespace {

constexpr std::uint32_t kPlatformWindows9x = 1;
constexpr std::uint32_t kPlatformWindowsNt = 2;

Text Windows9xName(const platform::OsVersion& version) {
  if (version.major != 4) return u"Unknown";
  switch (version.minor) {
    case 0:
      return u"Windows 95";
    case 10:
      // The second edition shows only as an "A" in the second unit of the service-pack text.
      return version.servicePack.size() >= 2 && version.servicePack[1] == u'A' ? u"Windows 98SE"
                                                                               : u"Windows 98";
    case 90:
      return u"Windows ME";
    default:
      return u"Unknown";
  }
}

Text WindowsNtName(const platform::OsVersion& version) {
  if (version.major <= 4) return u"Windows NT";
  if (version.major == 5 && version.minor == 0) return u"Windows 2000";
  // The blank stays when the service-pack text is empty; callers trim the name.
  if (version.major == 5 && version.minor == 1) return u"Windows XP " + version.servicePack;
  if (version.major == 6 && version.minor == 0) return u"Vista " + version.servicePack;
  if (version.major == 6 && version.minor == 1) return u"7 " + version.servicePack;
  if (version.major == 6 && version.minor == 2) return u"8 " + version.servicePack;
  return u"Unknown";
}

}  // namespace

Text WindowsVersionName(const platform::OsVersion& version) {
  if (!version.ok) return u"";
  if (version.platformId == kPlatformWindows9x) return Windows9xName(version);
  if (version.platformId == kPlatformWindowsNt) return WindowsNtName(version);
  return u"Unknown";
}

Text GetWindowsVersionName() { return WindowsVersionName(platform::GetOsVersion()); }

WindowsFamily FamilyOf(const Text& versionName) {
  using platform::StartsWith;
  if (StartsWith(versionName, u"Windows XP")) return WindowsFamily::Xp;
  if (StartsWith(versionName, u"Vista") || StartsWith(versionName, u"7")) return WindowsFamily::VistaOr7;
  if (StartsWith(versionName, u"8")) return WindowsFamily::Windows8;
  return WindowsFamily::Other;
}

}  // namespace installer
