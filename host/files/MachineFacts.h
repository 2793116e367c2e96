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

} // namespace tav
