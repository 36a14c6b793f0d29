// The stitch's anchor ring cast through the ray caster on a real tube, its colours, axis, spines and
// planes, the same contacts on one and on sixteen threads, and the placement tools.
#include "generators/stitch/CStitchNode.h"

#include "generators/tools/CTopoHelper.h"
#include "model/node/SPropertyRec.h"
#include "model/tree/CAnchor.h"

#include "framework/OrlProperty.h"

#include "model/document/CTreeDocument.h"
#include "tests/generators/stitch/StitchNodeFixture.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/model/ActiveDocument.h"
#include "tests/support/model/TestTreeBuilder.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using StitchAnchor = dvtest::CStitchFixture;
using S = CStitchNode;

const float c_fRoundDistance = std::cos(3.14159265f / 31.0f);

bool SameBytes(const OrlVec3& a, const OrlVec3& b)
{
    return std::memcmp(&a, &b, sizeof(OrlVec3)) == 0;
}

int UndoCount(const std::string& strLabel)
{
    int nCount = 0;
    for (const auto& sCall : dvtest::SysApp().UndoCalls())
    {
        nCount += sCall.m_strLabel == strLabel ? 1 : 0;
    }
    return nCount;
}
} // namespace

TEST_F(StitchAnchor, ARoundParentGivesGreenAClosedRingAndTheSpineAtTheContactRadius)
{
    CStitchNode& cStitch = AddStitch();
    cStitch.ComputeAnchor(m_pParent);
    ASSERT_TRUE(cStitch.m_bValidPosition.load());
    ASSERT_EQ(cStitch.m_vContacts.size(), 32u);
    EXPECT_EQ(cStitch.m_nMissedContacts, 0);
    EXPECT_NEAR(cStitch.m_vContacts[0].m_vPosition.x, cStitch.m_vContacts[31].m_vPosition.x, 1e-5f);
    EXPECT_NEAR(cStitch.m_vContacts[0].m_vPosition.y, cStitch.m_vContacts[31].m_vPosition.y, 1e-5f);
    EXPECT_NEAR(cStitch.m_fContactRadius, c_fRoundDistance, 1e-5f);
    EXPECT_NEAR(cStitch.m_fSmallestContactDistance, c_fRoundDistance, 1e-5f);
    EXPECT_NEAR(cStitch.m_vRoundnessColor.x, 0.0f, 1e-4f);
    EXPECT_NEAR(cStitch.m_vRoundnessColor.y, 1.0f, 1e-4f);
    EXPECT_EQ(cStitch.m_vRoundnessColor.w, 1.0f);
    ASSERT_EQ(cStitch.m_vStitchSpine.size(), 2u);
    EXPECT_NEAR(cStitch.m_vStitchSpine[0].m_fRadius, cStitch.m_fContactRadius, 1e-5f);

    // The axis: up the node's Z by height x contact radius; the planes face along it.
    const float fHeight = 0.05f * cStitch.m_fContactRadius;
    EXPECT_NEAR(cStitch.m_vTopPoint.z, fHeight, 1e-6f);
    EXPECT_NEAR(cStitch.m_vStitchSpine[1].m_fLength, fHeight, 1e-6f);
    EXPECT_EQ(cStitch.m_cTopPlane.c, 1.0f);
    EXPECT_NEAR(cStitch.m_cTopPlane.d, -fHeight, 1e-6f);
    EXPECT_EQ(cStitch.m_cChildCutPlane.c, -1.0f);
    EXPECT_NEAR(cStitch.m_vAnchorSpine[0].m_vPosition.z, -0.05f * cStitch.m_fContactRadius, 1e-6f);
    EXPECT_EQ(cStitch.m_vAnchorSpine[1].m_uiColor, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(cStitch.GetUVAspectRatio(), 1.0f);
}

TEST_F(StitchAnchor, SpreadContactsGiveOrangeAndBakeMovesTheBaseBelowTheAnchor)
{
    CStitchNode& cStitch = AddStitch();
    // A flat tube: 1 across in x, 0.4 in y.
    m_pParent->MakeTube(
        64, [](float a)
        { return 1.0f / std::sqrt(std::pow(std::cos(a), 2.0f) + std::pow(std::sin(a) / 0.4f, 2.0f)); });
    dvtest::Set(cStitch, S::REC_SETTINGS_STYLE, 5);
    cStitch.m_eStyle = cStitch.ReadStyle();
    cStitch.ComputeAnchor(m_pParent);
    ASSERT_TRUE(cStitch.m_bValidPosition.load());
    EXPECT_GE(2.0f * (cStitch.m_fContactRadius - cStitch.m_fSmallestContactDistance),
              cStitch.m_fContactRadius);
    EXPECT_EQ(cStitch.m_vRoundnessColor.x, 1.0f);
    EXPECT_EQ(cStitch.m_vRoundnessColor.y, 0.5f);
    EXPECT_EQ(cStitch.m_vRoundnessColor.z, 0.0f);
    EXPECT_EQ(cStitch.m_vTopPoint, cStitch.m_vAnchorPoint);
    EXPECT_NEAR(cStitch.m_vBasePoint.z, -0.05f * cStitch.m_fContactRadius, 1e-6f);
}

TEST_F(StitchAnchor, AnEscapingRayOrAnAnchorOnTheSurfaceIsInvalid)
{
    CStitchNode& cStitch = AddStitch();
    // Outside the tube: the rays that point away escape.
    cStitch.m_vecStartPosition = OrlVec3(3.0f, 0.0f, 0.0f);
    cStitch.ComputeAnchor(m_pParent);
    EXPECT_FALSE(cStitch.m_bValidPosition.load());
    EXPECT_GT(cStitch.m_nMissedContacts, 0);
    EXPECT_TRUE(Reported(70));
    OrlVec3 vecPosition;
    OrlMatrix3 matFrame;
    OrlMatrix3 matAttachment;
    float fDistance = 0.0f;
    float fLimit = 0.0f;
    EXPECT_FALSE(cStitch.ComputeAnchorPoint(0.0f, 0.0f, 0, vecPosition, matFrame, matAttachment, fDistance,
                                            fLimit, nullptr, 0, nullptr, false));

    // A parent that shrank to its axis: every contact at distance 0, which no size may divide by.
    ClearReports();
    m_pParent->MakeTube(31, [](float) { return 0.0f; });
    cStitch.m_vecStartPosition = OrlVec3(0.0f, 0.0f, 0.0f);
    cStitch.ComputeAnchor(m_pParent);
    EXPECT_FALSE(cStitch.m_bValidPosition.load());
    EXPECT_TRUE(Reported(70));
    // Without a weld parent nothing is hit.
    cStitch.ComputeAnchor(nullptr);
    EXPECT_FALSE(cStitch.m_bValidPosition.load());

    // A damaged parent skin, its triangles naming vertices past the list (and removal marks): no ray
    // counts a hit on them and nothing is read past the vertices.
    ClearReports();
    RoundTube(1.0f);
    unsigned int* pIndices = m_pParent->m_cSkin.GetIndices();
    for (unsigned int i = 0; i < m_pParent->m_cSkin.GetNumIndices(); ++i)
    {
        pIndices[i] = i % 2 == 0 ? 5000u + i : 0xFFFFFFFFu;
    }
    m_pParent->m_cRayCast.End();
    cStitch.ComputeAnchor(m_pParent);
    EXPECT_FALSE(cStitch.m_bValidPosition.load());
    EXPECT_TRUE(Reported(70));
}

TEST_F(StitchAnchor, TheSameContactsOnOneAndOnSixteenThreads)
{
    CStitchNode& cStitch = AddStitch();
    cStitch.m_matStartOrientation.RotateX(20.0f);
    cStitch.ComputeAnchor(m_pParent);
    ASSERT_TRUE(cStitch.m_bValidPosition.load());
    std::vector<std::unique_ptr<CStitchNode>> vOthers;
    for (int i = 0; i < 16; ++i)
    {
        vOthers.push_back(std::make_unique<CStitchNode>());
        vOthers.back()->SetParent(m_pParent, false);
        vOthers.back()->m_matStartOrientation = cStitch.m_matStartOrientation;
    }
#pragma omp parallel for num_threads(16) schedule(static, 1)
    for (int i = 0; i < 16; ++i)
    {
        vOthers[static_cast<std::size_t>(i)]->ComputeAnchor(m_pParent);
    }
    for (const auto& pOther : vOthers)
    {
        ASSERT_EQ(pOther->m_vContacts.size(), cStitch.m_vContacts.size());
        for (std::size_t k = 0; k < cStitch.m_vContacts.size(); ++k)
        {
            EXPECT_TRUE(SameBytes(pOther->m_vContacts[k].m_vPosition, cStitch.m_vContacts[k].m_vPosition))
                << k;
        }
        pOther->SetParent(nullptr, false);
    }
}

TEST_F(StitchAnchor, ResetGivesTheUprightAxisAndEachToolIsOneUndoStep)
{
    CStitchNode& cStitch = AddStitch();
    m_pParent->m_fSize = 2.0f;
    cStitch.AddPropertiesIfNecessary();
    cStitch.GetProperty("Common:Anchor:X")->SetAsDouble(0.5);
    cStitch.GetProperty("Common:Anchor:Angle")->SetAsDouble(30.0);
    cStitch.Reset();
    EXPECT_EQ(cStitch.GetProperty("Common:Anchor:X")->GetAsDouble(), 0.0);
    EXPECT_EQ(cStitch.GetProperty("Common:Anchor:Axis X")->GetAsDouble(), 0.0);
    EXPECT_EQ(cStitch.GetProperty("Common:Anchor:Axis Z")->GetAsDouble(), 1.0);
    EXPECT_EQ(cStitch.GetProperty("Common:Anchor:Angle")->GetAsDouble(), 0.0);
    EXPECT_FLOAT_EQ(cStitch.m_fGizmoOffset, 1.5f);
    EXPECT_EQ(UndoCount("Reset stitch"), 1);
}

TEST_F(StitchAnchor, CopyThenPasteOnAnotherStitchReproducesThePlacement)
{
    CStitchNode& cFirst = AddStitch();
    CStitchNode& cSecond = AddNode(m_pParent);
    // Paste with nothing copied changes nothing.
    CTopoHelper::m_bBufferValid = false;
    cSecond.Paste();
    EXPECT_EQ(UndoCount("Paste stitch placement"), 0);

    cFirst.m_vecStartPosition = OrlVec3(0.25f, -0.5f, 0.75f);
    cFirst.m_matStartOrientation.RotateY(35.0f);
    cFirst.m_matStartOrientation.RotateZ(10.0f);
    cFirst.Copy();

    // The second stitch hangs from another frame at another place.
    OrlMatrix3 matFrame;
    matFrame.RotateX(-50.0f);
    cSecond.m_matAttachmentFrame = matFrame;
    cSecond.m_vecStartPosition = OrlVec3(2.0f, 1.0f, 0.0f);
    cSecond.Paste();
    EXPECT_EQ(UndoCount("Paste stitch placement"), 1);
    OrlVec3 vecPosition = cSecond.m_vecStartPosition;
    OrlMatrix3 matOrientation = matFrame;
    cSecond.ApplyPositionAndRotationOffsets(vecPosition, matOrientation);
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_NEAR(vecPosition[k], cFirst.m_vecStartPosition[k], 1e-5f) << k;
    }
    for (int k = 0; k < 9; ++k)
    {
        EXPECT_NEAR(matOrientation[k], cFirst.m_matStartOrientation[k], 1e-5f) << k;
    }
}

