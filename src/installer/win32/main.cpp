// The Windows program's entry.
#include <cstdlib>
#include <exception>

#include "installer/installer.h"
#include "platform/forms.h"
#include "platform/win32/handles.h"

namespace {

// The program runs from download and update folders: a DLL planted there must never load, so
// later loads search the system folder only. Windows without this function (before 7 with
// KB2533623) keep their default search order.
void RestrictDllSearch() {
  using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
  // kernel32 is always mapped: asking for its handle loads nothing.
  const auto setDefaultDllDirectories =
      platform::win32::LookUpFunction<SetDefaultDllDirectoriesFunction>(
          GetModuleHandleW(L"kernel32"), "SetDefaultDllDirectories");
  if (setDefaultDllDirectories != nullptr) setDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

// COM as a single-threaded apartment on the GUI thread, for the shell's objects.
class ComApartment {
 public:
  ComApartment() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComApartment() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  HRESULT result_;
};

}  // namespace

// Replaces the runtime's default handler of std::terminate, which prints the exception's
// demangled type and so links the whole C++ demangler (46 KB) into the exe. A GUI program has no
// console to print to; Windows reports the abnormal end.
namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
  RestrictDllSearch();
  const ComApartment com;
  try {
    return installer::Main();
  } catch (const std::exception& error) {
    // What escaped the message loop still gets the framework's error box.
    platform::Application::HandleException(error);
    return 1;
  }
}
