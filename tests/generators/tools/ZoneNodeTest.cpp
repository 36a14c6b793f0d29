// The zone kind: its records and property-bar rules, its position on the anchor, the disk, the mesh with
// its weighted triangles, children's anchors on the disk and on the mesh with masks, rays, export, handles
// and the document form.
#include "generators/tools/CZoneNode.h"

#include "model/generator/CGenerator.h"
#include "model/node/CNodeRecords.h"
#include "model/node/SManipulatorHandle.h"
#include "model/node/SPropertyRec.h"
#include "model/node/TNodeKind.h"
#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"
#include "geometry/CSkinVertex.h"
#include "geometry/CTreeGeometry.h"
#include "scene/CForceObject.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlProperty.h"
#include "framework/OrlXMLInterface.h"

#include "tests/generators/tools/ZoneNodeFixture.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/generators/KindFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
using Z = CZoneNode;
// An absolute tolerance. The coordinates compared here are mostly of order 1 to 10, where
// neighbouring floats lie about 1e-6 apart or closer, so 1e-4 leaves room for the rounding of
// several matrix steps. Checks on larger values need a tolerance that grows with the value, as the
// average size of the disk does below.
constexpr float c_fTolerance = 1e-4f;

// Checks the three components separately and without stopping, so one wrong point reports each
// component that is off. A failure names a line in this helper and not the caller's, which is why
// table-driven callers add a trace or message that names the case.
void ExpectNear(const OrlVec3& a, const OrlVec3& b)
{
    EXPECT_NEAR(a.x, b.x, c_fTolerance);
    EXPECT_NEAR(a.y, b.y, c_fTolerance);
    EXPECT_NEAR(a.z, b.z, c_fTolerance);
}

// Stands in for a zone's generator while the zone fills its render buffers, and keeps the stage
// number of each contribution. StartFill has to run before each fill, since it prepares the level
// and pass that the base class writes to and forgets the stages of the fill before.
class CRecordingGenerator : public CGenerator
{
public:
    using CGenerator::CGenerator;
    // Records each contribution, then hands it to the generator's buffers (one level, one pass).
    void ContributeSkinToBuffer(int nStage, int nPick, int nPartCode, int nLod, int nPass,
                                unsigned int uiMaterial, CSkin* pSkin, unsigned int uiProxies,
                                unsigned int uiBones, unsigned int uiCount) override
    {
        m_vStages.push_back(nStage);
        CGenerator::ContributeSkinToBuffer(nStage, nPick, nPartCode, nLod, nPass, uiMaterial, pSkin,
                                           uiProxies, uiBones, uiCount);
    }
    // Clearing for one level comes first, because the resize indexes level 0 and needs it to
    // exist. The count of 1 has to agree with the single level and pass that the caller then asks
    // FillTreeBuffers for.
    void StartFill()
    {
        ClearVertexBuffers(1);
        m_vRenderPasses[0].resize(1);
        m_vStages.clear();
    }
    // Stage numbers in the order of the calls, with repeats kept. Callers compare the whole list,
    // so a contribution made twice or in another order counts as a difference.
    std::vector<int> m_vStages;
};

using ZoneNode = dvtest::CZoneFixture;

// --- Records and the property bar --------------------------------------------------------------------

TEST_F(ZoneNode, TheRecordsAndTheirOrderMatchTheKind)
{
    // The REC_ constants are positions in the record list, so names, count and order depend on
    // each other. The count of 34 also appears in the check of BuildPropertyOrder and in the check
    // of the derived property list; a new record has to be carried into all three.
    CZoneNode& cZone = AddZone();
    const std::vector<SPropertyRec>& vRecs = cZone.GetPropertyRecs();
    ASSERT_EQ(vRecs.size(), 34u);
    EXPECT_EQ(vRecs[Z::REC_MESHES].m_strName, "Meshes:Meshes");
    EXPECT_EQ(vRecs[Z::REC_ALIGN_STYLE].m_strName, "Forces:Align:Style");
    EXPECT_EQ(cZone.GetPropertyOrder().size(), 34u);
    // The order of the rows is not the order of the record indices: the first row is the style of
    // the Align force, and for 34 records BuildPropertyOrder puts index 33 in front.
    EXPECT_EQ(cZone.GetPropertyOrder().front(), Z::REC_ALIGN_STYLE);
    EXPECT_EQ(cZone.GetPropertyOrder().back(), Z::REC_LIGHTMAP_WEIGHT);
    EXPECT_EQ(cZone.GetSeedNames().size(), 3u);
    // Written as a plain number and not as REC_MESHES, so inserting a record before the mesh
    // record shows up here even though the constant would move along with it.
    EXPECT_EQ(cZone.GetMeshPropertyIndex(), 14);
    EXPECT_EQ(cZone.GetLodGroup(), 5);
    EXPECT_TRUE(cZone.IsZoneNode());
}

TEST_F(ZoneNode, AnOrderForAnotherRecordCountIsReportedAndTheProgramGoesOn)
{
    std::vector<int> vOrder;
    // With 33 records the built-in order does not fit. The call returns false but still fills the
    // list with the plain order 0, 1, 2 and so on, so each record keeps a row and callers can go
    // on using the list.
    EXPECT_FALSE(CZoneNode::BuildPropertyOrder(vOrder, 33, "Zone"));
    ASSERT_EQ(vOrder.size(), 33u);
    EXPECT_EQ(vOrder[5], 5);
    // The list still holds the 33 entries of the failed call. Finding 33 in front afterwards shows
    // that the function replaces the contents; had it appended, the first entry would still be
    // that of the plain order.
    EXPECT_TRUE(CZoneNode::BuildPropertyOrder(vOrder, 34, "Zone"));
    EXPECT_EQ(vOrder[0], 33);
}

// The tabs of the property bar: label and name filter, in order; "Gen" only while editing generators.
TEST_F(ZoneNode, TheBarHasItsTabsAndTheGenerationTabOnlyWhileEditingGenerators)
{
    CZoneNode& cZone = AddZone();
    const std::vector<std::pair<std::string, std::string>> vExpected = {
        {"Gen", "Generation:"},     {"Placement", "Placement:|Forces:"},
        {"Skin", "Meshes:"},        {"Lighting", "Normal|Ambient|Lighting"},
        {"LOD", "Level of detail"}, {"Wind", "wind"}};
    // Turns the groups into pairs of label and filter, so that one comparison covers the tabs,
    // their filters and their order. It asks the zone anew at each call and so sees the edit mode
    // set just before.
    const auto Tabs = [&cZone]()
    {
        // A list handed in with rows of its own is emptied first.
        std::vector<CDravolithBaseObject::SFilterGroup> vGroups(2);
        cZone.GetFilterGroups(vGroups, nullptr);
        std::vector<std::pair<std::string, std::string>> vTabs;
        for (const CDravolithBaseObject::SFilterGroup& sGroup : vGroups)
        {
            vTabs.emplace_back(sGroup.m_strLabel, sGroup.m_strFilter);
        }
        return vTabs;
    };
    EXPECT_EQ(Tabs(), vExpected);
    // Mode 0 shows all six tabs. Modes 1 and 2 lose the first one and must keep the other five in
    // the same order, which is why the expected list is simply the full one without its first
    // entry.
    for (int nMode : {1, 2})
    {
        dvtest::SysApp().SetEditMode(nMode);
        const std::vector<std::pair<std::string, std::string>> vWithoutGen(vExpected.begin() + 1,
                                                                           vExpected.end());
        EXPECT_EQ(Tabs(), vWithoutGen) << nMode;
    }
    // The edit mode belongs to the application object and not to the zone, so it has to be put
    // back by hand.
    dvtest::SysApp().SetEditMode(0);
}

// --- Sizes the placement asks of the template -----------------------------------------------------------

class ZoneSizes : public dvtest::CZoneFixture
{
protected:
    // The base set-up has to come first because it prepares the model. The property list must then
    // be built before the defaults are written, since the defaults go into the entries of that
    // list. List and SetValue below rely on both steps.
    void SetUp() override
    {
        dvtest::CZoneFixture::SetUp();
        m_cGenerator.BuildDerivedProperties();
        m_cGenerator.SetDerivedDefaults();
    }
    const CNode::PropertyList& List() { return m_cGenerator.GetDerivedProperties(); }
    // The generator's value of a record, as the property bar sets it (a curve record keeps its own value).
    void SetValue(int nRecord, float fValue)
    {
        // A fatal check in a helper leaves the helper alone and not the calling test, so after a
        // missing property the caller goes on with the old value. The curve type is asked for
        // first because its value sits in a field of its own; other properties take the value
        // through the general setter.
        OrlProperty* pProperty = List()[static_cast<std::size_t>(nRecord)];
        ASSERT_NE(pProperty, nullptr);
        if (auto* pCurve = dynamic_cast<CSplineProperty*>(pProperty))
        {
            pCurve->m_fValue = fValue;
        }
        else
        {
            pProperty->SetAsDouble(fValue);
        }
    }
};

// The area of the disk counts as 2 pi r squared here, as it does in ComputeFrame, so a change of
// the factor has to be made in both. With r = 2.5 the area is 39.27 and the size 6.27. The radius
// is not raised to the smallest disk here: for r = 0 that would give about 0.00025, outside the
// tolerance of 0.0001.
TEST_F(ZoneSizes, ADiskZonesAverageSizeIsTheRootOfItsAreaByTheGeneratorsRadius)
{
    CZoneNode& cZone = AddZone();
    for (float r : {0.0f, 1.0f, 2.5f, 40.0f})
    {
        SetValue(Z::REC_RADIUS, r);
        EXPECT_NEAR(cZone.GetAverageSize(&m_cGenerator, List()), std::sqrt(2.0f * 3.14159265f * r * r),
                    1e-4f * (1.0f + r))
            << r;
    }
}

TEST_F(ZoneSizes, AMeshZonesAverageSizeIsTheMeanSizeOfTheGeneratorsZones)
{
    // The switch on the generator decides how the size is found: by the radius while it is off, by
    // the generator's nodes while it is on. The zones themselves are not computed in this test.
    List()[Z::REC_ENABLE]->SetAsBool(true);
    // A generator without nodes has nothing to measure.
    CGenerator cEmpty(&m_cTree.Model(), &m_cTemplate);
    // Without a generator, or with one that holds no nodes, there is nothing to divide by, and the
    // answer is 0 instead of an undefined mean.
    EXPECT_EQ(m_cTemplate.GetAverageSize(&cEmpty, List()), 0.0f);
    EXPECT_EQ(m_cTemplate.GetAverageSize(nullptr, List()), 0.0f);
    // Zones of area 4 and 16 measure 2 and 4, beside the fixture's parent of size 1 in the same
    // generator; the disk radius plays no part.
    CZoneNode& cFirst = AddZone();
    CZoneNode& cSecond = AddZone();
    // The areas are written directly, with no frame pass that would replace them. GetSize takes
    // the square root, so the mean is (1 + 2 + 4) / 3. Measured by the radius of 10, a disk would
    // give about 25.
    cFirst.m_fArea = 4.0f;
    cSecond.m_fArea = 16.0f;
    SetValue(Z::REC_RADIUS, 10.0f);
    // Pins the divisor of the mean. The fixture's parent is a node of the same generator and
    // counts too, so another node added by the fixture would change the expected 7 / 3.
    ASSERT_EQ(m_cGenerator.GetNodes().size(), 3u);
    EXPECT_FLOAT_EQ(m_cTemplate.GetAverageSize(&m_cGenerator, List()), 7.0f / 3.0f);
}

// The factor is 1 plus the maximum less the minimum, and the span never goes below 0. From -4 to
// -1.5 the span is 2.5 and the factor 3.5; from 3 to 1 the span would be -2, counts as 0 and
// leaves a factor of 1.
TEST_F(ZoneSizes, TheRelativeSizeFactorIsOnePlusTheSpanOfTheDistances)
{
    struct SCase
    {
        float m_fMin, m_fMax, m_fFactor;
    };
    const SCase aCases[] = {{0.0f, 0.0f, 1.0f},  {1.0f, 3.0f, 3.0f},  {3.0f, 1.0f, 1.0f},
                            {-2.0f, 2.0f, 5.0f}, {2.0f, -5.0f, 1.0f}, {-4.0f, -1.5f, 3.5f}};
    for (const SCase& s : aCases)
    {
        SetValue(Z::REC_MIN_DISTANCE, s.m_fMin);
        SetValue(Z::REC_MAX_DISTANCE, s.m_fMax);
        EXPECT_FLOAT_EQ(m_cTemplate.GetRelativeSizeFactor(List()), s.m_fFactor)
            << s.m_fMin << " " << s.m_fMax;
    }
}

