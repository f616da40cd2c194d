#include "platform/sim/clock.h"

#include <cstdio>
#include <cstdlib>

namespace platform::sim {

std::string FormatTime(Millis time) {
  const long long ms = time % 1000;
  const long long totalSeconds = time / 1000;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld.%03lld", totalSeconds / 3600,
                (totalSeconds / 60) % 60, totalSeconds % 60, ms);
  return buffer;
}

bool ParseDuration(const std::string& text, Millis* out) {
  std::size_t digitsEnd = 0;
  while (digitsEnd < text.size() &&
         ((text[digitsEnd] >= '0' && text[digitsEnd] <= '9') || text[digitsEnd] == '.')) {
    ++digitsEnd;
  }
  if (digitsEnd == 0) return false;
  const std::string number = text.substr(0, digitsEnd);
  const std::string unit = text.substr(digitsEnd);
  if (number.find('.') != number.rfind('.') || number == ".") return false;
  // Longer numbers only lose precision or overflow; the limit below rejects them anyway.
  if (number.size() > 20) return false;
  const double value = std::strtod(number.c_str(), nullptr);
  double scale;
  if (unit == "ms") {
    scale = 1;
  } else if (unit == "s") {
    scale = 1000;
  } else if (unit == "min") {
    scale = 60000;
  } else if (unit == "h") {
    scale = 3600000;
  } else {
    return false;
  }
  const double millis = value * scale + 0.5;
  if (!(millis <= static_cast<double>(kLongestDuration))) return false;
  *out = static_cast<Millis>(millis);
  return true;
}

}  // namespace platform::sim
