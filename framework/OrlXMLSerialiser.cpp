#include "framework/OrlXMLSerialiser.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace
{
constexpr size_t kFlushSize = 0x10000;

// Line breaks and indentation owed before the next tag.
enum ELayout : unsigned
{
    LAYOUT_NEWLINE = 1,
    LAYOUT_INDENT = 2
};

// Buffers the text and hands it to the writer in large pieces.
class COutput
{
public:
    explicit COutput(pugi::xml_writer& writer) : m_writer(writer) { m_strBuffer.reserve(kFlushSize + 256); }

    void Put(char c)
    {
        m_strBuffer += c;
        FlushIfFull();
    }

    void Put(std::string_view text)
    {
        m_strBuffer.append(text.data(), text.size());
        FlushIfFull();
    }

    void Indent(size_t nDepth)
    {
        m_strBuffer.append(std::min(nDepth, c_nMaxXmlIndent), '\t');
        FlushIfFull();
    }

    // The Base64 text of the bytes, which holds nothing to escape, encoded in place in the buffer a piece
    // at a time.
    void PutBase64(const char* pData, size_t nSize)
    {
        size_t i = 0;
        while (nSize - i >= 3)
        {
            const size_t nGroups = std::min((nSize - i) / 3, kFlushSize / 4);
            const size_t nStart = m_strBuffer.size();
            m_strBuffer.resize(nStart + 4 * nGroups);
            OrlEncodeBase64(pData + i, 3 * nGroups, &m_strBuffer[nStart]);
            i += 3 * nGroups;
            FlushIfFull();
        }
        if (i < nSize)
        {
            char acLast[4];
            OrlEncodeBase64(pData + i, nSize - i, acLast);
            Put(std::string_view(acLast, sizeof(acLast)));
        }
    }

    void Flush()
    {
        if (!m_strBuffer.empty())
            m_writer.write(m_strBuffer.data(), m_strBuffer.size());
        m_strBuffer.clear();
    }

private:
    void FlushIfFull()
    {
        if (m_strBuffer.size() >= kFlushSize)
            Flush();
    }

    pugi::xml_writer& m_writer;
    std::string m_strBuffer;
};

// What pugixml writes for a node or attribute without a name.
std::string_view NameOf(const char* pName)
{
    return *pName ? std::string_view(pName) : std::string_view(":anonymous");
}

bool NeedsEscape(unsigned char c, bool bAttribute)
{
    switch (c)
    {
        case '&':
        case '<':
            return true;
        case '>':
            return !bAttribute;
        case '"':
            return bAttribute;
        case '\t':
        case '\n':
            return bAttribute;
        default:
            // Every other control character, a carriage return in text too.
            return c < 32;
    }
}

// Text (bAttribute false) or an attribute value in double quotes, with its markup characters as entities
// and its control characters as two-digit character references.
void PutEscaped(COutput& out, const char* pText, bool bAttribute)
{
    const char* p = pText;
    while (*p)
    {
        const char* pRun = p;
        while (*p && !NeedsEscape(static_cast<unsigned char>(*p), bAttribute))
            ++p;
        out.Put(std::string_view(pRun, static_cast<size_t>(p - pRun)));
        if (!*p)
            break;
        const unsigned char c = static_cast<unsigned char>(*p++);
        switch (c)
        {
            case '&':
                out.Put("&amp;");
                break;
            case '<':
                out.Put("&lt;");
                break;
            case '>':
                out.Put("&gt;");
                break;
            case '"':
                out.Put("&quot;");
                break;
            default:
            {
                const char acReference[] = {'&', '#', static_cast<char>('0' + c / 10),
                                            static_cast<char>('0' + c % 10), ';'};
                out.Put(std::string_view(acReference, sizeof(acReference)));
            }
        }
    }
}

// Writes pText with strBreak in place of every occurrence of the two characters in pair, which the
// section being written may not hold ("?>" in a processing instruction).
void PutBroken(COutput& out, const char* pText, std::string_view pair, std::string_view strBreak)
{
    std::string_view text(pText);
    for (size_t nAt; (nAt = text.find(pair)) != std::string_view::npos; text.remove_prefix(nAt + 2))
    {
        out.Put(text.substr(0, nAt));
        out.Put(strBreak);
    }
    out.Put(text);
}

void PutAttributes(COutput& out, const pugi::xml_node& hNode)
{
    for (const pugi::xml_attribute& attribute : hNode.attributes())
    {
        out.Put(' ');
        out.Put(NameOf(attribute.name()));
        out.Put("=\"");
        PutEscaped(out, attribute.value(), true);
        out.Put('"');
    }
}

void PutCdata(COutput& out, std::string_view text)
{
    // "]]>" would end the section: the "]]" stays in one section and the ">" opens the next.
    do
    {
        out.Put("<![CDATA[");
        const size_t nEnd = text.find("]]>");
        const size_t nLength = nEnd == std::string_view::npos ? text.size() : nEnd + 2;
        out.Put(text.substr(0, nLength));
        text.remove_prefix(nLength);
        out.Put("]]>");
    } while (!text.empty());
}

void PutComment(COutput& out, const char* pText)
{
    // "--" may not stand in a comment, nor "-" at its end.
    out.Put("<!--");
    std::string_view text(pText);
    while (!text.empty())
    {
        size_t nAt = 0;
        while (nAt < text.size() && !(text[nAt] == '-' && (nAt + 1 == text.size() || text[nAt + 1] == '-')))
            ++nAt;
        out.Put(text.substr(0, nAt));
        if (nAt == text.size())
            break;
        out.Put("- ");
        text.remove_prefix(nAt + 1);
    }
    out.Put("-->");
}

// Any node but an element.
void PutOther(COutput& out, const pugi::xml_node& hNode)
{
    switch (hNode.type())
    {
        case pugi::node_pcdata:
            PutEscaped(out, hNode.value(), false);
            break;
        case pugi::node_cdata:
            PutCdata(out, hNode.value());
            break;
        case pugi::node_comment:
            PutComment(out, hNode.value());
            break;
        case pugi::node_pi:
            out.Put("<?");
            out.Put(NameOf(hNode.name()));
            if (*hNode.value())
            {
                out.Put(' ');
                PutBroken(out, hNode.value(), "?>", "? >");
            }
            out.Put("?>");
            break;
        case pugi::node_declaration:
            out.Put("<?");
            out.Put(NameOf(hNode.name()));
            PutAttributes(out, hNode);
            out.Put("?>");
            break;
        case pugi::node_doctype:
            out.Put("<!DOCTYPE");
            if (*hNode.value())
            {
                out.Put(' ');
                out.Put(hNode.value());
            }
            out.Put('>');
            break;
        default:
            break;
    }
}

// Whether a declaration comes before the first element of the document.
bool HasDeclaration(const pugi::xml_document& document)
{
    for (const pugi::xml_node& hChild : document.children())
    {
        if (hChild.type() == pugi::node_declaration)
            return true;
        if (hChild.type() == pugi::node_element)
            return false;
    }
    return false;
}

// The line break and the indentation that the layout asks for before a tag at nDepth; the tags after it
// ask for both.
void PutLineStart(COutput& out, unsigned& nLayout, size_t nDepth)
{
    if (nLayout & LAYOUT_NEWLINE)
        out.Put('\n');
    if (nLayout & LAYOUT_INDENT)
        out.Indent(nDepth);
    nLayout = LAYOUT_NEWLINE | LAYOUT_INDENT;
}

// The end tag of an element whose content is written, placed as the layout asks.
void PutEndTag(COutput& out, unsigned& nLayout, size_t nDepth, const char* szName)
{
    PutLineStart(out, nLayout, nDepth);
    out.Put("</");
    out.Put(NameOf(szName));
    out.Put('>');
}
} // namespace

