#include "platform/sim/desktop.h"

#include <algorithm>

#include "platform/sim/machine.h"
#include "platform/sim/words.h"

namespace platform::sim {

WindowHandle Desktop::CreateWindow(const Text& title, ThreadId thread, bool visible,
                                   std::uint32_t process, Form* form) {
  DesktopWindow window;
  window.handle = nextHandle_;
  nextHandle_ += 4;
  window.title = title;
  window.thread = thread;
  window.visible = visible;
  window.process = process;
  window.form = form;
  windows_.insert(windows_.begin(), window);
  if (visible) foreground_ = window.handle;
  return window.handle;
}

void Desktop::DestroyWindow(WindowHandle handle) {
  windows_.erase(std::remove_if(windows_.begin(), windows_.end(),
                                [handle](const DesktopWindow& w) { return w.handle == handle; }),
                 windows_.end());
  if (foreground_ == handle) {
    foreground_ = 0;
    for (const auto& window : windows_) {
      if (window.visible) {
        foreground_ = window.handle;
        break;
      }
    }
  }
}

DesktopWindow* Desktop::Find(WindowHandle handle) {
  for (auto& window : windows_) {
    if (window.handle == handle) return &window;
  }
  return nullptr;
}

void Desktop::BringToFront(WindowHandle handle) {
  auto it = std::find_if(windows_.begin(), windows_.end(),
                         [handle](const DesktopWindow& w) { return w.handle == handle; });
  if (it == windows_.end()) return;
  std::rotate(windows_.begin(), it, it + 1);
}

void Desktop::SetForeground(WindowHandle handle) {
  if (Find(handle) == nullptr) return;
  foreground_ = handle;
  BringToFront(handle);
}

WindowHandle Desktop::WindowOf(const Form& form) const {
  for (const auto& window : windows_) {
    if (window.form == &form) return window.handle;
  }
  return 0;
}

// ---- Timers and the message loop ----

void Desktop::TimerChanged(Timer& timer) {
  if (timer.enabled()) {
    timers_[&timer] = machine_.clock.now() + timer.interval();
  } else {
    timers_.erase(&timer);
  }
}

Timer* Desktop::DueTimer(Millis* due) const {
  Timer* first = nullptr;
  *due = kNever;
  for (const auto& [timer, time] : timers_) {
    if (time < *due) {
      *due = time;
      first = timer;
    }
  }
  return first;
}

namespace {

// No run of the installer lasts a simulated week; one that does loops without end.
constexpr Millis kRunTimeLimit = 7LL * 24 * 3600 * 1000;

void CheckRunTime(const Machine& machine, const std::string& what) {
  if (machine.clock.now() > kRunTimeLimit) {
    throw RunStopped{"hung: " + what + " for a simulated week, with timers firing and nothing else"};
  }
}

}  // namespace

void Desktop::HandleNextMessage(Form* modal) {
  CheckRunTime(machine_, "the program kept handling messages");
  Millis timerDue;
  Timer* timer = DueTimer(&timerDue);
  const bool userCanAct = modal != nullptr && modal->visible() && modal->enabled();
  if (!userCanAct) {
    userWaitsOn_ = nullptr;
  } else if (userWaitsOn_ != modal) {
    userWaitsOn_ = modal;
    userDue_ = machine_.clock.now() + machine_.user.reactionTime;
  }
  const Millis userDue = userCanAct ? userDue_ : kNever;
  if (timer == nullptr && !userCanAct) {
    throw RunStopped{
        modal != nullptr
            ? "hung: the window \"" + ToUtf8(modal->caption()) + "\" (" + ToUtf8(modal->name()) +
                  ") waits for a result, but it is " + (modal->visible() ? "disabled" : "hidden") +
                  " and no timer runs"
            : "hung: the program waits for window messages, but no window can be answered and "
              "no timer runs"};
  }
  if (timer != nullptr && timerDue <= userDue) {
    machine_.AdvanceTo(timerDue);
    timers_[timer] = timerDue + timer->interval();
    timer->Fire();
    return;
  }
  machine_.AdvanceTo(userDue);
  userWaitsOn_ = nullptr;  // the next wait for the user starts after this answer
  AnswerModal(*modal);
}

void Desktop::ModalEnded(const Form& form) {
  if (userWaitsOn_ == &form) userWaitsOn_ = nullptr;
}

void Desktop::ProgramEnded() {
  std::vector<WindowHandle> own;
  for (const auto& window : windows_) {
    if (window.process == 0) own.push_back(window.handle);
  }
  for (const WindowHandle handle : own) DestroyWindow(handle);
  applicationWindow = 0;
  cursor = Cursor::Default;
  timers_.clear();
  userWaitsOn_ = nullptr;
  userDue_ = kNever;
}

void Desktop::HandlePendingMessages() {
  for (;;) {
    Millis due;
    Timer* timer = DueTimer(&due);
    if (timer == nullptr || due > machine_.clock.now()) return;
    timers_[timer] = due + timer->interval();
    timer->Fire();
  }
}

void Desktop::RunUntil(const std::function<bool()>& done, const std::string& what) {
  while (!done()) {
    CheckRunTime(machine_, what);
    Millis timerDue;
    Timer* timer = DueTimer(&timerDue);
    const Millis machineDue = machine_.NextEventTime();
    if (timer == nullptr && machineDue == kNever) throw RunStopped{"hung: " + what};
    if (timer != nullptr && timerDue <= machineDue) {
      machine_.AdvanceTo(timerDue);
      timers_[timer] = timerDue + timer->interval();
      timer->Fire();
    } else {
      machine_.AdvanceTo(machineDue);
    }
  }
}

// ---- The scripted user ----

namespace {

std::string Title(const Form& form) {
  return "\"" + ToUtf8(form.caption()) + "\" (" + ToUtf8(form.name()) + ")";
}

}  // namespace

void Desktop::AnswerModal(Form& form) {
  User& user = machine_.user;
  if (!user.HasAnswer()) {
    throw RunStopped{"the window " + Title(form) + " waits for the user, but no answer is left"};
  }
  const Answer& next = user.Peek();
  if (next.kind != AnswerKind::Window ||
      (!EqualsIgnoreCase(next.window, form.name()) && !EqualsIgnoreCase(next.window, form.caption()))) {
    throw RunStopped{"the window " + Title(form) + " waits for the user, but the next answer (" +
                     next.source + ": " + next.Describe() + ") is not for it"};
  }
  const Answer answer = user.Take();
  if (!answer.after.empty()) {
    machine_.trace.Add({.kind = "user", .action = "runs by hand", .path = ToUtf8(answer.after)});
    LaunchRequest request;
    request.commandLine = answer.after;
    request.parentElevated = true;  // the Control Panel elevates with the user's consent
    request.currentDirectory = u"C:\\Windows\\System32";
    const LaunchOutcome outcome = machine_.processes.Launch(request);
    while (outcome.process != 0 && machine_.processes.IsRunning(outcome.process)) {
      const Millis due = machine_.NextEventTime();
      if (due == kNever) throw RunStopped{"hung: " + ToUtf8(answer.after) + " never ends"};
      machine_.AdvanceTo(due);
    }
  }
  if (answer.close) {
    machine_.trace.Add({.kind = "user",
                        .action = "closes",
                        .windowCaption = ToUtf8(form.caption()),
                        .window = ToUtf8(form.name())});
    form.Close();
    return;
  }
  Control* control = form.FindControl(answer.control);
  if (control == nullptr) {
    throw RunStopped{answer.source + ": the window " + Title(form) + " has no control \"" +
                     ToUtf8(answer.control) + "\""};
  }
  machine_.trace.Add({.kind = "user",
                      .action = "clicks",
                      .windowCaption = ToUtf8(form.caption()),
                      .window = ToUtf8(form.name()),
                      .controlCaption = ToUtf8(control->caption()),
                      .control = ToUtf8(control->name())});
  if (!control->Click()) machine_.trace.Add({.kind = "user", .action = "click ignored"});
}

namespace {

struct BoxButton {
  const char16_t* name;
  int id;
};

std::vector<BoxButton> ButtonsOf(unsigned flags) {
  switch (flags & 0xF) {
    case 1:
      return {{u"OK", 1}, {u"Cancel", 2}};
    case 2:
      return {{u"Abort", 3}, {u"Retry", 4}, {u"Ignore", 5}};
    case 3:
      return {{u"Yes", 6}, {u"No", 7}, {u"Cancel", 2}};
    case 4:
      return {{u"Yes", 6}, {u"No", 7}};
    case 5:
      return {{u"Retry", 4}, {u"Cancel", 2}};
    default:
      return {{u"OK", 1}};
  }
}

}  // namespace

int Desktop::MessageBox(const Text& text, const Text& caption, unsigned flags) {
  const auto buttons = ButtonsOf(flags);
  TraceEvent shown{.kind = "msgbox",
                   .newValue = ToUtf8(ReplaceAll(text, u"\r\n", u"\n")),
                   .detail = (flags & kMbTopmost) != 0 ? "topmost" : "",
                   .windowCaption = ToUtf8(caption)};
  for (const auto& button : buttons) shown.texts.push_back(ToUtf8(button.name));
  machine_.trace.Add(shown);
  std::string names;
  for (const auto& button : buttons) names += std::string(names.empty() ? "" : " ") + "[" + ToUtf8(button.name) + "]";
  User& user = machine_.user;
  if (!user.HasAnswer()) {
    throw RunStopped{"a message box \"" + ToUtf8(caption) + "\" waits for the user, but no answer is left"};
  }
  const Answer& next = user.Peek();
  if (next.kind != AnswerKind::MessageBox) {
    throw RunStopped{"a message box \"" + ToUtf8(caption) + "\" waits for the user, but the next answer (" +
                     next.source + ": " + next.Describe() + ") is not for a message box"};
  }
  if (!next.expect.empty() && !Contains(text, next.expect)) {
    throw RunStopped{next.source + ": the message box says \"" + ToUtf8(text) + "\", not \"" +
                     ToUtf8(next.expect) + "\""};
  }
  for (const auto& button : buttons) {
    if (EqualsIgnoreCase(button.name, next.button)) {
      machine_.AdvanceTo(machine_.clock.now() + user.reactionTime);
      machine_.trace.Add({.kind = "user", .action = "presses", .controlCaption = ToUtf8(button.name)});
      user.Take();
      return button.id;
    }
  }
  throw RunStopped{next.source + ": the message box has no button " + ToUtf8(next.button) +
                   " (it has " + names + ")"};
}

bool Desktop::AskConsent(const Text& program) {
  machine_.trace.Add({.kind = "consent", .action = "elevation prompt", .path = ToUtf8(program)});
  User& user = machine_.user;
  if (!user.HasAnswer() || user.Peek().kind != AnswerKind::Consent) {
    throw RunStopped{"the elevation prompt for " + ToUtf8(program) + " waits for the user, but " +
                     (user.HasAnswer() ? "the next answer (" + user.Peek().source + ": " +
                                             user.Peek().Describe() + ") is not a consent"
                                       : std::string("no answer is left"))};
  }
  const Answer answer = user.Take();
  machine_.AdvanceTo(machine_.clock.now() + user.reactionTime);
  machine_.trace.Add({.kind = "user", .action = answer.allow ? "allows" : "declines"});
  return answer.allow;
}

// ---- Pictures ----

namespace {

// Line breaks of a caption continue under the caption's first line.
std::string Shown(const Text& text) {
  return Quote(ReplaceAll(ReplaceAll(text, u"\r\n", u"\n"), u"\n", u"\n          "));
}

bool VisibleInForm(const Control& control) {
  for (const Control* c = &control; c != nullptr; c = c->parent()) {
    if (!c->visible()) return false;
  }
  return true;
}

}  // namespace

TraceEvent Desktop::PictureOf(const Form& form) {
  TraceEvent picture{.kind = "window", .windowCaption = ToUtf8(form.caption()), .window = ToUtf8(form.name())};
  picture.detail = std::to_string(form.clientWidth()) + "x" + std::to_string(form.clientHeight());
  if (form.windowState() == WindowState::Minimized) picture.detail += ", minimised";
  if (!form.enabled()) picture.detail += ", disabled";
  if (form.stayOnTop()) picture.detail += ", on top";
  for (const Control* control : form.controls()) {
    if (!VisibleInForm(*control)) continue;
    std::string line;
    switch (control->kind()) {
      case ControlKind::Label:
        line += "label  " + Shown(control->caption());
        break;
      case ControlKind::Panel:
        line += (control->onClick ? "button " : "panel  ") + Shown(control->caption());
        break;
      case ControlKind::CheckBox:
        line += std::string(static_cast<const CheckBox*>(control)->checked() ? "[x]    " : "[ ]    ") +
                Shown(control->caption());
        break;
      case ControlKind::Button:
        line += "button " + Shown(control->caption());
        break;
      case ControlKind::ListBox:
        line += "list   (" + std::to_string(static_cast<const ListBox*>(control)->Count()) + " items)";
        break;
      case ControlKind::Memo: {
        const auto& lines = static_cast<const Memo*>(control)->lines();
        line += "text   (" + std::to_string(lines.size()) + " lines)";
        if (!lines.empty()) line += " " + Quote(lines.front());
        break;
      }
      case ControlKind::Image:
        line += "image  " + ToUtf8(static_cast<const Image*>(control)->picture());
        break;
    }
    line += "  <" + ToUtf8(control->name()) + ">";
    if (!control->enabled()) line += " (disabled)";
    picture.texts.push_back(line);
  }
  return picture;
}

std::string Desktop::Picture(const Form& form) {
  TraceEvent shown = PictureOf(form);
  shown.action = "shown";
  return Describe(shown).substr(std::string("shown ").size());
}

void Desktop::TraceForm(const Form& form, const std::string& how) {
  TraceEvent shown = PictureOf(form);
  shown.action = how;
  machine_.trace.Add(std::move(shown));
}

}  // namespace platform::sim
