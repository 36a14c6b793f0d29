/*
 * Passes the FBX writer's bytes and error queries straight through to the borrowed save file.
 */
#include "export/fbx/CFbxSaveFileOutput.h"

#include "framework/OrlSaveFile.h"

bool CFbxSaveFileOutput::Write(const void* pData, std::size_t nSize)
{
    return m_cFile.Write(static_cast<const char*>(pData), nSize);
}

std::string CFbxSaveFileOutput::GetError() const
{
    return m_cFile.GetError();
}
