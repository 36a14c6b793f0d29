// The cap kind: its records, display order and property-bar answers, the cap and lip it builds on the end
// of a parent's spine (rings, the flat polygon, flip, lip, bounds on hostile counts and short rings), its
// levels of detail, export chunks and handles.
#include "generators/mesh/CCapNode.h"

#include "generators/GeneratorKinds.h"
#include "generators/spine/CCap.h"
#include "generators/stitch/CCageNode.h"

#include "generation/GenerationModes.h"
#include "model/document/CTreeDocument.h"
#include "model/tree/CTreeModel.h"

#include "model/node/CSpineVertex.h"
#include "model/node/SManipulatorHandle.h"
#include "model/node/SPropertyRec.h"
#include "model/node/TNodeKind.h"

#include "geometry/CCatmullClark.h"
#include "geometry/CSkinVertex.h"
#include "geometry/CTreeGeometry.h"

#include "framework/OrlBezierSpline.h"
#include "framework/OrlMathConstants.h"
#include "framework/OrlProperty.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/generators/KindFixture.h"
#include "tests/support/geometry/SkinBytes.h"
#include "tests/support/model/ApplicationProperties.h"
#include "tests/support/model/StubNodeHost.h"
#include "tests/support/model/TreeNodes.h"

#include <QTemporaryDir>
#include <omp.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr float c_fTolerance = 1e-4f;
const std::string c_strSample = std::string(DV_DATA_SOURCE_DIR) + "/samples/cap_tree.dvm";

// A parent whose spine ends at (0, 0, 1) with the identity frame and radius 2: its last ring, at vertex
// m_uiFirst of its skin, has m_uiDistinct vertices and the seam duplicate.
class CSpineEndParent : public TNodeKind<CSpineEndParent>
{
public:
    static ORL_GUID ClassId()
    {
        return ORL_GUID{0x6E3C2B1Au, 0x1235u, 0x4322u, {0x91, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x89}};
    }
    static ORL_GUID GeneratorGuid() { return ClassId(); }
    static const char* TypeName() { return "Test spine end"; }

    // Refuses each anchor request and leaves the output references untouched.
    bool ComputeAnchorPoint(float, float, int, OrlVec3&, OrlMatrix3&, OrlMatrix3&, float&, float&,
                            SWeldHints*, unsigned int, CGenerator*, bool) override
    {
        return false;
    }

    // Replaces the skin and the spine, so a parent can be built again. The count must not be 0,
    // because the angle divides by it. The loop includes k == uiDistinct, which puts the seam
    // duplicate back at angle 2 pi on vertex 0; 8 distinct vertices therefore store 9.
    void Build(unsigned int uiDistinct, unsigned int uiFirst = 0)
    {
        m_cSkin = CSkin();
        m_cSkin.SetNumVertices(uiFirst + uiDistinct + 1);
        for (unsigned int k = 0; k <= uiDistinct; ++k)
        {
            const float fTheta = static_cast<float>(k) / static_cast<float>(uiDistinct) * c_fTwoPi;
            CSkinVertex& cVertex = m_cSkin.GetVertices()[uiFirst + k];
            cVertex.m_vecPosition = OrlVec3(2.0f * std::cos(fTheta), 2.0f * std::sin(fTheta), 1.0f);
            cVertex.m_vecNormal = OrlVec3(std::cos(fTheta), std::sin(fTheta), 0.0f);
            cVertex.m_fV = 3.0f;
        }
        m_vSpine.assign(2, CSpineVertex());
        for (int i = 0; i < 2; ++i)
        {
            m_vSpine[static_cast<std::size_t>(i)].m_vPosition = OrlVec3(0.0f, 0.0f, static_cast<float>(i));
            m_vSpine[static_cast<std::size_t>(i)].m_fLength = static_cast<float>(i);
            // Texture v rises by 2 over a spine distance of 1. The lip test derives its expected v
            // from this rate, starting at the ring's own v of 3.
            m_vSpine[static_cast<std::size_t>(i)].m_fBaseV = 2.0f * static_cast<float>(i);
            m_vSpine[static_cast<std::size_t>(i)].m_fRadius = 2.0f;
        }
        // Just the last sample points at a ring in the skin, and its count includes the seam
        // duplicate.
        m_vSpine.back().m_nBranchVertexStart = static_cast<std::int32_t>(uiFirst);
        m_vSpine.back().m_nBranchVertexCount = static_cast<std::int32_t>(uiDistinct + 1);
    }

    // Hands out pointers to the parent's own spine and skin, not copies, so what a cap writes
    // through them stays visible to the test. A null spine or a null skin stands for a parent with
    // nothing to offer; the bool outputs are left as the caller set them.
    void GetSpineInfo(int nIndex, int nLod, std::vector<CSpineVertex>*& pSpine, CSkin*& pSkin,
                      CSkin*& pBlendSkin, bool&, bool&, bool) override
    {
        // Starts at -100, so a test can tell which end was asked for from no request at all.
        m_nAskedIndex = nIndex;
        pSpine = m_bNoSpine ? nullptr : &m_vSpine;
        pSkin = nLod <= m_nLastLod ? &m_cSkin : nullptr;
        pBlendSkin = nullptr;
    }
    // Uses the same limit as GetSpineInfo, so a level reported dead is also one without a skin.
    bool IsLodDead(int nLod) override { return nLod > m_nLastLod; }
    // The lip's material and UV area, from record 3.
    int GetBranchMaterialIndex() override { return 3; }
    // Answers for index 3 alone, the one GetBranchMaterialIndex returns. Material 7 in an exported
    // chunk therefore proves that the cap asked with the parent's index.
    bool InheritMaterialId(int nIndex, int& nMaterialId) override
    {
        nMaterialId = nIndex == 3 ? 7 : 0;
        return nIndex == 3;
    }
    int InheritUvArea(int nIndex) override { return nIndex == 3 ? 2 : -10; }
    // With m_bSubDivision the parent is a sub-division node under the cage m_cCage.
    bool IsSubDivNode() const override { return m_bSubDivision; }
    // One flag answers both the node and the cage question, while the cage itself is returned
    // whatever the flag says.
    bool IsSubDivCage() const override { return m_bSubDivision; }
    CNode* GetReturnCageNode() override { return &m_cCage; }

