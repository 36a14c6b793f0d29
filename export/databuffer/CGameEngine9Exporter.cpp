/*
 * Builds a complete game model file in memory, which is then either written through a transaction
 * or handed to the caller. ExportFile and BuildFile share BuildTree, which fills m_cTreeWriter and
 * turns it into bytes at the end. Its order matters: materials give the indices that draw calls
 * look up, and the bounds must be complete and in export space before a level is converted,
 * because the wind grid is made from them. AddLod opens a level and AddBatchGeometry fills it
 * recursively, splitting quads into triangles. The members hold the state of one run and are
 * cleared around it.
 */
#include "export/databuffer/CGameEngine9Exporter.h"

#include "export/core/CExportTransaction.h"
#include "export/core/GameMaterialFile.h"
#include "export/core/TexturePacking.h"
#include "export/databuffer/GameFileParts.h"
#include "framework/OrlConsole.h"
#include "framework/OrlSaveFile.h"
#include "geometry/CTreeGeometry.h"
#include "model/tree/CTreeModel.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace DravolithDataBuffer::GameEngine9;
using DravolithDataBuffer::CountBatchTree;
using DravolithDataBuffer::ForEachExportLevel;
using DravolithDataBuffer::ForEachPackedGameMaterial;
using DravolithDataBuffer::ReserveMore;

namespace
{
// Filters each component by itself, so one bad value does not cost the others: (1, NaN, 2) is
// stored as 1, 0, 2. pOut needs room for three floats.
void Store(float* pOut, const OrlVec3& vec)
{
    pOut[0] = std::isfinite(vec.x) ? vec.x : 0.0f;
    pOut[1] = std::isfinite(vec.y) ? vec.y : 0.0f;
    pOut[2] = std::isfinite(vec.z) ? vec.z : 0.0f;
}

// The scalar counterpart of Store, used for the radii.
float Finite(float fValue)
{
    return std::isfinite(fValue) ? fValue : 0.0f;
}
} // namespace

CTreeGeometryGameExporter9::CTreeGeometryGameExporter9()
    : CRosterExporter(*FindExporterIdentity("CTreeGeometryGameExporter9"))
{
}

// The box has to be emptied as well: ComputeExtents only expands it, so an earlier model's box
// would widen the next one's bounds and shift its wind grid.
void CTreeGeometryGameExporter9::Clear()
{
    m_cTreeWriter.Clear();
    m_mapMaterialIndices.clear();
    m_boxBounds.MakeEmpty();
}

// The file's bytes are complete before the first one is written, so a failed build writes nothing
// to the target.
bool CTreeGeometryGameExporter9::ExportFile()
{
    Clear();
    // The target first, so that one that cannot be written fails before any work.
    CExportTransaction cFiles;
    OrlSaveFile* pFile = cFiles.Open(m_strOutputPath, false);
    if (pFile == nullptr)
        return false;
    std::vector<unsigned char> vecFile;
    const bool bResult = BuildTree(vecFile, &cFiles);
    // vecFile owns its bytes, so the writer's copy of the model can go before the write starts.
    Clear();
    if (!bResult)
        return false;
    if (!pFile->Write(reinterpret_cast<const char*>(vecFile.data()), vecFile.size()))
    {
        OrlError("%s\n", pFile->GetError().c_str());
        return false;
    }
    // The last point at which a cancel counts; after it the files are committed.
    if (IsCancelled())
        return false;
    return cFiles.Commit();
}

// Borrows the geometry for the length of the call and resets the pointer on success and failure,
// so none is left behind that could outlive it. The path names the model for the packed materials
// and the messages; the file itself is not written.
bool CTreeGeometryGameExporter9::BuildFile(CTreeGeometry& cGeometry, const std::string& strPath,
                                           std::vector<unsigned char>& vecFile)
{
    m_pGeometry = &cGeometry;
    m_strOutputPath = strPath;
    Clear();
    const bool bResult = BuildTree(vecFile, nullptr);
    Clear();
    m_pGeometry = nullptr;
    return bResult;
}

