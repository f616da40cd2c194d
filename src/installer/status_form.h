// StatusForm: a stay-on-top window with one line of progress while a sequence waits.
#pragma once

#include "platform/forms.h"

namespace installer {

// Shown without modality, so the sequence goes on at once; closing it, by the sequence or by its
// close box, only hides it.
class TfrmStatus : public platform::Form {
 public:
  TfrmStatus();

  platform::Label lblStatus{*this, nullptr, u"lblStatus", {8, 24, 403, 21}};
};

inline TfrmStatus* frmStatus = nullptr;

}  // namespace installer
