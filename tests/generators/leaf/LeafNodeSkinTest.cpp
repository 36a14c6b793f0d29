// The leaf's skin pass: the card's corners, pivots, flip and smoothing, the seed of a card offset, mesh
// leaves (orientation, mesh levels, jitter, meshes that are missing or have no levels), the level drop
// and the leaf's final orientation.
#include "tests/generators/leaf/LeafNodeFixture.h"

#include "generators/kind/GeneratorLodBases.h"
#include "generators/kind/KindVectors.h"

#include "scene/CForceObject.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
using namespace leaftest;

class LeafSkin : public LeafFixture
{
protected:
    CLeafNode& Card(unsigned int uiSeed = 3)
    {
        CLeafNode& cLeaf = Leaf(uiSeed);
        Set(cLeaf, L::REC_PIVOT_X, 0.0f);
        Set(cLeaf, L::REC_PIVOT_Y, 0.0f);
        Set(cLeaf, L::REC_CARD_JITTER, 0.0f);
        return cLeaf;
    }
    static float Extreme(const CSkin& cSkin, bool bLargest)
    {
        float f = bLargest ? -FLT_MAX : FLT_MAX;
        for (unsigned int i = 0; i < cSkin.GetNumVertices(); ++i)
        {
            const float x = cSkin.GetVertices()[i].m_vecPosition.x;
            f = bLargest ? std::max(f, x) : std::min(f, x);
        }
        return f;
    }
};
} // namespace

TEST_F(LeafSkin, ACardIsCentredOnTheLeafUnlessItsPivotMovesIt)
{
    CLeafNode& cLeaf = Card();
    Compute(cLeaf);
    const CSkin* pSkin = cLeaf.LodSkin(0);
    ASSERT_NE(nullptr, pSkin);
    ASSERT_EQ(4u, pSkin->GetNumVertices());
    ASSERT_EQ(6u, pSkin->GetNumIndices());
    OrlVec3 vecMean(0.0f, 0.0f, 0.0f);
    for (unsigned int i = 0; i < 4; ++i)
    {
        vecMean = vecMean + pSkin->GetVertices()[i].m_vecPosition * 0.25f;
    }
    ExpectNear(cLeaf.m_vecPosition, vecMean);
    EXPECT_FLOAT_EQ(4.0f, cLeaf.m_fHeight);
    EXPECT_FLOAT_EQ(4.0f, cLeaf.m_fWidth);
    EXPECT_TRUE(cLeaf.m_bFacing);
    // "Cards:X pivot offset" 0.5 puts the right edge on the leaf's position, the left one when flipped.
    Set(cLeaf, L::REC_PIVOT_X, 0.5f);
    Compute(cLeaf);
    ASSERT_FALSE(cLeaf.m_bFlipped);
    EXPECT_NEAR(cLeaf.m_vecPosition.x, Extreme(*cLeaf.LodSkin(0), true), c_fTolerance);
    CLeafNode& cFlipped = Card(4);
    Set(cFlipped, L::REC_PIVOT_X, 0.5f);
    Compute(cFlipped);
    ASSERT_TRUE(cFlipped.m_bFlipped);
    EXPECT_NEAR(cFlipped.m_vecPosition.x, Extreme(*cFlipped.LodSkin(0), false), c_fTolerance);
    // The flipped card's texture runs the other way and its tangent is negated.
    EXPECT_EQ(0.0f, cFlipped.LodSkin(0)->GetVertices()[0].m_fU);
    EXPECT_EQ(1.0f, cLeaf.LodSkin(0)->GetVertices()[0].m_fU);
}

TEST_F(LeafSkin, CardSmoothingBendsTheCornerNormalsApart)
{
    CLeafNode& cLeaf = Card();
    Set(cLeaf, L::REC_CARD_SMOOTHING, 0.0f);
    Compute(cLeaf);
    const CSkinVertex* pFlat = cLeaf.LodSkin(0)->GetVertices();
    for (int i = 1; i < 4; ++i)
    {
        EXPECT_EQ(pFlat[0].m_vecNormal, pFlat[i].m_vecNormal) << i;
    }
    Set(cLeaf, L::REC_CARD_SMOOTHING, 0.5f);
    Compute(cLeaf);
    const CSkinVertex* pBent = cLeaf.LodSkin(0)->GetVertices();
    for (int i = 0; i < 4; ++i)
    {
        for (int j = i + 1; j < 4; ++j)
        {
            EXPECT_GT((pBent[i].m_vecNormal - pBent[j].m_vecNormal).Length(), 0.01f) << i << " " << j;
        }
        EXPECT_NEAR(1.0f, pBent[i].m_vecNormal.Length(), c_fTolerance);
    }
}

