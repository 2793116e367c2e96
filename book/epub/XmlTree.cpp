/*
 * Parses XML and HTML from memory with libxml2 and offers the lookups and walks that work on the
 * resulting trees. Nodes are borrowed from the XmlDoc, so it must outlive every node pointer and
 * every view LocalName returns. Names are compared without their namespace prefix. The tree walks
 * keep their pending nodes in a vector instead of recursing, so deep nesting does not use up the
 * call stack.
 */
#include "book/epub/XmlTree.h"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>

#include <algorithm>
#include <climits>
#include <mutex>
#include <vector>

namespace tav {
namespace {

// No network, no DTD loaded, no entity substituted, no message printed.
// The caller has made the bytes UTF-8, whatever the file declares.
constexpr int kXmlOptions =
    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_RECOVER | XML_PARSE_IGNORE_ENC;
constexpr int kHtmlOptions =
    HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET | HTML_PARSE_IGNORE_ENC;

// libxml2 asks this loader for external entities and DTDs; null means there is nothing to read.
xmlParserInputPtr refuseExternal(const char*, const char*, xmlParserCtxtPtr) {
    return nullptr;
}

// An empty function is needed because libxml2 takes a null handler as a request for its default
// one, which prints to stderr.
void ignoreMessage(void*, const char*, ...) {}

// libxml2 takes lengths as int. A longer input is cut at INT_MAX instead of wrapping to a negative
// length.
int byteCount(std::string_view bytes) {
    return bytes.size() > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(bytes.size());
}

} // namespace

// Every parse calls this first. call_once makes threads that arrive together wait until the setup
// is complete.
void GuardXmlParser() {
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        xmlSetExternalEntityLoader(refuseExternal);
        xmlSetGenericErrorFunc(nullptr, ignoreMessage);
    });
}

XmlDoc ParseXml(std::string_view bytes) {
    GuardXmlParser();
    return XmlDoc(xmlReadMemory(bytes.data(), byteCount(bytes), nullptr, "UTF-8", kXmlOptions));
}

XmlDoc ParseHtml(std::string_view bytes) {
    GuardXmlParser();
    return XmlDoc(htmlReadMemory(bytes.data(), byteCount(bytes), nullptr, "UTF-8", kHtmlOptions));
}

std::string_view LocalName(const xmlNode* node) {
    if (!node || !node->name)
        return {};
    // The HTML parser leaves a prefix inside the name, so it is cut here: "epub:type" gives
    // "type".
    std::string_view name(reinterpret_cast<const char*>(node->name));
    const std::size_t colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

std::string AttributeValue(const xmlNode* node, std::string_view localName) {
    if (!node || node->type != XML_ELEMENT_NODE)
        return {};
    for (const xmlAttr* a = node->properties; a; a = a->next) {
        // The cast works because xmlAttr and xmlNode begin with the same fields, name among them,
        // and LocalName reads nothing else.
        if (LocalName(reinterpret_cast<const xmlNode*>(a)) != localName)
            continue;
        std::string value;
        // A value can be spread over several text nodes, which are joined. Entity reference nodes
        // add nothing.
        for (const xmlNode* c = a->children; c; c = c->next)
            if ((c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) && c->content)
                value += reinterpret_cast<const char*>(c->content);
        return value;
    }
    return {};
}

std::string TextInside(const xmlNode* node) {
    std::string text;
    if (!node)
        return text;
    // With its own stack: the nesting of a tree is the book's to choose. An
    // entity reference's children are the book's own declaration: not entered.
    std::vector<const xmlNode*> pending;
    for (const xmlNode* c = node->children; c; c = c->next)
        pending.push_back(c);
    // The stack is popped from the back, so reversing puts the first child on top and keeps
    // document order.
    std::reverse(pending.begin(), pending.end());
    while (!pending.empty()) {
        const xmlNode* n = pending.back();
        pending.pop_back();
        if ((n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) && n->content) {
            text += reinterpret_cast<const char*>(n->content);
        } else if (n->type == XML_ELEMENT_NODE) {
            // Only the children just pushed are reversed; nodes below this mark still wait in
            // their right order. With z waiting, children a and b turn the stack into z, b, a.
            const std::size_t at = pending.size();
            for (const xmlNode* c = n->children; c; c = c->next)
                pending.push_back(c);
            std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(at), pending.end());
        }
    }
    return text;
}

// Hands over node itself first, then its descendants, parents before children. A null node does
// nothing.
void ForEachElement(const xmlNode* node, const std::function<bool(const xmlNode*)>& onElement) {
    std::vector<const xmlNode*> pending;
    if (node)
        pending.push_back(node);
    while (!pending.empty()) {
        const xmlNode* n = pending.back();
        pending.pop_back();
        // Document nodes are entered but not handed to onElement; text, comments and entity
        // references are skipped.
        if (n->type != XML_ELEMENT_NODE && n->type != XML_DOCUMENT_NODE && n->type != XML_HTML_DOCUMENT_NODE)
            continue;
        // False ends the whole walk, not just this element's subtree.
        if (n->type == XML_ELEMENT_NODE && !onElement(n))
            return;
        const std::size_t at = pending.size();
        for (const xmlNode* c = n->children; c; c = c->next)
            pending.push_back(c);
        std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(at), pending.end());
    }
}

namespace {
// Only ASCII bytes count as space, so trimming cannot cut into a multi-byte UTF-8 character.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}
} // namespace

std::string TrimmedSpace(std::string_view text) {
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    return std::string(text);
}

// Compares whole tokens, case-sensitively: "cover nav" contains "nav", "navigation" does not. An
// empty token is never found.
bool HasToken(std::string_view list, std::string_view token) {
    std::size_t i = 0;
    while (i < list.size()) {
        while (i < list.size() && isSpace(list[i]))
            ++i;
        std::size_t j = i;
        while (j < list.size() && !isSpace(list[j]))
            ++j;
        if (j > i && list.substr(i, j - i) == token)
            return true;
        i = j;
    }
    return false;
}

} // namespace tav
