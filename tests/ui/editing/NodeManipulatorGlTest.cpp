// The node manipulator drawn into an offscreen framebuffer at fixed cameras: the nodes asked again
// before each draw, only the edited node's valid handles drawn and recorded, nothing while the handles
// are hidden, and the handles of a selected cap (seven ring sectors) and of a selected knot (five rings,
// the position arrow and the rotation ring over its vertex frames), each checked at the places the
// recorded outlines say and compared with its reference.
#include "ui/editing/CNodeManipulator.h"

#include "generators/mesh/CKnotNode.h"

#include "tests/ui/editing/ManipulatorCamera.h"
#include "tests/ui/editing/NodeHandleNodes.h"

#include "geometry/CSkinVertex.h"

#include "tests/support/GlContext.h"
#include "tests/support/GlFramebuffer.h"
#include "tests/support/GlReferenceImage.h"
#include "tests/support/TestSysApp.h"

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
    void TearDown() override { dvtest::SysApp().SetEditMode(0); }

    // Clears, loads the camera's matrices as a view does, lets bScene draw, then the manipulator.
    std::vector<unsigned char> Draw(const OrlCameraDescription& cCamera, bool bDraw = true,
                                    const std::function<void()>& fnScene = {})
    {
        m_pFramebuffer->Begin();
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixd(cCamera.m_adProjection);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixd(cCamera.m_adModelView);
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
