// The decal: its frame (the snap onto the surface and the turn by the mesh's flat axis), its projection
// (the lift, failures with "Keep" and "Discard", back faces), its substitutes and messages, its size, its
// levels of detail and the children on its mesh's anchors, and its records and tabs.
#include "generators/card/CDecalNode.h"

#include "model/node/SLocation.h"
#include "model/node/SPropertyRec.h"

#include "geometry/CSkinVertex.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"

#include "tests/generators/kind/SurfaceMeshFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using D = CDecalNode;
using dvtest::ExpectNear;

// The tests drive a single node by hand, without a whole model. The fixture supplies the surface
// parent, the generator and the message counts; a test assigns a mesh, runs the frame, then the
// skin pass, and reads the node's fields.
class DecalNode : public dvtest::TSurfaceFixture<CDecalNode>
{
protected:
    // A decal of the square mesh (or the given levels) with a material of its own, computed.
    CDecalNode& Computed(const std::vector<SMeshInfo::SLod>& vLevels = {dvtest::SquareLevel()},
                         float fScale = 1.0f)
    {
        CDecalNode& cDecal = AddOnSurface();
        // The mesh has to be assigned before the frame is computed, because the frame turns the
        // decal by the mesh's extents and the skin pass then builds on that frame.
        Assign(cDecal, 5, dvtest::AddMesh(Model(), vLevels, fScale));
        cDecal.ComputeFrame();
        cDecal.ComputeSkin();
        return cDecal;
    }
};
} // namespace

// The start point lies one unit below the surface at z = 0, so the unsnapped and the snapped
// position differ and a missing snap would show.
TEST_F(DecalNode, SnapsOntoTheSurfaceAndLiftsEveryVertexATenthOfItsOffsetTimesTheSize)
{
    CDecalNode& cDecal = Computed();
    ASSERT_TRUE(cDecal.m_bValidPosition.load());
    ExpectNear(cDecal.m_vecUnsnappedPos, OrlVec3(0.0f, 0.0f, -1.0f));
    ExpectNear(cDecal.m_vecStartPosition, OrlVec3(0.0f, 0.0f, 0.0f));
    const CSkin& cSkin = *cDecal.GetEditSkin(0, 0);
    // Two triangles share the square's four corners, hence 4 vertices and 6 indices.
    ASSERT_EQ(cSkin.GetNumVertices(), 4u);
    EXPECT_EQ(cSkin.GetNumIndices(), 6u);
    for (unsigned int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        const CSkinVertex& v = cSkin.GetVertices()[i];
        // The default offset 0.1 lifts by 0.01 × size along the surface normal.
        EXPECT_NEAR(v.m_vecPosition.z, 0.01f, 1e-5f);
        // Only the normal's direction along z is checked; either sign passes. The corners' x is
        // likewise compared without its sign, being -0.5 or 0.5 at size 1.
        EXPECT_NEAR(std::fabs(v.m_vecNormal.z), 1.0f, 1e-5f);
        EXPECT_NEAR(std::fabs(v.m_vecPosition.x), 0.5f, 1e-5f);
    }
}

