/*
 * Always fails with a fixed reason, ignoring its inputs and touching no file.
 */
#include "export/ExportTextures.h"

bool SaveExportTexture(const CTreeGeometry& /*cGeometry*/, int /*nMaterialId*/, EMapLayer /*eLayer*/,
                       const std::string& /*strPath*/, std::string& strError)
{
    strError = "texture saving is not available";
    return false;
}
