// The node manipulator's drags without drawing: its two settings, the drag lines a hovered handle gives,
// the travels of a drag step along them, the edits on every selected node of the dragged node's kind,
// the hover and edit texts, undo records, and what a drag does with bad input (a zero drag scale, a
// pointer that cannot be unprojected, a node deleted mid-drag, small steps on an Integer property).
#include "ui/editing/CNodeManipulator.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/model/TestNode.h"
#include "tests/ui/editing/ManipulatorCamera.h"
#include "tests/ui/editing/NodeHandleNodes.h"

#include "framework/OrlProperty.h"

#include <QSettings>
#include <QString>
#include <QVariant>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
using dvtest::CHandleNode;
using SHandle = CNodeManipulator::SHandle;

// At 100 pixels per unit the 200-pixel window covers world -1 to 1 in x and y, with the origin at
// pixel (100, 100). The pixel positions in all the tests here rest on this size.
constexpr int c_nSize = 200;
// Has to match the text the manipulator reports, because the tests count the warnings by it.
const char* const c_pszWarning = "Failed to compute property manipulation data";

// Looks down -z at the origin, 100 pixels per unit: world (x, y) lands on window (100 + 100 x,
// 100 + 100 y).
OrlCameraDescription TopCamera()
{
    return dvtest::ManipulatorCamera(OrlVec3(0.0f, 0.0f, 10.0f), OrlVec3(0.0f, 1.0f, 0.0f), c_nSize, true);
}

// The application services of these tests: the shared test services' records, and the property the
// property bar was asked to highlight.
class CHighlightApp : public dvtest::TestSysApp
{
public:
    // The member initializer runs after the TestSysApp base is built, so the pointer saved is the
    // one in place at that moment. The destructor puts it back before the base is destroyed.
    // Objects of this class must therefore be destroyed in the reverse order of their creation.
    CHighlightApp() : m_pPrevious(OrlSysApp::m_pOrlSysApp) { OrlSysApp::m_pOrlSysApp = this; }
    ~CHighlightApp() override { OrlSysApp::m_pOrlSysApp = m_pPrevious; }
    // A copy's destructor would reset the global pointer while the original is still in use, so
    // copying is ruled out.
    CHighlightApp(const CHighlightApp&) = delete;
    CHighlightApp& operator=(const CHighlightApp&) = delete;
    void SetPropertyBarHighlight(const std::string& strProperty) override
    {
        m_vHighlights.push_back(strProperty);
    }

    // One entry per call, in call order, so a test can check how often the highlight was asked for
    // as well as its name.
    std::vector<std::string> m_vHighlights;

private:
    // Borrowed, not owned: it is only written back to the global pointer.
    OrlSysApp* m_pPrevious;
};

