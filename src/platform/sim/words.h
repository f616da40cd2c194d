// The word syntax of the simulator's text files (answers, program scripts, machine files):
// words separated by blanks; "double quotes" group a word; # starts a comment. Inside quotes,
// backslashes are literal (Windows paths read as written) except before a quote, where the
// Windows command-line rule applies: \" is a quote in the word, \\" one backslash and the end.
#pragma once

#include <string>
#include <vector>

#include "platform/text.h"

namespace platform::sim {

// False with `error` set for an unterminated quote.
bool SplitWords(const Text& line, std::vector<Text>* words, std::string* error);
// The word quoted back into that syntax (UTF-8); SplitWords reads it back as it was.
std::string Quote(const Text& word);
// The word as it stands where it needs no quotes, else quoted.
std::string Word(const Text& word);

}  // namespace platform::sim
