// The node manipulator's handle shapes and tool handles drawn into an offscreen framebuffer: an arrow,
// a disc and a ring sector in node and generator editing (the hovered arrow yellow, the dragged disc a
// quarter larger), the same handles in a view that does not start at the window's origin, hit where they
// are drawn, and the bend tool's rings, discs and twist arc with the tool bits of a ring drag and with a
// disc partly behind the camera. Each frame is compared with its reference (looked at).
#include "ui/editing/CNodeManipulator.h"

#include "tests/ui/editing/ManipulatorCamera.h"
#include "tests/ui/editing/NodeHandleNodes.h"

#include "tests/support/GlContext.h"
#include "tests/support/GlFramebuffer.h"
#include "tests/support/GlReferenceImage.h"
#include "tests/support/TestSysApp.h"

#include "framework/OrlProperty.h"

#include <QImage>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace
{
using dvtest::CHandleNode;
using SHandle = CNodeManipulator::SHandle;

constexpr int c_nSize = 300;

// Looks down -z at the origin, 100 pixels per unit, over a square view of nSize pixels whose lower left
// corner is (nLeft, nBottom) in the window.
OrlCameraDescription TopCamera(int nSize = c_nSize, int nLeft = 0, int nBottom = 0)
{
    OrlCameraDescription cCamera =
        dvtest::ManipulatorCamera(OrlVec3(0.0f, 0.0f, 10.0f), OrlVec3(0.0f, 1.0f, 0.0f), nSize, true);
    cCamera.m_aiViewport[0] = nLeft;
    cCamera.m_aiViewport[1] = nBottom;
    return cCamera;
}

// A frame whose local y and z turn onto world x and y: rings lie in the view of TopCamera.
OrlMatrix3 FacingTheTopCamera()
{
    return OrlMatrix3(OrlVec3(0.0f, 0.0f, 1.0f), OrlVec3(1.0f, 0.0f, 0.0f), OrlVec3(0.0f, 1.0f, 0.0f));
}

class NodeManipulatorShapes : public dvtest::CNodeHandleFixture
{
protected:
    void SetUp() override
    {
        CNodeHandleFixture::SetUp();
        ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error();
        m_pFramebuffer = std::make_unique<dvtest::GlFramebuffer>(c_nSize);
        ASSERT_TRUE(m_pFramebuffer->IsComplete());
        m_pManipulator = std::make_unique<CNodeManipulator>();
        m_pManipulator->SetTreeModel(&Model());
        m_cApp.SetMouseButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT, false);
    }
    void TearDown() override
    {
        m_pManipulator.reset();
        CNodeManipulator::m_bShowBendGizmo = false;
        CNodeHandleFixture::TearDown();
    }

    // Clears, loads the camera's matrices and viewport as a view does, then the manipulator draws.
    std::vector<unsigned char> Draw(const OrlCameraDescription& cCamera)
    {
        m_pFramebuffer->Begin();
        glViewport(cCamera.m_aiViewport[0], cCamera.m_aiViewport[1], cCamera.m_aiViewport[2],
                   cCamera.m_aiViewport[3]);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixd(cCamera.m_adProjection);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixd(cCamera.m_adModelView);
        m_pManipulator->Draw(&cCamera, true, false);
        return m_pFramebuffer->ReadPixels();
    }
    static std::array<int, 3> Pixel(const std::vector<unsigned char>& vPixels, const OrlVec3& vecAt)
    {
        const int x = static_cast<int>(vecAt.x);
        const int y = static_cast<int>(vecAt.y);
        const unsigned char* p = &vPixels[static_cast<std::size_t>((y * c_nSize + x) * 4)];
        return {p[0], p[1], p[2]};
    }
    static QImage Image(const std::vector<unsigned char>& vPixels)
    {
        return dvtest::ImageFromReadBack(vPixels, c_nSize, c_nSize);
    }
    // A window point inside a drawn handle: the middle of an arrow's bar, halfway out on a disc's radius
    // towards its first rim point, halfway across a ring sector's middle pair.
    static OrlVec3 Inside(const SHandle& sHandle)
    {
        const std::vector<OrlVec3>& P = sHandle.m_vScreenOutline;
        if (sHandle.m_eShape == CNodeManipulator::SHAPE_ARROW)
            return (P[1] + P[2] + P[3] + P[4]) * 0.25f;
        if (sHandle.m_eShape == CNodeManipulator::SHAPE_DISC)
            return (P[0] * 2.0f + P[1] + P[2]) * 0.25f;
        const std::size_t uiMiddle = 2 * (P.size() / 4);
        return (P[uiMiddle] + P[uiMiddle + 1]) * 0.5f;
    }
    // An arrow to the right, a disc below it and a ring sector above, all editing the property, the
    // disc and ring also a generator property.
    CHandleNode& AddThreeHandles()
    {
        SHandle sArrow;
        sArrow.m_strName = "Position";
        sArrow.m_eShape = CNodeManipulator::SHAPE_ARROW;
        sArrow.m_vPosition = OrlVec3(-0.4f, 0.0f, 0.0f);
        sArrow.m_vTip = OrlVec3(1.0f, 0.0f, 0.0f);
        sArrow.m_fSize = 0.25f;
        SHandle sDisc;
        sDisc.m_strName = "Size";
        sDisc.m_eShape = CNodeManipulator::SHAPE_DISC;
        sDisc.m_vPosition = OrlVec3(0.0f, -0.6f, 0.0f);
        sDisc.m_fSize = 0.3f;
        sDisc.m_nSegments = 25;
        SHandle sRing;
        sRing.m_strName = "Angle";
        sRing.m_eShape = CNodeManipulator::SHAPE_FLAT_RING;
        sRing.m_mOrientation = FacingTheTopCamera();
        sRing.m_vPosition = OrlVec3(0.0f, 0.3f, 0.0f);
        sRing.m_fInnerRadius = 1.0f;
        sRing.m_fOuterRadius = 1.4f;
        sRing.m_nSegments = 16;
        sRing.m_fArcStart = 0.5f;
        sRing.m_fArcEnd = 2.6f;
        sRing.m_bDimmed = false;
        std::vector<SHandle> vHandles = {sArrow, sDisc, sRing};
        for (SHandle& sHandle : vHandles)
        {
            sHandle.m_pProperty = &m_cProperty;
            sHandle.m_pGeneratorProperty = &m_cProperty;
        }
        CHandleNode& cNode = AddHandleNode(vHandles);
        cNode.m_bHasSkin.store(true);
        Model().SetHelperNode(&cNode);
        return cNode;
    }

    dvtest::CInteractiveSysApp m_cApp;
    dvtest::GlContext m_cGl;
    std::unique_ptr<dvtest::GlFramebuffer> m_pFramebuffer;
    std::unique_ptr<CNodeManipulator> m_pManipulator;
    OrlProperty m_cProperty{"Value", nullptr, ORL_REAL, true};
};

