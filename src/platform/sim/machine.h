// The simulated PC: description, virtual clock, registry, drives, desktop, processes, the
// scripted user and the trace. A test or qrvsim installs one machine with MachineScope; the
// seam's functions then act on it as the running program ("the front-end process").
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/sim/clock.h"
#include "platform/sim/desktop.h"
#include "platform/sim/machine_description.h"
#include "platform/sim/file_system.h"
#include "platform/sim/processes.h"
#include "platform/sim/registry_store.h"
#include "platform/sim/trace.h"
#include "platform/sim/user.h"
#include "platform/text.h"

namespace platform::sim {

// Ends a simulated run: hung, or a window that the user script cannot answer. Deliberately
// not a std::exception, so no handler of the program catches it.
struct RunStopped {
  std::string reason;
};

// The front-end's own process as the seam presents it.
struct ProgramContext {
  Text path = u"D:\\qrvInstaller.exe";
  Text commandLine = u"D:\\qrvInstaller.exe";
  Text currentDirectory = u"D:\\";
  bool elevated = false;
};

class Machine {
 public:
  explicit Machine(MachineDescription description = {});

  MachineDescription description;
  Clock clock;
  Trace trace{clock};
  RegistryStore registry;
  FileSystem files;
  Desktop desktop{*this};
  Processes processes{*this};
  User user;
  ProgramContext program;

  // Rights of the front-end process for the registry and the drives.
  bool ProgramElevated() const;
  RegistryAccessor ProgramRegistryAccessor() const;
  bool ProgramMayWriteMachine() const;

  // Advances the clock to `time`, running every machine event due on the way (simulated
  // programs keep working while the front-end sleeps).
  void AdvanceTo(Millis time);
  // Schedules `action` at `time` on the machine's own timeline.
  void Schedule(Millis time, std::function<void()> action);
  // The time of the next machine event, or kNever.
  Millis NextEventTime() const;

 private:
  // Stops a run whose events never let the clock move on.
  void CountEventAtInstant();

  struct Event {
    Millis time;
    std::uint64_t order;
    std::function<void()> action;
  };
  std::vector<Event> events_;  // a heap ordered by (time, order)
  std::uint64_t nextOrder_ = 0;
  Millis instant_ = -1;           // the time of the last event run
  std::uint64_t eventsAtInstant_ = 0;
};

// Installs a machine for the seam's functions for the scope's lifetime.
class MachineScope {
 public:
  explicit MachineScope(Machine& machine);
  ~MachineScope();
  MachineScope(const MachineScope&) = delete;
  MachineScope& operator=(const MachineScope&) = delete;

 private:
  Machine* previous_;
};

// The installed machine; throws std::logic_error when none is.
Machine& CurrentMachine();
// The installed machine, or null.
Machine* InstalledMachine();

}  // namespace platform::sim
