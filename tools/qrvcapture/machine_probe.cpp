// The machine description: what GetVersionExW, the system information, the process's token
// and the shell tell this program, which runs with the installer's manifest and rights.
#include "capture.h"
#include "platform/win32/windows_include.h"
#include "platform/shell.h"
#include "platform/sim/pc_format.h"
#include "platform/system_info.h"
#include "platform/win32/handles.h"
#include "platform/win32/wide_text.h"

namespace qrvcapture {

namespace {

using platform::ToUtf8;

void ProbeVersion(Capture& capture) {
  platform::sim::MachineDescription& pc = capture.machine;
  OSVERSIONINFOEXW info{};
  info.dwOSVersionInfoSize = sizeof(info);
  // Deprecated in newer SDKs because it answers what the manifest declares: the installer's.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  const BOOL ok = GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info));
#pragma GCC diagnostic pop
  if (ok == FALSE) {
    pc.versionQueryFails = true;
    capture.unreadable.push_back("the Windows version: GetVersionExW failed, " +
                                 DescribeError(GetLastError()));
    return;
  }
  pc.platformId = info.dwPlatformId;
  pc.major = info.dwMajorVersion;
  pc.minor = info.dwMinorVersion;
  pc.build = info.dwBuildNumber;
  pc.servicePack = platform::win32::FromWideBuffer(info.szCSDVersion, 128);
  pc.productType = info.wProductType;
}

void ProbeProcessor(Capture& capture) {
  platform::sim::MachineDescription& pc = capture.machine;
  const auto native = platform::NativeProcessorArchitecture();
  const std::uint16_t seen = platform::SystemProcessorArchitecture();
  pc.hasNativeSystemInfo = native.has_value();
  pc.architecture = native.value_or(seen);
  pc.architecture32Bit = seen;
}

// A token's integer-sized information, or nothing (the class is unknown before Vista).
std::optional<DWORD> TokenNumber(HANDLE token, TOKEN_INFORMATION_CLASS what) {
  DWORD value = 0;
  DWORD size = 0;
  if (GetTokenInformation(token, what, &value, sizeof(value), &size) == FALSE) return std::nullopt;
  return value;
}

bool InAdministratorsGroup() {
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSID administrators = nullptr;
  if (AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0,
                               0, 0, 0, 0, &administrators) == FALSE) {
    return false;
  }
  BOOL member = FALSE;
  if (CheckTokenMembership(nullptr, administrators, &member) == FALSE) member = FALSE;
  FreeSid(administrators);
  return member != FALSE;
}

// UAC is on unless its policy value says 0; Windows before Vista has none.
bool UacEnabled(Capture& capture, REGSAM view) {
  if (capture.machine.platformId != VER_PLATFORM_WIN32_NT || capture.machine.major < 6) return false;
  platform::win32::UniqueKey key;
  const LONG opened =
      RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Policies\\System",
                    0, KEY_QUERY_VALUE | view, key.put());
  DWORD value = 1;
  DWORD size = sizeof(value);
  DWORD type = 0;
  if (opened != ERROR_SUCCESS ||
      RegQueryValueExW(key.get(), L"EnableLUA", nullptr, &type, reinterpret_cast<BYTE*>(&value),
                       &size) != ERROR_SUCCESS ||
      type != REG_DWORD) {
    capture.facts.push_back("EnableLUA: not readable; UAC taken as on, the Windows default");
    return true;
  }
  capture.facts.push_back("EnableLUA: " + std::to_string(value));
  return value != 0;
}

// Whether this process may open HKLM\SOFTWARE for writing; opening changes nothing.
bool MayWriteMachine(REGSAM view) {
  platform::win32::UniqueKey key;
  return RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE", 0, KEY_CREATE_SUB_KEY | KEY_SET_VALUE | view,
                       key.put()) == ERROR_SUCCESS;
}

