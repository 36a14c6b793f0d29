// The vertex editor's overlay drawn into a 64-pixel framebuffer (one unit a pixel): a 5 x 5 grid with its
// middle vertex selected and its neighbours soft-selected, compared with its reference (looked at: dark
// wires and points, the selected point yellow with a white dot, the four nearest points light blue, the
// white falloff circle about the middle). A document load that resized the colour lists to another
// count draws nothing until the editor is bound again. The overlay draws the picture of the skin's
// triangles drawn in line and point mode with back faces culled: a sphere is drawn both ways under
// several views and states and the frames compared.
#define GL_GLEXT_PROTOTYPES
#include "geometry/CSkin.h"
#include "geometry/CVertexEditor.h"

#include "framework/OrlCameraDescription.h"
#include "framework/OrlXMLInterface.h"
#include "tests/support/GlContext.h"
#include "tests/support/GlFramebuffer.h"
#include "tests/support/GlReferenceImage.h"

#include <QImage>

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr int c_nSize = 64;
using Rgb = std::array<unsigned char, 3>;

class VertexEditorDrawGl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error();
        m_pFramebuffer = std::make_unique<dvtest::GlFramebuffer>(c_nSize);
        ASSERT_TRUE(m_pFramebuffer->IsComplete());
        m_pFramebuffer->Begin();
        // A 5 x 5 grid from (8, 8) to (56, 56), counter-clockwise triangles facing the viewer.
        m_cSkin.SetNumVertices(25);
        for (unsigned int i = 0; i < 25; ++i)
        {
            m_cSkin.GetVertices()[i].m_vecPosition = OrlVec3(8.5f + 12.0f * static_cast<float>(i % 5),
                                                             8.5f + 12.0f * static_cast<float>(i / 5), 0.0f);
        }
        std::vector<unsigned int> vIndices;
        for (unsigned int y = 0; y < 4; ++y)
        {
            for (unsigned int x = 0; x < 4; ++x)
            {
                const unsigned int a = y * 5 + x;
                vIndices.insert(vIndices.end(), {a, a + 1, a + 6, a, a + 6, a + 5});
            }
        }
        m_cSkin.CopyIndices(vIndices);
        m_cEditor.InitFromSkin(nullptr, &m_cSkin, 0, 0);
        m_cEditor.SetSoftSelection(true);
        m_cEditor.Vertices()[12].m_bSelected = true;
        m_cEditor.UpdateSoftSelection(18.0f, CVertexEditor::FALLOFF_LINEAR);
        m_cCamera.m_vecLook = OrlVec3(0.0f, 0.0f, -1.0f);
        m_cCamera.m_vecRight = OrlVec3(1.0f, 0.0f, 0.0f);
        m_cCamera.m_vecUp = OrlVec3(0.0f, 1.0f, 0.0f);
    }
    void TearDown() override { glDisable(GL_CULL_FACE); }

    QImage Frame() { return dvtest::ImageFromReadBack(m_pFramebuffer->ReadPixels(), c_nSize, c_nSize); }
    Rgb At(int nX, int nY)
    {
        const std::vector<unsigned char> vPixels = m_pFramebuffer->ReadPixels();
        const unsigned char* pPixel = &vPixels[static_cast<std::size_t>(nY * c_nSize + nX) * 4];
        return {pPixel[0], pPixel[1], pPixel[2]};
    }

    dvtest::GlContext m_cGl;
    std::unique_ptr<dvtest::GlFramebuffer> m_pFramebuffer;
    CSkin m_cSkin;
    CVertexEditor m_cEditor{0, 0};
    OrlCameraDescription m_cCamera;
};
} // namespace

TEST_F(VertexEditorDrawGl, SelectedPointsAreYellowTheirNeighboursTintedAndTheCircleWhite)
{
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    m_cEditor.Draw(&m_cCamera);
    EXPECT_TRUE(dvtest::GlReferenceImage("geometry/vertex_editor_overlay").Matches(Frame()));
    // The middle vertex (32, 32): a white dot inside a yellow point.
    EXPECT_EQ(At(32, 32), (Rgb{255, 255, 255}));
    EXPECT_EQ(At(35, 35), (Rgb{255, 255, 0}));
    // A neighbour 12 away with a radius of 18: weight 1/3 of the way to light blue.
    const Rgb cSoft = At(47, 35);
    EXPECT_NEAR(cSoft[0], 255.0 * (0.2 + 0.247 / 3.0), 2.0);
    EXPECT_NEAR(cSoft[2], 255.0 / 3.0, 2.0);
    // The circle 18 from the middle, drawn over the diagonal neighbour's point at 45 degrees.
    EXPECT_EQ(At(45, 45), (Rgb{255, 255, 255}));
}

