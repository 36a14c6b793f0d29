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
#include <cstdint>

namespace pugi
{
class xml_document;
class xml_writer;
} // namespace pugi

// The deepest indentation written, in tabs; far deeper than real documents nest.
constexpr size_t c_nMaxXmlIndent = 64;

// The Base64 text of nSize bytes (standard alphabet, '=' padding, no line breaks) into pOut, which takes
// (nSize + 2) / 3 * 4 characters: the text binary blocks are stored as.
void OrlEncodeBase64(const char* pData, size_t nSize, char* pOut);

// Writes the whole document, UTF-8 without a byte order mark.
void OrlSerialiseXml(const pugi::xml_document& document, pugi::xml_writer& writer);

// A document of a declaration (version "1.0", encoding "UTF-8", standalone "no"), an optional comment
// and elements alone, kept flat: element 0 is the root, every element's parent comes before it, and an
// element's text, when it has one, is its first child. Names and texts are offsets of zero-terminated
// strings in one buffer; c_nFlatXmlNone marks no element, attribute or text.
constexpr uint32_t c_nFlatXmlNone = UINT32_MAX;
struct SFlatXmlElement
{
    uint32_t m_nParent;
    uint32_t m_nFirstChild;
    uint32_t m_nLastChild;
    uint32_t m_nNext;
    uint32_t m_nName;
    uint32_t m_nText;
    uint32_t m_nFirstAttribute;
    uint32_t m_nLastAttribute;
};
struct SFlatXmlAttribute
{
    uint32_t m_nName;
    uint32_t m_nValue;
    uint32_t m_nNext;
};
// An element's text may instead be a binary block kept as its bytes and written as its Base64 text (the
// text OrlXMLInterface::WriteData gives it): the element's m_nText is then c_nFlatXmlBlock plus the
// block's index.
constexpr uint32_t c_nFlatXmlBlock = 0x80000000u;
struct SFlatXmlBlock
{
    const char* m_pData;
    size_t m_nSize;
};

// Writes such a document exactly as OrlSerialiseXml writes the pugixml document built from it, the
// blocks encoded straight into the output.
void OrlSerialiseFlatXml(const char* szComment, const SFlatXmlElement* pElements,
                         const SFlatXmlAttribute* pAttributes, const char* pTexts,
                         const SFlatXmlBlock* pBlocks, pugi::xml_writer& writer);