class NodeManipulatorDrag : public dvtest::CNodeHandleFixture
{
protected:
    // The base comes first, since the model handed to the manipulator belongs to it. The
    // manipulator is created anew for each test, so no drag or handle list carries over.
    void SetUp() override
    {
        CNodeHandleFixture::SetUp();
        m_pManipulator = std::make_unique<CNodeManipulator>();
        m_pManipulator->SetTreeModel(&Model());
        m_pManipulator->SetEditMode(CNodeManipulator::EDIT_NODE);
        m_pManipulator->SetHandleScale(0.4f); // 40 pixels
        // A step edits only while the left button is reported down, so a test that clears the
        // application's records has to set this again.
        m_cApp.SetMouseButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT, true);
    }
    // The manipulator was given the model's address, so it is destroyed before the base takes its
    // tree down.
    void TearDown() override
    {
        m_pManipulator.reset();
        CNodeHandleFixture::TearDown();
    }

    // An arrow from the origin along +x (its strip runs from x 0 to 0.8 in world units, 40 pixels wide),
    // editing pProperty.
    static SHandle Arrow(const char* szName, OrlProperty* pProperty, float fDragScale = 1.0f)
    {
        // m_pNode stays unset here. Gathered handles carry their node, but a handle that a test
        // pushes into the manipulator's list by hand needs it set.
        SHandle sHandle;
        sHandle.m_strName = szName;
        sHandle.m_eShape = CNodeManipulator::SHAPE_ARROW;
        sHandle.m_vPosition = OrlVec3(0.0f, 0.0f, 0.0f);
        sHandle.m_vTip = OrlVec3(1.0f, 0.0f, 0.0f);
        sHandle.m_fSize = 0.25f;
        // The travel in world units is divided by this: 0.3 units at a scale of 2 change the
        // property by 0.15.
        sHandle.m_fDragScale = fDragScale;
        sHandle.m_pProperty = pProperty;
        return sHandle;
    }
    // A handle node with a skin, as a computed node has: valid for a drag.
    CHandleNode& DrawnNode(std::vector<SHandle> vPublished)
    {
        // AddHandleNode() has already marked the position valid, so the skin flag is all that is
        // added here.
        CHandleNode& cNode = AddHandleNode(std::move(vPublished));
        cNode.m_bHasSkin.store(true);
        return cNode;
    }
    std::unique_ptr<OrlProperty> RealProperty(const char* szName, float fValue = 0.0f)
    {
        // The handles keep only a raw pointer, so the caller must hold the returned property for
        // as long as a drag may edit it.
        auto pProperty = std::make_unique<OrlProperty>(szName, nullptr, ORL_REAL, true);
        pProperty->SetAsDouble(fValue);
        return pProperty;
    }
    // The edited node's handles gathered with the selection, their outlines recorded as a draw does.
    void Gather(const std::vector<OrlDisplayObject*>& vSelection)
    {
        // SetHelperNode() has to be called before this, because the loop below picks the handles
        // to outline by comparing their node with the helper node.
        m_pManipulator->Refresh(vSelection, 0, 0, nullptr);
        for (SHandle& sHandle : m_pManipulator->GetHandles())
        {
            // The arrows of all the nodes lie at the same place. Only the helper node's handles
            // get an outline, and the others are emptied, so a hover at that place can find no
            // node's handle but the helper's.
            if (sHandle.m_pNode == Model().GetHelperNode())
                m_pManipulator->RecordOutline(sHandle, m_cCamera);
            else
                sHandle.m_vScreenOutline.clear();
        }
    }
    // Hover, press and drag from (nX, nY) through each step's (dx, dy).
    bool Grab(int nX, int nY)
    {
        // The start is kept because Step() adds its offsets to it. Hover() has to come before
        // Init(): it makes the handle under the pointer active, and the drag then starts on that
        // handle.
        m_nX = nX;
        m_nY = nY;
        m_pManipulator->Hover(nX, nY, &m_cCamera);
        return m_pManipulator->Init(&m_cCamera, nX, nY);
    }
    bool Step(int nDx, int nDy)
    {
        // Position and offset are advanced together so that they agree: after Grab(140, 100),
        // Step(30, 0) passes pixel (170, 100) and the offset (30, 0). The position moves on even
        // when the step is refused or edits nothing, as a real pointer would.
        m_nX += nDx;
        m_nY += nDy;
        return m_pManipulator->Manipulate(&m_cCamera, m_nX, m_nY,
                                          OrlVec2(static_cast<float>(nDx), static_cast<float>(nDy)));
    }

    // Declared before the manipulator, so the services are in place when it is created and still
    // there when it is destroyed.
    CHighlightApp m_cApp;
    std::unique_ptr<CNodeManipulator> m_pManipulator;
    // Held as a copy that both Grab() and Step() pass on, so a test can change the camera between
    // two steps of one drag.
    OrlCameraDescription m_cCamera = TopCamera();
    int m_nX = 0;
    int m_nY = 0;
};

TEST_F(NodeManipulatorDrag, ADragAlongTheLineTravelsItsLengthOverTheDragScaleAndAcrossItNothing)
{
    const auto pProperty = RealProperty("Position", 1.0f);
    CHandleNode& cNode = DrawnNode({Arrow("Position", pProperty.get(), 2.0f)});
    Model().SetHelperNode(&cNode);
    Gather({&cNode});

    // The arrow's bar lies about x 0.3 to 0.6 (window 130 to 160).
    ASSERT_TRUE(Grab(140, 100));
    const OrlLine& cLine = m_pManipulator->GetDragLine();
    // The cross product with the x axis has no length when the drag line runs parallel to the
    // arrow.
    EXPECT_NEAR(0.0f, (cLine.m_vecPoint2 - cLine.m_vecPoint1).Cross(OrlVec3(1.0f, 0.0f, 0.0f)).Length(),
                1e-4f);

    // 30 pixels are 0.3 world units; the drag scale halves them.
    EXPECT_TRUE(Step(30, 0));
    EXPECT_NEAR(1.15, pProperty->GetAsDouble(), 1e-4);
    EXPECT_TRUE(Step(-30, 0));
    EXPECT_NEAR(1.0, pProperty->GetAsDouble(), 1e-4);
    // This step has no part along the x axis, so the projection onto the drag line stays where it
    // was.
    EXPECT_TRUE(Step(0, 40));
    EXPECT_NEAR(1.0, pProperty->GetAsDouble(), 1e-4);
    EXPECT_TRUE(m_pManipulator->Finish());
    EXPECT_FALSE(m_pManipulator->IsManipulating());
    EXPECT_EQ(nullptr, m_pManipulator->GetActiveHandle());
}

