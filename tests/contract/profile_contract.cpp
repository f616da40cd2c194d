// Private-profile (INI) files: what a read finds and what a write leaves, in ANSI and UTF-16.
#include "contract.h"
#include "platform/profile.h"

namespace contract {

using namespace platform;

namespace {

const char kWineRootWrites[] =
    "Wine keeps the read-only attribute as the file's Unix write permission, which the test "
    "machine's root user passes; Windows refuses to open a read-only file for writing";

std::string Utf16Le(const std::u16string& text, bool bom) {
  std::string bytes = bom ? std::string("\xFF\xFE", 2) : std::string();
  for (const char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

void Reads(Fixture& fixture, Report& report) {
  const Text file = fixture.Root() + u"\\read.ini";
  fixture.WriteFile(file,
                    "top=before any section\r\n"
                    "[Installer]\r\n"
                    "Version=2.1.0.5\r\n"
                    "  Spaced  =  value with blanks  \r\n"
                    "Quoted=\"  in quotes  \"\r\n"
                    "Empty=\r\n"
                    ";Comment=x\r\n"
                    "version=second\r\n"
                    "no equals sign\r\n"
                    "[installer]\r\n"
                    "Version=third\r\n"
                    "Later=from the second section\r\n"
                    "[Long]\r\n"
                    "Value=" + std::string(3000, 'v') + "\r\n");
  struct Case {
    const char16_t* section;
    const char16_t* key;
    Text expected;
  };
  const Case cases[] = {
      {u"Installer", u"Version", u"2.1.0.5"},
      {u"INSTALLER", u"VERSION", u"2.1.0.5"},  // the first of duplicates, in any case
      {u"Installer", u"Spaced", u"value with blanks"},
      {u"Installer", u"Quoted", u"  in quotes  "},
      {u"Installer", u"Empty", u""},
      {u"Installer", u";Comment", u"x"},  // no comment syntax in values' keys
      {u"Installer", u"Later", u"(default)"},  // only the first section of a name is read
      {u"Installer", u"top", u"(default)"},
      {u"Installer", u"Missing", u"(default)"},
      {u"Missing", u"Version", u"(default)"},
      {u"Long", u"Value", Text(2047, u'v')},
  };
  for (const Case& c : cases) {
    const Text value = ReadProfileString(file, c.section, c.key, u"(default)");
    report.Check(fixture, value == c.expected,
                 "profile: read [" + ToUtf8(c.section) + "] " + ToUtf8(c.key),
                 value.size() > 40 ? std::to_string(value.size()) + " characters" : Show(value));
  }
  const Text missingFile = ReadProfileString(fixture.Root() + u"\\none.ini", u"a", u"b", u"dflt  ");
  report.Check(fixture, missingFile == u"dflt", "profile: a missing file gives the default, trimmed",
               Show(missingFile));
}

void Utf16(Fixture& fixture, Report& report) {
  const Text file = fixture.Root() + u"\\unicode.ini";
  fixture.WriteFile(file, Utf16Le(u"[qrvInstaller]\r\nLanguage=日本語\r\n", true));
  const Text read = ReadProfileString(file, u"qrvInstaller", u"Language", u"");
  report.Check(fixture, read == u"日本語", "profile: UTF-16 with a byte-order mark is read", Show(read));
  const bool written = WriteProfileString(file, u"qrvInstaller", u"Status", u"ステータス");
  const Text back = ReadProfileString(file, u"qrvInstaller", u"Status", u"");
  const auto bytes = fixture.ReadFile(file);
  report.Check(fixture, written && back == u"ステータス" && bytes && bytes->rfind("\xFF\xFE", 0) == 0,
               "profile: a write to a UTF-16 file keeps it UTF-16", Show(back));

  // A file cut in the middle of a character: the write must still be found again.
  const Text odd = fixture.Root() + u"\\odd.ini";
  fixture.WriteFile(odd, Utf16Le(u"[qrvInstaller]\r\nStatus=S\r\n", true) + "x");
  const bool oddWritten = WriteProfileString(odd, u"qrvInstaller", u"Version", u"2.1.0.5");
  const Text oddBack = ReadProfileString(odd, u"qrvInstaller", u"Version", u"(default)");
  report.Check(fixture, oddWritten && oddBack == u"2.1.0.5",
               "profile: a write to a UTF-16 file of odd length reads back", Show(oddBack));
}

void Writes(Fixture& fixture, Report& report) {
  const Text file = fixture.Root() + u"\\write.ini";
  const bool created = WriteProfileString(file, u"qrvtl", u"StartupCheck", u"True");
  const auto bytes = fixture.ReadFile(file);
  report.Check(fixture, created && bytes && bytes->find("[qrvtl]") != std::string::npos &&
                            bytes->find("StartupCheck=True") != std::string::npos,
               "profile: a write creates the file, the section and the key",
               bytes ? "\"" + *bytes + "\"" : "no file");
  fixture.WriteFile(file, "[A]\r\nkeep=1\r\nkey=old\r\n[B]\r\nkey=other\r\n");
  WriteProfileString(file, u"a", u"KEY", u"new");
  const Text a = ReadProfileString(file, u"A", u"key", u"");
  const Text b = ReadProfileString(file, u"B", u"key", u"");
  const Text keep = ReadProfileString(file, u"A", u"keep", u"");
  report.Check(fixture, a == u"new" && b == u"other" && keep == u"1",
               "profile: a write replaces one value and keeps the rest",
               Show(a) + " " + Show(b) + " " + Show(keep));
  const bool noFolder = WriteProfileString(fixture.Root() + u"\\no-folder\\x.ini", u"s", u"k", u"v");
  report.Check(fixture, !noFolder, "profile: a write into a missing folder is refused",
               noFolder ? "written" : "refused");
  fixture.WriteFile(fixture.Root() + u"\\ro.ini", "[s]\r\nk=1\r\n");
  fixture.SetReadOnly(fixture.Root() + u"\\ro.ini", true);
  const bool readOnly = WriteProfileString(fixture.Root() + u"\\ro.ini", u"s", u"k", u"2");
  report.Check(fixture, !readOnly, "profile: a write to a read-only file is refused",
               readOnly ? "written" : "refused", kWineRootWrites);
  fixture.SetReadOnly(fixture.Root() + u"\\ro.ini", false);
}

}  // namespace

void ProfileContract(Fixture& fixture, Report& report) {
  Reads(fixture, report);
  Utf16(fixture, report);
  Writes(fixture, report);
}

}  // namespace contract
