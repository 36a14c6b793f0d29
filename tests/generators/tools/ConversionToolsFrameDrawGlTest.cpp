// The mesh converter's courses and v-blend skin in the view: the tiling course's tubes, the v-blend skin
// as an orange wire frame and the blend course's line, compared with their reference; the 3D pass only
// while a helper is shown and never in a translucent or shadow pass; the overlay pass not for a culled
// node; the OpenGL state left as it was.
#include "generators/tools/CConversionToolsNode.h"

#include "generators/tools/CTopoHelper.h"

#include "tests/support/GlContext.h"
#include "tests/support/GlFramebuffer.h"
#include "tests/support/GlReferenceImage.h"
#include "tests/support/generators/KindFixture.h"

#include "framework/OrlCameraDescription.h"

#include <GL/gl.h>
#include <QImage>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
using C = CConversionToolsNode;
constexpr int c_nSize = 100;

C::SampleVector Course(float y, float x0, float x1, float fRadius)
{
    C::SampleVector vSamples(3);
    for (int i = 0; i < 3; ++i)
    {
        vSamples[static_cast<std::size_t>(i)].m_vPos =
            OrlVec3(x0 + (x1 - x0) * 0.5f * static_cast<float>(i), y, 0.0f);
        vSamples[static_cast<std::size_t>(i)].m_fRadius = fRadius;
    }
    C::OrientSamples(vSamples, false);
    return vSamples;
}

int PixelsOf(const std::vector<unsigned char>& vPixels, int r, int g, int b)
{
    int n = 0;
    for (std::size_t i = 0; i + 3 < vPixels.size(); i += 4)
    {
        n += std::abs(vPixels[i] - r) <= 3 && std::abs(vPixels[i + 1] - g) <= 3 &&
             std::abs(vPixels[i + 2] - b) <= 3;
    }
    return n;
}

bool Black(const std::vector<unsigned char>& vPixels)
{
    for (std::size_t i = 0; i + 3 < vPixels.size(); i += 4)
    {
        if (vPixels[i] != 0 || vPixels[i + 1] != 0 || vPixels[i + 2] != 0)
        {
            return false;
        }
    }
    return true;
}

class ConversionFrameDrawing : public dvtest::TKindFixture<CConversionToolsNode>
{
protected:
    void SetUp() override
    {
        TKindFixture::SetUp();
        ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error();
        m_pFramebuffer = std::make_unique<dvtest::GlFramebuffer>(c_nSize, true);
        ASSERT_TRUE(m_pFramebuffer->IsComplete());
        m_pNode = &AddNode();
        // Radius 8, drawn at the clearance of 1.25: tubes 10 pixels round the line at y = 70.
        m_pNode->m_vSamples = Course(70.0f, 15.0f, 85.0f, 8.0f);
        m_pNode->m_bValidPosition.store(true);
        // Two front-facing triangles of v-blend skin below it, and the blend course through them.
        std::vector<CSkinVertex> vVertices(4);
        const OrlVec3 aCorners[4] = {OrlVec3(20.0f, 15.0f, 0.0f), OrlVec3(80.0f, 15.0f, 0.0f),
                                     OrlVec3(80.0f, 45.0f, 0.0f), OrlVec3(20.0f, 45.0f, 0.0f)};
        for (int i = 0; i < 4; ++i)
        {
            CSkinVertex::SetDefaultValues(&vVertices[static_cast<std::size_t>(i)]);
            vVertices[static_cast<std::size_t>(i)].m_vecPosition = aCorners[i];
        }
        m_pNode->m_cVBlendSkin.CopyVertices(vVertices);
        m_pNode->m_cVBlendSkin.CopyIndices(std::vector<unsigned int>{0, 1, 2, 0, 2, 3});
        m_pNode->m_asBlendData[0].m_vSamples = Course(30.0f, 10.0f, 90.0f, 5.0f);
    }

    void TearDown() override
    {
        m_pNode->m_apHelpers[0] = nullptr;
        m_pHelper.reset();
    }

