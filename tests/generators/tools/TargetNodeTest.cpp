// The target kind: its records, the gizmo offset beside its parent, the laser, closest-point, manual and
// locked styles on a parent's surface, pointing and alignment (with exactly opposite directions), what the
// children get, the indicator skin and the document form.
#include "generators/tools/CTargetNode.h"

#include "model/generator/CGenerator.h"
#include "model/node/TNodeKind.h"
#include "model/tree/CTreeModel.h"

#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"
#include "geometry/CTreeGeometry.h"

#include "framework/OrlXMLInterface.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/generators/KindFixture.h"
#include "tests/support/model/ViewNoticesRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
using T = CTargetNode;
constexpr float c_fTolerance = 1e-4f;

// A parent whose surface is the square (-5, -5, 0) .. (5, 5, 0) facing +Z, its tangent +X and binormal +Y.
// A target starts at its parent's start position and frame.
class CSquareParent : public TNodeKind<CSquareParent>
{
public:
    static ORL_GUID ClassId()
    {
        return ORL_GUID{0x6B2B3C4Du, 0x5E6Fu, 0x7081u, {0x92, 0xA3, 0xB4, 0xC5, 0xD6, 0xE7, 0xF8, 0x29}};
    }
    static ORL_GUID GeneratorGuid() { return ClassId(); }
    static const char* TypeName() { return "Test target parent"; }

    CSquareParent()
    {
        m_cSkin.SetNumVertices(4);
        const OrlVec3 aCorners[4] = {
            {-5.0f, -5.0f, 0.0f}, {5.0f, -5.0f, 0.0f}, {5.0f, 5.0f, 0.0f}, {-5.0f, 5.0f, 0.0f}};
        for (unsigned int i = 0; i < 4; ++i)
        {
            CSkinVertex& v = m_cSkin.GetVertices()[i];
            CSkinVertex::SetDefaultValues(&v);
            v.m_vecPosition = aCorners[i];
            v.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
            v.m_vecTangent = OrlVec3(1.0f, 0.0f, 0.0f);
            v.m_vecBinormal = OrlVec3(0.0f, 1.0f, 0.0f);
            CSkinVertexExtra::SetDefaultValues(&m_cSkin.GetExtras()[i]);
        }
        m_cSkin.CopyIndices(std::vector<unsigned int>{0, 1, 2, 0, 2, 3});
    }
    float GetSize() override { return 2.0f; }
    CSkin* GetEditSkin(int /*nIndex*/, int /*nLod*/) override { return m_bSkinless ? nullptr : &m_cSkin; }
    // The surface turned by M: positions and every direction.
    void TurnSurface(const OrlMatrix3& M)
    {
        for (unsigned int i = 0; i < m_cSkin.GetNumVertices(); ++i)
        {
            CSkinVertex& v = m_cSkin.GetVertices()[i];
            v.m_vecPosition = M * v.m_vecPosition;
            v.m_vecNormal = M * v.m_vecNormal;
            v.m_vecTangent = M * v.m_vecTangent;
            v.m_vecBinormal = M * v.m_vecBinormal;
        }
    }
    bool ComputeAnchorPoint(float, float, int, OrlVec3& vecPosition, OrlMatrix3& matOrientation,
                            OrlMatrix3& matAttachment, float&, float& fRadiusLimit, SWeldHints*, unsigned int,
                            CGenerator*, bool) override
    {
        vecPosition = m_vecAt;
        matOrientation = m_matFrame;
        matAttachment = matOrientation;
        fRadiusLimit = -1.0f;
        return true;
    }
    OrlVec3 m_vecAt{1.0f, 2.0f, 3.0f};
    OrlMatrix3 m_matFrame{true};
    CSkin m_cSkin;
    bool m_bSkinless = false;
};

void ExpectNear(const OrlVec3& a, const OrlVec3& b)
{
    EXPECT_NEAR(a.x, b.x, c_fTolerance);
    EXPECT_NEAR(a.y, b.y, c_fTolerance);
    EXPECT_NEAR(a.z, b.z, c_fTolerance);
}