TEST_F(NodeManipulatorDrag, OneDragEditsTheSameHandleOnEverySelectedNodeOfTheKind)
{
    std::vector<std::unique_ptr<OrlProperty>> vProperties;
    std::vector<CHandleNode*> vNodes;
    std::vector<OrlDisplayObject*> vSelection;
    for (int i = 0; i < 3; ++i)
    {
        // The start values 0, 0.1 and 0.2 differ, so the test can tell a shared offset from a
        // shared value.
        vProperties.push_back(RealProperty("Position", 0.1f * static_cast<float>(i)));
        vNodes.push_back(&DrawnNode({Arrow("Position", vProperties.back().get())}));
        vSelection.push_back(vNodes.back());
    }
    // Another kind's property of the same name is left alone.
    const auto pOther = RealProperty("Position", 5.0f);
    SHandle sOther = Arrow("Position", pOther.get());
    Model().SetHelperNode(vNodes[0]);
    Gather(vSelection);
    // The node is set by hand and the handle is added after Gather(), which fills the list from
    // the nodes. It is also added before Grab(), so no handle is active yet when the vector grows.
    sOther.m_pNode = &AddNodeOfKind(std::make_unique<dvtest::CSpineEnd>());
    m_pManipulator->GetHandles().push_back(sOther);

    ASSERT_TRUE(Grab(140, 100));
    EXPECT_EQ("Position", m_pManipulator->GetActiveHandle()->m_strName);
    // Every node's handle was recorded before the drag, under one label.
    const std::vector<dvtest::TestSysApp::SUndoCall> vUndo = m_cApp.UndoCalls();
    ASSERT_EQ(4u, vUndo.size());
    for (std::size_t i = 0; i < 3; ++i)
    {
        // The records follow the order of the selection. The node is compared through its
        // OrlSandboxIcon base, whose address can differ from the node's own under multiple
        // inheritance.
        EXPECT_EQ(static_cast<OrlSandboxIcon*>(vNodes[i]), vUndo[i].m_pObject);
        EXPECT_EQ("node manipulation", vUndo[i].m_strLabel);
        EXPECT_FALSE(vUndo[i].m_bCreated);
    }
    // The highlight is asked for once per drag, not once for each of the three nodes.
    ASSERT_EQ(1u, m_cApp.m_vHighlights.size());

    // 42 pixels are 0.42 units, added to each node's own start: 0.42, 0.52 and 0.62.
    EXPECT_TRUE(Step(42, 0));
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(0.42 + 0.1 * i, vProperties[static_cast<std::size_t>(i)]->GetAsDouble(), 1e-4) << i;
    EXPECT_EQ(5.0, pOther->GetAsDouble());
    EXPECT_EQ("Position (offset)", m_pManipulator->GetEditText());
    // Starts as true so that the false checked below must have been written by GetHoverText().
    bool bWarning = true;
    // With several nodes edited the number is the travel they share, not the value of one of them.
    EXPECT_EQ("Position (offset): 0.42", m_pManipulator->GetHoverText(bWarning));
    EXPECT_FALSE(bWarning);

    // With the left button up a step edits nothing, though it is taken.
    m_cApp.SetMouseButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT, false);
    EXPECT_TRUE(Step(20, 0));
    EXPECT_NEAR(0.42, vProperties[0]->GetAsDouble(), 1e-4);
    m_pManipulator->Finish();
    EXPECT_EQ("", m_pManipulator->GetHoverText(bWarning));
}

TEST_F(NodeManipulatorDrag, InGeneratorEditingADragEditsTheGeneratorsPropertyUnderOneEditLabel)
{
    const auto pNodeProperty = RealProperty("Size", 4.0f);
    const auto pGeneratorProperty = RealProperty("Size", 1.0f);
    // The handle carries both properties, with different values (4 on the node, 1 on the
    // generator), so the checks show which one the edit mode chose.
    SHandle sHandle = Arrow("Size", pNodeProperty.get());
    sHandle.m_pGeneratorProperty = pGeneratorProperty.get();
    CHandleNode& cNode = DrawnNode({sHandle});
    Model().SetHelperNode(&cNode);
    m_pManipulator->SetEditMode(CNodeManipulator::EDIT_GENERATOR);
    // The selection is empty, so the single handle expected here comes from the helper node.
    Gather({});
    ASSERT_EQ(1u, m_pManipulator->GetHandles().size());

    ASSERT_TRUE(Grab(140, 100));
    const std::vector<dvtest::TestSysApp::SUndoCall> vUndo = m_cApp.UndoCalls();
    ASSERT_EQ(1u, vUndo.size());
    // The generator is what changes, so it is recorded once and the node is not recorded at all.
    EXPECT_EQ(static_cast<OrlSandboxIcon*>(cNode.GetGenerator()), vUndo[0].m_pObject);
    EXPECT_EQ("Edit 'Size'", vUndo[0].m_strLabel);
    EXPECT_FALSE(vUndo[0].m_bCreated);
    EXPECT_TRUE(Step(30, 0));
    EXPECT_NEAR(1.3, pGeneratorProperty->GetAsDouble(), 1e-4);
    EXPECT_EQ(4.0, pNodeProperty->GetAsDouble());
    bool bWarning = false;
    // For a single generator property the text gives the value itself, 1.0 + 0.3, with two
    // decimals and no offset mark.
    EXPECT_EQ("Size: 1.30", m_pManipulator->GetHoverText(bWarning));
    EXPECT_TRUE(m_pManipulator->Finish());
    // Finish() answers true only when there was a drag to end, so the second call gives false.
    EXPECT_FALSE(m_pManipulator->Finish());
}

