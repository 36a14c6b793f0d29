// One rib of a frond row: a straight rib without shape values, how the left-right variance scales the
// shape values, roll on the two sides, the growth velocity, the rib's own wind level by wind mode, and
// geometry forces that block the rib or are not ready for the frond's generator.
#include "generators/card/CFrondNode.h"

#include "model/document/CObjectManager.h"
#include "model/node/CNodeRecords.h"
#include "model/tree/CTreeModel.h"

#include "scene/CForceObject.h"

#include "assets/CAssets.h"
#include "assets/SMeshInfo.h"

#include "framework/OrlMultiProperty.h"
#include "framework/OrlProperty.h"

#include "tests/generators/card/FrondNodeFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using dvtest::CFrondFixture;
using F = CFrondNode;
constexpr float c_fTolerance = 1e-5f;

// A geometry force whose collision answers m_nCode from the third step on, with the direction turned to
// +X for code 1, and nothing before.
class CAnsweringForce : public CForceObject
{
public:
    CAnsweringForce()
    {
        GetTypeProperty()->SetAsInt(FORCE_GEOMETRY);
        GetEnabledProperty()->SetAsBool(true);
    }
    int Collide(const OrlVec3& /*vecReference*/, const OrlVec3& /*vecPosition*/, OrlVec3& vecDirection,
                float /*fStep*/, float /*fRadiusHere*/, float /*fRadiusNext*/, float /*fDistance*/,
                int /*nBehavior*/, bool& bHit, bool& bTookPart) override
    {
        bTookPart = true;
        bHit = false;
        if (m_nCalls++ < 2)
        {
            return COLLISION_NONE;
        }
        bHit = true;
        if (m_nCode == COLLISION_DIRECTION_CHANGED)
        {
            vecDirection = OrlVec3::kUnitX;
        }
        return m_nCode;
    }
    int m_nCode = COLLISION_NONE;
    int m_nCalls = 0;
};

class FrondSpine : public CFrondFixture
{
protected:
    std::vector<CSpineVertex> Rib(CFrondNode& cFrond, bool bSide, float fVariance, int nSegments = 5)
    {
        std::vector<CSpineVertex> vRib;
        OrlMatrix3 matFrame(true);
        EXPECT_TRUE(cFrond.ComputeSpine(vRib, nSegments, OrlVec3(1.0f, 2.0f, 3.0f), matFrame, 0.5f, bSide,
                                        0.5f, fVariance, SBranchWindData(), OrlVec3(0.0f, 0.0f, 0.25f),
                                        nullptr));
        return vRib;
    }

    // A geometry force over a mesh asset of its own, a two-sided square wall 100 wide through vecCentre
    // across vecNormal, whose first behaviour set collides with nAction (0 none, 1 obstruct, 2 prune,
    // 3 stop, 4 remove), linked to the frond at strength 1.
    CForceObject& Wall(CFrondNode& cFrond, const OrlVec3& vecCentre, OrlVec3 vecNormal, int nAction)
    {
        vecNormal.Normalize();
        OrlVec3 vecAcross = std::fabs(vecNormal.x) < 0.9f ? OrlVec3::kUnitX : OrlVec3::kUnitY;
        vecAcross = vecAcross - vecNormal * vecAcross.Dot(vecNormal);
        vecAcross.Normalize();
        const OrlVec3 vecThird = vecNormal.Cross(vecAcross);
        SMeshInfo::SLod sLevel;
        for (int i = 0; i < 4; ++i)
        {
            SMeshAssetVertex v;
            v.m_vecPosition =
                vecCentre + vecAcross * ((i & 1) ? 50.0f : -50.0f) + vecThird * ((i & 2) ? 50.0f : -50.0f);
            v.m_vecNormal = vecNormal;
            sLevel.m_vVertices.push_back(v);
        }
        sLevel.m_vTriangles = {0, 1, 3, 0, 3, 2, 0, 3, 1, 0, 2, 3};
        sLevel.m_bValid = true;
        CAssets& cAssets = *Model().GetAssets();
        CAssets::SMesh& sMesh = cAssets.Meshes()[cAssets.MakeNewMesh("Wall", -1)];
        sMesh.m_vLods.assign(1, sLevel);
        CForceObject* pForce = CObjectManager::NewForceObject(&Model(), CForceObject::FORCE_GEOMETRY);
        EXPECT_NE(pForce, nullptr);
        pForce->GetMeshProperty()->SetAsInt(sMesh.m_nId);
        pForce->GetBehaviorSets()->GetProperty(0, 3)->SetAsInt(nAction);
        Link(cFrond, *pForce);
        return *pForce;
    }
    // The force's groups of the frond: enabled on the generator at strength 1; the force ready for a
    // compute.
    static void Link(CFrondNode& cFrond, CForceObject& cForce)
    {
        cForce.MaDestroyEmbreeScene();
        cForce.InitForCompute();
        CNode::SForceOffsetProperty sLink;
        sLink.m_pForce = &cForce;
        sLink.m_fStrength = 1.0f;
        sLink.m_bEnabledOnGenerator = true;
        cFrond.m_vForceOffsetProperties.push_back(sLink);
    }
};

