#include "host/qt/net/WebDavStore.h"

#include <curl/curl.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdio>
#include <memory>
#include <random>

namespace tav {

namespace {

constexpr std::size_t kMaxListing = 4u << 20;

struct Body {
    std::string bytes;
    std::size_t limit = 0;
    bool tooLarge = false;
};

std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
    Body& body = *static_cast<Body*>(user);
    const std::size_t n = size * count;
    if (body.bytes.size() + n > body.limit) {
        body.tooLarge = true;
        return 0; // ends the transfer
    }
    body.bytes.append(data, n);
    return n;
}

struct Upload {
    const std::string* bytes;
    std::size_t at = 0;
};

std::size_t supply(char* data, std::size_t size, std::size_t count, void* user) {
    Upload& up = *static_cast<Upload*>(user);
    const std::size_t n = std::min(size * count, up.bytes->size() - up.at);
    up.bytes->copy(data, n, up.at);
    up.at += n;
    return n;
}

// A redirected PUT sends its body again from the start.
int seekUpload(void* user, curl_off_t offset, int origin) {
    Upload& up = *static_cast<Upload*>(user);
    if (origin != SEEK_SET || offset < 0 || static_cast<std::size_t>(offset) > up.bytes->size())
        return CURL_SEEKFUNC_CANTSEEK;
    up.at = static_cast<std::size_t>(offset);
    return CURL_SEEKFUNC_OK;
}

// Percent-encodes one path segment.
std::string encodeSegment(const std::string& segment) {
    std::string out;
    for (const unsigned char c : segment) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            static const char* digits = "0123456789ABCDEF";
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

std::string encodePath(const std::string& path) {
    std::string out;
    std::size_t from = 0;
    while (true) {
        const std::size_t slash = path.find('/', from);
        out +=
            encodeSegment(path.substr(from, slash == std::string::npos ? std::string::npos : slash - from));
        if (slash == std::string::npos)
            return out;
        out += '/';
        from = slash + 1;
    }
}

std::string decodePercent(const std::string& text) {
    std::string out;
    auto value = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() + 0 && value(text[i + 1]) >= 0 && value(text[i + 2]) >= 0) {
            out += static_cast<char>(value(text[i + 1]) * 16 + value(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The path part of an address or an href: after "scheme://host" when there is one.
std::string pathOf(const std::string& address) {
    const std::size_t scheme = address.find("://");
    if (scheme == std::string::npos)
        return address;
    const std::size_t slash = address.find('/', scheme + 3);
    return slash == std::string::npos ? std::string("/") : address.substr(slash);
}

struct Answer {
    long code = 0;
    CURLcode result = CURLE_OK;
    Body body;
};

class Request {
public:
    Request(const SyncPlace& place, const WebDavStore::Limits& limits, const std::string& url,
            std::size_t limit)
        : m_curl(curl_easy_init(), curl_easy_cleanup) {
        m_answer.body.limit = limit;
        if (!m_curl)
            return;
        CURL* c = m_curl.get();
        curl_easy_setopt(c, CURLOPT_URL, url.c_str());
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, limits.connectMs);
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, limits.totalMs);
        if (!limits.caFile.empty())
            curl_easy_setopt(c, CURLOPT_CAINFO, limits.caFile.c_str());
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &m_answer.body);
        const bool https = url.rfind("https://", 0) == 0;
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, https ? "https" : "http,https");
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(c, CURLOPT_MAXREDIRS, 3L);
        curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, https ? "https" : "http,https");
        curl_easy_setopt(c, CURLOPT_UNRESTRICTED_AUTH, 0L);
        if (!place.user.empty()) {
            curl_easy_setopt(c, CURLOPT_USERNAME, place.user.c_str());
            curl_easy_setopt(c, CURLOPT_PASSWORD, place.password.c_str());
            curl_easy_setopt(c, CURLOPT_HTTPAUTH, CURLAUTH_BASIC | CURLAUTH_DIGEST);
        }
    }
    ~Request() {
        if (m_headers)
            curl_slist_free_all(m_headers);
    }
    CURL* handle() { return m_curl.get(); }
    void header(const std::string& line) { m_headers = curl_slist_append(m_headers, line.c_str()); }
    Answer& run() {
        if (!m_curl) {
            m_answer.result = CURLE_FAILED_INIT;
            return m_answer;
        }
        if (m_headers)
            curl_easy_setopt(m_curl.get(), CURLOPT_HTTPHEADER, m_headers);
        m_answer.result = curl_easy_perform(m_curl.get());
        curl_easy_getinfo(m_curl.get(), CURLINFO_RESPONSE_CODE, &m_answer.code);
        return m_answer;
    }

private:
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> m_curl;
    curl_slist* m_headers = nullptr;
    Answer m_answer;
};

