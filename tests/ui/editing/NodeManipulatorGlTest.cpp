// The node manipulator drawn into an offscreen framebuffer at fixed cameras: the nodes asked again
// before each draw, only the edited node's valid handles drawn and recorded, nothing while the handles
// are hidden, and the handles of a selected cap (seven ring sectors) and of a selected knot (five rings,
// the position arrow and the rotation ring over its vertex frames), each checked at the places the
// recorded outlines say and compared with its reference. Then the handle shapes: an arrow, a disc and a
// ring sector in node and generator editing (the hovered arrow yellow, the dragged disc a quarter
// larger), the same handles in a view that does not start at the window's origin, hit where they are
// drawn, and the bend tool's rings, discs and twist arc with the tool bits of a ring drag and with a disc
// behind the near plane; each frame compared with its reference (looked at).
#include "ui/editing/CNodeManipulator.h"

#include "generators/mesh/CKnotNode.h"

#include "tests/ui/editing/ManipulatorCamera.h"
#include "tests/ui/editing/NodeHandleNodes.h"

#include "geometry/CSkinVertex.h"

#include "tests/support/GlContext.h"
#include "tests/support/GlFramebuffer.h"
#include "tests/support/GlReferenceImage.h"
#include "tests/support/TestSysApp.h"

#include "framework/OrlProperty.h"

#include <QImage>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using dvtest::CHandleNode;
using SHandle = CNodeManipulator::SHandle;

constexpr int c_nSize = 300;
constexpr unsigned int c_uiDrawFrames = 0x100;

// An oblique orthographic view of the origin from the front right, z up.
OrlCameraDescription ObliqueCamera()
{
    return dvtest::ManipulatorCamera(OrlVec3(8.0f, -10.0f, 6.0f), OrlVec3(0.0f, 0.0f, 1.0f), c_nSize, true,
                                     60.0f);
}

class NodeManipulatorDraw : public dvtest::CNodeHandleFixture
{
protected:
    void SetUp() override
    {
        CNodeHandleFixture::SetUp();
        ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error();
        m_pFramebuffer = std::make_unique<dvtest::GlFramebuffer>(c_nSize);
        ASSERT_TRUE(m_pFramebuffer->IsComplete());
        m_cManipulator.SetTreeModel(&Model());
    }
    void TearDown() override
    {
        dvtest::SysApp().SetEditMode(0);
        dvtest::SysApp().SetMouseButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT, false);
        CNodeManipulator::m_bShowBendGizmo = false;
    }

    // Clears, loads the camera's matrices and viewport as a view does, lets bScene draw, then the
    // manipulator.
    std::vector<unsigned char> Draw(const OrlCameraDescription& cCamera, bool bDraw = true,
                                    const std::function<void()>& fnScene = {})
    {
        m_pFramebuffer->Begin();
        dvtest::LoadCamera(cCamera);
        if (fnScene)
            fnScene();
        m_cManipulator.Draw(&cCamera, bDraw, false);
        return m_pFramebuffer->ReadPixels();
    }

    static std::array<int, 3> Pixel(const std::vector<unsigned char>& vPixels, int x, int y)
    {
        const unsigned char* p = &vPixels[static_cast<std::size_t>((y * c_nSize + x) * 4)];
        return {p[0], p[1], p[2]};
    }
    static std::array<int, 3> Pixel(const std::vector<unsigned char>& vPixels, const OrlVec3& vecAt)
    {
        return Pixel(vPixels, static_cast<int>(vecAt.x), static_cast<int>(vecAt.y));
    }
    static int LitPixels(const std::vector<unsigned char>& vPixels)
    {
        int nLit = 0;
        for (int i = 0; i < c_nSize * c_nSize; ++i)
            nLit += vPixels[static_cast<std::size_t>(i) * 4] > 0 ||
                    vPixels[static_cast<std::size_t>(i) * 4 + 1] > 0 ||
                    vPixels[static_cast<std::size_t>(i) * 4 + 2] > 0;
        return nLit;
    }
    // The window place in the middle of a drawn handle's recorded outline: halfway across a ring
    // sector's middle pair, or the middle of an arrow's bar.
    static OrlVec3 MiddleOf(const SHandle& sHandle)
    {
        const std::vector<OrlVec3>& P = sHandle.m_vScreenOutline;
        if (sHandle.m_eShape == CNodeManipulator::SHAPE_ARROW)
            return (P[1] + P[2] + P[3] + P[4]) * 0.25f;
        const std::size_t uiMiddle = 2 * (P.size() / 4);
        return (P[uiMiddle] + P[uiMiddle + 1]) * 0.5f;
    }
    // Every drawn handle (one with an outline) shows its node-editing orange in the middle of its
    // outline.
    void ExpectOrangeInTheMiddleOfEveryDrawnHandle(const std::vector<unsigned char>& vPixels)
    {
        for (const SHandle& sHandle : m_cManipulator.GetHandles())
        {
            if (sHandle.m_vScreenOutline.empty())
                continue;
            const OrlVec3 vecMiddle = MiddleOf(sHandle);
            const int x = static_cast<int>(vecMiddle.x);
            const int y = static_cast<int>(vecMiddle.y);
            ASSERT_TRUE(x >= 0 && x < c_nSize && y >= 0 && y < c_nSize) << sHandle.m_strName;
            const std::array<int, 3> aPixel = Pixel(vPixels, x, y);
            EXPECT_EQ(255, aPixel[0]) << sHandle.m_strName << " at " << x << ", " << y;
            EXPECT_NEAR(182, aPixel[1], 2) << sHandle.m_strName << " at " << x << ", " << y;
            EXPECT_NEAR(31, aPixel[2], 2) << sHandle.m_strName << " at " << x << ", " << y;
        }
    }

    dvtest::GlContext m_cGl;
    std::unique_ptr<dvtest::GlFramebuffer> m_pFramebuffer;
    CNodeManipulator m_cManipulator;
};

