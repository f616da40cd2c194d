// The virtual clock: milliseconds since the simulated PC was switched on.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

namespace platform::sim {

using Millis = std::int64_t;
inline constexpr Millis kNever = std::numeric_limits<Millis>::max();

class Clock {
 public:
  Millis now() const { return now_; }
  // Time never runs backwards.
  void AdvanceTo(Millis time) {
    if (time > now_) now_ = time;
  }

 private:
  Millis now_ = 0;
};

// "00:01:02.345"
std::string FormatTime(Millis time);
// Ten years: far beyond any run, and far from overflowing the clock when added to it.
inline constexpr Millis kLongestDuration = 10LL * 366 * 24 * 3600 * 1000;

// The latest time a PC folder may hold (about 146 million years): what a run adds to it stays
// far from overflowing the clock, and a PC saved at any time up to it loads again.
inline constexpr Millis kLatestClock = Millis{1} << 62;

// "500ms", "2s", "1.5s", "30min", "1h"; false on anything else and on durations over
// kLongestDuration.
bool ParseDuration(const std::string& text, Millis* out);

}  // namespace platform::sim
