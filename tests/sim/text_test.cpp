#include "platform/text.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Text, Utf8RoundTripKeepsJapaneseAndSurrogatePairs) {
  const std::string utf8 = "インストール済 \xF0\x9F\x98\x80 ok";
  const Text text = FromUtf8(utf8);
  EXPECT_EQ(text.substr(0, 7), u"インストール済");
  EXPECT_EQ(ToUtf8(text), utf8);
}

TEST(Text, InvalidUtf8BecomesReplacementCharacters) {
  EXPECT_EQ(FromUtf8("a\xFF" "b"), u"a\uFFFDb");
  EXPECT_EQ(FromUtf8("\xC0\xAF"), u"\uFFFD");   // overlong
  EXPECT_EQ(FromUtf8("\xE3\x82"), u"\uFFFD");   // truncated
  EXPECT_EQ(ToUtf8(u"\xD800x"), "\xEF\xBF\xBDx");  // unpaired surrogate
}

TEST(Text, OrdinalComparisonIsUnsignedAndCaseSensitive) {
  EXPECT_LT(Text(u""), Text(u"4.0"));
  EXPECT_LT(Text(u"4.0"), Text(u"4.5"));
  EXPECT_LT(Text(u"0302"), Text(u"0500"));
  EXPECT_LT(Text(u"Z"), Text(u"a"));
  EXPECT_LT(Text(u"a"), Text(u"\uFF41"));
}

TEST(Text, CaseFoldingForWindowsNames) {
  EXPECT_TRUE(EqualsIgnoreCase(u"Program FIles", u"program files"));
  EXPECT_TRUE(EqualsIgnoreCase(u"\u00E9t\u00E9", u"\u00C9T\u00C9"));
  EXPECT_FALSE(EqualsIgnoreCase(u"ab", u"abc"));
  EXPECT_LT(CompareIgnoreCase(u"apple", u"Banana"), 0);
  EXPECT_GT(CompareIgnoreCase(u"_x", u"a"), 0);  // folded to upper case, '_' sorts after letters
}

TEST(Text, TrimControlsAndHelpers) {
  EXPECT_EQ(TrimControls(u" \t7 \r\n"), u"7");
  EXPECT_EQ(TrimControls(u"   "), u"");
  EXPECT_EQ(ReplaceAll(u"(c) 2013, 2013", u"2013", u"2026"), u"(c) 2026, 2026");
  EXPECT_TRUE(StartsWith(u"Windows XP SP3", u"Windows XP"));
  EXPECT_EQ(Split(u"a\\\\b", u'\\'), (std::vector<Text>{u"a", u"", u"b"}));
}

}  // namespace
}  // namespace platform
