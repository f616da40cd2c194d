#include "platform/sim/trace.h"

#include <gtest/gtest.h>

namespace platform::sim {
namespace {

// The printer gives each kind of event the line qrvsim has always shown for it.
TEST(Trace, EachEventPrintsAsItsLine) {
  struct Case {
    TraceEvent event;
    const char* line;
  };
  const Case cases[] = {
      {{.kind = "start", .path = "\"D:\\qrvInstaller.exe\" tok", .newValue = "XP"}, "\"D:\\qrvInstaller.exe\" tok on XP"},
      {{.kind = "end", .action = "ended"}, "the program ended"},
      {{.kind = "stopped", .reason = "hung: x"}, "hung: x"},
      {{.kind = "launch", .action = "started", .process = "msiexec.exe[1000]", .path = "\"C:\\m.exe\" /q",
        .detail = "shell, verb runas, elevated"},
       "started (shell, verb runas, elevated): \"C:\\m.exe\" /q as msiexec.exe[1000]"},
      {{.kind = "launch", .action = "failed", .path = "D:\\x.exe", .detail = "process", .reason = "file not found"},
       "failed (process): D:\\x.exe -- file not found"},
      {{.kind = "exit", .action = "ended", .process = "setup.exe[1001]"}, "setup.exe[1001] ended"},
      {{.kind = "registry", .action = "set", .process = "setup.exe[1001]", .path = "HKLM\\S", .name = "V",
        .newValue = "\"1\""},
       "setup.exe[1001] set HKLM\\S\\V = \"1\""},
      {{.kind = "registry", .action = "could not delete", .process = "reg.exe[1002]", .path = "HKLM\\S",
        .reason = "access denied"},
       "reg.exe[1002] could not delete HKLM\\S (access denied)"},
      {{.kind = "registry", .action = "created", .path = "HKCU\\S"}, "created HKCU\\S"},
      {{.kind = "file", .action = "copied", .path = "C:\\a", .newValue = "C:\\b"}, "copied C:\\a -> C:\\b"},
      {{.kind = "file", .action = "could not delete", .path = "C:\\a", .reason = "file not found"},
       "could not delete C:\\a: file not found"},
      {{.kind = "file", .action = "deleted folder tree", .path = "C:\\P", .texts = {"kept C:\\P\\a.exe (in use)"}},
       "deleted folder tree C:\\P in part:\n  kept C:\\P\\a.exe (in use)"},
      {{.kind = "ini", .action = "wrote", .path = "D:\\q.log", .name = "[q] Status", .newValue = "S"},
       "D:\\q.log [q] Status=S"},
      {{.kind = "ini", .action = "could not write", .path = "D:\\q.log", .name = "[q] Status", .newValue = "S",
        .reason = "access denied"},
       "could not write D:\\q.log [q] Status=S: access denied"},
      {{.kind = "shortcut", .action = "created", .path = "C:\\U.lnk", .newValue = "C:\\q.exe", .detail = "C:\\"},
       "created C:\\U.lnk -> C:\\q.exe (in C:\\)"},
      {{.kind = "window", .action = "shown modal", .detail = "10x20, on top", .texts = {"label  \"a\"  <L>"},
        .windowCaption = "T", .window = "frmX"},
       "shown modal \"T\" (frmX) 10x20, on top\n  label  \"a\"  <L>"},
      {{.kind = "window", .action = "hidden", .windowCaption = "T", .window = "frmX"}, "hidden \"T\" (frmX)"},
      {{.kind = "window", .action = "foreground", .windowCaption = "T"}, "foreground: \"T\""},
      {{.kind = "msgbox", .newValue = "one\ntwo", .detail = "topmost", .texts = {"Yes", "No"}, .windowCaption = "C"},
       "\"C\" (topmost)\none\ntwo\n[Yes] [No]"},
      {{.kind = "consent", .action = "elevation prompt", .path = "C:\\s.exe"}, "elevation prompt for C:\\s.exe"},
      {{.kind = "user", .action = "clicks", .windowCaption = "T", .window = "frmX", .controlCaption = "OK",
        .control = "btnOK"},
       "clicks \"OK\" (btnOK) on \"T\" (frmX)"},
      {{.kind = "user", .action = "closes", .windowCaption = "T", .window = "frmX"}, "closes the window \"T\" (frmX)"},
      {{.kind = "user", .action = "presses", .controlCaption = "OK"}, "presses [OK]"},
      {{.kind = "user", .action = "declines"}, "declines elevation"},
      {{.kind = "user", .action = "runs by hand", .path = "msiexec.exe /x"}, "runs by hand: msiexec.exe /x"},
      {{.kind = "cursor", .newValue = "hourglass"}, "hourglass"},
      {{.kind = "msiexec", .process = "msiexec.exe[1000]", .detail = "removed P 1.0"}, "msiexec.exe[1000]: removed P 1.0"},
  };
  for (const Case& c : cases) EXPECT_EQ(Describe(c.event), c.line);
}

TEST(Trace, StampsEachEventAndIndentsItsFurtherLines) {
  Clock clock;
  Trace trace(clock);
  trace.Add({.kind = "cursor", .newValue = "hourglass"});
  clock.AdvanceTo(61'500);
  trace.Add({.kind = "msgbox", .newValue = "text", .texts = {"OK"}, .windowCaption = "C"});
  EXPECT_EQ(trace.events()[1].time, 61'500);
  EXPECT_EQ(trace.Format(),
            "[00:00:00.000] cursor: hourglass\n"
            "[00:01:01.500] msgbox: \"C\"\n"
            "               text\n"
            "               [OK]\n");
}

}  // namespace
}  // namespace platform::sim
