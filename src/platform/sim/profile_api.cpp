// Private-profile (INI) files on the simulated drives.
//
// Encoding: a file that starts with the UTF-16LE byte-order mark is read and written as
// UTF-16LE, as on Windows. Any other file is read as UTF-8 (a UTF-8 BOM is skipped, invalid
// bytes read as U+FFFD) and a new file is written as UTF-8 without a BOM. Windows reads and
// writes such files in the ANSI code page instead; the simulator uses UTF-8 so that a PC
// folder is readable and Japanese text survives on any host.
//
// A write changes only the bytes of the one line it replaces or adds; every other byte of the
// file, including lines that are not valid text, stays as it was (but for a UTF-16 file's stray
// last byte, which Windows drops).
#include <algorithm>
#include <optional>

#include "platform/profile.h"
#include "platform/sim/machine.h"

namespace platform {

namespace {

// GetPrivateProfileStringW with a buffer of 2048 characters.
constexpr std::size_t kMaxValueChars = 2047;

enum class Encoding { Utf8, Utf16Le };

bool IsBlank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

TextView Trim(TextView text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// One line as byte offsets into the file, without its line break.
struct IniLine {
  std::size_t begin = 0;
  std::size_t end = 0;   // before "\r\n" or "\n"
  std::size_t next = 0;  // start of the following line; == end for an unterminated last line
  bool HasBreak() const { return next > end; }
};

// What a line means for lookups. Lines without '=' and keys before the first section keep
// their place and are otherwise ignored, as on Windows; there is no comment syntax, so
// ";Key=x" is simply a key named ";Key".
struct IniEntry {
  enum Kind { kOther, kSection, kKey } kind = kOther;
  TextView name;
  TextView value;
};

IniEntry Classify(TextView line) {
  const TextView text = Trim(line);
  if (!text.empty() && text.front() == u'[') {
    // A header without its ']' still opens a section named by the rest of the line.
    const TextView inside = text.substr(1);
    return {IniEntry::kSection, Trim(inside.substr(0, inside.find(u']'))), {}};
  }
  const std::size_t equals = text.find(u'=');
  if (equals == TextView::npos) return {};
  return {IniEntry::kKey, Trim(text.substr(0, equals)), Trim(text.substr(equals + 1))};
}

// Lines are decoded only where a lookup needs their text, so that a scan of a big file for
// its section looks at the first characters of each line and allocates nothing.
class IniDocument {
 public:
  explicit IniDocument(const std::string& bytes) : bytes_(bytes) {
    if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
      encoding_ = Encoding::Utf16Le;
      Split(2, 2);
    } else {
      Split(bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0, 1);
    }
  }

  const std::vector<IniLine>& lines() const { return lines_; }

  Text TextOf(const IniLine& line) const {
    if (encoding_ == Encoding::Utf8) {
      return FromUtf8(std::string_view(bytes_).substr(line.begin, line.end - line.begin));
    }
    Text text;
    text.reserve((line.end - line.begin + 1) / 2);
    for (std::size_t i = line.begin; i < line.end; i += 2) text.push_back(UnitAt(i));
    return text;
  }

  std::string Encode(TextView text) const {
    return encoding_ == Encoding::Utf8 ? ToUtf8(text) : ToUtf16Le(text);
  }

  // Whether the line's first non-blank character is '['.
  bool IsHeader(const IniLine& line) const {
    for (std::size_t i = line.begin; i < line.end; i += UnitBytes()) {
      const char16_t unit = UnitAt(i);
      if (!IsBlank(unit)) return unit == u'[';
    }
    return false;
  }

  // The index of the first header naming `section`, or lines().size().
  std::size_t FindSection(TextView section) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      if (!IsHeader(lines_[i])) continue;
      const Text text = TextOf(lines_[i]);
      if (EqualsIgnoreCase(Classify(text).name, section)) return i;
    }
    return lines_.size();
  }

 private:
  std::size_t UnitBytes() const { return encoding_ == Encoding::Utf8 ? 1 : 2; }

  // A UTF-8 byte as it is (only ASCII is compared), or a UTF-16 code unit; a stray last byte
  // of a UTF-16 file reads as U+FFFD.
  char16_t UnitAt(std::size_t i) const {
    const auto byte = [this](std::size_t at) { return static_cast<unsigned char>(bytes_[at]); };
    if (encoding_ == Encoding::Utf8) return byte(i);
    if (i + 1 >= bytes_.size()) return 0xFFFD;
    return static_cast<char16_t>(byte(i) | byte(i + 1) << 8);
  }

  // In UTF-8, '\n' never occurs inside a multi-byte sequence, so lines split on bytes.
  void Split(std::size_t start, std::size_t unitBytes) {
    const std::size_t size = bytes_.size();
    IniLine line{start, start, start};
    for (std::size_t i = start; i < size; i += unitBytes) {
      if (UnitAt(i) != u'\n') continue;
      line.end = i;
      line.next = i + unitBytes;
      if (line.end > line.begin && UnitAt(line.end - unitBytes) == u'\r') line.end -= unitBytes;
      lines_.push_back(line);
      line = IniLine{line.next, line.next, line.next};
    }
    if (line.begin < size) lines_.push_back(IniLine{line.begin, size, size});
  }

