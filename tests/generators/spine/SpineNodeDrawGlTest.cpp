/*
 * Checks what the spine node's drawing code hands to OpenGL, using a live context. The bone glyph
 * is judged as plain geometry, from the triangle list it fills. The bones of a selected node are
 * judged by the GL state the call leaves behind, and the helper hints by running them through
 * feedback mode, where Feedback counts the lines and points that come out of the pipeline. Those
 * counts are taken after clipping, so viewport and matrices have to be set before Feedback runs.
 */
#include "generators/spine/CSpineNode.h"

#include "model/tree/CTreeModel.h"

#include "geometry/CBone.h"

#include "tests/generators/spine/SpineNodeTestSupport.h"
#include "tests/support/GlContext.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using spinetest::Straight;

class SpineDraw : public spinetest::SpineFixture
{
protected:
    void SetUp() override
    {
        spinetest::SpineFixture::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no GL call is made without
        // a context.
        ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error();
    }
    dvtest::GlContext m_cGl;
};

// The bone runs 10 along z from 3, so the waist lies at 3 + 10/5 = 5. Two four-sided pyramids give
// 8 triangles, 24 points, the tip first in each: even triangles start at the bone's start, odd
// ones at its end.
TEST_F(SpineDraw, ABoneGlyphIsTwoPyramidsMeetingAFifthAlongTheBone)
{
    CBone cBone;
    cBone.m_vecStart = OrlVec3(1.0f, 2.0f, 3.0f);
    cBone.m_vecEnd = OrlVec3(1.0f, 2.0f, 13.0f);
    cBone.m_fRadius = 2.0f;
    std::vector<OrlVec3> vTriangles;
    CSpineNode::BoneGlyph(cBone, OrlVec3(1.0f, 0.0f, 0.0f), vTriangles);
    ASSERT_EQ(24u, vTriangles.size());
    for (std::size_t t = 0; t < 8; ++t)
    {
        const OrlVec3& vecApex = vTriangles[3 * t];
        EXPECT_EQ(t % 2 == 0 ? cBone.m_vecStart : cBone.m_vecEnd, vecApex) << t;
        for (std::size_t k = 1; k < 3; ++k)
        {
            const OrlVec3& c = vTriangles[3 * t + k];
            // Waist corners lie 2 along the bone, 0.707 x radius x sqrt(2) off its axis.
            EXPECT_NEAR(5.0f, c.z, 1e-4f);
            // 0.707 x 2 x sqrt(2) is 1.9997, not 2. The tolerance is finer than that gap, so the
            // rounded factor is part of what is checked.
            EXPECT_NEAR(0.707f * 2.0f * std::sqrt(2.0f), std::hypot(c.x - 1.0f, c.y - 2.0f), 1e-4f);
        }
        // Faces point away from the bone's axis.
        const OrlVec3 n = (vTriangles[3 * t + 1] - vecApex).Cross(vTriangles[3 * t + 2] - vecApex);
        const OrlVec3 vecMiddle = (vTriangles[3 * t + 1] + vTriangles[3 * t + 2]) * 0.5f;
        // Taking away the axis point at the same height leaves a purely radial vector; a positive
        // product means the corner order winds outward.
        EXPECT_GT(n.Dot(vecMiddle - OrlVec3(1.0f, 2.0f, vecMiddle.z)), 0.0f) << t;
    }
}

TEST_F(SpineDraw, ASelectedNodeDrawsItsBonesAndLeavesTheDepthTestOn)
{
    CSpineNode& cNode = AddSpine();
    CSpineNode::SLod& sLod = Fill(cNode, Straight(4));
    CBone cBone;
    cBone.m_vecEnd = OrlVec3(0.0f, 0.0f, 3.0f);
    cBone.m_fRadius = 0.5f;
    sLod.m_apGeometry[0]->m_vBones.push_back(cBone);
    m_cTree.Model().SetDrawFlags(0x20u | 0x100u);
    cNode.Select(true);
    struct SCase
    {
        int nLod;
        bool bDrawn;
    };
    for (const SCase& sCase : {SCase{0, true}, SCase{-1, false}, SCase{1, false}})
    {
        // The depth test is the probe: it is off before each call, so finding it on afterwards
        // shows that the bones were drawn.
        glDisable(GL_DEPTH_TEST);
        cNode.DrawImmediateModeExtras(true, sCase.nLod, static_cast<EHintFlags>(0), nullptr);
        EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError()) << sCase.nLod;
        EXPECT_EQ(sCase.bDrawn, glIsEnabled(GL_DEPTH_TEST) == GL_TRUE) << sCase.nLod;
        GLint aiMode[2] = {0, 0};
        glGetIntegerv(GL_POLYGON_MODE, aiMode);
        EXPECT_EQ(GL_FILL, aiMode[0]) << sCase.nLod;
    }
}

