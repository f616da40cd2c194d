#include "platform/sim/processes.h"

#include "platform/command_line.h"
#include "platform/sim/machine.h"
#include "platform/sim/windows_installer.h"

namespace platform::sim {

namespace {

using Op = Directive::Op;

bool HasExtension(const Text& path) {
  const Text name = FileNameOf(path).empty() ? path : FileNameOf(path);
  return name.find(u'.') != Text::npos;
}

bool IsAbsolute(const Text& path) { return path.size() >= 3 && path[1] == u':' && path[2] == u'\\'; }

Text Join(const Text& folder, const Text& name) {
  if (!folder.empty() && folder.back() == u'\\') return folder + name;
  return folder + u"\\" + name;
}

// The value of an environment variable as the process sees it; nullopt when it is not set.
// WOW64 gives a 32-bit process on a 64-bit Windows the 32-bit program files folder.
std::optional<Text> EnvironmentValue(const Text& name, bool is64BitMachine, bool is64BitProcess) {
  const Text folded = Folded(name);
  if (folded == u"PROGRAMFILES") {
    return is64BitMachine && !is64BitProcess ? u"C:\\Program Files (x86)" : u"C:\\Program Files";
  }
  if (folded == u"PROGRAMFILES(X86)" && is64BitMachine) return u"C:\\Program Files (x86)";
  if (folded == u"SYSTEMROOT" || folded == u"WINDIR") return u"C:\\Windows";
  return std::nullopt;
}

// "%Name%" replaced by the variable's value; an unknown name stays as written, as in Windows.
Text ExpandEnvironment(const Text& text, bool is64BitMachine, bool is64BitProcess) {
  Text out;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t open = text.find(u'%', at);
    const std::size_t close = open == Text::npos ? Text::npos : text.find(u'%', open + 1);
    if (close == Text::npos) break;
    const auto value = EnvironmentValue(text.substr(open + 1, close - open - 1), is64BitMachine, is64BitProcess);
    out += text.substr(at, open - at) + (value ? *value : text.substr(open, close - open + 1));
    at = close + 1;
  }
  return out + text.substr(std::min(at, text.size()));
}

std::string Name(const SimProcess& process) {
  return ToUtf8(FileNameOf(process.image)) + "[" + std::to_string(process.id) + "]";
}

}  // namespace

std::pair<Text, Text> SplitProgramAndArguments(const Text& commandLine) {
  std::size_t i = 0;
  while (i < commandLine.size() && commandLine[i] <= u' ') ++i;
  if (i < commandLine.size() && commandLine[i] == u'"') {
    const std::size_t close = commandLine.find(u'"', i + 1);
    if (close == Text::npos) return {commandLine.substr(i + 1), Text()};
    return {commandLine.substr(i + 1, close - i - 1), TrimControls(commandLine.substr(close + 1))};
  }
  std::size_t end = i;
  while (end < commandLine.size() && commandLine[end] > u' ') ++end;
  return {commandLine.substr(i, end - i), TrimControls(commandLine.substr(end))};
}

Text Processes::Resolve(const Text& file, const LaunchRequest& request) const {
  const FileSystem& files = machine_.files;
  auto existing = [&](const Text& candidate) -> Text {
    if (files.FileExists(candidate)) return files.Canonical(candidate);
    if (!HasExtension(candidate) && files.FileExists(candidate + u".exe")) {
      return files.Canonical(candidate + u".exe");
    }
    return Text();
  };
  if (IsAbsolute(file)) return existing(file);
  if (file.find(u'\\') != Text::npos) return existing(Join(request.currentDirectory, file));
  // A bare name: CreateProcess looks beside the launching program first; the shell does not.
  std::vector<Text> folders;
  if (!request.viaShell && !request.parentFolder.empty()) folders.push_back(request.parentFolder);
  folders.push_back(request.currentDirectory);
  folders.push_back(u"C:\\Windows\\System32");
  folders.push_back(u"C:\\Windows");
  for (const Text& folder : folders) {
    if (folder.empty()) continue;
    const Text found = existing(Join(folder, file));
    if (!found.empty()) return found;
  }
  return Text();
}

