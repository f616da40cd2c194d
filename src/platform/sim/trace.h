// The readable record of a simulated run: every action stamped with the virtual time.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/sim/clock.h"

namespace platform::sim {

struct TraceEvent {
  Millis time;
  std::string kind;  // "launch", "registry", "file", "window", "msgbox", "user", "log", ...
  std::string text;  // UTF-8, may span several lines (a window's picture)
};

class Trace {
 public:
  explicit Trace(const Clock& clock) : clock_(clock) {}
  void Add(std::string kind, std::string text);
  const std::vector<TraceEvent>& events() const { return events_; }
  // All events of one kind, texts only.
  std::vector<std::string> Texts(const std::string& kind) const;
  std::string Format() const;
  void Clear() { events_.clear(); }

  // Called after each event is added: a test acts on the PC at the moment something happens
  // (a file turning read-only right after a write), as another program or the user could.
  std::function<void(const TraceEvent&)> observer;

 private:
  const Clock& clock_;
  std::vector<TraceEvent> events_;
};

}  // namespace platform::sim
