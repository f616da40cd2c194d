// The word syntax of the simulator's text files (answers, program scripts, machine files):
// words separated by blanks; "double quotes" group a word, inside which \" stands for a quote
// and every other backslash is literal (Windows paths read as written); # starts a comment.
#pragma once

#include <string>
#include <vector>

#include "platform/text.h"

namespace platform::sim {

// False with `error` set for an unterminated quote.
bool SplitWords(const Text& line, std::vector<Text>* words, std::string* error);
// The word quoted back into that syntax (UTF-8).
std::string Quote(const Text& word);

}  // namespace platform::sim
