#pragma once
// Cursor-style access to one XML document: every document of the system (models, templates, undo
// snapshots, presets, the XML pieces objects write) is written and read through this interface.
//
// An OrlXMLInterface holds one document and a cursor on one of its elements. Writers append child
// elements under the cursor and step into and out of them; readers look up children of the cursor by
// name and convert their text. Every value is one child element whose text is the value's text form:
// booleans "true"/"false", floats with 9 significant digits, doubles with 17, binary blocks in Base64.
// Numbers are converted with '.' as the decimal mark whatever the process's locale. A read of a missing
// element gives the caller's default; a present but empty one reads as 0, false or the empty string.
// Strings and attribute values come back exactly as written, white space only and carriage returns
// included; documents are written indented (OrlXMLSerialiser).
//
// OrlMasterXMLInterface adds the document operations (create, load, save, close, lock the root); code
// that owns a document holds one, objects' Save and Load receive it as a plain OrlXMLInterface*.
//
// Files are read plain or gzip-compressed, recognised without a flag; text from the end marker
// "DVR 06.0.0" on is ignored once the root element has ended. Only regular files are read (a pipe or a
// device is refused, never waited on), and no more text than c_nMaxTextSize bytes is read or expanded;
// a compressed file expands to at most 200 times its size (at least 16 MiB), which no real document
// reaches. Documents nested deeper than c_nMaxDepth levels are refused. Saving writes a temporary file in the
// target's folder and replaces the target only when everything was written and stored (OrlSaveFile).
//
// Element and attribute names are taken as C strings, or as strings (the same call).
//
// Nothing is thrown and nothing is printed but the damaged values that readers report (WarnDamagedValue):
// failures are false results or defaults. One interface
// belongs to one thread at a time; different interfaces share nothing.

#include <cstddef>
#include <memory>
#include <string>

class OrlXMLInterfaceDef;

class OrlXMLInterface
{
public:
    OrlXMLInterface();
    virtual ~OrlXMLInterface();
    OrlXMLInterface(const OrlXMLInterface&) = delete;
    OrlXMLInterface& operator=(const OrlXMLInterface&) = delete;

    // True while the interface holds a document.
    bool IsValid() const;

    // Cursor moves; each returns true when the cursor moved. The effective root is the locked root
    // while one is locked, else the document's root element.
    bool MoveToRootNode();
    bool MoveToChildNode(const char* szName);
    bool MoveToChildNode(const std::string& strName) { return MoveToChildNode(strName.c_str()); }
    // The first child of any kind: for an element holding text that is its text node (empty name).
    bool MoveToFirstChildNode();
    bool MoveToNextSibling();
    bool MoveToPreviousSibling();
    // False, without moving, at the effective root and at the top of the document.
    bool MoveToParent();
    bool AddChildNode(const char* szName);
    bool AddChildNode(const std::string& strName) { return AddChildNode(strName.c_str()); }
    bool AddAndMoveToChildNode(const char* szName);
    bool AddAndMoveToChildNode(const std::string& strName) { return AddAndMoveToChildNode(strName.c_str()); }

    std::string GetRootNodeName() const;
    std::string GetNodeName() const;
    // Whether GetNodeName() is szName, without a copy of the name.
    bool IsNodeNamed(const char* szName) const;
    // An element's first text or CDATA child; a text node's own text.
    std::string GetNodeContent() const;
    // For each of the nNames names (all different), in apTexts the text (as GetNodeContent gives it) of
    // the first child of the cursor that bears the name, null when none does; one walk over the children,
    // which ends once every name is found. The texts belong to the document: they stay valid until it
    // changes or closes.
    void FindChildTexts(const char* const* aszNames, std::size_t nNames, const char** apTexts) const;
    bool HasData(const char* szName) const;
    bool HasData(const std::string& strName) const { return HasData(strName.c_str()); }

    bool PushPosition();
    bool PopPosition();

