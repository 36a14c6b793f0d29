#pragma once
// CRenderNode: a test node kind that contributes one skin to its generator's render buffers, with the
// stage, material, part code, bones and proxies that a test chooses, and a square skin placed where the
// test wants it in the pixel view of a test framebuffer.

#include "model/generator/CGenerator.h"

#include "geometry/CSkin.h"
#include "tests/support/model/TestNode.h"

#include <memory>
#include <vector>

namespace dvtest
{
class CRenderNode : public CTestNode
{
public:
    // A square skin (two triangles) from (fX0, fY0) to (fX1, fY1) at depth fZ.
    void MakeSquare(float fX0, float fY0, float fX1, float fY1, float fZ = 0.0f)
    {
        m_cSkin.SetNumVertices(4);
        m_cSkin.GetVertices()[0].m_vecPosition = OrlVec3(fX0, fY0, fZ);
        m_cSkin.GetVertices()[1].m_vecPosition = OrlVec3(fX1, fY0, fZ);
        m_cSkin.GetVertices()[2].m_vecPosition = OrlVec3(fX1, fY1, fZ);
        m_cSkin.GetVertices()[3].m_vecPosition = OrlVec3(fX0, fY1, fZ);
        m_cSkin.SetNumIndices(6);
        const unsigned int auiIndices[6] = {0, 1, 2, 2, 3, 0};
        for (unsigned int i = 0; i < 6; ++i)
        {
            m_cSkin.GetIndices()[i] = auiIndices[i];
        }
    }

    // Contributes the skin once, and again when told to refill.
    void FillTreeBuffers(int nBuffer, int nLod, int nSlot, int /*nSlotCount*/, bool bForce) override
    {
        ++m_nFills;
        if (m_bGeometryReported && !bForce)
        {
            return;
        }
        GetGenerator()->ContributeSkinToBuffer(m_nStage, nBuffer, m_nPartCode, nLod, nSlot, m_uiMaterial,
                                               &m_cSkin, m_uiProxies, m_uiBones, 1);
        m_bGeometryReported = true;
    }
    void GetRenderedSkins(int /*nLod*/, std::vector<CSkin*>& vSkins, bool /*bFlag*/) override
    {
        vSkins.push_back(&m_cSkin);
    }
    int GetNumBones(int /*nLod*/) override { return static_cast<int>(m_uiBones); }
    int GetNumProxies(int /*nLod*/) override { return static_cast<int>(m_uiProxies); }
    std::unique_ptr<CNode> Clone() const override { return std::make_unique<CRenderNode>(); }

    CSkin m_cSkin;
    int m_nStage = 0;
    unsigned int m_uiMaterial = 0;
    int m_nPartCode = -1;
    unsigned int m_uiBones = 0;
    unsigned int m_uiProxies = 0;
    int m_nFills = 0;
};

using RenderNodes = std::vector<std::unique_ptr<CRenderNode>>;

// Adds to cGenerator a node with a square skin, kept in vNodes (declare vNodes after the generator so
// that the nodes go first).
inline CRenderNode* AddSquareNode(RenderNodes& vNodes, CGenerator& cGenerator, float fX0, float fY0,
                                  float fX1, float fY1, float fZ = 0.0f)
{
    vNodes.push_back(std::make_unique<CRenderNode>());
    CRenderNode* pNode = vNodes.back().get();
    pNode->MakeSquare(fX0, fY0, fX1, fY1, fZ);
    pNode->SetGenerator(&cGenerator);
    cGenerator.AddNode(pNode);
    return pNode;
}

// Runs the generator's node loop so that it counts as having computed (its nodes then fill buffers).
inline void StartComputing(CGenerator& cGenerator)
{
    OrlBox3 cExtents;
    bool bChanged = false;
    bool bDone = false;
    const double dNow = cGenerator.GetModel()->ComputeNowMs();
    double dSliceStart = dNow;
    cGenerator.ComputeNodesQuantized(cExtents, bChanged, dSliceStart, bDone, dNow, false);
}
} // namespace dvtest
