// Starting programs: which file a command line runs, and how a failed start is reported.
#include "contract.h"
#include "platform/files.h"
#include "platform/process.h"

namespace contract {

using namespace platform;

namespace {

// The probe that ran, or "(nothing)"; the record is removed for the next case.
Text WhatRan(Fixture& fixture, const LaunchResult& launched) {
  WaitForProcessKeepingMessages(launched.process);
  const Text record = fixture.Root() + u"\\ran.txt";
  const auto ran = fixture.ReadFile(record);
  DeleteFile(record);
  return ran ? FromUtf8(*ran) : Text(u"(nothing)");
}

void CommandLines(Fixture& fixture, Report& report) {
  const Text root = fixture.Root();
  const Text program = fixture.ProgramFolder();
  fixture.MakeProbeProgram(root + u"\\probe1.exe");
  fixture.MakeProbeProgram(root + u"\\probe2.exe");
  fixture.MakeProbeProgram(program + u"\\probe2.exe");
  fixture.MakeProbeProgram(root + u"\\with blank\\probe3.exe");
  fixture.MakeProbeProgram(root + u"\\with.exe");
  struct Case {
    Text commandLine;
    Text ran;
  };
  const Case cases[] = {
      {u"probe1.exe --probe", root + u"\\probe1.exe"},  // the current folder
      {u"PROBE1 --probe", root + u"\\probe1.exe"},      // ".exe" added, any case
      {u"probe2.exe --probe", program + u"\\probe2.exe"},  // the program's folder first
      {u"\"" + root + u"\\with blank\\probe3.exe\" --probe", root + u"\\with blank\\probe3.exe"},
      // Unquoted, the name ends at the first blank when a program stands there.
      {root + u"\\with blank\\probe3.exe --probe", root + u"\\with.exe"},
  };
  for (const Case& c : cases) {
    const LaunchResult launched = CreateProcess(c.commandLine);
    const Text ran = launched.ok ? WhatRan(fixture, launched) : u"error " + ToText(launched.error);
    report.Check(fixture, EqualsIgnoreCase(ran, c.ran), "process: CreateProcess " + Show(c.commandLine),
                 "ran " + Show(ran) + ", expected " + Show(c.ran));
  }
  DeleteFile(root + u"\\with.exe");
  const LaunchResult unplanted = CreateProcess(root + u"\\with blank\\probe3.exe --probe");
  const Text ran = unplanted.ok ? WhatRan(fixture, unplanted) : u"error " + ToText(unplanted.error);
  report.Check(fixture, EqualsIgnoreCase(ran, root + u"\\with blank\\probe3.exe"),
               "process: an unquoted path runs whole when nothing stands at its blank", Show(ran));
}

void Failures(Fixture& fixture, Report& report) {
  const Text root = fixture.Root();
  fixture.WriteFile(root + u"\\text.exe", "just text, not a program\r\n");
  struct Case {
    Text commandLine;
    ErrorCode error;
  };
  const Case cases[] = {
      {root + u"\\missing.exe", kErrorFileNotFound},
      {root + u"\\text.exe", kErrorBadExeFormat},
  };
  for (const Case& c : cases) {
    const LaunchResult launched = CreateProcess(c.commandLine);
    report.Check(fixture, !launched.ok && launched.error == c.error,
                 "process: CreateProcess " + Show(c.commandLine) + " fails",
                 launched.ok ? "started" : "error " + std::to_string(launched.error));
  }
}

void ShellLaunches(Fixture& fixture, Report& report) {
  const Text root = fixture.Root();
  fixture.MakeProbeProgram(root + u"\\probe1.exe");
  const LaunchResult plain = ShellExecute(0, u"", u"probe1.exe", u"--probe");
  const Text ranPlain = plain.ok ? WhatRan(fixture, plain) : u"error " + ToText(plain.error);
  report.Check(fixture, EqualsIgnoreCase(ranPlain, root + u"\\probe1.exe"),
               "process: the shell runs a bare name from the current folder", Show(ranPlain));
  fixture.AllowNextElevation();
  const LaunchResult elevated = ShellExecute(0, u"runas", root + u"\\probe1.exe", u"--probe");
  const Text ranElevated = elevated.ok ? WhatRan(fixture, elevated) : u"error " + ToText(elevated.error);
  report.Check(fixture, EqualsIgnoreCase(ranElevated, root + u"\\probe1.exe"),
               "process: the shell runs a program elevated with consent", Show(ranElevated));
}

}  // namespace

void ProcessContract(Fixture& fixture, Report& report) {
  CommandLines(fixture, report);
  Failures(fixture, report);
  ShellLaunches(fixture, report);
}

}  // namespace contract
