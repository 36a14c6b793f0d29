// The game variant of the FBX format: its identity, and its materials from the game material file's
// packed textures. The scene, level choice and batch walk are the plain exporter's (m_bGame).

#include "export/fbx/CFbxExporter.h"

#include "export/core/CExportManager.h"
#include "export/core/CExportTransaction.h"
#include "export/core/CRosterExporter.h"
#include "export/core/ExportMaterials.h"
#include "export/core/GameMaterialFile.h"
#include "export/core/TexturePacking.h"
#include "framework/OrlConsole.h"
#include "framework/OrlFastXMLWriter.h"
#include "framework/OrlSaveFile.h"
#include "geometry/CTreeGeometry.h"
#include "platform/fbx/Fbx.h"

#include <algorithm>

using namespace fbxsdk;

namespace
{
// The roster must hold an entry under exactly this name, since the lookup's result is dereferenced
// at once. The getters below read their values from that entry.
const SExporterIdentity& Identity()
{
    return *FindExporterIdentity("CTreeGeometryFBXGameExporter");
}

// The packed file's name without folder and extension.
std::string TextureName(const std::string& strFile)
{
    // Either separator ends the folder part, so paths with mixed slashes work too.
    const std::size_t uiSlash = strFile.find_last_of("/\\");
    const std::string strName = uiSlash == std::string::npos ? strFile : strFile.substr(uiSlash + 1);
    // The dot is searched only after the folder is cut, so a dot in a folder name does no harm:
    // "out/v1.2/bark_n.tga" gives "bark_n". Only the last extension goes, so "bark.a.tga" gives
    // "bark.a".
    const std::size_t uiDot = strName.find_last_of('.');
    return uiDot == std::string::npos ? strName : strName.substr(0, uiDot);
}
} // namespace

CTreeGeometryFBXGameExporter::CTreeGeometryFBXGameExporter() : CTreeGeometryFBXExporter(true) {}

std::string CTreeGeometryFBXGameExporter::GetName() const
{
    return Identity().m_pszName;
}

int CTreeGeometryFBXGameExporter::GetWantedWindAlgorithm() const
{
    return Identity().m_nWindAlgorithm;
}

bool CTreeGeometryFBXGameExporter::GameExportGroupByWindGeometryType() const
{
    return Identity().m_bGroupByWindGeometryType;
}

void CTreeGeometryFBXGameExporter::SetupCombinedDialog(std::set<SExportOptions::EExportProperties>& setShown)
{
    // Both ends of a range are included: a range of 3 to 5 inserts 3, 4 and 5. Entries already in
    // the set stay, and overlapping ranges merge.
    for (const auto& range : Identity().m_vOptionRanges)
    {
        for (int n = range.first; n <= range.second; ++n)
            setShown.insert(static_cast<SExportOptions::EExportProperties>(n));
    }
}

// Depends on the packer's order: element 0 feeds the diffuse colour and element 1 the normal map,
// while later elements are ignored. An empty or one-element list is accepted, and an unused
// element leaves its property untouched.
void CTreeGeometryFBXGameExporter::ConnectPackedTextures(FbxScene* pScene, FbxSurfacePhong* pPhong,
                                                         const std::vector<SPackedTexture>& vPacked)
{
    if (!vPacked.empty() && vPacked[0].m_bUsed)
    {
        const SPackedTexture& sDiffuse = vPacked[0];
        if (sDiffuse.m_strFilename.empty())
        {
            pPhong->Diffuse.Set(FbxDouble3(static_cast<double>(sDiffuse.m_vColor.x),
                                           static_cast<double>(sDiffuse.m_vColor.y),
                                           static_cast<double>(sDiffuse.m_vColor.z)));
        }
        else
        {
            // White is neutral where a reader multiplies the colour with the connected texture.
            pPhong->Diffuse.Set(FbxDouble3(1.0, 1.0, 1.0));
            FbxProperty cDiffuse = pPhong->FindProperty(FbxSurfaceMaterial::sDiffuse);
            ConnectFileTexture(pScene, TextureName(sDiffuse.m_strFilename), sDiffuse.m_strFilename, cDiffuse);
        }
    }
    // A normal output without a file is a constant: a texture would name no file.
    if (vPacked.size() > 1 && vPacked[1].m_bUsed && !vPacked[1].m_strFilename.empty())
    {
        FbxProperty cNormal = pPhong->FindProperty(FbxSurfaceMaterial::sNormalMap);
        ConnectFileTexture(pScene, TextureName(vPacked[1].m_strFilename), vPacked[1].m_strFilename, cNormal);
    }
}

// Fills m_mapMaterials, keyed by material id, while the same pass writes the game material file.
// False means a failure or a cancelled export; committing the files is left to the caller that
// owns the transaction.
bool CTreeGeometryFBXExporter::MakeGameMaterials(CExportTransaction& cFiles)
{
    CTreeGeometry& cGeometry = *m_pGeometry;
    const int nGroupingLod = cGeometry.m_sOptions.GroupingLod;
    CExportManager* pManager = CExportManager::Get();
    pManager->SetProgress("Packing textures", 0.0f);

    // The game material file is one of the export's files: it takes its place with the scene's.
    OrlSaveFile* pMaterialFile = cFiles.Open(CutFileExtension(m_strOutputPath) + ".dvgmat", false);
    if (pMaterialFile == nullptr)
        return false;
    CTexturePacker cPacker(cGeometry);
    // Without packing the file is begun with a count of 0, and each listed material still gets a
    // Phong, with its name but no packed textures.
    const bool bPacking = cPacker.Prepare();
    OrlFastXMLWriter cWriter;
    BeginGameDvmat(cGeometry, cWriter, *pMaterialFile, bPacking ? CountGameExportMaterials(cGeometry) : 0);

    const bool bListed = ForEachGameExportMaterial(
        cGeometry, nGroupingLod,
        [&](int nId, const CAssets::SMaterial& sMaterial)
        {
            FbxSurfacePhong* pPhong = FbxSurfacePhong::Create(m_pScene, sMaterial.m_strName.c_str());
            if (bPacking)
            {
                std::vector<SPackedTexture> vPacked;
                // A texture that cannot be written fails the export (the packer names the file).
                if (!PackGameMaterialFirstTwo(cPacker, cGeometry, cWriter, sMaterial, m_strOutputPath,
                                              vPacked, &cFiles))
                    return false;
                CTreeGeometryFBXGameExporter::ConnectPackedTextures(m_pScene, pPhong, vPacked);
            }
            m_mapMaterials[static_cast<std::uint32_t>(nId)] = pPhong;
            // Cancelling leaves by the same route as a failed pack, so the function returns false
            // before the writer is closed.
            return !IsCancelled();
        });
    if (!bListed)
        return false;
    // Closing can still fail after every material went through, so its result decides the export
    // too.
    if (!cWriter.Close())
    {
        OrlError("%s\n", cWriter.GetLastError().c_str());
        return false;
    }
    // Added after the listing, so it takes the default key even if a listed material used it, and
    // it is not part of the material file.
    m_mapMaterials[c_uiDefaultMaterial] = FbxSurfacePhong::Create(m_pScene, "Default");
    return true;
}