SHandle Ring(const char* szName, float fInner, float fOuter)
{
    SHandle sHandle;
    sHandle.m_strName = szName;
    sHandle.m_eShape = CNodeManipulator::SHAPE_FLAT_RING;
    sHandle.m_mOrientation =
        OrlMatrix3(OrlVec3(0.0f, 0.0f, 1.0f), OrlVec3(1.0f, 0.0f, 0.0f), OrlVec3(0.0f, 1.0f, 0.0f));
    sHandle.m_fInnerRadius = fInner;
    sHandle.m_fOuterRadius = fOuter;
    sHandle.m_nSegments = 16;
    sHandle.m_fArcStart = 0.0f;
    sHandle.m_fArcEnd = 3.0f;
    return sHandle;
}
} // namespace

TEST_F(NodeManipulatorDraw, TheNodesAreAskedOncePerHandleAndOnlyTheEditedNodesValidHandlesAreDrawn)
{
    CCapNode& cCap = AddCapOnSpine();
    OrlProperty* pProperty = cCap.GetNodeEditProperty(CCapNode::REC_ANGLE);
    SHandle sShown = Ring("shown", 0.5f, 1.0f);
    sShown.m_pProperty = pProperty;
    SHandle sNothingToEdit = Ring("nothing to edit", 1.5f, 2.0f);
    CHandleNode& cEdited = AddHandleNode({sShown, sNothingToEdit});
    SHandle sOther = Ring("other", 2.5f, 3.0f);
    sOther.m_pProperty = pProperty;
    CHandleNode& cOther = AddHandleNode({sOther});
    Model().SetHelperNode(&cEdited);
    m_cManipulator.SetEditMode(CNodeManipulator::EDIT_NODE);
    m_cManipulator.Refresh({&cEdited, &cOther}, 0, 0, nullptr);
    ASSERT_EQ(3u, m_cManipulator.GetHandles().size());

    const OrlCameraDescription cCamera =
        dvtest::ManipulatorCamera(OrlVec3(0.0f, 0.0f, 10.0f), OrlVec3(0.0f, 1.0f, 0.0f), c_nSize, true);
    // Nothing when the view is not to be drawn.
    EXPECT_EQ(0, LitPixels(Draw(cCamera, false)));
    EXPECT_EQ(0, cEdited.m_nUpdates);

    const std::vector<unsigned char> vPixels = Draw(cCamera);
    EXPECT_EQ(2, cEdited.m_nUpdates);
    EXPECT_EQ(1, cOther.m_nUpdates);
    EXPECT_EQ(&cCamera, cEdited.m_pLastCamera);
    // 40 pixels at the edited node's start, 100 pixels per unit.
    EXPECT_NEAR(0.4f, m_cManipulator.GetHandleScale(), 1e-6f);
    const std::vector<SHandle>& vHandles = m_cManipulator.GetHandles();
    EXPECT_EQ(2.0f, vHandles[0].m_fLastNumber);
    EXPECT_EQ(32u, vHandles[0].m_vScreenOutline.size());
    EXPECT_TRUE(vHandles[1].m_vScreenOutline.empty());
    EXPECT_TRUE(vHandles[2].m_vScreenOutline.empty());
    ExpectOrangeInTheMiddleOfEveryDrawnHandle(vPixels);
    // Only the shown ring, 20 to 40 pixels from the centre, is drawn.
    const std::array<int, 3> aBlack = {0, 0, 0};
    EXPECT_EQ(aBlack, Pixel(vPixels, 150 + 50, 150 + 10));
    EXPECT_EQ(aBlack, Pixel(vPixels, 150 + 110, 150 + 10));
    EXPECT_NE(aBlack, Pixel(vPixels, 150 + 30, 150 + 10));

    // Hidden handles are neither asked about nor drawn.
    m_cManipulator.SetState(CNodeManipulator::STATE_HANDLES_HIDDEN);
    EXPECT_EQ(0, LitPixels(Draw(cCamera)));
    EXPECT_EQ(2, cEdited.m_nUpdates);
    EXPECT_TRUE(m_cManipulator.GetHandles()[0].m_vScreenOutline.empty());
    m_cManipulator.SetState(CNodeManipulator::STATE_HANDLES_SHOWN);

    // After a computation the handles come again from the edited node alone; without it nothing is drawn.
    m_cManipulator.RefreshHandlesOnNextDraw();
    Draw(cCamera);
    EXPECT_FALSE(m_cManipulator.IsHandleRefreshPending());
    EXPECT_EQ(2u, m_cManipulator.GetHandles().size());
    EXPECT_EQ(1, cOther.m_nUpdates);
    Model().SetHelperNode(nullptr);
    EXPECT_EQ(0, LitPixels(Draw(cCamera)));
}