TEST_F(FrondSpine, WithoutShapeValuesARibIsStraightAndEvenlySampled)
{
    CFrondNode& cFrond = AddFrond();
    const std::vector<CSpineVertex> vRib = Rib(cFrond, true, 0.0f);
    ASSERT_EQ(vRib.size(), 5u);
    for (std::size_t i = 0; i < vRib.size(); ++i)
    {
        EXPECT_EQ(vRib[i].m_vPosition.x, 1.0f);
        EXPECT_EQ(vRib[i].m_vPosition.y, 2.0f);
        EXPECT_NEAR(vRib[i].m_vPosition.z, 3.0f + 0.5f * static_cast<float>(i), c_fTolerance);
        EXPECT_EQ(vRib[i].m_fPercent, static_cast<float>(i) / 4.0f);
        EXPECT_TRUE(vRib[i].m_mFrame == OrlMatrix3(true));
        // Without growth there is no growth velocity.
        EXPECT_EQ(vRib[i].m_vGrowth.LengthSquared(), 0.0f);
    }
}

// A variance of -1 takes the gravity, fold and curl of a main rib away, but not its roll.
TEST_F(FrondSpine, VarianceMinusOneCancelsGravityFoldAndCurlButNotRoll)
{
    CFrondNode& cShaped = AddFrond();
    Set(cShaped, F::REC_GRAVITY, 2.0f);
    Set(cShaped, F::REC_FOLD, 0.5f);
    Set(cShaped, F::REC_CURL, 1.0f);
    Set(cShaped, F::REC_ROLL, 0.25f);
    CFrondNode& cRolled = AddNode(m_pParent);
    Set(cRolled, F::REC_ROLL, 0.25f);
    const std::vector<CSpineVertex> vCancelled = Rib(cShaped, true, -1.0f);
    const std::vector<CSpineVertex> vRolled = Rib(cRolled, true, 0.0f);
    const std::vector<CSpineVertex> vStraight = Rib(AddNode(m_pParent), true, 0.0f);
    for (std::size_t i = 0; i < vCancelled.size(); ++i)
    {
        EXPECT_TRUE(vCancelled[i].m_vPosition == vRolled[i].m_vPosition) << i;
    }
    EXPECT_GT(vRolled.back().m_vPosition.DistanceTo(vStraight.back().m_vPosition), 0.1f);
    // Unscaled, the shape bends the rib.
    const std::vector<CSpineVertex> vShaped = Rib(cShaped, true, 0.0f);
    EXPECT_GT(vShaped.back().m_vPosition.DistanceTo(vRolled.back().m_vPosition), 0.1f);
}

