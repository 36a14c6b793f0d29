// Children on a frond's mesh anchors (by window and group), each child's point and frame on its
// anchor, the colour and wind data there, anchors the skin does not hold; and the frond's season
// percent, its extras pass and its secondary wind radius.
#include "generators/card/CFrondNode.h"

#include "model/node/SLocation.h"
#include "model/tree/CTreeModel.h"

#include "assets/SMeshInfo.h"
#include "geometry/CSkinVertex.h"

#include "tests/generators/card/FrondNodeFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using dvtest::CFrondFixture;
using F = CFrondNode;
constexpr float c_fTolerance = 1e-4f;

SMeshAssetVertex Corner(float x, float y)
{
    SMeshAssetVertex sVertex;
    sVertex.m_vecPosition = OrlVec3(x, y, 0.0f);
    sVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
    sVertex.m_vecBinormal = OrlVec3(0.0f, 1.0f, 0.0f);
    sVertex.m_vecTangent = OrlVec3(1.0f, 0.0f, 0.0f);
    sVertex.m_vecTexCoords = OrlVec2(x + 0.5f, y);
    sVertex.m_vecColor = OrlVec3(x + 0.5f, y, 0.5f);
    return sVertex;
}

// A card of two triangles with four anchors: percents 0.2, 0.5, 0.5, 0.8 in groups 1, 3, 3, 1.
SMeshInfo::SLod AnchoredCard()
{
    SMeshInfo::SLod sLevel;
    sLevel.m_vVertices = {Corner(-0.5f, 0.0f), Corner(0.5f, 0.0f), Corner(0.5f, 1.0f), Corner(-0.5f, 1.0f)};
    sLevel.m_vTriangles = {0, 1, 2, 0, 2, 3};
    sLevel.m_cExtents = OrlBox3(OrlVec3(-0.5f, 0.0f, 0.0f), OrlVec3(0.5f, 1.0f, 0.0f));
    sLevel.m_cOrigExtents = sLevel.m_cExtents;
    sLevel.m_bValid = true;
    const float afPercents[4] = {0.2f, 0.5f, 0.5f, 0.8f};
    const int anGroups[4] = {1, 3, 3, 1};
    for (int i = 0; i < 4; ++i)
    {
        SMeshInfo::SAnchor sAnchor;
        sAnchor.m_nTriangle = i % 2 == 0 ? 0 : 3;
        sAnchor.m_fDistance = afPercents[i];
        sAnchor.m_vecWeights1 = OrlVec3(0.5f, 0.25f, 0.25f);
        sAnchor.m_vecWeights2 = OrlVec3(0.0f, 0.0f, 1.0f);
        sAnchor.m_nId = anGroups[i];
        sAnchor.m_bSide = i == 3;
        sLevel.m_vAnchors.push_back(sAnchor);
    }
    return sLevel;
}

std::vector<int> AnchorsOf(const std::vector<SLocation>& vLocations)
{
    std::vector<int> vAnchors;
    for (const SLocation& sLocation : vLocations)
    {
        vAnchors.push_back(sLocation.m_nAnchorIndex);
    }
    return vAnchors;
}

class FrondAnchors : public CFrondFixture
{
protected:
    CFrondNode& Anchored(const SMeshInfo::SLod& sLevel = AnchoredCard())
    {
        CFrondNode& cFrond = AddFrond(5);
        UseMesh(sLevel);
        Set(cFrond, F::REC_MATERIAL_FLIP, false);
        Set(cFrond, F::REC_HEIGHT_AMOUNT, 0.0f);
        EXPECT_TRUE(Compute(cFrond));
        EXPECT_EQ(cFrond.m_nMeshId, 40);
        return cFrond;
    }
    bool Anchor(CFrondNode& cFrond, int nAnchor, float fSecond, OrlVec3& P, OrlMatrix3& M)
    {
        OrlMatrix3 M2(true);
        float fDistance = 0.0f;
        float fScale = 0.0f;
        return cFrond.ComputeAnchorPoint(0.5f, fSecond, nAnchor, P, M, M2, fDistance, fScale, nullptr, 0,
                                         &m_cGenerator, false);
    }
};