// Leaves m_cTreeWriter and the bounds filled on every return, so both callers clear them
// afterwards.
bool CTreeGeometryGameExporter9::BuildTree(std::vector<unsigned char>& vecFile, CExportTransaction* pFiles)
{
    CTreeGeometry& cGeometry = *m_pGeometry;
    m_cTreeWriter.m_uiVersionMajor = 9;
    m_cTreeWriter.m_uiVersionMinor = 5;
    DravolithDataBuffer::FillTreeInfo(m_cTreeWriter.m_sTreeInfo, cGeometry);

    // The billboard level cannot be made yet: those choices fail here with their message, so the
    // billboard information stays false, false, 0.
    if (!ChooseGameLevels(cGeometry, m_strOutputPath))
        return false;
    if (IsCancelled())
        return false;

    ExportMaterials(pFiles);
    if (IsCancelled())
        return false;

    // Runs over the levels that ChooseGameLevels kept. The walk stops quietly on a cancel and
    // leaves a box that is too small, hence the test right after it.
    ComputeExtents(cGeometry.m_sRootBatch);
    if (IsCancelled())
        return false;
    // The turning point from model space to export space: the batch boxes must be collected before
    // this line, while the file's bounds and the wind grid must be taken after it.
    m_boxBounds.TransformMaintainingExtents(cGeometry.m_mtxAxisConversion);
    SetBounds(m_cTreeWriter, m_boxBounds);
    // Negative sizes become 0 before the cast, which would otherwise wrap -1 to 4294967295.
    m_cTreeWriter.m_uiLightmapSize = static_cast<std::uint32_t>(std::max(cGeometry.GetLightmapSize(), 0));
    ExportWind();

    const std::vector<STreeGeometryBatch*>& vecLevels = cGeometry.m_sRootBatch.m_vecChildren;
    ReportExportProgress("Exporting geometry", 0.0f);
    m_cTreeWriter.m_vecLods.reserve(vecLevels.size());
    // AddLod returns false on a cancel and for no other reason, so there is no message to print
    // here.
    if (!ForEachExportLevel(
            vecLevels.size(), [this] { return IsCancelled(); },
            [&](std::size_t i) { return AddLod(*vecLevels[i]); }))
        return false;

    for (const STreeGeometryCollision& sCollision : cGeometry.GetCollisionObjects())
    {
        CCollisionObjectWriter cObject;
        Store(cObject.m_afPos1, sCollision.m_vecPosition);
        Store(cObject.m_afPos2, sCollision.m_vecPosition2);
        cObject.m_fRadius = Finite(sCollision.m_fRadius);
        cObject.m_strName = sCollision.m_strUserData;
        m_cTreeWriter.m_vecCollisionObjects.push_back(cObject);
    }
    // The IDs are copied as they stand, so a parent is named by its ID and not by its position in
    // the list.
    for (const auto& entry : cGeometry.m_mapBones)
    {
        SBone sBone;
        sBone.m_uiID = entry.second.m_uiId;
        sBone.m_uiParentID = entry.second.m_uiParentId;
        Store(sBone.m_afStart, entry.second.m_vecStart);
        Store(sBone.m_afEnd, entry.second.m_vecEnd);
        sBone.m_fRadius = Finite(entry.second.m_fRadius);
        m_cTreeWriter.m_vecBones.push_back(sBone);
    }

    // An empty result is the failure signal of FileBytes, not a valid file without content.
    vecFile = DravolithDataBuffer::FileBytes(m_cTreeWriter);
    if (vecFile.empty())
    {
        OrlError("%s: the model is too large for the file's 32-bit sizes\n", m_strOutputPath.c_str());
        return false;
    }
    return true;
}

