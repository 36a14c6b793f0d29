/*
 * Appends the written bytes to a string in memory, and refuses once an error is set.
 */
#include "platform/fbx/FbxOutput.h"

namespace fbxsdk
{
bool CFbxMemoryOutput::Write(const void* pData, std::size_t nSize)
{
    if (!m_strError.empty())
        return false;
    m_strBytes.append(static_cast<const char*>(pData), nSize);
    return true;
}
} // namespace fbxsdk
