// The registry seam (platform/registry.h) on a simulated PC, as the front-end process.
#include <gtest/gtest.h>

#include "platform/registry.h"
#include "platform/sim/machine.h"

namespace platform::sim {
namespace {

MachineDescription Windows7(bool x64) {
  MachineDescription description;
  description.architecture = x64 ? 9 : 0;
  return description;
}

MachineDescription WindowsXp(bool administrator) {
  MachineDescription description;
  description.major = 5;
  description.minor = 1;
  description.servicePack = u"Service Pack 3";
  description.architecture = 0;
  description.uac = false;
  description.administrator = administrator;
  return description;
}

// A PC installed for the seam; failures print its registry.
class RegistrySeam : public ::testing::Test {
 protected:
  void Use(MachineDescription description, bool elevated = false) {
    scope_.reset();
    machine_ = std::make_unique<Machine>(std::move(description));
    machine_->program.elevated = elevated;
    scope_ = std::make_unique<MachineScope>(*machine_);
  }
  Machine& machine() { return *machine_; }
  RegistryStore& store() { return machine_->registry; }
  std::string Dump() { return store().ExportReg(); }
  // The registry changes traced so far: what, and the key.
  using Change = std::pair<std::string, std::string>;
  std::vector<Change> Changes() {
    std::vector<Change> changes;
    for (const TraceEvent& e : machine().trace.OfKind("registry")) changes.emplace_back(e.action, e.path);
    return changes;
  }

  void SetUp() override { Use(Windows7(true)); }

