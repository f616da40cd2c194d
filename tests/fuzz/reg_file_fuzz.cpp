// The .reg loader: any bytes load or are refused without fault, and what loads is exported and
// loads back into the same registry, names, types and data alike.
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "platform/sim/registry_store.h"

using namespace platform;
using namespace platform::sim;
using fuzz::Check;

namespace {

// Where two trees differ, or empty.
std::string Difference(const RegNode& a, const RegNode& b, const std::string& path) {
  if (a.name != b.name) return path + ": key name " + ToUtf8(a.name) + " / " + ToUtf8(b.name);
  if (a.values.size() != b.values.size()) return path + ": number of values";
  for (std::size_t i = 0; i < a.values.size(); ++i) {
    const RegValue& x = a.values[i];
    const RegValue& y = b.values[i];
    if (x.name != y.name || x.type != y.type || x.data != y.data) {
      return path + ": value " + ToUtf8(x.name) + " / " + ToUtf8(y.name);
    }
  }
  if (a.subkeys.size() != b.subkeys.size()) return path + ": number of subkeys";
  for (auto i = a.subkeys.begin(), j = b.subkeys.begin(); i != a.subkeys.end(); ++i, ++j) {
    if (i->first != j->first) return path + ": subkey " + ToUtf8(i->first) + " / " + ToUtf8(j->first);
    std::string inner = Difference(*i->second, *j->second, path + "\\" + ToUtf8(i->second->name));
    if (!inner.empty()) return inner;
  }
  return {};
}

std::string Difference(const RegistryStore& a, const RegistryStore& b) {
  std::string found = Difference(a.Root(Hive::LocalMachine), b.Root(Hive::LocalMachine), "HKLM");
  return found.empty() ? Difference(a.Root(Hive::CurrentUser), b.Root(Hive::CurrentUser), "HKCU")
                       : found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string content(reinterpret_cast<const char*>(data), size);
  RegistryStore loaded;
  std::string error;
  if (!loaded.ImportReg(content, "fuzz.reg", &error)) {
    Check(error.starts_with("fuzz.reg:"), "a refusal names the file and line", error);
    RegistryStore empty;
    Check(Difference(loaded, empty).empty(), "a refused file changes nothing");
    return 0;
  }
  const std::string exported = loaded.ExportReg();
  RegistryStore reloaded;
  Check(reloaded.ImportReg(exported, "export.reg", &error), "an export loads back", error + "\n" + exported);
  Check(Difference(loaded, reloaded).empty(), "an export reloads the same registry",
        Difference(loaded, reloaded) + "\n" + exported);
  Check(reloaded.ExportReg() == exported, "a reloaded export exports the same text");
  // Loading a registry's own export over it changes nothing.
  Check(loaded.ImportReg(exported, "export.reg", &error), "an export merges back", error);
  Check(Difference(loaded, reloaded).empty(), "merging a registry's own export changes nothing");
  return 0;
}
