/*
 * Asks the system what identifies this machine and how many processors this process may use. The
 * functions keep no state and do not call one another; where the system gives no answer, they fall
 * back to a second source or a plain default.
 */
#include "host/files/MachineFacts.h"

#include "host/files/FileOps.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <sched.h>
#include <unistd.h>

namespace tav {

namespace {

std::string firstLine(const std::string& path) {
    std::string text = ReadFileBytes(path, 256);
    const std::size_t end = text.find_first_of("\r\n");
    if (end != std::string::npos)
        text.resize(end);
    return text;
}

} // namespace

std::string SystemMachineId() {
    std::string id = firstLine("/etc/machine-id");
    return id.empty() ? firstLine("/var/lib/dbus/machine-id") : id;
}

std::string SystemHostName() {
    // The zeroed buffer and the byte held back from gethostname keep the name NUL-terminated even
    // when it is cut.
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

std::string RandomHexId() {
    std::string hex;
    try {
        std::random_device device;
        for (int i = 0; i < 4; ++i) {
            char part[9];
            // Zero padding keeps each draw eight digits wide: 0x1f gives "0000001f".
            std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(device()));
            hex += part;
        }
    } catch (const std::exception&) {
        // A device failing midway yields "" rather than a short id.
        hex.clear();
    }
    return hex;
}

int AllowedProcessors() {
    cpu_set_t allowed;
    int processors = 0;
    if (::sched_getaffinity(0, sizeof(allowed), &allowed) == 0)
        processors = CPU_COUNT(&allowed);
    // The affinity call fails where the kernel's mask is larger than cpu_set_t; the online count
    // then stands in.
    if (processors <= 0)
        processors = static_cast<int>(::sysconf(_SC_NPROCESSORS_ONLN));
    return std::max(processors, 1);
}

} // namespace tav
