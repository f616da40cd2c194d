// A property that a fuzz input broke: the message and an abort, which libFuzzer keeps as a crash.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/text.h"

namespace fuzz {

inline void Check(bool holds, const char* property, const std::string& detail = {}) {
  if (holds) return;
  std::fprintf(stderr, "property broken: %s\n%s\n", property, detail.c_str());
  std::abort();
}

inline std::string Show(const platform::Text& text) { return "[" + platform::ToUtf8(text) + "]"; }

}  // namespace fuzz
