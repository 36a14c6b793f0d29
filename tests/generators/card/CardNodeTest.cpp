// The card: the mesh level choice, the season test, its place, size, flip and weld, the skin of a cutout
// mesh or the default quad, children on the cutout's anchors, the levels of detail, the render stage and
// export chunk, the collision knock-out, the records, the property rows shown, the wind wizard and the
// wind-weight resets, the rendered skins and world-building instances, and the document element.
#include "generators/card/CCardNode.h"
#include "generators/card/CFinNode.h"

#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "model/document/CMessageReporter.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/node/SLocation.h"
#include "model/node/SManipulatorHandle.h"
#include "model/node/SPropertyRec.h"
#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"
#include "assets/SMeshInfo.h"
#include "geometry/CSkinVertex.h"
#include "geometry/CTreeGeometry.h"
#include "geometry/SBranchWindData.h"

#include "framework/CSplineProperty.h"
#include "framework/EWindMode.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlMultiProperty.h"
#include "framework/OrlPrimitives.h"
#include "framework/OrlProperty.h"
#include "framework/OrlXMLInterface.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/generators/DefaultCard.h"
#include "tests/support/generators/KindFixture.h"
#include "tests/support/model/ApplicationProperties.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace
{
using C = CCardNode;
// Absolute tolerance, not relative, so it suits the coordinates, radii and curve values near 1
// that these tests compare.
constexpr float c_fTolerance = 1e-4f;

// Compares component by component, so a failure names the axis that is off. Callers pass a
// tolerance of 0 to demand equal components, for instance where a repeated pass must reproduce a
// position without drift.
void ExpectNear(const OrlVec3& a, const OrlVec3& b, float fTolerance = c_fTolerance)
{
    EXPECT_NEAR(a.x, b.x, fTolerance);
    EXPECT_NEAR(a.y, b.y, fTolerance);
    EXPECT_NEAR(a.z, b.z, fTolerance);
}

// A parent of one point: every child stands at m_vecAt with the identity frame; its rays hit the plane
// y = m_fSurface with the colour (200, 100, 50).
class CPointParent : public TNodeKind<CPointParent>
{
public:
    // One fixed id serves as both class id and generator id, so the kind can be told from the
    // others without being registered anywhere in this test.
    static ORL_GUID ClassId()
    {
        return ORL_GUID{0x6C1D2E3Fu, 0x4A5Bu, 0x6C7Du, {0x8E, 0x9F, 0xA0, 0xB1, 0xC2, 0xD3, 0xE4, 0xF5}};
    }
    static ORL_GUID GeneratorGuid() { return ClassId(); }
    static const char* TypeName() { return "Test card parent"; }

    float GetSize() override { return 1.0f; }
    // The percent, angle and anchor index are ignored, so a child's place does not depend on where
    // it sits along the parent. The unnamed distance output is left as the caller set it. The
    // radius limit of 1 is what the rotation ring of the handle test is measured from.
    bool ComputeAnchorPoint(float, float, int, OrlVec3& vecPosition, OrlMatrix3& matOrientation,
                            OrlMatrix3& matAttachment, float&, float& fRadiusLimit, SWeldHints*, unsigned int,
                            CGenerator*, bool) override
    {
        vecPosition = m_vecAt;
        matOrientation = OrlMatrix3(true);
        matAttachment = matOrientation;
        fRadiusLimit = 1.0f;
        return true;
    }
    bool RayIntersects(const OrlRay& cRay, float, CSkinVertex& cVertex, CSkinVertexExtra&, unsigned int,
                       float, SWeldHints*, int&) override
    {
        // Counted before the direction is looked at, so the number covers rays cast, misses
        // included. The weld test relies on this to show that a card of size 0 casts none.
        ++m_nRays;
        const float d = cRay.m_vecDirection.y;
        // A ray parallel to the plane would divide by zero, and a NaN or infinite direction would
        // put a position that is no number into the card. Both are answered as a miss.
        if (d == 0.0f || !std::isfinite(d))
        {
            return false;
        }
        // The parameter at which the ray's y reaches the surface: from y = 3 with direction y = -1
        // it is (2.25 - 3) / -1 = 0.75. A negative parameter counts as a hit too. Only the
        // position and the first three colour bytes are written; the other vertex fields stay as
        // the caller left them.
        cVertex.m_vecPosition = cRay.PointAt((m_fSurface - cRay.m_vecOrigin.y) / d);
        cVertex.m_aucColor[0] = 200;
        cVertex.m_aucColor[1] = 100;
        cVertex.m_aucColor[2] = 50;
        return true;
    }
    OrlVec3 m_vecAt{1.0f, 2.0f, 3.0f};
    // A quarter above the y = 2 of m_vecAt, far beyond the tolerance, so a welded card cannot be
    // mistaken for one still standing on its anchor.
    float m_fSurface = 2.25f;
    int m_nRays = 0;
};

// Stands in for a card's generator and notes the stage of each skin offered to the tree buffers,
// in the order of the calls. The skin goes no further, so no buffer is needed.
class CRecordingGenerator : public CGenerator
{
public:
    using CGenerator::CGenerator;
    void ContributeSkinToBuffer(int nStage, int, int, int, int, unsigned int, CSkin*, unsigned int,
                                unsigned int, unsigned int) override
    {
        m_vStages.push_back(nStage);
    }
    std::vector<int> m_vStages;
};

// A mesh level of two triangles (a unit square in x-y) with two anchors on the first triangle.
SMeshInfo::SLod SquareLevel()
{
    // The corners run counter-clockwise seen from +z, with the pivot in the middle of the lower
    // edge. Adding 0.5 to x turns -0.5 … 0.5 into a texture coordinate of 0 … 1, while y already
    // has that range.
    SMeshInfo::SLod sLevel;
    const OrlVec3 aCorners[4] = {
        {-0.5f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f}, {0.5f, 1.0f, 0.0f}, {-0.5f, 1.0f, 0.0f}};
    for (const OrlVec3& p : aCorners)
    {
        SMeshAssetVertex sVertex;
        sVertex.m_vecPosition = p;
        sVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
        sVertex.m_vecBinormal = OrlVec3(0.0f, 1.0f, 0.0f);
        sVertex.m_vecTangent = OrlVec3(1.0f, 0.0f, 0.0f);
        sVertex.m_vecTexCoords = OrlVec2(p.x + 0.5f, p.y);
        sLevel.m_vVertices.push_back(sVertex);
        // One scale per vertex, pushed in the same loop so that both lists keep the same length.
        sLevel.m_vDistanceScales.push_back(1.0f);
    }
    // Both triangles share the diagonal from corner 0 to corner 2. The anchors lie on the first,
    // whose corners are 0, 1 and 2.
    sLevel.m_vTriangles = {0, 1, 2, 0, 2, 3};
    sLevel.m_cExtents.m_vecMin = OrlVec3(-0.5f, 0.0f, 0.0f);
    sLevel.m_cExtents.m_vecMax = OrlVec3(0.5f, 1.0f, 0.0f);
    // The two anchors differ only in distance (0.25 and 0.75) and id (1 and 2); the id is the
    // index plus one. Each weight triple sums to 1. The first triple gives x = -0.5 × 0.2 + 0.5 ×
    // 0.5 + 0.5 × 0.3 = 0.3 and y = 1 × 0.3 = 0.3 on the mesh.
    for (int i = 0; i < 2; ++i)
    {
        SMeshInfo::SAnchor sAnchor;
        sAnchor.m_nTriangle = 0;
        sAnchor.m_fDistance = i == 0 ? 0.25f : 0.75f;
        sAnchor.m_vecWeights1 = OrlVec3(0.2f, 0.5f, 0.3f);
        sAnchor.m_vecWeights2 = OrlVec3(0.1f, 0.1f, 0.8f);
        sAnchor.m_nId = i + 1;
        sLevel.m_vAnchors.push_back(sAnchor);
    }
    return sLevel;
}

// All levels are equal copies, so a test cannot tell from the vertices which one was taken and has
// to look at the chosen level index. A count of 0 gives a mesh without levels.
SMeshInfo LevelsMesh(std::size_t uiLevels)
{
    SMeshInfo sMesh;
    sMesh.m_vLods.assign(uiLevels, SquareLevel());
    return sMesh;
}

// Fixture for a card on a one-point parent. The usual order in a test is UseMaterial, Card, Set
// for the records, then Compute; a change of material or record shows in the place and skin only
// after the next Compute.
class CardNode : public dvtest::TKindFixture<CCardNode>
{
protected:
    void SetUp() override
    {
        // The base set-up comes first; the application's property factory and the parent are
        // prepared on top of it. The parent is marked as having a valid position by hand, because
        // Compute runs on cards only.
        TKindFixture<CCardNode>::SetUp();
        dvtest::SysApp().SetCustomPropertyFactory(dvtest::MakeApplicationProperty);
        m_pParent->m_bValidPosition.store(true);
    }
    // A material (id 5) of aspect ratio 1, with cutout nCutout, chosen by the generator's one table row.
    void UseMaterial(int nCutout)
    {
        CAssets& cAssets = *m_cTree.Model().GetAssets();
        // The material is added on the first call only. Later calls in the same test change its
        // cutout and rebuild the table row, so a test can switch from the quad to a mesh and back
        // with the same id.
        if (cAssets.FindMaterial(5) == nullptr)
        {
            CAssets::SMaterial sMaterial;
            sMaterial.m_nId = 5;
            sMaterial.m_strName = "Card material";
            sMaterial.m_cSeasonCurve.SelectPreset(OrlBezierSpline::PRESET_MAX);
            ASSERT_TRUE(cAssets.AddMaterial(sMaterial));
        }
        cAssets.FindMaterial(5)->m_nCutoutMeshId = nCutout;
        // The tables offer the library's materials as their choices.
        m_cTree.Model().MaterialAssetsChanged(true, false, false);
        // AddMesh does not announce its mesh, so this call does it. A test therefore adds the mesh
        // first and names it in UseMaterial afterwards.
        m_cTree.Model().MeshAssetsChanged(true, false, false);
        auto* pTable = dynamic_cast<OrlMultiProperty*>(m_cGenerator.GetProperty(std::string("Leaves:Type")));
        ASSERT_NE(nullptr, pTable);
        // Whatever rows the table has are removed first, so that the single new row is row 0 and
        // no other material can be chosen. Column 0 of a row holds the material id.
        while (pTable->GetNumGroups() > 0)
        {
            pTable->RemovePropertyGroup(-1);
        }
        pTable->AddPropertyGroup();
        pTable->GetProperty(0, 0)->SetAsInt(5);
    }
    // Mesh asset nId with the given levels.
    void AddMesh(int nId, const SMeshInfo& sMesh)
    {
        // Only the levels are copied from the given mesh. The id has to be new to the library,
        // since a refused AddMeshAsset fails the test here.
        CAssets& cAssets = *m_cTree.Model().GetAssets();
        ASSERT_TRUE(cAssets.AddMeshAsset("Cutout", nId));
        CAssets::SMesh* pMesh = cAssets.FindMesh(nId);
        ASSERT_NE(nullptr, pMesh);
        pMesh->m_vLods = sMesh.m_vLods;
    }
    // Each call adds another card halfway along the parent with the same seed, so two cards of one
    // test differ only in what the test changes. The card is not computed yet.
    CCardNode& Card() { return AddNode(m_pParent, dvtest::SNodeOptions().Along(0.5f).Seed(3)); }
    // The frame pass settles place and size before the skin pass builds the vertices. Nothing else
    // of a model compute runs, so tests needing further state, such as the validity flags, set it
    // themselves.
    static void Compute(CCardNode& cCard)
    {
        cCard.ComputeFrame();
        cCard.ComputeSkin();
    }
    void SetSeason(float fSeason)
    {
        // The whole timeline record is replaced, so everything but the season goes back to its
        // default.
        STimelineData sTimeline;
        sTimeline.m_fSeason = fSeason;
        m_cTree.Model().SetTimelineData(sTimeline);
    }

    // Added while the fixture is constructed, hence already there when SetUp marks it valid. The
    // node is handed over with the unique_ptr, and this is only a borrowed pointer to it.
    CPointParent* m_pParent = &AddNodeOfKind(std::make_unique<CPointParent>());
};
} // namespace

