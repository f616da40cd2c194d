// A small forms framework: an application object, forms, and the controls the program's windows
// use. Properties live here, in plain C++; the backend turns them into windows (win32) or into
// a simulated desktop with a scripted user (sim). One GUI thread; event handlers that throw
// reach Application::HandleException, never the platform.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/text.h"
#include "platform/top_windows.h"

namespace platform {

// An error that the framework reports in its standard error box (a refused file write, a shell
// object that cannot be created).
class FrameworkError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Colours as $00BBGGRR numbers; system colours carry the high byte $FF.
using Color = std::uint32_t;
inline constexpr Color clBlack = 0x000000;
inline constexpr Color clNavy = 0x800000;
inline constexpr Color clGray = 0x808080;
inline constexpr Color clSilver = 0xC0C0C0;
inline constexpr Color clAqua = 0xFFFF00;
inline constexpr Color clSkyBlue = 0xEBCE87;
inline constexpr Color clCream = 0xFFFBF0;  // RGB 240, 251, 255
inline constexpr Color clBtnFace = 0xFF00000F;
inline constexpr Color clWindowText = 0xFF000008;
inline constexpr Color clDefault = 0x20000000;  // take the parent's

inline constexpr int kCharsetDefault = 1;
inline constexpr int kCharsetShiftJis = 128;

struct Font {
  Text name = u"MS Sans Serif";
  int height = -11;  // negative: character height in pixels
  bool bold = false;
  bool italic = false;
  Color color = clWindowText;
  int charset = kCharsetDefault;
  friend bool operator==(const Font&, const Font&) = default;
};
// Height of a font of `points` at 96 dots per inch.
int FontHeightForPoints(int points);

struct Bounds {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const Bounds&, const Bounds&) = default;
};

enum class ControlKind { Label, Panel, CheckBox, ListBox, Memo, Image, Button };
enum class Alignment { Left, Center, Right };
enum class Bevel { None, Raised, Lowered };

class Form;

// Backend state attached to a control or form (a window, or nothing in the simulator).
struct Peer;
struct PeerDeleter {
  void operator()(Peer* peer) const;
};
using PeerPtr = std::unique_ptr<Peer, PeerDeleter>;

class Control {
 public:
  Control(Form& form, Control* parent, Text name, ControlKind kind, Bounds bounds);
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  Form& form() const { return form_; }
  Control* parent() const { return parent_; }
  const Text& name() const { return name_; }
  ControlKind kind() const { return kind_; }

  const Bounds& bounds() const { return bounds_; }
  void SetBounds(const Bounds& bounds);
  void SetTop(int top);
  void SetHeight(int height);
  const Text& caption() const { return caption_; }
  void SetCaption(const Text& caption);
  bool visible() const { return visible_; }
  void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  const Font& font() const { return font_; }
  void SetFont(const Font& font);
  Color color() const { return color_; }
  void SetColor(Color color);
  int tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }
  bool transparent() const { return transparent_; }
  void SetTransparent(bool transparent);
  Alignment alignment() const { return alignment_; }
  void SetAlignment(Alignment alignment);
  bool tabStop() const { return tabStop_; }
  void SetTabStop(bool tabStop) { tabStop_ = tabStop; }

  // Visible on screen: itself, every parent and the form are visible.
  bool Showing() const;
  // Takes input: itself, every parent and the form are enabled.
  bool Responsive() const;

  std::function<void(Control& sender)> onClick;
  // A mouse click as the platform delivers it: ignored unless the control is showing and
  // responsive. Returns whether the click reached the control.
  bool Click();
  void Repaint();

  Peer* peer() const { return peer_.get(); }
  void SetPeer(PeerPtr peer) { peer_ = std::move(peer); }

 protected:
  void Changed();

 private:
  Form& form_;
  Control* parent_;
  Text name_;
  ControlKind kind_;
  Bounds bounds_;
  Text caption_;
  bool visible_ = true;
  bool enabled_ = true;
  Font font_;
  Color color_ = clDefault;
  int tag_ = 0;
  bool transparent_ = false;
  Alignment alignment_ = Alignment::Left;
  bool tabStop_ = false;
  PeerPtr peer_;
};

