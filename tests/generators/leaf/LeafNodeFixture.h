#pragma once
// The leaf tests' ground: a parent of one point whose frame, radius, distance from the root and surface
// a test chooses, a generator that records the render stages it is handed, and leaves on that parent with
// a level angle (their frame is the parent's) unless a test turns them.

#include "generators/leaf/CLeafNode.h"

#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"
#include "assets/SMeshInfo.h"
#include "geometry/CSkinVertex.h"
#include "geometry/CTreeGeometry.h"

#include "framework/OrlPrimitives.h"

#include "tests/support/generators/KindFixture.h"
#include "tests/support/model/ApplicationProperties.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace leaftest
{
using L = CLeafNode;
constexpr float c_fTolerance = 1e-4f;

inline void ExpectNear(const OrlVec3& a, const OrlVec3& b, float fTolerance = c_fTolerance)
{
    EXPECT_NEAR(a.x, b.x, fTolerance);
    EXPECT_NEAR(a.y, b.y, fTolerance);
    EXPECT_NEAR(a.z, b.z, fTolerance);
}

// Every child stands at m_vecAt in m_matFrame; its anchor lies m_fDistance from the root. A ray (when
// m_bSurface) hits the plane z = m_fSurface with the surface frame (tangent X, binormal Y, normal -Z).
class CPointParent : public TNodeKind<CPointParent>
{
public:
    static ORL_GUID ClassId()
    {
        return ORL_GUID{0x7A1D2E3Fu, 0x4A5Bu, 0x6C7Du, {0x8E, 0x9F, 0xA0, 0xB1, 0xC2, 0xD3, 0xE4, 0x15}};
    }
    static ORL_GUID GeneratorGuid() { return ClassId(); }
    static const char* TypeName() { return "Test leaf parent"; }

    float GetSize() override { return m_fSize; }
    bool ComputeAnchorPoint(float fPercent, float, int, OrlVec3& vecPosition, OrlMatrix3& matOrientation,
                            OrlMatrix3& matAttachment, float& fStartDistance, float& fRadiusLimit,
                            SWeldHints*, unsigned int, CGenerator*, bool) override
    {
        m_vPercents.push_back(fPercent);
        vecPosition = m_vecAt + OrlVec3(0.0f, 0.0f, fPercent * m_fSize);
        matOrientation = m_matFrame;
        matAttachment = matOrientation;
        fRadiusLimit = m_fRadius;
        fStartDistance = m_fDistance;
        return true;
    }
    bool RayIntersects(const OrlRay& cRay, float, CSkinVertex& cVertex, CSkinVertexExtra&, unsigned int,
                       float, SWeldHints*, int&) override
    {
        ++m_nRays;
        const float d = cRay.m_vecDirection.z;
        if (!m_bSurface || d == 0.0f || !std::isfinite(d))
        {
            return false;
        }
        cVertex.m_vecPosition = cRay.PointAt((m_fSurface - cRay.m_vecOrigin.z) / d);
        cVertex.m_vecTangent = OrlVec3(1.0f, 0.0f, 0.0f);
        cVertex.m_vecBinormal = OrlVec3(0.0f, 1.0f, 0.0f);
        cVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
        return true;
    }
    // The bone at a percent along the parent: m_nBone, the asked percents kept.
    int GetBoneIDForPercent(float fPercent, int) override
    {
        m_vBonePercents.push_back(fPercent);
        return m_nBone;
    }
    OrlVec3 m_vecAt{1.0f, 2.0f, 3.0f};
    OrlMatrix3 m_matFrame{true};
    int m_nBone = 0;
    std::vector<float> m_vBonePercents;
    float m_fSize = 1.0f;
    float m_fRadius = -1.0f;
    float m_fDistance = 0.0f;
    float m_fSurface = 3.5f;
    bool m_bSurface = true;
    int m_nRays = 0;
    std::vector<float> m_vPercents;
};

class CRecordingGenerator : public CGenerator
{
public:
    using CGenerator::CGenerator;
    void ContributeSkinToBuffer(int nStage, int, int nPart, int, int, unsigned int, CSkin*, unsigned int,
                                unsigned int, unsigned int) override
    {
        m_vStages.push_back(nStage);
        m_vParts.push_back(nPart);
    }
    std::vector<int> m_vStages;
    std::vector<int> m_vParts;
};

// A mesh level of two triangles: a unit square in x-y with its corner at the origin.
inline SMeshInfo::SLod SquareLevel()
{
    SMeshInfo::SLod sLevel;
    const OrlVec3 aCorners[4] = {
        {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
    for (const OrlVec3& p : aCorners)
    {
        SMeshAssetVertex sVertex;
        sVertex.m_vecPosition = p;
        sVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
        sVertex.m_vecBinormal = OrlVec3(0.0f, 1.0f, 0.0f);
        sVertex.m_vecTangent = OrlVec3(1.0f, 0.0f, 0.0f);
        sVertex.m_vecTexCoords = OrlVec2(p.x, p.y);
        sLevel.m_vVertices.push_back(sVertex);
        sLevel.m_vDistanceScales.push_back(1.0f);
    }
    sLevel.m_vTriangles = {0, 1, 2, 0, 2, 3};
    sLevel.m_cExtents.m_vecMin = OrlVec3(0.0f, 0.0f, 0.0f);
    sLevel.m_cExtents.m_vecMax = OrlVec3(1.0f, 1.0f, 0.0f);
    return sLevel;
}

class LeafFixture : public dvtest::TKindFixture<CLeafNode>
{
protected:
    void SetUp() override
    {
        TKindFixture<CLeafNode>::SetUp();
        dvtest::SysApp().SetCustomPropertyFactory(dvtest::MakeApplicationProperty);
        m_pParent->m_bValidPosition.store(true);
        // As the generator's compute preparation does.
        m_cTemplate.ComputeLodValues(&m_cGenerator, m_cGenerator.GetDerivedProperties());
    }
    // A leaf on the parent with a level angle and no sink; a card unless a test gives it a mesh.
    CLeafNode& Leaf(unsigned int uiSeed = 3)
    {
        CLeafNode& cLeaf = AddNode(m_pParent, dvtest::SNodeOptions().Along(0.5f).Seed(uiSeed));
        Set(cLeaf, L::REC_ANGLE, 0.0f);
        return cLeaf;
    }
    // Both passes, leaving the node clean as the node base's compute does.
    static void Compute(CLeafNode& cLeaf)
    {
        cLeaf.ComputeFrame();
        cLeaf.ComputeSkin();
        cLeaf.m_bFrameDirty.store(false);
        cLeaf.m_bSkinDirty.store(false);
    }
    static void UseMesh(CLeafNode& cLeaf, int nMeshId)
    {
        OrlVariant cMesh(ORL_INTEGER);
        cMesh = nMeshId;
        cLeaf.SetAltGeneratorValue(0, cMesh);
    }
    // Mesh asset nId with the given levels.
    void AddMesh(int nId, const std::vector<SMeshInfo::SLod>& vLevels)
    {
        CAssets& cAssets = *m_cTree.Model().GetAssets();
        ASSERT_TRUE(cAssets.AddMeshAsset("Leaf mesh", nId));
        CAssets::SMesh* pMesh = cAssets.FindMesh(nId);
        ASSERT_NE(nullptr, pMesh);
        pMesh->m_vLods = vLevels;
    }

    CPointParent* m_pParent = &AddNodeOfKind(std::make_unique<CPointParent>());
};
} // namespace leaftest