    std::vector<CSpineVertex> m_vSpine;
    CSkin m_cSkin;
    CCageNode m_cCage;
    bool m_bSubDivision = false;
    int m_nAskedIndex = -100;
    int m_nLastLod = 10;
    bool m_bNoSpine = false;
};

class CapNode : public dvtest::TKindFixture<CCapNode>
{
protected:
    // Adds a fresh parent with its ring built and its position marked valid, then a cap below it.
    // Slope and displacement are set to 0 so that the cap stays flat at z = 1 and the expected
    // positions can be worked out by hand. Tests that change the parent do so after this call and
    // before Compute.
    CCapNode& AddCap(unsigned int uiDistinct = 8, unsigned int uiFirst = 0)
    {
        m_pParent = &AddNodeOfKind(std::make_unique<CSpineEndParent>());
        m_pParent->Build(uiDistinct, uiFirst);
        m_pParent->m_bValidPosition.store(true);
        CCapNode& cCap = AddNode(m_pParent);
        Set(cCap, CCapNode::REC_SLOPE, 0.0f);
        Set(cCap, CCapNode::REC_DISPLACEMENT_AMOUNT, 0.0f);
        return cCap;
    }
    // Runs the frame step before the skin step; tests that change a record or the parent call this
    // again to see the effect.
    static void Compute(CCapNode& cCap)
    {
        cCap.ComputeFrame();
        cCap.ComputeSkin();
    }
    static std::vector<unsigned int> Indices(const CSkin& cSkin)
    {
        return std::vector<unsigned int>(cSkin.GetIndices(), cSkin.GetIndices() + cSkin.GetNumIndices());
    }

    CSpineEndParent* m_pParent = nullptr;
};

TEST_F(CapNode, HasItsRecordsInDisplayOrderAndThreeSeeds)
{
    CCapNode& cCap = AddNode();
    cCap.BuildPropertyRecs();
    // The second call checks that building again replaces the records: 23 are expected, not 46.
    cCap.BuildPropertyRecs();
    ASSERT_EQ(23u, cCap.GetPropertyRecs().size());
    EXPECT_EQ(
        (std::vector<std::string>{"Random Seeds:Geometry", "Random Seeds:Displacement", "Random Seeds:LOD"}),
        cCap.GetSeedNames());
    // The display order is a permutation of the record indices, not their numeric order: records
    // 21 and 22 were given places after 8 and 9. Inserting a record means updating this list as
    // well as the count.
    EXPECT_EQ(
        (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 0, 8, 21, 9, 22, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}),
        cCap.GetPropertyOrder());
    EXPECT_EQ("Cap:Lip:Height", cCap.GetPropertyRecs()[CCapNode::REC_LIP_HEIGHT].m_strName);
    EXPECT_EQ("Segments:Lip resolution", cCap.GetPropertyRecs()[CCapNode::REC_LIP_RESOLUTION].m_strName);
    // The material's UV area is the first alternate value.
    EXPECT_EQ(0, cCap.GetPropertyRecs()[CCapNode::REC_MATERIAL].m_nAltValueIndex);
    std::vector<int> vOrder;
    // The count has to match the 23 records exactly as tested here: one too few is refused.
    EXPECT_FALSE(CCapNode::BuildPropertyOrder(vOrder, 22, "Cap"));
    EXPECT_TRUE(CCapNode::BuildPropertyOrder(vOrder, 23, "Cap"));
}

TEST_F(CapNode, AnswersThePropertyBarAndTheEditSkins)
{
    CCapNode& cCap = AddNode();
    std::vector<CDravolithBaseObject::SFilterGroup> vGroups;
    cCap.GetFilterGroups(vGroups, nullptr);
    std::vector<std::string> vLabels;
    for (const auto& sGroup : vGroups)
    {
        vLabels.push_back(sGroup.m_strLabel);
    }
    EXPECT_EQ((std::vector<std::string>{"Gen", "Geometry", "Displacement", "Material", "Segments", "LOD"}),
              vLabels);
    EXPECT_EQ("Forces:|Cap:|Displacement:", vGroups[1].m_strFilter);

    // These properties belong to no node; each is built with just a name and a type, so the
    // answers below rest on what the property itself carries.
    OrlProperty cChildren("Common:Number of children", nullptr, ORL_INTEGER, false);
    OrlProperty cForce("Forces:Strength", nullptr, ORL_REAL, false);
    OrlProperty cAngle("Cap:Angle", nullptr, ORL_REAL, false);
    EXPECT_FALSE(cCap.IsPropertyVisible(&cChildren));
    EXPECT_TRUE(cCap.IsPropertyVisible(&cAngle));
    EXPECT_FALSE(cCap.IsGeneratorPropertyVisible(&cForce, {}));
    EXPECT_TRUE(cCap.IsGeneratorPropertyVisible(&cAngle, {}));

    // Index 0 is the lip, named after the branch whose material it continues, and 1 is the cap.
    // Index 2 is past the end and answers with an error name and null skins.
    EXPECT_EQ("Branch", cCap.GetEditSkinName(0));
    EXPECT_EQ("Cap", cCap.GetEditSkinName(1));
    EXPECT_EQ("Error", cCap.GetEditSkinName(2));
    EXPECT_EQ(nullptr, cCap.GetEditSkin(2, 0));
    EXPECT_EQ(nullptr, cCap.GetEditSkin(0, 1));
    EXPECT_EQ(nullptr, cCap.GetSubDivSkin(2));
    // Without a parent the size queries answer 0, and a level outside the levels is dead.
    EXPECT_EQ(0.0f, cCap.GetSize());
    EXPECT_EQ(0.0f, cCap.GetAccurateSize());
    EXPECT_EQ(0.0f, cCap.GetArea());
    EXPECT_FALSE(cCap.IsSubDivNode());
    EXPECT_EQ(nullptr, cCap.GetLod(-1));
    EXPECT_EQ(nullptr, cCap.GetLod(1));
    EXPECT_TRUE(cCap.IsLodDead(3));
}