const std::array<int, 3> c_aOrange = {255, 182, 31};
const std::array<int, 3> c_aYellow = {255, 255, 0};
const std::array<int, 3> c_aPaleGrey = {212, 221, 211};

void ExpectColour(const std::array<int, 3>& aExpected, const std::array<int, 3>& aPixel,
                  const std::string& strWhat)
{
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(aExpected[static_cast<std::size_t>(c)], aPixel[static_cast<std::size_t>(c)], 2)
            << strWhat << " channel " << c;
}
} // namespace

TEST_F(NodeManipulatorShapes, ArrowsDiscsAndRingsTakeTheModesColoursAndTheHoveredOneIsYellow)
{
    AddThreeHandles();
    m_pManipulator->SetEditMode(CNodeManipulator::EDIT_NODE);
    m_pManipulator->Refresh({}, 0, 0, nullptr);
    const OrlCameraDescription cCamera = TopCamera();
    const std::vector<unsigned char> vNode = Draw(cCamera);
    const std::vector<SHandle>& vHandles = m_pManipulator->GetHandles();
    ASSERT_EQ(3u, vHandles.size());
    for (const SHandle& sHandle : vHandles)
        ExpectColour(c_aOrange, Pixel(vNode, Inside(sHandle)), sHandle.m_strName);
    EXPECT_TRUE(dvtest::GlReferenceImage("editing/node_handle_shapes_node_mode", 2, 0).Matches(Image(vNode)));

    // The pointer on the arrow: it turns yellow, the others stay.
    const OrlVec3 vecArrow = Inside(vHandles[0]);
    EXPECT_TRUE(m_pManipulator->Hover(static_cast<int>(vecArrow.x), static_cast<int>(vecArrow.y), &cCamera));
    ASSERT_EQ(&vHandles[0], m_pManipulator->GetActiveHandle());
    const std::vector<unsigned char> vHovered = Draw(cCamera);
    ExpectColour(c_aYellow, Pixel(vHovered, Inside(vHandles[0])), "hovered arrow");
    ExpectColour(c_aOrange, Pixel(vHovered, Inside(vHandles[1])), "disc");
    EXPECT_TRUE(
        dvtest::GlReferenceImage("editing/node_handle_shapes_arrow_hovered", 2, 0).Matches(Image(vHovered)));

    // Generator editing: the same handles pale grey.
    m_pManipulator->Hover(5, 5, &cCamera);
    m_pManipulator->SetEditMode(CNodeManipulator::EDIT_GENERATOR);
    m_pManipulator->Refresh({}, 0, 0, nullptr);
    const std::vector<unsigned char> vGenerator = Draw(cCamera);
    for (const SHandle& sHandle : m_pManipulator->GetHandles())
        ExpectColour(c_aPaleGrey, Pixel(vGenerator, Inside(sHandle)), sHandle.m_strName);
    EXPECT_TRUE(dvtest::GlReferenceImage("editing/node_handle_shapes_generator_mode", 2, 0)
                    .Matches(Image(vGenerator)));
}

