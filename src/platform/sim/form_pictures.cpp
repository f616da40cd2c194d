// Pictures of the program's forms, as the trace shows them.
#include "platform/sim/desktop.h"

#include "platform/sim/machine.h"
#include "platform/sim/words.h"

namespace platform::sim {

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
