// The component probes against simulated registries, and the Windows version name.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "installer/install_comm.h"
#include "installer/setup_list_form.h"
#include "installer/versions.h"
#include "assembly_keys.h"
#include "installer_pc.h"
#include "platform/forms.h"
#include "platform/registry.h"

namespace installer {
namespace {

using platform::Hive;
using platform::sim::MachineDescription;
using platform::sim::RegNode;
using platform::sim::RegValue;

// Where a 32-bit process's HKLM\SOFTWARE reads land on the default (64-bit) PC.
constexpr char16_t kSoftware32[] = u"SOFTWARE\\WOW6432Node\\";
constexpr char16_t kUninstall32[] =
    u"Microsoft\\Windows\\CurrentVersion\\Uninstall\\{7D3B1F60-2A8C-4E91-B5D4-0C6E9A28F317}";
constexpr char16_t kUninstall64[] =
    u"Microsoft\\Windows\\CurrentVersion\\Uninstall\\{A04C8E27-D6F1-4B3A-9E85-3F72B1C0D964}";
constexpr char16_t kMaker[] = u"Halvoren";
constexpr char16_t kDotNet[] = u"Microsoft\\NET Framework Setup\\NDP\\v4\\Client";
constexpr char16_t kVcRedistX86[] = u"Microsoft\\VisualStudio\\10.0\\VC\\VCRedist\\x86";
constexpr char16_t kVcRedistX64[] = u"Microsoft\\VisualStudio\\10.0\\VC\\VCRedist\\x64";
constexpr char16_t kMachineAssemblies[] = u"SOFTWARE\\Classes\\Installer\\Assemblies\\";
constexpr char16_t kUserAssemblies[] = u"Software\\Microsoft\\Installer\\Assemblies\\";


// A value that holds neither a string nor an integer of the kind the probes read.
RegValue Binary(const Text& name) { return RegValue{name, platform::sim::RegType::Binary, {1, 0}}; }

// A simulated PC with the component list's window, for calling one probe at a time.
class ProbePc {
 public:
  explicit ProbePc(MachineDescription description = platform::sim::Windows7x64())
      : pc(std::move(description)) {
    ResetRunState();
    platform::Application::SetTitle(u"Installer.exe");
  }

  // HKLM\SOFTWARE\<below> as a 32-bit process sees it on this PC.
  RegNode& Software(const Text& below) {
    const Text software = pc.machine.description.is64Bit() ? kSoftware32 : u"SOFTWARE\\";
    return pc.machine.registry.Create(Hive::LocalMachine, software + below);
  }
  bool HasSoftware(const Text& below) {
    const Text software = pc.machine.description.is64Bit() ? kSoftware32 : u"SOFTWARE\\";
    return pc.machine.registry.Find(Hive::LocalMachine, software + below) != nullptr;
  }

  // For a failed case: the registry the probe read.
  std::string Registry() const { return "the simulated registry:\n" + pc.machine.registry.ExportReg(); }