TEST_F(StitchAnchor, CenterMovesTheAnchorOntoTheParentsAxisAndAlignTurnsItAlongTheParent)
{
    CStitchNode& cStitch = AddStitch();
    cStitch.AddPropertiesIfNecessary();
    cStitch.m_vecStartPosition = OrlVec3(0.3f, 0.2f, 0.0f);
    cStitch.CenterAnchor();
    EXPECT_EQ(UndoCount("Center stitch"), 1);
    OrlVec3 vecPosition = cStitch.m_vecStartPosition;
    OrlMatrix3 matFrame;
    cStitch.ApplyPositionAndRotationOffsets(vecPosition, matFrame);
    EXPECT_NEAR(vecPosition.x, 0.0f, 1e-3f);
    EXPECT_NEAR(vecPosition.y, 0.0f, 1e-3f);
    // The section's axis is aimed from below the first point at each new centre, so it ends a little
    // tilted: the centre drifts a little along the tube and the mean half-chord exceeds the radius a little.
    EXPECT_NEAR(vecPosition.z, 0.0f, 1e-2f);
    EXPECT_NEAR(cStitch.m_fAlignRadius, 1.0f, 0.05f);

    // A stitch leaning 20 degrees in the upright tube: the long align turns its Z axis up the tube and
    // leaves its place.
    CStitchNode& cLeaning = AddNode(m_pParent);
    cLeaning.AddPropertiesIfNecessary();
    cLeaning.m_matStartOrientation.RotateX(20.0f);
    cLeaning.ComputeAnchor(m_pParent);
    ASSERT_TRUE(cLeaning.m_bValidPosition.load());
    cLeaning.AlignWithParent(0.2f, 15, cLeaning.m_matStartOrientation.Column(2));
    EXPECT_EQ(UndoCount("Align stitch with parent"), 1);
    OrlVec3 vecPlace = cLeaning.m_vecStartPosition;
    OrlMatrix3 matTurned;
    cLeaning.ApplyPositionAndRotationOffsets(vecPlace, matTurned);
    EXPECT_NEAR(matTurned.Column(2).z, 1.0f, 1e-4f);
    EXPECT_EQ(vecPlace, cLeaning.m_vecStartPosition);

    // Outside the parent no chord hits: nothing changes and nothing is recorded.
    CStitchNode& cOutside = AddNode(m_pParent);
    cOutside.m_vecStartPosition = OrlVec3(0.0f, 0.0f, 30.0f);
    cOutside.CenterAnchor();
    EXPECT_EQ(UndoCount("Center stitch"), 1);
}

