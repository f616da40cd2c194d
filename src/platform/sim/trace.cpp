#include "platform/sim/trace.h"

namespace platform::sim {

namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string WindowNamed(const TraceEvent& e) { return Quoted(e.windowCaption) + " (" + e.window + ")"; }

// Registry and file changes: "[PROCESS ]ACTION PATH[\NAME][ = VALUE]", and why a change failed:
// after a colon for the front-end's own calls, in brackets for a simulated program's.
std::string Change(const TraceEvent& e, const char* valueSeparator) {
  std::string line = e.process.empty() ? "" : e.process + " ";
  line += e.action + " " + e.path;
  if (!e.name.empty()) line += "\\" + e.name;
  if (!e.newValue.empty()) line += valueSeparator + e.newValue;
  if (!e.texts.empty()) {
    line += " in part:";
    for (const auto& text : e.texts) line += "\n  " + text;
  }
  if (!e.reason.empty()) line += e.process.empty() ? ": " + e.reason : " (" + e.reason + ")";
  return line;
}

std::string Window(const TraceEvent& e) {
  if (e.action == "foreground") return "foreground: " + Quoted(e.windowCaption);
  std::string line = e.action + " " + WindowNamed(e);
  if (!e.detail.empty()) line += " " + e.detail;
  for (const auto& text : e.texts) line += "\n  " + text;
  return line;
}

std::string MessageBox(const TraceEvent& e) {
  std::string line = Quoted(e.windowCaption) + (e.detail.empty() ? "" : " (" + e.detail + ")") + "\n" +
                     e.newValue + "\n";
  for (std::size_t i = 0; i < e.texts.size(); ++i) line += (i == 0 ? "[" : " [") + e.texts[i] + "]";
  return line;
}

std::string User(const TraceEvent& e) {
  if (e.action == "clicks") {
    return "clicks " + Quoted(e.controlCaption) + " (" + e.control + ") on " + WindowNamed(e);
  }
  if (e.action == "closes") return "closes the window " + WindowNamed(e);
  if (e.action == "click ignored") return "the click is ignored: the control does not respond";
  if (e.action == "runs by hand") return "runs by hand: " + e.path;
  if (e.action == "presses") return "presses [" + e.controlCaption + "]";
  return e.action + " elevation";  // allows, declines
}

std::string Launch(const TraceEvent& e) {
  const std::string line = e.action + " (" + e.detail + "): " + e.path;
  return e.action == "started" ? line + " as " + e.process : line + " -- " + e.reason;
}

std::string Ini(const TraceEvent& e) {
  const std::string what = e.path + " " + e.name + "=" + e.newValue;
  return e.reason.empty() ? what : e.action + " " + what + ": " + e.reason;
}

std::string Shortcut(const TraceEvent& e) {
  const std::string line = e.action + " " + e.path + " -> " + e.newValue + " (in " + e.detail + ")";
  return e.reason.empty() ? line : line + ": " + e.reason;
}

}  // namespace

std::string Describe(const TraceEvent& e) {
  const std::string& kind = e.kind;
  if (kind == "start") return e.path + " on " + e.newValue;
  if (kind == "end") return "the program ended";
  if (kind == "stopped") return e.reason;
  if (kind == "launch") return Launch(e);
  if (kind == "exit") return e.process + " ended";
  if (kind == "registry") return Change(e, " = ");
  if (kind == "file") return Change(e, " -> ");
  if (kind == "ini") return Ini(e);
  if (kind == "shortcut") return Shortcut(e);
  if (kind == "window") return Window(e);
  if (kind == "msgbox") return MessageBox(e);
  if (kind == "user") return User(e);
  if (kind == "consent") return "elevation prompt for " + e.path;
  if (kind == "cursor") return e.newValue;
  return e.process + ": " + e.detail;  // a simulated program's own message: msiexec, reg
}

void Trace::Add(TraceEvent event) {
  event.time = clock_.now();
  events_.push_back(std::move(event));
  if (observer) observer(events_.back());
}

std::vector<TraceEvent> Trace::OfKind(const std::string& kind) const {
  std::vector<TraceEvent> found;
  for (const auto& event : events_) {
    if (event.kind == kind) found.push_back(event);
  }
  return found;
}

std::vector<std::string> Trace::Field(const std::string& kind, std::string TraceEvent::*field) const {
  std::vector<std::string> found;
  for (const auto& event : events_) {
    if (event.kind == kind) found.push_back(event.*field);
  }
  return found;
}

std::string Trace::Format() const {
  std::string out;
  for (const auto& event : events_) {
    const std::string stamp = "[" + FormatTime(event.time) + "] ";
    const std::string indent(stamp.size(), ' ');
    out += stamp;
    out += event.kind;
    out += ": ";
    for (char c : Describe(event)) {
      out.push_back(c);
      if (c == '\n') out += indent;
    }
    out.push_back('\n');
  }
  return out;
}

}  // namespace platform::sim