TEST_F(NodeManipulatorShapes, TheDraggedDiscIsDrawnAQuarterLarger)
{
    AddThreeHandles();
    m_pManipulator->SetEditMode(CNodeManipulator::EDIT_NODE);
    m_pManipulator->Refresh({}, 0, 0, nullptr);
    const OrlCameraDescription cCamera = TopCamera();
    Draw(cCamera);
    const SHandle& sDisc = m_pManipulator->GetHandles()[1];
    const float fRadius = (sDisc.m_vScreenOutline[1] - sDisc.m_vScreenOutline[0]).Length();
    EXPECT_NEAR(30.0f, fRadius, 1e-3f);
    const OrlVec3 vecCentre = sDisc.m_vScreenOutline[0];
    const OrlVec3 vecBeyond = vecCentre + OrlVec3(0.0f, -34.0f, 0.0f);
    const OrlVec3 vecInside = Inside(sDisc);
    ASSERT_TRUE(
        m_pManipulator->Hover(static_cast<int>(vecInside.x), static_cast<int>(vecInside.y), &cCamera));
    ASSERT_TRUE(m_pManipulator->Init(&cCamera, static_cast<int>(vecInside.x), static_cast<int>(vecInside.y)));
    // Pressed, it grows, and so does its outline.
    m_cApp.SetMouseButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT, true);
    const std::vector<unsigned char> vDragged = Draw(cCamera);
    const SHandle& sDragged = m_pManipulator->GetHandles()[1];
    EXPECT_NEAR(37.5f, (sDragged.m_vScreenOutline[1] - sDragged.m_vScreenOutline[0]).Length(), 1e-3f);
    ExpectColour(c_aYellow, Pixel(vDragged, vecBeyond), "beyond the disc's rest radius");
    EXPECT_TRUE(dvtest::GlReferenceImage("editing/node_handle_disc_dragged", 2, 0).Matches(Image(vDragged)));
    m_cApp.SetMouseButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT, false);
    m_pManipulator->Finish();
    const std::vector<unsigned char> vReleased = Draw(cCamera);
    EXPECT_EQ((std::array<int, 3>{0, 0, 0}), Pixel(vReleased, vecBeyond));
}

