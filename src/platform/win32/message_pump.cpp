#include "platform/win32/message_pump.h"

#include <utility>

#include "platform/forms.h"

namespace platform::win32 {

namespace {

std::exception_ptr deferred;

}  // namespace

void DeferException(std::exception_ptr error) {
  if (!deferred) deferred = std::move(error);
}

void HandleMessage(const MSG& message) {
  if (message.message == WM_QUIT) {
    Application::Terminate();
    return;
  }
  if (!HandleDialogKey(message)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // Also what a window procedure kept while a system modal loop (a message box) ran.
  if (deferred) std::rethrow_exception(std::exchange(deferred, nullptr));
}

void HandleQueuedMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) HandleMessage(message);
}

}  // namespace platform::win32
