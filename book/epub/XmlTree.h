#pragma once

#include <libxml/tree.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tav {

// The package files of an EPUB book (container, package document, navigation),
// their bytes made UTF-8 by the caller,
// as libxml2 trees. A book is outside input: nothing it names is ever loaded
// (no network, no DTD, no external entity), entities it declares itself are
// not expanded, and libxml2's own bounds on names, text and nesting stay on.

struct XmlDocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using XmlDoc = std::unique_ptr<xmlDoc, XmlDocFree>;

// A well-formed or nearly well-formed XML document; null when nothing could
// be made of bytes.
XmlDoc ParseXml(std::string_view bytes);
// The same bytes read by the HTML parser, which takes what real books get
// wrong (HTML entities, unclosed elements) in its stride.
XmlDoc ParseHtml(std::string_view bytes);

// Refuses every external entity, DTD and file libxml2 would otherwise load on
// a document's behalf, for the whole process; called before any parse.
void GuardXmlParser();

// An element's name without its namespace prefix ("opf:item" -> "item").
std::string_view LocalName(const xmlNode* node);
// The value of the attribute with that local name, whatever its namespace
// ("epub:type" matches "type"); "" when there is none.
std::string AttributeValue(const xmlNode* node, std::string_view localName);
// The text inside node, its character and entity references decoded; what
// the book's own entity declarations would add is left out.
std::string TextInside(const xmlNode* node);
// Calls onElement for node and every element below it, in document order,
// until it returns false.
void ForEachElement(const xmlNode* node, const std::function<bool(const xmlNode*)>& onElement);

// text without the ASCII white space at its ends.
std::string TrimmedSpace(std::string_view text);
// Whether a list of tokens separated by white space (an attribute such as
// properties="nav scripted") holds token.
bool HasToken(std::string_view list, std::string_view token);

} // namespace tav
