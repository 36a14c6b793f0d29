#pragma once
// zlib streams of the binary form's compressed arrays.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fbxsdk
{
// Inflates a zlib stream that must give exactly nExpected bytes. The output grows with what the
// stream really holds (never to more than nExpected bytes, and never more than twice what was
// produced), so a corrupt size cannot make it allocate much more than the data present gives. False
// with a reason when the stream is corrupt, ends early, or holds more or fewer bytes than expected.
bool FbxInflate(const std::uint8_t* pIn, std::size_t nIn, std::size_t nExpected,
                std::vector<std::uint8_t>& vOut, std::string& strError);

// A zlib stream of the bytes (level 1 to 9; 6 is zlib's default); empty when zlib fails. Inputs of
// several blocks of c_nDeflateBlock bytes are deflated block by block on all cores (each block on its
// own, ending on a byte boundary, the checksum combined from the blocks'), so the stream is the same on
// any number of threads and any zlib reader inflates it.
constexpr std::size_t c_nDeflateBlock = std::size_t(256) << 10;
std::string FbxDeflate(const void* pIn, std::size_t nIn, int iLevel = 6);
} // namespace fbxsdk
