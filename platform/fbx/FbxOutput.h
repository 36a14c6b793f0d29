#pragma once
// Where the writer puts the bytes of a file: the caller's file, which it stores and puts in place (or
// drops) once the writer is done, so that the FBX layer itself never creates, replaces or removes a file.
// The program hands over its own save file; CFbxMemoryOutput keeps the bytes in memory.

#include <cstddef>
#include <string>

namespace fbxsdk
{
class CFbxOutput
{
public:
    virtual ~CFbxOutput() = default;
    // Appends the bytes; false once any write has failed (later writes are dropped).
    virtual bool Write(const void* pData, std::size_t nSize) = 0;
    // Why a write failed, naming the file; empty while none has.
    virtual std::string GetError() const = 0;
};

// The bytes in a string; fails every write after SetFailure, as a full disk would.
class CFbxMemoryOutput : public CFbxOutput
{
public:
    bool Write(const void* pData, std::size_t nSize) override;
    std::string GetError() const override { return m_strError; }

    const std::string& GetBytes() const { return m_strBytes; }
    // Makes every later write fail with the message.
    void SetFailure(const std::string& strError) { m_strError = strError; }

private:
    std::string m_strBytes;
    std::string m_strError;
};
} // namespace fbxsdk
