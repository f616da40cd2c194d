// Version texts: dotted numbers ("2.1.0.10") compared part by part as numbers.
#pragma once

#include "platform/text.h"

namespace installer {

using platform::Text;

// Parts of ASCII digits between single points, none empty: "2.1.0.10", "4.5.50501".
bool IsDottedNumber(const Text& version);
// Two dotted numbers part by part as numbers, a missing part counting as 0: <0, 0 or >0.
int CompareDottedNumbers(const Text& a, const Text& b);
// Application versions: as dotted numbers where both are, otherwise as texts (ordinal, the
// empty text smallest). For versions of four single digits both orders agree.
int CompareAppVersions(const Text& a, const Text& b);

}  // namespace installer