// --- Position and disk ---------------------------------------------------------------------------------

TEST_F(ZoneNode, RadiusZeroGivesTheSmallestDiskAndItsArea)
{
    CZoneNode& cZone = AddZone();
    Set(cZone, Z::REC_RADIUS, 0.0f);
    cZone.ComputeFrame();
    ASSERT_TRUE(cZone.m_bValidPosition.load());
    // A radius of 0 is raised to 0.0001, which gives 2 pi times 1e-8 as the area. The zone
    // therefore keeps a size above 0 for whatever divides by it or scales with it.
    EXPECT_FLOAT_EQ(cZone.m_fArea, 6.283185e-8f);
    EXPECT_FLOAT_EQ(cZone.m_fRadius, 0.0001f);
    Set(cZone, Z::REC_RADIUS, 2.0f);
    cZone.ComputeFrame();
    EXPECT_NEAR(cZone.m_fArea, 6.2831855f * 4.0f, c_fTolerance);
    EXPECT_NEAR(cZone.GetSize(), std::sqrt(6.2831855f * 4.0f), c_fTolerance);
}

TEST_F(ZoneNode, TheDistanceRunsBetweenTheMinimumAndTheMaximumCurve)
{
    // The rule: (max(Min, Max) - Min) x Distance^Exponent + Min along the anchor's Z.
    struct SCase
    {
        float m_fMin, m_fMax, m_fDistance, m_fExponent, m_fExpected;
    };
    const SCase aCases[] = {{1.0f, 3.0f, 0.5f, 1.0f, 2.0f},
                            {1.0f, 3.0f, 0.5f, 2.0f, 1.5f},
                            {2.0f, 1.0f, 0.5f, 1.0f, 2.0f},
                            {0.0f, 4.0f, 1.0f, 3.0f, 4.0f}};
    // In the first case (3 - 1) x 0.5 + 1 = 2. With exponent 2 the fraction becomes 0.25 and the
    // result 1.5. A maximum below the minimum leaves no span, so the third case stays at its
    // minimum of 2. The parent's frame is unturned here, so the distance appears as plain height
    // above the parent's point.
    for (const SCase& s : aCases)
    {
        CZoneNode& cZone = AddZone();
        Set(cZone, Z::REC_MIN_DISTANCE, s.m_fMin);
        Set(cZone, Z::REC_MAX_DISTANCE, s.m_fMax);
        Set(cZone, Z::REC_DISTANCE, s.m_fDistance);
        Set(cZone, Z::REC_EXPONENT, s.m_fExponent);
        cZone.ComputeFrame();
        EXPECT_NEAR(cZone.m_fDistance, s.m_fExpected, c_fTolerance) << s.m_fMin << " " << s.m_fMax;
        ExpectNear(cZone.m_vCenter, m_pParent->m_vecAt + OrlVec3(0.0f, 0.0f, s.m_fExpected));
    }
}

TEST_F(ZoneNode, HangOneTurnsTheZoneStraightUpWhateverTheParentsFrame)
{
    // The turn of 120 degrees about a slanted axis leaves the parent's Z about 116.5 degrees from
    // straight up. A full hang therefore has to undo a turn of more than a right angle about an
    // axis that is none of the main ones.
    m_pParent->m_matFrame = OrlMatrix3(true);
    OrlVec3 vecAxis(1.0f, 0.3f, 0.2f);
    vecAxis.Normalize();
    m_pParent->m_matFrame.Rotate(vecAxis, 120.0f);
    CZoneNode& cZone = AddZone();
    Set(cZone, Z::REC_HANG, 1.0f);
    cZone.ComputeFrame();
    ExpectNear(cZone.ZoneUp(), OrlVec3(0.0f, 0.0f, 1.0f));
    // Half the hang turns the Z axis half the way.
    Set(cZone, Z::REC_HANG, 0.5f);
    cZone.ComputeFrame();
    const float fBefore = m_pParent->m_matFrame.Column(2).AngleTo(OrlVec3(0.0f, 0.0f, 1.0f));
    // The half turn is measured from the parent's frame and not from the last result. The zone
    // stood straight up after the first pass, so building on that would leave an angle of 0 here
    // instead of half the starting one.
    EXPECT_NEAR(cZone.ZoneUp().AngleTo(OrlVec3(0.0f, 0.0f, 1.0f)), fBefore / 2.0f, 0.01f);
}