// What went wrong, for the settings window (never the password or the address's user part).
StoreAnswer failure(const Answer& answer) {
    if (answer.body.tooLarge)
        return {StoreStatus::Failed, "服务器的回答过大"};
    if (answer.result == CURLE_OPERATION_TIMEDOUT)
        return {StoreStatus::Failed, "服务器超时"};
    if (answer.result == CURLE_UNSUPPORTED_PROTOCOL || answer.result == CURLE_TOO_MANY_REDIRECTS)
        return {StoreStatus::Failed, "服务器的转向被拒绝"};
    if (answer.result != CURLE_OK)
        return {StoreStatus::Failed, std::string("无法连接服务器：") + curl_easy_strerror(answer.result)};
    if (answer.code == 401 || answer.code == 403)
        return {StoreStatus::Failed, "服务器拒绝了用户名或密码"};
    if (answer.code >= 300 && answer.code < 400)
        return {StoreStatus::Failed, "服务器的转向被拒绝"};
    return {StoreStatus::Failed, "服务器错误 " + std::to_string(answer.code)};
}

bool ok(const Answer& a) {
    return a.result == CURLE_OK && a.code >= 200 && a.code < 300;
}

std::string randomTag() {
    std::random_device device;
    return std::to_string(device()) + std::to_string(device());
}

} // namespace

WebDavStore::WebDavStore(SyncPlace place, Limits limits)
    : m_place(std::move(place)), m_limits(std::move(limits)) {
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
    m_base = m_place.url;
    if (m_base.empty() || m_base.back() != '/')
        m_base += '/';
    m_base += "tavrelo-sync/";
}

std::vector<std::string> WebDavStore::NamesInPropfind(const std::string& xml, const std::string& folderPath) {
    std::vector<std::string> names;
    const int options = XML_PARSE_NONET | XML_PARSE_NOENT * 0 | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "propfind.xml", nullptr, options);
    if (!doc)
        return names;
    std::string folder = decodePercent(folderPath);
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    // Every <response> of the answer: its <href>, and whether it is a collection.
    std::vector<xmlNodePtr> stack{xmlDocGetRootElement(doc)};
    while (!stack.empty()) {
        xmlNodePtr node = stack.back();
        stack.pop_back();
        for (xmlNodePtr n = node; n; n = n->next) {
            if (n->type != XML_ELEMENT_NODE)
                continue;
            if (xmlStrcmp(n->name, BAD_CAST "response") == 0) {
                std::string href;
                bool collection = false;
                std::vector<xmlNodePtr> inner{n->children};
                while (!inner.empty()) {
                    xmlNodePtr m = inner.back();
                    inner.pop_back();
                    for (; m; m = m->next) {
                        if (m->type != XML_ELEMENT_NODE)
                            continue;
                        if (xmlStrcmp(m->name, BAD_CAST "href") == 0 && href.empty()) {
                            xmlChar* text = xmlNodeGetContent(m);
                            href = text ? reinterpret_cast<const char*>(text) : "";
                            xmlFree(text);
                        } else if (xmlStrcmp(m->name, BAD_CAST "collection") == 0) {
                            collection = true;
                        }
                        if (m->children)
                            inner.push_back(m->children);
                    }
                }
                const std::string path = decodePercent(pathOf(href));
                if (!collection && path.size() > folder.size() &&
                    path.compare(0, folder.size(), folder) == 0 &&
                    path.find('/', folder.size()) == std::string::npos) {
                    std::string name = path.substr(folder.size());
                    if (!name.empty() && name[0] != '.')
                        names.push_back(std::move(name));
                }
            } else if (n->children) {
                stack.push_back(n->children);
            }
        }
    }
    xmlFreeDoc(doc);
    return names;
}

bool WebDavStore::resting(StoreAnswer& answer) const {
    if (std::chrono::steady_clock::now() >= m_restUntil)
        return false;
    answer = {StoreStatus::Failed, m_restError};
    return true;
}

