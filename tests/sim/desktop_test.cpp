#include <gtest/gtest.h>

#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/process.h"
#include "platform/top_windows.h"
#include "sim_pc.h"

namespace platform::sim {
namespace {

// A dialog with OK and Cancel, closed by its buttons as the program's dialogs are.
class Dialog : public Form {
 public:
  Dialog() : Form(u"frmDialog", u"qrvInstaller", 444, 198) {
    btnOK.SetCaption(u"OK");
    btnCancel.SetCaption(u"Cancel");
    btnOK.onClick = [this](Control&) { SetModalResult(kModalResultOk); };
    btnCancel.onClick = [this](Control&) { SetModalResult(kModalResultCancel); };
  }
  Label lblMessage{*this, nullptr, u"lblMessage", {40, 20, 396, 120}};
  Button btnOK{*this, nullptr, u"btnOK", {97, 149, 121, 25}};
  Button btnCancel{*this, nullptr, u"btnCancel", {224, 149, 121, 25}};
};

std::string Stop(const std::function<void()>& run) {
  try {
    run();
  } catch (const RunStopped& stop) {
    return stop.reason;
  }
  return "";
}

TEST(ScriptedUser, AnswersWindowsAndBoxesInOrder) {
  SimPc pc;
  pc.Answers(
      "window frmDialog click btnCancel\n"
      "window qrvInstaller click btnOK\n"  // by caption
      "msgbox Cancel expect \"completed\"\n");
  Dialog dialog;
  EXPECT_EQ(dialog.ShowModal(), kModalResultCancel);
  EXPECT_FALSE(dialog.visible());
  EXPECT_EQ(dialog.ShowModal(), kModalResultOk);
  EXPECT_EQ(MessageBox(0, u"Installation was completed.", u"Installer.exe", kMbOkCancel), kIdCancel);
  EXPECT_EQ(pc.machine.user.remaining(), 0u);
  // The user takes time to react; the trace shows the window as it was shown.
  EXPECT_EQ(pc.machine.clock.now(), 3 * pc.machine.user.reactionTime);
  EXPECT_NE(pc.TraceText().find("shown modal \"qrvInstaller\" (frmDialog) 444x198"), std::string::npos);
}

TEST(ScriptedUser, ReportsWhatItCannotAnswerInsteadOfGuessing) {
  struct Case {
    const char* answers;
    const char* reason;
  };
  const Case cases[] = {
      {"", "waits for the user, but no answer is left"},
      {"msgbox OK\n", "the next answer (answers:1: msgbox OK) is not for it"},
      {"window frmOther click btnOK\n", "is not for it"},
      {"window frmDialog click btnNothing\n", "has no control \"btnNothing\""},
  };
  for (const Case& c : cases) {
    SimPc pc;
    pc.Answers(c.answers);
    Dialog dialog;
    const std::string reason = Stop([&] { dialog.ShowModal(); });
    EXPECT_NE(reason.find(c.reason), std::string::npos) << c.answers << " -> " << reason;
  }
  SimPc pc;
  pc.Answers("msgbox Yes\n");
  EXPECT_NE(Stop([] { MessageBox(0, u"text", u"caption", kMbOk); }).find("has no button Yes"),
            std::string::npos);
}

// qrvsim saves the answers a run left over; the next run must read them back as they were.
TEST(ScriptedUser, LeftoverAnswersAreSavedInAFormThatReadsBack) {
  const char* answers =
      "window \"C:\\folder\\\\\" click btnOK after \"cmd \\\"a b\\\\\\\" \\\"\"\n"
      "window frmDialog click \"btn\\\"quoted\\\"\"\n"
      "msgbox \"Try Again\" expect \"ends in a backslash\\\\\"\n"
      "msgbox \"#1\"\n"
      "msgbox C:\\dir\\\n"
      "consent deny\n";
  User user;
  std::string error;
  ASSERT_TRUE(user.Load(answers, "answers.txt", &error)) << error;
  const std::vector<Text> expected = {u"C:\\folder\\", u"cmd \"a b\\\" \"", u"btn\"quoted\"",
                                      u"Try Again", u"ends in a backslash\\", u"#1", u"C:\\dir\\"};
  const std::string saved = user.Save();
  User reloaded;
  ASSERT_TRUE(reloaded.Load(saved, "answers.txt", &error)) << error << "\n" << saved;
  EXPECT_EQ(reloaded.Save(), saved);
  std::vector<Text> words;
  while (reloaded.HasAnswer()) {
    const Answer answer = reloaded.Take();
    for (const Text* word : {&answer.window, &answer.after, &answer.control, &answer.button, &answer.expect}) {
      if (!word->empty() && *word != u"frmDialog" && *word != u"btnOK") words.push_back(*word);
    }
  }
  EXPECT_EQ(words, expected) << saved;
}

TEST(ScriptedUser, ClicksOnDisabledControlsAreIgnoredAndClosingCancels) {
  SimPc pc;
  pc.Answers(
      "window frmDialog click btnOK\n"
      "window frmDialog close\n");
  Dialog dialog;
  dialog.btnOK.SetEnabled(false);
  EXPECT_EQ(dialog.ShowModal(), kModalResultCancel);
  EXPECT_NE(pc.TraceText().find("the click is ignored"), std::string::npos);
}

TEST(ScriptedUser, RunsTheHandRemovalBeforeClicking) {
  SimPc pc;
  pc.Program(u"C:\\Windows\\System32\\remover.exe",
             "wait 30s\nfile-delete \"C:\\app.txt\"\n");
  pc.machine.files.WriteFile(u"C:\\app.txt", "x");
  pc.Answers("window frmDialog click btnOK after \"remover.exe /uninstall\"\n");
  Dialog dialog;
  EXPECT_EQ(dialog.ShowModal(), kModalResultOk);
  EXPECT_FALSE(pc.machine.files.FileExists(u"C:\\app.txt"));
}

TEST(MessageLoop, TimersComeBeforeTheUserAndAStuckLoopIsHung) {
  SimPc pc;
  pc.Answers("window frmDialog click btnOK\n");
  Dialog dialog;
  Timer timer(dialog, u"tmrAutoStart", 100);
  std::vector<Millis> fired;
  timer.onTimer = [&](Timer& sender) {
    sender.SetEnabled(false);
    fired.push_back(pc.machine.clock.now());
  };
  timer.SetEnabled(true);
  EXPECT_EQ(dialog.ShowModal(), kModalResultOk);
  EXPECT_EQ(fired, std::vector<Millis>{100});

  // A timer that keeps running does not keep the user from answering.
  pc.Answers("window frmDialog click btnOK\n");
  int ticks = 0;
  timer.onTimer = [&](Timer&) { ++ticks; };
  timer.SetEnabled(true);
  EXPECT_EQ(dialog.ShowModal(), kModalResultOk);
  EXPECT_EQ(ticks, 20);
  timer.SetEnabled(false);

  // A modal window that hides itself with nothing else to run can never end.
  Dialog hidden;
  hidden.onShow = [](Form&) {};
  hidden.btnOK.onClick = nullptr;
  Timer hider(hidden, u"tmrHide", 10);
  hider.onTimer = [&](Timer& sender) {
    sender.SetEnabled(false);
    hidden.Hide();
  };
  hider.SetEnabled(true);
  EXPECT_NE(Stop([&] { hidden.ShowModal(); }).find("hung: the window \"qrvInstaller\" (frmDialog)"),
            std::string::npos);
}

TEST(MessageLoop, HandlerErrorsReachTheFrameworkErrorBox) {
  SimPc pc;
  Application::SetTitle(u"qrvInstaller");
  pc.Answers("window frmDialog click btnOK\nmsgbox OK expect \"Unable to write to D:\\qrvInstaller.log.\"\n");
  Dialog dialog;
  dialog.btnOK.onClick = [&dialog](Control&) {
    dialog.SetModalResult(kModalResultOk);
    throw FrameworkError("Unable to write to D:\\qrvInstaller.log");
  };
  EXPECT_EQ(dialog.ShowModal(), kModalResultOk);
  EXPECT_EQ(pc.machine.user.remaining(), 0u);
}

TEST(Desktop, WindowsEnumerateFrontToBackAndFindByTitleIgnoresCase) {
  SimPc pc;
  Application::Initialize();
  Application::SetTitle(u"qrvInstaller");
  pc.Program(u"D:\\setup.exe", "title \"HlvUsbDv - InstallShield Wizard\"\nhang\n");
  CreateProcess(u"D:\\setup.exe");
  std::vector<Text> titles;
  EnumTopLevelWindows([&](WindowHandle window) {
    titles.push_back(GetWindowText(window, 100));
    return true;
  });
  ASSERT_EQ(titles.size(), 2u);
  EXPECT_EQ(titles[0], u"HlvUsbDv - InstallShield Wizard");
  EXPECT_EQ(GetWindowText(FindWindowByTitle(u"QRVINSTALLER"), 5), u"qrvI");
  EXPECT_EQ(FindWindowByTitle(u"qrvInstaller"), Application::Handle());
  EXPECT_FALSE(EnumTopLevelWindows([](WindowHandle) { return false; }));
}

TEST(Desktop, PicturesShowVisibleControlsTicksAndDisabledState) {
  SimPc pc;
  Form form(u"frmSetupList", u"Trelvo Link For K7 Series", 635, 371);
  Panel frame(form, nullptr, u"Panel3", {223, 16, 364, 76});
  CheckBox usb(form, &frame, u"cbxUSB", {17, 10, 320, 25});
  CheckBox hidden(form, &frame, u"cbxWin", {225, 10, 320, 25});
  Panel exit(form, nullptr, u"btnExit", {184, 314, 270, 30});
  usb.SetCaption(u"Installed(ver 01.00)");
  usb.SetChecked(true);
  hidden.SetCaption(u"7 Service Pack 1");
  hidden.Hide();
  frame.SetEnabled(false);
  exit.SetCaption(u"Exit");
  exit.onClick = [](Control&) {};
  const std::string picture = Desktop::Picture(form);
  EXPECT_NE(picture.find("[x]    \"Installed(ver 01.00)\"  <cbxUSB>\n"), std::string::npos) << picture;
  EXPECT_NE(picture.find("panel  \"\"  <Panel3> (disabled)"), std::string::npos) << picture;
  EXPECT_NE(picture.find("button \"Exit\"  <btnExit>"), std::string::npos) << picture;
  EXPECT_EQ(picture.find("cbxWin"), std::string::npos) << picture;
}

}  // namespace
}  // namespace platform::sim