void OrlEncodeBase64(const char* pData, size_t nSize, char* pOut)
{
    static constexpr char c_acAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const auto* pIn = reinterpret_cast<const unsigned char*>(pData);
    size_t i = 0;
    for (; i + 3 <= nSize; i += 3, pOut += 4)
    {
        const uint32_t nGroup = uint32_t(pIn[i]) << 16 | uint32_t(pIn[i + 1]) << 8 | pIn[i + 2];
        pOut[0] = c_acAlphabet[nGroup >> 18];
        pOut[1] = c_acAlphabet[(nGroup >> 12) & 63];
        pOut[2] = c_acAlphabet[(nGroup >> 6) & 63];
        pOut[3] = c_acAlphabet[nGroup & 63];
    }
    if (i < nSize)
    {
        const bool bTwo = i + 2 == nSize;
        const uint32_t nGroup = uint32_t(pIn[i]) << 16 | (bTwo ? uint32_t(pIn[i + 1]) << 8 : 0);
        pOut[0] = c_acAlphabet[nGroup >> 18];
        pOut[1] = c_acAlphabet[(nGroup >> 12) & 63];
        pOut[2] = bTwo ? c_acAlphabet[(nGroup >> 6) & 63] : '=';
        pOut[3] = '=';
    }
}

void OrlSerialiseXml(const pugi::xml_document& document, pugi::xml_writer& writer)
{
    COutput out(writer);
    if (!HasDeclaration(document))
        out.Put("<?xml version=\"1.0\"?>\n");
    // Text keeps its neighbours on its line: after text, nothing is broken or indented until an element
    // that follows it has ended.
    unsigned nLayout = LAYOUT_INDENT;
    size_t nDepth = 0;
    pugi::xml_node hNode = document.first_child();
    while (hNode)
    {
        const pugi::xml_node_type eType = hNode.type();
        if (eType == pugi::node_pcdata || eType == pugi::node_cdata)
        {
            PutOther(out, hNode);
            nLayout = 0;
        }
        else
        {
            PutLineStart(out, nLayout, nDepth);
            if (eType != pugi::node_element)
                PutOther(out, hNode);
            else
            {
                out.Put('<');
                out.Put(NameOf(hNode.name()));
                PutAttributes(out, hNode);
                if (const pugi::xml_node hChild = hNode.first_child())
                {
                    out.Put('>');
                    hNode = hChild;
                    ++nDepth;
                    continue;
                }
                out.Put(" />");
            }
        }
        // On to the next node, ending the elements that end on the way.
        pugi::xml_node hNext = hNode.next_sibling();
        while (!hNext)
        {
            hNode = hNode.parent();
            if (hNode.type() != pugi::node_element)
                break;
            --nDepth;
            PutEndTag(out, nLayout, nDepth, hNode.name());
            hNext = hNode.next_sibling();
        }
        hNode = hNext;
    }
    if (nLayout & LAYOUT_NEWLINE)
        out.Put('\n');
    out.Flush();
}