StoreAnswer WebDavStore::noted(long curlResult, StoreAnswer failure) {
    if (curlResult == CURLE_OPERATION_TIMEDOUT || curlResult == CURLE_COULDNT_CONNECT) {
        m_restUntil = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        m_restError = failure.error;
    }
    return failure;
}

StoreAnswer WebDavStore::list(const std::string& folder, std::vector<std::string>& names) {
    names.clear();
    if (StoreAnswer rest; resting(rest))
        return rest;
    const std::string url = m_base + encodePath(folder) + "/";
    Request request(m_place, m_limits, url, kMaxListing);
    curl_easy_setopt(request.handle(), CURLOPT_CUSTOMREQUEST, "PROPFIND");
    static const std::string body =
        "<?xml version=\"1.0\"?><propfind xmlns=\"DAV:\"><prop><resourcetype/></prop></propfind>";
    curl_easy_setopt(request.handle(), CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(request.handle(), CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    request.header("Depth: 1");
    request.header("Content-Type: application/xml");
    const Answer& answer = request.run();
    if (answer.result == CURLE_OK && answer.code == 404)
        return {StoreStatus::Missing, {}};
    if (!ok(answer))
        return noted(answer.result, failure(answer));
    names = NamesInPropfind(answer.body.bytes, pathOf(url));
    return {StoreStatus::Done, {}};
}

StoreAnswer WebDavStore::read(const std::string& path, std::string& bytes, std::size_t maxBytes) {
    bytes.clear();
    if (StoreAnswer rest; resting(rest))
        return rest;
    Request request(m_place, m_limits, m_base + encodePath(path), maxBytes);
    const Answer& answer = request.run();
    if (answer.result == CURLE_OK && answer.code == 404)
        return {StoreStatus::Missing, {}};
    if (!ok(answer))
        return noted(answer.result, failure(answer));
    bytes = answer.body.bytes;
    return {StoreStatus::Done, {}};
}

StoreAnswer WebDavStore::writeWhole(const std::string& path, const std::string& bytes) {
    if (StoreAnswer rest; resting(rest))
        return rest;
    // The folders first: MKCOL of one that exists answers 405, which is fine.
    std::string folder;
    for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        for (const std::string& url : {m_base, m_base + encodePath(path.substr(0, slash)) + "/"}) {
            if (url == folder)
                continue;
            Request mkcol(m_place, m_limits, url, 64 * 1024);
            curl_easy_setopt(mkcol.handle(), CURLOPT_CUSTOMREQUEST, "MKCOL");
            const Answer& made = mkcol.run();
            if (made.result != CURLE_OK)
                return noted(made.result, failure(made));
            folder = url;
        }
    }
    const std::size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    const std::string temporary = m_base + encodePath(dir + "." + name + ".tmp-" + randomTag());
    const std::string target = m_base + encodePath(path);

    Request put(m_place, m_limits, temporary, 64 * 1024);
    Upload upload{&bytes};
    curl_easy_setopt(put.handle(), CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(put.handle(), CURLOPT_READFUNCTION, supply);
    curl_easy_setopt(put.handle(), CURLOPT_READDATA, &upload);
    curl_easy_setopt(put.handle(), CURLOPT_SEEKFUNCTION, seekUpload);
    curl_easy_setopt(put.handle(), CURLOPT_SEEKDATA, &upload);
    curl_easy_setopt(put.handle(), CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(bytes.size()));
    put.header("Content-Type: text/tab-separated-values; charset=utf-8");
    const Answer& stored = put.run();
    if (!ok(stored))
        return noted(stored.result, failure(stored));

    Request move(m_place, m_limits, temporary, 64 * 1024);
    curl_easy_setopt(move.handle(), CURLOPT_CUSTOMREQUEST, "MOVE");
    move.header("Destination: " + target);
    move.header("Overwrite: T");
    const Answer& moved = move.run();
    if (!ok(moved)) {
        Request remove(m_place, m_limits, temporary, 64 * 1024);
        curl_easy_setopt(remove.handle(), CURLOPT_CUSTOMREQUEST, "DELETE");
        remove.run();
        return noted(moved.result, failure(moved));
    }
    return {StoreStatus::Done, {}};
}

} // namespace tav