// Each row repeats the expected turns by hand on the snap's frame and compares all nine matrix
// elements, so both the axes and the order of the turns are held.
TEST_F(DecalNode, TheMeshTurnsByItsFlatAxisBeforeTheOrientationSpin)
{
    // Each row: the mesh's extent, the turns that lay it on the surface, then the spin by the orientation.
    struct SCase
    {
        OrlVec3 m_vecMax;
        // An axis of 0, 1 or 2 means X, Y or Z; -1 matches no branch below and adds no turn.
        int m_anAxes[2];
        float m_afDegrees[2];
    };
    // The orientation record counts in whole turns: 0.25 gives 90 degrees.
    const float a = 0.25f * 360.0f;
    // A mesh flat in z needs -90 about X before its spin about Z, and one flat in x needs 90 about
    // Z before its spin about X. A mesh flat in y already lies on the surface and only spins about
    // Y; the cube, with no flat axis, is treated the same way.
    const SCase aCases[] = {{{1.0f, 1.0f, 0.0f}, {0, 2}, {-90.0f, a}},
                            {{1.0f, 0.0f, 1.0f}, {1, -1}, {a, 0.0f}},
                            {{0.0f, 1.0f, 1.0f}, {2, 0}, {90.0f, a}},
                            {{1.0f, 1.0f, 1.0f}, {1, -1}, {a, 0.0f}}};
    for (const SCase& sCase : aCases)
    {
        SMeshInfo::SLod sLevel = dvtest::SquareLevel();
        // Only the extents change from row to row while the vertices stay those of the square.
        // That is enough here, since the frame is checked and no skin is computed.
        sLevel.m_cExtents = OrlBox3(OrlVec3(0.0f, 0.0f, 0.0f), sCase.m_vecMax);
        CDecalNode& cDecal = AddOnSurface();
        Set(cDecal, D::REC_ORIENTATION, 0.25f);
        Assign(cDecal, 5, dvtest::AddMesh(Model(), {sLevel}));
        cDecal.ComputeFrame();
        // The turns are applied on top of the snap's frame, so the matrix must start from it and
        // not from the identity.
        OrlMatrix3 matExpected = dvtest::UpFrame();
        for (int i = 0; i < 2; ++i)
        {
            if (sCase.m_anAxes[i] == 0)
                matExpected.RotateX(sCase.m_afDegrees[i]);
            else if (sCase.m_anAxes[i] == 1)
                matExpected.RotateY(sCase.m_afDegrees[i]);
            else if (sCase.m_anAxes[i] == 2)
                matExpected.RotateZ(sCase.m_afDegrees[i]);
        }
        for (int i = 0; i < 9; ++i)
        {
            EXPECT_NEAR(cDecal.m_matStartOrientation[i], matExpected[i], 1e-5f) << i;
        }
        // The projection keeps the frame of the snap.
        ExpectNear(cDecal.m_matProjection * OrlVec3(0.0f, -1.0f, 0.0f), OrlVec3(0.0f, 0.0f, -1.0f));
    }
}

// Both decals use the same mesh on the same small surface and differ only in the failures record.
// A missed vertex counts as a failure of the whole decal with "Discard", but leaves it valid with
// "Keep".
TEST_F(DecalNode, AMissedVertexStaysWhereItWasLaidOutWithKeepAndEmptiesTheDecalWithDiscard)
{
    // The square is smaller than the decal: every corner misses.
    m_pParent->MakeSquare(0.3f);
    // With corners at 0.5 the square of the decal reaches past the surface, while its centre at
    // the origin still snaps.
    CDecalNode& cKept = Computed();
    ASSERT_TRUE(cKept.m_bValidPosition.load());
    ASSERT_EQ(cKept.GetEditSkin(0, 0)->GetNumVertices(), 4u);
    // A vertex that hits is lifted to 0.01; the 0 here shows that a missed one is not lifted
    // either.
    EXPECT_NEAR(cKept.GetEditSkin(0, 0)->GetVertices()[0].m_vecPosition.z, 0.0f, 1e-6f);

    CDecalNode& cDiscarded = AddOnSurface();
    Set(cDiscarded, D::REC_FAILURES, static_cast<int>(D::FAILURES_DISCARD));
    // The mesh index that the first decal's frame resolved is used again, so both decals are laid
    // out from one asset.
    Assign(cDiscarded, 5, cKept.m_nMesh);
    cDiscarded.ComputeFrame();
    cDiscarded.ComputeSkin();
    // Validity is read after the skin pass, because it is the projection of the vertices that
    // withdraws it.
    EXPECT_FALSE(cDiscarded.m_bValidPosition.load());
    EXPECT_EQ(cDiscarded.GetEditSkin(0, 0)->GetNumVertices(), 0u);
}

// Which winding faces the rays is left open: the test only requires that "Discard" drops the decal
// for one of the two and not for both.
TEST_F(DecalNode, ABackFacingHitFailsOnlyWithDiscard)
{
    // Of the two windings of the surface exactly one faces the rays; it never matters with "Keep".
    int nDiscarded = 0;
    for (bool bFlipped : {false, true})
    {
        m_pParent->MakeSquare(10.0f, bFlipped);
        // The parent's ray caster is ended after the surface is swapped, so that the next decal
        // casts against the new winding and not the one before.
        m_pParent->m_cRayCast.End();
        // 0 is "Keep" and 1 is "Discard", the order of the record's enumeration names.
        for (int nFailures : {0, 1})
        {
            CDecalNode& cDecal = AddOnSurface();
            Set(cDecal, D::REC_FAILURES, nFailures);
            Assign(cDecal, 5, dvtest::AddMesh(Model(), {dvtest::SquareLevel()}));
            cDecal.ComputeFrame();
            cDecal.ComputeSkin();
            if (nFailures == 0)
            {
                EXPECT_TRUE(cDecal.m_bValidPosition.load());
            }
            else if (!cDecal.m_bValidPosition.load())
            {
                // Four decals are computed in all, two for each winding, and just one of the two
                // with "Discard" may land here.
                ++nDiscarded;
            }
        }
    }
    EXPECT_EQ(nDiscarded, 1);
}