OrlVec3 Normalized(OrlVec3 vec)
{
    vec.Normalize();
    return vec;
}

float Determinant(const OrlMatrix3& M)
{
    return M.Column(0).Dot(M.Column(1).Cross(M.Column(2)));
}

// The messages a target reports: no parent, no surface on the parent, no point found, no indicator mesh.
constexpr int c_nNoParent = 58;
constexpr int c_nNoSurface = 118;
constexpr int c_nNoPoint = 119;
constexpr int c_nNoIndicator = 120;

// A generator that records the render stage of every skin handed to its buffers.
class CStageRecorder : public CGenerator
{
public:
    using CGenerator::CGenerator;
    void ContributeSkinToBuffer(int nStage, int nPick, int nPartCode, int nLod, int nPass,
                                unsigned int uiMaterial, CSkin* pSkin, unsigned int uiProxies,
                                unsigned int uiBones, unsigned int uiCount) override
    {
        m_vStages.push_back(nStage);
        m_vSkins.push_back(pSkin);
        static_cast<void>(nPick);
        static_cast<void>(nPartCode);
        static_cast<void>(nLod);
        static_cast<void>(nPass);
        static_cast<void>(uiMaterial);
        static_cast<void>(uiProxies);
        static_cast<void>(uiBones);
        static_cast<void>(uiCount);
    }
    std::vector<int> m_vStages;
    std::vector<CSkin*> m_vSkins;
};

// Application services whose active view looks along a chosen direction, published for a scope.
class CLookingApp : public dvtest::TestSysApp
{
public:
    explicit CLookingApp(const OrlVec3& vecLook) : m_vecLook(vecLook), m_pPrevious(OrlSysApp::m_pOrlSysApp)
    {
        OrlSysApp::m_pOrlSysApp = this;
    }
    ~CLookingApp() override { OrlSysApp::m_pOrlSysApp = m_pPrevious; }
    OrlVec3 GetLookVector() override { return m_vecLook; }

private:
    OrlVec3 m_vecLook;
    OrlSysApp* m_pPrevious;
};

class TargetNode : public dvtest::TKindFixture<CTargetNode>
{
protected:
    // A target on the parent, whose start is (1, 2, 3) with the identity frame.
    CTargetNode& AddTarget(int nStyle = T::STYLE_LASER)
    {
        CTargetNode& cTarget = AddNode(m_pParent);
        Set(cTarget, T::REC_STYLE, nStyle);
        return cTarget;
    }
    // The start frame of the parent, and so of its targets: turned half about X, so that Z points down.
    void FaceDown() { m_pParent->m_matStartOrientation.RotateX(180.0f); }

    CSquareParent* m_pParent = [this]()
    {
        CSquareParent* pParent = &AddNodeOfKind(std::make_unique<CSquareParent>());
        pParent->m_bValidPosition.store(true);
        pParent->m_vecStartPosition = OrlVec3(1.0f, 2.0f, 3.0f);
        return pParent;
    }();
};

TEST_F(TargetNode, TheRecordsAndTheirOrderMatchTheKind)
{
    CTargetNode& cTarget = AddTarget();
    ASSERT_EQ(cTarget.GetPropertyRecs().size(), 6u);
    EXPECT_EQ(cTarget.GetPropertyRecs()[T::REC_ALIGN_WITH].m_strName, "Settings:Align:With");
    EXPECT_EQ(cTarget.GetPropertyOrder(), (std::vector<int>{1, 0, 2, 3, 4, 5}));
    EXPECT_EQ(cTarget.GetSeedNames(), std::vector<std::string>{"Random Seeds:Target"});
    EXPECT_TRUE(cTarget.IsTargetNode());
    std::vector<int> vOrder;
    EXPECT_FALSE(CTargetNode::BuildPropertyOrder(vOrder, 5, "Target"));
    EXPECT_EQ(vOrder.size(), 5u);
}

