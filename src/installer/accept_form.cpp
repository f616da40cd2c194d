#include "installer/accept_form.h"

#include "installer/form_style.h"
#include "installer/install_comm.h"
#include "installer/licence_texts.h"
#include "installer/setup_list_form.h"

namespace installer {

using namespace platform;

namespace {

Font ButtonFont() { return TimesNewRoman(-16, true, false, clNavy); }

void MakeLicenceBox(Memo& box, std::vector<Text> lines) {
  box.SetLines(std::move(lines));
  box.SetReadOnly(true);
  box.SetVerticalScrollBar(true);
}

}  // namespace

TfrmAccept::TfrmAccept() : Form(u"frmAccept", u"Trelvo Link For K7 Series", 634, 448) {
  SetColor(clSkyBlue);
  SetBorder(BorderStyle::Dialog, false);
  SetStayOnTop(true);
  SetPosition(FormPosition::DesktopCenter);
  SetFont(Font{u"Tahoma", -11, false, false, clWindowText, kCharsetDefault});

  StyleSeriesTitle(lblModel2, lblModel, Label2);
  lblModel2.SetEnabled(false);

  StylePanelButton(btnExit, u"Return", ButtonFont());
  StylePanelButton(btnYes, u"ACCEPT", ButtonFont());
  StylePanelButton(btnNo, u"DECLINE", ButtonFont());
  btnExit.onClick = [this](Control& sender) { btnExitClick(sender); };
  btnNo.onClick = [this](Control& sender) { btnNoClick(sender); };
  btnYes.onClick = [this](Control& sender) { btnYesClick(sender); };

  MakeLicenceBox(lbxENG, EnglishLicenceText());
  lbxENG.SetFont(TimesNewRoman(-13, false, false, clWindowText));
  MakeLicenceBox(lbxJPN, JapaneseLicenceText());
  lbxJPN.SetFont(font());

  onShow = [this](Form& sender) { FormShow(sender); };
}

void TfrmAccept::FormShow(Form&) {
  lbxENG.SetLines(WithCurrentYear(lbxENG.lines()));
  lblModel.SetCaption(u"K7Series");
  lblModel2.SetCaption(lblModel.caption());
  Memo& shown = Language == u"English" ? lbxENG : lbxJPN;
  Memo& hidden = Language == u"English" ? lbxJPN : lbxENG;
  hidden.Hide();
  shown.Show();
  shown.SetTop(50);
  shown.SetHeight(350);
  if (Language == u"English") return;
  Font japanese = ButtonFont();
  japanese.name = u"ＭＳ Ｐゴシック";
  japanese.height = FontHeightForPoints(10);
  const std::pair<Panel*, const char16_t*> buttons[] = {
      {&btnExit, u"戻る"},
      {&btnNo, u"同意しない"},
      {&btnYes, u"同意する"}};
  for (const auto& [button, caption] : buttons) {
    button->SetFont(japanese);
    button->SetCaption(caption);
  }
}

void TfrmAccept::btnExitClick(Control&) { Close(); }

void TfrmAccept::btnNoClick(Control&) { Close(); }

void TfrmAccept::btnYesClick(Control&) {
  lbxENG.Hide();
  lbxJPN.Hide();
  frmAccept->Hide();
  frmAccept->Repaint();
  frmAccept->Close();
  frmSetupList->ShowModal();
}

}  // namespace installer