  InstallerPc pc;
  TfrmSetupList list;
};

// ---- USB driver ----

struct RegSetup {
  const char16_t* displayVersion32 = nullptr;  // null: no entry; u"-": entry without the value
  const char16_t* displayVersion64 = nullptr;
  std::vector<Text> makerSubkeys = {};  // below the maker's key
  bool makerKey = false;           // the maker's key even without subkeys
};

void Apply(ProbePc& probe, const RegSetup& setup) {
  const std::pair<const char16_t*, const char16_t*> entries[] = {
      {kUninstall32, setup.displayVersion32}, {kUninstall64, setup.displayVersion64}};
  for (const auto& [key, version] : entries) {
    if (version == nullptr) continue;
    RegNode& entry = probe.Software(key);
    if (Text(version) != u"-") entry.SetValue(RegValue::String(u"DisplayVersion", version));
  }
  if (setup.makerKey) probe.Software(kMaker);
  for (const Text& name : setup.makerSubkeys) probe.Software(Text(kMaker) + u"\\" + name);
}

TEST(USBDrvVersion, ReadsUninstallEntriesThenTheFirstEnumeratedMarkerKey) {
  struct Case {
    const char* name;
    RegSetup setup;
    const char16_t* version;
    int is64;  // every case starts from UsbDriverIs64 = 7, so "unchanged" shows
  };
  const Text marker = u"HlvUsbDv Ver.03.00";
  const Text longMarker = Text(255 - marker.size(), u'x') + marker;
  const Case cases[] = {
      {"nothing installed", {}, u"", 7},
      {"maker key without subkeys", {.makerKey = true}, u"", 7},
      {"32-bit entry: points removed, nothing padded", {.displayVersion32 = u"3.02"}, u"302", 0},
      {"64-bit entry overrides the 32-bit one", {.displayVersion32 = u"3.02", .displayVersion64 = u"0.0.1"},
       u"001", 1},
      {"64-bit entry without the value still overrides",
       {.displayVersion32 = u"3.02", .displayVersion64 = u"-"}, u"", 1},
      {"marker key overrides both entries",
       {.displayVersion32 = u"3.02", .displayVersion64 = u"0.0.1", .makerSubkeys = {u"HlvUsbDv Ver.03.02"}},
       u"0302", 0},
      {"first enumerated marker wins, not the highest",
       {.makerSubkeys = {u"HlvUsbDv Ver.04.00", u"HlvUsbDv Ver.03.00"}}, u"0300", 0},
      {"first enumerated marker wins, not the table order",
       {.makerSubkeys = {u"HlvUsbDv Ver.01.02", u"HlvUsbDv 64 Ver.00.01"}}, u"0001", 1},
      {"in one name the table order decides",
       {.makerSubkeys = {u"HlvUsbDv Ver.04.00 HlvUsbDv Ver.01.02"}}, u"0102", 0},
      {"marker text with more around it", {.makerSubkeys = {u"Setup HlvUsbDv Ver.02.03 (x86)"}}, u"0203", 0},
      {"non-matching names are passed over",
       {.makerSubkeys = {u"A Other", u"HlvUsbDv Ver.02.01", u"K7Series"}}, u"0201", 0},
      {"marker in other letter case does not match",
       {.displayVersion32 = u"3.02", .makerSubkeys = {u"hlvusbdv ver.04.00"}}, u"302", 0},
      {"subkey name of 255 characters", {.makerSubkeys = {longMarker}}, u"0300", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProbePc probe;
    Apply(probe, c.setup);
    UsbDriverIs64 = 7;
    EXPECT_EQ(probe.list.USBDrvVersion(), c.version) << probe.Registry();
    EXPECT_EQ(UsbDriverIs64, c.is64);
  }
}

TEST(USBDrvVersion, ADisplayVersionOfAnotherTypeReadsAsEmpty) {
  ProbePc probe;
  probe.Software(kUninstall32).SetValue(RegValue::String(u"DisplayVersion", u"3.02"));
  probe.Software(kUninstall64).SetValue(RegValue::Dword(u"DisplayVersion", 1));
  UsbDriverIs64 = 0;
  EXPECT_EQ(probe.list.USBDrvVersion(), u"");
  EXPECT_EQ(UsbDriverIs64, 1);

  probe.Software(kUninstall64).SetValue(Binary(u"DisplayVersion"));
  EXPECT_EQ(probe.list.USBDrvVersion(), u"");
}

TEST(USBDrvVersion, LeavesTheMakerKeysSubkeyNamesInTheScratchList) {
  ProbePc probe;
  Apply(probe, {.makerSubkeys = {u"K7Series", u"HlvUsbDv Ver.03.02"}});
  probe.list.ListBox1.Assign({u"left over"});
  probe.list.USBDrvVersion();
  EXPECT_EQ(probe.list.ListBox1.items(), (std::vector<Text>{u"HlvUsbDv Ver.03.02", u"K7Series"}));
}

TEST(USBDrv0300, RemovesOnlyTheMarkerKeysAndAnEmptyMakerKey) {
  struct Case {
    const char* name;
    std::vector<Text> subkeys;      // below the maker's key; deeper keys with backslashes
    bool makerValue;                // a value on the maker's key itself
    bool elevated;
    std::vector<Text> left;         // what is left below the maker's key
    bool makerKeyLeft;
  };
  const Case cases[] = {
      {"only markers", {u"HlvUsbDv Ver.03.00\\Setup", u"HlvUsbDv Ver.04.00"}, false, true, {}, false},
      {"other software of the maker stays",
       {u"HlvUsbDv Ver.03.02", u"K7Series\\TrelvoLink", u"hlvusbdv ver.04.00"}, false, true,
       {u"hlvusbdv ver.04.00", u"K7Series"}, true},
      {"a value keeps the maker key", {u"HlvUsbDv 64 Ver.00.01"}, true, true, {}, true},
      {"without the right to write HKLM nothing changes", {u"HlvUsbDv Ver.03.00"}, false, false,
       {u"HlvUsbDv Ver.03.00"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same PC twice: once for the probe, once with the maker's whole key deleted.
    ProbePc probe;
    probe.pc.machine.program.elevated = c.elevated;
    probe.Software(kUninstall32).SetValue(RegValue::String(u"DisplayVersion", u"3.02"));
    for (const Text& name : c.subkeys) probe.Software(Text(kMaker) + u"\\" + name);
    if (c.makerValue) probe.Software(kMaker).SetValue(RegValue::String(u"Path", u"C:\\Halvoren"));

    probe.list.USBDrv0300();

    ASSERT_EQ(probe.HasSoftware(kMaker), c.makerKeyLeft) << probe.Registry();
    if (c.makerKeyLeft) {
      EXPECT_EQ(probe.Software(kMaker).SubkeyNames(), c.left) << probe.Registry();
    }
    EXPECT_TRUE(probe.HasSoftware(kUninstall32));
  }
}

TEST(USBDrv0300, AfterwardsTheVersionIsAsAfterDeletingTheWholeKey) {
  const std::vector<std::vector<Text>> makers = {
      {u"HlvUsbDv Ver.03.02"},
      {u"HlvUsbDv Ver.03.00", u"K7Series", u"xHlvUsbDv Ver.04.00x"},
      {u"HlvUsbDv 64 Ver.00.01", u"hlvusbdv ver.02.01"},
  };
  for (const auto& subkeys : makers) {
    ProbePc probe;
    probe.pc.machine.program.elevated = true;
    Apply(probe, {.displayVersion32 = u"3.02", .makerSubkeys = subkeys});
    probe.list.USBDrv0300();
    UsbDriverIs64 = 7;
    const Text version = probe.list.USBDrvVersion();
    const int is64 = UsbDriverIs64;

    probe.pc.machine.registry.Delete(Hive::LocalMachine, Text(kSoftware32) + kMaker);
    UsbDriverIs64 = 7;
    EXPECT_EQ(version, probe.list.USBDrvVersion()) << platform::ToUtf8(subkeys.front());
    EXPECT_EQ(is64, UsbDriverIs64);
  }
}

TEST(USBDrv0300, NoMakerKeyIsNoEffect) {
  ProbePc probe;
  probe.pc.machine.program.elevated = true;
  probe.list.USBDrv0300();
  EXPECT_TRUE(probe.pc.machine.trace.OfKind("registry").empty());
  EXPECT_TRUE(probe.pc.machine.trace.OfKind("msgbox").empty());
}

// ---- .NET Framework and Visual C++ 2010 runtime ----

TEST(GetDotNetSP1, LevelFromInstallAndVersion) {
  struct Case {
    bool key;
    std::optional<RegValue> install;
    std::optional<RegValue> version;
    const char16_t* level;
  };
  const auto Version = [](const Text& text) { return RegValue::String(u"Version", text); };
  const RegValue one = RegValue::Dword(u"Install", 1);
  const Case cases[] = {
      {false, {}, {}, u""},
      {true, {}, Version(u"4.5.50501"), u""},
      {true, RegValue::Dword(u"Install", 0), Version(u"4.5.50501"), u""},
      {true, RegValue::Dword(u"Install", 2), Version(u"4.5.50501"), u""},
      {true, RegValue::String(u"Install", u"1"), Version(u"4.5.50501"), u""},
      {true, one, RegValue::Dword(u"Version", 4), u""},
      {true, one, Binary(u"Version"), u""},
      {true, one, {}, u"4.0"},
      {true, one, Version(u""), u"4.0"},
      {true, one, Version(u"4.0.30319"), u"4.0"},
      {true, one, Version(u"4.5.50500"), u"4.0"},
      {true, one, Version(u"4.5"), u"4.0"},
      {true, one, Version(u"4.5.50501"), u"4.5"},
      {true, one, RegValue::String(u"Version", u"4.5.50501", platform::sim::RegType::ExpandSz), u"4.5"},
      {true, one, Version(u"4.5.50501.0"), u"4.5"},
      {true, one, Version(u"4.5.51209"), u"4.5"},
      {true, one, Version(u"4.8.03761"), u"4.5"},
      {true, one, Version(u"10.0"), u"4.5"},  // by number, not by text
      {true, one, Version(u"5"), u"4.5"},
      {true, one, Version(u"4.5.99999999999999999999999"), u"4.5"},
      {true, one, Version(u"4.5.5O501"), u"4.0"},  // letter O
      {true, one, Version(u"4.6.x"), u"4.0"},
      {true, one, Version(u"4..50501"), u"4.0"},
      {true, one, Version(u"4.5.50501 "), u"4.0"},
      {true, one, Version(u"４.５.５０５０１"), u"4.0"},  // full-width digits are not numbers
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(testing::Message() << "case " << i);
    ProbePc probe;
    if (c.key) {
      RegNode& client = probe.Software(kDotNet);
      if (c.install) client.SetValue(*c.install);
      if (c.version) client.SetValue(*c.version);
    }
    probe.list.ListBox1.Assign({u"left over"});
    EXPECT_EQ(probe.list.GetDotNetSP1(), c.level) << probe.Registry();
    EXPECT_EQ(probe.list.ListBox1.Count(), 0);
  }
}

TEST(GetDotNetSP1, ReadsTheNativeKeyOnA32BitPc) {
  ProbePc probe(platform::sim::WindowsXp32());
  RegNode& client = probe.pc.machine.registry.Create(Hive::LocalMachine, Text(u"SOFTWARE\\") + kDotNet);
  client.SetValue(RegValue::Dword(u"Install", 1));
  client.SetValue(RegValue::String(u"Version", u"4.0.30319"));
  EXPECT_EQ(probe.list.GetDotNetSP1(), u"4.0");
}

TEST(CheckVcRedist, ReadsTheKeyOfThePcsArchitecture) {
  struct Case {
    int flag;
    std::optional<RegValue> x86;  // "Installed" of each key; a key with no value when nullopt
    std::optional<RegValue> x64;
    bool x86Key, x64Key;
    bool installed;
  };
  const RegValue one = RegValue::Dword(u"Installed", 1);
  const Case cases[] = {
      {0, one, {}, true, false, true},
      {0, {}, one, false, true, false},
      {1, one, {}, true, false, false},
      {1, {}, one, false, true, true},
      {-1, {}, one, false, true, true},
      {-1, one, {}, true, false, false},
      {1, {}, RegValue::Dword(u"Installed", 0), false, true, false},
      {1, {}, RegValue::Dword(u"Installed", 2), false, true, false},
      {1, {}, {}, false, true, false},  // the key without an "Installed"
      {1, {}, RegValue::String(u"Installed", u"1"), false, true, false},
      {0, Binary(u"Installed"), {}, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flag " << c.flag << ", x86 " << c.x86Key << ", x64 " << c.x64Key);
    ProbePc probe;
    probe.list.OS64bitFlag = c.flag;
    if (c.x86Key) {
      RegNode& key = probe.Software(kVcRedistX86);
      if (c.x86) key.SetValue(*c.x86);
    }
    if (c.x64Key) {
      RegNode& key = probe.Software(kVcRedistX64);
      if (c.x64) key.SetValue(*c.x64);
    }
    EXPECT_EQ(probe.list.CheckVcRedist(), c.installed) << probe.Registry();
  }
}

// ---- The application ----

struct AssemblyKey {
  Text subkey;
  std::vector<Text> valueNames;  // in creation (enumeration) order
};

void AddAssemblies(InstallerPc& pc, Hive hive, const Text& base, const std::vector<AssemblyKey>& keys) {
  for (const AssemblyKey& key : keys) {
    RegNode& node = pc.machine.registry.Create(hive, base + key.subkey);
    for (const Text& name : key.valueNames) node.SetValue(RegValue::MultiString(name, {u""}));
  }
}

TEST(QrvTlCheck, MachineWideThenPerUserAssemblies) {
  struct Case {
    const char* name;
    std::vector<AssemblyKey> machine;
    std::optional<std::vector<AssemblyKey>> user;  // nullopt: no per-user assemblies key
    int flag;
    bool found;
    const char16_t* version;
    int is64;                      // every case starts from InstalledAppIs64 = 7
    std::vector<Text> messageBoxes;  // texts shown, in order
  };
  const Text tail = u"|x64|TrelvoLinkK7.exe";
  const Text longName = Text(255 - tail.size(), u'y') + tail;
  const Case cases[] = {
      {"machine-wide with a version: the per-user key is not read",
       {{kApp32, {kAssembly1234}}}, std::vector<AssemblyKey>{{kApp64, {kAssembly1234}}}, 0, true,
       u"1.2.3.4", 0, {}},
      {"machine-wide without \"Version=\", no per-user key",
       {{kApp32, {u"TrelvoLinkK7,Culture=\"neutral\""}}}, std::nullopt, 0, false, u"", 0, {}},
      {"machine-wide without a version, per-user key without the application",
       {{kApp32, {u"TrelvoLinkK7,Culture=\"neutral\""}}}, std::vector<AssemblyKey>{{u"C:|Other|a.exe", {}}},
       0, true, u"", 0, {}},
      {"only per user: the name is shown, the version read there",
       {{u"C:|Other|a.exe", {kAssembly1234}}}, std::vector<AssemblyKey>{{kApp32, {kAssembly1234}}}, 0,
       true, u"1.2.3.4", 0, {kApp32}},
      {"per user after a machine-wide find without a version sets the bitness anew",
       {{kApp64, {}}}, std::vector<AssemblyKey>{{kApp32, {u"TrelvoLinkK7,Version=\"2.0.0.1\""}}}, 0,
       true, u"2.0.0.1", 0, {kApp32}},
      {"nowhere", {}, std::vector<AssemblyKey>{}, 0, false, u"", 7, {}},
      {"x64 in the name", {{kApp64, {kAssembly1234}}}, std::nullopt, 0, true, u"1.2.3.4", 1, {}},
      {"x64 PC", {{kApp32, {kAssembly1234}}}, std::nullopt, 1, true, u"1.2.3.4", 1, {}},
      {"other architecture", {{kApp32, {kAssembly1234}}}, std::nullopt, -1, true, u"1.2.3.4", 0, {}},
      {"only the first value name is examined",
       {{kApp32, {u"Other", kAssembly1234}}}, std::vector<AssemblyKey>{}, 0, true, u"", 0, {}},
      {"first value name must hold TrelvoLinkK7",
       {{kApp32, {u"Other,Version=\"1.2.3.4\""}}}, std::vector<AssemblyKey>{}, 0, true, u"", 0, {}},
      {"short version", {{kApp32, {u"TrelvoLinkK7,Version=\"1.2"}}}, std::nullopt, 0, true, u"1.2", 0, {}},
      {"one character after Version=", {{kApp32, {u"TrelvoLinkK7,Version=\""}}}, std::vector<AssemblyKey>{},
       0, true, u"", 0, {}},
      {"nothing after Version=", {{kApp32, {u"TrelvoLinkK7,Version="}}}, std::vector<AssemblyKey>{}, 0,
       true, u"", 0, {}},
      {"the whole version, up to the closing quote",
       {{kApp32, {u"TrelvoLinkK7,Version=\"10.20.30.40\",Culture=\"neutral\""}}}, std::nullopt, 0, true,
       u"10.20.30.40", 0, {}},
      {"the first matching subkey ends the scan",
       {{u"A|x86|TrelvoLinkK7.exe", {}}, {u"B|x64|TrelvoLinkK7.exe", {kAssembly1234}}}, std::nullopt, 0,
       false, u"", 0, {}},
      {"other letter case does not match", {{u"C:|x86|trelvolinkk7.EXE", {kAssembly1234}}},
       std::vector<AssemblyKey>{}, 0, false, u"", 7, {}},
      {"subkey name of 255 characters", {{longName, {kAssembly1234}}}, std::nullopt, 0, true, u"1.2.3.4", 1,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProbePc probe;
    probe.list.OS64bitFlag = c.flag;
    AddAssemblies(probe.pc, Hive::LocalMachine, kMachineAssemblies, c.machine);
    if (c.user) {
      probe.pc.machine.registry.Create(Hive::CurrentUser, u"Software\\Microsoft\\Installer\\Assemblies");
      AddAssemblies(probe.pc, Hive::CurrentUser, kUserAssemblies, *c.user);
    }
    std::string answers;
    for (std::size_t i = 0; i < c.messageBoxes.size(); ++i) answers += "msgbox OK\n";
    probe.pc.Answers(answers);
    InstalledAppVersion = u"stale";
    InstalledAppIs64 = 7;
    bool found = false;
    try {
      found = probe.list.QrvTlCheck();
    } catch (const platform::sim::RunStopped& stop) {
      ADD_FAILURE() << stop.reason;
      continue;
    }
    EXPECT_EQ(found, c.found) << probe.Registry();
    EXPECT_EQ(InstalledAppVersion, c.version) << probe.Registry();
    EXPECT_EQ(InstalledAppIs64, c.is64);
    std::vector<std::string> shown;
    for (const Text& text : c.messageBoxes) shown.push_back(platform::ToUtf8(text));
    EXPECT_EQ(probe.pc.machine.trace.Field("msgbox", &TraceEvent::newValue), shown);
    for (const TraceEvent& box : probe.pc.machine.trace.OfKind("msgbox")) {
      EXPECT_EQ(box.windowCaption, "Installer.exe");
      EXPECT_EQ(box.texts, std::vector<std::string>{"OK"});
    }
  }
}

// Application versions decide old, current and success: part by part as numbers where both
// are dotted numbers, as texts otherwise.
TEST(AppVersions, ComparePartByPartAsNumbers) {
  struct Case {
    const char16_t* a;
    const char16_t* b;
    int order;
  };
  const Case cases[] = {
      {u"2.1.0.5", u"2.1.0.5", 0},    {u"2.1.0.10", u"2.1.0.9", 1},  {u"10.0.0.0", u"2.1.0.5", 1},
      {u"2.1.0.5", u"2.2.0.0", -1},   {u"2.1.0.05", u"2.1.0.5", 0},  {u"2.1", u"2.1.0.0", 0},
      {u"", u"2.1.0.5", -1},          {u"", u"", 0},                 {u"2.1.0.5b", u"2.1.0.5", 1},
      {u"2.1..5", u"2.1.0.5", -1},    {u"0.0.0.0", u"0.0.0.0", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.a) + " vs " + platform::ToUtf8(c.b));
    const int order = CompareAppVersions(c.a, c.b);
    EXPECT_EQ(order < 0 ? -1 : (order > 0 ? 1 : 0), c.order);
  }
}

// ---- Windows version name ----

// The name, and the family the sequences take it for.
TEST(WindowsVersionName, NameFromPlatformVersionAndServicePack) {
  using enum WindowsFamily;
  struct Case {
    platform::OsVersion version;
    const char16_t* name;
    WindowsFamily family;
  };
  const Case cases[] = {
      {{false, 2, 6, 1, u"Service Pack 1"}, u"", Other},
      {{true, 1, 4, 0, u"B"}, u"Windows 95", Other},
      {{true, 1, 4, 10, u" A "}, u"Windows 98SE", Other},
      {{true, 1, 4, 10, u"A"}, u"Windows 98", Other},  // "A" only in the first unit
      {{true, 1, 4, 10, u""}, u"Windows 98", Other},
      {{true, 1, 4, 90, u" "}, u"Windows ME", Other},
      {{true, 1, 4, 20, u""}, u"Unknown", Other},
      {{true, 1, 5, 0, u""}, u"Unknown", Other},
      {{true, 2, 3, 51, u"Service Pack 5"}, u"Windows NT", Other},
      {{true, 2, 4, 99, u""}, u"Windows NT", Other},
      {{true, 2, 5, 0, u"Service Pack 4"}, u"Windows 2000", Other},
      {{true, 2, 5, 1, u"Service Pack 3"}, u"Windows XP Service Pack 3", Xp},
      {{true, 2, 5, 1, u""}, u"Windows XP ", Xp},
      {{true, 2, 5, 2, u"Service Pack 2"}, u"Unknown", Other},
      {{true, 2, 6, 0, u"Service Pack 2"}, u"Vista Service Pack 2", VistaOr7},
      {{true, 2, 6, 1, u""}, u"7 ", VistaOr7},
      {{true, 2, 6, 1, u"Service Pack 1"}, u"7 Service Pack 1", VistaOr7},
      {{true, 2, 6, 2, u""}, u"8 ", Windows8},
      {{true, 2, 6, 3, u""}, u"Unknown", Other},
      {{true, 2, 10, 0, u""}, u"Unknown", Other},
      {{true, 2, 0xFFFFFFFF, 0, u""}, u"Unknown", Other},  // unsigned: not "4 or less"
      {{true, 0, 6, 1, u""}, u"Unknown", Other},
      {{true, 3, 6, 1, u""}, u"Unknown", Other},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WindowsVersionName(c.version), c.name)
        << c.version.platformId << " " << c.version.major << "." << c.version.minor << " "
        << platform::ToUtf8(c.version.servicePack);
    EXPECT_EQ(FamilyOf(c.name), c.family) << platform::ToUtf8(c.name);
  }
}

TEST(WindowsVersionName, TakesTheRecordThePlatformReports) {
  MachineDescription failing = platform::sim::Windows7x64();
  failing.versionQueryFails = true;
  const std::pair<MachineDescription, const char16_t*> pcs[] = {
      {platform::sim::WindowsXp32(), u"Windows XP Service Pack 3"},
      {platform::sim::Windows7x64(), u"7 "},
      {failing, u""},
  };
  for (const auto& [description, name] : pcs) {
    InstallerPc pc(description);
    EXPECT_EQ(GetWindowsVersionName(), name);
  }
}

}  // namespace
}  // namespace installer