TEST_F(NodeManipulatorDraw, ASelectedCapShowsItsSevenRingSectors)
{
    CCapNode& cCap = AddCapOnSpine();
    Model().SetHelperNode(&cCap);
    m_cManipulator.SetEditMode(CNodeManipulator::EDIT_NODE);
    m_cManipulator.Refresh({&cCap}, 0, 0, nullptr);
    ASSERT_EQ(7u, m_cManipulator.GetHandles().size());

    const std::vector<unsigned char> vPixels = Draw(ObliqueCamera());
    for (const SHandle& sHandle : m_cManipulator.GetHandles())
    {
        EXPECT_EQ(static_cast<std::size_t>(2 * sHandle.m_nSegments), sHandle.m_vScreenOutline.size())
            << sHandle.m_strName;
        EXPECT_FALSE(sHandle.m_bClipped) << sHandle.m_strName;
    }
    ExpectOrangeInTheMiddleOfEveryDrawnHandle(vPixels);
    EXPECT_TRUE(dvtest::GlReferenceImage("editing/cap_node_handles", 2, 0)
                    .Matches(dvtest::ImageFromReadBack(vPixels, c_nSize, c_nSize)));
}

TEST_F(NodeManipulatorDraw, ASelectedKnotShowsItsSevenHandlesOverItsVertexFrames)
{
    dvtest::CSpineEnd& cParent = AddNodeOfKind(std::make_unique<dvtest::CSpineEnd>());
    cParent.m_bValidPosition.store(true);
    CKnotNode& cKnot = AddNodeOfKind(std::make_unique<CKnotNode>(), &cParent);
    cKnot.m_bValidPosition.store(true);
    cKnot.m_fKnotSize = 1.0f;
    cKnot.AddPropertiesIfNecessary();
    // One triangle of each part with short vectors, around the knot in its plane.
    const OrlVec3 aavecCorners[3][3] = {{{-2.4f, -1.6f, 0.0f}, {-0.4f, -1.6f, 0.0f}, {-2.4f, 0.4f, 0.0f}},
                                        {{1.2f, 1.2f, 0.0f}, {1.8f, 1.2f, 0.0f}, {1.2f, 1.8f, 0.0f}},
                                        {{1.4f, -1.8f, 0.0f}, {2.0f, -1.8f, 0.0f}, {1.4f, -1.2f, 0.0f}}};
    CKnotNode::SLod& sLod = *cKnot.GetLod(0);
    CSkin* apSkins[3] = {&sLod.m_cRimSkin, &sLod.m_cInnerSkin, &sLod.m_cCoreSkin};
    for (int k = 0; k < 3; ++k)
    {
        CSkin& cSkin = *apSkins[k];
        cSkin.SetNumVertices(3);
        cSkin.SetNumIndices(3);
        for (unsigned int i = 0; i < 3; ++i)
        {
            CSkinVertex& cVertex = cSkin.GetVertices()[i];
            cVertex.m_vecPosition = aavecCorners[k][i];
            cVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 3.0f);
            cVertex.m_vecTangent = OrlVec3(3.0f, 0.0f, 0.0f);
            cVertex.m_vecBinormal = OrlVec3(0.0f, 3.0f, 0.0f);
            cSkin.GetIndices()[i] = i;
        }
    }
    OrlBox3 cBox;
    sLod.m_cRimSkin.AddExtents(cBox);
    sLod.m_cRimSkin.SetProcessingValues(cBox);
    dvtest::SysApp().SetEditMode(1);
    cKnot.Select(true);
    Model().SetDrawFlags(c_uiDrawFrames);

    Model().SetHelperNode(&cKnot);
    m_cManipulator.SetEditMode(CNodeManipulator::EDIT_NODE);
    m_cManipulator.Refresh({&cKnot}, 0, 0, nullptr);
    const std::vector<SHandle>& vHandles = m_cManipulator.GetHandles();
    ASSERT_EQ(7u, vHandles.size());
    EXPECT_EQ(CNodeManipulator::SHAPE_ARROW, vHandles[5].m_eShape);

    const std::vector<unsigned char> vFramesAndHandles =
        Draw(ObliqueCamera(), true,
             [&cKnot]() { cKnot.DrawImmediateModeExtras(false, 0, static_cast<EHintFlags>(0), nullptr); });
    const int nFramesAndHandles = LitPixels(vFramesAndHandles);
    for (const SHandle& sHandle : vHandles)
        EXPECT_FALSE(sHandle.m_vScreenOutline.empty()) << sHandle.m_strName;
    ExpectOrangeInTheMiddleOfEveryDrawnHandle(vFramesAndHandles);
    // The frames are drawn where no handle lies: without them fewer pixels are lit.
    Model().SetDrawFlags(0);
    const std::vector<unsigned char> vHandlesOnly =
        Draw(ObliqueCamera(), true,
             [&cKnot]() { cKnot.DrawImmediateModeExtras(false, 0, static_cast<EHintFlags>(0), nullptr); });
    EXPECT_LT(LitPixels(vHandlesOnly), nFramesAndHandles);
    EXPECT_TRUE(dvtest::GlReferenceImage("editing/knot_node_handles", 2, 0)
                    .Matches(dvtest::ImageFromReadBack(vFramesAndHandles, c_nSize, c_nSize)));
}