TEST_F(StitchAnchor, APickedPointOnTheWallPlacesTheStitchOnTheParentsAxis)
{
    CStitchNode& cStitch = AddStitch();
    cStitch.ComputeAnchor(m_pParent);
    ASSERT_TRUE(cStitch.m_bValidPosition.load());
    EXPECT_TRUE(
        cStitch.PlaceAtPickedPoint(OrlVec3(c_fRoundDistance, 0.0f, -1.0f), OrlVec3(-1.0f, 0.0f, 0.0f)));
    EXPECT_NEAR(cStitch.m_vAnchorPoint.x, 0.0f, 1e-2f);
    EXPECT_NEAR(cStitch.m_vAnchorPoint.y, 0.0f, 1e-2f);
    OrlVec3 vecPosition = cStitch.m_vecStartPosition;
    OrlMatrix3 matFrame;
    cStitch.ApplyPositionAndRotationOffsets(vecPosition, matFrame);
    EXPECT_NEAR(vecPosition.x, cStitch.m_vAnchorPoint.x, 1e-5f);

    // Without a weld parent nothing moves.
    CStitchNode& cOrphan = AddNode();
    EXPECT_FALSE(cOrphan.PlaceAtPickedPoint(OrlVec3(1.0f, 0.0f, 0.0f), OrlVec3(-1.0f, 0.0f, 0.0f)));
}

