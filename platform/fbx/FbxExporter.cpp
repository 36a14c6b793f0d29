/*
 * Turns a scene into a binary file in two stages: a scene writer fills a record tree, then a
 * binary writer encodes that tree for the chosen version. Export sends the bytes to the caller's
 * output and reports through the status; it needs a successful Initialize before each call.
 * ExportToMemory needs no exporter object and returns the bytes, or an empty string on failure.
 * Version, compression level and fixed time stay set from one export to the next.
 */
#include "platform/fbx/FbxExporter.h"

#include "platform/fbx/FbxBinaryWriter.h"
#include "platform/fbx/FbxManager.h"
#include "platform/fbx/FbxOutput.h"
#include "platform/fbx/FbxRecord.h"
#include "platform/fbx/FbxScene.h"
#include "platform/fbx/FbxSceneWriter.h"

#include <cstdint>

namespace fbxsdk
{
FbxExporter::FbxExporter(FbxManager& rManager, const char* pName) : FbxObject(rManager, pName) {}

FbxExporter::~FbxExporter() = default;

FbxExporter* FbxExporter::Create(FbxManager* pManager, const char* pName)
{
    return FbxCreateObject<FbxExporter>(pManager, pName);
}

bool FbxExporter::SetFileExportVersion(const FbxString& strVersion, ERenamingMode /*eMode*/)
{
    const std::string& str = strVersion.Str();
    if (str == "FBX201300")
        return SetFileVersion(7300);
    if (str == "FBX201400")
        return SetFileVersion(7400);
    // At equal length, text order matches number order, so the range test works on the names:
    // "FBX201600" passes and "FBX201500" does not.
    if (str.size() == 9 && str.compare(0, 5, "FBX20") == 0 && str >= "FBX201600" && str <= "FBX209999")
        return SetFileVersion(7500);
    return false;
}

bool FbxExporter::SetFileVersion(std::uint32_t nVersion)
{
    if (!CFbxBinaryWriter::IsWritableVersion(nVersion))
        return false;
    m_nVersion = nVersion;
    return true;
}

bool FbxExporter::Initialize(const char* pFileName, int iFileFormat, FbxIOSettings* /*pSettings*/)
{
    m_cStatus.Clear();
    m_strFileName = pFileName ? pFileName : "";
    m_bPrepared = false;
    // A negative format selects the binary form without naming it.
    if (iFileFormat >= 0 && iFileFormat != FbxIOPluginRegistry::c_iBinary)
    {
        m_cStatus.SetCode(FbxStatus::eInvalidParameter,
                          "cannot write \"" + m_strFileName + "\": only the binary form is written");
        return false;
    }
    m_bPrepared = true;
    return true;
}

std::string FbxExporter::ExportToMemory(const FbxDocument& cDocument, std::uint32_t nVersion,
                                        const std::string& strFileName, const SFbxTimeStamp* pTime)
{
    const auto* pScene = dynamic_cast<const FbxScene*>(&cDocument);
    // With no status to set here, an empty result is the caller's sign of failure.
    if (!pScene || !CFbxBinaryWriter::IsWritableVersion(nVersion))
        return {};
    CFbxRecordTree cTree;
    CFbxSceneWriter cWriter(*pScene);
    if (pTime != nullptr)
        cWriter.SetTimeStamp(*pTime);
    cWriter.Write(nVersion, strFileName, cTree);
    std::string strBytes;
    std::string strError;
    if (!CFbxBinaryWriter::Write(cTree, nVersion, strBytes, strError))
        return {};
    return strBytes;
}

bool FbxExporter::Export(FbxDocument* pDocument, CFbxOutput& rOutput)
{
    m_cStatus.Clear();
    if (!m_bPrepared)
    {
        m_cStatus.SetCode(FbxStatus::eFailure, "no file was prepared for export");
        return false;
    }
    // Cleared before anything below can fail, so a failed export also needs a new Initialize.
    m_bPrepared = false;
    const auto* pScene = dynamic_cast<const FbxScene*>(pDocument);
    if (!pScene)
    {
        m_cStatus.SetCode(FbxStatus::eInvalidParameter, "export needs a scene");
        return false;
    }
    CFbxRecordTree cTree;
    CFbxSceneWriter cWriter(*pScene);
    if (m_bFixedTime)
        cWriter.SetTimeStamp(m_sTime);
    cWriter.Write(m_nVersion, m_strFileName, cTree);
    CFbxBinaryWriter::SOptions sOptions;
    // No array reaches a threshold of SIZE_MAX, so none is compressed.
    if (m_iCompressionLevel == 0)
        sOptions.m_nCompressFrom = SIZE_MAX;
    else
        sOptions.m_iLevel = m_iCompressionLevel;
    std::string strError;
    if (!CFbxBinaryWriter::Write(cTree, m_nVersion, sOptions, rOutput, strError))
    {
        // The output's own message is preferred, as it tells why the bytes could not be stored;
        // the encoder's text serves when the output has none.
        m_cStatus.SetCode(FbxStatus::eFailure, rOutput.GetError().empty()
                                                   ? "cannot write \"" + m_strFileName + "\": " + strError
                                                   : rOutput.GetError());
        return false;
    }
    return true;
}
} // namespace fbxsdk
