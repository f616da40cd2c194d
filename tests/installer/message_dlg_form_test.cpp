#include <gtest/gtest.h>

#include "installer/installer.h"
#include "installer/message_dlg_form.h"
#include "installer_pc.h"

namespace installer {
namespace {

TEST(MessageDialog, ShowsTheCurrentTextAndEndsWithOkOrCancel) {
  InstallerPc pc;
  ResetRunState();
  TfrmMessageDlg dialog;
  pc.Answers("window frmMessageDlg click btnOK\nwindow frmMessageDlg click btnCancel\nwindow frmMessageDlg close\n");
  EXPECT_EQ(dialog.ShowModal(), platform::kModalResultOk);
  EXPECT_EQ(dialog.lblMessage.caption(), u"");  // an empty text, never the design's "Message"
  MessageDlgText = u"one\r\n\r\ntwo";
  EXPECT_EQ(dialog.ShowModal(), platform::kModalResultCancel);
  EXPECT_EQ(dialog.lblMessage.caption(), u"one\r\n\r\ntwo");
  EXPECT_EQ(dialog.ShowModal(), platform::kModalResultCancel);  // the system's close command
  EXPECT_FALSE(dialog.visible());
  // A fixed dialog frame without title-bar buttons: only OK and Cancel end it.
  const auto shown = pc.Shown("frmMessageDlg");
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(shown->action, "shown modal");
  EXPECT_EQ(shown->windowCaption, "qrvInstaller");
  EXPECT_EQ(shown->detail, "444x198");
  EXPECT_EQ(dialog.borderStyle(), platform::BorderStyle::Dialog);
  EXPECT_FALSE(dialog.borderIcons());
}

}  // namespace
}  // namespace installer