TEST_F(NodeManipulatorDrag, HoverFindsNothingDuringADragNorWithTheHandDrawingTools)
{
    const auto pProperty = RealProperty("Position");
    CHandleNode& cNode = DrawnNode({Arrow("Position", pProperty.get())});
    Model().SetHelperNode(&cNode);
    Gather({&cNode});
    ASSERT_TRUE(Grab(140, 100));
    // Pixel (10, 10) is world (-0.9, -0.9), far from the arrow. Outside a drag a miss would leave
    // no active handle, but the dragged one has to survive it.
    EXPECT_FALSE(m_pManipulator->Hover(10, 10, &m_cCamera));
    EXPECT_NE(nullptr, m_pManipulator->GetActiveHandle());
    m_pManipulator->Finish();

    m_pManipulator->SetEditMode(CNodeManipulator::EDIT_FREEHAND);
    for (const auto eTool : {CNodeManipulator::TOOL_HAND_DRAW, CNodeManipulator::TOOL_CLICK_PLACE})
    {
        m_pManipulator->SetFreeHandMode(eTool);
        // The same pixel found the arrow a moment ago, so it is the tool that suppresses the hover
        // and not the position.
        EXPECT_FALSE(m_pManipulator->Hover(140, 100, &m_cCamera)) << eTool;
        EXPECT_EQ(nullptr, m_pManipulator->GetActiveHandle()) << eTool;
    }
}

TEST_F(NodeManipulatorDrag, NothingIsEditedWhileTheHandlesAreHiddenOrTheHandleIsReadOnly)
{
    const auto pProperty = RealProperty("Position");
    SHandle sHandle = Arrow("Position", pProperty.get());
    CHandleNode& cNode = DrawnNode({sHandle});
    Model().SetHelperNode(&cNode);
    Gather({&cNode});

    // Hiding the handles does not stop the grab, only the edit: Init() still succeeds and
    // Manipulate() refuses each step.
    m_pManipulator->SetState(CNodeManipulator::STATE_HANDLES_HIDDEN);
    ASSERT_TRUE(Grab(140, 100));
    EXPECT_FALSE(Step(30, 0));
    m_pManipulator->Finish();
    m_pManipulator->SetState(CNodeManipulator::STATE_HANDLES_SHOWN);
    // Written straight into the manipulator's list. Another Gather() would rebuild the list from
    // the published handles and lose the flag.
    m_pManipulator->GetHandles().front().m_bReadOnly = true;
    ASSERT_TRUE(Grab(140, 100));
    EXPECT_FALSE(Step(30, 0));
    m_pManipulator->Finish();
    // Checked once for both drags: the hidden one and the read-only one must each have left the
    // start value exactly as it was.
    EXPECT_EQ(0.0, pProperty->GetAsDouble());

    // In export mode no drag starts.
    m_pManipulator->GetHandles().front().m_bReadOnly = false;
    // The handles are shown again and the read-only flag is cleared, so export mode is the only
    // thing left that can refuse the grab.
    m_cApp.SetExportMode(true);
    EXPECT_FALSE(Grab(140, 100));
    EXPECT_FALSE(m_pManipulator->IsManipulating());
}