TEST_F(VertexEditorDrawGl, ColourListsOfAnotherCountThanTheSkinDrawNothing)
{
    // A document of four moves loaded into the bound editor (an undo restoring the node's data).
    CVertexEditor cSaved(0, 0);
    cSaved.Moves().assign(4, OrlVec3(0.0f, 0.0f, 0.0f));
    cSaved.Rotations().assign(4, OrlMatrix3());
    OrlMasterXMLInterface cXml;
    cXml.NewData("Editor", "");
    ASSERT_TRUE(cSaved.Save(&cXml));
    m_cEditor.Load(&cXml);
    ASSERT_EQ(m_cEditor.WireColours().size(), 4u);

    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    m_cEditor.Draw(&m_cCamera);
    const std::vector<unsigned char> vPixels = m_pFramebuffer->ReadPixels();
    int nLit = 0;
    for (std::size_t i = 0; i < vPixels.size(); i += 4)
        nLit += vPixels[i] != 0 || vPixels[i + 1] != 0 || vPixels[i + 2] != 0 ? 1 : 0;
    EXPECT_EQ(nLit, 0);

    // The next binding mends the lists, and the overlay is back.
    m_cEditor.InitFromSkin(nullptr, &m_cSkin, 0, 0);
    m_cEditor.Draw(&m_cCamera);
    EXPECT_NE(At(32, 32), (Rgb{0, 0, 0}));
}

namespace
{
// The overlay as the skin's triangles drawn three times in polygon mode: the picture the editor's
// drawing must give.
void DrawByTriangles(const CVertexEditor& cEditor)
{
    const CSkin* pSkin = cEditor.GetSkin();
    const GLsizei nIndices = static_cast<GLsizei>(pSkin->GetNumIndices() / 3 * 3);
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_POLYGON_BIT | GL_LINE_BIT | GL_POINT_BIT);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnable(GL_CULL_FACE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(CSkinVertex), &pSkin->GetVertices()->m_vecPosition);
    glColorPointer(3, GL_FLOAT, sizeof(OrlVec3), cEditor.WireColours().data());
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glLineWidth(2.0f);
    glDrawElements(GL_TRIANGLES, nIndices, GL_UNSIGNED_INT, pSkin->GetIndices());
    glEnable(GL_POLYGON_OFFSET_POINT);
    glPolygonOffset(0.0f, -20.0f);
    glPolygonMode(GL_FRONT_AND_BACK, GL_POINT);
    glPointSize(10.0f);
    glDrawElements(GL_TRIANGLES, nIndices, GL_UNSIGNED_INT, pSkin->GetIndices());
    glColorPointer(3, GL_FLOAT, sizeof(OrlVec3), cEditor.DotColours().data());
    glPolygonOffset(0.0f, -30.0f);
    glPointSize(3.0f);
    glDrawElements(GL_TRIANGLES, nIndices, GL_UNSIGNED_INT, pSkin->GetIndices());
    glPopClientAttrib();
    glPopAttrib();
}

// A sphere of radius 1 from nRings x nSegments cells with a seam and two poles of repeated vertices
// (their triangles have no area), outward faces counter-clockwise.
void MakeSphere(CSkin& cSkin, unsigned int nRings, unsigned int nSegments)
{
    const unsigned int nRow = nSegments + 1;
    cSkin.SetNumVertices((nRings + 1) * nRow);
    for (unsigned int i = 0; i <= nRings; ++i)
    {
        const double dTheta = 3.14159265358979 * i / nRings;
        for (unsigned int j = 0; j <= nSegments; ++j)
        {
            const double dPhi = 2.0 * 3.14159265358979 * j / nSegments;
            cSkin.GetVertices()[i * nRow + j].m_vecPosition = OrlVec3(
                static_cast<float>(std::sin(dTheta) * std::cos(dPhi)), static_cast<float>(std::cos(dTheta)),
                static_cast<float>(-std::sin(dTheta) * std::sin(dPhi)));
        }
    }
    std::vector<unsigned int> vIndices;
    for (unsigned int i = 0; i < nRings; ++i)
    {
        for (unsigned int j = 0; j < nSegments; ++j)
        {
            const unsigned int a = i * nRow + j;
            vIndices.insert(vIndices.end(), {a, a + nRow, a + nRow + 1, a, a + nRow + 1, a + 1});
        }
    }
    cSkin.CopyIndices(vIndices);
}

struct SOverlayView
{
    const char* m_szName;
    unsigned int m_nRings;
    bool m_bPerspective;
    // The surface drawn first into the depth buffer, and the overlay depth-tested (less or equal).
    bool m_bDepth;
    GLenum m_eFrontFace;
    GLenum m_eCullFace;
    // The node manipulator's state: blending and smooth lines.
    bool m_bBlendSmooth;
};

class VertexEditorDrawViews : public ::testing::TestWithParam<SOverlayView>
{
protected:
    static constexpr int c_nSide = 128;

