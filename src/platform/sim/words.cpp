#include "platform/sim/words.h"

namespace platform::sim {

bool SplitWords(const Text& line, std::vector<Text>* words, std::string* error) {
  words->clear();
  std::size_t i = 0;
  const std::size_t n = line.size();
  for (;;) {
    while (i < n && (line[i] == u' ' || line[i] == u'\t' || line[i] == u'\r')) ++i;
    if (i >= n || line[i] == u'#') return true;
    Text word;
    if (line[i] == u'"') {
      ++i;
      bool closed = false;
      while (i < n) {
        if (line[i] == u'\\' && i + 1 < n && line[i + 1] == u'"') {
          word.push_back(u'"');
          i += 2;
        } else if (line[i] == u'"') {
          ++i;
          closed = true;
          break;
        } else {
          word.push_back(line[i++]);
        }
      }
      if (!closed) {
        *error = "unterminated quote";
        return false;
      }
    } else {
      while (i < n && line[i] != u' ' && line[i] != u'\t' && line[i] != u'\r') {
        word.push_back(line[i++]);
      }
    }
    words->push_back(std::move(word));
  }
}

std::string Quote(const Text& word) {
  std::string out = "\"";
  out += ToUtf8(ReplaceAll(word, u"\"", u"\\\""));
  out += "\"";
  return out;
}

}  // namespace platform::sim