void ProbeRights(Capture& capture) {
  platform::sim::MachineDescription& pc = capture.machine;
  const REGSAM view = pc.is64Bit() ? KEY_WOW64_64KEY : 0;
  pc.uac = UacEnabled(capture, view);
  std::optional<DWORD> elevationType;
  std::optional<DWORD> elevated;
  platform::win32::UniqueKernelHandle token;
  if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.put()) != FALSE) {
    elevationType = TokenNumber(token.get(), TokenElevationType);
    elevated = TokenNumber(token.get(), TokenElevation);
  } else {
    capture.unreadable.push_back("the process's token: " + DescribeError(GetLastError()));
  }
  const bool member = InAdministratorsGroup();
  // A limited token of an administrator holds the group only for denial.
  pc.administrator = member || elevationType == TokenElevationTypeLimited ||
                     elevationType == TokenElevationTypeFull;
  pc.elevated = pc.uac && elevated.value_or(0) != 0;
  const char* types[] = {"?", "default", "full", "limited"};
  capture.facts.push_back(
      std::string("token: elevation type ") +
      (elevationType && *elevationType <= 3 ? types[*elevationType] : "unknown (before Vista)") +
      ", elevated " + (elevated ? (*elevated != 0 ? "yes" : "no") : "unknown") +
      ", in the Administrators group " + (member ? "yes" : "no"));
  const bool mayWrite = MayWriteMachine(view);
  capture.facts.push_back(std::string("HKLM\\SOFTWARE opens for writing: ") + (mayWrite ? "yes" : "no"));
  const bool described = pc.administrator && (!pc.uac || pc.elevated);
  if (mayWrite != described) {
    capture.unreadable.push_back(
        std::string("the rights: HKLM\\SOFTWARE ") + (mayWrite ? "opens" : "does not open") +
        " for writing, which uac/administrator/elevated in machine.txt do not describe");
  }
}

void ProbeUser(Capture& capture) {
  wchar_t name[257] = {};
  DWORD size = 257;
  if (GetUserNameW(name, &size) != FALSE) {
    capture.machine.userName = platform::win32::FromWideBuffer(name, 257);
  } else {
    capture.unreadable.push_back("the user name: " + DescribeError(GetLastError()));
  }
  SYSTEMTIME now{};
  GetLocalTime(&now);
  capture.machine.year = now.wYear;
  wchar_t computer[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD computerSize = MAX_COMPUTERNAME_LENGTH + 1;
  const Text computerName = GetComputerNameW(computer, &computerSize) != FALSE
                                ? platform::win32::FromWideBuffer(computer, MAX_COMPUTERNAME_LENGTH + 1)
                                : Text(u"a PC");
  capture.machine.name = u"Captured from " + computerName;
}

void ProbeSpecialFolders(Capture& capture) {
  for (int csidl : platform::sim::PlaceableSpecialFolders()) {
    const Text path = platform::GetSpecialFolderPath(csidl);
    if (path.empty()) {
      capture.unreadable.push_back("the special folder " + platform::sim::SpecialFolderName(csidl) +
                                   " (CSIDL " + std::to_string(csidl) + "): the shell resolves none");
      continue;
    }
    capture.machine.specialFolders[csidl] = path;
  }
}

}  // namespace

void ProbeMachine(Capture& capture) {
  ProbeVersion(capture);
  ProbeProcessor(capture);
  ProbeRights(capture);
  ProbeUser(capture);
  ProbeSpecialFolders(capture);
}

std::string DescribeError(unsigned long code) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT), reinterpret_cast<wchar_t*>(&buffer),
      0, nullptr);
  Text text = length > 0 ? platform::win32::FromWide(std::wstring_view(buffer, length)) : Text();
  if (buffer != nullptr) LocalFree(buffer);
  while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r' || text.back() == u'.' ||
                           text.back() == u' ')) {
    text.pop_back();
  }
  return (text.empty() ? std::string("error") : ToUtf8(text)) + " (" + std::to_string(code) + ")";
}

}  // namespace qrvcapture
