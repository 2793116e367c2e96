#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace tav {

// HTTP(S) GET of a small resource (a version text, a signature) through
// CurlTransfer, in a local event loop (window events keep being handled). The
// limits hold for the whole answer, status lines and headers included: "" on
// any failure, an error status, no whole answer within timeoutMs, more than
// maxBytes received, or stop() turning true. Redirects are followed within
// the same limits, never from https to http.
std::string HttpGet(const std::string& url, int timeoutMs, std::size_t maxBytes,
                    const std::function<bool()>& stop = {});

// Starts a program without a shell and without waiting for it. Paths and
// arguments are UTF-8; false when it could not be started.
bool StartDetached(const std::string& path, const std::vector<std::string>& arguments);

} // namespace tav