TEST_F(TargetNode, SiblingGizmosLineUpBesideTheParent)
{
    // The parent's extents are empty: 1.1 along its X axis, one more unit along Z for each earlier sibling.
    CTargetNode& cFirst = AddTarget();
    CTargetNode& cSecond = AddTarget();
    CTargetNode& cThird = AddTarget();
    ExpectNear(cFirst.GetGizmoOffset(), OrlVec3(1.1f, 0.0f, 0.0f));
    ExpectNear(cSecond.GetGizmoOffset(), OrlVec3(1.1f, 0.0f, 1.0f));
    ExpectNear(cThird.GetGizmoOffset(), OrlVec3(1.1f, 0.0f, 2.0f));
}

TEST_F(TargetNode, ALaserHitTurnsTheFrameOntoTheSurfaceAndPlacesTheChildrenThere)
{
    FaceDown();
    CTargetNode& cTarget = AddTarget();
    cTarget.m_vGizmoOffset = OrlVec3(0.0f, 0.0f, 0.0f);
    cTarget.ComputeFrame();
    ASSERT_TRUE(cTarget.m_bTargetFound);
    ExpectNear(cTarget.m_vTarget, OrlVec3(1.0f, 2.0f, 0.0f));
    // Y along the normal, then Z as close to the tangent as it gets.
    ExpectNear(cTarget.m_mTargetFrame.Column(1), OrlVec3(0.0f, 0.0f, 1.0f));
    ExpectNear(cTarget.m_mTargetFrame.Column(2), OrlVec3(1.0f, 0.0f, 0.0f));
    EXPECT_NEAR(Determinant(cTarget.m_mTargetFrame), 1.0f, c_fTolerance);
    OrlVec3 vecPosition;
    OrlMatrix3 matFrame;
    OrlMatrix3 matCopy;
    float fDistance = 0.0f;
    float fLimit = 0.0f;
    ASSERT_TRUE(cTarget.ComputeAnchorPoint(0.3f, 0.7f, -1, vecPosition, matFrame, matCopy, fDistance, fLimit,
                                           nullptr, 4, nullptr, false));
    ExpectNear(vecPosition, cTarget.m_vTarget);
    EXPECT_TRUE(matFrame == cTarget.m_mTargetFrame);
    EXPECT_TRUE(matCopy == cTarget.m_mTargetFrame);
}

TEST_F(TargetNode, ALaserMissEndsAtFourTimesTheParentsSizeAndGivesNoTarget)
{
    // The start frame's Z points up, away from the square.
    CTargetNode& cTarget = AddTarget();
    cTarget.m_vGizmoOffset = OrlVec3(0.0f, 0.0f, 0.0f);
    cTarget.ComputeFrame();
    EXPECT_FALSE(cTarget.m_bTargetFound);
    ExpectNear(cTarget.m_vLaserEnd, cTarget.m_vecStartPosition + OrlVec3(0.0f, 0.0f, 8.0f));
    OrlVec3 vecPosition;
    OrlMatrix3 matFrame;
    float fDistance = 0.0f;
    EXPECT_FALSE(cTarget.ComputeAnchorPoint(0.0f, 0.0f, -1, vecPosition, matFrame, matFrame, fDistance,
                                            fDistance, nullptr, 0, nullptr, false));
}

TEST_F(TargetNode, TheClosestPointIsFoundAboveAndOnTheSurface)
{
    CTargetNode& cTarget = AddTarget(T::STYLE_CLOSEST_POINT);
    cTarget.m_vGizmoOffset = OrlVec3(0.0f, 0.0f, 0.0f);
    cTarget.ComputeFrame();
    ASSERT_TRUE(cTarget.m_bTargetFound);
    ExpectNear(cTarget.m_vTarget, OrlVec3(1.0f, 2.0f, 0.0f));
    // A target already on the surface takes the closest point itself.
    m_pParent->m_vecStartPosition = OrlVec3(1.0f, 2.0f, 0.0f);
    cTarget.ComputeFrame();
    ASSERT_TRUE(cTarget.m_bTargetFound);
    ExpectNear(cTarget.m_vTarget, OrlVec3(1.0f, 2.0f, 0.0f));
}

