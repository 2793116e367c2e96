/*
 * Turns the bytes of a book's navigation file into a flat list of labelled targets. Both readers
 * parse the bytes into a tree, walk it in document order and resolve each address against the
 * navigation file's own path. The entries hold their own strings, so they outlive the tree, which
 * goes when the reader returns. Input that cannot be parsed gives an empty list.
 */
#include "book/epub/EpubNavigation.h"

#include "book/epub/ConvertEpub.h"
#include "book/epub/XmlTree.h"

namespace tav {
namespace {

constexpr std::size_t kMaxEntries = static_cast<std::size_t>(kMaxNavigationPoints);

const xmlNode* firstChild(const xmlNode* node, std::string_view name) {
    for (const xmlNode* c = node ? node->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && LocalName(c) == name)
            return c;
    return nullptr;
}

// The text of a label element's first <text>.
std::string labelText(const xmlNode* label) {
    // A null label is fine here: firstChild and TextInside both accept null, so a navPoint without
    // a navLabel gets an empty label.
    const xmlNode* text = firstChild(label, "text");
    return TrimmedSpace(TextInside(text ? text : label));
}

std::vector<NavEntry> linksOf(const xmlNode* nav, const std::string& navPath) {
    std::vector<NavEntry> entries;
    ForEachElement(nav, [&](const xmlNode* node) {
        if (LocalName(node) == "a") {
            const std::string href = AttributeValue(node, "href");
            if (!href.empty())
                entries.push_back({TrimmedSpace(TextInside(node)), ResolveAddress(navPath, href)});
        }
        // Checked after the push, so the walk ends as soon as the list is full.
        return entries.size() < kMaxEntries;
    });
    return entries;
}

const xmlNode* tocNav(const xmlDoc* doc) {
    const xmlNode* first = nullptr;
    const xmlNode* toc = nullptr;
    ForEachElement(xmlDocGetRootElement(doc), [&](const xmlNode* node) {
        if (LocalName(node) != "nav")
            return true;
        // Kept as the fallback while the walk goes on: with a "landmarks" nav before the "toc"
        // one, the second is returned.
        if (!first)
            first = node;
        if (HasToken(AttributeValue(node, "type"), "toc")) {
            toc = node;
            return false;
        }
        return true;
    });
    return toc ? toc : first;
}

} // namespace

std::vector<NavEntry> ReadNcx(std::string_view bytes, const std::string& ncxPath) {
    std::vector<NavEntry> entries;
    XmlDoc doc = ParseXml(bytes);
    if (!doc)
        return entries;
    ForEachElement(xmlDocGetRootElement(doc.get()), [&](const xmlNode* node) {
        const std::string_view name = LocalName(node);
        if (name == "docTitle" || name == "docAuthor") {
            entries.push_back({labelText(node), {}, true});
        } else if (name == "navPoint") {
            const xmlNode* content = firstChild(node, "content");
            // A navPoint without content still becomes an entry, with an empty address, so its
            // label is not lost.
            entries.push_back(
                {labelText(firstChild(node, "navLabel")),
                 content ? ResolveAddress(ncxPath, AttributeValue(content, "src")) : BookAddress{}});
        }
        return entries.size() < kMaxEntries;
    });
    return entries;
}

std::vector<NavEntry> ReadNavDocument(std::string_view bytes, const std::string& navPath) {
    // A navigation document is XHTML; one that is not well-formed is read as
    // HTML, as its content files are.
    std::vector<NavEntry> entries;
    if (const XmlDoc doc = ParseXml(bytes))
        if (const xmlNode* nav = tocNav(doc.get()))
            entries = linksOf(nav, navPath);
    // Also tried when the XML parse gave a tree but no links in it, not just when it failed.
    if (entries.empty())
        if (const XmlDoc doc = ParseHtml(bytes))
            if (const xmlNode* nav = tocNav(doc.get()))
                entries = linksOf(nav, navPath);
    return entries;
}

} // namespace tav