// The handle shapes and the bend tool's handles.
namespace
{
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

// The shapes and tool handles, each frame compared with its reference.
class NodeManipulatorShapes : public NodeManipulatorDraw
{
protected:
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
        SHandle sRing = Ring("Angle", 1.0f, 1.4f);
        sRing.m_vPosition = OrlVec3(0.0f, 0.3f, 0.0f);
        sRing.m_fArcStart = 0.5f;
        sRing.m_fArcEnd = 2.6f;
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
    m_cManipulator.SetEditMode(CNodeManipulator::EDIT_NODE);
    m_cManipulator.Refresh({}, 0, 0, nullptr);
    const OrlCameraDescription cCamera = TopCamera();
    const std::vector<unsigned char> vNode = Draw(cCamera);
    const std::vector<SHandle>& vHandles = m_cManipulator.GetHandles();
    ASSERT_EQ(3u, vHandles.size());
    for (const SHandle& sHandle : vHandles)
        ExpectColour(c_aOrange, Pixel(vNode, Inside(sHandle)), sHandle.m_strName);
    EXPECT_TRUE(dvtest::GlReferenceImage("editing/node_handle_shapes_node_mode", 2, 0).Matches(Image(vNode)));

    // The pointer on the arrow: it turns yellow, the others stay.
    const OrlVec3 vecArrow = Inside(vHandles[0]);
    EXPECT_TRUE(m_cManipulator.Hover(static_cast<int>(vecArrow.x), static_cast<int>(vecArrow.y), &cCamera));
    ASSERT_EQ(&vHandles[0], m_cManipulator.GetActiveHandle());
    const std::vector<unsigned char> vHovered = Draw(cCamera);
    ExpectColour(c_aYellow, Pixel(vHovered, Inside(vHandles[0])), "hovered arrow");
    ExpectColour(c_aOrange, Pixel(vHovered, Inside(vHandles[1])), "disc");
    EXPECT_TRUE(
        dvtest::GlReferenceImage("editing/node_handle_shapes_arrow_hovered", 2, 0).Matches(Image(vHovered)));

