// The drawing of a sub-division node, into a 100 x 100 framebuffer whose pixels are the model's x and y
// units: a loser's outlines (orange, red for a trouble maker) and its pick faces, the lit bone glyphs,
// the spine with the cage vertices of a selected node, the helper hints' line and glyph rows, and no
// manipulator handles.

#include "generators/subdiv/CSubDivNode.h"

#include "model/generator/CGenerator.h"
#include "model/node/SManipulatorHandle.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlSysApp.h"
#include "framework/OrlTexture.h"

#include "tests/generators/subdiv/SubDivNodeFixture.h"
#include "tests/support/GlContext.h"
#include "tests/support/GlFramebuffer.h"
#include "tests/support/GlReferenceImage.h"
#include "tests/support/TestSysApp.h"

#include <QImage>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace
{
constexpr int c_nSize = 100;

class SubDivDraw : public dvsubdivtest::SubDivFixture
{
protected:
    void SetUp() override
    {
        SubDivFixture::SetUp();
        ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error();
        m_pFramebuffer = std::make_unique<dvtest::GlFramebuffer>(c_nSize);
        ASSERT_TRUE(m_pFramebuffer->IsComplete());
        m_pNode = &AddPlain();
        m_pNode->m_bValidPosition.store(true);
    }

    // A square face of side s at (x, y).
    void AddSquare(float x, float y, float s)
    {
        SSubDivFace sFace;
        sFace.m_pOwner = m_pNode;
        sFace.m_bActive = true;
        const OrlVec3 a[4] = {OrlVec3(x, y, 0), OrlVec3(x + s, y, 0), OrlVec3(x + s, y + s, 0),
                              OrlVec3(x, y + s, 0)};
        for (std::size_t k = 0; k < 4; ++k)
        {
            sFace[k].m_vecPosition = a[k];
        }
        m_pNode->m_vFaces.push_back(sFace);
    }

    void SetFlags(unsigned int uiFlags) { m_cTree.Model().SetDrawFlags(uiFlags); }

    template <class TDraw>
    std::vector<unsigned char> Draw(TDraw fnDraw)
    {
        m_pFramebuffer->Begin();
        fnDraw();
        return m_pFramebuffer->ReadPixels();
    }
    // The extras, seen along -Z over a depth of 100 either side, so that a glyph's width across the view
    // is not clipped.
    std::vector<unsigned char> DrawExtras(bool bLit)
    {
        return Draw(
            [&]
            {
                glMatrixMode(GL_PROJECTION);
                glLoadIdentity();
                glOrtho(0, c_nSize, 0, c_nSize, -100, 100);
                glMatrixMode(GL_MODELVIEW);
                m_pNode->DrawImmediateModeExtras(bLit, 0, static_cast<EHintFlags>(0), nullptr);
            });
    }

    static std::array<int, 3> Pixel(const std::vector<unsigned char>& vPixels, int x, int y)
    {
        const unsigned char* p = &vPixels[static_cast<std::size_t>((y * c_nSize + x) * 4)];
        return {p[0], p[1], p[2]};
    }
    static bool IsColour(const std::vector<unsigned char>& vPixels, int x, int y, std::array<int, 3> aColour)
    {
        const std::array<int, 3> a = Pixel(vPixels, x, y);
        for (std::size_t i = 0; i < 3; ++i)
        {
            if (std::abs(a[i] - aColour[i]) > 1)
            {
                return false;
            }
        }
        return true;
    }
    // The colour at (x, y) or at one of its eight neighbours: one-pixel lines fall either side of a
    // boundary.
    static bool NearColour(const std::vector<unsigned char>& vPixels, int x, int y,
                           std::array<int, 3> aColour)
    {
        for (int dy = -1; dy <= 1; ++dy)
        {
            for (int dx = -1; dx <= 1; ++dx)
            {
                if (IsColour(vPixels, x + dx, y + dy, aColour))
                {
                    return true;
                }
            }
        }
        return false;
    }
    static int LitPixels(const std::vector<unsigned char>& vPixels)
    {
        int nLit = 0;
        for (int i = 0; i < c_nSize * c_nSize; ++i)
        {
            nLit += vPixels[static_cast<std::size_t>(i * 4)] > 0 ||
                    vPixels[static_cast<std::size_t>(i * 4 + 1)] > 0 ||
                    vPixels[static_cast<std::size_t>(i * 4 + 2)] > 0;
        }
        return nLit;
    }

    dvtest::GlContext m_cGl;
    std::unique_ptr<dvtest::GlFramebuffer> m_pFramebuffer;
    CSubDivNode* m_pNode = nullptr;
};

TEST_F(SubDivDraw, ASelectedLoserShowsItsOldFacesAsOutlines)
{
    AddSquare(20, 20, 40);
    m_pNode->m_bSubDivLoser = true;
    SetFlags(0x100000u);
    EXPECT_EQ(LitPixels(DrawExtras(false)), 0) << "an unselected loser outside an edit draws nothing";
    m_pNode->OrlDisplayObject::Select(true);
    const std::vector<unsigned char> vOrange = DrawExtras(false);
    EXPECT_TRUE(NearColour(vOrange, 40, 20, {255, 128, 0}) || NearColour(vOrange, 40, 20, {255, 127, 0}));
    EXPECT_TRUE(IsColour(vOrange, 40, 40, {0, 0, 0}));
    EXPECT_TRUE(dvtest::GlReferenceImage("generators/subdiv_loser_outline", 2, 0)
                    .Matches(dvtest::ImageFromReadBack(vOrange, c_nSize, c_nSize)));
    m_pNode->m_bTroubleMaker = true;
    EXPECT_TRUE(NearColour(DrawExtras(false), 40, 20, {255, 0, 0}));
    // Without the flag, or for a node that won its hole, nothing.
    SetFlags(0u);
    EXPECT_EQ(LitPixels(DrawExtras(false)), 0);
    SetFlags(0x100000u);
    m_pNode->m_bSubDivLoser = false;
    EXPECT_EQ(LitPixels(DrawExtras(false)), 0);
}

TEST_F(SubDivDraw, ALoserKeepsItsFacesPickable)
{
    AddSquare(20, 20, 40);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(LitPixels(Draw([&] { m_pNode->DrawPickExtras(); })), 0);
    m_pNode->m_bSubDivLoser = true;
    const std::vector<unsigned char> vPick = Draw(
        [&]
        {
            glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
            m_pNode->DrawPickExtras();
        });
    EXPECT_TRUE(IsColour(vPick, 40, 40, {255, 255, 255}));
    EXPECT_TRUE(IsColour(vPick, 10, 10, {0, 0, 0}));
    m_pNode->Prune(true);
    EXPECT_EQ(LitPixels(Draw([&] { m_pNode->DrawPickExtras(); })), 0);
}

TEST_F(SubDivDraw, BoneGlyphsAndTheSelectedSpineWithItsVertices)
{
    CBone cBone;
    cBone.m_vecStart = OrlVec3(10, 50, 0);
    cBone.m_vecEnd = OrlVec3(90, 50, 0);
    cBone.m_fRadius = 20.0f;
    m_pNode->m_vBones.push_back(cBone);
    m_pNode->m_vSamples = dvsubdivtest::StraightSamples(2, 1.0f, 1.0f);
    m_pNode->m_vSamples[0].m_mFrame = OrlMatrix3(OrlVec3(0, 0, 1), OrlVec3(0, 1, 0), OrlVec3(1, 0, 0));
    SetFlags(0x20u);
    // Unlit: only the black edges; the glyph's waist spans 14 either side of the bone a fifth along it.
    const std::vector<unsigned char> vUnlit = DrawExtras(false);
    EXPECT_EQ(LitPixels(vUnlit), 0);
    const std::vector<unsigned char> vLit = DrawExtras(true);
    EXPECT_GT(LitPixels(vLit), 400);
    EXPECT_GT(Pixel(vLit, 40, 50)[0], 0);
    EXPECT_EQ(Pixel(vLit, 40, 85)[0], 0);
    // Hidden: none.
    m_pNode->Hide(true);
    EXPECT_EQ(LitPixels(DrawExtras(true)), 0);
    m_pNode->Hide(false);

    // The spine and the cage vertices in orange, while selected.
    SetFlags(0x80u);
    m_pNode->m_vBones.clear();
    m_pNode->m_vSamples[0].m_vPosition = OrlVec3(10, 10, 0);
    m_pNode->m_vSamples[1].m_vPosition = OrlVec3(90, 10, 0);
    m_pNode->m_vVertices.resize(1);
    m_pNode->m_vVertices[0].m_vecPosition = OrlVec3(50, 70, 0);
    EXPECT_EQ(LitPixels(DrawExtras(false)), 0);
    m_pNode->OrlDisplayObject::Select(true);
    const std::vector<unsigned char> vSpine = DrawExtras(false);
    EXPECT_TRUE(NearColour(vSpine, 50, 10, {255, 128, 0}) || NearColour(vSpine, 50, 10, {255, 127, 0}));
    EXPECT_TRUE(NearColour(vSpine, 50, 70, {255, 128, 0}) || NearColour(vSpine, 50, 70, {255, 127, 0}));
    EXPECT_TRUE(dvtest::GlReferenceImage("generators/subdiv_spine_vertices", 2, 0)
                    .Matches(dvtest::ImageFromReadBack(vSpine, c_nSize, c_nSize)));
}

TEST_F(SubDivDraw, TheSkinExtrasShowEachVertexsAxesOfBothSkinsWhileSelected)
{
    // A side-skin vertex at (20, 30) and a cap-skin vertex at (60, 70): normal +X (blue), tangent +Y (red),
    // binormal +Z (along the view, so it shows as no line), 20 units long.
    dvtest::SysApp().SetNormalSize(20.0f);
    const auto OneVertex = [](CSkin& cSkin, const OrlVec3& p)
    {
        CSkinVertex cVertex;
        CSkinVertex::SetDefaultValues(&cVertex);
        cVertex.m_vecPosition = p;
        cVertex.m_vecNormal = OrlVec3(1, 0, 0);
        cVertex.m_vecTangent = OrlVec3(0, 1, 0);
        cVertex.m_vecBinormal = OrlVec3(0, 0, 1);
        cSkin.CopyVertices({cVertex});
        cSkin.CopyIndices(std::vector<unsigned int>{0, 0, 0});
    };
    OneVertex(m_pNode->m_cSkin, OrlVec3(20, 30, 0));
    OneVertex(m_pNode->m_cCapSkin, OrlVec3(60, 70, 0));
    SetFlags(0x100u);
    EXPECT_EQ(LitPixels(DrawExtras(false)), 0) << "only a selected node shows them";
    m_pNode->OrlDisplayObject::Select(true);
    const std::vector<unsigned char> vAxes = DrawExtras(false);
    for (const auto& [x, y] : {std::pair<int, int>{20, 30}, std::pair<int, int>{60, 70}})
    {
        EXPECT_TRUE(NearColour(vAxes, x + 10, y, {0, 0, 255})) << x;
        EXPECT_TRUE(NearColour(vAxes, x, y + 10, {255, 0, 0})) << x;
        // Nothing past the ends, nor down or left of the vertex.
        EXPECT_TRUE(IsColour(vAxes, x + 25, y, {0, 0, 0})) << x;
        EXPECT_TRUE(IsColour(vAxes, x - 5, y - 5, {0, 0, 0})) << x;
    }
    // Two visible lines of 20 pixels per vertex (each index draws them again over themselves).
    EXPECT_LT(LitPixels(vAxes), 2 * 2 * 25);
    // Without the flag: nothing.
    SetFlags(0u);
    EXPECT_EQ(LitPixels(DrawExtras(false)), 0);
    dvtest::SysApp().SetNormalSize(1.0f);
}

TEST_F(SubDivDraw, HelperHintsDrawTheLineAndShrinkingGlyphs)
{
    m_pNode->m_vecStartPosition = OrlVec3(10, 50, 0);
    m_pNode->m_vSamples = dvsubdivtest::StraightSamples(11, 80.0f, 1.0f);
    for (CSpineVertex& cSample : m_pNode->m_vSamples)
    {
        cSample.m_vPosition = OrlVec3(10.0f + cSample.m_vPosition.z, 50.0f, 0.0f);
    }
    m_pNode->m_fRadius = 8.0f;
    m_pNode->m_fSampledLength = 80.0f;
    // The line to the middle of the spine, then on to the other node's start.
    dvsubdivtest::CQuadParent& cOther = AddQuadParent();
    cOther.m_vecStartPosition = OrlVec3(50, 90, 0);
    const std::vector<unsigned char> vLine =
        Draw([&] { m_pNode->DrawHelperHints(0, false, 0.0f, 1.0f, 0.5f, 0.0f, 0.0f, &cOther, 0, false); });
    EXPECT_TRUE(NearColour(vLine, 30, 50, {157, 192, 114}));
    EXPECT_EQ(Pixel(vLine, 80, 50)[1], 0);
    // From the last sample below the middle, (42, 50), to the other start.
    EXPECT_TRUE(NearColour(vLine, 47, 75, {157, 192, 114}));
    // Equal ends draw nothing.
    EXPECT_EQ(
        LitPixels(Draw(
            [&] { m_pNode->DrawHelperHints(0, false, 0.5f, 0.5f, 0.5f, 0.0f, 0.0f, &cOther, 0, false); })),
        0);

    // Glyphs: a unit square list, full size within the reach when the softness is 1.
    const GLuint uiList = glGenLists(1);
    glNewList(uiList, GL_COMPILE);
    glBegin(GL_QUADS);
    glVertex3f(-1, -1, 0);
    glVertex3f(1, -1, 0);
    glVertex3f(1, 1, 0);
    glVertex3f(-1, 1, 0);
    glEnd();
    glEndList();
    const std::vector<unsigned char> vFull =
        Draw([&] { m_pNode->DrawHelperHints(0, true, 0.0f, 1.0f, 0.5f, 0.2f, 1.0f, nullptr, uiList, true); });
    const std::vector<unsigned char> vSoft =
        Draw([&] { m_pNode->DrawHelperHints(0, true, 0.0f, 1.0f, 0.5f, 0.2f, 0.0f, nullptr, uiList, true); });
    EXPECT_TRUE(NearColour(vFull, 50, 50, {125, 150, 165}));
    EXPECT_GT(LitPixels(vFull), LitPixels(vSoft));
    // Nothing beyond the reach.
    EXPECT_EQ(Pixel(vFull, 85, 50)[1], 0);
    glDeleteLists(uiList, 1);
}

TEST_F(SubDivDraw, TheGeneratorIconIsTheKindsOwnPicture)
{
    glBindTexture(GL_TEXTURE_2D, 0);
    m_pNode->BindGeneratorIconTexture({});
    GLint nBound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &nBound);
    // The cached texture of its file, our own 32 x 32 picture with alpha, not the base node's white one.
    OrlTexture cExpected;
    ASSERT_TRUE(cExpected.LoadFromFile(
        OrlSysApp::m_pOrlSysApp->GetExePath() + "/../app_data/generator_subdiv.tga", false));
    EXPECT_EQ(nBound, static_cast<GLint>(cExpected.GetGlTexture()));
    EXPECT_EQ(cExpected.GetWidth(), 32u);
    EXPECT_EQ(cExpected.GetHeight(), 32u);
    EXPECT_TRUE(cExpected.HasAlpha());
    EXPECT_FALSE(dvtest::SysApp().Contains("failed to load"));
}

TEST_F(SubDivDraw, NoManipulatorHandles)
{
    std::vector<SManipulatorHandle> vHandles(2);
    m_pNode->AppendManipulatorHandles(vHandles, nullptr);
    EXPECT_EQ(vHandles.size(), 2u);
}
} // namespace
