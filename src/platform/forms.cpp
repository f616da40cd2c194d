#include "platform/forms.h"

#include <algorithm>

#include "platform/forms_backend.h"

namespace platform {

int FontHeightForPoints(int points) { return -((points * 96 + 36) / 72); }

// ---- Control ----

Control::Control(Form& form, Control* parent, Text name, ControlKind kind, Bounds bounds)
    : form_(form), parent_(parent), name_(std::move(name)), kind_(kind), bounds_(bounds) {
  form_.controls_.push_back(this);
  backend::ControlCreated(*this);
}

Control::~Control() {
  auto& list = form_.controls_;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// Setters tell the backend only of a real change: each change costs window calls.
void Control::Changed() { backend::ControlChanged(*this); }

void Control::SetBounds(const Bounds& bounds) {
  if (bounds_ == bounds) return;
  bounds_ = bounds;
  Changed();
}

void Control::SetTop(int top) {
  if (bounds_.top == top) return;
  bounds_.top = top;
  Changed();
}

void Control::SetHeight(int height) {
  if (bounds_.height == height) return;
  bounds_.height = height;
  Changed();
}

void Control::SetCaption(const Text& caption) {
  if (caption_ == caption) return;
  caption_ = caption;
  Changed();
}

void Control::SetVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  Changed();
}

void Control::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Changed();
}

void Control::SetFont(const Font& font) {
  if (font_ == font) return;
  font_ = font;
  Changed();
}

void Control::SetColor(Color color) {
  if (color_ == color) return;
  color_ = color;
  Changed();
}

void Control::SetTransparent(bool transparent) {
  if (transparent_ == transparent) return;
  transparent_ = transparent;
  Changed();
}

void Control::SetAlignment(Alignment alignment) {
  if (alignment_ == alignment) return;
  alignment_ = alignment;
  Changed();
}

bool Control::Showing() const {
  for (const Control* c = this; c != nullptr; c = c->parent_) {
    if (!c->visible_) return false;
  }
  return form_.visible();
}

bool Control::Responsive() const {
  for (const Control* c = this; c != nullptr; c = c->parent_) {
    if (!c->enabled_) return false;
  }
  return form_.enabled();
}

bool Control::Click() {
  if (!Showing() || !Responsive()) return false;
  if (onClick) Application::Dispatch([this] { onClick(*this); });
  return true;
}

void Control::Repaint() { backend::ControlRepaint(*this); }

void Panel::SetBevels(Bevel outer, Bevel inner) {
  if (bevelOuter_ == outer && bevelInner_ == inner) return;
  bevelOuter_ = outer;
  bevelInner_ = inner;
  Changed();
}

void CheckBox::SetChecked(bool checked) {
  if (checked_ == checked) return;
  checked_ = checked;
  Changed();
}

void ListBox::Clear() {
  items_.clear();
  if (updating_ == 0) Changed();
}

void ListBox::Add(const Text& item) {
  items_.push_back(item);
  if (updating_ == 0) Changed();
}

void ListBox::Assign(std::vector<Text> items) {
  items_ = std::move(items);
  if (updating_ == 0) Changed();
}

void ListBox::EndUpdate() {
  if (updating_ > 0 && --updating_ == 0) Changed();
}

void Memo::SetLines(std::vector<Text> lines) {
  lines_ = std::move(lines);
  Changed();
}

// ---- Timer ----

Timer::Timer(Form& form, Text name, std::uint32_t intervalMs)
    : form_(form), name_(std::move(name)), interval_(intervalMs) {
  form_.timers_.push_back(this);
}

Timer::~Timer() {
  enabled_ = false;
  backend::TimerChanged(*this);
  auto& list = form_.timers_;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void Timer::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  backend::TimerChanged(*this);
}

void Timer::Fire() {
  if (enabled_ && onTimer) Application::Dispatch([this] { onTimer(*this); });
}

// ---- Form ----

Form::Form(Text name, Text caption, int clientWidth, int clientHeight)
    : name_(std::move(name)),
      caption_(std::move(caption)),
      clientWidth_(clientWidth),
      clientHeight_(clientHeight) {
  backend::FormCreated(*this);
}

Form::~Form() { backend::FormDestroyed(*this); }

void Form::SetCaption(const Text& caption) {
  if (caption_ == caption) return;
  caption_ = caption;
  backend::FormChanged(*this);
}

void Form::SetColor(Color color) {
  if (color_ == color) return;
  color_ = color;
  backend::FormChanged(*this);
}

void Form::SetBorder(BorderStyle style, bool borderIcons) {
  if (borderStyle_ == style && borderIcons_ == borderIcons) return;
  borderStyle_ = style;
  borderIcons_ = borderIcons;
  backend::FormChanged(*this);
}

void Form::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  backend::FormChanged(*this);
}

void Form::SetWindowState(WindowState state) {
  if (windowState_ == state) return;
  windowState_ = state;
  backend::FormChanged(*this);
}

void Form::SetVisibleNow(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  backend::FormVisibilityChanged(*this);
}

void Form::Show() {
  if (visible_) return;
  // The on-show handler runs before the form becomes visible.
  if (onShow) Application::Dispatch([this] { onShow(*this); });
  SetVisibleNow(true);
}

void Form::Hide() { SetVisibleNow(false); }

void Form::Close() {
  if (modal_) {
    modalResult_ = kModalResultCancel;
  } else {
    Hide();
  }
}

int Form::ShowModal() {
  modalResult_ = kModalResultNone;
  modal_ = true;
  backend::ModalBegins(*this);
  Show();
  while (modalResult_ == kModalResultNone) {
    if (Application::Terminated()) {
      modalResult_ = kModalResultCancel;
      break;
    }
    backend::HandleNextMessage(this);
  }
  Hide();
  modal_ = false;
  backend::ModalEnds(*this);
  return modalResult_;
}

void Form::Repaint() { backend::FormRepaint(*this); }

WindowHandle Form::Handle() const { return backend::FormHandle(*this); }

Control* Form::FindControl(const Text& name) const {
  for (Control* control : controls_) {
    if (EqualsIgnoreCase(control->name(), name)) return control;
  }
  return nullptr;
}

// ---- Application ----

namespace {

struct ApplicationState {
  Text title;
  bool terminated = false;
};

ApplicationState& State() {
  static ApplicationState state;
  return state;
}

}  // namespace

void Application::Initialize() { backend::ApplicationInitialized(); }

const Text& Application::Title() { return State().title; }

void Application::SetTitle(const Text& title) {
  State().title = title;
  backend::ApplicationTitleChanged();
}

void Application::Run(Form& mainForm) {
  mainForm.Show();
  while (!State().terminated) backend::HandleNextMessage(nullptr);
}

void Application::Terminate() { State().terminated = true; }

bool Application::Terminated() { return State().terminated; }

void Application::ProcessMessages() { backend::HandlePendingMessages(); }

void Application::HandleException(const std::exception& error) {
  Text message = FromUtf8(error.what());
  if (!message.empty() && message.back() != u'.') message.push_back(u'.');
  backend::ShowErrorBox(message, State().title);
}

void Application::Dispatch(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    HandleException(error);
  }
}

WindowHandle Application::Handle() { return backend::ApplicationHandle(); }

void Application::Reset() { State() = ApplicationState{}; }

}  // namespace platform