TEST_F(CapNode, TheDefaultsCloseTheRingWithAFanThroughTheCentre)
{
    CCapNode& cCap = AddCap(8);
    Compute(cCap);
    const CSkin& cSkin = cCap.GetLod(0)->m_cCapSkin;
    ASSERT_FALSE(cCap.GetLod(0)->m_bDead);
    // Eight ring vertices and the centre. The parent's seam duplicate is not carried into the cap,
    // so the centre has index 8.
    ASSERT_EQ(9u, cSkin.GetNumVertices());
    // N triangles, each through the centre.
    ASSERT_EQ(3u * 8u, cSkin.GetNumIndices());
    const std::vector<unsigned int> vIndices = Indices(cSkin);
    for (std::size_t t = 0; t < 8; ++t)
    {
        EXPECT_TRUE(vIndices[3 * t] == 8 || vIndices[3 * t + 1] == 8 || vIndices[3 * t + 2] == 8) << t;
    }
    // A flat cap on the ring's plane, centred on the spine's end, facing along the spine.
    EXPECT_EQ(OrlVec3(0.0f, 0.0f, 1.0f), cSkin.GetVertices()[8].m_vecPosition);
    for (unsigned int i = 0; i < 9; ++i)
    {
        EXPECT_NEAR(1.0f, cSkin.GetVertices()[i].m_vecPosition.z, c_fTolerance) << i;
        EXPECT_NEAR(1.0f, cSkin.GetVertices()[i].m_vecNormal.z, c_fTolerance) << i;
        EXPECT_EQ(cSkin.GetVertices()[i].m_vecPosition, cSkin.GetVertices()[i].m_vecLodPosition) << i;
    }
    EXPECT_FLOAT_EQ(0.5f, cCap.m_fHandleSize);
    // The area is pi times the squared radius of 2, about 12.566.
    EXPECT_NEAR(3.1415927f * 4.0f, cCap.GetArea(), c_fTolerance);
    // One lip segment: two rings of the parent's ring size.
    EXPECT_EQ(18u, cCap.GetLod(0)->m_cBranchSkin.GetNumVertices());
    EXPECT_TRUE(cCap.m_bHasSkin.load());
}

TEST_F(CapNode, ARingCountForcedBelowTwoGivesAFlatPolygonFan)
{
    CCapNode& cCap = AddCap(6);
    bool bFlat = false;
    // One ring segment gives two rings, the outer one and the centre. The forced case below
    // returns 2 as well, so the flag is what tells them apart.
    EXPECT_EQ(2, cCap.RingCount(0.0f, bFlat));
    EXPECT_FALSE(bFlat);
    // The Linear decay LOD profile read at 1 brings (1 + 1) rings to 0.
    EXPECT_EQ(2, cCap.RingCount(1.0f, bFlat));
    EXPECT_TRUE(bFlat);
    // The result goes into a level owned by the test, which allows the profile to be read at 1
    // without preparing levels on the cap.
    CCapNode::SLod sLod;
    cCap.ComputeCap(sLod, 0, 1.0f);
    ASSERT_FALSE(sLod.m_bDead);
    // The centre is still stored, six ring vertices and one more, but no index refers to it. The
    // polygon is a fan about vertex 0 with 6 - 2 = 4 triangles.
    EXPECT_EQ(7u, sLod.m_cCapSkin.GetNumVertices());
    EXPECT_EQ((std::vector<unsigned int>{2, 0, 1, 3, 0, 2, 4, 0, 3, 5, 0, 4}), Indices(sLod.m_cCapSkin));
}

TEST_F(CapNode, MoreRingsShrinkTowardTheCentreAndSubDivisionQuadsCoverThem)
{
    CCapNode& cCap = AddCap(5);
    Set(cCap, CCapNode::REC_RINGS, 2);
    Compute(cCap);
    const CSkin& cSkin = cCap.GetLod(0)->m_cCapSkin;
    // Three rings with the centre: two rings of five and the centre.
    ASSERT_EQ(11u, cSkin.GetNumVertices());
    EXPECT_NEAR(1.0f,
                std::hypot(cSkin.GetVertices()[5].m_vecPosition.x, cSkin.GetVertices()[5].m_vecPosition.y),
                c_fTolerance);
    // The disc's sub-division quads leave one wedge of an odd ring uncovered: 5 + 5 / 2.
    CSkin cQuads = cSkin;
    CCap::ComputeDiscQuads(cQuads, 3, 5);
    // Five quads join the two rings. Around the centre each quad spans two wedges, so five wedges
    // give 5 / 2 = 2 quads, and 7 quads have 28 indices.
    EXPECT_EQ(4u * 7u, cQuads.GetNumQuadIndices());
}

TEST_F(CapNode, AFlippedCapHasNegatedNormalsAndReversedWinding)
{
    CCapNode& cCap = AddCap(8);
    Set(cCap, CCapNode::REC_RINGS, 2);
    Compute(cCap);
    // Held by value: the next Compute rebuilds the same level, and a reference would compare the
    // flipped cap with itself.
    const CSkin cUp = cCap.GetLod(0)->m_cCapSkin;
    cCap.m_nLocationCode = CCapNode::c_nBottomEnd;
    Compute(cCap);
    EXPECT_TRUE(cCap.m_bMirrored.load());
    const CSkin& cDown = cCap.GetLod(0)->m_cCapSkin;
    ASSERT_EQ(cUp.GetNumVertices(), cDown.GetNumVertices());
    for (unsigned int i = 0; i < cUp.GetNumVertices(); ++i)
    {
        // Exact equality is right here, since negating a float changes its sign without rounding.
        EXPECT_EQ(-cUp.GetVertices()[i].m_vecNormal, cDown.GetVertices()[i].m_vecNormal) << i;
        EXPECT_EQ(-cUp.GetVertices()[i].m_vecBinormal, cDown.GetVertices()[i].m_vecBinormal) << i;
    }
    ASSERT_EQ(cUp.GetNumIndices(), cDown.GetNumIndices());
    const std::vector<unsigned int> vUp = Indices(cUp);
    const std::vector<unsigned int> vDown = Indices(cDown);
    for (std::size_t t = 0; t < vUp.size(); t += 3)
    {
        // The same corners in the other turning order.
        EXPECT_EQ(vUp[t], vDown[t]) << t;
        EXPECT_EQ(vUp[t + 1], vDown[t + 2]) << t;
        EXPECT_EQ(vUp[t + 2], vDown[t + 1]) << t;
    }
    // The location code is passed to the parent as the spine index, so a bottom cap asks for the
    // bottom end.
    EXPECT_EQ(CCapNode::c_nBottomEnd, m_pParent->m_nAskedIndex);
}