TEST_F(FrondAnchors, LocationsFollowTheWindowAndTheGroup)
{
    CFrondNode& cFrond = Anchored();
    struct SCase
    {
        float m_fFirst;
        float m_fLast;
        int m_nGroup;
        std::vector<int> m_vAnchors;
    };
    const SCase asCases[] = {
        {0.0f, 1.0f, 0, {0, 1, 2, 3}}, {0.0f, 1.0f, 3, {1, 2}}, {0.0f, 1.0f, 1, {0, 3}},
        {0.5f, 0.5f, 0, {1, 2}},       {0.3f, 0.4f, 0, {}},     {0.0f, 0.5f, 1, {0}},
    };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_fFirst * 100 + sCase.m_fLast * 10 + sCase.m_nGroup);
        std::vector<SLocation> vLocations;
        cFrond.FillLocationVector(vLocations, &m_cGenerator, 7, sCase.m_fFirst, sCase.m_fLast,
                                  sCase.m_nGroup);
        EXPECT_EQ(AnchorsOf(vLocations), sCase.m_vAnchors);
    }
    // A window of one percent gives its raw percent as the window position; others the place within.
    std::vector<SLocation> vLocations;
    cFrond.FillLocationVector(vLocations, &m_cGenerator, 7, 0.5f, 0.5f, 0);
    ASSERT_EQ(vLocations.size(), 2u);
    EXPECT_FLOAT_EQ(vLocations[0].m_fRelativeStartPercent, 0.5f);
    EXPECT_FLOAT_EQ(vLocations[0].m_fAbsoluteStartPercent, 0.5f);
    vLocations.clear();
    cFrond.FillLocationVector(vLocations, &m_cGenerator, 7, 0.0f, 0.4f, 1);
    ASSERT_EQ(vLocations.size(), 1u);
    EXPECT_FLOAT_EQ(vLocations[0].m_fRelativeStartPercent, 0.5f);
    // The same seed gives the same locations.
    std::vector<SLocation> vAgain;
    cFrond.FillLocationVector(vAgain, &m_cGenerator, 7, 0.0f, 0.4f, 1);
    ASSERT_EQ(vAgain.size(), 1u);
    EXPECT_EQ(vAgain[0].m_fLocalSizeScalar, vLocations[0].m_fLocalSizeScalar);
    EXPECT_EQ(vAgain[0].HasFlag(SLocation::LOCATION_PRUNED),
              vLocations[0].HasFlag(SLocation::LOCATION_PRUNED));
}

TEST_F(FrondAnchors, AFrondOfRibsOrWithoutSkinPlacesNoChild)
{
    CFrondNode& cFrond = AddFrond(5);
    ASSERT_TRUE(Compute(cFrond));
    ASSERT_EQ(cFrond.m_nMeshId, 0);
    std::vector<SLocation> vLocations;
    cFrond.FillLocationVector(vLocations, &m_cGenerator, 7, 0.0f, 1.0f, 0);
    EXPECT_TRUE(vLocations.empty());
    OrlVec3 P;
    OrlMatrix3 M(true);
    EXPECT_FALSE(Anchor(cFrond, 0, 0.0f, P, M));
    EXPECT_EQ(cFrond.GetVertexColorFromPosition(0.5f, 0, false, P).x, 0.0f);
    EXPECT_FALSE(Reported(62));
}

TEST_F(FrondAnchors, AChildSitsOnItsAnchorsTriangleTurnedByItsSecondPercent)
{
    CFrondNode& cFrond = Anchored();
    OrlVec3 P;
    OrlMatrix3 M0(true);
    ASSERT_TRUE(Anchor(cFrond, 0, 0.0f, P, M0));
    const CSkinVertex* v = cFrond.m_sLod0.m_cSkin.GetVertices();
    const OrlVec3 vecExpected =
        v[0].m_vecPosition * 0.5f + v[1].m_vecPosition * 0.25f + v[2].m_vecPosition * 0.25f;
    EXPECT_NEAR((P - vecExpected).Length(), 0.0f, c_fTolerance);
    // A second percent of 1 turns the frame a quarter turn about its own Z axis.
    OrlMatrix3 M1(true);
    ASSERT_TRUE(Anchor(cFrond, 0, 1.0f, P, M1));
    const OrlVec3 z0 = M0 * OrlVec3::kUnitZ;
    const OrlVec3 z1 = M1 * OrlVec3::kUnitZ;
    EXPECT_NEAR(z0.Dot(z1), 1.0f, c_fTolerance);
    EXPECT_NEAR((M0 * OrlVec3::kUnitX).Dot(M1 * OrlVec3::kUnitX), 0.0f, c_fTolerance);
    EXPECT_NEAR(std::fabs((M0 * OrlVec3::kUnitX).Dot(M1 * OrlVec3::kUnitY)), 1.0f, c_fTolerance);
    // The colour there blends the corners' colours by the anchor's weights.
    const OrlVec3 vecColor = cFrond.GetVertexColorFromPosition(0.5f, 0, false, P);
    const float fRed =
        (0.5f * v[0].m_aucColor[0] + 0.25f * v[1].m_aucColor[0] + 0.25f * v[2].m_aucColor[0]) / 255.0f;
    EXPECT_NEAR(vecColor.x, fRed, c_fTolerance);
}

