/*
 * Runs a single HTTP or HTTPS request on a libcurl multi handle that moves only while step() is
 * called. start() checks the scheme and sets up the handles; step() then lets libcurl run, which
 * calls back through CurlCallbacks into headerLine(), bodyBytes(), goOn() and the upload methods.
 * These count bytes, pass the answer to the caller's functions and, to end early, note the reason
 * in m_ourEnd, which step() prefers to libcurl's own result. After the end the handles are gone,
 * and m_end and m_result remain for fault() and faultText().
 */
#include "host/qt/net/CurlTransfer.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <curl/curl.h>
#include <mutex>
#include <string_view>

namespace tav {

TransferLimits SmallResourceLimits(int timeoutMs, std::size_t maxBytes) {
    // Headers and body share the one byte limit here, so long headers leave less room for the
    // body.
    const auto bytes = static_cast<std::int64_t>(maxBytes);
    return {bytes, bytes, timeoutMs, timeoutMs, timeoutMs, 5, 0};
}

TransferLimits PackageLimits(std::int64_t maxBodyBytes) {
    constexpr std::int64_t kHeaderBytes = 64 * 1024;
    constexpr int kWaitMs = 30000;
    // The total is the body plus the header allowance: 1048576 bytes of body give 1114112. Short
    // headers leave some of that to the body, so the exact body limit is the caller's to check.
    return {maxBodyBytes + kHeaderBytes, kHeaderBytes, kWaitMs, kWaitMs, 0, 5, 0};
}

TransferLimits SyncRequestLimits(int connectMs, int totalMs, std::int64_t maxBodyBytes) {
    constexpr std::int64_t kHeaderBytes = 64 * 1024;
    return {maxBodyBytes + kHeaderBytes, kHeaderBytes, totalMs, totalMs, totalMs, 3, connectMs};
}

// Owns the libcurl handles and the header list. The easy handle must leave the multi handle before
// either is cleaned up, and the list goes last because the easy handle points to it. added is set
// only once the handle has really joined.
struct CurlTransfer::Curl {
    CURLM* multi = curl_multi_init();
    CURL* easy = curl_easy_init();
    curl_slist* headers = nullptr;
    bool added = false;
    ~Curl() {
        if (added)
            curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
        curl_multi_cleanup(multi);
        curl_slist_free_all(headers);
    }
};

// libcurl's callbacks, handed on to the transfer.
struct CurlCallbacks {
    static std::size_t header(char* data, std::size_t size, std::size_t count, void* transfer) {
        const std::size_t n = size * count;
        // A count other than n makes libcurl end the transfer with a write error; the real reason
        // is already in m_ourEnd.
        return static_cast<CurlTransfer*>(transfer)->headerLine(data, n) ? n : 0;
    }
    static std::size_t body(char* data, std::size_t size, std::size_t count, void* transfer) {
        const std::size_t n = size * count;
        return static_cast<CurlTransfer*>(transfer)->bodyBytes(data, n) ? n : 0;
    }
    static int progress(void* transfer, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        return static_cast<CurlTransfer*>(transfer)->goOn() ? 0 : 1;
    }
    static std::size_t upload(char* data, std::size_t size, std::size_t count, void* transfer) {
        return static_cast<CurlTransfer*>(transfer)->uploadBytes(data, size * count);
    }
    // A redirected or authenticated upload sends its body again from the start.
    static int seek(void* transfer, curl_off_t offset, int origin) {
        return origin == SEEK_SET && static_cast<CurlTransfer*>(transfer)->rewindUpload(offset)
                   ? CURL_SEEKFUNC_OK
                   : CURL_SEEKFUNC_CANTSEEK;
    }
};

namespace {

std::int64_t nowMs() {
    // The steady clock doesn't jump when the system time is changed, so the time limits hold.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() &&
           (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               // tolower() is undefined for negative values, which a plain char above 127 may
               // have.
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

} // namespace

CurlTransfer::CurlTransfer() = default;
// Defined here because the unique_ptr can only delete Curl where its full type is known.
CurlTransfer::~CurlTransfer() = default;

std::int64_t CurlTransfer::elapsedMs() const {
    return nowMs() - m_startMs;
}

bool CurlTransfer::start(const std::string& url, const TransferLimits& limits, std::int64_t rangeFrom,
                         HeadersSeen headers, BodyBytes body, std::function<bool()> stop) {
    TransferRequest get;
    get.rangeFrom = rangeFrom;
    return start(url, get, limits, std::move(headers), std::move(body), std::move(stop));
}

bool CurlTransfer::start(const std::string& url, const TransferRequest& request, const TransferLimits& limits,
                         HeadersSeen headers, BodyBytes body, std::function<bool()> stop) {
    static std::once_flag initialised;
    // libcurl's global setup is done once per process, however many transfers there are.
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    m_curl.reset();
    // Failed stands until the very end of start(), so an early return leaves a transfer that
    // step() won't touch.
    m_end = TransferEnd::Failed;
    const bool https = startsWithNoCase(url, "https://");
    if (!https && !startsWithNoCase(url, "http://"))
        return false;
    // Kept local until everything has worked; a return before that frees the handles.
    auto curl = std::make_unique<Curl>();
    if (!curl->multi || !curl->easy)
        return false;
    m_limits = limits;
    m_headersSeen = std::move(headers);
    m_body = std::move(body);
    m_stop = std::move(stop);
    m_headers.clear();
    m_status = 0;
    m_headersEnded = m_headersDelivered = false;
    m_received = m_headerBytes = 0;
    m_ourEnd = TransferEnd::Running;
    m_result = 0;
    // libcurl doesn't copy a body given by POSTFIELDS, so it is kept here until the transfer ends
    // and the request needn't outlive this call.
    m_upload = request.hasBody ? request.body : std::string();
    m_uploaded = 0;

    CURL* e = curl->easy;
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect never goes from https to http.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, https ? "https" : "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(limits.maxRedirects));
    // Keeps libcurl from using signals for its timeouts, which would affect the whole process.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "Tavrelo");
    // Without this a proxy's answer to CONNECT would reach headerLine(), count against the limits
    // and pass for the end of the headers.
    curl_easy_setopt(e, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &CurlCallbacks::header);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &CurlCallbacks::body);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
    // libcurl calls the progress function, and with it goOn(), only when this is off.
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &CurlCallbacks::progress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, this);
    if (limits.maxBytes > 0) // an announced length beyond it fails at once
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    if (limits.totalMs > 0)
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.totalMs));
    // The first limit that is set wins: connectMs, then firstByteMs, then totalMs. With none of
    // them libcurl's own default stays.
    if (const int connect = limits.connectMs > 0     ? limits.connectMs
                            : limits.firstByteMs > 0 ? limits.firstByteMs
                                                     : limits.totalMs;
        connect > 0)
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connect));
    if (limits.stallMs > 0) {
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
        // libcurl counts whole seconds, so the time is rounded up: 1500 ms gives 2 s, and 1 ms
        // gives 1 s rather than 0, which would turn the check off.
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, static_cast<long>((limits.stallMs + 999) / 1000));
    }
    // A range of our own rather than libcurl's resume, which refuses a server
    // that answers with the whole resource; the caller starts again then.
    if (request.rangeFrom > 0)
        curl_easy_setopt(e, CURLOPT_RANGE, (std::to_string(request.rangeFrom) + "-").c_str());
    if (!request.caFile.empty())
        curl_easy_setopt(e, CURLOPT_CAINFO, request.caFile.c_str());
    if (!request.user.empty()) {
        curl_easy_setopt(e, CURLOPT_USERNAME, request.user.c_str());
        curl_easy_setopt(e, CURLOPT_PASSWORD, request.password.c_str());
        // With both allowed, libcurl first learns what the server offers and then picks the
        // stronger. The body may have to be sent again for that, hence the seek callback.
        curl_easy_setopt(e, CURLOPT_HTTPAUTH, CURLAUTH_BASIC | CURLAUTH_DIGEST);
        curl_easy_setopt(e, CURLOPT_UNRESTRICTED_AUTH, 0L); // not to another host
    }
    // A PUT with a body is read piece by piece through uploadBytes(); other bodies are handed over
    // as one block, with the method's name put in place of POST.
    if (request.method == "PUT" && request.hasBody) {
        curl_easy_setopt(e, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(e, CURLOPT_READFUNCTION, &CurlCallbacks::upload);
        curl_easy_setopt(e, CURLOPT_READDATA, this);
        curl_easy_setopt(e, CURLOPT_SEEKFUNCTION, &CurlCallbacks::seek);
        curl_easy_setopt(e, CURLOPT_SEEKDATA, this);
        curl_easy_setopt(e, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(m_upload.size()));
    } else {
        if (request.method != "GET")
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        if (request.hasBody) {
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, m_upload.data());
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_upload.size()));
        }
    }
    for (const std::string& line : request.headers)
        curl->headers = curl_slist_append(curl->headers, line.c_str());
    if (curl->headers)
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, curl->headers);
    if (curl_multi_add_handle(curl->multi, e) != CURLM_OK)
        return false;
    curl->added = true;
    // Only a handle that has joined is kept. The clock starts before m_end becomes Running, as
    // goOn() measures from it.
    m_curl = std::move(curl);
    m_startMs = nowMs();
    m_end = TransferEnd::Running;
    return true;
}

