#include "platform/command_line.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(CommandLine, SplitsTheWayTheRuntimeDoes) {
  struct Case {
    Text line;
    std::vector<Text> expected;
  };
  const Case cases[] = {
      {u"prog.exe", {u"prog.exe"}},
      {u"\"C:\\A B\\prog.exe\" tok English AutoUpdate",
       {u"C:\\A B\\prog.exe", u"tok", u"English", u"AutoUpdate"}},
      {u"prog  \t tok", {u"prog", u"tok"}},
      {u"prog a\"b c\"d", {u"prog", u"ab cd"}},
      {u"prog \"\" after", {u"prog"}},  // an empty argument ends the list
      {u"prog \u65E5\u672C\u8A9E", {u"prog", u"\u65E5\u672C\u8A9E"}},
      {u"", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SplitCommandLine(c.line), c.expected) << ToUtf8(c.line);
  }
}

}  // namespace
}  // namespace platform