TEST_F(FrondAnchors, AnchorMinusOneIsTheParentsAnswer)
{
    CFrondNode& cFrond = Anchored();
    OrlVec3 P;
    OrlMatrix3 M(true);
    // The test parent places nothing.
    EXPECT_FALSE(Anchor(cFrond, -1, 0.0f, P, M));
    EXPECT_FALSE(Reported(62));
}

TEST_F(FrondAnchors, AnchorsTheMeshOrTheSkinDoesNotHoldAreReported)
{
    SMeshInfo::SLod sLevel = AnchoredCard();
    // An anchor whose triangle starts past the index list.
    sLevel.m_vAnchors[1].m_nTriangle = 6;
    CFrondNode& cFrond = Anchored(sLevel);
    OrlVec3 P;
    OrlMatrix3 M(true);
    EXPECT_FALSE(Anchor(cFrond, 1, 0.0f, P, M));
    EXPECT_EQ(Count(62), 1);
    EXPECT_FALSE(Anchor(cFrond, 9, 0.0f, P, M));
    EXPECT_EQ(Count(62), 2);
    const OrlVec3 vecColor = cFrond.GetVertexColorFromPosition(0.5f, 9, false, P);
    EXPECT_EQ(vecColor.x + vecColor.y + vecColor.z, 0.0f);
    int nLevel = -5;
    cFrond.GetBranchWindData(0.5f, 1, 0, nLevel, false);
    EXPECT_EQ(Count(62), 4);
    // The anchors that fit still work.
    EXPECT_TRUE(Anchor(cFrond, 0, 0.0f, P, M));
    EXPECT_TRUE(std::isfinite(P.x) && std::isfinite(P.y) && std::isfinite(P.z));
}

TEST_F(FrondAnchors, WithoutTimeScaleTheSeasonIsTheOffsetsClamped)
{
    CFrondNode& cFrond = AddFrond(5);
    ASSERT_TRUE(Compute(cFrond));
    STimelineData sTimeline;
    sTimeline.m_fSeason = 0.75f;
    Model().SetTimelineData(sTimeline);
    Set(cFrond, F::REC_SEASON_TIME_SCALE, 0.0f);
    struct SCase
    {
        float m_fOffset;
        float m_fExpected;
    };
    const SCase asCases[] = {{0.25f, 0.25f}, {-0.5f, 0.0f}, {1.75f, 1.0f}};
    for (const SCase& sCase : asCases)
    {
        Set(cFrond, F::REC_SEASON_START_OFFSET, sCase.m_fOffset);
        bool bDropped = true;
        bool bGone = true;
        EXPECT_FLOAT_EQ(cFrond.GetSeasonPercent(bDropped, bGone), sCase.m_fExpected) << sCase.m_fOffset;
        EXPECT_FALSE(bDropped);
        EXPECT_FALSE(bGone);
    }
    // The season then counts by the time scale.
    Set(cFrond, F::REC_SEASON_START_OFFSET, 0.0f);
    Set(cFrond, F::REC_SEASON_TIME_SCALE, 1.0f);
    bool bDropped = false;
    bool bGone = false;
    EXPECT_FLOAT_EQ(cFrond.GetSeasonPercent(bDropped, bGone), 0.75f);
}

TEST_F(FrondAnchors, TheExtrasPassDividesTheWindOncePerSkinAndNeverByNothing)
{
    CFrondNode& cFrond = AddFrond(5);
    ASSERT_TRUE(Compute(cFrond));
    CSkinVertex* v = cFrond.m_sLod0.m_cSkin.GetVertices();
    v[3].m_sWindData.m_afData[0] = 8.0f;
    v[3].m_sWindData.m_afData[1] = 4.0f;
    for (float fScale : {0.0f, -1.0f, NAN})
    {
        cFrond.ComputeExtra(nullptr, fScale, true);
        EXPECT_EQ(v[3].m_sWindData.m_afData[0], 8.0f) << fScale;
    }
    cFrond.ComputeExtra(nullptr, 2.0f, false);
    EXPECT_EQ(v[3].m_sWindData.m_afData[0], 8.0f);
    cFrond.ComputeExtra(nullptr, 2.0f, true);
    EXPECT_EQ(v[3].m_sWindData.m_afData[0], 4.0f);
    EXPECT_EQ(v[3].m_sWindData.m_afData[1], 2.0f);
    // A second pass (an export after a compute that rebuilt nothing) leaves them.
    cFrond.ComputeExtra(nullptr, 2.0f, true);
    EXPECT_EQ(v[3].m_sWindData.m_afData[0], 4.0f);
    // A new skin is divided again.
    cFrond.ComputeSkin();
    v = cFrond.m_sLod0.m_cSkin.GetVertices();
    v[3].m_sWindData.m_afData[0] = 8.0f;
    cFrond.ComputeExtra(nullptr, 2.0f, true);
    EXPECT_EQ(v[3].m_sWindData.m_afData[0], 4.0f);
}

