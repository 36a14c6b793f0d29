#pragma once
// CExportTextureServices: the export services of the program with the export manager's node texture
// exports (tile texture, blend texture, blended material) behind the model's entries; the rest is the
// drawing layer's (CRenderExport). Installed with the model's other services (ui/shell/InstallServices).
//
// Threading: GUI thread.

#include "render/draw/RenderServices.h"

class CExportTextureServices : public CRenderExport
{
public:
    std::string ExportTileTexture(CNode* pNode, int nWidth, int nHeight, const std::string* pPath) override;
    EBlendBake ExportBlendTexture(CNode* pNode, int nWidth, int nHeight, std::string& strFile) override;
    EBlendBake ExportBlendedMaterial(const std::vector<CNode*>& vNodes, int nWidth, int nHeight,
                                     std::string& strFile) override;
};
