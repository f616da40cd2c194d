#include "installer/status_form.h"

#include "installer/form_style.h"

namespace installer {

using namespace platform;

TfrmStatus::TfrmStatus() : Form(u"frmStatus", u"Installer.exe", 419, 72) {
  SetColor(clBtnFace);
  SetBorder(BorderStyle::Sizeable, true);
  SetStayOnTop(true);
  SetPosition(FormPosition::ScreenCenter);
  SetFont(Font{u"Tahoma", -11, false, false, clWindowText, kCharsetDefault});
  lblStatus.SetCaption(u"Trelvo Link");
  lblStatus.SetTransparent(true);
  lblStatus.SetAlignment(Alignment::Center);
  lblStatus.SetFont(TimesNewRoman(-19, true, false, clBlack));
}

}  // namespace installer
