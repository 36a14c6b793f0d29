// The game variant of the raw XML file.

#include "export/raw/CRawExporter.h"

#include "export/core/CExportTransaction.h"
#include "export/core/GameMaterialFile.h"
#include "export/core/TexturePacking.h"
#include "geometry/CTreeGeometry.h"
#include "model/tree/CTreeModel.h"

#include "assets/SGenerateMap.h"
#include "framework/OrlConsole.h"
#include "framework/OrlSaveFile.h"

#include <string>
#include <vector>

// Writes one XML document from front to back: the root's attributes, the materials, the meshes of
// leaf references, the wind, the Objects of the chosen levels, then collision objects, bones and
// spines. The walk, the mesh numbering and the writer live in m_cInner, which keeps its state
// across these steps, so the meshes are numbered before the Objects that refer to them. The file
// is opened through a local CExportTransaction and the packer gets the same one; only the Commit
// at the very end lets the result take its place.
CTreeGeometryRawExporterGame::CTreeGeometryRawExporterGame()
    : CRosterExporter(*FindExporterIdentity("CTreeGeometryRawExporterGame"))
{
}

// Once the writer is open, a cancel or a packing failure ahead of the Objects closes it and
// returns at once. A cancel during the walk of the levels instead lets the remaining elements be
// written and is reported by the return value.
bool CTreeGeometryRawExporterGame::ExportFile()
{
    CTreeGeometry& cGeometry = *m_pGeometry;
    const SExportOptions& sOptions = cGeometry.m_sOptions;
    // Copied by value before ChooseGameLevels runs, so both material passes filter by the same
    // number; sOptions is a reference and shows the options as they are when read.
    const int nGroupingLod = sOptions.GroupingLod;
    if (!ChooseGameLevels(cGeometry, m_strOutputPath))
        return false;
    m_cInner.m_bReportProgress = false;
    const std::vector<STreeGeometryBatch*>& vLevels = cGeometry.m_sRootBatch.m_vecChildren;

    CExportTransaction cFiles;
    OrlSaveFile* pFile = cFiles.Open(m_strOutputPath, true);
    // The writer is not open yet, so this exit has nothing to close.
    if (pFile == nullptr)
    {
        return false;
    }
    OrlFastXMLWriter& cWriter = m_cInner.m_cWriter;
    // The writer is a member and outlives this call, while the file comes from the local cFiles.
    // Every exit below therefore closes the writer before cFiles goes out of scope.
    cWriter.Open(*pFile, "Generated using Dravolith tools", false);
    ReportProgress("Packing textures", 0.0f);
    cWriter.StartTag("DravolithRaw");
    cWriter.WriteAttribute("VersionMajor", 9);
    cWriter.WriteAttribute("VersionMinor", 5);
    CTreeModel* pModel = cGeometry.GetModel();
    cWriter.WriteAttribute("UserData", pModel != nullptr ? pModel->GetUserData() : std::string());
    // The document of the tree window that shows the exported model, as in the plain variant.
    std::string strSource;
    // Without a name the attribute is left out altogether, unlike UserData, which is written empty
    // when there is no model.
    if (CRawExporterInner::SourceName(pModel, strSource))
    {
        cWriter.WriteAttribute("Source", strSource);
    }

    // Materials with their packed maps and the source maps of each. The packer is loaded once, before the
    // list begins; without one (or when it does not load) no material names a packed map.
    CTexturePacker cPacker(cGeometry);
    const bool bPacking = cPacker.Prepare();
    int nListed = 0;
    int nSeen = 0;
    const int nMaterials = static_cast<int>(cGeometry.m_mapMaterials.size());
    for (const auto& [nId, sMaterial] : cGeometry.m_mapMaterials)
    {
        ReportProgress("Packing textures",
                       static_cast<float>(nSeen++) / static_cast<float>(std::max(nMaterials, 1)));
        // Count is an attribute of the Materials tag and has to be known before the first Material
        // is written, hence a pass of its own. Its test must stay the same as that of the writing
        // loop: of 5 materials with 2 turned down, Count is 3 and 3 elements follow.
        nListed += IsGameExportMaterial(sMaterial, nGroupingLod) ? 1 : 0;
    }
    cWriter.StartTag("Materials");
    cWriter.WriteAttribute("Count", nListed);
    bool bCancelled = false;
    for (const auto& [nId, sMaterial] : cGeometry.m_mapMaterials)
    {
        if (!IsGameExportMaterial(sMaterial, nGroupingLod))
        {
            continue;
        }
        cWriter.StartTag("Material");
        // Negative identifiers are written as 0: -1 gives 0, 7 stays 7.
        cWriter.WriteAttribute("ID", nId < 0 ? 0 : nId);
        cWriter.WriteAttribute("Name", sMaterial.m_strName);
        cWriter.WriteAttribute("TwoSided", sMaterial.m_bTwoSided ? 1 : 0);
        cWriter.WriteAttribute("UserData", sMaterial.m_strUserData);
        // Comes from the export options, so it is the same for every material of a file.
        cWriter.WriteAttribute("VertexOpacity", sOptions.IncludeVertexBlends != 0 ? 1 : 0);
        if (bPacking)
        {
            std::vector<SPackedTexture> vPacked;
            if (!cPacker.PackTextures(sMaterial, m_strOutputPath, vPacked, false, nullptr, &cFiles))
            {
                cWriter.Close();
                return false;
            }
            WritePackedMaps(cWriter, vPacked);
        }
        cWriter.StartTag("SourceAssets");
        // Layers without a file name are skipped, so a Map is known by its Name and not by its
        // position; SourceAssets may be empty.
        for (int nLayer = 0; nLayer < MAP_COUNT; ++nLayer)
        {
            const std::string& strFile = sMaterial.m_aMaps[nLayer].m_strTexFilename;
            if (!strFile.empty())
            {
                cWriter.StartTag("Map");
                cWriter.WriteAttribute("Name", GetMapName(static_cast<EMapLayer>(nLayer)));
                cWriter.WriteAttribute("Source", strFile);
                cWriter.EndTag();
            }
        }
        cWriter.EndTag();
        cWriter.EndTag();
        // Asked only after the Material is closed, so that leaving the loop here still has just
        // Materials open for the EndTag below.
        if (IsCancelled())
        {
            bCancelled = true;
            break;
        }
    }
    cWriter.EndTag();
    if (sOptions.IncludeLeafReferences)
    {
        m_cInner.ExportLeafRefMeshes(cGeometry, true);
    }
    if (bCancelled || IsCancelled())
    {
        cWriter.Close();
        return false;
    }
    if (pModel != nullptr)
    {
        ExportWind(cWriter, pModel->m_cWindStateMgr, sOptions.TransformScale);
    }
    else
    {
        // Keeps the Wind element in the file, empty, for a geometry without a model.
        cWriter.StartTag("Wind");
        cWriter.EndTag();
    }
    if (IsCancelled())
    {
        cWriter.Close();
        return false;
    }

    const OrlMatrix3& mtx = cGeometry.m_mtxAxisConversion;
    ReportProgress("Exporting geometry", 0.0f);
    cWriter.StartTag("Objects");
    // Sub-batches become Objects too, so the number is the geometry's batch counter and not the
    // number of levels.
    cWriter.WriteAttribute("Count", cGeometry.m_nBatchCounter);
    const OrlBox3& cBox = cGeometry.m_sRootBatch.m_boxTotalExtents;
    const OrlVec3 vecMin = mtx * cBox.m_vecMin;
    const OrlVec3 vecMax = mtx * cBox.m_vecMax;
    // The diagonal is measured after conversion and so includes the transform's scale; a flipped
    // axis does not change it. A converted box of 3 by 4 by 12 has a diagonal of 13, giving
    // LodNear 26 and LodFar 104.
    const float fDistance = (vecMax - vecMin).Length();
    cWriter.WriteAttribute("LodNear", 2.0f * fDistance);
    cWriter.WriteAttribute("LodFar", 8.0f * fDistance);
    CRawExporterInner::WriteBounds(cWriter, mtx, cBox);
    bool bWalked = true;
    for (std::size_t j = 0; j < vLevels.size() && bWalked; ++j)
    {
        ReportProgress("Exporting geometry", static_cast<float>(j) / static_cast<float>(vLevels.size()));
        // The null parent makes each level the root of its own tree of Objects. A false result
        // ends the loop and later keeps Commit from being called.
        bWalked =
            !IsCancelled() && m_cInner.ExportBatchRecursive(*vLevels[j], nullptr, cGeometry, true, true);
    }
    cWriter.EndTag();

    const std::vector<STreeGeometryCollision>& vCollisions = cGeometry.GetCollisionObjects();
    cWriter.StartTag("CollisionObjects");
    cWriter.WriteAttribute("Count", static_cast<int>(vCollisions.size()));
    for (const STreeGeometryCollision& sCollision : vCollisions)
    {
        const OrlVec3 vecDelta = sCollision.m_vecPosition2 - sCollision.m_vecPosition;
        cWriter.StartTag("CollisionObject");
        // The squared distance is compared, so points nearer than about 0.0032 count as one: 0.003
        // apart gives 9e-06, a Sphere, and 0.004 gives 1.6e-05, a Capsule. Both positions are
        // written either way.
        cWriter.WriteAttribute("Type", std::string(vecDelta.LengthSquared() < 1e-05f ? "Sphere" : "Capsule"));
        CRawExporterInner::WriteAxisAttributes(cWriter, "Pos1", sCollision.m_vecPosition);
        CRawExporterInner::WriteAxisAttributes(cWriter, "Pos2", sCollision.m_vecPosition2);
        cWriter.WriteAttribute("Radius", sCollision.m_fRadius);
        cWriter.WriteAttribute("UserData", sCollision.m_strUserData);
        cWriter.EndTag();
    }
    cWriter.EndTag();
    m_cInner.ExportBones(cGeometry);

    // The branch spines of the highest level, in export axes (not relative to any pivot).
    cWriter.StartTag("Spines");
    for (const STreeGeometryChunk& sChunk : cGeometry.GetChunks())
    {
        // The null test also guards the dereferences of m_pSpine below.
        if (sChunk.m_nLod != 0 || sChunk.m_pSpine == nullptr ||
            (sChunk.m_eGeometryType != GEOMETRY_BRANCHES &&
             sChunk.m_eGeometryType != GEOMETRY_SUBDIV_BRANCHES))
        {
            continue;
        }
        std::string astrLists[4];
        for (const SChunkSpineSample& sSample : *sChunk.m_pSpine)
        {
            const OrlVec3 vecPosition = mtx * sSample.m_vecPosition;
            CRawExporterInner::AppendListValue(astrLists[0], vecPosition.x);
            CRawExporterInner::AppendListValue(astrLists[1], vecPosition.y);
            CRawExporterInner::AppendListValue(astrLists[2], vecPosition.z);
            // A radius has no direction, so it takes the plain scale and not the matrix, whose
            // flipped axes could turn it negative: 2 at a scale of 0.5 is written as 1.
            CRawExporterInner::AppendListValue(astrLists[3], sSample.m_fRadius * sOptions.TransformScale);
        }
        cWriter.StartTag("Spine");
        cWriter.WriteAttribute("Count", static_cast<int>(sChunk.m_pSpine->size()));
        const char* const apszNames[] = {"X", "Y", "Z", "Radius"};
        for (int i = 0; i < 4; ++i)
        {
            // The names pair with astrLists by index, so their order must follow the order in
            // which the sample loop fills the lists.
            cWriter.WritePlainValueInTag(apszNames[i], astrLists[i]);
        }
        cWriter.EndTag();
    }
    cWriter.EndTag();
    cWriter.Close();
    // bWalked is tested first: after a stopped walk Commit is not reached.
    return bWalked && cFiles.Commit();
}