TEST_F(FrondAnchors, TheSecondaryWindRadiusGrowsToHalfTheWidestRow)
{
    CFrondNode& cFrond = AddFrond(5);
    ASSERT_TRUE(Compute(cFrond));
    ASSERT_GT(cFrond.m_fMaxRibExtent, 0.0f);
    OrlVec3 vecSum(0.0f, 0.0f, 0.0f);
    int nCount = 0;
    OrlVec4 vecAnchor(0.0f, 0.0f, 0.0f, 0.0f);
    float fRadius = 0.0f;
    cFrond.ComputeSecondaryWindAnchor(vecSum, nCount, vecAnchor, fRadius);
    EXPECT_FLOAT_EQ(fRadius, 0.5f * cFrond.m_fMaxRibExtent);
    fRadius = 1000.0f;
    cFrond.ComputeSecondaryWindAnchor(vecSum, nCount, vecAnchor, fRadius);
    EXPECT_FLOAT_EQ(fRadius, 1000.0f);
    cFrond.m_bPruned.store(true);
    fRadius = 0.0f;
    cFrond.ComputeSecondaryWindAnchor(vecSum, nCount, vecAnchor, fRadius);
    EXPECT_FLOAT_EQ(fRadius, 0.0f);
}
} // namespace

namespace
{
using dvtest::CFrondFixture;

class FrondWindLevel : public CFrondFixture
{
};

TEST_F(FrondWindLevel, TheRibsTakeALevelAboveTheParentsWhileTheModeHasOne)
{
    CFrondNode& cFrond = AddFrond(3);
    struct SCase
    {
        int m_nMode;
        bool m_bGamesRibs;
        bool m_bEffectsRibs;
        int m_nParentLevel;
        int m_nExpected;
    };
    const SCase asCases[] = {
        // At the ceiling (3 levels in the games mode, 5 in the effects mode) the parent's level holds.
        {6, true, false, -1, 0}, {6, true, false, 0, 1},  {6, true, false, 1, 2},
        {6, true, false, 2, 2},  {6, false, true, 0, -1}, {7, false, true, 3, 4},
        {7, false, true, 4, 4},  {7, true, false, 0, -1}, {9, true, true, 0, -1},
    };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_nMode * 100 + sCase.m_nParentLevel);
        Model().m_cWindStateMgr.SetMode(sCase.m_nMode);
        Set(cFrond, CFrondNode::REC_GAMES_RIBS_APPLY_WIND, sCase.m_bGamesRibs);
        Set(cFrond, CFrondNode::REC_VFX_RIBS_APPLY_WIND, sCase.m_bEffectsRibs);
        m_pParent->m_nWindLevel = sCase.m_nParentLevel;
        EXPECT_EQ(cFrond.GetBranchWindLevel(), sCase.m_nExpected);
    }
    Model().m_cWindStateMgr.SetMode(9);
}
} // namespace

// The frond's own placement on its line of ancestors (the anatomical anchor), the season-light share of
// its season, children on a flipped frond, and the growth pass.
#include "model/document/CObjectManager.h"
#include "model/generator/CForceGroup.h"

#include "scene/CForceObject.h"

#include "framework/CSplineProperty.h"

#include <algorithm>
#include <memory>

namespace
{
using dvtest::CFrondFixture;
using F = CFrondNode;

// A parent of size 10 that answers every anchor question with one point and remembers the asked
// percents; its growth progress is what the test sets.
class CAnsweringParent : public dvtest::CFrondParent
{
public:
    bool ComputeAnchorPoint(float fPercent, float, int nAnchor, OrlVec3& vecPosition, OrlMatrix3&,
                            OrlMatrix3&, float&, float&, SWeldHints*, unsigned int, CGenerator*,
                            bool) override
    {
        m_vAsked.push_back(fPercent);
        m_vAnchors.push_back(nAnchor);
        vecPosition = m_vecPoint;
        return m_bAnswers;
    }
    float GetSize() override { return m_fSize; }
    SGrowthProgress GetGrowthProgress() override { return m_sGrowth; }