TEST_F(NodeManipulatorShapes, InAViewAwayFromTheWindowOriginHandlesAreHitWhereTheyAreDrawn)
{
    AddThreeHandles();
    m_pManipulator->SetEditMode(CNodeManipulator::EDIT_NODE);
    m_pManipulator->Refresh({}, 0, 0, nullptr);
    const OrlCameraDescription cCamera = TopCamera(200, 90, 40);
    const std::vector<unsigned char> vPixels = Draw(cCamera);
    const std::vector<SHandle>& vHandles = m_pManipulator->GetHandles();
    for (std::size_t i = 0; i < vHandles.size(); ++i)
    {
        const OrlVec3 vecAt = Inside(vHandles[i]);
        // The recorded outline is in window pixels: the view's middle is (190, 140).
        ExpectColour(c_aOrange, Pixel(vPixels, vecAt), vHandles[i].m_strName);
        m_pManipulator->Hover(static_cast<int>(vecAt.x), static_cast<int>(vecAt.y), &cCamera);
        EXPECT_EQ(&vHandles[i], m_pManipulator->GetActiveHandle()) << vHandles[i].m_strName;
    }
    EXPECT_NEAR(150.0f, vHandles[0].m_vScreenOutline[0].x, 1e-3f);
    EXPECT_NEAR(140.0f, vHandles[0].m_vScreenOutline[0].y, 1e-3f);
    EXPECT_TRUE(
        dvtest::GlReferenceImage("editing/node_handle_shapes_offset_view", 2, 0).Matches(Image(vPixels)));
}

class NodeManipulatorTools : public NodeManipulatorShapes
{
protected:
    // Free-hand bend tool on a handle node at the origin: the pivot at the origin, the three rings, the
    // twist arc and the brush-size disc shown, the move pivot off.
    void ShowTheBendTool()
    {
        CHandleNode& cNode = AddHandleNode({});
        cNode.m_bHasSkin.store(true);
        Model().SetHelperNode(&cNode);
        m_pManipulator->SetEditMode(CNodeManipulator::EDIT_FREEHAND);
        m_pManipulator->SetFreeHandMode(CNodeManipulator::TOOL_BEND);
        CNodeManipulator::m_bShowBendGizmo = true;
        for (const int nBit : {1, 2, 4, 8, 16, 32, 64})
        {
            SHandle& sHandle = *m_pManipulator->GetToolHandle(nBit);
            sHandle.m_bVisible = true;
            sHandle.m_vPosition = OrlVec3(0.0f, 0.0f, 0.0f);
            // Each ring shows as an ellipse in the view from above and in front.
            sHandle.m_mOrientation = OrlMatrix3(true);
        }
        m_pManipulator->GetToolHandle(32)->m_vPosition = OrlVec3(0.8f, 0.6f, 0.0f);
        SHandle& sTwist = *m_pManipulator->GetToolHandle(64);
        sTwist.m_mOrientation = FacingTheTopCamera();
        sTwist.m_fArcStart = -0.6f;
        sTwist.m_fArcEnd = 0.6f;
    }
    // From above, in front and to the right, 100 pixels per unit.
    static OrlCameraDescription Oblique()
    {
        return dvtest::ManipulatorCamera(OrlVec3(4.0f, -6.0f, 8.0f), OrlVec3(0.0f, 0.0f, 1.0f), c_nSize,
                                         true);
    }
};

