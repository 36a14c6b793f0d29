#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/tree/CControlPoint.h"
#include "model/tree/CTreeModel.h"
#include "tests/support/model/TestNode.h"

#include "framework/OrlProperty.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
using dvtest::CTestNode;
using dvtest::SysApp;

// An owner that records what its points report.
class CRecordingOwner : public CTestNode
{
public:
    struct SOffset
    {
        int m_nIndex;
        OrlVec3 m_vecOffset;
    };
    void RecordControlPointOffset(int nIndex, const OrlVec3& vecOffset) override
    {
        m_vOffsets.push_back({nIndex, vecOffset});
    }
    void RecordControlPointStyle(int nIndex, int nStyle) override { m_vStyles.push_back({nIndex, nStyle}); }
    void MarkFrameAsDirty() override { ++m_nDirty; }
    std::vector<SOffset> m_vOffsets;
    std::vector<std::pair<int, int>> m_vStyles;
    int m_nDirty = 0;
};

constexpr int c_nCorner = 0;
constexpr int c_nLinear = 1;
constexpr int c_nSmooth = 2;

// Three curve points in the owner's array order (centre, out-handle, in-handle, centre, ...), linked as
// the owners link them, placed at the given positions.
class ControlPointEditing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SysApp().Clear();
        m_cOwner.SetGenerator(&m_cGenerator);
        for (int i = 0; i < 7; ++i)
        {
            const int nPart = i % 3 == 0   ? CControlPoint::PART_CENTER
                              : i % 3 == 1 ? CControlPoint::PART_OUT_HANDLE
                                           : CControlPoint::PART_IN_HANDLE;
            m_vPoints.push_back(m_cModel.AddControlPoint(std::make_unique<CControlPoint>(&m_cOwner, nPart)));
            m_vPoints.back()->SetIndex(i);
        }
        const auto At = [this](int j)
        { return j >= 0 && j < 7 ? m_vPoints[static_cast<size_t>(j)] : nullptr; };
        for (int i = 0; i < 7; ++i)
        {
            CControlPoint* p = At(i);
            switch (i % 3)
            {
                case 0:
                    p->SetNeighbours(At(i - 1), At(i + 1));
                    p->SetCenterLinks(At(i - 3), At(i + 3));
                    break;
                case 1:
                    p->SetNeighbours(At(i - 1), nullptr);
                    p->SetCenterLinks(i > 3 ? At(i - 4) : nullptr, At(i + 2));
                    break;
                default:
                    p->SetNeighbours(nullptr, At(i + 1));
                    p->SetCenterLinks(At(i - 2), At(i + 4));
                    break;
            }
        }
    }

    void TearDown() override
    {
        m_cModel.KillControlPointsNow(nullptr, true);
        SysApp().Clear();
    }

    CControlPoint& P(int i) { return *m_vPoints[static_cast<size_t>(i)]; }

    // Places point i where the owner would: no report.
    void Place(int i, const OrlVec3& vec) { P(i).SetPositions(vec, vec, vec); }

    // The centre 3 at the origin with its in-handle (2) and out-handle (4).
    void PlaceMiddle(const OrlVec3& vecIn, const OrlVec3& vecOut, int nStyle)
    {
        Place(3, OrlVec3(0.0f, 0.0f, 0.0f));
        Place(2, vecIn);
        Place(4, vecOut);
        P(3).SetStyle(nStyle);
        P(3).InvokeCalculate();
        m_cOwner.m_vOffsets.clear();
        m_cOwner.m_vStyles.clear();
    }

    CTreeModel m_cModel;
    CTestNode m_cTemplate;
    CGenerator m_cGenerator{&m_cModel, &m_cTemplate};
    CRecordingOwner m_cOwner;
    std::vector<CControlPoint*> m_vPoints;
};

