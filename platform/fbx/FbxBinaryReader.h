#pragma once
// Reads the binary FBX form into a record tree. The file is outside input: every length, count and
// offset is checked against the bytes present before anything is allocated for it, nesting is
// bounded, and a corrupt or truncated file gives a message naming the byte offset where reading
// stopped, never a crash.

#include <cstddef>
#include <cstdint>
#include <string>

namespace fbxsdk
{
class CFbxRecordTree;

class CFbxBinaryReader
{
public:
    // The magic text at the start of every binary file (21 bytes with its zero), then 0x1A, 0x00 and
    // the 32-bit version.
    static constexpr std::size_t c_nHeaderSize = 27;
    // Records nested deeper than this are refused.
    static constexpr int c_nMaxDepth = 64;

    // True when the bytes start with the binary form's magic text.
    static bool IsBinary(const std::uint8_t* pData, std::size_t nSize);

    // Replaces the tree with the file's records; false with a message otherwise (the tree is then
    // left empty). The footer after the closing null record is not read.
    static bool Read(const std::uint8_t* pData, std::size_t nSize, CFbxRecordTree& rTree,
                     std::string& strError);
};
} // namespace fbxsdk
