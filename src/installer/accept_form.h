// AcceptForm: the licence window shown before a first installation.
#pragma once

#include "platform/forms.h"

namespace installer {

class TfrmAccept : public platform::Form {
 public:
  TfrmAccept();

  void FormShow(platform::Form& sender);
  void btnExitClick(platform::Control& sender);
  void btnNoClick(platform::Control& sender);
  void btnYesClick(platform::Control& sender);

  platform::Label lblModel2{*this, nullptr, u"lblModel2", {13, -3, 200, 61}};
  platform::Label lblModel{*this, nullptr, u"lblModel", {13, -5, 200, 61}};
  platform::Label Label2{*this, nullptr, u"Label2", {238, 20, 194, 31}};
  platform::Panel btnExit{*this, nullptr, u"btnExit", {84, 410, 150, 30}};
  platform::Panel btnYes{*this, nullptr, u"btnYes", {396, 410, 150, 30}};
  platform::Panel btnNo{*this, nullptr, u"btnNo", {240, 410, 150, 30}};
  platform::Memo lbxENG{*this, nullptr, u"lbxENG", {11, 62, 615, 89}};
  platform::Memo lbxJPN{*this, nullptr, u"lbxJPN", {11, 270, 615, 89}};
};

inline TfrmAccept* frmAccept = nullptr;

}  // namespace installer