class Label : public Control {
 public:
  Label(Form& form, Control* parent, Text name, Bounds bounds)
      : Control(form, parent, std::move(name), ControlKind::Label, bounds) {}
};

// A panel; the program also uses panels as buttons that answer the mouse only.
class Panel : public Control {
 public:
  Panel(Form& form, Control* parent, Text name, Bounds bounds)
      : Control(form, parent, std::move(name), ControlKind::Panel, bounds) {}
  Bevel bevelOuter() const { return bevelOuter_; }
  Bevel bevelInner() const { return bevelInner_; }
  void SetBevels(Bevel outer, Bevel inner);

 private:
  Bevel bevelOuter_ = Bevel::Raised;
  Bevel bevelInner_ = Bevel::None;
};

class CheckBox : public Control {
 public:
  CheckBox(Form& form, Control* parent, Text name, Bounds bounds)
      : Control(form, parent, std::move(name), ControlKind::CheckBox, bounds) {}
  bool checked() const { return checked_; }
  void SetChecked(bool checked);

 private:
  bool checked_ = false;
};

// A list box; the program also uses a hidden one as a plain list of texts.
class ListBox : public Control {
 public:
  ListBox(Form& form, Control* parent, Text name, Bounds bounds)
      : Control(form, parent, std::move(name), ControlKind::ListBox, bounds) {}
  const std::vector<Text>& items() const { return items_; }
  int Count() const { return static_cast<int>(items_.size()); }
  const Text& Item(int index) const { return items_.at(static_cast<std::size_t>(index)); }
  void Clear();
  void Add(const Text& item);
  void Assign(std::vector<Text> items);
  void BeginUpdate() { ++updating_; }
  void EndUpdate();

 private:
  std::vector<Text> items_;
  int updating_ = 0;
};

// A multi-line text box (read-only where the program shows a text).
class Memo : public Control {
 public:
  Memo(Form& form, Control* parent, Text name, Bounds bounds)
      : Control(form, parent, std::move(name), ControlKind::Memo, bounds) {}
  const std::vector<Text>& lines() const { return lines_; }
  void SetLines(std::vector<Text> lines);
  bool readOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
  bool verticalScrollBar() const { return verticalScrollBar_; }
  void SetVerticalScrollBar(bool on) { verticalScrollBar_ = on; }

 private:
  std::vector<Text> lines_;
  bool readOnly_ = false;
  bool verticalScrollBar_ = false;
};

class Image : public Control {
 public:
  Image(Form& form, Control* parent, Text name, Bounds bounds)
      : Control(form, parent, std::move(name), ControlKind::Image, bounds) {}
  // Name of a picture among the program's resources.
  const Text& picture() const { return picture_; }
  void SetPicture(const Text& picture) { picture_ = picture; }

 private:
  Text picture_;
};

// A push button (takes the keyboard focus, unlike the panels used as buttons).
class Button : public Control {
 public:
  Button(Form& form, Control* parent, Text name, Bounds bounds)
      : Control(form, parent, std::move(name), ControlKind::Button, bounds) {}
};

class Timer {
 public:
  Timer(Form& form, Text name, std::uint32_t intervalMs);
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  Form& form() const { return form_; }
  const Text& name() const { return name_; }
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  std::uint32_t interval() const { return interval_; }
  std::function<void(Timer& sender)> onTimer;
  void Fire();

  Peer* peer() const { return peer_.get(); }
  void SetPeer(PeerPtr peer) { peer_ = std::move(peer); }

 private:
  Form& form_;
  Text name_;
  std::uint32_t interval_;
  bool enabled_ = false;
  PeerPtr peer_;
};

