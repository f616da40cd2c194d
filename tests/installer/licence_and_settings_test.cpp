#include <gtest/gtest.h>

#include <algorithm>

#include "installer/accept_form.h"
#include "installer/install_comm.h"
#include "installer/licence_texts.h"
#include "installer_pc.h"

namespace installer {
namespace {

TEST(LicenceText, EveryCopyrightLineWrittenSoCarriesTheCurrentYear) {
  InstallerPc pc;
  pc.machine.description.year = 2031;
  const std::vector<Text> shown = WithCurrentYear(
      {u"Copyright (C) 2013 Halvoren Co., Ltd.", u"x Copyright (C) 2013 Halvoren Co., Ltd. y",
       u"COPYRIGHT (C) 2013 HALVOREN CO., LTD.", u"Copyright (C) 2013 Other Co."});
  EXPECT_EQ(shown, (std::vector<Text>{u"Copyright (C) 2031 Halvoren Co., Ltd.",
                                      u"x Copyright (C) 2031 Halvoren Co., Ltd. y",
                                      u"COPYRIGHT (C) 2013 HALVOREN CO., LTD.",
                                      u"Copyright (C) 2013 Other Co."}));
  // The English text carries that line.
  const auto english = EnglishLicenceText();
  EXPECT_NE(std::find(english.begin(), english.end(), Text(kCopyrightYearLine)), english.end());
}

TEST(LicenceWindow, ShowsOneTextEnlargedAndJapaneseButtonsForAnyOtherLanguage) {
  struct Case {
    const char16_t* language;
    bool english;
  };
  for (const Case& c : {Case{u"English", true}, Case{u"Japanese", false}, Case{u"", false},
                        Case{u"english", false}}) {
    InstallerPc pc;
    pc.machine.description.year = 2031;
    Language = c.language;
    TfrmAccept accept;
    accept.FormShow(accept);
    // The shown text, not only the helper, carries this year; the window stays above the others.
    const auto& english = accept.lbxENG.lines();
    EXPECT_TRUE(std::find(english.begin(), english.end(), Text(u"Copyright (C) 2031 Halvoren Co., Ltd.")) !=
                english.end())
        << "no copyright line of 2031";
    EXPECT_TRUE(accept.stayOnTop());
    const platform::Memo& shown = c.english ? accept.lbxENG : accept.lbxJPN;
    const platform::Memo& hidden = c.english ? accept.lbxJPN : accept.lbxENG;
    EXPECT_TRUE(shown.visible() && !hidden.visible()) << platform::ToUtf8(c.language);
    EXPECT_EQ(shown.bounds().top, 50);
    EXPECT_EQ(shown.bounds().height, 350);
    EXPECT_EQ(accept.lblModel.caption(), u"K7Series");
    EXPECT_EQ(accept.lblModel2.caption(), u"K7Series");
    EXPECT_EQ(accept.btnYes.caption(), c.english ? u"ACCEPT" : u"同意する");
    EXPECT_EQ(accept.btnNo.caption(), c.english ? u"DECLINE" : u"同意しない");
    EXPECT_EQ(accept.btnExit.caption(), c.english ? u"Return" : u"戻る");
    EXPECT_EQ(accept.btnYes.font().name, c.english ? u"Times New Roman" : u"ＭＳ Ｐゴシック");
    EXPECT_EQ(accept.btnYes.font().height, c.english ? -16 : -13);
  }
}

TEST(SettingsFile, AFailedWriteIsToldByNameAndTheInstallationStillEnds) {
  InstallerPc pc;
  pc.LayMedium();
  // A folder stands where the settings file should be: the write cannot succeed.
  pc.machine.files.ForceDirectories(u"C:\\Halvoren\\K7Series\\TrelvoLink\\qrvtl.ini");
  pc.Answers(
      "window frmAccept click btnYes\n"
      "consent allow\nconsent allow\nconsent allow\nconsent allow\n"
      "msgbox OK expect \"The settings file could not be written: "
      "C:\\Halvoren\\K7Series\\TrelvoLink\\qrvtl.ini\"\n"
      "msgbox OK expect \"Installation was completed.\"\n");
  ASSERT_EQ(pc.Run({u"lwwHztvwumTpgkimu", u"English"}), "") << pc.TraceText();
  EXPECT_EQ(pc.machine.user.remaining(), 0u);
  EXPECT_TRUE(pc.machine.files.FileExists(
      u"C:\\Program Files\\Halvoren\\Trelvo Link For K7 Series\\x64\\TrelvoLinkK7.exe"));
}

}  // namespace
}  // namespace installer
