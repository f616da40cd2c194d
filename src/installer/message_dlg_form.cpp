#include "installer/message_dlg_form.h"

namespace installer {

using namespace platform;

TfrmMessageDlg::TfrmMessageDlg() : Form(u"frmMessageDlg", u"qrvInstaller", 444, 198) {
  SetColor(clBtnFace);
  SetBorder(BorderStyle::Dialog, false);
  SetPosition(FormPosition::DesktopCenter);
  SetFont(Font{u"Tahoma", -11, false, false, clWindowText, kCharsetDefault});

  lblMessage.SetCaption(u"Message");
  lblMessage.SetAlignment(Alignment::Center);
  lblMessage.SetFont(Font{u"Tahoma", -13, false, false, clWindowText, kCharsetDefault});
  imgIcon.SetPicture(u"warning");
  imgIcon.SetTransparent(true);
  const Font buttonFont{u"Tahoma", -13, true, false, clWindowText, kCharsetDefault};
  btnOK.SetCaption(u"OK");
  btnOK.SetFont(buttonFont);
  btnOK.SetTabStop(true);
  btnCancel.SetCaption(u"Cancel");
  btnCancel.SetFont(buttonFont);
  btnCancel.SetTabStop(true);
  btnOK.onClick = [this](Control& sender) { btnOKClick(sender); };
  btnCancel.onClick = [this](Control& sender) { btnCancelClick(sender); };
  onShow = [this](Form& sender) { FormShow(sender); };
}

void TfrmMessageDlg::btnOKClick(Control&) { SetModalResult(kModalResultOk); }

void TfrmMessageDlg::btnCancelClick(Control&) { SetModalResult(kModalResultCancel); }

void TfrmMessageDlg::FormShow(Form&) { lblMessage.SetCaption(MessageDlgText); }

}  // namespace installer
