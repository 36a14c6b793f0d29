#pragma once
// Writes a record tree in the binary FBX form: the header with the version, every record with its end
// offset (32-bit below version 7500, 64-bit from 7500), the null record that closes each nested list
// and the top-level list (13 or 25 zero bytes), and the footer that readers expect after it. Arrays
// of some size are stored zlib-compressed when that makes them smaller.

#include <cstddef>
#include <cstdint>
#include <string>

namespace fbxsdk
{
class CFbxRecordTree;
class CFbxOutput;

class CFbxBinaryWriter
{
public:
    struct SOptions
    {
        // Arrays of at least this many bytes are compressed (when that makes them smaller).
        std::size_t m_nCompressFrom = 128;
        // zlib level, 1 (fastest) to 9 (smallest).
        int m_iLevel = 6;
    };

    // The versions this writer produces: 7300, 7400 and 7500.
    static bool IsWritableVersion(std::uint32_t nVersion);

    // The whole file for the tree at the given version (the tree's own version is not used); false
    // with a message for a version it cannot write, a record name longer than 255 bytes, or a file
    // too large for 32-bit offsets.
    static bool Write(const CFbxRecordTree& cTree, std::uint32_t nVersion, std::string& strOut,
                      std::string& strError);
    static bool Write(const CFbxRecordTree& cTree, std::uint32_t nVersion, const SOptions& sOptions,
                      std::string& strOut, std::string& strError);
    // The same bytes written into an output, taken from the tree's arrays as they are rather than
    // through a copy of the whole file; false with a message also when a write fails (the output's file
    // then is not to be put in place).
    static bool Write(const CFbxRecordTree& cTree, std::uint32_t nVersion, const SOptions& sOptions,
                      CFbxOutput& rFile, std::string& strError);
};
} // namespace fbxsdk