TEST_F(FrondSpine, RollTurnsTheTwoSidesOppositeWays)
{
    CFrondNode& cFrond = AddFrond();
    Set(cFrond, F::REC_ROLL, 0.25f);
    const OrlVec3 vecFirst = Rib(cFrond, true, 0.0f).back().m_vPosition - OrlVec3(1.0f, 2.0f, 3.0f);
    const OrlVec3 vecSecond = Rib(cFrond, false, 0.0f).back().m_vPosition - OrlVec3(1.0f, 2.0f, 3.0f);
    EXPECT_GT(std::fabs(vecFirst.x), 0.1f);
    EXPECT_NEAR(vecFirst.x, -vecSecond.x, c_fTolerance);
    EXPECT_NEAR(vecFirst.z, vecSecond.z, c_fTolerance);
}

TEST_F(FrondSpine, WhileGrowingTheFirstSampleMovesWithItsRow)
{
    CFrondNode& cFrond = AddFrond();
    cFrond.m_bComputingForGrowth = true;
    const std::vector<CSpineVertex> vRib = Rib(cFrond, true, 0.0f);
    EXPECT_TRUE(vRib.front().m_vGrowth == OrlVec3(0.0f, 0.0f, 0.25f));
}

// A row's two ribs grown as a pair are the bytes of the two grown one after the other: shaped with
// unequal variances, while growing, for a section, and under a force, where the ribs are grown in turn.
TEST_F(FrondSpine, ARowsRibPairMatchesItsRibsGrownOneAfterTheOther)
{
    struct SCase
    {
        const char* m_pszName;
        bool m_bGrowing;
        bool m_bSection;
        bool m_bForce;
    };
    const SCase asCases[] = {{"shaped", false, false, false},
                             {"growing", true, false, false},
                             {"section", false, true, false},
                             {"force", false, false, true}};
    const auto SameBytes = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_pszName);
        CFrondNode& cFrond = AddFrond();
        Set(cFrond, F::REC_GRAVITY, 0.7f);
        Set(cFrond, F::REC_FOLD, 0.3f);
        Set(cFrond, F::REC_CURL, 0.4f);
        Set(cFrond, F::REC_ROLL, 0.15f);
        cFrond.m_bComputingForGrowth = sCase.m_bGrowing;
        CFrondNode::SExtraSpine sSection;
        sSection.m_fGravityOffset = 0.5f;
        sSection.m_fCurlVariance = -0.25f;
        CFrondNode::SExtraSpine* pSection = sCase.m_bSection ? &sSection : nullptr;
        // A linked force that leaves the rib alone still has the pair grow its ribs one after the other.
        CAnsweringForce cPairForce;
        cPairForce.m_nCode = CForceObject::COLLISION_NONE;
        if (sCase.m_bForce)
        {
            Link(cFrond, cPairForce);
        }
        OrlMatrix3 matFirst(true);
        matFirst.RotateX(90.0f);
        OrlMatrix3 matSecond(true);
        matSecond.RotateX(-90.0f);
        const OrlVec3 vecStart(1.0f, 2.0f, 3.0f);
        const OrlVec3 vecGrowth(0.0f, 0.1f, 0.25f);
        SBranchWindData sWind;
        sWind.m_afData[0] = 0.5f;
        std::vector<CSpineVertex> vApart0;
        std::vector<CSpineVertex> vApart1;
        ASSERT_TRUE(cFrond.ComputeSpine(vApart0, 7, vecStart, matSecond, 0.5f, false, 0.4f, 0.3f, sWind,
                                        vecGrowth, pSection));
        ASSERT_TRUE(cFrond.ComputeSpine(vApart1, 7, vecStart, matFirst, 0.5f, true, 0.4f, -0.2f, sWind,
                                        vecGrowth, pSection));
        cPairForce.m_nCalls = 0;
        std::vector<CSpineVertex> vPair0;
        std::vector<CSpineVertex> vPair1(3);
        ASSERT_TRUE(cFrond.ComputeRibPair(vPair0, vPair1, 7, vecStart, matSecond, matFirst, 0.5f, 0.4f, 0.3f,
                                          -0.2f, sWind, vecGrowth, pSection));
        ASSERT_EQ(vPair0.size(), vApart0.size());
        ASSERT_EQ(vPair1.size(), vApart1.size());
        for (std::size_t i = 0; i < vApart0.size(); ++i)
        {
            SCOPED_TRACE(i);
            for (int nSide = 0; nSide < 2; ++nSide)
            {
                const CSpineVertex& a = (nSide == 0 ? vApart0 : vApart1)[i];
                const CSpineVertex& b = (nSide == 0 ? vPair0 : vPair1)[i];
                EXPECT_TRUE(SameBytes(a.m_vPosition, b.m_vPosition)) << nSide;
                EXPECT_TRUE(SameBytes(a.m_mFrame, b.m_mFrame)) << nSide;
                EXPECT_TRUE(SameBytes(a.m_vGrowth, b.m_vGrowth)) << nSide;
                EXPECT_TRUE(SameBytes(a.m_fPercent, b.m_fPercent)) << nSide;
                EXPECT_TRUE(SameBytes(a.m_sWindData, b.m_sWindData)) << nSide;
            }
        }
        // The two sides differ, so a pair that swapped or shared its ribs would show.
        EXPECT_GT(vPair0.back().m_vPosition.DistanceTo(vPair1.back().m_vPosition), 0.1f);
    }
}