bool CurlTransfer::headerLine(const char* data, std::size_t size) {
    // Neither count is reset by a redirect: with 64 KiB allowed, two answers with 40 KiB of
    // headers each are too large.
    m_received += static_cast<std::int64_t>(size);
    m_headerBytes += static_cast<std::int64_t>(size);
    if ((m_limits.maxBytes > 0 && m_received > m_limits.maxBytes) ||
        (m_limits.maxHeaderBytes > 0 && m_headerBytes > m_limits.maxHeaderBytes)) {
        m_ourEnd = TransferEnd::TooLarge;
        return false;
    }
    const std::string_view line = trimmed(std::string_view(data, size));
    if (startsWithNoCase(line, "HTTP/")) { // the next answer: a redirect's target, or after "100 Continue"
        m_headers.clear();
        m_headersEnded = false;
    } else if (line.empty()) {
        // The blank line ends this answer's headers; a further status line opens them again.
        m_headersEnded = true;
    } else if (const std::size_t colon = line.find(':'); colon != std::string_view::npos && colon > 0) {
        // "ETag: x" is kept as "etag" and "x". A repeated name gets an entry of its own, and a
        // line without a name is passed over.
        std::string name(trimmed(line.substr(0, colon)));
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        m_headers.emplace_back(std::move(name), std::string(trimmed(line.substr(colon + 1))));
    }
    return true;
}

