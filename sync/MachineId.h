#pragma once

#include <functional>
#include <string>

namespace tav {

// This machine as the position sync knows it: an id made once at random, and
// a name for people (the host name).
struct MachineIdentity {
    std::string id;
    std::string name;
};

// Reads the identity kept in file ("SyncMachine.txt" in the run directory).
// When there is none, or it was made on another machine (the system's machine
// id or the host name it was made beside changed: a run directory copied to
// another computer), a new id is made with newId and written, so two machines
// never share one id.
MachineIdentity EnsureMachineIdentity(const std::string& file, const std::string& systemId,
                                      const std::string& hostName, const std::function<std::string()>& newId);

} // namespace tav
