#include "platform/sim/words.h"

namespace platform::sim {

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r'; }

}  // namespace

bool SplitWords(const Text& line, std::vector<Text>* words, std::string* error) {
  words->clear();
  std::size_t i = 0;
  const std::size_t n = line.size();
  for (;;) {
    while (i < n && IsBlank(line[i])) ++i;
    if (i >= n || line[i] == u'#') return true;
    Text word;
    if (line[i] == u'"') {
      ++i;
      bool closed = false;
      while (i < n && !closed) {
        if (line[i] != u'\\') {
          if (line[i] == u'"') {
            closed = true;
          } else {
            word.push_back(line[i]);
          }
          ++i;
          continue;
        }
        // Backslashes are literal unless a quote follows them; then, as in a Windows command
        // line, each pair stands for one and an odd one out makes the quote part of the word.
        std::size_t run = 0;
        while (i < n && line[i] == u'\\') {
          ++run;
          ++i;
        }
        if (i < n && line[i] == u'"') {
          word.append(run / 2, u'\\');
          if (run % 2 == 1) {
            word.push_back(u'"');
            ++i;
          }
        } else {
          word.append(run, u'\\');
        }
      }
      if (!closed) {
        *error = "unterminated quote";
        return false;
      }
    } else {
      while (i < n && !IsBlank(line[i])) word.push_back(line[i++]);
    }
    words->push_back(std::move(word));
  }
}

std::string Quote(const Text& word) {
  Text quoted = u"\"";
  std::size_t backslashes = 0;
  for (const char16_t c : word) {
    if (c == u'\\') {
      ++backslashes;
    } else {
      // Backslashes before a quote are doubled, and the quote itself escaped.
      if (c == u'"') quoted.append(backslashes + 1, u'\\');
      backslashes = 0;
    }
    quoted.push_back(c);
  }
  quoted.append(backslashes, u'\\');  // before the closing quote
  quoted.push_back(u'"');
  return ToUtf8(quoted);
}

std::string Word(const Text& word) {
  const bool plain = !word.empty() && word[0] != u'#' &&
                     word.find_first_of(u" \t\r\"") == Text::npos;
  return plain ? ToUtf8(word) : Quote(word);
}

}  // namespace platform::sim
