// The stitch kind: its records and defaults, the dirty rules of Calculate and MarkFrameAsDirty, its
// document data, the gizmo offset, the frame pass's reports under a wrong or missing parent, and the
// passes of the styles.
#include "generators/stitch/CStitchNode.h"

#include "model/node/SPropertyRec.h"

#include "framework/OrlProperty.h"
#include "framework/OrlXMLInterface.h"

#include "tests/generators/stitch/StitchNodeFixture.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using dvtest::CStitchFixture;
using StitchNode = CStitchFixture;
using S = CStitchNode;

std::string Saved(CStitchNode& cFrom)
{
    OrlMasterXMLInterface cXml;
    cXml.NewData("Node", "");
    cFrom.Save(&cXml);
    return cXml.SaveDataToString();
}
} // namespace

TEST_F(StitchNode, ANewStitchReadsItsDefaults)
{
    CStitchNode& cStitch = AddStitch();
    EXPECT_EQ(cStitch.ReadStyle(), S::STYLE_WRAP);
    EXPECT_FLOAT_EQ(cStitch.RecordFloat(S::REC_BLEND_HEIGHT), 0.05f);
    EXPECT_FLOAT_EQ(cStitch.RecordFloat(S::REC_BLEND_CLEARANCE), 1.2f);
    EXPECT_TRUE(cStitch.RecordBool(S::REC_SETTINGS_ENABLED));
    EXPECT_FALSE(cStitch.RecordBool(S::REC_SETTINGS_LOCKED));
    EXPECT_FLOAT_EQ(cStitch.RecordFloat(S::REC_SNAP_BLEND_RANGE), 1.0f);
    EXPECT_FLOAT_EQ(cStitch.RecordFloat(S::REC_SNAP_FALLOFF), 0.2f);
    EXPECT_FLOAT_EQ(cStitch.m_fContactRadius, 1.0f);
    EXPECT_FLOAT_EQ(cStitch.m_fAlignRadius, -1.0f);
    EXPECT_FLOAT_EQ(cStitch.m_fLoopTolerance, 0.1f);
    EXPECT_EQ(cStitch.m_nUvAreaIndex, -10);
    EXPECT_TRUE(cStitch.ShouldForceSingleThreadedCompute());
    EXPECT_TRUE(cStitch.ShouldCauseSingleThreadedComputeOfChildren());
    EXPECT_TRUE(cStitch.IsStitchNode());
    EXPECT_TRUE(cStitch.ForceNodeSaves());
}

TEST_F(StitchNode, RecordsCarryTheirNamesStyleValuesAndOrder)
{
    CStitchNode& cStitch = AddStitch();
    const std::vector<SPropertyRec>& vRecs = cStitch.GetPropertyRecs();
    ASSERT_EQ(vRecs.size(), 83u);
    EXPECT_EQ(vRecs[S::REC_BLEND_HEIGHT].m_strName, "Blend Region:Height");
    EXPECT_EQ(vRecs[S::REC_BLEND_HEIGHT].m_strDisplayName, "Settings:Height");
    EXPECT_EQ(vRecs[S::REC_BLEND_GEOMETRY_TESSELATE].m_strDisplayName, "Wrap:Geometry:Tessellate");
    EXPECT_TRUE(vRecs[S::REC_BAND_MATERIAL_CREATE_APPLY_MATERIAL].m_strDisplayName.empty());
    const SPropertyRec& sStyle = vRecs[S::REC_SETTINGS_STYLE];
    EXPECT_EQ(sStyle.m_vEnumerationNames,
              (std::vector<std::string>{"Bake", "Band", "Wrap", "Cut", "Disabled"}));
    EXPECT_EQ(sStyle.m_vEnumerationValues, (std::vector<int>{5, 1, 0, 2, 3}));
    EXPECT_TRUE(sStyle.m_bRefreshesPropertyBars);
    EXPECT_TRUE(sStyle.m_bUpdatesGui);
    const std::vector<int>& vOrder = cStitch.GetPropertyOrder();
    ASSERT_EQ(vOrder.size(), 83u);
    EXPECT_EQ((std::vector<int>(vOrder.begin(), vOrder.begin() + 3)), (std::vector<int>{82, 79, 16}));
    EXPECT_EQ(vOrder.back(), 14);
    // What a change marks: the texture-blend looks and the texture size nothing, the LOD weight the
    // frame, the LOD curves and the noise seed only the skin.
    for (int nRecord : {34, 35, 36, 37, 38, 39, 40, 42})
    {
        EXPECT_FALSE(vRecs[static_cast<std::size_t>(nRecord)].m_bDirtiesFrame) << nRecord;
        EXPECT_FALSE(vRecs[static_cast<std::size_t>(nRecord)].m_bDirtiesSkin) << nRecord;
    }
    EXPECT_TRUE(vRecs[S::REC_LOD_WEIGHT].m_bDirtiesFrame);
    for (int nRecord : {S::REC_LOD_SEGMENTS, S::REC_LOD_TESSELATION, S::REC_BLEND_OPACITY_NOISE_SEED})
    {
        EXPECT_FALSE(vRecs[static_cast<std::size_t>(nRecord)].m_bDirtiesFrame) << nRecord;
        EXPECT_TRUE(vRecs[static_cast<std::size_t>(nRecord)].m_bDirtiesSkin) << nRecord;
    }
    // A node edit of the style holds the value itself.
    dvtest::Set(cStitch, S::REC_SETTINGS_STYLE, 5);
    EXPECT_EQ(cStitch.ReadStyle(), S::STYLE_BAKE);
}

