/*
 * Exports the levels of a tree geometry, with their materials, wind, collision objects and bones,
 * as one game model file. ExportFile opens the target in a transaction and hands over to
 * ExportLevels, which collects the parts in m_cWriter and then writes the result in three pieces.
 * Materials have to come before geometry, because the draw calls take their material index from
 * m_mapMaterialIndices, which ExportMaterials fills. Per level, AddBatchGeometry reserves room and
 * AddBatchTree walks the batches, converting vertices in parallel. A failure in that walk comes
 * back as text, a cancel as a flag without a message, and Commit is reached only when the steps
 * before it succeeded.
 */
#include "export/databuffer/CGameEngine8Exporter.h"

#include "export/core/CExportTransaction.h"
#include "export/core/GameMaterialFile.h"
#include "export/core/GameWindValues.h"
#include "export/core/TexturePacking.h"
#include "export/databuffer/GameFileParts.h"
#include "framework/OrlConsole.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlSaveFile.h"
#include "geometry/CTreeGeometry.h"
#include "model/tree/CTreeModel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace DravolithDataBuffer::GameEngine8;
using DravolithDataBuffer::CountBatchTree;
using DravolithDataBuffer::ForEachExportLevel;
using DravolithDataBuffer::ForEachPackedGameMaterial;
using DravolithDataBuffer::Normalised;
using DravolithDataBuffer::ReserveMore;
using DravolithDataBuffer::Store;

namespace
{
// Works in place and leaves finite values alone: {1, NaN, infinity} becomes {1, 0, 0}. The caller
// vouches that nCount floats exist behind the pointer.
void Finite(float* pValues, int nCount)
{
    for (int i = 0; i < nCount; ++i)
        if (!std::isfinite(pValues[i]))
            pValues[i] = 0.0f;
}
} // namespace

// The string is the lookup key of the exporter's identity and the result is dereferenced at once,
// so it has to stay in step with the registered name.
CTreeGeometryGameExporter::CTreeGeometryGameExporter()
    : CRosterExporter(*FindExporterIdentity("CTreeGeometryGameExporter"))
{
}

// Runs before and after an export. A material index left from an earlier model would send draw
// calls to the wrong material.
void CTreeGeometryGameExporter::Clear()
{
    m_cWriter.Clear();
    m_mapMaterialIndices.clear();
}

// Touches nothing but sOut, which is what lets AddBatchTree call it from several threads.
// Directions are normalised after the matrix is applied, so a scale in the matrix does not change
// their length; positions and offsets keep that scale.
void CTreeGeometryGameExporter::ConvertVertex(const SExportVertex& v, const OrlMatrix3& mtx, SVertex& sOut)
{
    const float* w = v.m_afWind;
    Store(sOut.m_afAnchor, mtx * v.m_vecAnchor);
    Store(sOut.m_afOffset, mtx * v.m_vecOffset);
    Store(sOut.m_afLodOffset, mtx * v.m_vecLodOffset);
    Store(sOut.m_afNormal, Normalised(mtx * v.m_vecNormal));
    Store(sOut.m_afTangent, Normalised(mtx * v.m_vecTangent));
    Store(sOut.m_afBinormal, Normalised(mtx * v.m_vecBinormal));
    sOut.m_afTexcoord[0] = v.m_vecTexCoord.x;
    sOut.m_afTexcoord[1] = v.m_vecTexCoord.y;
    sOut.m_afLightmapTexcoord[0] = v.m_vecLightmapTexCoord.x;
    sOut.m_afLightmapTexcoord[1] = v.m_vecLightmapTexCoord.y;
    Store(sOut.m_afColor, v.m_vecVertexColor);
    // Only the whole part of the first wind value counts, in thousandths: 12.7 gives 12 and then
    // 0.012. floor rounds downwards, so -0.5 gives -0.001.
    sOut.m_fWindBranchX = std::floor(w[0]) * 0.001f;
    sOut.m_fWindBranchY = LegacyWindBranchDirection(w[1], mtx);
    // The geometry type is the vertex's own, whereas the draw call carries the type of the batch.
    Store(sOut.m_afWindNonBranch, LegacyWindNonBranch(w, v.m_eChunkGeometryType, mtx));
    sOut.m_uiReserved = 0;
    sOut.m_fAO = v.m_fAmbientOcclusion;
    sOut.m_fBlend = v.m_fVertexAlpha;
    sOut.m_uiBoneID = v.m_nBoneId;
    sOut.m_bWindLeaf2 = v.m_bWindLeaf2;
    // Set like the reserved field, so that these bytes have a fixed value whatever the caller's
    // record held before.
    sOut.m_aucFill[0] = sOut.m_aucFill[1] = sOut.m_aucFill[2] = 0;
    // No NaN or infinity reaches the file.
    for (float* pValues : {sOut.m_afAnchor, sOut.m_afOffset, sOut.m_afLodOffset, sOut.m_afNormal,
                           sOut.m_afTangent, sOut.m_afBinormal, sOut.m_afColor, sOut.m_afWindNonBranch})
        Finite(pValues, 3);
    // The filter runs after the conversions, so it also catches values that normalising or the
    // wind functions produced.
    Finite(sOut.m_afTexcoord, 2);
    Finite(sOut.m_afLightmapTexcoord, 2);
    for (float* pValue : {&sOut.m_fWindBranchX, &sOut.m_fWindBranchY, &sOut.m_fAO, &sOut.m_fBlend})
        Finite(pValue, 1);
}

