// The scripted user at the desktop: answers modal windows, message boxes and consent prompts.
#include "platform/sim/desktop.h"

#include "platform/sim/machine.h"
#include "platform/sim/words.h"

namespace platform::sim {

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

}  // namespace platform::sim
