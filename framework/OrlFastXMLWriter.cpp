/*
 * Builds an XML document as text in a memory buffer and passes it to an OrlSaveFile in pieces of
 * about 64 KiB. The file is either the writer's own, committed by Close, or one lent by the
 * caller. StartTag leaves the tag's closing bracket unwritten so that attributes can follow; the
 * next child, value or EndTag supplies it, so attributes have to come straight after StartTag. A
 * stack of open names gives the indentation and the end tags. While no file is attached, the
 * writing calls do nothing.
 */
#include "framework/OrlFastXMLWriter.h"

#include "framework/OrlSaveFile.h"
#include "framework/OrlXMLSerialiser.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace
{
constexpr char UNICODE_BOM[] = "\xEF\xBB\xBF";
constexpr size_t kFlushSize = 0x10000;

// Where escaped text goes. The five markup characters become entities everywhere. A reader turns raw
// tabs and line breaks in an attribute value into spaces and a raw carriage return into a line feed, so
// in attribute values and values those are written as character references; a comment (never read back)
// keeps them.
enum class EContext
{
    Comment,
    Value,
    Attribute
};

// These characters must match the cases in AppendEscaped: one added here alone would fall into the
// default there and come out as "&gt;".
bool IsMarkup(char c)
{
    switch (c)
    {
        case '\t':
        case '\n':
        case '\r':
        case '"':
        case '&':
        case '\'':
        case '<':
        case '>':
            return true;
        default:
            return false;
    }
}

// Runs of plain characters are appended whole; long number lists hold nothing else.
void AppendEscaped(std::string& strOut, const std::string& strText, EContext eContext = EContext::Comment)
{
    const char* p = strText.data();
    const char* const pEnd = p + strText.size();
    while (p != pEnd)
    {
        // With "a<b" the first run is "a", the switch adds "&lt;", and the second run "b" ends the
        // loop before the switch is reached again.
        const char* const pRun = p;
        while (p != pEnd && !IsMarkup(*p))
            ++p;
        strOut.append(pRun, static_cast<size_t>(p - pRun));
        if (p == pEnd)
            break;
        switch (*p++)
        {
            case '\t':
                strOut += eContext == EContext::Attribute ? "&#09;" : "\t";
                break;
            case '\n':
                strOut += eContext == EContext::Attribute ? "&#10;" : "\n";
                break;
            case '\r':
                // Text values escape only the carriage return; their tabs and line feeds stay raw,
                // unlike those in attributes.
                strOut += eContext == EContext::Comment ? "\r" : "&#13;";
                break;
            case '"':
                strOut += "&quot;";
                break;
            case '&':
                strOut += "&amp;";
                break;
            case '\'':
                strOut += "&apos;";
                break;
            case '<':
                strOut += "&lt;";
                break;
            default:
                strOut += "&gt;";
                break;
        }
    }
}
} // namespace

OrlFastXMLWriter::OrlFastXMLWriter() = default;

// A document still open is finished here, but the result is lost; a caller that needs it calls
// Close first. A lent file must still exist at this point.
OrlFastXMLWriter::~OrlFastXMLWriter()
{
    Close();
}

bool OrlFastXMLWriter::Open(const std::string& strPath, const std::string& strComment, bool bNoDeclaration)
{
    Close();
    m_strLastError.clear();
    auto pFile = std::make_unique<OrlSaveFile>(strPath);
    if (!pFile->Open(true))
    {
        m_strLastError = pFile->GetError();
        return false;
    }
    // Adopted only once it has opened, so after a failure the writer stays closed and later calls
    // are ignored.
    m_pOwnFile = std::move(pFile);
    m_pFile = m_pOwnFile.get();
    Start(strComment, bNoDeclaration);
    return true;
}

void OrlFastXMLWriter::Open(OrlSaveFile& cFile, const std::string& strComment, bool bNoDeclaration)
{
    Close();
    m_strLastError.clear();
    m_pFile = &cFile;
    Start(strComment, bNoDeclaration);
}

void OrlFastXMLWriter::Start(const std::string& strComment, bool bNoDeclaration)
{
    m_bTagOpen = m_bAfterEnd = false;
    // The length leaves out the array's terminating zero.
    Write(UNICODE_BOM, 3);
    if (!bNoDeclaration)
        Write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    if (!strComment.empty())
    {
        Write("<!-- ");
        AppendEscaped(m_strBuffer, strComment);
        Write(" -->\n");
    }
}

void OrlFastXMLWriter::StartTag(const std::string& strName)
{
    if (!IsOpen())
        return;
    if (m_bTagOpen)
        Write(">\n");
    // Indented before the push, so the root element sits at depth 0 and its children at depth 1.
    WriteIndent(m_dqTags.size());
    Write("<");
    Write(strName);
    m_dqTags.push_back(strName);
    m_bTagOpen = true;
    m_bAfterEnd = false;
}

void OrlFastXMLWriter::WriteAttribute(const std::string& strName, const std::string& strValue)
{
    if (!IsOpen())
        return;
    std::string strEscaped;
    AppendEscaped(strEscaped, strValue, EContext::Attribute);
    WriteAttributeText(strName, strEscaped.data(), strEscaped.size());
}

void OrlFastXMLWriter::WriteAttribute(const std::string& strName, float fValue)
{
    char acText[32];
    // Six significant digits whatever the locale: 0.1f gives "0.1" and 1234567.0f gives
    // "1.23457e+06". to_chars adds no terminating zero, hence the explicit length.
    const auto result = std::to_chars(acText, acText + sizeof(acText), fValue, std::chars_format::general, 6);
    WriteAttributeText(strName, acText, static_cast<size_t>(result.ptr - acText));
}

