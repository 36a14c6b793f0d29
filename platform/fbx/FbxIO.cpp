#include "platform/fbx/FbxIO.h"

#include "platform/fbx/FbxAsciiReader.h"
#include "platform/fbx/FbxBinaryReader.h"
#include "platform/fbx/FbxManager.h"
#include "platform/file/OrlReadFile.h"

#include <cstring>
#include <string>

namespace fbxsdk
{
namespace
{
const char* const c_apReaderFormats[] = {"FBX binary (*.fbx)", "FBX ascii (*.fbx)"};
} // namespace

FbxIOSettings* FbxIOSettings::Create(FbxManager* pManager, const char* pName)
{
    return FbxCreateObject<FbxIOSettings>(pManager, pName);
}

bool FbxIOSettings::GetBoolProp(const char* pName, bool bDefault) const
{
    auto it = m_mapBool.find(pName ? pName : "");
    return it == m_mapBool.end() ? bDefault : it->second;
}

const char* FbxIOPluginRegistry::GetReaderFormatDescription(int iFormat) const
{
    return iFormat >= 0 && iFormat < 2 ? c_apReaderFormats[iFormat] : nullptr;
}

const char* FbxIOPluginRegistry::GetWriterFormatDescription(int iFormat) const
{
    return iFormat == c_iBinary ? c_apReaderFormats[0] : nullptr;
}

int FbxIOPluginRegistry::FindReaderIDByDescription(const char* pDescription) const
{
    for (int i = 0; i < 2; ++i)
    {
        if (pDescription && std::strcmp(pDescription, c_apReaderFormats[i]) == 0)
            return i;
    }
    return -1;
}

int FbxIOPluginRegistry::FindWriterIDByDescription(const char* pDescription) const
{
    return pDescription && std::strcmp(pDescription, c_apReaderFormats[0]) == 0 ? c_iBinary : -1;
}

bool FbxIOPluginRegistry::DetectReaderFileFormat(const char* pFileName, int& iFormat) const
{
    if (!pFileName)
        return false;
    std::string strStart;
    std::string strReason;
    if (!OrlReadFileStart(pFileName, 256, strStart, strReason))
        return false;
    if (CFbxBinaryReader::IsBinary(reinterpret_cast<const std::uint8_t*>(strStart.data()), strStart.size()))
    {
        iFormat = c_iBinary;
        return true;
    }
    if (CFbxAsciiReader::IsText(strStart.data(), strStart.size()))
    {
        iFormat = c_iText;
        return true;
    }
    return false;
}
} // namespace fbxsdk
