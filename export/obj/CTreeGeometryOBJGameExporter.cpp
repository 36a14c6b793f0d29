// The game variant of the Wavefront OBJ format.

#include "export/obj/CTreeGeometryOBJExporter.h"

#include "export/core/CExportManager.h"
#include "export/core/CExportTransaction.h"
#include "export/core/ExportMaterials.h"
#include "export/core/GameMaterialFile.h"
#include "export/core/TexturePacking.h"
#include "framework/OrlConsole.h"
#include "framework/OrlFastXMLWriter.h"
#include "framework/OrlSaveFile.h"
#include "geometry/CTreeGeometry.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
constexpr const char* c_pszGenerated = "# Generated using Dravolith tools\n\n";

// Both separators are searched, so the last of either kind ends the folder part: "out/oak.obj"
// gives "oak.obj". A path with no separator is returned unchanged.
std::string FileNameOnly(const std::string& strPath)
{
    const std::size_t uiSlash = strPath.find_last_of("/\\");
    return uiSlash == std::string::npos ? strPath : strPath.substr(uiSlash + 1);
}

// The failure is logged here with the file's own error text, so a caller only has to return false.
bool WriteText(OrlSaveFile& cFile, const std::string& strText)
{
    if (cFile.Write(strText.data(), strText.size()))
        return true;
    OrlError("%s\n", cFile.GetError().c_str());
    return false;
}
} // namespace

// The identity is looked up by this exact text and dereferenced at once, so the text must stay one
// that FindExporterIdentity knows.
CTreeGeometryOBJGameExporter::CTreeGeometryOBJGameExporter()
    : CRosterExporter(*FindExporterIdentity("CTreeGeometryOBJGameExporter"))
{
}

// Level 0 keeps the path the user chose, and later levels take a suffix before the extension: for
// "oak.obj", level 2 becomes "oak_LOD2.obj".
std::string CTreeGeometryOBJGameExporter::LevelFileName(const std::string& strPath, std::size_t uiLevel)
{
    return uiLevel == 0 ? strPath : CutFileExtension(strPath) + "_LOD" + std::to_string(uiLevel) + ".obj";
}

bool CTreeGeometryOBJGameExporter::ExportFile()
{
    CTreeGeometry& cGeometry = *m_pGeometry;
    const int nGroupingLod = cGeometry.m_sOptions.GroupingLod;
    if (!ChooseGameLevels(cGeometry, m_strOutputPath))
        return false;
    // Once ChooseGameLevels has succeeded, the root batch's children serve as the levels, and
    // child i goes to file i.
    std::vector<STreeGeometryBatch*>& vLevels = cGeometry.m_sRootBatch.m_vecChildren;

    // Every file of the export first, so that a target that cannot be written fails before any work.
    CExportTransaction cFiles;
    const std::string strBase = CutFileExtension(m_strOutputPath);
    std::vector<OrlSaveFile*> vLevelFiles;
    // At least one file is opened even when there are no levels. That file then receives only the
    // header, because the export loop below checks i against vLevels.size().
    for (std::size_t i = 0; i < std::max<std::size_t>(vLevels.size(), 1); ++i)
    {
        vLevelFiles.push_back(cFiles.Open(LevelFileName(m_strOutputPath, i), true));
        if (vLevelFiles.back() == nullptr)
            return false;
    }
    OrlSaveFile* pLibrary = cFiles.Open(strBase + ".mtl", true);
    // The second open is skipped when the first one failed, so the single null test below covers
    // both files.
    OrlSaveFile* pMaterialFile = pLibrary != nullptr ? cFiles.Open(strBase + ".dvgmat", false) : nullptr;
    if (pMaterialFile == nullptr)
        return false;

    CExportManager* pManager = CExportManager::Get();
    // The definition and its program are loaded once, before the material file begins, so that its Count
    // is the number of materials it holds.
    CTexturePacker cPacker(cGeometry);
    const bool bPacking = cPacker.Prepare();
    OrlFastXMLWriter cWriter;
    BeginGameDvmat(cGeometry, cWriter, *pMaterialFile, bPacking ? CountGameExportMaterials(cGeometry) : 0);

    std::string strLibrary = "# Wavefront Object Material File\n";
    strLibrary += c_pszGenerated;
    pManager->SetProgress("Packing textures", 0.0f);
    const bool bListed = ForEachGameExportMaterial(
        cGeometry, nGroupingLod,
        [&](int, const CAssets::SMaterial& sMaterial)
        {
            strLibrary += "newmtl " + sMaterial.m_strName + "\n";
            if (bPacking)
            {
                std::vector<SPackedTexture> vPacked;
                if (!PackGameMaterialFirstTwo(cPacker, cGeometry, cWriter, sMaterial, m_strOutputPath,
                                              vPacked, &cFiles))
                    return false;
                // The first packed texture becomes the colour map and the second the bump map. An
                // unused one adds no line to the library.
                if (vPacked[0].m_bUsed)
                    strLibrary += "map_Kd " + vPacked[0].m_strFilename + "\n";
                if (vPacked[1].m_bUsed)
                    COBJExporterInner::AppendBumpMap(strLibrary, vPacked[1].m_strFilename);
            }
            strLibrary += "\n\n";
            // A cancel is noticed between materials. Returning false marks the listing as failed,
            // and the export then ends before any geometry is written.
            return !pManager->WasCancelled();
        });
    if (!bListed)
        return false;
    if (!cWriter.Close())
    {
        OrlError("%s\n", cWriter.GetLastError().c_str());
        return false;
    }
    if (!WriteText(*pLibrary, strLibrary))
        return false;

    pManager->SetProgress("Exporting geometry", 0.0f);
    // The library is named without its folder, because it is written beside the OBJ files and the
    // reference must still work when they are moved together.
    const std::string strHeader = std::string("# Wavefront Object File\n") + c_pszGenerated + "mtllib " +
                                  FileNameOnly(strBase) + ".mtl\n\n";
    for (std::size_t i = 0; i < vLevelFiles.size(); ++i)
    {
        if (!WriteText(*vLevelFiles[i], strHeader))
            return false;
        // Each level numbers its points and vertices from 1.
        if (i < vLevels.size() && !m_cInner.ExportBatches(vLevels[i], cGeometry, *vLevelFiles[i]))
        {
            // A cancelled export ends quietly; an error is logged only when the batches failed for
            // another reason.
            if (!pManager->WasCancelled())
                OrlError("%s\n", vLevelFiles[i]->GetError().c_str());
            return false;
        }
    }
    // Each earlier return leaves without reaching this commit, so success is reported only when it
    // succeeds.
    return cFiles.Commit();
}
