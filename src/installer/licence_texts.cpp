#include "installer/licence_texts.h"

#include "platform/system_info.h"

namespace installer {

using platform::Text;

std::vector<Text> EnglishLicenceText() {
  return {
      u"SOFTWARE LICENSE AGREEMENT",
      u"Trelvo Link For K7 Series",
      u"",
      kCopyrightYearLine,
      u"",
      u"Please read this agreement carefully before installing the software. By pressing "
      u"ACCEPT you agree to be bound by its terms. If you do not agree, press DECLINE and the "
      u"software will not be installed.",
      u"",
      u"1. License. Halvoren Co., Ltd. (\"Halvoren\") grants you a non-exclusive, "
      u"non-transferable license to install and use the software on computers that you use "
      u"with Halvoren K7 series instruments.",
      u"",
      u"2. Restrictions. You may not rent, lease, sublicense, modify, reverse engineer, "
      u"decompile or disassemble the software, except as far as the applicable law expressly "
      u"permits it.",
      u"",
      u"3. Ownership. The software and its documentation are owned by Halvoren and protected by "
      u"copyright laws and international treaties. This agreement conveys no title to them.",
      u"",
      u"4. Third-party components. The installation also sets up components of other makers "
      u"(the Microsoft .NET Framework and the Microsoft Visual C++ 2010 runtime), which are "
      u"subject to their own license terms.",
      u"",
      u"5. No warranty. The software is provided \"as is\". Halvoren makes no warranty of any "
      u"kind, express or implied, including fitness for a particular purpose.",
      u"",
      u"6. Limitation of liability. In no event shall Halvoren be liable for any damages, "
      u"including loss of data or measurement results, arising from the use of or inability "
      u"to use the software.",
      u"",
      u"7. Termination. This license ends automatically if you fail to comply with its terms. "
      u"You must then delete every copy of the software.",
  };
}

std::vector<Text> JapaneseLicenceText() {
  return {
      u"ソフトウェア使用許諾契約書",
      u"Trelvo Link For K7 Series",
      u"",
      u"本ソフトウェアをインストールする前に、本契約をよくお読みください。「同意する」を押すと、本契約の条件に同意したものとみなされます。",
      u"",
      u"第1条（使用許諾） Halvoren株式会社は、K7シリーズ測定器とともに使用するコンピュータに本ソフトウェアをインストールし使用する非独占的な権利を許諾します。",
      u"",
      u"第2条（禁止事項） 本ソフトウェアの貸与、改変、リバースエンジニアリングを禁止します。",
      u"",
      u"第3条（免責） 本ソフトウェアは現状のまま提供され、その使用により生じた損害について当社は責任を負いません。",
      u"",
      u"第4条（契約の終了） 本契約の条件に違反した場合、本契約は自動的に終了します。",
      u"",
      u"Copyright (C) Halvoren Co., Ltd.",
  };
}

std::vector<Text> WithCurrentYear(const std::vector<Text>& lines) {
  const Text current = u"Copyright (C) " + platform::ToText(platform::CurrentYear()) +
                       u" Halvoren Co., Ltd.";
  std::vector<Text> updated;
  updated.reserve(lines.size());
  for (const Text& line : lines) updated.push_back(platform::ReplaceAll(line, kCopyrightYearLine, current));
  return updated;
}

}  // namespace installer
