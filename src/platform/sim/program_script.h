// Simulated executables and Windows Installer packages: text files on a simulated drive that
// say what the program does. See docs/simulated-pc.md for the format.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/sim/clock.h"
#include "platform/sim/registry_store.h"
#include "platform/text.h"

namespace platform::sim {

// One directive of a program script.
struct Directive {
  enum class Op {
    Title,            // window title while the program runs
    RequiresAdmin,    // manifest asks for elevation
    Bits64,           // a 64-bit process (no registry redirection)
    Wait,             // the program works for a while
    Exit,             // the process ends here; later lines run on in the background
    Hang,             // the program never ends
    RegSet,           // reg-set KEY "Name"=value (.reg value syntax)
    RegDeleteKey,     // reg-delete KEY
    RegDeleteValue,   // reg-delete-value KEY NAME
    FileWrite,        // file-write PATH [TEXT]
    FileCopy,         // file-copy FROM TO (FROM may be relative to the program's folder)
    FileDelete,       // file-delete PATH
    FolderDelete,     // folder-delete PATH
    Run,              // run "COMMAND LINE" (started, not waited for)
    IfArg,            // if [not] arg TEXT   (the command line contains TEXT)
    IfKey,            // if [not] key KEY
    IfFile,           // if [not] file PATH
    Else,
    End,
    Builtin,          // builtin msiexec | reg
  };
  Op op = Op::Title;
  bool negate = false;
  Text key;        // registry key "HKLM\..." or a path
  Text text;       // title, file text, argument, command line, value name
  RegValue value;  // RegSet
  Millis duration = 0;
  int line = 0;
};

struct ProgramScript {
  std::vector<Directive> directives;
  Text title;
  bool requiresAdmin = false;
  bool is64Bit = false;
  Text builtin;  // "msiexec" for the system's Windows Installer, "reg" for its reg.exe
};

// Parses a program file. A file that is not a program script ("bad exe format") gives false
// with `error` empty; a script with a faulty line gives false with "<file>:<line>: <what>".
bool ParseProgramScript(const std::string& content, const std::string& fileName,
                        ProgramScript* script, std::string* error);
// Skips from an if/else to the directive after its matching else (when `stopAtElse`) or end.
std::size_t SkipBlock(const std::vector<Directive>& directives, std::size_t from, bool stopAtElse);

// A simulated Windows Installer package (.msi).
struct MsiPackage {
  Text productCode;
  Text name;
  Text version;
  bool x64 = false;
  struct File {
    Text path;     // may start with [ProgramFilesFolder]
    Text source;   // a file beside the package, or empty
    Text content;  // used when there is no source
  };
  std::vector<File> files;
  struct Assembly {
    Text file;  // a path among `files`
    Text name;  // the assembly name, e.g. "TrelvoLinkK7"
  };
  std::vector<Assembly> assemblies;
  struct RegEntry {
    Text key;
    RegValue value;
  };
  std::vector<RegEntry> registry;
  Millis duration = 20000;
};

bool ParseMsiPackage(const std::string& content, const std::string& fileName, MsiPackage* package,
                     std::string* error);

}  // namespace platform::sim