void OrlFastXMLWriter::WriteAttribute(const std::string& strName, int nValue)
{
    // The longest int, "-2147483648", takes 11 characters.
    char acText[16];
    const auto result = std::to_chars(acText, acText + sizeof(acText), nValue);
    WriteAttributeText(strName, acText, static_cast<size_t>(result.ptr - acText));
}

void OrlFastXMLWriter::WriteAttribute(const std::string& strName, unsigned int nValue)
{
    char acText[16];
    const auto result = std::to_chars(acText, acText + sizeof(acText), nValue);
    WriteAttributeText(strName, acText, static_cast<size_t>(result.ptr - acText));
}

void OrlFastXMLWriter::WriteValue(const std::string& strText)
{
    if (!IsOpen())
        return;
    if (m_bTagOpen)
    {
        Write(">");
        m_bTagOpen = false;
    }
    AppendEscaped(m_strBuffer, strText, EContext::Value);
    if (m_strBuffer.size() >= kFlushSize)
        Flush();
}

void OrlFastXMLWriter::WriteValueInTag(const std::string& strName, const std::string& strText)
{
    StartTag(strName);
    WriteValue(strText);
    EndTag();
}

// The text goes out unescaped, so it must hold no markup characters; number lists qualify.
void OrlFastXMLWriter::WritePlainValueInTag(const std::string& strName, const std::string& strText)
{
    StartPlainValue(strName);
    WritePlainText(strText.data(), strText.size());
    EndTag();
}

void OrlFastXMLWriter::StartPlainValue(const std::string& strName)
{
    if (!IsOpen())
        return;
    StartTag(strName);
    Write(">");
    // With the bracket already written, EndTag writes a full end tag even if no text follows:
    // "<a></a>", not "<a />".
    m_bTagOpen = false;
}

void OrlFastXMLWriter::WritePlainText(const char* pText, size_t nLength)
{
    if (!IsOpen())
        return;
    if (m_strBuffer.size() + nLength >= kFlushSize)
    {
        // What is buffered goes first to keep the order. With 100 bytes waiting and 70000 to add,
        // the 100 are flushed and the 70000 go straight to the file without being copied into the
        // buffer.
        Flush();
        m_pFile->Write(pText, nLength);
    }
    else
        m_strBuffer.append(pText, nLength);
}

void OrlFastXMLWriter::EndTag()
{
    if (!IsOpen() || m_dqTags.empty())
        return;
    if (m_bTagOpen)
        Write(" />\n");
    else
    {
        // After a child the end tag stands on its own line, at the depth of its start tag; after
        // text it follows directly, since indentation would become part of the value. The name is
        // still on the stack here, hence the minus one.
        if (m_bAfterEnd)
            WriteIndent(m_dqTags.size() - 1);
        Write("</");
        Write(m_dqTags.back());
        Write(">\n");
    }
    m_dqTags.pop_back();
    m_bTagOpen = false;
    m_bAfterEnd = true;
}

bool OrlFastXMLWriter::Close()
{
    if (!IsOpen())
        return true;
    // Elements left open are ended, innermost first, so the document is well nested before the
    // last flush.
    while (!m_dqTags.empty())
        EndTag();
    Flush();
    // A caller's file is committed by the caller; a failed write shows as a failed empty write.
    const bool bCommitted = m_pOwnFile ? m_pFile->Commit() : m_pFile->Write("", 0);
    // The message is copied before the reset below destroys the writer's own file.
    if (!bCommitted)
        m_strLastError = m_pFile->GetError();
    // Without a commit the temporary file goes away with the save file.
    m_pFile = nullptr;
    m_pOwnFile.reset();
    m_strBuffer.clear();
    m_bTagOpen = m_bAfterEnd = false;
    return bCommitted;
}

bool OrlFastXMLWriter::IsOpen() const
{
    return m_pFile != nullptr;
}

const std::string& OrlFastXMLWriter::GetLastError() const
{
    return m_strLastError;
}

// Tabs and line breaks stay raw here, as in a comment; only the five markup characters are
// replaced.
std::string OrlFastXMLWriter::EscapeXMLChars(const std::string& strText)
{
    std::string strOut;
    strOut.reserve(strText.size());
    AppendEscaped(strOut, strText);
    return strOut;
}

void OrlFastXMLWriter::Write(const char* pText, size_t nLength)
{
    m_strBuffer.append(pText, nLength);
    if (m_strBuffer.size() >= kFlushSize)
        Flush();
}

void OrlFastXMLWriter::Write(const char* pText)
{
    Write(pText, std::strlen(pText));
}

void OrlFastXMLWriter::Write(const std::string& strText)
{
    Write(strText.data(), strText.size());
}

void OrlFastXMLWriter::WriteIndent(size_t nDepth)
{
    // Appended without a size check; the Write that follows in StartTag and EndTag makes it.
    m_strBuffer.append(std::min(nDepth, c_nMaxXmlIndent), '\t');
}

void OrlFastXMLWriter::WriteAttributeText(const std::string& strName, const char* pText, size_t nLength)
{
    if (!IsOpen())
        return;
    Write(" ");
    Write(strName);
    Write("=\"");
    Write(pText, nLength);
    Write("\"");
}

// Needs an attached file; the public methods check IsOpen before anything reaches this.
void OrlFastXMLWriter::Flush()
{
    m_pFile->Write(m_strBuffer.data(), m_strBuffer.size());
    m_strBuffer.clear();
}
