/*
 * Forwards node texture exports to the export manager, turning integer sizes into the float vector
 * it takes and, for the blend exports, the returned file name into one of three outcomes.
 */
#include "export/core/CExportTextureServices.h"

#include "export/core/CExportManager.h"

#include "framework/OrlVector.h"

namespace
{
OrlVec2 Size(int nWidth, int nHeight)
{
    return OrlVec2(static_cast<float>(nWidth), static_cast<float>(nHeight));
}

// An empty name alone does not tell a failure from a cancel, so the manager's state decides. It
// has to be asked straight after the export, before another one is started.
CExportServices::EBlendBake Outcome(const std::string& strFile)
{
    if (!strFile.empty())
    {
        return CExportServices::EBlendBake::SAVED;
    }
    return CExportManager::Get()->LastCaptureFailed() ? CExportServices::EBlendBake::FAILED
                                                      : CExportServices::EBlendBake::CANCELLED;
}
} // namespace

std::string CExportTextureServices::ExportTileTexture(CNode* pNode, int nWidth, int nHeight,
                                                      const std::string* pPath)
{
    return CExportManager::Get()->ExportTileTexture(pNode, Size(nWidth, nHeight), pPath);
}

CExportServices::EBlendBake CExportTextureServices::ExportBlendTexture(CNode* pNode, int nWidth, int nHeight,
                                                                       std::string& strFile)
{
    // strFile is overwritten whatever the outcome, so it is empty after a cancelled or failed
    // bake.
    strFile = CExportManager::Get()->ExportBlendTexture(pNode, Size(nWidth, nHeight));
    return Outcome(strFile);
}

CExportServices::EBlendBake CExportTextureServices::ExportBlendedMaterial(const std::vector<CNode*>& vNodes,
                                                                          int nWidth, int nHeight,
                                                                          std::string& strFile)
{
    strFile = CExportManager::Get()->ExportBlendedMaterial(vNodes, Size(nWidth, nHeight));
    return Outcome(strFile);
}
