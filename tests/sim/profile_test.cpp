#include "platform/profile.h"

#include <gtest/gtest.h>

#include "platform/sim/machine.h"

namespace platform {
namespace {

using sim::TraceEvent;

// A PC with "C:\Trelvo" and a CD in D:.
class ProfileTest : public ::testing::Test {
 protected:
  ProfileTest() {
    machine.files.AddDrive(u'C', false);
    machine.files.ForceDirectories(u"C:\\Trelvo");
    machine.files.ForceDirectories(u"C:\\Windows");
    machine.files.AddDrive(u'D', false);
    machine.files.WriteFile(u"D:\\Setup.ini", "[Setup]\r\nName=TLK7\r\n");
    machine.files.AddDrive(u'D', true);
  }

  void Put(const Text& path, const std::string& bytes) {
    ASSERT_EQ(machine.files.WriteFile(path, bytes), kSuccess);
  }
  std::string Bytes(const Text& path) const {
    return machine.files.ReadFile(path).value_or("<missing>");
  }

  sim::Machine machine;
  sim::MachineScope scope{machine};
};

std::string Utf16Le(std::u16string_view text) {
  std::string bytes = "\xFF\xFE";
  for (char16_t unit : text) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

TEST_F(ProfileTest, LookupFollowsPrivateProfileRules) {
  Put(u"C:\\Trelvo\\Setup.ini",
      "Orphan=before any section\r\n"
      "[Setup]\r\n"
      "  Version = 4.5  \r\n"
      "Quoted=\"  spaced  \"\r\n"
      "Single='x'\n"
      "Mixed=\"x'\r\n"
      "Lone=\"\r\n"
      "NoEquals\r\n"
      ";Comment=hidden\r\n"
      "Empty=\r\n"
      "Version=second\r\n"
      "[ setup ]\r\n"
      "Late=in a duplicate section\r\n"
      "[Other\r\n"
      "Key=under a header without ']'\r\n"
      "[Tail]\r\n"
      "Last=no line break");
  const struct {
    const char16_t* section;
    const char16_t* key;
    const char16_t* expected;
  } cases[] = {
      {u"Setup", u"Version", u"4.5"},  // whitespace trimmed, first of duplicate keys
      {u"SETUP", u"version", u"4.5"},
      {u"Setup", u"Quoted", u"  spaced  "},
      {u"Setup", u"Single", u"x"},
      {u"Setup", u"Mixed", u"\"x'"},
      {u"Setup", u"Lone", u"\""},
      {u"Setup", u"NoEquals", u"default"},
      {u"Setup", u"Comment", u"default"},
      {u"Setup", u";Comment", u"hidden"},  // no comment syntax: just a key
      {u"Setup", u"Empty", u""},
      {u"Setup", u"Late", u"default"},  // only the first matching section counts
      {u"Setup", u"Orphan", u"default"},
      {u"Other", u"Key", u"under a header without ']'"},
      {u"Tail", u"Last", u"no line break"},
      {u"Missing", u"Version", u"default"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadProfileString(u"c:\\TRELVO\\setup.INI", c.section, c.key, u"default"), c.expected)
        << ToUtf8(c.section) << "/" << ToUtf8(c.key);
  }
}

TEST_F(ProfileTest, MissingFileGivesTheDefaultWithoutTrailingBlanks) {
  EXPECT_EQ(ReadProfileString(u"C:\\Trelvo\\None.ini", u"S", u"K", u"def"), u"def");
  EXPECT_EQ(ReadProfileString(u"C:\\No\\None.ini", u"S", u"K", u"def  "), u"def");
  EXPECT_EQ(ReadProfileString(u"E:\\None.ini", u"S", u"K", u"   "), u"");
  EXPECT_EQ(ReadProfileString(u"C:\\Trelvo", u"S", u"K", u"def"), u"def");  // a folder
}

TEST_F(ProfileTest, ReadReturnsAtMost2047Characters) {
  const Text exact(2047, u'a');
  const Text longer = Text(2047, u'b') + u"cut";
  Put(u"C:\\Trelvo\\Long.ini",
      ToUtf8(u"[S]\r\nExact=" + exact + u"\r\nLonger=" + longer + u"\r\n"));
  EXPECT_EQ(ReadProfileString(u"C:\\Trelvo\\Long.ini", u"S", u"Exact", u""), exact);
  EXPECT_EQ(ReadProfileString(u"C:\\Trelvo\\Long.ini", u"S", u"Longer", u""), Text(2047, u'b'));
  EXPECT_EQ(ReadProfileString(u"C:\\Trelvo\\Long.ini", u"S", u"None", longer), Text(2047, u'b'));
}

TEST_F(ProfileTest, WriteCreatesFileSectionAndKey) {
  ASSERT_TRUE(
      WriteProfileString(u"c:\\trelvo\\qrvInstaller.log", u"qrvInstaller", u"Status", u"S"));
  EXPECT_EQ(Bytes(u"C:\\Trelvo\\qrvInstaller.log"), "[qrvInstaller]\r\nStatus=S\r\n");
  ASSERT_TRUE(WriteProfileString(u"C:\\Trelvo\\qrvInstaller.log", u"QRVINSTALLER", u"Step",
                                 u"インストール"));
  ASSERT_TRUE(WriteProfileString(u"C:\\Trelvo\\qrvInstaller.log", u"Next", u"Key", u"v"));
  EXPECT_EQ(Bytes(u"C:\\Trelvo\\qrvInstaller.log"),
            "[qrvInstaller]\r\nStatus=S\r\nStep=インストール\r\n[Next]\r\nKey=v\r\n");
  EXPECT_EQ(ReadProfileString(u"C:\\Trelvo\\qrvInstaller.log", u"qrvinstaller", u"STEP", u""),
            u"インストール");
  // A bare name lives in the Windows folder.
  ASSERT_TRUE(WriteProfileString(u"qrv.ini", u"S", u"K", u"v"));
  EXPECT_EQ(ReadProfileString(u"C:\\WINDOWS\\QRV.INI", u"S", u"K", u""), u"v");

  const TraceEvent first = machine.trace.OfKind("ini").front();
  EXPECT_EQ(first.path, "C:\\Trelvo\\qrvInstaller.log");
  EXPECT_EQ(first.name, "[qrvInstaller] Status");
  EXPECT_EQ(first.newValue, "S");
}

TEST_F(ProfileTest, WriteChangesOneLineAndKeepsEveryOtherByte) {
  const std::string head =
      "; written by hand \xFF\xC0 not UTF-8\n"
      "[Setup]\r\n"
      "Name = TLK7\r\n";
  const std::string tail =
      "\r\n"
      "[Other]\n"
      "Status=kept\n"
      "[setup]\r\n"
      "Status=in a duplicate section\r\n";
  Put(u"C:\\Trelvo\\Setup.ini", head + "  STATUS = old  \r\n" + tail);

  ASSERT_TRUE(WriteProfileString(u"C:\\Trelvo\\Setup.ini", u"setup", u"Status", u"new"));
  EXPECT_EQ(Bytes(u"C:\\Trelvo\\Setup.ini"), head + "STATUS=new\r\n" + tail);

  // A new key goes after the section's last line, before the blank line that ends it.
  ASSERT_TRUE(WriteProfileString(u"C:\\Trelvo\\Setup.ini", u"Setup", u"Step", u"2"));
  EXPECT_EQ(Bytes(u"C:\\Trelvo\\Setup.ini"), head + "STATUS=new\r\nStep=2\r\n" + tail);

  // A file without a final line break gets one before the new section.
  Put(u"C:\\Trelvo\\Open.ini", "[A]\nx=1");
  ASSERT_TRUE(WriteProfileString(u"C:\\Trelvo\\Open.ini", u"A", u"y", u"2"));
  ASSERT_TRUE(WriteProfileString(u"C:\\Trelvo\\Open.ini", u"B", u"z", u"3"));
  EXPECT_EQ(Bytes(u"C:\\Trelvo\\Open.ini"), "[A]\nx=1\r\ny=2\r\n[B]\r\nz=3\r\n");
}

TEST_F(ProfileTest, Utf16FileIsReadAndWrittenAsUtf16) {
  Put(u"C:\\Trelvo\\Wide.ini", Utf16Le(u"[S]\r\nName=日本\r\nOther=1\r\n"));
  EXPECT_EQ(ReadProfileString(u"C:\\Trelvo\\Wide.ini", u"s", u"name", u""), u"日本");
  ASSERT_TRUE(WriteProfileString(u"C:\\Trelvo\\Wide.ini", u"S", u"Name", u"新しい"));
  ASSERT_TRUE(WriteProfileString(u"C:\\Trelvo\\Wide.ini", u"T", u"K", u"v"));
  EXPECT_EQ(Bytes(u"C:\\Trelvo\\Wide.ini"),
            Utf16Le(u"[S]\r\nName=新しい\r\nOther=1\r\n[T]\r\nK=v\r\n"));
}

TEST_F(ProfileTest, RefusedWriteReturnsFalseAndChangesNothing) {
  Put(u"C:\\Trelvo\\Locked.ini", "[S]\r\nK=old\r\n");
  ASSERT_EQ(machine.files.SetReadOnly(u"C:\\Trelvo\\Locked.ini", true), kSuccess);
  const Text refused[] = {u"C:\\Missing\\New.ini",   u"D:\\Setup.ini", u"D:\\New.ini",
                          u"C:\\Trelvo\\Locked.ini", u"C:\\Trelvo",    u"E:\\New.ini"};
  for (const Text& file : refused) {
    EXPECT_FALSE(WriteProfileString(file, u"S", u"K", u"new")) << ToUtf8(file);
  }
  EXPECT_FALSE(machine.files.DirectoryExists(u"C:\\Missing"));
  EXPECT_FALSE(machine.files.FileExists(u"D:\\New.ini"));
  EXPECT_EQ(Bytes(u"D:\\Setup.ini"), "[Setup]\r\nName=TLK7\r\n");
  EXPECT_EQ(Bytes(u"C:\\Trelvo\\Locked.ini"), "[S]\r\nK=old\r\n");
  const TraceEvent failed = machine.trace.OfKind("ini")[1];
  EXPECT_EQ(failed.action, "could not write");
  EXPECT_EQ(failed.path, "D:\\Setup.ini");
  EXPECT_EQ(failed.newValue, "new");
  EXPECT_EQ(failed.reason, "write-protected medium");
}

TEST_F(ProfileTest, BinaryAndBrokenFilesAreReadAsText) {
  using namespace std::string_literals;
  Put(u"C:\\Trelvo\\Binary.ini", "\0\0[\n=\n[S\0junk]\nK=a\0b\n\xFF\xFE"s);
  EXPECT_EQ(ReadProfileString(u"C:\\Trelvo\\Binary.ini", u"S\0junk"s, u"K", u""), u"a\0b"s);
  ASSERT_TRUE(WriteProfileString(u"C:\\Trelvo\\Binary.ini", u"New", u"K", u"v"));
  EXPECT_EQ(ReadProfileString(u"C:\\Trelvo\\Binary.ini", u"New", u"K", u""), u"v");

  Put(u"C:\\Trelvo\\Odd.ini", Utf16Le(u"[S]\nK=v") + "\x41");  // a stray last byte
  EXPECT_EQ(ReadProfileString(u"C:\\Trelvo\\Odd.ini", u"S", u"K", u""), u"v\uFFFD");
}

TEST_F(ProfileTest, HugeFileIsHandledInOnePass) {
  std::string bytes;
  for (int i = 0; i < 100000; ++i) {
    bytes += "[Section" + std::to_string(i) + "]\r\nKey=" + std::to_string(i) + "\r\n";
  }
  Put(u"C:\\Trelvo\\Huge.ini", bytes);
  ASSERT_TRUE(WriteProfileString(u"C:\\Trelvo\\Huge.ini", u"section99999", u"key", u"last"));
  EXPECT_EQ(ReadProfileString(u"C:\\Trelvo\\Huge.ini", u"Section99999", u"Key", u""), u"last");
  EXPECT_EQ(Bytes(u"C:\\Trelvo\\Huge.ini").size(), bytes.size() - 1);
}

}  // namespace
}  // namespace platform
