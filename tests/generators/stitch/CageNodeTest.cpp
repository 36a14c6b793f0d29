#include "generators/stitch/CCageNode.h"

#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "generators/branch/CBranchNode.h"
#include "generators/kind/TIdentityNodeKind.h"
#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/services/SModelServices.h"

#include "model/tree/CTreeModel.h"

#include "geometry/CCatmullClark.h"
#include "geometry/CSkin.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlInputState.h"
#include "framework/OrlXMLInterface.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/generators/KindFixture.h"
#include "tests/support/geometry/SkinBytes.h"
#include "tests/support/model/ApplicationProperties.h"
#include "tests/support/model/ServicesWith.h"
#include "tests/support/model/TreeNodes.h"

#include <QTemporaryDir>
#include <omp.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
using dvtest::SysApp;

// A sub-division node with faces made by hand, two sub-division skins and the wind answers a test sets.
class CQuadNode : public TIdentityNodeKind<CQuadNode>
{
public:
    static ORL_GUID ClassId() { return ORL_GUID{0x5151u, 0x5151u, 0x5151u, {1, 2, 3, 4, 5, 6, 7, 8}}; }
    static ORL_GUID GeneratorGuid() { return ClassId(); }
    static const char* TypeName() { return "Quads under test"; }

    bool IsSubDivNode() const override { return m_bSubDivision; }
    std::vector<SSubDivFace>* GetFaces() override { return &m_vFaces; }
    CSkin* GetSubDivSkin(int nSlot) override
    {
        return nSlot >= 0 && nSlot < 2 && m_abHasSkin[nSlot] ? &m_acSkins[nSlot] : nullptr;
    }
    SBranchWindData GetWindConstructionData() override { return m_sWind; }
    int GetBranchWindLevel() override { return m_nWindLevel; }
    void FlagAsTroubleMaker() override { m_bTrouble = true; }
    bool IsTroubleMaker() override { return m_bTrouble; }

    // A quad of the corners given in winding order, into slot nSlot, its texture coordinates those of the
    // unit square's corners unless given.
    SSubDivFace& AddQuad(const std::array<OrlVec3, 4>& aCorners, int nSlot = 0,
                         const std::array<OrlVec2, 4>& aUv = {OrlVec2(0, 0), OrlVec2(1, 0), OrlVec2(1, 1),
                                                              OrlVec2(0, 1)})
    {
        SSubDivFace sFace;
        sFace.m_pOwner = this;
        sFace.m_nPart = nSlot;
        sFace.m_bActive = true;
        sFace.m_bQuad = true;
        for (std::size_t k = 0; k < 4; ++k)
        {
            sFace[k].m_vecPosition = aCorners[k];
            sFace[k].m_fU = aUv[k].x;
            sFace[k].m_fV = aUv[k].y;
        }
        m_vFaces.push_back(sFace);
        return m_vFaces.back();
    }

    std::vector<SSubDivFace> m_vFaces;
    CSkin m_acSkins[2];
    bool m_abHasSkin[2] = {true, true};
    bool m_bSubDivision = true;
    bool m_bTrouble = false;
    SBranchWindData m_sWind;
    int m_nWindLevel = -1;
};

// The unit square in the XY plane, counter-clockwise from the origin, moved by (x, y).
std::array<OrlVec3, 4> Square(float x = 0.0f, float y = 0.0f, float fSize = 1.0f)
{
    return {OrlVec3(x, y, 0), OrlVec3(x + fSize, y, 0), OrlVec3(x + fSize, y + fSize, 0),
            OrlVec3(x, y + fSize, 0)};
}

// The positions a skin's quads use, in index order.
std::vector<OrlVec3> QuadPositions(const CSkin& cSkin)
{
    std::vector<OrlVec3> v;
    for (unsigned int i = 0; i < cSkin.GetNumIndices(); ++i)
    {
        v.push_back(cSkin.GetVertices()[cSkin.GetIndices()[i]].m_vecPosition);
    }
    return v;
}

bool HasVertexAt(const CSkin& cSkin, const OrlVec3& p, float fTolerance = 1e-6f)
{
    for (unsigned int i = 0; i < cSkin.GetNumVertices(); ++i)
    {
        if ((cSkin.GetVertices()[i].m_vecPosition - p).Length() <= fTolerance)
        {
            return true;
        }
    }
    return false;
}

// The vertices of a skin at a position.
std::vector<const CSkinVertex*> VerticesAt(const CSkin& cSkin, const OrlVec3& p, float fTolerance = 1e-6f)
{
    std::vector<const CSkinVertex*> v;
    for (unsigned int i = 0; i < cSkin.GetNumVertices(); ++i)
    {
        if ((cSkin.GetVertices()[i].m_vecPosition - p).Length() <= fTolerance)
        {
            v.push_back(&cSkin.GetVertices()[i]);
        }
    }
    return v;
}

class CageNode : public dvtest::TKindFixture<CCageNode>
{
protected:
    void SetUp() override
    {
        TKindFixture::SetUp();
        m_pCage = &AddNode();
    }

    CQuadNode& AddContributor(const dvtest::SNodeOptions& sOptions = dvtest::SNodeOptions())
    {
        return *m_cTree.AddNode(std::make_unique<CQuadNode>(), nullptr, m_pCage, sOptions);
    }

    // Appends the contributors in the order given, then builds at level nLevel with relax amount fRelax.
    void Build(const std::vector<CQuadNode*>& vNodes, int nLevel, float fRelax = 0.0f)
    {
        m_pCage->DestroyCage();
        Set(*m_pCage, CCageNode::REC_LEVEL, nLevel);
        Set(*m_pCage, CCageNode::REC_RELAX, fRelax);
        for (CQuadNode* pNode : vNodes)
        {
            m_pCage->AppendContributingNode(pNode);
        }
        m_pCage->ComputeSubD();
    }

    CCageNode* m_pCage = nullptr;
};

// --- Records, identity and documents ---------------------------------------------------------------------

TEST_F(CageNode, HasItsTwoRecordsAndOneSeed)
{
    const std::vector<SPropertyRec>& vRecs = m_pCage->GetPropertyRecs();
    ASSERT_EQ(vRecs.size(), 2u);
    EXPECT_EQ(vRecs[0].m_strName, "Subdivision:Level");
    EXPECT_EQ(vRecs[0].m_eDataType, ORL_INTEGER);
    EXPECT_EQ(vRecs[0].m_cDefault.GetInt(), 0);
    EXPECT_EQ(vRecs[0].m_fMax, 12.0f);
    EXPECT_TRUE(vRecs[0].m_bDirtiesFrame);
    EXPECT_FALSE(vRecs[0].m_bProfileCurve);
    EXPECT_EQ(vRecs[1].m_strName, "Subdivision:Relax");
    EXPECT_FLOAT_EQ(vRecs[1].m_cDefault.GetFloat(), 0.25f);
    EXPECT_EQ(vRecs[1].m_fMin, 0.0f);
    EXPECT_EQ(vRecs[1].m_fMax, 1.0f);
    EXPECT_TRUE(vRecs[1].m_bProfileCurve);
    EXPECT_TRUE(vRecs[1].m_bDirtiesFrame);
    EXPECT_EQ(m_pCage->GetPropertyOrder(), (std::vector<int>{0, 1}));
    EXPECT_EQ(m_pCage->GetSeedNames(), std::vector<std::string>{"Random Seeds:Cage"});
    EXPECT_EQ(m_pCage->GetGeneratorName(), "Cage");
    EXPECT_EQ(m_pCage->GetType(), "Cage");
}

TEST_F(CageNode, AnOrderOfTheWrongLengthIsReportedAndTheProgramGoesOn)
{
    std::vector<int> vOrder;
    EXPECT_FALSE(CCageNode::BuildPropertyOrder(vOrder, 3, "Cage"));
    EXPECT_EQ(vOrder, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(SysApp().Contains(
        "[INTERNAL ERROR - Cage]CageNode template does not have matching property order and property record "
        "vectors."));
    EXPECT_TRUE(SysApp().FatalEnds().empty());
    EXPECT_TRUE(CCageNode::BuildPropertyOrder(vOrder, 2, "Cage"));
    EXPECT_EQ(vOrder, (std::vector<int>{0, 1}));
}

TEST_F(CageNode, ABuiltCageSavesOnlyTheCommonNodeData)
{
    // Whatever the cage holds after a build (points, quads, owners), its element is the node base's.
    CQuadNode& cNode = AddContributor();
    cNode.AddQuad(Square());
    Build({&cNode}, 1);
    ASSERT_GT(m_pCage->m_vCagePoints.size(), 0u);
    const auto Saved = [this](bool bBaseOnly)
    {
        OrlMasterXMLInterface cXml;
        cXml.NewData("Node", "");
        if (bBaseOnly)
        {
            m_pCage->CNode::Save(&cXml);
        }
        else
        {
            m_pCage->Save(&cXml);
        }
        return cXml.SaveDataToString();
    };
    EXPECT_EQ(Saved(false), Saved(true));
    // Loading it marks the frame for a new build.
    m_pCage->m_bFrameDirty.store(false);
    OrlMasterXMLInterface cXml;
    ASSERT_TRUE(cXml.LoadDataFromString(Saved(false)));
    m_pCage->Load(&cXml);
    EXPECT_TRUE(m_pCage->m_bFrameDirty.load());
}

TEST_F(CageNode, TheRootCageReadsTheTreeGeneratorsRecords)
{
    const std::unique_ptr<CNode> pNode = CCageNode::MakeReturnCage(46, 45);
    const auto* pCage = dynamic_cast<const CCageNode*>(pNode.get());
    ASSERT_NE(pCage, nullptr);
    EXPECT_EQ(pCage->m_nLevelPropertyIndex, 46);
    EXPECT_EQ(pCage->m_nRelaxPropertyIndex, 45);
    EXPECT_EQ(m_pCage->m_nLevelPropertyIndex, 0);
    EXPECT_EQ(m_pCage->m_nRelaxPropertyIndex, 1);
}

TEST_F(CageNode, HidesForcesAndTheChildCount)
{
    CSplineProperty cForces("Forces:Strength", nullptr);
    CSplineProperty cCount("Common:Number of children", nullptr);
    CSplineProperty cLevel("Subdivision:Level", nullptr);
    EXPECT_FALSE(m_pCage->IsPropertyVisible(&cForces));
    EXPECT_FALSE(m_pCage->IsPropertyVisible(&cCount));
    EXPECT_TRUE(m_pCage->IsPropertyVisible(&cLevel));
    EXPECT_FALSE(m_pCage->IsGeneratorPropertyVisible(&cForces, {}));
    EXPECT_TRUE(m_pCage->IsGeneratorPropertyVisible(&cCount, {}));
}

// --- Level -----------------------------------------------------------------------------------------------

TEST_F(CageNode, TheLevelStaysWithinZeroToTwelve)
{
    // The record's range holds only for values typed in; a node edit can carry any number.
    const std::pair<int, int> aCases[] = {{-3, 0}, {0, 0}, {2, 2}, {12, 12}, {20, 12}};
    for (const auto& [nValue, nLevel] : aCases)
    {
        Set(*m_pCage, CCageNode::REC_LEVEL, nValue);
        EXPECT_EQ(m_pCage->GetCageLevel(), nLevel) << nValue;
    }
}

TEST_F(CageNode, TheLevelIsZeroWhileTheUserDragsWithDegradationOn)
{
    Set(*m_pCage, CCageNode::REC_LEVEL, 3);
    SysApp().SetMouseButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT, true);
    EXPECT_EQ(m_pCage->GetCageLevel(), 3);
    m_cTree.Model().m_sDegradation.m_bEnabled = true;
    EXPECT_EQ(m_pCage->GetCageLevel(), 0);
    SysApp().SetMouseButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT, false);
    EXPECT_EQ(m_pCage->GetCageLevel(), 3);
}

TEST(CageLevel, ACageRefinesOnlyAsFarAsItsQuadBudgetAllows)
{
    // At most 2^24 refined quads: four output corners each make the node vertex budget of 2^26.
    struct SCase
    {
        std::uint64_t m_uiQuads;
        int m_nAsked;
        int m_nLevel;
    };
    const SCase aCases[] = {
        {1, 12, 12},
        {1, 13, 12},
        {2, 12, 11},
        {4, 12, 11},
        {5, 12, 10},
        {10000, 2, 2},
        {10000, 12, 5},
        {1u << 22, 1, 1},
        {1u << 22, 2, 1},
        {1u << 24, 1, 0},
        {(1u << 24) + 1, 0, 0},
        {(1u << 24) + 1, 3, 0},
        {0, 12, 12},
    };
    for (const SCase& s : aCases)
    {
        EXPECT_EQ(CCageNode::AffordableLevel(s.m_uiQuads, s.m_nAsked), s.m_nLevel)
            << s.m_uiQuads << " quads at " << s.m_nAsked;
    }
}

// --- Contributors ----------------------------------------------------------------------------------------

TEST_F(CageNode, OnlySubDivisionNodesContributeAndEachOnce)
{
    CQuadNode& cA = AddContributor();
    CQuadNode& cB = AddContributor();
    cB.m_bSubDivision = false;
    m_pCage->AppendContributingNode(&cA);
    m_pCage->AppendContributingNode(&cB);
    m_pCage->AppendContributingNode(&cA);
    m_pCage->AppendContributingNode(nullptr);
    EXPECT_EQ(m_pCage->GetContributingNodes(), std::vector<CNode*>{&cA});
    m_pCage->DestroyCage();
    EXPECT_TRUE(m_pCage->GetContributingNodes().empty());
    EXPECT_TRUE(m_pCage->m_bNeedsBuild.load());
}

TEST_F(CageNode, ACageWithoutContributionsBuildsNothingAndStaysDue)
{
    Build({}, 2);
    EXPECT_TRUE(m_pCage->m_bNeedsBuild.load());
    EXPECT_EQ(m_pCage->GetNumCageQuads(), 0);
}