TEST_F(NodeManipulatorTools, TheBendToolShowsItsRingsDiscsAndTwistArcAndARingDragOnlyItsOwn)
{
    ShowTheBendTool();
    const OrlCameraDescription cCamera = Oblique();
    const std::vector<unsigned char> vAll = Draw(cCamera);
    for (const int nBit : {1, 2, 4, 8, 32, 64})
        EXPECT_FALSE(m_pManipulator->GetToolHandle(nBit)->m_vScreenOutline.empty()) << nBit;
    // The discs: 48 (centre, rim) pairs; the brush-size disc half the pivot's size.
    const SHandle& sPivot = *m_pManipulator->GetToolHandle(1);
    const SHandle& sBrush = *m_pManipulator->GetToolHandle(32);
    ASSERT_EQ(96u, sPivot.m_vScreenOutline.size());
    ASSERT_EQ(96u, sBrush.m_vScreenOutline.size());
    EXPECT_NEAR(12.0f, (sPivot.m_vScreenOutline[1] - sPivot.m_vScreenOutline[0]).Length(), 1e-2f);
    EXPECT_NEAR(6.0f, (sBrush.m_vScreenOutline[1] - sBrush.m_vScreenOutline[0]).Length(), 1e-2f);
    EXPECT_EQ(64u, m_pManipulator->GetToolHandle(2)->m_vWorldOutline.size());
    EXPECT_EQ(48u, m_pManipulator->GetToolHandle(64)->m_vScreenOutline.size());
    ExpectColour({114, 187, 255}, Pixel(vAll, Inside(*m_pManipulator->GetToolHandle(64))), "twist arc");
    EXPECT_TRUE(dvtest::GlReferenceImage("editing/bend_tool_handles", 2, 0).Matches(Image(vAll)));

    // A drag of the Y ring keeps its own bit, the pivot's and the slide brush's.
    for (const int nBit : {1, 2, 4, 8, 32, 64})
    {
        m_pManipulator->GetToolHandle(nBit)->m_vScreenOutline.clear();
        m_pManipulator->GetToolHandle(nBit)->m_vWorldOutline.clear();
    }
    m_pManipulator->SetActiveToolBits(4 | 1 | 16);
    const std::vector<unsigned char> vRingDrag = Draw(cCamera);
    for (const int nBit : {2, 8, 32, 64})
        EXPECT_TRUE(m_pManipulator->GetToolHandle(nBit)->m_vScreenOutline.empty()) << nBit;
    EXPECT_TRUE(m_pManipulator->GetToolHandle(2)->m_vWorldOutline.empty());
    EXPECT_FALSE(m_pManipulator->GetToolHandle(4)->m_vWorldOutline.empty());
    EXPECT_FALSE(m_pManipulator->GetToolHandle(1)->m_vScreenOutline.empty());
    EXPECT_TRUE(dvtest::GlReferenceImage("editing/bend_tool_y_ring_drag", 2, 0).Matches(Image(vRingDrag)));
    // The drag's end shows them all again.
    m_pManipulator->Finish();
    EXPECT_EQ(255, m_pManipulator->GetActiveToolBits());
}

TEST_F(NodeManipulatorTools, AToolDiscBehindTheNearPlaneIsNeitherDrawnNorHitAndARingAcrossItIsMarked)
{
    CHandleNode& cNode = AddHandleNode({});
    cNode.m_bHasSkin.store(true);
    Model().SetHelperNode(&cNode);
    m_pManipulator->SetEditMode(CNodeManipulator::EDIT_FREEHAND);
    // A perspective view from 10 units up with its near plane 1 unit below the eye: the disc lies between
    // the two.
    const OrlCameraDescription cCamera = dvtest::ManipulatorCamera(
        OrlVec3(0.0f, 0.0f, 10.0f), OrlVec3(0.0f, 1.0f, 0.0f), c_nSize, false, 100.0f, 1.0f);
    SHandle& sMove = *m_pManipulator->GetToolHandle(CNodeManipulator::BIT_MOVE_PIVOT);
    sMove.m_bVisible = true;
    sMove.m_vPosition = OrlVec3(0.0f, 0.0f, 9.5f);
    m_pManipulator->SetBendPixelSizes(0.01f, 0.01f, 0.01f);
    const std::vector<unsigned char> vPixels = Draw(cCamera);
    EXPECT_TRUE(sMove.m_bClipped);
    EXPECT_TRUE(sMove.m_vScreenOutline.empty());
    int nLit = 0;
    for (std::size_t i = 0; i < vPixels.size(); i += 4)
        nLit += vPixels[i] != 0 || vPixels[i + 1] != 0 || vPixels[i + 2] != 0;
    EXPECT_EQ(0, nLit);
    m_pManipulator->Hover(c_nSize / 2, c_nSize / 2, &cCamera);
    EXPECT_EQ(nullptr, m_pManipulator->GetActiveHandle());

    // A flat ring standing across the near plane, from 2 units below it to the eye's height, keeps its
    // outline, marked.
    SHandle sRing;
    sRing.m_strName = "Ring";
    sRing.m_eShape = CNodeManipulator::SHAPE_FLAT_RING;
    sRing.m_vPosition = OrlVec3(0.0f, 0.5f, 8.0f);
    sRing.m_fInnerRadius = 1.0f;
    sRing.m_fOuterRadius = 2.0f;
    sRing.m_nSegments = 8;
    sRing.m_fArcStart = 0.0f;
    sRing.m_fArcEnd = 1.5f;
    m_pManipulator->SetHandleScale(1.0f);
    EXPECT_TRUE(m_pManipulator->RecordOutline(sRing, cCamera));
    EXPECT_EQ(16u, sRing.m_vScreenOutline.size());
    EXPECT_TRUE(sRing.m_bClipped);
}
