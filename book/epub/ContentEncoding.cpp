/*
 * Works out which encoding an EPUB content file is to be decoded with. DeclaredEncoding looks for
 * a byte-order mark, then an XML declaration, then meta tags, and maps the name it finds to one of
 * the supported encodings. ContentEncoding takes that answer as it is unless it is UTF-8 or
 * absent; then the bytes themselves decide between UTF-8 and GBK.
 */
#include "book/epub/ContentEncoding.h"

#include "book/Encoding.h"
#include "host/text/TextOps.h"
#include "host/text/Unicode.h"

#include <string>

namespace tav {
namespace {

// The declarations stand at the top of a file, before any text.
constexpr std::size_t kHeadBytes = 2048;

std::optional<TextEncoding> encodingNamed(std::string name) {
    name = LowerText(name);
    if (name == "utf-8" || name == "utf8")
        return TextEncoding::Utf8;
    if (name == "gbk" || name == "gb2312" || name == "gb18030" || name == "cp936" || name == "x-gbk" ||
        name == "euc-cn" || name == "windows-936" || name == "gb_2312-80")
        return TextEncoding::Gbk;
    if (name == "big5" || name == "big5-hkscs" || name == "cp950" || name == "x-big5" ||
        name == "windows-950")
        return TextEncoding::Big5;
    // A name without a byte order is read as little-endian.
    if (name == "utf-16" || name == "utf-16le")
        return TextEncoding::Utf16Le;
    if (name == "utf-16be")
        return TextEncoding::Utf16Be;
    return std::nullopt;
}

bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == ':';
}

// The value after key in text, past spaces, "=" and an opening quote.
std::string valueAfter(std::string_view text, std::size_t keyEnd) {
    std::size_t i = keyEnd;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
        ++i;
    // Without "=" the empty result matches no name in encodingNamed.
    if (i >= text.size() || text[i] != '=')
        return {};
    ++i;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '"' || text[i] == '\''))
        ++i;
    std::size_t j = i;
    while (j < text.size() && isNameChar(text[j]))
        ++j;
    return std::string(text.substr(i, j - i));
}

} // namespace

std::optional<TextEncoding> DeclaredEncoding(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return TextEncoding::Utf8;
    if (bytes.starts_with("\xFF\xFE"))
        return TextEncoding::Utf16Le;
    if (bytes.starts_with("\xFE\xFF"))
        return TextEncoding::Utf16Be;
    // Lower case lets one search find "CHARSET" and "charset" alike.
    const std::string head = LowerText(std::string(bytes.substr(0, kHeadBytes)));
    if (head.starts_with("<?xml")) {
        const std::size_t close = head.find("?>");
        const std::size_t key = head.find("encoding");
        // The key must lie inside the declaration. When "?>" is not in the head, close is npos and
        // the key still counts. A name that is not supported falls through to the meta tags.
        if (key != std::string::npos && key < close)
            if (const auto named = encodingNamed(valueAfter(head, key + 8)))
                return named;
    }
    for (std::size_t at = head.find("<meta"); at != std::string::npos; at = head.find("<meta", at + 5)) {
        const std::size_t close = head.find('>', at);
        const std::size_t key = head.find("charset", at);
        // A charset past this tag's ">" belongs to something later, so the loop moves on. The
        // first tag that has one settles the result, even when its name is not supported.
        if (key != std::string::npos && key < close)
            return encodingNamed(valueAfter(head, key + 7));
    }
    return std::nullopt;
}

TextEncoding ContentEncoding(std::string_view bytes) {
    const std::optional<TextEncoding> declared = DeclaredEncoding(bytes);
    // A UTF-8 label, even a byte-order mark, is still checked against the bytes below.
    if (declared && *declared != TextEncoding::Utf8)
        return *declared;
    return IsWellFormedUtf8(bytes) || IsUtf8Text(bytes) ? TextEncoding::Utf8 : TextEncoding::Gbk;
}

} // namespace tav