// --- The mesh level ------------------------------------------------------------------------------------

TEST(CardMeshLevel, TheLevelByResolutionCurveOffsetAndLevelCount)
{
    const SMeshInfo sThree = LevelsMesh(3);
    const SMeshInfo sFive = LevelsMesh(5);
    // Five levels of which the last two have no vertices. At resolution 0 the formula gives
    // trunc(4 + 0.5) = 4, and the choice then steps down past 4 and 3 to level 2.
    SMeshInfo sHollow = LevelsMesh(5);
    sHollow.m_vLods[3].m_vVertices.clear();
    sHollow.m_vLods[4].m_vVertices.clear();
    const SMeshInfo sNone;
    const struct
    {
        const SMeshInfo* m_pMesh;
        // The expected -2 stands for the fallback instead of a level. With three levels the
        // fallback flag alone gives it at resolution 0, while with five levels the leaf flag is
        // needed as well; without it the same row gives level 4.
        bool m_bFallback;
        bool m_bLeaf;
        float m_fResolution;
        int m_nOffset;
        // The factor c of the formulas below is 1 in each row, so r c is just the resolution.
        // Three levels at r = 0.5 give trunc(2 - 1 + 0.75) = 1. Five levels at r = 0.5 give
        // trunc(4 × 0.5 + 0.5) = 2, and with an offset of 9 the sum 11 is cut to 4.
        float m_fX;
        int m_nLevel;
    } aCases[] = {
        // Three levels: trunc(2 - 2 r c + 0.75) + offset.
        {&sThree, false, false, 1.0f, 0, 1.0f, 0},
        {&sThree, false, false, 1.0f, 1, 1.0f, 1},
        {&sThree, false, false, 1.0f, 2, 1.0f, 2},
        {&sThree, false, false, 0.5f, 0, 1.0f, 1},
        {&sThree, false, false, 0.0f, 0, 1.0f, 2},
        {&sThree, true, false, 0.0f, 0, 1.0f, -2},
        // Other counts: trunc((d - 1)(1 - r c) + 0.5) + offset, at most d - 1, down to a level with vertices.
        {&sFive, false, false, 1.0f, 0, 1.0f, 0},
        {&sFive, false, false, 0.5f, 0, 1.0f, 2},
        {&sFive, false, false, 0.5f, 9, 1.0f, 4},
        {&sHollow, false, false, 0.0f, 0, 1.0f, 2},
        {&sFive, true, false, 0.0f, 0, 1.0f, 4},
        {&sFive, true, true, 0.0f, 0, 1.0f, -2},
        // A mesh without levels is no mesh.
        {&sNone, true, true, 0.0f, 0, 1.0f, -2},
        {&sNone, false, false, 1.0f, 0, 1.0f, 0},
    };
    for (const auto& s : aCases)
    {
        // One call per row, with the level count, resolution and offset in the failure text,
        // because the rows have no names.
        EXPECT_EQ(s.m_nLevel, C::ChooseMeshIndex(s.m_pMesh, s.m_bFallback, s.m_bLeaf, s.m_fResolution,
                                                 s.m_nOffset, s.m_fX))
            << s.m_pMesh->m_vLods.size() << " levels, r " << s.m_fResolution << " offset " << s.m_nOffset;
    }
}

