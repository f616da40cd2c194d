#include "contract.h"

namespace contract {

void Report::Check(const Fixture& fixture, bool ok, const std::string& name,
                   const std::string& detail, const char* wineDiffers) {
  if (ok) {
    ++passed;
  } else if (wineDiffers != nullptr && fixture.OnWine()) {
    wineDifferences.push_back(name + ": " + detail + " (" + wineDiffers + ")");
  } else {
    failures.push_back(name + ": " + detail);
  }
}

std::string Show(const Text& text) { return "\"" + platform::ToUtf8(text) + "\""; }

std::string Show(const std::optional<Text>& text) { return text ? Show(*text) : "(none)"; }

}  // namespace contract
