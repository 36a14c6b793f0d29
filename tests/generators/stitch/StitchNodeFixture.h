#pragma once
// The stitch tests' common ground: a Mesh-like weld parent whose surface the test makes (a tube around the
// Z axis of a cross-section it chooses), answering the questions a stitch asks of its parent, and a
// fixture that puts a stitch with its records at their defaults under it.

#include "generators/stitch/CStitchNode.h"

#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"
#include "model/node/TNodeKind.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/generators/KindFixture.h"
#include "tests/support/model/WeldedTube.h"

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace dvtest
{
// A weld parent: an open tube along Z from z = -5 to z = 1 whose cross-section at angle a (radians) lies
// at radius fRadius(a), with nSides faces.
class CStitchParent : public TUprightAtOrigin<CStitchParent>
{
public:
    static ORL_GUID ClassId()
    {
        return ORL_GUID{0x51C7A2B3u, 0x4D5Eu, 0x4F60u, {0x71, 0x82, 0x93, 0xA4, 0xB5, 0xC6, 0xD7, 0xE8}};
    }
    static ORL_GUID GeneratorGuid() { return ClassId(); }
    static const char* TypeName() { return "Test stitch parent"; }

    bool SnapRenderChildBlends() override { return m_bDrawsBlends; }
    CNode* SnapGetCaster() override { return m_bCaster ? this : nullptr; }
    void SnapStartMatching() override { ++m_nMatchings; }
    void SnapEndMatching() override { --m_nMatchings; }
    bool IsMeshNode() const override { return m_bMesh; }
    bool CanBeStitched() const override { return m_bMesh; }
    CSkin* GetEditSkin(int nIndex, int nLod) override
    {
        return nIndex == 0 && nLod == 0 ? &m_cSkin : nullptr;
    }
    void GetStitchSkin(int nLod, CSkin*& pFirst, CSkin*& pSecond) override
    {
        pFirst = nLod == 0 ? &m_cSkin : nullptr;
        pSecond = pFirst;
    }
    float GetSize() override { return m_fSize; }
    void ReportStolenPolygons(unsigned int uiCount, unsigned int /*uiUnused*/) override
    {
        m_vStolenCounts.push_back(uiCount);
    }
    void MarkFrameAsDirty() override
    {
        ++m_nFrameDirtied;
        CNode::MarkFrameAsDirty();
    }

    // The tube; the faces' corners lie at the angles fStart + 2 pi k / nSides.
    void MakeTube(int nSides, const std::function<float(float)>& fRadius, float fStart = 0.0f)
    {
        std::vector<CSkinVertex> vVertices;
        std::vector<unsigned int> vIndices;
        for (int k = 0; k < nSides; ++k)
        {
            const float fAngle = fStart + 6.2831853f * static_cast<float>(k) / static_cast<float>(nSides);
            const float r = fRadius(fAngle);
            for (float z : {-5.0f, 1.0f})
            {
                CSkinVertex cVertex;
                CSkinVertex::SetDefaultValues(&cVertex);
                cVertex.m_vecPosition = OrlVec3(r * std::cos(fAngle), r * std::sin(fAngle), z);
                vVertices.push_back(cVertex);
            }
            const unsigned int a = 2u * static_cast<unsigned int>(k);
            const unsigned int b = 2u * static_cast<unsigned int>((k + 1) % nSides);
            // Faces seen from inside, where the stitch's rays start.
            vIndices.insert(vIndices.end(), {a, a + 1, b, b, a + 1, b + 1});
        }
        m_cSkin.CopyVertices(vVertices);
        m_cSkin.CopyIndices(vIndices);
        m_cRayCast.End();
    }

    // The surface as the test lists it: corners and triangles.
    void MakeSkin(const std::vector<OrlVec3>& vPositions, const std::vector<unsigned int>& vIndices)
    {
        std::vector<CSkinVertex> vVertices;
        for (const OrlVec3& p : vPositions)
        {
            CSkinVertex cVertex;
            CSkinVertex::SetDefaultValues(&cVertex);
            cVertex.m_vecPosition = p;
            vVertices.push_back(cVertex);
        }
        m_cSkin.Clear();
        m_cSkin.CopyVertices(vVertices);
        m_cSkin.CopyIndices(vIndices);
        m_cRayCast.End();
    }

    CSkin m_cSkin;
    std::vector<unsigned int> m_vStolenCounts;
    float m_fSize = 10.0f;
    bool m_bMesh = true;
    bool m_bDrawsBlends = false;
    bool m_bCaster = false;
    int m_nMatchings = 0;
    int m_nFrameDirtied = 0;
};

// Rays aimed at the middle of each triangle of the skin from a little off its face, one per triangle; the
// caster of the parent is started on that skin first.
inline std::vector<OrlRay> StartCasterThroughTriangles(CStitchParent& cParent)
{
    cParent.RayStartEdit();
    std::vector<OrlRay> vRays;
    const CSkin& cSkin = cParent.m_cSkin;
    for (unsigned int i = 0; i + 2 < cSkin.GetNumIndices(); i += 3)
    {
        const unsigned int* pTri = cSkin.GetIndices() + i;
        const OrlVec3& a = cSkin.GetVertices()[pTri[0]].m_vecPosition;
        const OrlVec3& b = cSkin.GetVertices()[pTri[1]].m_vecPosition;
        const OrlVec3& c = cSkin.GetVertices()[pTri[2]].m_vecPosition;
        OrlVec3 vecNormal = (b - a).Cross(c - a);
        vecNormal.Normalize();
        const OrlVec3 vecMiddle = (a + b + c) * (1.0f / 3.0f);
        vRays.emplace_back(vecMiddle + vecNormal * 0.01f, vecNormal * -1.0f);
    }
    return vRays;
}

// The rays that the parent's caster answers with a triangle the skin has removed (three 0 indices).
inline int CastsMeetingRemovedTriangles(const CStitchParent& cParent, const std::vector<OrlRay>& vRays)
{
    int nMet = 0;
    for (const OrlRay& cRay : vRays)
    {
        CRayCast::SHit sHit;
        if (cParent.RayCast(cRay, sHit))
        {
            const unsigned int* p = cParent.m_cSkin.GetIndices() + 3 * sHit.m_nTriangle;
            nMet += p[0] == 0 && p[1] == 0 && p[2] == 0 ? 1 : 0;
        }
    }
    return nMet;
}

// The stitch's axis placed by hand, valid: base point at the origin, the top point fHeight up the Z
// axis, the frame the identity, contact radius 1 (the height record is set to match).
inline void PlaceStitchAxis(CStitchNode& cStitch, float fHeight)
{
    dvtest::Set(cStitch, CStitchNode::REC_BLEND_HEIGHT, fHeight);
    cStitch.m_bValidPosition.store(true);
    cStitch.m_fContactRadius = 1.0f;
    cStitch.m_vBasePoint = OrlVec3(0.0f, 0.0f, 0.0f);
    cStitch.m_vAnchorPoint = cStitch.m_vBasePoint;
    cStitch.m_vTopPoint = OrlVec3(0.0f, 0.0f, fHeight);
    const OrlVec3 vecUp(0.0f, 0.0f, 1.0f);
    cStitch.m_cBasePlane = OrlPlane(vecUp, cStitch.m_vBasePoint);
    cStitch.m_cTopPlane = OrlPlane(vecUp, cStitch.m_vTopPoint);
    cStitch.m_cChildCutPlane = OrlPlane(vecUp * -1.0f, cStitch.m_vTopPoint);
}

// The stitch's tool placement buffer is class-wide: a test that fills it, or makes a conversion that
// does, holds one of these so that the stitches later tests make are not placed from it.
class CStitchToolBufferScope
{
public:
    CStitchToolBufferScope()
        : m_vecPos(CStitchNode::m_vecPosBuffer), m_matOrient(CStitchNode::m_matOrientBuffer),
          m_bValid(CStitchNode::m_bBufferValid)
    {
    }
    ~CStitchToolBufferScope()
    {
        CStitchNode::m_vecPosBuffer = m_vecPos;
        CStitchNode::m_matOrientBuffer = m_matOrient;
        CStitchNode::m_bBufferValid = m_bValid;
    }
    CStitchToolBufferScope(const CStitchToolBufferScope&) = delete;
    CStitchToolBufferScope& operator=(const CStitchToolBufferScope&) = delete;

private:
    OrlVec3 m_vecPos;
    OrlMatrix3 m_matOrient;
    bool m_bValid;
};

class CStitchFixture : public TKindFixture<CStitchNode>
{
protected:
    using S = CStitchNode;

    // A stitch with its defaults below a round tube of radius 1 whose faces the rays meet at their middles.
    CStitchNode& AddStitch()
    {
        m_pParent = &AddNodeOfKind(std::make_unique<CStitchParent>());
        RoundTube(1.0f);
        CStitchNode& cStitch = AddNode(m_pParent);
        m_cGenerator.InvokeCalculate();
        return cStitch;
    }
    // A regular tube of 31 sides: ray i of the ring meets the middle of face i.
    void RoundTube(float fRadius)
    {
        m_pParent->MakeTube(
            31, [fRadius](float) { return fRadius; }, -3.14159265f / 31.0f);
    }

    static void PlaceAxis(CStitchNode& cStitch, float fHeight) { PlaceStitchAxis(cStitch, fHeight); }

    CStitchParent* m_pParent = nullptr;
};
} // namespace dvtest
