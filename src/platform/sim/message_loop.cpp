// The desktop's timers and message loop, on the virtual clock.
#include "platform/sim/desktop.h"

#include "platform/sim/machine.h"

namespace platform::sim {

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

}  // namespace platform::sim
