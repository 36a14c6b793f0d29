#pragma once
// Builders for the branch sampling, placement and weld tests: a straight branch parent 40 long up the Z
// axis with LOD-0 samples every unit and, on request, a closed cylinder skin of radius 2 around them that
// answers rays from outside and from inside; branch children of one generator with plain values.

#include "generators/branch/CBranchNode.h"

#include "model/document/CMessageReporter.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNodeRecords.h"
#include "model/node/SPropertyRec.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlPrimitives.h"

#include "tests/support/generators/KindFixture.h"
#include "tests/support/model/TestTreeBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace dvtest
{
// A branch parent whose LOD-0 skin is a cylinder; its rays search that skin (front faces from outside,
// back faces from inside), as a branch parent's own search does.
class CCylinderParent : public CBranchNode
{
public:
    bool RayIntersects(const OrlRay& cRay, float /*fLodFraction*/, CSkinVertex& cVertex,
                       CSkinVertexExtra& cExtra, unsigned int /*uiSeedId*/, float /*fDistance*/,
                       SWeldHints* /*pHints*/, int& nIndex) override
    {
        ++m_nRays;
        float fDistance = 0.0f;
        nIndex = 0;
        return m_cLod0.m_cGeometry.m_cSkin.RayIntersects(cRay, cVertex, cExtra, fDistance, 0.0f, 0, false,
                                                         false, 1.0f);
    }
    bool RayIntersectsReverse(const OrlRay& cRay, CSkinVertex& cVertex, CSkinVertexExtra& cExtra) override
    {
        ++m_nRays;
        return m_cLod0.m_cGeometry.m_cSkin.RayIntersectsReverse(cRay, cVertex, cExtra, false);
    }

    int m_nRays = 0;
};

// A cylinder skin of radius fRadius around the Z axis from 0 to fHeight: nAround + 1 columns (the seam
// repeated, u from 0 to 1) and nRows + 1 rings, outward normals, the U period 1 in every extra.
inline void MakeCylinderSkin(CSkin& cSkin, float fRadius, float fHeight, int nAround, int nRows)
{
    const unsigned int uiColumns = static_cast<unsigned int>(nAround + 1);
    const unsigned int uiRings = static_cast<unsigned int>(nRows + 1);
    cSkin.SetNumVertices(uiColumns * uiRings);
    for (unsigned int j = 0; j < uiRings; ++j)
    {
        for (unsigned int k = 0; k < uiColumns; ++k)
        {
            const float u = static_cast<float>(k) / static_cast<float>(nAround);
            const float fTheta = u * 6.2831855f;
            CSkinVertex& cVertex = cSkin.GetVertices()[j * uiColumns + k];
            CSkinVertex::SetDefaultValues(&cVertex);
            cVertex.m_vecNormal = OrlVec3(std::cos(fTheta), std::sin(fTheta), 0.0f);
            cVertex.m_vecPosition = cVertex.m_vecNormal * fRadius;
            cVertex.m_vecPosition.z = fHeight * static_cast<float>(j) / static_cast<float>(nRows);
            cVertex.m_vecLodPosition = cVertex.m_vecPosition;
            cVertex.m_fU = u;
            cVertex.m_fV = static_cast<float>(j) / static_cast<float>(nRows);
            CSkinVertexExtra& cExtra = cSkin.GetExtras()[j * uiColumns + k];
            CSkinVertexExtra::SetDefaultValues(&cExtra);
            cExtra.m_afInterpolatedValues[0] = 0.0f;
            cExtra.m_afInterpolatedValues[1] = 1.0f;
        }
    }
    cSkin.SetNumIndices(static_cast<unsigned int>(nAround * nRows * 6));
    cSkin.ClearQuadIndices(true);
    unsigned int* pIndices = cSkin.GetIndices();
    for (unsigned int j = 0; j + 1 < uiRings; ++j)
    {
        for (unsigned int k = 0; k + 1 < uiColumns; ++k)
        {
            const unsigned int a = j * uiColumns + k;
            const unsigned int b = a + 1;
            const unsigned int c = a + uiColumns;
            const unsigned int d = c + 1;
            const unsigned int aCorners[6] = {a, b, c, b, d, c};
            std::copy(aCorners, aCorners + 6, pIndices);
            pIndices += 6;
        }
    }
}

class BranchFixture : public TKindFixture<CBranchNode>
{
protected:
    // A branch below pParent with every record at its default, then a straight spine of length 10 along
    // the start frame's Z axis with radius 0.5 and 11 samples.
    CBranchNode& AddBranch(CNode* pParent, const SNodeOptions& sOptions = SNodeOptions())
    {
        CBranchNode& cNode = AddNode(pParent, sOptions);
        // The anchor percent on the parent follows the relative one.
        cNode.m_fAbsoluteStartPercent = sOptions.m_fRelative.value_or(0.0f);
        Set(cNode, CBranchNode::REC_LENGTH_ABSOLUTE, 10.0f);
        Set(cNode, CBranchNode::REC_LENGTH_PERCENT_OF_PARENT, 0.0f);
        Set(cNode, CBranchNode::REC_RADIUS_ABSOLUTE, 0.5f);
        Set(cNode, CBranchNode::REC_RADIUS_PERCENT_OF_PARENT, 0.0f);
        Set(cNode, CBranchNode::REC_SEGMENTS_ACCURACY, 11);
        Set(cNode, CBranchNode::REC_LENGTH_COMPENSATION, 0.0f);
        return cNode;
    }

    // A parent 40 long up the Z axis: LOD-0 samples every unit with radius 2 and percents 0..1.
    template <class TKind = CBranchNode>
    TKind& MakeParent(bool bSkin)
    {
        TKind* pParent = &AddNodeOfKind(std::make_unique<TKind>());
        std::vector<CSpineVertex> vSamples;
        for (int i = 0; i <= 40; ++i)
        {
            CSpineVertex sSample;
            sSample.m_vPosition = OrlVec3(0.0f, 0.0f, static_cast<float>(i));
            sSample.m_fLength = static_cast<float>(i);
            sSample.m_fPercent = static_cast<float>(i) / 40.0f;
            sSample.m_fRadius = 2.0f;
            sSample.m_fBaseRadius = 2.0f;
            vSamples.push_back(sSample);
        }
        Fill(*pParent, vSamples);
        pParent->m_fSize = 40.0f;
        pParent->m_fSpineLength = 40.0f;
        pParent->m_fRadius = 2.0f;
        pParent->m_bValidPosition.store(true);
        if (bSkin)
        {
            MakeCylinderSkin(pParent->m_cLod0.m_cGeometry.m_cSkin, 2.0f, 40.0f, 32, 40);
        }
        return *pParent;
    }
};
} // namespace dvtest