TEST_F(TargetNode, AClosestPointOnATurnedSurfaceTakesTheSurfacesDirectionsThere)
{
    // The square stood up and turned: its normal, tangent and binormal are none of the world axes.
    OrlMatrix3 M(true);
    M.RotateY(70.0f);
    M.RotateX(25.0f);
    m_pParent->TurnSurface(M);
    const OrlVec3 vecNormal = M * OrlVec3(0.0f, 0.0f, 1.0f);
    const OrlVec3 vecTangent = M * OrlVec3(1.0f, 0.0f, 0.0f);
    struct SCase
    {
        const char* m_szName;
        OrlVec3 m_vecStart;
    };
    // Above the surface (the ray towards the closest point) and on it (no ray of no length).
    const SCase aCases[] = {{"above", M * OrlVec3(1.0f, 2.0f, 0.5f)}, {"on", M * OrlVec3(1.0f, 2.0f, 0.0f)}};
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        CTargetNode& cTarget = AddTarget(T::STYLE_CLOSEST_POINT);
        cTarget.m_vGizmoOffset = OrlVec3(0.0f, 0.0f, 0.0f);
        m_pParent->m_vecStartPosition = sCase.m_vecStart;
        cTarget.ComputeFrame();
        ASSERT_TRUE(cTarget.m_bTargetFound);
        ExpectNear(cTarget.m_vTarget, M * OrlVec3(1.0f, 2.0f, 0.0f));
        // Y along the surface normal, Z along its tangent: the same frame whichever way the point was found.
        ExpectNear(cTarget.m_mTargetFrame.Column(1), vecNormal);
        ExpectNear(cTarget.m_mTargetFrame.Column(2), vecTangent);
        EXPECT_NEAR(Determinant(cTarget.m_mTargetFrame), 1.0f, c_fTolerance);
    }
}

TEST_F(TargetNode, PointingAlongASurfaceDirectionLongerThanOneKeepsTheFrameARotation)
{
    // Tangents of length 2, as a mesh may carry them: the ray query hands them on unnormalised.
    for (unsigned int i = 0; i < m_pParent->m_cSkin.GetNumVertices(); ++i)
    {
        m_pParent->m_cSkin.GetVertices()[i].m_vecTangent = OrlVec3(2.0f, 0.0f, 0.0f);
    }
    FaceDown();
    CTargetNode& cTarget = AddTarget();
    cTarget.m_vGizmoOffset = OrlVec3(0.0f, 0.0f, 0.0f);
    // Y points along the tangent, then X turns about it onto the normal.
    Set(cTarget, T::REC_POINT_TOWARDS, 1);
    Set(cTarget, T::REC_ALIGN_AXIS, 0);
    Set(cTarget, T::REC_ALIGN_WITH, 0);
    cTarget.ComputeFrame();
    ASSERT_TRUE(cTarget.m_bTargetFound);
    const OrlMatrix3& F = cTarget.m_mTargetFrame;
    ExpectNear(F.Column(0), OrlVec3(0.0f, 0.0f, 1.0f));
    ExpectNear(F.Column(1), OrlVec3(1.0f, 0.0f, 0.0f));
    ExpectNear(F.Column(2), OrlVec3(0.0f, 1.0f, 0.0f));
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(F.Column(i).Length(), 1.0f, c_fTolerance) << i;
    }
    EXPECT_NEAR(Determinant(F), 1.0f, c_fTolerance);
}

TEST_F(TargetNode, AnAlignAxisEqualToThePointAxisTurnsAQuarterBack)
{
    CTargetNode& cTarget = AddTarget(T::STYLE_MANUAL);
    cTarget.m_vGizmoOffset = OrlVec3(0.0f, 0.0f, 0.0f);
    // Point Y at world Y (no turn), then align Y with world X: Y lies along the pointing direction already.
    Set(cTarget, T::REC_POINT_TOWARDS, 8);
    Set(cTarget, T::REC_POINT_AXIS, 2);
    Set(cTarget, T::REC_ALIGN_AXIS, 2);
    Set(cTarget, T::REC_ALIGN_WITH, 7);
    cTarget.ComputeFrame();
    ASSERT_TRUE(cTarget.m_bTargetFound);
    // Both candidates leave the Z axis where it is: the tie takes the turn by -90 degrees about Z.
    OrlMatrix3 matExpected(true);
    matExpected.RotateZ(-90.0f);
    ExpectNear(cTarget.m_mTargetFrame.Column(0), matExpected.Column(0));
    ExpectNear(cTarget.m_mTargetFrame.Column(2), OrlVec3(0.0f, 0.0f, 1.0f));
}