TEST_F(CageNode, ContributorsRegisteredInEitherOrderBuildTheSameSkins)
{
    // The second contributor sorts first by its seed whatever order the threads appended them in.
    CQuadNode& cA = AddContributor(dvtest::SNodeOptions().Seed(5));
    CQuadNode& cB = AddContributor(dvtest::SNodeOptions().Seed(2));
    cA.AddQuad(Square(0, 0));
    cA.AddQuad(Square(1, 0));
    cB.AddQuad(Square(0, 1));
    cB.AddQuad(Square(1, 1));
    Build({&cA, &cB}, 2, 0.5f);
    const CSkin cFirstA = cA.m_acSkins[0];
    const CSkin cFirstB = cB.m_acSkins[0];
    const std::vector<COSDVertex> vFirstPoints = m_pCage->m_vCagePoints;
    Build({&cB, &cA}, 2, 0.5f);
    EXPECT_EQ(m_pCage->GetContributingNodes(), (std::vector<CNode*>{&cB, &cA}));
    ASSERT_EQ(vFirstPoints.size(), m_pCage->m_vCagePoints.size());
    EXPECT_EQ(0, std::memcmp(vFirstPoints.data(), m_pCage->m_vCagePoints.data(),
                             vFirstPoints.size() * sizeof(COSDVertex)));
    for (const auto& [pFirst, pNode] : {std::make_pair(&cFirstA, &cA), std::make_pair(&cFirstB, &cB)})
    {
        const CSkin& cNow = pNode->m_acSkins[0];
        ASSERT_EQ(pFirst->GetNumVertices(), cNow.GetNumVertices());
        ASSERT_EQ(pFirst->GetNumIndices(), cNow.GetNumIndices());
        EXPECT_EQ(0, std::memcmp(pFirst->GetVertices(), cNow.GetVertices(),
                                 cNow.GetNumVertices() * sizeof(CSkinVertex)));
        EXPECT_EQ(0, std::memcmp(pFirst->GetIndices(), cNow.GetIndices(),
                                 cNow.GetNumIndices() * sizeof(unsigned int)));
    }
}

TEST_F(CageNode, ContributionsOfVeryDifferentSizesBuildTheSameSkinsOnOneFourAndSixteenThreads)
{
    // A bumpy trunk of 25,600 quads (its last row in the second slot) and twigs of one to forty quads, some
    // sharing the trunk's edge: at level 1 every loop of the build is long enough to run on several threads,
    // and the trunk alone holds nearly all the work.
    CQuadNode& cTrunk = AddContributor(dvtest::SNodeOptions().Seed(1));
    constexpr int c_nSide = 160;
    const auto Bump = [](float x, float y) { return 0.1f * std::sin(0.3f * x) * std::cos(0.2f * y); };
    for (int j = 0; j < c_nSide; ++j)
    {
        for (int i = 0; i < c_nSide; ++i)
        {
            const auto x = static_cast<float>(i);
            const auto y = static_cast<float>(j);
            cTrunk.AddQuad({OrlVec3(x, y, Bump(x, y)), OrlVec3(x + 1, y, Bump(x + 1, y)),
                            OrlVec3(x + 1, y + 1, Bump(x + 1, y + 1)), OrlVec3(x, y + 1, Bump(x, y + 1))},
                           j == c_nSide - 1 ? 1 : 0);
        }
    }
    std::vector<CQuadNode*> vNodes{&cTrunk};
    const int anTwigQuads[] = {1, 2, 5, 40};
    for (std::size_t t = 0; t < std::size(anTwigQuads); ++t)
    {
        CQuadNode& cTwig = AddContributor(dvtest::SNodeOptions().Seed(static_cast<unsigned int>(10 + t)));
        for (int q = 0; q < anTwigQuads[t]; ++q)
        {
            // Along the trunk's lower edge (sharing its points), or standing apart below it.
            const auto x = static_cast<float>(q + 20 * static_cast<int>(t));
            if (t % 2 == 0)
            {
                cTwig.AddQuad({OrlVec3(x, -1, 0), OrlVec3(x + 1, -1, 0), OrlVec3(x + 1, 0, Bump(x + 1, 0)),
                               OrlVec3(x, 0, Bump(x, 0))});
            }
            else
            {
                cTwig.AddQuad(Square(x, -3.0f - static_cast<float>(t)));
            }
        }
        vNodes.push_back(&cTwig);
    }
    const auto SkinBytes = [&vNodes]()
    {
        std::vector<unsigned char> vBytes;
        for (CQuadNode* pNode : vNodes)
        {
            for (int s = 0; s < 2; ++s)
            {
                dvtest::AppendSkinBytes(pNode->GetSubDivSkin(s), vBytes);
            }
        }
        return vBytes;
    };
    m_cTree.Model().SetComputeThreadCount(1);
    Build(vNodes, 1, 0.5f);
    ASSERT_EQ(m_pCage->m_nBuiltLevel, 1);
    ASSERT_GT(cTrunk.m_acSkins[1].GetNumVertices(), 0u);
    const std::vector<unsigned char> vSingle = SkinBytes();
    for (const int nThreads : {4, 16})
    {
        m_cTree.Model().SetComputeThreadCount(nThreads);
        Build(vNodes, 1, 0.5f);
        EXPECT_TRUE(SkinBytes() == vSingle) << nThreads << " threads";
    }
    m_cTree.Model().SetComputeThreadCount(1);
}

TEST_F(CageNode, EachContributionBuildsTheSameSkinsWhicheverContributionWasTheLargestBefore)
{
    // Sixteen bumpy grids of 1,600 quads each, standing apart, and one of 3,600: built with and without the
    // large one and in both orders, on sixteen threads one after the other, every build must give the skins
    // the same contributions give on one thread. Without the large grid sixteen contributions tie for the
    // most quads, as many as there are threads.
    const auto Grid = [this](int nSide, float fX, unsigned int uiSeed)
    {
        CQuadNode& cNode = AddContributor(dvtest::SNodeOptions().Seed(uiSeed));
        for (int j = 0; j < nSide; ++j)
        {
            for (int i = 0; i < nSide; ++i)
            {
                const float x = fX + static_cast<float>(i);
                const auto y = static_cast<float>(j);
                const auto Bump = [uiSeed](float u, float v)
                { return 0.05f * static_cast<float>(uiSeed % 7) * std::sin(0.4f * u) * std::cos(0.3f * v); };
                cNode.AddQuad({OrlVec3(x, y, Bump(x, y)), OrlVec3(x + 1, y, Bump(x + 1, y)),
                               OrlVec3(x + 1, y + 1, Bump(x + 1, y + 1)), OrlVec3(x, y + 1, Bump(x, y + 1))},
                              j == nSide - 1 ? 1 : 0);
            }
        }
        return &cNode;
    };
    std::vector<CQuadNode*> vEqual;
    for (unsigned int g = 0; g < 16; ++g)
    {
        vEqual.push_back(Grid(40, 50.0f * static_cast<float>(g), 20 + g));
    }
    CQuadNode* pLarge = Grid(60, -100.0f, 3);
    struct SCase
    {
        const char* m_szCase;
        std::vector<CQuadNode*> m_vNodes;
    };
    std::vector<SCase> vCases;
    vCases.push_back({"the large grid first", {pLarge}});
    vCases.back().m_vNodes.insert(vCases.back().m_vNodes.end(), vEqual.begin(), vEqual.end());
    vCases.push_back({"sixteen tied", vEqual});
    vCases.push_back({"the large grid last", vEqual});
    vCases.back().m_vNodes.push_back(pLarge);
    vCases.push_back({"sixteen tied, reversed", {vEqual.rbegin(), vEqual.rend()}});
    const auto SkinBytes = [pLarge, &vEqual]()
    {
        std::vector<unsigned char> vBytes;
        for (CQuadNode* pNode : vEqual)
        {
            for (int s = 0; s < 2; ++s)
            {
                dvtest::AppendSkinBytes(pNode->GetSubDivSkin(s), vBytes);
            }
        }
        for (int s = 0; s < 2; ++s)
        {
            dvtest::AppendSkinBytes(pLarge->GetSubDivSkin(s), vBytes);
        }
        return vBytes;
    };
    const auto ClearSkins = [pLarge, &vEqual]()
    {
        pLarge->m_acSkins[0].Clear();
        pLarge->m_acSkins[1].Clear();
        for (CQuadNode* pNode : vEqual)
        {
            pNode->m_acSkins[0].Clear();
            pNode->m_acSkins[1].Clear();
        }
    };
    std::vector<std::vector<unsigned char>> vSingle;
    m_cTree.Model().SetComputeThreadCount(1);
    for (const SCase& sCase : vCases)
    {
        ClearSkins();
        Build(sCase.m_vNodes, 1, 0.5f);
        ASSERT_EQ(m_pCage->m_nBuiltLevel, 1) << sCase.m_szCase;
        ASSERT_GT(vEqual.back()->m_acSkins[1].GetNumVertices(), 0u) << sCase.m_szCase;
        vSingle.push_back(SkinBytes());
    }
    m_cTree.Model().SetComputeThreadCount(16);
    for (int nRound = 0; nRound < 2; ++nRound)
    {
        for (std::size_t k = 0; k < vCases.size(); ++k)
        {
            ClearSkins();
            Build(vCases[k].m_vNodes, 1, 0.5f);
            EXPECT_TRUE(SkinBytes() == vSingle[k]) << vCases[k].m_szCase << ", round " << nRound;
            // Computed again on the cage kept from this build.
            m_pCage->ComputeSubD();
            EXPECT_TRUE(SkinBytes() == vSingle[k])
                << vCases[k].m_szCase << " computed again, round " << nRound;
        }
    }
    m_cTree.Model().SetComputeThreadCount(1);
}

TEST_F(CageNode, EveryLevelRefinesToTheSameSurfaceOnAnyTeam)
{
    // An open bumpy grid of 30 x 30 quads (its boundary points follow the crease and corner rules, its top
    // row in the second slot) and a closed bumpy cube of 6 x 12 x 12 quads (eight points of three quads), at
    // levels 1 to 3: from level 2 on, large enough that the positions and values of every level refine on
    // the whole team (level 1 refines them side by side).
    // Each is built on a cage whose buffers another surface filled on the same team just before, so that
    // a point or a value the team leaves unwritten shows.
    CQuadNode& cGrid = AddContributor(dvtest::SNodeOptions().Seed(1));
    constexpr int c_nGrid = 30;
    const auto Bump = [](const OrlVec3& p)
    { return p * (1.0f + 0.05f * std::sin(3.0f * p.x + 2.0f * p.y + p.z)); };
    for (int j = 0; j < c_nGrid; ++j)
    {
        for (int i = 0; i < c_nGrid; ++i)
        {
            const auto x = static_cast<float>(i) / c_nGrid;
            const auto y = static_cast<float>(j) / c_nGrid;
            const float d = 1.0f / c_nGrid;
            cGrid.AddQuad({Bump(OrlVec3(x, y, 0.3f)), Bump(OrlVec3(x + d, y, 0.3f)),
                           Bump(OrlVec3(x + d, y + d, 0.3f)), Bump(OrlVec3(x, y + d, 0.3f))},
                          j == c_nGrid - 1 ? 1 : 0,
                          {OrlVec2(x, y), OrlVec2(x + d, y), OrlVec2(x + d, y + d), OrlVec2(x, y + d)});
        }
    }
    CQuadNode& cCube = AddContributor(dvtest::SNodeOptions().Seed(2));
    constexpr int c_nCube = 12;
    // The grid coordinate of step i along a side of the cube, -1 to 1 (the same words on every face).
    const auto C = [](int i) { return static_cast<float>(2 * i - c_nCube) / static_cast<float>(c_nCube); };
    // Each face's point at steps (i, j), its quads wound outwards.
    using TFace = OrlVec3 (*)(float, float);
    const TFace afnFaces[] = {
        [](float a, float b) { return OrlVec3(a, b, 1.0f); },
        [](float a, float b) { return OrlVec3(b, a, -1.0f); },
        [](float a, float b) { return OrlVec3(1.0f, a, b); },
        [](float a, float b) { return OrlVec3(-1.0f, b, a); },
        [](float a, float b) { return OrlVec3(b, 1.0f, a); },
        [](float a, float b) { return OrlVec3(a, -1.0f, b); },
    };
    for (const TFace fnFace : afnFaces)
    {
        for (int j = 0; j < c_nCube; ++j)
        {
            for (int i = 0; i < c_nCube; ++i)
            {
                cCube.AddQuad({Bump(fnFace(C(i), C(j))), Bump(fnFace(C(i + 1), C(j))),
                               Bump(fnFace(C(i + 1), C(j + 1))), Bump(fnFace(C(i), C(j + 1)))},
                              0,
                              {OrlVec2(C(i), C(j)), OrlVec2(C(i + 1), C(j)), OrlVec2(C(i + 1), C(j + 1)),
                               OrlVec2(C(i), C(j + 1))});
            }
        }
    }
    const auto SkinBytes = [](CQuadNode& cNode)
    {
        std::vector<unsigned char> vBytes;
        for (int s = 0; s < 2; ++s)
        {
            dvtest::AppendSkinBytes(cNode.GetSubDivSkin(s), vBytes);
        }
        return vBytes;
    };
    struct SCase
    {
        const char* m_szCase;
        CQuadNode* m_pNode;
        CQuadNode* m_pBefore;
        int m_nLevel;
    };
    const SCase asCases[] = {
        {"the grid at level 1", &cGrid, &cCube, 1}, {"the grid at level 2", &cGrid, &cCube, 2},
        {"the grid at level 3", &cGrid, &cCube, 3}, {"the cube at level 1", &cCube, &cGrid, 1},
        {"the cube at level 2", &cCube, &cGrid, 2}, {"the cube at level 3", &cCube, &cGrid, 3},
    };
    for (const SCase& sCase : asCases)
    {
        m_cTree.Model().SetComputeThreadCount(1);
        Build({sCase.m_pBefore}, sCase.m_nLevel, 0.5f);
        Build({sCase.m_pNode}, sCase.m_nLevel, 0.5f);
        ASSERT_EQ(m_pCage->m_nBuiltLevel, sCase.m_nLevel) << sCase.m_szCase;
        ASSERT_GT(sCase.m_pNode->m_acSkins[0].GetNumVertices(), 0u) << sCase.m_szCase;
        const std::vector<unsigned char> vSingle = SkinBytes(*sCase.m_pNode);
        for (const int nThreads : {3, 4, 16})
        {
            m_cTree.Model().SetComputeThreadCount(nThreads);
            Build({sCase.m_pBefore}, sCase.m_nLevel, 0.5f);
            Build({sCase.m_pNode}, sCase.m_nLevel, 0.5f);
            EXPECT_TRUE(SkinBytes(*sCase.m_pNode) == vSingle)
                << sCase.m_szCase << ", " << nThreads << " threads";
        }
    }
    m_cTree.Model().SetComputeThreadCount(1);
}