void ExpectNear(const OrlVec3& a, const OrlVec3& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

TEST_F(ControlPointEditing, HasItsIdentityPropertiesInOrderAndIsNeverSaved)
{
    CControlPoint& c = P(0);
    EXPECT_EQ("Control Point", c.GetType());
    const ORL_GUID cId = c.GetClassID();
    EXPECT_EQ(0x5ce6ffccu, cId.m_uData1);
    EXPECT_EQ(0x2fu, cId.m_aData4[7]);
    const char* const apszNames[] = {"Settings:Style",
                                     "Settings:Edit global properties",
                                     "Select:Next",
                                     "Select:Previous",
                                     "Select:To end (Alt + click)",
                                     "Select:Grow",
                                     "Select:Shrink",
                                     "Select:All",
                                     "Add Control Point:After",
                                     "Add Control Point:Before",
                                     "Tools:Smooth",
                                     "Tools:Align",
                                     "Tools:Fit to mesh",
                                     "Transform:Translation:X"};
    for (unsigned int i = 0; i < 14; ++i)
    {
        ASSERT_NE(nullptr, c.GetProperty(i));
        EXPECT_EQ(apszNames[i], c.GetProperty(i)->GetName());
        if (i >= 1 && i <= 12)
        {
            EXPECT_TRUE(c.IsPropertyButton(c.GetProperty(i))) << apszNames[i];
        }
    }
    EXPECT_FALSE(c.IsPropertyButton(c.GetProperty(0u)));
    // Styles from a damaged document are kept in range.
    c.SetStyle(7);
    EXPECT_EQ(c_nSmooth, c.GetStyle());
    c.SetStyle(-3);
    EXPECT_EQ(c_nCorner, c.GetStyle());
}

// Moving the out-handle from (2, 0, 0) to (3, 0, 0) about a centre at the origin with the in-handle at
// (-2, 0, 0): the in-handle follows by the centre's style.
TEST_F(ControlPointEditing, AMovedHandleDragsItsOppositeByTheCentresStyle)
{
    struct SCase
    {
        int m_nStyle;
        OrlVec3 m_vecIn;
    };
    const SCase asCases[] = {
        {c_nSmooth, OrlVec3(-3.0f, 0.0f, 0.0f)},
        {c_nLinear, OrlVec3(-2.0f, 0.0f, 0.0f)},
        {c_nCorner, OrlVec3(-2.0f, 0.0f, 0.0f)},
    };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_nStyle);
        PlaceMiddle(OrlVec3(-2.0f, 0.0f, 0.0f), OrlVec3(2.0f, 0.0f, 0.0f), sCase.m_nStyle);
        P(3).Select(true);
        P(4).SetTranslation(OrlVec3(3.0f, 0.0f, 0.0f));
        ExpectNear(sCase.m_vecIn, P(2).GetTranslation());
        // The moved handle reports its offset from its unedited place.
        bool bReported = false;
        for (const CRecordingOwner::SOffset& sOffset : m_cOwner.m_vOffsets)
        {
            if (sOffset.m_nIndex == 4)
            {
                ExpectNear(OrlVec3(1.0f, 0.0f, 0.0f), sOffset.m_vecOffset);
                bReported = true;
            }
        }
        EXPECT_TRUE(bReported);
        P(3).Select(false);
    }
}

TEST_F(ControlPointEditing, ALinearHandleTurnsItsOppositeInLineKeepingItsLength)
{
    PlaceMiddle(OrlVec3(-2.0f, 0.0f, 0.0f), OrlVec3(2.0f, 0.0f, 0.0f), c_nLinear);
    P(3).Select(true);
    P(4).SetTranslation(OrlVec3(0.0f, 5.0f, 0.0f));
    ExpectNear(OrlVec3(0.0f, -2.0f, 0.0f), P(2).GetTranslation());
}

