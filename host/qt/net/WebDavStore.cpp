/*
 * Lists, reads and replaces files in one folder tree on a WebDAV server. Each public call builds a
 * TransferRequest, runs it to its end in perform, and turns the Answer into a StoreAnswer with ok,
 * missing and failure. A call that timed out or found no server is recorded by noted, and resting
 * then refuses calls until the pause is over. writeWhole uploads under a temporary name and moves
 * that over the target, so a failed upload leaves the old file as it was.
 */
#include "host/qt/net/WebDavStore.h"

#include "host/qt/net/CurlTransfer.h"
#include "host/text/TextOps.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <random>

namespace tav {

namespace {

constexpr std::size_t kMaxListing = 4u << 20;
constexpr std::size_t kMaxOtherAnswer = 64 * 1024; // MKCOL, PUT, MOVE, DELETE
// How long one step of a request waits for the network (the worker has nothing else to do).
constexpr int kStepMs = 100;

// Percent-encodes one path segment.
std::string encodeSegment(const std::string& segment) {
    std::string out;
    // Unsigned on purpose: a UTF-8 byte of 0x80 or more would be negative as a signed char and
    // index outside digits. The byte 0xE4 becomes %E4.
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

// Encodes what lies between the slashes and keeps the slashes themselves: "a b/c" becomes
// "a%20b/c".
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

// The path part of an address or an href: after "scheme://host" when there is one.
std::string pathOf(const std::string& address) {
    const std::size_t scheme = address.find("://");
    if (scheme == std::string::npos)
        return address;
    const std::size_t slash = address.find('/', scheme + 3);
    return slash == std::string::npos ? std::string("/") : address.substr(slash);
}

// The outcome of one request. It starts out as a failure, so a request that never started needs
// only its text set.
struct Answer {
    TransferEnd end = TransferEnd::Failed;
    TransferFault fault = TransferFault::Other;
    std::string faultText;
    int code = 0;
    bool tooLarge = false; // the body went beyond what the call takes
    std::string body;
};

// One request, to its end, within the store's limits and a body of at most maxBody bytes.
Answer perform(const SyncPlace& place, const WebDavStore::Limits& limits, const std::string& url,
               TransferRequest request, std::size_t maxBody) {
    Answer answer;
    request.user = place.user;
    request.password = place.password;
    request.caFile = limits.caFile;
    CurlTransfer transfer;
    const TransferLimits bounds =
        SyncRequestLimits(static_cast<int>(limits.connectMs), static_cast<int>(limits.totalMs),
                          static_cast<std::int64_t>(maxBody));
    const bool started =
        transfer.start(url, request, bounds, {}, [&answer, maxBody](const char* bytes, std::size_t size) {
            // Checked before appending, so body never grows beyond maxBody: with a limit of 65536
            // and 65000 bytes held, 1000 more are refused and the 65000 stay.
            if (answer.body.size() + size > maxBody) {
                answer.tooLarge = true;
                return false; // ends the transfer
            }
            answer.body.append(bytes, size);
            return true;
        });
    // end and fault keep their defaults here, so waited is false and a bad address starts no
    // pause.
    if (!started) {
        answer.faultText = "地址须以 http:// 或 https:// 开头";
        return answer;
    }
    while (transfer.step(kStepMs) == TransferEnd::Running) {
    }
    answer.end = transfer.end();
    answer.fault = transfer.fault();
    answer.faultText = transfer.faultText();
    answer.code = transfer.status();
    return answer;
}

TransferRequest requestOf(const char* method, std::vector<std::string> headers = {}) {
    TransferRequest request;
    request.method = method;
    request.headers = std::move(headers);
    return request;
}

// What went wrong, for the settings window (never the password or the address's user part).
StoreAnswer failure(const Answer& answer) {
    // The order matters: a body refused by the callback also ends the transfer early, and would be
    // reported as a lost connection if the later test came first.
    if (answer.tooLarge || answer.end == TransferEnd::TooLarge)
        return {StoreStatus::Failed, "服务器的回答过大"};
    if (answer.end == TransferEnd::TimedOut)
        return {StoreStatus::Failed, "服务器超时"};
    if (answer.end != TransferEnd::Complete && answer.fault == TransferFault::Redirect)
        return {StoreStatus::Failed, "服务器的转向被拒绝"};
    if (answer.end != TransferEnd::Complete)
        return {StoreStatus::Failed, "无法连接服务器：" + answer.faultText};
    if (answer.code == 401 || answer.code == 403)
        return {StoreStatus::Failed, "服务器拒绝了用户名或密码"};
    if (answer.code >= 300 && answer.code < 400)
        return {StoreStatus::Failed, "服务器的转向被拒绝"};
    return {StoreStatus::Failed, "服务器错误 " + std::to_string(answer.code)};
}

// The whole 2xx range counts, since servers answer 207 to PROPFIND and 201 or 204 to PUT and MOVE.
bool ok(const Answer& a) {
    return a.end == TransferEnd::Complete && a.code >= 200 && a.code < 300;
}

// The server was not there, or kept the call waiting its whole time.
bool waited(const Answer& a) {
    return a.end == TransferEnd::TimedOut || a.fault == TransferFault::NoConnection;
}

bool missing(const Answer& a) {
    return a.end == TransferEnd::Complete && a.code == 404;
}

// Two random numbers joined as decimal text, so that devices writing the same file at once are
// unlikely to share a temporary name.
std::string randomTag() {
    std::random_device device;
    return std::to_string(device()) + std::to_string(device());
}

} // namespace

WebDavStore::WebDavStore(SyncPlace place, Limits limits)
    : m_place(std::move(place)), m_limits(std::move(limits)) {
    m_base = m_place.url;
    // An address without its scheme is a plain host, as libcurl took it.
    if (!m_base.empty() && m_base.find("://") == std::string::npos)
        m_base = "http://" + m_base;
    if (m_base.empty() || m_base.back() != '/')
        m_base += '/';
    m_base += "tavrelo-sync/";
}

// Walks the tree with stacks of its own instead of recursion. Elements are matched by local name,
// which libxml2 keeps apart from the prefix, so "D:response" and "response" both match. XML that
// cannot be parsed gives no names.
std::vector<std::string> WebDavStore::NamesInPropfind(const std::string& xml, const std::string& folderPath) {
    std::vector<std::string> names;
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "propfind.xml", nullptr, options);
    if (!doc)
        return names;
    // Folder and hrefs are compared decoded, because a server may encode differently from
    // encodePath: "%7Ea" and "~a" are the same name.
    std::string folder = PercentDecoded(folderPath);
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    // Every <response> of the answer: its <href>, and whether it is a collection.
    std::vector<xmlNodePtr> stack{xmlDocGetRootElement(doc)};
    while (!stack.empty()) {
        xmlNodePtr node = stack.back();
        stack.pop_back();
        // Each stack entry is the first of a chain of siblings: this loop follows the chain and
        // pushes the children for later. A null entry ends it at once.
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
                        // The first non-empty href of a response is kept.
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
                const std::string path = PercentDecoded(pathOf(href));
                // Keeps only files directly in the folder. For "/dav/a/", "/dav/a/x.tsv" gives
                // "x.tsv"; "/dav/a/" itself is not longer than the folder, and "/dav/a/b/y.tsv"
                // has a further slash.
                if (!collection && path.size() > folder.size() &&
                    path.compare(0, folder.size(), folder) == 0 &&
                    path.find('/', folder.size()) == std::string::npos) {
                    std::string name = path.substr(folder.size());
                    // Names with a leading dot are left out, among them the temporary files of
                    // writeWhole.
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

// A new store does not rest, as m_restUntil starts at the clock's epoch. The steady clock keeps
// the pause right when the system time is changed.
bool WebDavStore::resting(StoreAnswer& answer) const {
    if (std::chrono::steady_clock::now() >= m_restUntil)
        return false;
    answer = {StoreStatus::Failed, m_restError};
    return true;
}

// Hands the failure through and, if asked, begins the 30 s pause. Calls refused by resting return
// before they get here, so they do not prolong it.
StoreAnswer WebDavStore::noted(StoreAnswer failure, bool rest) {
    if (rest) {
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
    // Depth 1 asks for the folder and its direct members; the resource type is the one property
    // needed, to tell folders from files.
    TransferRequest propfind = requestOf("PROPFIND", {"Depth: 1", "Content-Type: application/xml"});
    propfind.body = "<?xml version=\"1.0\"?><propfind xmlns=\"DAV:\"><prop><resourcetype/></prop></propfind>";
    propfind.hasBody = true;
    const Answer answer = perform(m_place, m_limits, url, std::move(propfind), kMaxListing);
    // A 404 is an answer of its own, not a failure: the caller can tell a folder that does not
    // exist from a server in trouble.
    if (missing(answer))
        return {StoreStatus::Missing, {}};
    if (!ok(answer))
        return noted(failure(answer), waited(answer));
    // pathOf is applied to the hrefs as well, so full addresses and bare paths compare alike.
    names = NamesInPropfind(answer.body, pathOf(url));
    return {StoreStatus::Done, {}};
}

StoreAnswer WebDavStore::read(const std::string& path, std::string& bytes, std::size_t maxBytes) {
    bytes.clear();
    if (StoreAnswer rest; resting(rest))
        return rest;
    Answer answer = perform(m_place, m_limits, m_base + encodePath(path), requestOf("GET"), maxBytes);
    if (missing(answer))
        return {StoreStatus::Missing, {}};
    if (!ok(answer))
        return noted(failure(answer), waited(answer));
    // Handed over only after a 2xx answer; after a failure bytes stays empty, even if part of a
    // body arrived.
    bytes = std::move(answer.body);
    return {StoreStatus::Done, {}};
}

StoreAnswer WebDavStore::writeWhole(const std::string& path, const std::string& bytes) {
    if (StoreAnswer rest; resting(rest))
        return rest;
    // The folders first, the base and then each below it: MKCOL of one that
    // exists answers 405, which is fine.
    std::vector<std::string> folders;
    if (path.find('/') != std::string::npos)
        folders.push_back(m_base);
    // Parents come before children, since MKCOL needs the parent to exist. "a/b/c.tsv" gives the
    // base, then "a/", then "a/b/" below it.
    for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
        folders.push_back(m_base + encodePath(path.substr(0, slash)) + "/");
    for (const std::string& url : folders) {
        const Answer made = perform(m_place, m_limits, url, requestOf("MKCOL"), kMaxOtherAnswer);
        // Only a transfer that did not complete stops the write. A status is not looked at here; a
        // folder that is really lacking is left for the PUT to report.
        if (made.end != TransferEnd::Complete)
            return noted(failure(made), waited(made));
    }
    const std::size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    // Beside the target and with a leading dot: "a/b.tsv" is first written as "a/.b.tsv.tmp-" and
    // the tag, which list does not show.
    const std::string temporary = m_base + encodePath(dir + "." + name + ".tmp-" + randomTag());
    const std::string target = m_base + encodePath(path);

    TransferRequest put = requestOf("PUT", {"Content-Type: text/tab-separated-values; charset=utf-8"});
    put.body = bytes;
    put.hasBody = true;
    const Answer stored = perform(m_place, m_limits, temporary, std::move(put), kMaxOtherAnswer);
    if (!ok(stored))
        return noted(failure(stored), waited(stored));

    // "Overwrite: T" lets the MOVE replace an existing target. The destination is a full address,
    // already percent-encoded.
    const Answer moved =
        perform(m_place, m_limits, temporary, requestOf("MOVE", {"Destination: " + target, "Overwrite: T"}),
                kMaxOtherAnswer);
    if (!ok(moved)) {
        // The result is ignored on purpose: the caller gets the error of the MOVE, which is the
        // one that matters.
        perform(m_place, m_limits, temporary, requestOf("DELETE"), kMaxOtherAnswer);
        return noted(failure(moved), waited(moved));
    }
    return {StoreStatus::Done, {}};
}

} // namespace tav