TEST_F(ZoneNode, PlaceAtOriginTakesTheNodesOffsetsAndNoTurn)
{
    // The parent stands at (1, 2, 3) with a tilt of 30 degrees, and none of it may reach the zone.
    // The orientation is compared exactly, which also relies on the fixture setting the zone's
    // turn about Z to 0.
    m_pParent->m_matFrame.RotateX(30.0f);
    CZoneNode& cZone = AddZone();
    Set(cZone, Z::REC_PLACE_AT_ORIGIN, true);
    Set(cZone, Z::REC_MAX_DISTANCE, 5.0f);
    cZone.ComputeFrame();
    ExpectNear(cZone.m_vCenter, OrlVec3(0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(cZone.m_matStartOrientation == OrlMatrix3(true));
}

TEST_F(ZoneNode, TheDiskHasItsOutlineAndFanAndChildrenSpreadOverIt)
{
    CZoneNode& cZone = AddZone();
    Set(cZone, Z::REC_RADIUS, 2.0f);
    cZone.ComputeFrame();
    EXPECT_FALSE(cZone.IsMeshMode());
    // The counts and the places of single vertices are fixed together. In the outline the last
    // vertex, number 11, is the centre; in the fan the last one, number 10, lies on the rim at
    // angle 0. The 27 indices of the fan make nine triangles.
    EXPECT_EQ(cZone.m_cOutlineSkin.GetNumVertices(), 12u);
    EXPECT_EQ(cZone.m_cOutlineSkin.GetNumIndices(), 22u);
    EXPECT_EQ(cZone.m_cDiskSkin.GetNumVertices(), 11u);
    EXPECT_EQ(cZone.m_cDiskSkin.GetNumIndices(), 27u);
    ExpectNear(cZone.m_cOutlineSkin.GetVertices()[11].m_vecPosition, cZone.m_vCenter);
    ExpectNear(cZone.m_cDiskSkin.GetVertices()[10].m_vecPosition,
               cZone.m_vCenter + OrlVec3(2.0f, 0.0f, 0.0f));

    // Percent is the radial fraction, angle the turn.
    dvtest::SZoneAnchor sAnchor = Anchor(cZone, 0.5f, 0.25f, 1, nullptr);
    ASSERT_TRUE(sAnchor.m_bFound);
    // Half of the radius 2 gives a distance of 1, and a quarter turn points it along Y. The
    // child's X axis points outwards along the same direction. The fan-out switch is read when the
    // child asks, so the next anchor sees it without another frame pass.
    ExpectNear(sAnchor.m_vecPosition, cZone.m_vCenter + OrlVec3(0.0f, 1.0f, 0.0f));
    ExpectNear(sAnchor.m_matFrame.Column(0), OrlVec3(0.0f, 1.0f, 0.0f));
    // Fanned out, each child turns a further quarter.
    Set(cZone, Z::REC_FAN_OUT_CHILDREN, true);
    sAnchor = Anchor(cZone, 0.5f, 0.25f, 1, nullptr);
    ExpectNear(sAnchor.m_matFrame.Column(0), OrlVec3(-1.0f, 0.0f, 0.0f));
    EXPECT_TRUE(cZone.SupportsSceneAnchorsNoMatterWhat());
}

TEST_F(ZoneNode, WithoutAnAnchorTheZoneHasNoPositionAndNoChildren)
{
    // Added directly without a parent instead of through AddZone, so nothing can answer the zone's
    // own request for an anchor.
    CZoneNode& cZone = AddNode(nullptr);
    cZone.ComputeFrame();
    EXPECT_FALSE(cZone.m_bValidPosition.load());
    EXPECT_FALSE(Anchor(cZone, 0.5f, 0.5f, 1, nullptr).m_bFound);
    // A minimum above the maximum marks an empty box. Merging it into another box changes nothing,
    // whereas a box of size 0 at the origin would pull the bounds of the model there.
    EXPECT_GT(cZone.GetExtents().m_vecMin.x, cZone.GetExtents().m_vecMax.x);
}

// --- Mesh and weighted triangles -------------------------------------------------------------------------

TEST_F(ZoneNode, TheMeshIsPlacedAtTheCentreWithItsTriangles)
{
    // The asset has to be in the model before the zone computes, since the zone looks the mesh up
    // by its id. A grid of 4 x 4 cells has 32 triangles of area 1 / 32 each, which add up to the
    // expected area of 1.
    AddGridMesh(4);
    CZoneNode& cZone = AddMeshZone();
    cZone.ComputeFrame();
    cZone.ComputeSkin();
    ASSERT_TRUE(cZone.IsMeshMode());
    ASSERT_EQ(cZone.m_vSkins.size(), 1u);
    EXPECT_EQ(cZone.m_vSkins[0].GetNumTriangles(), 32u);
    EXPECT_EQ(cZone.m_vTriangles.size(), 32u);
    EXPECT_NEAR(cZone.m_fArea, 1.0f, c_fTolerance);
    EXPECT_TRUE(cZone.m_bHasSkin.load());
    EXPECT_FALSE(cZone.SupportsSceneAnchorsNoMatterWhat());
    // The extents are the mesh's, moved to the centre.
    ExpectNear(cZone.GetExtents().m_vecMin, m_pParent->m_vecAt);
    ExpectNear(cZone.GetExtents().m_vecMax, m_pParent->m_vecAt + OrlVec3(1.0f, 1.0f, 0.0f));
}

TEST_F(ZoneNode, ADamagedOrMissingMeshPlacesNothing)
{
    AddGridMesh(2);
    // Triangles past the vertices are left out; the rest stays.
    CAssets::SMesh* pMesh = m_cTree.Model().GetAssets()->FindMesh(dvtest::c_nZoneMeshId);
    // The grid of 2 x 2 cells has nine vertices, so corner 900 does not exist. The whole triangle
    // is dropped and not just the bad corner, which leaves the eight good ones.
    pMesh->m_vLods[0].m_vTriangles.insert(pMesh->m_vLods[0].m_vTriangles.end(), {0, 1, 900});
    CZoneNode& cZone = AddMeshZone();
    cZone.ComputeFrame();
    EXPECT_EQ(cZone.m_vTriangles.size(), 8u);

    // An id without an asset does not turn the zone back into a disk. It stays in mesh mode with
    // an empty triangle list, and children get no anchor.
    cZone.SetAltGeneratorValue(0, dvtest::Whole(999));
    cZone.ComputeFrame();
    EXPECT_TRUE(cZone.IsMeshMode());
    EXPECT_TRUE(cZone.m_vTriangles.empty());
    EXPECT_FALSE(Anchor(cZone, 0.3f, 0.6f, 4, nullptr).m_bFound);
    // The node's own choice of no mesh uses none either.
    cZone.SetAltGeneratorValue(0, dvtest::Whole(dvtest::c_nZoneMeshId));
    // The generator's choice is mesh 7 again, but the node's own offset of -1 wins over it. The
    // resulting id 0 stands for no mesh.
    cZone.SetAltOffsetValue(0, dvtest::Whole(-1));
    EXPECT_EQ(cZone.GetMeshId(), 0);
}

TEST_F(ZoneNode, ALevelOfDetailCurveBelowZeroClearsTheMesh)
{
    // The curve runs from the finest level at 1 to the coarsest at 0, and a level without vertices
    // gives way to a finer one that has them. With vertices in levels 0 and 1 only, a curve of 0
    // answers 1 although the mesh has three levels. The result -1 means no level at all and must
    // not be used as an index.
    SMeshInfo sMesh;
    sMesh.m_vLods.resize(3);
    sMesh.m_vLods[0].m_vVertices.resize(3);
    // Only LOD 0 has vertices: it is used whatever the curve, unless the curve starts below 0.
    EXPECT_EQ(CZoneNode::ChooseMeshLevel(sMesh, 1.0f), 0);
    EXPECT_EQ(CZoneNode::ChooseMeshLevel(sMesh, 0.0f), 0);
    EXPECT_EQ(CZoneNode::ChooseMeshLevel(sMesh, -0.5f), -1);
    sMesh.m_vLods[1].m_vVertices.resize(3);
    EXPECT_EQ(CZoneNode::ChooseMeshLevel(sMesh, 0.5f), 1);
    EXPECT_EQ(CZoneNode::ChooseMeshLevel(sMesh, 0.0f), 1);
    sMesh.m_vLods[2].m_vVertices.resize(3);
    EXPECT_EQ(CZoneNode::ChooseMeshLevel(sMesh, 0.0f), 2);
}

TEST_F(ZoneNode, InfluenceOfForcesTrimsTheTrianglesToTheBestAligned)
{
    // With 3 x 3 cells there are 18 triangles, and the slope tilts them all alike. Their weights
    // do not differ by direction, so what is checked here is how many stay and not which ones.
    AddGridMesh(3, 1.0f);
    CForceObject cForce;
    cForce.GetEnabledProperty()->SetAsBool(true);
    cForce.InitForCompute();
    struct SCase
    {
        float m_fInfluence;
        std::size_t m_uiKept;
    };
    // Eighteen triangles: influence 1 keeps one, 0 keeps all but one, one half keeps ⌊17 / 2⌋.
    const SCase aCases[] = {{1.0f, 1u}, {0.0f, 17u}, {0.5f, 8u}};
    // The number kept follows from 17 times (1 - influence), rounded down but at least 1:
    // influence 0.5 gives 8.5 and keeps 8, influence 1 gives 0 and still keeps 1. Each case has a
    // zone of its own, so the force links of earlier cases do not add up.
    for (const SCase& s : aCases)
    {
        CZoneNode& cZone = AddMeshZone();
        CNode::SForceOffsetProperty sLink;
        // The link holds the address of the force and not a copy, so the force has to be switched
        // on, prepared by InitForCompute and still alive whenever the zone computes.
        sLink.m_pForce = &cForce;
        sLink.m_fStrength = 1.0f;
        sLink.m_bEnabledOnGenerator = true;
        cZone.m_vForceOffsetProperties.push_back(sLink);
        Set(cZone, Z::REC_INFLUENCE_OF_FORCES, s.m_fInfluence);
        cZone.ComputeFrame();
        EXPECT_EQ(cZone.m_vTriangles.size(), s.m_uiKept) << s.m_fInfluence;
    }
    // Without a force nothing is trimmed and every weight is 0.
    CZoneNode& cPlain = AddMeshZone();
    Set(cPlain, Z::REC_INFLUENCE_OF_FORCES, 1.0f);
    cPlain.ComputeFrame();
    ASSERT_EQ(cPlain.m_vTriangles.size(), 18u);
    EXPECT_EQ(cPlain.m_vTriangles.front().m_fWeight, 0.0f);
}

TEST_F(ZoneNode, EqualWeightsSortByTrianglePosition)
{
    AddGridMesh(4);
    CZoneNode& cZone = AddMeshZone();
    Set(cZone, Z::REC_AREA_INFLUENCE, true);
    cZone.ComputeFrame();
    // The triangles all have the same size, and their weight comes out as 1 although each area is
    // 1 / 32, so the weight is relative and not the area itself. With equal weights the position
    // in the index list decides, which keeps the order, and with it the children's places, the
    // same at each run.
    ASSERT_EQ(cZone.m_vTriangles.size(), 32u);
    for (std::size_t i = 1; i < cZone.m_vTriangles.size(); ++i)
    {
        EXPECT_LT(cZone.m_vTriangles[i - 1].m_uiIndex, cZone.m_vTriangles[i].m_uiIndex);
        EXPECT_FLOAT_EQ(cZone.m_vTriangles[i].m_fWeight, 1.0f);
    }
}

TEST_F(ZoneNode, UnequalWeightsSortLargerFirstAndTiesByPosition)
{
    AddGridMesh(12);
    // Heights that vary from vertex to vertex (and repeat), so that areas and face directions differ.
    SMeshInfo::SLod& sLevel = m_cTree.Model().GetAssets()->FindMesh(dvtest::c_nZoneMeshId)->m_vLods[0];
    for (std::size_t i = 0; i < sLevel.m_vVertices.size(); ++i)
    {
        // The heights go through 0, 0.1, 0.2, 0.05, 0.15 and start again. There are 13 vertices in
        // a row, so the pattern shifts from row to row and gives faces of different areas and
        // tilts, while the repeats still produce ties.
        sLevel.m_vVertices[i].m_vecPosition.z = 0.05f * static_cast<float>((i * 7) % 5);
    }
    CForceObject cForce;
    cForce.GetEnabledProperty()->SetAsBool(true);
    cForce.InitForCompute();
    for (bool bForce : {false, true})
    {
        CZoneNode& cZone = AddMeshZone();
        Set(cZone, Z::REC_AREA_INFLUENCE, true);
        Set(cZone, Z::REC_INFLUENCE_OF_FORCES, 0.0f);
        if (bForce)
        {
            CNode::SForceOffsetProperty sLink;
            sLink.m_pForce = &cForce;
            sLink.m_fStrength = 1.0f;
            sLink.m_bEnabledOnGenerator = true;
            cZone.m_vForceOffsetProperties.push_back(sLink);
        }
        cZone.ComputeFrame();
        const std::vector<Z::STriangle>& vTriangles = cZone.m_vTriangles;
        // With a linked force an influence of 0 still drops one of the 288 triangles. Without a
        // force the influence is ignored and all of them stay.
        ASSERT_EQ(vTriangles.size(), bForce ? 287u : 288u);
        std::vector<bool> vSeen(288, false);
        for (std::size_t i = 0; i < vTriangles.size(); ++i)
        {
            // The index counts corners, so dividing it by 3 gives the triangle. This check stops
            // the test because the value is used as a subscript just below. Together with the
            // marks it shows that the sort neither doubles a triangle nor makes one up.
            ASSERT_LT(vTriangles[i].m_uiIndex / 3, 288u);
            EXPECT_FALSE(vSeen[vTriangles[i].m_uiIndex / 3]);
            vSeen[vTriangles[i].m_uiIndex / 3] = true;
            if (i > 0)
            {
                const Z::STriangle& a = vTriangles[i - 1];
                const Z::STriangle& b = vTriangles[i];
                // Weight first and index second put any two triangles in a definite order, so
                // checking neighbours is enough to prove the whole list sorted. The weights are
                // compared exactly, since a tolerance could hide a wrong tie.
                EXPECT_TRUE(a.m_fWeight > b.m_fWeight ||
                            (a.m_fWeight == b.m_fWeight && a.m_uiIndex < b.m_uiIndex))
                    << i;
            }
        }
        // Without this check the order above could pass on a list in which all weights were equal,
        // and the sort by weight would go unproved.
        EXPECT_NE(vTriangles.front().m_fWeight, vTriangles.back().m_fWeight);
    }
}

// --- Placement on the mesh -------------------------------------------------------------------------------

TEST_F(ZoneNode, ChildrenLandOnTheMeshTheSameWayEveryTime)
{
    AddGridMesh(8);
    CZoneNode& cZone = AddMeshZone();
    cZone.ComputeFrame();
    // Each seed also sets the percent and the angle, which run against each other over the range 0
    // to 1. The two answers are compared exactly: the same input has to take the same draws, so
    // even a difference in the last bit would mean hidden state.
    for (unsigned int uiSeed = 1; uiSeed < 40; ++uiSeed)
    {
        const float fPercent = static_cast<float>(uiSeed) / 41.0f;
        const dvtest::SZoneAnchor sFirst = Anchor(cZone, fPercent, 1.0f - fPercent, uiSeed, &m_cGenerator);
        const dvtest::SZoneAnchor sSecond = Anchor(cZone, fPercent, 1.0f - fPercent, uiSeed, &m_cGenerator);
        ASSERT_TRUE(sFirst.m_bFound);
        EXPECT_EQ(sFirst.m_vecPosition.x, sSecond.m_vecPosition.x);
        EXPECT_EQ(sFirst.m_vecPosition.y, sSecond.m_vecPosition.y);
        // On the mesh, which lies at the parent's point.
        const OrlVec3 vecLocal = sFirst.m_vecPosition - m_pParent->m_vecAt;
        EXPECT_GE(vecLocal.x, -c_fTolerance);
        EXPECT_LE(vecLocal.x, 1.0f + c_fTolerance);
        EXPECT_GE(vecLocal.y, -c_fTolerance);
        EXPECT_LE(vecLocal.y, 1.0f + c_fTolerance);
        EXPECT_NEAR(vecLocal.z, 0.0f, c_fTolerance);
    }
}

TEST_F(ZoneNode, StartValuesOutsideTheirRangePlaceAChildWithoutFault)
{
    AddGridMesh(8);
    CZoneNode& cZone = AddMeshZone();
    Set(cZone, Z::REC_AREA_INFLUENCE, true);
    cZone.ComputeFrame();
    // Both start values lie outside 0 to 1. They must neither index past the table of draws nor
    // make the answer differ from one call to the next.
    const dvtest::SZoneAnchor sFirst = Anchor(cZone, 1.5f, -0.25f, 3, nullptr);
    const dvtest::SZoneAnchor sSecond = Anchor(cZone, 1.5f, -0.25f, 3, nullptr);
    ASSERT_TRUE(sFirst.m_bFound);
    EXPECT_EQ(sFirst.m_vecPosition.x, sSecond.m_vecPosition.x);
    EXPECT_EQ(sFirst.m_vecPosition.y, sSecond.m_vecPosition.y);
    // The table positions: ⌊x · 2^31⌋ - 1 in 64 bits, wrapped into 0..9998.
    EXPECT_EQ(CZoneNode::SeedPosition(0.25f), static_cast<unsigned int>((536870912ll - 1) % 9999));
    // 1.5 times 2^31 is 3221225472, more than a signed 32-bit integer holds, so the product needs
    // 64 bits. Less 1 and wrapped by 9999, it gives position 7625.
    EXPECT_EQ(CZoneNode::SeedPosition(1.5f), static_cast<unsigned int>((3221225472ll - 1) % 9999));
    // The remainder of a negative number is negative in C++, here -4605, so 9999 is added to reach
    // 5394. The second remainder is for a first remainder of 0, which would otherwise end at 9999,
    // one past the last position.
    EXPECT_EQ(CZoneNode::SeedPosition(-0.25f),
              static_cast<unsigned int>(((-536870912ll - 1) % 9999 + 9999) % 9999));
    // Neither NaN nor 1e30 fits a 64-bit integer, and converting such a float is undefined in C++.
    // Both therefore have to be caught before the conversion, and they take position 0.
    EXPECT_EQ(CZoneNode::SeedPosition(std::nanf("")), 0u);
    EXPECT_EQ(CZoneNode::SeedPosition(1e30f), 0u);
}

// A draw's fraction is std::fmod(sum, 1) bit for bit: every float in [0.5, 3), where an integer is
// taken off, a sample of the smaller ones, and the values that go to the library.
TEST(ZoneDraws, TheFractionOfASumIsTheRemainderOfTheLibraryBitForBit)
{
    // Comparing bit patterns is stricter than comparing floats: 0 and -0 count as different, and a
    // NaN can be compared at all. The copy through memcpy is the well-defined way to read the bits
    // of a float.
    const auto Bits = [](float f)
    {
        std::uint32_t ui = 0;
        std::memcpy(&ui, &f, sizeof(ui));
        return ui;
    };
    const auto From = [](std::uint32_t ui)
    {
        float f = 0.0f;
        std::memcpy(&f, &ui, sizeof(f));
        return f;
    };
    std::size_t uiDiffering = 0;
    // Positive floats have the same order as their bit patterns, so adding 1 to the pattern visits
    // each float of the range, about 21 million in all. The differences are counted and checked
    // once afterwards, which spares a check per value.
    for (std::uint32_t ui = Bits(0.5f); ui < Bits(3.0f); ++ui)
    {
        const float f = From(ui);
        uiDiffering += Bits(Z::FractionOf(f)) != Bits(std::fmod(f, 1.0f)) ? 1 : 0;
    }
    EXPECT_EQ(uiDiffering, 0u);
    // The step of 97 brings this down to about 11 million values. It begins at pattern 0 and so
    // covers zero and the denormal numbers, and as it is odd the lowest bits keep changing.
    for (std::uint32_t ui = 0; ui < Bits(0.5f); ui += 97)
    {
        const float f = From(ui);
        ASSERT_EQ(Bits(Z::FractionOf(f)), Bits(std::fmod(f, 1.0f))) << f;
    }
    // The remainder takes the sign of the sum: -2.5 gives -0.5, and -0 stays -0. Floats from 2^23
    // upwards have no fraction left, so 1e7 and beyond give 0. The last three are the closest
    // floats below a whole number, where a rounding error would show first.
    const float afOthers[] = {-0.0f,
                              -1e-30f,
                              -0.25f,
                              -2.5f,
                              3.0f,
                              3.5f,
                              1e7f,
                              16777217.0f,
                              1e30f,
                              FLT_MAX,
                              -FLT_MAX,
                              FLT_MIN,
                              FLT_TRUE_MIN,
                              std::nextafter(1.0f, 0.0f),
                              std::nextafter(2.0f, 0.0f),
                              std::nextafter(3.0f, 0.0f)};
    for (float f : afOthers)
    {
        EXPECT_EQ(Bits(Z::FractionOf(f)), Bits(std::fmod(f, 1.0f))) << f;
    }
    // An infinite sum has no remainder, and the library answers NaN. Only the fact of being NaN is
    // compared, because its sign and payload bits may differ.
    EXPECT_TRUE(std::isnan(Z::FractionOf(INFINITY)));
    EXPECT_TRUE(std::isnan(Z::FractionOf(-INFINITY)));
    EXPECT_TRUE(std::isnan(Z::FractionOf(std::nanf(""))));
}

// The bucketed search of the running area sums answers what std::upper_bound over the whole list
// answers, for lists of even, uneven, zero and tiny areas, at every sum, its neighbours, between sums and
// outside the range; lists it cannot shortcut (short, unsorted, not finite) are searched whole.
TEST(ZoneDraws, TheAreaSearchFindsTheFirstSumAboveAsTheWholeListSearchDoes)
{
    // Takes the areas by value and overwrites them with the running sums: areas 1, 2, 3 become 1,
    // 3, 6. These are the lists the search works on, where the entry at a triangle is the total
    // area up to and including it.
    const auto Sums = [](std::vector<float> vAreas)
    {
        float fSum = 0.0f;
        for (float& f : vAreas)
        {
            fSum += f;
            f = fSum;
        }
        return vAreas;
    };
    const auto Areas = [](std::size_t uiCount, auto Area)
    {
        std::vector<float> v(uiCount);
        for (std::size_t i = 0; i < uiCount; ++i)
        {
            v[i] = Area(i);
        }
        return v;
    };
    struct SCase
    {
        const char* m_szName;
        std::vector<float> m_vSums;
        bool m_bShortcut;
    };
    // The two special lists start from the sums 1 to 200. Swapping two entries breaks the order,
    // and the NaN compares false with everything, so neither list can be cut into buckets by
    // value.
    std::vector<float> vUnsorted = Sums(Areas(200, [](std::size_t) { return 1.0f; }));
    std::swap(vUnsorted[50], vUnsorted[120]);
    std::vector<float> vNaN = Sums(Areas(200, [](std::size_t) { return 1.0f; }));
    vNaN[70] = std::nanf("");
    const SCase asCases[] = {
        {"even", Sums(Areas(5000, [](std::size_t) { return 0.01f; })), true},
        {"uneven",
         Sums(Areas(4099, [](std::size_t i) { return 1e-3f * static_cast<float>((i * 7919) % 101); })), true},
        {"one large among tiny",
         Sums(Areas(1000, [](std::size_t i) { return i == 500 ? 1e6f : 1e-6f * static_cast<float>(i % 3); })),
         true},
        {"zero areas first and last",
         Sums(Areas(300, [](std::size_t i) { return i < 40 || i >= 260 ? 0.0f : 0.5f; })), true},
        {"growing areas", Sums(Areas(777, [](std::size_t i) { return static_cast<float>(i * i); })), true},
        {"just long enough", Sums(Areas(64, [](std::size_t i) { return 1.0f + static_cast<float>(i % 5); })),
         true},
        {"too short", Sums(Areas(63, [](std::size_t) { return 1.0f; })), false},
        {"all zero", Sums(Areas(500, [](std::size_t) { return 0.0f; })), false},
        {"unsorted", vUnsorted, false},
        {"not a number", vNaN, false},
        {"infinite", Sums(Areas(200, [](std::size_t i) { return i == 150 ? INFINITY : 1.0f; })), false},
    };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        const std::vector<float>& vSums = sCase.m_vSums;
        Z::SAreaSearch sSearch;
        Z::BuildAreaSearch(vSums, sSearch);
        // An empty list of starts is the sign that no shortcut was made. Sixty-four sums are
        // enough for one and 63 are not; a total of 0 gets none either, as it leaves no range to
        // divide.
        EXPECT_EQ(!sSearch.m_vStarts.empty(), sCase.m_bShortcut);
        std::vector<float> vTargets = {0.0f,     -0.0f,   -1.0f,    FLT_TRUE_MIN, -INFINITY,
                                       INFINITY, FLT_MAX, -FLT_MAX, std::nanf("")};
        for (std::size_t i = 0; i < vSums.size(); ++i)
        {
            const float f = vSums[i];
            // The search wants the first sum strictly above the target. In the sums 1, 2, 3 a
            // target of 2 gives index 2, while the float just below 2 gives index 1. A triangle of
            // area 0 repeats the sum before it, so no target from 0 upwards can select it.
            vTargets.insert(vTargets.end(), {f, std::nextafter(f, -INFINITY), std::nextafter(f, INFINITY)});
            if (i + 1 < vSums.size())
            {
                vTargets.push_back(0.5f * (f + vSums[i + 1]));
            }
        }
        // The draws of the anchors: fractions of the total.
        const float fTotal = vSums.back();
        // Includes both ends: at 0 a leading run of empty triangles has to be skipped, and at the
        // full total of a sorted list no sum lies above, so the answer is the size of the list and
        // not a valid index.
        for (int j = 0; j <= 4096; ++j)
        {
            vTargets.push_back(static_cast<float>(j) / 4096.0f * fTotal);
        }
        std::size_t uiWrong = 0;
        for (const float fTarget : vTargets)
        {
            const std::size_t uiWhole = static_cast<std::size_t>(
                std::upper_bound(vSums.begin(), vSums.end(), fTarget) - vSums.begin());
            const std::size_t uiFound = Z::FirstSumAbove(vSums, &sSearch, fTarget);
            // The counter moves only on a mismatch, because the second half of the condition is
            // not evaluated otherwise. The first five are spelled out and the rest just counted,
            // so a broken search over thousands of targets stays readable.
            if (uiFound != uiWhole && uiWrong++ < 5)
            {
                ADD_FAILURE() << "target " << fTarget << ": " << uiFound << " instead of " << uiWhole;
            }
            EXPECT_EQ(Z::FirstSumAbove(vSums, nullptr, fTarget), uiWhole);
        }
        EXPECT_EQ(uiWrong, 0u);
        // A shortcut made for another list is not used for this one.
        const std::vector<float> vLonger = Sums(Areas(vSums.size() + 1, [](std::size_t) { return 1.0f; }));
        // The sums of the longer list are 1, 2, 3, 4 and so on, so the first one above 3.5 is at
        // index 3. The starts made for the other list would point to the wrong stretch, so the
        // function has to notice the mismatch and search the whole list.
        EXPECT_EQ(Z::FirstSumAbove(vLonger, &sSearch, 3.5f), 3u);
    }
}

TEST_F(ZoneNode, AdhesionLaysTheChildOntoTheFaceAndSinksMoveItDown)
{
    // The ramp rises as fast as x grows, so its faces lean 45 degrees, while the vertex normals
    // written by AddGridMesh still point straight up. Z matching the leaning direction proves that
    // full adhesion follows the face and not the vertex normals.
    AddGridMesh(4, 1.0f);
    CZoneNode& cZone = AddMeshZone();
    Set(cZone, Z::REC_SURFACE_ADHESION, 1.0f);
    Set(cZone, Z::REC_CONSTANT_SINK, 0.25f);
    cZone.ComputeFrame();
    const dvtest::SZoneAnchor sAnchor = Anchor(cZone, 0.4f, 0.7f, 9, nullptr);
    ASSERT_TRUE(sAnchor.m_bFound);
    OrlVec3 vecFace(-1.0f, 0.0f, 1.0f);
    vecFace.Normalize();
    ExpectNear(sAnchor.m_matFrame.Column(2), vecFace);
    // The sink runs along the zone's Z: the spot lies 0.25 below the ramp.
    const OrlVec3 vecLocal = sAnchor.m_vecPosition - m_pParent->m_vecAt;
    EXPECT_NEAR(vecLocal.z, vecLocal.x - 0.25f, c_fTolerance);
}

TEST_F(ZoneNode, IterationScaleZeroWithMasksAdaptedPlacesNothing)
{
    AddGridMesh(4);
    CZoneNode& cZone = AddMeshZone();
    Set(cZone, Z::REC_ADAPT_TO_MASKS, true);
    Set(cZone, Z::REC_ITERATION_SCALE, 0.0f);
    cZone.ComputeFrame();
    // While masks are adapted to, the number of attempts is the iteration scale times the number
    // of triangles, so a scale of 0 means no attempt and no child. The scale is read when the
    // child asks: raising it to 1 works without another frame pass.
    EXPECT_FALSE(Anchor(cZone, 0.5f, 0.5f, 2, &m_cGenerator).m_bFound);
    Set(cZone, Z::REC_ITERATION_SCALE, 1.0f);
    EXPECT_TRUE(Anchor(cZone, 0.5f, 0.5f, 2, &m_cGenerator).m_bFound);
}

TEST_F(ZoneNode, AnExclusiveTerrainMaskRejectsExactlyTheSpotsThePlainOneAccepts)
{
    // The slope of 1 makes the heights run from 0 to 1, so the elevation range of 0.2 to 0.6 cuts
    // through the mesh and both answers occur.
    AddGridMesh(8, 1.0f);
    CAssets::SMask& sMask = AddMask(3);
    sMask.m_nType = 0;
    sMask.m_bUseRelative = true;
    sMask.m_fMinElevation = 0.2f;
    sMask.m_fMaxElevation = 0.6f;
    sMask.m_fFuzziness = 0.1f;
    m_cGenerator.DropMask(3);
    CZoneNode& cZone = AddMeshZone();
    cZone.ComputeFrame();
    int nAccepted = 0;
    int nRejected = 0;
    for (unsigned int uiSeed = 1; uiSeed < 200; ++uiSeed)
    {
        // Multiples of an irrational step, reduced to their fraction, spread evenly over 0 to 1
        // without repeating. Percent and angle use different steps, so together they cover the
        // mesh and do not stay on one line.
        const float fPercent = std::fmod(static_cast<float>(uiSeed) * 0.618034f, 1.0f);
        const float fAngle = std::fmod(static_cast<float>(uiSeed) * 0.414214f, 1.0f);
        m_cTree.Model().GetAssets()->Masks().back().m_bExclusive = false;
        const bool bPlain = Anchor(cZone, fPercent, fAngle, uiSeed, &m_cGenerator).m_bFound;
        // Only the flag of the stored mask changes between the two calls; percent, angle and seed
        // stay the same. Near the fuzzy border the answers can be exact opposites only if the
        // random part of the decision depends on those inputs and on nothing that moves between
        // calls.
        m_cTree.Model().GetAssets()->Masks().back().m_bExclusive = true;
        const bool bExclusive = Anchor(cZone, fPercent, fAngle, uiSeed, &m_cGenerator).m_bFound;
        EXPECT_NE(bPlain, bExclusive) << uiSeed;
        nAccepted += bPlain ? 1 : 0;
        nRejected += bPlain ? 0 : 1;
    }
    // Opposite answers prove little if nearly all spots fall on one side, so both outcomes have to
    // occur often.
    EXPECT_GT(nAccepted, 20);
    EXPECT_GT(nRejected, 20);
}

TEST_F(ZoneNode, AdaptedMasksKeepOnlyTrianglesInRangeAndRetry)
{
    AddGridMesh(8, 1.0f);
    CAssets::SMask& sMask = AddMask(4);
    sMask.m_nType = 1;
    sMask.m_fMinU = 0.0f;
    sMask.m_fMaxU = 0.25f;
    m_cGenerator.DropMask(4);
    // An id without a mask is passed over.
    m_cGenerator.DropMask(99);
    CZoneNode& cZone = AddMeshZone();
    Set(cZone, Z::REC_ADAPT_TO_MASKS, true);
    Set(cZone, Z::REC_ITERATION_SCALE, 2.0f);
    cZone.ComputeFrame();
    for (unsigned int uiSeed = 1; uiSeed < 30; ++uiSeed)
    {
        const dvtest::SZoneAnchor sAnchor =
            Anchor(cZone, 0.03f * static_cast<float>(uiSeed), 0.5f, uiSeed, &m_cGenerator);
        ASSERT_TRUE(sAnchor.m_bFound) << uiSeed;
        // A listed triangle can reach beyond the range, since one corner inside is enough. Those
        // in the third column run up to 0.375, so the spot itself is still checked against the
        // mask, and a rejected spot leads to another attempt.
        EXPECT_LE(sAnchor.m_vecPosition.x - m_pParent->m_vecAt.x, 0.25f + c_fTolerance);
    }
    // A quarter of the columns touch the range; the cache keeps the list until the masks change.
    ASSERT_EQ(cZone.m_mapMaskedTriangles.size(), 1u);
    // The columns are 0.125 wide. Two lie inside 0 to 0.25, and the third touches 0.25 with its
    // left edge, where both triangles of each cell have a corner. Three columns of 8 cells with 2
    // triangles each make 48.
    EXPECT_EQ(cZone.m_mapMaskedTriangles.begin()->second->m_vTriangles.size(), 48u);
    cZone.MaskAssetsChanged();
    EXPECT_TRUE(cZone.m_mapMaskedTriangles.empty());
}

class ZoneMaskedLists : public dvtest::CZoneFixture
{
protected:
    // The anchor answers of children uiFirst..uiEnd - 1, as bytes: found flag, position and frame.
    static std::vector<unsigned char> AnchorBytes(CZoneNode& cZone, CGenerator* pChild, unsigned int uiFirst,
                                                  unsigned int uiEnd)
    {
        // The three members are copied one by one and not the struct as a whole, because the
        // padding after the flag has no defined value and could make equal answers look different.
        // Equal byte lists mean answers equal to the last bit.
        std::vector<unsigned char> vBytes;
        for (unsigned int uiSeed = uiFirst; uiSeed < uiEnd; ++uiSeed)
        {
            // Percent and angle follow from the seed alone, so a child gets the same request
            // whichever range it is asked in. That lets the answers of several partial ranges be
            // joined and compared with one full run.
            const float fPercent = std::fmod(static_cast<float>(uiSeed) * 0.618034f, 1.0f);
            const float fAngle = std::fmod(static_cast<float>(uiSeed) * 0.414214f, 1.0f);
            const dvtest::SZoneAnchor sAnchor = Anchor(cZone, fPercent, fAngle, uiSeed, pChild);
            const unsigned char* pFound = reinterpret_cast<const unsigned char*>(&sAnchor.m_bFound);
            const unsigned char* pAt = reinterpret_cast<const unsigned char*>(&sAnchor.m_vecPosition);
            const unsigned char* pFrame = reinterpret_cast<const unsigned char*>(&sAnchor.m_matFrame);
            vBytes.insert(vBytes.end(), pFound, pFound + sizeof(bool));
            vBytes.insert(vBytes.end(), pAt, pAt + sizeof(OrlVec3));
            vBytes.insert(vBytes.end(), pFrame, pFrame + sizeof(OrlMatrix3));
        }
        return vBytes;
    }

    // A sloped, moved, turned mesh zone that adapts to one mask of the given type.
    CZoneNode& MaskedZone(int nMaskType, bool bExclusive)
    {
        // Both the elevation and the texture range are filled in, and the mask type decides which
        // one counts: 0 for elevation, 1 for texture coordinates. The zone is returned without a
        // frame, so callers run ComputeFrame before they ask for anchors.
        AddGridMesh(12, 0.5f);
        CAssets::SMask& sMask = AddMask(3);
        sMask.m_nType = nMaskType;
        sMask.m_bUseRelative = true;
        sMask.m_fMinElevation = 0.1f;
        sMask.m_fMaxElevation = 0.6f;
        sMask.m_fFuzziness = 0.1f;
        sMask.m_fMinU = 0.2f;
        sMask.m_fMaxU = 0.7f;
        sMask.m_fMinV = 0.1f;
        sMask.m_fMaxV = 0.9f;
        sMask.m_bExclusive = bExclusive;
        m_cGenerator.DropMask(3);
        m_pParent->m_vecAt = OrlVec3(1.25f, -2.5f, 0.375f);
        m_pParent->m_matFrame.RotateZ(30.0f);
        CZoneNode& cZone = AddMeshZone();
        Set(cZone, Z::REC_ADAPT_TO_MASKS, true);
        Set(cZone, Z::REC_ITERATION_SCALE, 0.5f);
        return cZone;
    }
};

// The list found without the lock is the one for the asking generator's masks, and neither the list nor
// its corners outlive the mesh they were made from.
TEST_F(ZoneMaskedLists, AnotherMaskListOrAMovedZoneIsNeverAnsweredFromTheLastList)
{
    CZoneNode& cZone = MaskedZone(1, false);
    cZone.ComputeFrame();
    // Taken while the generator has mask 3 alone. It serves later as the expected answer for
    // another generator with that same single mask.
    const std::vector<unsigned char> vFirst = AnchorBytes(cZone, &m_cGenerator, 1, 120);
    // A second mask narrows the range: a new list, and every placed child inside both ranges.
    CAssets::SMask& sNarrow = AddMask(4);
    sNarrow.m_nType = 1;
    sNarrow.m_fMinU = 0.2f;
    sNarrow.m_fMaxU = 0.3f;
    sNarrow.m_fMinV = 0.0f;
    sNarrow.m_fMaxV = 1.0f;
    m_cTree.Model().MaskAssetsChanged(true, false, false);
    m_cGenerator.DropMask(4);
    // Drops the list made for mask 3 alone. The count of one list checked below depends on it,
    // since the list for both masks is then the only one.
    cZone.MaskAssetsChanged();
    int nPlaced = 0;
    for (unsigned int uiSeed = 1; uiSeed < 120; ++uiSeed)
    {
        const dvtest::SZoneAnchor sAnchor =
            Anchor(cZone, 0.007f * static_cast<float>(uiSeed), 0.5f, uiSeed, &m_cGenerator);
        nPlaced += sAnchor.m_bFound ? 1 : 0;
    }
    EXPECT_GT(nPlaced, 0);
    ASSERT_EQ(cZone.m_mapMaskedTriangles.size(), 1u);
    const Z::SMaskedTriangleList& sNarrowList = *cZone.m_mapMaskedTriangles.begin()->second;
    const std::vector<unsigned int> vBoth = {3u, 4u};
    // A list remembers the ids it was made for, in the order the masks were dropped, and that is
    // how a request can tell whether the list is its own. The list for id 3 alone must not answer
    // a request for 3 and 4.
    EXPECT_EQ(sNarrowList.m_vMaskIds, vBoth);
    ASSERT_EQ(sNarrowList.m_vMasks.size(), 2u);
    const CSkin& cSkin = cZone.m_vSkins[0];
    for (const Z::STriangle& sTriangle : sNarrowList.m_vTriangles)
    {
        // A triangle is listed where one of its corners is in the narrow range (fuzziness 0).
        float afU[3];
        for (unsigned int c = 0; c < 3; ++c)
        {
            // The index of a triangle is the position of its first corner in the index list, so
            // the corner number is added before the vertex is looked up.
            afU[c] = cSkin.GetVertices()[cSkin.GetIndices()[sTriangle.m_uiIndex + c]].m_fU;
        }
        EXPECT_LE(std::min({afU[0], afU[1], afU[2]}), 0.3f + c_fTolerance);
        EXPECT_GE(std::max({afU[0], afU[1], afU[2]}), 0.2f - c_fTolerance);
    }
    // A child generator with the first list only asks for that one again, beside the narrow one.
    CGenerator& cOther = *m_cTree.AddGenerator(&m_cTemplate);
    cOther.DropMask(3);
    // The latest list in use is the narrow one, so matching the first answers to the last bit
    // shows that the request was not served from it. The new list joins the narrow one instead of
    // replacing it.
    EXPECT_TRUE(AnchorBytes(cZone, &cOther, 1, 120) == vFirst);
    EXPECT_EQ(cZone.m_mapMaskedTriangles.size(), 2u);
    // The zone moves: its children move with it.
    const std::vector<unsigned char> vBefore = AnchorBytes(cZone, &cOther, 1, 60);
    m_pParent->m_vecAt = m_pParent->m_vecAt + OrlVec3(4.0f, 0.0f, 0.0f);
    cZone.ComputeFrame();
    const std::vector<unsigned char> vAfter = AnchorBytes(cZone, &cOther, 1, 60);
    EXPECT_FALSE(vBefore == vAfter);
    // The frame pass emptied the cache, so the list was made again for the moved mesh, and a fresh zone
    // in the new place answers the same.
    EXPECT_EQ(cZone.m_mapMaskedTriangles.size(), 1u);
    cZone.MaskAssetsChanged();
    // Compares answers from the list in use with answers from a list made from scratch in the same
    // place. A corner kept from before the move would make them differ.
    EXPECT_TRUE(AnchorBytes(cZone, &cOther, 1, 60) == vAfter);
}

// Children asking on many threads at once get the answers they get one at a time.
TEST_F(ZoneMaskedLists, ChildrenAskingOnEightThreadsGetTheOneThreadAnswers)
{
    CZoneNode& cZone = MaskedZone(0, false);
    cZone.ComputeFrame();
    // The number of children has to be a multiple of the number of threads: 4000 / 8 gives spans
    // of exactly 500. A remainder would leave the last children unasked, and the joined list would
    // be shorter than the one-thread list.
    constexpr unsigned int c_uiChildren = 4000;
    constexpr unsigned int c_uiThreads = 8;
    std::vector<std::vector<unsigned char>> vSlices(c_uiThreads);
    {
        std::vector<std::thread> vThreads;
        for (unsigned int t = 0; t < c_uiThreads; ++t)
        {
            // The thread number is captured by value because the loop goes on changing it while
            // the threads run. The slices need no lock: the outer list has its full length
            // beforehand, and each thread writes to its own entry.
            vThreads.emplace_back(
                [&, t]()
                {
                    const unsigned int uiSpan = c_uiChildren / c_uiThreads;
                    vSlices[t] = AnchorBytes(cZone, &m_cGenerator, 1 + t * uiSpan, 1 + (t + 1) * uiSpan);
                });
        }
        for (std::thread& cThread : vThreads)
        {
            // The threads have to be finished before their slices are read and before the local
            // variables they refer to go out of scope.
            cThread.join();
        }
    }
    std::vector<unsigned char> vAll;
    for (const std::vector<unsigned char>& vSlice : vSlices)
    {
        // Joined by thread number and not by finishing time, which restores the order of the seeds
        // that the one-thread run uses.
        vAll.insert(vAll.end(), vSlice.begin(), vSlice.end());
    }
    // The cache made its list once, whichever thread came first.
    EXPECT_EQ(cZone.m_mapMaskedTriangles.size(), 1u);
    EXPECT_TRUE(vAll == AnchorBytes(cZone, &m_cGenerator, 1, 1 + c_uiChildren));
}

TEST_F(ZoneNode, AnImageMaskNeverRemovesTriangles)
{
    AddGridMesh(4);
    CAssets::SMask& sMask = AddMask(5);
    sMask.m_nType = 2;
    m_cGenerator.DropMask(5);
    CZoneNode& cZone = AddMeshZone();
    Set(cZone, Z::REC_ADAPT_TO_MASKS, true);
    cZone.ComputeFrame();
    // An empty image reads 0 everywhere: every spot is rejected, no triangle is.
    EXPECT_FALSE(Anchor(cZone, 0.5f, 0.5f, 2, &m_cGenerator).m_bFound);
    ASSERT_EQ(cZone.m_mapMaskedTriangles.size(), 1u);
    // An image is judged at the single spot, so even one that rejects every spot leaves all 32
    // triangles of the 4 x 4 grid in the list.
    EXPECT_EQ(cZone.m_mapMaskedTriangles.begin()->second->m_vTriangles.size(), 32u);
}

TEST_F(ZoneNode, AnImageMaskWithoutItsImageIsReportedOnceUntilTheZoneComputesAgain)
{
    AddGridMesh(4);
    CAssets::SMask& sMask = AddMask(6);
    sMask.m_nType = 2;
    m_cGenerator.DropMask(6);
    CZoneNode& cZone = AddMeshZone();
    cZone.ComputeFrame();
    cZone.ComputeSkin();
    // The number under which the missing image is reported; Count uses it to pick out these
    // reports and ignore others.
    constexpr int c_nMissingMaskImage = 117;
    struct SCase
    {
        const char* m_szName;
        int m_nWidth;
        std::size_t m_uiValues;
        bool m_bReported;
    };
    // No image, an image of no size, one with fewer values than its size, and a whole one (all white).
    const SCase aCases[] = {
        {"missing", 0, 0, true}, {"empty", 0, 0, true}, {"short", 2, 3, true}, {"whole", 2, 4, false}};
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        CAssets::SMask& sStored = m_cTree.Model().GetAssets()->Masks().back();
        sStored.m_pImage.reset();
        if (std::string(sCase.m_szName) != "missing")
        {
            // Holds the given number of values, all 1. The short case claims 2 x 2 pixels but has
            // three values, so reading the fourth would go past the end; the image has to be
            // treated as missing.
            sStored.m_pImage = std::make_shared<std::vector<float>>(sCase.m_uiValues, 1.0f);
        }
        sStored.m_nImageWidth = sCase.m_nWidth;
        sStored.m_nImageHeight = sCase.m_nWidth;
        ClearReports();
        // Computing the skin lets the zone report again. Without it the cases after the first
        // would find the message already given and count 0.
        cZone.ComputeSkin();
        // Many children ask; the zone says it once.
        int nFound = 0;
        for (unsigned int uiSeed = 1; uiSeed < 20; ++uiSeed)
        {
            nFound += Anchor(cZone, 0.05f * static_cast<float>(uiSeed), 0.5f, uiSeed, &m_cGenerator).m_bFound;
        }
        EXPECT_EQ(Count(c_nMissingMaskImage), sCase.m_bReported ? 1 : 0);
        // A mask without a usable image rejects all 19 children, while the white one accepts them
        // all. A missing image is therefore not taken as no mask.
        EXPECT_EQ(nFound, sCase.m_bReported ? 0 : 19);
    }
}

