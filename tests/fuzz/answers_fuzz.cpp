// answers.txt and the word syntax under it: any text loads or is refused without fault; every
// word quotes back to itself; the answers left are saved and load back as they were.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "platform/sim/user.h"
#include "platform/sim/words.h"

using namespace platform;
using namespace platform::sim;
using fuzz::Check;
using fuzz::Show;

namespace {

bool Same(const Answer& a, const Answer& b) {
  return a.kind == b.kind && a.window == b.window && a.close == b.close &&
         a.control == b.control && a.after == b.after && a.button == b.button &&
         a.expect == b.expect && a.allow == b.allow;
}

void CheckWordsQuoteBack(const Text& line) {
  std::vector<Text> words;
  std::string error;
  if (!SplitWords(line, &words, &error)) return;
  for (const Text& word : words) {
    for (const std::string& written : {Quote(word), Word(word)}) {
      std::vector<Text> back;
      Check(SplitWords(FromUtf8(written), &back, &error) && back.size() == 1 && back[0] == word,
            "a word written back reads as itself", Show(word) + " -> " + written);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string content(reinterpret_cast<const char*>(data), size);
  for (const Text& line : Split(FromUtf8(content), u'\n')) CheckWordsQuoteBack(line);

  User user;
  std::string error;
  if (!user.Load(content, "answers.txt", &error)) {
    Check(error.starts_with("answers.txt:"), "a refusal names the file and line", error);
    Check(!user.HasAnswer(), "a refused file loads nothing");
    return 0;
  }
  const std::string saved = user.Save();
  User reloaded;
  Check(reloaded.Load(saved, "saved.txt", &error), "saved answers load back", error + "\n" + saved);
  Check(reloaded.remaining() == user.remaining(), "saved answers keep their number", saved);
  Check(reloaded.Save() == saved, "saved answers save again the same");
  while (user.HasAnswer()) {
    const Answer a = user.Take();
    const Answer b = reloaded.Take();
    Check(Same(a, b), "saved answers load back as they were", a.Describe() + " / " + b.Describe());
  }
  return 0;
}
