// The registry as a 32-bit process sees it on 64-bit Windows 7, without elevation.
#include "contract.h"

namespace contract {

using namespace platform;

namespace {

using View = Fixture::View;

const Text kMachineKey = u"SOFTWARE\\QrvContract";
const Text kUserKey = u"Software\\QrvContract";

std::string Names(const std::vector<Text>& names) {
  std::string out;
  for (const Text& name : names) out += (out.empty() ? "" : ",") + ToUtf8(name);
  return out;
}

void Views(Fixture& fixture, Report& report) {
  fixture.CreateKey(Hive::LocalMachine, View::Bits64, kMachineKey + u"\\Only64");
  fixture.CreateKey(Hive::LocalMachine, View::Bits32, kMachineKey + u"\\Only32");
  struct Case {
    Text path;
    ErrorCode error;
  };
  const Case cases[] = {
      {kMachineKey + u"\\Only32", kSuccess},
      {kMachineKey + u"\\Only64", kErrorFileNotFound},
      {u"SOFTWARE\\WOW6432Node\\QrvContract\\Only32", kSuccess},  // the view's own name
      {u"software\\qrvcontract\\ONLY32", kSuccess},                // any letter case
      {u"\\" + kMachineKey + u"\\Only32", kSuccess},                // the seam's leading backslash
      {kMachineKey + u"\\Missing", kErrorFileNotFound},
  };
  for (const Case& c : cases) {
    const RegKey key = RegKey::OpenRead(Hive::LocalMachine, c.path);
    const ErrorCode error = key.valid() ? kSuccess : key.error();
    report.Check(fixture, error == c.error, "registry: open HKLM\\" + ToUtf8(c.path),
                 "error " + std::to_string(error) + ", expected " + std::to_string(c.error));
  }
}

void Enumeration(Fixture& fixture, Report& report) {
  const Text key = kUserKey + u"\\Order";
  for (const char16_t* name : {u"b", u"A", u"c", u"_x"}) fixture.CreateKey(Hive::CurrentUser, View::Bits32, key + u"\\" + name);
  for (const char16_t* name : {u"z", u"a", u"M"}) fixture.SetString(Hive::CurrentUser, View::Bits32, key, name, u"v");
  const RegKey open = RegKey::OpenRead(Hive::CurrentUser, key);
  const std::string subkeys = Names(open.SubkeyNames());
  report.Check(fixture, subkeys == "A,b,c,_x", "registry: subkeys enumerate sorted ignoring case",
               subkeys,
               "Windows keeps subkeys sorted by their upper-case names, so '_' follows the "
               "letters; Wine compares lower-case names");
  const std::string values = Names(open.ValueNames());
  report.Check(fixture, values == "z,a,M", "registry: values enumerate in creation order", values,
               "Wine lists values sorted by name; Windows lists them in the order they were made");
}

void Types(Fixture& fixture, Report& report) {
  const Text key = kUserKey + u"\\Types";
  fixture.SetString(Hive::CurrentUser, View::Bits32, key, u"sz", u"text");
  fixture.SetString(Hive::CurrentUser, View::Bits32, key, u"expand", u"%x%", true);
  fixture.SetDword(Hive::CurrentUser, View::Bits32, key, u"dword", 7);
  fixture.SetMultiString(Hive::CurrentUser, View::Bits32, key, u"multi", u"one");
  fixture.SetBinary(Hive::CurrentUser, View::Bits32, key, u"binary", std::string("\x01\x00\x00\x00", 4));
  fixture.SetString(Hive::CurrentUser, View::Bits32, key, u"", u"default");
  const RegKey open = RegKey::OpenRead(Hive::CurrentUser, key);
  struct Case {
    const char16_t* name;
    ErrorCode asString;
    ErrorCode asInteger;
  };
  const Case cases[] = {
      {u"sz", kSuccess, kErrorUnsupportedType},
      {u"SZ", kSuccess, kErrorUnsupportedType},
      {u"expand", kSuccess, kErrorUnsupportedType},  // not expanded: read as stored
      {u"dword", kErrorUnsupportedType, kSuccess},
      {u"multi", kErrorUnsupportedType, kErrorUnsupportedType},
      {u"binary", kErrorUnsupportedType, kErrorUnsupportedType},
      {u"", kSuccess, kErrorUnsupportedType},
      {u"missing", kErrorFileNotFound, kErrorFileNotFound},
  };
  for (const Case& c : cases) {
    ErrorCode asString = kSuccess;
    ErrorCode asInteger = kSuccess;
    const auto text = open.ReadString(c.name, &asString);
    const auto number = open.ReadInteger(c.name, &asInteger);
    if (text) asString = kSuccess;
    if (number) asInteger = kSuccess;
    report.Check(fixture, asString == c.asString && asInteger == c.asInteger,
                 "registry: value " + Show(Text(c.name)) + " read as each type",
                 "as text " + std::to_string(asString) + ", as integer " + std::to_string(asInteger));
  }
  const auto expand = open.ReadString(u"expand");
  const auto number = open.ReadInteger(u"dword");
  report.Check(fixture, expand == Text(u"%x%") && number == 7u, "registry: data read back",
               Show(expand));
}

void Limits(Fixture& fixture, Report& report) {
  const Text longest(255, u'k');
  const RegKey fits = RegKey::OpenOrCreate(Hive::CurrentUser, kUserKey + u"\\" + longest);
  report.Check(fixture, fits.valid(), "registry: a key name of 255 characters",
               "error " + std::to_string(fits.error()));
  const RegKey tooLong = RegKey::OpenOrCreate(Hive::CurrentUser, kUserKey + u"\\" + longest + u"k");
  report.Check(fixture, !tooLong.valid(), "registry: a key name of 256 characters is refused",
               tooLong.valid() ? "created" : "error " + std::to_string(tooLong.error()),
               "Wine takes longer key names; Windows documents 255 characters as a key name's limit");
}

void Rights(Fixture& fixture, Report& report) {
  const RegKey machine = RegKey::OpenOrCreate(Hive::LocalMachine, kMachineKey + u"\\Made");
  report.Check(fixture, !machine.valid() && machine.error() == kErrorAccessDenied,
               "registry: HKLM refuses writing to a user who is not elevated",
               machine.valid() ? "opened for writing" : "error " + std::to_string(machine.error()),
               "Wine gives every process full rights; on Windows with UAC a process that is not "
               "elevated runs with a filtered token and HKLM\\SOFTWARE denies it KEY_WRITE");
  const RegKey user = RegKey::OpenOrCreate(Hive::CurrentUser, kUserKey + u"\\Made\\Deeper");
  report.Check(fixture, user.valid(), "registry: HKCU keys are made on the way",
               "error " + std::to_string(user.error()));
  const RegKey readOnly = RegKey::OpenRead(Hive::LocalMachine, u"SOFTWARE");
  report.Check(fixture, readOnly.valid(), "registry: HKLM opens for reading",
               "error " + std::to_string(readOnly.error()));
}

void TreeDeletion(Fixture& fixture, Report& report) {
  fixture.CreateKey(Hive::LocalMachine, View::Bits32, kMachineKey + u"\\Tree\\a\\b");
  fixture.SetString(Hive::LocalMachine, View::Bits32, kMachineKey + u"\\Tree\\a", u"v", u"x");
  fixture.CreateKey(Hive::LocalMachine, View::Bits64, kMachineKey + u"\\Tree\\kept");
  fixture.CreateKey(Hive::CurrentUser, View::Bits32, kUserKey + u"\\Tree\\a\\b");
  const ErrorCode user = DeleteKeyTree(Hive::CurrentUser, kUserKey + u"\\Tree");
  report.Check(fixture, user == kSuccess && !fixture.KeyExists(Hive::CurrentUser, View::Bits32, kUserKey + u"\\Tree"),
               "registry: a user's key tree is deleted", "error " + std::to_string(user));
  const ErrorCode missing = DeleteKeyTree(Hive::CurrentUser, kUserKey + u"\\Tree");
  report.Check(fixture, missing == kErrorFileNotFound, "registry: deleting a missing tree",
               "error " + std::to_string(missing));
  const ErrorCode machine = DeleteKeyTree(Hive::LocalMachine, kMachineKey + u"\\Tree");
  report.Check(fixture, machine == kErrorAccessDenied &&
                            fixture.KeyExists(Hive::LocalMachine, View::Bits32, kMachineKey + u"\\Tree\\a\\b"),
               "registry: HKLM trees stay for a user who is not elevated",
               "error " + std::to_string(machine),
               "Wine gives every process full rights (see above)");
  report.Check(fixture, fixture.KeyExists(Hive::LocalMachine, View::Bits64, kMachineKey + u"\\Tree\\kept"),
               "registry: deleting in the 32-bit view leaves the 64-bit view alone", "deleted");
}

}  // namespace

void RegistryContract(Fixture& fixture, Report& report) {
  for (View view : {View::Bits64, View::Bits32}) {
    fixture.DeleteKey(Hive::LocalMachine, view, kMachineKey);
    fixture.DeleteKey(Hive::CurrentUser, view, kUserKey);
  }
  Views(fixture, report);
  Enumeration(fixture, report);
  Types(fixture, report);
  Limits(fixture, report);
  Rights(fixture, report);
  TreeDeletion(fixture, report);
  for (View view : {View::Bits64, View::Bits32}) {
    fixture.DeleteKey(Hive::LocalMachine, view, kMachineKey);
    fixture.DeleteKey(Hive::CurrentUser, view, kUserKey);
  }
}

}  // namespace contract
