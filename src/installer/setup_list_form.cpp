#include "installer/setup_list_form.h"

#include "installer/form_style.h"
#include "platform/top_windows.h"

namespace installer {

using namespace platform;

namespace {

void MakeButton(Panel& button, const Text& caption, int tag) {
  StylePanelButton(button, caption, TimesNewRoman(-21, true, false, clNavy));
  button.SetTag(tag);
}

}  // namespace

TfrmSetupList::TfrmSetupList() : Form(u"frmSetupList", u"Trelvo Link For K7 Series", 635, 371) {
  SetColor(clSkyBlue);
  SetBorder(BorderStyle::Dialog, false);
  SetPosition(FormPosition::DesktopCenter);
  SetFont(Font{u"MS Sans Serif", -11, false, false, clWindowText, kCharsetDefault});

  StyleSeriesTitle(lblModel2, lblModel, Label5);

  Panel1.SetCaption(u"Uninstallation");
  Panel1.SetBevels(Bevel::Raised, Bevel::Lowered);
  Panel1.SetAlignment(Alignment::Center);
  Panel1.SetFont(TimesNewRoman(-21, true, true, clNavy));
  Panel1.SetColor(clCream);
  Panel2.SetBevels(Bevel::Raised, Bevel::Lowered);
  Panel2.SetColor(clCream);
  Panel3.SetBevels(Bevel::None, Bevel::None);
  Panel3.SetColor(clCream);
  Panel3.SetEnabled(false);  // the ticks show state; nobody may change them

  const std::pair<Label*, const char16_t*> labels[] = {
      {&Label3, u"USB Driver"}, {&Label4, u"Trelvo Link"}, {&Label1, u"Windows Version"},
      {&Label2, u".NET Framework"}};
  for (const auto& [label, caption] : labels) {
    label->SetCaption(caption);
    label->SetFont(TimesNewRoman(-16, true, false, clNavy));
  }
  Label1.Hide();
  Label2.Hide();

  const std::pair<CheckBox*, const char16_t*> checks[] = {
      {&cbxUSB, u"USB Driver Install"},
      {&cbxQrvTl, u"チェック"},  // a placeholder, replaced before showing
      {&cbxWin, u"Out of a support version"},
      {&cbxDotNet, u".Net Framework Install"}};
  for (const auto& [check, caption] : checks) {
    check->SetCaption(caption);
    check->SetTabStop(false);
    check->SetFont(TimesNewRoman(-15, true, false, clNavy));
  }
  cbxWin.Hide();
  cbxDotNet.Hide();

  pnlMessage.SetCaption(u"pnlMessage");
  pnlMessage.SetBevels(Bevel::Raised, Bevel::Lowered);
  pnlMessage.SetAlignment(Alignment::Center);
  pnlMessage.SetFont(Font{u"Terminal", -21, true, false, clNavy, kCharsetShiftJis});
  pnlMessage.SetColor(clAqua);
  pnlMessage.Hide();

  MakeButton(btnUninstall, u"Uninstall", kUninstallTag);
  MakeButton(btnInstall, u"Install", kInstallTag);
  MakeButton(btnExit, u"Exit", 0);
  btnInstall.Hide();
  btnExit.onClick = [this](Control& sender) { btnExitClick(sender); };
  btnInstall.onClick = [this](Control& sender) { btnInstallClick(sender); };
  btnUninstall.onClick = [this](Control& sender) { btnInstallClick(sender); };
  tmrAutoStart.onTimer = [this](Timer& sender) { tmrAutoStartTimer(sender); };
  onShow = [this](platform::Form& sender) { FormShow(sender); };

  ListBox1.SetFont(font());
  ListBox1.Hide();
}

void TfrmSetupList::btnExitClick(Control&) { Close(); }

// Lets this process take the foreground from whichever thread holds it now.
void TfrmSetupList::BringListWindowToFront() {
  const ThreadId foreground = GetWindowThreadId(GetForegroundWindow());
  const ThreadId mine = GetWindowThreadId(Handle());
  AttachThreadInput(foreground, mine, true);
  SetForegroundWindow(Handle());
  AttachThreadInput(foreground, mine, false);
}

}  // namespace installer