// Every case starts from a decal with a good frame and then overwrites what the frame found, so
// that the skin pass alone decides on the substitute.
TEST_F(DecalNode, TheSubstitutesAndTheirMessages)
{
    // The skin pass on what the frame found: material 0, the box without a message; a material without
    // a mesh (0 or -1), the box and message 67; no material for the season, nothing, dead, message 68.
    struct SCase
    {
        int m_nMaterial;
        int m_nMesh;
        bool m_bBox;
        int m_n67;
        int m_n68;
    };
    const int nMesh = dvtest::AddMesh(Model(), {dvtest::SquareLevel()});
    // The columns are material, mesh, whether the box is expected, and the counts of messages 67
    // and 68. The first row keeps a good mesh and still gets the box, so material 0 outweighs the
    // mesh.
    const SCase aCases[] = {
        {0, nMesh, true, 0, 0}, {5, 0, true, 1, 0}, {5, -1, true, 1, 0}, {-9, 0, false, 0, 1}};
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(testing::Message() << sCase.m_nMaterial << " " << sCase.m_nMesh);
        CDecalNode& cDecal = AddOnSurface();
        Assign(cDecal, 5, nMesh);
        cDecal.ComputeFrame();
        // Clearing after the frame leaves only the skin pass's messages in the counts below.
        ClearReports();
        // The two fields are set after the frame, which would otherwise fill them again from the
        // assigned material and mesh.
        cDecal.m_nMaterial = sCase.m_nMaterial;
        cDecal.m_nMesh = sCase.m_nMesh;
        cDecal.ComputeSkin();
        EXPECT_EQ(cDecal.m_bHasSkin.load(), sCase.m_bBox);
        EXPECT_EQ(cDecal.m_bValidPosition.load(), sCase.m_bBox);
        EXPECT_EQ(cDecal.IsLodDead(0), !sCase.m_bBox);
        // The box has four vertices of its own for each of its six faces, 24 in all, and two
        // triangles a face, 36 indices.
        EXPECT_EQ(cDecal.GetEditSkin(0, 0)->GetNumVertices(), sCase.m_bBox ? 24u : 0u);
        EXPECT_EQ(cDecal.GetEditSkin(0, 0)->GetNumIndices(), sCase.m_bBox ? 36u : 0u);
        EXPECT_EQ(Count(67), sCase.m_n67);
        EXPECT_EQ(Count(68), sCase.m_n68);
    }
}

// The size has to stay the same through the skin pass and three level passes. If the mesh scale of
// 2 were multiplied in once more, 2.2 would become 4.4.
TEST_F(DecalNode, TheSizeTakesAPartOfTheBranchRadiusAndTheMeshScaleOncePerSkinPass)
{
    m_pParent->m_bBranch = true;
    CDecalNode& cDecal = AddOnSurface();
    Set(cDecal, D::REC_SCALE_PARENT, 0.5f);
    // The branch radius is set by hand before both passes, together with the parent's branch flag
    // above.
    cDecal.m_fRadiusLimit = 0.2f;
    Assign(cDecal, 5,
           dvtest::AddMesh(Model(), {dvtest::SquareLevel(), dvtest::SquareLevel(), dvtest::SquareLevel()},
                           2.0f));
    cDecal.ComputeFrame();
    cDecal.ComputeSkin();
    // The expected value agrees with (1 + 0.5 × 0.2) × 2: the size 1 grows by half the radius,
    // then takes the mesh scale.
    EXPECT_NEAR(cDecal.GetSize(), 2.2f, 1e-5f);
    // The levels must exist before a skin can be computed for them, so this call comes ahead of
    // the loop.
    cDecal.PrepareForLods(3);
    for (int nLod = 0; nLod < 3; ++nLod)
    {
        // The second argument runs 0, 0.5, 1 over the three levels.
        cDecal.ComputeLodSkin(nLod, 0.5f * static_cast<float>(nLod), false, OrlVec3(0.0f, 0.0f, 0.0f), 1.0f,
                              1.0f, false);
    }
    EXPECT_NEAR(cDecal.GetSize(), 2.2f, 1e-5f);
    // Every level is laid out at the same size: its corners 1.1 from the centre.
    for (int nLod = 0; nLod < 3; ++nLod)
    {
        SCOPED_TRACE(nLod);
        ASSERT_EQ(cDecal.GetEditSkin(0, nLod)->GetNumVertices(), 4u);
        // A corner of the square lies at 0.5, and 0.5 × 2.2 = 1.1. A level with a size of its own
        // would miss this value.
        EXPECT_NEAR(std::fabs(cDecal.GetEditSkin(0, nLod)->GetVertices()[1].m_vecPosition.x), 1.1f, 1e-5f);
    }
}