TEST_F(StitchNode, AChangedRecordDirtiesTheStitchAndItsMeshParent)
{
    CStitchNode& cStitch = AddStitch();
    cStitch.AddPropertiesIfNecessary();
    ASSERT_TRUE(cStitch.m_bPropertiesAdded.load());
    // A record that dirties the frame and one that dirties only the skin: both reach the Mesh parent.
    for (int nRecord : {S::REC_WELD_GEOMETRY_OFFSET, S::REC_LOD_SEGMENTS})
    {
        SCOPED_TRACE(nRecord);
        const SPropertyRec& sRec = cStitch.GetPropertyRecs()[static_cast<std::size_t>(nRecord)];
        OrlProperty* pProperty = cStitch.GetProperty(static_cast<unsigned int>(sRec.m_nPropertyIndex));
        ASSERT_NE(pProperty, nullptr);
        cStitch.m_bFrameDirty.store(false);
        cStitch.m_bSkinDirty.store(false);
        m_pParent->m_nFrameDirtied = 0;
        pProperty->SetAsDouble(0.375);
        cStitch.InvokeCalculate();
        EXPECT_TRUE(cStitch.m_bSkinDirty.load());
        EXPECT_TRUE(cStitch.m_bFrameDirty.load());
        EXPECT_GT(m_pParent->m_nFrameDirtied, 0);
    }
}

TEST_F(StitchNode, ALockedStitchMarksNeitherItselfNorItsWeldParent)
{
    CStitchNode& cStitch = AddStitch();
    for (bool bLocked : {false, true})
    {
        dvtest::Set(cStitch, S::REC_SETTINGS_LOCKED, bLocked);
        cStitch.m_bFrameDirty.store(false);
        m_pParent->m_nFrameDirtied = 0;
        cStitch.MarkFrameAsDirty();
        EXPECT_EQ(cStitch.m_bFrameDirty.load(), !bLocked);
        EXPECT_EQ(m_pParent->m_nFrameDirtied, bLocked ? 0 : 1);
    }
}

TEST_F(StitchNode, SavesAndReloadsTheGizmoOffsetAndNeverPastesAfterLoading)
{
    CStitchNode& cStitch = AddStitch();
    cStitch.m_fGizmoOffset = 2.625f;
    const std::string strDocument = Saved(cStitch);
    EXPECT_NE(strDocument.find("m_fGizmoOffset"), std::string::npos);

    CStitchNode& cLoaded = AddNode(m_pParent);
    cLoaded.m_fGizmoOffset = 0.5f;
    OrlMasterXMLInterface cXml;
    ASSERT_TRUE(cXml.LoadDataFromString(strDocument));
    cLoaded.m_bFrameDirty.store(false);
    cLoaded.Load(&cXml);
    EXPECT_FLOAT_EQ(cLoaded.m_fGizmoOffset, 2.625f);
    EXPECT_TRUE(cLoaded.m_bPastedFromTool);
    EXPECT_TRUE(cLoaded.m_bFrameDirty.load());

    // A document without the element keeps the current offset; a damaged value is not taken.
    for (const char* szDocument : {"<Node></Node>", "<Node><m_fGizmoOffset>nan</m_fGizmoOffset></Node>",
                                   "<Node><m_fGizmoOffset>inf</m_fGizmoOffset></Node>"})
    {
        OrlMasterXMLInterface cOther;
        ASSERT_TRUE(cOther.LoadDataFromString(szDocument)) << szDocument;
        cLoaded.Load(&cOther);
        EXPECT_FLOAT_EQ(cLoaded.m_fGizmoOffset, 2.625f) << szDocument;
    }
}

