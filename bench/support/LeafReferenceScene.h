#pragma once
// The leaf-reference benchmarks' scene: 4 mesh assets of 1,000 triangles in a model's library and a
// geometry of leaf references in one batch, spread over the meshes and 3 materials (12 leaf meshes), with
// the FNV-1a digest of a written file.
#include "geometry/CTreeGeometry.h"
#include "model/tree/CTreeModel.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace dvbench
{
constexpr int c_nLeafMeshes = 4;
constexpr int c_nLeafMaterials = 3;

inline void AddMeshes(CTreeModel& cModel)
{
    CAssets& cAssets = *cModel.GetAssets();
    for (int m = 1; m <= c_nLeafMeshes; ++m)
    {
        cAssets.AddMeshAsset("Leaf " + std::to_string(m), m);
        SMeshInfo::SLod& sLod = cAssets.FindMesh(m)->m_vLods.front();
        // A strip of 1,000 triangles.
        for (int v = 0; v < 1002; ++v)
        {
            SMeshAssetVertex sVertex;
            sVertex.m_vecPosition = OrlVec3(static_cast<float>(v / 2), static_cast<float>(v % 2), 0.01f * m);
            sVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
            sVertex.m_vecTexCoords = OrlVec2(static_cast<float>(v / 2) / 501.0f, static_cast<float>(v % 2));
            sLod.m_vVertices.push_back(sVertex);
        }
        for (int t = 0; t < 1000; ++t)
            sLod.m_vTriangles.insert(sLod.m_vTriangles.end(), {t, t + 1, t + 2});
    }
    cAssets.ComputeMapping();
}

// A geometry of nReferences leaf references in one batch, spread over the meshes and materials.
// sOptions are the export options of the geometry, which asks for leaf references.
inline std::unique_ptr<CTreeGeometry> LeafGeometry(CTreeModel& cModel, int nReferences,
                                                   SExportOptions sOptions)
{
    sOptions.IncludeLeafReferences = true;
    auto pGeometry = std::make_unique<CTreeGeometry>(&cModel, sOptions);
    for (int n = 1; n <= c_nLeafMaterials; ++n)
    {
        pGeometry->m_mapMaterials[n].m_nId = n;
        pGeometry->m_mapMaterials[n].m_strName = "Leaf_" + std::to_string(n);
        pGeometry->m_setSanitizedMaterials.insert(n);
    }
    pGeometry->m_sRootBatch.m_strName = "Tree";
    pGeometry->m_vecChunks.resize(static_cast<std::size_t>(nReferences));
    std::uint32_t u = 7u;
    const auto fnNext = [&u]()
    {
        u = u * 1664525u + 1013904223u;
        return static_cast<float>(u >> 8) / 16777216.0f;
    };
    for (int i = 0; i < nReferences; ++i)
    {
        STreeGeometryChunk& sChunk = pGeometry->m_vecChunks[static_cast<std::size_t>(i)];
        sChunk.m_eGeometryType = GEOMETRY_LEAVES;
        sChunk.m_nMaterial = 1 + i % c_nLeafMaterials;
        sChunk.m_nMeshId = 1 + (i / c_nLeafMaterials) % c_nLeafMeshes;
        sChunk.m_nSubIndex = i;
        sChunk.m_vecLeafPosition = OrlVec3(10.0f * fnNext(), 10.0f * fnNext(), 20.0f * fnNext());
        sChunk.m_vecLeafRotation = OrlVec4(0.0f, 0.0f, 1.0f, 360.0f * fnNext());
        sChunk.m_fLeafScale = 0.5f + fnNext();
        pGeometry->m_sRootBatch.m_mapLeafReferences[static_cast<std::uint32_t>(sChunk.m_nMaterial)].push_back(
            &sChunk);
    }
    return pGeometry;
}

// The low 32 bits of the 64-bit FNV-1a hash of the file, and its size.
inline std::uint32_t FileDigest(const std::string& strPath, std::size_t& uiBytes)
{
    std::ifstream cFile(strPath, std::ios::binary);
    const std::string strBytes((std::istreambuf_iterator<char>(cFile)), std::istreambuf_iterator<char>());
    std::uint64_t uiHash = 1469598103934665603ull;
    for (const char ch : strBytes)
        uiHash = (uiHash ^ static_cast<unsigned char>(ch)) * 1099511628211ull;
    uiBytes = strBytes.size();
    return static_cast<std::uint32_t>(uiHash & 0xffffffffu);
}
} // namespace dvbench