// Tells the caller the status and headers once, from the first body byte or, for an empty body,
// from step(). libcurl drops the bodies of redirects it follows, so this is the last answer.
bool CurlTransfer::deliverHeaders() {
    if (m_headersDelivered)
        return true;
    m_headersDelivered = true;
    long status = 0;
    curl_easy_getinfo(m_curl->easy, CURLINFO_RESPONSE_CODE, &status);
    m_status = static_cast<int>(status);
    if (m_headersSeen && !m_headersSeen(m_status, m_headers)) {
        m_ourEnd = TransferEnd::Stopped;
        return false;
    }
    return true;
}

bool CurlTransfer::bodyBytes(const char* data, std::size_t size) {
    if (!deliverHeaders())
        return false;
    m_received += static_cast<std::int64_t>(size);
    // Checked before the bytes are passed on: with a limit of 100 and 90 received, a piece of 20
    // is refused whole. Reaching exactly 100 is allowed.
    if (m_limits.maxBytes > 0 && m_received > m_limits.maxBytes) {
        m_ourEnd = TransferEnd::TooLarge;
        return false;
    }
    if (m_body && !m_body(data, size)) {
        m_ourEnd = TransferEnd::Stopped;
        return false;
    }
    return true;
}

std::size_t CurlTransfer::uploadBytes(char* data, std::size_t size) {
    // With 8 of 10 bytes sent and room for 16 this gives 2, then 0. m_uploaded never passes the
    // size, so the subtraction can't wrap.
    const std::size_t n = std::min(size, m_upload.size() - m_uploaded);
    m_upload.copy(data, n, m_uploaded);
    m_uploaded += n;
    return n;
}