    // Values as child elements of the cursor: a write appends a new element (also when one of that name
    // exists); a read takes the first element of that name, or the default when there is none.
    bool WriteBool(const char* szName, bool bValue);
    bool WriteBool(const std::string& strName, bool bValue) { return WriteBool(strName.c_str(), bValue); }
    bool WriteInt(const char* szName, int nValue);
    bool WriteInt(const std::string& strName, int nValue) { return WriteInt(strName.c_str(), nValue); }
    bool WriteChar(const char* szName, char cValue);
    bool WriteChar(const std::string& strName, char cValue) { return WriteChar(strName.c_str(), cValue); }
    bool WriteFloat(const char* szName, float fValue);
    bool WriteFloat(const std::string& strName, float fValue) { return WriteFloat(strName.c_str(), fValue); }
    bool WriteDouble(const char* szName, double dValue);
    bool WriteDouble(const std::string& strName, double dValue)
    {
        return WriteDouble(strName.c_str(), dValue);
    }
    bool WriteString(const char* szName, const std::string& strValue);
    bool WriteString(const std::string& strName, const std::string& strValue)
    {
        return WriteString(strName.c_str(), strValue);
    }

    // True only for the text "true" in any case.
    bool ReadBool(const char* szName, bool bDefault) const;
    bool ReadBool(const std::string& strName, bool bDefault) const
    {
        return ReadBool(strName.c_str(), bDefault);
    }
    int ReadInt(const char* szName, int nDefault) const;
    int ReadInt(const std::string& strName, int nDefault) const { return ReadInt(strName.c_str(), nDefault); }
    // The first character of the text; the default also when the text is empty.
    char ReadChar(const char* szName, char cDefault) const;
    char ReadChar(const std::string& strName, char cDefault) const
    {
        return ReadChar(strName.c_str(), cDefault);
    }
    float ReadFloat(const char* szName, float fDefault) const;
    float ReadFloat(const std::string& strName, float fDefault) const
    {
        return ReadFloat(strName.c_str(), fDefault);
    }
    double ReadDouble(const char* szName, double dDefault) const;
    double ReadDouble(const std::string& strName, double dDefault) const
    {
        return ReadDouble(strName.c_str(), dDefault);
    }
    std::string ReadString(const char* szName, const std::string& strDefault) const;
    std::string ReadString(const std::string& strName, const std::string& strDefault) const
    {
        return ReadString(strName.c_str(), strDefault);
    }
    // The same reads with a check of the text: bDamaged tells whether the element is there but its text
    // is not a value of the kind as the reads take one (white space around it allowed): a whole number
    // of the int range; a number, "inf" or "nan"; "true" or "false" in any case. "abc", an empty text
    // and "12abc" are damaged. The value is the plain read's.
    bool ReadBool(const char* szName, bool bDefault, bool& bDamaged) const;
    int ReadInt(const char* szName, int nDefault, bool& bDamaged) const;
    double ReadDouble(const char* szName, double dDefault, bool& bDamaged) const;

