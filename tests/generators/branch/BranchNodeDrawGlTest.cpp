// The branch's overlays drawn into an offscreen framebuffer with a depth buffer, whose pixels are the
// model's x and y units; a near blue wall stands for the mesh that some overlays are drawn over.

#include "generators/branch/CBranchNode.h"

#include "generators/branch/SWeldData.h"
#include "geometry/CBone.h"
#include "geometry/SBranchWindData.h"

#include "tests/generators/branch/BranchNodeFixture.h"
#include "tests/support/GlContext.h"
#include "tests/support/GlFramebuffer.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr int c_nSize = 32;
using Rgb = std::array<int, 3>;
constexpr Rgb c_cBlack = {0, 0, 0};
constexpr Rgb c_cBlue = {0, 0, 255};
constexpr Rgb c_cRed = {255, 0, 0};
constexpr Rgb c_cGreen = {0, 255, 0};
constexpr Rgb c_cYellow = {255, 255, 0};
// Bits for the model's draw flags, handed on by Draw. The spine and wind origin tests pass 0, so
// those overlays depend on selection or on the helper node and not on a flag.
constexpr unsigned int c_uiBones = 0x20;
constexpr unsigned int c_uiHints = 0x80;
constexpr unsigned int c_uiCages = 0x100000;

// A test sets up the node, then calls Begin, Draw and At in that order. At reads the copy of the
// pixels that Draw took, not the framebuffer itself, so anything drawn later stays unseen until
// the pixels are read again.
class BranchOverlayGl : public dvtest::BranchFixture
{
protected:
    void SetUp() override
    {
        dvtest::BranchFixture::SetUp();
        // A fatal assertion here ends SetUp and keeps the test body from running, so no drawing is
        // tried without a working context.
        ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error();
        m_pFramebuffer = std::make_unique<dvtest::GlFramebuffer>(c_nSize, true);
        ASSERT_TRUE(m_pFramebuffer->IsComplete());
        m_pNode = &AddBranch(nullptr);
        // The node is only marked as positioned and skinned, without being computed. The tests
        // place the samples, bones or faces they need by hand.
        m_pNode->m_bValidPosition.store(true);
        m_pNode->m_bHasSkin.store(true);
    }
    void TearDown() override
    {
        // GL state and the application's edit mode are not members of this fixture, so they are
        // put back for whatever runs next. The model's helper pointer is cleared while the node it
        // names still exists.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        dvtest::SysApp().SetEditMode(0);
        m_cTree.Model().SetHelperNode(nullptr);
    }

    // The node alone selected or not, its generator not (in generator editing a node's selection
    // selects its generator).
    void SelectNode(bool bSelected)
    {
        // The qualified call goes straight to the base class and bypasses overrides, so selecting
        // the node cannot pull its generator along.
        m_pNode->OrlSandboxIcon::Select(bSelected);
        m_cGenerator.OrlSandboxIcon::Select(false);
    }
    // Clears, then covers the view with a blue wall near the viewer, depth-tested.
    void Begin(bool bWall)
    {
        m_pFramebuffer->Begin();
        glEnable(GL_DEPTH_TEST);
        // The wall at z 0.9 is nearer than the spine samples and the failed weld at -0.9. Under
        // GL_LESS those stay hidden unless an overlay gets round the depth test, which is what
        // tells "over the mesh" from "behind it".
        glDepthFunc(GL_LESS);
        if (bWall)
        {
            glColor4f(0.0f, 0.0f, 1.0f, 1.0f);
            glBegin(GL_QUADS);
            glVertex3f(0.0f, 0.0f, 0.9f);
            glVertex3f(32.0f, 0.0f, 0.9f);
            glVertex3f(32.0f, 32.0f, 0.9f);
            glVertex3f(0.0f, 32.0f, 0.9f);
            glEnd();
        }
    }
    void Draw(unsigned int uiFlags, int nHints = 0)
    {
        m_cTree.Model().SetDrawFlags(uiFlags);
        m_pNode->DrawImmediateModeExtras(false, 0, static_cast<EHintFlags>(nHints), nullptr);
        // Reading the error right after drawing ties a failure to this overlay. Reading it also
        // clears it, so it does not show up in the next case.
        EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
        m_vPixels = m_pFramebuffer->ReadPixels();
    }
    Rgb At(int nX, int nY) const
    {
        // Four bytes for each pixel, row after row: pixel (16, 16) starts at (16 * 32 + 16) * 4 =
        // 2112. The fourth byte, alpha, is left out.
        const unsigned char* p = &m_vPixels[static_cast<std::size_t>(nY * c_nSize + nX) * 4];
        return {p[0], p[1], p[2]};
    }
    // Samples along y = 16.5 at x = 4.5, 8.5, ... 28.5, far from the viewer.
    void Spine(std::vector<CSpineVertex>& vSamples) const
    {
        vSamples.clear();
        for (int i = 0; i < 7; ++i)
        {
            CSpineVertex sSample;
            // The halves put each sample at the centre of a pixel: sample 3 at x 16.5 lights pixel
            // 16, with no doubt about which side it rounds to.
            sSample.m_vPosition = OrlVec3(4.5f + 4.0f * static_cast<float>(i), 16.5f, -0.9f);
            vSamples.push_back(sSample);
        }
    }