TEST_F(CageNode, ALargeContributionMergedByATeamBuildsTheSkinsOfOneThread)
{
    // A bumpy grid of 100 x 100 quads (its top row in the second slot, so that most shares of the team hold
    // none of that slot) with texture coordinates that run on across the quads but for a seam down one
    // column, where the corners at one place keep two value rows. At level 1 it has 160,000 corners, enough
    // for nine shares of the team merge. Its quads come in rows or scattered (so that most places are first
    // met by a quad in a later share than the quad that meets them first in the whole order), beside a grid a
    // quarter its size (merged after the team's merge), one of 80 x 80 quads (too large to wait for the team:
    // the large grid's shares are merged in one loop beside it, their later steps taken up by the threads as
    // they finish) or one as large (tied for the most quads: then no team merge pays). Every build on 2, 3,
    // 5 and 16 threads must give the skins of one thread.
    constexpr int c_nSide = 100;
    constexpr int c_nSeam = 37;
    const auto Bump = [](float x, float y) { return 0.2f * std::sin(0.21f * x) * std::cos(0.17f * y); };
    const auto AddGrid = [&](CQuadNode& cNode, bool bScattered, float fZ, int nSide)
    {
        const int nCells = nSide * nSide;
        for (int n = 0; n < nCells; ++n)
        {
            // 7919 is prime to the cell count: every cell once.
            const int nCell = bScattered ? static_cast<int>((static_cast<long long>(n) * 7919) % nCells) : n;
            const int i = nCell % nSide;
            const int j = nCell / nSide;
            const auto x = static_cast<float>(i);
            const auto y = static_cast<float>(j);
            const auto Corner = [&](float cx, float cy) { return OrlVec3(cx, cy, fZ + Bump(cx, cy)); };
            // Past the seam the texture starts again at u = 0.
            const auto U = [](int ci)
            { return static_cast<float>(ci < c_nSeam ? ci : ci - c_nSeam) / 16.0f; };
            const float u0 = U(i);
            const float u1 = i + 1 == c_nSeam ? static_cast<float>(c_nSeam) / 16.0f : U(i + 1);
            const float v0 = y / 16.0f;
            const float v1 = (y + 1.0f) / 16.0f;
            cNode.AddQuad({Corner(x, y), Corner(x + 1, y), Corner(x + 1, y + 1), Corner(x, y + 1)},
                          j == nSide - 1 ? 1 : 0,
                          {OrlVec2(u0, v0), OrlVec2(u1, v0), OrlVec2(u1, v1), OrlVec2(u0, v1)});
        }
    };
    struct SCase
    {
        const char* m_szCase;
        bool m_bScattered;
        int m_nSecondSide;
        bool m_bKeepQuads;
    };
    const SCase asCases[] = {{"rows in order", false, 0, false},
                             {"quads scattered", true, 0, false},
                             {"beside a smaller grid", true, c_nSide / 2, false},
                             {"in one loop beside a large grid", true, 80, false},
                             {"in one loop beside a large grid, quads kept", false, 80, true},
                             {"two grids tied", false, c_nSide, false},
                             {"quads scattered and kept", true, 0, true}};
    for (const SCase& sCase : asCases)
    {
        CQuadNode& cGrid = AddContributor(dvtest::SNodeOptions().Seed(3));
        AddGrid(cGrid, sCase.m_bScattered, 0.0f, c_nSide);
        std::vector<CQuadNode*> vNodes{&cGrid};
        if (sCase.m_nSecondSide > 0)
        {
            CQuadNode& cTwin = AddContributor(dvtest::SNodeOptions().Seed(4));
            AddGrid(cTwin, true, 5.0f, sCase.m_nSecondSide);
            vNodes.push_back(&cTwin);
        }
        // And a twig along the grid's lower edge, sharing its points.
        CQuadNode& cTwig = AddContributor(dvtest::SNodeOptions().Seed(9));
        for (int q = 0; q < 6; ++q)
        {
            const auto x = static_cast<float>(q);
            cTwig.AddQuad({OrlVec3(x, -1, 0), OrlVec3(x + 1, -1, 0), OrlVec3(x + 1, 0, Bump(x + 1, 0)),
                           OrlVec3(x, 0, Bump(x, 0))});
        }
        vNodes.push_back(&cTwig);
        const auto SkinBytes = [&vNodes]()
        {
            std::vector<unsigned char> vBytes;
            for (CQuadNode* pNode : vNodes)
            {
                for (int s = 0; s < 2; ++s)
                {
                    const CSkin* pSkin = pNode->GetSubDivSkin(s);
                    dvtest::AppendSkinBytes(pSkin, vBytes);
                    // And the quads a skin keeps.
                    const auto* pQuads = reinterpret_cast<const unsigned char*>(pSkin->GetQuadIndices());
                    vBytes.push_back(pQuads != nullptr ? 1 : 0);
                    vBytes.insert(vBytes.end(), pQuads,
                                  pQuads + pSkin->GetNumQuadIndices() * sizeof(unsigned int) *
                                               (pQuads != nullptr));
                }
            }
            return vBytes;
        };
        m_cTree.Model().SetUseQuadsOnSubdivision(sCase.m_bKeepQuads);
        m_cTree.Model().SetComputeThreadCount(1);
        Build(vNodes, 1);
        ASSERT_EQ(cGrid.m_acSkins[0].GetNumQuadIndices() > 0, sCase.m_bKeepQuads) << sCase.m_szCase;
        ASSERT_EQ(m_pCage->m_nBuiltLevel, 1) << sCase.m_szCase;
        // The grid's corners merge: about one vertex per quad, not four; the seam keeps two at its places.
        const CSkin& cSkin = cGrid.m_acSkins[0];
        ASSERT_GT(cSkin.GetNumIndices(), 0u) << sCase.m_szCase;
        EXPECT_LT(cSkin.GetNumVertices(), cSkin.GetNumIndices() / 3) << sCase.m_szCase;
        // (The refinement moves a grid point's height, not its place on the grid.)
        std::size_t uiAtSeam = 0;
        for (unsigned int v = 0; v < cSkin.GetNumVertices(); ++v)
        {
            const OrlVec3& p = cSkin.GetVertices()[v].m_vecPosition;
            uiAtSeam += std::fabs(p.x - c_nSeam) < 1e-4f && std::fabs(p.y - 10.0f) < 1e-4f ? 1 : 0;
        }
        EXPECT_EQ(uiAtSeam, 2u) << sCase.m_szCase;
        ASSERT_GT(cGrid.m_acSkins[1].GetNumVertices(), 0u) << sCase.m_szCase;
        const std::vector<unsigned char> vSingle = SkinBytes();
        for (const int nThreads : {2, 3, 5, 16})
        {
            // Emptied, and what their kept index arrays held spoilt, so that an index the build leaves
            // unwritten shows.
            for (CQuadNode* pNode : vNodes)
            {
                for (CSkin& cSkin : pNode->m_acSkins)
                {
                    std::fill_n(cSkin.GetIndices(), cSkin.GetNumIndices(), ~0u);
                    if (cSkin.GetQuadIndices() != nullptr)
                    {
                        std::fill_n(cSkin.GetQuadIndices(), cSkin.GetNumQuadIndices(), ~0u);
                    }
                    cSkin.Clear();
                }
            }
            m_cTree.Model().SetComputeThreadCount(nThreads);
            Build(vNodes, 1);
            EXPECT_TRUE(SkinBytes() == vSingle) << sCase.m_szCase << ", " << nThreads << " threads";
            // Again on the cage kept from this build.
            m_pCage->ComputeSubD();
            EXPECT_TRUE(SkinBytes() == vSingle) << sCase.m_szCase << ", " << nThreads << " threads, again";
        }
        m_cTree.Model().SetComputeThreadCount(1);
        m_cTree.Model().SetUseQuadsOnSubdivision(false);
    }
}

TEST_F(CageNode, TheMergeOnEveryThreadCountJoinsEachCornerToTheFirstPointWithinTheTolerance)
{
    // A few hand-made places first, then a grid of 36,864 quads (enough corners for a team of eight) whose
    // corners carry offsets, displacements and relax parameters that differ from quad to quad, so that the
    // movers' sums show their order. Between them, faces switched off or for no skin slot, at the first
    // place, which join nothing. The places, each the first corner of its own quad (the other corners stand far apart):
    struct SPlace
    {
        const char* m_szCase;
        OrlVec3 m_vecPosition;
    };
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    const float fInf = std::numeric_limits<float>::infinity();
    const float fBorder = 3e-5f;
    const SPlace asPlaces[] = {
        {"a", OrlVec3(0.01f, 0.25f, -3.0f)},
        {"b, 0.8 tolerances from a", OrlVec3(0.01f + 0.8e-5f, 0.25f, -3.0f)},
        {"c, 0.8 from b, 1.6 from a", OrlVec3(0.01f + 1.6e-5f, 0.25f, -3.0f)},
        {"d", OrlVec3(0.05f + 1.8e-5f, 0.25f, -3.0f)},
        {"e, 1.8 from d", OrlVec3(0.05f, 0.25f, -3.0f)},
        {"f, 0.9 from d and e", OrlVec3(0.05f + 0.9e-5f, 0.25f, -3.0f)},
        {"g, on a cell border", OrlVec3(fBorder, 0.5f, -3.0f)},
        {"h, the float below g", OrlVec3(std::nextafter(fBorder, 0.0f), 0.5f, -3.0f)},
        {"i, +0", OrlVec3(0.0f, 0.75f, -3.0f)},
        {"j, -0", OrlVec3(-0.0f, 0.75f, -3.0f)},
        {"k, NaN", OrlVec3(fNaN, 1.0f, -3.0f)},
        {"l, the same NaN", OrlVec3(fNaN, 1.0f, -3.0f)},
        {"m, infinite", OrlVec3(fInf, 1.0f, -3.0f)},
        {"n, a again", OrlVec3(0.01f, 0.25f, -3.0f)},
    };
    // Which earlier place each place joins (its own index: a new point).
    const std::size_t auiJoins[] = {0, 0, 2, 3, 4, 3, 6, 6, 8, 8, 10, 10, 12, 0};
    static_assert(std::size(auiJoins) == std::size(asPlaces), "one answer per place");
    CQuadNode& cPlaces = AddContributor(dvtest::SNodeOptions().Seed(0));
    for (std::size_t n = 0; n < std::size(asPlaces); ++n)
    {
        const OrlVec3 vecFar(-10.0f - static_cast<float>(n), 0.0f, 5.0f);
        cPlaces.AddQuad(
            {asPlaces[n].m_vecPosition, vecFar, vecFar + OrlVec3(0, 1, 0), vecFar + OrlVec3(0, 2, 0)});
    }
    for (const int nSlot : {0, -1, 2})
    {
        SSubDivFace& sFace = cPlaces.AddQuad(
            {asPlaces[0].m_vecPosition, OrlVec3(-40, 0, 0), OrlVec3(-40, 1, 0), OrlVec3(-40, 2, 0)}, nSlot);
        sFace.m_bActive = nSlot != 0;
    }
    CQuadNode& cGrid = AddContributor(dvtest::SNodeOptions().Seed(1));
    constexpr int c_nSide = 192;
    for (int j = 0; j < c_nSide; ++j)
    {
        for (int i = 0; i < c_nSide; ++i)
        {
            const auto x = static_cast<float>(i);
            const auto y = static_cast<float>(j);
            const auto Z = [](int nI, int nJ) { return 0.01f * static_cast<float>((nI * 3 + nJ) % 5); };
            SSubDivFace& sFace =
                cGrid.AddQuad({OrlVec3(x, y, Z(i, j)), OrlVec3(x + 1, y, Z(i + 1, j)),
                               OrlVec3(x + 1, y + 1, Z(i + 1, j + 1)), OrlVec3(x, y + 1, Z(i, j + 1))});
            const float fQuad = static_cast<float>((i * 7 + j * 13) % 29);
            for (std::size_t k = 0; k < 4; ++k)
            {
                const float fK = static_cast<float>(k);
                sFace[k].m_vecDisplacement = OrlVec3(0.001f * fQuad, 0.0003f * fK, -0.0007f * fQuad * fK);
                // Offsets B of some corners only: the others do not count in their point's mean.
                sFace[k].m_vecOffset = (i + j + static_cast<int>(k)) % 3 == 0
                                           ? OrlVec3(0.01f / (1.0f + fQuad), 0.0f, 0.001f * fK)
                                           : OrlVec3(0.0f, 0.0f, 0.0f);
                sFace[k].m_fRelaxWeight = 0.1f + 0.03f * fQuad + 0.01f * fK;
            }
        }
    }
    struct SResult
    {
        std::vector<std::uint32_t> m_vQuads;
        std::vector<unsigned char> m_vPoints;
    };
    const auto Merged = [&](int nThreads)
    {
        m_cTree.Model().SetComputeThreadCount(nThreads);
        // The grid alone first, on the same team: what its build leaves in the merge's tables is not this
        // build's.
        Build({&cGrid}, 0, 0.5f);
        Build({&cPlaces, &cGrid}, 0, 0.5f);
        SResult sResult{m_pCage->m_vCageQuads, {}};
        const auto* pBytes = reinterpret_cast<const unsigned char*>(m_pCage->m_vCagePoints.data());
        sResult.m_vPoints.assign(pBytes, pBytes + m_pCage->m_vCagePoints.size() * sizeof(COSDVertex));
        return sResult;
    };
    // On more threads first, so that no build reads tables a one-thread build left behind.
    std::vector<SResult> vResults;
    const int anThreads[] = {16, 4, 3, 2, 1};
    for (const int nThreads : anThreads)
    {
        vResults.push_back(Merged(nThreads));
        const std::vector<std::uint32_t>& vQuads = vResults.back().m_vQuads;
        ASSERT_EQ(vQuads.size(), 4 * (std::size(asPlaces) + c_nSide * c_nSide)) << nThreads << " threads";
        // The places' points are numbered as they first come, before the grid's.
        std::vector<std::uint32_t> vPlacePoints;
        for (std::size_t n = 0; n < std::size(asPlaces); ++n)
        {
            vPlacePoints.push_back(vQuads[4 * n]);
            EXPECT_EQ(vQuads[4 * n], vPlacePoints[auiJoins[n]])
                << asPlaces[n].m_szCase << ", " << nThreads << " threads";
        }
        // Every grid point once, numbered in the order of its first corner.
        std::uint32_t uiNext = vQuads[4 * std::size(asPlaces) - 1] + 1;
        std::vector<std::uint32_t> vGridPoints((c_nSide + 1) * (c_nSide + 1), 0xFFFFFFFFu);
        for (int q = 0; q < c_nSide * c_nSide; ++q)
        {
            const int i = q % c_nSide;
            const int j = q / c_nSide;
            const int aiPlaces[] = {j * (c_nSide + 1) + i, j * (c_nSide + 1) + i + 1,
                                    (j + 1) * (c_nSide + 1) + i + 1, (j + 1) * (c_nSide + 1) + i};
            for (std::size_t k = 0; k < 4; ++k)
            {
                std::uint32_t& uiPoint = vGridPoints[static_cast<std::size_t>(aiPlaces[k])];
                if (uiPoint == 0xFFFFFFFFu)
                {
                    uiPoint = uiNext++;
                }
                ASSERT_EQ(vQuads[4 * (std::size(asPlaces) + static_cast<std::size_t>(q)) + k], uiPoint)
                    << "grid quad " << q << " corner " << k << ", " << nThreads << " threads";
            }
        }
    }
    // The moved and relaxed points, word for word.
    for (std::size_t n = 0; n + 1 < vResults.size(); ++n)
    {
        EXPECT_TRUE(vResults[n].m_vPoints == vResults.back().m_vPoints) << anThreads[n] << " threads";
    }
    m_cTree.Model().SetComputeThreadCount(1);
}