namespace
{
// A document whose model holds two stitches on a Mesh-like parent, as the active document of the test
// services (the tools' undo records reach it).
class StitchPlacementUndo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dvtest::SysApp().Clear();
        CStitchNode* pTemplate = m_cTree.GiveTemplate(std::make_unique<CStitchNode>());
        dvtest::CStitchParent* pParentTemplate =
            m_cTree.GiveTemplate(std::make_unique<dvtest::CStitchParent>());
        CGenerator* pParents = m_cTree.AddGenerator(pParentTemplate, dvtest::SGeneratorOptions().Level(1));
        CGenerator* pStitches = m_cTree.AddGenerator(pTemplate, dvtest::SGeneratorOptions().Level(2));
        m_pParent = m_cTree.AddNode(std::make_unique<dvtest::CStitchParent>(), pParents,
                                    m_cDocument.GetModel().GetStartNode());
        m_pFirst = m_cTree.AddNode(std::make_unique<CStitchNode>(), pStitches, m_pParent);
        m_pSecond = m_cTree.AddNode(std::make_unique<CStitchNode>(), pStitches, m_pParent);
        for (CStitchNode* pStitch : {m_pFirst, m_pSecond})
        {
            dvtest::ApplyRecordDefaults(*pStitch);
            pStitch->AddPropertiesIfNecessary();
        }
        m_cDocument.EndUndoBufferRecord();
        m_cDocument.ClearUndoRedo(true, true);
    }
    void TearDown() override { dvtest::SysApp().Clear(); }

    CTreeDocument m_cDocument;
    dvtest::CActiveDocument m_cActive{m_cDocument};
    dvtest::CTestTreeBuilder m_cTree{m_cDocument.GetModel()};
    dvtest::CStitchParent* m_pParent = nullptr;
    CStitchNode* m_pFirst = nullptr;
    CStitchNode* m_pSecond = nullptr;
};
} // namespace