    dvtest::GlContext m_cGl;
    std::unique_ptr<dvtest::GlFramebuffer> m_pFramebuffer;
    CBranchNode* m_pNode = nullptr;
    std::vector<unsigned char> m_vPixels;
};

TEST_F(BranchOverlayGl, ASelectedSpineOnlyBranchShowsItsSpineInYellowOverTheMesh)
{
    Spine(m_pNode->m_cLod0.m_cGeometry.m_vSamples);
    struct SCase
    {
        int m_nSkin;
        bool m_bSelected;
        bool m_bDrawn;
    };
    // The spine shows only when both conditions hold, the spine-only skin type and the selection;
    // each of the other two cases takes one of them away.
    const SCase asCases[] = {
        {CBranchNode::SKIN_SPINE_ONLY, true, true},
        {CBranchNode::SKIN_SPINE_ONLY, false, false},
        {CBranchNode::SKIN_POLYGONS, true, false},
    };
    for (const SCase& sCase : asCases)
    {
        Set(*m_pNode, CBranchNode::REC_SKIN_TYPE, sCase.m_nSkin);
        SelectNode(sCase.m_bSelected);
        Begin(true);
        Draw(0u);
        const Rgb cExpected = sCase.m_bDrawn ? c_cYellow : c_cBlue;
        // A sample's point and the line between two samples.
        EXPECT_EQ(cExpected, At(16, 16)) << sCase.m_nSkin << sCase.m_bSelected;
        // Pixel 14 lies between the samples at 12.5 and 16.5, so only the connecting line can
        // colour it.
        EXPECT_EQ(cExpected, At(14, 16)) << sCase.m_nSkin << sCase.m_bSelected;
        EXPECT_EQ(c_cBlue, At(16, 24));
        // Filled with -1 beforehand so that a query that writes nothing cannot pass for the
        // default range of 0 to 1. Drawing over the mesh must leave the depth range and the depth
        // test as they were, or later geometry would be sorted wrongly.
        GLfloat afRange[2] = {-1.0f, -1.0f};
        glGetFloatv(GL_DEPTH_RANGE, afRange);
        EXPECT_EQ(0.0f, afRange[0]);
        EXPECT_EQ(1.0f, afRange[1]);
        EXPECT_EQ(GL_TRUE, glIsEnabled(GL_DEPTH_TEST));
    }
}