TEST_F(TargetNode, ExactlyOppositeDirectionsGiveAProperFrame)
{
    // The look vector (0, 0, -1) against Z, and a Point axis pointing away from its direction.
    OrlMatrix3 matTurn(true);
    ASSERT_TRUE(CTargetNode::TurnBetween(OrlVec3(0.0f, 0.0f, 1.0f), OrlVec3(0.0f, 0.0f, -1.0f), matTurn));
    EXPECT_NEAR(Determinant(matTurn), 1.0f, c_fTolerance);
    ExpectNear(matTurn * OrlVec3(0.0f, 0.0f, 1.0f), OrlVec3(0.0f, 0.0f, -1.0f));

    CTargetNode& cTarget = AddTarget(T::STYLE_MANUAL);
    Set(cTarget, T::REC_POINT_AXIS, 5);
    Set(cTarget, T::REC_POINT_TOWARDS, 8);
    cTarget.ComputeFrame();
    EXPECT_NEAR(Determinant(cTarget.m_mTargetFrame), 1.0f, c_fTolerance);
    ExpectNear(cTarget.m_mTargetFrame * OrlVec3(0.0f, 0.0f, -1.0f), OrlVec3(0.0f, 0.0f, 1.0f));
}

TEST_F(TargetNode, ALockedTargetKeepsItsPointThroughAPassWithoutAParentAndAReload)
{
    FaceDown();
    CTargetNode& cTarget = AddTarget();
    cTarget.m_vGizmoOffset = OrlVec3(0.0f, 0.0f, 0.0f);
    cTarget.ComputeFrame();
    ASSERT_TRUE(cTarget.m_bTargetFound);
    const OrlVec3 vecFound = cTarget.m_vTarget;
    // Disabled for a pass: no target, but the point stays.
    Set(cTarget, T::REC_STYLE, static_cast<int>(T::STYLE_DISABLED));
    cTarget.ComputeFrame();
    EXPECT_FALSE(cTarget.m_bTargetFound);
    ExpectNear(cTarget.m_vTarget, vecFound);
    Set(cTarget, T::REC_STYLE, static_cast<int>(T::STYLE_LOCKED));
    m_pParent->m_vecStartPosition = OrlVec3(-3.0f, -3.0f, 1.0f);
    cTarget.ComputeFrame();
    ASSERT_TRUE(cTarget.m_bTargetFound);
    ExpectNear(cTarget.m_vTarget, vecFound);

    OrlMasterXMLInterface cXml;
    cXml.NewData("Node", "");
    cTarget.Save(&cXml);
    const std::string strDocument = cXml.SaveDataToString();
    EXPECT_NE(strDocument.find("m_fTarget_x"), std::string::npos);
    EXPECT_NE(strDocument.find("m_fGizmoOffset_z"), std::string::npos);
    CTargetNode& cLoaded = AddTarget(T::STYLE_LOCKED);
    OrlMasterXMLInterface cRead;
    ASSERT_TRUE(cRead.LoadDataFromString(strDocument));
    cLoaded.Load(&cRead);
    EXPECT_TRUE(cLoaded.m_bFrameDirty.load());
    ExpectNear(cLoaded.m_vTarget, vecFound);
    ExpectNear(cLoaded.m_vGizmoOffset, cTarget.m_vGizmoOffset);
    cLoaded.ComputeFrame();
    ExpectNear(cLoaded.m_vTarget, vecFound);
}