TEST_F(ZoneNode, AttemptsStopAtThePeriodOfTheDrawsWithTheSameAnchors)
{
    // 32 triangles, and a UV mask that takes only a sliver of them.
    AddGridMesh(4);
    CAssets::SMask& sMask = AddMask(8);
    sMask.m_nType = 1;
    sMask.m_fMinU = 0.0f;
    sMask.m_fMaxU = 0.02f;
    m_cGenerator.DropMask(8);
    CZoneNode& cZone = AddMeshZone();
    Set(cZone, Z::REC_ADAPT_TO_MASKS, false);
    cZone.ComputeFrame();
    // Without adapting, a child draws once; the scale below gives exactly one period of draws per child.
    const float fOnePeriod = static_cast<float>(Z::c_nMaxAttempts) / 32.0f;
    // Attempts are the scale times the 32 triangles, so the first scale comes to exactly
    // c_nMaxAttempts. The draws repeat after that many, and a spot rejected once would only be
    // rejected again.
    Set(cZone, Z::REC_ADAPT_TO_MASKS, true);
    std::vector<dvtest::SZoneAnchor> vPeriod;
    std::vector<dvtest::SZoneAnchor> vHuge;
    for (float fScale : {fOnePeriod, 1.0e9f})
    {
        Set(cZone, Z::REC_ITERATION_SCALE, fScale);
        cZone.ComputeFrame();
        // The exact comparison works because the loop value is a copy of the same float, with no
        // arithmetic in between.
        std::vector<dvtest::SZoneAnchor>& vAnchors = fScale == fOnePeriod ? vPeriod : vHuge;
        for (unsigned int uiSeed = 1; uiSeed < 12; ++uiSeed)
        {
            vAnchors.push_back(
                Anchor(cZone, 0.09f * static_cast<float>(uiSeed), 0.3f, uiSeed, &m_cGenerator));
        }
    }
    // 3.2e10 attempts uncapped: the cap is what lets this finish, and it changes no anchor.
    ASSERT_EQ(vPeriod.size(), vHuge.size());
    int nFound = 0;
    for (std::size_t i = 0; i < vPeriod.size(); ++i)
    {
        EXPECT_EQ(vPeriod[i].m_bFound, vHuge[i].m_bFound) << i;
        EXPECT_TRUE(vPeriod[i].m_vecPosition == vHuge[i].m_vecPosition) << i;
        nFound += vHuge[i].m_bFound ? 1 : 0;
    }
    // If no child were placed, the two lists would agree trivially, as both would hold nothing but
    // failures.
    EXPECT_GT(nFound, 0);
    // A mask that takes nothing ends after the capped attempts too.
    m_cTree.Model().GetAssets()->Masks().back().m_fMinU = 5.0f;
    m_cTree.Model().GetAssets()->Masks().back().m_fMaxU = 6.0f;
    // The range was edited in the stored mask, but the zone still keeps the triangles listed for
    // the old one, so it has to be told before the next child asks.
    cZone.MaskAssetsChanged();
    EXPECT_FALSE(Anchor(cZone, 0.5f, 0.5f, 3, &m_cGenerator).m_bFound);
}

