/*
 * Reduces the leaf chunks of a geometry to one mesh record per distinct key of material, mesh
 * asset and level of detail. A parallel pass finds the first chunk of each key, then a serial pass
 * checks it against the materials and the asset library and fills in its name, triangles and
 * unwrap group. The records point into the geometry's chunk vector and the library's levels, so
 * both must stay alive and unmoved while the result is used. The smaller functions provide the
 * key, the cleaned name, the texture placement and the rotation that go with such references.
 */
#include "export/core/LeafReferenceMeshes.h"

#include "assets/CAssets.h"
#include "framework/OrlConsole.h"
#include "framework/OrlString.h"
#include "geometry/CTreeGeometry.h"
#include "platform/threads/RegionErrors.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <omp.h>

namespace
{
// An axis of a group without a finite, positive extent measures from its start: its coordinates (all on
// one line) map to 0 instead of dividing by zero.
void SafeRange(float& fMin, float& fMax)
{
    const float fExtent = fMax - fMin;
    // Written as a negated comparison so that a NaN extent is caught too, as is a reversed range:
    // 5 to 3 becomes 5 to 6.
    if (!(fExtent > 0.0f) || !std::isfinite(fExtent))
    {
        // The start is settled first because the end is derived from it: 2 to 2 becomes 2 to 3,
        // and a start that is not finite gives 0 to 1.
        fMin = std::isfinite(fMin) ? fMin : 0.0f;
        fMax = fMin + 1.0f;
    }
}
} // namespace

// Axis-angle rotation formula with the angle taken from degrees to radians. The axis is used as
// given, so it must have unit length for the rows to be a pure rotation. Axis (0, 0, 1) turned by
// 90 gives, up to rounding, the rows (0, 1, 0), (-1, 0, 0) and (0, 0, 1): the x axis lands on y.
void LeafRotationRows(const OrlVec4& vecRotation, OrlVec3 avecRows[3])
{
    const double dAngle = static_cast<double>(vecRotation.w) * 0.017453292;
    const double x = vecRotation.x;
    const double y = vecRotation.y;
    const double z = vecRotation.z;
    const double s = std::sin(dAngle);
    const double c = std::cos(dAngle);
    const double t = 1.0 - c;
    const double adRows[3][3] = {{t * x * x + c, t * x * y + s * z, t * x * z - s * y},
                                 {t * x * y - s * z, t * y * y + c, t * y * z + s * x},
                                 {t * x * z + s * y, t * y * z - s * x, t * z * z + c}};
    for (int r = 0; r < 3; ++r)
        avecRows[r] = OrlVec3(static_cast<float>(adRows[r][0]), static_cast<float>(adRows[r][1]),
                              static_cast<float>(adRows[r][2]));
}

SLeafRefKey SLeafRefKey::Of(const STreeGeometryChunk& sChunk)
{
    // The values follow the declaration order of the key's fields: material, mesh, level.
    return SLeafRefKey{sChunk.m_nMaterial, sChunk.m_nMeshId, sChunk.m_nMeshLod};
}

OrlVec2 SLeafReferenceMesh::TexCoord(const OrlVec2& vecUv) const
{
    if (!m_bGrouped || m_pChunk == nullptr)
        return vecUv;
    // The shift is added before the group places the coordinate. It comes from the key's first
    // chunk and so serves every reference that shares the mesh.
    return PlaceTexCoord(m_sGroup, vecUv + m_pChunk->m_vecTexCoordOffset);
}

bool IsLeafReferenceChunk(const STreeGeometryChunk& sChunk)
{
    return sChunk.m_nMeshId > 0 && (sChunk.m_eGeometryType == GEOMETRY_LEAVES ||
                                    sChunk.m_eGeometryType == GEOMETRY_CAMERA_FACING_LEAVES);
}

std::string CleanLeafMeshName(const std::string& strName)
{
    std::string strClean;
    strClean.reserve(strName.size());
    for (std::size_t i = 0; i < strName.size(); ++i)
    {
        const char ch = strName[i];
        // The cast matters because isspace is undefined for negative values, which a plain char
        // can hold for non-ASCII bytes.
        if (std::isspace(static_cast<unsigned char>(ch)) == 0)
            strClean += ch;
        else if (i == 0 || strClean.empty() || strClean.back() != '_')
            strClean += '_';
    }
    return strClean;
}