TEST_F(CapNode, TheLipRisesFromTheRingToTheCapAndRepairsAStalledSpineEnd)
{
    CCapNode& cCap = AddCap(8);
    Set(cCap, CCapNode::REC_LIP_SEGMENTS, 3);
    Set(cCap, CCapNode::REC_LIP_THICKNESS, 0.5f);
    // The spine's end repeats its distance: the advancing sample stands for the end.
    m_pParent->m_vSpine.push_back(m_pParent->m_vSpine.back());
    m_pParent->m_vSpine.back().m_fBaseV = 9.0f;
    Compute(cCap);
    const CCapNode::SLod& sLod = *cCap.GetLod(0);
    // Three segments need four rings of nine vertices. Each segment has 8 quads of two triangles,
    // which makes 3 x 8 x 2 x 3 = 144 indices.
    ASSERT_EQ(9u * 4u, sLod.m_cBranchSkin.GetNumVertices());
    EXPECT_EQ(3u * 2u * 8u * 3u, sLod.m_cBranchSkin.GetNumIndices());
    // The repair is written into the parent's own spine: the last sample now holds the v of the
    // sample before it, 2 instead of 9.
    EXPECT_FLOAT_EQ(2.0f, m_pParent->m_vSpine.back().m_fBaseV);
    const CSkinVertex* pLip = sLod.m_cBranchSkin.GetVertices();
    // Ring 0 on the parent's ring, ring 3 on the cap's outer ring, halfway in.
    EXPECT_EQ(m_pParent->m_cSkin.GetVertices()[2].m_vecPosition, pLip[2].m_vecPosition);
    // Lip vertex k of ring r is at 9r + k, so 27 opens the last ring. A thickness of 0.5 takes
    // half of the radius 2 away and leaves 1.
    EXPECT_NEAR(1.0f, pLip[27].m_vecPosition.x, c_fTolerance);
    // The lip's seam duplicate, vertex 35, falls on the cap's vertex 0, because the cap has no
    // duplicate of its own.
    EXPECT_EQ(sLod.m_cCapSkin.GetVertices()[0].m_vecPosition, pLip[27 + 8].m_vecPosition);
    // Texture v runs up the lip at the spine's rate (2 per unit).
    EXPECT_NEAR(3.0f + 2.0f * 1.0f, pLip[27].m_fV, c_fTolerance);

    // Computing again changes neither the parent's sample nor the skins.
    const CSkin cLip = sLod.m_cBranchSkin;
    const CSkin cCapSkin = sLod.m_cCapSkin;
    const std::size_t uiSamples = m_pParent->m_vSpine.size();
    Compute(cCap);
    // The repair overwrites a value in place; it neither drops the repeated sample nor adds one.
    EXPECT_EQ(uiSamples, m_pParent->m_vSpine.size());
    for (unsigned int i = 0; i < cLip.GetNumVertices(); ++i)
    {
        EXPECT_EQ(cLip.GetVertices()[i].m_vecPosition,
                  cCap.GetLod(0)->m_cBranchSkin.GetVertices()[i].m_vecPosition);
    }
    EXPECT_EQ(Indices(cCapSkin), Indices(cCap.GetLod(0)->m_cCapSkin));
}

