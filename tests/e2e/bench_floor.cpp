// Figures: the size floor of a static C++ program with strings, containers and exceptions, built
// with the same options as qrvInstaller.exe.
#include <windows.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int) {
  std::vector<std::u16string> words;
  std::map<std::u16string, int> counts;
  for (const wchar_t* c = commandLine; *c != 0; ++c) {
    words.emplace_back(1, static_cast<char16_t>(*c));
    ++counts[words.back()];
  }
  try {
    if (counts.size() > 1000) throw std::runtime_error("too many");
  } catch (const std::exception& error) {
    MessageBoxA(nullptr, error.what(), "floor", MB_OK);
  }
  return static_cast<int>(counts.size());
}