TEST_F(ZoneNode, SlopeSinkDependsOnTheSpotsNormalAndAddsToTheConstantSink)
{
    AddGridMesh(4);
    // The mesh's normals lean 45 degrees from the zone's up.
    const float c_fLean = 0.70710678f;
    for (SMeshAssetVertex& v :
         m_cTree.Model().GetAssets()->FindMesh(dvtest::c_nZoneMeshId)->m_vLods[0].m_vVertices)
    {
        // The cosine of 45 degrees, which gives a normal of length 1. The positions stay flat, so
        // the lean comes from the vertex normals alone and the mesh height adds nothing to the
        // measured depth.
        v.m_vecNormal = OrlVec3(-c_fLean, 0.0f, c_fLean);
    }
    CZoneNode& cZone = AddMeshZone();
    struct SCase
    {
        float m_fConstant;
        float m_fSlope;
        float m_fDepth;
    };
    // The depth is the constant sink plus half the slope sink times (1 - cosine of the lean). With
    // slope sink 1 that is 0.5 x 0.293 = 0.146; with slope sink 2 and constant sink 0.25 it is
    // 0.543.
    const SCase aCases[] = {{0.0f, 0.0f, 0.0f},
                            {0.25f, 0.0f, 0.25f},
                            {0.0f, 1.0f, 0.5f * (1.0f - c_fLean)},
                            {0.25f, 2.0f, 0.25f + (1.0f - c_fLean)},
                            // A negative slope sink is no slope sink.
                            {0.0f, -1.0f, 0.0f}};
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_fSlope);
        Set(cZone, Z::REC_CONSTANT_SINK, sCase.m_fConstant);
        Set(cZone, Z::REC_SLOPE_SINK, sCase.m_fSlope);
        cZone.ComputeFrame();
        const dvtest::SZoneAnchor sAnchor = Anchor(cZone, 0.4f, 0.7f, 9, nullptr);
        ASSERT_TRUE(sAnchor.m_bFound);
        EXPECT_NEAR(sAnchor.m_vecPosition.z - m_pParent->m_vecAt.z, -sCase.m_fDepth, c_fTolerance);
    }
}