TEST_F(CapNode, ALipHeightCurveThatDoesNotStartAndEndAtZeroIsReported)
{
    CCapNode& cCap = AddCap(8);
    Set(cCap, CCapNode::REC_LIP_SEGMENTS, 2);
    Set(cCap, CCapNode::REC_LIP_THICKNESS, 0.5f);
    Set(cCap, CCapNode::REC_LIP_HEIGHT, 1.0f);
    // The Round profile is 0 at both ends: no report, and the lip rises along the spine in its middle.
    Compute(cCap);
    EXPECT_FALSE(Reported(94));
    EXPECT_FALSE(Reported(95));
    const CSkinVertex* pLip = cCap.GetLod(0)->m_cBranchSkin.GetVertices();
    // With two segments vertex 9 starts the middle ring, where the Round profile lifts the lip
    // above the spine's end at z = 1.
    EXPECT_GT(pLip[9].m_vecPosition.z, 1.0f + c_fTolerance);
    // A flat profile is not 0 at either end.
    m_cGenerator.GetProfileCurveForDerivedProperty(CCapNode::REC_LIP_HEIGHT)
        ->SelectPreset(OrlBezierSpline::PRESET_MAX);
    Compute(cCap);
    EXPECT_TRUE(Reported(94));
    EXPECT_TRUE(Reported(95));
    // Without a lip height there is no bump to report.
    ClearReports();
    Set(cCap, CCapNode::REC_LIP_HEIGHT, 0.0f);
    Compute(cCap);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(CapNode, ASubDivisionCapHandsItsQuadsToTheCageAndEmptiesItsSkins)
{
    CCapNode& cCap = AddCap(5);
    m_pParent->m_bSubDivision = true;
    Set(cCap, CCapNode::REC_RINGS, 2);
    Compute(cCap);
    const std::vector<SSubDivFace>& vFaces = *cCap.GetFaces();
    // The lip's five quads, then the disc's five and two around the centre: an odd ring leaves one wedge.
    ASSERT_EQ(12u, vFaces.size());
    for (std::size_t i = 0; i < vFaces.size(); ++i)
    {
        // Part 0 is the lip and part 1 the cap. The lip's faces come first, which is why the index
        // alone tells the part.
        EXPECT_EQ(i < 5 ? 0 : 1, vFaces[i].m_nPart) << i;
        EXPECT_EQ(&cCap, vFaces[i].m_pOwner) << i;
        EXPECT_TRUE(vFaces[i].m_bActive && vFaces[i].m_bQuad) << i;
    }
    // The last face is one of the two around the centre, and its fourth corner is the centre
    // itself.
    EXPECT_EQ(OrlVec3(0.0f, 0.0f, 1.0f), vFaces.back()[3].m_vecPosition);
    // Once the faces are handed over, the cap keeps no skin of its own, so the same surface is not
    // held twice.
    EXPECT_EQ(0u, cCap.GetLod(0)->m_cCapSkin.GetNumVertices());
    EXPECT_EQ(0u, cCap.GetLod(0)->m_cBranchSkin.GetNumVertices());
    // The cap enters itself with the cage that the parent returns, and does so once.
    EXPECT_EQ(std::vector<CNode*>{&cCap}, m_pParent->m_cCage.GetContributingNodes());
}

// Each case breaks a single precondition of an otherwise good parent, so a failure points at that
// one condition.
struct SDeadCase
{
    const char* m_szName;
    unsigned int m_uiDistinct;
    // The ring claims more vertices than the skin has.
    bool m_bPastTheSkin;
    bool m_bNoSpine;
};

class CapNodeDead : public CapNode, public testing::WithParamInterface<SDeadCase>
{
};

TEST_P(CapNodeDead, MarksTheLevelDeadAndReadsNothingOutsideTheSkin)
{
    const SDeadCase& sCase = GetParam();
    CCapNode& cCap = AddCap(sCase.m_uiDistinct);
    if (sCase.m_bPastTheSkin)
    {
        // The skin has 9 vertices. A ring of 9 starting at 5 would end at 14, so reading it would
        // run 5 vertices past the end.
        m_pParent->m_vSpine.back().m_nBranchVertexStart = 5;
    }
    m_pParent->m_bNoSpine = sCase.m_bNoSpine;
    Compute(cCap);
    // A dead level is more than a flag: its cap skin is empty and the node reports having no skin,
    // so later stages find nothing to draw.
    EXPECT_TRUE(cCap.GetLod(0)->m_bDead);
    EXPECT_EQ(0u, cCap.GetLod(0)->m_cCapSkin.GetNumVertices());
    EXPECT_FALSE(cCap.m_bHasSkin.load());
}

const SDeadCase c_aDeadCases[] = {
    {"TwoDistinctVertices", 2, false, false},
    {"RingPastTheSkin", 8, true, false},
    {"NoSpine", 8, false, true},
};

// The case name becomes part of the test name, so it must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, CapNodeDead, testing::ValuesIn(c_aDeadCases),
                         [](const testing::TestParamInfo<SDeadCase>& sInfo) { return sInfo.param.m_szName; });

// A cap computes on a host of the test's own, without a generator or a model in reach: with the model's
// settings it builds the skins a cap of the fixture's model builds, byte for byte, and it takes the
// host's quad setting.
TEST_F(CapNode, ComputesOnAHostOfItsOwnWithoutAGeneratorOrAModel)
{
    CCapNode& cModelled = AddCap(8);
    Set(cModelled, CCapNode::REC_RINGS, 2);
    Compute(cModelled);

    // A second parent, kept out of m_pParent, with the same ring as the first. It and its cap are
    // added with a null generator.
    auto& cParent = *m_cTree.AddNode(std::make_unique<CSpineEndParent>(), nullptr, nullptr);
    cParent.Build(8);
    cParent.m_bValidPosition.store(true);
    CCapNode& cCap = *m_cTree.AddNode(std::make_unique<CCapNode>(), nullptr, &cParent);
    // With no generator behind it, the cap gets its record values from here. The changes below
    // have to follow, or they would be overwritten.
    Defaults(cCap);
    Set(cCap, CCapNode::REC_SLOPE, 0.0f);
    Set(cCap, CCapNode::REC_DISPLACEMENT_AMOUNT, 0.0f);
    Set(cCap, CCapNode::REC_RINGS, 2);
    dvtest::CStubModelHost cModel;
    // The stub takes over the model's resolution and quad setting, so a difference in bytes cannot
    // come from the settings.
    cModel.m_fResolution = m_cTree.Model().GetResolution();
    cModel.m_bQuadsOnBranchesAndCaps = m_cTree.Model().UseQuadsOnBranchesAndCaps();
    dvtest::CStubNodeHost cHost(&cModel);
    // The records' profile curves, as the fixture's generator holds them.
    for (unsigned int i = 0; i < CCapNode::NUM_RECORDS; ++i)
    {
        // Curves are looked up by record index, so the list needs one entry per record in record
        // order.
        cHost.m_vProfileCurves.push_back(m_cGenerator.GetProfileCurveForDerivedProperty(i));
    }
    cCap.SetHost(&cHost);
    // Fatal checks: if a generator or a model could still be reached, equal skins would say
    // nothing about the host.
    ASSERT_EQ(nullptr, cCap.GetGenerator());
    ASSERT_EQ(nullptr, cCap.GetModel());
    ASSERT_EQ(&cModel, cCap.GetModelHost());

    Compute(cCap);
    ASSERT_NE(nullptr, cCap.GetLod(0));
    ASSERT_FALSE(cCap.GetLod(0)->m_bDead);
    // Flattens a skin into a byte vector, so that a single comparison covers its whole content as
    // AppendSkinBytes writes it.
    const auto Bytes = [](const CSkin& cSkin)
    {
        std::vector<unsigned char> vBytes;
        dvtest::AppendSkinBytes(&cSkin, vBytes);
        return vBytes;
    };
    EXPECT_EQ(Bytes(cModelled.GetLod(0)->m_cCapSkin), Bytes(cCap.GetLod(0)->m_cCapSkin));
    EXPECT_EQ(Bytes(cModelled.GetLod(0)->m_cBranchSkin), Bytes(cCap.GetLod(0)->m_cBranchSkin));
    // Under the model's setting the cap has no quads. That makes the count above 0 further down an
    // effect of the host's switch.
    ASSERT_EQ(0u, cCap.GetLod(0)->m_cCapSkin.GetNumQuadIndices());

    cModel.m_bQuadsOnBranchesAndCaps = true;
    Compute(cCap);
    EXPECT_GT(cCap.GetLod(0)->m_cCapSkin.GetNumQuadIndices(), 0u);
    // Quads reuse the existing vertices, so the switch changes the indices but not the vertex
    // count.
    EXPECT_EQ(cModelled.GetLod(0)->m_cCapSkin.GetNumVertices(), cCap.GetLod(0)->m_cCapSkin.GetNumVertices());
}

