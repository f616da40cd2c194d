#include "platform/sim/registry_store.h"

namespace platform::sim {

RegistryStore::RegistryStore() = default;

}  // namespace platform::sim
