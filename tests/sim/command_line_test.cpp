#include "platform/command_line.h"
#include "platform/sim/run.h"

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

// What the simulator hands a started program splits back into the arguments it was given.
TEST(CommandLine, ABuiltLineSplitsBackIntoItsArguments) {
  const std::vector<Text> arguments = {u"tok", u"two words", u"tab\there", u"line\nbreak", u"日本 語",
                                       u"C:\\A B\\"};
  const Text line = sim::CommandLineFor(u"C:\\Program Files\\prog.exe", arguments);
  std::vector<Text> expected = {u"C:\\Program Files\\prog.exe"};
  expected.insert(expected.end(), arguments.begin(), arguments.end());
  EXPECT_EQ(SplitCommandLine(line), expected) << ToUtf8(line);
  EXPECT_EQ(sim::CommandLineFor(u"D:\\p.exe", {u"a", u""}), u"\"D:\\p.exe\" a \"\"");
}

}  // namespace
}  // namespace platform
