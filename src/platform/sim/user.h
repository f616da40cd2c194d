// The scripted user: answers to modal windows, message boxes and consent prompts, in order.
//
// Answer lines ('#' starts a comment):
//   window NAME click CONTROL [after "COMMAND LINE"]   NAME: form name or caption
//   window NAME close                                   the system's close command
//   msgbox BUTTON [expect "TEXT"]                       BUTTON: OK, Cancel, Yes, No
//   consent allow|deny                                  the elevation prompt
// "after" runs the command line as the user would by hand (elevated, to its end) first.
#pragma once

#include <deque>
#include <string>

#include "platform/sim/clock.h"
#include "platform/text.h"

namespace platform::sim {

enum class AnswerKind { Window, MessageBox, Consent };

struct Answer {
  AnswerKind kind = AnswerKind::Window;
  Text window;       // Window: form name or caption
  bool close = false;
  Text control;      // Window: the control clicked
  Text after;        // Window: command line run by hand before the click
  Text button;       // MessageBox
  Text expect;       // MessageBox: text the box must contain
  bool allow = true; // Consent
  std::string source;  // "answers:3" for messages
  std::string Describe() const;
};

class User {
 public:
  // Replaces the answers; on error nothing changes and `error` reads "<file>:<line>: <what>".
  bool Load(const std::string& content, const std::string& fileName, std::string* error);
  void Add(Answer answer) { answers_.push_back(std::move(answer)); }
  bool HasAnswer() const { return !answers_.empty(); }
  const Answer& Peek() const { return answers_.front(); }
  Answer Take();
  std::size_t remaining() const { return answers_.size(); }
  // Remaining answers in the file's syntax, for saving the PC back.
  std::string Save() const;

  // How long the user takes to react to a window or box.
  Millis reactionTime = 2000;

 private:
  std::deque<Answer> answers_;
};

}  // namespace platform::sim