// Level 0 carries for each vertex the position it moves to on the way to level 1. When level 1 is
// dead there is no skin to move to, so all of them share one point.
TEST_F(DecalNode, ADecalLeavingAtLevelOneCollapsesIntoItsStartPoint)
{
    // Hidden at level 1 under a live parent: into the snapped point; under a parent gone at level 1: into
    // the unsnapped start point.
    for (bool bParentDead : {false, true})
    {
        if (bParentDead)
        {
            // The parent keeps this dead level from here on, so the round with the live parent has
            // to come first.
            m_pParent->m_setDeadLods.insert(1);
        }
        CDecalNode& cDecal = Computed({dvtest::SquareLevel(), dvtest::SquareLevel(), dvtest::SquareLevel()});
        // Four levels are asked of a mesh with three, and all four start alive; it is the level
        // pass that marks one dead.
        cDecal.PrepareForLods(4);
        EXPECT_EQ(cDecal.LodCount(), 4);
        for (int nLod = 0; nLod < 4; ++nLod)
        {
            EXPECT_FALSE(cDecal.IsLodDead(nLod)) << nLod;
        }
        cDecal.ComputeLodSkin(0, 0.0f, false, OrlVec3(0.0f, 0.0f, 0.0f), 1.0f, 1.0f, false);
        // The third argument hides the decal, but only under the live parent. In the other round
        // the parent's dead level must be enough by itself.
        cDecal.ComputeLodSkin(1, 0.5f, !bParentDead, OrlVec3(0.0f, 0.0f, 0.0f), 1.0f, 1.0f, false);
        EXPECT_FALSE(cDecal.IsLodDead(0));
        EXPECT_TRUE(cDecal.IsLodDead(1));
        // The parent gone at level 1 offers no surface there, so the target is the start point at
        // z = -1 and not the snapped one at z = 0.
        const OrlVec3 vecPoint = bParentDead ? OrlVec3(0.0f, 0.0f, -1.0f) : OrlVec3(0.0f, 0.0f, 0.0f);
        // The targets are read from level 0, the last level still drawn, not from the dead level
        // 1.
        const CSkin& cSkin = *cDecal.GetEditSkin(0, 0);
        for (unsigned int i = 0; i < cSkin.GetNumVertices(); ++i)
        {
            ExpectNear(cSkin.GetVertices()[i].m_vecLodPosition, vecPoint);
        }
    }
}

// The same resolution is tried on two meshes that differ only in their number of levels, so the
// knock-out can come from nothing else.
TEST_F(DecalNode, AMeshLevelKnockedOutGivesNoSkinAndNoAnchors)
{
    // Resolution 0 on a generator without children: a mesh of four levels is knocked out (no decal), one
    // of three levels is not.
    m_cTemplate.ComputeLodValues(&m_cGenerator, {});
    auto* pResolution = dynamic_cast<CSplineProperty*>(m_cGenerator.GetDerivedProperty(D::REC_RESOLUTION));
    ASSERT_NE(pResolution, nullptr);
    ASSERT_NE(pResolution->GetProfileSpline(), nullptr);
    // The minimum preset pulls the profile down to its lowest value, which asks for the coarsest
    // level of the mesh.
    pResolution->GetProfileSpline()->SelectPreset(OrlBezierSpline::PRESET_MIN);
    // Being a leaf is a computed state: it has to be worked out before it can be asked for, and
    // the knock-out tested here relies on it.
    m_cGenerator.ComputeTopologicalLeaf();
    ASSERT_TRUE(m_cGenerator.IsTopologicalLeaf());

    std::vector<SMeshInfo::SLod> vLevels(4, dvtest::SquareLevel());
    // Level 0 gets one anchor, so that the empty location list below comes from the knock-out and
    // not from a mesh without anchors.
    vLevels[0].m_vAnchors.resize(1);
    vLevels[0].m_vAnchors[0].m_nTriangle = 0;
    CDecalNode& cKnocked = Computed(vLevels);
    // -2 marks the knocked-out mesh. It is no index of a level, so it must not be used to look one
    // up.
    EXPECT_EQ(cKnocked.GetMeshIndex(cKnocked.Mesh(), 1.0f), -2);
    EXPECT_FALSE(cKnocked.m_bValidPosition.load());
    EXPECT_EQ(cKnocked.GetEditSkin(0, 0)->GetNumVertices(), 0u);
    std::vector<SLocation> vLocations;
    cKnocked.FillLocationVector(vLocations, &m_cGenerator, 1, 0.0f, 1.0f, 0);
    EXPECT_TRUE(vLocations.empty());

    // Dropping the fourth level leaves three, and the lowest resolution now picks index 2, the
    // last of them, with a normal decal.
    vLevels.resize(3);
    CDecalNode& cThree = Computed(vLevels);
    EXPECT_EQ(cThree.GetMeshIndex(cThree.Mesh(), 1.0f), 2);
    EXPECT_TRUE(cThree.m_bValidPosition.load());
    EXPECT_EQ(cThree.GetEditSkin(0, 0)->GetNumVertices(), 4u);
}

