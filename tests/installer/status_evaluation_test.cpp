// The component list's evaluation: from what a simulated PC holds to the rows, the need values,
// the buttons and the auto-start timer.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "installer/install_comm.h"
#include "installer/setup_list_form.h"
#include "assembly_keys.h"
#include "installer_pc.h"
#include "platform/forms.h"

namespace installer {
namespace {

using platform::Hive;
using platform::sim::MachineDescription;
using platform::sim::RegNode;
using platform::sim::RegValue;
using platform::sim::Windows7x64;
using platform::sim::WindowsXp32;

constexpr char16_t kNoVersion[] = u"TrelvoLinkK7,Culture=\"neutral\"";
constexpr char16_t kDriver0400[] = u"HlvUsbDv Ver.04.00";
constexpr char16_t kDriver0302[] = u"HlvUsbDv Ver.03.02";
constexpr char16_t kDriver64[] = u"HlvUsbDv 64 Ver.00.01";
constexpr char kInstallTxt[] =
    "[Installer]\r\nVersion=1.2.3.4\r\nVerDir=0123\r\nVersionDrv32=0400\r\nVersionDrv64=0001\r\n";

constexpr platform::Color kSkyBlue = 15453831;
constexpr platform::Color kSilver = 12632256;

MachineDescription Windows8x64() {
  MachineDescription eight = Windows7x64();
  eight.minor = 2;
  return eight;
}

enum class VcRuntime { OfThePc, None, X86Only };

// What the PC holds. The defaults: every component current on a 32-bit XP.
struct PcState {
  MachineDescription machine = WindowsXp32();
  std::optional<int> flag = std::nullopt;  // OS64bitFlag; default: the PC's own architecture
  const char16_t* dotNet = u"4.0.30319";  // "Version" of .NET 4 Client; null: not installed
  VcRuntime vcRedist = VcRuntime::OfThePc;
  std::vector<Text> driverMarkers = {kDriver0400};
  const char16_t* driverEntry32 = nullptr;  // DisplayVersion of the 32-bit uninstall entry
  const char16_t* app = kApp32;             // the assemblies subkey; null: not registered
  const char16_t* appValue = kAssembly1234;
  bool userAssemblies = false;  // the per-user assemblies key exists (empty)
  const char* installTxt = kInstallTxt;  // null: no file
  const char16_t* language = u"English";
  const char16_t* updateMode = u"";
};

int FlagOf(const PcState& state) { return state.flag.value_or(state.machine.is64Bit() ? 1 : 0); }

// HKLM\SOFTWARE\<below> as a 32-bit process sees it on this PC.
RegNode& Software(InstallerPc& pc, const Text& below) {
  const Text software = pc.machine.description.is64Bit() ? u"SOFTWARE\\WOW6432Node\\" : u"SOFTWARE\\";
  return pc.machine.registry.Create(Hive::LocalMachine, software + below);
}

void InstallComponents(InstallerPc& pc, const PcState& state) {
  if (state.dotNet != nullptr) {
    RegNode& client = Software(pc, u"Microsoft\\NET Framework Setup\\NDP\\v4\\Client");
    client.SetValue(RegValue::Dword(u"Install", 1));
    client.SetValue(RegValue::String(u"Version", state.dotNet));
  }
  if (state.vcRedist != VcRuntime::None) {
    const bool x64 = state.vcRedist == VcRuntime::OfThePc && FlagOf(state) != 0;
    Software(pc, Text(u"Microsoft\\VisualStudio\\10.0\\VC\\VCRedist\\") + (x64 ? u"x64" : u"x86"))
        .SetValue(RegValue::Dword(u"Installed", 1));
  }
  for (const Text& marker : state.driverMarkers) Software(pc, u"Halvoren\\" + marker);
  if (state.driverEntry32 != nullptr) {
    Software(pc, u"Microsoft\\Windows\\CurrentVersion\\Uninstall\\{7D3B1F60-2A8C-4E91-B5D4-0C6E9A28F317}")
        .SetValue(RegValue::String(u"DisplayVersion", state.driverEntry32));
  }
  if (state.app != nullptr) {
    pc.machine.registry
        .Create(Hive::LocalMachine, Text(u"SOFTWARE\\Classes\\Installer\\Assemblies\\") + state.app)
        .SetValue(RegValue::MultiString(state.appValue, {u""}));
  }
  if (state.userAssemblies) {
    pc.machine.registry.Create(Hive::CurrentUser, u"Software\\Microsoft\\Installer\\Assemblies");
  }
  if (state.installTxt != nullptr) {
    ASSERT_EQ(pc.machine.files.WriteFile(u"D:\\install.txt", state.installTxt), platform::kSuccess);
  }
}

// The component list shown once on a PC in `state`.
class ShownList {
 public:
  explicit ShownList(const PcState& state) : pc(state.machine) {
    ResetRunState();
    Language = state.language;
    UpdateMode = state.updateMode;
    list.OS64bitFlag = FlagOf(state);
    InstallComponents(pc, state);
    list.FormShow(list);
  }

