// The licence agreement shown before a first installation, in English and Japanese.
#pragma once

#include <vector>

#include "platform/text.h"

namespace installer {

std::vector<platform::Text> EnglishLicenceText();
std::vector<platform::Text> JapaneseLicenceText();

// The English text's copyright line as written; its year is brought up to date when shown.
inline constexpr char16_t kCopyrightYearLine[] = u"Copyright (C) 2013 Halvoren Co., Ltd.";

// Every occurrence of the copyright line, written exactly so, carries the current year.
std::vector<platform::Text> WithCurrentYear(const std::vector<platform::Text>& lines);

}  // namespace installer
