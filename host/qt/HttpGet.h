#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tav {

// HTTP(S) GET of a whole resource with Qt Network, waiting in a local event
// loop (window events keep being handled). "" on any failure: an error
// status, no answer within timeoutMs, or a body longer than maxBytes.
std::string HttpGet(const std::string& url, int timeoutMs, std::size_t maxBytes);

// Starts a program without a shell and without waiting for it. Paths and
// arguments are UTF-8; false when it could not be started.
bool StartDetached(const std::string& path, const std::vector<std::string>& arguments);

} // namespace tav
