#pragma once
// Spine nodes of one spine generator in a test model, with the records' defaults as their values, and
// the helpers the spine node tests share: straight spines of samples, levels filled by hand, and a
// parent kind whose surface is the plane z = 0.

#include "generators/spine/CSpineNode.h"

#include "model/node/TNodeKind.h"

#include "framework/OrlPrimitives.h"

#include "tests/support/generators/KindFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace spinetest
{
// A sample at height fZ on the Z axis with the identity frame.
inline CSpineVertex Sample(float fZ, float fPercent)
{
    CSpineVertex cSample;
    cSample.m_vPosition = OrlVec3(0.0f, 0.0f, fZ);
    cSample.m_fLength = fZ;
    cSample.m_fPercent = fPercent;
    cSample.m_fRadius = 1.0f;
    cSample.m_fBaseRadius = 1.0f;
    return cSample;
}

// nCount samples from fStart up the Z axis, fStep apart, percents spread evenly over 0..1.
inline std::vector<CSpineVertex> Straight(int nCount, float fStep = 1.0f, float fStart = 0.0f)
{
    std::vector<CSpineVertex> vSamples;
    for (int i = 0; i < nCount; ++i)
    {
        vSamples.push_back(
            Sample(fStart + fStep * static_cast<float>(i),
                   nCount > 1 ? static_cast<float>(i) / static_cast<float>(nCount - 1) : 0.0f));
    }
    return vSamples;
}

// A parent whose surface is the plane z = 0, seen from both sides: rays hit it where they cross it,
// with the normal +Z and the texture coordinates (x, y); the parent's texture range is [0, 1].
class CPlaneParent : public TNodeKind<CPlaneParent>
{
public:
    static ORL_GUID ClassId()
    {
        return ORL_GUID{0x5D3C2B1Au, 0x1234u, 0x4321u, {0x91, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}};
    }
    static ORL_GUID GeneratorGuid() { return ClassId(); }
    static const char* TypeName() { return "Test plane"; }

    bool ComputeAnchorPoint(float, float, int, OrlVec3&, OrlMatrix3&, OrlMatrix3&, float&, float&,
                            SWeldHints*, unsigned int, CGenerator*, bool) override
    {
        return false;
    }

    bool RayIntersects(const OrlRay& cRay, float, CSkinVertex& cVertex, CSkinVertexExtra& cExtra,
                       unsigned int, float, SWeldHints*, int& nIndex) override
    {
        ++m_nRays;
        if (m_bMisses)
        {
            return false;
        }
        const OrlVec3 vecOrigin = cRay.m_vecOrigin;
        const OrlVec3 vecDirection = cRay.m_vecDirection;
        if (vecDirection.z == 0.0f)
        {
            return false;
        }
        const float t = -vecOrigin.z / vecDirection.z;
        if (t < 0.0f)
        {
            return false;
        }
        cVertex.m_vecPosition = vecOrigin + vecDirection * t;
        cVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
        cVertex.m_vecBinormal = OrlVec3(1.0f, 0.0f, 0.0f);
        cVertex.m_vecTangent = OrlVec3(0.0f, 1.0f, 0.0f);
        cVertex.m_fU = cVertex.m_vecPosition.x;
        if (m_bAngleU)
        {
            const float fTurn =
                std::atan2(cVertex.m_vecPosition.y, cVertex.m_vecPosition.x) / 6.28318530717959f;
            cVertex.m_fU = fTurn < 0.0f ? fTurn + 1.0f : fTurn;
        }
        cVertex.m_fV = cVertex.m_vecPosition.y;
        cExtra.m_afInterpolatedValues[0] = 0.0f;
        cExtra.m_afInterpolatedValues[1] = 1.0f;
        nIndex = m_nKind;
        return true;
    }

    int m_nRays = 0;
    // Every ray misses.
    bool m_bMisses = false;
    // The hit kind reported (which part of a forked parent was hit).
    int m_nKind = 0;
    // The texture U of a hit is its turn around the Z axis (0 .. 1, a seam along +X) instead of its x.
    bool m_bAngleU = false;
};

class SpineFixture : public dvtest::TKindFixture<CSpineNode>
{
protected:
    // A valid node of the generator below pParent (none: a root) with the records' defaults.
    CSpineNode& AddSpine(CNode* pParent = nullptr)
    {
        CSpineNode& cNode = AddNode(pParent);
        cNode.m_bValidPosition.store(true);
        return cNode;
    }

    // A node like AddSpine's whose spine grows straight: no perturbance, fork, alignment, roll or weld.
    CSpineNode& AddStraightSpine(CNode* pParent = nullptr)
    {
        CSpineNode& cNode = AddSpine(pParent);
        Set(cNode, CSpineNode::REC_SPINE_PERTURBANCE, false);
        Set(cNode, CSpineNode::REC_BIFURCATION_CHANCE, 0.0f);
        Set(cNode, CSpineNode::REC_SPINE_ALIGNMENT, 0.0f);
        Set(cNode, CSpineNode::REC_SPINE_ROLL, 0.0f);
        Set(cNode, CSpineNode::REC_WELD_ENABLED, false);
        return cNode;
    }
};
} // namespace spinetest
