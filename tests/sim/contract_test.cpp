// The contract tables on the simulated Windows 7 x64, set up as the end-to-end Wine prefix is:
// the program on drive C:, a user who is not elevated, the current folder a scratch folder.
#include <gtest/gtest.h>

#include "contract/contract.h"
#include "platform/process.h"
#include "sim_pc.h"

namespace platform::sim {
namespace {

class SimFixture : public contract::Fixture {
 public:
  explicit SimFixture(Machine& machine) : machine_(machine) {
    machine_.files.ForceDirectories(Root());
    machine_.files.ForceDirectories(ProgramFolder());
    machine_.files.WriteFile(ProgramFolder() + u"\\qrvcontract.exe", "qrvsim program\n");
    machine_.program.path = ProgramFolder() + u"\\qrvcontract.exe";
    machine_.program.commandLine = u"\"" + machine_.program.path + u"\"";
    machine_.program.currentDirectory = Root();
  }

  bool OnWine() const override { return false; }
  Text Root() const override { return u"C:\\qrvcontract"; }
  Text ProgramFolder() const override { return u"C:\\qrvcontract-bin"; }
  Text UserProfile() const override { return u"C:\\Users\\" + machine_.description.userName; }
  Text CommonAppData() const override { return u"C:\\ProgramData"; }

  void SetString(Hive hive, View view, const Text& key, const Text& name, const Text& value,
                 bool expand) override {
    Set(hive, view, key, RegValue::String(name, value, expand ? RegType::ExpandSz : RegType::Sz));
  }
  void SetDword(Hive hive, View view, const Text& key, const Text& name,
                std::uint32_t value) override {
    Set(hive, view, key, RegValue::Dword(name, value));
  }
  void SetMultiString(Hive hive, View view, const Text& key, const Text& name,
                      const Text& value) override {
    Set(hive, view, key, RegValue::MultiString(name, {value}));
  }
  void SetBinary(Hive hive, View view, const Text& key, const Text& name,
                 const std::string& bytes) override {
    RegValue value;
    value.name = name;
    value.type = RegType::Binary;
    value.data.assign(bytes.begin(), bytes.end());
    Set(hive, view, key, std::move(value));
  }
  void CreateKey(Hive hive, View view, const Text& key) override {
    machine_.registry.Create(hive, Native(hive, view, key));
  }
  bool KeyExists(Hive hive, View view, const Text& key) override {
    return machine_.registry.Find(hive, Native(hive, view, key)) != nullptr;
  }
  void DeleteKey(Hive hive, View view, const Text& key) override {
    machine_.registry.Delete(hive, Native(hive, view, key));
  }

  void WriteFile(const Text& path, const std::string& bytes) override {
    machine_.files.ForceDirectories(ParentPath(path));
    machine_.files.SetReadOnly(path, false);
    ASSERT_EQ(machine_.files.WriteFile(path, bytes), kSuccess) << ToUtf8(path);
  }
  std::optional<std::string> ReadFile(const Text& path) override {
    return machine_.files.ReadFile(path);
  }
  void SetReadOnly(const Text& path, bool readOnly) override {
    machine_.files.SetReadOnly(path, readOnly);
  }
  void MakeProbeProgram(const Text& path) override {
    WriteFile(path, "qrvsim program\nif arg --probe\nfile-write \"" + ToUtf8(Root()) +
                        "\\ran.txt\" \"" + ToUtf8(path) + "\"\nend\n");
  }
  void HoldImage(const Text& path) override {
    WriteFile(path, "qrvsim program\nhang\n");
    CreateProcess(u"\"" + path + u"\"");
  }
  void StopHolders() override {
    for (const auto& process : machine_.processes.all()) {
      if (process->running && process->script.directives.size() == 1 &&
          process->script.directives[0].op == Directive::Op::Hang) {
        machine_.processes.Terminate(process->id);
      }
    }
  }
  void AllowNextElevation() override {
    Answer consent;
    consent.kind = AnswerKind::Consent;
    consent.allow = true;
    machine_.user.Add(consent);
  }

 private:
  Text Native(Hive hive, View view, const Text& key) const {
    RegistryAccessor accessor;
    accessor.is32BitProcess = view == View::Bits32;
    return machine_.registry.ViewPath(hive, key, accessor);
  }
  void Set(Hive hive, View view, const Text& key, RegValue value) {
    machine_.registry.Create(hive, Native(hive, view, key)).SetValue(std::move(value));
  }

  Machine& machine_;
};

std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += "  " + line + "\n";
  return out;
}

TEST(Contract, TheSimulatedWindowsAnswersAsWindowsDoes) {
  using Table = void (*)(contract::Fixture&, contract::Report&);
  const std::pair<const char*, Table> tables[] = {
      {"registry", contract::RegistryContract}, {"profile", contract::ProfileContract},
      {"files", contract::FilesContract},       {"shell", contract::ShellContract},
      {"process", contract::ProcessContract},
  };
  for (const auto& [name, table] : tables) {
    SimPc pc;
    SimFixture fixture(pc.machine);
    contract::Report report;
    table(fixture, report);
    EXPECT_TRUE(report.failures.empty()) << name << ":\n" << Lines(report.failures);
    EXPECT_GT(report.passed, 0) << name;
  }
}

}  // namespace
}  // namespace platform::sim