  const std::string& bytes_;
  Encoding encoding_ = Encoding::Utf8;
  std::vector<IniLine> lines_;
};

std::optional<Text> Lookup(const IniDocument& ini, TextView section, TextView key) {
  const auto& lines = ini.lines();
  for (std::size_t i = ini.FindSection(section) + 1; i < lines.size(); ++i) {
    const Text text = ini.TextOf(lines[i]);
    const IniEntry entry = Classify(text);
    if (entry.kind == IniEntry::kSection) break;  // only the first matching section counts
    if (entry.kind != IniEntry::kKey || !EqualsIgnoreCase(entry.name, key)) continue;
    TextView value = entry.value;
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front()) {
      value = value.substr(1, value.size() - 2);
    }
    return Text(value);
  }
  return std::nullopt;
}

// The file's new bytes: one key line replaced in place or added at the end of its section,
// or the section appended at the end of the file.
std::string Updated(std::string bytes, TextView section, TextView key, TextView value) {
  // A stray last byte of a UTF-16 file is no character; Windows writes the file back from its
  // text without it, so what is appended starts on a character boundary.
  if (bytes.starts_with("\xFF\xFE") && bytes.size() % 2 == 1) bytes.pop_back();
  const IniDocument ini(bytes);
  const auto& lines = ini.lines();
  const std::size_t header = ini.FindSection(section);
  if (header == lines.size()) {
    Text added = lines.empty() || lines.back().HasBreak() ? Text() : Text(u"\r\n");
    added.append(u"[").append(section).append(u"]\r\n");
    added.append(key).append(u"=").append(value).append(u"\r\n");
    return bytes + ini.Encode(added);
  }
  std::size_t lastFilled = header;  // a new key goes before the blank lines closing the section
  for (std::size_t i = header + 1; i < lines.size(); ++i) {
    const Text text = ini.TextOf(lines[i]);
    const IniEntry entry = Classify(text);
    if (entry.kind == IniEntry::kSection) break;
    if (entry.kind == IniEntry::kKey && EqualsIgnoreCase(entry.name, key)) {
      // The key keeps the spelling the file gave it.
      const Text replaced = Text(entry.name).append(u"=").append(value);
      return bytes.substr(0, lines[i].begin) + ini.Encode(replaced) + bytes.substr(lines[i].end);
    }
    if (!Trim(text).empty()) lastFilled = i;
  }
  const IniLine& after = lines[lastFilled];
  Text added = after.HasBreak() ? Text() : Text(u"\r\n");
  added.append(key).append(u"=").append(value).append(u"\r\n");
  return bytes.substr(0, after.next) + ini.Encode(added) + bytes.substr(after.next);
}

// A name without a drive letter lives in the Windows folder, as the documentation says.
Text IniPath(const sim::Machine& machine, const Text& file) {
  const Text path = sim::SplitWindowsPath(file) ? file : u"C:\\Windows\\" + file;
  return machine.files.Canonical(path);
}

}  // namespace

Text ReadProfileString(const Text& file, const Text& section, const Text& key,
                       const Text& defaultValue) {
  const sim::Machine& machine = sim::CurrentMachine();
  std::optional<Text> found;
  if (const auto bytes = machine.files.ReadFile(IniPath(machine, file))) {
    found = Lookup(IniDocument(*bytes), section, key);
  }
  // Windows cuts trailing blanks off the default.
  Text result =
      found ? std::move(*found)
            : Text(TextView(defaultValue).substr(0, defaultValue.find_last_not_of(u' ') + 1));
  if (result.size() > kMaxValueChars) result.resize(kMaxValueChars);
  return result;
}

bool WriteProfileString(const Text& file, const Text& section, const Text& key, const Text& value) {
  sim::Machine& machine = sim::CurrentMachine();
  const Text path = IniPath(machine, file);
  const auto bytes = machine.files.ReadFile(path);
  const std::string content =
      bytes ? Updated(*bytes, section, key, value)
            : ToUtf8(u"[" + section + u"]\r\n" + key + u"=" + value + u"\r\n");
  const ErrorCode error = machine.files.WriteFile(path, content);
  sim::TraceEvent event{.kind = "ini",
                        .action = "wrote",
                        .path = ToUtf8(path),
                        .name = ToUtf8(u"[" + section + u"] " + key),
                        .newValue = ToUtf8(value)};
  if (error != kSuccess) {
    event.action = "could not write";
    event.reason = sim::DescribeFileError(error);
    machine.trace.Add(std::move(event));
    return false;
  }
  machine.trace.Add(std::move(event));
  return true;
}

bool CreateUnicodeProfile(const Text& file) {
  sim::Machine& machine = sim::CurrentMachine();
  const Text path = IniPath(machine, file);
  if (machine.files.Find(path) != nullptr) return machine.files.FileExists(path);
  return machine.files.WriteFile(path, "\xFF\xFE") == kSuccess;
}

}  // namespace platform
