/*
 * Checks how a spine node draws its bones, first as bare geometry and then through a live OpenGL
 * context. The glyph test only reads the triangles that BoneGlyph returns for one bone made by
 * hand. The drawing test fills a node, gives it a bone, selects it and reads the GL state after
 * each draw, which is why the fixture holds a context and refuses to go on without a valid one.
 */
#include "generators/CSpineNode.h"

#include "model/tree/CTreeModel.h"

#include "geometry/CBone.h"

#include "tests/generators/SpineNodeTestSupport.h"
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
        ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error();
    }
    dvtest::GlContext m_cGl;
};

TEST_F(SpineDraw, ABoneGlyphIsTwoPyramidsMeetingAFifthAlongTheBone)
{
    CBone cBone;
    cBone.m_vecStart = OrlVec3(1.0f, 2.0f, 3.0f);
    cBone.m_vecEnd = OrlVec3(1.0f, 2.0f, 13.0f);
    cBone.m_fRadius = 2.0f;
    std::vector<OrlVec3> vTriangles;
    CSpineNode::BoneGlyph(cBone, OrlVec3(1.0f, 0.0f, 0.0f), vTriangles);
    // Eight triangles of three corners, apex first: even triangles start at the bone's start, odd
    // ones at its end.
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
            EXPECT_NEAR(0.707f * 2.0f * std::sqrt(2.0f), std::hypot(c.x - 1.0f, c.y - 2.0f), 1e-4f);
        }
        // Faces point away from the bone's axis.
        const OrlVec3 n = (vTriangles[3 * t + 1] - vecApex).Cross(vTriangles[3 * t + 2] - vecApex);
        const OrlVec3 vecMiddle = (vTriangles[3 * t + 1] + vTriangles[3 * t + 2]) * 0.5f;
        // Subtracting the axis point at the middle's own height leaves a purely sideways direction
        // to compare the normal with.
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
        // Switched off before each draw, so that finding it on afterwards shows that bones were
        // drawn; levels -1 and 1 must leave it off.
        glDisable(GL_DEPTH_TEST);
        cNode.DrawImmediateModeExtras(true, sCase.nLod, static_cast<EHintFlags>(0), nullptr);
        EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError()) << sCase.nLod;
        EXPECT_EQ(sCase.bDrawn, glIsEnabled(GL_DEPTH_TEST) == GL_TRUE) << sCase.nLod;
        GLint aiMode[2] = {0, 0};
        glGetIntegerv(GL_POLYGON_MODE, aiMode);
        EXPECT_EQ(GL_FILL, aiMode[0]) << sCase.nLod;
    }
}
} // namespace