void OrlSerialiseFlatXml(const char* szComment, const SFlatXmlElement* pElements,
                         const SFlatXmlAttribute* pAttributes, const char* pTexts,
                         const SFlatXmlBlock* pBlocks, pugi::xml_writer& writer)
{
    COutput out(writer);
    out.Put("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>");
    if (*szComment)
    {
        out.Put('\n');
        PutComment(out, szComment);
    }
    // The walk of OrlSerialiseXml over the nodes pugixml would hold: an element's text node, then its
    // child elements. nElement is the element written or ended last, bText whether its text was.
    unsigned nLayout = LAYOUT_NEWLINE | LAYOUT_INDENT;
    size_t nDepth = 0;
    uint32_t nElement = 0;
    bool bDescend = true;
    for (;;)
    {
        if (bDescend)
        {
            const SFlatXmlElement& sElement = pElements[nElement];
            PutLineStart(out, nLayout, nDepth);
            out.Put('<');
            out.Put(NameOf(pTexts + sElement.m_nName));
            for (uint32_t a = sElement.m_nFirstAttribute; a != c_nFlatXmlNone; a = pAttributes[a].m_nNext)
            {
                out.Put(' ');
                out.Put(NameOf(pTexts + pAttributes[a].m_nName));
                out.Put("=\"");
                PutEscaped(out, pTexts + pAttributes[a].m_nValue, true);
                out.Put('"');
            }
            if (sElement.m_nText != c_nFlatXmlNone || sElement.m_nFirstChild != c_nFlatXmlNone)
            {
                out.Put('>');
                ++nDepth;
                if (sElement.m_nText != c_nFlatXmlNone)
                {
                    if (sElement.m_nText & c_nFlatXmlBlock)
                    {
                        const SFlatXmlBlock& sBlock = pBlocks[sElement.m_nText & ~c_nFlatXmlBlock];
                        out.PutBase64(sBlock.m_pData, sBlock.m_nSize);
                    }
                    else
                        PutEscaped(out, pTexts + sElement.m_nText, false);
                    nLayout = 0;
                }
                if (sElement.m_nFirstChild != c_nFlatXmlNone)
                {
                    nElement = sElement.m_nFirstChild;
                    continue;
                }
                // The text was the last child: the element ends below.
                bDescend = false;
                --nDepth;
                PutEndTag(out, nLayout, nDepth, pTexts + sElement.m_nName);
            }
            else
                out.Put(" />");
        }
        // On to the next element, ending the elements that end on the way; the root's parent is the
        // document.
        uint32_t nNext = pElements[nElement].m_nNext;
        while (nNext == c_nFlatXmlNone)
        {
            nElement = pElements[nElement].m_nParent;
            if (nElement == c_nFlatXmlNone)
                break;
            --nDepth;
            PutEndTag(out, nLayout, nDepth, pTexts + pElements[nElement].m_nName);
            nNext = pElements[nElement].m_nNext;
        }
        if (nElement == c_nFlatXmlNone)
            break;
        nElement = nNext;
        bDescend = true;
    }
    if (nLayout & LAYOUT_NEWLINE)
        out.Put('\n');
    out.Flush();
}
