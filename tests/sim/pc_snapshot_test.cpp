#include "platform/sim/pc_snapshot.h"

#include <gtest/gtest.h>

namespace platform::sim {
namespace {

TEST(PcChanges, ListsAddedChangedAndRemovedValuesAndFiles) {
  Machine machine;
  machine.files.AddDrive(u'C', false);
  machine.files.WriteFile(u"C:\\a.txt", "1");
  machine.files.WriteFile(u"C:\\b.txt", "1");
  machine.registry.Create(Hive::LocalMachine, u"SOFTWARE\\K").SetValue(RegValue::Dword(u"V", 1));
  const PcSnapshot before = TakeSnapshot(machine);
  machine.files.WriteFile(u"C:\\a.txt", "2");
  machine.files.DeleteFile(u"C:\\b.txt");
  machine.registry.Find(Hive::LocalMachine, u"SOFTWARE\\K")->SetValue(RegValue::String(u"S", u"x"));
  const auto changes = DescribeChanges(before, TakeSnapshot(machine));
  EXPECT_EQ(changes, (std::vector<std::string>{"+ registry HKLM\\SOFTWARE\\K\\S = \"x\"",
                                               "~ file C:\\a.txt", "- file C:\\b.txt"}));
}

}  // namespace
}  // namespace platform::sim
