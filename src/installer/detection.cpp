// Component detection of the component list: the USB driver package, the .NET Framework, the
// Visual C++ 2010 runtime and the application, each read from the registry. A key that cannot
// be opened counts as absent; nothing is reported.
#include <optional>
#include <string_view>
#include <vector>

#include "installer/locations.h"
#include "installer/setup_list_form.h"
#include "installer/versions.h"
#include "platform/dialogs.h"
#include "platform/registry.h"

namespace installer {

using namespace platform;

namespace {

struct DriverMarker {
  std::u16string_view text;
  const char16_t* version;
  int is64;
};

// Tested in this order; the first text a subkey name contains decides.
constexpr DriverMarker kDriverMarkers[] = {
    {u"HlvUsbDv Ver.01.02", u"0102", 0}, {u"HlvUsbDv Ver.02.01", u"0201", 0},
    {u"HlvUsbDv Ver.02.02", u"0202", 0}, {u"HlvUsbDv Ver.02.03", u"0203", 0},
    {u"HlvUsbDv Ver.03.00", u"0300", 0}, {u"HlvUsbDv Ver.03.02", u"0302", 0},
    {u"HlvUsbDv Ver.04.00", u"0400", 0}, {u"HlvUsbDv 64 Ver.00.01", u"0001", 1},
};

const DriverMarker* FindDriverMarker(const Text& keyName) {
  for (const DriverMarker& marker : kDriverMarkers) {
    if (Contains(keyName, marker.text)) return &marker;
  }
  return nullptr;
}

// The scratch-list idiom: the list holds exactly `names`, index 0 upward.
void Gather(ListBox& scratch, std::vector<Text> names) {
  scratch.BeginUpdate();
  scratch.Assign(std::move(names));
  scratch.EndUpdate();
}

// The entry's display version without points; nullopt when the entry does not open. A missing
// value, or one that is not a string, reads as the empty text.
std::optional<Text> UninstallEntryVersion(const Text& entryKey) {
  const RegKey entry = RegKey::OpenRead(Hive::LocalMachine, entryKey);
  if (!entry.valid()) return std::nullopt;
  return ReplaceAll(entry.ReadString(u"DisplayVersion").value_or(u""), u".", u"");
}

// 4.5.50501 or later, part by part; a text with a part that is not a number never counts.
bool IsDotNet45OrLater(const Text& version) {
  return IsDottedNumber(version) && CompareDottedNumbers(version, u"4.5.50501") >= 0;
}

// The characters after "Version=" and one more (the opening quote), up to the closing quote
// or the end of the name: a part of two digits ("2.1.0.10") is read whole. Empty when the value
// name is not the application's assembly name.
Text AssemblyVersion(const Text& valueName) {
  if (!Contains(valueName, kAssemblyName)) return u"";
  const std::size_t at = valueName.find(u"Version=");
  if (at == Text::npos || at + 9 > valueName.size()) return u"";
  const std::size_t close = valueName.find(u'"', at + 9);
  return valueName.substr(at + 9, close == Text::npos ? Text::npos : close - (at + 9));
}

// One pass of the application probe over an assemblies key: true when a subkey names the
// application's program file. Sets InstalledAppIs64 and, when the first value name of that
// subkey holds it, InstalledAppVersion. `announce` shows the subkey's name first.
bool ScanAssemblies(const RegKey& assemblies, ListBox& scratch, int os64bitFlag, bool announce) {
  Gather(scratch, assemblies.SubkeyNames());
  for (int i = 0; i < scratch.Count(); ++i) {
    const Text name = scratch.Item(i);  // a copy: the list is gathered anew below
    if (!Contains(name, kApplicationExe)) continue;
    if (announce) MessageBox(0, name, Application::Title(), kMbOk);
    InstalledAppIs64 = Contains(name, u"x64") || os64bitFlag == 1 ? 1 : 0;
    const RegKey application = RegKey::CreateRead(assemblies, name);
    if (application.valid()) {
      Gather(scratch, application.ValueNames());
      if (scratch.Count() > 0) InstalledAppVersion = AssemblyVersion(scratch.Item(0));
    }
    return true;
  }
  return false;
}

}  // namespace

Text TfrmSetupList::USBDrvVersion() {
  Text version;
  if (const auto entry = UninstallEntryVersion(DriverUninstallKey(false))) {
    version = *entry;
    UsbDriverIs64 = 0;
  }
  if (const auto entry = UninstallEntryVersion(DriverUninstallKey(true))) {
    version = *entry;
    UsbDriverIs64 = 1;
  }
  RegKey maker = RegKey::OpenRead(Hive::LocalMachine, kMakerKey);
  if (!maker.valid()) return version;
  Gather(ListBox1, maker.SubkeyNames());
  maker.Close();
  for (int i = 0; i < ListBox1.Count(); ++i) {
    if (const DriverMarker* marker = FindDriverMarker(ListBox1.Item(i))) {
      UsbDriverIs64 = marker->is64;
      return marker->version;
    }
  }
  return version;
}

// Removes the driver marker keys only: other software of the maker may keep its settings under
// the same key. The maker's key goes too once nothing is left in it.
void TfrmSetupList::USBDrv0300() {
  RegKey maker = RegKey::OpenRead(Hive::LocalMachine, kMakerKey);
  if (!maker.valid()) return;
  for (const Text& name : maker.SubkeyNames()) {
    if (FindDriverMarker(name) != nullptr) {
      DeleteKeyTree(Hive::LocalMachine, Text(kMakerKey) + u"\\" + name);
    }
  }
  const bool empty = maker.SubkeyNames().empty() && maker.ValueNames().empty();
  maker.Close();
  if (empty) DeleteKeyTree(Hive::LocalMachine, kMakerKey);
}

std::vector<Text> TfrmSetupList::MarkerKeysLeft() {
  RegKey maker = RegKey::OpenRead(Hive::LocalMachine, kMakerKey);
  if (!maker.valid()) return {};
  std::vector<Text> markers;
  bool othersLeft = !maker.ValueNames().empty();
  for (const Text& name : maker.SubkeyNames()) {
    if (FindDriverMarker(name) != nullptr) {
      markers.push_back(Text(kMakerKey) + u"\\" + name);
    } else {
      othersLeft = true;
    }
  }
  // The maker's key with nothing but markers goes as a whole, as USBDrv0300 would leave it.
  if (!markers.empty() && !othersLeft) return {kMakerKey};
  return markers;
}

bool TfrmSetupList::CheckVcRedist() {
  // Every architecture other than x86 takes the x64 runtime.
  const RegKey runtime =
      RegKey::OpenRead(Hive::LocalMachine, OS64bitFlag == 0 ? kVcRedistX86Key : kVcRedistX64Key);
  return runtime.valid() && runtime.ReadInteger(u"Installed") == 1u;
}

Text TfrmSetupList::GetDotNetSP1() {
  ListBox1.Clear();
  const RegKey client = RegKey::OpenRead(Hive::LocalMachine, kDotNetKey);
  if (!client.valid() || client.ReadInteger(u"Install") != 1u) return u"";
  ErrorCode error = kSuccess;
  const std::optional<Text> version = client.ReadString(u"Version", &error);
  // A missing "Version" reads as the empty text; one of another type is a failed read.
  if (!version && error != kErrorFileNotFound) return u"";
  return IsDotNet45OrLater(version.value_or(u"")) ? u"4.5" : u"4.0";
}

bool TfrmSetupList::QrvTlCheck() {
  InstalledAppVersion.clear();
  bool found = false;
  RegKey machine = RegKey::OpenRead(Hive::LocalMachine, kMachineAssembliesKey);
  if (machine.valid()) found = ScanAssemblies(machine, ListBox1, OS64bitFlag, false);
  machine.Close();
  if (!InstalledAppVersion.empty()) return found;
  const RegKey user = RegKey::OpenRead(Hive::CurrentUser, kUserAssembliesKey);
  // Without the per-user key even a machine-wide find without a version counts as absent.
  if (!user.valid()) return false;
  return ScanAssemblies(user, ListBox1, OS64bitFlag, true) || found;
}

}  // namespace installer