TEST_F(StitchNode, TheGizmoOffsetFollowsTheParentExceptWhileLoadingAndScalesWithTheModel)
{
    CStitchNode& cStitch = AddStitch();
    m_pParent->m_fSize = 4.0f;
    cStitch.SetParent(m_pParent, false);
    EXPECT_FLOAT_EQ(cStitch.m_fGizmoOffset, 3.0f);
    dvtest::SysApp().SetLoading(true);
    m_pParent->m_fSize = 8.0f;
    cStitch.SetParent(m_pParent, false);
    dvtest::SysApp().SetLoading(false);
    EXPECT_FLOAT_EQ(cStitch.m_fGizmoOffset, 3.0f);
    cStitch.GlobalScale(2.0f, "Scale");
    EXPECT_FLOAT_EQ(cStitch.m_fGizmoOffset, 6.0f);
}

TEST_F(StitchNode, TheFramePassReportsAParentThatIsNotAMeshAndDisabledStitchesReportNothing)
{
    CStitchNode& cStitch = AddStitch();
    m_pParent->m_bMesh = false;
    m_pParent->m_bValidPosition.store(true);
    cStitch.ComputeFrame();
    EXPECT_FALSE(cStitch.m_bValidPosition.load());
    EXPECT_TRUE(Reported(105));

    ClearReports();
    dvtest::Set(cStitch, S::REC_SETTINGS_STYLE, 5);
    cStitch.ComputeFrame();
    EXPECT_TRUE(Reported(105));

    ClearReports();
    dvtest::Set(cStitch, S::REC_SETTINGS_ENABLED, false);
    cStitch.ComputeFrame();
    EXPECT_FALSE(cStitch.m_bValidPosition.load());
    EXPECT_TRUE(Reports().empty());
}

TEST_F(StitchNode, WithoutAParentOrAChildTheRestComputesAndNothingIsBuilt)
{
    CStitchNode& cOrphan = AddNode();
    cOrphan.ComputeFrame();
    EXPECT_FALSE(cOrphan.m_bValidPosition.load());
    cOrphan.ComputeSkin();
    cOrphan.ComputeExtra(nullptr, 0.0f, false);
    std::vector<CSpineVertex>* pSpine = nullptr;
    CSkin* pSkin = nullptr;
    CSkin* pBlend = nullptr;
    bool bSkinny = true;
    bool bBreak = true;
    cOrphan.GetSpineInfo(0, 0, pSpine, pSkin, pBlend, bSkinny, bBreak, false);
    EXPECT_EQ(pSpine, nullptr);
    EXPECT_EQ(pSkin, nullptr);
    EXPECT_FALSE(bSkinny);
}

TEST_F(StitchNode, LevelsBelowADeadLevelAreDeadAndTheLevelAboveShrinksIntoTheBasePoint)
{
    CStitchNode& cStitch = AddStitch();
    cStitch.PrepareForLods(3);
    cStitch.m_vBasePoint = OrlVec3(1.0f, 2.0f, 3.0f);
    CSkinVertex cVertex;
    CSkinVertex::SetDefaultValues(&cVertex);
    cStitch.m_sLod0.m_cMainSkin.CopyVertices({cVertex, cVertex});
    const OrlVec3 vecZero(0.0f, 0.0f, 0.0f);
    cStitch.ComputeLodSkin(1, 0.5f, true, vecZero, 0.0f, 0.0f, true);
    EXPECT_TRUE(cStitch.GetLod(1)->m_bDead);
    EXPECT_EQ(cStitch.m_sLod0.m_cMainSkin.GetVertices()[1].m_vecLodPosition, cStitch.m_vBasePoint);
    cStitch.ComputeLodSkin(2, 0.25f, false, vecZero, 0.0f, 0.0f, true);
    EXPECT_TRUE(cStitch.GetLod(2)->m_bDead);
    // The second sweep is the Band style's and the in-place stitch's only.
    cStitch.GetLod(2)->m_bDead = false;
    cStitch.ComputeLodSkin(2, 0.25f, true, vecZero, 0.0f, 0.0f, false);
    EXPECT_FALSE(cStitch.GetLod(2)->m_bDead);
}