std::map<SLeafRefKey, STreeGeometryChunk*> FirstLeafReferenceChunks(std::vector<STreeGeometryChunk>& vChunks)
{
    std::map<SLeafRefKey, STreeGeometryChunk*> mapFirst;
    // Neighbouring leaves mostly share their key: it is looked up once per run of them.
    bool bLast = false;
    SLeafRefKey sLast;
    for (STreeGeometryChunk& sChunk : vChunks)
    {
        if (!IsLeafReferenceChunk(sChunk))
            continue;
        const SLeafRefKey sKey = SLeafRefKey::Of(sChunk);
        // A chunk that is no leaf reference does not end the run, since it is skipped before this
        // test.
        if (bLast && sKey == sLast)
            continue;
        bLast = true;
        sLast = sKey;
        // emplace leaves an existing entry alone, so the earliest chunk stays. The stored pointers
        // hold only while the vector is not resized.
        mapFirst.emplace(sKey, &sChunk);
    }
    return mapFirst;
}

bool FindLeafUnwrapGroup(CTreeGeometry& cGeometry, STreeGeometryChunk& sChunk, SChunkGroup& sGroup)
{
    const SExportOptions& sOptions = cGeometry.m_sOptions;
    const bool bGame = sOptions.GameMode;
    // Game exports are governed by the atlas setting and the others by the unwrap setting; the one
    // that does not apply is not looked at.
    if (bGame ? sOptions.AtlasInclude == SExportOptions::ATLAS_INCLUDE_NOTHING : !sOptions.TextureUnwrapUVs)
        return false;
    const auto it = cGeometry.m_mapChunkGroups.find(cGeometry.GetUnwrapKey(&sChunk, false, bGame, 0));
    if (it == cGeometry.m_mapChunkGroups.end())
        return false;
    // Works on a copy, so clearing the chunk list and widening the bounds leave the geometry's own
    // group as it was. On a false return sGroup is not touched.
    sGroup = it->second;
    sGroup.m_vecChunks.clear();
    SafeRange(sGroup.m_vecMin.x, sGroup.m_vecMax.x);
    SafeRange(sGroup.m_vecMin.y, sGroup.m_vecMax.y);
    return true;
}

