// The simulated registry store: names, value bytes, paths, the 32-bit view and rights.
#include <gtest/gtest.h>

#include <functional>

#include "platform/sim/registry_store.h"

namespace platform::sim {
namespace {

std::vector<std::uint8_t> Bytes(std::initializer_list<int> bytes) {
  std::vector<std::uint8_t> out;
  for (int b : bytes) out.push_back(static_cast<std::uint8_t>(b));
  return out;
}

TEST(RegistryNames, CaseInsensitiveButTheFirstCaseIsKept) {
  RegistryStore store;
  RegNode& key = store.Create(Hive::LocalMachine, u"SOFTWARE\\Trelvo");
  EXPECT_EQ(&store.Create(Hive::LocalMachine, u"software\\TRELVO"), &key);
  EXPECT_EQ(store.Find(Hive::LocalMachine, u"Software\\trelvo"), &key);
  EXPECT_EQ(key.name, u"Trelvo");

  key.SetValue(RegValue::String(u"Version", u"1.0"));
  key.SetValue(RegValue::Dword(u"Mode", 1));
  key.SetValue(RegValue::Dword(u"VERSION", 2));  // replaces in place, name unchanged
  EXPECT_EQ(key.ValueNames(), (std::vector<Text>{u"Version", u"Mode"}));
  EXPECT_EQ(key.Value(u"version")->type, RegType::Dword);
  EXPECT_EQ(key.Value(u"version")->AsDword(), 2u);

  EXPECT_TRUE(key.DeleteValue(u"mODE"));
  EXPECT_FALSE(key.DeleteValue(u"Mode"));
  EXPECT_TRUE(store.Delete(Hive::LocalMachine, u"SOFTWARE\\TRELVO"));
  EXPECT_EQ(store.Find(Hive::LocalMachine, u"SOFTWARE\\Trelvo"), nullptr);
}

TEST(RegistryNames, SubkeysSortIgnoringCaseAndValuesKeepCreationOrder) {
  RegistryStore store;
  RegNode& key = store.Create(Hive::CurrentUser, u"Software");
  for (const char16_t* name : {u"b", u"_x", u"C", u"a1", u"A", u"\u00e9", u"Z"}) {
    store.Create(Hive::CurrentUser, Text(u"Software\\") + name);
  }
  // Folded to upper case: '_' (0x5F) after 'Z' (0x5A); e-acute folds to 0xC9.
  EXPECT_EQ(key.SubkeyNames(),
            (std::vector<Text>{u"A", u"a1", u"b", u"C", u"Z", u"_x", u"\u00e9"}));

  for (const char16_t* name : {u"z", u"", u"a", u"M"}) key.SetValue(RegValue::Dword(name, 0));
  EXPECT_EQ(key.ValueNames(), (std::vector<Text>{u"z", u"", u"a", u"M"}));
}

TEST(RegistryValues, StoredAsWindowsBytesAndReadOnlyAsTheirType) {
  EXPECT_EQ(RegValue::String(u"", u"a\u3042").data, Bytes({0x61, 0, 0x42, 0x30, 0, 0}));
  EXPECT_EQ(RegValue::Dword(u"", 0x12345678).data, Bytes({0x78, 0x56, 0x34, 0x12}));
  EXPECT_EQ(RegValue::MultiString(u"", {u"a", u"b"}).data,
            Bytes({0x61, 0, 0, 0, 0x62, 0, 0, 0, 0, 0}));
  EXPECT_EQ(RegValue::MultiString(u"", {}).data, Bytes({0, 0}));

  const RegValue expand = RegValue::String(u"", u"%TEMP%\\x", RegType::ExpandSz);
  EXPECT_EQ(expand.AsString(), u"%TEMP%\\x");  // never expanded
  EXPECT_EQ(expand.AsDword(), std::nullopt);
  EXPECT_EQ(RegValue::Dword(u"", 7).AsString(), std::nullopt);
  EXPECT_EQ(RegValue::MultiString(u"", {u"a"}).AsString(), std::nullopt);

  RegValue odd{u"", RegType::Sz, Bytes({0x61, 0, 0, 0, 0x62, 0})};  // stops at the first NUL
  EXPECT_EQ(odd.AsString(), u"a");
  odd.data = Bytes({0x61, 0, 0x62});  // no NUL, odd length: the whole code units only
  EXPECT_EQ(odd.AsString(), u"a");
  EXPECT_EQ((RegValue{u"", RegType::Dword, Bytes({1, 0})}).AsDword(), std::nullopt);
}

TEST(RegistryPaths, LeadingBackslashIgnoredDoubledOneRefused) {
  RegistryStore store;
  store.Create(Hive::CurrentUser, u"Software\\Trelvo");
  const RegistryAccessor user;
  struct Case {
    Text path;
    ErrorCode expected;
    Text native;
  } cases[] = {
      {u"Software\\Trelvo", kSuccess, u"Software\\Trelvo"},
      {u"\\Software\\Trelvo", kSuccess, u"Software\\Trelvo"},
      {u"Software\\Trelvo\\", kSuccess, u"Software\\Trelvo"},
      {u"", kSuccess, u""},
      {u"\\", kSuccess, u""},
      {u"Software\\\\Trelvo", kErrorFileNotFound, u""},
      {u"\\\\Software", kErrorFileNotFound, u""},
      {u"Software\\Trelvo\\\\", kErrorFileNotFound, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.path));
    Text native;
    EXPECT_EQ(store.OpenKey(Hive::CurrentUser, c.path, user, false, &native), c.expected);
    if (c.expected == kSuccess) {
      EXPECT_EQ(native, c.native);
    } else {
      EXPECT_EQ(store.CreateKey(Hive::CurrentUser, c.path, user, true, &native), c.expected);
    }
  }
  EXPECT_EQ(store.Root(Hive::CurrentUser).subkeys.size(), 1u);  // nothing created on the way
}

TEST(RegistryView, Wow6432NodeOnlyForA32BitProcessOnA64BitPc) {
  struct Case {
    bool machine64;
    bool process32;
    Hive hive;
    Text path;
    Text native;
  } cases[] = {
      {true, true, Hive::LocalMachine, u"SOFTWARE\\Trelvo\\Link",
       u"SOFTWARE\\WOW6432Node\\Trelvo\\Link"},
      {true, true, Hive::LocalMachine, u"\\Software\\Trelvo", u"Software\\WOW6432Node\\Trelvo"},
      {true, true, Hive::LocalMachine, u"SOFTWARE", u"SOFTWARE\\WOW6432Node"},
      {true, true, Hive::LocalMachine, u"SOFTWARE\\Classes\\.txt", u"SOFTWARE\\Classes\\.txt"},
      {true, true, Hive::LocalMachine, u"software\\classes", u"software\\classes"},
      {true, true, Hive::LocalMachine, u"SOFTWARE\\ClassesX", u"SOFTWARE\\WOW6432Node\\ClassesX"},
      {true, true, Hive::LocalMachine, u"SOFTWARE\\Wow6432Node\\x", u"SOFTWARE\\Wow6432Node\\x"},
      {true, true, Hive::LocalMachine, u"SOFTWAREX\\x", u"SOFTWAREX\\x"},
      {true, true, Hive::LocalMachine, u"SYSTEM\\CurrentControlSet", u"SYSTEM\\CurrentControlSet"},
      {true, true, Hive::CurrentUser, u"Software\\Trelvo", u"Software\\Trelvo"},
      {true, false, Hive::LocalMachine, u"SOFTWARE\\Trelvo", u"SOFTWARE\\Trelvo"},
      {false, true, Hive::LocalMachine, u"SOFTWARE\\Trelvo", u"SOFTWARE\\Trelvo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.path) + (c.machine64 ? " 64-bit PC" : " 32-bit PC") +
                 (c.process32 ? ", 32-bit process" : ", 64-bit process"));
    RegistryStore store;
    store.SetIs64BitMachine(c.machine64);
    EXPECT_EQ(store.ViewPath(c.hive, c.path, RegistryAccessor{c.process32, false}), c.native);
  }
}

TEST(RegistryView, EachProcessSeesItsOwnKeyOnA64BitPc) {
  RegistryStore store;
  store.SetIs64BitMachine(true);
  const RegistryAccessor bits32{true, true};
  const RegistryAccessor bits64{false, true};
  ASSERT_EQ(store.CreateKey(Hive::LocalMachine, u"SOFTWARE\\Trelvo", bits32, true, nullptr),
            kSuccess);
  ASSERT_EQ(store.SetValue(Hive::LocalMachine, u"SOFTWARE\\Trelvo", bits32,
                           RegValue::String(u"Bits", u"32")),
            kSuccess);

  EXPECT_NE(store.Find(Hive::LocalMachine, u"SOFTWARE\\WOW6432Node\\Trelvo"), nullptr);
  EXPECT_EQ(store.Find(Hive::LocalMachine, u"SOFTWARE\\Trelvo"), nullptr);
  EXPECT_EQ(store.OpenKey(Hive::LocalMachine, u"SOFTWARE\\Trelvo", bits64, false, nullptr),
            kErrorFileNotFound);
  EXPECT_EQ(
      store.OpenKey(Hive::LocalMachine, u"SOFTWARE\\WOW6432Node\\Trelvo", bits64, false, nullptr),
      kSuccess);
  EXPECT_EQ(store.DeleteTree(Hive::LocalMachine, u"SOFTWARE\\Trelvo", bits64), kErrorFileNotFound);
  EXPECT_EQ(store.DeleteTree(Hive::LocalMachine, u"SOFTWARE\\Trelvo", bits32), kSuccess);
  EXPECT_NE(store.Find(Hive::LocalMachine, u"SOFTWARE\\WOW6432Node"), nullptr);
}

// Each operation on a store holding SOFTWARE\Trelvo (value "Version") in both hives.
TEST(RegistryRights, MachineChangesNeedRightsUserChangesDoNot) {
  using Operation = std::function<ErrorCode(RegistryStore&, Hive, const RegistryAccessor&)>;
  struct Case {
    const char* what;
    Operation operation;
    ErrorCode machineWithoutRights;  // HKLM, mayWriteMachine false
    ErrorCode withRights;            // HKLM with rights, and HKCU without
  } cases[] = {
      {"open existing for reading",
       [](auto& s, Hive h, auto& a) {
         return s.OpenKey(h, u"SOFTWARE\\Trelvo", a, false, nullptr);
       },
       kSuccess, kSuccess},
      {"open existing for writing",
       [](auto& s, Hive h, auto& a) { return s.OpenKey(h, u"SOFTWARE\\Trelvo", a, true, nullptr); },
       kErrorAccessDenied, kSuccess},
      {"open missing for writing",
       [](auto& s, Hive h, auto& a) { return s.OpenKey(h, u"SOFTWARE\\None", a, true, nullptr); },
       kErrorFileNotFound, kErrorFileNotFound},
      {"create-read existing",
       [](auto& s, Hive h, auto& a) {
         return s.CreateKey(h, u"SOFTWARE\\Trelvo", a, false, nullptr);
       },
       kSuccess, kSuccess},
      {"create-read missing",
       [](auto& s, Hive h, auto& a) { return s.CreateKey(h, u"SOFTWARE\\New", a, false, nullptr); },
       kErrorAccessDenied, kSuccess},
      {"create-write existing",
       [](auto& s, Hive h, auto& a) {
         return s.CreateKey(h, u"SOFTWARE\\Trelvo", a, true, nullptr);
       },
       kErrorAccessDenied, kSuccess},
      {"set value",
       [](auto& s, Hive h, auto& a) {
         return s.SetValue(h, u"SOFTWARE\\Trelvo", a, RegValue::Dword(u"Version", 2));
       },
       kErrorAccessDenied, kSuccess},
      {"set value of a missing key",
       [](auto& s, Hive h, auto& a) {
         return s.SetValue(h, u"SOFTWARE\\None", a, RegValue::Dword(u"Version", 2));
       },
       kErrorFileNotFound, kErrorFileNotFound},
      {"delete value",
       [](auto& s, Hive h, auto& a) {
         return s.DeleteValue(h, u"SOFTWARE\\Trelvo", a, u"version");
       },
       kErrorAccessDenied, kSuccess},
      {"delete missing value",
       [](auto& s, Hive h, auto& a) { return s.DeleteValue(h, u"SOFTWARE\\Trelvo", a, u"None"); },
       kErrorAccessDenied, kErrorFileNotFound},
      {"delete tree", [](auto& s, Hive h, auto& a) { return s.DeleteTree(h, u"\\SOFTWARE", a); },
       kErrorAccessDenied, kSuccess},
      {"delete missing tree",
       [](auto& s, Hive h, auto& a) { return s.DeleteTree(h, u"SOFTWARE\\None", a); },
       kErrorFileNotFound, kErrorFileNotFound},
      {"delete a hive's root", [](auto& s, Hive h, auto& a) { return s.DeleteTree(h, u"", a); },
       kErrorAccessDenied, kErrorAccessDenied},
  };
  struct Who {
    Hive hive;
    bool mayWriteMachine;
  } const whos[] = {
      {Hive::LocalMachine, false}, {Hive::LocalMachine, true}, {Hive::CurrentUser, false}};
  for (const Case& c : cases) {
    for (const Who& who : whos) {
      SCOPED_TRACE(std::string(c.what) + (who.hive == Hive::LocalMachine ? " HKLM" : " HKCU") +
                   (who.mayWriteMachine ? " with rights" : " without rights"));
      RegistryStore store;
      for (Hive hive : {Hive::LocalMachine, Hive::CurrentUser}) {
        store.Create(hive, u"SOFTWARE\\Trelvo").SetValue(RegValue::Dword(u"Version", 1));
      }
      const std::string before = store.ExportReg();
      const ErrorCode expected = who.hive == Hive::LocalMachine && !who.mayWriteMachine
                                     ? c.machineWithoutRights
                                     : c.withRights;
      EXPECT_EQ(c.operation(store, who.hive, RegistryAccessor{true, who.mayWriteMachine}),
                expected);
      if (expected != kSuccess) {
        EXPECT_EQ(store.ExportReg(), before);
      }
    }
  }
}

TEST(RegistryHiveNames, ShortAndLongFormsInAnyCase) {
  EXPECT_EQ(ParseHive(u"HKEY_LOCAL_MACHINE"), Hive::LocalMachine);
  EXPECT_EQ(ParseHive(u"hklm"), Hive::LocalMachine);
  EXPECT_EQ(ParseHive(u"hkey_current_user"), Hive::CurrentUser);
  EXPECT_EQ(ParseHive(u"HKCU"), Hive::CurrentUser);
  EXPECT_EQ(ParseHive(u"HKEY_USERS"), std::nullopt);
  EXPECT_EQ(ParseHive(u"HKLM\\SOFTWARE"), std::nullopt);
  EXPECT_EQ(HiveName(Hive::LocalMachine), u"HKEY_LOCAL_MACHINE");
  EXPECT_EQ(HiveName(Hive::CurrentUser), u"HKEY_CURRENT_USER");
}

}  // namespace
}  // namespace platform::sim