TEST_F(TargetNode, AStrokeOnTheSurfacePlacesTheTargetJustInFrontWithItsZAxisAlongTheView)
{
    struct SCase
    {
        const char* m_szName;
        OrlVec3 m_vecLook;
        bool m_bTurnParent;
    };
    // Straight down onto the square (the exactly opposite turn), and slanted with the parent's frame turned.
    const SCase aCases[] = {{"down", OrlVec3(0.0f, 0.0f, -1.0f), false},
                            {"slanted", Normalized(OrlVec3(0.3f, -0.4f, -1.0f)), true}};
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        if (sCase.m_bTurnParent)
        {
            m_pParent->m_matStartOrientation.RotateZ(30.0f);
            m_pParent->m_matStartOrientation.RotateX(20.0f);
        }
        CTargetNode& cTarget = AddTarget();
        const OrlVec3 vecClicked(1.0f, 2.0f, 0.0f);
        dvtest::CViewNoticesRecorder cViews;
        {
            // Strokes are drawn in free-hand editing, where a node selects itself.
            CLookingApp cApp(sCase.m_vecLook);
            cApp.SetEditMode(2);
            cTarget.StubHandDrawn(vecClicked, 1.0f, sCase.m_vecLook);
        }
        // The tree window is told to show the anchor where the new values put it.
        EXPECT_EQ(cViews.AnchorUpdateRequests(), 1);
        EXPECT_TRUE(cTarget.IsSelected());
        ExpectNear(cTarget.GetGizmoOffset(), OrlVec3(0.0f, 0.0f, 0.0f));
        // The anchor values are the node's own edits, which the next frame pass applies.
        EXPECT_NE(cTarget.GetCommonOffsetValue(CNode::COMMON_ANCHOR_Z), 0.0f);
        EXPECT_NE(cTarget.GetCommonOffsetValue(CNode::COMMON_ANCHOR_ANGLE), 0.0f);
        EXPECT_TRUE(cTarget.m_bFrameDirty.load());
        cTarget.ComputeFrame();
        // A tenth of the parent's size (2) towards the viewer, Z along the view in a proper frame.
        ExpectNear(cTarget.m_vecStartPosition, vecClicked - sCase.m_vecLook * 0.2f);
        ExpectNear(cTarget.m_matStartOrientation.Column(2), sCase.m_vecLook);
        EXPECT_NEAR(Determinant(cTarget.m_matStartOrientation), 1.0f, c_fTolerance);
        // In the default laser style the laser runs into the clicked point.
        ASSERT_TRUE(cTarget.m_bTargetFound);
        ExpectNear(cTarget.m_vTarget, vecClicked);
    }
}

TEST_F(TargetNode, ATargetWithoutAParentHasNoPositionAndExportsNothing)
{
    CTargetNode::LoadMeshes();
    ASSERT_GT(CTargetNode::IndicatorVertexCount(true), 0u) << "app_data is laid out beside the test programs";
    CTargetNode& cOrphan = AddNode(nullptr);
    cOrphan.ComputeFrame();
    EXPECT_FALSE(cOrphan.m_bValidPosition.load());
    EXPECT_FALSE(cOrphan.m_bTargetFound);
    EXPECT_EQ(cOrphan.GetSize(), 0.0f);
    CTreeGeometry cGeometry;
    cOrphan.GatherExportData(cGeometry);
    EXPECT_TRUE(cGeometry.GetChunks().empty());
    // The indicator still shows, in the style of the pass (laser), and the node says why it has no point.
    cOrphan.ComputeSkin();
    EXPECT_EQ(cOrphan.m_cSkin.GetNumVertices(), CTargetNode::IndicatorVertexCount(true));
    std::vector<CSkin*> vSkins;
    cOrphan.GetRenderedSkins(0, vSkins, false);
    ASSERT_EQ(vSkins.size(), 1u);
    EXPECT_EQ(vSkins[0], &cOrphan.m_cSkin);
    EXPECT_EQ(Reports(), std::vector<int>{c_nNoParent});
    // Deleted, or asked for hidden skins only, it renders nothing.
    vSkins.clear();
    cOrphan.GetRenderedSkins(0, vSkins, true);
    cOrphan.m_bDeleted.store(true);
    cOrphan.GetRenderedSkins(0, vSkins, false);
    EXPECT_TRUE(vSkins.empty());
}