// The wind direction key packs unit vectors below 100 (x = 1 is not 100).
TEST(CardWind, TheDirectionKeyIsThePackedUnitVector)
{
    const OrlVec3 vecX(1.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(PackNormalizedFloat(vecX), C::WindDirectionKey(vecX));
    EXPECT_LT(C::WindDirectionKey(vecX), 100.0f);
}

// --- Season --------------------------------------------------------------------------------------------

TEST_F(CardNode, ADropTimeBeforeTheSeasonHidesTheCardAndAnEarlierStartShowsIt)
{
    // The offset is added to the season: 0.8 - 0.25 = 0.55. The first value is past the card's
    // default drop time and the second is not, so the test holds as long as that default lies
    // between them.
    UseMaterial(-1);
    CCardNode& cCard = Card();
    SetSeason(0.8f);
    Compute(cCard);
    bool bDropped = false;
    bool bBlown = false;
    // The percent is returned even for a dropped card; only the flag tells that it has gone.
    EXPECT_FLOAT_EQ(0.8f, cCard.GetSeasonPercent(bDropped, bBlown));
    EXPECT_TRUE(bDropped);
    EXPECT_FALSE(cCard.m_bValidPosition.load());
    // A dropped card has an empty skin, not a skin of collapsed triangles, and its position is
    // marked invalid too.
    EXPECT_EQ(0u, cCard.m_sLod.m_cSkin.GetNumVertices());

    Set(cCard, C::REC_SEASON_START_OFFSET, -0.25f);
    Compute(cCard);
    EXPECT_FLOAT_EQ(0.55f, cCard.GetSeasonPercent(bDropped, bBlown));
    EXPECT_FALSE(bDropped);
    EXPECT_TRUE(cCard.m_bValidPosition.load());
    EXPECT_GT(cCard.m_sLod.m_cSkin.GetNumVertices(), 0u);
}

// --- Skin ----------------------------------------------------------------------------------------------

TEST_F(CardNode, AMaterialWithoutCutoutGivesTheDefaultQuadAndACutoutGivesItsMesh)
{
    UseMaterial(-1);
    CCardNode& cCard = Card();
    Compute(cCard);
    // The mesh id -3 marks the default quad. It is no asset id, unlike the 40 expected further
    // down.
    EXPECT_EQ(-3, cCard.m_nMeshId);
    // The standing card, its corners in its own order with their texture coordinates.
    dvtest::ExpectStandingCard(cCard.m_sLod.m_cSkin, m_cTree.Model());
    EXPECT_EQ(4u, cCard.m_sLod.m_cSkin.GetNumVertices());
    ExpectNear(cCard.m_vecPosition, m_pParent->m_vecAt);

    // The same card is computed again with a cutout, so this also shows that the earlier quad is
    // replaced and not added to. The square mesh has four vertices as well, which is why the mesh
    // id and the index count are checked with it.
    AddMesh(40, LevelsMesh(3));
    UseMaterial(40);
    Compute(cCard);
    EXPECT_EQ(40, cCard.m_nMeshId);
    EXPECT_EQ(4u, cCard.m_sLod.m_cSkin.GetNumVertices());
    EXPECT_EQ(6u, cCard.m_sLod.m_cSkin.GetNumIndices());
    // Three levels at resolution and mesh-index curves 1: level 0; with the offset 1, level 1.
    EXPECT_EQ(0, cCard.m_nMeshLod0);
    // By the three-level formula trunc(2 - 2 + 0.75) = 0, and the offset is added after the
    // truncation, giving 1.
    Set(cCard, C::REC_MESH_LOD_OFFSET, 1);
    Compute(cCard);
    EXPECT_EQ(1, cCard.m_nMeshLod0);
}

// Both windings are taken from one card: first with the flip record off, then with it on. The
// record only permits a flip and the seed decides, hence the loop over seeds.
TEST_F(CardNode, AFlippedCardHasReversedWinding)
{
    AddMesh(40, LevelsMesh(3));
    UseMaterial(40);
    CCardNode& cCard = Card();
    Set(cCard, C::REC_FLIP, false);
    Compute(cCard);
    ASSERT_FALSE(cCard.m_bFlipped);
    // A copy, because the skin's own index list is rewritten by the next Compute.
    const std::vector<unsigned int> vPlain(cCard.m_sLod.m_cSkin.GetIndices(),
                                           cCard.m_sLod.m_cSkin.GetIndices() +
                                               cCard.m_sLod.m_cSkin.GetNumIndices());
    Set(cCard, C::REC_FLIP, true);
    // Stops at the first seed that flips the card. If none of the twenty does, the assertion after
    // the loop reports it instead of comparing an unflipped card with itself.
    for (unsigned int uiSeed = 0; uiSeed < 20 && !cCard.m_bFlipped; ++uiSeed)
    {
        cCard.m_uiSeedId = uiSeed;
        Compute(cCard);
    }
    ASSERT_TRUE(cCard.m_bFlipped);
    const unsigned int* pFlipped = cCard.m_sLod.m_cSkin.GetIndices();
    ASSERT_EQ(vPlain.size(), cCard.m_sLod.m_cSkin.GetNumIndices());
    // For a triangle (0, 1, 2) the flipped list holds (0, 2, 1): the first corner stays and the
    // other two change places, which turns the face round without moving a vertex.
    for (std::size_t t = 0; t < vPlain.size(); t += 3)
    {
        // The same corners, the other way round.
        EXPECT_EQ(vPlain[t], pFlipped[t]);
        EXPECT_EQ(vPlain[t + 1], pFlipped[t + 2]);
        EXPECT_EQ(vPlain[t + 2], pFlipped[t + 1]);
    }
}

// Weld: a ray from the tip down onto the parent moves the card there and takes the parent's colour; a
// card of size 0 casts no ray.
TEST_F(CardNode, AWeldedCardStandsOnTheParentsSurfaceAndOneOfNoSizeIsNotWelded)
{
    UseMaterial(-1);
    // Outside the Lumberyard mode a weld hit keeps the colour of the surface it hit.
    m_cTree.Model().m_cWindStateMgr.SetMode(Dravolith::OFF);
    CCardNode& cCard = Card();
    Set(cCard, C::REC_WELD, true);
    Compute(cCard);
    // Exactly one ray per compute of a welded card. The card started at y = 2 on its anchor and
    // now stands at 2.25.
    EXPECT_EQ(1, m_pParent->m_nRays);
    EXPECT_NEAR(m_pParent->m_fSurface, cCard.m_vecPosition.y, c_fTolerance);
    // The parent's red byte of 200 arrives as a fraction of 255, about 0.784.
    EXPECT_NEAR(200.0f / 255.0f, cCard.m_vecVertexColor.x, 1e-6f);

    Set(cCard, C::REC_SIZE, 0.0f);
    Compute(cCard);
    // The count is still 1, so the second compute cast nothing, and the card is back on the
    // parent's anchor instead of keeping the place of the earlier weld.
    EXPECT_EQ(1, m_pParent->m_nRays);
    ExpectNear(cCard.m_vecPosition, m_pParent->m_vecAt);
    EXPECT_TRUE(std::isfinite(cCard.m_vecPosition.x));
}

// --- Children on anchors -------------------------------------------------------------------------------

TEST_F(CardNode, ChildrenSitOnTheCutoutsAnchorsAndNeverOnTheDefaultQuad)
{
    // The default quad has no anchors: it offers no locations, and a request for its anchor 0
    // fails. The same card then gets the two-anchor cutout, and the same calls succeed.
    UseMaterial(-1);
    CCardNode& cCard = Card();
    Compute(cCard);
    std::vector<SLocation> vLocations;
    cCard.FillLocationVector(vLocations, &m_cGenerator, 7, 0.0f, 1.0f, 0);
    EXPECT_TRUE(vLocations.empty());
    OrlVec3 vecPosition;
    OrlMatrix3 matFrame(true);
    OrlMatrix3 matCopy(true);
    float fDistance = 0.0f;
    float fRadius = 0.0f;
    EXPECT_FALSE(cCard.ComputeAnchorPoint(0.0f, 0.0f, 0, vecPosition, matFrame, matCopy, fDistance, fRadius,
                                          nullptr, 0, nullptr, false));

    AddMesh(40, LevelsMesh(3));
    UseMaterial(40);
    Compute(cCard);
    cCard.FillLocationVector(vLocations, &m_cGenerator, 7, 0.0f, 1.0f, 0);
    ASSERT_EQ(2u, vLocations.size());
    vLocations.clear();
    // The last argument picks anchors by id: 0 takes both, 2 only the anchor with id 2. What is
    // stored in the location is the anchor's index, 1, and not its id.
    cCard.FillLocationVector(vLocations, &m_cGenerator, 7, 0.0f, 1.0f, 2);
    ASSERT_EQ(1u, vLocations.size());
    EXPECT_EQ(1, vLocations[0].m_nAnchorIndex);
    vLocations.clear();
    // Start and end of the range are both inclusive: a range of no width at 0.25 still finds the
    // anchor at distance 0.25 and leaves out the one at 0.75.
    cCard.FillLocationVector(vLocations, &m_cGenerator, 7, 0.25f, 0.25f, 0);
    ASSERT_EQ(1u, vLocations.size());
    EXPECT_FLOAT_EQ(0.25f, vLocations[0].m_fRelativeStartPercent);

    ASSERT_TRUE(cCard.ComputeAnchorPoint(0.0f, 0.0f, 0, vecPosition, matFrame, matCopy, fDistance, fRadius,
                                         nullptr, 0, nullptr, false));
    const CSkinVertex* pVertices = cCard.m_sLod.m_cSkin.GetVertices();
    const unsigned int* pIndices = cCard.m_sLod.m_cSkin.GetIndices();
    // The anchor lies on triangle 0, so its point is the weighted sum of the first three indexed
    // vertices of the built skin. Taking the built vertices means that the card's place and size
    // are already in the expected value.
    const OrlVec3 vecExpected = pVertices[pIndices[0]].m_vecPosition * 0.2f +
                                pVertices[pIndices[1]].m_vecPosition * 0.5f +
                                pVertices[pIndices[2]].m_vecPosition * 0.3f;
    ExpectNear(vecPosition, vecExpected);
    EXPECT_FLOAT_EQ(1.0f, fRadius);
    // The frame turns but does not scale: a unit axis keeps its length whatever the card's size
    // is.
    EXPECT_NEAR(1.0f, (matFrame * OrlVec3::kUnitX).Length(), 1e-4f);

    // An anchor index past the anchors: message 69, no point and a black colour.
    EXPECT_FALSE(cCard.ComputeAnchorPoint(0.0f, 0.0f, 2, vecPosition, matFrame, matCopy, fDistance, fRadius,
                                          nullptr, 0, nullptr, false));
    EXPECT_TRUE(Reported(C::c_nAnchorOutOfBounds));
    // Cleared between the two lookups, so the second expectation proves a message of its own and
    // is not met by the first one.
    ClearReports();
    ExpectNear(cCard.GetVertexColorFromPosition(0.0f, 99, false, OrlVec3()), OrlVec3(0.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_TRUE(Reported(C::c_nAnchorOutOfBounds));
}

// A flipped card exchanges the second and third corner of an anchor's triangle.
TEST_F(CardNode, AFlippedCardExchangesTheSecondAndThirdCornerInAnchorLookups)
{
    // The flipped skin lists a triangle as (0, 2, 1), so reading entries 0, 2 and 1 gives the
    // mesh's own corner order back. Without the exchange the weights 0.5 and 0.3 would change
    // places, and on the unscaled mesh the anchor would move from y = 0.3 to y = 0.5.
    AddMesh(40, LevelsMesh(3));
    UseMaterial(40);
    CCardNode& cCard = Card();
    Set(cCard, C::REC_FLIP, true);
    for (unsigned int uiSeed = 0; uiSeed < 20 && !cCard.m_bFlipped; ++uiSeed)
    {
        cCard.m_uiSeedId = uiSeed;
        Compute(cCard);
    }
    ASSERT_TRUE(cCard.m_bFlipped);
    OrlVec3 vecPosition;
    OrlMatrix3 matFrame(true);
    OrlMatrix3 matCopy(true);
    float fDistance = 0.0f;
    float fRadius = 0.0f;
    ASSERT_TRUE(cCard.ComputeAnchorPoint(0.0f, 0.0f, 0, vecPosition, matFrame, matCopy, fDistance, fRadius,
                                         nullptr, 0, nullptr, false));
    const CSkinVertex* pVertices = cCard.m_sLod.m_cSkin.GetVertices();
    const unsigned int* pIndices = cCard.m_sLod.m_cSkin.GetIndices();
    const OrlVec3 vecExpected = pVertices[pIndices[0]].m_vecPosition * 0.2f +
                                pVertices[pIndices[2]].m_vecPosition * 0.5f +
                                pVertices[pIndices[1]].m_vecPosition * 0.3f;
    ExpectNear(vecPosition, vecExpected);
}

// --- Levels of detail ----------------------------------------------------------------------------------

// Level 0 is scaled from the positions the skin pass built, so repeated passes do not shrink it further.
TEST_F(CardNode, RepeatedLevelPassesScaleLevelZeroFromItsBuiltPositions)
{
    // One pass at scale 0.5 is remembered and three more follow. If each pass scaled the result of
    // the one before, the vertex would end at 0.5 to the fourth power, a sixteenth of its built
    // position, instead of a half.
    UseMaterial(-1);
    CCardNode& cCard = Card();
    Compute(cCard);
    const OrlVec3 vecCentre(0.0f, 0.0f, 0.0f);
    cCard.PrepareForLods(1);
    cCard.ComputeLodSkin(0, 0.0f, false, vecCentre, 0.5f, 0.5f, true);
    const OrlVec3 vecOnce = cCard.m_sLod.m_cSkin.GetVertices()[1].m_vecPosition;
    for (int i = 0; i < 3; ++i)
    {
        cCard.PrepareForLods(1);
        cCard.ComputeLodSkin(0, 0.0f, false, vecCentre, 0.5f, 0.5f, true);
    }
    // Tolerance 0: the repeated passes have to give the very same floats, since each starts again
    // from m_vKeptPositions.
    ExpectNear(cCard.m_sLod.m_cSkin.GetVertices()[1].m_vecPosition, vecOnce, 0.0f);
    ExpectNear(vecOnce, cCard.m_vKeptPositions[1] * 0.5f);
}

TEST_F(CardNode, AZeroFirstNormalHidesEveryLevelAndADropShrinksTheLevelAbove)
{
    UseMaterial(-1);
    CCardNode& cCard = Card();
    Compute(cCard);
    // Three levels are prepared and then computed in rising order. The order matters for the drop:
    // computing level 2 as dropped also writes into level 1, which must exist by then.
    cCard.PrepareForLods(3);
    const OrlVec3 vecCentre(0.0f, 0.0f, 0.0f);
    cCard.ComputeLodSkin(0, 0.0f, false, vecCentre, 1.0f, 1.0f, false);
    cCard.ComputeLodSkin(1, 0.5f, false, vecCentre, 1.0f, 1.0f, false);
    cCard.ComputeLodSkin(2, 1.0f, true, vecCentre, 1.0f, 1.0f, true);
    EXPECT_FALSE(cCard.IsLodDead(1));
    EXPECT_TRUE(cCard.IsLodDead(2));
    const CSkinVertex& sAbove = cCard.GetLod(1)->m_cSkin.GetVertices()[0];
    // The level above a drop shrinks three quarters of the way from its anchor to the centre. With
    // the centre at the origin a quarter of the anchor is left: (1, 2, 3) becomes (0.25, 0.5,
    // 0.75).
    ExpectNear(sAbove.m_vecLodPosition, sAbove.m_vecAnchor + (vecCentre - sAbove.m_vecAnchor) * 0.75f);

    // Zeroing the skin clears its first normal, and that is the mark the level pass looks for.
    // Each level is then computed again without a drop and still comes out dead, level 0 included.
    cCard.m_sLod.m_cSkin.ZeroForCollision();
    for (int nLod = 0; nLod < 3; ++nLod)
    {
        cCard.ComputeLodSkin(nLod, 0.5f, false, vecCentre, 1.0f, 1.0f, false);
        EXPECT_TRUE(cCard.IsLodDead(nLod)) << nLod;
    }
}

// --- Buffers, export and collision ---------------------------------------------------------------------

TEST_F(CardNode, WindGroupOneGivesStageSevenAndGroupTwoStageNine)
{
    UseMaterial(-1);
    CCardNode& cCard = Card();
    Compute(cCard);
    // Only the frame and skin passes have run, so the flags that mark the card as valid and up to
    // date are set by hand before its buffers are filled.
    cCard.m_bHierarchyValid.store(true);
    cCard.m_bFrameDirty.store(false);
    cCard.m_bSkinDirty.store(false);
    CRecordingGenerator cRecorder(&m_cTree.Model(), &m_cTemplate);
    CGenerator* pOwn = cCard.m_pGenerator;
    // The recorder takes the generator's place for the two fills only. It is a local object, so
    // the card's own generator has to be put back before the test ends, or the card would be left
    // pointing at a destroyed one.
    cCard.SetGenerator(&cRecorder);
    cCard.FillTreeBuffers(0, 0, 0, 1, false);
    // The record counts from 0, so 1 is the second group. No compute is needed between the fills,
    // as the stage is chosen when the buffers are filled.
    Set(cCard, C::REC_WIND_GROUP, 1);
    cCard.FillTreeBuffers(0, 0, 0, 1, false);
    cCard.SetGenerator(pOwn);
    EXPECT_EQ((std::vector<int>{7, 9}), cRecorder.m_vStages);
}

TEST_F(CardNode, ACardKnockedOutByCollisionIsNotExported)
{
    UseMaterial(-1);
    CCardNode& cCard = Card();
    Compute(cCard);
    CTreeGeometry cGeometry;
    cCard.GatherExportData(cGeometry);
    // Asserted before the chunk is read, because the following lines index the list at 0.
    ASSERT_EQ(1u, cGeometry.GetChunks().size());
    EXPECT_EQ(C::c_nCardChunk, cGeometry.GetChunks()[0].m_eGeometryType);
    EXPECT_FALSE(cGeometry.GetChunks()[0].m_bWindLeaf2);

    // Headless: no tree buffer holds the card, the kill changes no vertex; the flag keeps it out.
    cCard.m_bEliminatedDuringCollision.store(true);
    cCard.CollisionKill();
    // A fresh gathering, so an empty list means that the card gave nothing this time, whatever the
    // first gathering held.
    CTreeGeometry cAfter;
    cCard.GatherExportData(cAfter);
    EXPECT_TRUE(cAfter.GetChunks().empty());
}

// --- Records and document ------------------------------------------------------------------------------

TEST_F(CardNode, TheRecordsAndTheRowsACardNeverShows)
{
    const std::vector<SPropertyRec>& vRecs = m_cTemplate.GetPropertyRecs();
    // The REC_ constants are positions in this list. The three names checked tie constants to
    // their rows, so a row put in without its constant shifts the later ones and fails here. The
    // display order must have an entry for each record too.
    ASSERT_EQ(45u, vRecs.size());
    EXPECT_EQ("Leaves:Size", vRecs[C::REC_SIZE].m_strName);
    EXPECT_EQ("Vertex Color:Mesh Asset:Style", vRecs[C::REC_COLOR_MESH_STYLE].m_strName);
    EXPECT_EQ("Lighting:Parent Puffiness:Anchor", vRecs[C::REC_PUFF_PARENT_ANCHOR].m_strName);
    EXPECT_EQ(45u, m_cTemplate.GetPropertyOrder().size());
    std::vector<CDravolithBaseObject::SFilterGroup> vGroups;
    m_cTemplate.GetFilterGroups(vGroups, nullptr);
    ASSERT_FALSE(vGroups.empty());
    EXPECT_EQ("Collision", vGroups.back().m_strLabel);
}

// The eight tabs of the property bar, label and name filter in order; "Gen" only while editing
// generators.
TEST_F(CardNode, TheBarHasEightTabsAndTheGenerationTabOnlyWhileEditingGenerators)
{
    // A filter is a list of name fragments separated by bars. A fragment can appear under several
    // tabs, as "Lighting:" and "Deformation:" do, so rows can be reached from more than one tab.
    const std::vector<std::pair<std::string, std::string>> vExpected = {
        {"Gen", "Generation:"},
        {"Skin", "Leaves:|Lighting:|Deformation:"},
        {"Orientation", "Orientation:|Sensitivity:|Adjustments:|Deformation:"},
        {"Lighting", "Lighting:|Material:|Lightmap"},
        {"Material", "Season|Leaves:Type|Vertex Color:"},
        {"LOD", "Dynamic LOD:"},
        {"Animation", "Wind|Growth"},
        {"Collision", "Collision:"}};
    const auto Tabs = [this]()
    {
        // A list handed in with rows of its own is emptied first.
        std::vector<CDravolithBaseObject::SFilterGroup> vGroups(3);
        m_cTemplate.GetFilterGroups(vGroups, nullptr);
        std::vector<std::pair<std::string, std::string>> vTabs;
        for (const CDravolithBaseObject::SFilterGroup& sGroup : vGroups)
        {
            vTabs.emplace_back(sGroup.m_strLabel, sGroup.m_strFilter);
            EXPECT_TRUE(sGroup.m_strIcon.empty() && sGroup.m_strToolTip.empty()) << sGroup.m_strLabel;
        }
        return vTabs;
    };
    EXPECT_EQ(Tabs(), vExpected);
    // The expected list without its first entry; the other seven tabs keep their order.
    const std::vector<std::pair<std::string, std::string>> vWithoutGen(vExpected.begin() + 1,
                                                                       vExpected.end());
    for (int nMode : {1, 2})
    {
        dvtest::SysApp().SetEditMode(nMode);
        EXPECT_EQ(Tabs(), vWithoutGen) << nMode;
    }
    // The application object outlives the test, so the mode goes back to 0, the one in which the
    // generation tab is shown.
    dvtest::SysApp().SetEditMode(0);
}

// The material rows of one card generator go into another that has none: each row's material, mesh
// and weight; a generator with rows of its own keeps them, and a generator without the table gives none.
TEST_F(CardNode, MaterialRowsAndTheirWeightsAreCopiedOnlyIntoAGeneratorWithoutRows)
{
    UseMaterial(-1);
    CAssets& cAssets = *m_cTree.Model().GetAssets();
    // A second material, announced like the first, so that the two rows can hold different ids and
    // a copy that repeated one row would show.
    cAssets.MakeNewMaterial("Second card material", 6);
    m_cTree.Model().MaterialAssetsChanged(true, false, false);
    CGenerator* pSource = m_cTree.AddGenerator(&m_cTemplate);
    CGenerator* pTarget = m_cTree.AddGenerator(&m_cTemplate);
    const auto Table = [](CGenerator* pGenerator)
    { return dynamic_cast<OrlMultiProperty*>(pGenerator->GetProperty(std::string("Leaves:Type"))); };
    // Column 2 of a row is the weight. It is a spline property, so its value is set and read
    // through m_fValue; the result is null if the column is of another type.
    const auto Weight = [](OrlMultiProperty* pRows, unsigned int uiRow)
    { return dynamic_cast<CSplineProperty*>(pRows->GetProperty(uiRow, 2)); };
    OrlMultiProperty* pFrom = Table(pSource);
    OrlMultiProperty* pTo = Table(pTarget);
    ASSERT_NE(pFrom, nullptr);
    ASSERT_NE(pTo, nullptr);
    while (pFrom->GetNumGroups() < 2)
    {
        pFrom->AddPropertyGroup();
    }
    struct SRow
    {
        int m_nMaterial;
        int m_nMesh;
        float m_fWeight;
    };
    const SRow asRows[2] = {{5, CAssets::c_nPrimaryCutout, 0.25f},
                            {6, CAssets::c_nSupplementalCutout, 0.75f}};
    for (unsigned int uiRow = 0; uiRow < 2; ++uiRow)
    {
        pFrom->GetProperty(uiRow, 0)->SetAsInt(asRows[uiRow].m_nMaterial);
        pFrom->GetProperty(uiRow, 1)->SetAsInt(asRows[uiRow].m_nMesh);
        // Read back at once, so a mesh choice that the table does not accept fails at the source
        // and is not blamed on the copy.
        ASSERT_EQ(pFrom->GetProperty(uiRow, 1)->GetAsInt(), asRows[uiRow].m_nMesh) << uiRow;
        ASSERT_NE(Weight(pFrom, uiRow), nullptr);
        Weight(pFrom, uiRow)->m_fValue = asRows[uiRow].m_fWeight;
    }
    // The target has to be empty, because the copy leaves a generator that already has rows alone.
    while (pTo->GetNumGroups() > 0)
    {
        pTo->RemovePropertyGroup(-1);
    }

    // From a generator without the table, or from itself: nothing.
    CFinNode cFin;
    m_cTemplate.CopyGeneratorMaterials(m_cTree.AddGenerator(&cFin), pTarget);
    m_cTemplate.CopyGeneratorMaterials(nullptr, pTarget);
    EXPECT_EQ(pTo->GetNumGroups(), 0u);
    // Copying a generator onto itself must neither double its two rows nor lose them.
    m_cTemplate.CopyGeneratorMaterials(pSource, pSource);
    EXPECT_EQ(pFrom->GetNumGroups(), 2u);

    m_cTemplate.CopyGeneratorMaterials(pSource, pTarget);
    ASSERT_EQ(pTo->GetNumGroups(), 2u);
    for (unsigned int uiRow = 0; uiRow < 2; ++uiRow)
    {
        EXPECT_EQ(pTo->GetProperty(uiRow, 0)->GetAsInt(), asRows[uiRow].m_nMaterial) << uiRow;
        EXPECT_EQ(pTo->GetProperty(uiRow, 1)->GetAsInt(), asRows[uiRow].m_nMesh) << uiRow;
        ASSERT_NE(Weight(pTo, uiRow), nullptr);
        EXPECT_EQ(Weight(pTo, uiRow)->m_fValue, asRows[uiRow].m_fWeight) << uiRow;
    }
    // A weight beyond its range arrives clamped to it.
    CSplineProperty& cWide = *Weight(pFrom, 1);
    // The range is set on the source property by hand: 2.5 lies above the maximum of 1, so the
    // target must receive 1.
    cWide.m_fValueMin = 0.0f;
    cWide.m_fValueMax = 1.0f;
    cWide.m_fValue = 2.5f;
    // Emptied once more; with its two rows still there the target would refuse the copy and keep
    // 0.75.
    while (pTo->GetNumGroups() > 0)
    {
        pTo->RemovePropertyGroup(-1);
    }
    m_cTemplate.CopyGeneratorMaterials(pSource, pTarget);
    ASSERT_EQ(pTo->GetNumGroups(), 2u);
    EXPECT_EQ(Weight(pTo, 1)->m_fValue, 1.0f);
    // Rows already there stay as they are.
    Weight(pFrom, 0)->m_fValue = 0.5f;
    m_cTemplate.CopyGeneratorMaterials(pSource, pTarget);
    ASSERT_EQ(pTo->GetNumGroups(), 2u);
    // The source now says 0.5 but the target still holds the 0.25 of the copy before, which shows
    // that nothing was written over.
    EXPECT_EQ(Weight(pTo, 0)->m_fValue, 0.25f);
}

TEST_F(CardNode, AltOffsetZeroIsNotWrittenAndAnOverrideIsReadBack)
{
    CCardNode& cCard = Card();
    // Saves a node into a document of its own and returns the text, so the tests can look for an
    // element by name.
    const auto Saved = [](CCardNode& cNode)
    {
        OrlMasterXMLInterface cXml;
        cXml.NewData("Node", "");
        cNode.Save(&cXml);
        return cXml.SaveDataToString();
    };
    // A card whose offset is 0 leaves the element out altogether, so a reader has to take a
    // missing element as 0.
    EXPECT_EQ(std::string::npos, Saved(cCard).find("AltOffset"));
    OrlVariant cMesh(ORL_INTEGER);
    cMesh = 7;
    cCard.SetAltOffsetValue(0, cMesh);
    const std::string strSaved = Saved(cCard);
    EXPECT_NE(std::string::npos, strSaved.find("AltOffset"));
    // The text is loaded into a bare card with neither generator nor parent, so the 7 can only
    // have come from the document.
    CCardNode cLoaded;
    OrlMasterXMLInterface cXml;
    ASSERT_TRUE(cXml.LoadDataFromString(strSaved));
    cLoaded.Load(&cXml);
    EXPECT_EQ(7, cLoaded.GetAltOffsetValue(0));
}

// Out-of-range values from a document: a mesh override naming no mesh or a mesh without levels, sizes and
// seasons that are no numbers; the card computes without reading past a list.
TEST_F(CardNode, HostileValuesComputeWithoutCrashing)
{
    // The mesh exists but has no levels. The card then gets an empty skin and offers no locations;
    // it does not fall back to the default quad.
    AddMesh(41, SMeshInfo());
    UseMaterial(41);
    CCardNode& cCard = Card();
    Compute(cCard);
    EXPECT_EQ(0u, cCard.m_sLod.m_cSkin.GetNumVertices());
    std::vector<SLocation> vLocations;
    cCard.FillLocationVector(vLocations, &m_cGenerator, 7, 0.0f, 1.0f, 0);
    EXPECT_TRUE(vLocations.empty());
    // A cutout id that no mesh has. This also ends in an empty skin, whereas -1 on the next change
    // asks for the quad.
    UseMaterial(99999);
    Compute(cCard);
    EXPECT_EQ(0u, cCard.m_sLod.m_cSkin.GetNumVertices());
    UseMaterial(-1);
    // A size that is no number goes through the frame, weld, skin and level passes together with a
    // season scale of the same kind. No result is compared: the test is passed when the calls
    // return.
    Set(cCard, C::REC_SIZE, std::nanf(""));
    Set(cCard, C::REC_SEASON_TIME_SCALE, std::nanf(""));
    Set(cCard, C::REC_WELD, true);
    Compute(cCard);
    cCard.PrepareForLods(2);
    cCard.ComputeLodSkin(1, 1.0f, false, OrlVec3(), 1.0f, 1.0f, true);
    SUCCEED();
}

// --- Collision buckets ---------------------------------------------------------------------------------

namespace
{
// Adds limbs and branches above the cards, because collision buckets are keyed by the start
// position of a card's grandparent.
class CardBuckets : public CardNode
{
protected:
    // A limb (start position vecAt) with a branch below it; a card on the branch.
    CCardNode& CardOnBranchOf(CPointParent& cLimb)
    {
        // The branch hangs on the limb and the card on the branch, which makes the limb the
        // grandparent. The card is computed at once, so that its skin and position are ready for
        // filing.
        CPointParent& cBranch = AddNodeOfKind(std::make_unique<CPointParent>(), &cLimb);
        cBranch.m_bValidPosition.store(true);
        CCardNode& cCard = AddNode(&cBranch, dvtest::SNodeOptions().Along(0.5f).Seed(3));
        Compute(cCard);
        return cCard;
    }
    CPointParent& Limb(const OrlVec3& vecStart)
    {
        CPointParent& cLimb = AddNodeOfKind(std::make_unique<CPointParent>(), m_pParent);
        cLimb.m_vecStartPosition = vecStart;
        cLimb.m_bValidPosition.store(true);
        return cLimb;
    }
    // Files the cards of the fixture's generator into an empty map. Each call starts anew, so
    // results of successive passes can be compared.
    CollisionBuckets Filed()
    {
        CollisionBuckets mapBuckets;
        m_cGenerator.PrepareForCollisions(mapBuckets, true);
        return mapBuckets;
    }
};
} // namespace

TEST_F(CardBuckets, TwoCardsOnTwoBranchesOfOneLimbShareABucketAndOtherLimbsHaveTheirOwn)
{
    UseMaterial(-1);
    CPointParent& cLimb = Limb(OrlVec3(1.0f, 0.0f, 0.0f));
    CCardNode& cFirst = CardOnBranchOf(cLimb);
    CCardNode& cSecond = CardOnBranchOf(cLimb);
    CCardNode& cOther = CardOnBranchOf(Limb(OrlVec3(2.0f, 0.0f, 0.0f)));
    const CollisionBuckets mapBuckets = Filed();
    // Three cards but two buckets: the first two share the limb at (1, 0, 0), the third has the
    // one at (2, 0, 0). Within a bucket the drops keep the order in which the cards were added.
    ASSERT_EQ(2u, mapBuckets.size());
    const auto it = mapBuckets.find(OrlVec3(1.0f, 0.0f, 0.0f));
    ASSERT_NE(mapBuckets.end(), it);
    ASSERT_EQ(2u, it->second.m_vDrops.size());
    EXPECT_EQ(&cFirst, it->second.m_vDrops[0].m_pNode);
    EXPECT_EQ(&cSecond, it->second.m_vDrops[1].m_pNode);
    EXPECT_EQ(&cOther, mapBuckets.find(OrlVec3(2.0f, 0.0f, 0.0f))->second.m_vDrops.at(0).m_pNode);

    const SDrop& sDrop = it->second.m_vDrops[0];
    EXPECT_TRUE(sDrop.m_bSphereTest);
    EXPECT_FALSE(sDrop.m_bIgnoreParent);
    // The threshold is the fourth power of 0.75, about 0.316.
    EXPECT_FLOAT_EQ(std::pow(0.75f, 4.0f), sDrop.m_fSphereThreshold);
    EXPECT_EQ(cFirst.m_sLod.m_cSkin.GetNumIndices(), sDrop.m_uiNumIndices);
    EXPECT_EQ(cFirst.GetNodeParent(), sDrop.m_pParent);
    // A cube about the card's position.
    const OrlVec3 vecCentre = (sDrop.m_cBounds.m_vecMin + sDrop.m_cBounds.m_vecMax) * 0.5f;
    ExpectNear(vecCentre, cFirst.m_vecPosition);
    // For a card the pivot distance equals the full edge of the cube, not half of it.
    EXPECT_NEAR(sDrop.m_fPivotDistance, sDrop.m_cBounds.m_vecMax.x - sDrop.m_cBounds.m_vecMin.x, 1e-6f);
    EXPECT_GT(sDrop.m_fPivotDistance, 0.0f);

    // The same drops, weights included, on the next pass.
    const CollisionBuckets mapAgain = Filed();
    ASSERT_EQ(2u, mapAgain.size());
    const std::vector<SDrop>& vAgain = mapAgain.find(OrlVec3(1.0f, 0.0f, 0.0f))->second.m_vDrops;
    ASSERT_EQ(2u, vAgain.size());
    for (std::size_t i = 0; i < 2; ++i)
    {
        // Compared exactly: the weights must come out the same on each pass, or the outcome of a
        // collision could change between computes of the same tree.
        EXPECT_EQ(it->second.m_vDrops[i].m_fWeight, vAgain[i].m_fWeight);
        EXPECT_EQ(it->second.m_vDrops[i].m_pNode, vAgain[i].m_pNode);
    }
}

TEST_F(CardBuckets, ACardWithoutGrandparentFilesAtTheOriginAndStyleNothingFilesNothing)
{
    UseMaterial(-1);
    // The card hangs directly on the fixture's parent, which has no parent of its own, so there is
    // no grandparent to give a key and the origin is used.
    CCardNode& cCard = Card();
    Compute(cCard);
    CollisionBuckets mapBuckets = Filed();
    ASSERT_EQ(1u, mapBuckets.size());
    EXPECT_EQ(1u, mapBuckets.count(OrlVec3(0.0f, 0.0f, 0.0f)));

    // Styles 1 and 2 are opposites in two flags: 1 ignores siblings, 2 knocks out others only. The
    // second value of each pair is the expected sibling flag, and the other flag is its negation.
    for (const auto& sCase : {std::make_pair(1, true), std::make_pair(2, false)})
    {
        Set(cCard, C::REC_COLLISION_STYLE, sCase.first);
        mapBuckets = Filed();
        const SDrop& sDrop = mapBuckets.begin()->second.m_vDrops.at(0);
        EXPECT_EQ(sCase.second, sDrop.m_bIgnoreSiblings) << sCase.first;
        EXPECT_EQ(!sCase.second, sDrop.m_bKnockOutOthersOnly) << sCase.first;
    }
    Set(cCard, C::REC_COLLISION_STYLE, 3);
    // With style 3 the map itself stays empty; not even a bucket without drops is made.
    EXPECT_TRUE(Filed().empty());
}

// The model's pass empties the map and has every generator file its items; an abort stops it between
// generators.
TEST_F(CardBuckets, TheModelsPassRefillsTheMapAndStopsOnAbort)
{
    UseMaterial(-1);
    Compute(Card());
    CTreeModel& cModel = m_cTree.Model();
    // Indexing the map creates an empty bucket at a place where no limb stands. The pass has to
    // remove it, so one bucket with one drop is left.
    cModel.m_mapCollisionBuckets[OrlVec3(9.0f, 9.0f, 9.0f)];
    cModel.NewCollision();
    ASSERT_EQ(1u, cModel.m_mapCollisionBuckets.size());
    EXPECT_EQ(1u, cModel.m_mapCollisionBuckets.begin()->second.m_vDrops.size());
    cModel.m_mapCollisionBuckets.clear();
    // The map is cleared first and the abort is raised before the pass begins, so an empty map
    // afterwards means that no generator filed anything. The flag is lowered again for whatever
    // uses the model next.
    cModel.m_bCollisionAbort.store(true);
    cModel.NewCollision();
    cModel.m_bCollisionAbort.store(false);
    EXPECT_TRUE(cModel.m_mapCollisionBuckets.empty());
}

namespace
{
class FinBuckets : public dvtest::TKindFixture<CFinNode>
{
protected:
    void SetUp() override
    {
        TKindFixture<CFinNode>::SetUp();
        m_pLimb->m_vecStartPosition = OrlVec3(0.0f, 4.0f, 0.0f);
    }
    CPointParent* m_pLimb = &AddNodeOfKind(std::make_unique<CPointParent>());
    // Declared after m_pLimb on purpose: members are initialised in the order of their
    // declaration, and the branch needs the limb as its parent.
    CPointParent* m_pBranch = &AddNodeOfKind(std::make_unique<CPointParent>(), m_pLimb);
};
} // namespace

// A fin's drop ignores its parent and is tested by its triangles; its box is that of its vertices.
TEST_F(FinBuckets, AFinsDropIgnoresItsParentAndIsNoSphere)
{
    // The fin is not computed. Its skin is written by hand as one triangle anchored at the origin,
    // so the expected box and distance follow from three known points.
    CFinNode& cFin = AddNode(m_pBranch);
    CSkin& cSkin = cFin.m_sLod0.m_cSkin;
    cSkin.SetNumVertices(3);
    cSkin.SetNumIndices(3);
    const OrlVec3 aPositions[3] = {{0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
    for (unsigned int i = 0; i < 3; ++i)
    {
        cSkin.GetVertices()[i].m_vecPosition = aPositions[i];
        cSkin.GetVertices()[i].m_vecAnchor = OrlVec3(0.0f, 0.0f, 0.0f);
        cSkin.GetIndices()[i] = i;
    }
    Set(cFin, CFinNode::REC_COLLISION_STYLE, 2);
    CollisionBuckets mapBuckets;
    // Called on the fin itself, not through its generator. The bucket key is again the
    // grandparent's start position, here (0, 4, 0).
    cFin.PrepareForCollisions(mapBuckets, true);
    ASSERT_EQ(1u, mapBuckets.size());
    const auto it = mapBuckets.find(OrlVec3(0.0f, 4.0f, 0.0f));
    ASSERT_NE(mapBuckets.end(), it);
    const SDrop& sDrop = it->second.m_vDrops.at(0);
    EXPECT_TRUE(sDrop.m_bIgnoreParent);
    EXPECT_FALSE(sDrop.m_bSphereTest);
    EXPECT_FLOAT_EQ(0.1f, sDrop.m_fSphereThreshold);
    EXPECT_FALSE(sDrop.m_bTakeParent);
    EXPECT_TRUE(sDrop.m_bKnockOutOthersOnly);
    ExpectNear(sDrop.m_cBounds.m_vecMax, OrlVec3(2.0f, 1.0f, 0.0f), 0.0f);
    // The longest reach of the triangle is 2, both as its widest side and as the distance of a
    // vertex from its anchor. A fifth of it, 0.4, is the pivot distance.
    EXPECT_FLOAT_EQ(2.0f * 0.2f, sDrop.m_fPivotDistance);
    Set(cFin, CFinNode::REC_COLLISION_STYLE, 3);
    mapBuckets.clear();
    cFin.PrepareForCollisions(mapBuckets, true);
    EXPECT_TRUE(mapBuckets.empty());
}

// --- Handles -------------------------------------------------------------------------------------------

// Six handles after those already listed: the four rings at the card's anchor on its parent, the arrow and
// the rotation ring at the anchor of the unclamped percent; radii, sizes and thickness follow the card's
// size s (h = s / 2), the rotation ring the parent's radius limit.
TEST_F(CardNode, SixHandlesSitOnTheParentsAnchorAndScaleWithTheCard)
{
    CCardNode& cCard = Card();
    Compute(cCard);
    // Set after the compute, so that s = 2 and h = 1 hold whatever size the frame pass gave; the
    // radii below can then be read straight off the factors.
    cCard.m_fSize = 2.0f;
    // Three handles are already listed, so the card's own start at index 3. The card remembers
    // that index in order to update its handles in place later.
    std::vector<SManipulatorHandle> vHandles(3);
    cCard.AppendManipulatorHandles(vHandles, nullptr);
    ASSERT_EQ(9u, vHandles.size());
    EXPECT_EQ(3, cCard.m_nManipulatorHandleStart);
    const char* const apszNames[6] = {"Up rotation", "Right rotation", "Out rotation",
                                      "Size",        "Position",       "Rotation"};
    // Record index -1 means that the handle is tied to no record: this holds for the position
    // arrow and the rotation ring.
    const int anRecords[6] = {C::REC_ADJUST_UP, C::REC_ADJUST_RIGHT, C::REC_ADJUST_OUT, C::REC_SIZE, -1, -1};
    for (int i = 0; i < 6; ++i)
    {
        const SManipulatorHandle& sHandle = vHandles[static_cast<std::size_t>(3 + i)];
        EXPECT_EQ(apszNames[i], sHandle.m_strName);
        EXPECT_EQ(&cCard, sHandle.m_pNode);
        // The arrow, fifth in the list, is the one handle of shape 5; the five rings have shape 4.
        // The option checked after it is set for the size ring alone.
        EXPECT_EQ(i == 4 ? 5 : 4, sHandle.m_eShape) << apszNames[i];
        EXPECT_EQ(anRecords[i], sHandle.m_nRecordIndex) << apszNames[i];
        EXPECT_EQ(i == 3, sHandle.m_abOptions[0]) << apszNames[i];
        EXPECT_FLOAT_EQ(0.05f, sHandle.m_fThickness) << apszNames[i];
        // All six share one position here, because the test parent returns the same point for
        // clamped and unclamped percents.
        ExpectNear(m_pParent->m_vecAt, sHandle.m_vPosition);
    }
    // Rings of s + 0 h … s + 0.45 h, the size ring s + 0.6 h … s + 1.05 h.
    EXPECT_FLOAT_EQ(2.0f, vHandles[3].m_fInnerRadius);
    EXPECT_FLOAT_EQ(2.45f, vHandles[3].m_fOuterRadius);
    EXPECT_FLOAT_EQ(-500.0f, vHandles[4].m_fDragScale);
    EXPECT_EQ(23, vHandles[6].m_nSegments);
    EXPECT_FLOAT_EQ(2.6f, vHandles[6].m_fInnerRadius);
    EXPECT_FLOAT_EQ(3.05f, vHandles[6].m_fOuterRadius);
    // The arrow: a quarter of h, its tip h out along the frame's third axis, dragged by 30 × the parent's size.
    EXPECT_FLOAT_EQ(0.25f, vHandles[7].m_fSize);
    EXPECT_FLOAT_EQ(30.0f, vHandles[7].m_fDragScale);
    ExpectNear(m_pParent->m_vecAt + cCard.m_matStartOrientation * OrlVec3(0.0f, 0.0f, 1.0f),
               vHandles[7].m_vTip);
    // The rotation ring: 1.5 r … 1.5 r + 0.25 h with the parent's radius limit r = 1.
    EXPECT_FLOAT_EQ(1.5f, vHandles[8].m_fInnerRadius);
    EXPECT_FLOAT_EQ(1.75f, vHandles[8].m_fOuterRadius);
    EXPECT_EQ(90, vHandles[8].m_nSegments);
    // Appending the handles also clears the mark that they are out of date.
    EXPECT_FALSE(cCard.m_bHandlesStale.load());
}

// A list too short: filling stops at the first handle that does not fit, silently for the first, with the
// index and count for the rings, with the node's name for the arrow and the rotation ring.
TEST_F(CardNode, AListTooShortStopsWithTheWarningOfTheHandleThatDoesNotFit)
{
    CCardNode& cCard = Card();
    Compute(cCard);
    std::vector<SManipulatorHandle> vHandles;
    // The append to an empty list makes the card's handles start at 0, so the list sizes below are
    // also the index of the first handle that does not fit.
    cCard.AppendManipulatorHandles(vHandles, nullptr);
    struct SCase
    {
        std::size_t m_uiSize;
        const char* m_szWarning;
    };
    // With two entries the third ring, index 2, fails and the text reads "[2 of 2]". With five
    // entries the rings and the arrow fit, and the rotation ring at index 5 fails.
    const SCase aCases[] = {{0, nullptr}, {2, "out of bounds [2 of 2]"}, {5, "out of bounds ["}};
    for (const SCase& sCase : aCases)
    {
        dvtest::SysApp().Clear();
        vHandles.assign(sCase.m_uiSize, SManipulatorHandle());
        cCard.UpdateManipulatorHandles(vHandles, nullptr);
        if (sCase.m_szWarning == nullptr)
        {
            EXPECT_TRUE(dvtest::SysApp().Messages().empty());
        }
        else
        {
            EXPECT_TRUE(dvtest::SysApp().Contains(sCase.m_szWarning)) << sCase.m_uiSize;
        }
        // The handles before the failing one are filled in all the same, which the names show:
        // they were blank after the assign.
        for (std::size_t i = 0; i < sCase.m_uiSize; ++i)
        {
            EXPECT_FALSE(vHandles[i].m_strName.empty()) << sCase.m_uiSize << " " << i;
        }
    }
    // Messages are cleared only at the start of a round, so those of the last case, the list of
    // five, are still there.
    EXPECT_TRUE(dvtest::SysApp().Contains(cCard.GetName() + ", 5]"));
}

// The collision edit deselects everything and selects the start generator, whose page holds the
// leaf-collision settings.
TEST_F(CardNode, TheCollisionEditDeselectsAllAndSelectsTheStartGenerator)
{
    CCardNode& cCard = Card();
    CGenerator* pStart = m_cTree.Model().GetStartGenerator();
    ASSERT_NE(nullptr, pStart);
    dvtest::SysApp().SetEditMode(1);
    // The counter belongs to the shared application object, so the test compares with its value
    // before the call and not with 1.
    const int nCalls = dvtest::SysApp().SelectAllCalls();
    cCard.EditLeafCollision();
    EXPECT_EQ(nCalls + 1, dvtest::SysApp().SelectAllCalls());
    EXPECT_TRUE(pStart->IsSelected());
    dvtest::SysApp().SetEditMode(0);
}

// --- Property bar, wind actions, rendered skins and instances -------------------------------------------

namespace
{
// Goes from a record to the node's property by the property index kept in the record. The node
// must have its properties already; the callers ask for them with AddPropertiesIfNecessary first.
OrlProperty* NodeProperty(CNode& cNode, int nRecord)
{
    const SPropertyRec& sRec = cNode.GetPropertyRecs()[static_cast<std::size_t>(nRecord)];
    return cNode.GetProperty(static_cast<unsigned int>(sRec.m_nPropertyIndex));
}
} // namespace

TEST_F(CardNode, TheRowsShownFollowTheVertexColoursAndTheWindMode)
{
    CCardNode& cCard = Card();
    cCard.AddPropertiesIfNecessary();
    ASSERT_TRUE(cCard.m_bPropertiesAdded.load());
    const CNode::PropertyList& vGenerator = m_cGenerator.GetDerivedProperties();
    CTreeModel& cModel = m_cTree.Model();
    struct SCase
    {
        int m_nRecord;
        // Shown on the node and on the generator (which asks its first node): as set up, without vertex
        // colours, in wind mode 8.
        bool m_abNode[3];
        bool m_abGenerator[3];
    };
    // The wind group and seed rows show the difference between the two questions: in state 2 they
    // go from the node, but the generator still shows them. The colour rows follow the vertex
    // colour switch on both, and the winding row is shown on neither.
    const SCase aCases[] = {
        {C::REC_FIX_WINDING, {false, false, false}, {false, false, false}},
        {C::REC_COLOR_RED_STYLE, {true, false, true}, {true, false, true}},
        {C::REC_COLOR_MESH_CONTRIBUTION, {true, false, true}, {true, false, true}},
        {C::REC_COLOR_MESH_STYLE, {true, false, true}, {true, false, true}},
        {C::REC_WIND_GROUP, {true, true, false}, {true, true, true}},
        {C::REC_WIND_SEED, {true, true, false}, {true, true, true}},
        {C::REC_WIND_SCALAR, {true, true, true}, {true, true, true}},
        {C::REC_SIZE, {true, true, true}, {true, true, true}},
        {C::REC_COLLISION_STYLE, {true, true, true}, {true, true, true}},
    };
    const int nWindMode = static_cast<int>(cModel.m_cWindStateMgr.GetMode());
    // State 0 is as set up, state 1 switches the vertex colours off, and state 2 switches them on
    // again and changes the wind mode. Each state sets both switches, so none depends on the one
    // before.
    for (int nState = 0; nState < 3; ++nState)
    {
        cModel.SetComputeVertexColors(nState != 1);
        cModel.m_cWindStateMgr.SetMode(nState == 2 ? Dravolith::ENGINE : Dravolith::SDK);
        for (const SCase& sCase : aCases)
        {
            const std::string strWhat = vGenerator[static_cast<std::size_t>(sCase.m_nRecord)]->GetName() +
                                        " in state " + std::to_string(nState);
            EXPECT_EQ(sCase.m_abNode[nState], cCard.IsPropertyVisible(NodeProperty(cCard, sCase.m_nRecord)))
                << strWhat;
            EXPECT_EQ(sCase.m_abGenerator[nState],
                      cCard.IsGeneratorPropertyVisible(vGenerator[static_cast<std::size_t>(sCase.m_nRecord)],
                                                       vGenerator))
                << strWhat;
        }
    }
    // Both switches go back before the checks on null and on a row that is not the card's own.
    cModel.SetComputeVertexColors(true);
    cModel.m_cWindStateMgr.SetMode(nWindMode);
    EXPECT_FALSE(cCard.IsPropertyVisible(nullptr));
    EXPECT_FALSE(cCard.IsGeneratorPropertyVisible(nullptr, vGenerator));
    const OrlProperty cChildren("Common:Number of children", nullptr, ORL_INTEGER, false);
    EXPECT_FALSE(cCard.IsPropertyVisible(const_cast<OrlProperty*>(&cChildren)));
}

TEST_F(CardNode, TheWindWizardSetsTheGroupAndTheWeightCurveAndTheResetsRestoreTheWeight)
{
    const CNode::PropertyList& vProperties = m_cGenerator.GetDerivedProperties();
    // The generator's derived properties are indexed by record, so the weight is found without a
    // search by name. It has to be a spline property, because the wizard works on its profile.
    auto* pWeight = dynamic_cast<CSplineProperty*>(vProperties[C::REC_WIND_SCALAR]);
    ASSERT_NE(nullptr, pWeight);
    // Group 1: the second group, full weight along the card; group 0: the first, growing along it.
    m_cTemplate.HandleWindWizardLeafWindGroup(vProperties, 1, false);
    EXPECT_EQ(1, vProperties[C::REC_WIND_GROUP]->GetAsInt());
    ASSERT_NE(nullptr, pWeight->GetProfileSpline());
    EXPECT_NEAR(1.0f, pWeight->GetProfileSpline()->Evaluate(0.0f), 1e-4f);
    EXPECT_NEAR(1.0f, pWeight->GetProfileSpline()->Evaluate(0.5f), 1e-4f);
    m_cTemplate.HandleWindWizardLeafWindGroup(vProperties, 0, false);
    EXPECT_EQ(0, vProperties[C::REC_WIND_GROUP]->GetAsInt());
    EXPECT_NEAR(0.0f, pWeight->GetProfileSpline()->Evaluate(0.0f), 1e-4f);
    EXPECT_NEAR(1.0f, pWeight->GetProfileSpline()->Evaluate(1.0f), 1e-4f);
    // Groups 2 and up only silence the cards; the group stays.
    for (int nGroup : {2, 3})
    {
        // Set to 0.5 again for each group, so the 0 that follows must have been written by that
        // very call.
        pWeight->m_fValue = 0.5f;
        m_cTemplate.HandleWindWizardLeafWindGroup(vProperties, nGroup, false);
        EXPECT_EQ(0.0f, pWeight->m_fValue) << nGroup;
        EXPECT_EQ(0, vProperties[C::REC_WIND_GROUP]->GetAsInt()) << nGroup;
        EXPECT_NEAR(0.0f, pWeight->GetProfileSpline()->Evaluate(0.0f), 1e-4f) << nGroup;
    }

    // The reset: value 1, no variance, the parent curve at its maximum, the profile from 0 to 1.
    pWeight->m_fVariance = 0.3f;
    // The parent curve is made and bent away from its maximum first; otherwise the reset to a
    // constant 1 could not be seen. The check at 0.6 tells the two apart, as a linear growth has
    // not reached 1 there.
    pWeight->AllocateParentSpline();
    ASSERT_GT(pWeight->GetNumParentSplines(), 0);
    pWeight->GetParentSpline(0)->SelectPreset(OrlBezierSpline::PRESET_LINEAR_GROWTH);
    m_cTemplate.ResetWindWeightsForGenerator(vProperties);
    EXPECT_EQ(1.0f, pWeight->m_fValue);
    EXPECT_EQ(0.0f, pWeight->m_fVariance);
    ASSERT_GT(pWeight->GetNumParentSplines(), 0);
    EXPECT_NEAR(1.0f, pWeight->GetParentSpline(0)->Evaluate(0.0f), 1e-4f);
    EXPECT_NEAR(1.0f, pWeight->GetParentSpline(0)->Evaluate(0.6f), 1e-4f);
    EXPECT_NEAR(0.0f, pWeight->GetProfileSpline()->Evaluate(0.0f), 1e-4f);
    EXPECT_NEAR(1.0f, pWeight->GetProfileSpline()->Evaluate(1.0f), 1e-4f);

    // On a node: its own weight and its children's go back to the generator's.
    CCardNode& cCard = Card();
    CCardNode& cChild = AddNode(&cCard, dvtest::SNodeOptions().Along(0.5f).Seed(4));
    // Both nodes get a weight of their own. The property only counts as edited after
    // InvokeCalculate, and the assertion makes sure that there is something for the reset to undo.
    for (CCardNode* pNode : {&cCard, &cChild})
    {
        pNode->AddPropertiesIfNecessary();
        NodeProperty(*pNode, C::REC_WIND_SCALAR)->SetAsDouble(4.0);
        pNode->InvokeCalculate();
        ASSERT_TRUE(pNode->IsPropertyNodeEdited(C::REC_WIND_SCALAR));
    }
    // Called on the parent card alone; the child's edit must go with it.
    cCard.ResetWindWeightOffsetsForNode();
    EXPECT_FALSE(cCard.IsPropertyNodeEdited(C::REC_WIND_SCALAR));
    EXPECT_FALSE(cChild.IsPropertyNodeEdited(C::REC_WIND_SCALAR));
}

TEST_F(CardNode, RenderedSkinsListTheLevelAlsoWhenHiddenIfAskedButNeverWhenCulledPrunedDeletedOrDropped)
{
    UseMaterial(-1);
    CCardNode& cCard = Card();
    Compute(cCard);
    cCard.PrepareForLods(2);
    ASSERT_GT(cCard.m_sLod.m_cSkin.GetNumVertices(), 0u);
    struct SCase
    {
        const char* m_szWhat;
        // Sets the condition with true and takes it back with false, so each case starts from a
        // card that is shown.
        std::function<void(bool)> m_fnSet;
        // Listed without and with the include-hidden flag.
        bool m_abListed[2];
    };
    // The include-hidden flag brings back only what was hidden on the node or its generator. Cards
    // that are culled, pruned or deleted, and a hidden level, stay out with the flag as well.
    const SCase aCases[] = {
        {"as built", [](bool) {}, {true, true}},
        {"hidden node", [&](bool b) { cCard.Hide(b); }, {false, true}},
        {"hidden generator", [&](bool b) { m_cGenerator.Hide(b); }, {false, true}},
        {"culled", [&](bool b) { cCard.m_bCulled.store(b); }, {false, false}},
        {"pruned", [&](bool b) { cCard.m_bPruned.store(b); }, {false, false}},
        {"deleted", [&](bool b) { cCard.m_bDeleted.store(b); }, {false, false}},
        {"hidden level", [&](bool b) { cCard.m_sLod.m_bHidden = b; }, {false, false}},
    };
    for (const SCase& sCase : aCases)
    {
        sCase.m_fnSet(true);
        for (int nInclude = 0; nInclude < 2; ++nInclude)
        {
            std::vector<CSkin*> vSkins;
            cCard.GetRenderedSkins(0, vSkins, nInclude == 1);
            EXPECT_EQ(sCase.m_abListed[nInclude] ? 1u : 0u, vSkins.size())
                << sCase.m_szWhat << " " << nInclude;
            if (!vSkins.empty())
            {
                EXPECT_EQ(&cCard.m_sLod.m_cSkin, vSkins[0]) << sCase.m_szWhat;
            }
        }
        sCase.m_fnSet(false);
    }
    // The second level is the lower one; no third.
    std::vector<CSkin*> vSkins;
    cCard.GetRenderedSkins(1, vSkins, true);
    ASSERT_EQ(1u, vSkins.size());
    // Level 1 is entry 0 of the lower levels, since level 0 is kept apart in m_sLod. An index that
    // is negative or past the prepared levels lists nothing.
    EXPECT_EQ(&cCard.m_vLowerLods[0].m_cSkin, vSkins[0]);
    for (int nLevel : {2, -1, 1000000})
    {
        vSkins.clear();
        cCard.GetRenderedSkins(nLevel, vSkins, true);
        EXPECT_TRUE(vSkins.empty()) << nLevel;
    }
}

TEST_F(CardNode, AnInstanceIsFiledUnderItsMaterialOrElseItsGeneratorWithPlaceFrameAndAThirdOfItsSize)
{
    // The generator gets a name of its own, different from the material's, so that the two kinds
    // of key can be told apart in the map.
    m_cGenerator.SetName("Cards");
    UseMaterial(-1);
    CCardNode& cCard = Card();
    Set(cCard, C::REC_SIZE, 6.0f);
    Compute(cCard);
    ASSERT_EQ(6.0f, cCard.m_fSize);
    std::map<std::string, std::vector<CNode::SWorldBuildingData>> mapInstances;
    cCard.GetInstanceInfo(mapInstances);
    // The size is checked before the map is indexed, because indexing an absent key would add it
    // and hide a card filed under another name.
    ASSERT_EQ(1u, mapInstances.size());
    ASSERT_EQ(1u, mapInstances["Card material"].size());
    const CNode::SWorldBuildingData& sData = mapInstances["Card material"][0];
    ExpectNear(cCard.m_vecPosition,
               OrlVec3(sData.m_afPosition[0], sData.m_afPosition[1], sData.m_afPosition[2]));
    // The scale is a third of the size: 6 / 3 = 2.
    EXPECT_FLOAT_EQ(2.0f, sData.m_fScale);
    for (int e = 0; e < 9; ++e)
    {
        EXPECT_EQ(cCard.m_matStartOrientation.Data()[e], sData.m_afOrientation[e]) << e;
    }
    // A second card joins the entry; a card of no material goes under the generator's name.
    CCardNode& cSecond = Card();
    Compute(cSecond);
    cSecond.GetInstanceInfo(mapInstances);
    EXPECT_EQ(2u, mapInstances["Card material"].size());
    auto* pTable = dynamic_cast<OrlMultiProperty*>(m_cGenerator.GetProperty(std::string("Leaves:Type")));
    ASSERT_NE(nullptr, pTable);
    // Material id 0 names no material. Only cards computed from here on are affected; the two
    // instances already filed stay under "Card material".
    pTable->GetProperty(0, 0)->SetAsInt(0);
    CCardNode& cPlain = Card();
    Compute(cPlain);
    ASSERT_LE(cPlain.m_nMaterialId, 0);
    cPlain.GetInstanceInfo(mapInstances);
    EXPECT_EQ(2u, mapInstances.size());
    ASSERT_EQ(1u, mapInstances["Cards"].size());
}

// --- A hostile document --------------------------------------------------------------------------------

// The card sample with values out of range, read through the document reader: the mesh level offset, the
// enumerations, sizes that are no numbers, anchor indices of the buds on the cutouts that no cutout has
// and an "AltOffset" mesh choice naming no mesh on every card.
// It loads with a console warning for each size, computes (the buds are placed on the cutouts' anchors
// again), files its cards for collision and exports every card of finite positions.
TEST(CardDocument, AHostileCardDocumentLoadsComputesAndExportsWithItsWarnings)
{
    // This test has no fixture, so it registers the generation modes and generator kinds itself
    // before a document is read, and clears old messages so that the warnings counted below come
    // from this load.
    RegisterGenerationModes();
    RegisterGeneratorKinds();
    dvtest::SysApp().Clear();
    dvtest::SysApp().SetCustomPropertyFactory(dvtest::MakeApplicationProperty);
    OrlMasterXMLInterface cSample;
    ASSERT_TRUE(cSample.LoadDataFromFile(std::string(DV_DATA_SOURCE_DIR) + "/samples/card_tree.dvm"));
    // The sample is loaded and written out again, so the patterns below work on the text as the
    // writer lays it out and not on the file's own spacing.
    std::string strText = cSample.SaveDataToString();
    const auto Replace = [&strText](const std::string& strPattern, const std::string& strWith)
    {
        const std::string strWas = strText;
        strText = std::regex_replace(strText, std::regex(strPattern), strWith);
        // A pattern that matches nothing leaves the text unchanged and fails here; the test would
        // otherwise go on with a value that was never made hostile.
        EXPECT_NE(strWas, strText) << strPattern;
    };
    for (const auto& sEdit :
         std::vector<std::pair<std::string, std::string>>{{"Leaves:Resolution:Mesh LOD offset", "2000000000"},
                                                          {"Collision:Style", "77"},
                                                          {"Wind:Group", "-9"},
                                                          {"Lighting:Parent Puffiness:Anchor", "99"},
                                                          {"Vertex Color:Mesh Asset:Style", "-5"},
                                                          {"Leaves:Size", "nan"}})
    {
        // The two-digit form of the group references is needed because some values begin with a
        // digit: "$1" followed by "2000000000" would be read as group 12.
        Replace("(<Name>" + sEdit.first + "</Name>\\s*<Value>)[^<]*(</Value>)", "$01" + sEdit.second + "$02");
    }
    Replace("<m_nAnchorIndex>1</m_nAnchorIndex>", "<m_nAnchorIndex>123456789</m_nAnchorIndex>");
    // The element is put in just before the end of the node's extra data. The value is the largest
    // 32-bit int, so it can be read as a number but names no mesh.
    Replace("(<m_bSiblingExtensions>[^<]*</m_bSiblingExtensions>\\s*)</Extra>",
            "$01<AltOffset>2147483647</AltOffset></Extra>");
    QTemporaryDir cDir;
    ASSERT_TRUE(cDir.isValid());
    const std::string strPath = cDir.filePath("hostile_cards.dvm").toStdString();
    // The stream is a temporary and is destroyed at the end of the statement, so the file is
    // flushed and closed before it is loaded.
    std::ofstream(strPath) << strText;
    {
        // The inner block ends the document's life before the property factory is taken away and
        // the temporary directory is removed.
        CTreeDocument cDocument;
        ASSERT_TRUE(cDocument.LoadFile(strPath, false, nullptr, false));
        EXPECT_EQ(2, dvtest::SysApp().Count("\"Value\" is not a finite number"));
        CTreeModel& cModel = cDocument.GetModel();
        // Collects the cards anew at each call. Computing the model may replace nodes, so no card
        // pointer is kept across it.
        const auto Cards = [&cModel]
        {
            std::vector<CCardNode*> vCards;
            for (CGenerator* pGenerator : cModel.GetGenerators())
            {
                for (CNode* pNode : pGenerator->GetNodes())
                {
                    if (auto* pCard = dynamic_cast<CCardNode*>(pNode))
                    {
                        vCards.push_back(pCard);
                    }
                }
            }
            return vCards;
        };
        int nFar = 0;
        int nAlt = 0;
        for (CCardNode* pCard : Cards())
        {
            // Checked before the compute: the out-of-range anchor index and mesh choice really
            // reached the nodes and were not dropped by the reader.
            nFar += pCard->m_nAnchorIndex == 123456789 ? 1 : 0;
            nAlt += pCard->GetAltOffsetValue(0) == 2147483647 ? 1 : 0;
        }
        EXPECT_GT(nFar, 0);
        EXPECT_EQ(static_cast<int>(Cards().size()), nAlt);

        bool bChanged = false;
        cModel.ComputeNormal(bChanged);
        cModel.NewCollision();
        std::size_t uiWithSkin = 0;
        int nAltAfter = 0;
        for (CCardNode* pCard : Cards())
        {
            nAltAfter += pCard->GetAltOffsetValue(0) == 2147483647 ? 1 : 0;
            // The compute has placed the buds again, so the index from the document is gone from
            // each card, while the mesh choice counted beside it is kept.
            EXPECT_NE(123456789, pCard->m_nAnchorIndex);
            uiWithSkin += pCard->m_sLod.m_cSkin.GetNumVertices() > 0 ? 1 : 0;
        }
        EXPECT_GT(uiWithSkin, 0u);
        // The cards keep their mesh choice, which names no mesh and changes nothing.
        EXPECT_EQ(static_cast<int>(Cards().size()), nAltAfter);
        CTreeGeometry cGeometry;
        cModel.GatherExportData(cGeometry);
        std::size_t uiCardChunks = 0;
        for (const STreeGeometryChunk& sChunk : cGeometry.GetChunks())
        {
            // Other kinds of geometry share the list, so only card chunks that carry a skin are
            // counted and examined.
            if (sChunk.m_eGeometryType != C::c_nCardChunk || sChunk.m_pSkin == nullptr)
            {
                continue;
            }
            ++uiCardChunks;
            for (unsigned int i = 0; i < sChunk.m_pSkin->GetNumVertices(); ++i)
            {
                const OrlVec3& p = sChunk.m_pSkin->GetVertices()[i].m_vecPosition;
                ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
            }
        }
        // Each card that still has vertices after the collision pass gives exactly one chunk, and
        // one with an empty skin gives none.
        EXPECT_EQ(uiWithSkin, uiCardChunks);
    }
    dvtest::SysApp().SetCustomPropertyFactory(nullptr);
}
