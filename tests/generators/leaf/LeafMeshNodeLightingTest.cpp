// The lighting normals of leaves: puffiness, parent puffiness, unification and the global blend.
#include "generators/leaf/CLeafMeshNode.h"

#include "geometry/CSkinVertex.h"

#include "tests/support/generators/KindFixture.h"

#include <gtest/gtest.h>

namespace
{
using L = CLeafMeshNode;

// Each axis is checked on its own, so a failure names the component that is off.
void ExpectNear(const OrlVec3& vecActual, const OrlVec3& vecExpected, float fTolerance = 1e-4f)
{
    EXPECT_NEAR(vecActual.x, vecExpected.x, fTolerance);
    EXPECT_NEAR(vecActual.y, vecExpected.y, fTolerance);
    EXPECT_NEAR(vecActual.z, vecExpected.z, fTolerance);
}

// The vector comes in by value because Normalize changes it in place, so the caller's position or
// difference stays as it was.
OrlVec3 Unit(OrlVec3 vec)
{
    vec.Normalize();
    return vec;
}

// A flat square of side 4 around the origin in the XY plane and its centre, normals +Z.
CSkin Square()
{
    CSkin cSkin;
    cSkin.SetNumVertices(5);
    // Corners 0 to 3 average to the origin and vertex 4 lies on it, so a corner's position is also
    // its direction from the middle.
    const OrlVec3 avecPoints[5] = {{-2, -2, 0}, {2, -2, 0}, {2, 2, 0}, {-2, 2, 0}, {0, 0, 0}};
    for (int i = 0; i < 5; ++i)
    {
        CSkinVertex& sVertex = cSkin.GetVertices()[i];
        sVertex.m_vecPosition = avecPoints[i];
        sVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
        sVertex.m_vecBinormal = OrlVec3(0.0f, 1.0f, 0.0f);
        sVertex.m_vecTangent = OrlVec3(1.0f, 0.0f, 0.0f);
    }
    return cSkin;
}
} // namespace

TEST(LeafMeshLighting, FullPuffinessTurnsFarNormalsRadialAndKeepsTheCentre)
{
    CSkin cSkin = Square();
    CLeafMeshNode::ComputePuffiness(1.0f, &cSkin, 0, 5);
    for (int i = 0; i < 4; ++i)
    {
        const OrlVec3& P = cSkin.GetVertices()[i].m_vecPosition;
        // At full puffiness nothing of the old +Z is left: corner 0 at (-2, -2, 0) ends at about
        // (-0.707, -0.707, 0).
        ExpectNear(cSkin.GetVertices()[i].m_vecNormal, Unit(P));
        // The frame turns with the normal.
        EXPECT_NEAR(cSkin.GetVertices()[i].m_vecNormal.Dot(cSkin.GetVertices()[i].m_vecTangent), 0.0f, 1e-5f);
    }
    ExpectNear(cSkin.GetVertices()[4].m_vecNormal, OrlVec3::kUnitZ);

    // One vertex, or vertices on one point: nothing changes.
    CSkin cPoint = Square();
    // The last two arguments are the first vertex and the count, so this range holds the centre
    // vertex alone.
    CLeafMeshNode::ComputePuffiness(1.0f, &cPoint, 4, 1);
    ExpectNear(cPoint.GetVertices()[4].m_vecNormal, OrlVec3::kUnitZ);
}

TEST(LeafMeshLighting, ParentPuffinessTurnsTowardsOrAwayFromTheAnchor)
{
    CSkin cSkin = Square();
    const OrlVec3 vecAnchor(0.0f, 0.0f, -10.0f);
    // The strength of -1 points normals at the anchor ten units below: corner 0 gets (2, 2, -10)
    // normalised, about (0.192, 0.192, -0.962).
    CLeafMeshNode::ComputeParentPuffiness(-1.0f, OrlVec3(), vecAnchor, 1.0f, &cSkin, 0, 5);
    for (int i = 0; i < 5; ++i)
    {
        ExpectNear(cSkin.GetVertices()[i].m_vecNormal,
                   Unit(vecAnchor - cSkin.GetVertices()[i].m_vecPosition));
    }
    // A vertex on the anchor is left.
    CSkin cOn = Square();
    // Anchor and vertex coincide, so the direction between them has no length and cannot be
    // normalised.
    CLeafMeshNode::ComputeParentPuffiness(1.0f, OrlVec3(), OrlVec3(0.0f, 0.0f, 0.0f), 1.0f, &cOn, 4, 1);
    ExpectNear(cOn.GetVertices()[4].m_vecNormal, OrlVec3::kUnitZ);
}

TEST(LeafMeshLighting, FullUnificationGivesEveryVertexTheAverage)
{
    CSkin cSkin = Square();
    cSkin.GetVertices()[0].m_vecNormal = Unit(OrlVec3(1.0f, 0.0f, 1.0f));
    cSkin.GetVertices()[1].m_vecNormal = Unit(OrlVec3(-1.0f, 0.0f, 1.0f));
    // The two normals lean 45 degrees to either side in X, so their X parts cancel in the sum and
    // +Z remains.
    CLeafMeshNode::UnifyNormals(1.0f, &cSkin, 0, 2);
    ExpectNear(cSkin.GetVertices()[0].m_vecNormal, OrlVec3::kUnitZ);
    ExpectNear(cSkin.GetVertices()[1].m_vecNormal, OrlVec3::kUnitZ);
    ExpectNear(cSkin.GetVertices()[0].m_vecTangent, OrlVec3::kUnitX);
}

// Global lighting is called on a node and reads its records, so these tests need the fixture,
// unlike the static functions above.
class LeafMeshGlobalLighting : public dvtest::TKindFixture<CLeafMeshNode>
{
};

TEST_F(LeafMeshGlobalLighting, TinyAlonePointsEachNormalFromTheBoxCentre)
{
    CLeafMeshNode& cLeaf = AddNode();
    // Without offsets the own normal keeps its whole weight.
    CSkin cKept = Square();
    cLeaf.ComputeGlobalLighting(cKept);
    ExpectNear(cKept.GetVertices()[0].m_vecNormal, OrlVec3::kUnitZ);

    Set(cLeaf, L::REC_GLOBAL_TINY, 1.0f);
    CSkin cSkin = Square();
    cSkin.GetVertices()[0].m_vecPosition = OrlVec3(-2.0f, -2.0f, 1.0f);
    cLeaf.ComputeGlobalLighting(cSkin);
    // Raising corner 0 to z = 1 makes the box span 0 to 1, centre 0.5. The mean of the five
    // vertices would be 0.2, so the test tells the two apart.
    const OrlVec3 vecCentre(0.0f, 0.0f, 0.5f);
    for (int i = 0; i < 4; ++i)
    {
        ExpectNear(cSkin.GetVertices()[i].m_vecNormal,
                   Unit(cSkin.GetVertices()[i].m_vecPosition - vecCentre));
    }

    // A negative world-up weight pulls normals down.
    Set(cLeaf, L::REC_GLOBAL_TINY, 0.0f);
    Set(cLeaf, L::REC_GLOBAL_WORLD_UP, -1.0f);
    CSkin cDown = Square();
    // The slanted normal keeps a sideways part, so the blend with the opposite direction still has
    // a length. Only the sign of z is checked.
    cDown.GetVertices()[0].m_vecNormal = Unit(OrlVec3(1.0f, 0.0f, 0.2f));
    cLeaf.ComputeGlobalLighting(cDown);
    EXPECT_LT(cDown.GetVertices()[0].m_vecNormal.z, 0.0f);
}
