// The shell: special folders of Windows 7 and shortcut files.
#include "contract.h"
#include "platform/files.h"
#include "platform/shell.h"

namespace contract {

using namespace platform;

namespace {

Text ParentOf(const Text& path) { return path.substr(0, path.rfind(u'\\')); }

void SpecialFolders(Fixture& fixture, Report& report) {
  const Text profile = fixture.UserProfile();
  const Text common = fixture.CommonAppData();
  const Text programs = profile + u"\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs";
  const Text commonPrograms = common + u"\\Microsoft\\Windows\\Start Menu\\Programs";
  struct Case {
    int csidl;
    Text expected;
  };
  const Case cases[] = {
      {kCsidlDesktop, profile + u"\\Desktop"},
      {kCsidlPrograms, programs},
      {kCsidlStartup, programs + u"\\Startup"},
      {kCsidlCommonPrograms, commonPrograms},
      {kCsidlCommonStartup, commonPrograms + u"\\Startup"},
      {kCsidlCommonDesktop, ParentOf(profile) + u"\\Public\\Desktop"},
  };
  for (const Case& c : cases) {
    const Text path = GetSpecialFolderPath(c.csidl);
    report.Check(fixture, EqualsIgnoreCase(path, c.expected),
                 "shell: special folder " + std::to_string(c.csidl),
                 Show(path) + ", expected " + Show(c.expected));
  }
}

void Shortcuts(Fixture& fixture, Report& report) {
  const Text root = fixture.Root();
  fixture.WriteFile(root + u"\\app\\app.exe", "program");
  const Text link = root + u"\\App.lnk";
  const ShellLinkResult saved = SaveShellLink(link, root + u"\\app\\app.exe", root + u"\\app");
  const auto read = ReadShellLink(link);
  report.Check(fixture, saved == ShellLinkResult::Saved && read &&
                            EqualsIgnoreCase(read->target, root + u"\\app\\app.exe") &&
                            EqualsIgnoreCase(read->workingDirectory, root + u"\\app"),
               "shell: a shortcut keeps its target and working folder",
               read ? Show(read->target) + " in " + Show(read->workingDirectory) : "unreadable");
  const ShellLinkResult again = SaveShellLink(link, root + u"\\app\\app.exe", root);
  const auto reread = ReadShellLink(link);
  report.Check(fixture, again == ShellLinkResult::Saved && reread &&
                            EqualsIgnoreCase(reread->workingDirectory, root),
               "shell: saving over a shortcut replaces it",
               reread ? Show(reread->workingDirectory) : "unreadable");
  const ShellLinkResult missing =
      SaveShellLink(root + u"\\Missing.lnk", root + u"\\nowhere\\app.exe", root);
  report.Check(fixture, missing == ShellLinkResult::Saved,
               "shell: a shortcut to a program that is not there yet",
               "result " + std::to_string(static_cast<int>(missing)),
               "Wine's IShellLinkW::SetPath refuses a target that does not exist; Windows stores "
               "the path as given");
  report.Check(fixture, DeleteFile(link) && !FileExists(link), "shell: a shortcut is a file to delete",
               "still there");
}

}  // namespace

void ShellContract(Fixture& fixture, Report& report) {
  SpecialFolders(fixture, report);
  Shortcuts(fixture, report);
}

}  // namespace contract
