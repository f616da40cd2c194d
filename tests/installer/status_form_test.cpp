#include <gtest/gtest.h>

#include "installer/installer.h"
#include "installer/status_form.h"
#include "installer_pc.h"

namespace installer {
namespace {

TEST(StatusWindow, ShowsWithoutModalityAndClosingOnlyHides) {
  InstallerPc pc;
  ResetRunState();
  TfrmStatus status;
  status.lblStatus.SetCaption(u"Installing Trelvo Link ...");
  status.Show();  // returns at once; no answer is needed
  const auto shown = pc.Shown("frmStatus");
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(shown->action, "shown");
  EXPECT_EQ(shown->windowCaption, "Installer.exe");
  EXPECT_EQ(shown->detail, "419x72, on top");
  // The ordinary resizable frame with its system menu and close box.
  EXPECT_EQ(status.borderStyle(), platform::BorderStyle::Sizeable);
  EXPECT_TRUE(status.borderIcons());
  status.Close();
  status.Close();
  EXPECT_FALSE(status.visible());
  EXPECT_EQ(status.lblStatus.caption(), u"Installing Trelvo Link ...");
}

}  // namespace
}  // namespace installer
