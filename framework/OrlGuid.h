#pragma once
// The 16-byte identifier of framework objects: an unsigned 32-bit number, two unsigned 16-bit numbers
// and eight bytes, laid out without padding so that it can be written and read as a block of 16 bytes.
// Identifiers order byte by byte in memory order, which is what maps keyed by them use; a
// value-initialised identifier is all zeros. Fresh ones come from OrlSysApp::CreateUuid.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

struct ORL_GUID
{
    std::uint32_t m_uData1 = 0;
    std::uint16_t m_uData2 = 0;
    std::uint16_t m_uData3 = 0;
    std::uint8_t m_aData4[8] = {0, 0, 0, 0, 0, 0, 0, 0};

    bool operator==(const ORL_GUID& other) const { return std::memcmp(this, &other, sizeof(ORL_GUID)) == 0; }
    bool operator!=(const ORL_GUID& other) const { return !(*this == other); }
    // Byte by byte in memory order, as memcmp orders them: the two halves read as big-endian numbers.
    bool operator<(const ORL_GUID& other) const
    {
        const std::uint64_t uHigh = High(), uOtherHigh = other.High();
        return uHigh != uOtherHigh ? uHigh < uOtherHigh : Low() < other.Low();
    }

private:
    std::uint64_t Half(std::size_t uiOffset) const
    {
        unsigned char aBytes[8];
        std::memcpy(aBytes, reinterpret_cast<const unsigned char*>(this) + uiOffset, 8);
        std::uint64_t uHalf = 0;
        for (unsigned char uByte : aBytes)
            uHalf = uHalf << 8 | uByte;
        return uHalf;
    }

public:
    std::uint64_t High() const { return Half(0); }
    std::uint64_t Low() const { return Half(8); }
};

// For unordered containers keyed by identifiers: each half through a 64-bit finaliser (a bijection), the
// first before it is folded into the second, so that no simple pattern of the two halves collides.
struct SGuidHash
{
    static std::uint64_t Mix(std::uint64_t u)
    {
        u = (u ^ (u >> 30)) * 0xBF58476D1CE4E5B9ull;
        u = (u ^ (u >> 27)) * 0x94D049BB133111EBull;
        return u ^ (u >> 31);
    }
    std::size_t operator()(const ORL_GUID& cGuid) const
    {
        return static_cast<std::size_t>(Mix(Mix(cGuid.High()) ^ cGuid.Low()));
    }
};

static_assert(sizeof(ORL_GUID) == 16, "ORL_GUID is 16 bytes without padding");
static_assert(std::is_trivially_copyable<ORL_GUID>::value, "ORL_GUID is copied as a block of bytes");
