// The vertex editor's overlay drawn into a 64-pixel framebuffer (one unit a pixel): a 5 x 5 grid with its
// middle vertex selected and its neighbours soft-selected, compared with its reference (looked at: dark
// wires and points, the selected point yellow with a white dot, the four nearest points light blue, the
// white falloff circle about the middle). A document load that resized the colour lists to another
// count draws nothing until the editor is bound again.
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

#include <array>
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