  InstallerPc pc;
  TfrmSetupList list;
};

TEST(StatusCheck, DriverAndApplicationRows) {
  struct Case {
    const char* name;
    PcState state;
    const char16_t* usb;
    bool usbTicked;
    int usbState;
    const char16_t* app;
    bool appTicked;
    int needApp;
  };
  const Case cases[] = {
      {"all current, driver exactly the required version", {}, u"Installed(ver 04.00)", true, 0,
       u"Installed(ver 1.2.3.4)", true, 0},
      {"driver older", {.driverMarkers = {kDriver0302}}, u"An old version is installed", false, 2,
       u"Installed(ver 1.2.3.4)", true, 0},
      {"driver not installed", {.driverMarkers = {}}, u"Not Installed", false, 1, u"Installed(ver 1.2.3.4)",
       true, 0},
      {"short driver version gets the point at its end", {.driverMarkers = {}, .driverEntry32 = u"5"},
       u"Installed(ver 5.)", true, 0, u"Installed(ver 1.2.3.4)", true, 0},
      {"32-bit PC with the 64-bit driver", {.driverMarkers = {kDriver64}}, u"An old version is installed",
       false, 2, u"Installed(ver 1.2.3.4)", true, 0},
      {"x64 PC with the 32-bit driver", {.machine = Windows7x64(), .driverMarkers = {kDriver0400}, .app = kApp64},
       u"An old version is installed", false, 2, u"Installed(ver 1.2.3.4)", true, 0},
      {"x64 PC with the 64-bit driver", {.machine = Windows7x64(), .driverMarkers = {kDriver64}, .app = kApp64},
       u"Installed(ver 00.01)", true, 0, u"Installed(ver 1.2.3.4)", true, 0},
      {"x64 PC: an x86 build counts as 64-bit",
       {.machine = Windows7x64(), .driverMarkers = {kDriver64}, .app = kApp32}, u"Installed(ver 00.01)", true,
       0, u"Installed(ver 1.2.3.4)", true, 0},
      {"other architecture: nothing is current",
       {.machine = Windows7x64(), .flag = -1, .driverMarkers = {kDriver64}, .app = kApp64},
       u"An old version is installed", false, 2, u"An old version is installed(ver 1.2.3.4)", false, 2},
      {"application older", {.appValue = u"TrelvoLinkK7,Version=\"1.2.3.3\""}, u"Installed(ver 04.00)", true, 0,
       u"An old version is installed(ver 1.2.3.3)", false, 2},
      {"application newer", {.appValue = u"TrelvoLinkK7,Version=\"1.2.3.5\""}, u"Installed(ver 04.00)", true, 0,
       u"Installed(ver 1.2.3.5)", true, 0},
      {"64-bit build on a 32-bit PC, same version", {.app = kApp64}, u"Installed(ver 04.00)", true, 0,
       u"An old version is installed(ver 1.2.3.4)", false, 2},
      {"application without a readable version", {.appValue = kNoVersion, .userAssemblies = true},
       u"Installed(ver 04.00)", true, 0, u"An old version is installed(ver )", false, 2},
      {"no readable version and an empty package version",
       {.appValue = kNoVersion, .userAssemblies = true,
        .installTxt = "[Installer]\r\nVersion=\r\nVersionDrv32=0400\r\n"},
       u"Installed(ver 04.00)", true, 0, u"Installed(ver )", true, 0},
      {"application not registered", {.app = nullptr}, u"Installed(ver 04.00)", true, 0, u"Not Installed",
       false, 1},
      {"no install.txt: defaults 0.0.0.0 and 0500", {.installTxt = nullptr}, u"An old version is installed",
       false, 2, u"Installed(ver 1.2.3.4)", true, 0},
      {"Japanese", {.driverMarkers = {kDriver0302}, .language = u"Japanese"}, u"古バージョンをインストール", false, 2,
       u"インストール済(ver 1.2.3.4)", true, 0},
      {"Japanese, nothing installed", {.driverMarkers = {}, .app = nullptr, .language = u"Japanese"},
       u"未インストール", false, 1, u"未インストール", false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShownList shown(c.state);
    EXPECT_EQ(shown.list.cbxUSB.caption(), c.usb);
    EXPECT_EQ(shown.list.cbxUSB.checked(), c.usbTicked);
    EXPECT_EQ(UsbDriverState, c.usbState);
    EXPECT_EQ(shown.list.cbxQrvTl.caption(), c.app);
    EXPECT_EQ(shown.list.cbxQrvTl.checked(), c.appTicked);
    EXPECT_EQ(NeedApp, c.needApp);
  }
}

TEST(StatusCheck, WindowsAndRuntimes) {
  MachineDescription seven = Windows7x64();
  seven.servicePack = u"Service Pack 1";
  MachineDescription failing = Windows7x64();
  failing.versionQueryFails = true;
  struct Case {
    const char* name;
    PcState state;
    const char16_t* windows;
    bool dotNetPresent;
    int needVcRedist;
  };
  const Case cases[] = {
      {"XP", {}, u"Windows XP Service Pack 3", true, 0},
      {"7 without a service pack: the blank is trimmed", {.machine = Windows7x64()}, u"7", true, 0},
      {"7 with a service pack", {.machine = seven}, u"7 Service Pack 1", true, 0},
      {"8 needs 4.5", {.machine = Windows8x64()}, u"8", false, 0},
      {"8 with a later 4.5", {.machine = Windows8x64(), .dotNet = u"4.5.51209"}, u"8", true, 0},
      {"no .NET", {.machine = Windows7x64(), .dotNet = nullptr}, u"7", false, 0},
      {"unknown Windows needs 4.0", {.machine = failing}, u"", true, 0},
      {"no C++ runtime", {.vcRedist = VcRuntime::None}, u"Windows XP Service Pack 3", true, 1},
      {"x64 PC with the x86 runtime only", {.machine = Windows7x64(), .vcRedist = VcRuntime::X86Only}, u"7", true,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShownList shown(c.state);
    EXPECT_EQ(WinVersionName, c.windows);
    EXPECT_EQ(shown.list.cbxWin.caption(), c.windows);
    EXPECT_TRUE(shown.list.cbxWin.checked());
    EXPECT_EQ(NeedWindows, 0);
    EXPECT_EQ(shown.list.cbxDotNet.caption(), c.dotNetPresent ? u"Installed" : u"Not Installed");
    EXPECT_EQ(shown.list.cbxDotNet.checked(), c.dotNetPresent);
    EXPECT_EQ(NeedDotNet, c.dotNetPresent ? 0 : 1);
    EXPECT_EQ(NeedVcRedist, c.needVcRedist);
  }
}

TEST(StatusCheck, ButtonsAndAutoStart) {
  struct Case {
    const char* name;
    PcState state;
    bool install;
    bool uninstall;
    bool timer;
  };
  const Case cases[] = {
      {"everything current", {}, false, true, false},
      {"everything current, resumed update", {.updateMode = u"Reupdate"}, false, true, true},
      {"everything current, automatic update", {.updateMode = u"AutoUpdate"}, false, true, true},
      {"driver missing, application current", {.driverMarkers = {}}, true, true, true},
      {"driver older, application missing", {.driverMarkers = {kDriver0302}, .app = nullptr}, true, false, true},
      {"driver current, application missing", {.app = nullptr}, true, true, true},
      {"only the C++ runtime missing", {.vcRedist = VcRuntime::None}, true, true, true},
      {"only .NET missing", {.dotNet = nullptr}, true, true, true},
      {"nothing installed",
       {.dotNet = nullptr, .vcRedist = VcRuntime::None, .driverMarkers = {}, .app = nullptr}, true, false,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShownList shown(c.state);
    EXPECT_EQ(shown.list.btnInstall.enabled(), c.install);
    EXPECT_EQ(shown.list.btnInstall.color(), c.install ? kSkyBlue : kSilver);
    EXPECT_EQ(shown.list.btnUninstall.enabled(), c.uninstall);
    EXPECT_EQ(shown.list.btnUninstall.color(), c.uninstall ? kSkyBlue : kSilver);
    EXPECT_EQ(shown.list.tmrAutoStart.enabled(), c.timer);
    EXPECT_EQ(platform::Application::Title(), u"Installer.exe");
  }
}

TEST(FormShow, StatusTextsByLanguage) {
  const std::pair<const char16_t*, std::vector<Text>> cases[] = {
      {u"Japanese", {u"インストール済", u"未インストール", u"古バージョンをインストール"}},
      {u"japanese", {u"Installed", u"Not Installed", u"An old version is installed"}},
      {u"", {u"Installed", u"Not Installed", u"An old version is installed"}},
  };
  for (const auto& [language, texts] : cases) {
    ShownList shown({.language = language});
    EXPECT_EQ((std::vector<Text>{TextInstalled, TextNotInstalled, TextOldInstalled}), texts)
        << platform::ToUtf8(language);
  }
}

TEST(FormShow, OddPackageDescriptionFilesGiveTheDefaults) {
  struct Case {
    const char* name;
    std::optional<std::string> content;
    std::vector<Text> values;  // Version, VerDir, VersionDrv32, VersionDrv64
  };
  const std::vector<Text> defaults = {u"0.0.0.0", u"0000", u"0500", u"0100"};
  constexpr char kBinary[] = "\x00\xFF\xFE\x01[Installer\x00]\r\nVersion\x00=\x01";
  const Case cases[] = {
      {"missing", std::nullopt, defaults},
      {"empty", "", defaults},
      {"binary", std::string(kBinary, sizeof kBinary - 1), defaults},
      {"other section", "[Utility]\r\nVersion=9.9.9.9\r\n", defaults},
      {"empty values", "[Installer]\r\nVersion=\r\nVerDir=\r\nVersionDrv32=\r\nVersionDrv64=\r\n",
       {u"", u"", u"", u""}},
      {"value longer than 2047 characters", "[Installer]\r\nVersion=" + std::string(3000, '7') + "\r\n",
       {Text(2047, u'7'), u"0000", u"0500", u"0100"}},
      {"section and keys in other letter case", "[INSTALLER]\r\nversion=2.0.0.0\r\nVERDIR=0200\r\n",
       {u"2.0.0.0", u"0200", u"0500", u"0100"}},
      // As Windows reads it: keys of the first section only.
      {"section twice", "[Installer]\r\nVersion=2.0.0.0\r\n[Installer]\r\nVerDir=0200\r\n",
       {u"2.0.0.0", u"0000", u"0500", u"0100"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string content = c.content.value_or("");
    ShownList shown({.installTxt = c.content ? content.c_str() : nullptr});
    EXPECT_EQ((std::vector<Text>{PackageVersion, PackageVerDir, UsbDriverVersion32, UsbDriverVersion64}),
              c.values);
  }
}

// The application is registered machine-wide without a version and per user with one: the
// probe announces the per-user key in a box that already carries the evaluated title.
TEST(ComponentListWindow, AWholeRunShowsTheEvaluatedRows) {
  InstallerPc pc;
  pc.machine.program.elevated = true;
  InstallComponents(pc, {.machine = Windows7x64(), .driverMarkers = {kDriver64}, .app = kApp64,
                         .appValue = kNoVersion, .userAssemblies = true});
  pc.machine.registry.Create(Hive::CurrentUser, Text(u"Software\\Microsoft\\Installer\\Assemblies\\") + kApp64)
      .SetValue(RegValue::MultiString(kAssembly1234, {u""}));
  pc.Answers("msgbox OK\nwindow frmSetupList click btnExit\n");
  ASSERT_EQ(pc.Run({u"lwwHztvwumTpgkimu", u"English"}), "") << pc.TraceText();
  EXPECT_EQ(pc.machine.trace.Field("msgbox", &TraceEvent::newValue), std::vector<std::string>{platform::ToUtf8(kApp64)});
  EXPECT_EQ(pc.machine.trace.Field("msgbox", &TraceEvent::windowCaption), std::vector<std::string>{"Installer.exe"});

  ASSERT_EQ(pc.ModalWindows(), std::vector<std::string>{"frmSetupList"}) << pc.TraceText();
  const auto shown = pc.Shown("frmSetupList");
  ASSERT_TRUE(shown.has_value());
  const std::vector<std::string>& lines = shown->texts;
  for (const char* line : {"[x]    \"Installed(ver 00.01)\"  <cbxUSB>", "[x]    \"Installed(ver 1.2.3.4)\"  <cbxQrvTl>",
                           "button \"Uninstall\"  <btnUninstall>", "button \"Exit\"  <btnExit>"}) {
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line << "\n" << pc.TraceText();
  }
  EXPECT_FALSE(pc.ShownWith("frmSetupList", "<cbxWin>"));
  EXPECT_EQ(platform::Application::Title(), u"Installer.exe");
  EXPECT_EQ(NeedApp, 0);
  EXPECT_EQ(UsbDriverState, 0);
}

TEST(ComponentListWindow, LooksAsDesigned) {
  InstallerPc pc;
  TfrmSetupList list;
  // clCream is blue, green, red from the high byte down: RGB 240, 251, 255.
  for (const platform::Panel* panel : {&list.Panel1, &list.Panel2, &list.Panel3}) {
    const platform::Color color = panel->color();
    EXPECT_EQ((std::vector<unsigned>{color & 0xFFu, (color >> 8) & 0xFFu, (color >> 16) & 0xFFu}),
              (std::vector<unsigned>{240, 251, 255}));
  }
  // The window's own font, which the scratch list takes: MS Sans Serif 11, not bold.
  for (const platform::Font& font : {list.font(), list.ListBox1.font()}) {
    EXPECT_EQ(font.name, u"MS Sans Serif");
    EXPECT_EQ(font.height, -11);
    EXPECT_FALSE(font.bold);
  }
  EXPECT_FALSE(list.btnInstall.visible());
  EXPECT_FALSE(list.Panel3.enabled());  // the ticks cannot be changed
}

}  // namespace
}  // namespace installer