TEST_F(BranchOverlayGl, AFailedWeldShowsItsPointAndDirectionOverTheMeshWhileWeldingIsOn)
{
    SelectNode(true);
    // The base radius sets the length of the direction line: from x 8.5 it runs to 16.5, so pixel
    // 15 is covered and pixel 20 is not.
    m_pNode->m_fRadius = 8.0f;
    m_pNode->m_pWeldData = std::make_unique<SWeldData>();
    m_pNode->m_pWeldData->m_vecFailedRayOrigin = OrlVec3(8.5f, 16.5f, -0.9f);
    m_pNode->m_pWeldData->m_vecFailedRayDirection = OrlVec3(1.0f, 0.0f, 0.0f);
    struct SCase
    {
        bool m_bEnabled;
        bool m_bWelded;
        bool m_bWall;
        Rgb m_cPoint;
    };
    // The first two cases differ only in whether welding is enabled, and that alone decides if the
    // point shows through the wall. The last case has a weld that succeeded, so the stored ray is
    // not drawn at all.
    const SCase asCases[] = {
        {true, false, true, c_cRed},
        // Without welding the point is depth-tested: hidden by the mesh, seen without it.
        {false, false, true, c_cBlue},
        {false, false, false, c_cRed},
        {true, true, true, c_cBlue},
    };
    for (const SCase& sCase : asCases)
    {
        Set(*m_pNode, CBranchNode::REC_WELDING_ENABLED, sCase.m_bEnabled);
        m_pNode->m_bWelded = sCase.m_bWelded;
        Begin(sCase.m_bWall);
        Draw(c_uiHints);
        EXPECT_EQ(sCase.m_cPoint, At(8, 16)) << sCase.m_bEnabled << sCase.m_bWelded << sCase.m_bWall;
        // The direction line runs the base radius along the direction.
        EXPECT_EQ(sCase.m_cPoint, At(15, 16)) << sCase.m_bEnabled << sCase.m_bWelded << sCase.m_bWall;
        EXPECT_NE(c_cRed, At(20, 16));
    }
    // Without the hints flag nothing is drawn.
    Set(*m_pNode, CBranchNode::REC_WELDING_ENABLED, true);
    // The last case left this set to true. Without the reset a black pixel could be due to the
    // finished weld instead of the absent flag.
    m_pNode->m_bWelded = false;
    Begin(false);
    Draw(0u);
    EXPECT_EQ(c_cBlack, At(8, 16));
}

TEST_F(BranchOverlayGl, ABendBrushWhoseEndsMeetDrawsOnePointOfTheMaximumSize)
{
    Spine(m_pNode->m_vSpine);
    // Five samples make the indices 0 to 4, so the fractions 0.6 and 0.4 fall at 2.4 and 1.6 and
    // both round to 2.
    m_pNode->m_vSpine.resize(5);
    Begin(false);
    glDisable(GL_DEPTH_TEST);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // Both ends round to sample 2, at x = 12.5.
    m_pNode->DrawBendBrush(0.6f, 0.4f, 0.1f, 1.0f, 7.0f, true);
    // DrawBendBrush is called directly and not through Draw, so the pixels have to be fetched here
    // before At can be used.
    m_vPixels = m_pFramebuffer->ReadPixels();
    int nLit = 0;
    for (int y = 0; y < c_nSize; ++y)
    {
        for (int x = 0; x < c_nSize; ++x)
        {
            if (At(x, y) != c_cBlack)
            {
                ++nLit;
                EXPECT_LE(std::abs(x - 12), 3) << x << "," << y;
                EXPECT_LE(std::abs(y - 16), 3) << x << "," << y;
            }
        }
    }
    // A point of size 7 centred on (12.5, 16.5) covers x 9 to 15 and y 13 to 19, 7 * 7 = 49
    // pixels. The count proves that the maximum size was used, and the limits above that there is
    // no second point.
    EXPECT_EQ(49, nLit);
}

