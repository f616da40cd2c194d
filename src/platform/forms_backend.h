// What the forms framework asks of a backend. Only forms.cpp and the backends include this.
#pragma once

#include "platform/forms.h"

namespace platform::backend {

void ApplicationInitialized();
void ApplicationTitleChanged();
WindowHandle ApplicationHandle();

void FormCreated(Form& form);
void FormDestroyed(Form& form);
// Caption, colour, enabled state, window state changed.
void FormChanged(Form& form);
void FormVisibilityChanged(Form& form);
// A backend may make a form's window only when it is first needed: the handle asks for it.
WindowHandle FormHandle(const Form& form);
void FormRepaint(Form& form);

void ControlCreated(Control& control);
void ControlChanged(Control& control);
void ControlRepaint(Control& control);

void TimerChanged(Timer& timer);

// A modal run of `form` begins or ends (other windows are disabled meanwhile).
void ModalBegins(Form& form);
void ModalEnds(Form& form);

// Waits for the next message and handles it. `modal` is the innermost form in a modal run, or
// null in the application's own loop.
void HandleNextMessage(Form* modal);
void HandlePendingMessages();

// The framework's error box.
void ShowErrorBox(const Text& message, const Text& caption);

}  // namespace platform::backend