TEST_F(ZoneNode, AlignmentTurnsTheYAxisTowardsUpInTheZonesPlane)
{
    // The anchor stands the zone up: its Z axis horizontal, its Y axis horizontal too.
    m_pParent->m_matFrame.RotateY(90.0f);
    // Confirms the starting position before anything is measured. Either sign will do, since only
    // a horizontal Z axis matters to the cases below.
    ASSERT_NEAR(std::fabs(m_pParent->m_matFrame.Column(2).x), 1.0f, c_fTolerance);
    CZoneNode& cZone = AddZone();
    Set(cZone, Z::REC_ANGLE, 0.0f);
    Set(cZone, Z::REC_HANG, 0.0f);
    struct SCase
    {
        float m_fAlignment;
        float m_fUpCosine;
    };
    // Up projected into the zone's plane is world Z: a full alignment turns Y onto it, half of it halfway.
    const SCase aCases[] = {{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.70710678f}, {-1.0f, 1.0f}};
    // The expected value is the cosine between the zone's Y axis and straight up: 0 while it lies
    // flat, 1 once it points up, and 0.707 after half of the 90 degrees. An alignment of -1 ends
    // upright as well, so in this position the sign makes no difference.
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_fAlignment);
        Set(cZone, Z::REC_ALIGNMENT, sCase.m_fAlignment);
        cZone.ComputeFrame();
        ASSERT_TRUE(cZone.m_bValidPosition.load());
        const OrlMatrix3& M = cZone.m_matStartOrientation;
        EXPECT_NEAR(M.Column(1).Dot(OrlVec3(0.0f, 0.0f, 1.0f)), sCase.m_fUpCosine, c_fTolerance);
        // The turn is about the zone's own Z, which stays where the anchor put it.
        ExpectNear(M.Column(2), m_pParent->m_matFrame.Column(2));
        // The triple product is 1 for a right-handed frame of unit axes. A mirrored frame would
        // give -1 and could still pass the two checks above.
        EXPECT_NEAR(M.Column(0).Dot(M.Column(1).Cross(M.Column(2))), 1.0f, c_fTolerance);
    }
}

TEST_F(ZoneNode, ACollectionMeshKeepsItsOwnPositionsUnturned)
{
    AddGridMesh(2);
    m_cTree.Model().GetAssets()->FindMesh(dvtest::c_nZoneMeshId)->m_bCollection = true;
    m_pParent->m_matFrame.RotateX(90.0f);
    CZoneNode& cZone = AddMeshZone();
    Set(cZone, Z::REC_ANGLE, 0.0f);
    Set(cZone, Z::REC_HANG, 0.0f);
    cZone.ComputeFrame();
    ASSERT_TRUE(cZone.IsMeshMode());
    // The zone has to be clearly tilted, or an unturned mesh and a turned one would look the same
    // and the checks below would prove nothing.
    ASSERT_LT(cZone.ZoneUp().z, 0.5f);
    EXPECT_TRUE(cZone.IsCollection());
    const CSkin& cSkin = cZone.m_vSkins[0];
    const SMeshInfo::SLod& sLevel = m_cTree.Model().GetAssets()->FindMesh(dvtest::c_nZoneMeshId)->m_vLods[0];
    ASSERT_EQ(cSkin.GetNumVertices(), sLevel.m_vVertices.size());
    // The positions are the mesh's, times the level's own size, not turned by the zone nor moved to it.
    EXPECT_FALSE(cSkin.HasRelativePositions() && !(cSkin.GetAnchor() == OrlVec3(0.0f, 0.0f, 0.0f)));
    for (unsigned int i = 0; i < cSkin.GetNumVertices(); ++i)
    {
        ExpectNear(cSkin.GetVertices()[i].m_vecPosition,
                   sLevel.m_vVertices[i].m_vecPosition * sLevel.m_fOrigScale);
        ExpectNear(cSkin.GetVertices()[i].m_vecNormal, sLevel.m_vVertices[i].m_vecNormal);
    }
    // The same mesh as a plain mesh is turned with the zone.
    m_cTree.Model().GetAssets()->FindMesh(dvtest::c_nZoneMeshId)->m_bCollection = false;
    cZone.ComputeFrame();
    EXPECT_FALSE(cZone.IsCollection());
    // The mesh's normals point along its own Z, so once the mesh is turned with the zone they have
    // to match the zone's up direction.
    ExpectNear(cZone.m_vSkins[0].GetVertices()[0].m_vecNormal, cZone.ZoneUp());
}