// --- The surface -----------------------------------------------------------------------------------------

TEST_F(CageNode, AUnitSquareAtLevelOneFollowsTheBoundaryRules)
{
    CQuadNode& cNode = AddContributor();
    cNode.AddQuad(Square());
    Build({&cNode}, 1);
    const CSkin& cSkin = cNode.m_acSkins[0];
    // Four quads as eight triangles; nine vertices.
    EXPECT_EQ(cSkin.GetNumIndices(), 24u);
    EXPECT_EQ(cSkin.GetNumVertices(), 9u);
    // Corners by (1, 6, 1) / 8 along the boundary (not sharp), edge points at the midpoints, the face
    // point at the centre.
    for (const OrlVec3& p :
         {OrlVec3(0.125f, 0.125f, 0), OrlVec3(0.875f, 0.125f, 0), OrlVec3(0.875f, 0.875f, 0),
          OrlVec3(0.125f, 0.875f, 0), OrlVec3(0.5f, 0, 0), OrlVec3(1, 0.5f, 0), OrlVec3(0.5f, 1, 0),
          OrlVec3(0, 0.5f, 0), OrlVec3(0.5f, 0.5f, 0)})
    {
        EXPECT_TRUE(HasVertexAt(cSkin, p)) << p.String();
    }
    // The plane faces +Z; the percent along the parent's spine moves to the extra record.
    for (unsigned int i = 0; i < cSkin.GetNumVertices(); ++i)
    {
        EXPECT_NEAR(cSkin.GetVertices()[i].m_vecNormal.z, 1.0f, 1e-6f);
        EXPECT_EQ(cSkin.GetVertices()[i].m_fPositionW, 1.0f);
    }
    EXPECT_EQ(m_pCage->m_nBuiltLevel, 1);
    EXPECT_FALSE(m_pCage->m_bNeedsBuild.load());
}

TEST_F(CageNode, LevelLGivesFourToTheLQuadsPerCageQuad)
{
    CQuadNode& cNode = AddContributor();
    cNode.AddQuad(Square(0, 0));
    cNode.AddQuad(Square(1, 0));
    cNode.AddQuad(Square(5, 0), 1);
    for (int nLevel = 0; nLevel <= 4; ++nLevel)
    {
        Build({&cNode}, nLevel);
        const unsigned int uiPerQuad = 1u << (2 * nLevel);
        EXPECT_EQ(cNode.m_acSkins[0].GetNumIndices(), 2 * 6 * uiPerQuad) << nLevel;
        EXPECT_EQ(cNode.m_acSkins[1].GetNumIndices(), 6 * uiPerQuad) << nLevel;
        EXPECT_EQ(m_pCage->GetNumCageQuads(), 3);
    }
}

TEST_F(CageNode, TheModelsQuadSwitchKeepsTheQuads)
{
    CQuadNode& cNode = AddContributor();
    cNode.AddQuad(Square());
    m_cTree.Model().SetUseQuadsOnSubdivision(true);
    Build({&cNode}, 1);
    EXPECT_EQ(cNode.m_acSkins[0].GetNumQuadIndices(), 16u);
    m_cTree.Model().SetUseQuadsOnSubdivision(false);
    Build({&cNode}, 1);
    EXPECT_EQ(cNode.m_acSkins[0].GetNumQuadIndices(), 0u);
    EXPECT_EQ(cNode.m_acSkins[0].GetNumIndices(), 24u);
}

TEST_F(CageNode, ContributorsWhosePositionsMeetShareCagePointsAndNormals)
{
    // Two quads folded along x = 1, of different contributors; the second's shared corners are off by
    // less than the tolerance.
    CQuadNode& cA = AddContributor(dvtest::SNodeOptions().Seed(0));
    CQuadNode& cB = AddContributor(dvtest::SNodeOptions().Seed(1));
    cA.AddQuad({OrlVec3(0, 0, 0), OrlVec3(1, 0, 0), OrlVec3(1, 1, 0), OrlVec3(0, 1, 0)});
    cB.AddQuad({OrlVec3(1.000004f, -0.000004f, 0), OrlVec3(2, 0, 1), OrlVec3(2, 1, 1),
                OrlVec3(1.000004f, 1.000004f, 0.000004f)});
    Build({&cA, &cB}, 0);
    EXPECT_EQ(m_pCage->m_vCagePoints.size(), 6u);
    for (const OrlVec3& p : {OrlVec3(1, 0, 0), OrlVec3(1, 1, 0)})
    {
        const std::vector<const CSkinVertex*> vA = VerticesAt(cA.m_acSkins[0], p);
        const std::vector<const CSkinVertex*> vB = VerticesAt(cB.m_acSkins[0], p);
        ASSERT_EQ(vA.size(), 1u);
        ASSERT_EQ(vB.size(), 1u);
        EXPECT_EQ(vA[0]->m_vecPosition, vB[0]->m_vecPosition);
        EXPECT_EQ(vA[0]->m_vecNormal, vB[0]->m_vecNormal);
        // The seam's normal lies between the two faces' normals, +Z and (-1, 0, 1) / sqrt 2.
        EXPECT_LT(vA[0]->m_vecNormal.x, -0.1f);
        EXPECT_GT(vA[0]->m_vecNormal.x, -0.7f);
    }
    // Refined, the seam has no crack.
    Build({&cA, &cB}, 2);
    for (unsigned int i = 0; i < cB.m_acSkins[0].GetNumVertices(); ++i)
    {
        const OrlVec3& p = cB.m_acSkins[0].GetVertices()[i].m_vecPosition;
        if (std::fabs(p.x - 1.0f) < 1e-4f)
        {
            EXPECT_TRUE(HasVertexAt(cA.m_acSkins[0], p, 0.0f)) << p.String();
        }
    }
}

TEST_F(CageNode, ManyScatteredPointsEachKeepTheirTwinsWithinTheTolerance)
{
    // Far more separate quads than the point tables start with, so that they grow while the points come;
    // the second contributor's corners are off by less than the tolerance, across cell borders too.
    constexpr int c_nQuads = 700;
    CQuadNode& cA = AddContributor(dvtest::SNodeOptions().Seed(0));
    CQuadNode& cB = AddContributor(dvtest::SNodeOptions().Seed(1));
    const OrlVec3 vecOff(-7e-6f, 9e-6f, 3e-6f);
    for (int i = 0; i < c_nQuads; ++i)
    {
        // Within a few units, so that the offsets stay well above the floats' steps.
        const float x = static_cast<float>(i % 10) * 0.5f + 0.00001f * static_cast<float>(i % 7);
        const float y = static_cast<float>(i / 10 % 10) * 0.5f - 0.00002f * static_cast<float>(i % 5);
        const OrlVec3 vecLift(0.0f, 0.0f, static_cast<float>(i / 100) * 0.5f);
        std::array<OrlVec3, 4> aSquare = Square(x, y, 0.1f);
        for (OrlVec3& p : aSquare)
        {
            p += vecLift;
        }
        cA.AddQuad(aSquare);
        cB.AddQuad({aSquare[0] + vecOff, aSquare[1] + vecOff, aSquare[2] + vecOff, aSquare[3] + vecOff});
    }
    Build({&cA, &cB}, 0);
    ASSERT_EQ(m_pCage->m_vCagePoints.size(), 4u * c_nQuads);
    ASSERT_EQ(m_pCage->m_vCageQuads.size(), 2u * 4u * c_nQuads);
    for (std::size_t i = 0; i < 4u * c_nQuads; ++i)
    {
        // The points are numbered as their first corners come, and each twin joins its point.
        EXPECT_EQ(m_pCage->m_vCageQuads[i], i);
        EXPECT_EQ(m_pCage->m_vCageQuads[4u * c_nQuads + i], i);
    }
}

TEST_F(CageNode, CornersJoinTheirFirstEqualPointAcrossSwitchedOffFacesAndContributors)
{
    // Two long strips of unit squares along x, the second over the second half of the first, with runs
    // of faces switched off among them: the corners of every face join the point of the first corner at
    // their place, however far back it came, and the points are numbered as they first come.
    constexpr int c_nFaces = 3000;
    CQuadNode& cA = AddContributor(dvtest::SNodeOptions().Seed(0));
    CQuadNode& cB = AddContributor(dvtest::SNodeOptions().Seed(1));
    for (int i = 0; i < c_nFaces; ++i)
    {
        cA.AddQuad(Square(static_cast<float>(i), 0.0f)).m_bActive = i % 7 < 4;
        cB.AddQuad(Square(static_cast<float>(c_nFaces / 2 + i), 0.0f)).m_bActive = i % 5 != 2;
    }
    std::map<std::pair<float, float>, std::uint32_t> mapPoints;
    std::vector<std::uint32_t> vExpected;
    for (const CQuadNode* pNode : {&cA, &cB})
    {
        for (const SSubDivFace& sFace : pNode->m_vFaces)
        {
            for (std::size_t k = 0; k < 4 && sFace.m_bActive; ++k)
            {
                const std::pair<float, float> pairPlace(sFace[k].m_vecPosition.x, sFace[k].m_vecPosition.y);
                const auto it =
                    mapPoints.emplace(pairPlace, static_cast<std::uint32_t>(mapPoints.size())).first;
                vExpected.push_back(it->second);
            }
        }
    }
    Build({&cA, &cB}, 0);
    EXPECT_EQ(m_pCage->m_vCagePoints.size(), mapPoints.size());
    EXPECT_EQ(m_pCage->m_vCageQuads, vExpected);
}

TEST_F(CageNode, OffsetsBMoveAPointByTheMeanOfTheNonZeroOnes)
{
    CQuadNode& cNode = AddContributor();
    cNode.AddQuad(Square(0, 0));
    cNode.AddQuad(Square(1, 0));
    SSubDivFace& sFirst = cNode.m_vFaces[0];
    SSubDivFace& sSecond = cNode.m_vFaces[1];
    // Point (1, 0): one corner with an offset B, one without.
    sFirst[1].m_vecOffset = OrlVec3(0, 0, 2);
    // Point (2, 1): an offset A of its only corner, added last.
    sSecond[2].m_vecDisplacement = OrlVec3(0.5f, 0, 0);
    Build({&cNode}, 0);
    const CSkin& cSkin = cNode.m_acSkins[0];
    EXPECT_TRUE(HasVertexAt(cSkin, OrlVec3(1, 0, 2), 0.0f));
    EXPECT_TRUE(HasVertexAt(cSkin, OrlVec3(2.5f, 1, 0), 0.0f));
    // Points without offsets stay where they are.
    for (const OrlVec3& p : {OrlVec3(0, 0, 0), OrlVec3(1, 1, 0), OrlVec3(2, 0, 0), OrlVec3(0, 1, 0)})
    {
        EXPECT_TRUE(HasVertexAt(cSkin, p, 0.0f)) << p.String();
    }
}

TEST_F(CageNode, RelaxationMovesPointsTowardsTheirNeighboursMeanTenTimes)
{
    // A square's corners each have the two neighbouring corners, whose mean is the centre: every pass
    // takes the corners a share (amount x weight) of the way there.
    struct SCase
    {
        float m_fAmount;
        float m_fParameter;
        // The corner's distance from the centre after ten passes, per axis.
        float m_fDistance;
    };
    const SCase aCases[] = {
        // No relaxation: no move.
        {0.0f, 1.0f, 0.5f},
        // The whole way in one pass.
        {1.0f, 1.0f, 0.0f},
        // Half the way in each of ten passes.
        {0.5f, 1.0f, 0.5f * std::pow(0.5f, 10.0f)},
        // With every parameter 0 or less the raw parameter is the weight: -0.5 pushes outwards.
        {1.0f, -0.5f, 0.5f * std::pow(1.5f, 10.0f)},
        {1.0f, 0.0f, 0.5f},
    };
    CQuadNode& cNode = AddContributor();
    SSubDivFace& sFace = cNode.AddQuad(Square());
    for (const SCase& s : aCases)
    {
        for (SSubDivCorner& sCorner : sFace)
        {
            sCorner.m_fRelaxWeight = s.m_fParameter;
        }
        Build({&cNode}, 0, s.m_fAmount);
        const CSkin& cSkin = cNode.m_acSkins[0];
        // Four corners with their own texture coordinates, also where they meet.
        ASSERT_EQ(cSkin.GetNumVertices(), 4u) << s.m_fAmount;
        const OrlVec3& p = cSkin.GetVertices()[0].m_vecPosition;
        EXPECT_NEAR(std::fabs(p.x - 0.5f), s.m_fDistance, 1e-4f * std::max(1.0f, s.m_fDistance))
            << s.m_fAmount << " " << s.m_fParameter;
        EXPECT_NEAR(std::fabs(p.y - 0.5f), s.m_fDistance, 1e-4f * std::max(1.0f, s.m_fDistance));
    }
}

TEST_F(CageNode, TheRelaxCurveWeighsEachPointByItsParameter)
{
    // Parameters 0 and 1 along a strip; the largest is 1, so the weights are the profile at 0 and at 1.
    // With the linear growth profile the first corners (parameter 0) do not move.
    CQuadNode& cNode = AddContributor();
    SSubDivFace& sFace = cNode.AddQuad(Square());
    sFace[0].m_fRelaxWeight = 0.0f;
    sFace[1].m_fRelaxWeight = 1.0f;
    sFace[2].m_fRelaxWeight = 1.0f;
    sFace[3].m_fRelaxWeight = 0.0f;
    Build({&cNode}, 0, 1.0f);
    EXPECT_TRUE(HasVertexAt(cNode.m_acSkins[0], OrlVec3(0, 0, 0), 0.0f));
    EXPECT_TRUE(HasVertexAt(cNode.m_acSkins[0], OrlVec3(0, 1, 0), 0.0f));
    EXPECT_FALSE(HasVertexAt(cNode.m_acSkins[0], OrlVec3(1, 0, 0), 1e-3f));
}

