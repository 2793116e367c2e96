#pragma once

#include <string>

namespace tav {

// What tells this machine from another: the system's machine id
// ("/etc/machine-id", else D-Bus's copy of it), "" when there is none.
std::string SystemMachineId();
// The host name, "" when it cannot be read.
std::string SystemHostName();
// 16 random bytes as 32 hex digits, from the kernel's generator.
std::string RandomHexId();
// The processors this process may run on (taskset, a container's share
// count), not all the machine has; at least 1.
int AllowedProcessors();

} // namespace tav
