// The record of a simulated run: every action stamped with the virtual time, as data that tests
// and tools read by field, and one printer that renders the human form.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/sim/clock.h"

namespace platform::sim {

// One action. Texts are UTF-8; a field that does not apply stays empty.
struct TraceEvent {
  Millis time = 0;
  std::string kind{};     // "start", "launch", "exit", "registry", "file", "ini", "shortcut", "window",
                        // "msgbox", "consent", "user", "cursor", "msiexec", "reg", "end", "stopped"
  std::string action{};   // what happened: "set", "deleted", "wrote", "could not write", "started",
                        // "failed", "shown modal", "shown", "hidden", "foreground", "clicks", ...
  std::string process{};  // the simulated program that acted ("msiexec.exe[1000]"); empty: the front-end
  std::string path{};     // the file, registry key, command line or program it concerns
  std::string name{};     // a registry value's name; an INI file's "[section] key"
  std::string newValue{}; // the value written, a copy's or shortcut's target, a message box's text,
                        // the machine a run starts on, the cursor
  std::string detail{};   // how: a launch's way, a window's size and state, a message box's style,
                        // a shortcut's working folder, a simulated program's message
  std::string reason{};   // why it failed or was stopped
  std::vector<std::string> texts{};  // a window's control lines, a message box's buttons, the files
                                   // a folder deletion kept
  std::string windowCaption{};
  std::string window{};   // the form's name
  std::string controlCaption{};
  std::string control{};  // the control's name
};

// The human form of one event, without its time stamp; may span several lines.
std::string Describe(const TraceEvent& event);

class Trace {
 public:
  explicit Trace(const Clock& clock) : clock_(clock) {}
  // Records `event` at the current time.
  void Add(TraceEvent event);
  const std::vector<TraceEvent>& events() const { return events_; }
  // All events of one kind.
  std::vector<TraceEvent> OfKind(const std::string& kind) const;
  // One field of every event of `kind`, in order.
  std::vector<std::string> Field(const std::string& kind, std::string TraceEvent::*field) const;
  // Every event, stamped, one after the other.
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