    OrlVec3 m_vecPoint{1.0f, 2.0f, 3.0f};
    bool m_bAnswers = true;
    float m_fSize = 10.0f;
    std::vector<float> m_vAsked;
    std::vector<int> m_vAnchors;
    SGrowthProgress m_sGrowth;
};

class FrondPlacement : public CFrondFixture
{
protected:
    CFrondNode& Placed()
    {
        auto pParent = std::make_unique<CAnsweringParent>();
        m_pAnswering = pParent.get();
        CFrondNode& cFrond = AddFrond(5, nullptr, std::move(pParent));
        EXPECT_TRUE(Compute(cFrond));
        cFrond.m_fStartDistance = 2.0f;
        cFrond.m_fAbsoluteStartPercent = 0.25f;
        cFrond.m_vecStartPosition = OrlVec3(0.0f, 0.0f, 5.0f);
        return cFrond;
    }
    // A season light at vecAt bound to the generator, its group switched on (or off) at strength 1.
    CForceObject* SeasonLight(const OrlVec3& vecAt, bool bOn = true)
    {
        CForceObject* pForce = CObjectManager::NewForceObject(&Model(), CForceObject::FORCE_SEASON_LIGHT);
        EXPECT_NE(pForce, nullptr);
        if (pForce == nullptr)
        {
            return nullptr;
        }
        pForce->SetTranslation(vecAt);
        pForce->GetStrengthProperty()->SetAsDouble(1.0);
        // The force reads its place at the start of a compute.
        pForce->InitForCompute();
        Model().UpdateForcesOnGenerators();
        for (const CForceGroup& cGroup : m_cGenerator.GetForceGroups())
        {
            if (cGroup.GetForceObject() == pForce && cGroup.GetProperty() != nullptr)
            {
                // The group's strength is its curve's value, as the property bar and documents set it.
                cGroup.GetProperty()->m_bEnabled = bOn;
                cGroup.GetProperty()->m_fValue = 1.0f;
                cGroup.GetProperty()->MarkAsDirty();
            }
        }
        return pForce;
    }
    // The force's vector at vecAt, as the season asks for it.
    static OrlVec3 ForceAt(CForceObject& cForce, const OrlVec3& vecAt)
    {
        OrlVec3 vecOut(0.0f, 0.0f, 0.0f);
        const OrlMatrix3 matIdentity;
        cForce.Compute(false, 2, 1.0f, vecAt, matIdentity, vecAt, matIdentity, OrlVec3::kUnitZ,
                       OrlVec3::kUnitZ, vecOut, 0);
        return vecOut;
    }
    float Season(CFrondNode& cFrond)
    {
        bool bDropped = true;
        bool bGone = true;
        const float f = cFrond.GetSeasonPercent(bDropped, bGone);
        EXPECT_FALSE(bDropped || bGone);
        return f;
    }

