#pragma once
// zlib streams of the binary form's compressed arrays.

#include <cstddef>
#include <cstdint>
#include <string>

namespace fbxsdk
{
// Deflate gives at most 1032 bytes for one stored byte (a run of 258-byte matches of one bit each, and
// zlib's header and checksum on top): an array whose elements need more than this many times its
// stored bytes cannot come from them.
constexpr std::uint64_t c_nMaxInflateRatio = 1032;
// Real arrays rarely inflate more than this many times; a stream that claims to is inflated once
// without keeping its bytes to see whether it gives them, before their memory is taken.
constexpr std::uint64_t c_nCheckedInflateRatio = 64;

// The compressed arrays of one file together inflate to at most this many times the file's bytes, and
// c_nInflateBudgetFloor bytes more: real arrays give a few times their stored bytes, while deflate's
// ratio would let a file of one megabyte fill a gigabyte.
constexpr std::uint64_t c_nInflateBudgetRatio = 32;
constexpr std::uint64_t c_nInflateBudgetFloor = std::uint64_t(64) << 20;

// Inflates a zlib stream that must give exactly nExpected bytes into pOut, which has room for them
// (with a null pOut, only whether it does is found, in a small buffer of its own). False with a reason
// when the stream is corrupt, ends early, or holds more or fewer bytes than expected; nothing is
// written past nExpected bytes.
bool FbxInflate(const std::uint8_t* pIn, std::size_t nIn, std::uint8_t* pOut, std::size_t nExpected,
                std::string& strError);

// A zlib stream of the bytes (level 1 to 9; 6 is zlib's default); empty when zlib fails. Inputs of
// several blocks of c_nDeflateBlock bytes are deflated block by block on all cores (each block on its
// own, ending on a byte boundary, the checksum combined from the blocks'), so the stream is the same on
// any number of threads and any zlib reader inflates it.
constexpr std::size_t c_nDeflateBlock = std::size_t(256) << 10;
std::string FbxDeflate(const void* pIn, std::size_t nIn, int iLevel = 6);
} // namespace fbxsdk
