#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tav {

// Every limit of the program's HTTP(S) transfers, in one place. The byte
// limits hold for the whole answer: the status lines and headers of every
// answer on the way (redirects, "100 Continue") and the body. Times run from
// the start and hold across redirects; 0 is no limit.
struct TransferLimits {
    std::int64_t maxBytes = 0;       // everything received
    std::int64_t maxHeaderBytes = 0; // of it, status lines and headers
    int firstByteMs = 0;             // until the last answer's headers are all there
    int stallMs = 0;                 // without a byte received
    int totalMs = 0;                 // the whole transfer
    int maxRedirects = 5;            // followed within the same limits, never from https to http
    int connectMs = 0;               // to connect; 0 is firstByteMs, or totalMs without it
};

// A small resource (the version text, a signature): all within timeoutMs and
// maxBytes.
TransferLimits SmallResourceLimits(int timeoutMs, std::size_t maxBytes);
// The update package: its body up to maxBodyBytes (checked by the caller as
// it writes), 64 KiB of headers, 30 s to the headers and between bytes, and
// as long as it takes in all (the user sees the progress and may pause).
TransferLimits PackageLimits(std::int64_t maxBodyBytes);
// One request of the position sync to its WebDAV server: connectMs to
// connect, all within totalMs, an answer's body up to maxBodyBytes (checked
// by the caller as it reads) and 64 KiB of headers, 3 redirects.
TransferLimits SyncRequestLimits(int connectMs, int totalMs, std::int64_t maxBodyBytes);

// What a request sends besides the address; the default is a plain GET.
struct TransferRequest {
    std::string method = "GET";       // or PUT, PROPFIND, MKCOL, MOVE, DELETE...
    std::vector<std::string> headers; // "Name: value", sent with every hop
    std::string body;                 // sent when hasBody (a PUT's upload), again after a redirect
    bool hasBody = false;
    std::string user;           // with password: basic or digest authentication, as the server asks,
    std::string password;       // never sent to another host a redirect leads to
    std::string caFile;         // certificates to trust besides the system's ("" for none)
    std::int64_t rangeFrom = 0; // above 0: asks for the bytes from there on
};

enum class TransferEnd {
    Running,
    Complete, // the whole answer arrived
    TooLarge, // announced or grown beyond a byte limit
    TimedOut, // a time limit passed
    Stopped,  // the caller said so (a callback's false, stop())
    Failed,   // no connection, a broken answer, too many redirects, a protocol not allowed
};

// Why a transfer failed or timed out, for a caller that tells the user.
enum class TransferFault {
    None,
    NoConnection, // the server refused the connection or could not be reached
    Redirect,     // a redirect not followed: to a protocol not allowed, or too many
    Other,
};

// One request (a GET unless told otherwise) over libcurl, moved on by step() from the caller's loop, so no
// thread waits and the window keeps being served; destroying it ends the
// transfer. Proxies come from the
// environment as libcurl reads them (http_proxy, https_proxy, no_proxy). No
// content encoding is asked for, so a body arrives as sent and is counted as
// such (a compressed bomb stays small).
class CurlTransfer {
public:
    using Headers = std::vector<std::pair<std::string, std::string>>;
    // The last answer's status and headers (names in lower case), before its
    // first body byte; false stops the transfer.
    using HeadersSeen = std::function<bool(int status, const Headers& headers)>;
    // Body bytes as they arrive; false stops the transfer.
    using BodyBytes = std::function<bool(const char* bytes, std::size_t size)>;

    CurlTransfer();
    ~CurlTransfer();
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    // Starts a GET of an http or https URL, asking for the bytes from
    // rangeFrom on when it is above 0 (what comes is the caller's to judge:
    // a server may send the whole resource). stop is asked as the transfer
    // goes; true ends it. False when the transfer cannot start.
    bool start(const std::string& url, const TransferLimits& limits, std::int64_t rangeFrom,
               HeadersSeen headers, BodyBytes body, std::function<bool()> stop = {});
    // The same for any request.
    bool start(const std::string& url, const TransferRequest& request, const TransferLimits& limits,
               HeadersSeen headers, BodyBytes body, std::function<bool()> stop = {});
    // Moves the transfer on, waiting at most waitMs for the network; Running
    // until it has ended, then how.
    TransferEnd step(int waitMs);
    TransferEnd end() const { return m_end; }
    // The last answer's status once its headers were seen, else 0.
    int status() const { return m_status; }
    // After Failed or TimedOut: why, and libcurl's words for it ("" else).
    TransferFault fault() const;
    std::string faultText() const;

private:
    struct Curl;
    friend struct CurlCallbacks;
    bool headerLine(const char* data, std::size_t size);
    bool bodyBytes(const char* data, std::size_t size);
    std::size_t uploadBytes(char* data, std::size_t size);
    bool rewindUpload(std::int64_t offset);
    // False when the transfer is to end: stop() said so, or the headers are late.
    bool goOn();
    bool deliverHeaders();
    std::int64_t elapsedMs() const;

    std::unique_ptr<Curl> m_curl;
    TransferLimits m_limits;
    HeadersSeen m_headersSeen;
    BodyBytes m_body;
    std::function<bool()> m_stop;
    Headers m_headers; // of the answer being read
    int m_status = 0;
    bool m_headersEnded = false;
    bool m_headersDelivered = false;
    std::int64_t m_received = 0;
    std::int64_t m_headerBytes = 0;
    std::int64_t m_startMs = 0;
    TransferEnd m_end = TransferEnd::Running;
    TransferEnd m_ourEnd = TransferEnd::Running; // why a callback of ours ended it
    int m_result = 0;                            // libcurl's code for the transfer's end
    std::string m_upload;                        // the request's body
    std::size_t m_uploaded = 0;
};

} // namespace tav