TEST_F(CageNode, EachQuadKeepsItsOwnTextureCoordinatesAtTheCageCorners)
{
    CQuadNode& cA = AddContributor(dvtest::SNodeOptions().Seed(0));
    CQuadNode& cB = AddContributor(dvtest::SNodeOptions().Seed(1));
    cA.AddQuad(Square(0, 0), 0, {OrlVec2(0, 0), OrlVec2(0.5f, 0), OrlVec2(0.5f, 1), OrlVec2(0, 1)});
    cB.AddQuad(Square(1, 0), 0, {OrlVec2(3, 0), OrlVec2(4, 0), OrlVec2(4, 2), OrlVec2(3, 2)});
    Build({&cA, &cB}, 2);
    // The refined corner of the shared cage point (1, 0) sits on the boundary at (1, 0): the boundary rule
    // averages (0, 0), (1, 0) and (2, 0).
    const std::vector<const CSkinVertex*> vA = VerticesAt(cA.m_acSkins[0], OrlVec3(1, 0, 0));
    const std::vector<const CSkinVertex*> vB = VerticesAt(cB.m_acSkins[0], OrlVec3(1, 0, 0));
    ASSERT_EQ(vA.size(), 1u);
    ASSERT_EQ(vB.size(), 1u);
    EXPECT_EQ(vA[0]->m_fU, 0.5f);
    EXPECT_EQ(vA[0]->m_fV, 0.0f);
    EXPECT_EQ(vB[0]->m_fU, 3.0f);
    EXPECT_EQ(vB[0]->m_fV, 0.0f);
    EXPECT_EQ(vA[0]->m_vecPosition, vB[0]->m_vecPosition);
    // Inside a quad the values are bilinear in the quad.
    for (unsigned int i = 0; i < cB.m_acSkins[0].GetNumVertices(); ++i)
    {
        const CSkinVertex& v = cB.m_acSkins[0].GetVertices()[i];
        EXPECT_GE(v.m_fU, 3.0f);
        EXPECT_LE(v.m_fU, 4.0f);
        EXPECT_GE(v.m_fV, 0.0f);
        EXPECT_LE(v.m_fV, 2.0f);
    }
}

TEST_F(CageNode, FacesGoToTheSlotTheyNameAndASlotWithoutSkinIsDropped)
{
    CQuadNode& cNode = AddContributor();
    cNode.AddQuad(Square(0, 0), 0);
    cNode.AddQuad(Square(5, 0), 1);
    // A face for a slot the node does not have, and one switched off: neither takes part.
    cNode.AddQuad(Square(9, 0), 2);
    cNode.AddQuad(Square(12, 0), 0).m_bActive = false;
    cNode.m_acSkins[1].CopyVertices(std::vector<CSkinVertex>(3));
    cNode.m_abHasSkin[1] = false;
    Build({&cNode}, 1);
    EXPECT_EQ(m_pCage->GetNumCageQuads(), 2);
    EXPECT_EQ(cNode.m_acSkins[0].GetNumIndices(), 24u);
    EXPECT_TRUE(HasVertexAt(cNode.m_acSkins[0], OrlVec3(0.5f, 0.5f, 0)));
    // The skin the node does not hand out keeps what it held.
    EXPECT_EQ(cNode.m_acSkins[1].GetNumVertices(), 3u);
    cNode.m_abHasSkin[1] = true;
    Build({&cNode}, 1);
    EXPECT_TRUE(HasVertexAt(cNode.m_acSkins[1], OrlVec3(5.5f, 0.5f, 0)));
    EXPECT_FALSE(HasVertexAt(cNode.m_acSkins[0], OrlVec3(5.5f, 0.5f, 0)));
}

TEST_F(CageNode, WindWeightsFollowTheModeAndTheBranchWindLevel)
{
    // In the games and visual-effects modes the four weights come from the corners, limited by the
    // contributor's branch wind level, and weights below 0.1 become 0.
    struct SCase
    {
        Dravolith::EWindMode m_eMode;
        int m_nWindLevel;
        std::array<float, 4> m_afWeights;
    };
    const SCase aCases[] = {
        {Dravolith::SDK, 4, {0.5f, 0.0f, 0.7f, 0.8f}},  {Dravolith::SDK, 7, {0.5f, 0.0f, 0.7f, 0.8f}},
        {Dravolith::SDK, 3, {0.5f, 0.0f, 0.7f, 0.0f}},  {Dravolith::SDK, 2, {0.5f, 0.0f, 0.0f, 0.0f}},
        {Dravolith::VFX, 1, {0.5f, 0.0f, 0.0f, 0.0f}},  {Dravolith::VFX, 0, {0.0f, 0.0f, 0.0f, 0.0f}},
        {Dravolith::SDK, -1, {0.0f, 0.0f, 0.0f, 0.0f}},
    };
    CQuadNode& cNode = AddContributor();
    SSubDivFace& sFace = cNode.AddQuad(Square());
    for (SSubDivCorner& sCorner : sFace)
    {
        // The second weight is below 0.1.
        const float afWind[4] = {0.5f, 0.05f, 0.7f, 0.8f};
        std::copy(afWind, afWind + 4, sCorner.m_afWind);
    }
    for (int i = 0; i < 12; ++i)
    {
        cNode.m_sWind.m_afData[i] = 100.0f + static_cast<float>(i);
    }
    for (const SCase& s : aCases)
    {
        m_cTree.Model().m_cWindStateMgr.SetMode(s.m_eMode);
        cNode.m_nWindLevel = s.m_nWindLevel;
        Build({&cNode}, 1);
        const CSkin& cSkin = cNode.m_acSkins[0];
        ASSERT_GT(cSkin.GetNumVertices(), 0u);
        for (unsigned int v = 0; v < cSkin.GetNumVertices(); ++v)
        {
            const SBranchWindData& sData = cSkin.GetVertices()[v].m_sWindData;
            for (int w = 0; w < 4; ++w)
            {
                // Interpolated over the quad: within a few units in the last place.
                EXPECT_FLOAT_EQ(sData.m_afData[3 * w + 2], s.m_afWeights[static_cast<std::size_t>(w)])
                    << s.m_nWindLevel << " weight " << w;
                // The rest of the wind data is the contributor's.
                EXPECT_EQ(sData.m_afData[3 * w], 100.0f + static_cast<float>(3 * w));
            }
        }
    }
    // Other modes keep the contributor's wind data whole.
    m_cTree.Model().m_cWindStateMgr.SetMode(Dravolith::OFF);
    Build({&cNode}, 1);
    EXPECT_EQ(cNode.m_acSkins[0].GetVertices()[0].m_sWindData.m_afData[2], 102.0f);
}

// --- Bad cages -----------------------------------------------------------------------------------------------

TEST_F(CageNode, ARepeatedCornerRevertsToTheCage)
{
    CQuadNode& cGood = AddContributor(dvtest::SNodeOptions().Seed(0));
    CQuadNode& cBad = AddContributor(dvtest::SNodeOptions().Seed(1));
    cGood.AddQuad(Square(0, 0));
    // A triangle folded into a quad.
    cBad.AddQuad({OrlVec3(1, 0, 0), OrlVec3(2, 0, 0), OrlVec3(2, 0, 0), OrlVec3(1, 1, 0)});
    Build({&cGood, &cBad}, 2);
    EXPECT_EQ(Count(89), 1);
    EXPECT_EQ(Count(92), 1);
    EXPECT_TRUE(m_pCage->m_bSubDError);
    EXPECT_EQ(m_pCage->m_vErrorPos, OrlVec3(2, 0, 0));
    EXPECT_TRUE(cBad.m_bTrouble);
    EXPECT_FALSE(cGood.m_bTrouble);
    // The cage itself is handed out: one quad each.
    EXPECT_EQ(cGood.m_acSkins[0].GetNumIndices(), 6u);
    EXPECT_EQ(QuadPositions(cGood.m_acSkins[0])[0], OrlVec3(0, 0, 0));
    EXPECT_EQ(cBad.m_acSkins[0].GetNumIndices(), 6u);
}

TEST_F(CageNode, AFlippedNeighbourRevertsToTheCage)
{
    CQuadNode& cNode = AddContributor();
    cNode.AddQuad(Square(0, 0));
    // The right neighbour wound the other way: the shared edge runs (1, 0) to (1, 1) in both quads.
    cNode.AddQuad({OrlVec3(1, 0, 0), OrlVec3(1, 1, 0), OrlVec3(2, 1, 0), OrlVec3(2, 0, 0)});
    Build({&cNode}, 1);
    EXPECT_EQ(Count(91), 1);
    EXPECT_EQ(Count(89), 0);
    EXPECT_EQ(Count(92), 1);
    EXPECT_TRUE(cNode.m_bTrouble);
    EXPECT_EQ(cNode.m_acSkins[0].GetNumIndices(), 12u);
}

TEST_F(CageNode, AThirdFaceOnAnEdgeIsNonManifold)
{
    CQuadNode& cNode = AddContributor();
    cNode.AddQuad(Square(0, 0));
    cNode.AddQuad({OrlVec3(1, 1, 0), OrlVec3(1, 0, 0), OrlVec3(2, 0, 0), OrlVec3(2, 1, 0)});
    // A fin standing on the edge (1, 0) - (1, 1), wound as the first quad.
    cNode.AddQuad({OrlVec3(1, 0, 0), OrlVec3(1, 1, 0), OrlVec3(1, 1, 1), OrlVec3(1, 0, 1)});
    Build({&cNode}, 1);
    EXPECT_EQ(Count(90), 1);
    EXPECT_EQ(Count(91), 1);
    EXPECT_EQ(Count(92), 1);
    ClearReports();
    // A good cage builds without messages and clears the error.
    cNode.m_vFaces.pop_back();
    Build({&cNode}, 1);
    EXPECT_TRUE(Reports().empty());
    EXPECT_FALSE(m_pCage->m_bSubDError);
    EXPECT_EQ(cNode.m_acSkins[0].GetNumIndices(), 48u);
}

// A cage keeps its refiner, relax neighbours and edge findings while its quads stay the same: moved
// points, another level and other quads must still give exactly the skins of a cage that builds them
// for the first time.
TEST_F(CageNode, ABuildAgainGivesTheSkinsOfAFirstBuild)
{
    CQuadNode& cNode = AddContributor();
    for (int j = 0; j < 3; ++j)
    {
        for (int i = 0; i < 3; ++i)
        {
            cNode.AddQuad(Square(static_cast<float>(i), static_cast<float>(j)));
        }
    }
    Build({&cNode}, 2, 0.5f);
    const auto SkinBytes = [&cNode]()
    {
        const CSkin& cSkin = cNode.m_acSkins[0];
        const auto* pVertices = reinterpret_cast<const unsigned char*>(cSkin.GetVertices());
        const auto* pIndices = reinterpret_cast<const unsigned char*>(cSkin.GetIndices());
        std::vector<unsigned char> v(pVertices, pVertices + cSkin.GetNumVertices() * sizeof(CSkinVertex));
        v.insert(v.end(), pIndices, pIndices + cSkin.GetNumIndices() * sizeof(unsigned int));
        return v;
    };
    // Builds what the contributor holds in a cage of its own that has built nothing before.
    const auto FirstBuild = [&](int nLevel)
    {
        CCageNode& cFresh = AddNode();
        Set(cFresh, CCageNode::REC_LEVEL, nLevel);
        Set(cFresh, CCageNode::REC_RELAX, 0.5f);
        cFresh.AppendContributingNode(&cNode);
        cFresh.ComputeSubD();
        return SkinBytes();
    };
    const auto MovePoint = [&cNode](const OrlVec3& p, const OrlVec3& vecBy)
    {
        for (SSubDivFace& sFace : cNode.m_vFaces)
        {
            for (SSubDivCorner& sCorner : sFace)
            {
                if (sCorner.m_vecPosition == p)
                {
                    sCorner.m_vecPosition += vecBy;
                }
            }
        }
    };

    // The same quads, one inner point moved.
    MovePoint(OrlVec3(1, 1, 0), OrlVec3(0.2f, 0.1f, 0.4f));
    Build({&cNode}, 2, 0.5f);
    const std::vector<unsigned char> vMoved = SkinBytes();
    EXPECT_EQ(vMoved, FirstBuild(2));
    // The same quads at another level.
    Build({&cNode}, 1, 0.5f);
    const std::vector<unsigned char> vLevel = SkinBytes();
    EXPECT_EQ(vLevel, FirstBuild(1));
    EXPECT_NE(vLevel.size(), vMoved.size());
    // Other quads of the same points and count: the first two in the other order, and then the corners
    // of the last turned by one.
    std::swap(cNode.m_vFaces[0], cNode.m_vFaces[1]);
    Build({&cNode}, 1, 0.5f);
    const std::vector<unsigned char> vSwapped = SkinBytes();
    EXPECT_EQ(vSwapped, FirstBuild(1));
    SSubDivFace& sLast = cNode.m_vFaces.back();
    std::rotate(sLast.begin(), sLast.begin() + 1, sLast.end());
    Build({&cNode}, 1, 0.5f);
    const std::vector<unsigned char> vTurned = SkinBytes();
    EXPECT_EQ(vTurned, FirstBuild(1));
    // The same quads, the first for the other skin slot.
    cNode.m_vFaces[0].m_nPart = 1;
    Build({&cNode}, 1, 0.5f);
    const std::vector<unsigned char> vSlot = SkinBytes();
    EXPECT_EQ(vSlot, FirstBuild(1));
    EXPECT_NE(vSlot.size(), vTurned.size());
    cNode.m_vFaces[0].m_nPart = 0;
    // Other quads: one more.
    cNode.AddQuad(Square(3, 0));
    Build({&cNode}, 2, 0.5f);
    const std::vector<unsigned char> vMore = SkinBytes();
    EXPECT_EQ(vMore, FirstBuild(2));
    EXPECT_NE(vMore.size(), vMoved.size());
}

