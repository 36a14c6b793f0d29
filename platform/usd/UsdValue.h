#pragma once
// The text of USD values: numbers, tuples, matrices, half-precision quaternions, strings, tokens, asset
// paths and arrays of them, as the USD text format reads them. Floats print as "%g" does (six significant
// digits), doubles in their shortest exact form; a value that is not finite prints as "nan", "inf" or
// "-inf", which the format reads.
//
// Arrays of many elements are formatted in blocks on all cores and joined in order, so the text is the
// same on any number of threads.

#include <cstddef>
#include <cstdint>
#include <functional>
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
} // namespace dvusd