TEST_F(BranchOverlayGl, SelectedBonesAreDrawnAsGreyGlyphsAndLeaveTheStateFilledAndDepthTested)
{
    m_pNode->m_cLod0.m_cGeometry.m_vSamples.resize(1);
    CBone cBone;
    cBone.m_vecStart = OrlVec3(16.0f, 4.0f, 0.0f);
    cBone.m_vecEnd = OrlVec3(16.0f, 28.0f, 0.0f);
    cBone.m_fRadius = 5.0f;
    m_pNode->m_cLod0.m_cGeometry.m_vBones.push_back(cBone);
    for (const bool bSelected : {true, false})
    {
        SelectNode(bSelected);
        Begin(false);
        // The glyph is flattened into the clip volume.
        glScalef(1.0f, 1.0f, 0.1f);
        Draw(c_uiBones);
        const Rgb cFace = At(16, 14);
        if (bSelected)
        {
            // These are about 0.5, 0.55 and 0.6 of 255; the tolerance of 3 leaves room for
            // rounding and slight shading.
            EXPECT_NEAR(128, cFace[0], 3);
            EXPECT_NEAR(140, cFace[1], 3);
            EXPECT_NEAR(153, cFace[2], 3);
        }
        else
        {
            EXPECT_EQ(c_cBlack, cFace);
        }
        // The query may return a front and a back mode, hence two elements. A line mode left
        // behind by the glyph would turn all later polygons into wireframe.
        GLint aiMode[2] = {0, 0};
        glGetIntegerv(GL_POLYGON_MODE, aiMode);
        EXPECT_EQ(GL_FILL, aiMode[0]);
        EXPECT_EQ(GL_TRUE, glIsEnabled(GL_DEPTH_TEST));
    }
}

TEST_F(BranchOverlayGl, TheShapeControlSphereShowsItsCentreAndACircleFacingTheCamera)
{
    SelectNode(true);
    m_pNode->m_bShaped.store(true);
    m_pNode->m_vecShapeCenter = OrlVec3(16.5f, 16.5f, 0.0f);
    m_pNode->m_fShapeRadius = 10.0f;
    for (const int nStyle : {1, 0})
    {
        Set(*m_pNode, CBranchNode::REC_SHAPE_STYLE, nStyle);
        // The centre is at z 0, behind the wall at 0.9, so a green pixel also shows that the mark
        // is drawn over the mesh.
        Begin(true);
        Draw(c_uiHints);
        EXPECT_EQ(nStyle == 1 ? c_cGreen : c_cBlue, At(16, 16)) << nStyle;
        // Black rim of the centre mark, white circle at the radius.
        EXPECT_EQ(nStyle == 1 ? c_cBlack : c_cBlue, At(16, 22)) << nStyle;
        // Centre 16.5 plus radius 10 is 26.5, which falls in pixel 26. Only red and green are
        // tested, because the wall is blue already and has neither of them; the limit of 200
        // accepts a line that is not pure white.
        const Rgb cCircle = At(26, 16);
        EXPECT_EQ(nStyle == 1, cCircle[0] > 200 && cCircle[1] > 200) << nStyle;
    }
}