// A merge of other quads between two builds of one topology (as many quads over as many positions as the
// refined surface) gets the tables of its own quads, and the next build those of its refined quads again.
TEST_F(CageNode, QuadsMergedBetweenTwoBuildsOfOneTopologyKeepNoTablesOfTheOther)
{
    CQuadNode& cNode = AddContributor();
    for (int j = 0; j < 3; ++j)
    {
        for (int i = 0; i < 3; ++i)
        {
            cNode.AddQuad(Square(static_cast<float>(i), static_cast<float>(j)));
        }
    }
    const auto Skin = [&cNode]()
    {
        std::vector<unsigned char> vBytes;
        dvtest::AppendSkinBytes(&cNode.m_acSkins[0], vBytes);
        return vBytes;
    };
    Build({&cNode}, 1);
    Build({&cNode}, 1);
    const std::vector<unsigned char> vBuilt = Skin();
    // Level 1 refines the nine quads into 36 over 7 x 7 positions: 36 quads of a 7 x 7 grid of its own,
    // row by row, every corner a row of its own, each named by a cage quad of the build.
    std::vector<float> vPositions;
    for (int j = 0; j < 7; ++j)
    {
        for (int i = 0; i < 7; ++i)
        {
            vPositions.insert(vPositions.end(),
                              {0.25f * static_cast<float>(i), 0.5f * static_cast<float>(j), 1.0f});
        }
    }
    std::vector<std::uint32_t> vQuads;
    std::vector<std::uint32_t> vCorners;
    std::vector<float> vValues;
    std::vector<CCageNode::SQuadRecord> vRecords;
    for (std::uint32_t j = 0; j < 6; ++j)
    {
        for (std::uint32_t i = 0; i < 6; ++i)
        {
            for (const std::uint32_t p : {7 * j + i, 7 * j + i + 1, 7 * j + i + 8, 7 * j + i + 7})
            {
                vCorners.push_back(static_cast<std::uint32_t>(vQuads.size()));
                vQuads.push_back(p);
                vValues.insert(vValues.end(),
                               {vPositions[3 * p], vPositions[3 * p + 1], 0.5f, 0.0f, 0.0f, 0.0f, 0.25f});
            }
            vRecords.push_back({0, (6 * j + i) % 9});
        }
    }
    const auto Merge = [&]()
    {
        m_pCage->BreakUpMesh(vPositions.data(), 49, vValues.data(), vCorners.size(), vRecords, vCorners,
                             vQuads, true);
        return Skin();
    };
    const std::vector<unsigned char> vMerged = Merge();
    ASSERT_FALSE(vMerged.empty());
    EXPECT_NE(vMerged, vBuilt);
    EXPECT_EQ(cNode.m_acSkins[0].GetNumVertices(), 49u);
    Build({&cNode}, 1);
    EXPECT_EQ(Skin(), vBuilt);
    EXPECT_EQ(Merge(), vMerged);
    Build({&cNode}, 1);
    EXPECT_EQ(Skin(), vBuilt);
}

// Builds again over the same quads refine new points and corner values as a first build of them does, level
// by level: the points and values are those of no earlier build, with negative zeros and values too small
// for a normal float among the values, whose sums keep their bits only in the refiner's own order.
TEST_F(CageNode, NewPointsAndValuesOverTheSameQuadsRefineAsInAFirstBuild)
{
    for (const int nLevel : {1, 2, 3})
    {
        SCOPED_TRACE(nLevel);
        CQuadNode& cNode = AddContributor();
        for (int j = 0; j < 2; ++j)
        {
            for (int i = 0; i < 3; ++i)
            {
                cNode.AddQuad(Square(static_cast<float>(i), static_cast<float>(j)), i == 2 && j == 1 ? 1 : 0);
            }
        }
        const std::vector<SSubDivFace> vFirst = cNode.m_vFaces;
        const auto SetValues = [&cNode, &vFirst](int nRound)
        {
            int n = 0;
            for (std::size_t f = 0; f < vFirst.size(); ++f)
            {
                for (std::size_t k = 0; k < 4; ++k)
                {
                    SSubDivCorner& sCorner = cNode.m_vFaces[f][k];
                    // Every corner at a point moves alike, so that the points and quads stay.
                    const OrlVec3& p = vFirst[f][k].m_vecPosition;
                    const float fShift = static_cast<float>(nRound) / 13.0f;
                    sCorner.m_vecPosition =
                        p + OrlVec3(0.1f * std::sin(3.0f * p.y + fShift),
                                    0.1f * std::cos(2.0f * p.x - fShift), p.x * p.y / 3.0f);
                    ++n;
                    const float f = static_cast<float>((n * 37 + nRound * 11) % 23) / 7.0f;
                    sCorner.m_fU = n % 5 == nRound % 5 ? -0.0f : f;
                    sCorner.m_fV = n % 7 == nRound % 7 ? 1.0e-40f * static_cast<float>(n) : 1.0f / (f + 1.0f);
                    sCorner.m_fPercent = f * f - 1.0f;
                }
            }
        };
        const auto SkinBytes = [&cNode]()
        {
            std::vector<unsigned char> v;
            for (const CSkin& cSkin : cNode.m_acSkins)
            {
                const auto* pVertices = reinterpret_cast<const unsigned char*>(cSkin.GetVertices());
                const auto* pExtras = reinterpret_cast<const unsigned char*>(cSkin.GetExtras());
                const auto* pIndices = reinterpret_cast<const unsigned char*>(cSkin.GetIndices());
                v.insert(v.end(), pVertices, pVertices + cSkin.GetNumVertices() * sizeof(CSkinVertex));
                v.insert(v.end(), pExtras, pExtras + cSkin.GetNumVertices() * sizeof(CSkinVertexExtra));
                v.insert(v.end(), pIndices, pIndices + cSkin.GetNumIndices() * sizeof(unsigned int));
            }
            return v;
        };
        CCageNode& cCage = AddNode();
        Set(cCage, CCageNode::REC_LEVEL, nLevel);
        for (int nRound = 0; nRound < 4; ++nRound)
        {
            SCOPED_TRACE(nRound);
            SetValues(nRound);
            cCage.DestroyCage();
            cCage.AppendContributingNode(&cNode);
            cCage.ComputeSubD();
            ASSERT_EQ(cCage.m_nBuiltLevel, nLevel);
            const std::vector<unsigned char> vAgain = SkinBytes();
            CCageNode& cFresh = AddNode();
            Set(cFresh, CCageNode::REC_LEVEL, nLevel);
            cFresh.AppendContributingNode(&cNode);
            cFresh.ComputeSubD();
            EXPECT_EQ(vAgain, SkinBytes());
        }
    }
}

// The same quads in the same order, one of them handed from one contributor to the other: the cage keeps
// its topology, and the quad goes to its new contributor as in a first build.
TEST_F(CageNode, AQuadThatChangesContributorUnderTheSameTopologyGoesToTheNewOne)
{
    CQuadNode& cFirst = AddContributor();
    CQuadNode& cSecond = AddContributor();
    for (int i = 0; i < 5; ++i)
    {
        (i < 2 ? cFirst : cSecond).AddQuad(Square(static_cast<float>(i)));
    }
    const auto Skins = [&]()
    {
        std::vector<std::vector<OrlVec3>> v;
        for (const CQuadNode* pNode : {&cFirst, &cSecond})
        {
            v.push_back(QuadPositions(pNode->m_acSkins[0]));
        }
        return v;
    };
    for (int nBuild = 0; nBuild < 3; ++nBuild)
    {
        Build({&cFirst, &cSecond}, 1);
    }
    ASSERT_EQ(cFirst.m_acSkins[0].GetNumIndices(), 2u * 4u * 6u);
    // The first quad of the second contributor becomes the last of the first.
    cFirst.m_vFaces.push_back(cSecond.m_vFaces.front());
    cFirst.m_vFaces.back().m_pOwner = &cFirst;
    cSecond.m_vFaces.erase(cSecond.m_vFaces.begin());
    Build({&cFirst, &cSecond}, 1);
    const std::vector<std::vector<OrlVec3>> vAgain = Skins();
    EXPECT_EQ(cFirst.m_acSkins[0].GetNumIndices(), 3u * 4u * 6u);
    CCageNode& cFresh = AddNode();
    Set(cFresh, CCageNode::REC_LEVEL, 1);
    cFresh.AppendContributingNode(&cFirst);
    cFresh.AppendContributingNode(&cSecond);
    cFresh.ComputeSubD();
    EXPECT_EQ(vAgain, Skins());
}

// A bad cage built again tells its faults again: the messages, the error point where the corner now is
// and the trouble maker, as the first build did.
TEST_F(CageNode, ABadCageBuiltAgainReportsAndFlagsAgain)
{
    CQuadNode& cGood = AddContributor(dvtest::SNodeOptions().Seed(0));
    CQuadNode& cBad = AddContributor(dvtest::SNodeOptions().Seed(1));
    cGood.AddQuad(Square(0, 0));
    cBad.AddQuad({OrlVec3(1, 0, 0), OrlVec3(2, 0, 0), OrlVec3(2, 0, 0), OrlVec3(1, 1, 0)});
    Build({&cGood, &cBad}, 2);
    ASSERT_EQ(Count(89), 1);
    cBad.m_bTrouble = false;
    ClearReports();
    // The same quads, the folded corner moved.
    for (SSubDivCorner& sCorner : cBad.m_vFaces[0])
    {
        if (sCorner.m_vecPosition == OrlVec3(2, 0, 0))
        {
            sCorner.m_vecPosition = OrlVec3(2, -0.5f, 0);
        }
    }
    Build({&cGood, &cBad}, 2);
    EXPECT_EQ(Reports(), (std::vector<int>{89, 92}));
    EXPECT_EQ(m_pCage->m_vErrorPos, OrlVec3(2, -0.5f, 0));
    EXPECT_TRUE(cBad.m_bTrouble);
    EXPECT_FALSE(cGood.m_bTrouble);
    EXPECT_TRUE(m_pCage->m_bSubDError);
    EXPECT_EQ(cBad.m_acSkins[0].GetNumIndices(), 6u);
}

TEST_F(CageNode, ACageTooLargeForItsLevelReportsTheLowerLevel)
{
    CQuadNode& cNode = AddContributor();
    cNode.AddQuad(Square(0, 0));
    cNode.AddQuad(Square(1, 0));
    // Within the budget: no report.
    Build({&cNode}, 2);
    EXPECT_EQ(Count(111), 0);
    EXPECT_EQ(m_pCage->m_nBuiltLevel, 2);
    // Two quads at level 12 would make 2 x 4^12 quads, more than a cage hands out. The space bar holds the
    // cage unrefined (a level-11 surface is too big for a test) and the report still comes.
    SysApp().SetMouseButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT, true);
    SysApp().SetCharacterDown(' ', true);
    Build({&cNode}, 12);
    SysApp().SetCharacterDown(' ', false);
    SysApp().SetMouseButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT, false);
    EXPECT_EQ(Count(111), 1);
    EXPECT_EQ(m_pCage->m_nBuiltLevel, 0);
    EXPECT_EQ(cNode.m_acSkins[0].GetNumIndices(), 12u);
    // One quad at level 12 fits exactly.
    ClearReports();
    cNode.m_vFaces.pop_back();
    SysApp().SetMouseButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT, true);
    SysApp().SetCharacterDown(' ', true);
    Build({&cNode}, 12);
    SysApp().SetCharacterDown(' ', false);
    SysApp().SetMouseButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT, false);
    EXPECT_EQ(Count(111), 0);
}

TEST_F(CageNode, ACageTheRefinerRefusesIsHandedOutUnrefinedWithEntry93)
{
    // A fan of 65,536 quads about one point passes every edge check, but the point's valence is beyond
    // what the refiner takes: it refuses the cage.
    constexpr int c_nQuads = 1 << 16;
    CQuadNode& cNode = AddContributor();
    const auto Rim = [](double dRadius, double dTurn)
    {
        const double dAngle = 6.283185307179586 * dTurn / c_nQuads;
        return OrlVec3(static_cast<float>(dRadius * std::cos(dAngle)),
                       static_cast<float>(dRadius * std::sin(dAngle)), 0.0f);
    };
    for (int i = 0; i < c_nQuads; ++i)
    {
        cNode.AddQuad({OrlVec3(0, 0, 0), Rim(10.0, i), Rim(20.0, i + 0.5), Rim(10.0, (i + 1) % c_nQuads)});
    }
    Build({&cNode}, 1);
    EXPECT_EQ(Count(93), 1);
    EXPECT_EQ(Count(92), 0);
    EXPECT_FALSE(cNode.m_bTrouble);
    EXPECT_EQ(m_pCage->m_nBuiltLevel, 0);
    EXPECT_EQ(m_pCage->GetNumCageQuads(), c_nQuads);
    // The cage itself: two triangles per quad.
    EXPECT_EQ(cNode.m_acSkins[0].GetNumIndices(), 6u * c_nQuads);
}

// Corners that share a value row are one vertex: handing out quads whose corners share rows (as the
// refiner's do within a cage quad) gives the skin of the same quads with a row of its own for every
// corner, including rows whose values equal another row's at the same position.
TEST_F(CageNode, CornersThatShareARowGiveTheSkinOfCornersWithRowsOfTheirOwn)
{
    CQuadNode& cNode = AddContributor();
    cNode.AddQuad(Square());
    Build({&cNode}, 1);
    // Two quads side by side over positions 0 .. 5: the second's lower left corner shares the first's
    // row there; its upper left corner has a row of its own with the values of the first's row there.
    const float afPositions[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 2, 0, 0, 2, 1, 0};
    const std::vector<std::uint32_t> vQuads = {0, 1, 2, 3, 1, 4, 5, 2};
    const float aafRows[][CCageNode::c_nCornerValues] = {
        {0.0f, 0.0f, 0.5f, 0.2f, 0.0f, 0.0f, 0.1f}, {0.5f, 0.0f, 0.5f, 0.2f, 0.0f, 0.0f, 0.2f},
        {0.5f, 1.0f, 0.5f, 0.2f, 0.0f, 0.0f, 0.3f}, {0.0f, 1.0f, 0.5f, 0.2f, 0.0f, 0.0f, 0.4f},
        {1.0f, 0.0f, 0.5f, 0.2f, 0.0f, 0.0f, 0.5f}, {1.0f, 1.0f, 0.5f, 0.2f, 0.0f, 0.0f, 0.6f},
        {0.5f, 1.0f, 0.5f, 0.2f, 0.0f, 0.0f, 0.3f}};
    const auto Rows = [&aafRows](const std::vector<std::uint32_t>& vCorners)
    {
        std::vector<float> vValues;
        for (std::uint32_t uiRow : vCorners)
        {
            vValues.insert(vValues.end(), aafRows[uiRow], aafRows[uiRow] + CCageNode::c_nCornerValues);
        }
        return vValues;
    };
    const auto Skin = [&cNode]()
    {
        std::vector<unsigned char> vBytes;
        dvtest::AppendSkinBytes(&cNode.m_acSkins[0], vBytes);
        return vBytes;
    };
    const std::vector<CCageNode::SQuadRecord> vRecords = {{0, 0}, {0, 0}};
    // Rows shared: each row's values once.
    const std::vector<std::uint32_t> vShared = {0, 1, 2, 3, 1, 4, 5, 6};
    const std::vector<float> vSharedValues = Rows({0, 1, 2, 3, 4, 5, 6});
    m_pCage->BreakUpMesh(afPositions, 6, vSharedValues.data(), 7, vRecords, vShared, vQuads, true);
    const std::vector<unsigned char> vFromShared = Skin();
    // A row of its own for every corner.
    const std::vector<std::uint32_t> vOwn = {0, 1, 2, 3, 4, 5, 6, 7};
    const std::vector<float> vOwnValues = Rows(vShared);
    m_pCage->BreakUpMesh(afPositions, 6, vOwnValues.data(), 8, vRecords, vOwn, vQuads, false);
    EXPECT_EQ(vFromShared, Skin());
    EXPECT_EQ(cNode.m_acSkins[0].GetNumVertices(), 6u);
}