// --- Rays, export and wind ---------------------------------------------------------------------------------

TEST_F(ZoneNode, ValidityAncestorsColoursAndWorldBoundsFollowTheZoneAndItsParent)
{
    AddGridMesh(2);
    CZoneNode& cZone = AddMeshZone();
    cZone.ComputeFrame();
    ASSERT_TRUE(cZone.m_bValidPosition.load());
    // Colours are the parent's.
    ExpectNear(cZone.GetVertexColorFromPosition(0.5f, 0, false, OrlVec3(0.0f, 0.0f, 0.0f)),
               m_pParent->m_vecColour);

    struct SCase
    {
        // Each case breaks one thing on the same zone, which is put right at the end of the loop
        // body. The table separates three questions: an invalid parent matters only when ancestors
        // are asked about, and a culled zone is still valid but adds nothing to the bounds.
        const char* m_szName;
        void (*m_pBreak)(CZoneNode&, dvtest::CZoneParent&, CGenerator&);
        bool m_bValid;
        bool m_bValidWithAncestors;
        bool m_bInBounds;
    };
    const SCase aCases[] = {
        {"as computed", [](CZoneNode&, dvtest::CZoneParent&, CGenerator&) {}, true, true, true},
        {"hidden", [](CZoneNode& z, dvtest::CZoneParent&, CGenerator&) { z.Hide(true); }, false, false,
         false},
        {"generator hidden", [](CZoneNode&, dvtest::CZoneParent&, CGenerator& g) { g.Hide(true); }, false,
         false, false},
        {"pruned", [](CZoneNode& z, dvtest::CZoneParent&, CGenerator&) { z.m_bPruned.store(true); }, false,
         false, false},
        {"no position",
         [](CZoneNode& z, dvtest::CZoneParent&, CGenerator&) { z.m_bValidPosition.store(false); }, false,
         false, false},
        {"invalid parent",
         [](CZoneNode&, dvtest::CZoneParent& p, CGenerator&) { p.m_bValidPosition.store(false); }, true,
         false, true},
        {"culled", [](CZoneNode& z, dvtest::CZoneParent&, CGenerator&) { z.m_bCulled.store(true); }, true,
         true, false},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        sCase.m_pBreak(cZone, *m_pParent, m_cGenerator);
        EXPECT_EQ(cZone.IsValid(false), sCase.m_bValid);
        EXPECT_EQ(cZone.IsValid(true), sCase.m_bValidWithAncestors);
        std::map<std::string, std::vector<CNode::SWorldBuildingData>> mapInstances;
        OrlBox3 cBox;
        // An inside-out box, as large as floats allow: the first real extents replace both
        // corners. If nothing is added, the minimum stays at FLT_MAX, which is how the other cases
        // recognise an untouched box.
        cBox.m_vecMin = OrlVec3(FLT_MAX, FLT_MAX, FLT_MAX);
        cBox.m_vecMax = OrlVec3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
        cZone.CollectWorldBuildingData(mapInstances, CNode::EDVFNameSource(), cBox, "");
        if (sCase.m_bInBounds)
        {
            ExpectNear(cBox.m_vecMin, cZone.GetExtents().m_vecMin);
            ExpectNear(cBox.m_vecMax, cZone.GetExtents().m_vecMax);
            // Without the model's option for zones the box stays as it was.
            const unsigned int uiFlags = m_cTree.Model().GetDrawFlags();
            m_cTree.Model().SetDrawFlags(uiFlags & ~512u);
            OrlBox3 cOther;
            cOther.m_vecMin = OrlVec3(FLT_MAX, FLT_MAX, FLT_MAX);
            cOther.m_vecMax = OrlVec3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
            cZone.CollectWorldBuildingData(mapInstances, CNode::EDVFNameSource(), cOther, "");
            EXPECT_EQ(cOther.m_vecMin.x, FLT_MAX);
            m_cTree.Model().SetDrawFlags(uiFlags);
        }
        else
        {
            EXPECT_EQ(cBox.m_vecMin.x, FLT_MAX);
        }
        // Put back for the next case.
        cZone.Hide(false);
        m_cGenerator.Hide(false);
        cZone.m_bPruned.store(false);
        cZone.m_bCulled.store(false);
        cZone.m_bValidPosition.store(true);
        m_pParent->m_bValidPosition.store(true);
    }
}

TEST_F(ZoneNode, TheExportedMeshCarriesTheParentsBone)
{
    AddGridMesh(2);
    CZoneNode& cZone = AddMeshZone();
    m_pParent->m_nBone = 42;
    cZone.ComputeFrame();
    CTreeGeometry cGeometry;
    cZone.GatherExportData(cGeometry);
    ASSERT_EQ(cGeometry.GetChunks().size(), 1u);
    const CSkin& cSkin = cZone.m_vSkins[0];
    for (unsigned int i = 0; i < cSkin.GetNumVertices(); ++i)
    {
        EXPECT_EQ(cSkin.GetExtras()[i].m_uiBoneID, 42u) << i;
    }
    // Another bone of the parent is written over the last one at the next export.
    m_pParent->m_nBone = 7;
    CTreeGeometry cAgain;
    // There is no frame pass between the two exports, so the bone is asked of the parent at export
    // time and written into the zone's own skin. Chunks point at that skin, so the geometry
    // gathered first now shows bone 7 as well.
    cZone.GatherExportData(cAgain);
    EXPECT_EQ(cSkin.GetExtras()[0].m_uiBoneID, 7u);
}

TEST_F(ZoneNode, AHitFartherThanTwentyTimesTheLimitIsNoHit)
{
    AddGridMesh(2);
    CZoneNode& cZone = AddMeshZone();
    cZone.ComputeFrame();
    // The ray starts 10 above the flat mesh and meets it at (0.5, 0.5), which is a grid point of
    // the 2 x 2 mesh. Several triangles share it, so a hit exactly on a corner has to count.
    const OrlRay cRay(m_pParent->m_vecAt + OrlVec3(0.5f, 0.5f, 10.0f), OrlVec3(0.0f, 0.0f, -1.0f));
    CSkinVertex cVertex;
    CSkinVertexExtra cExtra;
    int nIndex = 5;
    // The limit of 0.4 allows a distance of 8, less than the 10 to the mesh, and 0.6 allows 12.
    // The index is set to 0 even on a miss, so callers cannot read the 5 left from before.
    EXPECT_FALSE(cZone.RayIntersects(cRay, 0.0f, cVertex, cExtra, 0, 0.4f, nullptr, nIndex));
    EXPECT_EQ(nIndex, 0);
    ASSERT_TRUE(cZone.RayIntersects(cRay, 0.0f, cVertex, cExtra, 0, 0.6f, nullptr, nIndex));
    ExpectNear(cVertex.m_vecPosition, m_pParent->m_vecAt + OrlVec3(0.5f, 0.5f, 0.0f));
    // A disk is never hit.
    Set(cZone, Z::REC_ENABLE, false);
    cZone.ComputeFrame();
    EXPECT_FALSE(cZone.RayIntersects(cRay, 0.0f, cVertex, cExtra, 0, 10.0f, nullptr, nIndex));
}

TEST_F(ZoneNode, AnIncludedMeshIsExportedAsAMeshChunk)
{
    AddGridMesh(2);
    CZoneNode& cZone = AddMeshZone();
    cZone.m_bFrameDirty.store(false);
    cZone.m_bSkinDirty.store(false);
    cZone.ComputeFrame();
    CTreeGeometry cGeometry;
    cZone.GatherExportData(cGeometry);
    ASSERT_EQ(cGeometry.GetChunks().size(), 1u);
    EXPECT_EQ(cGeometry.GetChunks()[0].m_eGeometryType, GEOMETRY_MESHES);
    // The chunk keeps the address of the zone's skin and not a copy. The zone must therefore
    // outlive the geometry, and its list of skins must not be resized while the geometry is in
    // use.
    EXPECT_EQ(cGeometry.GetChunks()[0].m_pSkin, &cZone.m_vSkins[0]);
    // A mesh that only carries children is not exported.
    Set(cZone, Z::REC_INCLUDE_IN_MODEL, false);
    CTreeGeometry cOther;
    cZone.GatherExportData(cOther);
    EXPECT_TRUE(cOther.GetChunks().empty());
}

TEST_F(ZoneNode, TheDiskAndTheMeshFillTheirOwnRenderStages)
{
    AddGridMesh(2);
    CZoneNode& cZone = AddMeshZone();
    CRecordingGenerator cRecorder(&m_cTree.Model(), &m_cTemplate);
    // Kept so that the zone can be handed back at the end. The recorder is a local object while
    // the zone belongs to the fixture's tree and lives longer; left in place, the pointer would
    // outlive the recorder.
    CGenerator* pOwn = cZone.m_pGenerator;
    cZone.SetGenerator(&cRecorder);
    struct SCase
    {
        bool m_bMesh, m_bIncluded, m_bWind;
        std::vector<int> m_vStages;
    };
    // A disk draws its outline and its fan; a mesh with wind takes the branch stage only while included.
    const SCase aCases[] = {{false, false, false, {16, 17}},
                            {true, true, false, {15}},
                            {true, true, true, {0}},
                            {true, false, true, {15}}};
    for (const SCase& s : aCases)
    {
        Set(cZone, Z::REC_ENABLE, s.m_bMesh);
        Set(cZone, Z::REC_INCLUDE_IN_MODEL, s.m_bIncluded);
        Set(cZone, Z::REC_APPLY_WIND, s.m_bWind);
        cZone.ComputeFrame();
        cZone.m_bFrameDirty.store(false);
        cZone.m_bSkinDirty.store(false);
        // Run before each fill, so the stages of one case do not pile up on those of the last.
        cRecorder.StartFill();
        cZone.FillTreeBuffers(0, 0, 0, 1, false);
        EXPECT_EQ(cRecorder.m_vStages, s.m_vStages) << s.m_bMesh << s.m_bIncluded << s.m_bWind;
        std::vector<CSkin*> vSkins;
        cZone.GetRenderedSkins(0, vSkins, false);
        EXPECT_EQ(vSkins.size(), s.m_bMesh ? 1u : 2u);
    }
    // With the auxiliary geometry hidden only an included mesh is rendered.
    m_cTree.Model().m_bHideOverlays = true;
    std::vector<CSkin*> vSkins;
    // The last case left the mesh on but outside the model, so hiding the auxiliary geometry
    // leaves nothing to render. Including the mesh brings back its one skin at once, without
    // another frame pass.
    cZone.GetRenderedSkins(0, vSkins, false);
    EXPECT_TRUE(vSkins.empty());
    Set(cZone, Z::REC_INCLUDE_IN_MODEL, true);
    cZone.GetRenderedSkins(0, vSkins, false);
    EXPECT_EQ(vSkins.size(), 1u);
    m_cTree.Model().m_bHideOverlays = false;
    cZone.SetGenerator(pOwn);
}

TEST_F(ZoneNode, EveryChildTakesTheWindOfTheZonesAnchor)
{
    AddGridMesh(2);
    CZoneNode& cZone = AddMeshZone();
    cZone.ComputeFrame();
    int nCount = 0;
    // The two children differ in percent and in index, and the answers still have to be equal, so
    // neither value may enter the wind data.
    const SBranchWindData sFirst = cZone.GetBranchWindData(0.1f, 0, 0, nCount, false);
    const SBranchWindData sSecond = cZone.GetBranchWindData(0.9f, 3, 0, nCount, false);
    EXPECT_EQ(std::memcmp(&sFirst, &sSecond, sizeof(sFirst)), 0);
}

// --- Handles and documents ---------------------------------------------------------------------------------