// Gives the materials consecutive indices in the order in which the callback receives them, which
// is also their order in the writer.
void CTreeGeometryGameExporter9::ExportMaterials(CExportTransaction* pFiles)
{
    CTreeGeometry& cGeometry = *m_pGeometry;
    m_cTreeWriter.m_strTexturePacking =
        DravolithDataBuffer::DravolithSDK::PackerName(cGeometry.m_sOptions.TexturePacking);
    // One answer for the whole geometry, so it is asked once and copied into each material.
    const bool bFlip = FlipBacksideNormals(cGeometry);
    std::uint32_t uiWritten = 0;
    ForEachPackedGameMaterial(
        cGeometry, m_strOutputPath,
        [&](int nMaterial, const CAssets::SMaterial& sMaterial, std::vector<CMaterialMapWriter>& vMaps)
        {
            CMaterialWriter cMaterial;
            cMaterial.m_strName = sMaterial.m_strName;
            cMaterial.m_bTwoSided = sMaterial.m_bTwoSided;
            cMaterial.m_bFlipNormalsOnBackside = bFlip;
            cMaterial.m_bBillboard = IsBillboardMaterial(sMaterial);
            cMaterial.m_vecMaps = std::move(vMaps);
            m_cTreeWriter.m_vecMaterials.push_back(cMaterial);
            m_mapMaterialIndices[static_cast<std::uint32_t>(nMaterial)] = uiWritten++;
        },
        [this]() { return IsCancelled(); }, pFiles);
}

// Without a model the record is still filled, from a default configuration and strength 0, with
// the same scale as otherwise.
void CTreeGeometryGameExporter9::ExportWind()
{
    CTreeModel* pModel = m_pGeometry->GetModel();
    if (pModel != nullptr)
        FillGameEngine9Wind(m_cTreeWriter.m_sWind, pModel->m_cWindStateMgr.GetConfigSdk(),
                            m_pGeometry->m_sOptions.TransformScale,
                            pModel->m_cWindStateMgr.GetCurrentStrength());
    else
        FillGameEngine9Wind(m_cTreeWriter.m_sWind, Dravolith::CWindStateMgr::SConfigSdk(),
                            m_pGeometry->m_sOptions.TransformScale, 0.0f);
}

// Batches without vertices or with an invalid box are left out, so that they cannot stretch the
// bounds. The two opposite corners are enough, as the box lies along the axes.
void CTreeGeometryGameExporter9::ComputeExtents(const STreeGeometryBatch& sBatch)
{
    if (!sBatch.m_vecVertices.empty() && sBatch.m_boxExtents.IsValid())
    {
        m_boxBounds.ExpandAround(sBatch.m_boxExtents.m_vecMin);
        m_boxBounds.ExpandAround(sBatch.m_boxExtents.m_vecMax);
    }
    for (const STreeGeometryBatch* pChild : sBatch.m_vecChildren)
    {
        if (IsCancelled())
            return;
        ComputeExtents(*pChild);
    }
}

// The level is appended before it is filled. After false a partial one stays in the writer until
// the caller's Clear.
bool CTreeGeometryGameExporter9::AddLod(const STreeGeometryBatch& sLevel)
{
    m_cTreeWriter.m_vecLods.emplace_back();
    // The level's arrays are sized once for all its batches (the indices for triangles; quads grow them)
    // instead of regrowing batch by batch.
    std::size_t uiVertices = 0;
    std::size_t uiPolygons = 0;
    CountBatchTree(sLevel, uiVertices, uiPolygons);
    m_cTreeWriter.m_vecLods.back().m_vecVertices.reserve(uiVertices);
    m_cTreeWriter.m_vecLods.back().m_vecIndices.reserve(3 * uiPolygons);
    // The grid comes from the bounds of the whole model and not of the level, so the levels count
    // their wind cells in the same grid. The temporary lives until the outermost call returns, so
    // the recursion may pass it on by reference.
    return AddBatchGeometry(sLevel, m_cTreeWriter.m_vecLods.back(),
                            MakeWindGrid(m_boxBounds, m_pGeometry->m_mtxAxisConversion));
}