// A row met again at a position of its contribution, with the words of a row met there before, is that
// row's vertex; with other words, or in another contribution, it is merged as a row of its own would be.
TEST_F(CageNode, RowsOfOnePositionAreMergedAsCornersWithRowsOfTheirOwnWouldBe)
{
    CQuadNode& cA = AddContributor(dvtest::SNodeOptions().Seed(0));
    CQuadNode& cB = AddContributor(dvtest::SNodeOptions().Seed(1));
    cA.AddQuad(Square());
    cB.AddQuad(Square(3, 0));
    Build({&cA, &cB}, 1);
    // Two quads side by side over positions 0 .. 5; the second's left corners (rows 7 and 6, at positions
    // 1 and 2) have rows of their own, beside the first's rows 1 and 2 there; row 7 has row 1's words.
    const float afPositions[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 2, 0, 0, 2, 1, 0};
    const std::vector<std::uint32_t> vQuads = {0, 1, 2, 3, 1, 4, 5, 2};
    const std::vector<std::uint32_t> vShared = {0, 1, 2, 3, 7, 4, 5, 6};
    const std::array<float, CCageNode::c_nCornerValues> afRow2 = {0.5f, 1.0f, 0.5f, 0.2f, 0.0f, 0.0f, 0.3f};
    struct SCase
    {
        const char* m_pszName;
        std::array<float, CCageNode::c_nCornerValues> m_afRow6;
        std::uint32_t m_uiSecondOwner;
        unsigned int m_uiVertices;
    };
    const SCase asCases[] = {
        {"the same words", afRow2, 0, 6},
        {"another u", {0.6f, 1.0f, 0.5f, 0.2f, 0.0f, 0.0f, 0.3f}, 0, 7},
        // Outside the wind modes that keep the corners' weights, the vertices take the contributor's.
        {"a wind weight the vertex does not keep", {0.5f, 1.0f, 0.5f, 0.3f, 0.0f, 0.0f, 0.3f}, 0, 6},
        {"a zero of the other sign", {0.5f, 1.0f, 0.5f, 0.2f, -0.0f, 0.0f, 0.3f}, 0, 6},
        {"another contribution", afRow2, 1, 8},
    };
    const auto Skins = [&cA, &cB]()
    {
        std::vector<unsigned char> vBytes;
        dvtest::AppendSkinBytes(&cA.m_acSkins[0], vBytes);
        dvtest::AppendSkinBytes(&cB.m_acSkins[0], vBytes);
        return vBytes;
    };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_pszName);
        std::vector<std::array<float, CCageNode::c_nCornerValues>> vRows = {
            {0.0f, 0.0f, 0.5f, 0.2f, 0.0f, 0.0f, 0.1f},
            {0.5f, 0.0f, 0.5f, 0.2f, 0.0f, 0.0f, 0.2f},
            afRow2,
            {0.0f, 1.0f, 0.5f, 0.2f, 0.0f, 0.0f, 0.4f},
            {1.0f, 0.0f, 0.5f, 0.2f, 0.0f, 0.0f, 0.5f},
            {1.0f, 1.0f, 0.5f, 0.2f, 0.0f, 0.0f, 0.6f},
            sCase.m_afRow6,
            {0.5f, 0.0f, 0.5f, 0.2f, 0.0f, 0.0f, 0.2f}};
        const auto Values = [&vRows](const std::vector<std::uint32_t>& vCorners)
        {
            std::vector<float> vValues;
            for (std::uint32_t uiRow : vCorners)
            {
                vValues.insert(vValues.end(), vRows[uiRow].begin(), vRows[uiRow].end());
            }
            return vValues;
        };
        const std::vector<CCageNode::SQuadRecord> vRecords = {{0, 0}, {sCase.m_uiSecondOwner, 0}};
        const std::vector<float> vSharedValues = Values({0, 1, 2, 3, 4, 5, 6, 7});
        m_pCage->BreakUpMesh(afPositions, 6, vSharedValues.data(), 8, vRecords, vShared, vQuads, true);
        const std::vector<unsigned char> vFromShared = Skins();
        const unsigned int uiVertices = cA.m_acSkins[0].GetNumVertices() +
                                        (sCase.m_uiSecondOwner == 1 ? cB.m_acSkins[0].GetNumVertices() : 0u);
        // A row of its own for every corner.
        const std::vector<std::uint32_t> vOwn = {0, 1, 2, 3, 4, 5, 6, 7};
        const std::vector<float> vOwnValues = Values(vShared);
        m_pCage->BreakUpMesh(afPositions, 6, vOwnValues.data(), 8, vRecords, vOwn, vQuads, false);
        EXPECT_EQ(vFromShared, Skins());
        EXPECT_EQ(uiVertices, sCase.m_uiVertices);
    }
}

// A row at a position of its contribution with the words of any row met there before, not only of the last
// one, is that row's vertex, also in a contribution met at the position after eight others: three quads of
// each contribution over the same four positions, the middle one with other words, give eight vertices a
// contribution, as corners with rows of their own do.
TEST_F(CageNode, ARowTakesTheVertexOfAnyEarlierRowOfItsWordsAtItsPosition)
{
    struct SCase
    {
        const char* m_pszName;
        std::size_t m_uiContributions;
    };
    const SCase asCases[] = {{"one contribution", 1}, {"ten contributions at the positions", 10}};
    const float afPositions[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    const float afU[] = {0, 1, 1, 0};
    const float afV[] = {0, 0, 1, 1};
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_pszName);
        std::vector<CQuadNode*> vNodes;
        for (std::size_t c = 0; c < sCase.m_uiContributions; ++c)
        {
            CQuadNode& cNode = AddContributor(dvtest::SNodeOptions().Seed(static_cast<int>(c)));
            cNode.AddQuad(Square(3.0f * static_cast<float>(c), 0.0f));
            vNodes.push_back(&cNode);
        }
        Build(vNodes, 1);
        // Every corner has a row of its own; the rows of a contribution's middle quad have another u.
        std::vector<std::uint32_t> vQuads;
        std::vector<std::uint32_t> vCorners;
        std::vector<float> vValues;
        std::vector<CCageNode::SQuadRecord> vRecords;
        for (std::size_t c = 0; c < sCase.m_uiContributions; ++c)
        {
            for (int nQuad = 0; nQuad < 3; ++nQuad)
            {
                vRecords.push_back({static_cast<std::uint32_t>(c), 0});
                for (std::uint32_t k = 0; k < 4; ++k)
                {
                    vQuads.push_back(k);
                    vCorners.push_back(static_cast<std::uint32_t>(vCorners.size()));
                    const float fU = afU[k] + (nQuad == 1 ? 0.5f : 0.0f);
                    vValues.insert(vValues.end(), {fU, afV[k], 0.5f, 0.2f, 0.0f, 0.0f, 0.25f});
                }
            }
        }
        const auto Skins = [&vNodes]()
        {
            std::vector<unsigned char> vBytes;
            for (CQuadNode* pNode : vNodes)
            {
                dvtest::AppendSkinBytes(&pNode->m_acSkins[0], vBytes);
            }
            return vBytes;
        };
        m_pCage->BreakUpMesh(afPositions, 4, vValues.data(), vCorners.size(), vRecords, vCorners, vQuads,
                             true);
        const std::vector<unsigned char> vFromOwnedRows = Skins();
        for (const CQuadNode* pNode : vNodes)
        {
            EXPECT_EQ(pNode->m_acSkins[0].GetNumVertices(), 8u);
        }
        m_pCage->BreakUpMesh(afPositions, 4, vValues.data(), vCorners.size(), vRecords, vCorners, vQuads,
                             false);
        EXPECT_EQ(vFromOwnedRows, Skins());
    }
}

// Corners at one place under two position indices are one vertex when their whole records are one (a
// zero of either sign), and two when a value differs or their frames do (the normal of a tilted quad, the
// binormal and tangent of a quad whose u runs back), whether each corner has a row of its own or not.
TEST_F(CageNode, CornersAtOnePlaceUnderTwoPositionIndicesAreOneVertexWhenTheirRecordsAre)
{
    CQuadNode& cNode = AddContributor();
    cNode.AddQuad(Square());
    Build({&cNode}, 1);
    // Two unit squares side by side over x = 0, each with positions of its own: the right one's left
    // corners (4 and 7) lie where the left one's right corners (1 and 2) lie.
    struct SCase
    {
        const char* m_pszName;
        float m_fSeamX;
        float m_fPercentAt4;
        // The height of the right square's far corners (5 and 6) and whether its u runs back from the
        // seam, which keep the seam corners' words but not their frames.
        float m_fFarZ;
        bool m_bUBack;
        unsigned int m_uiVertices;
    };
    const SCase asCases[] = {
        {"the same words", 0.0f, 0.25f, 0.0f, false, 6},
        {"negative zero against zero", -0.0f, 0.25f, 0.0f, false, 6},
        {"another percent at one of them", 0.0f, 0.5f, 0.0f, false, 7},
        {"another normal", 0.0f, 0.25f, 1.0f, false, 8},
        {"another binormal and tangent", 0.0f, 0.25f, 0.0f, true, 8},
    };
    const std::vector<std::uint32_t> vQuads = {0, 1, 2, 3, 4, 5, 6, 7};
    const std::vector<CCageNode::SQuadRecord> vRecords = {{0, 0}, {0, 0}};
    const std::vector<std::uint32_t> vCorners = {0, 1, 2, 3, 4, 5, 6, 7};
    for (const SCase& s : asCases)
    {
        const float x = s.m_fSeamX;
        const float z = s.m_fFarZ;
        const float afPositions[] = {-1, 0, 0, 0, 0, 0, 0, 1, 0, -1, 1, 0,
                                     x,  0, 0, 1, 0, z, 1, 1, z, x,  1, 0};
        // u, v, four wind weights and the percent of each corner; the seam's corners alike on both sides.
        const float fFarU = s.m_bUBack ? 0.0f : 2.0f;
        const float afU[] = {0, 1, 1, 0, 1, fFarU, fFarU, 1};
        const float afV[] = {0, 0, 1, 1, 0, 0, 1, 1};
        std::vector<float> vValues;
        for (std::size_t k = 0; k < 8; ++k)
        {
            const float fPercent = k == 4 ? s.m_fPercentAt4 : (k == 1 ? 0.25f : 0.75f);
            vValues.insert(vValues.end(), {afU[k], afV[k], 0.5f, 0.2f, 0.0f, 0.0f, fPercent});
        }
        for (const bool bRowsOwned : {false, true})
        {
            m_pCage->BreakUpMesh(afPositions, 8, vValues.data(), 8, vRecords, vCorners, vQuads, bRowsOwned);
            const CSkin& cSkin = cNode.m_acSkins[0];
            EXPECT_EQ(cSkin.GetNumVertices(), s.m_uiVertices) << s.m_pszName;
            // Two triangles a quad: corners 0, 1, 2 and 0, 2, 3.
            ASSERT_EQ(cSkin.GetNumIndices(), 12u) << s.m_pszName;
            const unsigned int* pIndices = cSkin.GetIndices();
            // The upper seam corners are one vertex where their frames are; the lower ones where their
            // whole records are.
            EXPECT_EQ(pIndices[2] == pIndices[11], s.m_uiVertices < 8) << s.m_pszName;
            EXPECT_EQ(pIndices[1] == pIndices[6], s.m_uiVertices == 6) << s.m_pszName;
        }
    }
}

