// INI files through the seam on a simulated PC: the install.txt of a CD, the program's log and
// the application's settings file. Any bytes are read without fault; a write changes what it
// names and nothing else, and reads back as written.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <vector>

#include "fuzz_check.h"
#include "platform/profile.h"
#include "platform/sim/machine.h"

using namespace platform;
using fuzz::Check;
using fuzz::Show;

namespace {

bool IsLineBreakOrNul(char16_t c) { return c == u'\r' || c == u'\n' || c == u'\0'; }

bool Trimmed(const Text& text) { return TrimControls(text) == text; }

bool PlainSection(const Text& s) {
  return Trimmed(s) && s.find_first_of(Text(u"]\r\n\0", 4)) == Text::npos;
}

bool PlainKey(const Text& k) {
  return !k.empty() && Trimmed(k) && k[0] != u'[' &&
         k.find_first_of(Text(u"=\r\n\0", 4)) == Text::npos;
}

bool PlainValue(const Text& v) {
  for (char16_t c : v) {
    if (IsLineBreakOrNul(c)) return false;
  }
  const bool quoted = v.size() >= 2 && (v[0] == u'"' || v[0] == u'\'') && v.back() == v[0];
  return Trimmed(v) && !quoted;
}

struct Probe {
  Text section;
  Text key;
};

enum class Where { Log, Settings, InstallTxt, WindowsFolder };

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const auto flags = input.ConsumeIntegral<std::uint8_t>();
  const Text section = FromUtf8(input.ConsumeRandomLengthString(64));
  const Text key = FromUtf8(input.ConsumeRandomLengthString(64));
  const Text value = FromUtf8(input.ConsumeRandomLengthString(256));
  const std::string bytes = input.ConsumeRemainingBytesAsString();
  const auto where = static_cast<Where>(flags & 3);
  const bool exists = (flags & 4) == 0;

  sim::Machine machine;
  sim::MachineScope scope(machine);
  machine.files.AddDrive(u'C', false);
  machine.files.AddDrive(u'D', false);
  machine.files.ForceDirectories(u"C:\\Halvoren\\QRV Trelvo Link\\InstallNew");
  machine.files.ForceDirectories(u"C:\\Halvoren\\K7Series\\TrelvoLink");
  machine.files.ForceDirectories(u"C:\\Windows");
  Text file, stored;
  switch (where) {
    case Where::Log:
      file = stored = u"C:\\Halvoren\\QRV Trelvo Link\\InstallNew\\qrvInstaller.log";
      break;
    case Where::Settings:  // the program names it with doubled separators
      file = u"C:\\\\Halvoren\\\\K7Series\\\\TrelvoLink\\\\qrvtl.ini";
      stored = u"C:\\Halvoren\\K7Series\\TrelvoLink\\qrvtl.ini";
      break;
    case Where::InstallTxt:
      file = stored = u"D:\\install.txt";
      break;
    case Where::WindowsFolder:
      file = u"qrv.ini";
      stored = u"C:\\Windows\\qrv.ini";
      break;
  }
  if (exists) Check(machine.files.WriteFile(stored, bytes) == kSuccess, "the file is laid down");
  const bool readOnly = where == Where::InstallTxt;
  if (readOnly) machine.files.AddDrive(u'D', true);  // a CD

  const std::vector<Probe> probes = {
      {u"Installer", u"Version"},      {u"Installer", u"VerDir"},
      {u"Installer", u"VersionDrv32"}, {u"Installer", u"VersionDrv64"},
      {u"qrvInstaller", u"Status"},    {u"qrvInstaller", u"Language"},
      {u"qrvInstaller", u"Version"},   {u"QRVINSTALLER", u"uninstall"},
      {u"qrvtl", u"StartupCheck"},     {section, key},
      {section, key + u"x"},           {section + u"x", key}};
  std::vector<Text> before;
  for (const Probe& probe : probes) {
    before.push_back(ReadProfileString(file, probe.section, probe.key, u"<none>"));
    Check(before.back().size() <= 2047, "a read returns at most 2047 characters");
  }

  if (where == Where::Log) {
    Check(CreateUnicodeProfile(file), "the log can be made Unicode");
    if (exists) Check(machine.files.ReadFile(stored) == bytes, "an existing log is left as it is");
  }
  const std::string old = machine.files.ReadFile(stored).value_or("");
  const bool written = WriteProfileString(file, section, key, value);
  const std::string now = machine.files.ReadFile(stored).value_or("");
  if (readOnly) {
    Check(!written, "a write to a CD fails");
    Check(now == old, "a failed write changes nothing");
    return 0;
  }
  Check(written, "a write to a writable folder succeeds");
  if (!PlainSection(section) || !PlainKey(key) || !PlainValue(value)) return 0;

  const Text read = ReadProfileString(file, section, key, u"<none>");
  Check(read == value, "a written value reads back", Show(read) + " != " + Show(value));
  // A UTF-16 file's stray last byte is dropped by a write, which may change the last value.
  const bool strayByte = old.starts_with("\xFF\xFE") && old.size() % 2 == 1;
  for (std::size_t i = 0; i < probes.size() && !strayByte; ++i) {
    if (EqualsIgnoreCase(probes[i].section, section) && EqualsIgnoreCase(probes[i].key, key)) continue;
    const Text after = ReadProfileString(file, probes[i].section, probes[i].key, u"<none>");
    Check(after == before[i], "a write leaves other keys alone",
          Show(probes[i].section) + Show(probes[i].key) + ": " + Show(before[i]) + " -> " + Show(after));
  }
  // Replacing the value changes only its own bytes.
  const Text longer = value + u"2";
  Check(WriteProfileString(file, section, key, longer), "a second write succeeds");
  const std::string again = machine.files.ReadFile(stored).value_or("");
  const std::size_t unit = now.starts_with("\xFF\xFE") ? 2 : 1;
  Check(again.size() == now.size() + unit, "a replaced value keeps the rest of the file",
        std::to_string(now.size()) + " -> " + std::to_string(again.size()));
  Check(ReadProfileString(file, section, key, u"") == longer, "the replaced value reads back");
  return 0;
}