TEST_F(ControlPointEditing, ReportsOffsetsInTheOwnersFrameAndTinyMovesNotAtAll)
{
    PlaceMiddle(OrlVec3(-2.0f, 0.0f, 0.0f), OrlVec3(2.0f, 0.0f, 0.0f), c_nCorner);
    // The owner's frame turned a quarter about z: a move along world y is along the owner's x.
    OrlMatrix3 matFrame(true);
    matFrame.Rotate(OrlVec3::kUnitZ, 90.0f);
    P(4).SetOrientations(OrlMatrix3(true), matFrame);
    const int nDirty = m_cOwner.m_nDirty;
    P(4).SetTranslation(OrlVec3(0.001f, 2.0f, 0.0f));
    ASSERT_EQ(1u, m_cOwner.m_vOffsets.size());
    ExpectNear(OrlVec3(2.0f, 1.999f, 0.0f), m_cOwner.m_vOffsets[0].m_vecOffset);
    // The first report of a newly registered point leaves the owner's frame alone.
    EXPECT_EQ(nDirty, m_cOwner.m_nDirty);
    // Below 1e-7 of the distance to its centre (2 here) a move is not reported.
    P(4).SetTranslation(OrlVec3(0.001f + 1e-7f, 2.0f, 0.0f));
    EXPECT_EQ(1u, m_cOwner.m_vOffsets.size());
    P(4).SetTranslation(OrlVec3(0.5f, 2.0f, 0.0f));
    EXPECT_EQ(2u, m_cOwner.m_vOffsets.size());
    EXPECT_EQ(nDirty + 1, m_cOwner.m_nDirty);
}

TEST_F(ControlPointEditing, TheFirstCurvePointNeverMovesAndHidesItsTranslation)
{
    EXPECT_FALSE(P(0).AllowTranslationManipulation());
    EXPECT_TRUE(P(3).AllowTranslationManipulation());
    EXPECT_FALSE(P(0).IsPropertyVisible(P(0).GetTransformProperty(OrlTransform::TRANSFORM_TRANSLATION_X)));
    EXPECT_TRUE(P(3).IsPropertyVisible(P(3).GetTransformProperty(OrlTransform::TRANSFORM_TRANSLATION_X)));
    EXPECT_FALSE(P(3).IsPropertyVisible(P(3).GetTransformProperty(OrlTransform::TRANSFORM_SCALE_X)));
    P(0).SetTranslation(OrlVec3(1.0f, 1.0f, 1.0f));
    EXPECT_TRUE(m_cOwner.m_vOffsets.empty());
}

TEST_F(ControlPointEditing, SmoothMakesTheHandlesCollinearAndEquallyLong)
{
    PlaceMiddle(OrlVec3(0.0f, -1.0f, 0.0f), OrlVec3(3.0f, 1.0f, 0.0f), c_nCorner);
    P(3).Smooth();
    ExpectNear(OrlVec3(-1.5f, -1.0f, 0.0f), P(2).GetTranslation());
    ExpectNear(OrlVec3(1.5f, 1.0f, 0.0f), P(4).GetTranslation());
}

TEST_F(ControlPointEditing, AlignAimsTheHandlesAtTheNeighbouringCurvePointsAndScaleHandlesScalesThem)
{
    PlaceMiddle(OrlVec3(0.0f, -1.0f, 0.0f), OrlVec3(0.0f, 2.0f, 0.0f), c_nCorner);
    Place(0, OrlVec3(-5.0f, 0.0f, 0.0f));
    Place(6, OrlVec3(5.0f, 0.0f, 0.0f));
    P(3).Align();
    ExpectNear(OrlVec3(-1.0f, 0.0f, 0.0f), P(2).GetTranslation());
    ExpectNear(OrlVec3(2.0f, 0.0f, 0.0f), P(4).GetTranslation());
    P(3).ScaleHandles(10.0f);
    ExpectNear(OrlVec3(-2.0f, 0.0f, 0.0f), P(2).GetTranslation());
    ExpectNear(OrlVec3(4.0f, 0.0f, 0.0f), P(4).GetTranslation());
    // A point that is not a branch's leaves Fit where it is.
    P(3).Fit();
    ExpectNear(OrlVec3(0.0f, 0.0f, 0.0f), P(3).GetTranslation());
}

