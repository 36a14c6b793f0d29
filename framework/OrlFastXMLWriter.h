#pragma once
// Streams an XML file element by element without building a document in memory: the exporters write
// large outputs and files for other tools with it. OrlXMLInterface reads everything it writes.
//
// The output begins with a UTF-8 byte order mark, an optional declaration and an optional comment; each
// open element indents its children by one tab (up to c_nMaxXmlIndent tabs, however deep), an element
// without content is closed as " />", and a value is written on the line of its tags. Attribute values,
// values and the comment are escaped; in attribute values tabs and line breaks, and in values carriage
// returns, are written as character references, so that every reader gets them back as they were. Names
// are written as given. Numbers use '.' whatever the process's locale.
//
// The file is written under a temporary name in the target's folder and replaces the target only when
// Close finds that every byte got written; otherwise the target is left as it was. A writer may instead
// write into a save file that its caller owns and commits together with other files. A writer belongs to
// one thread.

#include <deque>
#include <memory>
#include <string>

class OrlSaveFile;

class OrlFastXMLWriter
{
public:
    OrlFastXMLWriter();
    // Closes as Close does.
    ~OrlFastXMLWriter();
    OrlFastXMLWriter(const OrlFastXMLWriter&) = delete;
    OrlFastXMLWriter& operator=(const OrlFastXMLWriter&) = delete;

    // Closes any open file first. False, with the writer closed and nothing written, when the file
    // cannot be created.
    bool Open(const std::string& strPath, const std::string& strComment, bool bNoDeclaration);
    // Writes into an open save file that the caller owns and commits; Close then hands every byte to it
    // without committing it. The file must outlive the writer's Close.
    void Open(OrlSaveFile& cFile, const std::string& strComment, bool bNoDeclaration);

    // Every operation below does nothing while no file is open.
    void StartTag(const std::string& strName);
    // Attributes belong directly after StartTag, before any value or child.
    void WriteAttribute(const std::string& strName, const std::string& strValue);
    // Six significant digits, as printf's "%g".
    void WriteAttribute(const std::string& strName, float fValue);
    void WriteAttribute(const std::string& strName, int nValue);
    void WriteAttribute(const std::string& strName, unsigned int nValue);
    void WriteValue(const std::string& strText);
    void WriteValueInTag(const std::string& strName, const std::string& strText);
    // The same for a text that holds none of the characters escaping changes (a list of numbers): it is
    // written as it is, a long one straight to the file.
    void WritePlainValueInTag(const std::string& strName, const std::string& strText);
    // The same written in runs of text: StartPlainValue opens the element, each WritePlainText appends the
    // next run of its value (a long run straight to the file) and EndTag closes it. The bytes are those of
    // WritePlainValueInTag with the runs joined, so that a long list never exists whole in memory.
    void StartPlainValue(const std::string& strName);
    void WritePlainText(const char* pText, size_t nLength);
    // Nothing when no element is open.
    void EndTag();

    // Ends the open elements and closes the file, which then replaces the target (a caller's file is
    // only given the rest of the bytes). False, with the target untouched, when anything could not be
    // written; GetLastError says why. True when nothing was open.
    bool Close();

    bool IsOpen() const;
    // Why the last Open or Close failed; empty after a success.
    const std::string& GetLastError() const;

    // The text with " & ' < > as entities; every other byte unchanged.
    static std::string EscapeXMLChars(const std::string& strText);

private:
    void Write(const char* pText, size_t nLength);
    void Write(const char* pText);
    void Write(const std::string& strText);
    void WriteIndent(size_t nDepth);
    void WriteAttributeText(const std::string& strName, const char* pText, size_t nLength);
    void Flush();
    void Start(const std::string& strComment, bool bNoDeclaration);

    // The file written: the writer's own or the caller's.
    OrlSaveFile* m_pFile = nullptr;
    std::unique_ptr<OrlSaveFile> m_pOwnFile;
    // Output not yet handed to the file.
    std::string m_strBuffer;
    bool m_bTagOpen = false;
    bool m_bAfterEnd = false;
    std::deque<std::string> m_dqTags;
    std::string m_strLastError;
};
