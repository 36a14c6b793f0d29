#pragma once
// Small compiled geometries for tests and benchmarks, built from hand-made skins: node and generator
// handles that the geometry never dereferences, a node hierarchy that answers for them, grid skins, and
// a text dump of a batch tree that shows every value exporters read.
//
// The builder owns its skins, handles and spine lists; keep it alive as long as the geometry.

#include "geometry/CSkin.h"
#include "geometry/CTreeGeometry.h"

#include <cstdio>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace dvtest
{
class CGeometryBuilder : public CTreeGeometry::INodeHierarchy
{
public:
    // A node handle below pParent (null: directly below the start node), made by a generator handle.
    CNode* Node(CNode* pParent = nullptr)
    {
        m_dqHandles.emplace_back();
        CNode* pNode = reinterpret_cast<CNode*>(&m_dqHandles.back());
        m_mapParents[pNode] = pParent != nullptr ? pParent : StartNode();
        return pNode;
    }
    CNode* StartNode()
    {
        if (m_pStart == nullptr)
        {
            m_dqHandles.emplace_back();
            m_pStart = reinterpret_cast<CNode*>(&m_dqHandles.back());
        }
        return m_pStart;
    }
    CGenerator* Generator(const std::string& strName)
    {
        m_dqHandles.emplace_back();
        CGenerator* pGenerator = reinterpret_cast<CGenerator*>(&m_dqHandles.back());
        m_mapNames[pGenerator] = strName;
        return pGenerator;
    }

    CNode* GetParentNode(CNode* pNode) const override
    {
        const auto it = m_mapParents.find(pNode);
        return it != m_mapParents.end() ? it->second : nullptr;
    }
    bool IsStartNode(CNode* pNode) const override { return pNode != nullptr && pNode == m_pStart; }
    std::string GetGeneratorName(CGenerator* pGenerator) const override
    {
        const auto it = m_mapNames.find(pGenerator);
        return it != m_mapNames.end() ? it->second : std::string("UNKNOWN");
    }

    // A skin owned by the builder.
    CSkin& Skin()
    {
        m_dqSkins.emplace_back();
        return m_dqSkins.back();
    }
    // A flat nx by ny grid of unit cells at height fZ starting at vecOrigin, anchor at the origin; two
    // triangles per cell, and with bQuads also one quad per cell. Vertex alpha (LOD value) 1, colour
    // opaque white.
    CSkin& Grid(unsigned int nx, unsigned int ny, const OrlVec3& vecOrigin = OrlVec3(0.0f, 0.0f, 0.0f),
                bool bQuads = false)
    {
        CSkin& cSkin = Skin();
        const unsigned int uiRow = nx + 1;
        cSkin.SetNumVertices(uiRow * (ny + 1));
        for (unsigned int y = 0; y <= ny; ++y)
        {
            for (unsigned int x = 0; x <= nx; ++x)
            {
                CSkinVertex& v = cSkin.GetVertices()[y * uiRow + x];
                CSkinVertex::SetDefaultValues(&v);
                v.m_vecPosition = vecOrigin + OrlVec3(static_cast<float>(x), static_cast<float>(y), 0.0f);
                v.m_fPositionW = 0.5f;
                v.m_vecLodPosition = v.m_vecPosition;
                v.m_fU = static_cast<float>(x) / static_cast<float>(nx);
                v.m_fV = static_cast<float>(y) / static_cast<float>(ny);
            }
        }
        std::vector<unsigned int> vTriangles;
        std::vector<unsigned int> vQuads;
        vTriangles.reserve(6u * nx * ny);
        for (unsigned int y = 0; y < ny; ++y)
        {
            for (unsigned int x = 0; x < nx; ++x)
            {
                const unsigned int a = y * uiRow + x;
                const unsigned int b = a + 1;
                const unsigned int c = a + uiRow + 1;
                const unsigned int d = a + uiRow;
                vTriangles.insert(vTriangles.end(), {a, b, c, a, c, d});
                vQuads.insert(vQuads.end(), {a, b, c, d});
            }
        }
        cSkin.CopyIndices(vTriangles);
        if (bQuads)
            cSkin.CopyQuadIndices(vQuads, true);
        return cSkin;
    }
    std::vector<SChunkSpineSample>& Spine(std::size_t uiCount)
    {
        m_dqSpines.emplace_back(uiCount);
        std::vector<SChunkSpineSample>& vSpine = m_dqSpines.back();
        for (std::size_t i = 0; i < uiCount; ++i)
        {
            vSpine[i].m_vecPosition = OrlVec3(0.0f, 0.0f, static_cast<float>(i));
            vSpine[i].m_fRadius = 1.0f / static_cast<float>(i + 1);
            for (int k = 0; k < 12; ++k)
                vSpine[i].m_sWindData.m_afData[k] = static_cast<float>(k) + 0.5f * static_cast<float>(i);
        }
        return vSpine;
    }

    // A chunk of the node and generator with the skin.
    static STreeGeometryChunk Chunk(CNode* pNode, CGenerator* pGenerator, CSkin* pSkin,
                                    int eType = GEOMETRY_BRANCHES, int nMaterial = 1)
    {
        STreeGeometryChunk sChunk;
        sChunk.m_pNode = pNode;
        sChunk.m_pGenerator = pGenerator;
        sChunk.m_pSkin = pSkin;
        sChunk.m_eGeometryType = eType;
        sChunk.m_nMaterial = nMaterial;
        return sChunk;
    }

private:
    std::deque<char> m_dqHandles;
    std::deque<CSkin> m_dqSkins;
    std::deque<std::vector<SChunkSpineSample>> m_dqSpines;
    std::map<CNode*, CNode*> m_mapParents;
    std::map<CGenerator*, std::string> m_mapNames;
    CNode* m_pStart = nullptr;
};

// Fills a geometry with about uiTriangles triangles: several generators with trunks, branches and
// leaves, each branch a grid skin of its own, so that batching and preprocessing see many chunks and
// identities. Installs the builder as the geometry's node hierarchy. Materials 1 to 3 are registered.
inline void MakeCompiledModel(CGeometryBuilder& cBuilder, CTreeGeometry& cGeometry, std::size_t uiTriangles)
{
    cGeometry.SetNodeHierarchy(&cBuilder);
    for (int nMaterial = 1; nMaterial <= 3; ++nMaterial)
    {
        CAssets::SMaterial& sMaterial = cGeometry.m_mapMaterials[nMaterial];
        sMaterial.m_nId = nMaterial;
        sMaterial.m_strName = "material" + std::to_string(nMaterial) + ".png";
    }
    CGenerator* pTrunks = cBuilder.Generator("Trunk");
    CGenerator* pBranches = cBuilder.Generator("Branch 1");
    CGenerator* pLeaves = cBuilder.Generator("Leaves");
    // 16 by 16 cells: 512 triangles per chunk.
    constexpr unsigned int c_uiSide = 16;
    const std::size_t uiChunks = std::max<std::size_t>(1, uiTriangles / (2 * c_uiSide * c_uiSide));
    CNode* pTrunk = nullptr;
    for (std::size_t i = 0; i < uiChunks; ++i)
    {
        const float f = static_cast<float>(i);
        if (i % 16 == 0)
        {
            pTrunk = cBuilder.Node();
            CSkin& cSkin = cBuilder.Grid(c_uiSide, c_uiSide, OrlVec3(f, 0.0f, f * 0.1f));
            cGeometry.AddChunk(CGeometryBuilder::Chunk(pTrunk, pTrunks, &cSkin, GEOMETRY_BRANCHES, 1));
            continue;
        }
        CNode* pNode = cBuilder.Node(pTrunk);
        const bool bLeaf = i % 3 == 0;
        CSkin& cSkin = cBuilder.Grid(c_uiSide, c_uiSide, OrlVec3(f, f * 0.5f, f * 0.25f));
        cGeometry.AddChunk(CGeometryBuilder::Chunk(pNode, bLeaf ? pLeaves : pBranches, &cSkin,
                                                   bLeaf ? GEOMETRY_LEAVES : GEOMETRY_BRANCHES,
                                                   bLeaf ? 3 : 2));
    }
}

// Every value of the batch tree that exporters read, one line per batch, vertex, point and polygon,
// with floats printed exactly; equal dumps mean byte-identical batch trees.
inline void DumpBatchTree(const STreeGeometryBatch& sBatch, std::string& strOut, int nDepth = 0)
{
    char acLine[512];
    auto fnFloat = [&](float f)
    {
        std::snprintf(acLine, sizeof(acLine), " %a", static_cast<double>(f));
        strOut += acLine;
    };
    auto fnVec = [&](const OrlVec3& v)
    {
        fnFloat(v.x);
        fnFloat(v.y);
        fnFloat(v.z);
    };
    std::snprintf(acLine, sizeof(acLine), "%*sbatch %d '%s' q%d t%d p%d l%d w%d\n", 2 * nDepth, "",
                  sBatch.m_nIndex, sBatch.m_strName.c_str(), sBatch.m_nQuads, sBatch.m_nTriangles,
                  sBatch.m_nPolygons, sBatch.m_nLeafReferences, sBatch.m_eWindGeometryType);
    strOut += acLine;
    strOut += " pivot";
    fnVec(sBatch.m_vecPivot);
    fnVec(sBatch.m_vecPivotRelative);
    strOut += " extents";
    fnVec(sBatch.m_boxExtents.m_vecMin);
    fnVec(sBatch.m_boxExtents.m_vecMax);
    fnVec(sBatch.m_boxTotalExtents.m_vecMin);
    fnVec(sBatch.m_boxTotalExtents.m_vecMax);
    strOut += "\n";
    for (const SExportVertex& v : sBatch.m_vecVertices)
    {
        strOut += " v";
        fnVec(v.m_vecAnchor);
        fnVec(v.m_vecOffset);
        fnVec(v.m_vecNormal);
        fnFloat(v.m_fAmbientOcclusion);
        fnFloat(v.m_vecTexCoord.x);
        fnFloat(v.m_vecTexCoord.y);
        for (float f : v.m_afWind)
            fnFloat(f);
        fnFloat(v.m_fVertexAlpha);
        std::snprintf(acLine, sizeof(acLine), " %d %u\n", v.m_eChunkGeometryType, v.m_nBoneId);
        strOut += acLine;
    }
    strOut += " points";
    for (std::uint32_t uiPoint : sBatch.m_vecPoints)
        strOut += " " + std::to_string(uiPoint);
    strOut += "\n";
    for (const auto& [uiMaterial, vPolygons] : sBatch.m_mapPolygons)
    {
        strOut += " material " + std::to_string(uiMaterial) + "\n";
        for (const STreeGeometryBatch::SPolygon& p : vPolygons)
        {
            std::snprintf(acLine, sizeof(acLine), "  %u %u %u %u / %u %u %u %u\n", p.m_auiPoints[0],
                          p.m_auiPoints[1], p.m_auiPoints[2], p.m_auiPoints[3], p.m_auiVertices[0],
                          p.m_auiVertices[1], p.m_auiVertices[2], p.m_auiVertices[3]);
            strOut += acLine;
        }
    }
    for (const SExportSpineVertex& s : sBatch.m_vecSpine)
    {
        strOut += " spine";
        for (float f : s.m_afValues)
            fnFloat(f);
        strOut += "\n";
    }
    for (const STreeGeometryBatch* pChild : sBatch.m_vecChildren)
        DumpBatchTree(*pChild, strOut, nDepth + 1);
}
} // namespace dvtest