TEST_F(StitchPlacementUndo, APasteIsOneUndoStepThatUndoTakesBack)
{
    m_pFirst->m_vecStartPosition = OrlVec3(0.25f, -0.5f, 0.75f);
    m_pFirst->m_matStartOrientation.RotateY(35.0f);
    m_pFirst->Copy();
    m_pSecond->Paste();
    m_cDocument.EndUndoBufferRecord();
    ASSERT_EQ(m_cDocument.GetUndoBuffer().size(), 1u);
    EXPECT_NEAR(m_pSecond->GetCommonOffsetValue(CNode::COMMON_ANCHOR_X), 0.25f, 1e-6f);
    EXPECT_NE(m_pSecond->GetCommonOffsetValue(CNode::COMMON_ANCHOR_ANGLE), 0.0f);
    m_cDocument.Undo();
    EXPECT_EQ(m_pSecond->GetCommonOffsetValue(CNode::COMMON_ANCHOR_X), 0.0f);
    EXPECT_EQ(m_pSecond->GetCommonOffsetValue(CNode::COMMON_ANCHOR_ANGLE), 0.0f);
}

TEST_F(StitchAnchor, TheToolButtonsRunTheirToolsExceptWhileUndoing)
{
    CStitchNode& cStitch = AddStitch();
    cStitch.AddPropertiesIfNecessary();
    const auto Button = [&cStitch](int nRecord)
    {
        const SPropertyRec& sRec = cStitch.GetPropertyRecs()[static_cast<std::size_t>(nRecord)];
        return cStitch.GetProperty(static_cast<unsigned int>(sRec.m_nPropertyIndex));
    };
    EXPECT_TRUE(cStitch.IsPropertyButton(Button(S::REC_TOOL_RESET)));
    EXPECT_TRUE(cStitch.IsPropertyButton(Button(S::REC_TOOL_ALIGN_WITH_PARENT_LONG_BRANCH)));
    EXPECT_FALSE(cStitch.IsPropertyButton(Button(S::REC_BLEND_HEIGHT)));
    cStitch.GetProperty("Common:Anchor:X")->SetAsDouble(0.5);
    dvtest::SysApp().SetUndoing(true);
    cStitch.ButtonPressed(Button(S::REC_TOOL_RESET));
    dvtest::SysApp().SetUndoing(false);
    EXPECT_EQ(cStitch.GetProperty("Common:Anchor:X")->GetAsDouble(), 0.5);
    cStitch.ButtonPressed(Button(S::REC_TOOL_RESET));
    EXPECT_EQ(cStitch.GetProperty("Common:Anchor:X")->GetAsDouble(), 0.0);
    EXPECT_EQ(UndoCount("Reset stitch"), 1);
    // A tool keeps the node's other edits.
    dvtest::Set(cStitch, S::REC_BLEND_HEIGHT, 0.25f);
    cStitch.ButtonPressed(Button(S::REC_TOOL_COPY_PLACEMENT));
    EXPECT_TRUE(CTopoHelper::m_bBufferValid);
    EXPECT_FLOAT_EQ(cStitch.RecordFloat(S::REC_BLEND_HEIGHT), 0.25f);
    EXPECT_EQ(UndoCount("node reset"), 0);
}

