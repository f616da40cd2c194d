// MessageDlgForm: asks the user to do something by hand and confirm it (OK) or give up (Cancel).
#pragma once

#include "platform/forms.h"

namespace installer {

// The text the dialog shows when it opens.
inline platform::Text MessageDlgText;

// Shown modally: 1 (OK) or 2 (Cancel). It has no close box; the system's close command ends it
// with Cancel, as closing any modal form does.
class TfrmMessageDlg : public platform::Form {
 public:
  TfrmMessageDlg();

  void btnOKClick(platform::Control& sender);
  void btnCancelClick(platform::Control& sender);
  void FormShow(platform::Form& sender);

  platform::Label lblMessage{*this, nullptr, u"lblMessage", {40, 20, 396, 120}};
  platform::Button btnOK{*this, nullptr, u"btnOK", {97, 149, 121, 25}};
  platform::Button btnCancel{*this, nullptr, u"btnCancel", {224, 149, 121, 25}};
  platform::Image imgIcon{*this, nullptr, u"imgIcon", {4, 4, 32, 32}};
};

inline TfrmMessageDlg* frmMessageDlg = nullptr;

}  // namespace installer