TEST_F(NodeManipulatorDrag, AZeroDragScaleGivesNoTravel)
{
    const auto pProperty = RealProperty("Position", 2.0f);
    CHandleNode& cNode = DrawnNode({Arrow("Position", pProperty.get(), 0.0f)});
    Model().SetHelperNode(&cNode);
    Gather({&cNode});
    ASSERT_TRUE(Grab(140, 100));
    // The pointer goes from 140 to 170 and then to 110, so a nonzero travel in either direction
    // would show. The value is compared exactly, because no travel must mean no change at all.
    Step(30, 0);
    Step(-60, 0);
    EXPECT_EQ(2.0, pProperty->GetAsDouble());
    // The pixel travel's divisor too.
    m_pManipulator->Finish();
    // With this scale back at 1, the second one is the only zero divisor left.
    m_pManipulator->GetHandles().front().m_fDragScale = 1.0f;
    m_pManipulator->GetHandles().front().m_fDragScale2 = 0.0f;
    m_pManipulator->GetHandles().front().m_bPixelTravel = true;
    ASSERT_TRUE(Grab(140, 100));
    Step(30, 0);
    EXPECT_EQ(2.0, pProperty->GetAsDouble());
}

TEST_F(NodeManipulatorDrag, AnIntegerPropertyCarriesWhatRoundingLeavesToTheNextStep)
{
    OrlProperty cSegments("Segments:Accuracy", nullptr, ORL_INTEGER, true);
    // The range is wide enough that clamping never plays a part: the values stay between 10 and
    // 16.
    cSegments.SetClamp(0, 100);
    cSegments.SetAsInt(10);
    CHandleNode& cNode = DrawnNode({Arrow("Accuracy", &cSegments, 0.1f)});
    Model().SetHelperNode(&cNode);
    Gather({&cNode});
    ASSERT_TRUE(Grab(135, 100));

    // 26 pixels at a drag scale of 0.1 are 2.6 units: 3 moved, -0.4 carried.
    Step(26, 0);
    // 10 + 2.6 is 12.6, which rounds to 13.
    EXPECT_EQ(13, cSegments.GetAsInt());
    // Ten steps of 0.3 units, each of which alone would round away, move it by 3 in all.
    for (int i = 0; i < 10; ++i)
        Step(3, 0);
    // The unrounded value is now 12.6 + 3.0 = 15.6, shown as 16. Had the -0.4 been dropped, the
    // result would be the same, so the way back below checks the carry as well.
    EXPECT_EQ(16, cSegments.GetAsInt());
    // Back by the whole way.
    for (int i = 0; i < 4; ++i)
        Step(-14, 0);
    // Four steps of -1.4 units are -5.6, which takes 15.6 back to 10.0. The pointer is also back
    // at pixel 135, so a drag that returns to its start leaves no drift from rounding.
    EXPECT_EQ(10, cSegments.GetAsInt());
}

TEST_F(NodeManipulatorDrag, APointerThatCannotBeUnprojectedWarnsOncePerStepAndEditsNothing)
{
    const auto pProperty = RealProperty("Position", 1.0f);
    CHandleNode& cNode = DrawnNode({Arrow("Position", pProperty.get())});
    Model().SetHelperNode(&cNode);
    Gather({&cNode});
    ASSERT_TRUE(Grab(140, 100));
    // Changed in the manipulator's list after the grab, so the drag starts as that of a plain
    // arrow and only the steps see a handle with two axes.
    m_pManipulator->GetHandles().front().m_bTwoAxes = true;
    // Emptying the records makes the warning counts below start from zero. The button is set again
    // afterwards so that the steps are not refused for that reason.
    m_cApp.Clear();
    m_cApp.SetMouseButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT, true);
    OrlCameraDescription cBroken = m_cCamera;
    // An all-zero matrix has no inverse, so no window position can be turned back into a world
    // point.
    for (double& d : cBroken.m_adModelView)
        d = 0.0;
    m_cCamera = cBroken;
    Step(30, 0);
    EXPECT_EQ(1, m_cApp.Count(c_pszWarning));
    Step(30, 0);
    EXPECT_EQ(2, m_cApp.Count(c_pszWarning));
    EXPECT_TRUE(std::isfinite(pProperty->GetAsDouble()));
    EXPECT_EQ(1.0, pProperty->GetAsDouble());
    // A good step afterwards takes the property from the last point found to the pointer's place.
    m_cCamera = TopCamera();
    // The failed steps moved the pointer to 200 but left the last good point at 140. This step
    // ends at 210, so the travel is 70 pixels or 0.7 units, and 1.0 becomes 1.7.
    Step(10, 0);
    EXPECT_NEAR(1.7, pProperty->GetAsDouble(), 1e-4);
    EXPECT_TRUE(std::isfinite(pProperty->GetAsDouble()));
}