TEST_F(ZoneNode, SixHandlesFollowTheZone)
{
    CZoneNode& cZone = AddZone();
    cZone.ComputeFrame();
    std::vector<SManipulatorHandle> vHandles;
    cZone.AppendManipulatorHandles(vHandles, nullptr);
    ASSERT_EQ(vHandles.size(), 6u);
    // The order is part of the contract: the three rotations come first and then the three
    // offsets, and the handles are found by their position in the list. The places below are
    // measured from the start position, along axes the parent leaves unturned.
    const char* aszNames[6] = {"Out rotation", "Right rotation", "Up rotation",
                               "X offset",     "Y offset",       "Z offset"};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(vHandles[static_cast<std::size_t>(i)].m_strName, aszNames[i]);
    }
    EXPECT_EQ(vHandles[0].m_nRecordIndex, Z::REC_OUT_ROTATION);
    EXPECT_EQ(vHandles[1].m_fDragScale, -500.0f);
    ExpectNear(vHandles[3].m_vPosition, cZone.m_vecStartPosition + OrlVec3(1.5f, 0.0f, 0.0f));
    ExpectNear(vHandles[5].m_vTip, cZone.m_vecStartPosition + OrlVec3(0.0f, 0.0f, 3.0f));
    // Too few slots: a warning, and nothing past the list is written.
    vHandles.resize(2);
    // Updating writes into the handles already in the list and adds none, unlike the call that
    // appends. The six handles of the zone therefore have to check the length before they write.
    cZone.UpdateManipulatorHandles(vHandles, nullptr);
    EXPECT_EQ(vHandles.size(), 2u);
}

// Writes a zone to text and reads it into a second zone beside it in the same model, so the
// original stays available for comparison.
class ZoneDocument : public ZoneNode
{
protected:
    // The node's element written and read back into a new zone.
    CZoneNode& RoundTrip(CZoneNode& cZone)
    {
        // The element has to be opened first, since Save writes the node's contents into it. The
        // text stays in m_strText, where tests can search it or edit it and read it again.
        OrlMasterXMLInterface cXml;
        cXml.NewData("Node", "");
        cZone.Save(&cXml);
        m_strText = cXml.SaveDataToString();
        return Read(m_strText);
    }
    CZoneNode& Read(const std::string& strText)
    {
        OrlMasterXMLInterface cXml;
        // A stopping check cannot be used in a function that returns a value, so text that fails
        // to parse is reported and loading goes on.
        EXPECT_TRUE(cXml.LoadDataFromString(strText));
        CZoneNode& cLoaded = AddZone();
        cLoaded.Load(&cXml);
        return cLoaded;
    }
    std::string m_strText;
};

TEST_F(ZoneDocument, ThreeSkinsSaveTwoLowerLevelsAndLoadBack)
{
    AddGridMesh(2);
    CZoneNode& cZone = AddMeshZone();
    cZone.ComputeFrame();
    // The growth adds two empty skins, and the copies below fill them. The first level is written
    // apart from the lower ones, which is why three skins give a count of 2 in the text.
    cZone.m_vSkins.resize(3);
    cZone.m_vSkins[1] = cZone.m_vSkins[0];
    cZone.m_vSkins[2] = cZone.m_vSkins[0];
    cZone.SetAltOffsetValue(0, dvtest::Whole(-1));
    CZoneNode& cLoaded = RoundTrip(cZone);
    EXPECT_NE(m_strText.find("<LODs Count=\"2\">"), std::string::npos) << m_strText;
    EXPECT_NE(m_strText.find("Level=\"2\""), std::string::npos);
    EXPECT_EQ(cLoaded.m_vSkins.size(), 3u);
    EXPECT_EQ(cLoaded.GetAltOffsetValue(0), -1);
    // The document holds a snapshot of the skins, so a loaded zone is marked to have its frame
    // computed anew.
    EXPECT_TRUE(cLoaded.m_bFrameDirty.load());
}

// A mesh that takes wind keeps its skins under the branch's name, another under the zone's own; either
// loads back whole, its lower level included.
TEST_F(ZoneDocument, TheSkinsTakeTheBranchNameWhileTheMeshTakesWindAndLoadBackUnderEither)
{
    AddGridMesh(2);
    struct SCase
    {
        bool m_bWind;
        const char* m_szWritten;
        const char* m_szNotWritten;
    };
    for (const SCase& s :
         {SCase{true, "<BranchSkin", "<ZoneMeshSkin"}, SCase{false, "<ZoneMeshSkin", "<BranchSkin"}})
    {
        CZoneNode& cZone = AddMeshZone();
        Set(cZone, Z::REC_APPLY_WIND, s.m_bWind);
        cZone.ComputeFrame();
        ASSERT_TRUE(cZone.IsMeshMode());
        ASSERT_EQ(cZone.m_vSkins.size(), 1u);
        ASSERT_EQ(cZone.m_vSkins[0].GetNumVertices(), 9u);
        // A lower level of four vertices beside the level of nine.
        cZone.m_vSkins.resize(2);
        cZone.m_vSkins[1].SetNumVertices(4);
        // The vertices are copied as raw numbers, which mean different places depending on the
        // anchor and on whether positions are relative to it. Both settings have to match level 0
        // before the copy, or the lower level would land elsewhere.
        cZone.m_vSkins[1].SetPositionOffset(cZone.m_vSkins[0].GetAnchor(),
                                            cZone.m_vSkins[0].HasRelativePositions());
        for (unsigned int i = 0; i < 4; ++i)
        {
            // Takes every second vertex, 0, 2, 4 and 6 of level 0. That is why the last vertex of
            // the loaded lower level is compared with vertex 6 at the end.
            cZone.m_vSkins[1].GetVertices()[i] = cZone.m_vSkins[0].GetVertices()[i * 2];
        }
        CZoneNode& cLoaded = RoundTrip(cZone);
        EXPECT_NE(m_strText.find(s.m_szWritten), std::string::npos) << m_strText;
        // The other name must be absent altogether, so a zone does not store its skins twice and
        // leave the reader to choose.
        EXPECT_EQ(m_strText.find(s.m_szNotWritten), std::string::npos) << s.m_bWind;
        ASSERT_EQ(cLoaded.m_vSkins.size(), 2u) << s.m_bWind;
        ASSERT_EQ(cLoaded.m_vSkins[0].GetNumVertices(), 9u) << s.m_bWind;
        ASSERT_EQ(cLoaded.m_vSkins[1].GetNumVertices(), 4u) << s.m_bWind;
        EXPECT_EQ(cLoaded.m_vSkins[0].GetNumIndices(), cZone.m_vSkins[0].GetNumIndices());
        // The document holds the places in the model; the skin of a mesh without wind holds them about
        // the zone's centre.
        EXPECT_EQ(cZone.m_vSkins[0].HasRelativePositions(), !s.m_bWind);
        const OrlVec3 vecAnchor = s.m_bWind ? OrlVec3(0.0f, 0.0f, 0.0f) : cZone.m_vSkins[0].GetAnchor();
        for (unsigned int i = 0; i < 9; ++i)
        {
            ExpectNear(cLoaded.m_vSkins[0].GetVertices()[i].m_vecPosition,
                       cZone.m_vSkins[0].GetVertices()[i].m_vecPosition + vecAnchor);
        }
        // Checks the lower level by its last vertex, which shows that the shift to model positions
        // applies to each level and not only to the first.
        ExpectNear(cLoaded.m_vSkins[1].GetVertices()[3].m_vecPosition,
                   cZone.m_vSkins[0].GetVertices()[6].m_vecPosition + vecAnchor);
    }
}

TEST_F(ZoneDocument, AHugeLevelCountLoadsOnlyTheLevelsPresent)
{
    AddGridMesh(2);
    CZoneNode& cZone = AddMeshZone();
    cZone.ComputeFrame();
    // The two lower skins stay empty, so the document has two level entries whatever they contain.
    // The next steps change only the stated count in the text.
    cZone.m_vSkins.resize(3);
    RoundTrip(cZone);
    const std::string strOld = "<LODs Count=\"2\">";
    const std::size_t uiAt = m_strText.find(strOld);
    ASSERT_NE(uiAt, std::string::npos);
    std::string strText = m_strText;
    strText.replace(uiAt, strOld.size(), "<LODs Count=\"1000000000\">");
    // The number of skins comes from the entries found, not from the stated count; trusting a
    // count of 1000000000 would mean reserving that many skins before reading any.
    EXPECT_EQ(Read(strText).m_vSkins.size(), 3u);
    // The length of 25 is that of the tag put in just before and has to change with it. With a
    // negative count no lower level is read, and the first level alone remains.
    strText.replace(strText.find("<LODs Count=\"1000000000\">"), 25, "<LODs Count=\"-5\">");
    EXPECT_EQ(Read(strText).m_vSkins.size(), 1u);
}

TEST_F(ZoneNode, TheLevelOfDetailBasisSpansTheSizeAndItsVariancePerGenerator)
{
    CZoneNode& cZone = AddZone();
    m_cGenerator.BuildDerivedProperties();
    m_cGenerator.SetDerivedDefaults();
    const CNode::PropertyList& vProperties = m_cGenerator.GetDerivedProperties();
    auto* pSize = dynamic_cast<CSplineProperty*>(vProperties[Z::REC_SIZE]);
    ASSERT_NE(pSize, nullptr);
    pSize->m_fValue = 4.0f;
    // The variance counts by its size, whichever its sign.
    pSize->m_fVariance = -0.5f;
    cZone.ComputeLodValues(&m_cGenerator, vProperties);
    const OrlVec4* pBasis = cZone.GetLodValues(&m_cGenerator);
    ASSERT_NE(pBasis, nullptr);
    // The first two values are the size plus and minus the variance without its sign: 4 + 0.5 and
    // 4 - 0.5. Using the sign as it stands would swap them and put the smaller value first.
    EXPECT_FLOAT_EQ(pBasis->x, 4.5f);
    EXPECT_FLOAT_EQ(pBasis->y, 3.5f);
    EXPECT_EQ(pBasis->z, 0.0f);
    // Each generator has its own basis; one never computed has none.
    CGenerator cOther(&m_cTree.Model(), &m_cTemplate);
    // Asking does not create an entry. A null answer means that ComputeLodValues has not run for
    // that generator, so callers have to check before they read.
    EXPECT_EQ(cZone.GetLodValues(&cOther), nullptr);
    pSize->m_fValue = 2.0f;
    cZone.ComputeLodValues(&cOther, vProperties);
    ASSERT_NE(cZone.GetLodValues(&cOther), nullptr);
    EXPECT_FLOAT_EQ(cZone.GetLodValues(&cOther)->x, 2.5f);
    // The stored basis is a snapshot. The shared size has since dropped to 2, which gives the
    // other generator 2.5, while this one keeps 4.5 until it is computed again.
    EXPECT_FLOAT_EQ(cZone.GetLodValues(&m_cGenerator)->x, 4.5f);
}

TEST_F(ZoneNode, MeshRowsShowOnlyWhileTheMeshIsEnabled)
{
    CZoneNode& cZone = AddZone();
    m_cGenerator.BuildDerivedProperties();
    m_cGenerator.SetDerivedDefaults();
    const CNode::PropertyList& vProperties = m_cGenerator.GetDerivedProperties();
    ASSERT_EQ(vProperties.size(), 34u);
    // While the mesh is off, rows that apply to a mesh are hidden, but the switch itself has to
    // stay visible or the mesh could not be turned on from the property bar. The radius row stays
    // because it shapes the disk.
    EXPECT_FALSE(cZone.IsGeneratorPropertyVisible(vProperties[Z::REC_DISTANCE], vProperties));
    EXPECT_FALSE(cZone.IsGeneratorPropertyVisible(vProperties[Z::REC_AO_MIN], vProperties));
    EXPECT_TRUE(cZone.IsGeneratorPropertyVisible(vProperties[Z::REC_ENABLE], vProperties));
    EXPECT_TRUE(cZone.IsGeneratorPropertyVisible(vProperties[Z::REC_RADIUS], vProperties));
    EXPECT_FALSE(cZone.IsGeneratorPropertyVisible(vProperties[Z::REC_SIZE], vProperties));
    EXPECT_FALSE(cZone.IsGeneratorPropertyVisible(vProperties[Z::REC_ITERATION_SCALE], vProperties));
    // A dropped mesh turns the mesh on.
    cZone.ReactToMeshDrop(vProperties);
    EXPECT_TRUE(cZone.IsGeneratorPropertyVisible(vProperties[Z::REC_SIZE], vProperties));
    // Being shown and being editable are separate: turning the mesh on brings back the size and
    // iteration rows, yet both stay locked in this state.
    EXPECT_FALSE(vProperties[Z::REC_SIZE]->IsGuiEditable());
    EXPECT_TRUE(cZone.IsGeneratorPropertyVisible(vProperties[Z::REC_ITERATION_SCALE], vProperties));
    EXPECT_FALSE(vProperties[Z::REC_ITERATION_SCALE]->IsGuiEditable());
}
} // namespace