// The recursion lives in AddBatchTree, so the counting walk runs once from the top and not again
// at each depth. After false the level may be partly filled, and the caller has to drop it.
bool CTreeGeometryGameExporter::AddBatchGeometry(const STreeGeometryBatch& sBatch, CLodWriter& cLod,
                                                 MaterialIndices& mapMaterialIndices,
                                                 const OrlMatrix3& mtxExport, std::string& strError,
                                                 bool& bCancelled) const
{
    // The level's arrays are sized once for the whole walk instead of regrowing (and copying what
    // they hold) batch by batch.
    std::size_t uiVertices = 0;
    std::size_t uiPolygons = 0;
    CountBatchTree(sBatch, uiVertices, uiPolygons);
    // Written as a subtraction so that the test itself cannot overflow. A level that is too large
    // merely skips the reserve here; AddBatchTree reports the error at the batch that crosses the
    // limit.
    if (uiVertices <= std::numeric_limits<std::uint32_t>::max() - cLod.m_aVertices.size())
    {
        ReserveMore(cLod.m_aVertices, uiVertices);
        ReserveMore(cLod.m_aIndices, 3 * uiPolygons);
    }
    return AddBatchTree(sBatch, cLod, mapMaterialIndices, mtxExport, strError, bCancelled);
}

// Appends the batch's own geometry and then recurses into the children. On a cancel strError is
// left alone, so the caller must look at bCancelled before printing it.
bool CTreeGeometryGameExporter::AddBatchTree(const STreeGeometryBatch& sBatch, CLodWriter& cLod,
                                             MaterialIndices& mapMaterialIndices, const OrlMatrix3& mtxExport,
                                             std::string& strError, bool& bCancelled) const
{
    if (!sBatch.m_vecVertices.empty())
    {
        // Polygons number their corners within the batch, so the level's vertex count so far is
        // added to them: with 100 vertices present, corners 0, 1, 2 become 100, 101, 102.
        const std::size_t uiBase = cLod.m_aVertices.size();
        const std::size_t uiCount = sBatch.m_vecVertices.size();
        if (uiBase + uiCount > std::numeric_limits<std::uint32_t>::max())
        {
            strError = "a level of detail has more vertices than 32-bit indices can name";
            return false;
        }
        // Every polygon is checked before anything is added.
        std::size_t uiTriangles = 0;
        // This pass also counts the triangles. The writing loop below goes through a raw pointer
        // without checks and relies on both the count and the corner test.
        for (const auto& entry : sBatch.m_mapPolygons)
            for (const STreeGeometryBatch::SPolygon& sPolygon : entry.second)
            {
                if (!sPolygon.IsTriangle())
                {
                    strError = "internal error: batch \"" + sBatch.m_strName +
                               "\" holds a polygon of four corners, and the file holds triangles only";
                    return false;
                }
                // The corners are still numbers within the batch here, so they are compared with
                // its own vertex count, without the base.
                for (int c = 0; c < 3; ++c)
                    if (sPolygon.m_auiVertices[c] >= uiCount)
                    {
                        strError = "internal error: batch \"" + sBatch.m_strName +
                                   "\" holds a polygon that names a vertex it does not have";
                        return false;
                    }
                ++uiTriangles;
            }

        // The array gets its full size before the threads start, so pOut stays valid and iteration
        // i writes record i alone.
        cLod.m_aVertices.resize(uiBase + uiCount);
        SVertex* pOut = cLod.m_aVertices.data() + uiBase;
        const SExportVertex* pIn = sBatch.m_vecVertices.data();
        // Signed, because older OpenMP implementations accept only signed loop counters.
        const long long nCount = static_cast<long long>(uiCount);
#pragma omp parallel for schedule(static)
        for (long long i = 0; i < nCount; ++i)
            ConvertVertex(pIn[i], mtxExport, pOut[i]);

        const std::size_t uiFirst = cLod.m_aIndices.size();
        cLod.m_aIndices.resize(uiFirst + 3 * uiTriangles);
        // Taken after the resize, which may have moved the array.
        std::uint32_t* pIndex = cLod.m_aIndices.data() + uiFirst;
        const std::uint32_t uiBase32 = static_cast<std::uint32_t>(uiBase);
        for (const auto& entry : sBatch.m_mapPolygons)
        {
            SDrawCall sCall;
            // An entry for a material that was not exported: index 0, as the format says.
            sCall.m_uiMaterialIndex = mapMaterialIndices[static_cast<std::uint32_t>(entry.first)];
            sCall.m_uiGeometryType = static_cast<std::uint32_t>(sBatch.m_eWindGeometryType);
            // Counted from the start of the level's index array, not from this batch's part of it.
            sCall.m_uiFirstIndex = static_cast<std::uint32_t>(pIndex - cLod.m_aIndices.data());
            for (const STreeGeometryBatch::SPolygon& sPolygon : entry.second)
            {
                pIndex[0] = uiBase32 + sPolygon.m_auiVertices[0];
                pIndex[1] = uiBase32 + sPolygon.m_auiVertices[1];
                pIndex[2] = uiBase32 + sPolygon.m_auiVertices[2];
                pIndex += 3;
            }
            // The distance the pointer moved: a call that starts at 300 and holds two triangles
            // ends at 306 and gets 6 indices.
            sCall.m_uiNumIndices =
                static_cast<std::uint32_t>(pIndex - cLod.m_aIndices.data()) - sCall.m_uiFirstIndex;
            cLod.m_aDrawCalls.push_back(sCall);
        }
    }
    // The cancel test sits between batches, so a batch that has been started is finished first.
    for (const STreeGeometryBatch* pChild : sBatch.m_vecChildren)
    {
        if (IsCancelled())
        {
            bCancelled = true;
            return false;
        }
        if (!AddBatchTree(*pChild, cLod, mapMaterialIndices, mtxExport, strError, bCancelled))
            return false;
    }
    return true;
}