TEST_F(CapNode, HostileSegmentCountsAreHeldToTheVertexBound)
{
    CCapNode& cCap = AddCap(16);
    // Two billion rings of 16 vertices make 3.2e10, far more than a 32-bit count can hold, so the
    // product cannot be formed first and limited afterwards.
    Set(cCap, CCapNode::REC_RINGS, 2000000000);
    Set(cCap, CCapNode::REC_LIP_SEGMENTS, 2000000000);
    dvtest::SysApp().Clear();
    Compute(cCap);
    const CCapNode::SLod& sLod = *cCap.GetLod(0);
    EXPECT_LE(sLod.m_cCapSkin.GetNumVertices(), CCap::c_uiMaxVertices);
    // The lower limits show that the counts are cut down rather than the skin dropped: more than
    // one ring of 16 in the cap, and more than one ring of 17 with its seam in the lip.
    EXPECT_GT(sLod.m_cCapSkin.GetNumVertices(), 16u);
    EXPECT_LE(sLod.m_cBranchSkin.GetNumVertices(), CCap::c_uiMaxVertices);
    EXPECT_GT(sLod.m_cBranchSkin.GetNumVertices(), 17u);
}

TEST_F(CapNode, LowerLevelsCollapseIntoTheTipWhereTheyAreDropped)
{
    CCapNode& cCap = AddCap(8);
    Compute(cCap);
    cCap.PrepareForLods(1);
    EXPECT_EQ(1, cCap.LodCount());
    // Levels can be prepared again with a larger count; the node then answers with three.
    cCap.PrepareForLods(3);
    ASSERT_EQ(3, cCap.LodCount());
    cCap.ComputeLodSkin(1, 0.5f, false, OrlVec3(), 0.0f, 0.0f, false);
    EXPECT_FALSE(cCap.IsLodDead(1));
    EXPECT_GT(cCap.GetLod(1)->m_cCapSkin.GetNumVertices(), 0u);
    // Level 2 is dropped, so level 1 has no smaller shape to blend toward. Its LOD positions
    // therefore meet at the spine's end, and the level shrinks to a point instead of popping.
    cCap.ComputeLodSkin(2, 1.0f, true, OrlVec3(), 0.0f, 0.0f, false);
    EXPECT_TRUE(cCap.IsLodDead(2));
    const OrlVec3 vecTip(0.0f, 0.0f, 1.0f);
    for (const CSkin* pSkin : {&cCap.GetLod(1)->m_cCapSkin, &cCap.GetLod(1)->m_cBranchSkin})
    {
        for (unsigned int i = 0; i < pSkin->GetNumVertices(); ++i)
        {
            EXPECT_EQ(vecTip, pSkin->GetVertices()[i].m_vecLodPosition) << i;
        }
    }
    std::vector<CSkin*> vSkins;
    // A dead level adds nothing to the list, which leaves it empty for the next call. The live
    // level then adds two skins, the cap and the lip.
    cCap.GetRenderedSkins(2, vSkins, false);
    EXPECT_TRUE(vSkins.empty());
    cCap.GetRenderedSkins(1, vSkins, false);
    EXPECT_EQ(2u, vSkins.size());
}

TEST_F(CapNode, ExportsTheLipAsABranchChunkAndTheCapAsACapChunk)
{
    CCapNode& cCap = AddCap(8);
    Compute(cCap);
    CTreeGeometry cGeometry;
    cCap.GatherExportData(cGeometry);
    ASSERT_EQ(2u, cGeometry.GetChunks().size());
    EXPECT_EQ(GEOMETRY_BRANCHES, cGeometry.GetChunks()[0].m_eGeometryType);
    // The lip takes the parent's branch material with its UV area.
    EXPECT_EQ(7, cGeometry.GetChunks()[0].m_nMaterial);
    EXPECT_EQ(2, cCap.m_nBranchUvArea);
    // The chunk points at the cap's own skin instead of a copy, so the cap and its level have to
    // outlive the use of the geometry.
    EXPECT_EQ(&cCap.GetLod(0)->m_cBranchSkin, cGeometry.GetChunks()[0].m_pSkin);
    EXPECT_EQ(GEOMETRY_CAPS, cGeometry.GetChunks()[1].m_eGeometryType);
    EXPECT_EQ(&cCap.GetLod(0)->m_cCapSkin, cGeometry.GetChunks()[1].m_pSkin);

    // A restricted export without the cap or its generator selected adds nothing.
    CTreeGeometry cSelected;
    cSelected.m_sOptions.GroupingOnlySelected = true;
    cCap.GatherExportData(cSelected);
    EXPECT_TRUE(cSelected.GetChunks().empty());
}