// Locations are first gathered from the anchors, then each is turned into a point on the skin. A
// damaged anchor passes the first step and is caught only in the second.
TEST_F(DecalNode, ChildrenSitOnTheAnchorsAndABadAnchorReports62)
{
    SMeshInfo::SLod sLevel = dvtest::SquareLevel();
    sLevel.m_vAnchors.resize(3);
    // The centre of the first triangle, pointing at its second corner; a second of group 2; a third whose
    // triangle lies past the index list (a damaged asset).
    sLevel.m_vAnchors[0].m_nTriangle = 0;
    sLevel.m_vAnchors[0].m_fDistance = 0.5f;
    // The first weights place the point: a third of each corner gives the triangle's centre. The
    // second weights, all on the second corner, give the point it looks towards.
    sLevel.m_vAnchors[0].m_vecWeights1 = OrlVec3(1.0f / 3.0f, 1.0f / 3.0f, 1.0f / 3.0f);
    sLevel.m_vAnchors[0].m_vecWeights2 = OrlVec3(0.0f, 1.0f, 0.0f);
    sLevel.m_vAnchors[1] = sLevel.m_vAnchors[0];
    sLevel.m_vAnchors[1].m_nId = 2;
    sLevel.m_vAnchors[1].m_fDistance = 0.9f;
    sLevel.m_vAnchors[2] = sLevel.m_vAnchors[0];
    // The square has 6 indices, so triangle 600 is far outside them and must be refused before the
    // list is read.
    sLevel.m_vAnchors[2].m_nTriangle = 600;
    CDecalNode& cDecal = Computed({sLevel});
    cDecal.m_bHasSkin.store(true);

    std::vector<SLocation> vAll;
    cDecal.FillLocationVector(vAll, &m_cGenerator, 3, 0.0f, 1.0f, 0);
    // The damaged anchor is counted as well: its triangle is not looked at while locations are
    // gathered.
    EXPECT_EQ(vAll.size(), 3u);
    std::vector<SLocation> vGroup;
    cDecal.FillLocationVector(vGroup, &m_cGenerator, 3, 0.0f, 0.6f, 1);
    // Anchor 1, at distance 0.9, lies past the end of 0.6 and drops out; anchors 0 and 2, both at
    // 0.5, remain.
    ASSERT_EQ(vGroup.size(), 2u);
    EXPECT_EQ(vGroup[0].m_nAnchorIndex, 0);
    // The start is given relative to the asked range: 0.5 of 0.6 is about 0.83.
    EXPECT_NEAR(vGroup[0].m_fRelativeStartPercent, 0.5f / 0.6f, 1e-6f);

    OrlVec3 vecPosition;
    OrlMatrix3 matFrame(true);
    OrlMatrix3 matAttachment(true);
    float fDistance = 0.0f;
    float fRadius = 0.0f;
    ASSERT_TRUE(cDecal.ComputeAnchorPoint(0.0f, 0.0f, 0, vecPosition, matFrame, matAttachment, fDistance,
                                          fRadius, nullptr, 0, nullptr, false));
    const CSkin& cSkin = *cDecal.GetEditSkin(0, 0);
    // The expected centre is taken from the finished skin, so it includes the lift off the
    // surface.
    ExpectNear(vecPosition, (cSkin.GetVertices()[0].m_vecPosition + cSkin.GetVertices()[1].m_vecPosition +
                             cSkin.GetVertices()[2].m_vecPosition) /
                                3.0f);
    EXPECT_EQ(fRadius, 1.0f);
    EXPECT_FALSE(Reported(62));

    // Anchor 2 has the bad triangle; 3 is one past the last of the three anchors. Each fails and
    // reports message 62 once.
    for (int nAnchor : {2, 3})
    {
        EXPECT_FALSE(cDecal.ComputeAnchorPoint(0.0f, 0.0f, nAnchor, vecPosition, matFrame, matAttachment,
                                               fDistance, fRadius, nullptr, 0, nullptr, false));
    }
    EXPECT_EQ(Count(62), 2);

    // Anchor -1 is the parent's question.
    ASSERT_TRUE(cDecal.ComputeAnchorPoint(0.0f, 0.0f, -1, vecPosition, matFrame, matAttachment, fDistance,
                                          fRadius, nullptr, 0, nullptr, false));
    ExpectNear(vecPosition, OrlVec3(7.0f, 8.0f, 9.0f));
    // The parent in the fixture answers with a fixed point and notes the anchor it was asked for,
    // which proves the question was passed on unchanged.
    EXPECT_EQ(m_pParent->m_nAsked, -1);
}

