#include "geometry/CSkin.h"

#include "framework/OrlMatrix.h"
#include "tests/support/GlContext.h"
#include "tests/support/GlFramebuffer.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <memory>
#include <vector>

namespace
{
constexpr int c_nSize = 32;

using Rgb = std::array<unsigned char, 3>;
constexpr Rgb c_cBlack = {0, 0, 0};
constexpr Rgb c_cRed = {255, 0, 0};
constexpr Rgb c_cGreen = {0, 255, 0};
constexpr Rgb c_cBlue = {0, 0, 255};

// One vertex at (x, y) used by one triangle, with normal up, tangent right and binormal down.
CSkin OneVertex(float fX, float fY)
{
    CSkin cSkin;
    cSkin.SetNumVertices(1);
    CSkinVertex& cVertex = cSkin.GetVertices()[0];
    cVertex.m_vecPosition = OrlVec3(fX, fY, 0.0f);
    cVertex.m_vecNormal = OrlVec3(0.0f, 1.0f, 0.0f);
    cVertex.m_vecTangent = OrlVec3(1.0f, 0.0f, 0.0f);
    cVertex.m_vecBinormal = OrlVec3(0.0f, -1.0f, 0.0f);
    cSkin.CopyIndices({0, 0, 0});
    return cSkin;
}

// A square from (x0, y0) to (x1, y1) as two triangles, counter-clockwise or clockwise.
CSkin Square(float fX0, float fY0, float fX1, float fY1, bool bCounterClockwise)
{
    CSkin cSkin;
    cSkin.SetNumVertices(4);
    cSkin.GetVertices()[0].m_vecPosition = OrlVec3(fX0, fY0, 0.0f);
    cSkin.GetVertices()[1].m_vecPosition = OrlVec3(fX1, fY0, 0.0f);
    cSkin.GetVertices()[2].m_vecPosition = OrlVec3(fX1, fY1, 0.0f);
    cSkin.GetVertices()[3].m_vecPosition = OrlVec3(fX0, fY1, 0.0f);
    if (bCounterClockwise)
    {
        cSkin.CopyIndices({0, 1, 2, 0, 2, 3});
    }
    else
    {
        cSkin.CopyIndices({0, 2, 1, 0, 3, 2});
    }
    return cSkin;
}

class SkinDrawGl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error();
        m_pFramebuffer = std::make_unique<dvtest::GlFramebuffer>(c_nSize);
        ASSERT_TRUE(m_pFramebuffer->IsComplete());
        m_pFramebuffer->Begin();
        dvtest::SysApp().Clear();
    }
    void TearDown() override
    {
        glDisable(GL_CULL_FACE);
        dvtest::SysApp().Clear();
    }

    Rgb At(int nX, int nY)
    {
        const std::vector<unsigned char> vPixels = m_pFramebuffer->ReadPixels();
        const unsigned char* pPixel = &vPixels[static_cast<std::size_t>(nY * c_nSize + nX) * 4];
        return {pPixel[0], pPixel[1], pPixel[2]};
    }

    dvtest::GlContext m_cGl;
    std::unique_ptr<dvtest::GlFramebuffer> m_pFramebuffer;
};
} // namespace

TEST_F(SkinDrawGl, FramesAreDrawnAsColouredLinesOfTheNormalSize)
{
    dvtest::SysApp().SetNormalSize(4.0f);
    const CSkin cSkin = OneVertex(16.5f, 16.5f);
    cSkin.DrawExtras(0.0f, false, nullptr, false, 2.0f);
    EXPECT_EQ(At(16, 22), c_cBlue);
    EXPECT_EQ(At(22, 16), c_cRed);
    EXPECT_EQ(At(16, 10), c_cGreen);
    // Eight units long: nothing beyond.
    EXPECT_EQ(At(16, 27), c_cBlack);
    GLfloat fWidth = 0.0f;
    glGetFloatv(GL_LINE_WIDTH, &fWidth);
    EXPECT_EQ(fWidth, 1.0f);
}

TEST_F(SkinDrawGl, FramesStartWhereTheAnchorsAndTheTransformPutTheVertex)
{
    struct SCase
    {
        const char* m_szName;
        bool m_bRelative;
        bool m_bOwnAnchors;
        bool m_bAddAnchor;
        bool m_bIgnoreOwnAnchors;
        bool m_bTransform;
        int m_nX;
    };
    // The vertex sits at x 4.5; the skin's anchor is 8 to the right, the vertex's own 16, the transform
    // moves 2.
    const SCase asCases[] = {
        {"plain", false, false, false, false, false, 4},
        {"relative", true, false, false, false, false, 12},
        {"anchor asked for", false, false, true, false, false, 12},
        {"transformed, anchor after", true, false, false, false, true, 14},
        {"own anchors", false, true, false, false, true, 20},
        {"own anchors ignored", false, true, false, true, false, 4},
    };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        glClear(GL_COLOR_BUFFER_BIT);
        CSkin cSkin = OneVertex(4.5f, 4.5f);
        cSkin.GetVertices()[0].m_vecAnchor = OrlVec3(16.0f, 0.0f, 0.0f);
        cSkin.SetPositionOffset(OrlVec3(8.0f, 0.0f, 0.0f), sCase.m_bRelative);
        cSkin.SetOwnAnchors(sCase.m_bOwnAnchors);
        OrlMatrix4 matMove;
        matMove[12] = 2.0f;
        cSkin.DrawExtras(0.0f, sCase.m_bAddAnchor, sCase.m_bTransform ? &matMove : nullptr,
                         sCase.m_bIgnoreOwnAnchors, 3.0f);
        EXPECT_EQ(At(sCase.m_nX, 6), c_cBlue);
    }
}

TEST_F(SkinDrawGl, SolidTrianglesCullTheirBackFaces)
{
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    Square(0, 0, 16, 32, true).DrawSolidTrianglesImmediateMode(false);
    Square(16, 0, 32, 32, false).DrawSolidTrianglesImmediateMode(true);
    EXPECT_EQ(At(8, 8), (Rgb{255, 255, 255}));
    EXPECT_EQ(At(24, 8), c_cBlack);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
}

TEST_F(SkinDrawGl, PointsAndVelocitiesAreDrawnAtTheVertices)
{
    glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
    CSkin cSkin = OneVertex(4.5f, 4.5f);
    cSkin.DrawPoints();
    EXPECT_EQ(At(4, 4), c_cGreen);

    cSkin.GetExtras()[0].m_vecVelocity = OrlVec3(0.0f, 2.0f, 0.0f);
    cSkin.DrawVelocities(0.0f, false);
    EXPECT_EQ(At(4, 9), c_cRed);
    EXPECT_EQ(At(4, 12), c_cBlack);
}