TEST_F(TargetNode, TheStyleChoosesTheIndicatorMeshWhichFollowsTheNodeInStageTwenty)
{
    CTargetNode::LoadMeshes();
    const std::size_t uiLaser = CTargetNode::IndicatorVertexCount(true);
    const std::size_t uiClosest = CTargetNode::IndicatorVertexCount(false);
    ASSERT_GT(uiLaser, 0u);
    ASSERT_GT(uiClosest, 0u);
    ASSERT_NE(uiLaser, uiClosest);
    CStageRecorder cRecorder(&m_cTree.Model(), &m_cTemplate);
    struct SCase
    {
        int m_nStyle;
        std::size_t m_uiVertices;
    };
    // Laser shows the laser; every other style, Disabled included, the closest-point marker.
    const SCase aCases[] = {{T::STYLE_LASER, uiLaser},
                            {T::STYLE_CLOSEST_POINT, uiClosest},
                            {T::STYLE_MANUAL, uiClosest},
                            {T::STYLE_LOCKED, uiClosest},
                            {T::STYLE_DISABLED, uiClosest}};
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_nStyle);
        CTargetNode& cTarget = AddTarget(sCase.m_nStyle);
        Set(cTarget, T::REC_SIZE, 4.0f);
        cTarget.ComputeFrame();
        cTarget.ComputeSkin();
        ASSERT_EQ(cTarget.m_cSkin.GetNumVertices(), sCase.m_uiVertices);
        EXPECT_GT(cTarget.m_cSkin.GetNumIndices(), 0u);
        EXPECT_TRUE(cTarget.m_bHasSkin.load());
        // Half the size times the mesh, in the node's start frame at its start.
        const OrlBox3& cBox = cTarget.GetExtents();
        EXPECT_TRUE(cBox.m_vecMin.x <= cTarget.m_vecStartPosition.x &&
                    cTarget.m_vecStartPosition.x <= cBox.m_vecMax.x);
        EXPECT_GT(cBox.m_vecMax.x - cBox.m_vecMin.x, 0.0f);
        CGenerator* pOwn = cTarget.m_pGenerator;
        cTarget.SetGenerator(&cRecorder);
        cTarget.m_bFrameDirty.store(false);
        cTarget.m_bSkinDirty.store(false);
        cRecorder.m_vStages.clear();
        cRecorder.m_vSkins.clear();
        cTarget.FillTreeBuffers(0, 0, 0, 1, false);
        cTarget.SetGenerator(pOwn);
        EXPECT_EQ(cRecorder.m_vStages, std::vector<int>{20});
        EXPECT_EQ(cRecorder.m_vSkins, std::vector<CSkin*>{&cTarget.m_cSkin});
    }
    // A laser target on the facing-down parent: its laser indicator runs along its Z axis, down to the square.
    FaceDown();
    CTargetNode& cLaser = AddTarget();
    Set(cLaser, T::REC_SIZE, 2.0f);
    cLaser.m_vGizmoOffset = OrlVec3(0.0f, 0.0f, 0.0f);
    cLaser.ComputeFrame();
    cLaser.ComputeSkin();
    EXPECT_NEAR(cLaser.GetExtents().m_vecMin.z, cLaser.m_vecStartPosition.z - 1.0f, c_fTolerance);
}

TEST_F(TargetNode, AMissingIndicatorFileLeavesTheSkinEmptyIsReportedAndIsReadOnceItIsThere)
{
    CTargetNode& cTarget = AddTarget(T::STYLE_MANUAL);
    CTargetNode::UnloadMeshes();
    dvtest::SysApp().SetExePath("/nonexistent/folder/bin");
    CTargetNode::LoadMeshes();
    EXPECT_EQ(CTargetNode::IndicatorVertexCount(false), 0u);
    cTarget.ComputeFrame();
    cTarget.ComputeSkin();
    EXPECT_EQ(cTarget.m_cSkin.GetNumVertices(), 0u);
    EXPECT_EQ(cTarget.m_cSkin.GetNumIndices(), 0u);
    std::vector<CSkin*> vSkins;
    cTarget.GetRenderedSkins(0, vSkins, false);
    EXPECT_TRUE(vSkins.empty());
    // The point and the children do not depend on the indicator.
    EXPECT_TRUE(cTarget.m_bTargetFound);
    EXPECT_EQ(Reports(), std::vector<int>{c_nNoIndicator});
    // The next load finds the files and reads them.
    dvtest::SysApp().SetExePath("");
    CTargetNode::LoadMeshes();
    ASSERT_GT(CTargetNode::IndicatorVertexCount(false), 0u);
    ClearReports();
    cTarget.ComputeSkin();
    EXPECT_EQ(cTarget.m_cSkin.GetNumVertices(), CTargetNode::IndicatorVertexCount(false));
    EXPECT_TRUE(Reports().empty());
}

