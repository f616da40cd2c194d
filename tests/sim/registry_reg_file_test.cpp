// The simulated registry's .reg files: import, export and one value line.
#include <gtest/gtest.h>

#include "platform/sim/pc_format.h"
#include "platform/sim/registry_store.h"

namespace platform::sim {
namespace {

std::vector<std::uint8_t> Bytes(std::initializer_list<int> bytes) {
  std::vector<std::uint8_t> out;
  for (int b : bytes) out.push_back(static_cast<std::uint8_t>(b));
  return out;
}

std::string Utf16LeWithBom(const std::string& utf8) {
  std::string out = "\xFF\xFE";
  for (char16_t c : FromUtf8(utf8)) {
    out.push_back(static_cast<char>(c & 0xFF));
    out.push_back(static_cast<char>(c >> 8));
  }
  return out;
}

// Every syntax element, CRLF line ends, over a store that already holds keys and values.
const std::string kEverySyntax =
    "Windows Registry Editor Version 5.00\r\n"
    "\r\n"
    "; Trelvo Link\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Trelvo\\Link]\r\n"
    "@=\"default\"\r\n"
    "\"Path\"=\"C:\\\\Program Files\\\\Trelvo \\\"K7\\\"\"\r\n"
    "\"Count\"=dword:0000002A\r\n"
    "\"Temp\"=hex(2):25,00,54,00,00,00\r\n"
    "\"List\"=hex(7):61,00,00,00,62,00,00,00,00,00\r\n"
    "\"Big\"=hex(b):01,00,00,00,00,00,00,00\r\n"
    "\"Blob\"=hex:de,ad,\\\r\n"
    "  BE,ef\r\n"
    "\"Odd\"=hex(5):01\r\n"
    "\"\xE5\x90\x8D\xE5\x89\x8D\"=\"\xE3\x83\xAA\xE3\x83\xB3\xE3\x82\xAF\"\r\n"  // 名前=リンク
    "\"Old\"=-\r\n"
    "  \"Spaced\" = dword:1   ; a comment\r\n"
    "\r\n"
    "[-HKEY_CURRENT_USER\\Software\\Gone]\r\n"
    "[hkcu\\Software\\Empty]\r\n";

TEST(RegistryRegFile, ImportUnderstandsEverySyntax) {
  RegistryStore store;
  RegNode& link = store.Create(Hive::LocalMachine, u"SOFTWARE\\Trelvo\\Link");
  link.SetValue(RegValue::Dword(u"Old", 1));
  link.SetValue(RegValue::Dword(u"PATH", 1));
  store.Create(Hive::CurrentUser, u"Software\\Gone\\Below");

  std::string error;
  ASSERT_TRUE(store.ImportReg(kEverySyntax, "pc.reg", &error)) << error;
  const auto value = [&](const Text& name) { return *link.Value(name); };
  EXPECT_EQ(link.ValueNames(), (std::vector<Text>{u"PATH", u"", u"Count", u"Temp", u"List", u"Big",
                                                  u"Blob", u"Odd", u"名前", u"Spaced"}));
  EXPECT_EQ(value(u"").AsString(), u"default");
  EXPECT_EQ(value(u"Path").AsString(), u"C:\\Program Files\\Trelvo \"K7\"");
  EXPECT_EQ(value(u"Count").AsDword(), 42u);
  EXPECT_EQ(value(u"Temp").type, RegType::ExpandSz);
  EXPECT_EQ(value(u"Temp").AsString(), u"%T");
  EXPECT_EQ(value(u"List").data, RegValue::MultiString(u"", {u"a", u"b"}).data);
  EXPECT_EQ(value(u"List").type, RegType::MultiSz);
  EXPECT_EQ(value(u"Big").type, RegType::Qword);
  EXPECT_EQ(value(u"Blob").type, RegType::Binary);
  EXPECT_EQ(value(u"Blob").data, Bytes({0xde, 0xad, 0xbe, 0xef}));
  EXPECT_EQ(static_cast<int>(value(u"Odd").type), 5);
  EXPECT_EQ(value(u"名前").AsString(), u"リンク");
  EXPECT_EQ(value(u"Spaced").AsDword(), 1u);
  EXPECT_EQ(store.Find(Hive::CurrentUser, u"Software\\Gone"), nullptr);
  EXPECT_NE(store.Find(Hive::CurrentUser, u"Software\\Empty"), nullptr);

  // The same file as UTF-16LE (regedit's own encoding) or UTF-8 with a BOM.
  for (const std::string& encoded : {Utf16LeWithBom(kEverySyntax), "\xEF\xBB\xBF" + kEverySyntax}) {
    RegistryStore other;
    ASSERT_TRUE(other.ImportReg(encoded, "pc.reg", &error)) << error;
    RegistryStore plain;
    ASSERT_TRUE(plain.ImportReg(kEverySyntax, "pc.reg", &error)) << error;
    EXPECT_EQ(other.ExportReg(), plain.ExportReg());
  }
}

TEST(RegistryRegFile, ExportWritesRegeditLayout) {
  RegistryStore store;
  RegNode& link = store.Create(Hive::LocalMachine, u"SOFTWARE\\Trelvo\\Link");
  link.SetValue(RegValue::String(u"", u"a\\b \"c\""));
  link.SetValue(RegValue::Dword(u"Count", 0xAB));
  link.SetValue(RegValue::String(u"Temp", u"%T", RegType::ExpandSz));
  link.SetValue(RegValue{u"Blob", RegType::Binary, Bytes({0xDE, 0x0A})});
  link.SetValue(RegValue{u"Big", RegType::Qword, Bytes({1, 0, 0, 0, 0, 0, 0, 0})});
  store.Create(Hive::LocalMachine, u"SOFTWARE\\trelvo\\_Z");
  store.Create(Hive::LocalMachine, u"SOFTWARE\\Trelvo\\a");
  store.Create(Hive::CurrentUser, u"Software");
  EXPECT_EQ(store.ExportReg(),
            "Windows Registry Editor Version 5.00\n"
            "\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE]\n"
            "\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Trelvo]\n"
            "\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Trelvo\\a]\n"
            "\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Trelvo\\Link]\n"
            "@=\"a\\\\b \\\"c\\\"\"\n"
            "\"Count\"=dword:000000ab\n"
            "\"Temp\"=hex(2):25,00,54,00,00,00\n"
            "\"Blob\"=hex:de,0a\n"
            "\"Big\"=hex(b):01,00,00,00,00,00,00,00\n"
            "\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Trelvo\\_Z]\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software]\n"
            "\n");
}

TEST(RegistryRegFile, ExportImportExportIsIdentical) {
  RegistryStore store;
  RegNode& key = store.Create(Hive::LocalMachine, u"SOFTWARE\\トレルボ\\\"Quoted\" [x]");
  key.SetValue(RegValue::String(u"表示名", u"トレルボ リンク K7"));
  key.SetValue(RegValue::String(u"", u"\\\\server\\share\\"));
  key.SetValue(RegValue::String(u"Quote\"\\", u""));
  key.SetValue(RegValue::MultiString(u"List", {u"一", u"", u"二"}));
  key.SetValue(RegValue::Dword(u"Zero", 0));
  key.SetValue(RegValue::Dword(u"Max", 0xFFFFFFFF));
  // Data that a "..." or dword: line cannot carry exactly.
  key.SetValue(RegValue{u"NoNul", RegType::Sz, Bytes({0x61, 0})});
  key.SetValue(RegValue{u"Inner", RegType::Sz, Bytes({0x61, 0, 0, 0, 0x62, 0, 0, 0})});
  key.SetValue(RegValue{u"Lines", RegType::Sz, RegValue::String(u"", u"a\r\nb").data});
  key.SetValue(RegValue{u"Surrogate", RegType::Sz, Bytes({0x00, 0xD8, 0, 0})});
  key.SetValue(RegValue{u"Empty", RegType::Sz, {}});
  key.SetValue(RegValue{u"Three", RegType::Dword, Bytes({1, 2, 3})});
  key.SetValue(RegValue{u"None", RegType::None, {}});
  key.SetValue(RegValue{u"Type", static_cast<RegType>(0x20001), Bytes({9})});
  store.Create(Hive::LocalMachine, u"SOFTWARE\\Empty\\Deeper");
  store.Root(Hive::CurrentUser).SetValue(RegValue::String(u"AtRoot", u"r"));
  store.Create(Hive::CurrentUser, u"Software\\Trelvo").SetValue(RegValue::Dword(u"x", 1));

  const std::string exported = store.ExportReg();
  RegistryStore copy;
  std::string error;
  ASSERT_TRUE(copy.ImportReg(exported, "export.reg", &error)) << error << "\n" << exported;
  EXPECT_EQ(copy.ExportReg(), exported);
  // In regedit's own encoding, as qrvcapture writes it, the file reads the same.
  RegistryStore fromRegedit;
  ASSERT_TRUE(fromRegedit.ImportReg(RegeditFileBytes(exported), "utf16.reg", &error)) << error;
  EXPECT_EQ(fromRegedit.ExportReg(), exported);
  const RegNode* copied = copy.Find(Hive::LocalMachine, u"SOFTWARE\\トレルボ\\\"Quoted\" [x]");
  ASSERT_NE(copied, nullptr) << exported;
  for (const RegValue& value : key.values) {
    SCOPED_TRACE(ToUtf8(value.name));
    const RegValue* other = copied->Value(value.name);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->name, value.name);
    EXPECT_EQ(other->type, value.type);
    EXPECT_EQ(other->data, value.data);
  }
}

TEST(RegistryRegFile, ImportErrorsNameFileAndLineAndChangeNothing) {
  const std::string header = "Windows Registry Editor Version 5.00\n";
  const std::string key = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\New]\n";
  struct Case {
    std::string content;
    std::string error;  // the start of the message
  } cases[] = {
      {"REGEDIT4\n" + key, "f.reg:1: expected the first line"},
      {"", "f.reg:1: expected the first line"},
      {"\xFE\xFF", "f.reg:1: UTF-16 big-endian"},
      {header + "\"a\"=dword:1\n", "f.reg:2: a value before the first [key]"},
      {header + key + "\"a\"=dword:1\n[HKEY_USERS\\x]\n", "f.reg:4: unknown hive \"HKEY_USERS\""},
      {header + key + "[HKEY_LOCAL_MACHINE\\SOFTWARE\n", "f.reg:3: a key line must end with ]"},
      {header + "[HKEY_LOCAL_MACHINE\\A\\\\B]\n", "f.reg:2: empty key name"},
      {header + "[HKEY_LOCAL_MACHINE\\A\\]\n", "f.reg:2: empty key name"},
      {header + "[-HKEY_CURRENT_USER]\n", "f.reg:2: a whole hive cannot be deleted"},
      {header + "[-HKEY_CURRENT_USER\\x]\n\"a\"=-\n",
       "f.reg:3: a value under a key that is being deleted"},
      {header + key + "\"a\"=dword:123456789\n", "f.reg:3: dword: needs 1 to 8 hex digits"},
      {header + key + "\"a\"=dword:\n", "f.reg:3: dword: needs 1 to 8 hex digits"},
      {header + key + "\"a\"=dword:1 2\n", "f.reg:3: unexpected text after the value"},
      {header + key + "\"a\"=hex:00,zz\n", "f.reg:3: bad hex byte at \"zz\""},
      {header + key + "\"a\"=hex:001\n", "f.reg:3: bad hex byte at \"001\""},
      {header + key + "\"a\"=hex(x):00\n", "f.reg:3: hex(N): needs a type"},
      {header + key + "\"a\"=hex;00\n", "f.reg:3: expected : after hex"},
      {header + key + "\"a\"=\"open\n", "f.reg:3: unterminated string"},
      {header + key + "\"a\"=\"C:\\Program Files\"\n", "f.reg:3: unknown escape \\P"},
      {header + key + "\"a\"=text\n", "f.reg:3: unknown value data"},
      {header + key + "\"a\" dword:1\n", "f.reg:3: expected = after the value name"},
      {header + key + "name=\"x\"\n", "f.reg:3: expected [key], \"Name\"=value"},
      {header + key + "\"a\"=\"\xFF\"\n", "f.reg:3: the line is not valid UTF-8"},
      // Wrapped hex counts its lines; the fault is on the line after it.
      {header + key + "\"a\"=hex:00,\\\n  01,\\\n  02\n\"b\"=dword:x\n", "f.reg:6: dword:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    RegistryStore store;
    store.Create(Hive::LocalMachine, u"SOFTWARE\\Old").SetValue(RegValue::Dword(u"v", 1));
    store.Create(Hive::CurrentUser, u"x");
    const std::string before = store.ExportReg();
    std::string error;
    EXPECT_FALSE(store.ImportReg(c.content, "f.reg", &error));
    EXPECT_EQ(error.substr(0, c.error.size()), c.error) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_EQ(store.ExportReg(), before);
  }
}

TEST(RegistryRegFile, ParseOneValueLine) {
  struct Case {
    std::string line;
    std::optional<RegValue> value;
  } cases[] = {
      {"\"Version\"=\"4.5\"", RegValue::String(u"Version", u"4.5")},
      {"@=\"\"", RegValue::String(u"", u"")},
      {"\"On\"=dword:00000001", RegValue::Dword(u"On", 1)},
      {"\"On\"=DWORD:ffffffff", RegValue::Dword(u"On", 0xFFFFFFFF)},
      {"\"P\"=hex(2):25,00,00,00", RegValue::String(u"P", u"%", RegType::ExpandSz)},
      {"\"L\"=hex(7):61,00,00,00,00,00", RegValue::MultiString(u"L", {u"a"})},
      {"\"B\"=hex:", RegValue{u"B", RegType::Binary, {}}},
      {"\"Gone\"=-", RegValue{u"Gone", RegType::None, {}}},
      {"\"N\"=hex(0):01", std::nullopt},  // would read as a deletion
      {"\"N\"=dword:1x", std::nullopt},
      {"Version=\"4.5\"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::string error;
    const auto value = ParseRegValueAssignment(c.line, &error);
    ASSERT_EQ(value.has_value(), c.value.has_value()) << error;
    if (value) {
      EXPECT_EQ(value->name, c.value->name);
      EXPECT_EQ(value->type, c.value->type);
      EXPECT_EQ(value->data, c.value->data);
    } else {
      EXPECT_FALSE(error.empty());
    }
  }
}

}  // namespace
}  // namespace platform::sim