 private:
  std::unique_ptr<Machine> machine_;
  std::unique_ptr<MachineScope> scope_;
};

TEST_F(RegistrySeam, MachineWritesFollowUacAndXpRights) {
  struct Case {
    const char* what;
    MachineDescription description;
    bool elevated;
    bool mayWriteMachine;
  } cases[] = {
      {"Windows 7 administrator, not elevated", Windows7(false), false, false},
      {"Windows 7 administrator, elevated", Windows7(false), true, true},
      {"XP administrator", WindowsXp(true), false, true},
      {"XP limited user", WindowsXp(false), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Use(c.description, c.elevated);
    store().Create(Hive::LocalMachine, u"SOFTWARE\\Old");
    const ErrorCode expected = c.mayWriteMachine ? kSuccess : kErrorAccessDenied;

    const RegKey created = RegKey::OpenOrCreate(Hive::LocalMachine, u"SOFTWARE\\Trelvo");
    EXPECT_EQ(created.valid(), c.mayWriteMachine);
    EXPECT_EQ(created.error(), expected);
    // KEY_ALL_ACCESS needs the rights even for a key that exists.
    EXPECT_EQ(RegKey::OpenOrCreate(Hive::LocalMachine, u"SOFTWARE\\Old").error(), expected);
    EXPECT_EQ(DeleteKeyTree(Hive::LocalMachine, u"SOFTWARE\\Old"), expected);
    EXPECT_EQ(store().Find(Hive::LocalMachine, u"SOFTWARE\\Old") == nullptr, c.mayWriteMachine);
    EXPECT_TRUE(RegKey::OpenRead(Hive::LocalMachine, u"SOFTWARE").valid());

    // The user's own hive is always writable.
    EXPECT_TRUE(RegKey::OpenOrCreate(Hive::CurrentUser, u"Software\\Trelvo").valid());
    EXPECT_EQ(DeleteKeyTree(Hive::CurrentUser, u"Software\\Trelvo"), kSuccess);
  }
}

TEST_F(RegistrySeam, CreateReadOpensWithoutRightsButCreatesOnlyWithThem) {
  store().Create(Hive::LocalMachine, u"SOFTWARE\\WOW6432Node\\Trelvo");
  const RegKey software = RegKey::OpenRead(Hive::LocalMachine, u"SOFTWARE");
  ASSERT_TRUE(software.valid());

  EXPECT_TRUE(RegKey::CreateRead(software, u"trelvo").valid());
  const RegKey missing = RegKey::CreateRead(software, u"Trelvo\\Link");
  EXPECT_FALSE(missing.valid());
  EXPECT_EQ(missing.error(), kErrorAccessDenied);
  EXPECT_TRUE(machine().trace.OfKind("registry").empty()) << Dump();

  const RegKey user = RegKey::OpenRead(Hive::CurrentUser, u"");
  ASSERT_TRUE(user.valid());
  EXPECT_TRUE(RegKey::CreateRead(user, u"Software\\Trelvo").valid());
  EXPECT_EQ(Changes(), (std::vector<Change>{{"created", "HKCU\\Software\\Trelvo"}}));
}

TEST_F(RegistrySeam, ThirtyTwoBitViewOnA64BitPcAndNoneOnA32BitPc) {
  for (bool x64 : {true, false}) {
    SCOPED_TRACE(x64 ? "64-bit PC" : "32-bit PC");
    Use(Windows7(x64), true);
    const std::string product = x64 ? "SOFTWARE\\WOW6432Node\\Trelvo" : "SOFTWARE\\Trelvo";
    store().Create(Hive::LocalMachine, u"SOFTWARE\\Classes\\.k7");

    ASSERT_TRUE(RegKey::OpenOrCreate(Hive::LocalMachine, u"SOFTWARE\\Trelvo\\Link").valid());
    EXPECT_NE(store().Find(Hive::LocalMachine, FromUtf8(product + "\\Link")), nullptr) << Dump();
    EXPECT_EQ(Changes(), (std::vector<Change>{{"created", "HKLM\\" + product + "\\Link"}}));

    // Relative opens stay in the view, also below a hive's root; Classes is shared.
    const RegKey root = RegKey::OpenRead(Hive::LocalMachine, u"");
    const RegKey software = RegKey::OpenRead(root, u"Software");
    EXPECT_TRUE(RegKey::OpenRead(root, u"SOFTWARE\\Trelvo\\Link").valid());
    EXPECT_TRUE(RegKey::OpenRead(RegKey::OpenRead(software, u"Trelvo"), u"\\Link").valid());
    EXPECT_TRUE(RegKey::OpenRead(root, u"SOFTWARE\\Classes\\.k7").valid());
    EXPECT_TRUE(RegKey::OpenRead(Hive::LocalMachine, u"Software\\Classes\\.K7").valid());

    EXPECT_EQ(DeleteKeyTree(Hive::LocalMachine, u"\\SOFTWARE\\Trelvo"), kSuccess);
    EXPECT_EQ(Changes().back(), Change("deleted", "HKLM\\" + product));
    EXPECT_EQ(store().Find(Hive::LocalMachine, FromUtf8(product)), nullptr) << Dump();
  }
}

TEST_F(RegistrySeam, ReadsFailForMissingValuesAndOtherTypes) {
  RegNode& key = store().Create(Hive::CurrentUser, u"Software\\Trelvo");
  key.SetValue(RegValue::String(u"Path", u"C:\\Trelvo"));
  key.SetValue(RegValue::String(u"Temp", u"%TEMP%", RegType::ExpandSz));
  key.SetValue(RegValue::Dword(u"Count", 3));
  key.SetValue(RegValue::MultiString(u"List", {u"a"}));
  key.SetValue(RegValue{u"Short", RegType::Dword, {1, 0}});
  key.SetValue(RegValue{u"", RegType::Sz, {0x61, 0, 0, 0, 0x62, 0, 0, 0}});
  const RegKey open = RegKey::OpenRead(Hive::CurrentUser, u"SOFTWARE\\TRELVO");
  ASSERT_TRUE(open.valid());

  struct StringCase {
    Text name;
    std::optional<Text> text;
    ErrorCode error;
  } strings[] = {
      {u"path", u"C:\\Trelvo", kSuccess},
      {u"Temp", u"%TEMP%", kSuccess},
      {u"", u"a", kSuccess},  // up to the first NUL
      {u"Count", std::nullopt, kErrorUnsupportedType},
      {u"List", std::nullopt, kErrorUnsupportedType},
      {u"None", std::nullopt, kErrorFileNotFound},
  };
  for (const StringCase& c : strings) {
    SCOPED_TRACE(ToUtf8(c.name));
    ErrorCode error = -1;
    EXPECT_EQ(open.ReadString(c.name, &error), c.text);
    EXPECT_EQ(error, c.error);
  }
  struct IntegerCase {
    Text name;
    std::optional<std::uint32_t> number;
    ErrorCode error;
  } integers[] = {
      {u"COUNT", 3u, kSuccess},
      {u"Path", std::nullopt, kErrorUnsupportedType},
      {u"Short", std::nullopt, kErrorUnsupportedType},
      {u"None", std::nullopt, kErrorFileNotFound},
  };
  for (const IntegerCase& c : integers) {
    SCOPED_TRACE(ToUtf8(c.name));
    ErrorCode error = -1;
    EXPECT_EQ(open.ReadInteger(c.name, &error), c.number);
    EXPECT_EQ(error, c.error);
  }
  EXPECT_EQ(open.ValueNames(),
            (std::vector<Text>{u"Path", u"Temp", u"Count", u"List", u"Short", u""}));
}

TEST_F(RegistrySeam, KeysFailCleanlyWhenMissingInvalidOrDeletedMeanwhile) {
  const RegKey missing = RegKey::OpenRead(Hive::CurrentUser, u"Software\\Trelvo");
  EXPECT_FALSE(missing.valid());
  EXPECT_EQ(missing.error(), kErrorFileNotFound);
  ErrorCode error = kSuccess;
  EXPECT_EQ(missing.ReadString(u"Path", &error), std::nullopt);
  EXPECT_EQ(error, kErrorInvalidHandle);
  EXPECT_EQ(RegKey::OpenRead(missing, u"x").error(), kErrorInvalidHandle);
  EXPECT_EQ(RegKey::CreateRead(missing, u"x").error(), kErrorInvalidHandle);
  EXPECT_EQ(DeleteKeyTree(Hive::CurrentUser, u"Software\\Trelvo"), kErrorFileNotFound);

  store().Create(Hive::CurrentUser, u"Software\\Trelvo\\Link").SetValue(RegValue::Dword(u"On", 1));
  const RegKey trelvo = RegKey::OpenRead(Hive::CurrentUser, u"Software\\Trelvo");
  ASSERT_TRUE(trelvo.valid());
  EXPECT_EQ(trelvo.SubkeyNames(), std::vector<Text>{u"Link"});
  ASSERT_EQ(DeleteKeyTree(Hive::CurrentUser, u"Software\\Trelvo"), kSuccess);
  EXPECT_EQ(store().Find(Hive::CurrentUser, u"Software\\Trelvo\\Link"), nullptr);

  EXPECT_TRUE(trelvo.SubkeyNames().empty());
  EXPECT_TRUE(trelvo.ValueNames().empty());
  EXPECT_EQ(RegKey::OpenRead(trelvo, u"").error(), kErrorFileNotFound);
  EXPECT_EQ(RegKey::CreateRead(trelvo, u"Link").error(), kErrorFileNotFound);
  EXPECT_EQ(store().Find(Hive::CurrentUser, u"Software\\Trelvo"), nullptr) << Dump();
  EXPECT_EQ(Changes(), (std::vector<Change>{{"deleted", "HKCU\\Software\\Trelvo"}}));
}

}  // namespace
}  // namespace platform::sim