// Appends the batch's own vertices and indices, then recurses. The first vertex added gets number
// uiBase, which is added to the corners: with 500 vertices present, corner 3 becomes 503.
bool CTreeGeometryGameExporter9::AddBatchGeometry(const STreeGeometryBatch& sBatch, CLodWriter& cLod,
                                                  const SWindGrid& sGrid)
{
    if (!sBatch.m_vecVertices.empty())
    {
        const OrlMatrix3& mtx = m_pGeometry->m_mtxAxisConversion;
        const std::size_t uiBase = cLod.m_vecVertices.size();
        const std::vector<SExportVertex>& vecSource = sBatch.m_vecVertices;
        const long long nCount = static_cast<long long>(vecSource.size());
        cLod.m_vecVertices.resize(uiBase + vecSource.size());
        SVertex* pOut = cLod.m_vecVertices.data() + uiBase;
        // The new records are unset: each is written whole by the thread that converts it, which is also
        // the first to touch its memory. Small batches convert on the calling thread: a team costs more
        // than their vertices.
        int nFacing = 0;
#pragma omp parallel for schedule(static) reduction(| : nFacing) if (nCount >= 4096)
        for (long long i = 0; i < nCount; ++i)
        {
            pOut[i] = ConvertVertex(vecSource[static_cast<std::size_t>(i)], mtx, sGrid);
            // Each thread collects into its own copy and the reduction joins them, so one facing
            // leaf anywhere in the batch sets the flag without a race.
            nFacing |= pOut[i].m_bFacingLeaf;
        }

        // Counted exactly, because the loop below writes through a raw pointer: 10 triangles and 5
        // quads make 20 triangles and 60 indices.
        std::size_t uiTriangles = 0;
        for (const auto& entry : sBatch.m_mapPolygons)
            for (const STreeGeometryBatch::SPolygon& sPolygon : entry.second)
                uiTriangles += sPolygon.IsTriangle() ? 1 : 2;
        std::vector<std::uint32_t>& vecIndices = cLod.m_vecIndices;
        const std::size_t uiFirst = vecIndices.size();
        // AddLod reserved three indices per polygon, which quads exceed.
        ReserveMore(vecIndices, 3 * uiTriangles);
        vecIndices.resize(uiFirst + 3 * uiTriangles);
        std::uint32_t* pIndex = vecIndices.data() + uiFirst;
        const std::uint32_t uiBase32 = static_cast<std::uint32_t>(uiBase);
        for (const auto& entry : sBatch.m_mapPolygons)
        {
            // A lookup without insertion: a material that was not exported draws with index 0 and
            // leaves the map unchanged.
            const auto itIndex = m_mapMaterialIndices.find(entry.first);
            SDrawCall sCall;
            sCall.m_uiMaterialIndex = itIndex != m_mapMaterialIndices.end() ? itIndex->second : 0;
            // The flag belongs to the batch, so its draw calls share one value whichever polygons
            // they hold.
            sCall.m_bFacingLeaves = nFacing != 0 ? 1 : 0;
            sCall.m_uiFirstIndex = static_cast<std::uint32_t>(pIndex - vecIndices.data());
            for (const STreeGeometryBatch::SPolygon& sPolygon : entry.second)
            {
                // A quad is two triangles over its diagonal from corner 0, so that no corner is lost.
                const std::uint32_t* v = sPolygon.m_auiVertices;
                pIndex[0] = v[0] + uiBase32;
                pIndex[1] = v[1] + uiBase32;
                pIndex[2] = v[2] + uiBase32;
                pIndex += 3;
                if (!sPolygon.IsTriangle())
                {
                    // With base 100, a quad of corners 0, 1, 2, 3 gives 100, 101, 102 and then
                    // 100, 102, 103, which keeps the winding of the quad.
                    pIndex[0] = v[0] + uiBase32;
                    pIndex[1] = v[2] + uiBase32;
                    pIndex[2] = v[3] + uiBase32;
                    pIndex += 3;
                }
            }
            // Measured from the pointer and not from the polygon count, since a quad adds six
            // indices and a triangle three.
            sCall.m_uiNumIndices =
                static_cast<std::uint32_t>(pIndex - vecIndices.data()) - sCall.m_uiFirstIndex;
            cLod.m_vecDrawCalls.push_back(sCall);
        }
    }
    for (const STreeGeometryBatch* pChild : sBatch.m_vecChildren)
    {
        if (IsCancelled())
            return false;
        if (!AddBatchGeometry(*pChild, cLod, sGrid))
            return false;
    }
    return true;
}
