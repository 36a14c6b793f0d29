#pragma once
// The drawing benchmarks' model: about a million triangles in sixteen square grids of 177 x 177 cells
// (62 658 triangles each) that tile the clip square from -1 to 1, four nodes to each of four generators
// below the tree generator, with their render buffers filled at level 0. Drawn with identity matrices
// the grids cover the whole view. Stood up (fStandingHalfWidth > 0) the same grids make a wall in the
// world's x-z plane, fStandingHalfWidth either side of the origin and twice as high from the ground up,
// facing -y: a document's camera framing the model then sees them as it sees a plant of that size.

#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"
#include "tests/support/model/RenderNode.h"
#include "tests/support/model/TestTreeBuilder.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace dvbench
{
constexpr int c_nTilesPerSide = 4;
constexpr unsigned int c_uiTileCells = 177;

// The grid of c_uiTileCells x c_uiTileCells cells over tile (nTileX, nTileY) of the clip square, facing +z,
// or stood up as the class below says.
inline void MakeTile(CSkin& cSkin, int nTileX, int nTileY, float fStandingHalfWidth = 0.0f)
{
    const unsigned int uiRow = c_uiTileCells + 1;
    const float fTile = 2.0f / c_nTilesPerSide;
    cSkin.SetNumVertices(uiRow * uiRow);
    for (unsigned int y = 0; y < uiRow; ++y)
    {
        for (unsigned int x = 0; x < uiRow; ++x)
        {
            CSkinVertex& cVertex = cSkin.GetVertices()[y * uiRow + x];
            const float fX = static_cast<float>(x) / c_uiTileCells,
                        fY = static_cast<float>(y) / c_uiTileCells;
            cVertex.m_vecPosition = OrlVec3(-1.0f + fTile * (static_cast<float>(nTileX) + fX),
                                            -1.0f + fTile * (static_cast<float>(nTileY) + fY), 0.0f);
            cVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
            if (fStandingHalfWidth > 0.0f)
            {
                // (x, y) to (x, 0, y) keeps the winding as seen from -y.
                const OrlVec3 vecFlat = cVertex.m_vecPosition;
                cVertex.m_vecPosition =
                    OrlVec3(fStandingHalfWidth * vecFlat.x, 0.0f, fStandingHalfWidth * (vecFlat.y + 1.0f));
                cVertex.m_vecNormal = OrlVec3(0.0f, -1.0f, 0.0f);
            }
        }
    }
    std::vector<unsigned int> vIndices;
    vIndices.reserve(6 * static_cast<std::size_t>(c_uiTileCells) * c_uiTileCells);
    for (unsigned int y = 0; y < c_uiTileCells; ++y)
    {
        for (unsigned int x = 0; x < c_uiTileCells; ++x)
        {
            const unsigned int i = y * uiRow + x;
            vIndices.insert(vIndices.end(), {i, i + 1, i + uiRow + 1, i, i + uiRow + 1, i + uiRow});
        }
    }
    cSkin.CopyIndices(vIndices);
}

inline std::unique_ptr<CSkin> MakeTile(int nTileX, int nTileY)
{
    auto pSkin = std::make_unique<CSkin>();
    MakeTile(*pSkin, nTileX, nTileY);
    return pSkin;
}

class CDrawBenchTree
{
public:
    // The grids in a model of their own, or in pModel (a document's, say), which its owner keeps; the
    // grids' generators keep this object's template node, so this object must outlive that model.
    explicit CDrawBenchTree(CTreeModel* pModel = nullptr, float fStandingHalfWidth = 0.0f)
        : m_pOwnedModel(pModel == nullptr ? std::make_unique<CTreeModel>() : nullptr),
          m_pModel(pModel == nullptr ? m_pOwnedModel.get() : pModel), m_cTree(*m_pModel)
    {
        std::vector<CGenerator*> vGenerators;
        for (int i = 0; i < c_nTilesPerSide; ++i)
        {
            vGenerators.push_back(m_cTree.AddGenerator(
                &m_cTemplate, dvtest::SGeneratorOptions().Below(m_pModel->GetTreeGenerator())));
        }
        for (int y = 0; y < c_nTilesPerSide; ++y)
        {
            for (int x = 0; x < c_nTilesPerSide; ++x)
            {
                auto pNode = std::make_unique<dvtest::CRenderNode>();
                MakeTile(pNode->m_cSkin, x, y, fStandingHalfWidth);
                pNode->m_bValidPosition = true;
                m_nTriangles += static_cast<std::int64_t>(pNode->m_cSkin.GetNumIndices() / 3);
                m_vNodes.push_back(pNode.get());
                m_cTree.AddNode(std::move(pNode), vGenerators[static_cast<std::size_t>(y)],
                                m_pModel->GetStartNode());
            }
        }
        m_pModel->UpdateActiveGenerators();
        for (CGenerator* pGenerator : m_pModel->GetActiveGenerators())
        {
            dvtest::StartComputing(*pGenerator);
        }
        m_pModel->ClearNeedsCompute();
        m_pModel->m_bClearDisplayLists = false;
        FillBuffers();
    }

    // Fills and uploads the generators' buffers again (after the model's GL set-up, say).
    void FillBuffers() { m_pModel->CreateVertexBuffers(0, false); }

    CTreeModel& Model() { return *m_pModel; }
    std::int64_t Triangles() const { return m_nTriangles; }
    // The sixteen nodes, tile by tile, row after row.
    const std::vector<dvtest::CRenderNode*>& Nodes() const { return m_vNodes; }

private:
    dvtest::CRenderNode m_cTemplate;
    std::unique_ptr<CTreeModel> m_pOwnedModel;
    CTreeModel* m_pModel;
    dvtest::CTestTreeBuilder m_cTree;
    std::vector<dvtest::CRenderNode*> m_vNodes;
    std::int64_t m_nTriangles = 0;
};
} // namespace dvbench