// An early return leaves Commit uncalled. The second Clear empties the writer, which holds the
// whole model by then, on success and failure alike.
bool CTreeGeometryGameExporter::ExportFile()
{
    Clear();
    // The target first, so that one that cannot be written fails before any work.
    CExportTransaction cFiles;
    OrlSaveFile* pFile = cFiles.Open(m_strOutputPath, false);
    if (pFile == nullptr)
        return false;
    const bool bResult = ExportLevels(cFiles, *pFile);
    Clear();
    return bResult;
}

// Fills the writer and writes the file. The level choice has to precede anything that reads the
// root's children, since it can change them.
bool CTreeGeometryGameExporter::ExportLevels(CExportTransaction& cFiles, OrlSaveFile& cFile)
{
    CTreeGeometry& cGeometry = *m_pGeometry;
    const SExportOptions& sOptions = cGeometry.m_sOptions;
    m_cWriter.m_uiVersionMajor = 9;
    m_cWriter.m_uiVersionMinor = 5;
    DravolithDataBuffer::FillTreeInfo(m_cWriter.m_cTreeInfo, cGeometry);

    // ChooseGameLevels adds the billboard level (GroupingLod 2 and 3) when the geometry gives cards, or
    // fails with its message. The flag says whether the last level is that billboard.
    if (!ChooseGameLevels(cGeometry, m_strOutputPath))
        return false;
    m_cWriter.m_bBillboardLod = LastLevelIsBillboard(cGeometry);
    if (IsCancelled())
        return false;

    if (!ExportMaterials(cFiles))
        return false;
    // A negative size counts as 0; the cast alone would turn -1 into 4294967295.
    m_cWriter.m_uiLightmapSize = static_cast<std::uint32_t>(std::max(cGeometry.GetLightmapSize(), 0));
    if (const CTreeModel* pModel = cGeometry.GetModel())
        FillWindRecord(m_cWriter.m_sWind, pModel->m_cWindStateMgr, sOptions.TransformScale,
                       cGeometry.m_mtxAxisConversion);
    else
        m_cWriter.m_sWind = SWindRecord();

    const std::vector<STreeGeometryBatch*>& vecLevels = cGeometry.m_sRootBatch.m_vecChildren;
    ReportExportProgress("Exporting geometry", 0.0f);
    m_cWriter.m_aLods.reserve(vecLevels.size());
    // A cancel ends the export: a file with fewer levels than the model has is never put in place.
    const bool bLevels = ForEachExportLevel(
        vecLevels.size(), [this] { return IsCancelled(); },
        [&](std::size_t j)
        {
            // The level is created first and filled in place, which avoids copying its arrays.
            m_cWriter.m_aLods.emplace_back();
            std::string strError;
            bool bCancelled = false;
            if (!AddBatchGeometry(*vecLevels[j], m_cWriter.m_aLods.back(), m_mapMaterialIndices,
                                  cGeometry.m_mtxAxisConversion, strError, bCancelled))
            {
                // A cancel is the user's wish and not an error, so it ends the export without a
                // message.
                if (!bCancelled)
                    OrlError("%s: %s\n", m_strOutputPath.c_str(), strError.c_str());
                return false;
            }
            return true;
        });
    if (!bLevels)
        return false;

    for (const STreeGeometryCollision& sCollision : cGeometry.GetCollisionObjects())
    {
        CCollisionObjectWriter cWriter;
        Store(cWriter.m_afPos1, sCollision.m_vecPosition);
        Store(cWriter.m_afPos2, sCollision.m_vecPosition2);
        cWriter.m_fRadius = sCollision.m_fRadius;
        Finite(cWriter.m_afPos1, 3);
        Finite(cWriter.m_afPos2, 3);
        Finite(&cWriter.m_fRadius, 1);
        cWriter.m_strName = sCollision.m_strUserData;
        m_cWriter.m_aCollisionObjects.push_back(cWriter);
    }
    for (const auto& entry : cGeometry.m_mapBones)
    {
        SBone sBone;
        sBone.m_uiID = entry.second.m_uiId;
        sBone.m_uiParentID = entry.second.m_uiParentId;
        Store(sBone.m_afStart, entry.second.m_vecStart);
        Store(sBone.m_afEnd, entry.second.m_vecEnd);
        sBone.m_fRadius = entry.second.m_fRadius;
        Finite(sBone.m_afStart, 3);
        Finite(sBone.m_afEnd, 3);
        Finite(&sBone.m_fRadius, 1);
        m_cWriter.m_aBones.push_back(sBone);
    }

    // The token, the root header and the root data: three writes, without a copy of the whole file.
    m_cWriter.ClearTable();
    m_cWriter.Write();
    // Tested before FinishTable and before the first write, so an oversized model puts nothing
    // into the target.
    if (m_cWriter.IsOversized())
    {
        OrlError("%s: the model is too large for the file's 32-bit sizes\n", m_strOutputPath.c_str());
        return false;
    }
    m_cWriter.FinishTable();
    const std::vector<std::uint32_t>& vecOffsets = m_cWriter.GetOffsets();
    const std::vector<unsigned char>& vecData = m_cWriter.GetData();
    const char* pszToken = m_cWriter.FileToken();
    // The length comes from strlen, so the token's closing zero is not written. The offsets go out
    // as they lie in memory, in the machine's byte order, and the first write that fails stops the
    // rest.
    if (!cFile.Write(pszToken, std::strlen(pszToken)) ||
        !cFile.Write(reinterpret_cast<const char*>(vecOffsets.data()),
                     vecOffsets.size() * sizeof(std::uint32_t)) ||
        !cFile.Write(reinterpret_cast<const char*>(vecData.data()), vecData.size()))
    {
        OrlError("%s\n", cFile.GetError().c_str());
        return false;
    }
    // vecOffsets and vecData refer into the writer, so they must not be used from here on.
    m_cWriter.ClearTable();
    if (IsCancelled())
        return false;
    return cFiles.Commit();
}

// The map entry is the material's position in m_aMaterials, as both grow by one per call: if
// materials 4 and 9 are exported, 4 maps to 0 and 9 to 1.
bool CTreeGeometryGameExporter::ExportMaterials(CExportTransaction& cFiles)
{
    std::uint32_t uiWritten = 0;
    return ForEachPackedGameMaterial(
        *m_pGeometry, m_strOutputPath,
        [&](int nMaterial, const CAssets::SMaterial& sMaterial, std::vector<CMaterialMapWriter>& vMaps)
        {
            CMaterialWriter cWriter;
            cWriter.m_strName = sMaterial.m_strName;
            cWriter.m_bTwoSided = sMaterial.m_bTwoSided;
            cWriter.m_bBillboard = IsBillboardMaterial(sMaterial);
            // Takes the list over instead of copying it, so vMaps must not be read after this.
            cWriter.m_aMaps = std::move(vMaps);
            m_cWriter.m_aMaterials.push_back(cWriter);
            m_mapMaterialIndices[static_cast<std::uint32_t>(nMaterial)] = uiWritten++;
        },
        [this]() { return IsCancelled(); }, &cFiles);
}