TEST_F(CapNode, OffersSevenArcHandlesAboutTheCapsBase)
{
    CCapNode& cCap = AddCap(8);
    Set(cCap, CCapNode::REC_OFFSET, 0.5f);
    Compute(cCap);
    // Two handles are already in the list. Appending must leave them in place, so the cap's seven
    // follow at indices 2 to 8.
    std::vector<SManipulatorHandle> vHandles(2);
    cCap.AppendManipulatorHandles(vHandles, nullptr);
    ASSERT_EQ(9u, vHandles.size());
    const SManipulatorHandle& sAngle = vHandles[2];
    EXPECT_EQ("Angle", sAngle.m_strName);
    EXPECT_EQ(4, sAngle.m_eShape);
    EXPECT_EQ(CCapNode::REC_ANGLE, sAngle.m_nRecordIndex);
    // The arc limits are stored in radians, and 57.295776 turns them into degrees.
    EXPECT_NEAR(-45.0f, sAngle.m_fArcStart * 57.295776f, 1e-3f);
    EXPECT_NEAR(45.0f, sAngle.m_fArcEnd * 57.295776f, 1e-3f);
    // Lifted by the offset times the radius along the spine.
    EXPECT_EQ(OrlVec3(0.0f, 0.0f, 2.0f), sAngle.m_vPosition);
    EXPECT_EQ("Lip height", vHandles[8].m_strName);
    EXPECT_EQ(CCapNode::REC_LIP_HEIGHT, vHandles[8].m_nRecordIndex);
    EXPECT_EQ(-250.0f, vHandles[3].m_fDragScale2);
    for (std::size_t i = 2; i < 9; ++i)
    {
        EXPECT_EQ(&cCap, vHandles[i].m_pNode) << i;
        EXPECT_FLOAT_EQ(0.027f, vHandles[i].m_fThickness) << i;
    }
    // A list cut short is not filled past its end.
    vHandles.resize(5);
    cCap.UpdateManipulatorHandles(vHandles, nullptr);
    EXPECT_EQ(5u, vHandles.size());
}

// The caps of a computed tree by their places in it: cap and lip bytes, and how many have a cap skin.
struct SCapTree
{
    std::size_t m_uiCaps = 0;
    std::size_t m_uiClosed = 0;
    std::map<std::vector<std::size_t>, std::vector<unsigned char>> m_mapSkins;
};

class CapTree : public testing::Test
{
protected:
    // Runs once for the suite, so the modes and kinds are registered before any test loads a
    // document.
    static void SetUpTestSuite()
    {
        RegisterGenerationModes();
        RegisterGeneratorKinds();
    }
    void SetUp() override
    {
        dvtest::SysApp().Clear();
        dvtest::SysApp().SetCustomPropertyFactory(dvtest::MakeApplicationProperty);
    }
    // The OpenMP thread count outlives a test, so it is put back for whatever runs next in the
    // process.
    void TearDown() override { omp_set_num_threads(m_nThreads); }

    // Loads the document, computes it with the given thread count and collects the skins of its
    // caps. The caller owns the document, so it can go on to edit or save it. A failed load is
    // recorded without stopping, because a fatal check cannot be used in a function that returns a
    // value.
    SCapTree Compute(CTreeDocument& cDocument, const std::string& strPath, int nThreads)
    {
        omp_set_num_threads(nThreads);
        EXPECT_TRUE(cDocument.LoadFile(strPath, false, nullptr, false));
        CTreeModel& cModel = cDocument.GetModel();
        cModel.SetUseQuantumComputing(false);
        // Set besides the OpenMP count above, so that both agree on the number of threads.
        cModel.SetComputeThreadCount(nThreads);
        bool bChanged = false;
        cModel.ComputeNormal(bChanged);
        SCapTree sTree;
        for (CCapNode* pCap : dvtest::TreeNodesOfKind<CCapNode>(cModel))
        {
            ++sTree.m_uiCaps;
            const CCapNode::SLod& sLod = *pCap->GetLod(0);
            sTree.m_uiClosed += sLod.m_cCapSkin.GetNumVertices() > 0 ? 1 : 0;
            // Looking up a new place creates an empty entry; the cap's bytes go in first and the
            // lip's after them, in one vector.
            std::vector<unsigned char>& vBytes = sTree.m_mapSkins[dvtest::PlaceInTree(pCap)];
            dvtest::AppendSkinBytes(&sLod.m_cCapSkin, vBytes);
            dvtest::AppendSkinBytes(&sLod.m_cBranchSkin, vBytes);
        }
        return sTree;
    }

    QTemporaryDir m_cDir;
    // Read while the fixture is constructed, before a test changes the count.
    const int m_nThreads = omp_get_max_threads();
};

TEST_F(CapTree, TheSampleClosesEveryBranchEndAlikeOnAnyThreadCountAndAfterASaveAndReload)
{
    CTreeDocument cSingle;
    // One thread gives the reference that the other two runs are measured against.
    const SCapTree sSingle = Compute(cSingle, c_strSample, 1);
    // One cap on the end of each of the eight branches.
    EXPECT_EQ(8u, sSingle.m_uiCaps);
    EXPECT_EQ(8u, sSingle.m_uiClosed);

    CTreeDocument cMany;
    const SCapTree sMany = Compute(cMany, c_strSample, 16);
    // Compares the maps as a whole, so an extra, missing or moved cap fails just like a different
    // byte.
    EXPECT_TRUE(sSingle.m_mapSkins == sMany.m_mapSkins);

    const std::string strSaved = m_cDir.filePath("caps.dvm").toStdString();
    // Fatal, since the reload below needs the file.
    ASSERT_TRUE(cMany.SaveFile(strSaved, false, false));
    CTreeDocument cLoaded;
    const SCapTree sLoaded = Compute(cLoaded, strSaved, 4);
    EXPECT_TRUE(sSingle.m_mapSkins == sLoaded.m_mapSkins);
}