    CAnsweringParent* m_pAnswering = nullptr;
};

// A season light adds (F̂ · d + 1) / 2 × |F| to the season, with F its force at the frond's start and d
// the frond's direction from its anatomical anchor; of several lights the largest share counts.
TEST_F(FrondPlacement, SeasonLightsAddTheLargestShareByHowTheFrondLinesUpWithTheirForce)
{
    CFrondNode& cFrond = Placed();
    Set(cFrond, F::REC_SEASON_TIME_SCALE, 0.0f);
    Set(cFrond, F::REC_SEASON_START_OFFSET, 0.0f);
    // The frond runs up the Z axis from the anchor (0, 0, 3) to its start (0, 0, 5).
    m_pAnswering->m_vecPoint = OrlVec3(0.0f, 0.0f, 3.0f);
    const OrlVec3 d(0.0f, 0.0f, 1.0f);
    const OrlVec3& S = cFrond.m_vecStartPosition;
    ASSERT_FLOAT_EQ(Season(cFrond), 0.0f);
    struct SLight
    {
        const char* m_szWhat;
        OrlVec3 m_vecAt;
        bool m_bOn;
        // The share the light's force gives: (F̂ · d + 1) / 2 of its length.
        float m_fShare;
    };
    // A light draws the frond toward it: behind the frond its force runs against the frond, off to the
    // side it crosses it, ahead it runs with it.
    const SLight asLights[] = {
        {"behind", OrlVec3(0.0f, 0.0f, -30.0f), true, 0.0f},
        {"beside", OrlVec3(6.0f, 0.0f, 5.0f), true, 0.5f},
        {"ahead, switched off", OrlVec3(0.0f, 0.0f, 6.0f), false, 1.0f},
        {"ahead", OrlVec3(0.0f, 0.0f, 9.0f), true, 1.0f},
    };
    float fLargest = 0.0f;
    for (const SLight& sLight : asLights)
    {
        SCOPED_TRACE(sLight.m_szWhat);
        CForceObject* pLight = SeasonLight(sLight.m_vecAt, sLight.m_bOn);
        ASSERT_NE(pLight, nullptr);
        const OrlVec3 vecForce = ForceAt(*pLight, S);
        const float fLength = vecForce.Length();
        ASSERT_GT(fLength, 0.0f);
        EXPECT_NEAR((vecForce / fLength).Dot(d), 2.0f * sLight.m_fShare - 1.0f, 1e-4f);
        if (sLight.m_bOn)
        {
            fLargest = std::max(fLargest, sLight.m_fShare * fLength);
        }
        EXPECT_NEAR(Season(cFrond), std::min(fLargest, 1.0f), 1e-4f);
    }
    ASSERT_GT(fLargest, 0.0f);
    // The force grows with the groups' strength, and so does the share.
    for (float fStrength : {0.5f, 0.0f})
    {
        SCOPED_TRACE(fStrength);
        for (const CForceGroup& cGroup : m_cGenerator.GetForceGroups())
        {
            cGroup.GetProperty()->m_fValue = fStrength;
            cGroup.GetProperty()->MarkAsDirty();
        }
        EXPECT_NEAR(Season(cFrond), std::min(fStrength * fLargest, 1.0f), 1e-4f);
    }
    for (const CForceGroup& cGroup : m_cGenerator.GetForceGroups())
    {
        cGroup.GetProperty()->m_fValue = 1.0f;
        cGroup.GetProperty()->MarkAsDirty();
    }
    // The share adds to the offsets before the clamp.
    Set(cFrond, F::REC_SEASON_START_OFFSET, -0.5f * fLargest);
    EXPECT_NEAR(Season(cFrond), std::min(0.5f * fLargest, 1.0f), 1e-4f);
    Set(cFrond, F::REC_SEASON_START_OFFSET, 1.0f);
    EXPECT_FLOAT_EQ(Season(cFrond), 1.0f);
}

TEST_F(FrondPlacement, TheAnatomicalAnchorAsksTheAncestorAtTheLevelsAbove)
{
    CFrondNode& cFrond = Placed();
    // Levels 0: the frond itself at its own start percent plus the offset; without an anchor of its own
    // the frond hands the question to its parent, with the frond's anchor index.
    const OrlVec3 vecAt = cFrond.ComputeAnatomicalAnchor(0, 0.5f);
    EXPECT_TRUE(vecAt == m_pAnswering->m_vecPoint);
    ASSERT_EQ(m_pAnswering->m_vAsked.size(), 1u);
    EXPECT_FLOAT_EQ(m_pAnswering->m_vAsked[0], 0.75f);
    EXPECT_EQ(m_pAnswering->m_vAnchors[0], cFrond.m_nAnchorIndex);
    // One level up (or more than there are: the walk stops at the top), at the frond's percent there; the
    // percent stays within [0, 1].
    for (int nLevels : {1, 5})
    {
        m_pAnswering->m_vAsked.clear();
        EXPECT_TRUE(cFrond.ComputeAnatomicalAnchor(nLevels, 0.9f) == m_pAnswering->m_vecPoint) << nLevels;
        ASSERT_EQ(m_pAnswering->m_vAsked.size(), 1u);
        EXPECT_FLOAT_EQ(m_pAnswering->m_vAsked[0], 1.0f);
    }
    const OrlVec3 vecNone(0.0f, 0.0f, 0.0f);
    // An ancestor without size, an anchor refused, a frond the parent gave no distance: the origin.
    m_pAnswering->m_fSize = 0.0f;
    EXPECT_TRUE(cFrond.ComputeAnatomicalAnchor(1, 0.0f) == vecNone);
    m_pAnswering->m_fSize = 10.0f;
    m_pAnswering->m_bAnswers = false;
    EXPECT_TRUE(cFrond.ComputeAnatomicalAnchor(1, 0.0f) == vecNone);
    m_pAnswering->m_bAnswers = true;
    cFrond.m_fStartDistance = 0.0f;
    m_pAnswering->m_vAsked.clear();
    EXPECT_TRUE(cFrond.ComputeAnatomicalAnchor(1, 0.0f) == vecNone);
    EXPECT_TRUE(m_pAnswering->m_vAsked.empty());
}

TEST_F(FrondPlacement, TheGrowthPassRebuildsTheFrondOrHidesAndClearsIt)
{
    CFrondNode& cFrond = Placed();
    const unsigned int uiVertices = cFrond.m_sLod0.m_cSkin.GetNumVertices();
    ASSERT_GT(uiVertices, 0u);
    const std::size_t uiRows = cFrond.m_vSuperVertices.size();
    // The speed curve falls from 1 at no progress to 0 when the parent has grown.
    Curve(F::REC_GROWTH_SPEED_SCALE).SelectPreset(OrlBezierSpline::PRESET_LINEAR_DECAY);
    struct SCase
    {
        const char* m_szWhat;
        float m_fProgress;
        bool m_bParentHidden;
        bool m_bEliminated;
        bool m_bBuilt;
    };
    const SCase asCases[] = {
        {"growing", 0.5f, false, false, true},
        {"speed 0 at the parent's progress", 1.0f, false, false, false},
        {"parent hidden by growth", 0.5f, true, false, false},
        {"knocked out by collision", 0.5f, false, true, false},
        {"growing again", 0.25f, false, false, true},
    };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_szWhat);
        m_pAnswering->m_sGrowth.m_bHasData = true;
        m_pAnswering->m_sGrowth.m_fProgress = sCase.m_fProgress;
        m_pAnswering->m_bNotGrown.store(sCase.m_bParentHidden);
        cFrond.m_bEliminatedDuringCollision.store(sCase.m_bEliminated);
        cFrond.m_bValidPosition.store(!sCase.m_bBuilt);
        cFrond.ComputeForGrowth();
        EXPECT_FALSE(cFrond.m_bComputingForGrowth);
        EXPECT_EQ(cFrond.m_bNotGrown.load(), !sCase.m_bBuilt);
        if (sCase.m_bBuilt)
        {
            EXPECT_TRUE(cFrond.m_bValidPosition.load());
        }
        EXPECT_EQ(cFrond.m_sLod0.m_cSkin.GetNumVertices(), sCase.m_bBuilt ? uiVertices : 0u);
        if (sCase.m_bBuilt)
        {
            EXPECT_EQ(cFrond.m_vSuperVertices.size(), uiRows);
        }
        // The frond answers the parent's growth progress as its own.
        EXPECT_FLOAT_EQ(cFrond.GetGrowthProgress().m_fProgress, sCase.m_fProgress);
    }
    // A parent spine the guides cannot use: no skin, and the frond is not valid.
    m_pParent->m_vSpine.resize(1);
    cFrond.m_bEliminatedDuringCollision.store(false);
    cFrond.ComputeForGrowth();
    EXPECT_FALSE(cFrond.m_bValidPosition.load());
    EXPECT_FALSE(cFrond.m_bComputingForGrowth);
}