TEST_F(BranchOverlayGl, CagesShowInEditingModesEvenUnselectedAndHiddenInTheColourOfTheirState)
{
    m_pNode->m_bSubDivision = true;
    m_pNode->m_pSubDData = std::make_unique<CBranchNode::SSubDData>();
    SSubDivFace sFace;
    // The corners sit on pixel centres, so the left edge runs along pixel column 4 and passes (4,
    // 16), which is the pixel sampled below.
    const OrlVec3 avecCorners[4] = {
        {4.5f, 4.5f, 0.0f}, {27.5f, 4.5f, 0.0f}, {27.5f, 27.5f, 0.0f}, {4.5f, 27.5f, 0.0f}};
    for (std::size_t c = 0; c < 4; ++c)
    {
        sFace[c].m_vecPosition = avecCorners[c];
    }
    m_pNode->m_pSubDData->m_vFaces.push_back(sFace);
    const Rgb cOrange = {255, 128, 0};
    struct SCase
    {
        int m_nEditMode;
        bool m_bSelected;
        bool m_bFailed;
        bool m_bHidden;
        unsigned int m_uiFlags;
        Rgb m_cEdge;
    };
    // Read in order, the cases set the priorities. Editing modes 1 and 2 show the cage without a
    // selection, red if it failed and even when the node is hidden. In mode 0 only a selected node
    // shows it, and yellow wins over the red of a failure. Without the cage flag nothing appears,
    // even in an editing mode.
    const SCase asCases[] = {
        {1, false, false, false, c_uiCages, cOrange}, {2, false, true, true, c_uiCages, c_cRed},
        {0, true, true, false, c_uiCages, c_cYellow}, {0, false, false, false, c_uiCages, c_cBlack},
        {1, false, false, false, 0u, c_cBlack},
    };
    for (const SCase& sCase : asCases)
    {
        dvtest::SysApp().SetEditMode(sCase.m_nEditMode);
        SelectNode(sCase.m_bSelected);
        m_pNode->m_pSubDData->m_bFailed = sCase.m_bFailed;
        m_pNode->Hide(sCase.m_bHidden);
        Begin(false);
        Draw(sCase.m_uiFlags);
        const Rgb cEdge = At(4, 16);
        // Half intensity is 127.5 and may be stored as 127 or 128, so red and green get a
        // tolerance of 1.
        EXPECT_NEAR(sCase.m_cEdge[0], cEdge[0], 1) << sCase.m_nEditMode << sCase.m_bSelected;
        EXPECT_NEAR(sCase.m_cEdge[1], cEdge[1], 1) << sCase.m_nEditMode << sCase.m_bSelected;
        EXPECT_EQ(sCase.m_cEdge[2], cEdge[2]) << sCase.m_nEditMode << sCase.m_bSelected;
        // Outlines only.
        EXPECT_EQ(c_cBlack, At(16, 16));
        GLint aiMode[2] = {0, 0};
        glGetIntegerv(GL_POLYGON_MODE, aiMode);
        EXPECT_EQ(GL_FILL, aiMode[0]);
    }
}

TEST_F(BranchOverlayGl, TheHelperNodeShowsTheWindOriginsOfItsFirstVertex)
{
    SelectNode(true);
    CSkin& cSkin = m_pNode->m_cLod0.m_cGeometry.m_cSkin;
    cSkin.SetNumVertices(1);
    // Each origin is packed into a single float of the vertex's wind data, the first in slot 0 and
    // the second in slot 3.
    const float fFirst = PackArbitraryVector(OrlVec3(8.0f, 8.0f, 0.0f));
    const float fSecond = PackArbitraryVector(OrlVec3(22.0f, 22.0f, 0.0f));
    cSkin.GetVertices()[0].m_sWindData.m_afData[0] = fFirst;
    cSkin.GetVertices()[0].m_sWindData.m_afData[3] = fSecond;
    // The expected pixels come from unpacking the stored values again, not from 8 and 22, so
    // precision lost in packing cannot shift the point away from the pixel that is read.
    const OrlVec3 vecFirst = UnpackArbitraryVector(fFirst);
    const OrlVec3 vecSecond = UnpackArbitraryVector(fSecond);
    for (const bool bHelper : {true, false})
    {
        // The node stays selected in both cases; only its role as the model's helper node decides
        // whether the two points appear.
        m_cTree.Model().SetHelperNode(bHelper ? m_pNode : nullptr);
        Begin(false);
        Draw(0u);
        EXPECT_EQ(bHelper ? c_cRed : c_cBlack, At(static_cast<int>(vecFirst.x), static_cast<int>(vecFirst.y)))
            << bHelper;
        EXPECT_EQ(bHelper ? c_cGreen : c_cBlack,
                  At(static_cast<int>(vecSecond.x), static_cast<int>(vecSecond.y)))
            << bHelper;
    }
}
} // namespace
