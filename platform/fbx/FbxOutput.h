#pragma once
// Where the writer puts the bytes of a file (see CByteOutput): the FBX layer itself never creates,
// replaces or removes a file. The program hands over its own save file; CFbxMemoryOutput keeps the
// bytes in memory.

#include "platform/file/ByteOutput.h"

namespace fbxsdk
{
class CFbxOutput : public CByteOutput
{
};

class CFbxMemoryOutput : public CMemoryOutput<CFbxOutput>
{
};
} // namespace fbxsdk