// The dead flag and the hiding are tried one at a time, each on a decal that would otherwise be
// drawn.
TEST_F(DecalNode, ADecalGoesToStageZeroUnlessItIsDeadOrHidden)
{
    CDecalNode& cDecal = Computed();
    const auto vContributions = Contributions(cDecal);
    ASSERT_EQ(vContributions.size(), 1u);
    EXPECT_EQ(vContributions[0].m_nStage, 0);
    EXPECT_EQ(vContributions[0].m_nPartCode, 9);
    // The contribution points at the node's own skin and not at a copy, so the node has to outlive
    // its use.
    EXPECT_EQ(vContributions[0].m_pSkin, cDecal.GetEditSkin(0, 0));
    cDecal.GetLod(0)->m_bDead = true;
    EXPECT_TRUE(Contributions(cDecal).empty());
    // The flag is taken back before hiding, or the empty result below would prove nothing about
    // Hide.
    cDecal.GetLod(0)->m_bDead = false;
    cDecal.Hide(true);
    EXPECT_TRUE(Contributions(cDecal).empty());
}

TEST_F(DecalNode, RecordsTabsAndAnswers)
{
    CDecalNode& cDecal = AddOnSurface();
    const std::vector<int> vOrder = cDecal.GetPropertyOrder();
    // Record 12 is shown between 8 and 9: the order of display is apart from the record indices,
    // which stay as they are.
    EXPECT_EQ(vOrder, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 12, 9, 10, 11}));
    const SPropertyRec& sFailures = cDecal.GetPropertyRecs()[D::REC_FAILURES];
    EXPECT_EQ(sFailures.m_vEnumerationNames, (std::vector<std::string>{"Keep", "Discard"}));
    EXPECT_TRUE(sFailures.m_bUpdatesGui);
    EXPECT_EQ(cDecal.GetEditSkinName(0), "Main");
    EXPECT_EQ(cDecal.GetEditSkinName(1), "Error");
    // The second edit skin has a name but no skin, so callers must be ready for null.
    EXPECT_EQ(cDecal.GetEditSkin(1, 0), nullptr);

    // The groups are fetched afresh on each call, so the same lambda shows the effect of the edit
    // mode changed between the two checks.
    const auto Labels = [&cDecal]()
    {
        std::vector<CNode::SFilterGroup> vGroups;
        cDecal.GetFilterGroups(vGroups, nullptr);
        std::vector<std::string> vLabels;
        for (const CNode::SFilterGroup& sGroup : vGroups)
        {
            vLabels.push_back(sGroup.m_strLabel);
        }
        return vLabels;
    };
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Gen", "Mesh", "Decal", "Material", "LOD"}));
    // Edit mode 1 takes away the "Gen" tab and leaves the others in their order.
    dvtest::SysApp().SetEditMode(1);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Mesh", "Decal", "Material", "LOD"}));
    // The application object is shared between tests, so the mode has to go back to 0 for those
    // that follow.
    dvtest::SysApp().SetEditMode(0);
}
