#pragma once
// Where a writer puts the bytes of a file: the caller's own output (a save file that it puts in place or
// drops once the writer is done), so that the writers of this layer never create, replace or remove a
// file themselves. CMemoryOutput keeps the bytes in memory.

#include <cstddef>
#include <string>

class CByteOutput
{
public:
    virtual ~CByteOutput() = default;
    // Appends the bytes; false once any write has failed (later writes are dropped).
    virtual bool Write(const void* pData, std::size_t nSize) = 0;
    // Why a write failed, naming the file; empty while none has.
    virtual std::string GetError() const = 0;
};

// The bytes of an output of the kind TOutput (a CByteOutput) in a string; every write fails after
// SetFailure, as a full disk would.
template <class TOutput>
class CMemoryOutput : public TOutput
{
public:
    bool Write(const void* pData, std::size_t nSize) override
    {
        if (!m_strError.empty())
            return false;
        m_strBytes.append(static_cast<const char*>(pData), nSize);
        return true;
    }
    std::string GetError() const override { return m_strError; }

    const std::string& GetBytes() const { return m_strBytes; }
    // Makes every later write fail with the message.
    void SetFailure(const std::string& strError) { m_strError = strError; }

protected:
    std::string m_strBytes;
    std::string m_strError;
};