TEST_F(CapTree, HostileCountsChoicesAndMaterialsComputeWithoutHarm)
{
    CTreeDocument cDocument;
    Compute(cDocument, c_strSample, 4);
    CTreeModel& cModel = cDocument.GetModel();
    // One branch, so one cap: each of its skins may reach the limit, a million vertices, which for the
    // sample's eight branches would take some 5 GB.
    ASSERT_TRUE(cModel.EditProperty("Branches", "Generation:Frequency", "1"));
    for (const auto& sEdit :
         std::vector<std::pair<const char*, const char*>>{{"Segments:Rings", "2000000000"},
                                                          {"Segments:Lip", "2000000000"},
                                                          {"Cap:Material", "987654"},
                                                          {"Displacement:Source", "-77"},
                                                          {"Displacement:UV tile", "1e30"},
                                                          {"Cap:Angle", "1e30"}})
    {
        // The return value is ignored on purpose: whether an edit is refused or accepted, the tree
        // must still compute within the bounds.
        cModel.EditProperty("Caps", sEdit.first, sEdit.second);
    }
    bool bChanged = false;
    // The edits take effect in this second computation; the first one ran on the unchanged sample.
    cModel.ComputeNormal(bChanged);
    std::size_t uiCaps = 0;
    for (CCapNode* pCap : dvtest::TreeNodesOfKind<CCapNode>(cModel))
    {
        ++uiCaps;
        const CCapNode::SLod& sLod = *pCap->GetLod(0);
        EXPECT_LE(sLod.m_cCapSkin.GetNumVertices(), CCap::c_uiMaxVertices);
        EXPECT_LE(sLod.m_cBranchSkin.GetNumVertices(), CCap::c_uiMaxVertices);
    }
    // Without this count the checks in the loop would also pass on a tree that has no caps.
    EXPECT_EQ(1u, uiCaps);
}
} // namespace

namespace
{
// One cap and lip given by hand. The index order matters as much as the positions, since it
// decides which of two equal zeros is met first.
struct SExtentsCase
{
    const char* m_szName;
    // Cap positions (the last the centre), then the lip's.
    std::vector<OrlVec3> m_vCap;
    std::vector<unsigned int> m_vCapIndices;
    std::vector<OrlVec3> m_vLip;
    std::vector<unsigned int> m_vLipIndices;
    bool m_bFlat;
};

// Sets positions and indices and leaves the other vertex fields as they are. The sizes are set
// before the arrays are written, and empty lists give an empty skin, as for the lip of the NaN
// case.
void FillSkin(CSkin& cSkin, const std::vector<OrlVec3>& vPositions, const std::vector<unsigned int>& vIndices)
{
    cSkin.SetNumVertices(static_cast<unsigned int>(vPositions.size()));
    for (std::size_t i = 0; i < vPositions.size(); ++i)
    {
        cSkin.GetVertices()[i].m_vecPosition = vPositions[i];
    }
    cSkin.SetNumIndices(static_cast<unsigned int>(vIndices.size()));
    std::copy(vIndices.begin(), vIndices.end(), cSkin.GetIndices());
}
} // namespace

// The node's box is the box of its skins' triangles, taken in the triangles' order, to the bit: a side at
// 0 keeps the sign of the zero the triangles meet first, a NaN position counts nowhere, and a flat cap's
// unused centre lies outside the box.
TEST(CapNodeExtents, AreTheBoxOfTheTrianglesToTheBit)
{
    const float fNan = std::nanf("");
    // In the case of the zeros, the cap's triangle meets z as 0, 1, -0, while the stored order
    // would meet -0 first. A box taken over the vertex array could therefore end with the other
    // sign. In the flat case no index names vertex 4, so a box reaching x = 50 has counted the
    // unused centre.
    const std::vector<SExtentsCase> vCases = {
        {"plain",
         {{1.0f, 2.0f, 3.0f}, {-1.0f, 4.0f, 2.5f}, {0.5f, -3.0f, 7.0f}, {0.2f, 0.1f, 3.0f}},
         {0, 1, 3, 1, 2, 3, 2, 0, 3},
         {{2.0f, 2.0f, 2.0f}, {-2.0f, 1.0f, 1.0f}, {1.0f, 5.0f, -1.0f}},
         {0, 1, 2},
         false},
        {"zeros met in another order",
         {{0.0f, 1.0f, -0.0f}, {-0.0f, 2.0f, 0.0f}, {0.0f, -0.0f, 1.0f}},
         {1, 2, 0},
         {{0.0f, -0.0f, 0.0f}, {1.0f, 3.0f, -0.0f}, {-0.0f, 0.0f, 2.0f}},
         {2, 0, 1},
         false},
        {"a NaN", {{1.0f, fNan, 3.0f}, {-1.0f, 4.0f, 2.5f}, {0.5f, -3.0f, 7.0f}}, {0, 1, 2}, {}, {}, false},
        {"flat with its centre far out",
         {{1.0f, 1.0f, 1.0f},
          {-1.0f, 1.0f, 1.0f},
          {-1.0f, -1.0f, 1.0f},
          {1.0f, -1.0f, 1.0f},
          {50.0f, -50.0f, 9.0f}},
         {2, 0, 1, 3, 0, 2},
         {{1.0f, 1.0f, 0.5f}, {-1.0f, -1.0f, 0.5f}, {1.0f, -1.0f, 0.5f}},
         {0, 1, 2},
         true},
    };
    for (const SExtentsCase& sCase : vCases)
    {
        CCapNode::SLod sLod;
        FillSkin(sLod.m_cCapSkin, sCase.m_vCap, sCase.m_vCapIndices);
        FillSkin(sLod.m_cBranchSkin, sCase.m_vLip, sCase.m_vLipIndices);
        sLod.m_bFlat = sCase.m_bFlat;
        OrlBox3 cExpected;
        // Both skins go into one box, the cap before the lip. Swapping the calls could change the
        // sign of a zero side.
        sLod.m_cCapSkin.AddExtents(cExpected);
        sLod.m_cBranchSkin.AddExtents(cExpected);
        const OrlBox3 cBox = CCapNode::Extents(sLod);
        // Compared as bytes because float equality treats 0 and -0 as the same.
        EXPECT_EQ(0, std::memcmp(&cExpected.m_vecMin, &cBox.m_vecMin, sizeof(OrlVec3))) << sCase.m_szName;
        EXPECT_EQ(0, std::memcmp(&cExpected.m_vecMax, &cBox.m_vecMax, sizeof(OrlVec3))) << sCase.m_szName;
    }
}