bool CurlTransfer::rewindUpload(std::int64_t offset) {
    // The sign is tested before the cast, which would make a negative offset huge. An offset equal
    // to the size is valid and leaves nothing to send.
    if (offset < 0 || static_cast<std::uint64_t>(offset) > m_upload.size())
        return false;
    m_uploaded = static_cast<std::size_t>(offset);
    return true;
}

bool CurlTransfer::goOn() {
    if (m_stop && m_stop()) {
        m_ourEnd = TransferEnd::Stopped;
        return false;
    }
    // Headers that never end, however fast they come, end here.
    if (!m_headersEnded && m_limits.firstByteMs > 0 && elapsedMs() > m_limits.firstByteMs) {
        m_ourEnd = TransferEnd::TimedOut;
        return false;
    }
    return true;
}

TransferEnd CurlTransfer::step(int waitMs) {
    if (m_end != TransferEnd::Running || !m_curl)
        return m_end;
    int running = 0;
    // The caller's functions run inside this call, so they must not restart or destroy the
    // transfer.
    curl_multi_perform(m_curl->multi, &running);
    if (running && waitMs > 0) {
        // Waits for network activity or waitMs, whichever is first, and the second perform handles
        // what came. With waitMs 0 step() doesn't wait here.
        curl_multi_poll(m_curl->multi, nullptr, 0, waitMs, nullptr);
        curl_multi_perform(m_curl->multi, &running);
    }
    if (running) {
        // libcurl asks its progress callback at least once a second; the stop
        // and the headers' time are looked at here too, between.
        if (!goOn()) {
            m_curl.reset();
            m_end = m_ourEnd;
        }
        return m_end;
    }
    CURLcode result = CURLE_OK;
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(m_curl->multi, &left))
        if (message->msg == CURLMSG_DONE)
            result = message->data.result;
    // Kept as a number because fault() and faultText() are asked after the handles are gone.
    m_result = static_cast<int>(result);
    if (result == CURLE_OK)
        deliverHeaders(); // an empty body still has its headers
    // Our reason comes first: libcurl reports a callback's refusal only as a write error or an
    // abort. It also covers headers refused just above, where the result is CURLE_OK.
    if (m_ourEnd != TransferEnd::Running)
        m_end = m_ourEnd;
    else if (result == CURLE_OK)
        m_end = TransferEnd::Complete;
    else if (result == CURLE_FILESIZE_EXCEEDED)
        m_end = TransferEnd::TooLarge;
    else if (result == CURLE_OPERATION_TIMEDOUT)
        m_end = TransferEnd::TimedOut;
    else
        m_end = TransferEnd::Failed;
    // Must follow deliverHeaders(), which reads the status from the easy handle.
    m_curl.reset();
    return m_end;
}

TransferFault CurlTransfer::fault() const {
    if (m_end != TransferEnd::Failed && m_end != TransferEnd::TimedOut)
        return TransferFault::None;
    switch (static_cast<CURLcode>(m_result)) {
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST: // offline: the name finds no address
    case CURLE_COULDNT_RESOLVE_PROXY:
        return TransferFault::NoConnection;
    // start() has already turned away other schemes, so this comes from a redirect, such as one
    // from https to http.
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_TOO_MANY_REDIRECTS:
        return TransferFault::Redirect;
    default:
        return TransferFault::Other;
    }
}

std::string CurlTransfer::faultText() const {
    if (m_end != TransferEnd::Failed && m_end != TransferEnd::TimedOut)
        return {};
    return curl_easy_strerror(static_cast<CURLcode>(m_result));
}

} // namespace tav
