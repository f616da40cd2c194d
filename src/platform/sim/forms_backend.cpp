// The forms framework on the simulated desktop: forms are top-level windows of the front-end's
// thread; showing one records its picture in the trace; the message loop runs on the virtual
// clock and lets the scripted user answer modal windows.
#include "platform/forms_backend.h"

#include <memory>

#include "platform/sim/machine.h"

namespace platform {

// The simulator keeps no per-control state.
struct Peer {};

void PeerDeleter::operator()(Peer* peer) const { std::default_delete<Peer>()(peer); }

namespace backend {

using sim::CurrentMachine;
using sim::InstalledMachine;

void ApplicationInitialized() {
  sim::Desktop& desktop = CurrentMachine().desktop;
  if (desktop.applicationWindow == 0) {
    desktop.applicationWindow = desktop.CreateWindow(Application::Title(), sim::Desktop::kProgramThread,
                                                     false, 0, nullptr);
  }
}

void ApplicationTitleChanged() {
  if (sim::Machine* machine = InstalledMachine()) {
    if (auto* window = machine->desktop.Find(machine->desktop.applicationWindow)) {
      window->title = Application::Title();
    }
  }
}

WindowHandle ApplicationHandle() { return CurrentMachine().desktop.applicationWindow; }

void FormCreated(Form& form) {
  CurrentMachine().desktop.CreateWindow(form.caption(), sim::Desktop::kProgramThread, false, 0, &form);
}

void FormDestroyed(Form& form) {
  if (sim::Machine* machine = InstalledMachine()) {
    machine->desktop.DestroyWindow(machine->desktop.WindowOf(form));
  }
}

void FormChanged(Form& form) {
  sim::Desktop& desktop = CurrentMachine().desktop;
  if (auto* window = desktop.Find(desktop.WindowOf(form))) {
    window->title = form.caption();
    window->topmost = form.stayOnTop();
  }
}

void FormVisibilityChanged(Form& form) {
  sim::Desktop& desktop = CurrentMachine().desktop;
  const WindowHandle handle = desktop.WindowOf(form);
  if (auto* window = desktop.Find(handle)) window->visible = form.visible();
  if (form.visible()) {
    desktop.SetForeground(handle);
    desktop.TraceForm(form, form.modal() ? "shown modal" : "shown");
  } else {
    CurrentMachine().trace.Add({.kind = "window",
                                .action = "hidden",
                                .windowCaption = ToUtf8(form.caption()),
                                .window = ToUtf8(form.name())});
  }
}

WindowHandle FormHandle(const Form& form) { return CurrentMachine().desktop.WindowOf(form); }

void FormRepaint(Form&) {}
void ControlCreated(Control&) {}
void ControlChanged(Control&) {}
void ControlRepaint(Control&) {}

void TimerChanged(Timer& timer) {
  if (sim::Machine* machine = InstalledMachine()) machine->desktop.TimerChanged(timer);
}

void ModalBegins(Form&) {}

void ModalEnds(Form& form) {
  if (sim::Machine* machine = InstalledMachine()) machine->desktop.ModalEnded(form);
}

void HandleNextMessage(Form* modal) { CurrentMachine().desktop.HandleNextMessage(modal); }

void HandlePendingMessages() { CurrentMachine().desktop.HandlePendingMessages(); }

void ShowErrorBox(const Text& message, const Text& caption) {
  CurrentMachine().desktop.MessageBox(message, caption, kMbOk | kMbIconError);
}

}  // namespace backend
}  // namespace platform