TEST_F(StitchNode, TheAnswersThatFollowTheStyle)
{
    CStitchNode& cStitch = AddStitch();
    cStitch.m_nBandMaterialId = 12;
    cStitch.m_nUvAreaIndex = 3;
    struct SCase
    {
        int m_nStyle;
        int m_nMaterial;
        bool m_bOverrideUvs;
        bool m_bShaping;
    };
    const SCase asCases[] = {{S::STYLE_WRAP, 0, true, true},       {S::STYLE_BAND, 12, true, true},
                             {S::STYLE_CUT, 0, false, false},      {S::STYLE_DISABLED, 0, false, false},
                             {S::STYLE_SNAP_RING, 0, false, true}, {S::STYLE_BAKE, 0, false, false}};
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_nStyle);
        cStitch.m_eStyle = sCase.m_nStyle;
        int nMaterial = -1;
        cStitch.InheritMaterialId(1, nMaterial);
        EXPECT_EQ(nMaterial, sCase.m_nMaterial);
        EXPECT_EQ(cStitch.InheritUvArea(1), sCase.m_nStyle == S::STYLE_BAND ? 3 : -10);
        EXPECT_EQ(cStitch.ForceChildToOverrideExtensionUVs(), sCase.m_bOverrideUvs);
        EXPECT_EQ(cStitch.ExtensionsRequireShapingAndHandling(), sCase.m_bShaping);
    }
    // A Band stitch that continues the child's own maps shapes no child.
    cStitch.m_eStyle = S::STYLE_BAND;
    dvtest::Set(cStitch, S::REC_BAND_GEOMETRY_UV_STYLE, 1);
    EXPECT_FALSE(cStitch.ExtensionsRequireShapingAndHandling());
    int nOther = -1;
    cStitch.InheritMaterialId(0, nOther);
    EXPECT_EQ(nOther, 0);
}

TEST_F(StitchNode, ThePassesOfAStitchOnAMeshReportWhatWentWrong)
{
    CStitchNode& cStitch = AddStitch();
    m_pParent->m_bValidPosition.store(true);
    // The stitch at the parent's start, inside the tube.
    cStitch.m_fGizmoOffset = 0.0f;
    cStitch.ComputeFrame();
    ASSERT_TRUE(cStitch.m_bValidPosition.load());
    EXPECT_TRUE(cStitch.m_bExtrasPending);
    EXPECT_TRUE(Reports().empty());
    cStitch.ComputeSkin();
    EXPECT_TRUE(cStitch.m_bHasSkin.load());
    // The extras pass runs the style's step once per frame pass; hints of failed casts are a note.
    cStitch.m_vHintPoints.push_back(OrlVec3(0.0f, 0.0f, 0.0f));
    cStitch.ComputeExtra(nullptr, 0.0f, false);
    EXPECT_FALSE(cStitch.m_bExtrasPending);
    EXPECT_EQ(Count(84), 1);

    // Bake: no loop closes on an empty piece (74), the parent still draws the blends (83), and a lower
    // level that fails turns the stitch invalid (81).
    ClearReports();
    dvtest::Set(cStitch, S::REC_SETTINGS_STYLE, 5);
    // The Wrap steal took the tube's triangles around the stitch; the parent's own frame pass builds its
    // skin again before the stitch's. A clearance too small to take any triangle leaves the piece empty.
    RoundTube(1.0f);
    dvtest::Set(cStitch, S::REC_BLEND_CLEARANCE, 0.001f);
    cStitch.ComputeFrame();
    EXPECT_FALSE(cStitch.m_bValidPosition.load());
    EXPECT_EQ(Count(74), 1);
    m_pParent->m_bDrawsBlends = true;
    cStitch.ComputeSkin();
    EXPECT_EQ(Count(83), 1);
    cStitch.PrepareForLods(2);
    cStitch.m_bValidPosition.store(true);
    cStitch.ComputeLodSkin(1, 0.5f, false, OrlVec3(0.0f, 0.0f, 0.0f), 0.0f, 0.0f, true);
    EXPECT_FALSE(cStitch.m_bValidPosition.load());
    EXPECT_EQ(Count(81), 1);

    // Bake on a parent that is not a Mesh: 49, and 105.
    ClearReports();
    m_pParent->m_bMesh = false;
    RoundTube(1.0f);
    cStitch.ComputeFrame();
    EXPECT_EQ(Count(49), 1);
    EXPECT_EQ(Count(105), 1);
}