    // Attributes of the cursor's element, in the same text forms. Writing a name twice gives two
    // attributes; reads take the first.
    bool WriteStringAttribute(const char* szName, const std::string& strValue);
    bool WriteStringAttribute(const std::string& strName, const std::string& strValue)
    {
        return WriteStringAttribute(strName.c_str(), strValue);
    }
    bool WriteFloatAttribute(const char* szName, float fValue);
    bool WriteFloatAttribute(const std::string& strName, float fValue)
    {
        return WriteFloatAttribute(strName.c_str(), fValue);
    }
    bool WriteIntAttribute(const char* szName, int nValue);
    bool WriteIntAttribute(const std::string& strName, int nValue)
    {
        return WriteIntAttribute(strName.c_str(), nValue);
    }
    bool WriteBoolAttribute(const char* szName, bool bValue);
    bool WriteBoolAttribute(const std::string& strName, bool bValue)
    {
        return WriteBoolAttribute(strName.c_str(), bValue);
    }
    std::string ReadStringAttribute(const char* szName, const std::string& strDefault) const;
    std::string ReadStringAttribute(const std::string& strName, const std::string& strDefault) const
    {
        return ReadStringAttribute(strName.c_str(), strDefault);
    }
    float ReadFloatAttribute(const char* szName, float fDefault) const;
    float ReadFloatAttribute(const std::string& strName, float fDefault) const
    {
        return ReadFloatAttribute(strName.c_str(), fDefault);
    }
    int ReadIntAttribute(const char* szName, int nDefault) const;
    int ReadIntAttribute(const std::string& strName, int nDefault) const
    {
        return ReadIntAttribute(strName.c_str(), nDefault);
    }
    bool ReadBoolAttribute(const char* szName, bool bDefault) const;
    bool ReadBoolAttribute(const std::string& strName, bool bDefault) const
    {
        return ReadBoolAttribute(strName.c_str(), bDefault);
    }
    // The checked read of an integer attribute, as ReadInt's.
    int ReadIntAttribute(const char* szName, int nDefault, bool& bDamaged) const;

    // Damaged values of the document read: a reader that meets a value it cannot take as stored (text
    // that is no number, a count below 0, a block that is not what its count says) reports it here, one
    // line naming the value and what was used instead. The first c_nShownDamagedValues reports are
    // printed as console warnings, the later ones only counted; ReportDamagedValues then prints one
    // warning saying how many more there were (nothing when there were no more) and counts afresh.
    static constexpr unsigned c_nShownDamagedValues = 20;
    void WarnDamagedValue(const std::string& strText) const;
    void ReportDamagedValues() const;

    // Binary blocks as Base64 text of a child element. The reader must know the size; false when the
    // element is missing or empty, or the text does not hold that many valid bytes.
    bool WriteData(const char* szName, const char* pData, unsigned nSize);
    bool WriteData(const std::string& strName, const char* pData, unsigned nSize)
    {
        return WriteData(strName.c_str(), pData, nSize);
    }
    bool ReadData(const char* szName, char* pBuffer, unsigned nSize) const;
    bool ReadData(const std::string& strName, char* pBuffer, unsigned nSize) const
    {
        return ReadData(strName.c_str(), pBuffer, nSize);
    }

    // Standard alphabet with '=' padding, no line breaks. Always true; strOut is replaced.
    static bool Base64Encode(const char* pData, unsigned nSize, std::string& strOut);
    // Decodes exactly nSize bytes from the first ceil(nSize * 8 / 6) characters ('=' counts as 0);
    // characters after those are not examined. False, with the buffer untouched, when the text is too
    // short; false at the first character outside the alphabet, with the bytes decoded so far kept.
    static bool Base64Decode(const std::string& strText, char* pBuffer, unsigned nSize);
    // The strict reading of a stored block: true only when strText is exactly the text that Base64Encode
    // writes for nSize bytes (no other length, no character outside the alphabet, '=' only as the final
    // padding, no stray bits in the last digit), with the bytes in pBuffer. On false the buffer's
    // content is undefined.
    static bool Base64DecodeExact(const std::string& strText, char* pBuffer, unsigned nSize);

    // Set by the document code while it saves in smart-save form; never read by the interface.
    bool m_bSmartSave = false;

protected:
    std::unique_ptr<OrlXMLInterfaceDef> m_pDef;
};

class OrlMasterXMLInterface : public OrlXMLInterface
{
public:
    // The most text a loaded document may have, after decompression: 1 GiB, far above any real
    // document (models with large node data stay well below 100 MB). A file or snapshot with more is
    // refused as soon as the limit is passed, so that a small compressed file cannot fill the memory.
    static constexpr size_t c_nMaxTextSize = size_t(1) << 30;
    // The deepest nesting of elements a loaded document may have, the root element being level 1. Real
    // documents are about ten levels deep; the limit keeps code that walks documents recursively safe.
    static constexpr unsigned c_nMaxDepth = 1000;

