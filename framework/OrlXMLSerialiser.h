#pragma once
// The text form of the documents of OrlXMLInterface. It is the layout of pugixml's indented output (one
// tab per level, text on the line of its element's tags, "<a />" for an empty element, the declaration
// <?xml version="1.0"?> when the document holds none, the escapes of text and attribute values), with
// two differences that keep documents intact:
// - indentation stops growing at c_nMaxXmlIndent tabs, so that the text of a deeply nested document
//   grows with its size, not with the square of its depth;
// - a carriage return in text is written as the character reference "&#13;": a raw one is a line end
//   to every XML reader and would come back as a line feed.
// The walk uses no recursion, so that any depth is safe. The fast XML writer indents the same way.

#include <cstddef>

namespace pugi
{
class xml_document;
class xml_writer;
} // namespace pugi

// The deepest indentation written, in tabs; far deeper than real documents nest.
constexpr size_t c_nMaxXmlIndent = 64;

// Writes the whole document, UTF-8 without a byte order mark.
void OrlSerialiseXml(const pugi::xml_document& document, pugi::xml_writer& writer);