TEST(NodeManipulatorLines, ALineAlongThePointerRayOrWithoutLengthGivesItsStart)
{
    const OrlCameraDescription cCamera = TopCamera();
    const OrlVec3 vecStart(0.2f, 0.1f, 0.0f);
    struct
    {
        const char* m_pszWhat;
        // In the second case the line gains only 1e-6 in x per unit of z. Reaching the pointer,
        // 0.5 further in x, would take 500000 units along z, so such a line has to count as
        // parallel too.
        OrlVec3 m_vecEnd;
    } asCases[] = {{"along the view", vecStart + OrlVec3(0.0f, 0.0f, 1.0f)},
                   {"nearly along the view", vecStart + OrlVec3(1e-6f, 0.0f, 1.0f)},
                   {"no length", vecStart}};
    for (const auto& sCase : asCases)
    {
        // Pixel (170, 30) is world (0.7, -0.7), away from the start, so a result equal to the
        // start cannot come from the pointer's place.
        const OrlVec3 vecPoint = CNodeManipulator::FindCurrentLineIntersection(
            cCamera, OrlLine(vecStart, sCase.m_vecEnd), 170, 30);
        EXPECT_EQ(vecStart, vecPoint) << sCase.m_pszWhat;
    }
    // Across the view the point follows the pointer.
    const OrlVec3 vecPoint = CNodeManipulator::FindCurrentLineIntersection(
        cCamera, OrlLine(vecStart, vecStart + OrlVec3(1.0f, 0.0f, 0.0f)), 170, 30);
    // The line runs along x at y 0.1: x follows the pointer to 0.7, while the pointer's y of -0.7
    // has no effect.
    EXPECT_NEAR(0.7f, vecPoint.x, 1e-4f);
    EXPECT_NEAR(0.1f, vecPoint.y, 1e-4f);
}

TEST_F(NodeManipulatorDrag, DeletingTheDraggedNodeEndsTheDragAndAnotherNodeKeepsTheActiveHandle)
{
    const auto pFirst = RealProperty("Position");
    const auto pSecond = RealProperty("Position");
    CHandleNode& cFirst = DrawnNode({Arrow("Position", pFirst.get())});
    CHandleNode& cSecond = DrawnNode({Arrow("Position", pSecond.get())});
    // The helper's handle comes second in the list: removing the first node moves it.
    Model().SetHelperNode(&cSecond);
    Gather({&cFirst, &cSecond});
    ASSERT_TRUE(Grab(140, 100));
    // Both arrows cover the pixel, but only the helper node's has an outline.
    ASSERT_EQ(&cSecond, m_pManipulator->GetActiveHandle()->m_pNode);
    // The dragged handle moves from index 1 to index 0. The active handle must follow it, or it
    // would refer to a place past the end of the list.
    m_pManipulator->RemoveObject(&cFirst);
    ASSERT_EQ(1u, m_pManipulator->GetHandles().size());
    ASSERT_NE(nullptr, m_pManipulator->GetActiveHandle());
    EXPECT_EQ(&cSecond, m_pManipulator->GetActiveHandle()->m_pNode);
    EXPECT_TRUE(m_pManipulator->IsManipulating());
    Step(10, 0);
    // The drag goes on with the value intact: 10 pixels are 0.1 units.
    EXPECT_NEAR(0.1, pSecond->GetAsDouble(), 1e-4);

    m_pManipulator->RemoveObject(&cSecond);
    EXPECT_FALSE(m_pManipulator->IsManipulating());
    EXPECT_EQ(nullptr, m_pManipulator->GetActiveHandle());
    EXPECT_TRUE(m_pManipulator->GetHandles().empty());
    // With the drag ended by the removal, a late pointer move is refused and reaches no property
    // of the deleted node.
    EXPECT_FALSE(Step(10, 0));
}

TEST_F(NodeManipulatorDrag, ARebuiltListKeepsTheActiveHandleOnlyWhereItIsFoundAgain)
{
    const auto pProperty = RealProperty("Position");
    SHandle sRing;
    sRing.m_strName = "Ring";
    sRing.m_eShape = CNodeManipulator::SHAPE_FLAT_RING;
    CHandleNode& cNode = DrawnNode({sRing, Arrow("Position", pProperty.get())});
    Model().SetHelperNode(&cNode);
    Gather({&cNode});
    ASSERT_TRUE(Grab(140, 100));
    ASSERT_EQ("Position", m_pManipulator->GetActiveHandle()->m_strName);

    // Republished in another order, it is found by node and name; a list that grows does not leave it
    // pointing at a released record.
    cNode.m_vPublished = {Arrow("Position", pProperty.get()), sRing, sRing, sRing, sRing, sRing};
    m_pManipulator->GatherNodeHandles({&cNode});
    ASSERT_NE(nullptr, m_pManipulator->GetActiveHandle());
    // The address is compared, not only the name: the active handle must be the record in the new
    // list.
    EXPECT_EQ(&m_pManipulator->GetHandles()[0], m_pManipulator->GetActiveHandle());
    EXPECT_TRUE(m_pManipulator->IsManipulating());

    // Gone from the list, it is no longer active and the drag ends.
    cNode.m_vPublished = {sRing};
    m_pManipulator->GatherNodeHandles({&cNode});
    EXPECT_EQ(nullptr, m_pManipulator->GetActiveHandle());
    EXPECT_FALSE(m_pManipulator->IsManipulating());
}

