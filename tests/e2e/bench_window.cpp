// Figures: the smallest Win32 program with a window of its own, to compare start-up times with.
// Built twice: bare, and (QRV_BENCH_WITH_COM) also loading what qrvInstaller loads before its
// first window: COM, common controls 6 (by manifest) and shell32.
#include <windows.h>
#ifdef QRV_BENCH_WITH_COM
#include <commctrl.h>
#include <objbase.h>
#include <shlobj.h>
#endif

namespace {

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
#ifdef QRV_BENCH_WITH_COM
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  wchar_t folder[MAX_PATH];
  SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, SHGFP_TYPE_CURRENT, folder);
  const wchar_t* title = L"qrvbench with COM";
#else
  const wchar_t* title = L"qrvbench bare";
#endif
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = WindowProcedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = L"qrvbench";
  RegisterClassW(&windowClass);
  HWND window = CreateWindowW(L"qrvbench", title, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                              400, 300, nullptr, nullptr, instance, nullptr);
  ShowWindow(window, SW_SHOW);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
#ifdef QRV_BENCH_WITH_COM
  CoUninitialize();
#endif
  return 0;
}
