#pragma once
// The Ogawa container, written as a stream: every data is written when it is made and every group when
// its children are known, so a group's children always stand before it in the file. The file opens with
// 16 bytes: "Ogawa", the frozen byte (0x00 while the file is written), the version (0x00 0x01) and the
// root group's offset; Close writes the root offset and then sets the frozen byte to 0xff, so a file that
// was never closed stays unfrozen. Numbers are little-endian; a child word carries the offset of its group
// or data, with the top bit set for data; 0 (with or without that bit) is the empty group or data.
//
// The writer never makes, replaces or removes a file: it writes into the caller's output. The program's
// exports hand it their save file, which writes the header over at the close (a spool, copied in once
// the archive is closed, serves a file that can only be appended to).

#include "platform/file/ByteOutput.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace dvabc
{
// Where the container's bytes go: a byte output that can also write over the header.
class COgawaOutput : public CByteOutput
{
public:
    // Writes the bytes over earlier ones at the position (the header); false on failure.
    virtual bool WriteAt(std::uint64_t uiPosition, const void* pData, std::size_t nSize) = 0;
};

// The bytes in memory; every write fails after SetFailure, as a full disk would.
class COgawaMemoryOutput : public CMemoryOutput<COgawaOutput>
{
public:
    bool WriteAt(std::uint64_t uiPosition, const void* pData, std::size_t nSize) override;
};

// The bytes in a temporary file of the system's, removed when the output goes; CopyTo hands them on in
// order, so that an archive of any size can be written into an append-only file once it is closed.
class COgawaSpoolOutput : public COgawaOutput
{
public:
    COgawaSpoolOutput() = default;
    ~COgawaSpoolOutput() override;
    COgawaSpoolOutput(const COgawaSpoolOutput&) = delete;
    COgawaSpoolOutput& operator=(const COgawaSpoolOutput&) = delete;

    bool Write(const void* pData, std::size_t nSize) override;
    bool WriteAt(std::uint64_t uiPosition, const void* pData, std::size_t nSize) override;
    std::string GetError() const override { return m_strError; }

    std::uint64_t GetSize() const { return m_uiSize; }
    // Hands every byte to fnWrite, in blocks, in order; false when reading the spool failed (the error
    // is set) or fnWrite returned false (the caller's own error tells why).
    bool CopyTo(const std::function<bool(const char*, std::size_t)>& fnWrite);

private:
    bool Fail(const std::string& strWhat);
    bool Ensure();

    std::FILE* m_pFile = nullptr;
    std::uint64_t m_uiSize = 0;
    // Where the file's position stands (appends move it back to the end after WriteAt).
    std::uint64_t m_uiPosition = 0;
    std::string m_strError;
};

class COgawaWriter
{
public:
    static constexpr std::uint64_t c_uiDataBit = std::uint64_t{1} << 63;
    static constexpr std::uint64_t c_uiHeaderSize = 16;

    // Writes the unfrozen header; false with GetError set when it cannot be written.
    bool Open(COgawaOutput& cOutput);
    // Appends a data made of a head and a body (either may be empty); returns its child word. An empty
    // data occupies no bytes.
    std::uint64_t WriteData(const void* pHead, std::size_t nHead, const void* pBody = nullptr,
                            std::size_t nBody = 0);
    // Appends a group of the child words; returns its child word (0 for a group without children).
    std::uint64_t WriteGroup(const std::vector<std::uint64_t>& vChildren)
    {
        return WriteGroup(vChildren.data(), vChildren.size());
    }
    std::uint64_t WriteGroup(const std::uint64_t* pChildren, std::size_t nChildren);
    // While buffered, the writes gather in memory and reach the output in blocks of c_nBufferBlock
    // bytes (a write of a block or more at once), when buffering ends and before the close: many small
    // groups and data cost one write of the output. A failed write then shows at that flush. The
    // bytes and child words are the same either way.
    void SetBuffered(bool bBuffered);
    // Writes the root offset and sets the frozen byte; false when that or any earlier write failed.
    // The writer cannot be used afterwards.
    bool Close(std::uint64_t uiRoot);

    bool IsOpen() const { return m_pOutput != nullptr && !m_bClosed; }
    bool HasFailed() const { return m_bFailed; }
    // The first failure, naming what was written.
    const std::string& GetError() const { return m_strError; }
    std::uint64_t GetPosition() const { return m_uiPosition; }

private:
    static constexpr std::size_t c_nBufferBlock = std::size_t{1} << 18;

    bool Put(const void* pData, std::size_t nSize);
    // While buffered: room for nSize more bytes at the buffer's end, counted as written; nullptr when
    // they do not fit in a block, or a flush for the room failed.
    unsigned char* Room(std::size_t nSize);
    // Hands the buffered bytes to the output.
    bool Flush();
    bool Fail(const std::string& strWhat);

    COgawaOutput* m_pOutput = nullptr;
    std::uint64_t m_uiPosition = 0;
    bool m_bFailed = false;
    bool m_bClosed = false;
    std::string m_strError;
    std::vector<unsigned char> m_vScratch;
    bool m_bBuffered = false;
    std::vector<unsigned char> m_vBuffer;
    std::size_t m_nBuffered = 0;
};
} // namespace dvabc
