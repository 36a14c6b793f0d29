#pragma once
// Reads the text FBX form into the same record tree as the binary reader: "Name: value, value {"
// records, quoted texts, numbers, bare words (kept as texts), "*N { a: ... }" arrays and ";" comments.
// Integers become 32-bit values when they fit and 64-bit ones otherwise, numbers with a fraction or an
// exponent doubles; arrays take the widest of their elements' types. Like the binary reader it checks
// everything it reads and names the line where reading stopped.

#include <cstddef>
#include <string>

namespace fbxsdk
{
class CFbxRecordTree;

class CFbxAsciiReader
{
public:
    // Records nested deeper than this are refused.
    static constexpr int c_nMaxDepth = 64;

    // True when the text looks like the text form: after blanks it starts with a ";" comment or a
    // "Name:" record.
    static bool IsText(const char* pText, std::size_t nSize);

    // Replaces the tree with the file's records; false with a message otherwise (the tree is then
    // left empty). The version comes from the FBXVersion record of FBXHeaderExtension, else from a
    // leading "; FBX 7.5.0" comment, else it is 0.
    static bool Read(const char* pText, std::size_t nSize, CFbxRecordTree& rTree, std::string& strError);
};
} // namespace fbxsdk