LaunchOutcome Processes::Launch(const LaunchRequest& request) {
  const auto traceFailure = [this](const std::string& how, std::string what, std::string reason) {
    machine_.trace.Add({.kind = "launch",
                        .action = "failed",
                        .path = std::move(what),
                        .detail = how,
                        .reason = std::move(reason)});
  };
  Text image;
  Text arguments;
  if (request.viaShell) {
    image = Resolve(request.file, request);
    arguments = request.parameters;
  } else {
    const Text trimmed = TrimControls(request.commandLine);
    if (!trimmed.empty() && trimmed[0] == u'"') {
      auto [program, rest] = SplitProgramAndArguments(trimmed);
      image = Resolve(program, request);
      arguments = rest;
    } else {
      // An unquoted line with blanks: Windows tries each blank as the end of the program name,
      // "C:\Program.exe" before "C:\Program Files\...".
      for (std::size_t end = 0; end <= trimmed.size() && image.empty(); ++end) {
        if (end != trimmed.size() && trimmed[end] != u' ') continue;
        image = Resolve(trimmed.substr(0, end), request);
        if (!image.empty()) arguments = TrimControls(trimmed.substr(end));
      }
    }
  }
  const Text shown = request.viaShell ? request.file + (request.parameters.empty() ? u"" : u" ") +
                                            request.parameters
                                      : request.commandLine;
  const std::string how = request.viaShell
                              ? (request.verb.empty() ? "shell" : "shell, verb " + ToUtf8(request.verb))
                              : "process";
  if (image.empty()) {
    traceFailure(how, ToUtf8(shown), "file not found");
    return {kErrorFileNotFound, 0};
  }

  ProgramScript script;
  std::string parseError;
  const auto content = machine_.files.ReadFile(image);
  if (!content || !ParseProgramScript(*content, ToUtf8(image), &script, &parseError)) {
    // With its arguments: a PC captured from a real one holds placeholders for its programs,
    // and what the installer asked of them is the point of the replay.
    const Text launched = u"\"" + image + u"\"" + (arguments.empty() ? u"" : u" " + arguments);
    traceFailure(how, ToUtf8(launched), parseError.empty() ? "not a valid program" : parseError);
    return {kErrorBadExeFormat, 0};
  }

  const MachineDescription& pc = machine_.description;
  const bool uac = pc.family() == WindowsFamily::VistaOrLater && pc.uac;
  bool elevated = uac ? request.parentElevated : pc.administrator;
  const bool wantsElevation = request.verb == u"runas" || (script.requiresAdmin && !elevated);
  if (wantsElevation) {
    if (!request.viaShell) {
      traceFailure(how, ToUtf8(image), "the program requires elevation");
      return {kErrorElevationRequired, 0};
    }
    // On a UAC Windows the consent prompt, unless the starting process is elevated already;
    // on XP "runas" shows the Run As dialog.
    if (uac ? !elevated : request.verb == u"runas") {
      if (!machine_.desktop.AskConsent(image)) {
        traceFailure(how, ToUtf8(image), "the user declined elevation");
        return {kErrorCancelled, 0};
      }
      elevated = true;
    } else if (!uac && !pc.administrator) {
      traceFailure(how, ToUtf8(image), "access denied");
      return {kErrorAccessDenied, 0};
    }
  }

  auto process = std::make_unique<SimProcess>();
  process->id = nextId_++;
  process->image = image;
  process->commandLine = u"\"" + image + u"\"" + (arguments.empty() ? u"" : u" " + arguments);
  process->elevated = elevated;
  process->is64Bit = script.is64Bit;
  process->started = machine_.clock.now();
  process->script = std::move(script);
  if (!process->script.title.empty()) {
    process->window = machine_.desktop.CreateWindow(process->script.title, process->id + 1, true,
                                                    process->id, nullptr);
  }
  const std::uint32_t id = process->id;
  machine_.trace.Add({.kind = "launch",
                      .action = "started",
                      .process = Name(*process),
                      .path = ToUtf8(process->commandLine),
                      .detail = how + (elevated ? ", elevated" : "")});
  processes_.push_back(std::move(process));
  machine_.Schedule(machine_.clock.now(), [this, id] { Step(id); });
  return {kSuccess, id};
}

SimProcess* Processes::Find(std::uint32_t id) {
  for (auto& process : processes_) {
    if (process->id == id) return process.get();
  }
  return nullptr;
}

bool Processes::IsRunning(std::uint32_t id) const {
  for (const auto& process : processes_) {
    if (process->id == id) return process->running;
  }
  return false;
}