    void SetUp() override
    {
        ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error();
        m_pFramebuffer = std::make_unique<dvtest::GlFramebuffer>(c_nSide, true);
        ASSERT_TRUE(m_pFramebuffer->IsComplete());
        const SOverlayView& sView = GetParam();
        MakeSphere(m_cSkin, sView.m_nRings, 2 * sView.m_nRings);
        m_cEditor.InitFromSkin(nullptr, &m_cSkin, 0, 0);
        m_cEditor.SetSoftSelection(true);
        const unsigned int nRow = 2 * sView.m_nRings + 1;
        m_cEditor.Vertices()[sView.m_nRings / 2 * nRow + 3].m_bSelected = true;
        m_cEditor.Vertices()[sView.m_nRings / 2 * nRow + 4].m_bSelected = true;
        m_cEditor.UpdateSoftSelection(0.9f, CVertexEditor::FALLOFF_LINEAR);
    }

    // One frame: the view, the surface when depth-tested, then fnOverlay.
    template <class Overlay>
    QImage Frame(Overlay fnOverlay)
    {
        const SOverlayView& sView = GetParam();
        m_pFramebuffer->Begin();
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        if (sView.m_bPerspective)
            glFrustum(-0.05, 0.05, -0.05, 0.05, 0.1, 10.0);
        else
            glOrtho(-1.3, 1.3, -1.3, 1.3, -5.0, 5.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslatef(0.0f, 0.0f, -3.0f);
        glRotatef(35.0f, 1.0f, 0.0f, 0.0f);
        glRotatef(20.0f, 0.0f, 1.0f, 0.0f);
        glFrontFace(sView.m_eFrontFace);
        glCullFace(sView.m_eCullFace);
        if (sView.m_bDepth)
        {
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
            glEnableClientState(GL_VERTEX_ARRAY);
            glVertexPointer(3, GL_FLOAT, sizeof(CSkinVertex), &m_cSkin.GetVertices()->m_vecPosition);
            glColor3f(0.3f, 0.3f, 0.3f);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_cSkin.GetNumIndices()), GL_UNSIGNED_INT,
                           m_cSkin.GetIndices());
            glDisableClientState(GL_VERTEX_ARRAY);
        }
        if (sView.m_bBlendSmooth)
        {
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
            glEnable(GL_LINE_SMOOTH);
        }
        fnOverlay();
        glDisable(GL_BLEND);
        glDisable(GL_LINE_SMOOTH);
        glDisable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glFrontFace(GL_CCW);
        glCullFace(GL_BACK);
        return dvtest::ImageFromReadBack(m_pFramebuffer->ReadPixels(), c_nSide, c_nSide);
    }

    dvtest::GlContext m_cGl;
    std::unique_ptr<dvtest::GlFramebuffer> m_pFramebuffer;
    CSkin m_cSkin;
    CVertexEditor m_cEditor{0, 0};
};
} // namespace

TEST_P(VertexEditorDrawViews, TheOverlayIsTheTrianglesDrawnInLineAndPointMode)
{
    const QImage cExpected = Frame([this] { DrawByTriangles(m_cEditor); });
    const QImage cDrawn = Frame([this] { m_cEditor.Draw(nullptr); });
    // Something of the overlay shows beyond the surface's own grey.
    int nOverlay = 0;
    for (int y = 0; y < c_nSide; ++y)
        for (int x = 0; x < c_nSide; ++x)
            nOverlay += qGreen(cExpected.pixel(x, y)) > 100 || qRed(cExpected.pixel(x, y)) > 100 ? 1 : 0;
    if (GetParam().m_eCullFace == GL_FRONT_AND_BACK)
        EXPECT_EQ(nOverlay, 0);
    else
        EXPECT_GT(nOverlay, 50);
    EXPECT_EQ(dvtest::GlReferenceImage::DifferingPixels(cDrawn, cExpected, 2), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Views, VertexEditorDrawViews,
    ::testing::Values(SOverlayView{"Flat", 8, false, false, GL_CCW, GL_BACK, false},
                      SOverlayView{"Perspective", 8, true, false, GL_CCW, GL_BACK, false},
                      SOverlayView{"DenseInPerspective", 24, true, false, GL_CCW, GL_BACK, false},
                      SOverlayView{"DepthTested", 12, true, true, GL_CCW, GL_BACK, false},
                      SOverlayView{"DenseDepthTested", 24, true, true, GL_CCW, GL_BACK, false},
                      SOverlayView{"ClockwiseFront", 12, true, true, GL_CW, GL_BACK, false},
                      SOverlayView{"BothCulled", 12, true, false, GL_CCW, GL_FRONT_AND_BACK, false},
                      SOverlayView{"BlendedSmoothLines", 12, true, true, GL_CCW, GL_BACK, true},
                      SOverlayView{"DenseBlendedSmoothLines", 40, true, true, GL_CCW, GL_BACK, true},
                      SOverlayView{"DenseBlendedWithoutDepth", 40, false, false, GL_CCW, GL_BACK, true}),
    [](const ::testing::TestParamInfo<SOverlayView>& sInfo) { return std::string(sInfo.param.m_szName); });