    enum EPass
    {
        PASS_TILE_SKIN,
        PASS_3D,
        PASS_3D_TRANSLUCENT,
        PASS_3D_SHADOW,
        PASS_OVERLAY
    };

    std::vector<unsigned char> Draw(EPass ePass)
    {
        m_pFramebuffer->Begin();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, c_nSize, 0, c_nSize, -50, 50);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClear(GL_DEPTH_BUFFER_BIT);
        OrlCameraDescription cCamera;
        cCamera.m_bShadowPass = ePass == PASS_3D_SHADOW;
        switch (ePass)
        {
            case PASS_TILE_SKIN:
                m_pNode->DrawTileSkin();
                break;
            case PASS_OVERLAY:
                m_pNode->DrawImmediateModeExtras(false, 0, static_cast<EHintFlags>(0), &cCamera);
                break;
            default:
                m_pNode->Draw3D(10000000, false, &cCamera, ePass == PASS_3D_TRANSLUCENT);
                break;
        }
        return m_pFramebuffer->ReadPixels();
    }

    void ShowHelper()
    {
        m_pHelper = std::make_unique<CTopoHelper>(m_pNode, 0, 1.0f, C::c_vecTileColor);
        m_pHelper->m_bValidToDraw = true;
        m_pNode->m_apHelpers[0] = m_pHelper.get();
    }

    dvtest::GlContext m_cGl;
    std::unique_ptr<dvtest::GlFramebuffer> m_pFramebuffer;
    C* m_pNode = nullptr;
    std::unique_ptr<CTopoHelper> m_pHelper;
};
} // namespace

TEST_F(ConversionFrameDrawing, CoursesAndTheVBlendWireFrameAreDrawn)
{
    const std::vector<unsigned char> vPixels = Draw(PASS_TILE_SKIN);
    EXPECT_TRUE(dvtest::GlReferenceImage("generators/conversion_tile_skin")
                    .Matches(dvtest::ImageFromReadBack(vPixels, c_nSize, c_nSize)));
    // The tiling course's tubes in the tile colour, the wire frame in orange.
    EXPECT_GT(PixelsOf(vPixels, 255, 153, 204), 400);
    EXPECT_GT(PixelsOf(vPixels, 255, 191, 64), 60);
    // The state is as it was: filled polygons, no offset, line width 1.
    GLint aiMode[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, aiMode);
    EXPECT_EQ(aiMode[0], GL_FILL);
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
    GLfloat fWidth = 0.0f;
    glGetFloatv(GL_LINE_WIDTH, &fWidth);
    EXPECT_EQ(fWidth, 1.0f);
}

TEST_F(ConversionFrameDrawing, NothingIsDrawnForAnInvalidNodeOrWithoutAShownHelper)
{
    // The 3D pass needs a helper drawn in the last pass.
    EXPECT_TRUE(Black(Draw(PASS_3D)));
    ShowHelper();
    const std::vector<unsigned char> vShown = Draw(PASS_3D);
    EXPECT_FALSE(Black(vShown));
    EXPECT_TRUE(Black(Draw(PASS_3D_TRANSLUCENT)));
    EXPECT_TRUE(Black(Draw(PASS_3D_SHADOW)));
    m_pHelper->m_bValidToDraw = false;
    EXPECT_TRUE(Black(Draw(PASS_3D)));

    m_pNode->m_bValidPosition.store(false);
    EXPECT_TRUE(Black(Draw(PASS_TILE_SKIN)));
}

TEST_F(ConversionFrameDrawing, OverlayPassDrawsTheSameUnlessTheNodeIsCulled)
{
    const std::vector<unsigned char> vOverlay = Draw(PASS_OVERLAY);
    EXPECT_EQ(vOverlay, Draw(PASS_TILE_SKIN));
    m_pNode->m_bCulled.store(true);
    EXPECT_TRUE(Black(Draw(PASS_OVERLAY)));
}
