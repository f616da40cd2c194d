// Figures: the smallest Win32 program that shows a window, to compare start-up times with.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  MessageBoxW(nullptr, L"hello", L"qrvbench message box", MB_OK);
  return 0;
}