// The flipped frond's anchors: the corners of the anchor's triangle are taken with the last two
// swapped, so that a child keeps its place on the mesh (the weights fall on the same mesh corners) and
// its frame follows the face in the mesh's own corner order.
class FrondFlippedAnchors : public CFrondFixture
{
protected:
    static SMeshInfo::SLod Card()
    {
        SMeshInfo::SLod sLevel;
        const float afCorners[4][2] = {{-0.5f, 0.0f}, {0.5f, 0.0f}, {0.5f, 1.0f}, {-0.5f, 1.0f}};
        for (const auto& afCorner : afCorners)
        {
            SMeshAssetVertex sVertex;
            sVertex.m_vecPosition = OrlVec3(afCorner[0], afCorner[1], 0.0f);
            sVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
            sVertex.m_vecBinormal = OrlVec3(0.0f, 1.0f, 0.0f);
            sVertex.m_vecTangent = OrlVec3(1.0f, 0.0f, 0.0f);
            sVertex.m_vecTexCoords = OrlVec2(afCorner[0] + 0.5f, afCorner[1]);
            sLevel.m_vVertices.push_back(sVertex);
        }
        sLevel.m_vTriangles = {0, 1, 2, 0, 2, 3};
        sLevel.m_cExtents = OrlBox3(OrlVec3(-0.5f, 0.0f, 0.0f), OrlVec3(0.5f, 1.0f, 0.0f));
        sLevel.m_cOrigExtents = sLevel.m_cExtents;
        sLevel.m_bValid = true;
        SMeshInfo::SAnchor sAnchor;
        sAnchor.m_nTriangle = 3;
        sAnchor.m_fDistance = 0.5f;
        // Unequal weights, so that a swap that reached the point would show.
        sAnchor.m_vecWeights1 = OrlVec3(0.2f, 0.5f, 0.3f);
        sAnchor.m_vecWeights2 = OrlVec3(0.1f, 0.1f, 0.8f);
        sLevel.m_vAnchors.push_back(sAnchor);
        return sLevel;
    }
    struct SPlaced
    {
        OrlVec3 m_vecPoint;
        OrlVec3 m_vecMeshCorners[3];
        OrlMatrix3 m_matFrame;
    };
    // The child's point and frame on the frond (flipped or not), and the skin vertices of the mesh's
    // corners of the anchor's triangle, in the mesh's order.
    SPlaced Place(bool bFlip)
    {
        CFrondNode& cFrond = AddFrond(5);
        UseMesh(Card());
        Set(cFrond, F::REC_MATERIAL_FLIP, bFlip);
        Set(cFrond, F::REC_HEIGHT_AMOUNT, 0.0f);
        EXPECT_TRUE(Compute(cFrond));
        EXPECT_EQ(cFrond.m_bFlipped, bFlip);
        SPlaced sPlaced;
        OrlMatrix3 M2(true);
        float fDistance = 0.0f;
        float fScale = 0.0f;
        sPlaced.m_matFrame = OrlMatrix3(true);
        EXPECT_TRUE(cFrond.ComputeAnchorPoint(0.5f, 0.0f, 0, sPlaced.m_vecPoint, sPlaced.m_matFrame, M2,
                                              fDistance, fScale, nullptr, 0, &m_cGenerator, false));
        const CSkin& cSkin = cFrond.m_sLod0.m_cSkin;
        const unsigned int* pIndices = cSkin.GetIndices();
        // The flip reverses the winding: the triangle (a, b, c) is stored as (a, c, b).
        const unsigned int auiMesh[3] = {pIndices[3], pIndices[bFlip ? 5 : 4], pIndices[bFlip ? 4 : 5]};
        for (int k = 0; k < 3; ++k)
        {
            sPlaced.m_vecMeshCorners[k] = cSkin.GetVertices()[auiMesh[k]].m_vecPosition;
        }
        return sPlaced;
    }