    // Replaces any document by one holding an XML declaration (version "1.0", encoding "UTF-8",
    // standalone "no"), the comment when it is not empty, and the root element; the cursor is on it.
    void NewData(const std::string& strRootName, const std::string& strComment);
    // The same document, written in deferred form: the elements, values and attributes written are kept
    // as their bytes, and the document's nodes are made only at the first operation that needs them (a
    // read, a walk over children, a save), which may run on another thread than the writes. Writes, the
    // cursor's moves to the root, a named child and the parent, saved positions and the root lock work
    // without the nodes. Nothing a caller sees differs from NewData.
    void NewDeferredData(const std::string& strRootName, const std::string& strComment);

    // Loads a plain or gzip-compressed regular file of at most nMaxTextSize bytes of text (a compressed
    // one also of at most 200 times its size, or 16 MiB), inflating no further than that. On failure
    // the interface holds no document and GetLastError says why.
    bool LoadDataFromFile(const std::string& strPath, size_t nMaxTextSize = c_nMaxTextSize);
    // Parses the text up to its first zero byte.
    bool LoadDataFromString(const std::string& strText);
    // Loads a block made by SaveDataToMemory (the uncompressed size as 4 big-endian bytes, then a zlib
    // stream) of at most c_nMaxTextSize bytes of text. The caller keeps the block.
    bool LoadDataFromMemory(const char* pData, unsigned nSize);

    // Writes the document, tab-indented, plain or gzip-compressed. The target is replaced only when
    // every byte was written; on failure it is left as it was and GetLastError says why.
    bool SaveDataToFile(const std::string& strPath, bool bGzip);
    // The serialised document; empty when there is none.
    std::string SaveDataToString() const;
    // The serialised document compressed as LoadDataFromMemory reads it: a new[] array for the caller
    // to delete[], with its size in nSize. The second argument is ignored: the block is always
    // compressed, at zlib's default level, or with bFastest at its fastest (a block about a quarter
    // larger, made in less than half the time, for the many copies a document keeps in memory).
    char* SaveDataToMemory(unsigned& nSize, bool bCompress, bool bFastest = false) const;
    // Appends the serialised document to strText, as SaveDataToMemory packs it.
    void SerialiseInto(std::string& strText) const;

    void CloseData();

    // While a root is locked, MoveToRootNode goes to it, MoveToParent stops at it and GetRootNodeName
    // names it. False when one is already locked.
    bool LockRoot();
    // Puts the cursor back on the locked element and releases the lock.
    bool UnlockRoot();

    // Why the last load or save failed; empty after a success.
    const std::string& GetLastError() const;
};

// Packs documents into blocks that LoadDataFromMemory reads (as SaveDataToMemory makes them), keeping its
// compression state and buffers from one block to the next: a thread that packs many documents in a row
// allocates little more than the blocks. One packer serves one thread at a time.
class OrlSnapshotPacker
{
public:
    OrlSnapshotPacker();
    ~OrlSnapshotPacker();
    OrlSnapshotPacker(OrlSnapshotPacker&&) noexcept;
    OrlSnapshotPacker& operator=(OrlSnapshotPacker&&) noexcept;
    OrlSnapshotPacker(const OrlSnapshotPacker&) = delete;
    OrlSnapshotPacker& operator=(const OrlSnapshotPacker&) = delete;

    // The document's block in strBlock, at zlib's default level or with bFastest at its fastest; false
    // (and strBlock empty) when it cannot be packed.
    bool Pack(const OrlMasterXMLInterface& cXml, bool bFastest, std::string& strBlock);

private:
    struct SDef;
    std::unique_ptr<SDef> m_pDef;
};
