#include "platform/sim/machine.h"

#include <algorithm>
#include <stdexcept>

namespace platform::sim {

namespace {

Machine* installed = nullptr;

// No real run does more than a few dozen things at one instant; a program that starts itself
// without waiting does them without end and without time passing.
constexpr std::uint64_t kEventsPerInstantLimit = 1000;

bool Later(const auto& a, const auto& b) {
  return a.time != b.time ? a.time > b.time : a.order > b.order;
}

}  // namespace

WindowsFamily MachineDescription::family() const {
  return platformId == 2 && major >= 6 ? WindowsFamily::VistaOrLater : WindowsFamily::Xp;
}

std::uint16_t MachineDescription::ArchitectureFor32BitProcess() const {
  if (architecture32Bit) return *architecture32Bit;
  return is64Bit() ? std::uint16_t{0} : architecture;
}

Machine::Machine(MachineDescription machineDescription)
    : description(std::move(machineDescription)) {
  registry.SetIs64BitMachine(description.is64Bit());
}

bool Machine::ProgramElevated() const { return program.elevated || description.elevated; }

bool Machine::ProgramMayWriteMachine() const {
  if (!description.administrator) return false;
  return !description.uac || ProgramElevated();
}

RegistryAccessor Machine::ProgramRegistryAccessor() const {
  return RegistryAccessor{true, ProgramMayWriteMachine()};
}

void Machine::Schedule(Millis time, std::function<void()> action) {
  events_.push_back({std::max(time, clock.now()), nextOrder_++, std::move(action)});
  std::push_heap(events_.begin(), events_.end(), [](const Event& a, const Event& b) {
    return Later(a, b);
  });
}

Millis Machine::NextEventTime() const { return events_.empty() ? kNever : events_.front().time; }

void Machine::AdvanceTo(Millis time) {
  while (!events_.empty() && events_.front().time <= time) {
    std::pop_heap(events_.begin(), events_.end(), [](const Event& a, const Event& b) {
      return Later(a, b);
    });
    Event event = std::move(events_.back());
    events_.pop_back();
    clock.AdvanceTo(event.time);
    CountEventAtInstant();
    event.action();
  }
  clock.AdvanceTo(time);
}

void Machine::CountEventAtInstant() {
  if (clock.now() != instant_) {
    instant_ = clock.now();
    eventsAtInstant_ = 0;
  }
  if (++eventsAtInstant_ > kEventsPerInstantLimit) {
    throw RunStopped{"hung: the simulated programs did " + std::to_string(kEventsPerInstantLimit) +
                     " things at " + FormatTime(instant_) +
                     " without time passing (a program that starts itself without end?)"};
  }
}

MachineScope::MachineScope(Machine& machine) : previous_(installed) { installed = &machine; }

MachineScope::~MachineScope() { installed = previous_; }

Machine* InstalledMachine() { return installed; }

Machine& CurrentMachine() {
  if (installed == nullptr) throw std::logic_error("no simulated machine is installed");
  return *installed;
}

}  // namespace platform::sim
