#pragma once
// The drawing benchmarks' million triangles: sixteen tiles of a grid of 177 x 177 cells (62 658
// triangles each) covering the frame in clip coordinates, facing +z, and a model that draws them as its
// one generator's render buffers, one node a tile, through the model's own drawing path (stage 0).

#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "geometry/CSkin.h"
#include "tests/support/model/RenderNode.h"
#include "tests/support/model/TestNode.h"

#include <memory>
#include <vector>

namespace dvbench
{
constexpr int c_nTilesPerSide = 4;
constexpr unsigned int c_uiTileCells = 177;

// The grid over tile (nTileX, nTileY) of the frame, in clip coordinates.
inline std::unique_ptr<CSkin> MakeTile(int nTileX, int nTileY)
{
    const unsigned int uiRow = c_uiTileCells + 1;
    const float fTile = 2.0f / c_nTilesPerSide;
    auto pSkin = std::make_unique<CSkin>();
    pSkin->SetNumVertices(uiRow * uiRow);
    for (unsigned int y = 0; y < uiRow; ++y)
        for (unsigned int x = 0; x < uiRow; ++x)
        {
            CSkinVertex& cVertex = pSkin->GetVertices()[y * uiRow + x];
            const float fX = static_cast<float>(x) / c_uiTileCells,
                        fY = static_cast<float>(y) / c_uiTileCells;
            cVertex.m_vecPosition = OrlVec3(-1.0f + fTile * (static_cast<float>(nTileX) + fX),
                                            -1.0f + fTile * (static_cast<float>(nTileY) + fY), 0.0f);
            cVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
            cVertex.m_fU = fX;
            cVertex.m_fV = fY;
        }
    std::vector<unsigned int> vIndices;
    vIndices.reserve(6 * static_cast<std::size_t>(c_uiTileCells) * c_uiTileCells);
    for (unsigned int y = 0; y < c_uiTileCells; ++y)
        for (unsigned int x = 0; x < c_uiTileCells; ++x)
        {
            const unsigned int i = y * uiRow + x;
            vIndices.insert(vIndices.end(), {i, i + 1, i + uiRow + 1, i, i + uiRow + 1, i + uiRow});
        }
    pSkin->CopyIndices(vIndices);
    return pSkin;
}

// A model whose one generator holds the sixteen tiles in its render buffers (built with a current
// context by FillBuffers).
class CDrawBenchTree
{
public:
    CDrawBenchTree() : m_cGenerator(&m_cModel, &m_cTemplate)
    {
        for (int y = 0; y < c_nTilesPerSide; ++y)
            for (int x = 0; x < c_nTilesPerSide; ++x)
            {
                m_vNodes.push_back(std::make_unique<dvtest::CRenderNode>());
                dvtest::CRenderNode* pNode = m_vNodes.back().get();
                pNode->m_cSkin = *MakeTile(x, y);
                pNode->SetGenerator(&m_cGenerator);
                m_cGenerator.AddNode(pNode);
            }
    }
    ~CDrawBenchTree() { m_cGenerator.ClearTreeBuffers(); }
    CDrawBenchTree(const CDrawBenchTree&) = delete;
    CDrawBenchTree& operator=(const CDrawBenchTree&) = delete;

    // Lets the generator count as computed and fills and uploads its buffers.
    void FillBuffers()
    {
        dvtest::StartComputing(m_cGenerator);
        m_cGenerator.CreateVertexBuffers(0, 1, false);
    }

    CTreeModel& Model() { return m_cModel; }
    CGenerator& Generator() { return m_cGenerator; }
    const std::vector<std::unique_ptr<dvtest::CRenderNode>>& Nodes() const { return m_vNodes; }

private:
    CTreeModel m_cModel;
    dvtest::CTestNode m_cTemplate;
    CGenerator m_cGenerator;
    std::vector<std::unique_ptr<dvtest::CRenderNode>> m_vNodes;
};
} // namespace dvbench