SLeafReferenceMeshes CollectLeafReferenceMeshes(CTreeGeometry& cGeometry, const CAssets* pAssets,
                                                const std::string& strExporter)
{
    SLeafReferenceMeshes sOut;
    std::map<SLeafRefKey, SLeafReferenceMesh> mapMeshes;
    // The first chunk of every key, in chunk order: each thread finds the first ones of its own
    // contiguous range, and the ranges are joined in order, which gives the chunks a single pass would.
    std::vector<STreeGeometryChunk>& vChunks = cGeometry.m_vecChunks;
    const auto nChunks = static_cast<long long>(vChunks.size());
    std::vector<std::vector<std::size_t>> vFirsts;
    // An exception must not leave an OpenMP region, so the work that may throw is run through this
    // collector and reported after the region.
    dvthreads::CRegionErrors cErrors;
#pragma omp parallel
    {
#pragma omp single
        // One thread sizes the list, and the barrier that ends the single block makes the others
        // wait until their slots exist.
        cErrors.Run([&] { vFirsts.resize(static_cast<std::size_t>(omp_get_num_threads())); });
        // Every thread meets the loop, even when the ranges found no room.
        std::vector<std::size_t>* pMine =
            cErrors.HasFailed() ? nullptr : &vFirsts[static_cast<std::size_t>(omp_get_thread_num())];
        // Declared inside the region, so each thread has its own set and needs no lock.
        std::set<SLeafRefKey> setMine;
#pragma omp for schedule(static)
        for (long long i = 0; i < nChunks; ++i)
        {
            // A thread without a slot still runs through its iterations, because an OpenMP loop
            // cannot be left with break.
            if (pMine == nullptr)
            {
                continue;
            }
            cErrors.Run(
                [&]
                {
                    const STreeGeometryChunk& sChunk = vChunks[static_cast<std::size_t>(i)];
                    if (IsLeafReferenceChunk(sChunk) && setMine.insert(SLeafRefKey::Of(sChunk)).second)
                        pMine->push_back(static_cast<std::size_t>(i));
                });
        }
    }
    // Comes before the joining, so that incomplete ranges are not used.
    cErrors.Rethrow();
    std::set<SLeafRefKey> setSeen;
    std::vector<std::size_t> vFirst;
    for (const std::vector<std::size_t>& vRange : vFirsts)
    {
        for (const std::size_t uiChunk : vRange)
        {
            // Drops keys an earlier range already had. For keys A B A | B C A on two threads, the
            // ranges hold chunks 0, 1 and 3, 4, 5, and the joined list is 0, 1, 4.
            if (setSeen.insert(SLeafRefKey::Of(vChunks[uiChunk])).second)
                vFirst.push_back(uiChunk);
        }
    }
    for (const std::size_t uiChunk : vFirst)
    {
        STreeGeometryChunk& sChunk = vChunks[uiChunk];
        const SLeafRefKey sKey = SLeafRefKey::Of(sChunk);
        const auto itMaterial = cGeometry.m_mapMaterials.find(sChunk.m_nMaterial);
        // The cast to unsigned keeps the value, since only chunks with a mesh identifier above 0
        // get this far.
        const SMeshInfo* pMesh =
            pAssets != nullptr ? pAssets->GetMesh(static_cast<unsigned int>(sKey.m_nMesh)) : nullptr;
        std::string strWhy;
        // The order counts: the level is compared only once the mesh is known to exist. A mesh
        // with two levels has levels 0 and 1, so level 2 is refused.
        if (itMaterial == cGeometry.m_mapMaterials.end())
            strWhy = OrlFormatString("the material %d is not among the export's materials", sKey.m_nMaterial);
        else if (pMesh == nullptr)
            strWhy = OrlFormatString("the mesh asset %d is not in the model's library", sKey.m_nMesh);
        else if (sKey.m_nLod < 0 || static_cast<std::size_t>(sKey.m_nLod) >= pMesh->m_vLods.size())
            strWhy = OrlFormatString("the mesh asset \"%s\" has no level of detail %d",
                                     pMesh->m_strName.c_str(), sKey.m_nLod);
        if (!strWhy.empty())
        {
            OrlWarning("%s: %s; its leaf references are left out.\n", strExporter.c_str(), strWhy.c_str());
            // Each key occurs once in the list, which gives one warning per refused key however
            // many leaves use it.
            sOut.m_setRefused.insert(sKey);
            continue;
        }
        // Creates the entry only after all checks passed, so refused keys never reach the mesh
        // list.
        SLeafReferenceMesh& sMesh = mapMeshes[sKey];
        sMesh.m_sKey = sKey;
        sMesh.m_pChunk = &sChunk;
        sMesh.m_pLod = &pMesh->m_vLods[static_cast<std::size_t>(sKey.m_nLod)];
        sMesh.m_strMaterial = itMaterial->second.m_strName;
        sMesh.m_strName = sMesh.m_strMaterial + "_" + CleanLeafMeshName(pMesh->m_strName) + "_lod" +
                          OrlFormatString("%d", sKey.m_nLod);
        sMesh.m_bGrouped = FindLeafUnwrapGroup(cGeometry, sChunk, sMesh.m_sGroup);
        // Whole triangles whose three corners the level holds.
        const std::vector<int>& vIndices = sMesh.m_pLod->m_vTriangles;
        const auto nVertices = static_cast<long long>(sMesh.m_pLod->m_vVertices.size());
        std::size_t uiDropped = 0;
        // Reserves for whole triangles only: eight indices give room for six, and the loop below
        // stops after two triangles, ignoring the last two indices.
        sMesh.m_vTriangles.reserve(vIndices.size() - vIndices.size() % 3);
        for (std::size_t i = 0; i + 2 < vIndices.size(); i += 3)
        {
            const int a = vIndices[i];
            const int b = vIndices[i + 1];
            const int c = vIndices[i + 2];
            // One bad corner drops the whole triangle, which keeps the list in threes. A mesh that
            // loses all its triangles still stays in the result, with an empty list.
            if (a < 0 || b < 0 || c < 0 || a >= nVertices || b >= nVertices || c >= nVertices)
            {
                ++uiDropped;
                continue;
            }
            sMesh.m_vTriangles.insert(sMesh.m_vTriangles.end(), {a, b, c});
        }
        if (uiDropped != 0)
            OrlWarning("%s: %zu triangles of \"%s\" name vertices the mesh does not have and are left out.\n",
                       strExporter.c_str(), uiDropped, sMesh.m_strName.c_str());
    }
    sOut.m_vMeshes.reserve(mapMeshes.size());
    for (auto& [sKey, sMesh] : mapMeshes)
    {
        // The index is read before the mesh is appended, so it equals the place the mesh is about
        // to take. Walking the map gives key order, whatever order the chunks had.
        sOut.m_mapIndex[sKey] = static_cast<std::int32_t>(sOut.m_vMeshes.size());
        sOut.m_vMeshes.push_back(std::move(sMesh));
    }
    return sOut;
}
