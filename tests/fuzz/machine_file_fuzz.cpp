// machine.txt: any text parses or is refused without fault, the refusal saying where; what
// parses is written back with a new clock (as qrvsim saves a PC) and reads back the same.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_check.h"
#include "platform/sim/pc_folder.h"

using namespace platform;
using namespace platform::sim;
using fuzz::Check;

namespace {

struct Parsed {
  MachineDescription description;
  PcFolderInfo info;
  Millis clock = 0;
  std::vector<std::pair<char16_t, bool>> drives;
};

bool SameDescription(const MachineDescription& a, const MachineDescription& b) {
  return a.name == b.name && a.platformId == b.platformId && a.major == b.major &&
         a.minor == b.minor && a.servicePack == b.servicePack &&
         a.versionQueryFails == b.versionQueryFails && a.architecture == b.architecture &&
         a.hasNativeSystemInfo == b.hasNativeSystemInfo && a.uac == b.uac &&
         a.administrator == b.administrator && a.userName == b.userName && a.year == b.year;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string content(reinterpret_cast<const char*>(data), size);
  Parsed first;
  std::string error;
  if (!ParseMachineFile(content, "machine.txt", &first.description, &first.info, &first.clock,
                        &first.drives, &error)) {
    Check(error.starts_with("machine.txt:"), "a refusal names the file", error);
    return 0;
  }
  Check(!first.drives.empty(), "a machine has a drive");
  for (const auto& [letter, readOnly] : first.drives) {
    Check(letter >= u'A' && letter <= u'Z', "a drive is a letter");
  }
  // An hour later, as a run would leave it, within the latest time a PC folder holds.
  const Millis clock = std::min(first.clock + 3600000, kLatestClock);
  const std::string saved = MachineFileWithClock(content, clock);
  Parsed second;
  Check(ParseMachineFile(saved, "saved.txt", &second.description, &second.info, &second.clock,
                         &second.drives, &error),
        "a saved machine file parses", error + "\n" + saved);
  Check(SameDescription(first.description, second.description), "a saved machine keeps its description",
        saved);
  Check(first.info.program == second.info.program && first.drives == second.drives,
        "a saved machine keeps its program and drives", saved);
  Check(second.clock == clock, "a saved machine has the new clock", saved);
  Check(MachineFileWithClock(saved, clock) == saved, "saving again changes nothing");
  return 0;
}