// A row's ribs, its own pair and two or three sections' pairs (more than are grown in turns at once), are
// the bytes of ComputeSpine's ribs one after the other, with and without a force; also when a variance of
// -1 takes the gravity, and with it the turn, from the first side's own rib alone.
TEST_F(FrondSpine, ARowsRibsMatchTheirRibsGrownOneAfterTheOther)
{
    const auto SameBytes = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; };
    struct SCase
    {
        bool m_bForce;
        std::size_t m_uiSections;
        float m_fVariance0;
    };
    const SCase asCases[] = {{false, 3, 0.1f}, {true, 3, 0.1f}, {false, 2, -1.0f}, {true, 2, -1.0f}};
    for (const SCase& sCase : asCases)
    {
        const bool bForce = sCase.m_bForce;
        const float fVariance0 = sCase.m_fVariance0;
        SCOPED_TRACE(testing::Message() << bForce << " " << sCase.m_uiSections << " " << fVariance0);
        CFrondNode& cFrond = AddFrond();
        Set(cFrond, F::REC_GRAVITY, 0.6f);
        Set(cFrond, F::REC_CURL, 0.3f);
        Set(cFrond, F::REC_ROLL, 0.2f);
        CAnsweringForce cForce;
        if (bForce)
        {
            Link(cFrond, cForce);
        }
        const std::size_t uiSections = sCase.m_uiSections;
        cFrond.m_vExtraSpines.resize(uiSections);
        for (std::size_t k = 0; k < uiSections; ++k)
        {
            cFrond.m_vExtraSpines[k].m_fGravityOffset = 0.2f * static_cast<float>(k + 1);
            cFrond.m_vExtraSpines[k].m_fRollVariance = -0.1f * static_cast<float>(k);
        }
        CFrondNode::SSuperVertex cRow;
        cRow.m_vPosition = OrlVec3(1.0f, 2.0f, 3.0f);
        cRow.m_vGrowth = OrlVec3(0.0f, 0.0f, 0.25f);
        cRow.m_sWindData.m_afData[1] = 0.75f;
        OrlMatrix3 matFirst(true);
        matFirst.RotateX(90.0f);
        OrlMatrix3 matSecond(true);
        matSecond.RotateX(-90.0f);
        ASSERT_TRUE(
            cFrond.ComputeRowRibs(cRow, 6, matSecond, matFirst, 0.5f, 0.6f, fVariance0, -0.3f, uiSections));
        ASSERT_EQ(cRow.m_vExtraRibs0.size(), uiSections);
        ASSERT_EQ(cRow.m_vExtraRibs1.size(), uiSections);
        for (std::size_t uiRib = 0; uiRib < 2u * (1u + uiSections); ++uiRib)
        {
            SCOPED_TRACE(uiRib);
            const bool bSide = (uiRib & 1u) != 0;
            const std::size_t uiPair = uiRib / 2u;
            const std::vector<CSpineVertex>& vRow =
                uiPair == 0 ? (bSide ? cRow.m_vRib1 : cRow.m_vRib0)
                            : (bSide ? cRow.m_vExtraRibs1 : cRow.m_vExtraRibs0)[uiPair - 1];
            std::vector<CSpineVertex> vApart;
            cForce.m_nCalls = 0;
            ASSERT_TRUE(cFrond.ComputeSpine(vApart, 6, cRow.m_vPosition, bSide ? matFirst : matSecond, 0.5f,
                                            bSide, 0.6f, bSide ? -0.3f : fVariance0, cRow.m_sWindData,
                                            cRow.m_vGrowth,
                                            uiPair == 0 ? nullptr : &cFrond.m_vExtraSpines[uiPair - 1]));
            ASSERT_EQ(vRow.size(), vApart.size());
            for (std::size_t i = 0; i < vApart.size(); ++i)
            {
                EXPECT_TRUE(SameBytes(vRow[i].m_vPosition, vApart[i].m_vPosition)) << i;
                EXPECT_TRUE(SameBytes(vRow[i].m_mFrame, vApart[i].m_mFrame)) << i;
                EXPECT_TRUE(SameBytes(vRow[i].m_fPercent, vApart[i].m_fPercent)) << i;
                EXPECT_TRUE(SameBytes(vRow[i].m_sWindData, vApart[i].m_sWindData)) << i;
            }
        }
        // The sections bend their ribs apart from the row's own.
        EXPECT_GT(cRow.m_vExtraRibs0.back().back().m_vPosition.DistanceTo(cRow.m_vRib0.back().m_vPosition),
                  0.01f);
    }
}