TEST(LeafCardSmoothing, EveryCornerGetsTheBitsOfItsOwnTurnedFrame)
{
    // Each corner's frame as one rotation matrix applied to the card's frame, one corner after another.
    const auto OneByOne = [](const OrlVec3& r, const OrlVec3& u, const OrlVec3& n, float s, OrlVec3* pOut)
    {
        const OrlMatrix3 T(r, u, n);
        const OrlVec3 avecAxes[4] = {dvkind::Normalized(r - u), dvkind::Normalized(r + u),
                                     dvkind::Normalized(u - r), dvkind::Normalized(r + u)};
        const float afAngles[4] = {s, s, s, -s};
        for (int i = 0; i < 4; ++i)
        {
            OrlMatrix3 Ti = T;
            Ti.MultiplyLeft(OrlMatrix3::Rotation(avecAxes[i], afAngles[i]));
            pOut[3 * i] = Ti.Column(2);
            pOut[3 * i + 1] = Ti.Column(1) * -1.0f;
            pOut[3 * i + 2] = Ti.Column(0) * -1.0f;
        }
    };
    const float fNan = std::numeric_limits<float>::quiet_NaN();
    const float fInfinity = std::numeric_limits<float>::infinity();
    struct SCase
    {
        OrlVec3 m_vecRight;
        OrlVec3 m_vecUp;
        OrlVec3 m_vecNormal;
        float m_fDegrees;
    };
    const SCase aCases[] = {
        {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 45.0f},
        {{0.6f, -0.8f, 0.0f}, {0.0f, 0.0f, 1.0f}, {-0.8f, -0.6f, 0.0f}, 9.0f},
        {{0.267f, 0.534f, 0.802f}, {-0.873f, 0.436f, 0.218f}, {-0.233f, -0.725f, 0.648f}, -90.0f},
        // A frame that is not unit, nor perpendicular; tiny, large and negative turns and whole turns.
        {{2.0f, 0.1f, -0.3f}, {0.2f, 3.0f, 0.05f}, {-0.1f, 0.4f, 0.9f}, 0.001f},
        {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 720.0f},
        {{0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, -1e-30f},
        {{0.7071f, 0.0f, -0.7071f}, {0.0f, -1.0f, 0.0f}, {-0.7071f, 0.0f, -0.7071f}, 1234.5f},
        // Right and up that cancel along a diagonal, a zero frame, and values that are not numbers.
        {{1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 30.0f},
        {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 30.0f},
        {{fNan, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 30.0f},
        {{1.0f, 0.0f, 0.0f}, {0.0f, fInfinity, 0.0f}, {0.0f, 0.0f, 1.0f}, 30.0f},
        {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, fNan},
        {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, fInfinity},
    };
    for (std::size_t c = 0; c < sizeof(aCases) / sizeof(aCases[0]); ++c)
    {
        const SCase& sCase = aCases[c];
        OrlVec3 avecExpected[12];
        OneByOne(sCase.m_vecRight, sCase.m_vecUp, sCase.m_vecNormal, sCase.m_fDegrees, avecExpected);
        OrlVec3 avecFrames[12];
        CLeafNode::SmoothedCardFrames(sCase.m_vecRight, sCase.m_vecUp, sCase.m_vecNormal, sCase.m_fDegrees,
                                      avecFrames);
        for (int i = 0; i < 12; ++i)
        {
            // The same bits; a value that is not a number is one on both sides (which of two such operands
            // a sum passes on, and so its sign, is the compiler's choice in the one-by-one form).
            for (int k = 0; k < 3; ++k)
            {
                const float fGot = avecFrames[i][k];
                const float fWant = avecExpected[i][k];
                EXPECT_TRUE(std::memcmp(&fGot, &fWant, sizeof(float)) == 0 ||
                            (std::isnan(fGot) && std::isnan(fWant)))
                    << "case " << c << ", corner " << i / 3 << ", axis " << i % 3 << ", " << k << ": " << fGot
                    << " against " << fWant;
            }
        }
    }
}

TEST(LeafCardSeed, AnOffsetOfOneGivesTwoToTheThirtyFirstWithoutOverflow)
{
    EXPECT_EQ(0u, CLeafNode::OffsetSeed(0.0f));
    EXPECT_EQ(1073741824u, CLeafNode::OffsetSeed(0.5f));
    EXPECT_EQ(2147483648u, CLeafNode::OffsetSeed(1.0f));
    EXPECT_EQ(2147483648u, CLeafNode::OffsetSeed(std::numeric_limits<float>::quiet_NaN()));
}

TEST_F(LeafSkin, ACardOffsetAtTheEndOfItsRangeStillBuildsTheCard)
{
    CLeafNode& cLeaf = Card();
    Set(cLeaf, L::REC_CARD_OFFSET_B, 1.0f);
    Compute(cLeaf);
    ASSERT_NE(nullptr, cLeaf.LodSkin(0));
    const float r = cLeaf.LodSkin(0)->GetVertices()[0].m_fBinormalW;
    EXPECT_TRUE(r >= 0.0f && r <= 1.0f) << r;
    // The card's final orientation is the half turn about Z.
    EXPECT_NEAR(180.0f, cLeaf.m_vecAxisAngle.w, 1e-3f);
    EXPECT_NEAR(1.0f, std::fabs(cLeaf.m_vecAxisAngle.z), c_fTolerance);
}

TEST_F(LeafSkin, GrowingLeavesTakeTheirPositionAsTheirLodPosition)
{
    CSkinVertex cVertex;
    CSkinVertex::SetDefaultValues(&cVertex);
    cVertex.m_vecPosition = OrlVec3(1.0f, 2.0f, 3.0f);
    cVertex.m_vecLodPosition = OrlVec3(9.0f, 9.0f, 9.0f);
    cVertex.m_vecNormal = OrlVec3(0.0f, 1.0f, 0.0f);
    CLeafNode::SetGrowLodData(OrlVec3(5.0f, 5.0f, 5.0f), cVertex, nullptr, 0.25f, 0.75f);
    EXPECT_EQ(OrlVec3(1.0f, 2.0f, 3.0f), cVertex.m_vecLodPosition);
    EXPECT_EQ(OrlVec3(1.0f, 2.0f, 3.0f), cVertex.m_vecPosition);
    EXPECT_EQ(OrlVec3(0.0f, 1.0f, 0.0f), cVertex.m_vecNormal);
    // The skin pass gives every vertex of a card the same.
    CLeafNode& cLeaf = Card();
    Compute(cLeaf);
    const CSkin* pSkin = cLeaf.LodSkin(0);
    ASSERT_NE(nullptr, pSkin);
    for (unsigned int i = 0; i < pSkin->GetNumVertices(); ++i)
    {
        EXPECT_EQ(pSkin->GetVertices()[i].m_vecPosition, pSkin->GetVertices()[i].m_vecLodPosition) << i;
    }
}

// --- Meshes --------------------------------------------------------------------------------------------

TEST_F(LeafSkin, ACameraFacingMeshIsLaidOutUnturnedAtTheLeafsSize)
{
    AddMesh(7, {SquareLevel()});
    CLeafNode& cLeaf = Leaf(5);
    UseMesh(cLeaf, 7);
    Set(cLeaf, L::REC_ORIENTATION, 2);
    Set(cLeaf, L::REC_LOCAL_SMOOTHING, 0.0f);
    Set(cLeaf, L::REC_GLOBAL_SMOOTHING, 0.0f);
    Compute(cLeaf);
    EXPECT_TRUE(cLeaf.m_bFacing);
    const CSkin* pSkin = cLeaf.LodSkin(0);
    ASSERT_NE(nullptr, pSkin);
    ASSERT_EQ(4u, pSkin->GetNumVertices());
    ExpectNear(cLeaf.m_vecPosition + OrlVec3(4.0f, 4.0f, 0.0f), pSkin->GetVertices()[2].m_vecPosition);
    ExpectNear(OrlVec3(0.0f, 0.0f, 1.0f), pSkin->GetVertices()[2].m_vecNormal);
    // The vertex at the mesh's origin is lifted off the leaf's position.
    EXPECT_GT(pSkin->GetVertices()[0].m_vecPosition.z, cLeaf.m_vecPosition.z);
    // The extents hold the mesh's reach at the leaf's size.
    EXPECT_NEAR(cLeaf.m_vecPosition.x + 4.0f * std::sqrt(2.0f), cLeaf.GetExtents().m_vecMax.x, 1e-3f);
}

TEST_F(LeafSkin, PuffinessTurnsMeshNormalsAwayFromTheMeshCentre)
{
    AddMesh(7, {SquareLevel()});
    CLeafNode& cLeaf = Leaf(5);
    UseMesh(cLeaf, 7);
    Set(cLeaf, L::REC_ORIENTATION, 2);
    Set(cLeaf, L::REC_LOCAL_SMOOTHING, 0.0f);
    Set(cLeaf, L::REC_GLOBAL_SMOOTHING, 0.0f);
    // How far each corner's normal leans towards its own side of the square, for a puffiness.
    const auto Outwards = [&](float fPuffiness)
    {
        Set(cLeaf, L::REC_PUFFINESS, fPuffiness);
        Compute(cLeaf);
        std::vector<float> vLean;
        const CSkin* pSkin = cLeaf.LodSkin(0);
        EXPECT_NE(nullptr, pSkin);
        if (pSkin == nullptr)
        {
            return vLean;
        }
        OrlVec3 vecCentre(0.0f, 0.0f, 0.0f);
        for (unsigned int i = 0; i < pSkin->GetNumVertices(); ++i)
        {
            vecCentre += pSkin->GetVertices()[i].m_vecPosition / static_cast<float>(pSkin->GetNumVertices());
        }
        for (unsigned int i = 0; i < pSkin->GetNumVertices(); ++i)
        {
            OrlVec3 d = pSkin->GetVertices()[i].m_vecPosition - vecCentre;
            d.Normalize();
            const OrlVec3& n = pSkin->GetVertices()[i].m_vecNormal;
            EXPECT_NEAR(1.0f, n.Length(), 1e-3f);
            vLean.push_back(n.Dot(d));
        }
        return vLean;
    };
    const std::vector<float> vNone = Outwards(0.0f);
    const std::vector<float> vHalf = Outwards(0.5f);
    const std::vector<float> vFull = Outwards(1.0f);
    ASSERT_EQ(4u, vNone.size());
    ASSERT_EQ(4u, vHalf.size());
    ASSERT_EQ(4u, vFull.size());
    for (std::size_t i = 0; i < 4; ++i)
    {
        // Puffed, the normals lean out, more with more puffiness.
        EXPECT_GT(vHalf[i], vNone[i] + 0.1f) << i << " " << vNone[i] << " " << vHalf[i];
        EXPECT_GT(vFull[i], vHalf[i] + 0.1f) << i << " " << vHalf[i] << " " << vFull[i];
    }
}

TEST_F(LeafSkin, PerVertexLocalSmoothingFansTheMeshNormalsOut)
{
    // Placed freely (no surface to weld to), a distance out from its start: the mesh's normals already
    // point along the leaf's way out, so plain local smoothing keeps them together while per-vertex
    // smoothing turns each towards its own vertex's way out.
    m_pParent->m_bSurface = false;
    AddMesh(7, {SquareLevel()});
    CLeafNode& cLeaf = Leaf(5);
    UseMesh(cLeaf, 7);
    Set(cLeaf, L::REC_GLOBAL_SMOOTHING, 0.0f);
    const auto Normals = [&](float fSmoothing, bool bPerVertex)
    {
        Set(cLeaf, L::REC_LOCAL_SMOOTHING, fSmoothing);
        Set(cLeaf, L::REC_PER_VERTEX_SMOOTHING, bPerVertex);
        Compute(cLeaf);
        std::vector<OrlVec3> vNormals;
        const CSkin* pSkin = cLeaf.LodSkin(0);
        EXPECT_NE(nullptr, pSkin);
        for (unsigned int i = 0; pSkin != nullptr && i < pSkin->GetNumVertices(); ++i)
        {
            EXPECT_NEAR(1.0f, pSkin->GetVertices()[i].m_vecNormal.Length(), 1e-3f);
            vNormals.push_back(pSkin->GetVertices()[i].m_vecNormal);
        }
        return vNormals;
    };
    const auto Spread = [](const std::vector<OrlVec3>& v)
    {
        float fSpread = 0.0f;
        for (const OrlVec3& n : v)
        {
            fSpread = std::max(fSpread, (n - v.front()).Length());
        }
        return fSpread;
    };
    const std::vector<OrlVec3> vNone = Normals(0.0f, false);
    ASSERT_GT((cLeaf.m_vecPosition - cLeaf.m_vecStartPosition).Length(), 0.1f);
    ASSERT_EQ(4u, vNone.size());
    EXPECT_LT(Spread(vNone), 1e-4f);
    EXPECT_LT(Spread(Normals(1.0f, false)), 1e-4f);
    EXPECT_LT(Spread(Normals(0.0f, true)), 1e-4f) << "no smoothing, nothing per vertex";
    const std::vector<OrlVec3> vHalf = Normals(0.5f, true);
    const std::vector<OrlVec3> vFull = Normals(1.0f, true);
    EXPECT_GT(Spread(vHalf), 1e-3f);
    EXPECT_GT(Spread(vFull), Spread(vHalf));
}

TEST_F(LeafSkin, AnEnabledForceTurnsAMeshLeaf)
{
    // The default force pulls straight down; the leaf's mesh faces along its frame's Z axis, here tilted
    // off the vertical by the parent.
    m_pParent->m_matFrame = OrlMatrix3::Rotation(OrlVec3(1.0f, 0.0f, 0.0f), 60.0f);
    CForceObject cForce;
    cForce.InitForCompute();
    AddMesh(7, {SquareLevel()});
    CLeafNode& cLeaf = Leaf(5);
    UseMesh(cLeaf, 7);
    Set(cLeaf, L::REC_LOCAL_SMOOTHING, 0.0f);
    Set(cLeaf, L::REC_GLOBAL_SMOOTHING, 0.0f);
    const auto Facing = [&]()
    {
        Compute(cLeaf);
        const CSkin* pSkin = cLeaf.LodSkin(0);
        EXPECT_NE(nullptr, pSkin);
        return pSkin != nullptr && pSkin->GetNumVertices() > 0 ? pSkin->GetVertices()[0].m_vecNormal
                                                               : OrlVec3(0.0f, 0.0f, 0.0f);
    };
    const OrlVec3 vecDown(0.0f, 0.0f, -1.0f);
    struct SCase
    {
        int m_nOrientation;
        bool m_bEnabled;
        bool m_bTurns;
    };
    for (const SCase& s : {SCase{L::ORIENT_DEFAULT, true, true}, SCase{L::ORIENT_DEFAULT, false, false}})
    {
        Set(cLeaf, L::REC_ORIENTATION, s.m_nOrientation);
        cLeaf.m_vForceOffsetProperties.clear();
        const OrlVec3 vecFree = Facing();
        CNode::SForceOffsetProperty sLink;
        sLink.m_pForce = &cForce;
        sLink.m_fStrength = 1.0f;
        sLink.m_bEnabledOnGenerator = s.m_bEnabled;
        cLeaf.m_vForceOffsetProperties.push_back(sLink);
        const OrlVec3 vecForced = Facing();
        if (s.m_bTurns)
        {
            EXPECT_LT(vecForced.AngleTo(vecDown), vecFree.AngleTo(vecDown) - 1.0f) << s.m_nOrientation;
        }
        else
        {
            EXPECT_LT((vecForced - vecFree).Length(), 1e-5f) << s.m_nOrientation << " " << s.m_bEnabled;
        }
    }
    cLeaf.m_vForceOffsetProperties.clear();
}

// --- Global smoothing ----------------------------------------------------------------------------------

namespace
{
OrlVec3 Unit(OrlVec3 v)
{
    v.Normalize();
    return v;
}

// v turned about a x b by the share k of the angle from the unit vector a to the unit vector b.
OrlVec3 TurnedToward(const OrlVec3& v, const OrlVec3& a, const OrlVec3& b, float k)
{
    OrlVec3 axis = a.Cross(b);
    const float fSin = axis.Length();
    if (fSin < 1e-7f)
    {
        return v;
    }
    axis = axis * (1.0f / fSin);
    const float fAngle = k * std::atan2(fSin, a.Dot(b));
    const float c = std::cos(fAngle);
    const float s = std::sin(fAngle);
    return v * c + axis.Cross(v) * s + axis * (axis.Dot(v) * (1.0f - c));
}

class LeafGlobalSmoothing : public LeafSkin
{
protected:
    void SetUp() override
    {
        LeafSkin::SetUp();
        // The leaf goes out sideways from a tilted parent, so that the way out from the global anchor (the
        // parent's point at the reference) is not the leaf's own way.
        m_pParent->m_matFrame = OrlMatrix3::Rotation(OrlVec3(1.0f, 0.0f, 0.0f), 60.0f);
        m_pParent->m_bSurface = false;
    }
    void Plain(CLeafNode& cLeaf)
    {
        Set(cLeaf, L::REC_LOCAL_SMOOTHING, 0.0f);
        Set(cLeaf, L::REC_CARD_SMOOTHING, 0.0f);
        Set(cLeaf, L::REC_PUFFINESS, 0.0f);
        Set(cLeaf, L::REC_GLOBAL_STYLE, 0);
        Set(cLeaf, L::REC_GLOBAL_REFERENCE, 0.0f);
    }
    // The unit way out from the global anchor.
    static OrlVec3 WayOut(CLeafNode& cLeaf)
    {
        OrlVec3 c;
        EXPECT_TRUE(cLeaf.ComputeGlobalSmoothingAnchor(c));
        return Unit(cLeaf.m_vecPosition - c);
    }
};
} // namespace

// A card's normal is d + (g - d) k (then ranged, which the default range leaves a unit vector): d the
// leaf's direction, g the way out from the global anchor, k the global smoothing; its tangent is level.
TEST_F(LeafGlobalSmoothing, ACardsNormalLeansTowardTheWayOutFromTheAnchor)
{
    CLeafNode& cLeaf = Card();
    Plain(cLeaf);
    // The anchor at the parent's end, off the leaf's way out.
    Set(cLeaf, L::REC_GLOBAL_REFERENCE, 1.0f);
    for (float k : {0.0f, 0.25f, 0.5f, 1.0f})
    {
        SCOPED_TRACE(k);
        Set(cLeaf, L::REC_GLOBAL_SMOOTHING, k);
        Compute(cLeaf);
        ASSERT_FALSE(cLeaf.m_bFlipped);
        const OrlVec3 g = WayOut(cLeaf);
        const OrlVec3 d = Unit(cLeaf.m_vecDirection);
        ASSERT_GT(d.AngleTo(g), 0.2f);
        const OrlVec3 vecRaw = d + (g - d) * k;
        const CSkin* pSkin = cLeaf.LodSkin(0);
        ASSERT_NE(nullptr, pSkin);
        ASSERT_EQ(4u, pSkin->GetNumVertices());
        for (unsigned int i = 0; i < 4; ++i)
        {
            const CSkinVertex& v = pSkin->GetVertices()[i];
            ExpectNear(Unit(vecRaw), v.m_vecNormal);
            ExpectNear(Unit(vecRaw.Cross(OrlVec3(0.0f, 0.0f, 1.0f))), v.m_vecTangent);
        }
    }
    // A leaf whose direction is the way in: half the smoothing leaves no normal, and the card faces up.
    Set(cLeaf, L::REC_GLOBAL_SMOOTHING, 0.5f);
    cLeaf.m_vecDirection = WayOut(cLeaf) * -1.0f;
    OrlVec3 vecNormal;
    OrlVec3 vecUp;
    OrlVec3 vecRight;
    cLeaf.ComputeManufacturedLeafCardBasics(vecNormal, vecUp, vecRight);
    ExpectNear(OrlVec3(0.0f, 0.0f, 1.0f), vecNormal);
}

// A mesh leaf's vertex frames turn the share k of the way toward g, or with per-vertex smoothing toward
// each vertex's own way out from the anchor.
TEST_F(LeafGlobalSmoothing, AMeshLeafsFramesTurnTowardTheWayOutFromTheAnchor)
{
    AddMesh(7, {SquareLevel()});
    CLeafNode& cLeaf = Leaf(5);
    UseMesh(cLeaf, 7);
    Plain(cLeaf);
    Set(cLeaf, L::REC_GLOBAL_SMOOTHING, 0.0f);
    Compute(cLeaf);
    ASSERT_NE(nullptr, cLeaf.LodSkin(0));
    const std::vector<CSkinVertex> vPlain(cLeaf.LodSkin(0)->GetVertices(),
                                          cLeaf.LodSkin(0)->GetVertices() +
                                              cLeaf.LodSkin(0)->GetNumVertices());
    ASSERT_EQ(4u, vPlain.size());
    const OrlVec3 g = WayOut(cLeaf);
    ASSERT_GT(vPlain[0].m_vecNormal.AngleTo(g), 0.2f);
    for (float k : {0.5f, 1.0f})
    {
        SCOPED_TRACE(k);
        Set(cLeaf, L::REC_GLOBAL_SMOOTHING, k);
        Compute(cLeaf);
        const CSkinVertex* v = cLeaf.LodSkin(0)->GetVertices();
        for (std::size_t i = 0; i < vPlain.size(); ++i)
        {
            const OrlVec3& n0 = vPlain[i].m_vecNormal;
            ExpectNear(TurnedToward(n0, n0, g, k), v[i].m_vecNormal);
            ExpectNear(TurnedToward(vPlain[i].m_vecTangent, n0, g, k), v[i].m_vecTangent);
            ExpectNear(TurnedToward(vPlain[i].m_vecBinormal, n0, g, k), v[i].m_vecBinormal);
            ExpectNear(vPlain[i].m_vecPosition, v[i].m_vecPosition);
        }
    }
    // Per vertex, all the way: each normal is its own vertex's way out from the anchor.
    Set(cLeaf, L::REC_PER_VERTEX_SMOOTHING, true);
    Compute(cLeaf);
    OrlVec3 c;
    ASSERT_TRUE(cLeaf.ComputeGlobalSmoothingAnchor(c));
    const CSkinVertex* v = cLeaf.LodSkin(0)->GetVertices();
    for (std::size_t i = 0; i < vPlain.size(); ++i)
    {
        ExpectNear(Unit(v[i].m_vecPosition - c), v[i].m_vecNormal);
    }
    EXPECT_GT((v[0].m_vecNormal - v[2].m_vecNormal).Length(), 1e-3f);
}

TEST_F(LeafSkin, TwoMeshVerticesAtOnePlaceGetOneJitter)
{
    SMeshInfo::SLod sLevel = SquareLevel();
    sLevel.m_vVertices.push_back(sLevel.m_vVertices[2]);
    sLevel.m_vDistanceScales.push_back(1.0f);
    AddMesh(7, {sLevel});
    CLeafNode& cLeaf = Leaf(5);
    UseMesh(cLeaf, 7);
    Set(cLeaf, L::REC_MESH_JITTER, 0.5f);
    Set(cLeaf, L::REC_CARD_OFFSET_A, 0.37f);
    Compute(cLeaf);
    const CSkin* pSkin = cLeaf.LodSkin(0);
    ASSERT_EQ(5u, pSkin->GetNumVertices());
    EXPECT_EQ(pSkin->GetVertices()[2].m_vecPosition, pSkin->GetVertices()[4].m_vecPosition);
    Set(cLeaf, L::REC_MESH_JITTER, 0.0f);
    Compute(cLeaf);
    const OrlVec3 vecUnjittered = cLeaf.LodSkin(0)->GetVertices()[2].m_vecPosition;
    Set(cLeaf, L::REC_MESH_JITTER, 0.5f);
    Compute(cLeaf);
    EXPECT_NE(vecUnjittered, cLeaf.LodSkin(0)->GetVertices()[2].m_vecPosition);
}

TEST_F(LeafSkin, AMeshWithoutLevelsOrAMissingMeshIsNoMeshAndAZeroBox)
{
    AddMesh(9, {});
    for (const int nMesh : {9, 12})
    {
        CLeafNode& cLeaf = Leaf(5);
        UseMesh(cLeaf, nMesh);
        Compute(cLeaf);
        const CSkin* pSkin = cLeaf.LodSkin(0);
        EXPECT_TRUE(pSkin == nullptr || pSkin->GetNumVertices() == 0) << nMesh;
        EXPECT_EQ(cLeaf.m_vecPosition, cLeaf.GetExtents().m_vecMin) << nMesh;
        EXPECT_EQ(cLeaf.m_vecPosition, cLeaf.GetExtents().m_vecMax) << nMesh;
        CTreeGeometry cGeometry;
        cLeaf.GatherExportData(cGeometry);
        EXPECT_TRUE(cGeometry.GetChunks().empty());
    }
}

TEST(LeafMeshLevel, TheLevelNearestTheIndexThatHasVertices)
{
    SMeshInfo sThree;
    sThree.m_vLods.assign(3, SquareLevel());
    SMeshInfo sHollow = sThree;
    sHollow.m_vLods[2].m_vVertices.clear();
    SMeshInfo sOne;
    sOne.m_vLods.assign(1, SquareLevel());
    const SMeshInfo sNone;
    struct SCase
    {
        const SMeshInfo* m_pMesh;
        float m_f;
        int m_nLevel;
    };
    const SCase aCases[] = {
        {&sThree, 0.0f, 0},  {&sThree, -3.0f, 0}, {&sThree, 0.5f, 1}, {&sThree, 1.0f, 2}, {&sThree, 9.0f, 2},
        {&sHollow, 1.0f, 1}, {&sOne, 0.5f, 0},    {&sOne, 1.0f, 0},   {&sNone, 0.0f, -1}, {nullptr, 0.0f, -1},
    };
    for (const SCase& s : aCases)
    {
        EXPECT_EQ(s.m_nLevel, CLeafNode::ChooseMeshLevel(s.m_pMesh, s.m_f)) << s.m_f;
    }
}

// --- The level drop ------------------------------------------------------------------------------------

TEST(LeafDrop, AKeepOverrideOfOneNeverDropsAndTwoDropsAtTheLastLevel)
{
    // Nothing of the keep curve left at the last level: the leaf drops without an override.
    EXPECT_TRUE(CLeafNode::DropRule(0, 1.0f, 0.0f, 0.25f, 0.0f));
    EXPECT_FALSE(CLeafNode::DropRule(1, 1.0f, 0.0f, 0.25f, 0.0f));
    EXPECT_TRUE(CLeafNode::DropRule(2, 1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_FALSE(CLeafNode::DropRule(2, 0.5f, 1.0f, 1.0f, 1.0f));
    // The full model keeps every leaf.
    EXPECT_FALSE(CLeafNode::DropRule(0, 0.0f, 0.0f, 0.25f, 1.0f));
}

TEST(LeafDrop, TheFractionWrapsIntoOneTurn)
{
    EXPECT_FLOAT_EQ(0.5f, CLeafNode::DropFraction(1.0f, 1.0f, 0.0f, 0.5f));
    EXPECT_FLOAT_EQ(0.25f, CLeafNode::DropFraction(1.0f, 1.0f, 1.0f, 0.25f));
    EXPECT_NEAR(0.75f, CLeafNode::DropFraction(0.0f, 1.0f, 1.0f, -0.25f), 1e-6f);
    EXPECT_FLOAT_EQ(0.0f, CLeafNode::DropFraction(std::numeric_limits<float>::quiet_NaN(), 1.0f, 1.0f, 0.0f));
}

TEST_F(LeafSkin, ADroppedLevelHasNoSkinAndIsNeitherDrawnNorExported)
{
    CLeafNode& cLeaf = Card();
    Compute(cLeaf);
    ASSERT_NE(nullptr, cLeaf.LodSkin(0));
    CLeafNode::SLod& sLod = cLeaf.m_vLods[0];
    OrlVec3 vecNormal(0.0f, 0.0f, 1.0f);
    OrlVec3 vecUp(0.0f, 1.0f, 0.0f);
    OrlVec3 vecRight(1.0f, 0.0f, 0.0f);
    // At the last level the default keep curve has decayed to nothing.
    cLeaf.ComputeManufacturedLeafCard(sLod, 1.0f, vecNormal, vecUp, vecRight);
    EXPECT_TRUE(sLod.m_bDropped);
    EXPECT_EQ(nullptr, sLod.m_pSkin);
    std::vector<CSkin*> vSkins;
    cLeaf.GetRenderedSkins(0, vSkins, true);
    EXPECT_TRUE(vSkins.empty());
    // The next skin pass builds the full level again.
    cLeaf.ComputeSkin();
    EXPECT_FALSE(cLeaf.m_vLods[0].m_bDropped);
    EXPECT_NE(nullptr, cLeaf.LodSkin(0));
}

TEST_F(LeafSkin, ALevelDropsTheLeavesWhoseKeepShareFallsBelowItsNeed)
{
    CLeafNode& cLeaf = Card();
    // Neither position nor size weighs in: the fraction is the fuzziness, and the keep curve's value there
    // is the leaf's share, against the level's need of 1 minus the curve's value at the level.
    Set(cLeaf, L::REC_POSITION_INFLUENCE, 0.0f);
    Set(cLeaf, L::REC_SIZE_INFLUENCE, 0.0f);
    Set(cLeaf, L::REC_LOD_KEEP, 0.0f);
    struct SCase
    {
        float m_fFuzziness;
        float m_fLod;
        bool m_bDropped;
    };
    const SCase aCases[] = {
        // The first level needs no share: every leaf stays.
        {0.1f, 0.0f, false},
        {0.9f, 0.0f, false},
        {0.999f, 0.0f, false},
        // Half way a leaf of a high share stays and one of a low share goes.
        {0.1f, 0.5f, false},
        {0.9f, 0.5f, true},
        // At the last level the need is whole.
        {0.9f, 1.0f, true},
    };
    for (const SCase& sCase : aCases)
    {
        Set(cLeaf, L::REC_FUZZINESS, sCase.m_fFuzziness);
        EXPECT_EQ(cLeaf.IsDropped(sCase.m_fLod), sCase.m_bDropped)
            << "fuzziness " << sCase.m_fFuzziness << ", level " << sCase.m_fLod;
    }
}

TEST_F(LeafSkin, TheDropReadsTheGeneratorsBasisAsItIsNow)
{
    CLeafNode& cLeaf = Card();
    Compute(cLeaf);
    const OrlVec4* pBasis = cLeaf.LodBasis();
    ASSERT_NE(nullptr, pBasis);
    EXPECT_EQ(pBasis, m_cTemplate.GetLodValues(&m_cGenerator));
    // The generator prepares another compute with another size range: the leaf reads the new one.
    dvkind::SetGeneratorLodBasis(m_cGenerator, OrlVec4(7.0f, 2.0f, 0.0f, 0.0f));
    Compute(cLeaf);
    ASSERT_NE(nullptr, cLeaf.LodBasis());
    EXPECT_EQ(7.0f, cLeaf.LodBasis()->x);
    EXPECT_EQ(2.0f, cLeaf.LodBasis()->y);
    EXPECT_EQ(cLeaf.LodBasis(), m_cTemplate.GetLodValues(&m_cGenerator));
}

// The orientation of mesh leaves on a parent whose out axis lies level: hanging fully turns the leaf's
// out axis to the sky, full sky sensitivity likewise, camera facing keeps the model's axes, and without
// hang or alignment the leaf keeps the parent's frame.
TEST_F(LeafSkin, MeshLeavesTurnByTheirOrientationStyle)
{
    AddMesh(7, {SquareLevel()});
    m_pParent->m_matFrame = OrlMatrix3::Rotation(OrlVec3(1.0f, 0.0f, 0.0f), 90.0f);
    const OrlVec3 vecLevelOut = m_pParent->m_matFrame.Column(2);
    struct SCase
    {
        int m_nOrientation;
        float m_fHang;
        float m_fSky;
        OrlVec3 m_vecNormal;
    };
    const SCase aCases[] = {
        {0, 1.0f, 0.0f, OrlVec3(0.0f, 0.0f, 1.0f)},
        {0, 0.0f, 0.0f, vecLevelOut},
        {1, 0.0f, 1.0f, OrlVec3(0.0f, 0.0f, 1.0f)},
        {2, 1.0f, 0.0f, OrlVec3(0.0f, 0.0f, 1.0f)},
    };
    for (const SCase& s : aCases)
    {
        SCOPED_TRACE(s.m_nOrientation * 10 + static_cast<int>(s.m_fHang));
        CLeafNode& cLeaf = Leaf(5);
        UseMesh(cLeaf, 7);
        Set(cLeaf, L::REC_ORIENTATION, s.m_nOrientation);
        Set(cLeaf, L::REC_HANG, s.m_fHang);
        Set(cLeaf, L::REC_ALIGNMENT, 0.0f);
        Set(cLeaf, L::REC_SENSITIVITY_ANGLE, 0.0f);
        Set(cLeaf, L::REC_SENSITIVITY_PARENT_AMOUNT, 0.0f);
        Set(cLeaf, L::REC_SENSITIVITY_SKY, s.m_fSky);
        Set(cLeaf, L::REC_LOCAL_SMOOTHING, 0.0f);
        Set(cLeaf, L::REC_GLOBAL_SMOOTHING, 0.0f);
        Compute(cLeaf);
        ASSERT_NE(nullptr, cLeaf.LodSkin(0));
        ExpectNear(s.m_vecNormal, cLeaf.LodSkin(0)->GetVertices()[1].m_vecNormal);
        EXPECT_EQ(s.m_nOrientation == 2, cLeaf.m_bFacing);
    }
}

// With unified orientation, the side of the parent a leaf grows on mirrors its out and right rotations.
TEST_F(LeafSkin, UnifiedLeavesOnTheOtherSideTurnTheOtherWay)
{
    AddMesh(7, {SquareLevel()});
    std::vector<OrlVec3> vTangents;
    for (const int nSide : {0, 1})
    {
        CLeafNode& cLeaf = Leaf(5);
        UseMesh(cLeaf, 7);
        Set(cLeaf, L::REC_UNIFY_ORIENTATION, true);
        Set(cLeaf, L::REC_OUT_ROTATION, 0.5f);
        Set(cLeaf, L::REC_LOCAL_SMOOTHING, 0.0f);
        Set(cLeaf, L::REC_GLOBAL_SMOOTHING, 0.0f);
        cLeaf.ComputeFrame();
        cLeaf.m_nLocationMode = nSide;
        cLeaf.ComputeSkin();
        ASSERT_NE(nullptr, cLeaf.LodSkin(0));
        vTangents.push_back(cLeaf.LodSkin(0)->GetVertices()[0].m_vecTangent);
    }
    // A quarter turn one way and the other about the out axis: opposite tangents.
    ExpectNear(vTangents[0] * -1.0f, vTangents[1]);
}