bool Processes::IsImageInUse(const Text& path) const {
  for (const auto& process : processes_) {
    if (process->running && EqualsIgnoreCase(process->image, machine_.files.Canonical(path))) {
      return true;
    }
  }
  return false;
}

void Processes::EndProcess(SimProcess& process) {
  if (!process.running) return;
  process.running = false;
  process.ended = machine_.clock.now();
  if (process.window != 0) machine_.desktop.DestroyWindow(process.window);
  process.window = 0;
  machine_.trace.Add({.kind = "exit", .action = "ended", .process = Name(process)});
}

void Processes::Terminate(std::uint32_t id) {
  SimProcess* process = Find(id);
  if (process == nullptr || !process->running) return;
  process->next = process->script.directives.size();  // nothing more runs, not even later lines
  EndProcess(*process);
}

void Processes::Step(std::uint32_t id) {
  SimProcess* process = Find(id);
  if (process == nullptr) return;
  ScriptEffects effects(machine_, RegistryAccessor{!process->is64Bit, process->elevated},
                        Name(*process));
  auto& directives = process->script.directives;
  const bool is64BitMachine = machine_.description.is64Bit();
  while (process->next < directives.size()) {
    Directive d = directives[process->next++];
    // Paths and command lines may name environment variables.
    const bool path = d.op == Op::FileWrite || d.op == Op::FileCopy || d.op == Op::FileDelete ||
                      d.op == Op::FolderDelete || d.op == Op::IfFile;
    if (path) d.key = ExpandEnvironment(d.key, is64BitMachine, process->is64Bit);
    if (d.op == Op::FileCopy || d.op == Op::Run) {
      d.text = ExpandEnvironment(d.text, is64BitMachine, process->is64Bit);
    }
    switch (d.op) {
      case Op::Title:
      case Op::RequiresAdmin:
      case Op::Bits64:
      case Op::End:
        break;
      case Op::Wait:
        machine_.Schedule(machine_.clock.now() + d.duration, [this, id] { Step(id); });
        return;
      case Op::Exit:
        EndProcess(*process);
        break;
      case Op::Hang:
        return;
      case Op::RegSet:
        effects.SetValue(d.key, d.value);
        break;
      case Op::RegDeleteKey:
        effects.DeleteKey(d.key);
        break;
      case Op::RegDeleteValue:
        effects.DeleteValue(d.key, d.text);
        break;
      case Op::FileWrite:
        effects.WriteFile(d.key, ToUtf8(d.text));
        break;
      case Op::FileCopy: {
        const Text from = IsAbsolute(d.text) ? d.text : Join(ParentPath(process->image), d.text);
        effects.WriteFile(d.key, machine_.files.ReadFile(from).value_or(""));
        break;
      }
      case Op::FileDelete:
        effects.DeleteFile(d.key);
        break;
      case Op::FolderDelete:
        effects.DeleteFolder(d.key);
        break;
      case Op::Run: {
        LaunchRequest child;
        child.commandLine = d.text;
        child.parentElevated = process->elevated;
        child.parentFolder = ParentPath(process->image);
        child.currentDirectory = child.parentFolder;
        Launch(child);
        process = Find(id);  // the list may have grown
        break;
      }
      case Op::IfArg:
      case Op::IfKey:
      case Op::IfFile: {
        bool holds = false;
        if (d.op == Op::IfArg) {
          holds = Contains(SplitProgramAndArguments(process->commandLine).second, d.key);
        } else if (d.op == Op::IfKey) {
          holds = effects.KeyExists(d.key);
        } else {
          holds = machine_.files.FileExists(d.key);
        }
        if (holds == d.negate) process->next = SkipBlock(directives, process->next, true);
        break;
      }
      case Op::Else:
        process->next = SkipBlock(directives, process->next, false);
        break;
      case Op::Builtin: {
        if (process->script.builtin == u"reg") {
          RunRegTool(machine_, SplitProgramAndArguments(process->commandLine).second,
                     process->is64Bit, process->elevated, Name(*process));
          break;
        }
        const Millis duration = RunWindowsInstaller(
            machine_, SplitProgramAndArguments(process->commandLine).second, process->elevated,
            Name(*process));
        machine_.Schedule(machine_.clock.now() + duration, [this, id] {
          if (SimProcess* ended = Find(id)) EndProcess(*ended);
        });
        return;
      }
    }
  }
  EndProcess(*process);
}

}  // namespace platform::sim