// Games wind gives the rib the level above its parent's, up to 2; visual effects up to 4.
TEST_F(FrondSpine, RibsTakeTheWindLevelAboveTheirParentsWhileOneIsLeft)
{
    struct SCase
    {
        int m_nMode;
        int m_nParentLevel;
        bool m_bReported;
    };
    const SCase asCases[] = {{6, 1, false}, {6, 2, true}, {7, 3, false}, {7, 4, true}};
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_nMode * 10 + sCase.m_nParentLevel);
        Model().m_cWindStateMgr.SetMode(sCase.m_nMode);
        ClearReports();
        CFrondNode& cFrond = AddFrond();
        Set(cFrond, F::REC_GAMES_RIBS_APPLY_WIND, true);
        Set(cFrond, F::REC_VFX_RIBS_APPLY_WIND, true);
        m_pParent->m_nWindLevel = sCase.m_nParentLevel;
        const std::vector<CSpineVertex> vRib = Rib(cFrond, true, 0.0f);
        EXPECT_EQ(Reported(63), sCase.m_bReported);
        const float* afData = vRib.back().m_sWindData.m_afData;
        if (sCase.m_bReported)
        {
            EXPECT_EQ(afData[4], SBranchWindData().m_afData[4]);
        }
        else if (sCase.m_nMode == 6)
        {
            // Level 2: its anchor is the rib's start, its weight the percent.
            EXPECT_EQ(afData[4], 1.0f);
            EXPECT_EQ(afData[6], 3.0f);
            EXPECT_NEAR(afData[7], 1.0f, c_fTolerance);
            EXPECT_NEAR(afData[9], PackNormalizedFloat(OrlVec3::kUnitZ), c_fTolerance);
        }
        else
        {
            // Level 4: the last group of three.
            EXPECT_NEAR(afData[9], PackArbitraryVector(OrlVec3(1.0f, 2.0f, 3.0f)), c_fTolerance);
            EXPECT_NEAR(afData[10], PackNormalizedFloat(OrlVec3::kUnitZ), c_fTolerance);
            EXPECT_NEAR(afData[11], 5.0f * 0.5f * 0.5f, c_fTolerance);
        }
    }
    Model().m_cWindStateMgr.SetMode(9);
}

