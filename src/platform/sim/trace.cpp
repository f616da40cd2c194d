#include "platform/sim/trace.h"

namespace platform::sim {

void Trace::Add(std::string kind, std::string text) {
  events_.push_back({clock_.now(), std::move(kind), std::move(text)});
  if (observer) observer(events_.back());
}

std::vector<std::string> Trace::Texts(const std::string& kind) const {
  std::vector<std::string> texts;
  for (const auto& event : events_) {
    if (event.kind == kind) texts.push_back(event.text);
  }
  return texts;
}

std::string Trace::Format() const {
  std::string out;
  for (const auto& event : events_) {
    const std::string stamp = "[" + FormatTime(event.time) + "] ";
    const std::string indent(stamp.size(), ' ');
    out += stamp;
    out += event.kind;
    out += ": ";
    for (char c : event.text) {
      out.push_back(c);
      if (c == '\n') out += indent;
    }
    out.push_back('\n');
  }
  return out;
}

}  // namespace platform::sim