TEST_F(TargetNode, BadPlacementsKeepTheLastPointOrNoneAndAreReported)
{
    CTargetNode::LoadMeshes();
    struct SCase
    {
        const char* m_szName;
        int m_nStyle;
        bool m_bSkinless;
        bool m_bFaceDown;
        std::vector<int> m_vReports;
    };
    // A disabled target is the user's choice: no message.
    const SCase aCases[] = {
        {"laser on a parent without a skin", T::STYLE_LASER, true, true, {c_nNoSurface}},
        {"closest point without a skin", T::STYLE_CLOSEST_POINT, true, true, {c_nNoSurface}},
        {"laser that misses", T::STYLE_LASER, false, false, {c_nNoPoint}},
        {"disabled", T::STYLE_DISABLED, false, true, {}},
        {"laser that hits", T::STYLE_LASER, false, true, {}}};
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        m_pParent->m_bSkinless = sCase.m_bSkinless;
        m_pParent->m_cRayCast.End();
        m_pParent->m_matStartOrientation = OrlMatrix3(true);
        if (sCase.m_bFaceDown)
        {
            FaceDown();
        }
        CTargetNode& cTarget = AddTarget(sCase.m_nStyle);
        cTarget.m_vGizmoOffset = OrlVec3(0.0f, 0.0f, 0.0f);
        cTarget.m_vTarget = OrlVec3(4.0f, 4.0f, 0.0f);
        ClearReports();
        cTarget.ComputeFrame();
        cTarget.ComputeSkin();
        EXPECT_EQ(Reports(), sCase.m_vReports);
        EXPECT_EQ(cTarget.m_bTargetFound, sCase.m_vReports.empty() && sCase.m_nStyle != T::STYLE_DISABLED);
        if (!cTarget.m_bTargetFound)
        {
            // The point found before stays, for a later lock and for the document.
            ExpectNear(cTarget.m_vTarget, OrlVec3(4.0f, 4.0f, 0.0f));
        }
    }
}

TEST_F(TargetNode, AStrokeThatMissesEverythingPlacesNoTargetAndSaysSo)
{
    CTargetNode::LoadMeshes();
    CTargetNode& cTarget = AddTarget();
    dvtest::CViewNoticesRecorder cViews;
    {
        CLookingApp cApp(OrlVec3(0.0f, 0.0f, -1.0f));
        cApp.SetEditMode(2);
        // Far off the square: the laser along the view runs past it.
        cTarget.StubHandDrawn(OrlVec3(40.0f, 40.0f, 0.0f), 1.0f, OrlVec3(0.0f, 0.0f, -1.0f));
    }
    ClearReports();
    cTarget.ComputeFrame();
    cTarget.ComputeSkin();
    EXPECT_TRUE(cTarget.m_bValidPosition.load());
    EXPECT_FALSE(cTarget.m_bTargetFound);
    ExpectNear(cTarget.m_vTarget, OrlVec3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(Reports(), std::vector<int>{c_nNoPoint});
    OrlVec3 vecPosition;
    OrlMatrix3 matFrame;
    float fDistance = 0.0f;
    EXPECT_FALSE(cTarget.ComputeAnchorPoint(0.0f, 0.0f, -1, vecPosition, matFrame, matFrame, fDistance,
                                            fDistance, nullptr, 0, nullptr, false));
}
} // namespace