TEST_F(NodeManipulatorDrag, AnEditedNodeWhoseKindHasNoNodeHandlesLeavesNoneAndNoActiveHandle)
{
    const auto pProperty = RealProperty("Position");
    CHandleNode& cNode = DrawnNode({Arrow("Position", pProperty.get())});
    Model().SetHelperNode(&cNode);
    Gather({&cNode});
    ASSERT_TRUE(Grab(140, 100));
    // The kind answers 1 (no node handles) from now on.
    cNode.m_nSupport = 1;
    // Gathering again during the drag is what makes the manipulator ask the node for its support
    // once more.
    Gather({&cNode});
    EXPECT_TRUE(m_pManipulator->GetHandles().empty());
    EXPECT_EQ(nullptr, m_pManipulator->GetActiveHandle());
    EXPECT_FALSE(m_pManipulator->IsManipulating());
    EXPECT_FALSE(Step(30, 0));
    EXPECT_EQ(0.0, pProperty->GetAsDouble());
}

TEST_F(NodeManipulatorDrag, AHoveredHandleIsValidUnlessTheActionKeyIsHeld)
{
    EXPECT_TRUE(m_pManipulator->ValidHover());
    m_cApp.SetCharacterDown(' ', true);
    EXPECT_FALSE(m_pManipulator->ValidHover());
    m_cApp.SetCharacterDown(' ', false);
    EXPECT_TRUE(m_pManipulator->ValidHover());
}

// QSettings outlives the test program and the bend flag is static, so both are cleaned around each
// test to keep one test's values from reaching the next.
class NodeManipulatorSettings : public ::testing::Test
{
protected:
    void SetUp() override { Forget(); }
    void TearDown() override
    {
        Forget();
        CNodeManipulator::m_bShowBendGizmo = false;
    }
    static void Forget()
    {
        QSettings cSettings;
        cSettings.remove(QString::fromLatin1(CNodeManipulator::c_pszStateKey));
        cSettings.remove(QString::fromLatin1(CNodeManipulator::c_pszBendGizmoKey));
    }
    // The value comes from a fresh QSettings object. Qt makes changes visible at once to all
    // QSettings objects on the same store in one process, so no sync is needed after a write.
    static QVariant Stored(const char* szKey) { return QSettings().value(QString::fromLatin1(szKey)); }
};

TEST_F(NodeManipulatorSettings, AFirstRunShowsTheHandlesAndClosingWritesBothKeys)
{
    {
        CNodeManipulator cManipulator;
        EXPECT_EQ(CNodeManipulator::STATE_HANDLES_SHOWN, cManipulator.GetGizmoState());
        EXPECT_FALSE(CNodeManipulator::m_bShowBendGizmo);
        // Creating a manipulator must not store the default state; the keys are written when it is
        // destroyed.
        EXPECT_FALSE(QSettings().contains(QString::fromLatin1(CNodeManipulator::c_pszStateKey)));
        // Three calls go 0, 1, 0, 1 and end on hidden, so the stored state differs from that of a
        // first run.
        EXPECT_EQ(1, cManipulator.CycleNodeManipulator(0.0f));
        EXPECT_EQ(0, cManipulator.CycleNodeManipulator(0.0f));
        EXPECT_EQ(1, cManipulator.CycleNodeManipulator(0.0f));
        CNodeManipulator::m_bShowBendGizmo = true;
    }
    EXPECT_EQ(1, Stored(CNodeManipulator::c_pszStateKey).toInt());
    EXPECT_TRUE(Stored(CNodeManipulator::c_pszBendGizmoKey).toBool());
    // Cleared so that the true expected below can only come from the stored key.
    CNodeManipulator::m_bShowBendGizmo = false;
    // The next manipulator reads both back.
    CNodeManipulator cNext;
    EXPECT_EQ(CNodeManipulator::STATE_HANDLES_HIDDEN, cNext.GetGizmoState());
    EXPECT_TRUE(CNodeManipulator::m_bShowBendGizmo);
}

