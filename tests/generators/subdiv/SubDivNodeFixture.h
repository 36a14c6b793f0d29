#pragma once
// What the sub-division tests build on: a cage of their own (the kind's parent that places its children
// along its Z axis), a sub-division parent whose quad exchange a test sets, and a fixture with one of each
// and plain values on the node under test (no disturbance, no jinks, no return, so that spines run
// straight unless a test asks otherwise).
#include "generators/subdiv/CSubDivNode.h"

#include "tests/support/generators/TestCage.h"

#include "tests/support/generators/KindFixture.h"

#include <cstring>
#include <vector>

namespace dvsubdivtest
{
using S = CSubDivNode;

using CTestCage = dvtest::CTestCage;

// A sub-division parent whose quad exchange answers m_nAnswer with m_vQuads as the taken quads, keeping
// what it was asked and given back.
class CQuadParent : public CSubDivNode
{
public:
    int TakeQuads(OrlVec3& /*vecPosition*/, float& /*fStartAngle*/, float& /*fParentUTiles*/,
                  const OrlMatrix3& /*matFrame*/, float fRadius, float fUpperSpread, float fLowerSpread,
                  float /*fRelaxScale*/, std::vector<CSubDivVertex>& /*vRing*/, std::vector<int>& vQuads,
                  bool /*bRectangular*/) override
    {
        ++m_nTakes;
        m_fRadiusAsked = fRadius;
        m_fUpper = fUpperSpread;
        m_fLower = fLowerSpread;
        vQuads = m_vQuads;
        return m_nAnswer;
    }
    void GiveBackQuads(std::vector<int>& vQuads) override
    {
        m_vGivenBack.insert(m_vGivenBack.end(), vQuads.begin(), vQuads.end());
        vQuads.clear();
    }

    int m_nAnswer = 0;
    std::vector<int> m_vQuads;
    int m_nTakes = 0;
    float m_fRadiusAsked = 0.0f;
    float m_fUpper = 0.0f;
    float m_fLower = 0.0f;
    std::vector<int> m_vGivenBack;
};

// Straight samples along +Z from the origin, nSamples of them over fLength, each of radius fRadius.
inline std::vector<CSpineVertex> StraightSamples(int nSamples, float fLength, float fRadius)
{
    std::vector<CSpineVertex> vSamples(static_cast<std::size_t>(nSamples));
    for (int i = 0; i < nSamples; ++i)
    {
        const float p = static_cast<float>(i) / static_cast<float>(nSamples - 1);
        CSpineVertex& cSample = vSamples[static_cast<std::size_t>(i)];
        cSample.m_vPosition = OrlVec3(0.0f, 0.0f, p * fLength);
        cSample.m_fLength = p * fLength;
        cSample.m_fPercent = p;
        cSample.m_fRadius = fRadius;
        cSample.m_fBaseRadius = 0.5f * fRadius;
    }
    return vSamples;
}

// The bytes of the positions and frames of a list of samples, with their distances, percents and wind.
inline std::vector<unsigned char> SpineBytes(const std::vector<CSpineVertex>& vSamples)
{
    std::vector<unsigned char> vBytes;
    for (const CSpineVertex& cSample : vSamples)
    {
        const auto Append = [&vBytes](const void* pData, std::size_t uiSize)
        {
            const auto* pBytes = static_cast<const unsigned char*>(pData);
            vBytes.insert(vBytes.end(), pBytes, pBytes + uiSize);
        };
        Append(&cSample.m_vPosition, sizeof(cSample.m_vPosition));
        for (int i = 0; i < 9; ++i)
        {
            const float f = cSample.m_mFrame[i];
            Append(&f, sizeof(f));
        }
        Append(&cSample.m_fLength, sizeof(float));
        Append(&cSample.m_fPercent, sizeof(float));
        Append(cSample.m_sWindData.m_afData, sizeof(cSample.m_sWindData.m_afData));
    }
    return vBytes;
}

class SubDivFixture : public dvtest::TKindFixture<CSubDivNode>
{
protected:
    void SetUp() override
    {
        TKindFixture<CSubDivNode>::SetUp();
        m_pCage = &AddNodeOfKind(std::make_unique<CTestCage>());
        m_pCage->m_bValidPosition.store(true);
    }

    // A node on the cage with plain values: 20 long, radius 1, no perturbance, no return.
    CSubDivNode& AddPlain(CNode* pParent = nullptr)
    {
        CSubDivNode& cNode = AddNode(pParent != nullptr ? pParent : m_pCage);
        Plain(cNode);
        return cNode;
    }
    static void Plain(CSubDivNode& cNode)
    {
        Set(cNode, S::REC_SPINE_LENGTH, 20.0f);
        Set(cNode, S::REC_BRANCH_ABSOLUTE_RADIUS, 1.0f);
        Set(cNode, S::REC_SPINE_DISTURBANCE, 0.0f);
        Set(cNode, S::REC_SPINE_JINK_AMOUNT, 0.0f);
        Set(cNode, S::REC_SPINE_RETURN, 0.0f);
    }

    // A sub-division parent on the cage with a straight sampled spine 10 long of radius 1.
    CQuadParent& AddQuadParent()
    {
        CQuadParent& cParent = AddNodeOfKind(std::make_unique<CQuadParent>(), m_pCage);
        cParent.m_vSamples = StraightSamples(11, 10.0f, 1.0f);
        cParent.m_fLength = 10.0f;
        cParent.m_bValidPosition.store(true);
        return cParent;
    }

    CTestCage* m_pCage = nullptr;
};
} // namespace dvsubdivtest