// The tokens of what DrawHelperHints sends down the pipeline, caught in feedback mode.
struct SFeedback
{
    int m_nLines = 0;
    int m_nPoints = 0;
    GLfloat m_afColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    GLfloat m_fLineWidth = 0.0f;
};

// The buffer has to be set before feedback mode is entered. Going back to GL_RENDER returns the
// number of values written, or a negative number if the buffer overflowed; the loop then does not
// run and the counts stay 0.
template <class TDraw>
SFeedback Feedback(TDraw draw)
{
    std::vector<GLfloat> vBuffer(4096, 0.0f);
    glFeedbackBuffer(static_cast<GLsizei>(vBuffer.size()), GL_3D, vBuffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint nValues = glRenderMode(GL_RENDER);
    SFeedback sFeedback;
    for (GLint i = 0; i < nValues;)
    {
        const GLint nToken = static_cast<GLint>(vBuffer[static_cast<std::size_t>(i)]);
        if (nToken == GL_LINE_TOKEN || nToken == GL_LINE_RESET_TOKEN)
        {
            ++sFeedback.m_nLines;
            // With GL_3D a vertex is three values, so a line takes 1 + 2 x 3 = 7 and a point 1 + 3
            // = 4, token included.
            i += 7;
        }
        else if (nToken == GL_POINT_TOKEN)
        {
            ++sFeedback.m_nPoints;
            i += 4;
        }
        else if (nToken == GL_PASS_THROUGH_TOKEN)
        {
            i += 2;
        }
        else
        {
            // The length of an unknown token is not known either, so the walk cannot find the next
            // one and stops.
            ADD_FAILURE() << "unexpected feedback token " << nToken;
            break;
        }
    }
    // Read after the draw, so these are the colour and width it left set.
    glGetFloatv(GL_CURRENT_COLOR, sFeedback.m_afColour);
    glGetFloatv(GL_LINE_WIDTH, &sFeedback.m_fLineWidth);
    return sFeedback;
}

TEST_F(SpineDraw, HelperHintsDrawThePathAsLineStripsAndTheGlyphsFromTheDisplayList)
{
    CSpineNode& cNode = AddSpine();
    Fill(cNode, Straight(5));
    cNode.m_fBaseRadius = 1.0f;
    cNode.m_fTotalLength = 5.0f;
    CSpineNode& cChild = AddSpine(&cNode);
    cChild.m_vecStartPosition = OrlVec3(0.5f, 0.0f, 0.5f);
    // The box reaches 10 each way and holds the whole path; a line clipped away would leave no
    // token and spoil the counts.
    glViewport(0, 0, 64, 64);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-10.0, 10.0, -10.0, 10.0, -10.0, 10.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    // The start, samples 0 to 2 and the child: a strip of five points, four lines, 4 pixels wide.
    const SFeedback sPath =
        Feedback([&] { cNode.DrawHelperHints(0, false, 0.0f, 1.0f, 0.6f, 0.0f, 0.0f, &cChild, 0, false); });
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
    EXPECT_EQ(4, sPath.m_nLines);
    EXPECT_EQ(0, sPath.m_nPoints);
    EXPECT_FLOAT_EQ(0.616f, sPath.m_afColour[0]);
    EXPECT_FLOAT_EQ(4.0f, sPath.m_fLineWidth);

    // Each glyph calls the display list once: here a point at the origin.
    const GLuint uiList = glGenLists(1);
    glNewList(uiList, GL_COMPILE);
    glBegin(GL_POINTS);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glEnd();
    glEndList();
    const SFeedback sGlyphs = Feedback(
        [&] { cNode.DrawHelperHints(0, true, 0.0f, 1.0f, 0.8f, 0.5f, 0.5f, &cChild, uiList, true); });
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
    EXPECT_EQ(5, sGlyphs.m_nPoints);
    EXPECT_FLOAT_EQ(0.49f, sGlyphs.m_afColour[0]);
    GLint nDepth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &nDepth);
    // Depth 1 is the stack's initial depth: each matrix pushed for a glyph has been popped.
    EXPECT_EQ(1, nDepth);

    // A hidden node draws nothing.
    cNode.Hide(true);
    const SFeedback sHidden = Feedback(
        [&] { cNode.DrawHelperHints(0, true, 0.0f, 1.0f, 0.8f, 0.5f, 0.5f, &cChild, uiList, true); });
    EXPECT_EQ(0, sHidden.m_nPoints + sHidden.m_nLines);
    glDeleteLists(uiList, 1);
}
} // namespace