namespace
{
// The test services with a view that looks along a chosen direction, published as the application's
// while it lives.
class CLookingSysApp : public dvtest::TestSysApp
{
public:
    explicit CLookingSysApp(const OrlVec3& vecLook) : m_vecLook(vecLook), m_pPrevious(OrlSysApp::m_pOrlSysApp)
    {
        OrlSysApp::m_pOrlSysApp = this;
    }
    ~CLookingSysApp() override { OrlSysApp::m_pOrlSysApp = m_pPrevious; }
    CLookingSysApp(const CLookingSysApp&) = delete;
    CLookingSysApp& operator=(const CLookingSysApp&) = delete;
    OrlVec3 GetLookVector() override { return m_vecLook; }
    int Undos(const std::string& strLabel) const
    {
        int nCount = 0;
        for (const auto& sCall : UndoCalls())
        {
            nCount += sCall.m_strLabel == strLabel ? 1 : 0;
        }
        return nCount;
    }

private:
    OrlVec3 m_vecLook;
    OrlSysApp* m_pPrevious;
};
} // namespace

TEST_F(StitchAnchor, OrientToLookVectorTurnsTheAxisAtTheViewerInOneUndoStep)
{
    CStitchNode& cStitch = AddStitch();
    cStitch.AddPropertiesIfNecessary();
    // The stitch hangs from a turned frame, so that the written rotation is relative to it.
    OrlMatrix3 matFrame;
    matFrame.RotateX(-50.0f);
    cStitch.m_matAttachmentFrame = matFrame;
    cStitch.GetProperty("Common:Anchor:Y")->SetAsDouble(0.25);
    const OrlVec3 vecLook(0.6f, 0.0f, -0.8f);
    CLookingSysApp cApp(vecLook);
    cStitch.OrientToLookVector();
    EXPECT_EQ(cApp.Undos("Orient stitch to look vector"), 1);
    OrlVec3 vecPosition(0.0f, 0.0f, 0.0f);
    OrlMatrix3 matOrientation = matFrame;
    cStitch.ApplyPositionAndRotationOffsets(vecPosition, matOrientation);
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_NEAR(matOrientation.Column(2)[k], -vecLook[k], 1e-5f) << k;
    }
    // The place stays where it was.
    EXPECT_EQ(cStitch.GetProperty("Common:Anchor:Y")->GetAsDouble(), 0.25);
}

TEST_F(StitchAnchor, AClickMovedAnchorGizmoCentresTheStitchThroughAutoPositionWithTheViewsLook)
{
    CStitchNode& cStitch = AddStitch();
    CStitchNode& cDirect = AddNode(m_pParent);
    for (CStitchNode* pStitch : {&cStitch, &cDirect})
    {
        pStitch->AddPropertiesIfNecessary();
        pStitch->m_vecStartPosition = OrlVec3(0.3f, 0.2f, -0.5f);
    }
    const OrlVec3 vecPicked(c_fRoundDistance, 0.0f, -1.0f);
    const OrlVec3 vecLook(-1.0f, 0.0f, 0.0f);
    CLookingSysApp cApp(vecLook);
    CAnchor cAnchor(nullptr);
    cAnchor.SetNode(&cStitch);
    cAnchor.TranslateStitchToPoint(vecPicked);

    // Centred in the tube's cross-section: on the axis, the align radius the tube's.
    EXPECT_NEAR(cStitch.m_vAnchorPoint.x, 0.0f, 1e-2f);
    EXPECT_NEAR(cStitch.m_vAnchorPoint.y, 0.0f, 1e-2f);
    EXPECT_NEAR(cStitch.m_fAlignRadius, 1.0f, 0.05f);
    OrlVec3 vecPosition = cStitch.m_vecStartPosition;
    OrlMatrix3 matFrame;
    cStitch.ApplyPositionAndRotationOffsets(vecPosition, matFrame);
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_NEAR(vecPosition[k], cStitch.m_vAnchorPoint[k], 1e-5f) << k;
    }
    // It records no undo of its own, and is the stitch's own placement with the view's look vector.
    EXPECT_TRUE(cApp.UndoCalls().empty());
    cDirect.AutoPosition(vecPicked, vecLook);
    for (const char* szName :
         {"Common:Anchor:X", "Common:Anchor:Y", "Common:Anchor:Z", "Common:Anchor:Axis X",
          "Common:Anchor:Axis Y", "Common:Anchor:Axis Z", "Common:Anchor:Angle"})
    {
        EXPECT_EQ(cStitch.GetProperty(szName)->GetAsDouble(), cDirect.GetProperty(szName)->GetAsDouble())
            << szName;
    }
}

