#include "platform/fbx/FbxImporter.h"

#include "platform/fbx/FbxAsciiReader.h"
#include "platform/fbx/FbxBinaryReader.h"
#include "platform/fbx/FbxManager.h"
#include "platform/fbx/FbxRecord.h"
#include "platform/fbx/FbxScene.h"
#include "platform/fbx/FbxSceneReader.h"
#include "platform/file/OrlReadFile.h"

#include <new>

namespace fbxsdk
{
namespace
{
// The form of the bytes: the binary header, or text that starts like the text form; -1 otherwise.
int DetectFormat(const void* pData, std::size_t nSize)
{
    if (CFbxBinaryReader::IsBinary(static_cast<const std::uint8_t*>(pData), nSize))
        return FbxIOPluginRegistry::c_iBinary;
    if (CFbxAsciiReader::IsText(static_cast<const char*>(pData), nSize))
        return FbxIOPluginRegistry::c_iText;
    return -1;
}
} // namespace

FbxImporter* FbxImporter::Create(FbxManager* pManager, const char* pName)
{
    return FbxCreateObject<FbxImporter>(pManager, pName);
}

bool FbxImporter::Initialize(const char* pFileName, int iFileFormat, FbxIOSettings* /*pSettings*/)
{
    m_cStatus.Clear();
    m_strFileName = pFileName ? pFileName : "";
    m_strBytes.clear();
    m_iFormat = -1;
    m_nVersion = 0;
    std::string strReason;
    bool bRead = false;
    try
    {
        bRead = OrlReadRegularFile(m_strFileName, c_nMaxFileBytes, m_strBytes, strReason);
    }
    catch (const std::bad_alloc&)
    {
        m_strBytes = std::string();
        m_cStatus.SetCode(FbxStatus::eInsufficientMemory,
                          "not enough memory to read \"" + m_strFileName + "\"");
        return false;
    }
    if (!bRead)
    {
        m_cStatus.SetCode(FbxStatus::eFailure, "cannot open \"" + m_strFileName + "\": " + strReason);
        return false;
    }
    m_iFormat = iFileFormat < 0 ? DetectFormat(m_strBytes.data(), m_strBytes.size()) : iFileFormat;
    if (m_iFormat != FbxIOPluginRegistry::c_iBinary && m_iFormat != FbxIOPluginRegistry::c_iText)
    {
        m_cStatus.SetCode(FbxStatus::eInvalidFile, "\"" + m_strFileName + "\" is not an FBX file");
        m_strBytes.clear();
        return false;
    }
    if (m_iFormat == FbxIOPluginRegistry::c_iBinary && m_strBytes.size() >= CFbxBinaryReader::c_nHeaderSize)
    {
        const auto* p = reinterpret_cast<const std::uint8_t*>(m_strBytes.data()) + 23;
        m_nVersion = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                     std::uint32_t(p[3]) << 24;
    }
    return true;
}

bool FbxImporter::Import(FbxDocument* pDocument)
{
    if (m_iFormat < 0)
    {
        m_cStatus.SetCode(FbxStatus::eFailure, "no file was opened for import");
        return false;
    }
    const bool bImported = ImportFromMemory(m_strBytes.data(), m_strBytes.size(), pDocument, m_iFormat);
    if (!bImported)
        m_cStatus.SetCode(m_cStatus.GetCode(), "\"" + m_strFileName + "\": " + m_cStatus.GetErrorString());
    return bImported;
}

bool FbxImporter::ImportFromMemory(const void* pData, std::size_t nSize, FbxDocument* pDocument,
                                   int iFileFormat)
{
    m_cStatus.Clear();
    try
    {
        return ReadScene(pData, nSize, pDocument, iFileFormat);
    }
    catch (const std::bad_alloc&)
    {
        // What was read of the scene goes, so that the memory it held comes back.
        if (auto* pScene = dynamic_cast<FbxScene*>(pDocument))
        {
            pScene->Clear();
        }
        m_cStatus.SetCode(FbxStatus::eInsufficientMemory, "not enough memory to read the scene");
    }
    return false;
}

bool FbxImporter::ReadScene(const void* pData, std::size_t nSize, FbxDocument* pDocument, int iFileFormat)
{
    auto* pScene = dynamic_cast<FbxScene*>(pDocument);
    if (!pScene)
    {
        m_cStatus.SetCode(FbxStatus::eInvalidParameter, "import needs a scene");
        return false;
    }
    const int iFormat = iFileFormat < 0 ? DetectFormat(pData, nSize) : iFileFormat;
    CFbxRecordTree cTree;
    std::string strError;
    bool bRead = false;
    if (iFormat == FbxIOPluginRegistry::c_iBinary)
        bRead = CFbxBinaryReader::Read(static_cast<const std::uint8_t*>(pData), nSize, cTree, strError);
    else if (iFormat == FbxIOPluginRegistry::c_iText)
        bRead = CFbxAsciiReader::Read(static_cast<const char*>(pData), nSize, cTree, strError);
    else
        strError = "the data is not an FBX file";
    if (!bRead)
    {
        m_cStatus.SetCode(FbxStatus::eInvalidFile, strError);
        return false;
    }
    m_nVersion = cTree.GetVersion();
    CFbxSceneReader cReader(cTree, *pScene);
    if (!cReader.Read(nSize, strError))
    {
        const bool bVersion = m_nVersion < 7000 || m_nVersion >= 8000;
        m_cStatus.SetCode(bVersion ? FbxStatus::eInvalidFileVersion : FbxStatus::eInvalidFile, strError);
        return false;
    }
    return true;
}

void FbxImporter::GetFileVersion(int& iMajor, int& iMinor, int& iRevision) const
{
    iMajor = static_cast<int>(m_nVersion / 1000);
    iMinor = static_cast<int>(m_nVersion / 100 % 10);
    iRevision = static_cast<int>(m_nVersion % 100);
}
} // namespace fbxsdk