// Where two position indices at one place keep two vertices (their frames differ), a corner that comes back
// to either index with its words takes the vertex of its own index, however the vertices of the place were
// made: the quads of two squares over one seam, the right one tilted, are each named twice.
TEST_F(CageNode, ACornerBackAtOneOfTwoIndicesAtAPlaceTakesTheVertexOfItsOwnIndex)
{
    CQuadNode& cNode = AddContributor();
    cNode.AddQuad(Square());
    Build({&cNode}, 1);
    const float afPositions[] = {-1, 0, 0, 0, 0, 0, 0, 1, 0, -1, 1, 0, 0, 0, 0, 1, 0, 1, 1, 1, 1, 0, 1, 0};
    const float afU[] = {0, 1, 1, 0, 1, 2, 2, 1};
    const float afV[] = {0, 0, 1, 1, 0, 0, 1, 1};
    struct SCase
    {
        const char* m_pszName;
        std::vector<std::uint32_t> m_vQuads;
    };
    const SCase asCases[] = {
        {"the left square first", {0, 1, 2, 3, 4, 5, 6, 7, 4, 5, 6, 7, 0, 1, 2, 3}},
        {"the right square first", {4, 5, 6, 7, 0, 1, 2, 3, 0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const SCase& s : asCases)
    {
        // A row of its own for every corner, with the words of its position's corner.
        std::vector<std::uint32_t> vCorners;
        std::vector<float> vValues;
        for (const std::uint32_t p : s.m_vQuads)
        {
            vCorners.push_back(static_cast<std::uint32_t>(vCorners.size()));
            vValues.insert(vValues.end(), {afU[p], afV[p], 0.5f, 0.2f, 0.0f, 0.0f, 0.25f});
        }
        const std::vector<CCageNode::SQuadRecord> vRecords(4, CCageNode::SQuadRecord{0, 0});
        for (const bool bRowsOwned : {false, true})
        {
            SCOPED_TRACE(std::string(s.m_pszName) + (bRowsOwned ? ", rows owned" : ""));
            m_pCage->BreakUpMesh(afPositions, 8, vValues.data(), vCorners.size(), vRecords, vCorners,
                                 s.m_vQuads, bRowsOwned);
            const CSkin& cSkin = cNode.m_acSkins[0];
            EXPECT_EQ(cSkin.GetNumVertices(), 8u);
            ASSERT_EQ(cSkin.GetNumIndices(), 24u);
            const unsigned int* pIndices = cSkin.GetIndices();
            // Corner k of quad q: two triangles a quad, corners 0, 1, 2 and 0, 2, 3.
            const auto Vertex = [pIndices](std::size_t q, std::size_t k)
            { return pIndices[6 * q + (k == 3 ? 5 : k)]; };
            for (std::size_t k = 0; k < 4; ++k)
            {
                EXPECT_EQ(Vertex(2, k), Vertex(1, k)) << "corner " << k;
                EXPECT_EQ(Vertex(3, k), Vertex(0, k)) << "corner " << k;
            }
            // The seam: the left square's corners 1 and 2 at the right one's 0 and 3, apart.
            const std::size_t uiLeft = s.m_vQuads[0] == 0 ? 0 : 1;
            EXPECT_NE(Vertex(uiLeft, 1), Vertex(1 - uiLeft, 0));
            EXPECT_NE(Vertex(uiLeft, 2), Vertex(1 - uiLeft, 3));
        }
    }
}

// A cage skin's vertices are unlit after every build, whatever their records held, unless the skin kept
// occlusion read with a document: then each takes its kept value once (unlit where the count differs).
TEST_F(CageNode, CageSkinsAreUnlitUnlessTheyKeptOcclusionForTheirVertices)
{
    CQuadNode& cNode = AddContributor();
    cNode.AddQuad(Square());
    CSkin& cSkin = cNode.m_acSkins[0];
    const auto Occlusions = [&cSkin]()
    {
        std::vector<OrlVec4> v;
        for (unsigned int i = 0; i < cSkin.GetNumVertices(); ++i)
        {
            v.push_back(cSkin.GetExtras()[i].m_vecAmbientOcclusion);
        }
        return v;
    };
    Build({&cNode}, 1);
    const unsigned int uiVertices = cSkin.GetNumVertices();
    ASSERT_EQ(uiVertices, 9u);
    const std::vector<OrlVec4> vUnlit(uiVertices, OrlVec4(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(Occlusions(), vUnlit);
    // Records lit since are unlit again by the next build.
    for (unsigned int i = 0; i < uiVertices; ++i)
    {
        cSkin.GetExtras()[i].m_vecAmbientOcclusion = OrlVec4(0.5f, 0.5f, 0.5f, 0.5f);
    }
    Build({&cNode}, 1);
    EXPECT_EQ(Occlusions(), vUnlit);
    // Occlusion kept from a document, for as many vertices as the skin has and for one more.
    for (const unsigned int uiKept : {uiVertices, uiVertices + 1})
    {
        CSkin cStored;
        cStored.SetNumVertices(uiKept);
        for (unsigned int i = 0; i < uiKept; ++i)
        {
            cStored.GetExtras()[i].m_vecAmbientOcclusion =
                OrlVec4(0.0f, 0.0f, 0.0f, static_cast<float>(i + 1) / static_cast<float>(uiKept + 1));
        }
        OrlMasterXMLInterface cXml;
        cXml.NewData("Node", "");
        cStored.SaveCompressedAO(&cXml, "Cage");
        ASSERT_TRUE(cSkin.Load(&cXml, "Cage", "", false));
        const std::vector<OrlVec4> vKept = cSkin.GetKeptAmbientOcclusion();
        ASSERT_EQ(vKept.size(), uiKept);
        Build({&cNode}, 1);
        EXPECT_EQ(Occlusions(), uiKept == uiVertices ? vKept : vUnlit) << uiKept;
        EXPECT_TRUE(cSkin.GetKeptAmbientOcclusion().empty()) << uiKept;
        Build({&cNode}, 1);
        EXPECT_EQ(Occlusions(), vUnlit) << uiKept;
    }
}

TEST_F(CageNode, QuadsThatNameNoContributionQuadPositionOrValueChangeNoSkin)
{
    CQuadNode& cNode = AddContributor();
    cNode.AddQuad(Square());
    Build({&cNode}, 1);
    const unsigned int uiVertices = cNode.m_acSkins[0].GetNumVertices();
    const float afPositions[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    const std::vector<float> vValues(4 * CCageNode::c_nCornerValues, 0.5f);
    const std::vector<std::uint32_t> vQuads = {0, 1, 2, 3};
    const std::vector<std::uint32_t> vCorners = {0, 1, 2, 3};
    struct SCase
    {
        const char* m_pszName;
        CCageNode::SQuadRecord m_sRecord;
        std::size_t m_uiPositions;
        std::size_t m_uiValues;
    };
    const SCase asCases[] = {
        {"a contribution that is not there", {1, 0}, 4, 4},
        {"a cage quad that is not there", {0, 1}, 4, 4},
        {"the last contribution index", {0xFFFFFFFFu, 0}, 4, 4},
        {"the last cage quad index", {0, 0xFFFFFFFFu}, 4, 4},
        {"a position that is not there", {0, 0}, 3, 4},
        {"a value row that is not there", {0, 0}, 4, 3},
    };
    for (const SCase& s : asCases)
    {
        for (const bool bRowsOwned : {false, true})
        {
            SysApp().Clear();
            m_pCage->BreakUpMesh(afPositions, s.m_uiPositions, vValues.data(), s.m_uiValues, {s.m_sRecord},
                                 vCorners, vQuads, bRowsOwned);
            EXPECT_TRUE(SysApp().Contains("<error> Invalid subdivsion surface detected.")) << s.m_pszName;
            EXPECT_EQ(cNode.m_acSkins[0].GetNumVertices(), uiVertices) << s.m_pszName;
        }
    }
}

// --- Frame, placement and validity -----------------------------------------------------------------------------

TEST_F(CageNode, IsValidWithoutASkinOfItsOwn)
{
    m_pCage->m_bValidPosition.store(true);
    m_pCage->m_bHasSkin.store(false);
    EXPECT_TRUE(m_pCage->IsValid(true));
    m_pCage->Prune(true);
    EXPECT_FALSE(m_pCage->IsValid(false));
    m_pCage->Prune(false);
    m_pCage->m_bValidPosition.store(false);
    EXPECT_FALSE(m_pCage->IsValid(false));
}

TEST_F(CageNode, ACageWithoutAParentAnchorsAtItsOwnStart)
{
    m_pCage->m_bValidPosition.store(true);
    m_pCage->m_vecStartPosition = OrlVec3(1, 2, 3);
    m_pCage->m_matStartOrientation = OrlMatrix3(OrlVec3(0, 1, 0), OrlVec3(-1, 0, 0), OrlVec3(0, 0, 1), true);
    m_pCage->m_fStartDistance = 4.0f;
    m_pCage->m_fRadiusLimit = 5.0f;
    OrlVec3 vecPosition;
    OrlMatrix3 matOrientation(true);
    OrlMatrix3 matAttachment(true);
    float fStart = 0.0f;
    float fLimit = 0.0f;
    ASSERT_TRUE(m_pCage->ComputeAnchorPoint(0.5f, 0.0f, -1, vecPosition, matOrientation, matAttachment,
                                            fStart, fLimit, nullptr, 0, nullptr, false));
    EXPECT_EQ(vecPosition, OrlVec3(1, 2, 3));
    EXPECT_EQ(matOrientation.Column(0), OrlVec3(0, 1, 0));
    EXPECT_EQ(matAttachment.Column(1), OrlVec3(-1, 0, 0));
    EXPECT_EQ(fStart, 4.0f);
    EXPECT_EQ(fLimit, 5.0f);
    m_pCage->m_bValidPosition.store(false);
    EXPECT_FALSE(m_pCage->ComputeAnchorPoint(0.5f, 0.0f, -1, vecPosition, matOrientation, matAttachment,
                                             fStart, fLimit, nullptr, 0, nullptr, false));
}

TEST_F(CageNode, AFrameWithoutAParentIsInvalidAndDropsTheContributions)
{
    CQuadNode& cNode = AddContributor();
    m_pCage->AppendContributingNode(&cNode);
    m_pCage->m_bValidPosition.store(true);
    m_pCage->m_bNeedsBuild.store(false);
    m_pCage->ComputeFrame();
    EXPECT_FALSE(m_pCage->m_bValidPosition.load());
    EXPECT_TRUE(m_pCage->GetContributingNodes().empty());
    EXPECT_TRUE(m_pCage->m_bNeedsBuild.load());
}

// --- A tree ------------------------------------------------------------------------------------------------

const std::string c_strSample = std::string(DV_DATA_SOURCE_DIR) + "/samples/cage_tree.dvm";

// What a computed cage tree holds: its cages' quad counts, the contributors' refined quads, and their
// sub-division skins' bytes by place in the tree.
struct SCageTree
{
    std::size_t m_uiCageQuads = 0;
    std::size_t m_uiRefinedQuads = 0;
    std::size_t m_uiContributors = 0;
    int m_nLevel = -1;
    std::map<std::vector<std::size_t>, std::vector<unsigned char>> m_mapSkins;
};

class CageTree : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterGenerationModes();
        RegisterGeneratorKinds();
    }
    void SetUp() override
    {
        SysApp().Clear();
        SysApp().SetCustomPropertyFactory(dvtest::MakeApplicationProperty);
    }
    void TearDown() override { omp_set_num_threads(m_nThreads); }

    SCageTree Compute(CTreeDocument& cDocument, const std::string& strPath, int nThreads)
    {
        omp_set_num_threads(nThreads);
        EXPECT_TRUE(cDocument.LoadFile(strPath, false, nullptr, false));
        CTreeModel& cModel = cDocument.GetModel();
        cModel.SetUseQuantumComputing(false);
        cModel.SetComputeThreadCount(nThreads);
        bool bChanged = false;
        cModel.ComputeNormal(bChanged);
        SCageTree sTree;
        for (CCageNode* pCage : dvtest::TreeNodesOfKind<CCageNode>(cModel))
        {
            sTree.m_uiCageQuads += static_cast<std::size_t>(pCage->GetNumCageQuads());
            sTree.m_nLevel = pCage->m_nBuiltLevel;
        }
        for (CBranchNode* pBranch : dvtest::TreeNodesOfKind<CBranchNode>(cModel))
        {
            CSkin* pSkin = pBranch->GetSubDivSkin(0);
            if (pSkin == nullptr || pSkin->GetNumIndices() == 0)
            {
                continue;
            }
            ++sTree.m_uiContributors;
            sTree.m_uiRefinedQuads += pSkin->GetNumIndices() / 6;
            dvtest::AppendSkinBytes(pSkin, sTree.m_mapSkins[dvtest::PlaceInTree(pBranch)]);
        }
        return sTree;
    }

    QTemporaryDir m_cDir;
    const int m_nThreads = omp_get_max_threads();
};

TEST_F(CageTree, TheSampleRefinesAlikeOnAnyThreadCountAndAfterASaveAndReload)
{
    CTreeDocument cSingle;
    const SCageTree sSingle = Compute(cSingle, c_strSample, 1);
    // The trunk and the eight branches hand their quads to the cage, which refines them twice: sixteen
    // quads for every cage quad.
    EXPECT_EQ(sSingle.m_nLevel, 2);
    EXPECT_EQ(sSingle.m_uiContributors, 9u);
    EXPECT_GT(sSingle.m_uiCageQuads, 0u);
    EXPECT_EQ(sSingle.m_uiRefinedQuads, 16 * sSingle.m_uiCageQuads);

    CTreeDocument cMany;
    const SCageTree sMany = Compute(cMany, c_strSample, 16);
    EXPECT_TRUE(sSingle.m_mapSkins == sMany.m_mapSkins);

    const std::string strSaved = m_cDir.filePath("cage.dvm").toStdString();
    ASSERT_TRUE(cMany.SaveFile(strSaved, false, false));
    CTreeDocument cLoaded;
    const SCageTree sLoaded = Compute(cLoaded, strSaved, 4);
    EXPECT_TRUE(sSingle.m_mapSkins == sLoaded.m_mapSkins);
}

TEST_F(CageTree, HostileLevelsComputeWithoutHarm)
{
    CTreeDocument cDocument;
    const SCageTree sFirst = Compute(cDocument, c_strSample, 4);
    CTreeModel& cModel = cDocument.GetModel();
    for (const char* szLevel : {"-5", "0", "1"})
    {
        SCOPED_TRACE(szLevel);
        cModel.EditProperty("Cage", "Subdivision:Level", szLevel);
        bool bChanged = false;
        cModel.ComputeNormal(bChanged);
        for (CCageNode* pCage : dvtest::TreeNodesOfKind<CCageNode>(cModel))
        {
            EXPECT_LE(pCage->m_nBuiltLevel, CCageNode::c_nMaxLevel);
            EXPECT_LE(static_cast<std::uint64_t>(pCage->GetNumCageQuads()) << (2 * pCage->m_nBuiltLevel),
                      CCageNode::c_uiMaxRefinedQuads);
        }
    }
    EXPECT_GT(sFirst.m_uiRefinedQuads, 0u);
}

TEST_F(CageTree, BranchesWithoutACageGeneratorRefineInTheRootsCageAtTheTreesLevel)
{
    // The root's cage exists once the program's maker is installed, before the document is made.
    const CModelServicesScope cMaker(
        dvtest::ServicesWith(&SModelServices::m_pReturnCageMaker, GeneratorReturnCageMaker()));
    CTreeDocument cDocument;
    CTreeModel& cModel = cDocument.GetModel();
    cModel.SetUseQuantumComputing(false);
    CGenerator* pTrunk = CObjectManager::NewGenerator(&cModel, cModel.GetNodeTemplate("Branch"));
    ASSERT_NE(pTrunk, nullptr);
    ASSERT_NE(CObjectManager::NewLink(&cModel, cModel.GetTreeGenerator(), pTrunk), nullptr);
    pTrunk->SetName("Trunk");
    const std::map<std::string, int>& mapRecords = cModel.GetNodeTemplate("Branch")->GetPropertyRecIndexMap();
    const auto itRadius = mapRecords.find("Skin:Radius:Absolute");
    ASSERT_NE(itRadius, mapRecords.end());
    pTrunk->GetProfileCurveForDerivedProperty(static_cast<unsigned int>(itRadius->second))
        ->SelectPreset(OrlBezierSpline::PRESET_HALF);
    ASSERT_TRUE(cModel.EditProperty("Trunk", "Skin:Type", "2"));
    ASSERT_TRUE(cModel.EditProperty(cModel.GetTreeGenerator()->GetName(), "Subdivision:Level", "1"));
    bool bChanged = false;
    cModel.ComputeNormal(bChanged);

    auto* pCage =
        dynamic_cast<CCageNode*>(cModel.GetTreeGenerator()->GetNodes().front()->GetReturnCageNode());
    ASSERT_NE(pCage, nullptr);
    EXPECT_EQ(pCage->m_nLevelPropertyIndex, 46);
    EXPECT_EQ(pCage->GetCageLevel(), 1);
    EXPECT_EQ(pCage->m_nBuiltLevel, 1);
    std::vector<CBranchNode*> vBranches = dvtest::TreeNodesOfKind<CBranchNode>(cModel);
    ASSERT_EQ(vBranches.size(), 1u);
    CSkin* pSkin = vBranches[0]->GetSubDivSkin(0);
    ASSERT_NE(pSkin, nullptr);
    EXPECT_GT(pCage->GetNumCageQuads(), 0);
    EXPECT_EQ(pSkin->GetNumIndices(), 6u * 4u * static_cast<unsigned int>(pCage->GetNumCageQuads()));
}
} // namespace