namespace
{
// The tool placement buffer is the program's: each test leaves it as it found it.
class StitchPasteFromTool : public dvtest::CStitchFixture
{
protected:
    static void Fill(const OrlVec3& vecPosition, float fTurn)
    {
        S::m_vecPosBuffer = vecPosition;
        S::m_matOrientBuffer = OrlMatrix3(true);
        S::m_matOrientBuffer.RotateX(fTurn);
        S::m_bBufferValid = true;
    }
    dvtest::CStitchToolBufferScope m_cBuffer;
};
} // namespace

TEST_F(StitchPasteFromTool, ABandOnExistingMapsTakesTheToolPlacementOnceAtItsFirstFramePass)
{
    struct SCase
    {
        const char* m_szName;
        int m_nStyle;
        int m_nUvStyle;
        bool m_bValid;
        bool m_bPastes;
    };
    const SCase asCases[] = {
        {"Band on existing maps", S::STYLE_BAND, 1, true, true},
        {"Band making new maps", S::STYLE_BAND, 0, true, false},
        {"Wrap", S::STYLE_WRAP, 1, true, false},
        {"empty buffer", S::STYLE_BAND, 1, false, false},
    };
    for (const SCase& sCase : asCases)
    {
        CStitchNode& cStitch = AddStitch();
        Set(cStitch, S::REC_SETTINGS_STYLE, sCase.m_nStyle);
        Set(cStitch, S::REC_BAND_GEOMETRY_UV_STYLE, sCase.m_nUvStyle);
        cStitch.AddPropertiesIfNecessary();
        const OrlVec3 vecPlace(0.2f, 0.1f, -1.0f);
        Fill(vecPlace, 10.0f);
        S::m_bBufferValid = sCase.m_bValid;
        cStitch.ComputeFrame();
        const std::size_t nUndo = dvtest::SysApp().UndoCalls().size();
        if (sCase.m_bPastes)
        {
            for (int k = 0; k < 3; ++k)
            {
                EXPECT_NEAR(cStitch.m_vAnchorPoint[k], vecPlace[k], 1e-5f) << sCase.m_szName << " " << k;
            }
            for (int k = 0; k < 9; ++k)
            {
                EXPECT_NEAR(cStitch.m_matAnchorFrame[k], S::m_matOrientBuffer[k], 1e-5f) << sCase.m_szName;
            }
            // Every probe ray met the parent at the pasted place (the extension band that follows needs a
            // parent whose faces look outward, which the fixture's tube does not have).
            EXPECT_EQ(cStitch.m_nMissedContacts, 0) << sCase.m_szName;
            EXPECT_EQ(cStitch.m_vContacts.size(), 32u) << sCase.m_szName;
        }
        else
        {
            // The anchor keeps its own place.
            EXPECT_GT((cStitch.m_vAnchorPoint - vecPlace).Length(), 1.0f) << sCase.m_szName;
            for (const char* szName :
                 {"Common:Anchor:X", "Common:Anchor:Y", "Common:Anchor:Z", "Common:Anchor:Angle"})
            {
                EXPECT_EQ(cStitch.GetProperty(szName)->GetAsDouble(), 0.0) << sCase.m_szName << " " << szName;
            }
        }
        // Once: a later frame pass leaves the placement alone whatever the buffer holds now.
        const OrlVec3 vecFirst = cStitch.m_vAnchorPoint;
        Fill(OrlVec3(-0.3f, 0.0f, -2.0f), -25.0f);
        cStitch.ComputeFrame();
        EXPECT_EQ(cStitch.m_vAnchorPoint, vecFirst) << sCase.m_szName;
        // The buffer stays valid after a paste, and the paste records no undo.
        EXPECT_TRUE(S::m_bBufferValid) << sCase.m_szName;
        EXPECT_EQ(dvtest::SysApp().UndoCalls().size(), nUndo) << sCase.m_szName;
    }
}
