#include "platform/sim/program_script.h"

#include <cstdlib>

#include "platform/sim/words.h"

namespace platform::sim {

namespace {

using Op = Directive::Op;

std::string Where(const std::string& fileName, int line) {
  return fileName + ":" + std::to_string(line) + ": ";
}

bool ParseNumber(const Text& word, std::uint32_t* out) {
  const std::string text = ToUtf8(word);
  if (text.empty()) return false;
  char* end = nullptr;
  const unsigned long value = std::strtoul(text.c_str(), &end, 0);
  if (*end != '\0' || value > 0xFFFFFFFFul) return false;
  *out = static_cast<std::uint32_t>(value);
  return true;
}

bool ParseHexBytes(const Text& word, std::vector<std::uint8_t>* bytes) {
  for (const Text& part : Split(word, u',')) {
    if (part.empty()) continue;
    std::uint32_t value = 0;
    if (part.size() > 2 || !ParseNumber(u"0x" + part, &value)) return false;
    bytes->push_back(static_cast<std::uint8_t>(value));
  }
  return true;
}

// reg-set KEY NAME TYPE VALUE...; TYPE is sz, expand-sz, dword, multi-sz or binary; NAME @ is
// the key's default value.
bool ParseRegSetWords(const std::vector<Text>& words, std::size_t first, Text* key,
                      RegValue* value, std::string* what) {
  if (words.size() < first + 3) {
    *what = "expected: reg-set KEY NAME TYPE VALUE";
    return false;
  }
  *key = words[first];
  const Text name = words[first + 1] == u"@" ? Text() : words[first + 1];
  const Text& type = words[first + 2];
  const std::vector<Text> rest(words.begin() + static_cast<std::ptrdiff_t>(first + 3),
                               words.end());
  if (type == u"sz" || type == u"expand-sz") {
    if (rest.size() != 1) {
      *what = "a string value takes one word (quote it)";
      return false;
    }
    *value = RegValue::String(name, rest[0], type == u"sz" ? RegType::Sz : RegType::ExpandSz);
  } else if (type == u"dword") {
    std::uint32_t number = 0;
    if (rest.size() != 1 || !ParseNumber(rest[0], &number)) {
      *what = "a dword value takes one number";
      return false;
    }
    *value = RegValue::Dword(name, number);
  } else if (type == u"multi-sz") {
    *value = RegValue::MultiString(name, rest);
  } else if (type == u"binary") {
    RegValue binary;
    binary.name = name;
    binary.type = RegType::Binary;
    if (rest.size() > 1 || (rest.size() == 1 && !ParseHexBytes(rest[0], &binary.data))) {
      *what = "a binary value takes hex bytes like 01,a0,ff";
      return false;
    }
    *value = std::move(binary);
  } else {
    *what = "unknown value type '" + ToUtf8(type) + "' (sz, expand-sz, dword, multi-sz, binary)";
    return false;
  }
  return true;
}

// Reads the lines after the header; `parseLine` takes each non-empty line's words and returns
// what is wrong with it, or nothing. The first fault is reported with its file and line.
template <class ParseLine>
bool ForEachLine(const std::vector<Text>& lines, const std::string& fileName, std::string* error,
                 ParseLine&& parseLine) {
  for (std::size_t index = 1; index < lines.size(); ++index) {
    const int lineNumber = static_cast<int>(index) + 1;
    std::vector<Text> words;
    std::string what;
    if (SplitWords(lines[index], &words, &what) && !words.empty()) what = parseLine(words, lineNumber);
    if (!what.empty()) {
      *error = Where(fileName, lineNumber) + what;
      return false;
    }
  }
  return true;
}

}  // namespace

bool ParseProgramScript(const std::string& content, const std::string& fileName,
                        ProgramScript* script, std::string* error) {
  error->clear();
  const std::vector<Text> lines = Split(FromUtf8(content), u'\n');
  if (lines.empty() || TrimControls(lines[0]) != u"qrvsim program") return false;

  ProgramScript parsed;
  int depth = 0;
  const bool ok = ForEachLine(lines, fileName, error, [&](const std::vector<Text>& words, int lineNumber) {
    std::string what;
    const std::string verb = ToUtf8(words[0]);
    const std::size_t argc = words.size() - 1;
    Directive d;
    d.line = lineNumber;
    if (verb == "title" && argc == 1) {
      d.op = Op::Title;
      d.text = words[1];
      parsed.title = words[1];
    } else if (verb == "requires-admin" && argc == 0) {
      d.op = Op::RequiresAdmin;
      parsed.requiresAdmin = true;
    } else if (verb == "bits" && argc == 1 && (words[1] == u"32" || words[1] == u"64")) {
      d.op = Op::Bits64;
      parsed.is64Bit = words[1] == u"64";
    } else if (verb == "wait" && argc == 1) {
      d.op = Op::Wait;
      if (!ParseDuration(ToUtf8(words[1]), &d.duration)) {
        return "bad duration '" + ToUtf8(words[1]) +
               "' (like 500ms, 20s, 30min, 1h; at most 10 years)";
      }
    } else if (verb == "exit" && argc == 0) {
      d.op = Op::Exit;
    } else if (verb == "hang" && argc == 0) {
      d.op = Op::Hang;
    } else if (verb == "reg-set") {
      d.op = Op::RegSet;
      if (!ParseRegSetWords(words, 1, &d.key, &d.value, &what)) return std::string(what);
    } else if (verb == "reg-delete" && argc == 1) {
      d.op = Op::RegDeleteKey;
      d.key = words[1];
    } else if (verb == "reg-delete-value" && argc == 2) {
      d.op = Op::RegDeleteValue;
      d.key = words[1];
      d.text = words[2] == u"@" ? Text() : words[2];
    } else if (verb == "file-write" && (argc == 1 || argc == 2)) {
      d.op = Op::FileWrite;
      d.key = words[1];
      if (argc == 2) d.text = words[2];
    } else if (verb == "file-copy" && argc == 2) {
      d.op = Op::FileCopy;
      d.text = words[1];
      d.key = words[2];
    } else if (verb == "file-delete" && argc == 1) {
      d.op = Op::FileDelete;
      d.key = words[1];
    } else if (verb == "folder-delete" && argc == 1) {
      d.op = Op::FolderDelete;
      d.key = words[1];
    } else if (verb == "run" && argc == 1) {
      d.op = Op::Run;
      d.text = words[1];
    } else if (verb == "if") {
      std::size_t at = 1;
      if (argc >= 1 && words[1] == u"not") {
        d.negate = true;
        ++at;
      }
      if (words.size() != at + 2) return std::string("expected: if [not] arg|key|file TEXT");
      const Text& test = words[at];
      if (test == u"arg") {
        d.op = Op::IfArg;
      } else if (test == u"key") {
        d.op = Op::IfKey;
      } else if (test == u"file") {
        d.op = Op::IfFile;
      } else {
        return std::string("unknown test '" + ToUtf8(test) + "' (arg, key or file)");
      }
      d.key = words[at + 1];
      ++depth;
    } else if (verb == "else" && argc == 0) {
      if (depth == 0) return std::string("'else' without 'if'");
      d.op = Op::Else;
    } else if (verb == "end" && argc == 0) {
      if (depth == 0) return std::string("'end' without 'if'");
      d.op = Op::End;
      --depth;
    } else if (verb == "builtin" && argc == 1 && (words[1] == u"msiexec" || words[1] == u"reg")) {
      d.op = Op::Builtin;
      parsed.builtin = words[1];
    } else {
      return "unknown directive '" + verb + "' or wrong number of words";
    }
    parsed.directives.push_back(std::move(d));
    return std::string();
  });
  if (!ok) return false;
  if (depth != 0) {
    *error = Where(fileName, static_cast<int>(lines.size())) + "'if' without 'end'";
    return false;
  }
  *script = std::move(parsed);
  return true;
}

bool ParseMsiPackage(const std::string& content, const std::string& fileName,
                     MsiPackage* package, std::string* error) {
  error->clear();
  const std::vector<Text> lines = Split(FromUtf8(content), u'\n');
  if (lines.empty() || TrimControls(lines[0]) != u"qrvsim msi") return false;

  MsiPackage parsed;
  const bool ok = ForEachLine(lines, fileName, error, [&](const std::vector<Text>& words, int) {
    std::string what;
    const std::string verb = ToUtf8(words[0]);
    const std::size_t argc = words.size() - 1;
    if (verb == "product-code" && argc == 1) {
      parsed.productCode = words[1];
    } else if (verb == "name" && argc == 1) {
      parsed.name = words[1];
    } else if (verb == "version" && argc == 1) {
      parsed.version = words[1];
    } else if (verb == "platform" && argc == 1 && (words[1] == u"x86" || words[1] == u"x64")) {
      parsed.x64 = words[1] == u"x64";
    } else if (verb == "duration" && argc == 1) {
      if (!ParseDuration(ToUtf8(words[1]), &parsed.duration)) return std::string("bad duration");
    } else if (verb == "file" && (argc == 1 || (argc == 3 && (words[2] == u"source" ||
                                                              words[2] == u"text")))) {
      MsiPackage::File file{words[1], {}, {}};
      if (argc == 3) (words[2] == u"source" ? file.source : file.content) = words[3];
      parsed.files.push_back(std::move(file));
    } else if (verb == "assembly" && argc == 2) {
      parsed.assemblies.push_back({words[1], words[2]});
    } else if (verb == "reg-set") {
      MsiPackage::RegEntry entry;
      if (!ParseRegSetWords(words, 1, &entry.key, &entry.value, &what)) return std::string(what);
      parsed.registry.push_back(std::move(entry));
    } else {
      return "unknown line '" + verb + "' or wrong number of words";
    }
    return std::string();
  });
  if (!ok) return false;
  if (parsed.productCode.empty()) {
    *error = fileName + ":1: the package has no product-code";
    return false;
  }
  *package = std::move(parsed);
  return true;
}

std::size_t SkipBlock(const std::vector<Directive>& directives, std::size_t from, bool stopAtElse) {
  int depth = 0;
  for (std::size_t i = from; i < directives.size(); ++i) {
    const Op op = directives[i].op;
    if (op == Op::IfArg || op == Op::IfKey || op == Op::IfFile) {
      ++depth;
    } else if (op == Op::End) {
      if (depth == 0) return i + 1;
      --depth;
    } else if (op == Op::Else && depth == 0 && stopAtElse) {
      return i + 1;
    }
  }
  return directives.size();
}

}  // namespace platform::sim