TEST_F(NodeManipulatorSettings, StoredValuesAreReadAsIntegerAndBoolean)
{
    const struct
    {
        QVariant m_vState;
        int m_nState;
        int m_nCycled;
        QVariant m_vBend;
        // Each row gives the stored state, the state read from it, the state after one cycle, the
        // stored bend value and the flag read from it. Numbers out of range are kept as they are,
        // and cycling takes any nonzero state to 0 and zero to 1. The word "text" is expected to
        // read as false, although QVariant::toBool() would call it true.
        bool m_bBend;
    } asCases[] = {{7, 7, 0, QStringLiteral("true"), true},
                   {-1, -1, 0, true, true},
                   {QStringLiteral("abc"), 0, 1, QStringLiteral("text"), false},
                   {QStringLiteral("1"), 1, 0, QStringLiteral("false"), false},
                   {QStringLiteral(""), 0, 1, QStringLiteral(""), false}};
    for (const auto& sCase : asCases)
    {
        const std::string strWhat =
            sCase.m_vState.toString().toStdString() + " / " + sCase.m_vBend.toString().toStdString();
        {
            QSettings cSettings;
            cSettings.setValue(QString::fromLatin1(CNodeManipulator::c_pszStateKey), sCase.m_vState);
            cSettings.setValue(QString::fromLatin1(CNodeManipulator::c_pszBendGizmoKey), sCase.m_vBend);
        }
        CNodeManipulator::m_bShowBendGizmo = false;
        // Its destructor writes both keys at the end of the pass, which does no harm because the
        // next pass stores its own values first.
        CNodeManipulator cManipulator;
        // Has to be checked before the cycling below, which changes the state.
        EXPECT_EQ(sCase.m_nState, cManipulator.GetGizmoState()) << strWhat;
        EXPECT_EQ(sCase.m_bBend, CNodeManipulator::m_bShowBendGizmo) << strWhat;
        EXPECT_EQ(sCase.m_nCycled, cManipulator.CycleNodeManipulator(0.0f)) << strWhat;
    }
}

TEST(NodeManipulatorToolHandles, TheToolHandlesCarryTheirBitsNamesAndSettings)
{
    CNodeManipulator cManipulator;
    const struct
    {
        int m_nBit;
        const char* m_pszName;
    } asTools[] = {{1, "Drag to bend, Space+Drag to stretch"},
                   {2, "Bend around X (Q toggles coord space)"},
                   {4, "Bend around Y (Q toggles coord space)"},
                   {8, "Bend around Z (Q toggles coord space)"},
                   {16, "Slide brush"},
                   {32, "Drag = brush size, Space+Drag = curvature"},
                   {64, "Drag to twist"},
                   {128, "Drag to move/rotate"},
                   {256, "Drag to change size"},
                   {512, "Drag to change falloff"},
                   {1024, "Drag to change strength"}};
    for (const auto& sTool : asTools)
    {
        const SHandle* pHandle = cManipulator.GetToolHandle(sTool.m_nBit);
        // An assertion rather than an expectation, since the checks after it dereference the
        // pointer.
        ASSERT_NE(nullptr, pHandle) << sTool.m_nBit;
        EXPECT_EQ(sTool.m_pszName, pHandle->m_strName);
        EXPECT_EQ(CNodeManipulator::SHAPE_FLAT_RING, pHandle->m_eShape) << sTool.m_nBit;
        // The exceptions among the tools are stated in these checks: two axes for 256 and 512, 24
        // segments for 64, and a drag scale of 2.5 for 128.
        EXPECT_EQ(sTool.m_nBit == 256 || sTool.m_nBit == 512, pHandle->m_bTwoAxes) << sTool.m_nBit;
        EXPECT_EQ(sTool.m_nBit == 64 ? 24 : 2, pHandle->m_nSegments) << sTool.m_nBit;
        EXPECT_EQ(sTool.m_nBit == 128 ? 2.5f : 1.0f, pHandle->m_fDragScale) << sTool.m_nBit;
        // Hidden until the bend tool places them; the paint handles belong to the paint tool.
        EXPECT_FALSE(cManipulator.HandleValid(*pHandle)) << sTool.m_nBit;
    }
    // The paint handles count with the paint tool once the brush has a spot.
    cManipulator.SetFreeHandMode(CNodeManipulator::TOOL_PAINT);
    // Choosing the paint tool is not enough: without a spot for the brush its handles still do not
    // count.
    EXPECT_FALSE(cManipulator.HandleValid(*cManipulator.GetToolHandle(256)));
    dvtest::CTestNode cNode;
    cManipulator.FindSpotForPaintBrush(&cNode, 0, 0, nullptr);
    EXPECT_TRUE(cManipulator.HandleValid(*cManipulator.GetToolHandle(256)));
    // 2048 is the next bit after the last tool, and an unknown bit gives null, so callers have to
    // check the result.
    EXPECT_EQ(nullptr, cManipulator.GetToolHandle(2048));
}
} // namespace
