// The "Windows Registry Editor Version 5.00" (.reg) format of the simulated registry.
#include <cstdio>
#include <string_view>

#include "platform/sim/registry_store.h"

namespace platform::sim {

namespace {

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

void SkipBlanks(std::string_view s, std::size_t& pos) {
  while (pos < s.size() && IsBlank(s[pos])) ++pos;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool StartsWithIgnoreAsciiCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// Reads up to `maxDigits` hex digits at `pos` into `number`; false when there are none or more.
bool ReadHexNumber(std::string_view s, std::size_t& pos, int maxDigits, std::uint32_t* number) {
  int digits = 0;
  *number = 0;
  while (pos < s.size() && HexDigit(s[pos]) >= 0) {
    if (++digits > maxDigits) return false;
    *number = *number << 4 | static_cast<std::uint32_t>(HexDigit(s[pos++]));
  }
  return digits > 0;
}

// Reads the "..." string that starts at s[pos]. The format knows only \\ and \" as escapes.
bool ReadQuoted(std::string_view s, std::size_t& pos, std::string* out, std::string* error) {
  ++pos;
  while (pos < s.size()) {
    const char c = s[pos++];
    if (c == '"') return true;
    if (c != '\\') {
      out->push_back(c);
      continue;
    }
    if (pos == s.size()) break;
    const char escaped = s[pos++];
    if (escaped != '\\' && escaped != '"') {
      *error = std::string("unknown escape \\") + escaped +
               " in a string (only \\\\ and \\\" are allowed)";
      return false;
    }
    out->push_back(escaped);
  }
  *error = "unterminated string (no closing \")";
  return false;
}

// Reads `"Name"=` or `@=` and leaves `pos` at the data.
bool ReadNameAndEquals(std::string_view s, std::size_t& pos, Text* name, std::string* error) {
  SkipBlanks(s, pos);
  if (pos < s.size() && s[pos] == '@') {
    ++pos;
    name->clear();
  } else if (pos < s.size() && s[pos] == '"') {
    std::string utf8;
    if (!ReadQuoted(s, pos, &utf8, error)) return false;
    *name = FromUtf8(utf8);
  } else {
    *error = "expected a value name in quotes or @";
    return false;
  }
  SkipBlanks(s, pos);
  if (pos == s.size() || s[pos] != '=') {
    *error = "expected = after the value name";
    return false;
  }
  ++pos;
  SkipBlanks(s, pos);
  return true;
}

// Comma-separated bytes of hex(...) data; empty data is allowed, and so is a trailing comma.
bool ReadHexBytes(std::string_view s, std::size_t& pos, std::vector<std::uint8_t>* bytes,
                  std::string* error) {
  for (;;) {
    SkipBlanks(s, pos);
    if (pos == s.size() || s[pos] == ';') return true;
    std::uint32_t byte = 0;
    const std::size_t start = pos;
    if (!ReadHexNumber(s, pos, 2, &byte)) {
      *error = "bad hex byte at \"" + std::string(s.substr(start, 8)) + "\"";
      return false;
    }
    bytes->push_back(static_cast<std::uint8_t>(byte));
    SkipBlanks(s, pos);
    if (pos == s.size() || s[pos] != ',') return true;
    ++pos;
  }
}

// A value line as written; `deletion` for "Name"=-.
struct Assignment {
  RegValue value;
  bool deletion = false;
};

std::optional<Assignment> ParseAssignment(std::string_view s, std::string* error) {
  Assignment result;
  RegValue& value = result.value;
  std::size_t pos = 0;
  if (!ReadNameAndEquals(s, pos, &value.name, error)) return std::nullopt;
  const std::string_view data = s.substr(pos);
  if (StartsWithIgnoreAsciiCase(data, "-")) {
    ++pos;
    result.deletion = true;
    value.type = RegType::None;
  } else if (StartsWithIgnoreAsciiCase(data, "\"")) {
    std::string utf8;
    if (!ReadQuoted(s, pos, &utf8, error)) return std::nullopt;
    value = RegValue::String(value.name, FromUtf8(utf8));
  } else if (StartsWithIgnoreAsciiCase(data, "dword:")) {
    pos += 6;
    std::uint32_t number = 0;
    if (!ReadHexNumber(s, pos, 8, &number)) {
      *error = "dword: needs 1 to 8 hex digits";
      return std::nullopt;
    }
    value = RegValue::Dword(value.name, number);
  } else if (StartsWithIgnoreAsciiCase(data, "hex")) {
    pos += 3;
    value.type = RegType::Binary;
    if (pos < s.size() && s[pos] == '(') {
      ++pos;
      std::uint32_t type = 0;
      if (!ReadHexNumber(s, pos, 8, &type) || pos == s.size() || s[pos] != ')') {
        *error = "hex(N): needs a type of 1 to 8 hex digits";
        return std::nullopt;
      }
      ++pos;
      value.type = static_cast<RegType>(type);
    }
    if (pos == s.size() || s[pos] != ':') {
      *error = "expected : after hex";
      return std::nullopt;
    }
    ++pos;
    if (!ReadHexBytes(s, pos, &value.data, error)) return std::nullopt;
  } else {
    *error = "unknown value data (expected \"text\", dword:, hex:, hex(N): or -)";
    return std::nullopt;
  }
  SkipBlanks(s, pos);
  if (pos < s.size() && s[pos] != ';') {
    *error = "unexpected text after the value: \"" + std::string(s.substr(pos, 20)) + "\"";
    return std::nullopt;
  }
  return result;
}

// Whether a value line carries hex data, the only data that may continue on the next line.
bool IsHexAssignment(std::string_view line) {
  std::size_t pos = 0;
  Text name;
  std::string ignored;
  return ReadNameAndEquals(line, pos, &name, &ignored) &&
         StartsWithIgnoreAsciiCase(line.substr(pos), "hex");
}

bool IsValidUtf8(std::string_view s) { return ToUtf8(FromUtf8(s)) == s; }

// The file's text as UTF-8: a UTF-16LE file (with its BOM) is converted, a UTF-8 BOM dropped.
bool DecodeText(const std::string& content, std::string* text, std::string* what) {
  if (content.starts_with("\xFF\xFE")) {
    *text = ToUtf8(FromUtf16Le(std::string_view(content).substr(2)));
    return true;
  }
  if (content.starts_with("\xFE\xFF")) {
    *what = "UTF-16 big-endian files are not supported (use UTF-8 or UTF-16LE)";
    return false;
  }
  *text = content.starts_with("\xEF\xBB\xBF") ? content.substr(3) : content;
  return true;
}

struct Operation {
  enum class Kind { CreateKey, DeleteKey, SetValue, DeleteValue };
  Kind kind;
  Hive hive;
  Text path;
  RegValue value;  // SetValue; DeleteValue uses its name
};

// A [HKEY_...\path] or [-HKEY_...\path] line.
bool ParseKeyLine(std::string_view line, Operation* operation, std::string* what) {
  const std::size_t close = line.rfind(']');
  if (close == std::string_view::npos || !TrimBlanks(line.substr(close + 1)).empty()) {
    *what = "a key line must end with ]";
    return false;
  }
  std::string_view inside = line.substr(1, close - 1);
  const bool deletion = inside.starts_with('-');
  if (deletion) inside.remove_prefix(1);
  const std::size_t separator = inside.find('\\');
  const std::string_view hiveName = inside.substr(0, separator);
  const auto hive = ParseHive(FromUtf8(hiveName));
  if (!hive) {
    *what = "unknown hive \"" + std::string(hiveName) +
            "\" (expected HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER)";
    return false;
  }
  Text path;
  if (separator != std::string_view::npos) {
    path = FromUtf8(inside.substr(separator + 1));
    for (const Text& name : Split(path, u'\\')) {
      if (name.empty()) {
        *what = "empty key name in \"" + std::string(inside) + "\" (doubled or trailing \\)";
        return false;
      }
    }
  }
  if (deletion && path.empty()) {
    *what = "a whole hive cannot be deleted";
    return false;
  }
  operation->kind = deletion ? Operation::Kind::DeleteKey : Operation::Kind::CreateKey;
  operation->hive = *hive;
  operation->path = std::move(path);
  return true;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (;;) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) return lines;
    text.remove_prefix(end + 1);
  }
}

std::string Escaped(const Text& text) {
  std::string out;
  for (char c : ToUtf8(text)) {
    if (c == '\\' || c == '"') out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

// Appended piece by piece: "\"" + text + "\"" trips GCC 12's -Wrestrict at -O3 (a false alarm).
std::string Quoted(const Text& text) {
  std::string out = "\"";
  out += Escaped(text);
  out += '"';
  return out;
}

// The text of a REG_SZ that "..." reproduces exactly; nullopt for data that needs hex(1).
std::optional<Text> QuotableString(const RegValue& value) {
  const auto& data = value.data;
  if (data.size() < 2 || data.size() % 2 != 0 || data[data.size() - 2] != 0 || data.back() != 0) {
    return std::nullopt;
  }
  const Text text = *value.AsString();
  if (text.size() * 2 + 2 != data.size() || Contains(text, u"\r") || Contains(text, u"\n") ||
      FromUtf8(ToUtf8(text)) != text) {
    return std::nullopt;
  }
  return text;
}

std::string FormatData(const RegValue& value) {
  char buffer[16];
  if (value.type == RegType::Sz) {
    if (const auto text = QuotableString(value)) return Quoted(*text);
  }
  if (value.type == RegType::Dword && value.data.size() == 4) {
    std::snprintf(buffer, sizeof buffer, "dword:%08x", static_cast<unsigned>(*value.AsDword()));
    return buffer;
  }
  std::string out;
  if (value.type == RegType::Binary) {
    out = "hex:";
  } else {
    std::snprintf(buffer, sizeof buffer, "hex(%x):", static_cast<unsigned>(value.type));
    out = buffer;
  }
  for (std::size_t i = 0; i < value.data.size(); ++i) {
    std::snprintf(buffer, sizeof buffer, i == 0 ? "%02x" : ",%02x", value.data[i]);
    out += buffer;
  }
  return out;
}

void ExportValues(std::string& out, const RegNode& node) {
  for (const RegValue& value : node.values) {
    out += value.name.empty() ? std::string("@") : Quoted(value.name);
    out += '=';
    out += FormatData(value);
    out += '\n';
  }
}

void ExportTree(std::string& out, const std::string& path, const RegNode& node) {
  out += '[' + path + "]\n";
  ExportValues(out, node);
  out += '\n';
  for (const auto& [folded, subkey] : node.subkeys) {
    ExportTree(out, path + '\\' + ToUtf8(subkey->name), *subkey);
  }
}

}  // namespace

std::optional<RegValue> ParseRegValueAssignment(const std::string& line, std::string* error) {
  std::string what;
  const auto assignment = ParseAssignment(line, &what);
  if (assignment && !assignment->deletion && assignment->value.type == RegType::None) {
    what = "hex(0): (REG_NONE) is not supported here: type None means deletion";
  } else if (assignment) {
    return assignment->value;
  }
  if (error != nullptr) *error = what;
  return std::nullopt;
}

bool RegistryStore::ImportReg(const std::string& content, const std::string& fileName,
                              std::string* error) {
  int lineNumber = 1;
  std::string what;
  const auto fail = [&]() {
    if (error != nullptr) *error = fileName + ":" + std::to_string(lineNumber) + ": " + what;
    return false;
  };
  std::string text;
  if (!DecodeText(content, &text, &what)) return fail();
  const std::vector<std::string_view> lines = SplitLines(text);
  if (TrimBlanks(lines[0]) != kHeader) {
    what = "expected the first line \"" + std::string(kHeader) + "\"";
    return fail();
  }

  // Everything is parsed before anything is applied, so a faulty file changes nothing.
  std::vector<Operation> operations;
  std::optional<Operation> key;  // the latest key line
  for (std::size_t i = 1; i < lines.size(); ++i) {
    lineNumber = static_cast<int>(i) + 1;
    std::string_view line = TrimBlanks(lines[i]);
    if (!IsValidUtf8(line)) {
      what = "the line is not valid UTF-8 text";
      return fail();
    }
    if (line.empty() || line.starts_with(';')) continue;
    if (line.starts_with('[')) {
      key.emplace();
      if (!ParseKeyLine(line, &*key, &what)) return fail();
      operations.push_back(*key);
      continue;
    }
    if (!line.starts_with('"') && !line.starts_with('@')) {
      what = "expected [key], \"Name\"=value, @=value or a ; comment";
      return fail();
    }
    std::string joined(line);
    if (IsHexAssignment(line)) {
      // regedit wraps long hex data with a trailing backslash.
      while (joined.ends_with('\\') && i + 1 < lines.size()) {
        joined.pop_back();
        const std::string_view next = TrimBlanks(lines[++i]);
        if (!IsValidUtf8(next)) {
          lineNumber = static_cast<int>(i) + 1;
          what = "the line is not valid UTF-8 text";
          return fail();
        }
        joined += next;
      }
    }
    auto assignment = ParseAssignment(joined, &what);
    if (!assignment) return fail();
    if (!key) {
      what = "a value before the first [key] line";
      return fail();
    }
    if (key->kind == Operation::Kind::DeleteKey) {
      what = "a value under a key that is being deleted ([-...])";
      return fail();
    }
    operations.push_back(
        {assignment->deletion ? Operation::Kind::DeleteValue : Operation::Kind::SetValue, key->hive,
         key->path, std::move(assignment->value)});
  }

  for (const Operation& operation : operations) {
    switch (operation.kind) {
      case Operation::Kind::CreateKey:
        Create(operation.hive, operation.path);
        break;
      case Operation::Kind::DeleteKey:
        Delete(operation.hive, operation.path);
        break;
      case Operation::Kind::SetValue:
        Create(operation.hive, operation.path).SetValue(operation.value);
        break;
      case Operation::Kind::DeleteValue:
        if (RegNode* node = Find(operation.hive, operation.path)) {
          node->DeleteValue(operation.value.name);
        }
        break;
    }
  }
  return true;
}

std::string RegistryStore::ExportReg() const {
  std::string out(kHeader);
  out += "\n\n";
  for (const Hive hive : {Hive::LocalMachine, Hive::CurrentUser}) {
    const RegNode& root = Root(hive);
    const std::string hiveName = ToUtf8(HiveName(hive));
    // A hive's root appears only when it holds values; every other key appears, empty or not.
    if (!root.values.empty()) {
      out += '[' + hiveName + "]\n";
      ExportValues(out, root);
      out += '\n';
    }
    for (const auto& [folded, subkey] : root.subkeys) {
      ExportTree(out, hiveName + '\\' + ToUtf8(subkey->name), *subkey);
    }
  }
  return out;
}

}  // namespace platform::sim