TEST_F(ControlPointEditing, AStyleChangeGoesToTheOwnerAndTheHandles)
{
    PlaceMiddle(OrlVec3(-2.0f, 0.0f, 0.0f), OrlVec3(2.0f, 0.0f, 0.0f), c_nCorner);
    P(3).SetStyle(c_nSmooth);
    P(3).InvokeCalculate();
    ASSERT_EQ(1u, m_cOwner.m_vStyles.size());
    EXPECT_EQ(std::make_pair(3, c_nSmooth), m_cOwner.m_vStyles[0]);
    EXPECT_EQ(c_nSmooth, P(2).GetStyle());
}

// A new centre's own first calculation tells its owner nothing (the owner has no entry for a point
// without an index, and a node warns about one); once placed, its style changes are recorded.
TEST_F(ControlPointEditing, ANewCentreRecordsItsStyleOnlyOnceItHasItsPlace)
{
    m_cOwner.m_vStyles.clear();
    CControlPoint cNew(&m_cOwner);
    EXPECT_TRUE(m_cOwner.m_vStyles.empty());
    cNew.SetIndex(9);
    cNew.SetStyle(c_nSmooth);
    cNew.InvokeCalculate();
    ASSERT_EQ(1u, m_cOwner.m_vStyles.size());
    EXPECT_EQ(std::make_pair(9, c_nSmooth), m_cOwner.m_vStyles[0]);
}

TEST_F(ControlPointEditing, SelectionWalksTheCurveAndTheButtonsFollowTheCentreCount)
{
    OrlProperty* pNext = P(3).GetControlProperty(CControlPoint::PROP_SELECT_NEXT);
    OrlProperty* pBefore = P(3).GetControlProperty(CControlPoint::PROP_ADD_BEFORE);
    P(3).Select(true);
    EXPECT_TRUE(P(2).IsSelected());
    EXPECT_TRUE(P(4).IsSelected());
    EXPECT_EQ(1, m_cModel.GetNumCenterControlPointsSelected());
    P(3).UpdateButtons();
    EXPECT_TRUE(pNext->IsGuiEditable());
    EXPECT_TRUE(pBefore->IsGuiEditable());

    // "Before" at index 3 asks for a point after index 0; at index 0 it asks nothing.
    P(3).AddControlPointBefore();
    ASSERT_EQ(1u, m_cModel.m_mapControlPointsToAdd.count(&m_cOwner));
    EXPECT_EQ(0, m_cModel.m_mapControlPointsToAdd[&m_cOwner]);
    m_cModel.m_mapControlPointsToAdd.clear();
    P(0).AddControlPointBefore();
    EXPECT_TRUE(m_cModel.m_mapControlPointsToAdd.empty());

    // Two centres: Next, Previous and both Add buttons are read-only.
    P(0).Select(true);
    EXPECT_EQ(2, m_cModel.GetNumCenterControlPointsSelected());
    P(3).UpdateButtons();
    for (CControlPoint::EProperty e : {CControlPoint::PROP_SELECT_NEXT, CControlPoint::PROP_SELECT_PREVIOUS,
                                       CControlPoint::PROP_ADD_AFTER, CControlPoint::PROP_ADD_BEFORE})
        EXPECT_FALSE(P(3).GetControlProperty(e)->IsGuiEditable()) << e;
    P(0).Select(false);

    // Next moves the single selected centre on.
    P(3).ButtonPressed(pNext);
    EXPECT_FALSE(P(3).IsSelected());
    EXPECT_TRUE(P(6).IsSelected());
    // All selects every curve point.
    P(6).SelectAll();
    for (int i : {0, 3, 6})
        EXPECT_TRUE(P(i).IsSelected()) << i;
}

