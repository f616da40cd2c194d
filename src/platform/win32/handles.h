// Move-only owners of Windows handles: one template, one closer per handle kind.
#pragma once

#include <utility>

#include "platform/top_windows.h"
#include "platform/win32/windows_include.h"

namespace platform::win32 {

// Owns a handle of type T (null when empty) and gives it to Closer once. No implicit
// conversion to the raw handle: get() lends it, release() gives it up.
template <typename T, typename Closer>
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(T handle) : handle_(handle) {}
  ~UniqueHandle() { reset(); }
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;

  T get() const { return handle_; }
  explicit operator bool() const { return handle_ != T{}; }
  T release() { return std::exchange(handle_, T{}); }
  void reset(T handle = T{}) {
    if (handle_ != T{}) Closer()(handle_);
    handle_ = handle;
  }
  // For out-parameters: closes what is held and lends the slot.
  T* put() {
    reset();
    return &handle_;
  }

 private:
  T handle_{};
};

struct KeyCloser {
  void operator()(HKEY key) const { RegCloseKey(key); }
};
struct HandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
struct FindCloser {
  void operator()(HANDLE search) const { FindClose(search); }
};
struct PidlFreer {
  void operator()(LPITEMIDLIST pidl) const { CoTaskMemFree(pidl); }
};
struct ModuleFreer {
  void operator()(HMODULE module) const { FreeLibrary(module); }
};
struct WindowDestroyer {
  void operator()(HWND window) const { DestroyWindow(window); }
};
struct GdiObjectDeleter {
  void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
struct IconDestroyer {
  void operator()(HICON icon) const { DestroyIcon(icon); }
};
struct ComReleaser {
  void operator()(IUnknown* object) const { object->Release(); }
};

using UniqueKey = UniqueHandle<HKEY, KeyCloser>;
// Process and thread handles; null, never INVALID_HANDLE_VALUE, marks "none" for these.
using UniqueKernelHandle = UniqueHandle<HANDLE, HandleCloser>;
// Searches of FindFirstFileW; a failed search (INVALID_HANDLE_VALUE) is never held.
using UniqueFind = UniqueHandle<HANDLE, FindCloser>;
using UniquePidl = UniqueHandle<LPITEMIDLIST, PidlFreer>;
using UniqueModule = UniqueHandle<HMODULE, ModuleFreer>;
using UniqueWindow = UniqueHandle<HWND, WindowDestroyer>;
using UniqueBrush = UniqueHandle<HBRUSH, GdiObjectDeleter>;
using UniqueFont = UniqueHandle<HFONT, GdiObjectDeleter>;
// Icons from LoadImageW without LR_SHARED; shared ones (LoadIconW) must never be destroyed.
using UniqueIcon = UniqueHandle<HICON, IconDestroyer>;
template <typename Interface>
using ComPtr = UniqueHandle<Interface*, ComReleaser>;

inline HWND ToHwnd(WindowHandle window) { return reinterpret_cast<HWND>(window); }
inline WindowHandle FromHwnd(HWND window) { return reinterpret_cast<WindowHandle>(window); }

// A function of a system DLL looked up at run time (absent on older Windows: null).
template <typename Function>
Function LookUpFunction(HMODULE module, const char* name) {
  if (module == nullptr) return nullptr;
  // Through the generic function-pointer type, which GCC's cast check accepts.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

}  // namespace platform::win32