// A wall across the rib halfway up: obstruction alone (the frond does not obstruct) and no action leave
// the rib as it is; a prune and a stop block it: the rib fails and the frond's skin is emptied.
TEST_F(FrondSpine, AGeometryForceThatPrunesOrStopsBlocksTheRib)
{
    struct SCase
    {
        int m_nAction;
        bool m_bBlocked;
    };
    const SCase asCases[] = {{0, false}, {1, false}, {2, true}, {3, true}};
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_nAction);
        CFrondNode& cFrond = AddFrond();
        Wall(cFrond, OrlVec3(1.0f, 2.0f, 4.2f), OrlVec3::kUnitZ, sCase.m_nAction);
        cFrond.m_sLod0.m_cSkin.SetNumVertices(3);
        ClearReports();
        std::vector<CSpineVertex> vRib;
        OrlMatrix3 matFrame(true);
        EXPECT_EQ(cFrond.ComputeSpine(vRib, 5, OrlVec3(1.0f, 2.0f, 3.0f), matFrame, 0.5f, true, 0.5f, 0.0f,
                                      SBranchWindData(), OrlVec3(0.0f, 0.0f, 0.0f), nullptr),
                  !sCase.m_bBlocked);
        EXPECT_EQ(cFrond.m_sLod0.m_cSkin.GetNumVertices(), sCase.m_bBlocked ? 0u : 3u);
        EXPECT_TRUE(Reports().empty());
        if (!sCase.m_bBlocked)
        {
            // The rib runs through the wall unbent.
            ASSERT_EQ(vRib.size(), 5u);
            EXPECT_NEAR(vRib.back().m_vPosition.z, 5.0f, c_fTolerance);
            EXPECT_EQ(vRib.back().m_vPosition.x, 1.0f);
        }
    }
}

// The answers a geometry force's collision can give besides those of a wall: from the third step on, a
// turned direction (code 1) bends the rest of the rib toward +X; a removal (code 4) blocks the rib; a code
// outside the table is an internal error that changes nothing.
TEST_F(FrondSpine, ATurnedCollisionBendsTheRibARemovalBlocksItAndAnUnknownCodeIsIgnored)
{
    struct SCase
    {
        int m_nCode;
        bool m_bBlocked;
        bool m_bTurned;
        bool m_bError;
    };
    const SCase asCases[] = {{1, false, true, false}, {4, true, false, false}, {7, false, false, true}};
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_nCode);
        CFrondNode& cFrond = AddFrond();
        CAnsweringForce cForce;
        cForce.m_nCode = sCase.m_nCode;
        Link(cFrond, cForce);
        cFrond.m_sLod0.m_cSkin.SetNumVertices(3);
        dvtest::SysApp().Clear();
        std::vector<CSpineVertex> vRib;
        OrlMatrix3 matFrame(true);
        EXPECT_EQ(cFrond.ComputeSpine(vRib, 5, OrlVec3(1.0f, 2.0f, 3.0f), matFrame, 0.5f, true, 0.5f, 0.0f,
                                      SBranchWindData(), OrlVec3(0.0f, 0.0f, 0.0f), nullptr),
                  !sCase.m_bBlocked);
        EXPECT_EQ(cFrond.m_sLod0.m_cSkin.GetNumVertices(), sCase.m_bBlocked ? 0u : 3u);
        EXPECT_EQ(dvtest::SysApp().Contains("<error>[INTERNAL ERROR - '" + cFrond.GetName() +
                                            "']Invalid collision type."),
                  sCase.m_bError);
        if (sCase.m_bBlocked)
        {
            continue;
        }
        ASSERT_EQ(vRib.size(), 5u);
        // Steps 0 and 1 run up; the turn at step 2 moves samples 3 and 4 along +X, half a unit each.
        EXPECT_NEAR(vRib[2].m_vPosition.z, 4.0f, c_fTolerance);
        EXPECT_NEAR(vRib[4].m_vPosition.x, sCase.m_bTurned ? 2.0f : 1.0f, c_fTolerance);
        EXPECT_NEAR(vRib[4].m_vPosition.z, sCase.m_bTurned ? 4.0f : 5.0f, c_fTolerance);
    }
}

