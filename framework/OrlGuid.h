#pragma once
// The 16-byte identifier of framework objects: an unsigned 32-bit number, two unsigned 16-bit numbers
// and eight bytes, laid out without padding so that it can be written and read as a block of 16 bytes.
// Identifiers order byte by byte in memory order, which is what maps keyed by them use; a
// value-initialised identifier is all zeros. Fresh ones come from OrlSysApp::CreateUuid.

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
    bool operator<(const ORL_GUID& other) const { return std::memcmp(this, &other, sizeof(ORL_GUID)) < 0; }
};

static_assert(sizeof(ORL_GUID) == 16, "ORL_GUID is 16 bytes without padding");
static_assert(std::is_trivially_copyable<ORL_GUID>::value, "ORL_GUID is copied as a block of bytes");