    // Generator editing: the same handles pale grey.
    m_cManipulator.Hover(5, 5, &cCamera);
    m_cManipulator.SetEditMode(CNodeManipulator::EDIT_GENERATOR);
    m_cManipulator.Refresh({}, 0, 0, nullptr);
    const std::vector<unsigned char> vGenerator = Draw(cCamera);
    for (const SHandle& sHandle : m_cManipulator.GetHandles())
        ExpectColour(c_aPaleGrey, Pixel(vGenerator, Inside(sHandle)), sHandle.m_strName);
    EXPECT_TRUE(dvtest::GlReferenceImage("editing/node_handle_shapes_generator_mode", 2, 0)
                    .Matches(Image(vGenerator)));
}

TEST_F(NodeManipulatorShapes, TheDraggedDiscIsDrawnAQuarterLarger)
{
    AddThreeHandles();
    m_cManipulator.SetEditMode(CNodeManipulator::EDIT_NODE);
    m_cManipulator.Refresh({}, 0, 0, nullptr);
    const OrlCameraDescription cCamera = TopCamera();
    Draw(cCamera);
    const SHandle& sDisc = m_cManipulator.GetHandles()[1];
    const float fRadius = (sDisc.m_vScreenOutline[1] - sDisc.m_vScreenOutline[0]).Length();
    EXPECT_NEAR(30.0f, fRadius, 1e-3f);
    const OrlVec3 vecCentre = sDisc.m_vScreenOutline[0];
    const OrlVec3 vecBeyond = vecCentre + OrlVec3(0.0f, -34.0f, 0.0f);
    const OrlVec3 vecInside = Inside(sDisc);
    ASSERT_TRUE(m_cManipulator.Hover(static_cast<int>(vecInside.x), static_cast<int>(vecInside.y), &cCamera));
    ASSERT_TRUE(m_cManipulator.Init(&cCamera, static_cast<int>(vecInside.x), static_cast<int>(vecInside.y)));
    // Pressed, it grows, and so does its outline.
    dvtest::SysApp().SetMouseButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT, true);
    const std::vector<unsigned char> vDragged = Draw(cCamera);
    const SHandle& sDragged = m_cManipulator.GetHandles()[1];
    EXPECT_NEAR(37.5f, (sDragged.m_vScreenOutline[1] - sDragged.m_vScreenOutline[0]).Length(), 1e-3f);
    ExpectColour(c_aYellow, Pixel(vDragged, vecBeyond), "beyond the disc's rest radius");
    EXPECT_TRUE(dvtest::GlReferenceImage("editing/node_handle_disc_dragged", 2, 0).Matches(Image(vDragged)));
    dvtest::SysApp().SetMouseButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT, false);
    m_cManipulator.Finish();
    const std::vector<unsigned char> vReleased = Draw(cCamera);
    EXPECT_EQ((std::array<int, 3>{0, 0, 0}), Pixel(vReleased, vecBeyond));
}

