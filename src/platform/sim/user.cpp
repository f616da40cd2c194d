#include "platform/sim/user.h"

#include "platform/sim/words.h"

namespace platform::sim {

std::string Answer::Describe() const {
  std::string text;
  switch (kind) {
    case AnswerKind::Window:
      text = "window " + Quote(window) + (close ? " close" : " click " + Quote(control));
      if (!after.empty()) text += " after " + Quote(after);
      break;
    case AnswerKind::MessageBox:
      text = "msgbox " + Word(button);
      if (!expect.empty()) text += " expect " + Quote(expect);
      break;
    case AnswerKind::Consent:
      text = allow ? "consent allow" : "consent deny";
      break;
  }
  return text;
}

namespace {

bool ParseAnswer(const std::vector<Text>& words, Answer* answer, std::string* what) {
  const Text& verb = words[0];
  if (verb == u"window") {
    answer->kind = AnswerKind::Window;
    if (words.size() >= 3 && words[2] == u"close" && words.size() == 3) {
      answer->window = words[1];
      answer->close = true;
      return true;
    }
    if (words.size() != 4 && !(words.size() == 6 && words[4] == u"after")) {
      *what = "expected: window NAME click CONTROL [after \"COMMAND LINE\"], or window NAME close";
      return false;
    }
    if (words[2] != u"click") {
      *what = "expected 'click' or 'close' after the window name";
      return false;
    }
    answer->window = words[1];
    answer->control = words[3];
    if (words.size() == 6) answer->after = words[5];
    return true;
  }
  if (verb == u"msgbox") {
    answer->kind = AnswerKind::MessageBox;
    if (words.size() != 2 && !(words.size() == 4 && words[2] == u"expect")) {
      *what = "expected: msgbox BUTTON [expect \"TEXT\"]";
      return false;
    }
    answer->button = words[1];
    if (words.size() == 4) answer->expect = words[3];
    return true;
  }
  if (verb == u"consent") {
    answer->kind = AnswerKind::Consent;
    if (words.size() != 2 || (words[1] != u"allow" && words[1] != u"deny")) {
      *what = "expected: consent allow|deny";
      return false;
    }
    answer->allow = words[1] == u"allow";
    return true;
  }
  *what = "unknown answer '" + ToUtf8(verb) + "' (window, msgbox or consent)";
  return false;
}

}  // namespace

bool User::Load(const std::string& content, const std::string& fileName, std::string* error) {
  std::deque<Answer> loaded;
  int lineNumber = 0;
  for (const Text& line : Split(FromUtf8(content), u'\n')) {
    ++lineNumber;
    std::vector<Text> words;
    std::string what;
    if (!SplitWords(line, &words, &what)) {
      *error = fileName + ":" + std::to_string(lineNumber) + ": " + what;
      return false;
    }
    if (words.empty()) continue;
    Answer answer;
    answer.source = fileName + ":" + std::to_string(lineNumber);
    if (!ParseAnswer(words, &answer, &what)) {
      *error = fileName + ":" + std::to_string(lineNumber) + ": " + what;
      return false;
    }
    loaded.push_back(std::move(answer));
  }
  answers_ = std::move(loaded);
  return true;
}

Answer User::Take() {
  Answer answer = std::move(answers_.front());
  answers_.pop_front();
  return answer;
}

std::string User::Save() const {
  std::string out;
  for (const auto& answer : answers_) out += answer.Describe() + "\n";
  return out;
}

}  // namespace platform::sim