    int m_nNormalAxis = 0;
    int m_nDirectionAxis = 0;
};

TEST_F(FrondFlippedAnchors, AChildKeepsItsPlaceOnTheMeshAndItsFrameFollowsTheMeshsCornerOrder)
{
    for (bool bFlip : {false, true})
    {
        SCOPED_TRACE(bFlip);
        const SPlaced s = Place(bFlip);
        const OrlVec3* K = s.m_vecMeshCorners;
        const OrlVec3 vecExpected = K[0] * 0.2f + K[1] * 0.5f + K[2] * 0.3f;
        EXPECT_NEAR((s.m_vecPoint - vecExpected).Length(), 0.0f, 1e-4f);
        // The face normal of the mesh's corner order and the direction to the second point are axes of
        // the child's frame, the same axes, signed alike, flipped or not.
        OrlVec3 n = (K[1] - K[0]).Cross(K[2] - K[0]);
        n.Normalize();
        OrlVec3 D = K[0] * 0.1f + K[1] * 0.1f + K[2] * 0.8f - s.m_vecPoint;
        D.Normalize();
        const auto Axis = [&s](const OrlVec3& v)
        {
            for (int k = 0; k < 3; ++k)
            {
                OrlVec3 e(0.0f, 0.0f, 0.0f);
                (k == 0 ? e.x : k == 1 ? e.y : e.z) = 1.0f;
                const float d = (s.m_matFrame * e).Dot(v);
                if (std::fabs(std::fabs(d) - 1.0f) < 1e-3f)
                {
                    return d > 0.0f ? k + 1 : -(k + 1);
                }
            }
            return 0;
        };
        const int nNormal = Axis(n);
        const int nDirection = Axis(D);
        EXPECT_NE(nNormal, 0);
        EXPECT_NE(nDirection, 0);
        if (!bFlip)
        {
            m_nNormalAxis = nNormal;
            m_nDirectionAxis = nDirection;
        }
        else
        {
            EXPECT_EQ(nNormal, m_nNormalAxis);
            EXPECT_EQ(nDirection, m_nDirectionAxis);
        }
    }
}
} // namespace
