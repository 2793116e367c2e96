#pragma once

#include <string>

namespace tav {

// Copies the running executable to target with its permission
// bits, through a temporary file renamed into place, so target is never a
// partial program. False on any failure, and then nothing is left behind.
bool CopyOwnExecutable(const std::string& target);

} // namespace tav