// A frond that a wall blocks anywhere is not built: invalid, without a skin, and without a message.
TEST_F(FrondSpine, ABlockedRibLeavesTheFrondWithoutASkin)
{
    CFrondNode& cFrond = AddFrond();
    ASSERT_TRUE(Compute(cFrond));
    ASSERT_GT(cFrond.m_sLod0.m_cSkin.GetNumVertices(), 0u);
    ASSERT_FALSE(cFrond.m_vSuperVertices.empty());
    // A wall across the middle of the first row's first rib.
    const std::vector<CSpineVertex>& vRib = cFrond.m_vSuperVertices.front().m_vRib0;
    ASSERT_GE(vRib.size(), 2u);
    const OrlVec3 vecFirst = vRib.front().m_vPosition;
    const OrlVec3 vecLast = vRib.back().m_vPosition;
    Wall(cFrond, (vecFirst + vecLast) * 0.5f, vecLast - vecFirst, 3);
    ClearReports();
    EXPECT_FALSE(Compute(cFrond));
    EXPECT_EQ(cFrond.m_sLod0.m_cSkin.GetNumVertices(), 0u);
    EXPECT_FALSE(cFrond.m_bHasSkin.load());
    EXPECT_TRUE(Reports().empty());
}

// A geometry force made of another generator's skins, before that generator delivered them: the rib is
// complete, but it fails with message 101, once per rib. The source generator itself uses its own skins
// as they are.
TEST_F(FrondSpine, AGeometryForceWhoseSourcesHaveNotComputedReports101)
{
    CGenerator* pTree = m_cTree.Gen("Tree");
    ASSERT_NE(pTree, nullptr);
    struct SCase
    {
        const char* m_szWhat;
        CGenerator* m_pSource;
        bool m_bReady;
    };
    const SCase asCases[] = {{"another generator", pTree, false}, {"the frond's own", &m_cGenerator, true}};
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_szWhat);
        CFrondNode& cFrond = AddFrond();
        CForceObject* pForce = CObjectManager::NewForceObject(&Model(), CForceObject::FORCE_GEOMETRY);
        ASSERT_NE(pForce, nullptr);
        pForce->GetProperty("Mesh:Source")->SetAsInt(1);
        pForce->MaReplaceGenerators({sCase.m_pSource});
        Link(cFrond, *pForce);
        ClearReports();
        std::vector<CSpineVertex> vRib;
        OrlMatrix3 matFrame(true);
        EXPECT_EQ(cFrond.ComputeSpine(vRib, 5, OrlVec3(1.0f, 2.0f, 3.0f), matFrame, 0.5f, true, 0.5f, 0.0f,
                                      SBranchWindData(), OrlVec3(0.0f, 0.0f, 0.0f), nullptr),
                  sCase.m_bReady);
        ASSERT_EQ(vRib.size(), 5u);
        EXPECT_NEAR(vRib.back().m_vPosition.z, 5.0f, c_fTolerance);
        EXPECT_EQ(Count(101), sCase.m_bReady ? 0 : 1);
        // Through the frame pass: the frond fails on its first rib.
        ClearReports();
        EXPECT_EQ(Compute(cFrond), sCase.m_bReady);
        EXPECT_EQ(Reports(), sCase.m_bReady ? std::vector<int>{} : std::vector<int>{101});
    }
}
} // namespace
