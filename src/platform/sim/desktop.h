// The simulated desktop: top-level windows in z-order (the program's forms and application
// window, and the windows of simulated programs), the foreground window, timers, and the
// message loop that runs on the virtual clock and lets the scripted user act.
// desktop.cpp holds the window list, message_loop.cpp the timers and the message loop,
// desktop_user.cpp the scripted user's actions, form_pictures.cpp the pictures of forms.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/sim/clock.h"
#include "platform/sim/trace.h"
#include "platform/top_windows.h"

namespace platform::sim {

class Machine;

struct DesktopWindow {
  WindowHandle handle = 0;
  Text title;
  ThreadId thread = 0;
  bool visible = true;
  bool topmost = false;
  Form* form = nullptr;      // a form of the program
  std::uint32_t process = 0; // the simulated program that owns it (0: the front-end)
};

class Desktop {
 public:
  explicit Desktop(Machine& machine) : machine_(machine) {}

  // Window list, front to back.
  WindowHandle CreateWindow(const Text& title, ThreadId thread, bool visible,
                            std::uint32_t process, Form* form);
  void DestroyWindow(WindowHandle window);
  DesktopWindow* Find(WindowHandle window);
  const std::vector<DesktopWindow>& windows() const { return windows_; }
  void BringToFront(WindowHandle window);
  WindowHandle foreground() const { return foreground_; }
  void SetForeground(WindowHandle window);
  WindowHandle WindowOf(const Form& form) const;

  // The front-end's GUI thread.
  static constexpr ThreadId kProgramThread = 1;

  // Timers of the program's forms, with their next due time.
  void TimerChanged(Timer& timer);
  // The message loop: handles the next message for the innermost modal form (or the
  // application's own loop when null). Throws RunStopped when nothing can ever happen.
  void HandleNextMessage(Form* modal);
  // Handles the messages already due, without letting time pass.
  void HandlePendingMessages();
  // A modal run ended: nobody waits for the user on that window any more.
  void ModalEnded(const Form& form);
  // The front-end's process ended: its windows, timers and cursor go with it.
  void ProgramEnded();
  // Waits, handling messages, until `done` holds; `what` names the wait for a hung report.
  void RunUntil(const std::function<bool()>& done, const std::string& what);

  // A form as the trace shows it: caption, name, size and state, and a line for each visible
  // control (kind, caption, name, disabled); the action is left to the caller.
  static TraceEvent PictureOf(const Form& form);
  // Its human form.
  static std::string Picture(const Form& form);
  void TraceForm(const Form& form, const std::string& how);

  // Message boxes: traced, answered by the scripted user.
  int MessageBox(const Text& text, const Text& caption, unsigned flags);
  // The elevation prompt; true when the user allows it.
  bool AskConsent(const Text& program);

  WindowHandle applicationWindow = 0;
  Cursor cursor = Cursor::Default;

 private:
  Timer* DueTimer(Millis* due) const;
  void AnswerModal(Form& form);
  Machine& machine_;
  std::vector<DesktopWindow> windows_;
  WindowHandle nextHandle_ = 0x10010;
  WindowHandle foreground_ = 0;
  std::map<Timer*, Millis> timers_;
  // When the user will act on the modal window that waits; kept while timers fire meanwhile.
  const Form* userWaitsOn_ = nullptr;
  Millis userDue_ = kNever;
};

}  // namespace platform::sim
