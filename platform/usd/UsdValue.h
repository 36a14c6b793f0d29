#pragma once
// The text of USD values: numbers, tuples, matrices, half-precision quaternions, strings, tokens, asset
// paths and arrays of them, as the USD text format reads them. Floats print as "%g" does (six significant
// digits), doubles in their shortest exact form; a value that is not finite prints as "nan", "inf" or
// "-inf", which the format reads.
//
// Arrays of many elements are formatted in blocks on all cores and joined in order, so the text is the
// same on any number of threads. A large numeric array can be kept as its numbers (SUsdNumbers) and
// formatted only when it is written, block after block into storage that CUsdArrayWriter reuses, so that
// its text never exists whole in memory.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dvusd
{
void AppendFloat(std::string& strOut, float fValue);
void AppendDouble(std::string& strOut, double dValue);
void AppendInt(std::string& strOut, std::int64_t nValue);

std::string Float(float fValue);
std::string Double(double dValue);
std::string Int(std::int64_t nValue);
std::string Bool(bool bValue);
// "(a, b)", "(a, b, c)", "(a, b, c, d)".
std::string Float2(float a, float b);
std::string Float3(float a, float b, float c);
std::string Float4(float a, float b, float c, float d);
// The value rounded to the nearest half-precision number (to nearest even), kept as a float; beyond the
// half range the largest half of its sign.
float RoundToHalf(float fValue);
// A half-precision quaternion "(w, x, y, z)", each part rounded to half precision first.
std::string Quath(float w, float x, float y, float z);
// A 4 x 4 matrix of doubles, rows in order: "( (a, b, c, d), ... )".
std::string Matrix4d(const double* pRows);
// A string literal in double quotes, with backslash, quote and control characters escaped.
std::string Quote(const std::string& strText);
// An asset path "@...@" ("@@@...@@@" when the path holds "@").
std::string AssetPath(const std::string& strPath);
// "[...]" of already formatted elements.
std::string Array(const std::vector<std::string>& vElements);
// "[...]" of uiCount elements, element i appended by fnElement; formatted in blocks on all cores when
// there are many.
std::string FormattedArray(std::size_t uiCount,
                           const std::function<void(std::size_t, std::string&)>& fnElement);
// "[...]" of floats, each "%g"; of tuples of uiWidth floats, each "(a, b ...)".
std::string FloatArray(const float* pValues, std::size_t uiCount);
std::string TupleArray(const float* pValues, std::size_t uiCount, std::size_t uiWidth);
std::string IntArray(const std::int32_t* pValues, std::size_t uiCount);
std::string IntArray(const std::vector<std::int32_t>& vValues);
std::string StringArray(const std::vector<std::string>& vValues);
// Rows of 16 doubles each.
std::string Matrix4dArray(const std::vector<double>& vRows);

// A numeric array kept as its numbers until it is written: ints (width 0), or floats in tuples of
// m_uiWidth (1 for plain floats, up to 4). Its text is that of IntArray, FloatArray or TupleArray.
// A made array holds no numbers: its m_uiMade elements are made block by block as they are written,
// elements [uiFirst, uiEnd) into pOut by m_fnInts or m_fnFloats (m_uiWidth floats an element), on
// several threads at once for different blocks; whatever they read must stay as it is until then.
struct SUsdNumbers
{
    std::vector<std::int32_t> m_vInts;
    std::vector<float> m_vFloats;
    std::size_t m_uiWidth = 0;
    std::function<void(std::size_t uiFirst, std::size_t uiEnd, std::int32_t* pOut)> m_fnInts;
    std::function<void(std::size_t uiFirst, std::size_t uiEnd, float* pOut)> m_fnFloats;
    std::size_t m_uiMade = 0;

    bool IsMade() const { return m_fnInts || m_fnFloats; }
    // The number of elements (tuples for floats).
    std::size_t Count() const
    {
        return IsMade() ? m_uiMade : m_uiWidth == 0 ? m_vInts.size() : m_vFloats.size() / m_uiWidth;
    }
};
std::shared_ptr<const SUsdNumbers> IntNumbers(std::vector<std::int32_t> vValues);
std::shared_ptr<const SUsdNumbers> FloatNumbers(std::vector<float> vValues, std::size_t uiWidth);
// Made arrays (see above) of uiCount ints, or of uiCount tuples of uiWidth floats.
std::shared_ptr<const SUsdNumbers>
MadeIntNumbers(std::size_t uiCount,
               std::function<void(std::size_t uiFirst, std::size_t uiEnd, std::int32_t* pOut)> fnMake);
std::shared_ptr<const SUsdNumbers>
MadeFloatNumbers(std::size_t uiCount, std::size_t uiWidth,
                 std::function<void(std::size_t uiFirst, std::size_t uiEnd, float* pOut)> fnMake);

// Formats numeric arrays piece by piece into block storage that it keeps for the next array. One writer
// belongs to one thread; its blocks are formatted on all cores.
class CUsdArrayWriter
{
public:
    // Receives the text in order; false stops the writing.
    using Piece = std::function<bool(const char* pData, std::size_t uiSize)>;

    CUsdArrayWriter();
    ~CUsdArrayWriter();
    CUsdArrayWriter(const CUsdArrayWriter&) = delete;
    CUsdArrayWriter& operator=(const CUsdArrayWriter&) = delete;

    // Hands the text "[...]" of the array to fnPiece, a block of elements or more at a time; false when
    // fnPiece refused a piece. The pieces' bytes are the same on any number of threads.
    bool Write(const SUsdNumbers& sNumbers, const Piece& fnPiece);

    // The storage of one block of elements.
    struct SBlock;

private:
    std::vector<SBlock> m_vBlocks;
};
} // namespace dvusd