enum class WindowState { Normal, Minimized };
enum class BorderStyle { Dialog, Sizeable };
enum class FormPosition { DesktopCenter, ScreenCenter };

inline constexpr int kModalResultNone = 0;
inline constexpr int kModalResultOk = 1;
inline constexpr int kModalResultCancel = 2;

class Form {
 public:
  Form(Text name, Text caption, int clientWidth, int clientHeight);
  virtual ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  const Text& name() const { return name_; }
  const Text& caption() const { return caption_; }
  void SetCaption(const Text& caption);
  int clientWidth() const { return clientWidth_; }
  int clientHeight() const { return clientHeight_; }
  Color color() const { return color_; }
  void SetColor(Color color);
  const Font& font() const { return font_; }
  void SetFont(const Font& font) { font_ = font; }
  BorderStyle borderStyle() const { return borderStyle_; }
  bool borderIcons() const { return borderIcons_; }
  void SetBorder(BorderStyle style, bool borderIcons);
  bool stayOnTop() const { return stayOnTop_; }
  void SetStayOnTop(bool stayOnTop) { stayOnTop_ = stayOnTop; }
  FormPosition position() const { return position_; }
  void SetPosition(FormPosition position) { position_ = position; }
  bool alphaBlend() const { return alphaBlend_; }
  void SetAlphaBlend(bool on) { alphaBlend_ = on; }

  bool visible() const { return visible_; }
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  WindowState windowState() const { return windowState_; }
  void SetWindowState(WindowState state);
  bool modal() const { return modal_; }

  // Runs the on-show handler (before the form becomes visible), shows the form, and handles
  // messages until a modal result is set; then hides it and returns the result.
  int ShowModal();
  void Show();
  void Hide();
  // A modal form ends its modal run with Cancel; any other form is hidden.
  void Close();
  int modalResult() const { return modalResult_; }
  void SetModalResult(int result) { modalResult_ = result; }
  void Repaint();

  std::function<void(Form& sender)> onShow;

  WindowHandle Handle() const;
  const std::vector<Control*>& controls() const { return controls_; }
  const std::vector<Timer*>& timers() const { return timers_; }
  Control* FindControl(const Text& name) const;

  Peer* peer() const { return peer_.get(); }
  void SetPeer(PeerPtr peer) { peer_ = std::move(peer); }

 private:
  friend class Control;
  friend class Timer;
  void SetVisibleNow(bool visible);

  Text name_;
  Text caption_;
  int clientWidth_;
  int clientHeight_;
  Color color_ = clBtnFace;
  Font font_;
  BorderStyle borderStyle_ = BorderStyle::Sizeable;
  bool borderIcons_ = true;
  bool stayOnTop_ = false;
  FormPosition position_ = FormPosition::DesktopCenter;
  bool alphaBlend_ = false;
  bool visible_ = false;
  bool enabled_ = true;
  WindowState windowState_ = WindowState::Normal;
  bool modal_ = false;
  int modalResult_ = kModalResultNone;
  std::vector<Control*> controls_;
  std::vector<Timer*> timers_;
  PeerPtr peer_;
};

// The application object: title, main form, message loop, termination.
class Application {
 public:
  static void Initialize();
  static const Text& Title();
  static void SetTitle(const Text& title);
  // Shows the main form and handles messages until termination is requested.
  static void Run(Form& mainForm);
  static void Terminate();
  static bool Terminated();
  // Handles every message that is pending now, without waiting.
  static void ProcessMessages();
  // The framework's standard error box: the message (with a full stop added) and one OK.
  static void HandleException(const std::exception& error);
  // Runs an event handler; what it throws goes to HandleException.
  static void Dispatch(const std::function<void()>& handler);
  static WindowHandle Handle();
  // Forgets the title and the termination request (a new run in the same process).
  static void Reset();
};

}  // namespace platform