// Each edit button, pressed on the selected middle centre, runs its own edit and no other.
TEST_F(ControlPointEditing, EachEditButtonRunsItsOwnEdit)
{
    struct SCase
    {
        CControlPoint::EProperty m_eButton;
        int m_nAddAfter;              // the index the model is asked to add after, -1 for none
        std::vector<int> m_vSelected; // centres selected afterwards
    };
    const SCase aCases[] = {
        {CControlPoint::PROP_SELECT_NEXT, -1, {6}},      {CControlPoint::PROP_SELECT_PREVIOUS, -1, {0}},
        {CControlPoint::PROP_SELECT_TO_END, -1, {3, 6}}, {CControlPoint::PROP_SELECT_ALL, -1, {0, 3, 6}},
        {CControlPoint::PROP_ADD_AFTER, 3, {3}},         {CControlPoint::PROP_ADD_BEFORE, 0, {3}},
    };
    for (const SCase& sCase : aCases)
    {
        for (int i : {0, 3, 6})
            P(i).Select(false);
        P(3).Select(true);
        m_cModel.m_mapControlPointsToAdd.clear();
        P(3).ButtonPressed(P(3).GetControlProperty(sCase.m_eButton));
        for (int i : {0, 3, 6})
        {
            const bool bExpected =
                std::find(sCase.m_vSelected.begin(), sCase.m_vSelected.end(), i) != sCase.m_vSelected.end();
            EXPECT_EQ(bExpected, P(i).IsSelected()) << sCase.m_eButton << " centre " << i;
        }
        if (sCase.m_nAddAfter < 0)
        {
            EXPECT_TRUE(m_cModel.m_mapControlPointsToAdd.empty()) << sCase.m_eButton;
        }
        else
        {
            ASSERT_EQ(1u, m_cModel.m_mapControlPointsToAdd.count(&m_cOwner)) << sCase.m_eButton;
            EXPECT_EQ(sCase.m_nAddAfter, m_cModel.m_mapControlPointsToAdd[&m_cOwner]) << sCase.m_eButton;
        }
    }
    m_cModel.m_mapControlPointsToAdd.clear();

    // The tools move the handles of the pressed centre.
    PlaceMiddle(OrlVec3(0.0f, -1.0f, 0.0f), OrlVec3(3.0f, 1.0f, 0.0f), c_nCorner);
    P(3).ButtonPressed(P(3).GetControlProperty(CControlPoint::PROP_TOOLS_SMOOTH));
    ExpectNear(OrlVec3(-1.5f, -1.0f, 0.0f), P(2).GetTranslation());
    ExpectNear(OrlVec3(1.5f, 1.0f, 0.0f), P(4).GetTranslation());
    Place(0, OrlVec3(-5.0f, 0.0f, 0.0f));
    Place(6, OrlVec3(5.0f, 0.0f, 0.0f));
    P(3).ButtonPressed(P(3).GetControlProperty(CControlPoint::PROP_TOOLS_ALIGN));
    ExpectNear(OrlVec3(-1.8027756f, 0.0f, 0.0f), P(2).GetTranslation());
}

// "Edit global properties" shows the window's properties narrowed to its hand-drawing settings.
TEST_F(ControlPointEditing, EditGlobalPropertiesShowsTheWindowsHandDrawingSettings)
{
    SysApp().Clear();
    P(3).ButtonPressed(P(3).GetProperty("Settings:Edit global properties"));
    EXPECT_EQ(1, SysApp().WindowPropertyShows());
    EXPECT_EQ("Hand Drawing", SysApp().PropertyBarFilter());
}

TEST_F(ControlPointEditing, APartOutsideTheThreeIsReportedAndCountsAsNotSelected)
{
    P(3).Select(true);
    P(3).SetPart(5);
    EXPECT_FALSE(P(3).IsCenterSelected());
    EXPECT_TRUE(SysApp().Contains("<error>INTERNAL ERROR: Invalid control point style.\n"));
    EXPECT_FALSE(P(3).IsPropertyVisible(P(3).GetControlProperty(CControlPoint::PROP_STYLE)));
    P(3).SetPart(CControlPoint::PART_CENTER);
}
} // namespace