TEST_F(NodeManipulatorShapes, InAViewAwayFromTheWindowOriginHandlesAreHitWhereTheyAreDrawn)
{
    AddThreeHandles();
    m_cManipulator.SetEditMode(CNodeManipulator::EDIT_NODE);
    m_cManipulator.Refresh({}, 0, 0, nullptr);
    const OrlCameraDescription cCamera = TopCamera(200, 90, 40);
    const std::vector<unsigned char> vPixels = Draw(cCamera);
    const std::vector<SHandle>& vHandles = m_cManipulator.GetHandles();
    for (std::size_t i = 0; i < vHandles.size(); ++i)
    {
        const OrlVec3 vecAt = Inside(vHandles[i]);
        // The recorded outline is in window pixels: the view's middle is (190, 140).
        ExpectColour(c_aOrange, Pixel(vPixels, vecAt), vHandles[i].m_strName);
        m_cManipulator.Hover(static_cast<int>(vecAt.x), static_cast<int>(vecAt.y), &cCamera);
        EXPECT_EQ(&vHandles[i], m_cManipulator.GetActiveHandle()) << vHandles[i].m_strName;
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
    // twist arc and the brush-size disc shown, the move pivot off. The draw places the arc and the disc
    // beside the pivot from the node's spine, which rises up the z axis to the origin.
    void ShowTheBendTool()
    {
        CHandleNode& cNode = AddHandleNode({});
        cNode.m_bHasSkin.store(true);
        cNode.m_vSpinePoints = {OrlVec3(0.0f, 0.0f, -0.1f), OrlVec3(0.0f, 0.0f, 0.0f)};
        Model().SetHelperNode(&cNode);
        m_cManipulator.SetEditMode(CNodeManipulator::EDIT_FREEHAND);
        m_cManipulator.SetFreeHandMode(CNodeManipulator::TOOL_BEND);
        CNodeManipulator::m_bShowBendGizmo = true;
        for (const int nBit : {1, 2, 4, 8, 16, 32, 64})
        {
            SHandle& sHandle = *m_cManipulator.GetToolHandle(nBit);
            sHandle.m_bVisible = true;
            sHandle.m_vPosition = OrlVec3(0.0f, 0.0f, 0.0f);
            // Each ring shows as an ellipse in the view from above and in front.
            sHandle.m_mOrientation = OrlMatrix3(true);
        }
        // The node has no frame for the arc: it keeps this orientation.
        m_cManipulator.GetToolHandle(64)->m_mOrientation = FacingTheTopCamera();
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
        EXPECT_FALSE(m_cManipulator.GetToolHandle(nBit)->m_vScreenOutline.empty()) << nBit;
    // The discs: 48 (centre, rim) pairs; the brush-size disc half the pivot's size.
    const SHandle& sPivot = *m_cManipulator.GetToolHandle(1);
    const SHandle& sBrush = *m_cManipulator.GetToolHandle(32);
    ASSERT_EQ(96u, sPivot.m_vScreenOutline.size());
    ASSERT_EQ(96u, sBrush.m_vScreenOutline.size());
    EXPECT_NEAR(12.0f, (sPivot.m_vScreenOutline[1] - sPivot.m_vScreenOutline[0]).Length(), 1e-2f);
    EXPECT_NEAR(6.0f, (sBrush.m_vScreenOutline[1] - sBrush.m_vScreenOutline[0]).Length(), 1e-2f);
    EXPECT_EQ(64u, m_cManipulator.GetToolHandle(2)->m_vWorldOutline.size());
    EXPECT_EQ(48u, m_cManipulator.GetToolHandle(64)->m_vScreenOutline.size());
    ExpectColour({114, 187, 255}, Pixel(vAll, Inside(*m_cManipulator.GetToolHandle(64))), "twist arc");
    EXPECT_TRUE(dvtest::GlReferenceImage("editing/bend_tool_handles", 2, 0).Matches(Image(vAll)));

    // A drag of the Y ring keeps its own bit, the pivot's and the slide brush's.
    for (const int nBit : {1, 2, 4, 8, 32, 64})
    {
        m_cManipulator.GetToolHandle(nBit)->m_vScreenOutline.clear();
        m_cManipulator.GetToolHandle(nBit)->m_vWorldOutline.clear();
    }
    m_cManipulator.SetActiveToolBits(4 | 1 | 16);
    const std::vector<unsigned char> vRingDrag = Draw(cCamera);
    for (const int nBit : {2, 8, 32, 64})
        EXPECT_TRUE(m_cManipulator.GetToolHandle(nBit)->m_vScreenOutline.empty()) << nBit;
    EXPECT_TRUE(m_cManipulator.GetToolHandle(2)->m_vWorldOutline.empty());
    EXPECT_FALSE(m_cManipulator.GetToolHandle(4)->m_vWorldOutline.empty());
    EXPECT_FALSE(m_cManipulator.GetToolHandle(1)->m_vScreenOutline.empty());
    EXPECT_TRUE(dvtest::GlReferenceImage("editing/bend_tool_y_ring_drag", 2, 0).Matches(Image(vRingDrag)));
    // The drag's end shows them all again.
    m_cManipulator.Finish();
    EXPECT_EQ(255, m_cManipulator.GetActiveToolBits());
}

TEST_F(NodeManipulatorTools, AToolDiscBehindTheNearPlaneIsNeitherDrawnNorHitAndARingAcrossItIsMarked)
{
    CHandleNode& cNode = AddHandleNode({});
    cNode.m_bHasSkin.store(true);
    Model().SetHelperNode(&cNode);
    m_cManipulator.SetEditMode(CNodeManipulator::EDIT_FREEHAND);
    // A perspective view from 10 units up with its near plane 1 unit below the eye: the disc lies between
    // the two.
    const OrlCameraDescription cCamera = dvtest::ManipulatorCamera(
        OrlVec3(0.0f, 0.0f, 10.0f), OrlVec3(0.0f, 1.0f, 0.0f), c_nSize, false, 100.0f, 1.0f);
    SHandle& sMove = *m_cManipulator.GetToolHandle(CNodeManipulator::BIT_MOVE_PIVOT);
    sMove.m_bVisible = true;
    sMove.m_vPosition = OrlVec3(0.0f, 0.0f, 9.5f);
    m_cManipulator.SetBendPixelSizes(0.01f, 0.01f, 0.01f);
    const std::vector<unsigned char> vPixels = Draw(cCamera);
    EXPECT_TRUE(sMove.m_bClipped);
    EXPECT_TRUE(sMove.m_vScreenOutline.empty());
    int nLit = 0;
    for (std::size_t i = 0; i < vPixels.size(); i += 4)
        nLit += vPixels[i] != 0 || vPixels[i + 1] != 0 || vPixels[i + 2] != 0;
    EXPECT_EQ(0, nLit);
    m_cManipulator.Hover(c_nSize / 2, c_nSize / 2, &cCamera);
    EXPECT_EQ(nullptr, m_cManipulator.GetActiveHandle());

    // A flat ring standing across the near plane, from 2 units below it to the eye's height, keeps its
    // outline, marked.
    SHandle sRing = Ring("Ring", 1.0f, 2.0f);
    sRing.m_mOrientation = OrlMatrix3(true);
    sRing.m_vPosition = OrlVec3(0.0f, 0.5f, 8.0f);
    sRing.m_nSegments = 8;
    sRing.m_fArcEnd = 1.5f;
    m_cManipulator.SetHandleScale(1.0f);
    EXPECT_TRUE(m_cManipulator.RecordOutline(sRing, cCamera));
    EXPECT_EQ(16u, sRing.m_vScreenOutline.size());
    EXPECT_TRUE(sRing.m_bClipped);
}
