#pragma once
// Binary blocks of a node's document records (hand-drawn strokes, bends, paint layers): arrays written
// as the XML interface's encoded data and read back only when the stored block holds exactly the size
// the reader expects, so that a damaged or truncated document is refused instead of misread.

#include "framework/OrlMatrix.h"
#include "framework/OrlVector.h"

#include <cstddef>
#include <string>

class OrlXMLInterface;

enum class EDataRead
{
    // No element of that name.
    MISSING,
    OK,
    // The element's text does not decode to exactly the expected number of bytes.
    DAMAGED
};

// Writes nBytes bytes as the data element strName at the interface's current element.
void WriteNodeData(OrlXMLInterface* pXml, const std::string& strName, const void* pData, size_t nBytes);
// Fills pBuffer with exactly nBytes bytes from the data element strName; the buffer is untouched unless
// the answer is OK.
EDataRead ReadNodeData(const OrlXMLInterface* pXml, const std::string& strName, void* pBuffer, size_t nBytes);
// The number of bytes that a Base64 text decodes to; false for a text that is not whole Base64 groups.
bool DecodedDataSize(const std::string& strText, size_t& nBytes);

// Vectors and matrices as data elements of their floats (a matrix column by column).
void WriteNodeVector(OrlXMLInterface* pXml, const std::string& strName, const OrlVec3& vec);
void WriteNodeMatrix(OrlXMLInterface* pXml, const std::string& strName, const OrlMatrix3& mat);
// The value is changed only when the answer is OK.
EDataRead ReadNodeVector(const OrlXMLInterface* pXml, const std::string& strName, OrlVec3& vec);
EDataRead ReadNodeMatrix(const OrlXMLInterface* pXml, const std::string& strName, OrlMatrix3& mat);
